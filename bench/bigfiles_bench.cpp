// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
// Readers of outside files on inputs of 8, 16 and 32 MB: a card, the player's
// playlist, a ".pro" list, M3U and PLS lists and a sectioned settings file, each
// once of many ordinary lines and once of one line that runs through the whole
// file (what an unpacked zip bomb leaves). The time per byte must not grow with
// the size: the complexity fit at the end of each family should say O(N), and
// the raw read of the same file gives the floor.
#include "database/cardfile.h"
#include "foundations/settingsstore.h"
#include "playlists/fadetypes.h"
#include "playlists/foreignlists.h"
#include "playlists/playlist.h"
#include "playlists/prolist.h"

#include <benchmark/benchmark.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <map>
#include <memory>

using namespace spotrel;

namespace {

using TMaker = std::function<QByteArray(qsizetype size)>;
using TReader = std::function<bool(const QString &file)>;

// @p block repeated after @p head until the text holds @p size bytes, then @p tail.
QByteArray Repeat(const QByteArray &head, const QByteArray &block, qsizetype size,
                  const QByteArray &tail = QByteArray())
{
    QByteArray bytes = head;
    bytes.reserve(size + block.size() + tail.size());
    while (bytes.size() < size)
        bytes += block;
    return bytes + tail;
}

// One line of @p size bytes after @p head ("Key="), then @p tail.
QByteArray LongLine(const QByteArray &head, qsizetype size, const QByteArray &tail)
{
    return head + QByteArray(size, 'x') + tail;
}

// The file of one shape and size, written once and kept while that benchmark runs.
const QString &FileOf(const std::string &shape, qsizetype size, const TMaker &make)
{
    static QTemporaryDir dir;
    static std::map<std::string, QString> current;
    const std::string key = shape + '-' + std::to_string(size);
    QString &path = current[shape];
    const QString wanted = dir.filePath(QString::fromStdString(key));
    if (path != wanted) {
        if (!path.isEmpty())
            QFile::remove(path);
        path = wanted;
        QFile f(path);
        const QByteArray bytes = make(size);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
    }
    return path;
}

void ReadBig(benchmark::State &state, const std::string &shape, const TMaker &make, const TReader &read)
{
    const qsizetype size = qsizetype(state.range(0)) << 20;
    const QString &file = FileOf(shape, size, make);
    for (auto _ : state)
        if (!read(file))
            state.SkipWithError("the reader failed");
    state.SetBytesProcessed(state.iterations() * size);
    state.SetComplexityN(size);
}

void Sizes(benchmark::internal::Benchmark *b)
{
    b->Arg(8)->Arg(16)->Arg(32)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);
}

bool RawRead(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) && !f.readAll().isEmpty();
}

