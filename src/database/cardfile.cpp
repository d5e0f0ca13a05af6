// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "database/cardfile.h"

#include "database/referencelists.h"
#include "foundations/atomicfile.h"
#include "foundations/linefile.h"
#include "foundations/settingsstore.h"
#include "foundations/storedpath.h"
#include "foundations/textcodec.h"
#include "foundations/timetext.h"
#include "foundations/translation.h"
#include "foundations/valueformat.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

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
template <size_t N>
inline bool KeyIs(QByteArrayView key, const char (&lowerKey)[N])
{
    constexpr qsizetype n = qsizetype(N) - 1;
    if (key.size() != n)
        return false;
    for (qsizetype i = 0; i < n; ++i)
        if (Lower(key[i]) != lowerKey[i])
            return false;
    return true;
}

template <size_t N>
inline bool LineIs(QByteArrayView line, const char (&lowerLine)[N])
{
    return KeyIs(line, lowerLine);
}

// Flags are true only for "TRUE", in any letter case.
inline bool FlagValue(QByteArrayView v)
{
    return KeyIs(v, "true");
}

// Lines end with CR LF, a lone CR or a lone LF, as everywhere else.
using LineReader = TByteLineCursor;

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

// Cut to the field's width; blanks the cut leaves at the end go too, as the
// next read would drop them anyway. Control characters are damage the writer
// would drop: they go here already, so a card reads the same before and after
// a rewrite.
QString TextValue(QByteArrayView value, qsizetype width)
{
    QString text = Decode(Trim(value.first(std::min(value.size(), width))));
    if (!IsOneLineValue(text))
        text = OneLineValue(text).trimmed();
    return text;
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

// Days in month m (1 … 12) of year y.
int MonthLength(int y, int m)
{
    static constexpr int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return kMonthDays[m - 1] + (m == 2 && leap ? 1 : 0);
}

// Days from 30.12.1899 of a valid Gregorian date (year 1 on), as QDate counts them.
std::optional<double> DaysOfDate(int y, int m, int d)
{
    if (y < 1 || m < 1 || m > 12 || d < 1 || d > MonthLength(y, m))
        return std::nullopt;
    // Days from civil (proleptic Gregorian), counted from 01.03.0000.
    const int yy = m <= 2 ? y - 1 : y;
    const int era = yy / 400;
    const int yoe = yy - era * 400;
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const qint64 days = qint64(era) * 146097 + doe - 719468; // days from 01.01.1970
    return double(days + 25569);
}

// "d.m.yyyy" with a three- or four-digit year directly; the other forms
// (two-digit years among them) through the shared reader.
std::optional<double> DateValue(QByteArrayView v)
{
    qsizetype i = 0;
    int d = 0, m = 0, y = 0;
    if (Digits(v, i, 1, 2, d) && i < v.size() && v[i] == '.' && (++i, Digits(v, i, 1, 2, m))
        && i < v.size() && v[i] == '.') {
        ++i;
        const qsizetype yearStart = i;
        if (Digits(v, i, 3, 4, y) && i == v.size() && i - yearStart >= 3)
            return DaysOfDate(y, m, d);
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
            // Whole milliseconds divided by the day are already what rounding
            // to the millisecond would give back.
            const qint64 ms = (qint64(h) * 3600 + n * 60 + s) * 1000;
            return double(ms) / kMsPerDay;
        }
    }
    if (v.size() > 64)
        return std::nullopt;
    return ParseTimeText(Decode(v));
}

inline bool IsDigit(char c)
{
    return unsigned(c - '0') <= 9;
}

// Exactly "hh:nn:ss" within one day; nullopt sends the text the general way.
inline std::optional<double> PlainClock(const char *p)
{
    if (p[2] != ':' || p[5] != ':' || !IsDigit(p[0]) || !IsDigit(p[1]) || !IsDigit(p[3])
        || !IsDigit(p[4]) || !IsDigit(p[6]) || !IsDigit(p[7]))
        return std::nullopt;
    const int h = (p[0] - '0') * 10 + (p[1] - '0');
    const int n = (p[3] - '0') * 10 + (p[4] - '0');
    const int s = (p[6] - '0') * 10 + (p[7] - '0');
    if (h > 23 || n > 59 || s > 59)
        return std::nullopt;
    // Whole milliseconds divided by the day, exactly as the shared reader divides them.
    return double(qint64(h * 3600 + n * 60 + s) * 1000) / kMsPerDay;
}

