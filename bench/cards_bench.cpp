// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
// Reading the card base against reading the same bytes raw: the header load of
// a big base at start-up, and whole cards with long media plans.
#include "common/basegen.h"
#include "database/cardbase.h"
#include "foundations/userinteraction.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QDir>
#include <QFileInfo>

using namespace spotrel;

namespace {

// One generated base: its folder, its card files and their total size, which SetBytesProcessed
// uses to report a rate.
struct TBenchBase
{
    QString folder;
    QStringList files;
    qint64 bytes = 0;
};

const TBenchBase &Base(int cards, int times)
{
    // Bases are keyed by (cards, airings per card), so each shape is generated or checked once per
    // process and then shared between benchmarks.
    static std::map<std::pair<int, int>, std::unique_ptr<TBenchBase>> bases;
    std::unique_ptr<TBenchBase> &b = bases[{cards, times}];
    if (!b) {
        b = std::make_unique<TBenchBase>();
        // Kept between runs: writing 20,000 cards safely takes minutes.
        b->folder = QDir::tempPath() + QStringLiteral("/spotrel-cards-bench/%1x%2/").arg(cards).arg(times);
        benchgen::TBaseShape shape;
        shape.Cards = cards;
        shape.TimesPerCard = times;
        // The base covers at least 90 days. Both shapes used here get exactly 90 days (60 / 40 + 1
        // = 2 and 1000 / 40 + 1 = 26), which with 72 blocks a day gives 6,480 slots, enough for
        // 1,000 distinct airings.
        shape.Days = std::max(90, times / 40 + 1);
        // EnsureBase reuses the folder when its marker matches the shape, and writes the base
        // again otherwise.
        b->files = benchgen::EnsureBase(b->folder, shape);
        for (const QString &f : b->files)
            b->bytes += QFileInfo(f).size();
    }
    return *b;
}

// This reads every file whole with no parsing; it is the floor for the readers that cover the same
// base.
void ReadRaw(benchmark::State &state, const TBenchBase &base)
{
    for (auto _ : state) {
        qint64 total = 0;
        for (const QString &file : base.files) {
            QFile f(file);
            if (!f.open(QIODevice::ReadOnly))
                state.SkipWithError("cannot open");
            total += f.readAll().size();
        }
        benchmark::DoNotOptimize(total);
    }
    // The byte count matches the one BM_Headers and BM_Full report, so their rates compare
    // directly with this floor.
    state.SetBytesProcessed(state.iterations() * base.bytes);
    state.counters["files"] = double(base.files.size());
}

// 20,000 cards with a realistic plan of 60 airings each.
void BM_HeadersRaw(benchmark::State &state)
{
    ReadRaw(state, Base(20000, 60));
}

void BM_Headers(benchmark::State &state)
{
    const TBenchBase &base = Base(20000, 60);
    const TCardEnv env {base.folder, nullptr};
    for (auto _ : state) {
        // One card record is reused for every file in the round.
        TCardRec card;
        int n = 0;
        for (const QString &file : base.files)
            n += ReadCardHeader(file, card, env) ? 1 : 0;
        // Every header must read; one failure marks the whole run as skipped.
        if (n != base.files.size())
            state.SkipWithError("a header did not read");
    }
    state.SetBytesProcessed(state.iterations() * base.bytes);
}

void BM_LoadAllCards(benchmark::State &state)
{
    const TBenchBase &base = Base(20000, 60);
    TSilentInteraction ui;
    for (auto _ : state) {
        // A fresh base is made each round, so every round loads all 20,000 cards from scratch.
        TCardBase cards;
        cards.CardFolder = base.folder;
        cards.TrashFolder = base.folder + QStringLiteral("Trash/");
        LoadAllCards(cards, ui);
        if (cards.Base.size() != base.files.size())
            state.SkipWithError("cards missing");
    }
}

// 2,000 cards of 1,000 airings each.
void BM_FullRaw(benchmark::State &state)
{
    ReadRaw(state, Base(2000, 1000));
}

void BM_Full(benchmark::State &state)
{
    const TBenchBase &base = Base(2000, 1000);
    const TCardEnv env {base.folder, nullptr};
    for (auto _ : state) {
        TCardRec card;
        qint64 times = 0;
        for (const QString &file : base.files) {
            if (!ReadCard(file, card, env))
                state.SkipWithError("a card did not read");
            times += card.MaskTimes.size();
        }
        benchmark::DoNotOptimize(times);
    }
    state.SetBytesProcessed(state.iterations() * base.bytes);
}

// The parse alone, the bytes already in memory: what the reader adds to the I/O.
void BM_FullParseOnly(benchmark::State &state)
{
    const TBenchBase &base = Base(2000, 1000);
    const TCardEnv env {base.folder, nullptr};
    // The first 200 files are read into memory before timing starts, which needs the base to hold
    // at least 200 cards; this one holds 2,000.
    QList<QByteArray> contents;
    for (qsizetype i = 0; i < 200; ++i) {
        QFile f(base.files[i]);
        f.open(QIODevice::ReadOnly);
        contents.append(f.readAll());
    }
    for (auto _ : state) {
        TCardRec card;
        for (qsizetype i = 0; i < contents.size(); ++i)
            ParseCard(contents[i], base.files[i], card, env, false);
        benchmark::DoNotOptimize(card.MaskTimes.size());
    }
    // This counts 200 cards of 1,000 airings each per round, reported as a rate per second.
    // DistinctSlots keeps all 1,000 because 6,480 slots are available.
    state.counters["entries"] = benchmark::Counter(double(state.iterations()) * 200 * 1000,
                                                   benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(BM_FullParseOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeadersRaw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Headers)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadAllCards)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullRaw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Full)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
