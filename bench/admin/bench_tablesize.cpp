// The table-size report (window fmDT, its Refresh) over 500 tables and 520 snapshots in the report's range (260,000
// row counts read): the snapshots read and the report built, in summary ("*") and in detail (every table named),
// each under 1 s; then with 520 more snapshots, the range twice as long (520,000 row counts read), each under 2.2
// times its time over the shorter range. The report is made by admin::readDtReport, as the window makes it, on the
// VOXA session the window uses; each run's rows are checked against the counts written. Each run takes its memory
// fresh from the system (support/fresh_memory.h), so the two ranges are timed alike.
#include "admin/dtlogic.h"
#include "db/query.h"
#include "db/session.h"
#include "support/demo_start.h"
#include "support/fresh_memory.h"
#include "support/ratio_reporter.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QLocale>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

constexpr int kTables = 500;
constexpr int kSnapshots = 520; // in the report's range at 1x; twice as many at 2x
constexpr int kBefore = 5; // snapshots before the range, outside it
constexpr int kAfter = 5; // snapshots after the 1x range (inside the 2x range)
constexpr double kTargetMs = 1000.0;
constexpr double kRatioTarget = 2.2;

db::Session* session = nullptr;
QString allTables; // every table named, as typed into the window's table field for the detail

void run(const QString& sql)
{
    db::Query q(session);
    q.setSql(sql);
    q.execute();
}

// Snapshot i is taken at 22:00 of day i after 1 January 2000; table t (1-based) is named DT0001 .. DT0500 (names of
// one length, so that none is part of another in the detail's list) and counts 100 t + (1 + t mod 13) i + (7 i mod 5)
// rows in it, so that every table grows over any range of snapshots.
qint64 countOf(int table, qint64 snapshot)
{
    return 100LL * table + (1 + table % 13) * snapshot + (snapshot * 7) % 5;
}

QString dayOf(int snapshot)
{
    return QDate(2000, 1, 1).addDays(snapshot).toString(QStringLiteral("dd.MM.yyyy"));
}

// Snapshots first..last and their row counts, committed.
void addSnapshots(int first, int last)
{
    run(QStringLiteral("insert into vexo_util.vexo_dt_main (idxofdt, dateofdt)\n"
                       "select %1 + level, date '2000-01-01' + %1 + level + 22 / 24 from dual connect by level <= %2")
            .arg(first - 1)
            .arg(last - first + 1));
    run(QStringLiteral("insert into vexo_util.vexo_dt_col (idxofdt, tableofdt, recofdt)\n"
                       "select m.idxofdt, t.name, 100 * t.n + (1 + mod(t.n, 13)) * m.idxofdt + mod(m.idxofdt * 7, 5)\n"
                       "  from vexo_util.vexo_dt_main m,\n"
                       "       (select level n, 'DT' || lpad(level, 4, '0') name from dual connect by level <= %3) t\n"
                       " where m.idxofdt between %1 and %2")
            .arg(first)
            .arg(last)
            .arg(kTables));
    session->commit();
}

// The range of the report: its first snapshot is the last one before the period, so the period holds the range's
// snapshots after the first. The period's last day ends at midnight: the snapshot at 22:00 of that day is outside.
struct Range {
    int first, last;
};
constexpr Range kRange1x { kBefore + 1, kBefore + kSnapshots };
constexpr Range kRange2x { kBefore + 1, kBefore + 2 * kSnapshots };

QString error; // the first wrong report, if any

// The report's rows against the counts: in summary a row per table with its last count, the snapshots, its growth
// and the average; in detail also a row per further snapshot with its number and growth, and an empty row before
// the last table's summary.
bool reportRight(const std::vector<admin::DtReportRow>& rows, const Range& r, bool detail)
{
    const int n = r.last - r.first + 1;
    const size_t expected = detail ? size_t(kTables) * size_t(n) + 1 : size_t(kTables);
    if (rows.size() != expected) {
        error = QStringLiteral("%1 rows where %2 were expected").arg(rows.size()).arg(expected);
        return false;
    }
    size_t i = 0;
    for (int t = 1; t <= kTables; ++t) {
        const QString name = QStringLiteral("DT%1").arg(t, 4, 10, QLatin1Char('0'));
        if (detail) {
            for (int s = r.first + 1; s <= r.last; ++s, ++i) {
                const admin::DtReportRow& d = rows[i];
                const bool named = s == r.first + 1;
                if (d[0] != (named ? name : QString()) || d[2] != QString::number(s - r.first + 1)
                    || d[3] != QString::number(countOf(t, s) - countOf(t, s - 1))) {
                    error = QStringLiteral("detail row %1 of %2 is wrong: %3 %4 %5")
                                .arg(s)
                                .arg(name, d[0], d[2], d[3]);
                    return false;
                }
            }
            if (t == kTables && !rows[i++][0].isEmpty()) {
                error = QStringLiteral("no empty row before the last summary");
                return false;
            }
        }
        const admin::DtReportRow& sum = rows[i++];
        const qint64 growth = countOf(t, r.last) - countOf(t, r.first);
        const bool averaged = !detail || t == kTables;
        if (sum[0] != name || QString(sum[1]).remove(QLatin1Char(',')) != QString::number(countOf(t, r.last))
            || sum[2] != QString::number(n) || sum[3] != QString::number(growth)
            || sum[4] != (averaged ? QString::number(growth / n) : QString())) {
            error = QStringLiteral("summary of %1 is wrong: %2 %3 %4 %5").arg(sum[0], sum[1], sum[2], sum[3], sum[4]);
            return false;
        }
    }
    return true;
}

