// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "database/cardfile.h"

#include "database/referencelists.h"
#include "foundations/atomicfile.h"
#include "foundations/settingsstore.h"
#include "foundations/storedpath.h"
#include "foundations/textcodec.h"
#include "foundations/timetext.h"
#include "foundations/valueformat.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>

namespace spotrel {

namespace {

// The card base is read at every start and every reload, thousands of files at a
// time, so the reader works on the raw bytes: keys are ASCII and compared there,
// and only the values that end up as text are decoded.

constexpr double kMsPerDay = 86400000.0;

const std::array<char16_t, 256> &Cp1251Table()
{
    static const std::array<char16_t, 256> table = [] {
        std::array<char16_t, 256> t {};
        for (int b = 0; b < 256; ++b) {
            const char byte = char(b);
            const QString s = FromCp1251(QByteArrayView(&byte, 1));
            t[size_t(b)] = s.size() == 1 ? s.front().unicode() : u'\uFFFD';
        }
        return t;
    }();
    return table;
}

QString Decode(QByteArrayView bytes)
{
    const auto &table = Cp1251Table();
    QString s(bytes.size(), Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(s.data());
    for (qsizetype i = 0; i < bytes.size(); ++i)
        out[i] = table[uchar(bytes[i])];
    return s;
}

// The blanks QString::trimmed removes, as cp1251 bytes (0xA0 is the no-break space).
inline bool IsBlank(uchar c)
{
    return c == ' ' || (c >= 0x09 && c <= 0x0D) || c == 0xA0;
}

QByteArrayView Trim(QByteArrayView v)
{
    qsizetype b = 0;
    qsizetype e = v.size();
    while (b < e && IsBlank(uchar(v[b])))
        ++b;
    while (e > b && IsBlank(uchar(v[e - 1])))
        --e;
    return v.sliced(b, e - b);
}

inline char Lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c + ('a' - 'A')) : c;
}

// @p lowerKey is an ASCII key in lower case.
bool KeyIs(QByteArrayView key, const char *lowerKey)
{
    const qsizetype n = qsizetype(std::strlen(lowerKey));
    if (key.size() != n)
        return false;
    for (qsizetype i = 0; i < n; ++i)
        if (Lower(key[i]) != lowerKey[i])
            return false;
    return true;
}

bool LineIs(QByteArrayView line, const char *lowerLine)
{
    return KeyIs(line, lowerLine);
}

// Lines end with CR LF, a lone CR or a lone LF, as everywhere else.
struct LineReader
{
    const char *p;
    const char *end;
    int number = 0;

