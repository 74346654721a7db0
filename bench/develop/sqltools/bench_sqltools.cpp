// The script window, the source browser and the version check on the embedded demo database, on the offscreen
// platform, each against the database work it cannot do without:
// - "Execute all scripts" over 2,000 short statements against the same statements through db::Query on the same
//   session (target: at most 2 times);
// - the source tree with a text filter over 300 units of 100 lines against one count over ALL_SOURCE with the same
//   pattern (target: at most 3 times);
// - comparing 5,000 units with a version file of 5,000 lines against the three dictionary reads alone, every value
//   of their rows read as text (target: at most 1.5 times).
// The two ways take turns in each round; the ratio is the median of the rounds' ratios, as this machine's speed
// changes within a run.
#include "db/query.h"
#include "db/session.h"
#include "develop/checkVer.h"
#include "develop/partSQL.h"
#include "develop/plStru.h"
#include "develop/sqlfile.h"
#include "develop/versionfile.h"
#include "shell/Main.h"
#include "shell/sqleditor.h"
#include "support/demo_start.h"
#include "support/main_window.h"
#include "support/turns.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kStatements = 2000;
constexpr int kSourceUnits = 300;
constexpr int kSourceLines = 100;
constexpr int kVersionUnits = 5000;
constexpr int kRounds = 9;

TfmMain* mainWindow = nullptr;

void run(const QString& sql)
{
    db::Query q(mainWindow->osOracle);
    q.setSql(sql);
    q.execute();
}

using bench::median;

QString statement(int i)
{
    return QStringLiteral("update SQ_SMALL set V = V + 1 where ID = %1").arg(i % 100 + 1);
}

void executeAll()
{
    run(QStringLiteral("create table SQ_SMALL as select level ID, 0 V from dual connect by level <= 100"));
    mainWindow->osOracle->commit();
    QString script;
    for (int i = 0; i < kStatements; ++i)
        script += statement(i) + QStringLiteral("\r\n/\r\n");
    auto* w = new TfmSQLPart(mainWindow);
    w->resize(760, 560);
    w->show();
    w->mePart->setText(script);
    std::vector<double> own, base;
    for (int round = 0; round < kRounds; ++round) {
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < kStatements; ++i)
            run(statement(i));
        base.push_back(clock.nsecsElapsed() / 1e6);
        mainWindow->osOracle->rollback();

        w->mePart->setCursorPosition(0, 0);
        clock.restart();
        w->runAll();
        own.push_back(clock.nsecsElapsed() / 1e6);
        w->btRollbackClick();
    }
    bench::reportTurns("Execute all scripts, 2,000 statements", own, base, 2.0);
    w->close();
    delete w;
}

void sourceTree()
{
    // 300 procedures of 100 lines; every tenth has an INSERT INTO among its lines.
    for (int u = 0; u < kSourceUnits; ++u) {
        QString body = QStringLiteral("CREATE OR REPLACE PROCEDURE VOXA.P_SRC_%1 IS\n  v NUMBER := 0;\nBEGIN\n").arg(u);
        for (int l = 0; l < kSourceLines - 4; ++l)
            body += (u % 10 == 0 && l == 50) ? QStringLiteral("  insert into VOXA.SQ_LOG values (%1);\n").arg(l)
                                             : QStringLiteral("  v := v + %1;\n").arg(l);
        body += QStringLiteral("END;");
        run(body);
    }
    auto* w = new TfmplSQLStru(mainWindow);
    w->show();
    w->edFilter->setText(QStringLiteral("%INSERT INTO%"));
    std::vector<double> own, base;
    int listed = 0;
    for (int round = 0; round < kRounds; ++round) {
        QElapsedTimer clock;
        clock.start();
        {
            db::Query q(mainWindow->osOracle);
            q.setSql(QStringLiteral("select count(*) from all_source where owner=:upor and upper(text) like :filter"));
            q.declareVariable(QStringLiteral("upor"), db::BindType::String);
            q.declareVariable(QStringLiteral("filter"), db::BindType::String);
            q.setVariable(QStringLiteral("upor"), QStringLiteral("VOXA"));
            q.setVariable(QStringLiteral("filter"), QStringLiteral("%INSERT INTO%%"));
            q.execute();
        }
        base.push_back(clock.nsecsElapsed() / 1e6);
        clock.restart();
        w->btRefreshClick();
        own.push_back(clock.nsecsElapsed() / 1e6);
        listed = w->tnProc->childCount();
    }
    std::printf("(%d procedures listed by the text filter)\n", listed);
    bench::reportTurns("Source tree with a text filter, 300 units of 100 lines", own, base, 3.0);
    w->close();
    delete w;
}

void versionCheck()
{
    QElapsedTimer made;
    made.start();
    for (int u = 0; u < kVersionUnits; ++u)
        run(QStringLiteral("CREATE OR REPLACE PROCEDURE VEXO_UTIL.P_VER_%1 IS\n  VEXO_VERSION CONSTANT VARCHAR2(10) := "
                           "'V01.%2';\nBEGIN\n  NULL;\nEND;")
                .arg(u, 4, 10, QLatin1Char('0'))
                .arg(u % 100, 2, 10, QLatin1Char('0')));
    std::printf("(%d units made in %.1f s)\n", kVersionUnits, made.elapsed() / 1000.0);
    const QStringList types = develop::checkedTypes(QStringLiteral("ALL"));
    const QString file
        = QDir::temp().filePath(QStringLiteral("bench_sqltools_%1.VER").arg(QCoreApplication::applicationPid()));
    const QStringList lines = develop::versionFileLines(
        develop::readDatabaseVersions(*mainWindow->osOracle, QStringLiteral("VEXO_UTIL"), types));
    develop::writeTextFile(file, lines.join(QLatin1Char('\n')), develop::TextFileFormat {});
    std::printf("(a version file of %lld lines)\n", static_cast<long long>(lines.size()));
    auto* w = new TfmCheckVersion(mainWindow);
    w->pAuto = true; // no message box at the end of a comparison that finds nothing
    w->edOwner->setText(QStringLiteral("VEXO_UTIL"));
    w->edVerFile->setText(file);
    std::vector<double> own, base;
    bool equal = false;
    for (int round = 0; round < kRounds; ++round) {
        QElapsedTimer clock;
        clock.start();
        for (const char* sql :
            { develop::versionObjectsQuery, develop::versionLinesQuery, develop::versionTriggersQuery }) {
            db::Query q(mainWindow->osOracle);
            q.setSql(QString::fromLatin1(sql));
            q.declareVariable(QStringLiteral("upor"), db::BindType::String);
            q.setVariable(QStringLiteral("upor"), QStringLiteral("VEXO_UTIL"));
            // Every value of every row, as text: what the check must read in any case.
            qint64 n = 0;
            for (q.execute(); !q.eof(); q.next())
                for (int f = 0; f < q.fieldCount(); ++f)
                    n += q.field(f).toString().size();
            if (n < 0)
                std::printf("-");
        }
        base.push_back(clock.nsecsElapsed() / 1e6);
        clock.restart();
        equal = w->btStartClick();
        own.push_back(clock.nsecsElapsed() / 1e6);
    }
    std::printf("(the comparison found %s)\n", equal ? "no difference" : "differences");
    bench::reportTurns("Version check, 5,000 units against a 5,000-line file", own, base, 1.5);
    delete w;
    QFile::remove(file);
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
    executeAll();
    sourceTree();
    versionCheck();
    std::fflush(stdout);
    main->osOracle->logOff();
    return 0;
}
