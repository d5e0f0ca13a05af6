// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "scheduling/blocks.h"

#include "foundations/linefile.h"
#include "foundations/settingsstore.h"
#include "foundations/timetext.h"
#include "foundations/translation.h"
#include "foundations/userinteraction.h"
#include "playlists/playlist.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <limits>
#include <optional>

namespace spotrel {

namespace {

// Each line equal to this header, ignoring case and outer blanks, opens a new block record. Key
// lines before the first header belong to no block.
const QString kHeader = QStringLiteral("[PlayListSettings]");

// How a key's value is parsed and written back. The two sample kinds stand for ten numbered keys
// each rather than one key.
enum class TKind : quint8 {
    Bool,
    Time,      // time of day, "hh:nn:ss"
    Duration,  // "nn:ss" / "hh:nn:ss"
    Real,      // decimal comma
    Int,
    Byte,      // the modes: an 8-bit field written as a decimal integer
    Day,       // the file counts 1 Sunday … 7 Saturday
    Color,
    ListType,
    Text,
    StartSamples, // placeholders for the sample lines in the write order
    StopSamples,
};

// One key of the settings file and the member it maps to. Only the pointer that suits Kind is set:
// Day uses I, ListType uses U8, and Color and the sample kinds use fixed members of TBlockRec
// instead. Max is read only for Text.
struct TField
{
    const char16_t *Key;
    TKind Kind;
    bool TBlockRec::*B = nullptr;
    double TBlockRec::*D = nullptr;
    qint32 TBlockRec::*I = nullptr;
    quint8 TBlockRec::*U8 = nullptr;
    QString TBlockRec::*S = nullptr;
    qsizetype Max = 0;
};

// The builders place the member pointer in the aggregate slot that matches the kind; the table's
// brace entries fill those slots by position.
constexpr TField B(const char16_t *k, bool TBlockRec::*m) { return {k, TKind::Bool, m}; }
constexpr TField T(const char16_t *k, double TBlockRec::*m) { return {k, TKind::Time, nullptr, m}; }
constexpr TField Dur(const char16_t *k, double TBlockRec::*m) { return {k, TKind::Duration, nullptr, m}; }
constexpr TField R(const char16_t *k, double TBlockRec::*m) { return {k, TKind::Real, nullptr, m}; }
constexpr TField I(const char16_t *k, qint32 TBlockRec::*m) { return {k, TKind::Int, nullptr, nullptr, m}; }
constexpr TField U8(const char16_t *k, quint8 TBlockRec::*m)
{
    return {k, TKind::Byte, nullptr, nullptr, nullptr, m};
}
constexpr TField S(const char16_t *k, QString TBlockRec::*m, qsizetype max)
{
    return {k, TKind::Text, nullptr, nullptr, nullptr, nullptr, m, max};
}

// The keys in the order the file is written; samples sit at their placeholders.
const TField kFields[] = {
    S(u"Description", &TBlockRec::Description, kBlockDescriptionMax),
    B(u"BlockAnyTime", &TBlockRec::BlockAnyTime),
    T(u"BlockTime", &TBlockRec::BlockTime),
    {u"BlockDay", TKind::Day, nullptr, nullptr, &TBlockRec::BlockDay},
    {u"GridColor", TKind::Color},
    B(u"Unused", &TBlockRec::Unused),
    B(u"UseStopTime", &TBlockRec::UseStopTime),
    B(u"CheckAutoStop", &TBlockRec::CheckAutoStop),
    T(u"BlockStopTime", &TBlockRec::BlockStopTime),
    B(u"AutoStart", &TBlockRec::AutoStart),
    U8(u"StartMode", &TBlockRec::StartMode),
    B(u"StartSplitSameType", &TBlockRec::StartSplitSameType),
    U8(u"StopMode", &TBlockRec::StopMode),
    B(u"AutoDelete", &TBlockRec::AutoDelete),
    B(u"AutoDeleteStop", &TBlockRec::AutoDeleteStop),
    B(u"DeleteBefore", &TBlockRec::DeleteBefore),
    B(u"DeleteAfter", &TBlockRec::DeleteAfter),
    B(u"DeleteAfter_Lists", &TBlockRec::DeleteAfter_Lists),
    B(u"UsePreload", &TBlockRec::UsePreload),
    I(u"PreloadTime", &TBlockRec::PreloadTime),
    B(u"StartLastFileOnStop", &TBlockRec::StartLastFileOnStop),
    B(u"DeleteListFilesOnStop", &TBlockRec::DeleteListFilesOnStop),
    B(u"PlayLockedFilesOnStop", &TBlockRec::PlayLockedFilesOnStop),
    {u"ListType", TKind::ListType, nullptr, nullptr, nullptr, &TBlockRec::ListType},
    B(u"StartJin", &TBlockRec::StartJin),
    S(u"StartJinDir", &TBlockRec::StartJinDir, kBlockPathMax),
    S(u"StartJinType", &TBlockRec::StartJinType, kBlockTypeNameMax),
    B(u"StartJinBase", &TBlockRec::StartJinBase),
    S(u"StartJinBaseName", &TBlockRec::StartJinBaseName, kBlockPathMax),
    B(u"StartJinFile", &TBlockRec::StartJinFile),
    S(u"StartJinFileName", &TBlockRec::StartJinFileName, kBlockPathMax),
    B(u"StopJin", &TBlockRec::StopJin),
    S(u"StopJinDir", &TBlockRec::StopJinDir, kBlockPathMax),
    S(u"StopJinType", &TBlockRec::StopJinType, kBlockTypeNameMax),
    B(u"StopJinBase", &TBlockRec::StopJinBase),
    S(u"StopJinBaseName", &TBlockRec::StopJinBaseName, kBlockPathMax),
    B(u"StopJinFile", &TBlockRec::StopJinFile),
    S(u"StopJinFileName", &TBlockRec::StopJinFileName, kBlockPathMax),
    Dur(u"MaxSize", &TBlockRec::MaxSize),
    Dur(u"MinSize", &TBlockRec::MinSize),
    Dur(u"AddSize", &TBlockRec::AddSize),
    B(u"Music", &TBlockRec::Music),
    S(u"MusicDir", &TBlockRec::MusicDir, kBlockPathMax),
    S(u"MusicType", &TBlockRec::MusicType, kBlockTypeNameMax),
    B(u"MusicBase", &TBlockRec::MusicBase),
    S(u"MusicBaseName", &TBlockRec::MusicBaseName, kBlockPathMax),
    I(u"MusicMaxCount", &TBlockRec::MusicMaxCount),
    B(u"MusicUseTime", &TBlockRec::MusicUseTime),
    I(u"MusicTimeDelta", &TBlockRec::MusicTimeDelta),
    B(u"CheckerStart", &TBlockRec::CheckerStart),
    I(u"ChkStartTime", &TBlockRec::ChkStartTime),
    I(u"StartDelay", &TBlockRec::StartDelay),
    B(u"AutoStartList", &TBlockRec::AutoStartList),
    R(u"StartWait", &TBlockRec::StartWait),
    S(u"Price", &TBlockRec::Price, kBlockPriceMax),
    {u"StartSample", TKind::StartSamples},
    B(u"CheckerStop", &TBlockRec::CheckerStop),
    B(u"CheckerStopAfterLast", &TBlockRec::CheckerStopAfterLast),
    I(u"ChkStopTime", &TBlockRec::ChkStopTime),
    I(u"StopDelay", &TBlockRec::StopDelay),
    B(u"AutoStopList", &TBlockRec::AutoStopList),
    R(u"StopWait", &TBlockRec::StopWait),
    {u"StopSample", TKind::StopSamples},
    I(u"NoteStart", &TBlockRec::NoteStart),
    I(u"NoteDelay", &TBlockRec::NoteDelay),
    B(u"NoteAutoStart", &TBlockRec::NoteAutoStart),
    I(u"NoteStop", &TBlockRec::NoteStop),
    I(u"NoteStopDelay", &TBlockRec::NoteStopDelay),
    B(u"NoteAutoStop", &TBlockRec::NoteAutoStop),
};

// What a lower-case key sets: a field of the table, or one sample (Sample 0..9).
struct TKeyTarget
{
    // Sample is -1 for an ordinary key and 0 to 9 for a sample key.
    const TField *Field = nullptr;
    int Sample = -1;
};

const QHash<QString, TKeyTarget> &KeyTargets()
{
    // Built once on first use. Keys are stored lower-cased so a lookup ignores the letter case of
    // the file. Each sample placeholder expands to ten keys, for example "startsample1" to
    // "startsample10" for slots 0 to 9.
    static const QHash<QString, TKeyTarget> targets = [] {
        QHash<QString, TKeyTarget> h;
        for (const TField &f : kFields) {
            const QString key = QString::fromUtf16(f.Key).toLower();
            if (f.Kind == TKind::StartSamples || f.Kind == TKind::StopSamples) {
                for (int n = 1; n <= 10; ++n)
                    h.insert(key + QString::number(n), TKeyTarget{&f, n - 1});
            } else {
                h.insert(key, TKeyTarget{&f, -1});
            }
        }
        return h;
    }();
    return targets;
}

// The file numbers the week from Sunday; memory from Monday. Numbers outside
// 1..7 have no weekday and pass unchanged both ways.
qint32 DayFromFile(qint64 n)
{
    // Sunday-first numbering to Monday-first. File 1 (Sunday) gives 7, 2 (Monday) gives 1, and 7
    // (Saturday) gives 6. The value 0 and any out-of-range number like 9 pass through unchanged.
    if (n == 1)
        return 7;
    if (n >= 2 && n <= 7)
        return qint32(n - 1);
    return qint32(n);
}

qint32 DayToFile(qint32 day)
{
    // The inverse of DayFromFile: 7 gives 1, 1 gives 2 and 6 gives 7, so a read followed by a
    // write restores the file's number.
    if (day == 7)
        return 1;
    if (day >= 1 && day <= 6)
        return day + 1;
    return day;
}

bool InInt32(qint64 n)
{
    // Parsed integers are 64-bit. A value outside the 32-bit range counts as unreadable rather
    // than being truncated.
    return n >= std::numeric_limits<qint32>::min() && n <= std::numeric_limits<qint32>::max();
}

// Control characters cannot come from the dialog; written back, a line break in a
// value would become a key line of its own and shift every later value. Outer
// blanks are dropped as every read drops them, so what is kept is what comes back.
QString CleanText(const QString &text, qsizetype max)
{
    // Line breaks are turned into a single line first, then the text is cut to @p max, then
    // trimmed. The result can be shorter than @p max, never longer.
    return OneLineValue(text).left(max).trimmed();
}

// Sets one field from its value; false when the value was unreadable (the field
// then keeps its default).
bool ReadValue(TBlockRec &rec, const TKeyTarget &target, const QString &value)
{
    // Failure results differ by kind. Time, duration and real values become 0. Int and Day take
    // the member's default from a fresh TBlockRec. Bytes become 0, and the colour takes the
    // default colour.
    const TField &f = *target.Field;
    switch (f.Kind) {
    case TKind::Bool:
        rec.*f.B = TextToBool(value);
        return true;
    case TKind::Time:
    case TKind::Duration:
        if (const auto t = ParseTimeText(value)) {
            rec.*f.D = *t;
            return true;
        }
        rec.*f.D = 0;
        return false;
    case TKind::Real:
        if (const auto r = TextToFloat(value)) {
            rec.*f.D = *r;
            return true;
        }
        rec.*f.D = 0;
        return false;
    case TKind::Int:
    case TKind::Day: {
        const TBlockRec defaults;
        const auto n = TextToInteger(value);
        if (!n || !InInt32(*n)) {
            rec.*f.I = defaults.*f.I;
            return false;
        }
        // Only the Day kind is renumbered on the way in; plain integers are stored as read.
        rec.*f.I = f.Kind == TKind::Day ? DayFromFile(*n) : qint32(*n);
        return true;
    }
    case TKind::Byte: {
        const auto n = TextToInteger(value);
        // Mode bytes accept 0 to 255 only; "300" or "-1" are reported unreadable and set to 0.
        if (!n || *n < 0 || *n > 255) {
            rec.*f.U8 = 0;
            return false;
        }
        rec.*f.U8 = quint8(*n);
        return true;
    }
    case TKind::Color:
        if (const auto c = TextToColor(value)) {
            rec.GridColor = *c;
            return true;
        }
        rec.GridColor = TBlockRec().GridColor;
        return false;
    case TKind::ListType:
        // Always reported as read: the conversion itself decides what unknown text becomes.
        rec.ListType = ListTypeFromText(value);
        return true;
    case TKind::Text:
        // Only cut to length here. The control-character cleaning happens later, in
        // NormalizeBlocks, which ParseBlocks calls at its end.
        rec.*f.S = value.left(f.Max);
        return true;
    case TKind::StartSamples:
    case TKind::StopSamples: {
        auto &samples = f.Kind == TKind::StartSamples ? rec.StartSamples : rec.StopSamples;
        const auto n = TextToInteger(value);
        const bool ok = n && InInt32(*n);
        // The slot index comes from the key's number, so "StopSample3" writes slot 2. An
        // unreadable number stores 0 and reports failure.
        samples[size_t(target.Sample)] = ok ? qint32(*n) : 0;
        return ok;
    }
    }
    // Reached by no listed kind; it only satisfies the compiler after the exhaustive switch.
    return true;
}

void AppendSamples(QStringList &lines, const QString &key, const std::array<qint32, 10> &samples)
{
    // A zero slot writes no line at all; a read maps an empty sample value to 0, and a key that is
    // absent leaves the slot at its default.
    for (size_t n = 0; n < samples.size(); ++n) {
        if (samples[n] != 0)
            lines.append(key + QString::number(n + 1) + u'=' + QString::number(samples[n]));
    }
}

// Mirrors ReadValue kind by kind. Days are written back Sunday-first, and texts pass through
// OneLineValue so a value can never spill onto a line of its own. The sample kinds return nothing,
// because BlockLines writes them through AppendSamples instead.
QString WriteValue(const TBlockRec &rec, const TField &f)
{
    switch (f.Kind) {
    case TKind::Bool:
        return BoolToText(rec.*f.B);
    case TKind::Time:
        return TimeText(rec.*f.D);
    case TKind::Duration:
        return DurationText(rec.*f.D, 0);
    case TKind::Real:
        return FloatToText(rec.*f.D);
    case TKind::Int:
        return QString::number(rec.*f.I);
    case TKind::Day:
        return QString::number(DayToFile(rec.*f.I));
    case TKind::Byte:
        return QString::number(rec.*f.U8);
    case TKind::Color:
        return ColorToText(rec.GridColor);
    case TKind::ListType:
        return ListTypeName(rec.ListType);
    case TKind::Text:
        return OneLineValue(rec.*f.S);
    case TKind::StartSamples:
    case TKind::StopSamples:
        break;
    }
    return QString();
}

bool SameKey(const TBlockRec &block, int day, bool anyTime, double time)
{
    // Day and the any-time flag must both match. The time is compared only for timed blocks,
    // through SameTime, so an any-time block matches whatever its stored time.
    if (block.BlockDay != day || block.BlockAnyTime != anyTime)
        return false;
    return anyTime || SameTime(block.BlockTime, time);
}

} // namespace

QString BlockSettingsFileName()
{
    return QStringLiteral("BlockSettings.Ini");
}

void NormalizeBlocks(TBlockRecArray &blocks)
{
    // Checker flags and modes are brought into agreement. A set flag forces its mode first, then
    // the checker mode forces its flag, so either side being set ends with both set.
    for (TBlockRec &b : blocks) {
        if (b.CheckerStart)
            b.StartMode = smChecker;
        if (b.CheckerStop)
            b.StopMode = stChecker;
        if (b.StartMode == smChecker)
            b.CheckerStart = true;
        if (b.StopMode == stChecker)
            b.CheckerStop = true;
        // Every text field of the table is cleaned, including those set directly in memory, not
        // only those read from the file.
        for (const TField &f : kFields) {
            if (f.Kind == TKind::Text)
                b.*f.S = CleanText(b.*f.S, f.Max);
        }
    }
    // An empty array gets one default block, so callers can rely on at least one block.
    if (blocks.isEmpty())
        blocks.append(TBlockRec());
}

void ParseBlocks(const QStringList &lines, TBlockRecArray &blocks, const QString &fileName,
                 QStringList *problems)
{
    // The output is rebuilt from scratch. A later duplicate key inside one section overwrites the
    // earlier one.
    blocks.clear();
    const auto &targets = KeyTargets();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = lines.at(i).trimmed();
        if (line.compare(kHeader, Qt::CaseInsensitive) == 0) {
            blocks.append(TBlockRec());
            continue;
        }
        // This skips "Version=2" and anything else before the first header, as well as lines
        // without "=". Unknown keys are skipped just below.
        if (blocks.isEmpty() || !line.contains(u'='))
            continue;
        const NameValue nv = SplitNameValue(line);
        const auto it = targets.constFind(nv.name.toLower());
        if (it == targets.constEnd())
            continue;
        TBlockRec &rec = blocks.last();
        // An empty value is the default, as everywhere in the sectioned files.
        if (nv.value.isEmpty()) {
            // Most kinds take the member's default here, but texts become empty and sample slots
            // become 0, whatever TBlockRec's own defaults are.
            const TBlockRec defaults;
            const TField &f = *it->Field;
            switch (f.Kind) {
            case TKind::Bool: rec.*f.B = defaults.*f.B; break;
            case TKind::Time:
            case TKind::Duration:
            case TKind::Real: rec.*f.D = defaults.*f.D; break;
            case TKind::Int:
            case TKind::Day: rec.*f.I = defaults.*f.I; break;
            case TKind::Byte: rec.*f.U8 = defaults.*f.U8; break;
            case TKind::Color: rec.GridColor = defaults.GridColor; break;
            case TKind::ListType: rec.ListType = defaults.ListType; break;
            case TKind::Text: rec.*f.S = QString(); break;
            case TKind::StartSamples: rec.StartSamples[size_t(it->Sample)] = 0; break;
            case TKind::StopSamples: rec.StopSamples[size_t(it->Sample)] = 0; break;
            }
            continue;
        }
        // The reported line is 1-based, and the quoted value is cut to 64 characters to keep the
        // message short.
        if (!ReadValue(rec, *it, nv.value) && problems) {
            problems->append(LineProblemText(fileName, i + 1,
                                             TranslateFormat(u"нечитаемое значение «%s» ключа «%s»; взято значение по умолчанию",
                                                             {nv.value.left(64), nv.name})));
        }
    }
    // Normalization runs even on an empty or header-less input, which then yields the single
    // default block.
    NormalizeBlocks(blocks);
}

