// The worksheet on the embedded demo database, on the offscreen platform:
// - a SELECT of 1,000,000 rows: from pressing Execute until the first rows are painted in the result grid (target
//   150 ms), and what scrolling fetches and costs in memory (it must follow the rows scrolled to, not the result);
// - 1,000 short statements one after another through the worksheet's run path (Execute, the worker, the queued
//   completion, the output page) against the same statements through db::Query (target: at most 2 times).
#include "db/dataset.h"
#include "db/query.h"
#include "db/session.h"
#include "develop/registerwindows.h"
#include "develop/workshet.h"
#include "shell/Main.h"
#include "shell/sqleditor.h"
#include "shell/themedgrid.h"
#include "support/demo_start.h"
#include "support/main_window.h"
#include "support/ratio_reporter.h"
#include "support/turns.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr double kFirstRowsTargetMs = 150.0;
constexpr double kRunPathTargetRatio = 2.0;
constexpr int kRows = 1000000;
constexpr int kStatements = 1000;

TfmMain* mainWindow = nullptr;
TfmWorkSheet* sheet = nullptr;
qint64 fetchedAtFirstScreen = -1;
qint64 fetchedAfterScroll = -1;
long rssBeforeKb = 0;
long rssAfterOpenKb = 0;
long rssAfterScrollKb = 0;

long residentKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

// Serves events as the program's event loop does while a statement runs: sleeping until the next one comes (a
// loop that polls would take the processor from the worker it waits for).
void waitIdle()
{
    while (sheet->running())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

QString statement(int i)
{
    return QStringLiteral("update WS_SMALL set V = V + 1 where ID = %1").arg(i % 100 + 1);
}

void FirstRowsShown(benchmark::State& state)
{
    sheet->meWork->setText(QStringLiteral("select ID, NAME, GRP, AMOUNT from WS_ROWS"));
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        sheet->spExe->click();
        waitIdle();
        sheet->dbgSelect->repaint();
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
        fetchedAtFirstScreen = sheet->quDynWork->rowsFetched();
        state.counters["fetched"] = double(fetchedAtFirstScreen);
    }
}

// Scrolls the grid down page by page, 50 pages, and counts what was fetched and what the process holds.
void ScrollFiftyPages(benchmark::State& state)
{
    sheet->meWork->setText(QStringLiteral("select ID, NAME, GRP, AMOUNT from WS_ROWS"));
    for (auto _ : state) {
        sheet->spExe->click();
        waitIdle();
        rssAfterOpenKb = residentKb();
        QElapsedTimer clock;
        clock.start();
        for (int page = 0; page < 50; ++page) {
            QTest::keyClick(sheet->dbgSelect, Qt::Key_PageDown);
            QCoreApplication::processEvents();
        }
        sheet->dbgSelect->repaint();
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
        fetchedAfterScroll = sheet->quDynWork->rowsFetched();
        rssAfterScrollKb = residentKb();
        state.counters["fetched"] = double(fetchedAfterScroll);
    }
}

// 1,000 statements four ways, each timed from its start to its end (the editor's new text is the user's typing,
// not the run): directly through db::Query (a new one for each, as a caller does); through the worksheet's run
// path; the same without the session statistics (a user who may not read V$SESS_IO); and the same with the window
// painted after every statement. The run path is measured with the window's painting held, and the painting
// beside it: it is the screen's cost (here the offscreen platform's, in memory), not the run's, and nobody runs
// statements as fast as this by hand. The four take turns in batches of 50. This machine's speed changes by half within a run
// (its neighbours), so each batch is set against the direct batch just before it, and the ratio is the median of
// those batch ratios; the medians of the sums are shown too.
struct RunPathTimes {
    std::vector<double> direct, worksheet, withoutStatistics, painted; // milliseconds per 1,000 statements
    std::vector<double> worksheetRatios, withoutStatisticsRatios, paintedRatios; // batch against direct batch
    long paints = 0;
};
RunPathTimes runPath;

