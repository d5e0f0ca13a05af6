// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "models/playlistmanager.h"

#include "foundations/linefile.h"
#include "foundations/storedpath.h"
#include "foundations/timetext.h"
#include "foundations/translation.h"
#include "foundations/userinteraction.h"
#include "foundations/valueformat.h"
#include "models/basestore.h"
#include "models/cardviewmodel.h"
#include "models/filelistmodel.h"
#include "playlists/foreignlists.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cmath>
#include <optional>

namespace spotrel {

namespace {

QString Native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

bool SameFile(const QString &a, const QString &b)
{
    // Paths are cleaned and compared without case, so "A/./b.lst" and "a/B.LST" name the same
    // list. Neither side is made absolute first.
    return QDir::cleanPath(a).compare(QDir::cleanPath(b), Qt::CaseInsensitive) == 0;
}

bool SameDate(double a, double b)
{
    // The whole part of a day count is the date and the fraction the time: 45000.25 and 45000.9
    // are the same day, 45000.9 and 45001.0 are not.
    return std::floor(a) == std::floor(b);
}

// Whether @p path lies inside @p folder (names compared ignoring case, as the
// program compares every name in its folders).
bool Inside(const QString &folder, const QString &path)
{
    // Both sides are made absolute and cleaned, and the root gets a trailing separator, so
    // "/t/abc" does not count as inside "/t/ab".
    const QString root = WithTrailingSeparator(QDir::cleanPath(QFileInfo(folder).absoluteFilePath()));
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    // The length test leaves out the folder itself: only something below it is inside.
    return clean.startsWith(root, Qt::CaseInsensitive) && clean.size() > root.size();
}

bool RemoveFile(const QString &file, QStringList &errors)
{
    // A file already gone counts as removed, so deleting twice is no error.
    if (!QFileInfo::exists(file) || QFile::remove(file))
        return true;
    errors.append(TranslateFormat(u"Не удается удалить «%s»", {Native(file)}));
    return false;
}

// A list read whole for a change; false (with the error noted) when it cannot be.
bool ReadWhole(const QString &file, TPlayListRec &rec, const TPlayListEnv &env, QStringList &errors)
{
    if (!QFileInfo(file).isFile()) {
        errors.append(TranslateFormat(u"Лист «%s» больше не существует", {Native(file)}));
        return false;
    }
    QString error;
    if (!ReadPlayList(file, rec, env, &error)) {
        // Writing back what could be read would lose the rest of the list.
        errors.append(error);
        return false;
    }
    // FileName is set to the path asked for, so later writes and messages use that spelling.
    rec.FileName = file;
    return true;
}

bool Write(const QString &file, TPlayListRec &rec, const TPlayListEnv &env, QStringList &errors)
{
    QString error;
    // Paths in the written list are handled against the time-table root from env.
    if (WritePlayList(file, rec, env.TimeTableRoot, &error))
        return true;
    errors.append(error);
    return false;
}

TFileArray CollectListEntries(const TPathListItem &source, bool readLengths, qint32 count,
                              const TPlayListEnv &env, TUserInteraction &ui, QStringList &errors)
{
    TFileItem entry;
    InitFileItem(entry);
    entry.Path = source.Path;
    TFileArray out;
    QString error;
    // A missing playlist notes an error and yields no entries, so the source's count becomes 0 in
    // UpdateFromSources.
    if (!QFileInfo(source.Path).isFile())
        errors.append(TranslateFormat(u"Плейлист «%s» не найден", {Native(source.Path)}));
    else if (!AddFileToList(entry, almExpand, readLengths, true, env, ui, out, &error))
        errors.append(error);
    // Random entries are dropped until count remain, and the rest keep their order: 10 found with
    // count 3 loses 7. A count of 0 or less keeps all.
    while (count > 0 && out.size() > count)
        out.removeAt(qsizetype(QRandomGenerator::global()->bounded(quint32(out.size()))));
    return out;
}

} // namespace

// ---- The list of playlists --------------------------------------------------

TPlayListsModel::TPlayListsModel(const TPlayListEnv &env, QObject *parent)
    : QAbstractTableModel(parent), m_env(env)
{
}

void TPlayListsModel::SetShowMode(const TListContainerShowMode &mode)
{
    m_mode = mode;
    Refill();
}

void TPlayListsModel::Refill()
{
    beginResetModel();
    // The lists are read again from the mode's folder and type. A non-zero Date then drops every
    // list of another day.
    m_lists = CollectPlayLists(m_mode.Folder, m_mode.ListType, true, m_env);
    if (m_mode.Date != 0)
        m_lists.removeIf([this](const TPlayListRec &rec) { return !SameDate(rec.StartDate, m_mode.Date); });
    endResetModel();
}

void TPlayListsModel::RefreshList(const QString &fileName)
{
    // Only a row already shown is refreshed. A file not in the model, or no longer on disk, leaves
    // the model as it is.
    const int row = RowOfFile(fileName);
    TPlayListRec rec;
    if (row < 0 || !QFileInfo(fileName).isFile())
        return;
    ReadPlayListHeader(fileName, rec, m_env);
    // The new header replaces the row's record but keeps the stored file name, so RowOfFile keeps
    // finding it under the same spelling.
    rec.FileName = m_lists[row].FileName;
    m_lists[row] = rec;
    // The whole row, all six columns, is reported changed.
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

int TPlayListsModel::RowOfFile(const QString &fileName) const
{
    // A linear search with SameFile, so the case and separators of fileName need not match the
    // stored name.
    for (qsizetype i = 0; i < m_lists.size(); ++i) {
        if (SameFile(m_lists[i].FileName, fileName))
            return int(i);
    }
    return -1;
}

int TPlayListsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_lists.size());
}

int TPlayListsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 6;
}

QVariant TPlayListsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const TPlayListRec &rec = m_lists[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        // The number is the row plus 1 in the current order. It is not stored in the list.
        case 0: return QString::number(index.row() + 1);
        case 1:
            // A dated list shows its date, an undated one its weekday.
            if (rec.StartDate != 0)
                return DateToText(rec.StartDate);
            return ShortWeekDayName(rec.StartDay);
        case 2: return TimeText(rec.StartTime);
        case 3:
            if (rec.UseStopTime)
                return TimeText(rec.StopTime);
            // Without a stop time the column shows the computed end in brackets: start 10:00 with
            // half an hour of files shows the 10:30 end.
            return QStringLiteral("[") + TimeText(rec.StartTime + rec.FilesTime) + QStringLiteral("]");
        case 4: return rec.Description;
        case 5: return DurationText(rec.FilesTime, 0);
        default: return {};
        }
    case Qt::CheckStateRole:
        if (index.column() == 0)
            return rec.AutoStart ? Qt::Checked : Qt::Unchecked;
        return {};
    case TextRgbRole: return rec.AutoStart ? kRgbNormalText : kRgbSwitchedOffText;
    case BackgroundRgbRole: {
        // Lists starting on a full hour stand out in the strong colour of their type.
        const qint64 seconds = SecondsOf(rec.StartTime);
        // Whole hours get the strong colour: 13:00:00 is 46800 seconds, which divides by 3600;
        // 13:00:30 does not.
        return RgbOfColor(ListTypeColor(rec.ListType, seconds % 3600 == 0));
    }
    case AutoDeleteMarkRole: return rec.AutoDelete;
    case FileNameRole: return rec.FileName;
    case SourceIndexRole: return qlonglong(index.row());
    default: return {};
    }
}

QVariant TPlayListsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // The keys follow the order of the columns in data(), 0 to 5.
    static const char16_t *const keys[] = {u"FileColumn_Number", u"PlayListColumn_DayDate", u"Column_Start",
                                           u"Column_Stop",       u"Column_Description",     u"FileColumn_Time"};
    return section >= 0 && section < 6 ? Translate(keys[section]) : QVariant();
}

// ---- Entries of missing files ---------------------------------------------------

TMissingEntriesModel::TMissingEntriesModel(QList<TMissingEntry> rows, QObject *parent)
    : QAbstractTableModel(parent), m_rows(std::move(rows))
{
}

int TMissingEntriesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int TMissingEntriesModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 5;
}

QVariant TMissingEntriesModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || role != Qt::DisplayRole)
        return {};
    const TMissingEntry &e = m_rows[index.row()];
    switch (index.column()) {
    case 0: return QString::number(index.row() + 1);
    case 1: return e.PlayList;
    // Entry is the list position counted from 1, as FindMissing stores i + 1.
    case 2: return QString::number(e.Entry);
    case 3: return Native(e.Path);
    case 4: return e.Title;
    default: return {};
    }
}

