// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
// The sectioned store on a big file: read, look up every key, rewrite; against
// a plain scan of the same lines read once.
#include "foundations/settingsstore.h"
#include "foundations/textcodec.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

using namespace spotrel;

namespace {

constexpr int kSections = 100;
constexpr int kKeysPerSection = 49; // with headers and blank lines: 5,000 lines

struct Fixture
{
    QTemporaryDir dir;
    QString path;
    QList<QPair<QString, QString>> keys; // section, key

    Fixture()
    {
        path = dir.filePath(QStringLiteral("big.ini"));
        QStringList lines;
        for (int s = 0; s < kSections; ++s) {
            const QString section = QStringLiteral("Раздел %1").arg(s);
            lines << u'[' + section + u']';
            for (int k = 0; k < kKeysPerSection; ++k) {
                const QString key = QStringLiteral("Ключ%1").arg(k);
                lines << key + QStringLiteral("=Значение %1 %2").arg(s).arg(k);
                keys.append({section, key});
            }
            lines << QString();
        }
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(ToCp1251(JoinLinesCrLf(lines)));
    }
};

Fixture &Data()
{
    static Fixture fixture;
    return fixture;
}

// Reads the file and looks up every key through the store.
void BM_IniReadAllKeys(benchmark::State &state)
{
    Fixture &f = Data();
    for (auto _ : state) {
        TIniFile32 ini(f.path);
        qsizetype total = 0;
        for (const auto &[section, key] : f.keys)
            total += ini.ReadString(section, key, QString()).size();
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * f.keys.size());
}
BENCHMARK(BM_IniReadAllKeys)->Unit(benchmark::kMillisecond);

// The same file read once, then every key found by scanning its section's lines:
// what a store without indexes pays.
void BM_PlainScanAllKeys(benchmark::State &state)
{
    Fixture &f = Data();
    for (auto _ : state) {
        TSPStringList lines;
        lines.LoadFromFile(f.path);
        qsizetype total = 0;
        for (const auto &[section, key] : f.keys) {
            const QString header = u'[' + section + u']';
            qsizetype i = 0;
            while (i < lines.size() && lines.at(i).compare(header, Qt::CaseInsensitive) != 0)
                ++i;
            for (++i; i < lines.size() && !IsSectionLine(lines.at(i)); ++i) {
                if (KeyOfLine(lines.at(i)) == key) {
                    total += lines.at(i).size();
                    break;
                }
            }
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * f.keys.size());
}
BENCHMARK(BM_PlainScanAllKeys)->Unit(benchmark::kMillisecond);

// Reading the file alone, for scale.
void BM_ReadLinesOnly(benchmark::State &state)
{
    Fixture &f = Data();
    for (auto _ : state) {
        TSPStringList lines;
        lines.LoadFromFile(f.path);
        benchmark::DoNotOptimize(lines.size());
    }
}
BENCHMARK(BM_ReadLinesOnly)->Unit(benchmark::kMillisecond);

// Read, change one value in every section, rewrite atomically.
void BM_IniRewrite(benchmark::State &state)
{
    Fixture &f = Data();
    int round = 0;
    for (auto _ : state) {
        TIniFile32 ini(f.path);
        for (int s = 0; s < kSections; ++s)
            ini.WriteString(QStringLiteral("Раздел %1").arg(s), u"Ключ0", QString::number(++round));
        benchmark::DoNotOptimize(ini.UpdateFile());
    }
}
BENCHMARK(BM_IniRewrite)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
