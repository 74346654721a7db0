// What the progress and summary lines of an unattended run cost: the program run as a whole process, without a
// display, storing and running a script of 10,000 statements, once saying its progress (a line per command as it
// starts and ends, the script's progress every 5 seconds, the totals) and once with --quiet. Target: the lines cost
// under 2 % of the run.
//
// bench_progress prepares a directory with the demo database and the script, and prints the two command lines
// (each first puts a fresh copy of the database in place, so that the script is stored and run every time) to time
// with any process timer. With --runs N it times them itself, in turns, each on a fresh copy made outside the timing,
// and prints the medians and the median of the ratios of each pair.
//
//   bench_progress --program build/bench/src/dremmox [--runs 9] [--keep]
#include "engine/kit/kit.h"
#include "program_bench.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kStatements = 10000;
constexpr double kTargetPercent = 2.0;

// The database the run works on, made anew from the template.
void freshDatabase(const QString& dir)
{
    const QString demo = dir + QStringLiteral("/data/dremmox/databases/DEMO");
    QDir(demo).removeRecursively();
    engine::kit::copyDatabase((dir + QStringLiteral("/template")).toStdString(), demo.toStdString());
}

// One run; its wall time in milliseconds, or a negative value when it failed. Its standard error goes to a file, as
// a scheduler keeps it.
double timeRun(const QString& program, const QString& dir, bool quiet)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : { "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM" })
        env.remove(QLatin1String(name));
    env.insert(QStringLiteral("XDG_DATA_HOME"), dir + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir + QStringLiteral("/config"));
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(dir);
    p.setStandardErrorFile(dir + (quiet ? QStringLiteral("/quiet.log") : QStringLiteral("/progress.log")));
    QStringList arguments { QStringLiteral("@bench.txt") };
    if (quiet)
        arguments.prepend(QStringLiteral("--quiet"));
    QElapsedTimer clock;
    clock.start();
    p.start(program, arguments);
    if (!p.waitForFinished(600000) || p.exitCode() != 0) {
        std::fprintf(stderr, "the run%s failed (%d)\n", quiet ? " with --quiet" : "", p.exitCode());
        return -1;
    }
    return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const std::optional<programbench::Arguments> parsed
        = programbench::parseArguments(app.arguments(), "bench_progress");
    if (!parsed)
        return 2;
    const QString program = parsed->program;
    const int runs = parsed->runs;

    // A short directory: a command line reads at most 100 characters after its word.
    QTemporaryDir root(QStringLiteral("/tmp/drpXXXXXX"));
    root.setAutoRemove(!parsed->keep);
    const QString dir = root.path();
    QDir().mkpath(dir + QStringLiteral("/data/dremmox/databases"));
    engine::kit::demoTemplate((dir + QStringLiteral("/template")).toStdString());
    QString script = QStringLiteral("CREATE TABLE VOXA.BENCH_PROGRESS (A NUMBER)\n/\n");
    for (int i = 2; i <= kStatements; ++i)
        script += QStringLiteral("INSERT INTO VOXA.BENCH_PROGRESS VALUES (%1)\n/\n").arg(i);
    programbench::writeFile(dir + QStringLiteral("/v9100_bench.sql"), script);
    programbench::writeFile(dir + QStringLiteral("/bench.txt"),
        QStringLiteral("CONNECT VOXA VOXA DEMO\nSCRIPT V9100_BENCH ") + dir + QLatin1Char('\n'));

    for (const bool quiet : { false, true })
        std::printf(
            "%-9s sh -c 'cd %s && rm -rf data/dremmox/databases/DEMO && cp -a template data/dremmox/databases/DEMO "
            "&& exec env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_DATA_HOME=%s/data "
            "XDG_CONFIG_HOME=%s/config %s%s @bench.txt 2>>%s/%s.log'\n",
            quiet ? "--quiet" : "progress", qPrintable(dir), qPrintable(dir), qPrintable(dir), qPrintable(program),
            quiet ? " --quiet" : "", qPrintable(dir), quiet ? "quiet" : "progress");
    if (runs <= 0)
        return 0;

    std::vector<double> progress;
    std::vector<double> quiet;
    std::vector<double> ratios;
    for (int i = -1; i < runs; ++i) { // the first pair warms up
        // The order within a pair alternates, so that a machine getting slower or faster favours neither.
        double pair[2] = { 0, 0 };
        for (const bool isQuiet :
            (i % 2 == 0) ? std::vector<bool> { true, false } : std::vector<bool> { false, true }) {
            freshDatabase(dir);
            const double ms = timeRun(program, dir, isQuiet);
            if (ms < 0)
                return 1;
            pair[isQuiet ? 1 : 0] = ms;
        }
        if (i < 0)
            continue;
        progress.push_back(pair[0]);
        quiet.push_back(pair[1]);
        ratios.push_back(pair[0] / pair[1]);
    }
    const double cost = (programbench::median(ratios) - 1.0) * 100.0;
    std::printf("progress  median %9.1f ms over %d runs\n", programbench::median(progress), runs);
    std::printf("--quiet   median %9.1f ms over %d runs\n", programbench::median(quiet), runs);
    std::printf("progress lines cost %+.2f %% of the run (median of the pairs' ratios; target under %.0f %%)\n", cost,
        kTargetPercent);
    QFile log(dir + QStringLiteral("/progress.log"));
    if (log.open(QIODevice::ReadOnly))
        std::printf("the last run said:\n%s", log.readAll().right(600).constData());
    return 0;
}