QStringList BlockLines(const TBlockRecArray &blocks)
{
    // Writes "Version=2", then per block the header, one line per key in table order (samples only
    // where non-zero), and an empty separator line.
    QStringList lines;
    // About 75 lines per block; the reserve is only a sizing estimate.
    lines.reserve(blocks.size() * 75 + 1);
    lines.append(QStringLiteral("Version=2"));
    for (const TBlockRec &rec : blocks) {
        lines.append(kHeader);
        for (const TField &f : kFields) {
            const QString key = QString::fromUtf16(f.Key);
            if (f.Kind == TKind::StartSamples)
                AppendSamples(lines, key, rec.StartSamples);
            else if (f.Kind == TKind::StopSamples)
                AppendSamples(lines, key, rec.StopSamples);
            else
                lines.append(key + u'=' + WriteValue(rec, f));
        }
        lines.append(QString());
    }
    return lines;
}

bool LoadBlocks(const QString &file, TBlockRecArray &blocks, QStringList *problems)
{
    TSPStringList lines;
    QString error;
    bool ok = true;
    // A missing file is not an error: it parses as empty, gives one default block and returns
    // true. An existing file that cannot be read adds a message, is parsed as empty, and returns
    // false.
    if (QFileInfo::exists(file) && !lines.LoadFromFile(file, &error)) {
        if (problems)
            problems->append(error.isEmpty() ? TranslateFormat(u"Не удается прочитать «%s»", {QDir::toNativeSeparators(file)})
                                             : error);
        lines.clear();
        ok = false;
    }
    ParseBlocks(lines, blocks, file, problems);
    return ok;
}

