// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include "playlists/fadetypes.h"
#include "playlists/fileitem.h"
#include "playlists/playlist.h"

#include <QAbstractTableModel>
#include <QList>
#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <optional>
#include <vector>

namespace spotrel {

class TUserInteraction;

/// What a file list allows.
struct TContainerShowMode
{
    QString DefaultFadeType;      // given to added files and chosen in the fade type box
    bool AllowDiskDelete = true;  // deleting from disk and purging missing files
    bool Editable = true;         // every editing command, drag and drop
    bool ShowToolbars = true;
    bool ContextMenu = true;
    bool AllowDuplicates = true;  // add without the duplicate check and its result message
    int AddListMode = 1;          // TAddListMode for chosen or dropped list files
    bool CopyPaste = true;
    bool ShowPlanTimes = false;   // the "Старт" and "Стоп/Микс" columns
};

/// The mode a host asks for by name ("NewList", "ViewOnly", "ListManager", "Card",
/// "Buffer", "Base", "BaseNoEdit", "File_Functions"). The default fade type and
/// whether the disk may be touched are the host's to set afterwards. An unknown
/// name gives the defaults and @p known false.
TContainerShowMode ContainerShowMode(QStringView name, bool *known = nullptr);

/// What InsertFiles did: entries offered after expanding, added, and left out as
/// duplicates.
struct TAddResult
{
    int Total = 0;
    int Added = 0;
    int Duplicates = 0;
    int FirstRow = -1; // row of the first added entry, -1 when none
};

// ---------------------------------------------------------------- list operations

/// Stable sort by lower-case title in plain text order: titles differing only in
/// case stay in the order they were met.
void SortByTitle(TFileArray &files);
/// Swaps every entry with a later one drawn by the non-repeating generator.
void ShuffleList(TFileArray &files);
/// Removes every later entry whose Path equals an earlier one's exactly; gives how
/// many were removed.
int RemoveDuplicates(TFileArray &files);
/// Removes the entries whose Path names no existing file (text-only entries stay);
/// gives how many were removed.
int RemoveMissing(TFileArray &files);

/// The music files of @p folder (and of its sub-folders with @p recurse) as
/// entries with their fade types applied; with @p count above 0 and more files
/// found, randomly chosen ones are dropped until @p count remain. With
/// @p readLengths every entry is measured.
TFileArray CollectFolder(const QString &folder, bool recurse, bool readLengths, int count,
                         const TFileArray &fadeTypes);
/// The entries of the list file @p listFile (expanded, fade types applied), cut
/// to @p count by random choice when above 0; measured on request.
TFileArray CollectPlayList(const QString &listFile, bool readLengths, int count, const TPlayListEnv &env,
                           TUserInteraction &ui);

/// What a background job and the thread waiting for it share.
struct TBackgroundState
{
    std::atomic<bool> Stop{false};     // the user cancelled: stop where you can
    std::atomic<qsizetype> Done{0};    // steps done, for the progress bar
};
/// The job, run by each worker; questions go through the interaction it is given.
using TBackgroundJob = std::function<void(TBackgroundState &state, TUserInteraction &ui)>;

/// Runs @p job on @p threads worker threads while the calling thread keeps the
/// progress of @p ui going (when @p showProgress; a bar when @p max is above 0),
/// puts the job's questions to @p ui and lets window events run, so the window
/// never stalls. False when the user cancelled; the job's result is then to be
/// dropped.
bool RunInBackground(TUserInteraction &ui, const QString &title, qsizetype max, int threads, bool showProgress,
                     const TBackgroundJob &job);

/// Play times of @p paths in days (0 for anything unreadable), measured on
/// worker threads while the calling thread keeps @p ui's progress going and lets
/// window events run. Empty when the user cancelled.
std::optional<QList<double>> MeasurePlayTimes(const QStringList &paths, TUserInteraction &ui);

// ---------------------------------------------------------------- the model

/// The file list of a list frame: one row per entry of a TFileArray, columns
/// "№", the text mark ("T"), "Название", "Старт", "Стоп/Микс", "Время". Rows are
/// drawn on demand; whether the file is missing or empty is looked up the first
/// time a row is drawn and kept until the list changes. Every change keeps the
/// planned times and totals up to date, sets the changed flag and emits Changed.
class TFileListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum TColumn : int { ColNumber = 0, ColText, ColTitle, ColStart, ColEnd, ColTime, ColCount };
    enum TRole : int {
        MissingRole = Qt::UserRole + 40, // bool: the audio file does not exist
        ZeroLengthRole,                 // bool: the audio file exists and is empty
        MarkRole,                       // int: Mode 0..3
        FadeTypeRole,                   // QString: FilePropType
        PathRole,                       // QString
    };

    explicit TFileListModel(QObject *parent = nullptr);

