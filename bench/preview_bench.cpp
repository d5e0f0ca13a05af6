// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
// The preview: the time from the play command to the first buffer the sound
// output can take, and the cost of the volume envelope. "core_pct" is the share
// of one core the envelope takes while playing in real time.
#include "common/audiogen.h"
#include "preview/previewsource.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <random>

using namespace spotrel;

namespace {

// What the output takes at once: a tenth of a second.
constexpr qint64 kFirstBufferFrames = TPreviewSource::kRate / 10;

struct Fixture
{
    QTemporaryDir dir;
    QString wav;
    QString mp3;

    Fixture()
    {
        wav = dir.filePath(QStringLiteral("spot.wav"));
        mp3 = dir.filePath(QStringLiteral("spot.mp3"));
        if (!bench::MakeTone(wav, 180, 44100, 2)
            || !bench::EncodeMp3(wav, mp3, {QStringLiteral("-b"), QStringLiteral("192")})) {
            std::fputs("preview_bench: sox and lame are needed to make the audio files\n", stderr);
            std::exit(1);
        }
    }
};

Fixture &Data()
{
    static Fixture fixture;
    return fixture;
}

TFileSettings Faded(float inStart)
{
    TFileSettings s;
    s.Volume = 90;
    s.InStart = inStart;
    s.InVolume = 10;
    s.InLength = 3;
    s.OutStart = 5;
    s.OutLength = 4;
    return s;
}

// Open, settings, seek to the fade-in start, first buffer with the envelope.
void FirstBuffer(benchmark::State &state, const QString &path, float inStart)
{
    std::vector<float> buffer;
    for (auto _ : state) {
        TPreviewSource source;
        if (!source.Open(path).isEmpty()) {
            state.SkipWithError("the file does not open");
            return;
        }
        source.Start(Faded(inStart), qint64(inStart * 1000));
        buffer.clear();
        benchmark::DoNotOptimize(source.Read(buffer, kFirstBufferFrames));
    }
}

void BM_FirstBufferMp3(benchmark::State &state)
{
    FirstBuffer(state, Data().mp3, 0);
}
void BM_FirstBufferMp3FromMiddle(benchmark::State &state)
{
    FirstBuffer(state, Data().mp3, 95.5f);
}
void BM_FirstBufferWav(benchmark::State &state)
{
    FirstBuffer(state, Data().wav, 2.5f);
}

// One decoded minute of 44.1 kHz stereo through the envelope of a faded entry,
// the minute lying across the fade-in and ending inside the fade-out.
void BM_EnvelopeMinute(benchmark::State &state)
{
    constexpr qint64 frames = 60LL * TPreviewSource::kRate;
    std::vector<float> minute(size_t(frames) * TPreviewSource::kChannels);
    std::mt19937 random(7);
    std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
    for (float &v : minute)
        v = noise(random);
    const TDSFileProp prop = DSFilePropOf(Faded(1));
    const TMarkList envelope = BuildEnvelope(prop, PlayPositionsOf(prop, 63000));
    std::vector<float> work;
    for (auto _ : state) {
        state.PauseTiming();
        work = minute;
        state.ResumeTiming();
        ApplyEnvelope(work.data(), frames, TPreviewSource::kChannels, TPreviewSource::kRate, 0,
                      envelope);
        benchmark::DoNotOptimize(work.data());
    }
    // Time over audio time, in percent: 0.6 s of work per minute is 1 %.
    state.counters["core_pct"] = benchmark::Counter(
        double(state.iterations()) * 0.6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK(BM_FirstBufferMp3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstBufferMp3FromMiddle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstBufferWav)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EnvelopeMinute)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
