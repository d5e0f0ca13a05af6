// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include "playlists/playlist.h"
#include "scheduling/timetables.h"

#include <QAbstractTableModel>
#include <QObject>
#include <QStringList>

namespace spotrel {

class TUserInteraction;

/// What a list of playlists shows: the lists of Folder (of ListType, 0 all
/// types; with Date not 0 only those starting on that date). StartDay and Date
/// are handed to new lists. Without Editable only refreshing works.
struct TListContainerShowMode
{
    QString Folder;
    bool Editable = true;
    qint32 StartDay = 0;
    double Date = 0;
    quint8 ListType = ltNone;
};

/// Bool: the list is deleted by the player after it played (a marker is drawn).
inline constexpr int AutoDeleteMarkRole = Qt::UserRole + 40;

/// The playlists of a folder as rows: "№", "День/дата", "Начало", "Конец",
/// "Описание", "Время"; the first column is checked when the list starts by
/// time (grey text otherwise); the light colour of the list type as background,
/// the strong one for lists starting on a full hour. FileNameRole gives the file.
class TPlayListsModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    /// Lists are read against @p env, whose fade types must outlive the model.
    explicit TPlayListsModel(const TPlayListEnv &env, QObject *parent = nullptr);

    /// Takes the new choice and reads the folder again.
    void SetShowMode(const TListContainerShowMode &mode);
    const TListContainerShowMode &ShowMode() const { return m_mode; }
    /// Reads the headers of the folder's lists again.
    void Refill();
    const TPlayListArray &Lists() const { return m_lists; }
    /// Reads the header of the list in @p fileName again, keeping the rows as they are.
    void RefreshList(const QString &fileName);
    /// The row of the list stored in @p fileName (names compared ignoring case), or -1.
    int RowOfFile(const QString &fileName) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    TPlayListEnv m_env;
    TListContainerShowMode m_mode;
    TPlayListArray m_lists;
};

/// One entry of a listed playlist whose file is not there.
struct TMissingEntry
{
    QString PlayList; // the list's caption
    int Entry = 0;    // from 1
    QString Path;
    QString Title;
};

/// The rows of the window "Список файлов": "№ п/п", "Плейлист", "№", "Имя файла", "Название".
class TMissingEntriesModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit TMissingEntriesModel(QList<TMissingEntry> rows, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<TMissingEntry> m_rows;
};

/// What a command over playlists did. Errors name the file.
struct TListCommandResult
{
    int Done = 0;         // lists written, deleted or restored
    QStringList Errors;
    bool Refused = false; // editing is not allowed: nothing was done
};

// Lists are read and written against a TPlayListEnv: the base's fade types and the
// time-table root, which also holds the undo list.

/// "Undo.List" of the time-table root.
QString UndoListFile(const QString &timeTableRoot);
/// Deletes the saved ".undo" files the undo list names and then the list.
/// Only files inside @p timeTableRoot are touched.
void DiscardUndoList(const QString &timeTableRoot);
/// Moves every saved file back to the place its line names (an empty first
/// path deletes the saved file), then discards the list. Lines naming files
/// outside @p timeTableRoot are skipped with an error.
TListCommandResult UndoFromList(const QString &timeTableRoot);

/// The sum of EffectiveLength over @p entries.
double FilesTimeOf(const TFileArray &entries);

/// Entries taken from a list's sources again: for folders and playlists, every
/// source is collected anew and its Count set to the number found; a relay
/// source list is left without entries. FilesTime is the new total. False with
/// @p error when a source could not be read (what was read is kept).
bool UpdateFromSources(TPlayListRec &rec, const TPlayListEnv &env, TUserInteraction &ui,
                       QString *error = nullptr);

/// Reads @p fileName, replaces its entries by @p entries, sets FilesTime and
/// writes it back (the manager's autosave and "write into the selected list").
bool StoreEntriesInList(const QString &fileName, const TFileArray &entries, const TPlayListEnv &env,
                        QString *error = nullptr);

