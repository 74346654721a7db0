// The demo databases at the start: one another kit made is put aside and made anew, saying so in both languages;
// a creation that fails leaves the data directory as it was, with the earlier demo back in its place.
#include "deploy/demostart.h"
#include "engine/engine.h"
#include "engine/kit/kit.h"
#include "support/tempdir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

using deploy::ensureDemoDatabases;

class DemoStartTest : public testsupport::TempDirTest {
protected:
    QString data() const { return path(QStringLiteral("databases")); }
    QString demo() const { return data() + QStringLiteral("/DEMO"); }
    QString hosting() const { return path(QStringLiteral("hosting")); }

    // What a directory holds, but the lock file that opening a database leaves (the start opens each to see who
    // made it).
    static QStringList entries(const QString& dir)
    {
        QStringList names = QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
        names.removeAll(QStringLiteral("database.lock"));
        return names;
    }
    // A demo (with its audit database) that another version of the kit made.
    void demoOfAnotherKit()
    {
        engine::kit::demoTemplate(demo().toStdString());
        writeFile(demo() + QLatin1Char('/') + QLatin1String(engine::kit::kitVersionFileName), "0123456789abcdef");
    }
    static void writeFile(const QString& file, const QByteArray& bytes)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    static QString stamp(const QString& dir)
    {
        QFile f(dir + QLatin1Char('/') + QLatin1String(engine::kit::kitVersionFileName));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).trimmed() : QString();
    }
    static QString joined(const std::vector<shell::FilledText>& messages, QString shell::FilledText::*language)
    {
        QStringList lines;
        for (const shell::FilledText& m : messages)
            lines << m.*language;
        return lines.join(QLatin1Char('\n'));
    }
};

TEST_F(DemoStartTest, ADemoOfAnotherKitIsPutAsideAndMadeAnew)
{
    demoOfAnotherKit();
    const std::vector<shell::FilledText> messages = ensureDemoDatabases(data(), hosting());
    const QString en = joined(messages, &shell::FilledText::en);
    const QString sl = joined(messages, &shell::FilledText::sl);

    const QStringList aside = QDir(data()).entryList({ QStringLiteral("DEMO.old-*") }, QDir::Dirs);
    ASSERT_EQ(aside.size(), 1) << entries(data()).join(' ').toStdString();
    EXPECT_EQ(stamp(data() + QLatin1Char('/') + aside.first()), "0123456789abcdef") << "the old demo is kept whole";
    EXPECT_TRUE(engine::kit::madeByThisKit(demo().toStdString()));
    EXPECT_TRUE(engine::kit::madeByThisKit(engine::kit::secondDemoDir(demo().toStdString())));
    EXPECT_TRUE(QFileInfo::exists(hosting() + QStringLiteral("/importlog/VZAS2.log")));

    EXPECT_TRUE(en.contains(QLatin1String("was made by another version of the demo kit"))) << en.toStdString();
    EXPECT_TRUE(en.contains(QDir::toNativeSeparators(data() + QLatin1Char('/') + aside.first())));
    EXPECT_FALSE(en.contains(QLatin1String("older"))) << en.toStdString();
    EXPECT_TRUE(sl.contains(QString::fromUtf8("naredila druga različica demonstracijskega kompleta")))
        << sl.toStdString();

    // A second start finds everything current and says nothing.
    EXPECT_TRUE(ensureDemoDatabases(data(), hosting()).empty());
}

// A creation that fails late (the audit database's name is taken by a plain file, so the kit fails after the backup
// history, the server logs and the project files were written; or the window's files cannot be written) takes away
// what it made and puts back what it put aside.
TEST_F(DemoStartTest, AFailedCreationLeavesTheDataDirectoryAsItWas)
{
    struct Case {
        const char* name;
        bool earlierDemo; // a demo of another kit is there
        bool auditBlocked; // a plain file holds the audit database's name
        bool hostingBlocked; // a plain file holds the name of the window's audit-unit folder
        const char* put; // said about the earlier demo
    } cases[] = {
        { "the first start", false, true, false, nullptr },
        { "a changed kit, the window's files not written", true, false, true, "The database put aside is back in" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(data()).removeRecursively();
        QDir(hosting()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(data()));
        ASSERT_TRUE(QDir().mkpath(hosting()));
        if (c.earlierDemo)
            demoOfAnotherKit();
        if (c.auditBlocked)
            writeFile(data() + QStringLiteral("/VEXOAUDT"), "not a database");
        if (c.hostingBlocked)
            writeFile(hosting() + QStringLiteral("/MU_proc"), "not a folder");
        const QStringList before = entries(data());
        const QStringList demoBefore = entries(demo());

        const std::vector<shell::FilledText> messages = ensureDemoDatabases(data(), hosting());
        const QString en = joined(messages, &shell::FilledText::en);
        const QString sl = joined(messages, &shell::FilledText::sl);

        EXPECT_EQ(entries(data()), before) << en.toStdString();
        EXPECT_EQ(entries(demo()), demoBefore) << "no backup folder or other file of the failed creation is left";
        EXPECT_TRUE(en.contains(QLatin1String("The demo database could not be made in"))) << en.toStdString();
        EXPECT_TRUE(sl.contains(QString::fromUtf8("Demonstracijske baze ni bilo mogoče narediti v")))
            << sl.toStdString();
        if (c.earlierDemo) {
            EXPECT_EQ(stamp(demo()), "0123456789abcdef");
            EXPECT_TRUE(engine::Database::exists(demo().toStdString()));
            EXPECT_TRUE(en.contains(QLatin1String(c.put))) << en.toStdString();
            EXPECT_TRUE(sl.contains(QLatin1String("Umaknjena baza je spet v"))) << sl.toStdString();
        }
    }
}

} // namespace
