// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
// Start-up on a base of 20,000 cards: the main window from its making to its
// first drawing with the base loaded and the card list filled, against what
// "spotrel-cli cards list" does with the same program folder (the same load,
// then the text of every row). The program waits a fixed 500 ms before it
// loads; that wait is no part of either figure.
//
// Windows need a display: without QT_QPA_PLATFORM the offscreen one is used.
#include "common/basegen.h"
#include "database/startup.h"
#include "foundations/userinteraction.h"
#include "scheduling/schedulestate.h"
#include "ui/common/spotrelapplication.h"
#include "ui/mainwindow/mainwindow.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFileInfo>

using namespace spotrel;

namespace {

constexpr int kCards = 20000;

struct TStartupBase
{
    QString programFolder;
    QStringList arguments;
};

// A program folder whose data folder lies inside it, its card folder filled
// with the generated base (kept between runs: writing it takes minutes).
const TStartupBase &Base()
{
    static const TStartupBase base = [] {
        TStartupBase b;
        b.programFolder = QDir::tempPath() + QStringLiteral("/spotrel-startup-bench/Program/");
        b.arguments = {QStringLiteral("/Data=Data")};
        QDir().mkpath(b.programFolder);
        TProgramContext c;
        QString error;
        if (!InitializeProgram(c, b.programFolder, QStringLiteral("spotrel"), b.arguments, &error))
            qFatal("cannot start: %s", qPrintable(error));
        benchgen::TBaseShape shape;
        shape.Cards = kCards;
        shape.TimesPerCard = 60;
        shape.Days = 90;
        benchgen::EnsureBase(c.Folders.CardFolder, shape);
        return b;
    }();
    return base;
}

void Start(TProgramContext &c, benchmark::State &state)
{
    QString error;
    if (!InitializeProgram(c, Base().programFolder, QStringLiteral("spotrel"), Base().arguments, &error))
        state.SkipWithError("cannot start");
}

// The command line: the same start-up load, then the default columns of every card.
void BM_CommandLineCardsList(benchmark::State &state)
{
    Base();
    for (auto _ : state) {
        TProgramContext c;
        Start(c, state);
        TSilentInteraction ui;
        LoadDatabase(c, ui, {}, ScheduleLoadSteps());
        qsizetype chars = 0;
        for (const TCardRec &card : c.Cards.Base)
            for (const int column : {0, 1, 2, 3, 7, 12})
                chars += CardColumnText(card, column).size();
        benchmark::DoNotOptimize(chars);
        if (c.Cards.Base.size() != kCards)
            state.SkipWithError("cards missing");
    }
}
BENCHMARK(BM_CommandLineCardsList)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// The window: made, loaded with its progress window showing, shown and drawn.
void BM_MainWindowStartup(benchmark::State &state)
{
    Base();
    for (auto _ : state) {
        TProgramContext c;
        Start(c, state);
        auto window = std::make_unique<TSpotrel>(c);
        if (!window->LoadDatabase())
            state.SkipWithError("the load was refused");
        window->show();
        // Drawn once whole, the card list among it. The warnings the window
        // posts for after its first showing are dropped with it, untimed.
        benchmark::DoNotOptimize(window->grab().size());
        if (c.Cards.Base.size() != kCards)
            state.SkipWithError("cards missing");
        state.PauseTiming();
        window.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MainWindowStartup)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TSpotrelApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