bool SaveBlocks(const QString &file, TBlockRecArray &blocks, QString *error)
{
    // The caller's array is normalized in place, so after a save it holds the cleaned texts and
    // the matching checker values that were written.
    NormalizeBlocks(blocks);
    return SaveEnsuringFolder(TSPStringList(BlockLines(blocks)), file, error);
}

int FindBlock(const TBlockRecArray &blocks, int day, bool anyTime, double time)
{
    // The first match wins; -1 when no block has that key.
    for (qsizetype i = 0; i < blocks.size(); ++i) {
        if (SameKey(blocks.at(i), day, anyTime, time))
            return int(i);
    }
    return -1;
}

int FindBlock(const TBlockRecArray &blocks, const TBlockRec &block)
{
    return FindBlock(blocks, block.BlockDay, block.BlockAnyTime, block.BlockTime);
}

void ResetAnyTimeBlocks(TBlockRecArray &blocks)
{
    // Any-time blocks get time 0, so every stored key has one form and SameKey comparisons stay
    // uniform.
    for (TBlockRec &b : blocks) {
        if (b.BlockAnyTime)
            b.BlockTime = 0;
    }
}

namespace {

TBlockRec WithKeyTime(TBlockRec block)
{
    // Takes a copy with the same canonical time, for blocks about to be stored or returned.
    if (block.BlockAnyTime)
        block.BlockTime = 0;
    return block;
}

} // namespace

