// The server log viewer on a month of 50,000 events (about 5 MB) and on twice that log: the first read and shown in
// under 3 s, the second in under 2.2 times as long. The backup-history search over 10,000 directories with 100,000
// files in under 2 s.
#include "admin/syscheckreport.h"
#include "admin/vexoLog.h"
#include "support/demo_start.h"
#include "support/main_window.h"
#include "support/ratio_reporter.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr int kEvents = 50000;
constexpr double kReadTargetS = 3.0;
constexpr double kDoubleTarget = 2.2;
constexpr double kSearchTargetS = 2.0;

TfmMain* mainWindow = nullptr;
QString historyRoot;

// A month's log of `events` events, each with a detail line, in the database's server directory.
qint64 writeLog(const QString& dir, const QString& name, int events)
{
    QByteArray text;
    text.reserve(qsizetype(events) * 110);
    const char* users[] = { "MNO", "AKR", "JHO", "TZU" };
    for (int i = 0; i < events; ++i) {
        const int day = 1 + i * 28 / events;
        const int second = i % 86400;
        text += QStringLiteral("E %1 %2:%3:%4/%5/PRODAJA: PREGLED NAROCIL STEVILKA %6/%7\r\n")
                    .arg(day, 2, 10, QLatin1Char('0'))
                    .arg(second / 3600, 2, 10, QLatin1Char('0'))
                    .arg(second / 60 % 60, 2, 10, QLatin1Char('0'))
                    .arg(second % 60, 2, 10, QLatin1Char('0'))
                    .arg(QLatin1String(users[i % 4]))
                    .arg(i)
                    .arg(i % 300)
                    .toLatin1();
        text += "## SELECT * FROM VOXA.V_ORDERS WHERE ORDER_DATE >= :OD\r\n";
    }
    QFile f(dir + QLatin1Char('/') + name);
    if (!f.open(QIODevice::WriteOnly))
        return 0;
    f.write(text);
    return text.size();
}

void readMonth(benchmark::State& state, const char* month, int events)
{
    for (auto _ : state) {
        auto* w = new TfmVexoLog(*mainWindow, mainWindow);
        w->edYear->setText(QStringLiteral("2099"));
        w->edMonth->setText(QLatin1String(month));
        w->show();
        if (!w->btRefreshClick() || w->events().size() != events)
            state.SkipWithError("the log was not read whole");
        QCoreApplication::processEvents();
        delete w;
    }
}

void ReadMonth(benchmark::State& state)
{
    readMonth(state, "01", kEvents);
}

void ReadDoubleMonth(benchmark::State& state)
{
    readMonth(state, "02", 2 * kEvents);
}

void SearchBackupHistory(benchmark::State& state)
{
    for (auto _ : state) {
        const auto files = admin::syscheck::findHistoryFiles({ historyRoot });
        if (files.size() != 10)
            state.SkipWithError("the history files were not all found");
    }
}

BENCHMARK(ReadMonth)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ReadDoubleMonth)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(SearchBackupHistory)->Unit(benchmark::kMillisecond)->Iterations(5);

void printSeconds(const benchsupport::RatioReporter& reporter, const char* what, const char* name, double target)
{
    const auto m = reporter.times.find(name);
    if (m == reporter.times.end())
        return;
    const double s = m->second / 1000.0;
    std::printf("  %-58s %.2f s (target under %.1f s) %s\n", what, s, target, s < target ? "met" : "NOT MET");
}

} // namespace

int main(int argc, char** argv)
{
    benchsupport::useOffscreenPlatform();
    QApplication app(argc, argv);
    const benchsupport::DemoDirectory demo;
    const QString files = demo.dir.filePath(QStringLiteral("DEMO/files"));
    const qint64 bytes = writeLog(files, QStringLiteral("LONG_209901.log"), kEvents);
    writeLog(files, QStringLiteral("LONG_209902.log"), 2 * kEvents);
    std::printf("log of %d events: %.1f MB\n", kEvents, bytes / 1048576.0);

    // 10,000 directories (100 of 100) with 10 files each; ten of the directories hold a SHRANI.HST.
    historyRoot = demo.dir.filePath(QStringLiteral("history"));
    for (int a = 0; a < 100; ++a)
        for (int b = 0; b < 100; ++b) {
            const QString d = QStringLiteral("%1/%2/%3").arg(historyRoot).arg(a).arg(b);
            QDir().mkpath(d);
            for (int f = 0; f < 10; ++f) {
                const bool history = f == 0 && b == 50 && a % 10 == 0;
                QFile(d + QLatin1Char('/') + (history ? QStringLiteral("SHRANI.HST") : QStringLiteral("file%1.bak").arg(f))).open(QIODevice::WriteOnly);
            }
        }

    const auto main = benchsupport::loggedOnMainWindow(demo);
    mainWindow = main.get();

    benchmark::Initialize(&argc, argv);
    benchsupport::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    printSeconds(reporter, "a month of 50,000 events read and shown", "ReadMonth/iterations:3", kReadTargetS);
    const auto one = reporter.times.find("ReadMonth/iterations:3");
    const auto two = reporter.times.find("ReadDoubleMonth/iterations:3");
    if (one != reporter.times.end() && two != reporter.times.end() && one->second > 0) {
        const double ratio = two->second / one->second;
        std::printf("  %-58s %.2f (target under %.1f) %s\n", "twice the log / the log", ratio, kDoubleTarget,
            ratio < kDoubleTarget ? "met" : "NOT MET");
    }
    printSeconds(reporter, "backup history in 10,000 directories, 100,000 files", "SearchBackupHistory/iterations:5", kSearchTargetS);
    benchmark::Shutdown();
    return 0;
}