QVariant TMissingEntriesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    static const char16_t *const keys[] = {u"MissingColumn_Row", u"MissingColumn_PlayList", u"FileColumn_Number",
                                           u"Column_FileName", u"FileColumn_Title"};
    return section >= 0 && section < 5 ? Translate(keys[section]) : QVariant();
}

// ---- Files of the time-table folder ------------------------------------------

QString UndoListFile(const QString &timeTableRoot)
{
    // The undo list lies directly in the time-table root under a fixed name.
    return WithTrailingSeparator(timeTableRoot) + QStringLiteral("Undo.List");
}

namespace {

struct TUndoLine
{
    QString First;
    QString Saved;
};

QList<TUndoLine> ReadUndoList(const QString &root)
{
    QList<TUndoLine> out;
    QStringList lines;
    // A missing or unreadable undo list gives no lines, so there is nothing to undo.
    if (!ReadFileLines(UndoListFile(root), &lines))
        return out;
    for (const QString &line : lines) {
        // Each line is "first -> saved". Both sides go through MakeAbsolutePath with the root, and
        // lines without the arrow are skipped.
        const qsizetype at = line.indexOf(QStringLiteral(" -> "));
        if (at < 0)
            continue;
        // An empty left side stays an empty First, and UndoFromList then only removes the saved
        // file.
        const QString first = line.left(at).trimmed();
        const QString saved = line.mid(at + 4).trimmed();
        // Lines without a saved path are dropped.
        if (saved.isEmpty())
            continue;
        out.append({first.isEmpty() ? QString() : MakeAbsolutePath(root, first), MakeAbsolutePath(root, saved)});
    }
    return out;
}

} // namespace

void DiscardUndoList(const QString &timeTableRoot)
{
    const QString list = UndoListFile(timeTableRoot);
    if (!QFileInfo::exists(list))
        return;
    // The list is outside input: only saved copies inside the time-table folder go.
    for (const TUndoLine &line : ReadUndoList(timeTableRoot)) {
        // Only ".undo" files inside the root are deleted, whatever else the list names. The list
        // file itself goes last.
        if (line.Saved.endsWith(QStringLiteral(".undo"), Qt::CaseInsensitive) && Inside(timeTableRoot, line.Saved))
            QFile::remove(line.Saved);
    }
    QFile::remove(list);
}

TListCommandResult UndoFromList(const QString &timeTableRoot)
{
    TListCommandResult result;
    for (const TUndoLine &line : ReadUndoList(timeTableRoot)) {
        // Both paths of a line must lie inside the root. A line naming anything outside is
        // reported and left alone.
        if (!Inside(timeTableRoot, line.Saved) || (!line.First.isEmpty() && !Inside(timeTableRoot, line.First))) {
            result.Errors.append(TranslateFormat(u"«%s» указывает на файл вне папки расписаний; файл оставлен как есть",
                                                 {Native(UndoListFile(timeTableRoot))}));
            continue;
        }
        // A saved copy that no longer exists is skipped without an error.
        if (!QFileInfo(line.Saved).isFile())
            continue;
        // With no original path, removing the saved file is the whole undo step and counts as
        // done.
        if (line.First.isEmpty()) {
            if (RemoveFile(line.Saved, result.Errors))
                ++result.Done;
            continue;
        }
        // QFile::rename does not overwrite an existing file, so the current list is removed before
        // the saved copy takes its name.
        QFile::remove(line.First);
        if (QFile::rename(line.Saved, line.First))
            ++result.Done;
        else
            result.Errors.append(TranslateFormat(u"Не удается восстановить «%s»", {Native(line.First)}));
    }
    // The undo list and its remaining copies are discarded after one pass, so an undo runs once.
    DiscardUndoList(timeTableRoot);
    return result;
}

double FilesTimeOf(const TFileArray &entries)
{
    double total = 0;
    // The sum of each entry's effective length; no entries gives 0.
    for (const TFileItem &e : entries)
        total += EffectiveLength(e);
    return total;
}