void AddOrReplaceBlock(TBlockRecArray &blocks, const TBlockRec &block)
{
    // An existing block with the same key is replaced at its own position; otherwise the new block
    // goes to the end.
    ResetAnyTimeBlocks(blocks);
    const int i = FindBlock(blocks, block);
    if (i >= 0)
        blocks[i] = WithKeyTime(block);
    else
        blocks.append(WithKeyTime(block));
}

bool DeleteBlock(TBlockRecArray &blocks, int day, bool anyTime, double time)
{
    // The (any day, any time) block is the last fallback of every airing.
    if (day == 0 && anyTime)
        return false;
    // Keys are made canonical before the search so an any-time block is found whatever time it
    // held.
    ResetAnyTimeBlocks(blocks);
    const int i = FindBlock(blocks, day, anyTime, time);
    if (i < 0)
        return false;
    blocks.removeAt(i);
    return true;
}

TBlockRec BlockForAiring(const TBlockRecArray &blocks, double date, double startTime)
{
    // Qt numbers the week 1 Monday to 7 Sunday, the same numbering BlockDay uses in memory.
    const int weekDay = DaysToDate(date).dayOfWeek(); // 1 Monday … 7 Sunday
    struct TTry
    {
        int Day;
        bool AnyTime;
    };
    // Most specific first: the weekday at this exact start, the weekday at any time, any day at
    // this start, then any day at any time. When none matches, a default TBlockRec is returned.
    for (const TTry t : {TTry{weekDay, false}, TTry{weekDay, true}, TTry{0, false}, TTry{0, true}}) {
        const int i = FindBlock(blocks, t.Day, t.AnyTime, startTime);
        if (i >= 0)
            return WithKeyTime(blocks.at(i));
    }
    return TBlockRec();
}

