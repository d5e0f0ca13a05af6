// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "playlists/playlist.h"

#include "foundations/linefile.h"
#include "foundations/settingsstore.h"
#include "foundations/storedpath.h"
#include "foundations/textcodec.h"
#include "foundations/timetext.h"
#include "foundations/translation.h"
#include "foundations/valueformat.h"
#include "playlists/fadetypes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <cmath>
#include <limits>
#include <utility>

namespace spotrel {

namespace {

// ---------------------------------------------------------------- header keys

enum class Key {
    // One key for each header name the reader knows; the numbered StartSample and StopSample keys
    // have no entry here and are matched separately by SampleNumber.
    ListType, Description, AutoStart, StartTime, StartDate, StartMode, StartSplitSameType,
    UseStopTime, StopTime, StopDate, StopMode, AutoDelete, AutoDeleteStop, DeleteBefore,
    DeleteAfter, DeleteAfter_Lists, UsePreload, PreloadTime, StartLastFileOnStop,
    DeleteListFilesOnStop, PlayLockedFilesOnStop, FilesCount, FilesTime, FilesType,
    FolderPath, FolderRecurse, FolderCount, PlayListPath, PlayListCount, FileTimeRead,
    FileDefType, FileRepeat, SortType, SortInfo, RandomCount, CheckerStart, ChkStartTime,
    StartDelay, StartWait, AutoStartList, CheckerStop, CheckerStopAfterLast, ChkStopTime,
    StopDelay, StopWait, AutoStopList, NoteStart, NoteDelay, NoteAutoStart, NoteStop,
    NoteStopDelay, NoteAutoStop,
};

// Header names, case folded, to their keys: a header with thousands of lines
// costs one look-up per line instead of a scan of every key.
const QHash<QString, Key> &HeaderKeys()
{
    // The table is built once, on the first call, and the same hash serves every later read.
    static const QHash<QString, Key> keys = [] {
        const std::pair<const char16_t *, Key> table[] = {
            {u"ListType", Key::ListType}, {u"Description", Key::Description},
            {u"AutoStart", Key::AutoStart}, {u"StartTime", Key::StartTime},
            {u"StartDate", Key::StartDate}, {u"StartMode", Key::StartMode},
            {u"StartSplitSameType", Key::StartSplitSameType}, {u"UseStopTime", Key::UseStopTime},
            {u"StopTime", Key::StopTime}, {u"StopDate", Key::StopDate},
            {u"StopMode", Key::StopMode}, {u"AutoDelete", Key::AutoDelete},
            {u"AutoDeleteStop", Key::AutoDeleteStop}, {u"DeleteBefore", Key::DeleteBefore},
            {u"DeleteAfter", Key::DeleteAfter}, {u"DeleteAfter_Lists", Key::DeleteAfter_Lists},
            {u"UsePreload", Key::UsePreload}, {u"PreloadTime", Key::PreloadTime},
            {u"StartLastFileOnStop", Key::StartLastFileOnStop},
            {u"DeleteListFilesOnStop", Key::DeleteListFilesOnStop},
            {u"PlayLockedFilesOnStop", Key::PlayLockedFilesOnStop},
            {u"FilesCount", Key::FilesCount}, {u"FilesTime", Key::FilesTime},
            {u"FilesType", Key::FilesType}, {u"FolderPath", Key::FolderPath},
            {u"FolderRecurse", Key::FolderRecurse}, {u"FolderCount", Key::FolderCount},
            {u"PlayListPath", Key::PlayListPath}, {u"PlayListCount", Key::PlayListCount},
            {u"FileTimeRead", Key::FileTimeRead}, {u"FileDefType", Key::FileDefType},
            {u"FileRepeat", Key::FileRepeat}, {u"SortType", Key::SortType},
            {u"SortInfo", Key::SortInfo}, {u"RandomCount", Key::RandomCount},
            {u"CheckerStart", Key::CheckerStart}, {u"ChkStartTime", Key::ChkStartTime},
            {u"StartDelay", Key::StartDelay}, {u"StartWait", Key::StartWait},
            {u"AutoStartList", Key::AutoStartList}, {u"CheckerStop", Key::CheckerStop},
            {u"CheckerStopAfterLast", Key::CheckerStopAfterLast},
            {u"ChkStopTime", Key::ChkStopTime}, {u"StopDelay", Key::StopDelay},
            {u"StopWait", Key::StopWait}, {u"AutoStopList", Key::AutoStopList},
            {u"NoteStart", Key::NoteStart}, {u"NoteDelay", Key::NoteDelay},
            {u"NoteAutoStart", Key::NoteAutoStart}, {u"NoteStop", Key::NoteStop},
            {u"NoteStopDelay", Key::NoteStopDelay}, {u"NoteAutoStop", Key::NoteAutoStop},
        };
        // The names are stored case folded, and the reader folds each name before looking it up,
        // so "autostart" and "AUTOSTART" both find Key::AutoStart.
        QHash<QString, Key> h;
        for (const auto &[name, key] : table)
            h.insert(QString::fromUtf16(name).toCaseFolded(), key);
        return h;
    }();
    return keys;
}

// Indexed by the FilesType value, so the order must match ftFiles and the values after it. The
// reader matches these names with their exact case; the writer uses one only when the value is
// below four.
constexpr const char16_t *kFilesTypeNames[] = {u"Files", u"Folders", u"PlayLists", u"Source"};

// ---------------------------------------------------------------- values

qint32 ReadInt32(QStringView value)
{
    // Unreadable text and numbers outside the 32-bit range both give 0 rather than a clamped
    // value, so "3000000000" reads as 0.
    const auto v = TextToInteger(value);
    if (!v || *v < std::numeric_limits<qint32>::min() || *v > std::numeric_limits<qint32>::max())
        return 0;
    return qint32(*v);
}

// A byte field holds what fits; anything else is as unreadable as garbage.
quint8 ReadByte(QStringView value)
{
    // For example "255" gives 255, while "256" and "-1" both give 0.
    const auto v = TextToInteger(value);
    return v && *v >= 0 && *v <= 255 ? quint8(*v) : quint8(0);
}

// One line of the file per value: a line break inside a text would start a new
// key (or a "[Files]" part) for the player.
QString OneLine(const QString &text, qsizetype maxLength = -1)
{
    // A negative maxLength means no limit; otherwise the one-line text is cut after that many
    // characters.
    QString out = OneLineValue(text);
    if (maxLength >= 0 && out.size() > maxLength)
        out.truncate(maxLength);
    return out;
}

bool IsFilesLine(QStringView line)
{
    // Only the whole line counts, in any case, so "[FILES]" starts the file part but "[Files] x"
    // does not.
    return line.compare(u"[Files]", Qt::CaseInsensitive) == 0;
}

// Lines whose values could not be read are collected; reading goes on after them.
// A damaged line is quoted in the report, but only so much of it.
QString QuotedLine(QStringView line)
{
    // Only the first 200 characters are quoted.
    return line.left(200).toString();
}

// Sample keys: the prefix is matched with its case, the number must be 1..10 as
// written without leading zeros.
int SampleNumber(QStringView name, QStringView prefix)
{
    // Unlike the header keys, the prefix is case sensitive, so "startsample1" is ignored.
    if (!name.startsWith(prefix))
        return 0;
    // For example "StartSample10" gives 10, while "StartSample01", "StartSample0" and
    // "StartSample11" give 0. The caller uses the result minus one as an index, so the sample
    // arrays must hold at least ten entries.
    const QStringView digits = name.sliced(prefix.size());
    for (int n = 1; n <= 10; ++n)
        if (digits == QString::number(n))
            return n;
    return 0;
}

// Reads one header line per Line call, in file order. It holds references to the record being
// filled, the list's own file name (used to resolve relative paths) and the problem collector, so
// all three must outlive it.
struct HeaderReader
{
    TPlayListRec &rec;
    const QString &fileName;
    TReadProblems &problems;