/// Counts the lists of a time table's folder again and rewrites its
/// "TimeTable.ini" (ListCount, Modified now); the rest of the record is kept.
bool RecountTimeTable(const QString &folder, const TPlayListEnv &env, QString *error = nullptr);

/// The properties dialog's modes.
enum TPlayListDialogMode : int { pdmNew = 0, pdmEdit = 1, pdmSettings = 2, pdmStart = 3, pdmStart2 = 4 };

/// What the properties dialog hands over for saving.
struct TPlayListSaveRequest
{
    int Mode = pdmNew;
    QString Folder;         // where a list is written (its time table's folder)
    TPlayListRec Record;    // built from the controls; FileName the file edited (empty when new)
    TPlayListRec Old;       // the list as it was loaded (entries, sources)
    bool EntriesEdited = false;
    TFileArray Entries;     // the entries on the content page
    bool Copy = false;      // "Копировать": keep the old file when the name changes
};

enum class TSaveOutcome { Saved, Declined, Failed };

/// Saves a list from the properties dialog: entries kept, rebuilt from their
/// sources or taken from the content page; the name made from the folder, type
/// and start time; an existing other list of that name replaced only after the
/// question "ListReplace"; the undo list discarded before files change; with a
/// changed name the old file deleted unless copying. @p request.Record becomes
/// the saved record (FileName the new file).
TSaveOutcome SavePlayListProperties(TPlayListSaveRequest &request, const TPlayListEnv &env,
                                    TUserInteraction &ui, QString *error = nullptr);

/// The commands of a list of playlists over one folder (the playlist frame):
/// every change goes through here, and each refuses while the frame is not
/// editable. After a change the model is read again and listsChanged() sent.
class TListContainer : public QObject
{
    Q_OBJECT

public:
    /// The fade types of @p env must outlive the container.
    explicit TListContainer(const TPlayListEnv &env, QObject *parent = nullptr);

    TPlayListsModel *Model() const { return m_model; }
    void SetShowMode(const TListContainerShowMode &mode) { m_model->SetShowMode(mode); }
    bool Editable() const { return m_model->ShowMode().Editable; }
    const QString &TimeTableRoot() const { return m_env.TimeTableRoot; }
    const TPlayListEnv &Env() const { return m_env; }
    /// The files of @p rows, in row order.
    QStringList FilesOfRows(QList<int> rows) const;
    /// The files of every listed list.
    QStringList AllFiles() const;

    void Refresh() { m_model->Refill(); }
    /// A new list's record as the frame gives it: the folder, day, date and type.
    TPlayListRec NewListRecord() const;

    TListCommandResult Delete(const QStringList &files);
    /// Asks "ClearList"; anything but No deletes every listed list.
    TListCommandResult Clear(TUserInteraction &ui);
    TListCommandResult ToggleAutoStart(const QStringList &files);
    /// Every entry of the listed lists whose file is not there; lists that could
    /// not be read are named in @p errors.
    QList<TMissingEntry> FindMissing(QStringList *errors = nullptr) const;
    /// Removes the entries of missing files; a list left empty is deleted.
    TListCommandResult PurgeMissing(const QStringList &files);
    /// Lists of folders or playlists are filled from their sources again.
    TListCommandResult UpdateFromSources(const QStringList &files, TUserInteraction &ui);
    /// Every listed list measured again, off this thread with progress; a cancel
    /// leaves every list as it was.
    TListCommandResult MeasurePlayTimes(TUserInteraction &ui);
    TListCommandResult Undo();
    /// Copies (or moves) each list to the day and date given: with a date into
    /// that date's time-table folder, with a weekday only into the weekday's
    /// folder of the time-table root. A list already there is skipped; another
    /// list of the same name is replaced only after "ListReplace"; a move
    /// deletes the source only after the copy was written.
    TListCommandResult CopyMove(const QStringList &files, bool move, qint32 day, double date,
                                TUserInteraction &ui);

signals:
    /// Lists were written or deleted.
    void listsChanged();

private:
    TListCommandResult finish(TListCommandResult result);

    TPlayListEnv m_env;
    TPlayListsModel *m_model = nullptr;
};

} // namespace spotrel
