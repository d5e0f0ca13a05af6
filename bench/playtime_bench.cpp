// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
// Play time of a folder of spots: the header readers against reading the
// first 64 KiB of each file and against asking FFmpeg for every file.
// Each result carries "per_file", the wall time for one file.
#include "common/audiogen.h"
#include "media/mediadetector.h"
#include "media/playtime.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

using namespace spotrel;

namespace {

constexpr int kFiles = 49;

struct Fixture
{
    QTemporaryDir dir;
    QStringList files;

    Fixture()
    {
        files = bench::MakeAudioFolder(dir.filePath(QStringLiteral("spots")), kFiles);
        if (files.size() != kFiles) {
            std::fputs("playtime_bench: sox and lame are needed to make the audio files\n", stderr);
            std::exit(1);
        }
        // Every file must be measured by its header, or the first case would
        // secretly time the decoder.
        int decoded = 0;
        const TMediaLength counting = [&](const QString &) {
            ++decoded;
            return 0.0;
        };
        for (const QString &f : files)
            PlayTimeSeconds(f, counting);
        if (decoded != 0) {
            std::fprintf(stderr, "playtime_bench: %d files fell back to the decoder\n", decoded);
            std::exit(1);
        }
    }
};

Fixture &Data()
{
    static Fixture fixture;
    return fixture;
}

void PerFile(benchmark::State &state, int files)
{
    state.counters["per_file"] = benchmark::Counter(files, benchmark::Counter::kIsIterationInvariantRate
                                                               | benchmark::Counter::kInvert);
}

void BM_PlayTimeHeaders(benchmark::State &state)
{
    const Fixture &f = Data();
    for (auto _ : state) {
        double total = 0;
        for (const QString &file : f.files)
            total += PlayTime(file);
        benchmark::DoNotOptimize(total);
    }
    PerFile(state, int(f.files.size()));
}
BENCHMARK(BM_PlayTimeHeaders)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadFirst64KiB(benchmark::State &state)
{
    const Fixture &f = Data();
    for (auto _ : state) {
        qint64 total = 0;
        for (const QString &file : f.files) {
            QFile in(file);
            if (in.open(QIODevice::ReadOnly))
                total += in.read(64 * 1024).size();
        }
        benchmark::DoNotOptimize(total);
    }
    PerFile(state, int(f.files.size()));
}
BENCHMARK(BM_ReadFirst64KiB)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MediaDetector(benchmark::State &state)
{
    const Fixture &f = Data();
    for (auto _ : state) {
        double total = 0;
        for (const QString &file : f.files)
            total += MediaDetectorSeconds(file);
        benchmark::DoNotOptimize(total);
    }
    PerFile(state, int(f.files.size()));
}
BENCHMARK(BM_MediaDetector)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