bool UpdateFromSources(TPlayListRec &rec, const TPlayListEnv &env, TUserInteraction &ui, QString *error)
{
    QStringList errors;
    // Folder and playlist sources are collected again, and ftSource lists lose their entries. Any
    // other type keeps Files, and only the totals below are recomputed.
    if (rec.FilesType == ftFolders || rec.FilesType == ftPlayLists) {
        // One loop serves both source kinds by picking the matching path list; sources is a
        // reference, so the counts set below stay in rec.
        PathLists &sources = rec.FilesType == ftFolders ? rec.FolderPaths : rec.PlayListPaths;
        TFileArray entries;
        for (TPathListItem &source : sources) {
            const TFileArray found =
                rec.FilesType == ftFolders
                    ? CollectFolder(source.Path, source.Recurse, rec.FileTimeRead, rec.RandomCount, env.FadeTypes)
                    : CollectListEntries(source, rec.FileTimeRead, rec.RandomCount, env, ui, errors);
            // Each source records how many entries it gave, after the random cut.
            source.Count = qint32(found.size());
            entries.append(found);
        }
        // Entries from all sources, in source order, replace Files.
        rec.Files = std::move(entries);
    } else if (rec.FilesType == ftSource) {
        rec.Files.clear();
    }
    rec.FilesCount = qint32(rec.Files.size());
    rec.FilesTime = FilesTimeOf(rec.Files);
    // Only the first error goes back, but the result is false whenever any source failed. What was
    // collected still stays in rec.
    if (error && !errors.isEmpty())
        *error = errors.first();
    return errors.isEmpty();
}

bool StoreEntriesInList(const QString &fileName, const TFileArray &entries, const TPlayListEnv &env,
                        QString *error)
{
    TPlayListRec rec;
    QStringList errors;
    // The list is read whole, so only its entries and total time change and everything else is
    // written back as read.
    bool ok = ReadWhole(fileName, rec, env, errors);
    if (ok) {
        rec.Files = entries;
        rec.FilesTime = FilesTimeOf(entries);
        ok = Write(fileName, rec, env, errors);
    }
    // The first error, from either the read or the write, is handed back.
    if (!ok && error)
        *error = errors.value(0);
    return ok;
}

bool RecountTimeTable(const QString &folder, const TPlayListEnv &env, QString *error)
{
    const QString info = WithTrailingSeparator(folder) + QStringLiteral("TimeTable.ini");
    QString problem;
    TTimeTableRec rec = ReadTimeTableInfo(info, &problem);
    // A zero date marks an info file that could not be read.
    if (rec.Date == 0) {
        // An info file that cannot be read is not rewritten from a guess.
        if (error)
            *error = problem.isEmpty() ? TranslateFormat(u"Не удается прочитать «%s»", {Native(info)}) : problem;
        return false;
    }
    // Only these three fields change. ListCount counts the lists of every type (ltNone) now in the
    // folder.
    rec.Folder = WithTrailingSeparator(folder);
    rec.ListCount = int(CollectPlayLists(folder, ltNone, false, env).size());
    rec.Modified = NowDays();
    return WriteTimeTableInfo(rec, error);
}