    bool Next(QByteArrayView &line)
    {
        if (p >= end)
            return false;
        const char *s = p;
        while (p < end && *p != '\r' && *p != '\n')
            ++p;
        line = QByteArrayView(s, p - s);
        if (p < end) {
            if (*p == '\r' && p + 1 < end && p[1] == '\n')
                p += 2;
            else
                ++p;
        }
        ++number;
        return true;
    }
};

struct KeyValue
{
    QByteArrayView key;
    QByteArrayView value;
};

// False for a line without "=": such a line names nothing.
bool SplitLine(QByteArrayView line, KeyValue &kv)
{
    const void *eq = std::memchr(line.data(), '=', size_t(line.size()));
    if (!eq)
        return false;
    const qsizetype at = static_cast<const char *>(eq) - line.data();
    kv.key = Trim(line.first(at));
    kv.value = Trim(line.sliced(at + 1));
    return true;
}

QString TextValue(QByteArrayView value, qsizetype width)
{
    return Decode(value.first(std::min(value.size(), width)));
}

// Whole numbers: the plain decimal form directly, every other form the
// settings store accepts through its own reader.
std::optional<int> IntValue(QByteArrayView v)
{
    if (!v.isEmpty() && v.size() <= 11) {
        qsizetype i = 0;
        const bool negative = v[0] == '-';
        if (negative)
            ++i;
        if (i < v.size()) {
            qint64 n = 0;
            bool digits = true;
            for (; i < v.size(); ++i) {
                const char c = v[i];
                if (c < '0' || c > '9') {
                    digits = false;
                    break;
                }
                n = n * 10 + (c - '0');
            }
            if (digits) {
                if (negative)
                    n = -n;
                if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
                    return std::nullopt;
                return int(n);
            }
        }
    }
    if (v.size() > 64)
        return std::nullopt;
    const auto n = TextToInteger(Decode(v));
    if (!n || *n < std::numeric_limits<int>::min() || *n > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(*n);
}

int IntOrZero(QByteArrayView v)
{
    return IntValue(v).value_or(0);
}

// Reads 1..max ASCII digits from v[i]; advances i.
bool Digits(QByteArrayView v, qsizetype &i, int minCount, int maxCount, int &out)
{
    int n = 0;
    int count = 0;
    while (i < v.size() && count < maxCount && v[i] >= '0' && v[i] <= '9') {
        n = n * 10 + (v[i] - '0');
        ++i;
        ++count;
    }
    out = n;
    return count >= minCount;
}

// "d.m.yyyy" with a four-digit year directly; the other forms through the shared reader.
std::optional<double> DateValue(QByteArrayView v)
{
    qsizetype i = 0;
    int d = 0, m = 0, y = 0;
    if (Digits(v, i, 1, 2, d) && i < v.size() && v[i] == '.' && (++i, Digits(v, i, 1, 2, m))
        && i < v.size() && v[i] == '.') {
        ++i;
        const qsizetype yearStart = i;
        if (Digits(v, i, 3, 4, y) && i == v.size() && i - yearStart >= 3) {
            const QDate date(y, m, d);
            if (!date.isValid())
                return std::nullopt;
            return DateToDays(date);
        }
    }
    if (v.size() > 64)
        return std::nullopt;
    return TextToDate(Decode(v));
}

// "hh:nn:ss" directly, computed the way the shared time reader computes it;
// everything else through that reader.
std::optional<double> TimeValue(QByteArrayView v)
{
    if (v.size() == 8 && v[2] == ':' && v[5] == ':') {
        qsizetype i = 0;
        int h = 0, n = 0, s = 0;
        if (Digits(v, i, 2, 2, h) && ++i && Digits(v, i, 2, 2, n) && ++i && Digits(v, i, 2, 2, s)
            && h < 24 && n < 60 && s < 60) {
            const qint64 ms = (qint64(h) * 3600 + n * 60 + s) * 1000;
            return RoundToMs(double(ms) / kMsPerDay);
        }
    }
    if (v.size() > 64)
        return std::nullopt;
    return ParseTimeText(Decode(v));
}

// Header times of older versions were written with dots: "01.30.00".
std::optional<double> HeaderTimeValue(QByteArrayView v)
{
    if (!v.contains('.'))
        return TimeValue(v);
    QByteArray fixed = v.toByteArray();
    fixed.replace('.', ':');
    return TimeValue(fixed);
}

std::optional<double> FloatValue(QByteArrayView v)
{
    if (v.size() > 64)
        return std::nullopt;
    return TextToFloat(Decode(v));
}

void SetIf(double &field, std::optional<double> value)
{
    if (value)
        field = *value;
}

void ApplyHeaderLine(TCardRec &card, QByteArrayView key, QByteArrayView value)
{
    if (key.isEmpty())
        return;
    switch (Lower(key[0])) {
    case 'c':
        if (KeyIs(key, "checked"))
            card.Checked = TextToBool(Decode(value));
        else if (KeyIs(key, "contract"))
            card.Contract = TextValue(value, kCardTextWidth);
        else if (KeyIs(key, "creationdate"))
            SetIf(card.CreationDate, DateValue(value));
        break;
    case 'd':
        if (KeyIs(key, "description"))
            card.Description = TextValue(value, kCardTextWidth);
        else if (KeyIs(key, "disc%"))
            card.DiscPercent = TextToBool(Decode(value));
        break;
    case 'e':
        if (KeyIs(key, "extinfo"))
            card.ExtInfo.append(TextValue(value, kCardInfoLineWidth));
        break;
    case 'f':
        if (KeyIs(key, "filestime"))
            SetIf(card.FilesTime, HeaderTimeValue(value));
        else if (KeyIs(key, "filescount"))
            card.FilesCount = IntOrZero(value);
        else if (KeyIs(key, "firm"))
            card.Firm = TextValue(value, kCardTextWidth);
        break;
    case 'g':
        if (KeyIs(key, "group"))
            card.Group = TextValue(value, kCardShortTextWidth);
        else if (KeyIs(key, "gridtemplet"))
            card.GridTemplet = TextValue(value, kCardShortTextWidth);
        break;
    case 'l':
        if (KeyIs(key, "listpos"))
            card.Priority = IntOrZero(value);
        break;
    case 'm':
        if (KeyIs(key, "manager"))
            card.Manager = TextValue(value, kCardTextWidth);
        break;
    case 'p':
        if (KeyIs(key, "priority"))
            card.Priority = IntOrZero(value);
        else if (KeyIs(key, "position"))
            card.Position = IntOrZero(value);
        else if (KeyIs(key, "paytype"))
            card.PayType = IntOrZero(value);
        else if (KeyIs(key, "paydate"))
            SetIf(card.PayDate, DateValue(value));
        else if (KeyIs(key, "payinfo"))
            card.PayInfo.append(TextValue(value, kCardInfoLineWidth));
        else if (KeyIs(key, "price"))
            SetIf(card.Price, FloatValue(value));
        else if (KeyIs(key, "pricecreate"))
            SetIf(card.PriceCreate, FloatValue(value));
        else if (KeyIs(key, "pricedisc"))
            SetIf(card.PriceDisc, FloatValue(value));
        else if (KeyIs(key, "price_payed"))
            SetIf(card.Price_Payed, FloatValue(value));
        break;
    case 's':
        if (KeyIs(key, "startdate"))
            SetIf(card.StartDate, DateValue(value));
        else if (KeyIs(key, "starttime"))
            SetIf(card.StartTime, HeaderTimeValue(value));
        else if (KeyIs(key, "stopdate"))
            SetIf(card.StopDate, DateValue(value));
        else if (KeyIs(key, "stoptime"))
            SetIf(card.StopTime, HeaderTimeValue(value));
        else if (KeyIs(key, "section"))
            card.Section = TextValue(value, kCardShortTextWidth);
        break;
    case 't':
        if (KeyIs(key, "timescount"))
            card.TimesCount = IntOrZero(value);
        else if (KeyIs(key, "tax"))
            SetIf(card.Tax, FloatValue(value));
        else if (KeyIs(key, "tax2"))
            SetIf(card.Tax2, FloatValue(value));
        else if (KeyIs(key, "tax3"))
            SetIf(card.Tax3, FloatValue(value));
        else if (KeyIs(key, "totaldisc"))
            SetIf(card.TotalDisc, FloatValue(value));
        else if (KeyIs(key, "total"))
            SetIf(card.Total, FloatValue(value));
        break;
    case 'u':
        if (KeyIs(key, "usewords"))
            card.UseWords = TextToBool(Decode(value));
        // UseTax, UseTax2 and UseTax3 follow the amounts after the header.
        break;
    case 'w':
        if (KeyIs(key, "wordscount"))
            card.WordsCount = IntOrZero(value);
        break;
    default:
        break;
    }
}

void FinishHeader(TCardRec &card, const QString &file, const TCardEnv &env)
{
    card.FileName = file;
    card.RelName = MakeRelativePath(env.CardFolder, file);
    const QString dash = QStringLiteral("-");
    if (card.Group == dash)
        card.Group.clear();
    if (card.Section == dash)
        card.Section.clear();
    if (card.GridTemplet == dash)
        card.GridTemplet.clear();
    if (env.Lists) {
        AddMissingName(env.Lists->Groups, card.Group);
        AddMissingName(env.Lists->Sections, card.Section);
    }
    card.UseTax = card.Tax != 0;
    card.UseTax2 = card.Tax2 != 0;
    card.UseTax3 = card.Tax3 != 0;
}

enum class Part { Header, Files, Times };

QString LineError(const QString &file, int line, const QString &what)
{
    return QStringLiteral("\"%1\", line %2: %3").arg(QDir::toNativeSeparators(file)).arg(line).arg(what);
}

// The header of a card rarely passes a few hundred bytes, while the files and
// the media plan can be long: the header reader stops at the first of them.
bool ReadHeaderBytes(const QString &file, QByteArray &bytes, QString *error)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Cannot read \"%1\": %2").arg(QDir::toNativeSeparators(file), f.errorString());
        return false;
    }
    constexpr qint64 kChunk = 4096;
    qsizetype scanned = 0; // bytes before the start of the first unfinished line
    for (;;) {
        const qsizetype old = bytes.size();
        bytes.resize(old + kChunk);
        const qint64 got = f.read(bytes.data() + old, kChunk);
        if (got < 0) {
            if (error)
                *error = QStringLiteral("Cannot read \"%1\": %2").arg(QDir::toNativeSeparators(file), f.errorString());
            return false;
        }
        bytes.resize(old + got);
        if (got == 0)
            return true;
        LineReader reader {bytes.constData() + scanned, bytes.constData() + bytes.size()};
        QByteArrayView line;
        while (reader.Next(line)) {
            if (reader.p == reader.end && line.end() == reader.end)
                break; // the last line may continue in the next chunk
            if (LineIs(line, "[files]") || LineIs(line, "[masktimes]"))
                return true;
            scanned = reader.p - bytes.constData();
        }
    }
}

