// The several-installations window's reading work on the embedded demo database:
// - the "Izvedene skripte" refresh (the script names, the installation list and the rows of one installation, in the
//   status mode and in the missing-scripts mode) over 200 installations that ran 1,000 scripts each (200,000 script
//   rows; a few scripts missing per installation), each mode's median under 1 s;
// - the import-log reader over a log of 10 MB and one of ten times that size (under 1 s, and under eleven times as
//   long), once as the list of the triggers and once as the window reads it, running each trigger as it is read and
//   keeping none.
#include "db/query.h"
#include "db/session.h"
#include "deploy/hostingqueries.h"
#include "deploy/importlog.h"
#include "support/demo_start.h"
#include "support/fresh_memory.h"
#include "support/ratio_reporter.h"

#include <QCoreApplication>
#include <QDate>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>


namespace {

constexpr int kInstallations = 200;
constexpr int kScripts = 1000;
constexpr double kRefreshTargetMs = 1000.0;
constexpr double kLogTargetMs = 1000.0;
constexpr double kLogRatioTarget = 11.0;

db::Session* session = nullptr;
QString fromDate;
QString smallLog, largeLog;

void run(const QString& sql)
{
    db::Query q(session);
    q.setSql(sql);
    q.execute();
}

// Opens a query with its variables and reads every row, as the grids do; the row count.
int readAll(const QString& sql, const std::vector<std::pair<const char*, QString>>& variables)
{
    db::Query q(session);
    q.setSql(sql);
    for (const auto& [name, value] : variables)
        q.setVariable(QLatin1String(name), value);
    q.execute();
    int n = 0;
    for (; !q.eof(); q.next())
        ++n;
    return n;
}

// One press of "Osveži" and the rows of the first installation listed.
int refresh(bool missing)
{
    std::vector<std::pair<const char*, QString>> vars { { "datum", fromDate }, { "skripte", QStringLiteral("V%") } };
    int rows = readAll(deploy::scriptNamesSql(), vars);
    if (!missing)
        vars.push_back({ "status", QStringLiteral("XEN") });
    rows += readAll(deploy::scriptInstallationsSql(missing, 0), vars);
    vars.push_back({ "upor", QStringLiteral("VZAS7") });
    rows += readAll(deploy::scriptRowsSql(missing), vars);
    return rows;
}

void BM_RefreshStatus(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(refresh(false));
}
BENCHMARK(BM_RefreshStatus)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3)->ReportAggregatesOnly(true);

void BM_RefreshMissing(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(refresh(true));
}
BENCHMARK(BM_RefreshMissing)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3)->ReportAggregatesOnly(true);

// A log as the import writes it: per trigger a failure line, the statement's lines in double quotes (long lines cut
// at 75 characters), one with a nested block; other lines between.
QString importLog(qsizetype bytes)
{
    // Built in one string, as a log read from its file is one: no heap strewn with pieces before the reading.
    QString log;
    log.reserve(bytes + 1024);
    for (int i = 0; log.size() < bytes; ++i) {
        log += QLatin1String("IMP-00017: following statement failed with ORACLE error 4098:\r\n"
                             " \"CREATE TRIGGER \"VZAS2\".BT_CUSTOMERS_");
        log += QString::number(i);
        log += QLatin1String(
            " BEFORE INSERT OR UPDATE OF CITY, ACTIVE ON \"CUSTOMERS\" FO\"\r\n"
            " \"R EACH ROW WHEN (NEW.ACTIVE = 'D' AND NEW.CITY IS NULL)\"\r\n"
            " \"BEGIN\"\r\n"
            " \"  BEGIN\"\r\n"
            " \"    :NEW.CITY := 'KOPER';\"\r\n"
            " \"  EXCEPTION WHEN OTHERS THEN NULL;\"\r\n"
            " \"  END;\"\r\n"
            " \"END;\"\r\n"
            "IMP-00003: ORACLE error 4098 encountered\r\n"
            ". . importing table                    \"LEDGER\"          2 rows imported\r\n");
    }
    return log;
}

// The list of the triggers, kept until the read is done (and freed within the time).
void readList(benchmark::State& state, const QString& log)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(deploy::readImportLog(log).size());
        bench::releaseFreedMemory(state);
    }
    state.SetBytesProcessed(state.iterations() * log.size());
}

// As the window reads a log: each trigger used (here its statement's length summed) as it is read, none kept.
void readStreaming(benchmark::State& state, const QString& log)
{
    for (auto _ : state) {
        qsizetype characters = 0;
        deploy::forEachTrigger(log, [&characters](deploy::LogTrigger&& t) { characters += t.statement.size(); });
        benchmark::DoNotOptimize(characters);
        bench::releaseFreedMemory(state);
    }
    state.SetBytesProcessed(state.iterations() * log.size());
}

void BM_ImportLog10MB(benchmark::State& state) { readList(state, smallLog); }
BENCHMARK(BM_ImportLog10MB)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(7)->ReportAggregatesOnly(true);