// "Position=" or "Priority=" with a plain whole number of up to nine digits,
// ending with CR LF; false sends the line the general way.
inline bool PlainWhole(const char *p, qsizetype left, int &value, qsizetype &length)
{
    const char *const end = p + left;
    const char *q = p + 9;
    const bool negative = q < end && *q == '-';
    q += negative ? 1 : 0;
    const char *const first = q;
    const char *const last = end - first > 9 ? first + 9 : end;
    int n = 0;
    while (q < last && IsDigit(*q))
        n = n * 10 + (*q++ - '0');
    if (q == first || end - q < 2 || q[0] != '\r' || q[1] != '\n')
        return false;
    value = negative ? -n : n;
    length = q + 2 - p;
    return true;
}

// Ten bytes equal, compared as two words.
inline bool SameTen(const char *a, const char *b)
{
    quint64 a8, b8;
    quint16 a2, b2;
    std::memcpy(&a8, a, 8);
    std::memcpy(&b8, b, 8);
    std::memcpy(&a2, a + 8, 2);
    std::memcpy(&b2, b + 8, 2);
    return a8 == b8 && a2 == b2;
}

// Exactly "dd.mm.yyyy", a valid date; nullopt sends the text the general way.
inline std::optional<double> PlainDate(const char *p)
{
    if (p[2] != '.' || p[5] != '.' || !IsDigit(p[0]) || !IsDigit(p[1]) || !IsDigit(p[3])
        || !IsDigit(p[4]) || !IsDigit(p[6]) || !IsDigit(p[7]) || !IsDigit(p[8]) || !IsDigit(p[9]))
        return std::nullopt;
    return DaysOfDate((p[6] - '0') * 1000 + (p[7] - '0') * 100 + (p[8] - '0') * 10 + (p[9] - '0'),
                      (p[3] - '0') * 10 + (p[4] - '0'), (p[0] - '0') * 10 + (p[1] - '0'));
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

// Plain decimals ("-1500,5") directly, correctly rounded like the shared reader;
// exponents and the rest through it.
std::optional<double> FloatValue(QByteArrayView v)
{
    if (v.size() > 64)
        return std::nullopt;
    char buffer[64];
    qsizetype n = 0;
    qsizetype i = 0;
    if (i < v.size() && (v[i] == '+' || v[i] == '-')) {
        if (v[i] == '-')
            buffer[n++] = '-';
        ++i;
    }
    int digits = 0;
    bool point = false;
    bool plain = i < v.size();
    for (; i < v.size(); ++i) {
        const char c = v[i];
        if (c >= '0' && c <= '9') {
            buffer[n++] = c;
            ++digits;
        } else if ((c == ',' || c == '.') && !point && digits > 0) {
            buffer[n++] = '.';
            point = true;
        } else {
            plain = false;
            break;
        }
    }
    if (plain && digits > 0) {
        double value = 0;
        const auto r = std::from_chars(buffer, buffer + n, value);
        if (r.ec == std::errc() && r.ptr == buffer + n)
            return value;
    }
    return TextToFloat(Decode(v));
}

void SetIf(double &field, std::optional<double> value)
{
    if (value)
        field = *value;
}

// Which of the tax flags the header stated itself.
enum TTaxFlagSeen : unsigned { kUseTaxSeen = 1, kUseTax2Seen = 2, kUseTax3Seen = 4 };

void ApplyHeaderLine(TCardRec &card, QByteArrayView key, QByteArrayView value, unsigned &taxFlagsSeen)
{
    if (key.isEmpty())
        return;
    switch (Lower(key[0])) {
    case 'c':
        if (KeyIs(key, "checked"))
            card.Checked = FlagValue(value);
        else if (KeyIs(key, "contract"))
            card.Contract = TextValue(value, kCardTextWidth);
        else if (KeyIs(key, "creationdate"))
            SetIf(card.CreationDate, DateValue(value));
        break;
    case 'd':
        if (KeyIs(key, "description"))
            card.Description = TextValue(value, kCardTextWidth);
        else if (KeyIs(key, "disc%"))
            card.DiscPercent = FlagValue(value);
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
        if (KeyIs(key, "usewords")) {
            card.UseWords = FlagValue(value);
        } else if (KeyIs(key, "usetax")) {
            card.UseTax = FlagValue(value);
            taxFlagsSeen |= kUseTaxSeen;
        } else if (KeyIs(key, "usetax2")) {
            card.UseTax2 = FlagValue(value);
            taxFlagsSeen |= kUseTax2Seen;
        } else if (KeyIs(key, "usetax3")) {
            card.UseTax3 = FlagValue(value);
            taxFlagsSeen |= kUseTax3Seen;
        }
        break;
    case 'w':
        if (KeyIs(key, "wordscount"))
            card.WordsCount = IntOrZero(value);
        break;
    default:
        break;
    }
}

// A card found in the card folder or its trash: the rest of the path with the
// stored separator, as the general relative-path rule gives it.
QString RelativeCardName(const QString &folder, const QString &file)
{
    if (!folder.isEmpty() && (folder.back() == u'/' || folder.back() == u'\\')
        && file.size() > folder.size() && file.startsWith(folder)) {
        QString rest = file.sliced(folder.size());
        bool plain = true;
        for (const QStringView part : QStringView(rest).split(u'/'))
            if (part.isEmpty() || part == u"." || part == u".." || part.contains(u'\\'))
                plain = false;
        if (plain)
            return rest.replace(u'/', u'\\');
    }
    return MakeRelativePath(folder, file);
}

void FinishHeader(TCardRec &card, const QString &file, const TCardEnv &env, unsigned taxFlagsSeen)
{
    card.FileName = file;
    card.RelName = RelativeCardName(env.CardFolder, file);
    for (QString *text : {&card.Group, &card.Section, &card.GridTemplet})
        if (text->size() == 1 && text->front() == u'-')
            text->clear();
    if (env.Lists) {
        AddMissingName(env.Lists->Groups, card.Group);
        AddMissingName(env.Lists->Sections, card.Section);
    }
    // A stored flag is the user's choice and stands even while its amount is 0 (a
    // card not priced yet must get its taxes once it is); only a card without
    // the line takes the flag from the amount.
    if (!(taxFlagsSeen & kUseTaxSeen))
        card.UseTax = card.Tax != 0;
    if (!(taxFlagsSeen & kUseTax2Seen))
        card.UseTax2 = card.Tax2 != 0;
    if (!(taxFlagsSeen & kUseTax3Seen))
        card.UseTax3 = card.Tax3 != 0;
}

// Eight bytes of text as one word, for comparing a line's fixed parts at once.
inline quint64 Word8(const char (&text)[9])
{
    quint64 w;
    std::memcpy(&w, text, 8);
    return w;
}

inline quint64 Load8(const char *p)
{
    quint64 w;
    std::memcpy(&w, p, 8);
    return w;
}

// Clock texts already read, by their eight bytes. The cards of a base air in
// a few dozen block times, so each text is read once. The slot comes from a
// multiplicative hash of the eight bytes (two instructions, where working out
// the minute from the digits took twenty); in 1,024 slots a few dozen texts
// rarely meet, and when two do they only take turns, each read again.
struct TClockCache
{
    struct Slot
    {
        quint64 text = ~quint64(0); // no clock text is eight 0xFF bytes
        double value = 0;
    };
    static constexpr int kBits = 10;
    std::array<Slot, size_t(1) << kBits> entries;

    static size_t SlotOf(quint64 text) { return size_t((text * 0x9E3779B97F4A7C15ULL) >> (64 - kBits)); }
};

// Where the plain media-plan reader stands between its calls.
struct TPlanState
{
    TClockCache *clocks = nullptr;
    bool open = false;         // an airing has begun and takes the lines that follow
    const char *date = nullptr; // the last date text read, ten bytes
    double dateValue = 0;
    int monthDays = 0;          // length of the month of that date
    // Every airing so far came whole in the plain form, each later than the one
    // before: the plan is sorted and holds no duplicates, as the program
    // writes it, and needs no normalising.
    bool ordered = true;
    double lastMoment = -std::numeric_limits<double>::infinity();
};

// The media plan is by far the longest part of a card and almost all of it is
// "Time=hh:nn:ss", "Date=dd.mm.yyyy", "Position=", "Priority=" and blank lines
// exactly as the program writes them. This takes such lines straight from the
// bytes and returns where the first line it does not take begins, for the
// general reader (other forms, other line ends, values out of range, errors).
// The state lives in locals while it runs, so the loop keeps it in registers.
// Airings go to out until outEnd; a full buffer ends the call like any other
// line it does not take, and the caller grows the buffer and calls again.
Q_NEVER_INLINE const char *ReadPlainPlan(const char *p, const char *end, TCardTimeRec *&outRef,
                                         TCardTimeRec *outEnd, TPlanState &state, int &lineNumber)
{
    TCardTimeRec *out = outRef;
    bool open = state.open;
    const char *dateText = state.date;
    double dateValue = state.dateValue;
    int monthDays = state.monthDays;
    bool ordered = state.ordered;
    double lastMoment = state.lastMoment;
    int number = lineNumber;
    const auto leave = [&](const char *at) {
        state.open = open;
        state.date = dateText;
        state.dateValue = dateValue;
        state.monthDays = monthDays;
        state.ordered = ordered;
        state.lastMoment = lastMoment;
        lineNumber = number;
        outRef = out;
        return at;
    };
    // Airings come in runs on the same date, and the runs in days of the same
    // month: a date of the last date's month is counted from it.
    const auto readDate = [&](const char *text) {
        if (dateText) {
            if (SameTen(text, dateText))
                return true;
            if (std::memcmp(text + 2, dateText + 2, 8) == 0 && IsDigit(text[0]) && IsDigit(text[1])) {
                const int day = (text[0] - '0') * 10 + (text[1] - '0');
                const int lastDay = (dateText[0] - '0') * 10 + (dateText[1] - '0');
                if (day < 1 || day > monthDays)
                    return false;
                dateText = text;
                dateValue += day - lastDay;
                return true;
            }
        }
        const std::optional<double> d = PlainDate(text);
        if (!d)
            return false;
        const int month = (text[3] - '0') * 10 + (text[4] - '0');
        const int year = (text[6] - '0') * 1000 + (text[7] - '0') * 100 + (text[8] - '0') * 10 + (text[9] - '0');
        dateText = text;
        dateValue = *d;
        monthDays = MonthLength(year, month);
        return true;
    };
    // A "Position=" or "Priority=" line of the airing just read: its length,
    // or 0 when it is not in the plain form.
    const auto placeLine = [&out](const char *line, qsizetype left) -> qsizetype {
        int value = 0;
        qsizetype length = 0;
        if (std::memcmp(line, "Position=", 9) == 0 && PlainWhole(line, left, value, length)) {
            if (value >= kPositionBeforeStartJingle && value <= kPositionAfterStopJingle) {
                out[-1].PositionSet = true;
                out[-1].Position = value;
            }
            return length;
        }
        if (std::memcmp(line, "Priority=", 9) == 0 && PlainWhole(line, left, value, length)) {
            out[-1].PrioritySet = true;
            out[-1].Priority = value;
            return length;
        }
        return 0;
    };
    TClockCache *const clocks = state.clocks;
    const auto clockOf = [clocks](const char *text, double &value) {
        quint64 key;
        std::memcpy(&key, text, 8);
        TClockCache::Slot &slot = clocks->entries[TClockCache::SlotOf(key)];
        if (slot.text != key) {
            const std::optional<double> t = PlainClock(text);
            if (!t)
                return false;
            slot.text = key;
            slot.value = *t;
        }
        value = slot.value;
        return true;
    };
    for (;;) {
        // Whole airings of the form the program writes: the time and date
        // lines, 32 bytes compared eight at a time, then any place and order
        // lines and the blank line. Digits are not looked at here: a clock or
        // date seen before is valid, a new one is checked by its reader.
        while (end - p >= 32 && out != outEnd) {
            if ((Load8(p) & Word8("\xFF\xFF\xFF\xFF\xFF\0\0\xFF")) != Word8("Time=\0\0:")
                || (Load8(p + 8) & Word8("\0\0\xFF\0\0\xFF\xFF\xFF")) != Word8("\0\0:\0\0\r\nD")
                || (Load8(p + 16) & Word8("\xFF\xFF\xFF\xFF\0\0\xFF\0")) != Word8("ate=\0\0.\0")
                || (Load8(p + 24) & Word8("\0\xFF\0\0\0\0\xFF\xFF")) != Word8("\0.\0\0\0\0\r\n"))
                break;
            double time = 0;
            if (!clockOf(p + 5, time))
                break;
            if ((!dateText || !SameTen(p + 20, dateText)) && !readDate(p + 20))
                break;
            TCardTimeRec &entry = *out++; // fresh from the list's growth
            entry.Time = time;
            entry.Date = dateValue;
            const double moment = dateValue + time;
            ordered = ordered && moment > lastMoment;
            lastMoment = moment;
            open = true;
            p += 32;
            number += 2;
            // Its own place and order, if any, and the blank line after it.
            while (end - p >= 12 && p[0] == 'P') {
                const qsizetype length = placeLine(p, end - p);
                if (!length)
                    break;
                p += length;
                ++number;
            }
            if (end - p < 2 || p[0] != '\r' || p[1] != '\n')
                break;
            p += 2;
            ++number;
        }
        const qsizetype left = end - p;
        if (left >= 2 && p[0] == '\r' && p[1] == '\n') {
            p += 2;
            ++number;
            continue;
        }
        if (left < 12)
            return leave(p);
        switch (p[0]) {
        case 'T': {
            if (left < 15 || p[13] != '\r' || p[14] != '\n' || std::memcmp(p, "Time=", 5) != 0)
                return leave(p);
            if (out == outEnd)
                return leave(p);
            double time = 0;
            if (!clockOf(p + 5, time))
                return leave(p);
            TCardTimeRec &entry = *out++; // fresh from the list's growth
            entry.Time = time;
            open = true;
            ordered = false;
            // The date line almost always follows at once.
            if (left >= 32 && p[30] == '\r' && p[31] == '\n' && std::memcmp(p + 15, "Date=", 5) == 0
                && readDate(p + 20)) {
                entry.Date = dateValue;
                p += 32;
                number += 2;
            } else {
                p += 15;
                ++number;
            }
            continue;
        }
        case 'D':
            if (!open || left < 17 || p[15] != '\r' || p[16] != '\n' || std::memcmp(p, "Date=", 5) != 0
                || !readDate(p + 5))
                return leave(p);
            out[-1].Date = dateValue;
            ordered = false;
            p += 17;
            ++number;
            continue;
        case 'P': {
            const qsizetype length = open ? placeLine(p, left) : 0;
            if (!length)
                return leave(p);
            p += length;
            ++number;
            continue;
        }
        default:
            return leave(p);
        }
    }
}

enum class Part { Header, Files, Times };

QString LineError(const QString &file, int line, const QString &what)
{
    return LineProblemText(file, line, what);
}

// The header of a card rarely passes a few hundred bytes, while the files and
// the media plan can be long: the header reader stops at the first of them.
// Every byte is looked at once, however long a line is: a line that goes on
// into the next chunk is searched from where the last search stopped.
bool ReadHeaderBytes(const QString &file, QByteArray &bytes, QString *error)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = TranslateFormat(u"Не удается прочитать «%s»: %s", {QDir::toNativeSeparators(file), f.errorString()});
        return false;
    }
    qint64 chunk = 4096;          // grows with the bytes read, so a long file takes few reads
    qsizetype lineStart = 0;      // the first line not yet complete
    qsizetype searched = 0;       // its bytes before this have no line end
    for (;;) {
        const qsizetype old = bytes.size();
        bytes.resize(old + chunk);
        const qint64 got = f.read(bytes.data() + old, chunk);
        if (got < 0) {
            if (error)
                *error = TranslateFormat(u"Не удается прочитать «%s»: %s", {QDir::toNativeSeparators(file), f.errorString()});
            return false;
        }
        bytes.resize(old + got);
        if (got == 0)
            return true;
        chunk = std::min<qint64>(std::max<qint64>(chunk, bytes.size()), qint64(1) << 20);
        const char *const data = bytes.constData();
        const qsizetype size = bytes.size();
        qsizetype p = searched;
        for (;;) {
            p = FindLineEnd(data + p, data + size) - data;
            if (p == size)
                break; // the line may continue in the next chunk
            const QByteArrayView line(data + lineStart, p - lineStart);
            if (LineIs(line, "[files]") || LineIs(line, "[masktimes]"))
                return true;
            // A CR LF split between two chunks leaves an empty line: no header line is lost.
            p += (data[p] == '\r' && p + 1 < size && data[p + 1] == '\n') ? 2 : 1;
            lineStart = p;
        }
        searched = p;
    }
}

