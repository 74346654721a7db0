// The instance check, server log, long-logins, pipes and server-file windows on a fresh demo database (with the
// damaged table VOXA.REPAIR_T), driven by their controls' names; every dialog is answered by one ModalAnswers.
#include "admin/beriFile.h"
#include "admin/longLogins.h"
#include "admin/pipes.h"
#include "admin/register_tools.h"
#include "admin/sysCheck.h"
#include "admin/vexoLog.h"
#include "deploy/runnerregistry.h"
#include "db/dataset.h"
#include "shell/localmessagedlg.h"
#include "shell/themedgrid.h"
#include "shell/windowregistry.h"
#include "support/modalanswers.h"
#include "windows_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>

#include <gtest/gtest.h>

namespace {

using testsupport::ModalAnswers;
using testsupport::waitFor;

class ToolWindows : public admintest::WindowTest {
protected:
    // A damaged table without a key: its row count has to read the damaged rows.
    void prepareDatabase() override { admintest::makeDamagedTable(demoDir(), "COUNT_T"); }
    void SetUp() override
    {
        WindowTest::SetUp();
        admin::registerToolWindows();
    }
    QString serverFile(const QString& name) const { return QDir(QString::fromStdString(demoDir())).filePath(QStringLiteral("files/") + name); }
    void writeServerFile(const QString& name, const QByteArray& bytes)
    {
        QFile f(serverFile(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    static QString readFile(const QString& file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    void logOnMainAs(const char* user, const char* password)
    {
        main->osOracle->logOff();
        main->osOracle->setUserName(QLatin1String(user));
        main->osOracle->setPassword(QLatin1String(password));
        main->osOracle->logOn();
        main->connUser = QLatin1String(user);
    }
};

TEST_F(ToolWindows, InstanceCheckWritesBothReportsAndShowsEachSection)
{
    ModalAnswers answers;
    auto* w = new TfmSysCheck(*main, main.get());
    w->show();
    w->edShrani->setText(path(QStringLiteral("SI1")));
    w->edShraniSHR->setText(path(QStringLiteral("SH1")));
    QSignalSpy finished(w, &TfmSysCheck::checkFinished);
    w->btSistemClick();
    ASSERT_EQ(finished.count(), 1);
    // The damaged table's count fails: the run is not ok, but both reports are written, flagged.
    EXPECT_FALSE(finished.at(0).at(0).toBool());
    const TfmSysCheck::Outcome& o = w->lastOutcome();
    EXPECT_TRUE(o.done) << o.error.toStdString();
    EXPECT_EQ(o.reportFile, path(QStringLiteral("SI1!.txt")));
    EXPECT_EQ(o.backupFile, path(QStringLiteral("SH1!.txt")));
    const QString report = readFile(o.reportFile);
    EXPECT_TRUE(report.contains(QLatin1String("VOXA.COUNT_T     \t\t\tNAPAKA: ORA-01578"))) << report.toStdString();
    EXPECT_TRUE(report.contains(QLatin1String("IZKLOPLJENI KOSTRAINTI \r\n"))) << report.toStdString();
    // The demo's backup history (in the Windows code page) with its failed backup.
    const QString backup = readFile(o.backupFile);
    EXPECT_TRUE(backup.contains(QStringLiteral("NEUSPEŠNO"))) << backup.toStdString();
    EXPECT_TRUE(w->laDatotekaShrOpoz->text().endsWith(QLatin1String("  FAILED BACKUPS !"))) << w->laDatotekaShrOpoz->text().toStdString();
    // The release-19 server has no log_archive_start: archiving comes from the log mode.
    EXPECT_EQ(w->laOracleOpoz->text(), QStringLiteral("ARCHIVING IS OFF"));
    EXPECT_EQ(w->laUkinjeniKonstraintiOpoz->text(), QStringLiteral("NOK"));
    EXPECT_EQ(w->laZapisiOpoz->text(), QStringLiteral("ERROR"));
    EXPECT_EQ(w->laKonec->text(), QStringLiteral("FINISHED"));
    EXPECT_TRUE(w->laKonec->styleSheet().contains(QLatin1String("red")));
    EXPECT_TRUE(answers.texts.isEmpty()) << answers.texts.join('\n').toStdString();

    // In Slovenian the status texts are the designed ones.
    main->currLanguage = QStringLiteral("SLO");
    auto* s = new TfmSysCheck(*main, main.get());
    EXPECT_EQ(s->windowTitle(), QStringLiteral("ORACLE - pregled"));
    s->edShrani->setText(path(QStringLiteral("SI2")));
    s->edShraniSHR->setText(path(QStringLiteral("SH2")));
    s->btSistemClick();
    EXPECT_EQ(s->laOracleOpoz->text(), QStringLiteral("ARHIVIRANJE NI VKLOPLJENO"));
    EXPECT_EQ(s->laKonec->text(), QStringLiteral("KONČANO"));
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("SI2!.txt"))));
}

TEST_F(ToolWindows, InstanceCheckReportThatCannotBeWrittenSaysSo)
{
    ModalAnswers answers;
    auto* w = new TfmSysCheck(*main, main.get());
    w->show();
    w->edShrani->setText(path(QStringLiteral("nodir/SI1")));
    w->edShraniSHR->setText(path(QStringLiteral("SH1")));
    w->btSistemClick();
    EXPECT_FALSE(w->lastOutcome().done);
    ASSERT_EQ(answers.texts.size(), 1);
    EXPECT_TRUE(answers.texts.first().startsWith(QLatin1String("The report could not be written: "))) << answers.texts.first().toStdString();
}

TEST_F(ToolWindows, ServerLogShowsTheDemoLogNewestFirstAndSavesIt)
{
    ModalAnswers answers;
    QPointer<TfmVexoLog> w = new TfmVexoLog(*main, main.get());
    w->show();
    EXPECT_TRUE(w->windowTitle().endsWith(QLatin1String("     pot: ."))) << w->windowTitle().toStdString();
    EXPECT_EQ(w->edMonth->text().toInt(), QDate::currentDate().month());
    EXPECT_EQ(w->edYear->text().toInt(), QDate::currentDate().year());
    EXPECT_EQ(w->cbKind->currentText(), QStringLiteral("LONG"));
    ASSERT_TRUE(w->btRefreshClick()) << w->lastError().toStdString();
    const auto& events = w->events();
    ASSERT_GT(events.size(), 1);
    // Newest first: the days run down.
    for (qsizetype i = 1; i < events.size(); ++i)
        EXPECT_GE(events[i - 1].date.mid(1, 2).toInt(), events[i].date.mid(1, 2).toInt());
    EXPECT_EQ(w->sgPrikaz->model()->rowCount(), events.size());
    EXPECT_EQ(w->meOpis->toPlainText(), events.first().detailText().replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    w->sgPrikaz->setCurrentIndex(w->sgPrikaz->model()->index(1, 0));
    EXPECT_EQ(w->meOpis->toPlainText(), events[1].detailText().replace(QStringLiteral("\r\n"), QStringLiteral("\n")));

    // The filter and the duration narrow the list.
    const qsizetype all = events.size();
    w->edFilter->setText(QStringLiteral("INVENTURA"));
    ASSERT_TRUE(w->btRefreshClick());
    ASSERT_GT(w->events().size(), 0);
    EXPECT_LT(w->events().size(), all);
    for (const auto& e : w->events())
        EXPECT_EQ(e.action, QStringLiteral("  SKLADISCE: INVENTURA"));
    w->edFilter->clear();
    w->edTraja->setText(QStringLiteral("x"));
    w->edTrajaExit();
    EXPECT_EQ(w->edTraja->text(), QStringLiteral("0"));
    w->edTraja->setText(QStringLiteral("100000"));
    ASSERT_TRUE(w->btRefreshClick());
    EXPECT_EQ(w->events().size(), 0);
    EXPECT_TRUE(w->meOpis->toPlainText().isEmpty());

    // Saved: the title row, then each event with its detail lines after a TAB.
    w->edTraja->setText(QStringLiteral("0"));
    ASSERT_TRUE(w->btRefreshClick());
    answers.file(path(QStringLiteral("log.txt")));
    w->btSaveClick();
    const QStringList saved = readFile(path(QStringLiteral("log.txt"))).split(QStringLiteral("\r\n"));
    EXPECT_EQ(saved.first(), QStringLiteral("Date\tUser\tAction"));
    EXPECT_EQ(saved.at(1), w->events().first().date + '\t' + w->events().first().user + '\t' + w->events().first().action);

    // A log without a final line break: its last event and detail are there.
    writeServerFile(QStringLiteral("LONG_209901.log"), "E 01 08:00:00/MNO/FIRST/5\r\nE 02 09:00:00/AKR/LAST/5\r\n##last detail");
    w->edYear->setText(QStringLiteral("2099"));
    w->edMonth->setText(QStringLiteral("01"));
    ASSERT_TRUE(w->btRefreshClick());
    ASSERT_EQ(w->events().size(), 2);
    EXPECT_EQ(w->events().first().action, QStringLiteral("  LAST"));
    EXPECT_EQ(w->events().first().details, QStringList { "##last detail" });

    // A month without a log: the server says NOK, the message comes and the list stays.
    w->edMonth->setText(QStringLiteral("02"));
    EXPECT_FALSE(w->btRefreshClick());
    EXPECT_EQ(w->events().size(), 2);
    ASSERT_EQ(answers.texts.size(), 1);
    EXPECT_TRUE(answers.texts.first().startsWith(QLatin1String("Check existence of file !"))) << answers.texts.first().toStdString();
    w->close();
    EXPECT_TRUE(waitFor([&] { return w.isNull(); }));
}

TEST_F(ToolWindows, ServerLogUnattendedReadsTheKindGivenAtOnce)
{
    QPointer<TfmVexoLog> w = new TfmVexoLog(*main, main.get());
    QSignalSpy done(w.data(), &TfmVexoLog::readFinished);
    // LOCK is not in the configured kinds (LONG), and is read all the same.
    w->startUnattended(QStringLiteral("LOCK"));
    w->show();
    ASSERT_TRUE(waitFor([&] { return done.count() == 1; }));
    EXPECT_TRUE(done.at(0).at(0).toBool());
    EXPECT_EQ(w->cbKind->currentText(), QStringLiteral("LOCK"));
    ASSERT_GT(w->events().size(), 0);
    EXPECT_TRUE(w->events().first().action.contains(QLatin1String("LOCK"))) << w->events().first().action.toStdString();
    delete w;
}

TEST_F(ToolWindows, LongLoginsListTheSessionsBeforeTheMomentAndRefuseABadDate)
{
    ModalAnswers answers;
    auto* w = new TfmLongLogins(*main, main.get());
    w->show();
    EXPECT_FALSE(w->dbLogini->isVisible());
    EXPECT_EQ(w->edUra->text(), QStringLiteral("23"));
    EXPECT_EQ(w->edMin->text(), QStringLiteral("59"));
    w->edDatum->setText(QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
    ASSERT_TRUE(w->btRefreshClick()) << answers.texts.join('\n').toStdString();
    EXPECT_TRUE(w->dbLogini->isVisible());
    QStringList users;
    for (int r = 0; r < w->quLongLogins->recordCount(); ++r)
        users << w->quLongLogins->value(r, 0).toString();
    EXPECT_TRUE(users.contains(QStringLiteral("VOXA"))) << users.join(',').toStdString();
    // Yesterday's end: this test's sessions came later.
    w->edDatum->setText(QDate::currentDate().addDays(-1).toString(QStringLiteral("dd.MM.yyyy")));
    ASSERT_TRUE(w->btRefreshClick());
    EXPECT_EQ(w->quLongLogins->recordCount(), 0);
    EXPECT_TRUE(answers.texts.isEmpty());

    for (const char* bad : { "31.02.2026", "yesterday" }) {
        w->edDatum->setText(QLatin1String(bad));
        EXPECT_FALSE(w->btRefreshClick());
    }
    ASSERT_EQ(answers.texts.size(), 2);
    EXPECT_EQ(answers.texts.first(), QStringLiteral("Incorrect date (DD.MM.YYYY  HH:MI)!"));
}

TEST_F(ToolWindows, PipesListTheHangingPipeWhichOnlySysMayRemove)
{
    // A user makes a private pipe of the installation kind and is dropped: the pipe hangs. SYS's own pipe of that
    // kind is never listed.
    {
        auto db = engine::Database::open(demoDir());
        auto system = db->logOn("SYSTEM", "MANAGER");
        system->execute("CREATE USER PIPER IDENTIFIED BY PIPER");
        system->execute("GRANT CREATE SESSION TO PIPER");
        {
            auto piper = db->logOn("PIPER", "PIPER");
            piper->execute("DECLARE r INTEGER; BEGIN r := DBMS_PIPE.CREATE_PIPE('VZAS_HANG', 8192, TRUE); END;");
        }
        system->execute("DROP USER PIPER");
        auto sys = db->logOn("SYS", "CHANGE_ON_INSTALL", true);
        sys->execute("DECLARE r INTEGER; BEGIN r := DBMS_PIPE.CREATE_PIPE('VZAS_SYS', 8192, TRUE); END;");
    }
    ModalAnswers answers(shell::mrYes);
    auto* w = new TfmPipes(*main, main.get());
    w->show();
    auto names = [&] {
        QStringList out;
        for (int r = 0; r < w->quPipes->recordCount(); ++r)
            out << w->quPipes->value(r, w->quPipes->fieldIndex(QStringLiteral("NAME"))).toString();
        return out;
    };
    EXPECT_TRUE(names().contains(QStringLiteral("VZAS_HANG"))) << names().join(',').toStdString();
    EXPECT_FALSE(names().contains(QStringLiteral("VZAS_SYS")));
    w->cbOnlyHanging->setChecked(true);
    ASSERT_TRUE(w->btRefreshClick());
    EXPECT_EQ(names(), QStringList { "VZAS_HANG" });
    EXPECT_TRUE(w->btDelete->isEnabled());

    // VOXA may not remove another user's private pipe: the rights message, and the pipe stays.
    EXPECT_FALSE(w->btDeleteClick());
    ASSERT_EQ(answers.texts.size(), 2);
    EXPECT_EQ(answers.texts[0], QStringLiteral("Delete pipe ?"));
    EXPECT_EQ(answers.texts[1], QStringLiteral("Rights problem! Connect as SYS user!"));
    EXPECT_EQ(names(), QStringList { "VZAS_HANG" });

    // A filter that matches nothing: no row is chosen and Close Pipe is off.
    w->edPipe->setText(QStringLiteral("LOCK"));
    ASSERT_TRUE(w->btRefreshClick());
    EXPECT_EQ(w->quPipes->recordCount(), 0);
    EXPECT_FALSE(w->btDelete->isEnabled());

    // SYS removes it.
    logOnMainAs("SYS", "CHANGE_ON_INSTALL");
    w->edPipe->clear();
    ASSERT_TRUE(w->btRefreshClick());
    ASSERT_EQ(names(), QStringList { "VZAS_HANG" });
    EXPECT_TRUE(w->btDeleteClick());
    EXPECT_EQ(w->quPipes->recordCount(), 0);
}

TEST_F(ToolWindows, ServerFileShowsTheTextWithinItsLimits)
{
    ModalAnswers answers;
    writeServerFile(QStringLiteral("small.txt"), "first line\nsecond line\n");
    QByteArray big;
    for (int i = 0; i < 400; ++i)
        big += QByteArray(99, 'a' + char(i % 26)) + '\n';
    writeServerFile(QStringLiteral("big.txt"), big);
    writeServerFile(QStringLiteral("longline.txt"), "short\n" + QByteArray(3500, 'x') + "\nafter\n");

    auto* w = new TfmBeriFile(*main, main.get());
    w->show();
    EXPECT_EQ(w->edPath->text(), QStringLiteral("."));
    struct Case {
        const char* file;
        std::function<void(const QString&)> check;
    };
    const std::vector<Case> cases = {
        { "small.txt", [](const QString& t) { EXPECT_EQ(t, QStringLiteral("\nfirst line\nsecond line")); } },
        { "big.txt",
            [](const QString& t) {
                // Lines of 100 characters with their breaks: the text stops before it would reach 32,000.
                EXPECT_TRUE(t.endsWith(QLatin1String("\n\nPREVELIKA DATOTEKA"))) << t.right(60).toStdString();
                EXPECT_LT(t.size(), 32000 + 30);
                EXPECT_GT(t.size(), 31000);
            } },
        { "longline.txt",
            [](const QString& t) { EXPECT_EQ(t, QStringLiteral("\nshort\n\nVRSTICA DALJŠA OD 3000 ZNAKOV")); } },
        { "missing.txt", [](const QString& t) { EXPECT_EQ(t, QStringLiteral("NE MOREM ODPRETI DATOTEKE ")); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        w->edFileName->setText(QLatin1String(c.file));
        ASSERT_TRUE(w->btReadClick()) << answers.texts.join('\n').toStdString();
        c.check(w->meTekst->toPlainText());
    }
    EXPECT_TRUE(answers.texts.isEmpty()) << answers.texts.join('\n').toStdString();
}

TEST_F(ToolWindows, RunnerCommandsSayWhyTheyFailed)
{
    ModalAnswers answers;
    main->pAutoG = true;
    const deploy::RunnerCommandHandler* sistem = deploy::runnerCommandHandler(QStringLiteral("SISTEM"));
    const deploy::RunnerCommandHandler* showlog = deploy::runnerCommandHandler(QStringLiteral("SHOWLOG"));
    ASSERT_TRUE(sistem && showlog);
    struct Case {
        const char* name;
        const deploy::RunnerCommandHandler* handler;
        deploy::RunnerCommand command;
        bool ok;
        const char* says;
        const char* leaves; // a file the command leaves, or none
    };
    auto command = [&](const char* word, const char* p1, const QString& result, const QString& second, bool several) {
        deploy::RunnerCommand c;
        c.word = QLatin1String(word);
        c.p1 = QLatin1String(p1);
        c.resultName = result;
        c.secondResultName = second;
        c.severalInstallations = several;
        return c;
    };
    const std::vector<Case> cases = {
        // The damaged COUNT_T fails a part of the check; both reports are there all the same.
        { "a failed part of the check", sistem, command("SISTEM", "", path("SI7"), path("SH7"), false), false,
            "a part of the instance check failed", "SI7!.txt" },
        { "a report that cannot be written", sistem, command("SISTEM", "", path("nodir/SI8"), path("SH8"), false), false,
            "The report could not be written: ", "SH8!.txt" },
        { "the list of a log", showlog, command("SHOWLOG", "LOCK", path("LG_LOCK.txt"), {}, false), true, "", "LG_LOCK.txt" },
        { "a list that cannot be written", showlog, command("SHOWLOG", "LOCK", path("nodir/LG.txt"), {}, false), false,
            "the log list could not be written", nullptr },
        { "several installations: no effect", showlog, command("SHOWLOG", "LONG", path("LG_LONG.txt"), {}, true), true, "", nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const deploy::RunnerCommandResult r = (*c.handler)({ *main, c.command });
        EXPECT_EQ(r.ok, c.ok) << r.message.toStdString();
        EXPECT_TRUE(r.message.contains(QLatin1String(c.says))) << r.message.toStdString();
        if (c.leaves)
            EXPECT_TRUE(QFile::exists(path(QLatin1String(c.leaves))));
    }
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("LG_LONG.txt"))));
    // Nobody was asked anything.
    EXPECT_TRUE(answers.texts.isEmpty()) << answers.texts.join('\n').toStdString();
}

TEST_F(ToolWindows, MenuEntriesOpenTheWindows)
{
    ModalAnswers answers;
    for (const char* item : { "mmSistem", "mmShowQUANDRELlog", "mmLongLogin", "mmPipe", "mmShowOraclesfile" }) {
        SCOPED_TRACE(item);
        const shell::WindowOpener* open = shell::windowOpener(QLatin1String(item));
        ASSERT_NE(open, nullptr);
        (*open)(*main);
    }
    for (const char* name : { "fmSysCheck", "fmVexoLog", "fmLongLogins", "fmPipes", "fmBeriFile" })
        EXPECT_NE(main->findChild<QWidget*>(QLatin1String(name)), nullptr) << name;
}

} // namespace
