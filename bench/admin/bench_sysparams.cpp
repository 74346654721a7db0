// Copying the system parameters' template of 2,000 parameters to a partner, against the plain statements that do
// the same work on the same session in the same run: to a new partner at most 3 times one INSERT ... SELECT of the
// template's rows (with its commit); again, with nothing to change, at most 2 times one read of the template's and
// the partner's rows.
#include "admin/sysparams.h"
#include "db/query.h"
#include "db/session.h"
#include "support/demo_start.h"
#include "support/ratio_reporter.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr int kParameters = 2000;
constexpr double kCopyTarget = 3.0;
constexpr double kAgainTarget = 2.0;

db::Session* session = nullptr;

void run(const QString& sql, const QString& partner = {})
{
    db::Query q(session);
    q.setSql(sql);
    if (!partner.isNull()) {
        q.declareVariable(QStringLiteral("partner"), db::BindType::String);
        q.setVariable(QStringLiteral("partner"), partner);
    }
    q.execute();
}

// The baseline of a first copy: the template's rows inserted for a new partner in one statement, and committed.
void InsertSelect(benchmark::State& state)
{
    int n = 0;
    for (auto _ : state) {
        run(QStringLiteral("insert into vexo_util.sistemski_parametri\n"
                           "  (param_partner, param_ime, param_tip, param_nabor, param_vnos_vrednosti)\n"
                           "select :partner, param_ime, param_tip, param_nabor, param_vnos_vrednosti\n"
                           "  from vexo_util.sistemski_parametri where param_partner = 'SETUP'"),
            QStringLiteral("BASE%1").arg(++n));
        session->commit();
    }
}

void CopyToNewPartner(benchmark::State& state)
{
    int n = 0;
    for (auto _ : state) {
        const admin::TemplateCopy copy = admin::copyTemplateToPartner(*session, QStringLiteral("NEW%1").arg(++n));
        if (copy.inserted != kParameters + 6)
            state.SkipWithError("the copy did not insert every parameter");
    }
}

// The baseline of a second copy: one read of the template's and the partner's rows.
void ReadTemplateAndPartner(benchmark::State& state)
{
    for (auto _ : state) {
        db::Query q(session);
        q.setSql(QStringLiteral("select param_partner, param_ime, param_tip, param_nabor, param_vnos_vrednosti\n"
                                "  from vexo_util.sistemski_parametri where param_partner in ('SETUP', :partner)"));
        q.declareVariable(QStringLiteral("partner"), db::BindType::String);
        q.setVariable(QStringLiteral("partner"), QStringLiteral("FULL"));
        q.execute();
        // Read as any reader reads rows: every field of every row.
        qsizetype characters = 0;
        for (; !q.eof(); q.next()) {
            for (int i = 0; i < q.fieldCount(); ++i)
                characters += q.field(i).toString().size();
        }
        benchmark::DoNotOptimize(characters);
    }
}

void CopyAgain(benchmark::State& state)
{
    for (auto _ : state) {
        const admin::TemplateCopy copy = admin::copyTemplateToPartner(*session, QStringLiteral("FULL"));
        if (copy.outcome != admin::TemplateCopy::Outcome::NothingToDo)
            state.SkipWithError("the second copy changed something");
    }
}

BENCHMARK(InsertSelect)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(CopyToNewPartner)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(ReadTemplateAndPartner)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(CopyAgain)->Unit(benchmark::kMillisecond)->Iterations(20);

void printRatio(const benchsupport::RatioReporter& reporter, const char* what, const char* measured,
    const char* baseline, double target)
{
    const auto m = reporter.times.find(measured);
    const auto b = reporter.times.find(baseline);
    if (m == reporter.times.end() || b == reporter.times.end() || b->second <= 0)
        return;
    const double ratio = m->second / b->second;
    std::printf("  %-58s %.2f (target at most %.1f) %s\n", what, ratio, target, ratio <= target ? "met" : "NOT MET");
}

} // namespace

int main(int argc, char** argv)
{
    benchsupport::useOffscreenPlatform();
    QCoreApplication app(argc, argv);
    const benchsupport::DemoDirectory demo;
    db::Session main;
    session = &main;
    main.setUserName(QStringLiteral("AKRALJ"));
    main.setPassword(QStringLiteral("AKRALJ"));
    main.setDatabase(QStringLiteral("DEMO"));
    main.logOn();
    QElapsedTimer clock;
    clock.start();
    run(QStringLiteral("insert into vexo_util.sistemski_parametri\n"
                       "  (param_partner, param_ime, param_tip, param_nabor, param_vnos_vrednosti)\n"
                       "select 'SETUP', 'PARAM_' || lpad(level, 5, '0'), decode(mod(level, 3), 0, 'N', 1, 'C', 'D'),\n"
                       "       decode(mod(level, 4), 0, 'A,B,C', null), decode(mod(level, 5), 0, '13', '1')\n"
                       "  from dual connect by level <= %1")
            .arg(kParameters));
    main.commit();
    if (admin::copyTemplateToPartner(main, QStringLiteral("FULL")).outcome != admin::TemplateCopy::Outcome::Copied)
        std::fprintf(stderr, "the partner FULL could not be made\n");
    std::printf("template of %d parameters made in %.1f s\n", kParameters, clock.elapsed() / 1000.0);

    benchmark::Initialize(&argc, argv);
    benchsupport::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    printRatio(reporter, "copy to a new partner / one INSERT ... SELECT", "CopyToNewPartner/iterations:10",
        "InsertSelect/iterations:10", kCopyTarget);
    printRatio(reporter, "copy again, nothing to change / one read of both", "CopyAgain/iterations:20",
        "ReadTemplateAndPartner/iterations:20", kAgainTarget);
    benchmark::Shutdown();
    return 0;
}
