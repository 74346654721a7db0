// Bulk grants, row counts and script generation on the embedded demo database against the work they cannot do
// without:
// - granting on 1,000 tables through the grant block against the same GRANT statements run one by one on the session
//   (target: at most 2 times);
// - counting the rows of 500 tables against the same counts through db::Query (target: at most 1.5 times);
// - generating a script from 500 files and saving it against reading the files and writing them out directly
//   (target: at most 2 times).
// The two ways take turns in each round; the ratio is the median of the rounds' ratios, as this machine's speed
// changes within a run.
#include "db/query.h"
#include "db/session.h"
#include "develop/grantlogic.h"
#include "develop/projectfiles.h"
#include "develop/sqlfile.h"
#include "develop/tableutil.h"
#include "shell/Main.h"
#include "support/demo_start.h"
#include "support/main_window.h"
#include "support/turns.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kGrantTables = 1000;
constexpr int kCountTables = 500;
constexpr int kFiles = 500;
constexpr int kRounds = 7;

TfmMain* mainWindow = nullptr;

void run(const QString& sql)
{
    db::Query q(mainWindow->osOracle);
    q.setSql(sql);
    q.execute();
}

using bench::median;

QString tableName(int i)
{
    // BGA000..BGA499 are counted; all of BGA and BGB get the grants.
    return QStringLiteral("%1%2").arg(i < kCountTables ? QStringLiteral("BGA") : QStringLiteral("BGB"))
        .arg(i % kCountTables, 3, 10, QLatin1Char('0'));
}

void makeTables()
{
    QElapsedTimer made;
    made.start();
    for (int i = 0; i < kGrantTables; ++i) {
        run(QStringLiteral("create table VOXA.%1 (ID number, V varchar2(20))").arg(tableName(i)));
        if (i < kCountTables)
            run(QStringLiteral("insert into VOXA.%1 select level, 'x' from dual connect by level <= %2")
                    .arg(tableName(i))
                    .arg(i % 50 + 1));
    }
    mainWindow->osOracle->commit();
    std::printf("(%d tables made in %.1f s)\n", kGrantTables, made.elapsed() / 1000.0);
}

void grants()
{
    develop::GrantRequest request;
    request.owner = QStringLiteral("VOXA");
    request.filter = QStringLiteral("BG%");
    request.types = QStringLiteral("TABLE");
    request.rights = QStringLiteral("SELECT, UPDATE");
    request.grantee = QStringLiteral("ZDR");
    const develop::GrantPlan plan = develop::planGrant(request);
    std::vector<double> own, base;
    bool ok = true;
    for (int round = 0; round < kRounds; ++round) {
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < kGrantTables; ++i)
            run(develop::grantStatement(plan.statements, QStringLiteral("TABLE"), tableName(i)));
        base.push_back(clock.nsecsElapsed() / 1e6);
        clock.restart();
        ok = develop::runGrant(*mainWindow->osOracle, plan, request, true).ok && ok;
        own.push_back(clock.nsecsElapsed() / 1e6);
    }
    std::printf("(the block granted %s)\n", ok ? "every table" : "not every table");
    bench::reportTurns("Grants on 1,000 tables", own, base, 2.0);
}

void counts()
{
    std::vector<double> own, base;
    int lines = 0;
    for (int round = 0; round < kRounds; ++round) {
        QElapsedTimer clock;
        clock.start();
        qint64 sum = 0;
        for (int i = 0; i < kCountTables; ++i) {
            db::Query q(mainWindow->osOracle);
            q.setSql(QStringLiteral("select count(*) from VOXA.%1").arg(tableName(i)));
            q.execute();
            sum += q.field(0).toLongLong();
        }
        base.push_back(clock.nsecsElapsed() / 1e6);
        clock.restart();
        lines = int(develop::countRows(*mainWindow->osOracle, QStringLiteral("VOXA"), QStringLiteral("BGA"), 0).lines.size());
        own.push_back(clock.nsecsElapsed() / 1e6);
        if (sum < 0)
            std::printf("-");
    }
    std::printf("(%d tables counted)\n", lines);
    bench::reportTurns("Row counts of 500 tables", own, base, 1.5);
}

void script()
{
    QTemporaryDir dir;
    QVector<develop::ScriptPassFile> files;
    for (int f = 0; f < kFiles; ++f) {
        const QString path = dir.filePath(QStringLiteral("P_%1.SQL").arg(f, 3, 10, QLatin1Char('0')));
        QFile out(path);
        out.open(QIODevice::WriteOnly);
        QByteArray text = QStringLiteral("CREATE OR REPLACE PROCEDURE VOXA.P_%1 IS\nBEGIN\n").arg(f).toUtf8();
        for (int l = 0; l < 60; ++l)
            text += "  NULL; -- a line of the procedure's body\n";
        text += "END;\n";
        out.write(text);
        files.push_back({ f + 1, path });
    }
    const QVector<QVector<develop::ScriptPassFile>> passes = { files };
    std::vector<double> own, base;
    for (int round = 0; round < kRounds; ++round) {
        QElapsedTimer clock;
        clock.start();
        {
            QFile out(dir.filePath(QStringLiteral("direct.sql")));
            out.open(QIODevice::WriteOnly | QIODevice::Truncate);
            for (const develop::ScriptPassFile& f : files) {
                QFile in(f.file);
                in.open(QIODevice::ReadOnly);
                out.write(in.readAll());
                out.write("/\r\n");
            }
        }
        base.push_back(clock.nsecsElapsed() / 1e6);
        clock.restart();
        const develop::GeneratedScript generated = develop::generateScript(
            passes, [](const QString& file, QString* error) { return develop::readFileLines(file, error); });
        develop::writeTextFile(dir.filePath(QStringLiteral("SCRIPT.SQL")), generated.lines.join(QLatin1Char('\n')),
            develop::TextFileFormat {});
        own.push_back(clock.nsecsElapsed() / 1e6);
    }
    bench::reportTurns("Script from 500 files", own, base, 2.0);
}

} // namespace

int main(int argc, char** argv)
{
    benchsupport::useOffscreenPlatform();
    QApplication app(argc, argv);
    const benchsupport::DemoDirectory demo;
    auto main = benchsupport::loggedOnMainWindow(demo);
    mainWindow = main.get();
    main->currOwner = QStringLiteral("VOXA");
    makeTables();
    grants();
    counts();
    script();
    std::fflush(stdout);
    main->osOracle->logOff();
    return 0;
}
