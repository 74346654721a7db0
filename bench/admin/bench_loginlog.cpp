// The login-log window over 100,000 log entries: Show fills the grid in the entry view and summed per user (target
// under 2 s each); and the cube window with automatic refresh on: the longest wait of its event loop while its
// timers read the process log and the pipe (target under 20 ms), and the statements it sends while hidden (none).
#include "admin/Kocka.h"
#include "admin/showLog.h"
#include "admin/showloglogic.h"
#include "db/query.h"
#include "db/session.h"
#include "shell/serverobjects.h"
#include "support/main_window.h"
#include "support/ratio_reporter.h"

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kEntries = 100000;
constexpr double kShowTargetMs = 2000.0;
constexpr double kLoopTargetMs = 20.0;

TfmMain* mainWindow = nullptr;

void run(const QString& sql)
{
    db::Query q(mainWindow->osOracle);
    q.setSql(sql);
    q.execute();
}

void show(benchmark::State& state, bool perUser)
{
    for (auto _ : state) {
        auto* w = new TfmShowLog(mainWindow);
        w->edDatum->setText(QDate::currentDate().addDays(-400).toString(QStringLiteral("dd.MM.yyyy")));
        w->cbUser->setChecked(perUser);
        w->btShowClick();
        benchmark::DoNotOptimize(w->rowCount());
        delete w;
    }
}

void ShowEntries(benchmark::State& state)
{
    show(state, false);
}
void ShowPerUser(benchmark::State& state)
{
    show(state, true);
}
// The server's cursor and the entries' texts: every entry read, no grid.
void ReadEntriesOnly(benchmark::State& state)
{
    admin::LoginFilter f;
    f.dateFrom = QDate::currentDate().addDays(-400).toString(QStringLiteral("dd.MM.yyyy"));
    for (auto _ : state)
        benchmark::DoNotOptimize(admin::readLogins(*mainWindow->osOracle, f).size());
}
// The server's cursor alone: every row fetched as the access layer gives it, no text made.
void FetchEntriesOnly(benchmark::State& state)
{
    shell::TerminateFilter f;
    f.terminate = QStringLiteral("A");
    f.dateFrom = QDate::currentDate().addDays(-400).toString(QStringLiteral("dd.MM.yyyy"));
    f.userIpl = f.postaja = f.modul = QStringLiteral("ALL");
    f.notEQ = QStringLiteral("N");
    f.ord = QStringLiteral("UPORABNIK");
    for (auto _ : state) {
        auto q = shell::getTerminate(*mainWindow->osOracle, f);
        int rows = 0;
        for (; !q->eof(); q->next())
            ++rows;
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(FetchEntriesOnly)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ReadEntriesOnly)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ShowEntries)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ShowPerUser)->Unit(benchmark::kMillisecond)->Iterations(3);

// The longest gap between two turns of the event loop over three seconds of automatic refresh, a 1 ms timer
// measuring it.
double longestLoopGapMs(TfmKocka* w)
{
    QElapsedTimer clock, total;
    double longest = 0;
    QTimer probe;
    probe.setInterval(1);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        if (clock.isValid())
            longest = std::max(longest, clock.nsecsElapsed() / 1e6);
        clock.restart();
    });
    probe.start();
    total.start();
    while (total.elapsed() < 3000)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    probe.stop();
    (void)w;
    return longest;
}

} // namespace

int main(int argc, char** argv)
{
    benchsupport::useOffscreenPlatform();
    QApplication app(argc, argv);
    benchsupport::DemoDirectory demo;
    auto main = benchsupport::loggedOnMainWindow(demo);
    mainWindow = main.get();
    main->currCubeCompany = QStringLiteral("DEMO");
    {
        QElapsedTimer clock;
        clock.start();
        run(QStringLiteral(
            "insert into voxa.vexo_log (log_counter, log_terminate, log_ipluser, log_osuser, log_station, "
            "log_datefrom, log_dateto, log_time, log_loginfrom, log_module, log_version, log_conn, log_block_gets, "
            "log_block_changes, log_consistent_gets, log_consistent_changes, log_physical_reads) "
            "select 1000 + level, case when mod(level, 50) = 0 then 'P' else 'O' end, 'U' || mod(level, 300), "
            "'OS' || mod(level, 300), 'PC-' || mod(level, 120), sysdate - 300 + level / 400, "
            "sysdate - 300 + level / 400 + 1 / 24, 60, sysdate - 300 + level / 400, 'PRODAJA', '7.2.1', level, "
            "level, level, level, level, level from dual connect by level <= %1")
                .arg(kEntries));
        run(QStringLiteral("commit"));
        std::printf("%d login entries made in %.1f s\n", kEntries, clock.elapsed() / 1000.0);
    }
    benchmark::Initialize(&argc, argv);
    benchsupport::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    for (const char* name : { "ShowEntries/iterations:3", "ShowPerUser/iterations:3" }) {
        auto t = reporter.times.find(name);
        if (t != reporter.times.end())
            std::printf("  %-40s %.1f ms (target under %.0f ms) %s\n", name, t->second, kShowTargetMs,
                t->second < kShowTargetMs ? "met" : "NOT MET");
    }

    // The cube window following a process that runs (its log row made after the window opened, so nothing marks
    // it), its timers at their own pace.
    auto* cube = new TfmKocka(main.get());
    cube->show();
    run(QStringLiteral("insert into vexo_servis.zgodovina_log (proces_id, podjetje, status, delnoizvedeno, datumod, "
                       "ustaviproces) values (99, 'DEMO', 'I', 'N', sysdate, 'N')"));
    run(QStringLiteral("commit"));
    cube->btRZadnjiClick();
    const bool on = cube->cbAutoOsvezi->isChecked();
    const double gap = longestLoopGapMs(cube);
    std::printf("  %-40s %.1f ms (target under %.0f ms, automatic refresh %s) %s\n", "cube event loop longest wait",
        gap, kLoopTargetMs, on ? "on" : "OFF", gap < kLoopTargetMs && on ? "met" : "NOT MET");
    cube->hide();
    const bool idle = !cube->tiOsvezi->isActive() && !cube->tiPipe->isActive();
    std::printf("  %-40s %s\n", "cube hidden: timers stopped", idle ? "met" : "NOT MET");
    delete cube;
    benchmark::Shutdown();
    return 0;
}