TSaveOutcome SavePlayListProperties(TPlayListSaveRequest &request, const TPlayListEnv &env,
                                    TUserInteraction &ui, QString *error)
{
    const QString &timeTableRoot = env.TimeTableRoot;
    TPlayListRec &rec = request.Record;
    const int mode = request.Mode;
    QString problem;
    // Entries are rebuilt only for new or edited lists. Other modes save rec as given.
    if (mode == pdmNew || mode == pdmEdit) {
        const TPlayListRec &old = request.Old;
        // With the entries untouched and the same non-ftSource kind, the old entries, time and
        // source paths are kept. Saving properties then neither re-scans folders nor redraws
        // random picks.
        if (!request.EntriesEdited && rec.FilesType == old.FilesType && rec.FilesType != ftSource) {
            rec.Files = old.Files;
            rec.FilesTime = old.FilesTime;
            rec.FolderPaths = old.FolderPaths;
            rec.PlayListPaths = old.PlayListPaths;
        } else if (rec.FilesType == ftFiles) {
            rec.Files = request.Entries;
            rec.FilesTime = FilesTimeOf(rec.Files);
        } else {
            // A failed source still leaves what could be collected; the list is saved with it.
            UpdateFromSources(rec, env, ui, &problem);
        }
    }
    // A new list has no file yet. Otherwise FileName is the file being edited.
    const QString current = mode == pdmNew ? QString() : rec.FileName;
    // The target name comes from folder, type and start time, so changing the type or time moves
    // the list to another file.
    const QString target = MakePlayListFileName(request.Folder, rec.ListType, rec.StartTime);
    const bool exists = QFileInfo::exists(target);
    QStringList errors;
    // The list already there is replaced by the atomic write itself: removed
    // first, a refused write (a full disk, a character Windows-1251 cannot
    // hold) would cost both lists.
    auto replaceTarget = [&] {
        if (ui.Ask(Translate(u"ListReplace"), TMessageKind::Question, mbYes | mbNo | mbDestructive) != mrYes)
            return false;
        // Agreeing to replace drops the undo list, as every path below that goes on to write does.
        DiscardUndoList(timeTableRoot);
        return true;
    };

    bool go = true;
    bool deleteCurrent = false;
    if (mode == pdmNew) {
        if (exists)
            go = replaceTarget();
        else
            DiscardUndoList(timeTableRoot);
    } else if (mode == pdmEdit) {
        if (!SameFile(target, current)) {
            // When the name changes, a taken target needs a Yes. The old file goes afterwards
            // unless a copy was asked for: moving a 10:00 list to 11:00 writes the 11:00 file,
            // then removes the 10:00 one.
            go = exists ? replaceTarget() : (DiscardUndoList(timeTableRoot), true);
            deleteCurrent = !request.Copy;
        } else {
            // The same file is rewritten in place by the write below.
            DiscardUndoList(timeTableRoot);
        }
    }
    if (!go) {
        if (error)
            *error = errors.value(0);
        return errors.isEmpty() ? TSaveOutcome::Declined : TSaveOutcome::Failed;
    }
    // The new file is written first: a failed write must not cost the old list.
    if (!Write(target, rec, env, errors)) {
        if (error)
            *error = errors.value(0);
        return TSaveOutcome::Failed;
    }
    // rec carries the name actually written back to the caller.
    rec.FileName = target;
    // A failed removal of the old file is reported, but the outcome is still Saved.
    if (deleteCurrent)
        RemoveFile(current, errors);
    // The collection problem comes first in the message, one error per line.
    if (!problem.isEmpty())
        errors.prepend(problem);
    if (error && !errors.isEmpty())
        *error = errors.join(u'\n');
    return TSaveOutcome::Saved;
}

// ---- The commands of the frame ---------------------------------------------

TListContainer::TListContainer(const TPlayListEnv &env, QObject *parent)
    : QObject(parent), m_env(env), m_model(new TPlayListsModel(env, this))
{
}

QStringList TListContainer::FilesOfRows(QList<int> rows) const
{
    // Rows are sorted so the files come in display order. Out-of-range rows are skipped and
    // duplicates kept.
    std::sort(rows.begin(), rows.end());
    QStringList files;
    for (int row : rows) {
        if (row >= 0 && row < m_model->rowCount())
            files.append(m_model->Lists()[row].FileName);
    }
    return files;
}

QStringList TListContainer::AllFiles() const
{
    QStringList files;
    for (const TPlayListRec &rec : m_model->Lists())
        files.append(rec.FileName);
    return files;
}

TPlayListRec TListContainer::NewListRecord() const
{
    const TListContainerShowMode &mode = m_model->ShowMode();
    TPlayListRec rec;
    InitPlayListRec(rec);
    // A new list starts with just the folder as FileName; the save builds the file name from type
    // and start time.
    rec.FileName = WithTrailingSeparator(mode.Folder);
    rec.StartDay = mode.StartDay;
    rec.StartDate = mode.Date;
    // A show mode with no type (ltNone) makes new lists ltFile.
    rec.ListType = mode.ListType == ltNone ? quint8(ltFile) : mode.ListType;
    return rec;
}

TListCommandResult TListContainer::finish(TListCommandResult result)
{
    // Every command ends by reloading the model and signalling, even when nothing was done.
    m_model->Refill();
    emit listsChanged();
    return result;
}

TListCommandResult TListContainer::Delete(const QStringList &files)
{
    // A container that cannot be edited returns at once with nothing done and the third field set.
    if (!Editable())
        return {0, {}, true};
    TListCommandResult result;
    if (files.isEmpty())
        return result;
    // The undo list is dropped before any file goes.
    DiscardUndoList(m_env.TimeTableRoot);
    for (const QString &file : files) {
        if (RemoveFile(file, result.Errors))
            ++result.Done;
    }
    return finish(result);
}

