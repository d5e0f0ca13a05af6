// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
// A month of time tables (48 blocks a day) from the generated base: written as the
// player's lists, then exported natively and through a text template, each set
// against writing the same bytes raw.
#include "common/schedulegen.h"
#include "export/exportrun.h"
#include "foundations/userinteraction.h"
#include "playlists/fadetypes.h"
#include "foundations/valueformat.h"
#include "scheduling/generation.h"
#include "scheduling/timetables.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

using namespace spotrel;

namespace {

// The stop date is inclusive: the month starts 100 days after the shape's first date and ends
// kDays - 1, here 29, days later.
constexpr int kDays = 30;

// Everything the benchmarks share, built once by Fixture; each benchmark writes into its own
// subfolders of work, a temporary folder removed when the program ends.
struct TMonthFixture
{
    benchgen::TScheduleShape shape;
    TReferenceLists lists;
    TBlockRecArray blocks;
    TMiniBase miniBase;
    TCardRecArray cards;
    TPlayListArray month; // generated once
    TExportFormats formats;
    QTemporaryDir work;
};

TMonthFixture &Fixture()
{
    // A function-local static, built on the first call only, so reading the cards and generating
    // the month stay outside every timed loop; an unreadable card stops the run through qFatal.
    static const std::unique_ptr<TMonthFixture> f = [] {
        auto x = std::make_unique<TMonthFixture>();
        // The same base the scheduling benchmark keeps between runs.
        const QString root = QDir::tempPath() + QStringLiteral("/spotrel-schedule-bench/");
        const QString jingles = root + QStringLiteral("Jingles/");
        benchgen::EnsureJingleFolders(jingles, x->shape);
        const QStringList files = benchgen::EnsureScheduleBase(root + QStringLiteral("Ads/"), x->shape);
        x->lists = benchgen::ScheduleLists(x->shape);
        x->blocks = benchgen::ScheduleBlocks(x->shape, jingles);
        const TCardEnv env{root + QStringLiteral("Ads/"), nullptr};
        for (const QString &file : files) {
            TCardRec card;
            if (!ReadCard(file, card, env))
                qFatal("cannot read %s", qPrintable(file));
            x->cards.append(card);
        }
        TGenerationOptions o;
        o.StartDate = x->shape.FirstDate + 100;
        o.StopDate = o.StartDate + kDays - 1;
        TSilentInteraction ui;
        x->month = Generate({&x->cards, TCardEnv{}, &x->lists, &x->blocks, &x->miniBase, DefaultFadeTypes()}, o, ui).PlayLists;
        x->formats = LoadExportFormats(QStringLiteral(SPOTREL_SOURCE_DIR "/data/ExportFormats"));
        return x;
    }();
    return *f;
}

// Writes the month as time tables: one folder per date, one list per block.
QStringList WriteMonth(TMonthFixture &f, const QString &root)
{
    // The month's lists must come grouped by date: a new folder starts whenever StartDate differs
    // from the previous list's, and date starts at -1 so the first list always opens one.
    QStringList folders;
    double date = -1;
    QString folder;
    for (TPlayListRec list : f.month) {
        if (list.StartDate != date) {
            date = list.StartDate;
            folder = TimeTableFolderFor(root, date);
            folders.append(folder);
        }
        WritePlayList(MakePlayListFileName(folder, list.ListType, list.StartTime), list, QString());
    }
    return folders;
}

// The bytes of every file below @p root, written again raw into @p target.
qint64 RawCopy(const QString &root, const QString &target)
{
    // Two passes, every file first held in memory and then all written, so the measured time
    // covers reading and writing of the whole tree.
    qint64 total = 0;
    QList<QPair<QString, QByteArray>> files;
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        f.open(QIODevice::ReadOnly);
        // Names stay relative to root so the layout is rebuilt below target, which must end with a
        // separator: raw0/ plus day/list gives raw0/day/list.
        files.append({QDir(root).relativeFilePath(f.fileName()), f.readAll()});
    }
    for (const auto &[name, bytes] : files) {
        QDir().mkpath(QFileInfo(target + name).absolutePath());
        QFile out(target + name);
        out.open(QIODevice::WriteOnly);
        out.write(bytes);
        total += bytes.size();
    }
    return total;
}

void BM_CreateMonth(benchmark::State &state)
{
    TMonthFixture &f = Fixture();
    int round = 0;
    for (auto _ : state) {
        // A fresh folder each round (create0/, create1/, create2/), so no round overwrites an
        // earlier one's files.
        const QString root = f.work.filePath(QStringLiteral("create%1/").arg(round++));
        benchmark::DoNotOptimize(WriteMonth(f, root));
    }
    state.counters["lists"] = double(f.month.size());
}
BENCHMARK(BM_CreateMonth)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CreateMonthRawBytes(benchmark::State &state)
{
    TMonthFixture &f = Fixture();
    const QString made = f.work.filePath(QStringLiteral("rawsource/"));
    // The source month is written once, untimed, and reused when the folder already exists; only
    // the raw copies are timed.
    if (!QFileInfo::exists(made))
        WriteMonth(f, made);
    int round = 0;
    qint64 bytes = 0;
    for (auto _ : state)
        bytes = RawCopy(made, f.work.filePath(QStringLiteral("raw%1/").arg(round++)));
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_CreateMonthRawBytes)->Unit(benchmark::kMillisecond)->Iterations(3);

// Exports the month through the format whose caption starts with @p caption.
void ExportMonth(benchmark::State &state, const QString &caption)
{
    TMonthFixture &f = Fixture();
    const QString tables = f.work.filePath(QStringLiteral("tables/"));
    // Static: the first export benchmark to run writes the month into tables/ and the other reuses
    // those folders.
    static QStringList folders;
    if (folders.isEmpty())
        folders = WriteMonth(f, tables);
    TExportSettings s;
    // The last format whose caption starts with the given text wins; when none does, TypeIndex
    // keeps its default.
    for (int i = 0; i < f.formats.size(); ++i)
        if (f.formats[i].Caption.startsWith(caption))
            s.TypeIndex = i;
    TSilentInteraction ui;
    int round = 0;
    int count = 0;
    QString target;
    for (auto _ : state) {
        // Its own folder per round, named from the caption's first three characters: export-CSV-0/
        // for the template's first round.
        target = f.work.filePath(QStringLiteral("export-%1-%2/").arg(caption.left(3)).arg(round++));
        QDir().mkpath(target);
        s.ProDir = target;
        TExportRun run(f.formats, s, f.work.path(), ui);
        count = run.ExportTimeTables(folders, true).Count;
    }
    state.counters["lists"] = count;
    // The same bytes written raw, for comparison.
    const QString raw = f.work.filePath(QStringLiteral("export-raw-%1/").arg(round));
    // This copy runs outside the timed loop, so it is timed by hand and reported as a counter in
    // milliseconds.
    QElapsedTimer t;
    t.start();
    state.counters["bytes"] = double(RawCopy(target, raw));
    state.counters["raw_ms"] = double(t.nsecsElapsed()) / 1e6;
}

void BM_ExportMonthNative(benchmark::State &state)
{
    ExportMonth(state, QStringLiteral("Castrel: собственный"));
}
BENCHMARK(BM_ExportMonthNative)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ExportMonthCsvTemplate(benchmark::State &state)
{
    ExportMonth(state, QStringLiteral("CSV"));
}
BENCHMARK(BM_ExportMonthCsvTemplate)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