QString BlockDescription(const TBlockRec &block)
{
    // Day 0 shows the translation of "AnyDay"; days 1 to 7 show their translated names.
    QString day = block.BlockDay == 0 ? Translate(u"AnyDay") : TranslatedDayName(block.BlockDay);
    // A hand-edited day outside 0..7 has no name; its number still tells such blocks apart.
    if (day.isEmpty())
        day = QString::number(block.BlockDay);
    // Timed blocks show their time of day; any-time blocks show the translation of "AnyTime".
    const QString time = block.BlockAnyTime ? Translate(u"AnyTime") : TimeText(block.BlockTime);
    return day + u' ' + time;
}

bool SaveEditedBlock(TBlockRecArray &blocks, const TBlockRec &source, const TBlockRec &edited,
                     bool isNew, TUserInteraction &ui)
{
    // Bracketed descriptions of both keys, for the questions below.
    const QString newText = u'[' + BlockDescription(edited) + u']';
    const QString oldText = u'[' + BlockDescription(source) + u']';
    // Keys are made canonical before either search, so the comparison of positions below is
    // reliable.
    ResetAnyTimeBlocks(blocks);
    const int target = FindBlock(blocks, edited);
    const TBlockRec rec = WithKeyTime(edited);

    if (isNew) {
        if (target < 0) {
            blocks.append(rec);
            return true;
        }
        // Any answer but Yes leaves the array untouched and reports that nothing was saved.
        if (ui.Ask(TranslateFormat(u"BlockExistsNew", {newText}), TMessageKind::Question,
                   mbYes | mbNo | mbDestructive) != mrYes)
            return false;
        blocks[target] = rec;
        return true;
    }

    const int here = FindBlock(blocks, source);
    // Equal positions mean the edit kept the key, so the block is stored in place with no
    // question.
    if (target == here) {
        // An unchanged key; when the source block has gone meanwhile, both are -1
        // and the edited block is added instead of being lost.
        if (target >= 0)
            blocks[target] = rec;
        else
            blocks.append(rec);
        return true;
    }
    if (target < 0) {
        // The new key is free. Yes keeps the source and adds the edited block as a copy. No moves
        // the block: it deletes the source and then adds. Cancel changes nothing.
        const int answer = ui.Ask(TranslateFormat(u"BlockMakeCopy", {oldText, newText, oldText, newText}),
                                  TMessageKind::Question, mbYes | mbNo | mbCancel | mbDestructive);
        if (answer == mrYes) {
            blocks.append(rec);
            return true;
        }
        if (answer == mrNo) {
            // DeleteBlock refuses the any-day any-time block, so "moving" that one keeps it and
            // adds the edited block beside it.
            DeleteBlock(blocks, source.BlockDay, source.BlockAnyTime, source.BlockTime);
            blocks.append(rec);
            return true;
        }
        return false;
    }
    // The new key belongs to another block. Yes removes the source and overwrites that block. No
    // overwrites it but keeps the source. Cancel changes nothing.
    const int answer = ui.Ask(TranslateFormat(u"BlockExists", {newText, newText, oldText, newText, oldText}),
                              TMessageKind::Question, mbYes | mbNo | mbCancel | mbDestructive);
    if (answer == mrYes) {
        DeleteBlock(blocks, source.BlockDay, source.BlockAnyTime, source.BlockTime);
        // Removing the source shifts every later index down by one, so the target is looked up
        // again rather than reusing the index found earlier.
        const int again = FindBlock(blocks, rec);
        if (again >= 0)
            blocks[again] = rec;
        else
            blocks.append(rec);
        return true;
    }
    if (answer == mrNo) {
        // The source stays as it was; only the block already holding the new key is replaced.
        blocks[target] = rec;
        return true;
    }
    return false;
}

