// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
// Placing airings into the air grid and generating the day playlists, for a
// week and for a year of 48 blocks a day over 2,000 cards of 1,000 airings each.
// A cold week run (cards known by their headers only, as after start-up) is
// set against reading raw the card files it has to open.
#include "common/schedulegen.h"
#include "database/cardbase.h"
#include "foundations/timetext.h"
#include "foundations/userinteraction.h"
#include "playlists/fadetypes.h"
#include "scheduling/generation.h"
#include "scheduling/gridmatrix.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <chrono>
#include <ctime>
#include <numeric>

// Under valgrind --tool=callgrind the raw read and the cold week each leave a
// profile of their own (instruction counts of every thread, from zero).
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define SPOTREL_PROFILE_START() CALLGRIND_ZERO_STATS
#define SPOTREL_PROFILE_DUMP(what) CALLGRIND_DUMP_STATS_AT(what)
#else
#define SPOTREL_PROFILE_START()
#define SPOTREL_PROFILE_DUMP(what)
#endif

using namespace spotrel;

namespace {

struct TScheduleFixture
{
    benchgen::TScheduleShape shape;
    QString root;
    QStringList files;
    TReferenceLists lists;
    TBlockRecArray blocks;
    TMiniBase miniBase;
    TCardRecArray headers; // as start-up leaves them
    TCardRecArray loaded;  // media plans in memory
    double weekStart = 0;
};

const TScheduleFixture &Fixture()
{
    static const std::unique_ptr<TScheduleFixture> f = [] {
        auto x = std::make_unique<TScheduleFixture>();
        // Kept between runs: writing 2,000 cards of 1,000 airings takes a while.
        x->root = QDir::tempPath() + QStringLiteral("/spotrel-schedule-bench/");
        const QString jingles = x->root + QStringLiteral("Jingles/");
        benchgen::EnsureJingleFolders(jingles, x->shape);
        x->files = benchgen::EnsureScheduleBase(x->root + QStringLiteral("Ads/"), x->shape);
        x->lists = benchgen::ScheduleLists(x->shape);
        x->blocks = benchgen::ScheduleBlocks(x->shape, jingles);
        TProListRec stops;
        stops.Description = QStringLiteral("Отбивки");
        for (const QString &name : QDir(jingles + QStringLiteral("start")).entryList(QDir::Files)) {
            TFileItem item;
            InitFileItem(item);
            item.Path = jingles + QStringLiteral("start/") + name;
            item.Title = name;
            item.Time = FromSeconds(3);
            stops.Files.append(item);
        }
        x->miniBase.append(stops);
        const TCardEnv env{x->root + QStringLiteral("Ads/"), nullptr};
        for (const QString &file : x->files) {
            TCardRec card;
            if (!ReadCardHeader(file, card, env))
                qFatal("cannot read %s", qPrintable(file));
            x->headers.append(card);
        }
        x->loaded = x->headers;
        for (TCardRec &card : x->loaded)
            if (!EnsureCardLoaded(card, env))
                qFatal("cannot read %s", qPrintable(card.FileName));
        x->weekStart = x->shape.FirstDate + 100;
        return x;
    }();
    return *f;
}

TGenerationOptions Options(double start, int days)
{
    TGenerationOptions o;
    o.StartDate = start;
    o.StopDate = start + days - 1;
    o.SeparateGroups = true;
    o.MarkLock = true;
    return o;
}

void BM_PlaceSpots(benchmark::State &state)
{
    const TScheduleFixture &f = Fixture();
    TCardRecArray cards = f.loaded;
    const int days = int(state.range(0));
    TPlaceRequest request;
    request.StartDate = days >= 365 ? f.shape.FirstDate : f.weekStart;
    request.StopDate = request.StartDate + days - 1;
    request.SeparateGroups = true;
    qsizetype placed = 0;
    for (auto _ : state) {
        TGridMatrix matrix({&f.lists, &f.blocks, nullptr});
        matrix.PlaceSpots(cards, TCardEnv{}, request);
        placed = matrix.PlacedCount();
        benchmark::DoNotOptimize(placed);
    }
    state.counters["airings"] = double(placed);
    state.counters["per_airing"] = benchmark::Counter(double(placed) * double(state.iterations()),
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PlaceSpots)->Arg(7)->Arg(365)->Unit(benchmark::kMillisecond);

void BM_Generate(benchmark::State &state)
{
    const TScheduleFixture &f = Fixture();
    TCardRecArray cards = f.loaded;
    const int days = int(state.range(0));
    const TGenerationOptions options = Options(days >= 365 ? f.shape.FirstDate : f.weekStart, days);
    TSilentInteraction ui;
    qsizetype lists = 0;
    qsizetype placed = 0;
    for (auto _ : state) {
        const TGenerationSources sources{&cards, TCardEnv{}, &f.lists, &f.blocks, &f.miniBase, DefaultFadeTypes()};
        const TGenerationResult r = Generate(sources, options, ui);
        lists = r.PlayLists.size();
        placed = r.Report.PlacedSpots;
        benchmark::DoNotOptimize(lists);
    }
    state.counters["playlists"] = double(lists);
    state.counters["airings"] = double(placed);
    state.counters["per_airing"] = benchmark::Counter(double(placed) * double(state.iterations()),
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Generate)->Arg(7)->Arg(365)->Unit(benchmark::kMillisecond);

// The cards the cold week opens: switched on and airing in the week.
TCardRecArray WeekCards(const TScheduleFixture &f)
{
    const double start = f.weekStart;
    const double stop = start + 6;
    TCardRecArray cards;
    for (const TCardRec &card : f.headers)
        if (card.Checked && card.StartDate <= stop && card.StopDate >= start)
            cards.append(card);
    return cards;
}

// Every byte of the files of @p cards, read raw.
qint64 RawReadOnce(const TCardRecArray &cards)
{
    SPOTREL_PROFILE_START();
    qint64 bytes = 0;
    for (const TCardRec &card : cards) {
        QFile in(card.FileName);
        if (!in.open(QIODevice::ReadOnly))
            return -1;
        bytes += in.readAll().size();
    }
    SPOTREL_PROFILE_DUMP("raw read of the week's cards");
    return bytes;
}

qsizetype ColdWeekOnce(const TGenerationSources &sources, const TGenerationOptions &options,
                       TUserInteraction &ui)
{
    SPOTREL_PROFILE_START();
    const qsizetype lists = Generate(sources, options, ui).PlayLists.size();
    SPOTREL_PROFILE_DUMP("cold week");
    return lists;
}

// CPU time of the whole process (every thread), in milliseconds.
double ProcessCpuMs()
{
    timespec t {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The week as the program meets it after start-up: every card that passes the
// filters is read from its file first. Each round reads the files the week
// opens raw just before (untimed), so the ratio to the raw read comes from one
// run under one load: "x_raw" of the wall-clock times, "x_raw_cpu" of the CPU
// time of all threads (the work done, which a loaded machine disturbs less;
// the cold week spreads it over every core).
void BM_GenerateWeekCold(benchmark::State &state)
{
    using Clock = std::chrono::steady_clock;
    const TScheduleFixture &f = Fixture();
    const TGenerationOptions options = Options(f.weekStart, 7);
    const TCardEnv env{f.root + QStringLiteral("Ads/"), nullptr};
    const TCardRecArray weekCards = WeekCards(f);
    TSilentInteraction ui;
    Clock::duration raw {};
    Clock::duration cold {};
    double rawCpu = 0;
    double coldCpu = 0;
    for (auto _ : state) {
        state.PauseTiming();
        TCardRecArray cards = f.headers;
        const Clock::time_point rawStart = Clock::now();
        const double rawCpuStart = ProcessCpuMs();
        if (RawReadOnce(weekCards) < 0)
            state.SkipWithError("cannot open");
        rawCpu += ProcessCpuMs() - rawCpuStart;
        raw += Clock::now() - rawStart;
        state.ResumeTiming();
        const Clock::time_point coldStart = Clock::now();
        const double coldCpuStart = ProcessCpuMs();
        const TGenerationSources sources{&cards, env, &f.lists, &f.blocks, &f.miniBase, DefaultFadeTypes()};
        benchmark::DoNotOptimize(ColdWeekOnce(sources, options, ui));
        coldCpu += ProcessCpuMs() - coldCpuStart;
        cold += Clock::now() - coldStart;
        state.PauseTiming();
        cards.clear();
        state.ResumeTiming();
    }
    const auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    state.counters["raw_ms"] = ms(raw) / double(state.iterations());
    state.counters["x_raw"] = raw.count() > 0 ? ms(cold) / ms(raw) : 0;
    state.counters["x_raw_cpu"] = rawCpu > 0 ? coldCpu / rawCpu : 0;
    state.counters["files"] = double(weekCards.size());
}
BENCHMARK(BM_GenerateWeekCold)->Unit(benchmark::kMillisecond)->UseRealTime();

// What the cold week cannot go below: the bytes of the card files it opens.
void BM_RawReadWeekCards(benchmark::State &state)
{
    const TCardRecArray cards = WeekCards(Fixture());
    qint64 bytes = 0;
    for (auto _ : state) {
        bytes = RawReadOnce(cards);
        if (bytes < 0)
            state.SkipWithError("cannot open");
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["files"] = double(cards.size());
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_RawReadWeekCards)->Unit(benchmark::kMillisecond);

// The part of the cold week that is the card reader's: the same cards read
// whole by @p read from their headers.
template <typename Read>
void ReadWeek(benchmark::State &state, Read read)
{
    const TScheduleFixture &f = Fixture();
    const TCardEnv env{f.root + QStringLiteral("Ads/"), nullptr};
    const TCardRecArray cards = WeekCards(f);
    for (auto _ : state) {
        state.PauseTiming();
        TCardRecArray work = cards;
        state.ResumeTiming();
        read(work, env);
        benchmark::DoNotOptimize(work.size());
        state.PauseTiming();
        work.clear();
        state.ResumeTiming();
    }
}

// One after the other, on this thread.
void BM_ReadWeekCards(benchmark::State &state)
{
    ReadWeek(state, [](TCardRecArray &work, const TCardEnv &env) {
        for (TCardRec &card : work)
            EnsureCardLoaded(card, env);
    });
}
BENCHMARK(BM_ReadWeekCards)->Unit(benchmark::kMillisecond);

// The way placing reads them: by every core at once.
void BM_ReadWeekCardsAllCores(benchmark::State &state)
{
    ReadWeek(state, [](TCardRecArray &work, const TCardEnv &env) {
        QList<qsizetype> all(work.size());
        std::iota(all.begin(), all.end(), 0);
        QStringList errors;
        EnsureCardsLoaded(work, all, env, errors);
    });
}
BENCHMARK(BM_ReadWeekCardsAllCores)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