QByteArray FileBytes(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ---- cards

const QByteArray kCardHead = "[Header]\r\nDescription=Big\r\nTimesCount=0\r\n";

// Airings every half hour, day after day from 01.01.2026, every third with its
// own position: sorted, as the program writes them.
QByteArray CardPlan(qsizetype size)
{
    QByteArray bytes = kCardHead + "[Files]\r\nPath=a.mp3\r\nTitle=A\r\n[MaskTimes]\r\n";
    bytes.reserve(size + 100);
    QDate date(2026, 1, 1);
    for (int n = 0; bytes.size() < size; ++n) {
        const int slot = n % 48;
        bytes += QStringLiteral("Time=%1:%2:00\r\nDate=%3\r\n")
                     .arg(slot / 2, 2, 10, QChar(u'0'))
                     .arg(slot % 2 * 30, 2, 10, QChar(u'0'))
                     .arg(date.toString(u"dd.MM.yyyy"))
                     .toLatin1();
        if (n % 3 == 0)
            bytes += "Position=2\r\n";
        bytes += "\r\n";
        if (slot == 47)
            date = date.addDays(1);
    }
    return bytes;
}

QByteArray CardLine(qsizetype size)
{
    return LongLine(kCardHead + "ExtInfo=", size, "\r\nPriority=1\r\n[Files]\r\n");
}

bool CardHeader(const QString &file)
{
    TCardRec card;
    return ReadCardHeader(file, card, TCardEnv{QDir::tempPath() + u'/', nullptr});
}

bool CardWhole(const QString &file)
{
    TCardRec card;
    return ReadCard(file, card, TCardEnv{QDir::tempPath() + u'/', nullptr});
}

void BM_RawRead(benchmark::State &s) { ReadBig(s, "raw", CardPlan, RawRead); }
void BM_CardPlanWhole(benchmark::State &s) { ReadBig(s, "card-plan", CardPlan, CardWhole); }
void BM_CardPlanHeader(benchmark::State &s) { ReadBig(s, "card-plan", CardPlan, CardHeader); }
void BM_CardLineHeader(benchmark::State &s) { ReadBig(s, "card-line", CardLine, CardHeader); }
void BM_CardLineWhole(benchmark::State &s) { ReadBig(s, "card-line", CardLine, CardWhole); }
BENCHMARK(BM_RawRead)->Apply(Sizes);
BENCHMARK(BM_CardPlanWhole)->Apply(Sizes);
BENCHMARK(BM_CardPlanHeader)->Apply(Sizes);
BENCHMARK(BM_CardLineHeader)->Apply(Sizes);
BENCHMARK(BM_CardLineWhole)->Apply(Sizes);

// ---- player playlists

const QByteArray kListHead = "[Header]\r\nDescription=Big\r\nListType=Jin\r\nStartTime=14:00:00\r\n\r\n[Files]\r\n";

QByteArray ListEntries(qsizetype size)
{
    return Repeat(kListHead,
                  "Path=Music\\Artist\\Song.mp3\r\nTime=00:03:15,5\r\nUseTime=FALSE\r\n"
                  "Title=Artist - Song\r\nPlayListType=Jin\r\nFilePropType=*\r\nVolume=80\r\n"
                  "InStart=0,5\r\nMix=1,5\r\n#\r\n",
                  size);
}

QByteArray ListLine(qsizetype size)
{
    return LongLine(kListHead + "Path=a.mp3\r\nTitle=", size, "\r\nPath=b.mp3\r\n");
}

bool PlayList(const QString &file)
{
    TPlayListRec rec;
    return ReadPlayList(file, rec, TPlayListEnv{DefaultFadeTypes(), {}}) && !rec.Files.isEmpty();
}

void BM_PlayListEntries(benchmark::State &s) { ReadBig(s, "list-entries", ListEntries, PlayList); }
void BM_PlayListLine(benchmark::State &s) { ReadBig(s, "list-line", ListLine, PlayList); }
BENCHMARK(BM_PlayListEntries)->Apply(Sizes);
BENCHMARK(BM_PlayListLine)->Apply(Sizes);

// ---- ".pro" lists

const QByteArray kProHead = "[Header]\r\nDescription=Big\r\n[Files]\r\n";

QByteArray ProEntries(qsizetype size)
{
    return Repeat(kProHead, "Path=Music\\Song.mp3\r\nTime=00:03:15,5\r\nTitle=Song\r\n", size);
}

QByteArray ProLine(qsizetype size)
{
    return LongLine(kProHead + "Path=a.mp3\r\nTitle=", size, "\r\nPath=b.mp3\r\n");
}

bool ProList(const QString &file)
{
    TProListRec rec;
    return ReadProList(file, rec, DefaultFadeTypes()) && !rec.Files.isEmpty();
}

void BM_ProListEntries(benchmark::State &s) { ReadBig(s, "pro-entries", ProEntries, ProList); }
void BM_ProListLine(benchmark::State &s) { ReadBig(s, "pro-line", ProLine, ProList); }
BENCHMARK(BM_ProListEntries)->Apply(Sizes);
BENCHMARK(BM_ProListLine)->Apply(Sizes);

// ---- M3U and PLS (titles given, so no audio file is opened)

QString NoTitle(const QString &)
{
    return QStringLiteral("t");
}

QByteArray M3UEntries(qsizetype size)
{
    return Repeat("#EXTM3U\r\n", "#EXTINF:195,Artist - Song\r\nMusic\\Artist\\Song.mp3\r\n", size);
}

QByteArray M3ULine(qsizetype size)
{
    return LongLine("#EXTM3U\r\n#EXTINF:1,", size, "\r\na.mp3\r\n");
}

bool M3U(const QString &file)
{
    TFileItem proto;
    InitFileItem(proto);
    return !ParseM3U(FileBytes(file), file, proto, NoTitle).isEmpty();
}

QByteArray PlsEntries(qsizetype size)
{
    QByteArray bytes = "[playlist]\r\n";
    bytes.reserve(size + 100);
    for (int n = 1; bytes.size() < size; ++n) {
        const QByteArray i = QByteArray::number(n);
        bytes += "File" + i + "=Music\\Song.mp3\r\nTitle" + i + "=Song\r\nLength" + i + "=195\r\n";
    }
    return bytes + "NumberOfEntries=1\r\nVersion=2\r\n";
}

QByteArray PlsLine(qsizetype size)
{
    return LongLine("[playlist]\r\nFile1=a.mp3\r\nTitle1=", size, "\r\nNumberOfEntries=1\r\n");
}

bool Pls(const QString &file)
{
    TFileItem proto;
    InitFileItem(proto);
    return !ParsePls(FileBytes(file), file, proto, NoTitle).isEmpty();
}

void BM_M3UEntries(benchmark::State &s) { ReadBig(s, "m3u-entries", M3UEntries, M3U); }
void BM_M3ULine(benchmark::State &s) { ReadBig(s, "m3u-line", M3ULine, M3U); }
void BM_PlsEntries(benchmark::State &s) { ReadBig(s, "pls-entries", PlsEntries, Pls); }
void BM_PlsLine(benchmark::State &s) { ReadBig(s, "pls-line", PlsLine, Pls); }
BENCHMARK(BM_M3UEntries)->Apply(Sizes);
BENCHMARK(BM_M3ULine)->Apply(Sizes);
BENCHMARK(BM_PlsEntries)->Apply(Sizes);
BENCHMARK(BM_PlsLine)->Apply(Sizes);

// ---- sectioned settings files

QByteArray IniLines(qsizetype size)
{
    QByteArray bytes;
    bytes.reserve(size + 100);
    for (int n = 0; bytes.size() < size; ++n) {
        if (n % 100 == 0)
            bytes += "[Section" + QByteArray::number(n / 100) + "]\r\n";
        bytes += "Key" + QByteArray::number(n) + "=Value number " + QByteArray::number(n) + "\r\n";
    }
    return bytes;
}

QByteArray IniLine(qsizetype size)
{
    return LongLine("[Spotrel]\r\nText=", size, "\r\nLast=1\r\n");
}

bool Ini(const QString &file)
{
    const TIniFile32 ini(file);
    return ini.LoadError().isEmpty() && ini.SectionExists(u"Spotrel") != ini.SectionExists(u"Section0");
}

void BM_IniLines(benchmark::State &s) { ReadBig(s, "ini-lines", IniLines, Ini); }
void BM_IniLine(benchmark::State &s) { ReadBig(s, "ini-line", IniLine, Ini); }
BENCHMARK(BM_IniLines)->Apply(Sizes);
BENCHMARK(BM_IniLine)->Apply(Sizes);

} // namespace

BENCHMARK_MAIN();
