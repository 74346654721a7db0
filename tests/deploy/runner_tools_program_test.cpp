// The program run unattended with the instance check and the server log: SISTEM leaves both reports with their
// sections in order and fails when a part of the check failed; SHOWLOG leaves the list of a log, or fails when the
// kind has no log.
#include "admin/admin_fixture.h"
#include "program_fixture.h"

#include <QRegularExpression>

namespace {

using deploytest::Outcome;
using deploytest::RunnerProgram;

class ToolCommands : public RunnerProgram {
protected:
    QString resultDir() const { return path(QStringLiteral("data/dremmox")); }
    QStringList results(const char* pattern) const { return QDir(resultDir()).entryList({ QLatin1String(pattern) }, QDir::Files); }
    QString readCp(const QString& file) const { return read(QDir(resultDir()).filePath(file)); }
};

// The report with what changes from machine to machine and run to run masked: the file-system lines, megabytes and
// tablespace sizes.
QStringList masked(const QString& report)
{
    QStringList out;
    for (QString line : report.split(QStringLiteral("\r\n"))) {
        if (line.startsWith(QLatin1String("DISK ")) || line.startsWith(QLatin1String("DATOTEKA ")))
            line = QStringLiteral("DISK *");
        else if (line.startsWith(QLatin1String("ORACLE UPORABLJA DISKE:")))
            line = QStringLiteral("ORACLE UPORABLJA DISKE: *");
        line.replace(QRegularExpression(QStringLiteral(" *[0-9,]*\\.[0-9][0-9] (velikost|prosto)")), QStringLiteral("* \\1"));
        out << line;
    }
    return out;
}

TEST_F(ToolCommands, SistemWritesBothReportsInTheDesignedOrder)
{
    write(work + QStringLiteral("/check.txt"), QStringLiteral("CONNECT VOXA VOXA DEMO\nSISTEM\n"));
    const Outcome o = run({ "@check.txt" });
    EXPECT_EQ(o.code, 0) << o.err.toStdString();
    // The demo's disabled key flags the report; its failed backup the backup history.
    const QStringList si = results("SI*!.txt");
    const QStringList sh = results("SH*!.txt");
    ASSERT_EQ(si.size(), 1) << QDir(resultDir()).entryList().join(' ').toStdString();
    ASSERT_EQ(sh.size(), 1);
    EXPECT_EQ(sh.first(), QStringLiteral("SH") + si.first().mid(2));
    const QStringList report = masked(readCp(si.first()));
    const QString rule(74, QLatin1Char('_'));
    const QStringList header = report.mid(0, report.indexOf(QStringLiteral("ORACLE - SPLOŠNO   ")));
    ASSERT_FALSE(header.isEmpty());
    const QStringList expected = QStringList(header) + QStringList {
        "ORACLE - SPLOŠNO   ", rule,
        "ORACLE UPORABLJA DISKE: *",
        "ARHIVIRANJE : NOARCHIVELOG",
        "POT ZA ARHIVIRANJE : ",
        "ARHIVIRANJE ZASEDE : 0 Mb",
        "", "", "",
        "ZASEDENOST (DISKI) ", rule,
        "DISK *",
        "", "", "",
        "ZASEDENOST (TABLESPACE) ) ", rule,
        "VOXA_PR    \t* velikost(M)\t* prosto(M)",
        "", "", "",
        "IZKLOPLJENI KOSTRAINTI ", rule,
        "INVOICES    \tINVOICES_ORDERS_FK    \tORDERS_PK",
        "", "", "",
        "IZVEDENE SKRIPTE ", rule,
        "V0703_INVOICES", "V0702_ORDERS", "V0701_CUSTOMERS", "V0700_LEDGER",
        "", "", "",
        "ŠTEVILO ZAPISOV V TABELAH", rule,
    };
    ASSERT_GT(report.size(), expected.size());
    EXPECT_EQ(report.mid(0, expected.size()), expected) << report.join('\n').toStdString();
    // Then the row counts, the largest first, and three empty lines.
    EXPECT_EQ(report.at(expected.size()), QStringLiteral("VOXA.ITEMS     \t\t\t240"));
    EXPECT_EQ(report.mid(report.size() - 4), (QStringList { "", "", "", "" }));
    const QString backup = readCp(sh.first());
    EXPECT_TRUE(backup.startsWith(header.join(QStringLiteral("\r\n")))) << backup.toStdString();
    EXPECT_TRUE(backup.contains(QStringLiteral("NEUSPEŠNO"))) << backup.toStdString();
}

TEST_F(ToolCommands, SistemWithADamagedTableStillReportsAndFails)
{
    admintest::makeDamagedTable(QDir(databases).filePath(QStringLiteral("DEMO")).toStdString(), "COUNT_T");
    write(work + QStringLiteral("/check.txt"), QStringLiteral("CONNECT VOXA VOXA DEMO\nSISTEM\n"));
    const Outcome o = run({ "@check.txt", "--quiet" });
    EXPECT_EQ(o.code, 1) << o.err.toStdString();
    EXPECT_TRUE(o.err.contains(QLatin1String("Line 2: SISTEM failed"))) << o.err.toStdString();
    const QStringList si = results("SI*!.txt");
    ASSERT_EQ(si.size(), 1);
    EXPECT_TRUE(readCp(si.first()).contains(QLatin1String("VOXA.COUNT_T     \t\t\tNAPAKA: ORA-01578"))) << readCp(si.first()).toStdString();
}

TEST_F(ToolCommands, ShowLogWritesTheListOrFailsWithoutALog)
{
    write(work + QStringLiteral("/log.txt"), QStringLiteral("CONNECT VOXA VOXA DEMO\nSHOWLOG LONG\n"));
    Outcome o = run({ "@log.txt" });
    EXPECT_EQ(o.code, 0) << o.err.toStdString();
    const QStringList lg = results("LG*_LONG.txt");
    ASSERT_EQ(lg.size(), 1) << QDir(resultDir()).entryList().join(' ').toStdString();
    const QStringList lines = readCp(lg.first()).split(QStringLiteral("\r\n"));
    EXPECT_EQ(lines.first(), QStringLiteral("Date\tUser\tAction"));
    // Newest event first: the days of the event rows run down.
    int previous = 99;
    int events = 0;
    for (const QString& line : lines.mid(1)) {
        if (line.isEmpty() || line.startsWith(QLatin1Char('\t')))
            continue;
        const int day = line.mid(1, 2).toInt();
        EXPECT_LE(day, previous) << line.toStdString();
        previous = day;
        ++events;
    }
    EXPECT_GT(events, 2);

    write(work + QStringLiteral("/nolog.txt"), QStringLiteral("CONNECT VOXA VOXA DEMO\nSHOWLOG AUDIT\n"));
    o = run({ "@nolog.txt" });
    EXPECT_EQ(o.code, 1) << o.err.toStdString();
    EXPECT_TRUE(o.err.contains(QLatin1String("Line 2: SHOWLOG failed"))) << o.err.toStdString();
    EXPECT_TRUE(o.err.contains(QLatin1String("Check existence of file !"))) << o.err.toStdString();
    EXPECT_TRUE(results("LG*_AUDIT.txt").isEmpty());
}

} // namespace