    void Line(qsizetype number, QStringView line)
    {
        // An unknown name, other than a sample key, is silently skipped.
        const NameValue nv = SplitNameValue(line);
        const QString &v = nv.value;
        const auto found = HeaderKeys().constFind(nv.name.toCaseFolded());
        if (found == HeaderKeys().cend()) {
            // A sample key with a valid number fills that slot; an unreadable value stores 0 there
            // instead of being reported.
            if (int n = SampleNumber(nv.name, u"StartSample"))
                rec.StartSamples[size_t(n - 1)] = ReadInt32(v);
            else if (int m = SampleNumber(nv.name, u"StopSample"))
                rec.StopSamples[size_t(m - 1)] = ReadInt32(v);
            return;
        }
        // A time that cannot be parsed keeps the field's previous value and adds a problem. Unlike
        // date and fraction, an empty time is not turned into zero here but is passed to
        // ParseTimeText.
        auto time = [&](double &field) {
            if (const auto t = ParseTimeText(v))
                field = *t;
            else
                problems.Add(number, TranslateFormat(u"«%s»: это не время", {QuotedLine(line)}));
        };
        // An empty value means "no date" and stores 0, the same value the writer leaves out.
        auto date = [&](double &field) {
            if (v.isEmpty())
                field = 0;
            else if (const auto d = TextToDate(v))
                field = *d;
            else
                problems.Add(number, TranslateFormat(u"«%s»: это не дата", {QuotedLine(line)}));
        };
        auto fraction = [&](double &field) {
            if (v.isEmpty())
                field = 0;
            else if (const auto f = TextToFloat(v))
                field = *f;
            else
                problems.Add(number, TranslateFormat(u"«%s»: это не число", {QuotedLine(line)}));
        };
        // A stored path is resolved against the list's own file, the reverse of the
        // MakeRelativePath call used when writing.
        auto path = [&]() { return MakeAbsolutePath(fileName, v); };

        switch (*found) {
        case Key::ListType: rec.ListType = ListTypeFromText(v); break;
        // Texts longer than the limit are cut, not reported.
        case Key::Description: rec.Description = v.left(kPlayListDescriptionMax); break;
        case Key::AutoStart: rec.AutoStart = TextToBool(v); break;
        case Key::StartTime: time(rec.StartTime); break;
        case Key::StartDate: date(rec.StartDate); break;
        case Key::StartMode: rec.StartMode = ReadByte(v); break;
        case Key::StartSplitSameType: rec.StartSplitSameType = TextToBool(v); break;
        case Key::UseStopTime: rec.UseStopTime = TextToBool(v); break;
        case Key::StopTime: time(rec.StopTime); break;
        case Key::StopDate: date(rec.StopDate); break;
        case Key::StopMode: rec.StopMode = ReadByte(v); break;
        case Key::AutoDelete: rec.AutoDelete = TextToBool(v); break;
        case Key::AutoDeleteStop: rec.AutoDeleteStop = TextToBool(v); break;
        case Key::DeleteBefore: rec.DeleteBefore = TextToBool(v); break;
        case Key::DeleteAfter: rec.DeleteAfter = TextToBool(v); break;
        case Key::DeleteAfter_Lists: rec.DeleteAfter_Lists = TextToBool(v); break;
        case Key::UsePreload: rec.UsePreload = TextToBool(v); break;
        case Key::PreloadTime: rec.PreloadTime = ReadInt32(v); break;
        case Key::StartLastFileOnStop: rec.StartLastFileOnStop = TextToBool(v); break;
        case Key::DeleteListFilesOnStop: rec.DeleteListFilesOnStop = TextToBool(v); break;
        case Key::PlayLockedFilesOnStop: rec.PlayLockedFilesOnStop = TextToBool(v); break;
        case Key::FilesCount: rec.FilesCount = ReadInt32(v); break;
        case Key::FilesTime: time(rec.FilesTime); break;
        // The default is ftFiles, so a misspelled or differently cased name such as "folders"
        // reads as a list of files.
        case Key::FilesType: {
            rec.FilesType = ftFiles;
            for (quint8 i = 0; i < 4; ++i)
                if (v == QStringView(kFilesTypeNames[i]))
                    rec.FilesType = i;
            break;
        }
        // Each FolderPath starts a new entry with Recurse false and Count 0; the FolderRecurse and
        // FolderCount lines after it change only that last entry. If they come before any
        // FolderPath, they are dropped.
        case Key::FolderPath: rec.FolderPaths.append({path(), false, 0}); break;
        case Key::FolderRecurse:
            if (!rec.FolderPaths.isEmpty())
                rec.FolderPaths.last().Recurse = TextToBool(v);
            break;
        case Key::FolderCount:
            if (!rec.FolderPaths.isEmpty())
                rec.FolderPaths.last().Count = ReadInt32(v);
            break;
        // A list entry has no recurse key, so its Recurse always stays false when read.
        case Key::PlayListPath: rec.PlayListPaths.append({path(), false, 0}); break;
        case Key::PlayListCount:
            if (!rec.PlayListPaths.isEmpty())
                rec.PlayListPaths.last().Count = ReadInt32(v);
            break;
        case Key::FileTimeRead: rec.FileTimeRead = TextToBool(v); break;
        case Key::FileDefType: rec.FileDefType = v.left(kPlayListFileDefTypeMax); break;
        case Key::FileRepeat: rec.FileRepeat = ReadInt32(v); break;
        case Key::SortType: rec.SortType = ReadByte(v); break;
        case Key::SortInfo: rec.SortInfo = v.left(kPlayListSortInfoMax); break;
        case Key::RandomCount: rec.RandomCount = ReadInt32(v); break;
        case Key::CheckerStart: rec.CheckerStart = TextToBool(v); break;
        case Key::ChkStartTime: rec.ChkStartTime = ReadInt32(v); break;
        case Key::StartDelay: rec.StartDelay = ReadInt32(v); break;
        case Key::StartWait: fraction(rec.StartWait); break;
        case Key::AutoStartList: rec.AutoStartList = TextToBool(v); break;
        case Key::CheckerStop: rec.CheckerStop = TextToBool(v); break;
        case Key::CheckerStopAfterLast: rec.CheckerStopAfterLast = TextToBool(v); break;
        case Key::ChkStopTime: rec.ChkStopTime = ReadInt32(v); break;
        case Key::StopDelay: rec.StopDelay = ReadInt32(v); break;
        case Key::StopWait: fraction(rec.StopWait); break;
        case Key::AutoStopList: rec.AutoStopList = TextToBool(v); break;
        case Key::NoteStart: rec.NoteStart = ReadInt32(v); break;
        case Key::NoteDelay: rec.NoteDelay = ReadInt32(v); break;
        case Key::NoteAutoStart: rec.NoteAutoStart = TextToBool(v); break;
        case Key::NoteStop: rec.NoteStop = ReadInt32(v); break;
        case Key::NoteStopDelay: rec.NoteStopDelay = ReadInt32(v); break;
        case Key::NoteAutoStop: rec.NoteAutoStop = TextToBool(v); break;
        }
    }
};

// ---------------------------------------------------------------- writing

void AppendHeaderLines(QStringList &out, const QString &fileName, const TPlayListRec &r)
{
    // Every header line is "name=value", with nothing between the parts.
    auto line = [&](QStringView name, const QString &value) {
        out.append(name.toString() + u'=' + value);
    };
    auto flag = [&](QStringView name, bool value) { line(name, BoolToText(value)); };
    auto integer = [&](QStringView name, qint64 value) { line(name, QString::number(value)); };
    // These two helpers leave out values that are false or zero. A missing key keeps its default
    // on reading, because ParsePlayList resets the record before reading the header.
    auto flagIfSet = [&](QStringView name, bool value) {
        if (value)
            flag(name, value);
    };
    auto integerIfSet = [&](QStringView name, qint64 value) {
        if (value != 0)
            integer(name, value);
    };
    // Stored relative to the list file and kept on one line, so a line break in a path cannot
    // create a new key.
    auto path = [&](const QString &p) { return OneLine(MakeRelativePath(fileName, p)); };

    // The version comes before "[Header]"; GetPlayListVersion looks for it, and the header reader
    // ignores it because it is not a known key.
    out.append(QStringLiteral("Version=%1").arg(kPlayListVersion));
    out.append(QStringLiteral("[Header]"));
    line(u"ListType", ListTypeName(r.ListType));
    line(u"Description", OneLine(r.Description, kPlayListDescriptionMax));
    flag(u"AutoStart", r.AutoStart);
    line(u"StartTime", TimeText(r.StartTime));
    // A zero date writes no line, which the reader turns back into 0.
    if (r.StartDate != 0)
        line(u"StartDate", DateToText(r.StartDate));
    integer(u"StartMode", r.StartMode);
    flag(u"StartSplitSameType", r.StartSplitSameType);
    flag(u"UseStopTime", r.UseStopTime);
    line(u"StopTime", TimeText(r.StopTime));
    if (r.StopDate != 0)
        line(u"StopDate", DateToText(r.StopDate));
    integer(u"StopMode", r.StopMode);
    flag(u"AutoDelete", r.AutoDelete);
    flag(u"AutoDeleteStop", r.AutoDeleteStop);
    flag(u"DeleteBefore", r.DeleteBefore);
    flag(u"DeleteAfter", r.DeleteAfter);
    flagIfSet(u"DeleteAfter_Lists", r.DeleteAfter_Lists);
    flag(u"UsePreload", r.UsePreload);
    integer(u"PreloadTime", r.PreloadTime);
    flag(u"StartLastFileOnStop", r.StartLastFileOnStop);
    flag(u"DeleteListFilesOnStop", r.DeleteListFilesOnStop);
    flag(u"PlayLockedFilesOnStop", r.PlayLockedFilesOnStop);
    integerIfSet(u"FilesCount", r.FilesCount);
    line(u"FilesTime", DurationText(r.FilesTime, 1));
    // A FilesType outside the known names writes no line, so a later read keeps the default of a
    // fresh TPlayListRec.
    if (r.FilesType < std::size(kFilesTypeNames))
        line(u"FilesType", QString::fromUtf16(kFilesTypeNames[r.FilesType]));
    // Each folder's Recurse and Count follow its path, because the reader applies them to the most
    // recent FolderPath.
    for (const TPathListItem &f : r.FolderPaths) {
        line(u"FolderPath", path(f.Path));
        flag(u"FolderRecurse", f.Recurse);
        integer(u"FolderCount", f.Count);
    }
    for (const TPathListItem &p : r.PlayListPaths) {
        line(u"PlayListPath", path(p.Path));
        integer(u"PlayListCount", p.Count);
    }
    flag(u"FileTimeRead", r.FileTimeRead);
    line(u"FileDefType", OneLine(r.FileDefType, kPlayListFileDefTypeMax));
    integer(u"FileRepeat", r.FileRepeat);
    integer(u"SortType", r.SortType);
    line(u"SortInfo", OneLine(r.SortInfo, kPlayListSortInfoMax));
    integer(u"RandomCount", r.RandomCount);
    flagIfSet(u"CheckerStart", r.CheckerStart);
    integerIfSet(u"ChkStartTime", r.ChkStartTime);
    integerIfSet(u"StartDelay", r.StartDelay);
    if (r.StartWait != 0)
        line(u"StartWait", FloatToText(r.StartWait));
    flagIfSet(u"AutoStartList", r.AutoStartList);
    // The keys are numbered from 1 (StartSample1, StartSample2, …) and only nonzero slots are
    // written. The reader accepts only the numbers 1 to 10.
    for (size_t i = 0; i < r.StartSamples.size(); ++i)
        integerIfSet(QStringLiteral("StartSample%1").arg(i + 1), r.StartSamples[i]);
    flagIfSet(u"CheckerStop", r.CheckerStop);
    flagIfSet(u"CheckerStopAfterLast", r.CheckerStopAfterLast);
    integerIfSet(u"ChkStopTime", r.ChkStopTime);
    integerIfSet(u"StopDelay", r.StopDelay);
    if (r.StopWait != 0)
        line(u"StopWait", FloatToText(r.StopWait));
    flagIfSet(u"AutoStopList", r.AutoStopList);
    for (size_t i = 0; i < r.StopSamples.size(); ++i)
        integerIfSet(QStringLiteral("StopSample%1").arg(i + 1), r.StopSamples[i]);
    integerIfSet(u"NoteStart", r.NoteStart);
    integerIfSet(u"NoteDelay", r.NoteDelay);
    flagIfSet(u"NoteAutoStart", r.NoteAutoStart);
    integerIfSet(u"NoteStop", r.NoteStop);
    integerIfSet(u"NoteStopDelay", r.NoteStopDelay);
    flagIfSet(u"NoteAutoStop", r.NoteAutoStop);
}

// ---------------------------------------------------------------- week days

// Dates outside this range are no calendar days a list could start on.
constexpr double kMaxDateDays = 3.0e6;

// Returns 1 for Monday through 7 for Sunday, as QDate::dayOfWeek does, or 0. The range check keeps
// infinite, NaN and huge day counts away from DaysToDate.
int DayOfDate(double date)
{
    if (!std::isfinite(date) || std::abs(date) > kMaxDateDays)
        return 0;
    const QDate d = DaysToDate(date);
    return d.isValid() ? d.dayOfWeek() : 0;
}

// The week day of a list kept in a week-day folder directly under the root.
int DayOfFolder(const QString &fileName, const QString &root)
{
    if (root.isEmpty() || fileName.isEmpty())
        return 0;
    // Either kind of separator ends the folder part; a bare name with no folder has no week day.
    qsizetype cut = std::max(fileName.lastIndexOf(u'/'), fileName.lastIndexOf(u'\\'));
    if (cut < 0)
        return 0;
    // The folder keeps its trailing separator, so the relative path also ends in one.
    const QString folder = fileName.left(cut + 1);
    // The folder relative to the root, written with stored separators. For a list directly in the
    // root's first week-day folder, this gives that folder's name followed by a backslash, which
    // matches the first name and returns 1. A deeper folder or a folder outside the root gives a
    // longer path and no match.
    const QString relative = ToStoredSeparators(MakeRelativePath(WithTrailingSeparator(root), folder));
    const QStringList &names = WeekDayNames();
    for (int i = 0; i < names.size(); ++i)
        if (relative.compare(names.at(i) + u'\\', Qt::CaseInsensitive) == 0)
            return i + 1;
    return 0;
}

// An explicit day wins; otherwise a nonzero date decides, even if it gives 0; the folder is used
// only when there is no date.
int DeriveDay(int day, double date, const QString &fileName, const QString &root)
{
    if (day != 0)
        return day;
    if (date != 0)
        return DayOfDate(date);
    return DayOfFolder(fileName, root);
}

// Checks that the file exists and reads its bytes, then passes them to ParsePlayList.
bool ReadFromFile(const QString &fileName, TPlayListRec &rec, TPlayListParts parts,
                  const TPlayListEnv &env, QString *error)
{
    // A missing file still returns true. A files-only read leaves the header fields it already
    // has, and a header-only read leaves FileName empty.
    if (!QFileInfo(fileName).isFile()) {
        // A missing list reads as an empty one; the header reader also forgets the name.
        if (parts != TPlayListParts::Files)
            InitPlayListRec(rec);
        rec.FileName = parts == TPlayListParts::Header ? QString() : fileName;
        NormalizePlayListRec(rec, env.TimeTableRoot);
        return true;
    }
    QByteArray bytes;
    // On a read failure the record is reset, unless only the files were asked for, and is still
    // normalized; the error text comes from ReadWholeFile.
    if (!ReadWholeFile(fileName, &bytes, error)) {
        if (parts != TPlayListParts::Files)
            InitPlayListRec(rec);
        NormalizePlayListRec(rec, env.TimeTableRoot);
        return false;
    }
    return ParsePlayList(bytes, fileName, rec, parts, env, error);
}

} // namespace

// ---------------------------------------------------------------- public

void InitPlayListRec(TPlayListRec &rec)
{
    rec = TPlayListRec();
}

// CheckerStart and StartMode 4 set each other, and CheckerStop and StopMode 3 do the same. For
// example, CheckerStart true with StartMode 1 becomes StartMode 4, and StartMode 4 with
// CheckerStart false turns CheckerStart on. Neither is ever switched off here.
void NormalizePlayListRec(TPlayListRec &rec, const QString &timeTableRoot)
{
    if (rec.CheckerStart)
        rec.StartMode = 4;
    if (rec.CheckerStop)
        rec.StopMode = 3;
    if (rec.StartMode == 4)
        rec.CheckerStart = true;
    if (rec.StopMode == 3)
        rec.CheckerStop = true;
    // Done after the modes so that a day already set is kept; only a zero day is derived.
    rec.StartDay = DeriveDay(rec.StartDay, rec.StartDate, rec.FileName, timeTableRoot);
    rec.StopDay = DeriveDay(rec.StopDay, rec.StopDate, rec.FileName, timeTableRoot);
}

bool ParsePlayList(const QByteArray &bytes, const QString &fileName, TPlayListRec &rec,
                   TPlayListParts parts, const TPlayListEnv &env, QString *error)
{
    // A files-only read keeps the header fields from an earlier header read and does not reset the
    // record. FileName is set in every case.
    const bool header = parts != TPlayListParts::Files;
    const bool files = parts != TPlayListParts::Header;
    if (header)
        InitPlayListRec(rec);
    rec.FileName = fileName;

    // The bytes are decoded as Windows-1251 before the lines are split.
    const QString text = FromCp1251(bytes);
    TReadProblems problems(fileName);
    HeaderReader headerReader{rec, fileName, problems};
    TLineCursor lines(text);
    QStringView line;
    // Lines before "[Files]" are header lines, and lines after it are entries. A files-only read
    // still walks through the header lines but skips them.
    bool inFiles = false;
    TFileArray entries;
    TFileItem *current = nullptr;
    while (lines.Next(&line)) {
        if (!inFiles) {
            if (IsFilesLine(line)) {
                inFiles = true;
                // A header-only read stops here, so the entries are never parsed.
                if (!files)
                    break;
                continue;
            }
            if (header)
                headerReader.Line(lines.Number(), line);
            continue;
        }
        const NameValue nv = SplitNameValue(line);
        // A "Path" key in any case starts a new entry; the keys that follow belong to it until the
        // next Path.
        if (nv.name.compare(u"Path", Qt::CaseInsensitive) == 0) {
            entries.append(TFileItem());
            current = &entries.last();
            InitFileItem(*current);
        }
        if (!current)
            continue; // lines before the first entry belong to none
        QString why;
        // A bad key is recorded, and the entry keeps the values read so far.
        if (!ApplyFileItemKey(*current, nv.name, nv.value, fileName, &why))
            problems.Add(lines.Number(), why); // the reason names the key and its value
    }

    // Without a "[Files]" line, rec.Files and FilesCount are left exactly as they were.
    if (files && inFiles) {
        for (TFileItem &item : entries) {
            // Each entry takes the list's type and, if it has no type of its own, the list's
            // default FileDefType; it is then finished with the fade types from the environment.
            item.PlayListType = rec.ListType;
            if (!rec.FileDefType.isEmpty() && item.FilePropType.isEmpty())
                item.FilePropType = rec.FileDefType;
            FinishFileItem(item, env.FadeTypes);
        }
        rec.Files = std::move(entries);
        // A list of folders, other lists or a source has no entries here; the
        // count in its header is the player's and stays.
        if (rec.FilesType == ftFiles || !rec.Files.isEmpty())
            rec.FilesCount = qint32(rec.Files.size());
    }
    // Problems do not stop the read: the record is complete, and the result and error text come
    // from the collected problems.
    NormalizePlayListRec(rec, env.TimeTableRoot);
    return problems.Report(error);
}

// Reads only the header part; rec.FileName ends up empty when the file is missing.
bool ReadPlayListHeader(const QString &fileName, TPlayListRec &rec, const TPlayListEnv &env,
                        QString *error)
{
    return ReadFromFile(fileName, rec, TPlayListParts::Header, env, error);
}

// Reads only the entries into a record that already holds its header.
bool ReadPlayListFiles(const QString &fileName, TPlayListRec &rec, const TPlayListEnv &env,
                       QString *error)
{
    return ReadFromFile(fileName, rec, TPlayListParts::Files, env, error);
}

bool ReadPlayList(const QString &fileName, TPlayListRec &rec, const TPlayListEnv &env, QString *error)
{
    return ReadFromFile(fileName, rec, TPlayListParts::All, env, error);
}

QStringList PlayListHeaderLines(const QString &fileName, const TPlayListRec &rec)
{
    QStringList lines;
    AppendHeaderLines(lines, fileName, rec);
    return lines;
}

// Changes rec: it is normalized, and for a files list or one with entries FilesCount is set from
// the entry count, before the lines are built.
QStringList PlayListLines(const QString &fileName, TPlayListRec &rec, const QString &timeTableRoot)
{
    NormalizePlayListRec(rec, timeTableRoot);
    // The header counts what the file holds, whatever the caller last set; but
    // a list of folders, other lists or a source keeps the player's count.
    if (rec.FilesType == ftFiles || !rec.Files.isEmpty())
        rec.FilesCount = qint32(rec.Files.size());
    TSPStringList lines;
    AppendHeaderLines(lines, fileName, rec);
    // "[Files]" is always written, even with no entries, so a later read replaces the entries and
    // the count.
    lines.append(QStringLiteral("[Files]"));
    for (const TFileItem &item : std::as_const(rec.Files))
        WriteFileItem(lines, fileName, item);
    return lines;
}

bool WritePlayList(const QString &fileName, TPlayListRec &rec, const QString &timeTableRoot, QString *error)
{
    const TSPStringList lines(PlayListLines(fileName, rec, timeTableRoot));
    return SaveEnsuringFolder(lines, fileName, error);
}

// Only an existing file is rewritten; a missing one gives an error and false.
bool WritePlayListHeader(const QString &fileName, TPlayListRec &rec, const QString &timeTableRoot,
                         QString *error)
{
    if (!QFileInfo(fileName).isFile()) {
        if (error)
            *error = TranslateFormat(u"Не удается перезаписать заголовок «%s»: файл не существует",
                                     {QDir::toNativeSeparators(fileName)});
        return false;
    }
    TSPStringList old;
    if (!old.LoadFromFile(fileName, error))
        return false;
    // The header is normalized the same way as in a full write, so the two can be written alike.
    NormalizePlayListRec(rec, timeTableRoot);
    TSPStringList lines;
    AppendHeaderLines(lines, fileName, rec);
    // Everything from "[Files]" on is copied from the old file unchanged. If the old file has no
    // such line, the new file holds only the header.
    const qsizetype files = old.IndexOfLine(u"[Files]");
    if (files >= 0)
        lines.append(old.mid(files));
    return SaveEnsuringFolder(lines, fileName, error);
}

// Returns the value of the first "Version" key found in any part of the file. A missing,
// unreadable or unversioned file gives 0, as does an unreadable number.
int GetPlayListVersion(const QString &fileName)
{
    QByteArray bytes;
    if (!QFileInfo(fileName).isFile() || !ReadWholeFile(fileName, &bytes, nullptr))
        return 0;
    const QString text = FromCp1251(bytes);
    TLineCursor lines(text);
    QStringView line;
    while (lines.Next(&line)) {
        const NameValue nv = SplitNameValue(line);
        if (nv.name.compare(u"Version", Qt::CaseInsensitive) == 0)
            return ReadInt32(nv.value);
    }
    return 0;
}

// Reads the header of each list in the folder whose name ends in the extension of a wanted type
// and whose version matches kPlayListVersion. ltNone asks for all six types; a type outside
// ltFile..ltHot gives an empty result.
TPlayListArray CollectPlayLists(const QString &folder, quint8 listType, bool sort,
                                const TPlayListEnv &env)
{
    QList<quint8> types;
    if (listType == ltNone)
        types = {ltHot, ltNews, ltJin, ltPrg, ltMus, ltFile};
    else if (listType >= ltFile && listType <= ltHot)
        types = {listType};

    TPlayListArray out;
    if (types.isEmpty() || folder.isEmpty())
        return out;
    // One listing is reused for every type. It includes hidden and system files and is ordered by
    // name, ignoring case, so the result is grouped by type in the order of types, then by name.
    const QFileInfoList files = QDir(folder).entryInfoList(
        QDir::Files | QDir::Hidden | QDir::System, QDir::Name | QDir::IgnoreCase);
    for (const quint8 type : types) {
        const QString ext = ListTypeExt(type);
        for (const QFileInfo &fi : files) {
            if (!fi.fileName().endsWith(ext, Qt::CaseInsensitive))
                continue;
            const QString path = fi.filePath();
            // Header read errors are ignored: the record is appended with whatever was read.
            if (GetPlayListVersion(path) != kPlayListVersion)
                continue;
            TPlayListRec rec;
            ReadPlayListHeader(path, rec, env);
            out.append(std::move(rec));
        }
    }
    if (sort)
        SortPlayLists(out);
    return out;
}

// The first pass is a selection sort by StartTime. The second pass moves the latest StartDate to
// the front of each run of equal start times. For example, two lists at the same time with dates 0
// and 45000 end up with the 45000 one first. Neither pass is stable, and both take time
// proportional to the square of the count.
void SortPlayLists(TPlayListArray &lists)
{
    const qsizetype n = lists.size();
    for (qsizetype i = 0; i < n; ++i) {
        qsizetype best = i;
        for (qsizetype j = i + 1; j < n; ++j)
            if (lists.at(j).StartTime < lists.at(best).StartTime)
                best = j;
        if (best != i)
            lists.swapItemsAt(i, best);
    }
    for (qsizetype i = 0; i < n; ++i) {
        qsizetype best = i;
        // The run is bounded by the time at i, which the swaps inside the run do not change.
        for (qsizetype j = i + 1; j < n && lists.at(j).StartTime == lists.at(i).StartTime; ++j)
            if (lists.at(j).StartDate > lists.at(best).StartDate)
                best = j;
        if (best != i)
            lists.swapItemsAt(i, best);
    }
}

QString MakePlayListFileName(const QString &folder, quint8 listType, double startTime)
{
    // The time of day only, rounded to the millisecond first like every time text,
    // so 09:59:59.9996 names the list 10-00-00.
    qint64 ms = 0;
    // Only the fraction of the day counts, taken as an absolute value so that negative day numbers
    // still give a time. For example 0.5 gives 43200000 ms and the name "12-00-00". The modulo
    // turns a value that rounds up to a full day into "00-00-00". Non-finite times also give
    // "00-00-00".
    if (std::isfinite(startTime)) {
        const double fraction = std::abs(startTime - std::trunc(startTime));
        ms = qint64(std::nearbyint(fraction * 86400000.0)) % 86400000;
    }
    const qint64 s = ms / 1000;
    const QString name = QStringLiteral("%1-%2-%3")
                             .arg(s / 3600, 2, 10, QLatin1Char('0'))
                             .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
                             .arg(s % 60, 2, 10, QLatin1Char('0'));
    // The folder gets a trailing separator and the name gets the extension of the list type.
    return WithTrailingSeparator(folder) + name + ListTypeExt(listType);
}

// A list with start time 0 shows only the caption of its type; the stop time and description
// appear only when a start time is set, and the stop time only when UseStopTime is on.
QString PlayListCaption(const TPlayListRec &rec)
{
    QString caption = ListTypeCaption(rec.ListType);
    if (rec.StartTime != 0) {
        caption += QStringLiteral(" [ ") + TimeText(rec.StartTime);
        if (rec.UseStopTime)
            caption += QStringLiteral(" - ") + TimeText(rec.StopTime);
        caption += QStringLiteral(" ] ") + rec.Description;
    }
    return caption;
}

} // namespace spotrel