void BM_ImportLog100MB(benchmark::State& state) { readList(state, largeLog); }
BENCHMARK(BM_ImportLog100MB)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(7)->ReportAggregatesOnly(true);

void BM_ImportLogStreaming10MB(benchmark::State& state) { readStreaming(state, smallLog); }
BENCHMARK(BM_ImportLogStreaming10MB)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

void BM_ImportLogStreaming100MB(benchmark::State& state) { readStreaming(state, largeLog); }
BENCHMARK(BM_ImportLogStreaming100MB)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const benchsupport::DemoDirectory demo;
    db::Session s;
    s.setUserName(QStringLiteral("VOXA"));
    s.setPassword(QStringLiteral("VOXA"));
    s.setDatabase(QStringLiteral("DEMO"));
    s.logOn();
    session = &s;

    // 200 installations; each ran the 1,000 scripts over the last ten days but a few (which differ between them).
    run(QStringLiteral("delete vexo_util.vexo_exs where script_owner like 'VZAS%'"));
    run(QStringLiteral("delete vexo_util.vexo_inst_users"));
    run(QStringLiteral("delete vexo_util.vexo_instalations"));
    run(QStringLiteral("insert into vexo_util.vexo_instalations (userindex, username, instance, user_voxa, "
                       "user_bildor) select level, 'VZAS' || level, 'DEMO', 'VZAS' || level, 'BZAS' || level from "
                       "dual connect by level <= %1")
            .arg(kInstallations));
    run(QStringLiteral(
        "insert into vexo_util.vexo_exs (script_name, script_counter, script_stat, script_cont, script_owner, "
        "script_date) select 'V' || lpad(s.n, 5, '0'), 1, case when mod(s.n * i.n, 53) = 0 then 'E' else 'X' end, "
        "'CREATE INDEX X' || s.n || ' ON T (A)', 'VZAS' || i.n, trunc(sysdate) - mod(s.n, 10) from (select level n "
        "from dual connect by level <= %1) s, (select level n from dual connect by level <= %2) i where mod(s.n + "
        "i.n, 97) <> 0")
            .arg(kScripts)
            .arg(kInstallations));
    s.commit();
    {
        db::Query q(&s);
        q.setSql(QStringLiteral("select count(*) from vexo_util.vexo_exs where script_owner like 'VZAS%'"));
        q.execute();
        std::printf("script rows of the installations: %s\n", qPrintable(q.field(0).toString()));
    }
    fromDate = QDate::currentDate().addDays(-5).toString(QStringLiteral("dd.MM.yyyy"));
    std::printf("rows read by one refresh: status %d, missing %d\n", refresh(false), refresh(true));

    smallLog = importLog(10 * 1024 * 1024);
    largeLog = importLog(100 * 1024 * 1024);
    std::printf("import logs: %lld and %lld characters, %zu triggers in the first\n", (long long)smallLog.size(),
        (long long)largeLog.size(), deploy::readImportLog(smallLog).size());

    benchmark::Initialize(&argc, argv);
    benchsupport::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const auto median = [&](const char* name) {
        const std::string n(name);
        const bool log = n.find("ImportLog") != std::string::npos;
        const auto it = reporter.times.find(n + "/iterations:" + (n.find("100MB") != std::string::npos ? "1" : "3")
            + "/repeats:" + (log ? "7" : "3") + "_median");
        return it == reporter.times.end() ? -1.0 : it->second;
    };
    const double status = median("BM_RefreshStatus");
    const double missing = median("BM_RefreshMissing");
    const double small = median("BM_ImportLog10MB");
    const double large = median("BM_ImportLog100MB");
    const double ratio = small > 0 ? large / small : -1;
    const double smallStreaming = median("BM_ImportLogStreaming10MB");
    const double largeStreaming = median("BM_ImportLogStreaming100MB");
    const double ratioStreaming = smallStreaming > 0 ? largeStreaming / smallStreaming : -1;
    std::printf("refresh (status): %.1f ms median, target under %.0f ms: %s\n", status, kRefreshTargetMs,
        status >= 0 && status < kRefreshTargetMs ? "met" : "NOT met");
    std::printf("refresh (missing scripts): %.1f ms median, target under %.0f ms: %s\n", missing, kRefreshTargetMs,
        missing >= 0 && missing < kRefreshTargetMs ? "met" : "NOT met");
    std::printf("import log 10 MB: %.1f ms median, target under %.0f ms: %s\n", small, kLogTargetMs,
        small >= 0 && small < kLogTargetMs ? "met" : "NOT met");
    std::printf("import log ten times as large: %.1f ms, %.2f times as long, target under %.0f: %s\n", large, ratio,
        kLogRatioTarget, ratio >= 0 && ratio < kLogRatioTarget ? "met" : "NOT met");
    std::printf("import log as the window reads it (none kept): 10 MB %.1f ms, ten times as large %.1f ms, %.2f times "
                "as long, target under %.0f: %s\n",
        smallStreaming, largeStreaming, ratioStreaming, kLogRatioTarget,
        ratioStreaming >= 0 && ratioStreaming < kLogRatioTarget ? "met" : "NOT met");
    return 0;
}
