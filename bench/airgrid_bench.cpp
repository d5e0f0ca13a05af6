// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
// The air grid window on a generated base of 2,000 cards and 48 blocks a day:
// opening 90 days against placing the same matrix with the scheduling code
// alone (both timed in every round, so the ratio comes from one run under one
// load), a mark with everything it updates and the repaint of the visible
// part, and the repaint alone.
#include "common/schedulegen.h"
#include "database/startup.h"
#include "foundations/userinteraction.h"
#include "models/airgridmodel.h"
#include "models/basestore.h"
#include "scheduling/gridmatrix.h"
#include "scheduling/schedulestate.h"
#include "ui/airgrid/airgridview.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <chrono>

using namespace spotrel;

namespace {

constexpr int kDays = 90;
const QSize kViewSize(1240, 720); // the grid's part of a maximised window

struct TAirGridBase
{
    benchgen::TScheduleShape shape;
    TProgramContext context;
    std::unique_ptr<TBaseStore> store;
    TSilentInteraction ui;
    TCardRec edited; // the card being placed: a month of airings
    double start = 0;
};

TAirGridBase &Base()
{
    static std::unique_ptr<TAirGridBase> base;
    if (base)
        return *base;
    base = std::make_unique<TAirGridBase>();
    benchgen::TScheduleShape &shape = base->shape;
    shape.AiringsPerCard = 200; // about one airing a day over the year
    TProgramContext &c = base->context;
    c.Cards.CardFolder = QStringLiteral("/bench/Ads/");
    c.Files.ProgramSettings = QStringLiteral("/bench/Ini/SpotrelSet.ini"); // not there: default options
    c.Lists = benchgen::ScheduleLists(shape);
    ScheduleOf(c).Blocks = benchgen::ScheduleBlocks(shape, QStringLiteral("/bench/Jingles/"));
    for (int i = 0; i < shape.Cards; ++i) {
        TCardRec card = benchgen::MakeScheduledCard(shape, i);
        card.FileName = c.Cards.CardFolder + QStringLiteral("card%1.card").arg(i);
        card.Loaded = true;
        c.Cards.Base.append(card);
    }
    base->start = shape.FirstDate + 100;
    base->edited = c.Cards.Base.takeLast();
    base->edited.MaskTimes.clear();
    // An airing every third day, at a different block each time.
    for (int d = 0; d < kDays / 3; ++d)
        base->edited.MaskTimes.append({double((d * 7) % 48) / 48.0, base->start + d * 3});
    base->edited.MaskTimes.append({0.5, base->start + kDays - 1}); // the plan spans the 90 days
    NormaliseCard(base->edited);
    base->store = std::make_unique<TBaseStore>(c);
    return *base;
}

double Ms(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// Each round: the scheduling code alone places 90 days, then the window's
// model opens the same 90 days for the card (its own copy of the base, the
// card's marks, the summary with the price).
void BM_OpenNinetyDays(benchmark::State &state)
{
    using Clock = std::chrono::steady_clock;
    TAirGridBase &b = Base();
    double alone = 0;
    double model = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        {
            TCardRecArray cards = b.context.Cards.Base;
            TGridMatrix matrix({&b.context.Lists, &ScheduleOf(b.context).Blocks, &b.ui});
            TPlaceRequest request;
            request.StartDate = b.start;
            request.StopDate = b.start + kDays - 1;
            matrix.PlaceSpots(cards, TCardEnv{}, request);
            benchmark::DoNotOptimize(matrix.PlacedCount());
        }
        const auto t1 = Clock::now();
        {
            TAirGridModel m(*b.store, b.ui, &b.edited);
            m.Open(b.start);
            benchmark::DoNotOptimize(m.Summary().Airings);
            if (m.RowCount() != kDays || m.ColumnCount() != 48)
                state.SkipWithError("the grid has not 90 x 48 cells");
        }
        const auto t2 = Clock::now();
        alone += Ms(t1 - t0);
        model += Ms(t2 - t1);
        state.SetIterationTime(std::chrono::duration<double>(t2 - t1).count());
    }
    state.counters["alone_ms"] = alone / double(state.iterations());
    state.counters["window_ms"] = model / double(state.iterations());
    state.counters["x_alone"] = alone > 0 ? model / alone : 0;
}
BENCHMARK(BM_OpenNinetyDays)->UseManualTime()->Unit(benchmark::kMillisecond);

struct TOpenGrid
{
    TAirGridModel model;
    TAirGridView view;
    QImage image;
    TOpenGrid(TAirGridBase &b) : model(*b.store, b.ui, &b.edited), view(model), image(kViewSize, QImage::Format_RGB32)
    {
        model.Open(b.start);
        view.resize(kViewSize);
        view.ModelReset();
    }
    void Paint()
    {
        QPainter p(&image);
        view.PaintGrid(p, view.viewport()->size());
    }
};

// A mark as the window does it: the cell changes, the placement summary (the
// airings, the period, the price of the whole plan) is taken again and the
// grid in view is painted.
void BM_MarkAndRepaint(benchmark::State &state)
{
    TOpenGrid g(Base());
    int i = 0;
    for (auto _ : state) {
        const int row = (i * 7) % 20;
        const int column = (i * 5) % 30;
        g.model.SetCurrent(QPoint(column, row));
        g.model.ToggleMark(row, column);
        benchmark::DoNotOptimize(g.model.Summary().PriceLine);
        g.Paint();
        ++i;
    }
}
BENCHMARK(BM_MarkAndRepaint)->Unit(benchmark::kMillisecond);

void BM_PaintVisible(benchmark::State &state)
{
    TOpenGrid g(Base());
    for (auto _ : state)
        g.Paint();
    state.counters["cells"] = double((kViewSize.width() / g.model.Options().CellSize + 1)
                                     * (kViewSize.height() / g.model.Options().CellSize + 1));
}
BENCHMARK(BM_PaintVisible)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
