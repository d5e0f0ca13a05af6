// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
// Writing and reading a day-sized playlist of 10,000 entries through the playlist
// writer and reader, against writing and reading the same bytes raw.
#include "foundations/timetext.h"
#include "playlists/fadetypes.h"
#include "playlists/playlist.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

using namespace spotrel;

namespace {

constexpr int kEntries = 10000;

// Entries cycle through 97 clients, with Cyrillic and spaces in paths and titles, and lengths of
// 15–59 s.
TPlayListRec MakeList(const QString &folder)
{
    TPlayListRec rec;
    rec.ListType = ltJin;
    rec.Description = QStringLiteral("Реклама: блок %1").arg(1);
    rec.StartTime = FromSeconds(14 * 3600);
    for (int i = 0; i < kEntries; ++i) {
        TFileItem item;
        InitFileItem(item);
        item.PlayListType = ltJin;
        item.Path = folder + QStringLiteral("/Ролики/Клиент %1/ролик %2.mp3").arg(i % 97).arg(i);
        item.Time = FromSeconds(15 + i % 45);
        item.Title = QStringLiteral("Ролик %1 «Клиент %2»").arg(i).arg(i % 97);
        // Every third entry (0, 3, 6 …), 3,334 of the 10,000, carries its own settings, so those
        // fields are written and read too.
        if (i % 3 == 0) {
            item.FilePropType = QStringLiteral("*");
            item.Settings.Volume = 80;
            item.Settings.InStart = 0.5f;
            item.Settings.Mix = 0.1f;
        }
        rec.Files.append(item);
    }
    return rec;
}

struct Fixture
{
    QTemporaryDir dir;
    // Members initialise in declaration order. dir must stay first, because the paths and the list
    // below use it.
    QString list = dir.filePath(QStringLiteral("14-00-00.jpl"));
    QString raw = dir.filePath(QStringLiteral("raw.bin"));
    TPlayListRec rec = MakeList(dir.path());
    QByteArray bytes;
    Fixture()
    {
        // The write result is not checked. If it fails, bytes stays empty and every byte rate
        // reads zero.
        WritePlayList(list, rec, QString());
        QFile f(list);
        if (f.open(QIODevice::ReadOnly))
            bytes = f.readAll();
    }
};

Fixture &Shared()
{
    static Fixture f;
    return f;
}

void BM_WritePlayList(benchmark::State &state)
{
    Fixture &f = Shared();
    for (auto _ : state) {
        // Each iteration overwrites the same file.
        if (!WritePlayList(f.list, f.rec, QString()))
            state.SkipWithError("write failed");
    }
    // The byte count is the size of the file written in the constructor.
    state.SetBytesProcessed(state.iterations() * f.bytes.size());
}
BENCHMARK(BM_WritePlayList)->Unit(benchmark::kMillisecond);

void BM_ReadPlayList(benchmark::State &state)
{
    Fixture &f = Shared();
    for (auto _ : state) {
        TPlayListRec rec;
        ReadPlayList(f.list, rec, TPlayListEnv{DefaultFadeTypes(), {}});
        // Checks the entry count each pass, so a read that silently returns fewer entries cannot
        // pass as a fast one.
        if (rec.Files.size() != kEntries)
            state.SkipWithError("wrong number of entries");
        benchmark::DoNotOptimize(rec);
    }
    state.SetBytesProcessed(state.iterations() * f.bytes.size());
}
BENCHMARK(BM_ReadPlayList)->Unit(benchmark::kMillisecond);

void BM_RawWrite(benchmark::State &state)
{
    Fixture &f = Shared();
    for (auto _ : state) {
        QFile out(f.raw);
        // Truncate makes every pass write the full file again, not only overwrite its start.
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(f.bytes) != f.bytes.size())
            state.SkipWithError("raw write failed");
    }
    state.SetBytesProcessed(state.iterations() * f.bytes.size());
}
BENCHMARK(BM_RawWrite)->Unit(benchmark::kMillisecond);

void BM_RawRead(benchmark::State &state)
{
    Fixture &f = Shared();
    for (auto _ : state) {
        // Reads the playlist file itself, not raw.bin, so the bytes match those ReadPlayList
        // parses.
        QFile in(f.list);
        if (!in.open(QIODevice::ReadOnly))
            state.SkipWithError("raw read failed");
        QByteArray bytes = in.readAll();
        benchmark::DoNotOptimize(bytes);
    }
    state.SetBytesProcessed(state.iterations() * f.bytes.size());
}
BENCHMARK(BM_RawRead)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
