// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
// One busy day's as-run log (165 spots among 820 music lines, the mean day of
// 60,000 spot and 300,000 music lines a year): read through the shipped CSV
// template and matched against its plan, against reading the same bytes as
// lines and nothing more.
#include "asrun/importformat.h"
#include "asrun/matching.h"
#include "foundations/linefile.h"
#include "foundations/textcodec.h"
#include "foundations/valueformat.h"

#include <benchmark/benchmark.h>

#include <QDate>

using namespace spotrel;

namespace {

constexpr int kSpots = 165;
constexpr int kMusic = 820;

struct Fixture
{
    TImportFormat format;
    QByteArray log;
    TAiringArray planned;
    QStringList cardFiles;
    double day = DateToDays(QDate(2026, 12, 15));

    Fixture()
    {
        QString error;
        // The shipped CSV template is read from the source tree, so these rounds measure that
        // template's field rules.
        LoadImportFormat(QStringLiteral(SPOTREL_SOURCE_DIR "/data/ImportFormats/import_csv.xml"), &format, &error);
        QStringList lines{QStringLiteral("Дата;Время;Длительность, с;Блок;Название;Исполнитель;Файл;Id")};
        int spot = 0;
        for (int i = 0; i < kSpots + kMusic; ++i) {
            // Each line comes one minute after the one before, from 06:00:00, so the 985th and
            // last line is logged at 22:24:00.
            const int second = 6 * 3600 + i * 60;
            const QString time = QStringLiteral("%1:%2:%3").arg(second / 3600, 2, 10, QLatin1Char('0'))
                                     .arg(second / 60 % 60, 2, 10, QLatin1Char('0')).arg(second % 60, 2, 10, QLatin1Char('0'));
            // Every sixth line is a spot: i = 0, 6, …, 984 gives exactly 165 spots, and the other
            // 820 lines are music.
            const bool isSpot = i % 6 == 0 && spot < kSpots;
            if (isSpot) {
                TAiring a;
                a.Card = QStringLiteral("%1.card").arg(spot, 4, 10, QLatin1Char('0'));
                // Only 40 audio files are shared by the spots. The log names them under D:\Ads
                // while the plan uses /srv/ads, and the path pair passed to MatchDay relates the
                // two.
                a.File = QStringLiteral("/srv/ads/%1.wav").arg(spot % 40);
                // Each spot is planned 20 seconds before its logged time and lasts 30 seconds,
                // both as fractions of a day.
                a.Planned = day + (second - 20) / 86400.0;
                a.Length = 30 / 86400.0;
                // The id is built from the same card, day and time that the plan entry holds, so
                // the log lines that carry it name this exact airing.
                a.Id = AiringId({a.Card, day, (second - 20) / 86400.0, 1, 1});
                planned.append(a);
                cardFiles.append(a.File);
                // Every third spot line carries its id; the rest are matched by file and time.
                lines << QStringLiteral("15.12.2026;%1;30,0;Утро;\"Спот %2; скидки\";;D:\\Ads\\%3.wav;%4")
                             .arg(time).arg(spot).arg(spot % 40).arg(spot % 3 == 0 ? a.Id : QString());
                ++spot;
            } else {
                lines << QStringLiteral("15.12.2026;%1;215,4;Утро;Песня %2;Исполнитель;D:\\Music\\%2.mp3;").arg(time).arg(i);
            }
        }
        // The log is the lines joined with CRLF and encoded to CP1251. It is built once and then
        // read unchanged by every benchmark.
        log = ToCp1251(JoinLinesCrLf(lines));
    }
};

Fixture &Data()
{
    // The fixture is built on first use and shared by all three benchmarks, so building it is not
    // part of any timed round.
    static Fixture fixture;
    return fixture;
}

void BM_AsRunRawLines(benchmark::State &state)
{
    const Fixture &f = Data();
    for (auto _ : state) {
        // This is the floor: split the bytes into lines and decode each one, with no field parsing
        // and no matching.
        TByteLineCursor cursor{f.log.constData(), f.log.constData() + f.log.size()};
        QByteArrayView line;
        qsizetype total = 0;
        while (cursor.Next(line))
            total += FromCp1251(line).size();
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_AsRunRawLines)->Unit(benchmark::kMillisecond);

void BM_AsRunRead(benchmark::State &state)
{
    const Fixture &f = Data();
    for (auto _ : state) {
        // This is the read alone: the template's field parse of every line, with no plan involved.
        const TAsRunRead read = ReadAsRun(f.log, QStringLiteral("2026-12-15.csv"), f.format);
        benchmark::DoNotOptimize(read.Records.size());
    }
}
BENCHMARK(BM_AsRunRead)->Unit(benchmark::kMillisecond);

void BM_AsRunReadAndMatch(benchmark::State &state)
{
    const Fixture &f = Data();
    for (auto _ : state) {
        const TAsRunRead read = ReadAsRun(f.log, QStringLiteral("2026-12-15.csv"), f.format);
        // The read is repeated inside the round, so this time is the read plus the match of the
        // 165 planned airings against the records.
        const TMatchResult result = MatchDay(f.day, f.planned, read.Records, f.cardFiles,
                                             {30 * 60, 60, 0.9, {{QStringLiteral("D:\\Ads"), QStringLiteral("/srv/ads")}}});
        benchmark::DoNotOptimize(result.Lines.size());
    }
}
BENCHMARK(BM_AsRunReadAndMatch)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