// Counts the worksheet's paint events: the window is painted as the program's event loop paints it.
struct PaintCounter : QObject {
    long count = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

qint64 runDirect(int i)
{
    QElapsedTimer clock;
    clock.start();
    db::Query q(mainWindow->osOracle);
    q.setSql(statement(i));
    q.execute();
    benchmark::DoNotOptimize(q.rowsProcessed());
    return clock.nsecsElapsed();
}

// Execute pressed, the worker, the counters read around the statement, the queued completion, the output page,
// the elapsed time, the statistics and the history.
qint64 runThroughWorksheet(int i)
{
    sheet->meWork->setText(statement(i));
    QElapsedTimer clock;
    clock.start();
    sheet->spExe->click();
    waitIdle();
    return clock.nsecsElapsed();
}

void RunPathAgainstQuery(benchmark::State& state)
{
    constexpr int batch = 50;
    db::Session unconnected;
    PaintCounter paints;
    auto worksheetBatch = [](int from) {
        qint64 ns = 0;
        for (int i = from; i < from + batch; ++i)
            ns += runThroughWorksheet(i);
        return ns;
    };
    for (auto _ : state) {
        qint64 direct = 0, worksheet = 0, bare = 0, painted = 0;
        for (int from = 0; from < kStatements; from += batch) {
            qint64 d = 0;
            for (int i = from; i < from + batch; ++i)
                d += runDirect(i);
            direct += d;
            sheet->setUpdatesEnabled(false);
            const qint64 w = worksheetBatch(from);
            sheet->statistics.attach(unconnected);
            const qint64 b = worksheetBatch(from);
            sheet->statistics.attach(*mainWindow->osOracle);
            sheet->setUpdatesEnabled(true);
            QCoreApplication::processEvents();
            qApp->installEventFilter(&paints);
            const qint64 p = worksheetBatch(from);
            QCoreApplication::processEvents();
            qApp->removeEventFilter(&paints);
            worksheet += w;
            bare += b;
            painted += p;
            runPath.worksheetRatios.push_back(double(w) / double(d));
            runPath.withoutStatisticsRatios.push_back(double(b) / double(d));
            runPath.paintedRatios.push_back(double(p) / double(d));
        }
        mainWindow->osOracle->rollback();
        runPath.direct.push_back(direct / 1e6);
        runPath.worksheet.push_back(worksheet / 1e6);
        runPath.withoutStatistics.push_back(bare / 1e6);
        runPath.painted.push_back(painted / 1e6);
        state.SetIterationTime((direct + worksheet + bare + painted) / 1e9);
    }
    runPath.paints = paints.count;
}

using bench::median;

BENCHMARK(FirstRowsShown)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
BENCHMARK(ScrollFiftyPages)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(RunPathAgainstQuery)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(7);

void run(db::Session& s, const QString& sql)
{
    db::Query q(&s);
    q.setSql(sql);
    q.execute();
}

} // namespace

int main(int argc, char** argv)
{
    benchsupport::useOffscreenPlatform();
    QApplication app(argc, argv);
    const benchsupport::DemoDirectory demo;
    auto main = benchsupport::loggedOnMainWindow(demo);
    mainWindow = main.get();
    db::Session& s = *main->osOracle;
    {
        QElapsedTimer clock;
        clock.start();
        // Filled in batches: one CONNECT BY of a million levels holds every row in memory at once.
        run(s, QStringLiteral("create table WS_ROWS (ID number, NAME varchar2(20), GRP number, AMOUNT number)"));
        constexpr int batch = 20000;
        for (int from = 0; from < kRows; from += batch)
            run(s,
                QStringLiteral("insert into WS_ROWS select %1 + level, 'row ' || (%1 + level), mod(%1 + level, 97), "
                               "(%1 + level) * 1.5 from dual connect by level <= %2")
                    .arg(from)
                    .arg(batch));
        s.commit();
        run(s, QStringLiteral("create table WS_SMALL as select level ID, 0 V from dual connect by level <= 100"));
        std::printf("a table of %d rows made in %.1f s\n", kRows, clock.elapsed() / 1000.0);
    }
    sheet = develop::openWorkSheet(*main);
    sheet->resize(900, 700);
    if (!QTest::qWaitForWindowExposed(sheet))
        std::fprintf(stderr, "the worksheet was not shown; the first-rows figure includes showing it\n");
    rssBeforeKb = residentKb();

    benchmark::Initialize(&argc, argv);
    benchsupport::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto first = reporter.times.find("FirstRowsShown/iterations:10/manual_time");
    if (first != reporter.times.end())
        std::printf("\nfirst rows of a %d-row SELECT shown %.1f ms after Execute (target under %.0f ms) %s; %lld rows "
                    "fetched\n",
            kRows, first->second, kFirstRowsTargetMs, first->second < kFirstRowsTargetMs ? "met" : "NOT MET",
            static_cast<long long>(fetchedAtFirstScreen));
    if (fetchedAfterScroll >= 0)
        std::printf("50 pages scrolled: %lld of %d rows fetched; resident memory %ld kB before the query, %ld kB "
                    "after opening it, %ld kB after scrolling\n",
            static_cast<long long>(fetchedAfterScroll), kRows, rssBeforeKb, rssAfterOpenKb, rssAfterScrollKb);
    if (!runPath.direct.empty()) {
        const double ratio = median(runPath.worksheetRatios);
        std::printf("%d statements through the worksheet's run path: %.1f ms, through db::Query: %.1f ms (medians of "
                    "%zu); ratio %.2f, the median of %zu batch ratios (target at most %.1f) %s\n",
            kStatements, median(runPath.worksheet), median(runPath.direct), runPath.direct.size(), ratio,
            runPath.worksheetRatios.size(), kRunPathTargetRatio, ratio <= kRunPathTargetRatio ? "met" : "NOT MET");
        std::printf("  without the session statistics: %.1f ms, ratio %.2f\n", median(runPath.withoutStatistics),
            median(runPath.withoutStatisticsRatios));
        std::printf("  with the window painted after every statement: %.1f ms, ratio %.2f (%.1f paint events a "
                    "statement)\n",
            median(runPath.painted), median(runPath.paintedRatios),
            double(runPath.paints) / (kStatements * double(runPath.painted.size())));
    }
    benchmark::Shutdown();
    std::fflush(stdout);
    // Freed without its close question: the benchmarks rolled their work back on the session itself, which the
    // window's transaction buttons do not know, so closing would wait for a person to answer.
    delete sheet;
    sheet = nullptr;
    s.logOff();
    return 0;
}