// Copies the block's playback settings onto a playlist. Its key (day, time, any-time flag),
// colour, Unused, CheckAutoStop, jingle, music, size and price fields are not copied, and the
// list's other members keep their values.
void CopyBlockToPlayList(const TBlockRec &block, TPlayListRec &list)
{
    list.ListType = block.ListType;
    list.Description = block.Description;
    list.AutoStart = block.AutoStart;
    list.StopTime = block.BlockStopTime;
    list.UseStopTime = block.UseStopTime;
    list.StartMode = block.StartMode;
    list.StartSplitSameType = block.StartSplitSameType;
    list.StopMode = block.StopMode;
    list.AutoDelete = block.AutoDelete;
    list.AutoDeleteStop = block.AutoDeleteStop;
    list.PlayLockedFilesOnStop = block.PlayLockedFilesOnStop;
    list.CheckerStart = block.CheckerStart;
    list.ChkStartTime = block.ChkStartTime;
    list.StartDelay = block.StartDelay;
    list.StartWait = block.StartWait;
    list.AutoStartList = block.AutoStartList;
    list.StartSamples = block.StartSamples;
    list.CheckerStop = block.CheckerStop;
    list.CheckerStopAfterLast = block.CheckerStopAfterLast;
    list.ChkStopTime = block.ChkStopTime;
    list.StopDelay = block.StopDelay;
    list.StopWait = block.StopWait;
    list.AutoStopList = block.AutoStopList;
    list.StopSamples = block.StopSamples;
    list.NoteStart = block.NoteStart;
    list.NoteDelay = block.NoteDelay;
    list.NoteAutoStart = block.NoteAutoStart;
    list.NoteStop = block.NoteStop;
    list.NoteStopDelay = block.NoteStopDelay;
    list.NoteAutoStop = block.NoteAutoStop;
    list.DeleteBefore = block.DeleteBefore;
    list.DeleteAfter = block.DeleteAfter;
    list.DeleteAfter_Lists = block.DeleteAfter_Lists;
    list.UsePreload = block.UsePreload;
    list.PreloadTime = block.PreloadTime;
    list.StartLastFileOnStop = block.StartLastFileOnStop;
    list.DeleteListFilesOnStop = block.DeleteListFilesOnStop;
}

} // namespace spotrel
