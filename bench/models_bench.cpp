// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
// Rebuilding the card list of a 100,000-card base after a change of filter or
// sort column, against a plain std::stable_sort of the same 100,000 keys in the
// same run ("ratio" counter, both in thread CPU time), and the memory the loaded base holds per card.
#include "common/basegen.h"
#include "database/startup.h"
#include "models/basestore.h"
#include "models/cardviewmodel.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <ctime>
#include <vector>

using namespace spotrel;

namespace {

constexpr int kCards = 100000;

struct TBenchBase
{
    TProgramContext context;
    std::unique_ptr<TBaseStore> store;
    double bytesPerCard = 0;
};

// The base as the start-up load leaves it: every card read from its file
// bytes with its header only, sorted by description.
TBenchBase &Base()
{
    static std::unique_ptr<TBenchBase> base;
    if (base)
        return *base;
    base = std::make_unique<TBenchBase>();
    TCardBase &cards = base->context.Cards;
    cards.CardFolder = QStringLiteral("/bench/Ads/");
    cards.TrashFolder = QStringLiteral("/bench/Ads/Trash/");
    cards.Lists = &base->context.Lists;
    benchgen::TBaseShape shape;
    shape.Cards = kCards;
    QRandomGenerator rng(shape.Seed);

    const size_t before = mallinfo2().uordblks;
    cards.Base.reserve(kCards);
    for (int i = 0; i < kCards; ++i) {
        TCardRec made = benchgen::MakeCard(shape, i, QStringLiteral("/bench/Audio/"), rng);
        NormaliseCard(made);
        const QString file = cards.CardFolder + benchgen::CardFileNameOf(i);
        const QByteArray bytes = CardToBytes(file, made);
        TCardRec card;
        if (!ParseCard(bytes, file, card, cards.Env(), true))
            qFatal("card %d did not read", i);
        cards.Base.append(std::move(card));
    }
    SortCards(cards.Base);
    base->bytesPerCard = double(mallinfo2().uordblks - before) / kCards;
    base->store = std::make_unique<TBaseStore>(base->context);
    return *base;
}

// Thread CPU time: the machine the benchmarks run on may be busy with other work.
double CpuSeconds()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

template <typename Key>
double StableSortSeconds(const std::vector<Key> &keys)
{
    std::vector<Key> copy = keys;
    const double t0 = CpuSeconds();
    std::stable_sort(copy.begin(), copy.end());
    benchmark::DoNotOptimize(copy.data());
    return CpuSeconds() - t0;
}

// Rebuilds the view as @p setUp leaves it; beside it, in every iteration, the
// plain sort of the sort column's keys of all cards.
void Rebuild(benchmark::State &state, int sortColumn, bool filtered)
{
    TBenchBase &base = Base();
    const TCardRecArray &cards = base.context.Cards.Base;
    TCardViewModel model(*base.store);
    model.SetColumns(ColumnCatalogue());
    model.SetSortColumn(sortColumn);
    if (filtered) {
        model.SetSectionFilter({TNameFilter::Name, benchgen::SampleSections().first()});
        model.SetGroupFilter({TNameFilter::Name, benchgen::SampleGroups().first()});
    }
    std::vector<QString> textKeys;
    std::vector<double> numberKeys;
    for (const TCardRec &card : cards) {
        if (SortKindOf(sortColumn) == TSortKind::Text)
            textKeys.push_back(CardColumnText(card, sortColumn).toCaseFolded());
        else
            numberKeys.push_back(NumericSortKey(card, sortColumn));
    }

    double rebuildSeconds = 0;
    double sortSeconds = 0;
    for (auto _ : state) {
        const double t0 = CpuSeconds();
        model.Rebuild();
        rebuildSeconds += CpuSeconds() - t0;
        state.PauseTiming();
        sortSeconds += textKeys.empty() ? StableSortSeconds(numberKeys) : StableSortSeconds(textKeys);
        state.ResumeTiming();
    }
    state.counters["rows"] = model.rowCount();
    state.counters["ratio"] = rebuildSeconds / sortSeconds;
    state.counters["rebuild_cpu_ms"] = 1000 * rebuildSeconds / double(state.iterations());
    state.counters["stable_sort_cpu_ms"] = 1000 * sortSeconds / double(state.iterations());
    state.counters["bytes_per_card"] = base.bytesPerCard;
}

void BM_FilterBySectionAndGroup(benchmark::State &state) { Rebuild(state, ciDescription, true); }
void BM_SortByDescription(benchmark::State &state) { Rebuild(state, ciDescription, false); }
void BM_SortByPeriod(benchmark::State &state) { Rebuild(state, ciPeriod, false); }
void BM_SortByWordsCount(benchmark::State &state) { Rebuild(state, ciWordsCount, false); }
void BM_SortByClient(benchmark::State &state) { Rebuild(state, ciContrAgent, false); }

} // namespace

BENCHMARK(BM_FilterBySectionAndGroup)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortByDescription)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortByPeriod)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortByWordsCount)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortByClient)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