bool ReadAllBytes(const QString &file, QByteArray &bytes, QString *error)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Cannot read \"%1\": %2").arg(QDir::toNativeSeparators(file), f.errorString());
        return false;
    }
    bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        if (error)
            *error = QStringLiteral("Cannot read \"%1\": %2").arg(QDir::toNativeSeparators(file), f.errorString());
        return false;
    }
    return true;
}

} // namespace

void InitCard(TCardRec &card)
{
    card = TCardRec();
}

bool ParseCard(QByteArrayView bytes, const QString &file, TCardRec &card, const TCardEnv &env,
               bool headerOnly, QString *error)
{
    TCardRec c;
    LineReader reader {bytes.data(), bytes.data() + bytes.size()};
    Part part = Part::Header;
    QByteArrayView line;
    KeyValue kv;
    TFileItem *entry = nullptr;
    TCardTimeRec *time = nullptr;
    while (reader.Next(line)) {
        if (line.size() >= 7 && line[0] == '[') {
            if (LineIs(line, "[files]")) {
                if (headerOnly)
                    break;
                part = Part::Files;
                entry = nullptr;
                continue;
            }
            if (LineIs(line, "[masktimes]")) {
                if (headerOnly)
                    break;
                part = Part::Times;
                time = nullptr;
                continue;
            }
        }
        if (!SplitLine(line, kv))
            continue;
        switch (part) {
        case Part::Header:
            ApplyHeaderLine(c, kv.key, kv.value);
            break;
        case Part::Files: {
            if (KeyIs(kv.key, "path")) {
                c.Files.append(TFileItem());
                entry = &c.Files.back();
                InitFileItem(*entry);
            }
            if (!entry)
                break;
            QString why;
            if (!ApplyFileItemKey(*entry, Decode(kv.key), Decode(kv.value), file, &why)) {
                if (error)
                    *error = LineError(file, reader.number, why);
                return false;
            }
            break;
        }
        case Part::Times:
            if (KeyIs(kv.key, "time")) {
                const std::optional<double> t = kv.value.size() == 5
                                                    ? TimeValue(kv.value.toByteArray() + ":00")
                                                    : TimeValue(kv.value);
                if (!t) {
                    if (error)
                        *error = LineError(file, reader.number,
                                           QStringLiteral("unreadable time \"%1\"")
                                               .arg(TextValue(kv.value, 64)));
                    return false;
                }
                c.MaskTimes.append(TCardTimeRec());
                time = &c.MaskTimes.back();
                time->Time = *t;
            } else if (!time) {
                // lines before the first airing belong to none
            } else if (KeyIs(kv.key, "date")) {
                const std::optional<double> d = DateValue(kv.value);
                if (!d) {
                    if (error)
                        *error = LineError(file, reader.number,
                                           QStringLiteral("unreadable date \"%1\"")
                                               .arg(TextValue(kv.value, 64)));
                    return false;
                }
                time->Date = *d;
            } else if (KeyIs(kv.key, "position")) {
                const int p = IntOrZero(kv.value);
                if (p >= kPositionBeforeStartJingle && p <= kPositionAfterStopJingle) {
                    time->PositionSet = true;
                    time->Position = p;
                }
            } else if (KeyIs(kv.key, "priority")) {
                time->PrioritySet = true;
                time->Priority = IntOrZero(kv.value);
            }
            break;
        }
    }
    FinishHeader(c, file, env);
    if (!headerOnly) {
        NormaliseCard(c);
        c.Loaded = true;
    }
    card = std::move(c);
    return true;
}

