// The version check on the demo database: a version file written and compared equal, a unit recompiled with another
// version reported, a missing file said, the database side read in line order, and VERSION through its window part.
#include "deploy/runnerregistry.h"
#include "develop/checkVer.h"
#include "sqltools_fixture.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

using testsupport::ModalAnswers;
using testsupport::waitFor;

namespace {

class VersionCheck : public sqltools::SqlToolsTest {
protected:
    TfmCheckVersion* open()
    {
        EXPECT_TRUE(main->openWindow(QStringLiteral("tbOpenProject")));
        auto* w = newestWindow<TfmCheckVersion>();
        EXPECT_TRUE(w);
        // The fields are taken from the settings once the window is on the screen.
        EXPECT_TRUE(waitFor([w] { return w && !w->firstTime; }));
        QCoreApplication::processEvents();
        return w;
    }
    static QStringList rows(const QTableWidget* grid)
    {
        QStringList out;
        for (int r = 0; r < grid->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < grid->columnCount(); ++c)
                cells << (grid->item(r, c) ? grid->item(r, c)->text() : QString());
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
    QString file() const { return path(QStringLiteral("OSN.VER")); }
    void recompileWithVersion(const QString& version)
    {
        runCommitted(
            QStringLiteral("CREATE OR REPLACE PROCEDURE VOXA.dodeliPravice(pStatement IN VARCHAR2) IS\n"
                           "  VEXO_VERSION CONSTANT VARCHAR2(10) := '%1';\nBEGIN\n  EXECUTE IMMEDIATE pStatement;\n"
                           "END dodeliPravice;")
                .arg(version));
    }
};

TEST_F(VersionCheck, AFileWrittenComparesEqualAndARecompiledUnitIsReported)
{
    main->currVerOwner = QStringLiteral("voxa");
    TfmCheckVersion* w = open();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->edOwner->text(), QStringLiteral("VOXA"));
    EXPECT_EQ(w->edType->text(), QStringLiteral("PROCEDURE,FUNCTION,PACKAGE,PACKAGE BODY,TRIGGER"));
    w->edVerFile->setText(file());
    {
        ModalAnswers yes(6);
        ASSERT_TRUE(w->btCrVerFileClick());
        ASSERT_EQ(yes.texts.size(), 2);
        EXPECT_TRUE(yes.texts[0].contains(QLatin1String("Creating New Version File. Are You Sure?")));
        EXPECT_TRUE(yes.texts[1].contains(QLatin1String("File is Prepared")));
    }
    const QStringList lines = read(file()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    EXPECT_TRUE(lines.contains(QStringLiteral("PROCEDURE#DODELIPRAVICE#V03.00#")
        + column(
            QStringLiteral("SELECT TIMESTAMP FROM ALL_OBJECTS WHERE OWNER = 'VOXA' AND OBJECT_NAME = 'DODELIPRAVICE'"))
              .value(0)
        + QLatin1Char('#')))
        << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("TRIGGER#AUDIT_CUSTOMERS#V04.02#")
        + column(QStringLiteral(
                     "SELECT TIMESTAMP FROM ALL_OBJECTS WHERE OWNER = 'VOXA' AND OBJECT_NAME = 'AUDIT_CUSTOMERS'"))
              .value(0)
        + QLatin1Char('#')));
    {
        ModalAnswers ok;
        EXPECT_TRUE(w->btStartClick());
        ASSERT_EQ(ok.texts.size(), 1);
        EXPECT_TRUE(ok.texts[0].contains(QLatin1String("Object Versions are Equal")));
    }
    EXPECT_FALSE(w->sgRes->isVisible());

