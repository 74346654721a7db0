// The settings editor opened as a person opens it: every field of the main window filled and a macro file at its
// limits (50 shortcuts, 25 popup macros, 2,000 text lines) read into the grids, until the window shows them
// (target under 200 ms).
#include "shell/macrofile.h"
#include "shell/setup.h"
#include "shell/setupmacros.h"
#include "support/main_window.h"
#include "support/ratio_reporter.h"

#include <QApplication>
#include <QFile>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr double kTargetMs = 200.0;

TfmMain* mainWindow = nullptr;

void OpenSetup(benchmark::State& state)
{
    for (auto _ : state) {
        auto* w = new shell::TFmSetup(*mainWindow, mainWindow);
        w->show();
        while (w->macros->grids().shortcuts().size() < shell::maxShortcutMacros)
            QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        state.PauseTiming();
        delete w;
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

BENCHMARK(OpenSetup)->Unit(benchmark::kMillisecond)->Iterations(10);

// A macro file at the limits: 50 shortcuts of 20 lines and 25 popup macros of 40 lines.
QString macroFileAtTheLimits()
{
    QString text;
    for (int k = 0; k < shell::maxShortcutMacros; ++k) {
        text += QStringLiteral("#%1\r\n").arg(QChar(u'!' + k));
        for (int line = 0; line < 20; ++line)
            text += QStringLiteral("select column_%1 from table_%2 where id = :id -- line %1\r\n").arg(line).arg(k);
    }
    for (int k = 0; k < shell::maxPopupMacros; ++k) {
        text += QStringLiteral("/Popup macro %1 with a caption of some length\r\n").arg(k + 1);
        for (int line = 0; line < 40; ++line)
            text += QStringLiteral("  dbms_output.put_line('macro %1, line %2');\r\n").arg(k + 1).arg(line);
    }
    return text;
}

} // namespace

int main(int argc, char** argv)
{
    benchsupport::useOffscreenPlatform();
    QApplication app(argc, argv);
    const benchsupport::DemoDirectory demo;
    const std::unique_ptr<TfmMain> main = benchsupport::loggedOnMainWindow(demo);
    mainWindow = main.get();
    // Every setting holds a value, as on a machine in daily use.
    shell::MainSettings& s = *main;
    for (QString* field : { &s.CurrentEditInitDir, &s.TmpCurrentEditInitDir, &s.CurrentPartFile, &s.CurrentPartInitDir,
             &s.CurrentMDQInitDir, &s.CurrentMDQLast, &s.CurrentCheckInitDir, &s.CurrentActiveProject,
             &s.CurrentActiveType, &s.currentScript, &s.currentScriptDir, &s.currentRefreshDir, &s.CurrentUserIpl,
             &s.currVerOwner, &s.currVerFile, &s.currOwner, &s.currOwnerFile, &s.currCubeCompany, &s.connPassword,
             &s.connPasswordUtil })
        *field = QStringLiteral("/home/user/projects/quandrel/some/directory/of/length");
    s.currLastVer = QStringLiteral("#DEMO/VOXA/UPGRADE_2025_03#");
    s.currMacroFile = demo.path() + QStringLiteral("/DREMMOX.MCR");
    if (!shell::saveMacroFile(s.currMacroFile, macroFileAtTheLimits(), QStringLiteral("UTF-8"), false))
        std::fprintf(stderr, "the macro file could not be written\n");

    benchmark::Initialize(&argc, argv);
    benchsupport::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    const auto t = reporter.times.find("OpenSetup/iterations:10");
    if (t != reporter.times.end())
        std::printf("  %-58s %.1f ms (target under %.0f ms) %s\n", "settings editor open, macros read", t->second,
            kTargetMs, t->second < kTargetMs ? "met" : "NOT MET");
    benchmark::Shutdown();
    return 0;
}
