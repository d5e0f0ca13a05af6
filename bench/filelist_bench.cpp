// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
// The file list of the list windows: loading a 10,000-entry ".pro" list into
// the model (and drawing a screen of rows), and measuring 1,000 MP3 files again
// through the model (worker threads, progress) against the play-time reader
// alone on the same files, one after the other.
#include "common/audiogen.h"
#include "foundations/userinteraction.h"
#include "media/playtime.h"
#include "models/filelistmodel.h"
#include "playlists/fadetypes.h"
#include "playlists/fileitem.h"
#include "playlists/prolist.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

using namespace spotrel;
using namespace Qt::StringLiterals;

namespace {

constexpr int kListEntries = 10000;
constexpr int kMp3Files = 1000;
// Copies cycle through the originals by i % 8, so each encoding appears 125 times.
constexpr int kDistinctMp3 = 8; // encoded once, then copied under new names

// Everything lives under one temporary directory, which QTemporaryDir removes when the fixture is
// destroyed at program exit.
struct Fixture
{
    QTemporaryDir dir;
    QString listFile;
    QStringList mp3;
    TFileArray mp3Entries;

    Fixture()
    {
        // A list of 10,000 entries as the player's lists hold them.
        TProListRec list;
        for (int i = 0; i < kListEntries; ++i) {
            TFileItem item;
            InitFileItem(item);
            // The music folder is never created, so these entries name files that do not exist.
            // Names are zero-padded: spot00000 to spot09999.
            item.Path = dir.filePath(u"music/spot%1.mp3"_s.arg(i, 5, 10, QLatin1Char('0')));
            item.Title = u"Spot number %1"_s.arg(i);
            // Lengths are fractions of a day, from 15 to 59 s; for example, i = 50 gives 20 s.
            item.Time = (15 + i % 45) / 86400.0;
            list.Files.append(item);
        }
        listFile = dir.filePath(u"big.pro"_s);
        QString error;
        // Exits before any timing when the list cannot be written.
        if (!WriteProList(listFile, list, &error)) {
            std::fprintf(stderr, "filelist_bench: %s\n", qPrintable(error));
            std::exit(1);
        }

        // 1,000 MP3 files: a few encodings and lengths, copied.
        const QString folder = dir.filePath(u"mp3"_s);
        QDir().mkpath(folder);
        QStringList originals;
        for (int k = 0; k < kDistinctMp3; ++k) {
            const QString wav = dir.filePath(u"tone%1.wav"_s.arg(k));
            const QString out = dir.filePath(u"tone%1.mp3"_s.arg(k));
            // Odd k uses lame's VBR option "-V 4", even k a constant 128 kbit/s, so both kinds of
            // MP3 header get measured.
            const QStringList lame = k % 2 ? QStringList{u"-V"_s, u"4"_s} : QStringList{u"-b"_s, u"128"_s};
            if (!bench::MakeTone(wav, 4 + 3 * k, 44100, 2) || !bench::EncodeMp3(wav, out, lame)) {
                std::fputs("filelist_bench: sox and lame are needed to make the MP3 files\n", stderr);
                std::exit(1);
            }
            originals.append(out);
        }
        for (int i = 0; i < kMp3Files; ++i) {
            const QString path = folder + u"/spot%1.mp3"_s.arg(i, 4, 10, QLatin1Char('0'));
            // The copy result is not checked. QFile::copy does not overwrite, which is harmless
            // here because the directory is fresh.
            QFile::copy(originals[i % kDistinctMp3], path);
            mp3.append(path);
            TFileItem item;
            InitFileItem(item);
            item.Path = path;
            item.Title = QFileInfo(path).baseName();
            mp3Entries.append(item);
        }
    }
};

// The fixture is built on the first call, inside whichever benchmark runs first, and only once per
// process, so the MP3 encoding is never repeated.
Fixture &Data()
{
    static Fixture fixture;
    return fixture;
}

// Times reading the file, filling the model and drawing rows, together.
void BM_LoadListIntoModel(benchmark::State &state)
{
    const Fixture &f = Data();
    for (auto _ : state) {
        TProListRec list;
        ReadProList(f.listFile, list, DefaultFadeTypes());
        TFileListModel model;
        model.ShowList(list.Files, ContainerShowMode(u"ListManager"));
        // A screen of rows, as the view asks for them.
        for (int row = 0; row < 40; ++row)
            for (int col = 0; col < TFileListModel::ColCount; ++col)
                benchmark::DoNotOptimize(model.data(model.index(row, col)));
        benchmark::DoNotOptimize(model.TotalLength());
    }
    state.SetItemsProcessed(state.iterations() * kListEntries);
}
BENCHMARK(BM_LoadListIntoModel)->Unit(benchmark::kMillisecond)->UseRealTime();

// The list is read once, outside the loop. The gap to BM_LoadListIntoModel is therefore the
// reading plus the row drawing.
void BM_ShowListOnly(benchmark::State &state)
{
    TProListRec list;
    ReadProList(Data().listFile, list, DefaultFadeTypes());
    for (auto _ : state) {
        TFileListModel model;
        model.ShowList(list.Files, ContainerShowMode(u"ListManager"));
        benchmark::DoNotOptimize(model.TotalLength());
    }
    state.SetItemsProcessed(state.iterations() * kListEntries);
}
BENCHMARK(BM_ShowListOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same 1,000 files, one after the other on this thread, as the baseline for
// BM_RemeasureThroughModel.
void BM_PlayTimeReaderAlone(benchmark::State &state)
{
    const Fixture &f = Data();
    for (auto _ : state) {
        double total = 0;
        for (const QString &path : f.mp3)
            total += PlayTimeSafe(path);
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * kMp3Files);
}
BENCHMARK(BM_PlayTimeReaderAlone)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RemeasureThroughModel(benchmark::State &state)
{
    const Fixture &f = Data();
    TSilentInteraction ui;
    TFileListModel model;
    // The model is filled once; each iteration measures all its entries again.
    model.ShowList(f.mp3Entries, ContainerShowMode(u"NewList"));
    for (auto _ : state) {
        model.Remeasure(ui);
        benchmark::DoNotOptimize(model.TotalLength());
    }
    state.SetItemsProcessed(state.iterations() * kMp3Files);
    // A total of zero or less after the run means no file was measured, and the result is flagged
    // instead of reported as a time.
    if (model.TotalLength() <= 0)
        state.SkipWithError("nothing was measured");
}
BENCHMARK(BM_RemeasureThroughModel)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    // The application object exists before any benchmark, and so before the fixture or any model
    // is made.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