TListCommandResult TListContainer::Clear(TUserInteraction &ui)
{
    if (!Editable())
        return {0, {}, true};
    // Only an explicit No cancels. Every other answer goes on to delete all shown lists.
    if (ui.Ask(Translate(u"ClearList"), TMessageKind::Question, mbYes | mbNo | mbDestructive) == mrNo)
        return {};
    TListCommandResult result;
    DiscardUndoList(m_env.TimeTableRoot);
    for (const QString &file : AllFiles()) {
        if (RemoveFile(file, result.Errors))
            ++result.Done;
    }
    return finish(result);
}

TListCommandResult TListContainer::ToggleAutoStart(const QStringList &files)
{
    if (!Editable())
        return {0, {}, true};
    TListCommandResult result;
    for (const QString &file : files) {
        TPlayListRec rec;
        QString error;
        if (!QFileInfo(file).isFile() || !ReadPlayListHeader(file, rec, m_env, &error)) {
            // A header read only in part would be written back with defaults.
            result.Errors.append(error.isEmpty() ? TranslateFormat(u"Лист «%s» больше не существует", {Native(file)})
                                                 : error);
            continue;
        }
        // Only the header is rewritten, with the flag flipped; the entries are not read.
        rec.AutoStart = !rec.AutoStart;
        if (WritePlayListHeader(file, rec, m_env.TimeTableRoot, &error))
            ++result.Done;
        else
            result.Errors.append(error);
    }
    return finish(result);
}

QList<TMissingEntry> TListContainer::FindMissing(QStringList *errors) const
{
    QList<TMissingEntry> out;
    for (const QString &file : AllFiles()) {
        TPlayListRec rec;
        QString error;
        // A list that fails to read still adds what was read, with its error noted. The caption
        // comes from that record.
        if (!ReadPlayList(file, rec, m_env, &error) && errors)
            errors->append(error);
        const QString caption = PlayListCaption(rec);
        for (qsizetype i = 0; i < rec.Files.size(); ++i) {
            const TFileItem &e = rec.Files[i];
            // Empty paths are not reported. Entry numbers count from 1.
            if (!e.Path.isEmpty() && !QFileInfo::exists(e.Path))
                out.append({caption, int(i + 1), e.Path, e.Title});
        }
    }
    return out;
}

TListCommandResult TListContainer::PurgeMissing(const QStringList &files)
{
    if (!Editable())
        return {0, {}, true};
    TListCommandResult result;
    for (const QString &file : files) {
        TPlayListRec rec;
        if (!ReadWhole(file, rec, m_env, result.Errors))
            continue;
        const qsizetype before = rec.Files.size();
        // Entries that do not name an existing file are removed.
        rec.Files.removeIf([](const TFileItem &e) { return !QFileInfo(e.Path).isFile(); });
        // A list left without entries is deleted, and that counts as done.
        if (rec.Files.isEmpty()) {
            if (RemoveFile(file, result.Errors))
                ++result.Done;
            continue;
        }
        // A list that lost nothing is not rewritten and does not count.
        if (rec.Files.size() == before)
            continue;
        rec.FilesTime = FilesTimeOf(rec.Files);
        if (Write(file, rec, m_env, result.Errors))
            ++result.Done;
    }
    return finish(result);
}

TListCommandResult TListContainer::UpdateFromSources(const QStringList &files, TUserInteraction &ui)
{
    if (!Editable())
        return {0, {}, true};
    TListCommandResult result;
    const std::unique_ptr<TProgress> progress = ui.StartProgress(false, false);
    progress->SetTitle(Translate(u"Searching"));
    for (const QString &file : files) {
        TPlayListRec rec;
        if (!ReadWhole(file, rec, m_env, result.Errors))
            continue;
        // Lists with other entry kinds are skipped and not counted.
        if (rec.FilesType != ftFolders && rec.FilesType != ftPlayLists)
            continue;
        progress->SetStatus(PlayListCaption(rec));
        ui.ProcessEvents();
        QString error;
        // A failed source is noted, but what was collected is still written, and the write counts
        // when it succeeds.
        if (!spotrel::UpdateFromSources(rec, m_env, ui, &error))
            result.Errors.append(error);
        if (Write(file, rec, m_env, result.Errors))
            ++result.Done;
    }
    return finish(result);
}