    recompileWithVersion(QStringLiteral("V03.01"));
    EXPECT_FALSE(w->btStartClick());
    EXPECT_TRUE(w->sgRes->isVisible());
    EXPECT_EQ(rows(w->sgRes), QStringList { "PROCEDURE|DODELIPRAVICE|V03.00|V03.01" });
    // Equal versions but a file that expects a newer unit: reported only while timestamps are compared.
    recompileWithVersion(QStringLiteral("V03.00"));
    QStringList later = read(file()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    for (QString& line : later)
        if (line.startsWith(QLatin1String("PROCEDURE#DODELIPRAVICE#")))
            line = QStringLiteral("PROCEDURE#DODELIPRAVICE#V03.00#9999-12-31:00:00:00#");
    write(file(), later.join(QStringLiteral("\r\n")));
    {
        ModalAnswers ok;
        EXPECT_TRUE(w->btStartClick());
    }
    w->cbTimestamp->setChecked(true);
    EXPECT_FALSE(w->btStartClick());
    ASSERT_EQ(rows(w->sgRes).size(), 1);
    EXPECT_TRUE(rows(w->sgRes)[0].startsWith(QLatin1String("PROCEDURE|DODELIPRAVICE|9999-12-31:00:00:00|")));
}

TEST_F(VersionCheck, AMissingFileIsSaid)
{
    TfmCheckVersion* w = open();
    ASSERT_TRUE(w);
    // Without a file in the settings the window offers VEXO_OSN.VER in the program's data directory.
    EXPECT_EQ(w->edVerFile->text(), develop::defaultVersionFile());
    EXPECT_TRUE(w->edVerFile->text().endsWith(QLatin1String("/dremmox/VEXO_OSN.VER")));
    w->edVerFile->setText(path(QStringLiteral("none.VER")));
    ModalAnswers ok;
    EXPECT_FALSE(w->btStartClick());
    ASSERT_EQ(ok.texts.size(), 1);
    EXPECT_TRUE(ok.texts[0].contains(QLatin1String("The version file"))) << ok.texts[0].toStdString();
    EXPECT_TRUE(ok.texts[0].contains(QLatin1String("none.VER")));
    EXPECT_FALSE(w->sgRes->isVisible());
}

TEST_F(VersionCheck, TheDatabaseSideReadsVersionLinesInLineOrder)
{
    runCommitted(QStringLiteral("CREATE OR REPLACE PACKAGE VOXA.PCK_VERSIONS IS\n"
                                "  VEXO_VERSION CONSTANT VARCHAR2(10) := 'V01.00';\n"
                                "  VEXO_VERSION_NEXT CONSTANT VARCHAR2(10) := 'V02.00';\n"
                                "  -- VEXO_VERSION raised by the last change\n"
                                "END;"));
    const develop::DatabaseVersions d = develop::readDatabaseVersions(
        *main->osOracle, QStringLiteral("VOXA"), develop::checkedTypes(QStringLiteral("ALL")));
    const auto version = [&](const char* type, const char* name) {
        for (const develop::UnitVersion& u : d.units())
            if (u.type == QLatin1String(type) && u.name == QLatin1String(name))
                return u.version;
        return QStringLiteral("<none>");
    };
    EXPECT_EQ(version("PACKAGE", "PCK_VERSIONS"), QStringLiteral("V02.00"));
    EXPECT_EQ(version("TRIGGER", "AUDIT_ORDERS"), QStringLiteral("V04.02"));
    EXPECT_EQ(version("PROCEDURE", "DODELIPRAVICE"), QStringLiteral("V03.00"));
    // The listing shows each type once, in its first row.
    TfmCheckVersion* w = open();
    ASSERT_TRUE(w);
    w->edType->setText(QStringLiteral("PACKAGE BODY,FUNCTION"));
    w->brShowVersion->click();
    const QStringList listed = rows(w->sgRes);
    ASSERT_GE(listed.size(), 2);
    EXPECT_TRUE(listed[0].startsWith(QLatin1String("FUNCTION|GETSEQUENCE|V02.00"))) << listed.join('\n').toStdString();
    EXPECT_TRUE(listed[1].startsWith(QLatin1String("PACKAGE BODY|"))) << listed.join('\n').toStdString();
    EXPECT_TRUE(listed[2].startsWith(QLatin1String("|"))) << listed.join('\n').toStdString();
}

TEST_F(VersionCheck, TheRunnersVersionSetsVersionOKOnlyWhenNothingDiffers)
{
    TfmCheckVersion* writer = open();
    ASSERT_TRUE(writer);
    writer->edVerFile->setText(file());
    {
        ModalAnswers yes(6);
        ASSERT_TRUE(writer->btCrVerFileClick());
    }
    writer->close();
    const deploy::RunnerCommandHandler* handler = deploy::runnerCommandHandler(QStringLiteral("VERSION"));
    ASSERT_TRUE(handler);
    deploy::RunnerCommandContext context { *main, {} };
    context.command.word = QStringLiteral("VERSION");
    context.command.p1 = file();
    context.command.p2 = QStringLiteral("VOXA");
    context.command.p3 = QStringLiteral("ALL");
    main->VersionOK = false;
    EXPECT_TRUE((*handler)(context).ok);
    EXPECT_TRUE(main->VersionOK);
    EXPECT_FALSE(newestWindow<TfmCheckVersion>());

    recompileWithVersion(QStringLiteral("V09.99"));
    main->VersionOK = false;
    EXPECT_FALSE((*handler)(context).ok);
    EXPECT_FALSE(main->VersionOK);
    EXPECT_TRUE(waitFor([] { return !newestWindow<TfmCheckVersion>(); })); // closed all the same: nothing waits
}

} // namespace
