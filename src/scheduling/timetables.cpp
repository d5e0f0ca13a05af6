// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "scheduling/timetables.h"

#include "foundations/linefile.h"
#include "foundations/settingsstore.h"
#include "foundations/storedpath.h"
#include "foundations/translation.h"
#include "foundations/userinteraction.h"
#include "foundations/valueformat.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <cmath>

#ifdef Q_OS_LINUX
#include <cstdio> // renameat2
#include <fcntl.h>
#endif

namespace spotrel {

namespace {

const QString kInfoFile = QStringLiteral("TimeTable.ini");

QString Folder(const QString &path)
{
    // The result has native separators and a trailing separator, so callers can append file names
    // directly.
    return WithTrailingSeparator(ToNativePath(path));
}

bool HasInfo(const QString &folder)
{
    return QFileInfo(Folder(folder) + kInfoFile).isFile();
}

QString ModifiedText(double modified)
{
    // The stamp is rounded to whole milliseconds. A time of exactly midnight, or one that rounds
    // up to a full day, is written as the date alone. A fraction of 0.5 gives 43200000 ms and the
    // full stamp.
    const QString date = DateToText(modified);
    const double fraction = modified - std::floor(modified);
    const qint64 ms = std::llround(fraction * 86400000.0);
    if (ms == 0 || ms == 86400000)
        return date;
    return StampToText(modified);
}

// A time table being written, and an old one being replaced, sit beside the
// final folder under these names; the listing passes them by.
QString SideFolder(const QString &folder, const QString &suffix)
{
    // cleanPath drops the trailing separator so fileName() is the last folder. For example,
    // "/tt/D/" with ".new" becomes "/tt/.D.new/".
    const QString clean = QDir::cleanPath(folder);
    const QFileInfo fi(clean);
    return Folder(fi.path() + u'/' + u'.' + fi.fileName() + suffix);
}

// Swaps two folders in one step where the system can (so the time table is
// never missing, not even for an instant); false where it cannot.
bool ExchangeFolders(const QString &a, const QString &b)
{
#if defined(Q_OS_LINUX) && defined(RENAME_EXCHANGE)
    // RENAME_EXCHANGE swaps two existing paths atomically. Any failure returns false, and the
    // caller then falls back to two renames.
    return ::renameat2(AT_FDCWD, QFile::encodeName(a).constData(), AT_FDCWD, QFile::encodeName(b).constData(),
                       RENAME_EXCHANGE) == 0;
#else
    Q_UNUSED(a);
    Q_UNUSED(b);
    return false;
#endif
}

bool IsSideFolder(const QString &path)
{
    const QString name = QFileInfo(QDir::cleanPath(path)).fileName();
    // The test matches the names SideFolder makes: a leading dot plus a ".new" or ".old" ending.
    return name.startsWith(u'.') && (name.endsWith(u".new") || name.endsWith(u".old"));
}

// True when @p folder lies inside @p root (and is not @p root itself).
bool IsInside(const QString &root, const QString &folder)
{
    // canonicalPath resolves links and ".." and is empty for a path that does not exist, so a
    // missing root or folder gives false. Appending '/' keeps "/tt2" from counting as inside
    // "/tt".
    const QString r = QDir(root).canonicalPath();
    const QString f = QDir(folder).canonicalPath();
    return !r.isEmpty() && !f.isEmpty() && f != r && f.startsWith(r + u'/');
}

} // namespace

QString TimeTableFolderFor(const QString &timeTableFolder, double date)
{
    // The folder name is the date in ISO order, so plain name sorting follows date order.
    return Folder(timeTableFolder) + DaysToDate(date).toString(QStringLiteral("yyyy-MM-dd")) + u'/';
}

QString ExpandDescription(const QString &pattern, double date)
{
    QString s = pattern;
    // The replace works on a copy and substitutes every occurrence of "[Date]".
    return s.replace(QStringLiteral("[Date]"), DateToText(date));
}

bool WriteTimeTableInfo(const TTimeTableRec &r, QString *error)
{
    TSPStringList lines;
    // The description is stored already expanded, and each value passes through OneLineValue so it
    // stays on one line of the file.
    lines << QStringLiteral("[TimeTableInfo]")
          << QStringLiteral("Description=") + OneLineValue(ExpandDescription(r.Description, r.Date))
          << QStringLiteral("Section=") + OneLineValue(r.Section)
          << QStringLiteral("GridTemplet=") + OneLineValue(r.GridTemplet)
          << QStringLiteral("ListCount=") + QString::number(r.ListCount)
          << QStringLiteral("Date=") + DateToText(r.Date) << QStringLiteral("Modified=") + ModifiedText(r.Modified);
    return SaveEnsuringFolder(lines, Folder(r.Folder) + kInfoFile, error);
}

TTimeTableRec ReadTimeTableInfo(const QString &file, QString *problem)
{
    TTimeTableRec r;
    // The folder is taken from the file's location, but a failed read returns a fresh record
    // without it.
    r.Folder = Folder(QFileInfo(file).absolutePath());
    TSPStringList lines;
    if (!LoadIfExists(lines, file)) {
        if (problem)
            *problem = TranslateFormat(u"Не удается прочитать «%s»", {QDir::toNativeSeparators(file)});
        return TTimeTableRec{};
    }
    QString dateText;
    QString modifiedText;
    for (const QString &line : lines) {
        if (!line.contains(u'='))
            continue;
        const NameValue nv = SplitNameValue(line);
        // Keys are matched without regard to case. When a key repeats, the later line overwrites
        // the earlier one.
        const auto is = [&](const char16_t *key) { return nv.name.compare(QStringView(key), Qt::CaseInsensitive) == 0; };
        // Kept as a write would keep it: control characters out, and no outer blank
        // left by the cut, which the next read would drop.
        const auto text = [&] { return OneLineValue(nv.value).left(128).trimmed(); };
        // ListCount falls back to 0 when unreadable. Date and Modified are kept as raw text and
        // parsed after the loop, so only the last occurrence of each is parsed.
        if (is(u"Description"))
            r.Description = text();
        else if (is(u"Section"))
            r.Section = text();
        else if (is(u"GridTemplet"))
            r.GridTemplet = text();
        else if (is(u"ListCount"))
            r.ListCount = int(TextToInteger(nv.value).value_or(0));
        else if (is(u"Date"))
            dateText = nv.value;
        else if (is(u"Modified"))
            modifiedText = nv.value;
    }
    // A missing Date leaves 0 without a problem, and the listing then drops the record. An
    // unreadable Date reports first; Modified reports only when nothing has been reported yet.
    if (!dateText.isEmpty()) {
        if (const auto d = TextToDate(dateText))
            r.Date = *d;
        else if (problem)
            *problem = QStringLiteral("\"%1\": the date \"%2\" cannot be read").arg(QDir::toNativeSeparators(file), dateText);
    }
    if (!modifiedText.isEmpty()) {
        if (const auto m = TextToStamp(modifiedText))
            r.Modified = *m;
        else if (problem && problem->isEmpty())
            *problem = QStringLiteral("\"%1\": the time \"%2\" cannot be read").arg(QDir::toNativeSeparators(file), modifiedText);
    }
    return r;
}

TTimeTableRecArray ListTimeTables(const QString &timeTableFolder, QStringList *problems)
{
    TTimeTableRecArray list;
    // The walk covers hidden files and subfolders at any depth. The info file is matched without
    // regard to case. A file whose immediate folder is a staging or replaced side folder is passed
    // by.
    QDirIterator it(timeTableFolder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        if (it.fileName().compare(kInfoFile, Qt::CaseInsensitive) != 0 || IsSideFolder(it.fileInfo().path()))
            continue;
        QString problem;
        TTimeTableRec r = ReadTimeTableInfo(it.filePath(), &problem);
        if (!problem.isEmpty() && problems)
            problems->append(problem);
        // Date 0 marks an info file that was unreadable or had no usable date.
        if (r.Date != 0)
            list.append(r);
    }
    // Latest first, by selection: the first of equal dates is moved forward.
    for (qsizetype i = 0; i < list.size(); ++i) {
        // This is a selection sort with O(n²) comparisons and is not stable. Example dates A=5,
        // B=7, C=7: the first pass picks B and swaps it with A, giving B, A, C. The second pass
        // picks C, giving B, C, A.
        qsizetype best = i;
        for (qsizetype j = i + 1; j < list.size(); ++j)
            if (list.at(j).Date > list.at(best).Date)
                best = j;
        if (best != i)
            list.swapItemsAt(i, best);
    }
    return list;
}

bool DeleteTimeTableFolder(const QString &timeTableFolder, const QString &folder)
{
    // A time table is a folder of the time-table folder; nothing else is ever removed.
    if (!IsInside(timeTableFolder, folder))
        return false;
    // The result of removeRecursively is not used. Success means the folder is gone, so a partial
    // removal returns false and leaves the remaining files.
    QDir(folder).removeRecursively();
    return !QFileInfo::exists(folder);
}

void PrepareTimeTableFolder(const QString &timeTableFolder, TTimeTableRec &record, bool automatic,
                            TUserInteraction &ui)
{
    record.Folder = TimeTableFolderFor(timeTableFolder, record.Date);
    // Automatic runs and dates without an info file keep the plain dated folder without asking.
    if (automatic || !HasInfo(record.Folder))
        return;
    const int answer = ui.Ask(TranslateFormat(u"Заменить существующее расписание на %s", {DateToText(record.Date)}),
                              TMessageKind::Question, mbYes | mbNo | mbDestructive);
    // Every answer other than Yes leads to a numbered folder.
    if (answer == mrYes)
        return; // replaced by WriteTimeTable once the new one is whole
    // chopped(1) drops the trailing separator. The search takes the first N whose folder has no
    // info file. Example: if D and D-1 both hold time tables, D-2 is used and " [2]" is appended
    // to the description.
    const QString base = record.Folder.chopped(1);
    int n = 1;
    while (HasInfo(base + QStringLiteral("-%1/").arg(n)))
        ++n;
    record.Folder = base + QStringLiteral("-%1/").arg(n);
    record.Description += QStringLiteral(" [%1]").arg(n);
}

bool WriteTimeTable(TTimeTableRec &record, QList<TPlayListRec> &lists, bool keepOthers, QString *error)
{
    const QString place = Folder(record.Folder);
    const QString staging = SideFolder(place, QStringLiteral(".new"));
    const QString old = SideFolder(place, QStringLiteral(".old"));
    // Any staging folder left over is cleared before writing begins.
    QDir(staging).removeRecursively(); // left by a run that was killed
    // Every failure removes the staging folder, so the final folder is untouched. The error text
    // is set only when there is a message.
    const auto fail = [&](const QString &why) {
        QDir(staging).removeRecursively();
        if (error && !why.isEmpty())
            *error = why;
        return false;
    };
    if (!QDir().mkpath(staging))
        return fail(TranslateFormat(u"Не удается создать папку «%s»", {QDir::toNativeSeparators(staging)}));

    QString why;
    // The copy carries the staging folder and the real list count into the info file. The caller's
    // record changes only after success.
    TTimeTableRec staged = record;
    staged.Folder = staging;
    staged.ListCount = int(lists.size());
    for (TPlayListRec &list : lists) {
        // FileName points into the staging folder only while writing and is rewritten to the final
        // folder at the end.
        list.FileName = MakePlayListFileName(staging, list.ListType, list.StartTime);
        // The staging folder is no week-day folder, so no time-table root could
        // give these lists a day; they are read from their final place.
        if (!WritePlayList(list.FileName, list, QString(), &why))
            return fail(why);
    }
    if (!WriteTimeTableInfo(staged, &why))
        return fail(why);
    const QDir oldDir(place);
    // Only top-level files that the new time table did not write are carried over; subfolders are
    // not copied. A failed copy aborts the whole write.
    if (keepOthers && oldDir.exists()) {
        const QFileInfoList files = oldDir.entryInfoList(QDir::Files | QDir::Hidden);
        for (const QFileInfo &fi : files) {
            const QString into = staging + fi.fileName();
            if (QFileInfo::exists(into))
                continue;
            if (!QFile::copy(fi.filePath(), into))
                return fail(TranslateFormat(u"Не удается скопировать «%s» в новое расписание", {QDir::toNativeSeparators(fi.filePath())}));
        }
    }

    // The swap: in one step where the system can; otherwise the old folder steps
    // aside and the new one takes its name. Then the old one goes.
    const bool hadOld = oldDir.exists();
    // The rename calls take paths without the trailing separator. After an exchange, the staging
    // name holds the old time table.
    const bool exchanged = hadOld && ExchangeFolders(staging.chopped(1), place.chopped(1));
    if (!exchanged) {
        // A leftover old-named folder is cleared first so the old time table can be moved there.
        QDir(old).removeRecursively();
        if (hadOld && !QDir().rename(place.chopped(1), old.chopped(1)))
            return fail(TranslateFormat(u"Не удается заменить расписание «%s»", {QDir::toNativeSeparators(place)}));
        // When the new folder cannot take the name, the old time table is moved back to its place
        // before failing.
        if (!QDir().rename(staging.chopped(1), place.chopped(1))) {
            if (hadOld)
                QDir().rename(old.chopped(1), place.chopped(1));
            return fail(TranslateFormat(u"Не удается заменить расписание «%s»", {QDir::toNativeSeparators(place)}));
        }
    }
    // The old time table now sits under the staging name after an exchange, or under the old-side
    // name otherwise.
    if (hadOld)
        QDir(exchanged ? staging : old).removeRecursively();
    // The record gets the normalized final folder and the count actually written.
    record.Folder = place;
    record.ListCount = staged.ListCount;
    for (TPlayListRec &list : lists)
        list.FileName = MakePlayListFileName(place, list.ListType, list.StartTime);
    return true;
}

QStringList DeleteTimeTables(const QString &timeTableFolder, TDeleteKind kind, const QStringList &selected,
                             double date, TUserInteraction &ui)
{
    QStringList targets;
    // Selected folders are used as given. Before and All work from a fresh listing, and Before
    // compares strictly earlier dates.
    if (kind == TDeleteKind::Selected) {
        targets = selected;
    } else {
        for (const TTimeTableRec &r : ListTimeTables(timeTableFolder))
            if (kind == TDeleteKind::All || r.Date < date)
                targets.append(r.Folder);
    }
    std::unique_ptr<TProgress> progress;
    // A progress display is shown only for the bulk kinds.
    if (kind != TDeleteKind::Selected) {
        progress = ui.StartProgress(true, false);
        progress->SetTitle(Translate(u"DeleteTimeTable"));
        progress->SetStatus(Translate(u"DeleteTimeTable"));
        progress->SetMax(int(targets.size()));
    }
    QStringList deleted;
    for (const QString &folder : targets) {
        // Every target still goes through the inside-the-root check. A selected folder outside the
        // root is skipped and missing from the result.
        if (DeleteTimeTableFolder(timeTableFolder, folder))
            deleted.append(folder);
        if (progress)
            progress->StepBy(1);
        ui.ProcessEvents();
    }
    return deleted;
}

} // namespace spotrel