TListCommandResult TListContainer::MeasurePlayTimes(TUserInteraction &ui)
{
    if (!Editable())
        return {0, {}, true};
    TListCommandResult result;
    TPlayListArray lists;
    QStringList paths;
    // All lists are read first and every entry path is gathered into one flat list, list by list,
    // so the times can come back by position.
    for (const QString &file : AllFiles()) {
        TPlayListRec rec;
        if (!ReadWhole(file, rec, m_env, result.Errors))
            continue;
        for (const TFileItem &e : rec.Files)
            paths.append(e.Path);
        lists.append(std::move(rec));
    }
    // Measured on workers while this thread keeps the window alive; a cancel
    // leaves every list as it was.
    const std::optional<QList<double>> times = spotrel::MeasurePlayTimes(paths, ui);
    // On a cancel nothing is written.
    if (!times)
        return finish(result);
    qsizetype next = 0;
    for (TPlayListRec &rec : lists) {
        // next walks the times in the order the paths were gathered: lists of 3 and 2 entries take
        // times 0 to 2 and 3 to 4.
        for (TFileItem &e : rec.Files)
            e.Time = (*times)[next++];
        rec.FilesTime = FilesTimeOf(rec.Files);
        if (Write(rec.FileName, rec, m_env, result.Errors))
            ++result.Done;
    }
    return finish(result);
}

TListCommandResult TListContainer::Undo()
{
    if (!Editable())
        return {0, {}, true};
    return finish(UndoFromList(m_env.TimeTableRoot));
}

TListCommandResult TListContainer::CopyMove(const QStringList &files, bool move, qint32 day, double date,
                                            TUserInteraction &ui)
{
    if (!Editable())
        return {0, {}, true};
    TListCommandResult result;
    if (files.isEmpty())
        return result;
    QString folder;
    // A date wins over a weekday. A day outside 1 to 7, with no date, does nothing; day 1 takes
    // the first of WeekDayNames.
    if (date != 0)
        folder = TimeTableFolderFor(m_env.TimeTableRoot, std::floor(date));
    else if (day >= 1 && day <= 7)
        folder = WithTrailingSeparator(m_env.TimeTableRoot) + WeekDayNames().at(day - 1) + u'/';
    else
        return result;
    DiscardUndoList(m_env.TimeTableRoot);
    bool wroteDated = false;
    for (const QString &file : files) {
        TPlayListRec rec;
        if (!ReadWhole(file, rec, m_env, result.Errors))
            continue;
        // A dated list gets its date's weekday from QDate (1 Monday to 7 Sunday) and the whole-day
        // date. An undated one gets the chosen day and date 0.
        rec.StartDay = date != 0 ? qint32(DaysToDate(date).dayOfWeek()) : day;
        rec.StartDate = date != 0 ? std::floor(date) : 0;
        const QString target = MakePlayListFileName(folder, rec.ListType, rec.StartTime);
        // A list already on this day is refused, since a move would then delete the only copy.
        if (SameFile(target, file)) {
            result.Errors.append(TranslateFormat(u"«%s» уже стоит на этот день", {Native(file)}));
            continue;
        }
        // An existing list at the target is replaced only on a Yes; otherwise this list is
        // skipped.
        if (QFileInfo::exists(target)
            && ui.Ask(Translate(u"ListReplace") + QStringLiteral("\r\n") + Native(target), TMessageKind::Question,
                      mbYes | mbNo | mbDestructive) != mrYes)
            continue;
        if (!Write(target, rec, m_env, result.Errors))
            continue;
        ++result.Done;
        wroteDated = wroteDated || date != 0;
        // The source goes only after its copy was written.
        if (move)
            RemoveFile(file, result.Errors);
    }
    if (wroteDated) {
        // A date's folder is a time table: it gets (or keeps) its description file.
        const QString info = folder + QStringLiteral("TimeTable.ini");
        QString error;
        // A new date folder's info starts from the shown folder's TimeTable.ini, with folder,
        // date, change time and a zero count set.
        if (!QFileInfo::exists(info)) {
            TTimeTableRec table = ReadTimeTableInfo(WithTrailingSeparator(m_model->ShowMode().Folder)
                                                    + QStringLiteral("TimeTable.ini"));
            table.Folder = folder;
            table.Date = std::floor(date);
            table.Modified = NowDays();
            table.ListCount = 0;
            if (!WriteTimeTableInfo(table, &error))
                result.Errors.append(error);
        }
        // The recount runs every time, so ListCount matches the folder after copies into an
        // existing date too.
        if (!RecountTimeTable(folder, m_env, &error))
            result.Errors.append(error);
    }
    return finish(result);
}

} // namespace spotrel