// Start and stop from the first and last airing of a sorted plan, and both counts.
void SetPlanBounds(TCardRec &card)
{
    const TCardTimeRecArray &times = card.MaskTimes;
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
    // The airings go straight into the card's list: sized ahead from the
    // header's count (or the file's size), grown by doubling, cut at the end.
    TCardTimeRecArray &plan = c.MaskTimes;
    qsizetype used = 0;
    const auto grow = [&] {
        qsizetype want = plan.size() * 2;
        if (plan.isEmpty())
            // One more than the count, so that a card whose count is right
            // never fills the list and has it grown for nothing.
            want = c.TimesCount > 0 ? std::min<qsizetype>(c.TimesCount, bytes.size() / 16) + 1
                                    : bytes.size() / 34 + 1;
        plan.resize(std::max<qsizetype>(want, 16));
    };
    std::optional<TPlanState> planState; // only for cards read whole
    unsigned taxFlagsSeen = 0;
    for (;;) {
        if (part == Part::Times) {
            for (;;) {
                if (used == plan.size())
                    grow();
                TCardTimeRec *const first = plan.data();
                TCardTimeRec *out = first + used;
                reader.p = ReadPlainPlan(reader.p, reader.end, out, first + plan.size(), *planState,
                                         reader.number);
                used = out - first;
                if (used < plan.size())
                    break;
            }
            time = planState->open ? &plan[used - 1] : nullptr;
        }
        if (!reader.Next(line))
            break;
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
                if (!planState) {
                    // What a clock text means never changes: one cache serves
                    // every card this thread reads.
                    thread_local TClockCache clockCache;
                    planState.emplace();
                    planState->clocks = &clockCache;
                }
                planState->open = false;
                continue;
            }
        }
        if (part == Part::Times) {
            if (line.isEmpty())
                continue;
            planState->ordered = false; // a line of another form: normalise the plan
        }
        if (!SplitLine(line, kv))
            continue;
        switch (part) {
        case Part::Header:
            ApplyHeaderLine(c, kv.key, kv.value, taxFlagsSeen);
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
                                           TranslateFormat(u"нечитаемое время «%s»", {TextValue(kv.value, 64)}));
                    return false;
                }
                if (used == plan.size())
                    grow();
                time = &plan[used++];
                time->Time = *t;
                planState->open = true;
            } else if (!time) {
                // lines before the first airing belong to none
            } else if (KeyIs(kv.key, "date")) {
                const std::optional<double> d = DateValue(kv.value);
                if (!d) {
                    if (error)
                        *error = LineError(file, reader.number,
                                           TranslateFormat(u"нечитаемая дата «%s»", {TextValue(kv.value, 64)}));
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
    plan.resize(used);
    if (plan.capacity() > used + used / 4 + 64)
        plan.squeeze();
    FinishHeader(c, file, env, taxFlagsSeen);
    if (!headerOnly) {
        if (planState && planState->ordered)
            SetPlanBounds(c);
        else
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
    if (!ReadWholeFile(file, &bytes, error))
        return false;
    return ParseCard(bytes, file, card, env, false, error);
}

void NormaliseCard(TCardRec &card)
{
    TCardTimeRecArray &times = card.MaskTimes;
    const auto earlier = [](const TCardTimeRec &a, const TCardTimeRec &b) {
        return a.Date + a.Time < b.Date + b.Time;
    };
    // Files written by the program are sorted already.
    if (!std::is_sorted(std::as_const(times).begin(), std::as_const(times).end(), earlier))
        std::stable_sort(times.begin(), times.end(), earlier);
    // A later airing on the same day and second as the one before it is a
    // duplicate. Each entry is compared with its sorted neighbour as it was
    // read (kept in locals, so compacting in the same pass never changes what
    // the next one is compared with): one pass, however many duplicates.
    // Seconds compare as the rounded counts the time-rounding helper divides.
    if (times.size() > 1) {
        const auto second = [](double t) {
            // Round half to even without a library call: adding and removing
            // 1.5 * 2^52 leaves the nearest whole number, ties to even, for any
            // magnitude below 2^51.
            const double x = t * 86400.0;
            if (!(std::abs(x) < 1e15))
                return std::nearbyint(x);
            constexpr double kMagic = 6755399441055744.0;
            const double sum = x + kMagic;
            return sum - kMagic;
        };
        TCardTimeRec *const t = times.data();
        const qsizetype n = times.size();
        double previousSecond = second(t[0].Time);
        double previousDate = t[0].Date;
        qsizetype kept = 1;
        for (qsizetype i = 1; i < n; ++i) {
            const double s = second(t[i].Time);
            const double date = t[i].Date;
            const bool duplicate = s == previousSecond && std::trunc(date) == std::trunc(previousDate);
            previousSecond = s;
            previousDate = date;
            if (!duplicate) {
                if (kept != i)
                    t[kept] = t[i];
                ++kept;
            }
        }
        if (kept < n)
            times.resize(kept);
    }
    SetPlanBounds(card);
}

namespace {

TSPStringList CardLines(const QString &file, const TCardRec &card)
{
    TSPStringList lines;
    lines.reserve(48 + card.Files.size() * 8 + card.MaskTimes.size() * 3);
    const auto add = [&lines](const char *key, const QString &value) {
        lines.append(QLatin1StringView(key) + value);
    };
    // What the user typed keeps to its line; the numbers and dates always do.
    const auto text = [&lines](const char *key, const QString &value) {
        lines.append(QLatin1StringView(key) + OneLineValue(value));
    };
    add("[Header]", {});
    add("FilesTime=", TimeText(card.FilesTime));
    text("Description=", card.Description);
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
    text("Firm=", card.Firm);
    text("Manager=", card.Manager);
    text("Contract=", card.Contract);
    text("Group=", card.Group);
    text("Section=", card.Section);
    text("GridTemplet=", card.GridTemplet);
    for (const QString &line : card.ExtInfo)
        text("ExtInfo=", line);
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
        text("PayInfo=", line);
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
    return lines;
}

} // namespace

QByteArray CardToBytes(const QString &file, const TCardRec &card)
{
    return CardLines(file, card).ToBytes();
}

bool WriteCard(const QString &file, TCardRec &card, QString *error)
{
    if (!card.Loaded && QFileInfo::exists(file)) {
        if (error)
            *error = TranslateFormat(
                u"«%s»: файлы и медиаплан карточки не были прочитаны, и запись карточки потеряла бы их",
                {QDir::toNativeSeparators(file)});
        return false;
    }
    NormaliseCard(card);
    QByteArray bytes;
    if (!EncodeFileLines(file, CardLines(file, card), &bytes, error))
        return false;
    const QString folder = QFileInfo(file).absolutePath();
    if (!QDir().mkpath(folder)) {
        if (error)
            *error = TranslateFormat(u"Не удается создать папку для «%s»", {QDir::toNativeSeparators(file)});
        return false;
    }
    if (!WriteFileAtomic(file, bytes, error))
        return false;
    card.Loaded = true;
    return true;
}

} // namespace spotrel