// The summary is asked for with "*" (every table), or with "X" and the predefined list naming every table.
void report(benchmark::State& state, const Range& r, bool detail, bool predefined = false)
{
    const QString from = dayOf(r.first + 1), to = dayOf(r.last + 1);
    const QString typed = detail ? allTables : predefined ? QStringLiteral("X") : QStringLiteral("*");
    for (auto _ : state) {
        {
            const auto rows = admin::readDtReport(*session, from, to, typed, predefined ? allTables : QString(), 0);
            state.PauseTiming();
            if (!reportRight(rows, r, detail)) {
                static std::string message;
                message = error.toStdString();
                state.SkipWithError(message.c_str());
            }
            state.ResumeTiming();
        }
        bench::releaseFreedMemory(state);
    }
}

void Summary1x(benchmark::State& state)
{
    report(state, kRange1x, false);
}
void PredefinedSummary1x(benchmark::State& state)
{
    report(state, kRange1x, false, true);
}
void Detail1x(benchmark::State& state)
{
    report(state, kRange1x, true);
}
void Summary2x(benchmark::State& state)
{
    report(state, kRange2x, false);
}
void Detail2x(benchmark::State& state)
{
    report(state, kRange2x, true);
}
// The share of building the rows: admin::dtReport alone over the 1x range's counts as the query returns them.
void buildOnly(benchmark::State& state, bool detail)
{
    std::vector<admin::DtCount> counts;
    for (int t = 1; t <= kTables; ++t)
        for (int s = kRange1x.first; s <= kRange1x.last; ++s) {
            const qint64 c = countOf(t, s);
            counts.push_back({ QStringLiteral("DT%1").arg(t, 4, 10, QLatin1Char('0')), c,
                QLocale(QLocale::English).toString(c) });
        }
    for (auto _ : state)
        benchmark::DoNotOptimize(admin::dtReport(counts, detail, 0).size());
}
void SummaryBuildOnly1x(benchmark::State& state)
{
    buildOnly(state, false);
}
void DetailBuildOnly1x(benchmark::State& state)
{
    buildOnly(state, true);
}
BENCHMARK(SummaryBuildOnly1x)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
BENCHMARK(DetailBuildOnly1x)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
BENCHMARK(Summary1x)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
BENCHMARK(PredefinedSummary1x)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
BENCHMARK(Detail1x)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
BENCHMARK(Summary2x)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
BENCHMARK(Detail2x)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

// The median of a benchmark's five repetitions, as Google Benchmark reported it; -1 when it did not run.
double reportedMedian(const benchsupport::RatioReporter& reporter, const char* name)
{
    const auto t = reporter.times.find(std::string(name) + "/iterations:1/repeats:5_median");
    return t == reporter.times.end() ? -1 : t->second;
}

} // namespace

int main(int argc, char** argv)
{
    benchsupport::useOffscreenPlatform();
    QCoreApplication app(argc, argv);
    const benchsupport::DemoDirectory demo;
    db::Session voxa;
    session = &voxa;
    voxa.setUserName(QStringLiteral("VOXA"));
    voxa.setPassword(QStringLiteral("VOXA"));
    voxa.setDatabase(QStringLiteral("DEMO"));
    voxa.logOn();

    QStringList names;
    for (int t = 1; t <= kTables; ++t)
        names << QStringLiteral("DT%1").arg(t, 4, 10, QLatin1Char('0'));
    allTables = names.join(QLatin1Char(','));

    // The kit's own snapshots out, then the 1x snapshots with some before and after the range.
    QElapsedTimer clock;
    clock.start();
    run(QStringLiteral("delete from vexo_util.vexo_dt_runs"));
    run(QStringLiteral("delete from vexo_util.vexo_dt_col"));
    run(QStringLiteral("delete from vexo_util.vexo_dt_main"));
    addSnapshots(1, kRange1x.last + kAfter);
    std::printf("%d tables x %d snapshots made in %.1f s (%d rows in the range)\n", kTables,
        kRange1x.last + kAfter, clock.elapsed() / 1000.0, kTables * kSnapshots);

    benchmark::Initialize(&argc, argv);
    benchsupport::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter, "1x");

    clock.restart();
    addSnapshots(kRange1x.last + kAfter + 1, kRange2x.last + kAfter);
    std::printf("\n%d tables x %d snapshots made in %.1f s (%d rows in the range)\n", kTables,
        kRange2x.last + kAfter, clock.elapsed() / 1000.0, kTables * 2 * kSnapshots);
    benchmark::RunSpecifiedBenchmarks(&reporter, "2x");

    std::printf("\nmedians of 5 runs:\n");
    const double predefined = reportedMedian(reporter, "PredefinedSummary1x");
    if (predefined >= 0)
        std::printf("  %-8s 1x %8.1f ms with X and every table in the predefined list\n", "Summary", predefined);
    for (const char* mode : { "Summary", "Detail" }) {
        const double once = reportedMedian(reporter, (std::string(mode) + "1x").c_str());
        const double twice = reportedMedian(reporter, (std::string(mode) + "2x").c_str());
        if (once < 0 || twice < 0) {
            std::printf("  %-8s not run\n", mode);
            continue;
        }
        const double ratio = twice / once;
        std::printf("  %-8s 1x %8.1f ms (target under %.0f ms) %s\n", mode, once, kTargetMs,
            once < kTargetMs ? "met" : "NOT MET");
        std::printf("  %-8s 2x %8.1f ms, 2x / 1x %.2f (target under %.1f) %s\n", mode, twice, ratio, kRatioTarget,
            ratio < kRatioTarget ? "met" : "NOT MET");
        const double build = reportedMedian(reporter, (std::string(mode) + "BuildOnly1x").c_str());
        if (build >= 0)
            std::printf("  %-8s 1x of which building the rows about %.1f ms\n", mode, build);
    }
    benchmark::Shutdown();
    return 0;
}