bool ReadCardHeader(const QString &file, TCardRec &card, const TCardEnv &env, QString *error)
{
    InitCard(card);
    QByteArray bytes;
    if (!ReadHeaderBytes(file, bytes, error))
        return false;
    ParseCard(bytes, file, card, env, true, error);
    if (card.Description.trimmed().isEmpty()) {
        if (error)
            error->clear();
        return false;
    }
    return true;
}

bool ReadCard(const QString &file, TCardRec &card, const TCardEnv &env, QString *error)
{
    QByteArray bytes;
    if (!ReadAllBytes(file, bytes, error))
        return false;
    return ParseCard(bytes, file, card, env, false, error);
}

void NormaliseCard(TCardRec &card)
{
    TCardTimeRecArray &times = card.MaskTimes;
    std::stable_sort(times.begin(), times.end(), [](const TCardTimeRec &a, const TCardTimeRec &b) {
        return a.Date + a.Time < b.Date + b.Time;
    });
    // A later airing on the same day and second as the one before it is a
    // duplicate; comparing each entry with its sorted neighbour and compacting
    // once keeps this linear however many duplicates a file holds.
    if (times.size() > 1) {
        std::vector<char> drop(size_t(times.size()), 0);
        for (qsizetype i = times.size() - 1; i >= 1; --i) {
            const TCardTimeRec &a = times[i - 1];
            const TCardTimeRec &b = times[i];
            if (RoundToSecond(a.Time) == RoundToSecond(b.Time) && std::trunc(a.Date) == std::trunc(b.Date))
                drop[size_t(i)] = 1;
        }
        qsizetype kept = 0;
        for (qsizetype i = 0; i < times.size(); ++i)
            if (!drop[size_t(i)])
                times[kept++] = times[i];
        times.resize(kept);
    }
    if (times.isEmpty()) {
        card.StartDate = card.StartTime = card.StopDate = card.StopTime = 0;
    } else {
        card.StartDate = times.front().Date;
        card.StartTime = times.front().Time;
        card.StopDate = times.back().Date;
        card.StopTime = times.back().Time;
    }
    card.TimesCount = int(times.size());
    card.FilesCount = int(card.Files.size());
}