    // --- the list and the mode
    /// Binds a copy of @p files and the mode; refreshes the colours from the fade
    /// types and clears the changed flag.
    void ShowList(const TFileArray &files, const TContainerShowMode &mode);
    void SetFiles(const TFileArray &files);
    const TFileArray &Files() const { return m_files; }
    const TFileItem &At(int row) const { return m_files.at(row); }
    const TContainerShowMode &Mode() const { return m_mode; }
    void SetMode(const TContainerShowMode &mode);
    void SetDefaultFadeType(const QString &name) { m_mode.DefaultFadeType = name; }
    /// The fade types entries take their colours and settings from (the base's),
    /// and the time-table folder lists read into this one resolve their day against.
    void SetFadeTypes(const TFileArray &types) { m_fadeTypes = types; }
    const TFileArray &FadeTypes() const { return m_fadeTypes; }
    void SetTimeTableRoot(const QString &folder) { m_timeTableRoot = folder; }
    TPlayListEnv PlayListEnv() const { return TPlayListEnv{m_fadeTypes, m_timeTableRoot}; }
    bool Modified() const { return m_modified; }
    void SetModified(bool modified) { m_modified = modified; }
    /// Whether the view shows @p column in the current mode.
    bool ColumnShown(int column) const;

    // --- totals (days)
    double TotalLength() const { return m_total; }
    double LengthOf(const QList<int> &rows) const;

    // --- commands; rows are model rows, in any order, duplicates ignored
    /// Adds @p entries at @p position (-1: the end): each gets the default fade
    /// type and list type 1, is expanded and measured as a single file, and is left
    /// out when duplicates are checked and its Path is already there. When they are,
    /// @p ui is told the counts ("AddResult").
    TAddResult InsertFiles(const TFileArray &entries, int position, TUserInteraction &ui);
    /// Turns chosen or dropped files into entries as the mode's list mode says and
    /// inserts them. Files of the program's @p tempFolder are skipped when given.
    TAddResult AddPaths(const QStringList &paths, int position, TUserInteraction &ui,
                        const QString &tempFolder = {});
    /// The folder's music files at the end.
    TAddResult AddFolder(const QString &folder, bool recurse, TUserInteraction &ui);
    void RemoveRows(const QList<int> &rows);
    /// Asks "DeleteFromDisk"; unless No, deletes each file and removes its entry
    /// (also when the file could not be deleted). Nothing without AllowDiskDelete.
    bool DeleteFromDisk(const QList<int> &rows, TUserInteraction &ui);
    /// Needs AllowDiskDelete; gives how many entries were removed.
    int PurgeMissing();
    /// The same whatever the mode allows (the list window's own command).
    int RemoveMissingEntries();
    int PurgeDuplicates();
    /// Asks "ClearList"; unless No, removes every entry.
    bool Clear(TUserInteraction &ui);
    /// Each selected row one place up (down); nothing when the first (last)
    /// selected row is at the edge. Gives the rows where the entries now are.
    QList<int> MoveUp(const QList<int> &rows);
    QList<int> MoveDown(const QList<int> &rows);
    /// The entries out, in their order, and in at the start (end).
    QList<int> MoveToStart(const QList<int> &rows);
    QList<int> MoveToEnd(const QList<int> &rows);
    void Shuffle();
    void SortTitles();
    /// Mode := @p mark, or 0 for the entries that had it already; 0 clears.
    void ToggleMark(const QList<int> &rows, quint8 mark);
    void ClearMarks(const QList<int> &rows);
    /// Applies fade type @p name (no tags) to the rows and makes it the default.
    void ApplyFade(const QList<int> &rows, const QString &name);
    void ReplaceEntry(int row, const TFileItem &item);
    TFileArray Entries(const QList<int> &rows) const;
    /// Measures every entry again off this thread with progress and cancel; a
    /// cancelled run changes nothing. Entries moved meanwhile keep their times.
    bool Remeasure(TUserInteraction &ui);
    /// The first row from @p from on whose title contains @p text ignoring case;
    /// the search wraps round. -1 when none.
    int FindTitle(const QString &text, int from) const;
    /// The file states looked up again (after files changed on disk).
    void Recheck();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    /// Rows dragged out offer their audio files to other programs.
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    Qt::DropActions supportedDragActions() const override { return Qt::CopyAction; }
    Qt::DropActions supportedDropActions() const override { return Qt::CopyAction; }

signals:
    void Changed();

private:
    // The rows taken out, in order, and put before or after the others; gives their new rows.
    QList<int> moveToEdge(const QList<int> &rows, bool toStart);

    enum TFileState : quint8 { fsUnknown = 0, fsPresent, fsMissing, fsEmpty };
    TFileState StateOf(int row) const;
    void Touch(); // after a change: plan times, totals, flag, signal
    void Replan();
    void Reset(TFileArray files);
    QList<int> Sorted(const QList<int> &rows) const;

    TFileArray m_files;
    TContainerShowMode m_mode;
    TFileArray m_fadeTypes = DefaultFadeTypes();
    QString m_timeTableRoot;
    bool m_modified = false;
    double m_total = 0;
    mutable std::vector<quint8> m_states;
};

/// The program-wide file clipboard: copies of entries that any list can paste.
class TFileBuffer : public QObject
{
    Q_OBJECT

public:
    static TFileBuffer &Instance();
    const TFileArray &Files() const { return m_files; }
    void SetFiles(const TFileArray &files);

signals:
    void Changed();

private:
    TFileArray m_files;
};

} // namespace spotrel
