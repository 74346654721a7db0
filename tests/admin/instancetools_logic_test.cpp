// The instance check report's lines, the file systems it measures and its problem flag, the choice of the backup
// history, the server log's events and saved form, and the pipe list's statement and binds.
#include "admin/sessiontools.h"
#include "admin/syscheckreport.h"
#include "admin/vexologparse.h"
#include "db/oracleerror.h"
#include "support/tempdir.h"

#include <QDir>
#include <QFile>
#include <QLocale>

#include <gtest/gtest.h>

#include <map>

namespace {

using namespace admin::syscheck;

// A server of canned answers: each statement's rows, or an error for the statements listed in `refuse`.
struct FakeServer {
    std::map<QString, QList<QVariantList>> answers;
    std::map<QString, QString> refuse; // a part of the statement -> the error
    QStringList asked;
    QList<QVariantList> operator()(const QString& sql)
    {
        asked << sql;
        for (const auto& [part, error] : refuse)
            if (sql.contains(part))
                throw db::OracleError(942, error);
        const auto it = answers.find(sql);
        return it == answers.end() ? QList<QVariantList>() : it->second;
    }
};

constexpr qint64 MB = 1024 * 1024;

CheckInputs inputs(QList<FileSystem> systems)
{
    CheckInputs in;
    in.header = { QStringLiteral("ORGANIZACIJA: 123 DEMO") };
    in.oracleHome = QStringLiteral("/opt/oracle");
    in.locale = QLocale(QLocale::English);
    in.fileSystem = [systems](const QString& path) -> std::optional<FileSystem> {
        for (const FileSystem& fs : systems)
            if (path.startsWith(fs.mount))
                return fs;
        return std::nullopt;
    };
    in.directoryBytes = [](const QString& dir) { return dir == QLatin1String("/arch") ? 3 * MB + 5 : 0; };
    return in;
}

FakeServer demoServer()
{
    FakeServer s;
    s.answers[dataFilesStatement()] = { { "/data/voxa01.dbf" }, { "/data/voxa02.dbf" }, { "/remote/x.dbf" } };
    s.answers[QStringLiteral("select value from v$parameter where name='log_archive_dest'")] = { { "/arch" } };
    s.answers[QStringLiteral("select log_mode from v$database")] = { { "ARCHIVELOG" } };
    s.answers[tablespacesStatement()] = { { "VOXA_FULL", 100.0, 0.0 }, { "VOXA_BIG", 2500000.5, 1234567.0 } };
    s.answers[disabledKeysStatement()] = {};
    s.answers[scriptsStatement()] = { { "V0700_LEDGER" }, { "V0001_START" } };
    s.answers[tablesStatement()] = { { "VOXA", "A_T" }, { "VOXA", "B_T" }, { "BILDOR", "C_T" } };
    s.answers[countStatement("VOXA", "A_T")] = { { 5 } };
    s.answers[countStatement("VOXA", "B_T")] = { { 9 } };
    s.answers[countStatement("BILDOR", "C_T")] = { { 5 } };
    return s;
}

TEST(InstanceCheckReport, SectionsComeInOrderWithTheirLines)
{
    FakeServer server = demoServer();
    const Report r = buildReport(inputs({ { "/data", 2000 * MB, 1500 * MB }, { "/opt", 4000 * MB, 100 * MB } }),
        std::ref(server), {});
    const QString rule(74, QLatin1Char('_'));
    const QStringList expected = {
        "ORGANIZACIJA: 123 DEMO",
        "ORACLE - SPLOŠNO   \r\n" + rule,
        "ORACLE UPORABLJA DISKE:   /data  /opt",
        "ARHIVIRANJE : ARCHIVELOG",
        "POT ZA ARHIVIRANJE : /ARCH",
        "ARHIVIRANJE ZASEDE : 3 Mb",
        "", "", "",
        "ZASEDENOST (DISKI) \r\n" + rule,
        "DISK /data :    VELIKOST: 2,000 Mb    PROSTO: 1,500 Mb",
        "DISK /opt :    VELIKOST: 4,000 Mb    PROSTO: 100 Mb",
        "DATOTEKA /remote/x.dbf :  NI IZMERJENA (NI VIDNA S TEGA RAČUNALNIKA)",
        "", "", "",
        "ZASEDENOST (TABLESPACE) ) \r\n" + rule,
        "VOXA_FULL    \t     100.00 velikost(M)\t        .00 prosto(M)",
        "VOXA_BIG    \t2,500,000.50 velikost(M)\t1,234,567.00 prosto(M)",
        "", "", "",
        "IZKLOPLJENI KOSTRAINTI \r\n" + rule,
        "", "", "",
        "IZVEDENE SKRIPTE \r\n" + rule,
        "V0700_LEDGER", "V0001_START",
        "", "", "",
        "ŠTEVILO ZAPISOV V TABELAH\r\n" + rule,
        // By descending count; equal counts keep the table-name order of the dictionary query.
        "VOXA.B_T     \t\t\t9", "VOXA.A_T     \t\t\t5", "BILDOR.C_T     \t\t\t5",
        "", "", "",
    };
    EXPECT_EQ(r.lines, expected);
    EXPECT_FALSE(r.problem);
    EXPECT_FALSE(r.sectionFailed);
    EXPECT_EQ(r.archiving, Archiving::On);
    // Owner and table are quoted in the count.
    EXPECT_TRUE(server.asked.contains(QStringLiteral("select count(*) stevec from \"VOXA\".\"A_T\"")));
}

TEST(InstanceCheckReport, ProblemFlagArchivingAndFailures)
{
    struct Case {
        const char* name;
        std::function<void(FakeServer&)> change;
        QList<FileSystem> systems;
        bool problem;
        bool failed;
        Archiving archiving;
        const char* line; // a line the report holds
    };
    const QList<FileSystem> roomy = { { "/data", 2000 * MB, 1500 * MB }, { "/opt", 4000 * MB, 900 * MB } };
    const std::vector<Case> cases = {
        { "a full disk of a data file", {}, { { "/data", 2000 * MB, 49 * MB }, { "/opt", 4000 * MB, 900 * MB } }, true,
            false, Archiving::On, "DISK /data :    VELIKOST: 2,000 Mb    PROSTO: 49 Mb" },
        // A full disk that holds neither a data file nor the Oracle home is not the database's.
        { "a full disk the database does not use", {}, { { "/data", 2000 * MB, 500 * MB }, { "/opt", 4000 * MB, 900 * MB }, { "/tmp", 10 * MB, 1 * MB } },
            false, false, Archiving::On, "ORACLE UPORABLJA DISKE:   /data  /opt" },
        { "a disabled foreign key",
            [](FakeServer& s) { s.answers[disabledKeysStatement()] = { { "ORDERS", "ORDERS_CUST_FK", "CUSTOMERS_PK" } }; },
            roomy, true, false, Archiving::On, "ORDERS    \tORDERS_CUST_FK    \tCUSTOMERS_PK" },
        { "log_archive_start FALSE",
            [](FakeServer& s) { s.answers[QStringLiteral("select value from v$parameter where name='log_archive_start'")] = { { "FALSE" } }; },
            roomy, false, false, Archiving::Off, "ARHIVIRANJE ZASEDE : 0 Mb" },
        { "no archive log mode",
            [](FakeServer& s) { s.answers[QStringLiteral("select log_mode from v$database")] = { { "NOARCHIVELOG" } }; },
            roomy, false, false, Archiving::Off, "ARHIVIRANJE : NOARCHIVELOG" },
        // A state that could not be read is unknown, not on, and its failure is written.
        { "the archiving state cannot be read",
            [](FakeServer& s) { s.refuse[QStringLiteral("v$database")] = QStringLiteral("ORA-00942: table or view does not exist"); },
            roomy, true, true, Archiving::Unknown, "NAPAKA: ORA-00942: table or view does not exist" },
        { "a failing row count",
            [](FakeServer& s) { s.refuse[QStringLiteral("\"B_T\"")] = QStringLiteral("ORA-01498: block check failure"); },
            roomy, true, true, Archiving::On, "VOXA.B_T     \t\t\tNAPAKA: ORA-01498: block check failure" },
        { "a failing dictionary query",
            [](FakeServer& s) { s.refuse[QStringLiteral("dba_constraints")] = QStringLiteral("ORA-00942: table or view does not exist"); },
            roomy, true, true, Archiving::On, "NAPAKA: ORA-00942: table or view does not exist" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeServer server = demoServer();
        if (c.change)
            c.change(server);
        const Report r = buildReport(inputs(c.systems), std::ref(server), {});
        EXPECT_EQ(r.problem, c.problem);
        EXPECT_EQ(r.sectionFailed, c.failed);
        EXPECT_EQ(r.archiving, c.archiving);
        EXPECT_TRUE(r.lines.contains(QString::fromUtf8(c.line))) << r.lines.join(QLatin1Char('\n')).toStdString();
        // Every section is there, whatever failed.
        EXPECT_TRUE(r.lines.contains(QStringLiteral("ŠTEVILO ZAPISOV V TABELAH\r\n") + QString(74, QLatin1Char('_'))));
    }
    // The failed row count still leaves the others counted, in order.
    FakeServer server = demoServer();
    server.refuse[QStringLiteral("\"B_T\"")] = QStringLiteral("ORA-01498");
    const Report r = buildReport(inputs(roomy), std::ref(server), {});
    EXPECT_LT(r.lines.indexOf(QStringLiteral("BILDOR.C_T     \t\t\t5")), r.lines.indexOf(QStringLiteral("VOXA.B_T     \t\t\tNAPAKA: ORA-01498")));
}

TEST(InstanceCheckReport, ProgressReportsEachSectionWithItsState)
{
    FakeServer server = demoServer();
    server.answers[disabledKeysStatement()] = { { "ORDERS", "ORDERS_CUST_FK", "CUSTOMERS_PK" } };
    std::map<Section, Progress> last;
    buildReport(inputs({ { "/data", 2000 * MB, 10 * MB }, { "/opt", 4000 * MB, 900 * MB } }), std::ref(server),
        [&](const Progress& p) { last[p.section] = p; });
    EXPECT_EQ(last[Section::Oracle].status, QStringLiteral("VKLOPLJENO"));
    EXPECT_EQ(last[Section::Disks].status, QStringLiteral("ZASEDENI DISKI   /data"));
    EXPECT_EQ(last[Section::Disks].tone, Tone::Bad);
    EXPECT_EQ(last[Section::Constraints].status, QStringLiteral("NOK"));
    EXPECT_EQ(last[Section::Counts].status, QStringLiteral("OK"));
    for (const auto& [section, p] : last)
        EXPECT_FALSE(p.running);
}

TEST(InstanceCheckReport, NumbersAndNames)
{
    EXPECT_EQ(megabytes(1536LL * 1024 * 1024 * 1024, QLocale(QLocale::Slovenian)), QStringLiteral("1.572.864"));
    EXPECT_EQ(megabytes(MB - 1, QLocale(QLocale::English)), QStringLiteral("0"));
    EXPECT_EQ(fixedTwo(1234567.891), QStringLiteral("1,234,567.89"));
    EXPECT_EQ(fixedTwo(12.5), QStringLiteral("      12.50"));
    EXPECT_EQ(fixedTwo(0.25), QStringLiteral("        .25"));
    EXPECT_EQ(reportFileName(QStringLiteral("/r/SI123"), true), QStringLiteral("/r/SI123!.txt"));
    EXPECT_EQ(reportFileName(QString(), false), QStringLiteral(".txt"));
    EXPECT_EQ(countStatement(QStringLiteral("VOXA"), QStringLiteral("A\"B")), QStringLiteral("select count(*) stevec from \"VOXA\".\"A\"\"B\""));
}

TEST(InstanceCheckDisks, FileSystemsOfTheDataFilesAndTheOracleHome)
{
    auto find = [](const QString& p) -> std::optional<FileSystem> {
        if (p.startsWith(QLatin1String("C:")))
            return FileSystem { "C:", 100, 10 };
        if (p.startsWith(QLatin1String("D:")))
            return FileSystem { "D:", 200, 20 };
        return std::nullopt;
    };
    DiskUse use = diskUse({ "D:\\ORA\\A.DBF", "C:\\ORA\\B.DBF", "D:\\ORA\\C.DBF", "\\\\SERVER\\X.DBF" }, "C:\\ORACLE", find);
    ASSERT_EQ(use.used.size(), 2);
    EXPECT_EQ(use.used[0].mount, QStringLiteral("D:"));
    EXPECT_EQ(use.used[1].mount, QStringLiteral("C:"));
    EXPECT_EQ(use.notMeasured, QStringList { "\\\\SERVER\\X.DBF" });
    // An Oracle home elsewhere joins the list; an empty one adds nothing.
    use = diskUse({ "D:\\A.DBF" }, "C:\\ORACLE", find);
    EXPECT_EQ(use.used.size(), 2);
    use = diskUse({ "D:\\A.DBF" }, QString(), find);
    EXPECT_EQ(use.used.size(), 1);
}

class BackupHistory : public testsupport::TempDirTest {
protected:
    void make(const QString& rel, const QByteArray& bytes, const QDateTime& when)
    {
        const QString file = path(rel);
        QDir().mkpath(QFileInfo(file).path());
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
    }
};

TEST_F(BackupHistory, TheNewestFileIsChosenAndItsFailuresFlagTheReport)
{
    const QDateTime t0(QDate(2026, 1, 1), QTime(10, 0));
    make(QStringLiteral("c/old/SHRANI.HST"), "01.01.2026 USPEŠNO\r\n", t0);
    // The newer one is in the Windows code page: "NEUSPEŠNO" with Š as 0x8A.
    make(QStringLiteral("d/deep/er/shrani.hst"), QByteArray("02.01.2026 NEUSPE\x8ANO\r\n"), t0.addDays(1));
    make(QStringLiteral("d/same/SHRANI.HST"), "other\r\n", t0.addDays(1));
    make(QStringLiteral("c/SHRANI.TXT"), "not a history", t0.addDays(5));
    // A link is not followed.
    QFile::link(path(QStringLiteral("d")), path(QStringLiteral("c/link")));

    const QList<HistoryFile> files = findHistoryFiles({ path(QStringLiteral("c")), path(QStringLiteral("d")), path(QStringLiteral("nothere")) });
    ASSERT_EQ(files.size(), 3);
    const std::optional<HistoryFile> newest = newestHistory(files);
    ASSERT_TRUE(newest);
    // Among the equally new ones the first found.
    EXPECT_TRUE(newest->path.endsWith(QLatin1String("d/deep/er/shrani.hst"))) << newest->path.toStdString();
    QFile f(newest->path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const BackupReport b = buildBackupReport({ "HEADER" }, newest, decodeHistory(f.readAll()));
    EXPECT_TRUE(b.flagged);
    EXPECT_EQ(b.lines, (QStringList { "HEADER", "02.01.2026 NEUSPEŠNO" }));
    EXPECT_TRUE(b.status.endsWith(QLatin1String("  NAPAKE pri shranjevanjih !")));
}

TEST(BackupHistoryReport, WithoutAFileOrWithAGoodOne)
{
    BackupReport none = buildBackupReport({ "HEADER" }, std::nullopt, std::nullopt);
    EXPECT_TRUE(none.flagged);
    EXPECT_EQ(none.status, QStringLiteral("NI NASEL"));
    EXPECT_EQ(none.lines, (QStringList { "HEADER", "SHRANI.HST datoteke ni na C in D disku!" }));
    BackupReport good = buildBackupReport({}, HistoryFile { "/b/SHRANI.HST", {} }, QStringLiteral("a USPEŠNO\nb"));
    EXPECT_FALSE(good.flagged);
    EXPECT_EQ(good.lines, (QStringList { "a USPEŠNO", "b" }));
    // UTF-8 is read as UTF-8.
    EXPECT_EQ(decodeHistory(QStringLiteral("NEUSPEŠNO").toUtf8()), QStringLiteral("NEUSPEŠNO"));
}

using admin::vexolog::Event;

TEST(ServerLogParser, EventsNewestFirstWithTheirDetails)
{
    struct Case {
        const char* name;
        const char* text;
        QStringList dates;
        QStringList users;
        QStringList actions;
        QList<QStringList> details;
    };
    const std::vector<Case> cases = {
        { "three events in time order, the last shown first",
            "E 01 08:00:01/MNO/FIRST/3\r\n##a\r\nE 02 09:00:00/AKR/SECOND/1\r\nE 03 10:30:00/JHO/THIRD/0\r\n##b\r\n##c\r\n",
            { " 03.12.2026  10:30:00", " 02.12.2026  09:00:00", " 01.12.2026  08:00:01" }, { "  JHO", "  AKR", "  MNO" },
            { "  THIRD", "  SECOND", "  FIRST" }, { { "##b", "##c" }, {}, { "##a" } } },
        { "detail lines before any event belong to none",
            "##orphan\r\n##too\r\nE 05 07:00:00/MNO/ONLY/1\r\n", { " 05.12.2026  07:00:00" }, { "  MNO" }, { "  ONLY" }, { {} } },
        { "the last line counts without a final break, empty lines are skipped, LF alone ends a line",
            "E 01 08:00:00/A/X/1\n\n\r\nE 02 09:00:00/B/Y/1\r\n##tail", { " 02.12.2026  09:00:00", " 01.12.2026  08:00:00" },
            { "  B", "  A" }, { "  Y", "  X" }, { { "##tail" }, {} } },
        { "without a third slash the action is empty", "E 07 11:00:00/MNO/NOACTION\r\n", { " 07.12.2026  11:00:00" },
            { "  MNO" }, { "  " }, { {} } },
        { "an empty log", "", {}, {}, {}, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QList<Event> events = admin::vexolog::parseLog(QString::fromUtf8(c.text), "12", "2026");
        ASSERT_EQ(events.size(), c.dates.size());
        for (qsizetype i = 0; i < events.size(); ++i) {
            EXPECT_EQ(events[i].date, c.dates[i]);
            EXPECT_EQ(events[i].user, c.users[i]);
            EXPECT_EQ(events[i].action, c.actions[i]);
            EXPECT_EQ(events[i].details, c.details[i]);
        }
    }
    // Details as shown: each line followed by CR LF; no fixed limit on events or details.
    QString big;
    for (int i = 0; i < 3000; ++i) {
        big += QStringLiteral("E 01 08:00:00/U/A%1/1\r\n").arg(i);
        if (i == 0)
            for (int d = 0; d < 800; ++d)
                big += QStringLiteral("##d%1\r\n").arg(d);
    }
    const QList<Event> many = admin::vexolog::parseLog(big, "01", "2026");
    ASSERT_EQ(many.size(), 3000);
    EXPECT_EQ(many.last().details.size(), 800);
    EXPECT_TRUE(many.last().detailText().startsWith(QLatin1String("##d0\r\n##d1\r\n")));
}

TEST(ServerLogParser, SavedFormAndReadProtocol)
{
    const QList<Event> events = admin::vexolog::parseLog(QStringLiteral("E 01 08:00:00/A/X/1\r\n##one\r\n##two\r\n"), "12", "2026");
    EXPECT_EQ(admin::vexolog::saveLines(events, { "Date", "User", "Action" }),
        (QStringList { "Date\tUser\tAction", " 01.12.2026  08:00:00\t  A\t  X", "\t##one", "\t##two" }));

    using admin::vexolog::ReadEnd;
    struct Case {
        const char* name;
        QStringList pieces;
        ReadEnd end;
        QString text;
        qint64 limit;
    };
    const std::vector<Case> cases = {
        { "pieces then END", { "ab", "cd", "END" }, ReadEnd::End, "abcd", 100 },
        { "NOK", { "ab", "NOK" }, ReadEnd::Nok, "ab", 100 },
        { "an empty piece ends the read", { "ab", "", "cd", "END" }, ReadEnd::EmptyPiece, "ab", 100 },
        { "past the limit", { "abc", "def", "END" }, ReadEnd::TooLarge, "abc", 5 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int i = 0;
        int between = 0;
        const auto r = admin::vexolog::readLog([&] { return c.pieces.value(i++); },
            [&] {
                ++between;
                return true;
            },
            c.limit);
        EXPECT_EQ(r.end, c.end);
        EXPECT_EQ(r.text, c.text);
        EXPECT_GE(between, 1); // events are pumped between pieces
    }
}

TEST(PipeList, StatementBindsAndOrder)
{
    using namespace admin::sessiontools;
    const QStringList lines = pipesStatement(PipeOrder::Pipe).split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 10);
    EXPECT_EQ(lines[0], QStringLiteral("select pi.ownerid,us.username,pi.type,pi.pipe_size,pi.name  "));
    EXPECT_EQ(lines[9], QStringLiteral("order by pi.name"));
    EXPECT_TRUE(pipesStatement(PipeOrder::User).endsWith(QLatin1String("order by us.username,pi.name")));
    EXPECT_TRUE(pipesStatement(PipeOrder::Size).endsWith(QLatin1String("order by pi.pipe_size desc")));
    struct Case {
        QString user, pipe;
        bool hanging;
        PipeBinds binds;
    };
    const std::vector<Case> cases = {
        { {}, {}, false, { "*", "*", "*" } },
        { "VOXA", "VZAS", true, { "VOXA%", "VZAS%", "N" } },
    };
    for (const Case& c : cases) {
        const PipeBinds b = pipeBinds(c.user, c.pipe, c.hanging);
        EXPECT_EQ(b.upor, c.binds.upor);
        EXPECT_EQ(b.pipa, c.binds.pipa);
        EXPECT_EQ(b.allPipes, c.binds.allPipes);
    }
}

TEST(LongLogins, LogonMomentIsCheckedBeforeTheQuery)
{
    using admin::sessiontools::logonMoment;
    struct Case {
        const char* date;
        const char* hour;
        const char* minute;
        std::optional<QString> moment;
    };
    const std::vector<Case> cases = {
        { "05.12.2026", "23", "59", QStringLiteral("05.12.2026 23:59") },
        { "5.1.2026", "7", "5", QStringLiteral("05.01.2026 07:05") },
        { "31.02.2026", "10", "00", std::nullopt },
        { "05.12.2026", "24", "00", std::nullopt },
        { "05.12.2026", "10", "60", std::nullopt },
        { "", "23", "59", std::nullopt },
        { "2026-12-05", "23", "59", std::nullopt },
        { "05.12.2026", "x", "59", std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date);
        EXPECT_EQ(logonMoment(c.date, c.hour, c.minute), c.moment);
    }
}

} // namespace