QByteArray CardToBytes(const QString &file, const TCardRec &card)
{
    TSPStringList lines;
    lines.reserve(48 + card.Files.size() * 8 + card.MaskTimes.size() * 3);
    const auto add = [&lines](const char *key, const QString &value) {
        lines.append(QLatin1StringView(key) + value);
    };
    add("[Header]", {});
    add("FilesTime=", TimeText(card.FilesTime));
    add("Description=", card.Description);
    add("StartDate=", DateToText(card.StartDate));
    add("StartTime=", TimeText(card.StartTime));
    add("StopDate=", DateToText(card.StopDate));
    add("StopTime=", TimeText(card.StopTime));
    add("TimesCount=", QString::number(card.TimesCount));
    add("FilesCount=", QString::number(card.FilesCount));
    add("WordsCount=", QString::number(card.WordsCount));
    add("Position=", QString::number(card.Position));
    add("Priority=", QString::number(card.Priority));
    add("Checked=", BoolToText(card.Checked));
    add("PayDate=", DateToText(card.PayDate));
    add("CreationDate=", DateToText(card.CreationDate));
    add("Firm=", card.Firm);
    add("Manager=", card.Manager);
    add("Contract=", card.Contract);
    add("Group=", card.Group);
    add("Section=", card.Section);
    add("GridTemplet=", card.GridTemplet);
    for (const QString &line : card.ExtInfo)
        add("ExtInfo=", line);
    add("Price=", FloatToText(card.Price));
    add("TotalDisc=", FloatToText(card.TotalDisc));
    add("PriceDisc=", FloatToText(card.PriceDisc));
    add("PriceCreate=", FloatToText(card.PriceCreate));
    add("Tax=", FloatToText(card.Tax));
    add("Tax2=", FloatToText(card.Tax2));
    add("Tax3=", FloatToText(card.Tax3));
    add("Total=", FloatToText(card.Total));
    add("Disc%=", BoolToText(card.DiscPercent));
    add("UseWords=", BoolToText(card.UseWords));
    add("UseTax=", BoolToText(card.UseTax));
    add("UseTax2=", BoolToText(card.UseTax2));
    add("UseTax3=", BoolToText(card.UseTax3));
    add("Price_Payed=", FloatToText(card.Price_Payed));
    add("PayType=", QString::number(card.PayType));
    for (const QString &line : card.PayInfo)
        add("PayInfo=", line);
    lines.append(QString());
    lines.append(QStringLiteral("[Files]"));
    for (const TFileItem &f : card.Files)
        WriteFileItem(lines, file, f);
    lines.append(QString());
    lines.append(QStringLiteral("[MaskTimes]"));
    for (const TCardTimeRec &t : card.MaskTimes) {
        add("Time=", TimeText(t.Time));
        add("Date=", DateToText(t.Date));
        if (t.PositionSet)
            add("Position=", QString::number(t.Position));
        if (t.PrioritySet)
            add("Priority=", QString::number(t.Priority));
        lines.append(QString());
    }
    return lines.ToBytes();
}

bool WriteCard(const QString &file, TCardRec &card, QString *error)
{
    if (!card.Loaded && QFileInfo::exists(file)) {
        if (error)
            *error = QStringLiteral("\"%1\": the card's files and media plan were not read; "
                                    "writing it would drop them")
                         .arg(QDir::toNativeSeparators(file));
        return false;
    }
    NormaliseCard(card);
    const QByteArray bytes = CardToBytes(file, card);
    const QString folder = QFileInfo(file).absolutePath();
    if (!QDir().mkpath(folder)) {
        if (error)
            *error = QStringLiteral("Cannot create the folder of \"%1\"").arg(QDir::toNativeSeparators(file));
        return false;
    }
    if (!WriteFileAtomic(file, bytes, error))
        return false;
    card.Loaded = true;
    return true;
}

} // namespace spotrel
