// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "models/filelistmodel.h"

#include "foundations/timetext.h"
#include "foundations/translation.h"
#include "foundations/userinteraction.h"
#include "media/playtime.h"
#include "models/basestore.h"
#include "models/cardviewmodel.h"
#include "playlists/fadetypes.h"
#include "playlists/foreignlists.h"
#include "scheduling/generation.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>
#include <QSet>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <thread>

using namespace Qt::StringLiterals;

namespace spotrel {

TContainerShowMode ContainerShowMode(QStringView name, bool *known)
{
    // Unlisted fields keep TContainerShowMode's defaults for every name. An unknown name returns
    // the defaults entirely and reports found as false.
    TContainerShowMode m;
    // Fields: editable, toolbars, menu, no duplicate check, list mode, copy/paste, plan times.
    const auto set = [&m](bool editable, bool toolbars, bool menu, bool allowDuplicates, int listMode,
                          bool copyPaste, bool planTimes) {
        m.Editable = editable;
        m.ShowToolbars = toolbars;
        m.ContextMenu = menu;
        m.AllowDuplicates = allowDuplicates;
        m.AddListMode = listMode;
        m.CopyPaste = copyPaste;
        m.ShowPlanTimes = planTimes;
    };
    bool found = true;
    // "Base" is the only mode that refuses duplicates and expands lists when adding. "BaseNoEdit"
    // refuses duplicates but is not editable.
    if (name == u"NewList" || name == u"ListManager" || name == u"Card")
        set(true, true, true, true, almAsk, true, true);
    else if (name == u"ViewOnly")
        set(false, false, false, true, almAsk, false, true);
    else if (name == u"Buffer")
        set(true, true, true, true, almAsk, false, false);
    else if (name == u"Base")
        set(true, true, true, false, almExpand, true, false);
    else if (name == u"BaseNoEdit")
        set(false, false, false, false, almAsk, true, false);
    else if (name == u"File_Functions")
        set(true, true, true, true, almAsk, true, false);
    else
        found = false;
    // known is optional; a null pointer skips the report.
    if (known)
        *known = found;
    return m;
}

// ---------------------------------------------------------------- list operations

void SortByTitle(TFileArray &files)
{
    // Keys once, then a stable sort: equal titles keep the order they were met.
    std::vector<std::pair<QString, qsizetype>> keys;
    // Each title is lower-cased once here instead of on every comparison.
    keys.reserve(size_t(files.size()));
    for (qsizetype i = 0; i < files.size(); ++i)
        keys.emplace_back(files[i].Title.toLower(), i);
    std::stable_sort(keys.begin(), keys.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    TFileArray sorted;
    sorted.reserve(files.size());
    // Items are moved out of files, which is replaced whole just below, so the moved-from entries
    // are never read.
    for (const auto &key : keys)
        sorted.append(std::move(files[key.second]));
    files = std::move(sorted);
}

namespace {

// The generator keeps a short history of recent picks: with one slot per entry
// every pick near the end of a long list would scan a full history many times.
constexpr int kShuffleHistory = 10;

} // namespace

void ShuffleList(TFileArray &files)
{
    TRndGen gen;
    // The generator's history is sized to at most kShuffleHistory, whatever the list length.
    gen.Initialise(int(std::min<qsizetype>(files.size(), kShuffleHistory)));
    const int n = int(files.size());
    for (int i = 0; i < n; ++i) {
        // The value from Pick is added to i, so position i is only ever swapped with itself or a
        // later entry and placed entries are not disturbed again.
        const int j = i + gen.Pick(n - i);
        if (j != i)
            files.swapItemsAt(i, j);
    }
}

int RemoveDuplicates(TFileArray &files)
{
    QSet<QString> seen;
    TFileArray kept;
    kept.reserve(files.size());
    for (TFileItem &item : files) {
        // The first entry of a path is kept and later ones dropped. Paths are compared exactly, so
        // letter case counts.
        if (seen.contains(item.Path))
            continue;
        seen.insert(item.Path);
        kept.append(std::move(item));
    }
    const int removed = int(files.size() - kept.size());
    files = std::move(kept);
    return removed;
}

int RemoveMissing(TFileArray &files)
{
    return int(files.removeIf([](const TFileItem &item) {
        // Entries without a path are kept, because only entries naming a file that is not a
        // regular file are removed.
        return !item.Path.isEmpty() && !QFileInfo(item.Path).isFile();
    }));
}

namespace {

// Drops randomly chosen entries until @p count remain.
void CutToCount(TFileArray &files, int count)
{
    // A count of 0 or less means no limit, and a list already short enough is left alone.
    if (count <= 0 || files.size() <= count)
        return;
    TRndGen gen;
    gen.Initialise(count);
    // Each pass drops one entry at a random place until exactly count remain.
    while (files.size() > count)
        files.removeAt(gen.Pick(int(files.size())));
}

void MeasureAll(TFileArray &files)
{
    for (TFileItem &item : files)
        item.Time = PlayTimeSafe(item.Path);
}

} // namespace

TFileArray CollectFolder(const QString &folder, bool recurse, bool readLengths, int count,
                         const TFileArray &fadeTypes)
{
    TFileArray files;
    // An empty name or a path that is not a folder gives an empty list rather than an error.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return files;
    QStringList paths;
    QDirIterator it(folder, QDir::Files | QDir::Hidden,
                    recurse ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags);
    while (it.hasNext()) {
        const QString path = it.next();
        if (IsMusicFileName(it.fileName()))
            paths.append(path);
    }
    // The directory order differs between systems; a list made of a folder should not.
    std::sort(paths.begin(), paths.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    for (const QString &path : std::as_const(paths)) {
        TFileItem item;
        InitFileItem(item);
        item.Path = path;
        item.Title = TitleFromFile(path);
        // The type name is copied first, so the name handed to ApplyFadeType is not the very field
        // of the item that call receives.
        const QString type = item.FilePropType;
        ApplyFadeType(fadeTypes, item, type, true);
        files.append(std::move(item));
    }
    // The count is cut before measuring, so only the files kept are read for their lengths.
    CutToCount(files, count);
    if (readLengths)
        MeasureAll(files);
    return files;
}

TFileArray CollectPlayList(const QString &listFile, bool readLengths, int count, const TPlayListEnv &env,
                           TUserInteraction &ui)
{
    TFileItem list;
    InitFileItem(list);
    list.Path = listFile;
    TFileArray files;
    // The list file is expanded into its entries, so files holds what the list names and not the
    // list itself.
    AddFileToList(list, almExpand, false, true, env, ui, files);
    CutToCount(files, count);
    if (readLengths)
        MeasureAll(files);
    return files;
}

namespace {

// What a job on a worker thread asks the person: handed to the waiting thread,
// which puts it to the real interaction and hands the answer back.
class TWorkerInteraction : public TSilentInteraction
{
public:
    // Blocks the worker until the waiting thread has put the question to the person and stored the
    // answer.
    int Ask(const QString &text, TMessageKind kind, int buttons) override { return put(text, kind, buttons, true); }
    void Inform(const QString &text, TMessageKind kind) override { put(text, kind, 0, false); }

    // On the waiting thread: answers a pending question, if any.
    void Serve(TUserInteraction &ui)
    {
        std::unique_lock lock(m_mutex);
        if (!m_pending)
            return;
        const QString text = m_text;
        const TMessageKind kind = m_kind;
        const int buttons = m_buttons;
        const bool ask = m_ask;
        // The lock is released while the real interaction runs, which may take long and run
        // events. The asking worker stays parked in its wait meanwhile.
        lock.unlock();
        // Inform has no answer of its own, so it reports mrOk.
        const int answer = ask ? ui.Ask(text, kind, buttons) : (ui.Inform(text, kind), int(mrOk));
        lock.lock();
        m_answer = answer;
        m_pending = false;
        m_answered.notify_all();
    }

private:
    int put(const QString &text, TMessageKind kind, int buttons, bool ask)
    {
        // One question at a time, however many workers ask.
        std::unique_lock turn(m_turn);
        std::unique_lock lock(m_mutex);
        m_text = text;
        m_kind = kind;
        m_buttons = buttons;
        m_ask = ask;
        m_pending = true;
        // Waits until Serve clears m_pending, which happens only on the thread running
        // RunInBackground.
        m_answered.wait(lock, [this] { return !m_pending; });
        return m_answer;
    }

    std::mutex m_turn;
    std::mutex m_mutex;
    std::condition_variable m_answered;
    bool m_pending = false;
    QString m_text;
    TMessageKind m_kind = TMessageKind::None;
    int m_buttons = 0;
    bool m_ask = false;
    int m_answer = mrNone;
};

} // namespace

bool RunInBackground(TUserInteraction &ui, const QString &title, qsizetype max, int threads, bool showProgress,
                     const TBackgroundJob &job)
{
    // The progress is determinate only when a maximum is given; a max of 0 shows a busy indicator.
    std::unique_ptr<TProgress> progress = showProgress ? ui.StartProgress(max > 0, true) : nullptr;
    if (progress) {
        progress->SetTitle(title);
        if (max > 0)
            progress->SetMax(int(std::min<qsizetype>(max, std::numeric_limits<int>::max())));
    }
    TBackgroundState state;
    TWorkerInteraction asked;
    std::mutex finishMutex;
    std::condition_variable finished;
    // At least one thread runs. Every thread runs the same job on the shared state, so the job
    // itself must share out the work, for example through an atomic counter.
    int running = std::max(threads, 1);
    std::vector<std::thread> workers;
    for (int t = 0; t < std::max(threads, 1); ++t)
        workers.emplace_back([&] {
            job(state, asked);
            const std::lock_guard lock(finishMutex);
            if (--running == 0)
                finished.notify_all();
        });
    bool cancelled = false;
    for (;;) {
        // Questions from workers are answered here on the calling thread, between progress updates
        // and event processing.
        asked.Serve(ui);
        if (progress) {
            progress->SetPosition(int(std::min<qsizetype>(state.Done.load(), std::numeric_limits<int>::max())));
            if (!cancelled && progress->Cancelled()) {
                cancelled = true;
                // Cancelling only asks the job to stop. The loop still waits for every worker to
                // finish, then reports false.
                state.Stop = true; // the job stops where it can; its result is dropped
            }
        }
        ui.ProcessEvents();
        // Woken at once when the work is done; otherwise at the pace a progress
        // bar and a waiting question need.
        std::unique_lock lock(finishMutex);
        if (finished.wait_for(lock, std::chrono::milliseconds(10), [&] { return running == 0; }))
            break;
    }
    // Every worker has already run to its end at this point, since running reached 0, so joining
    // does not wait on work.
    for (std::thread &w : workers)
        w.join();
    return !cancelled;
}

std::optional<QList<double>> MeasurePlayTimes(const QStringList &paths, TUserInteraction &ui)
{
    const qsizetype n = paths.size();
    QList<double> times(n, 0.0);
    if (n == 0)
        return times;
    std::atomic<qsizetype> next{0};
    // Between 1 and 4 threads, and never more than there are paths. Example: 3 paths on an 8-core
    // machine give 3 threads.
    const int threads = int(std::clamp<qsizetype>(QThread::idealThreadCount(), 1, std::min<qsizetype>(n, 4)));
    const bool done = RunInBackground(ui, Translate(u"FileListMeasuring"), n, threads, true,
                                      [&](TBackgroundState &state, TUserInteraction &) {
                                          // Each worker claims the next index with fetch_add, so
                                          // every path is measured by exactly one thread and its
                                          // time is written to its own slot.
                                          for (qsizetype i; !state.Stop && (i = next.fetch_add(1)) < n;) {
                                              times[i] = PlayTimeSafe(paths[i]);
                                              state.Done.fetch_add(1);
                                          }
                                      });
    // A cancelled run returns no times at all, not a partial list.
    if (!done)
        return std::nullopt;
    return times;
}

// ---------------------------------------------------------------- the model

TFileListModel::TFileListModel(QObject *parent) : QAbstractTableModel(parent) {}

void TFileListModel::ShowList(const TFileArray &files, const TContainerShowMode &mode)
{
    m_mode = mode;
    // The copy takes each entry's colour from the current fade types. A type no longer found gets
    // kNoFileColor, which data shows as no background.
    TFileArray copy = files;
    // Colours follow the fade types as they are now.
    const TFileArray &types = FadeTypes();
    for (TFileItem &item : copy) {
        const int i = FindFadeType(types, item.FilePropType);
        item.FilePropColor = i >= 0 && i < types.size() ? types[i].FilePropColor : kNoFileColor;
    }
    Reset(std::move(copy));
    // A freshly shown list counts as unchanged; only Touch marks it modified.
    m_modified = false;
}

void TFileListModel::SetFiles(const TFileArray &files)
{
    // Unlike ShowList, this keeps the mode, the colours as given and the modified flag.
    Reset(files);
}

void TFileListModel::SetMode(const TContainerShowMode &mode)
{
    m_mode = mode;
    // Whether the start and end columns show depends on the mode, so the whole header is announced
    // as changed.
    emit headerDataChanged(Qt::Horizontal, 0, ColCount - 1);
}

void TFileListModel::Reset(TFileArray files)
{
    beginResetModel();
    m_files = std::move(files);
    // Every file state is set back to unknown and measured again the first time a row is drawn.
    m_states.assign(size_t(m_files.size()), fsUnknown);
    Replan();
    endResetModel();
}

bool TFileListModel::ColumnShown(int column) const
{
    // The planned start and end columns exist only in modes that show plan times; every other
    // column in range is always shown.
    if (column == ColStart || column == ColEnd)
        return m_mode.ShowPlanTimes;
    return column >= 0 && column < ColCount;
}

void TFileListModel::Replan()
{
    // Entries are laid end to end from 0. Example: lengths 30 and 45 give starts 0 and 30, ends 30
    // and 75, and a total of 75.
    double t = 0;
    for (TFileItem &item : m_files) {
        item.PlanStart = t;
        item.PlanEnd = t + EffectiveLength(item);
        t = item.PlanEnd;
    }
    m_total = t;
}

void TFileListModel::Touch()
{
    // Every edit goes through here: plan times are recomputed, the list is marked modified, every
    // cell is announced and Changed is emitted.
    Replan();
    m_modified = true;
    if (!m_files.isEmpty())
        emit dataChanged(index(0, 0), index(int(m_files.size()) - 1, ColCount - 1));
    emit Changed();
}

double TFileListModel::LengthOf(const QList<int> &rows) const
{
    double sum = 0;
    // Sorted drops out-of-range and repeated rows, so each entry counts once.
    for (int r : Sorted(rows))
        sum += EffectiveLength(m_files[r]);
    return sum;
}

QList<int> TFileListModel::Sorted(const QList<int> &rows) const
{
    QList<int> out;
    out.reserve(rows.size());
    // Rows outside the list are dropped. The rest are sorted ascending and made unique, which the
    // removal and move methods rely on.
    for (int r : rows)
        if (r >= 0 && r < m_files.size())
            out.append(r);
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

namespace {

// From this many entries on, adding reads the files on worker threads behind a
// progress window; fewer are read at once.
constexpr qsizetype kBackgroundFrom = 64;

int WorkerCount(qsizetype n)
{
    // Between 1 and 4 threads, and never more than there are entries.
    return int(std::clamp<qsizetype>(QThread::idealThreadCount(), 1, std::min<qsizetype>(n, 4)));
}

bool IsListFile(const QString &path)
{
    // The match is on the name's ending only and ignores letter case.
    for (QStringView ext : {u".m3u", u".pls", u".pro", u".mpl", u".ppl", u".jpl", u".npl", u".hpl", u".spl", u".fpl"})
        if (path.endsWith(ext, Qt::CaseInsensitive))
            return true;
    return false;
}

} // namespace

TAddResult TFileListModel::InsertFiles(const TFileArray &given, int position, TUserInteraction &ui)
{
    // Our own copies of what the workers read: window events run meanwhile and may
    // change the caller's list (the clipboard) or this model's fade types.
    const TFileArray entries = given;
    const TFileArray fadeTypes = m_fadeTypes;
    // Every entry is measured and takes its fade type with the settings in its
    // tag: that reads each file, so a long list is read on worker threads.
    const QString fadeType = m_mode.DefaultFadeType;
    const TPlayListEnv env{fadeTypes, m_timeTableRoot};
    const qsizetype n = entries.size();
    // Each entry fills its own slot. Workers never write to the same list, and the final order
    // follows the input whichever thread finishes first.
    std::vector<TFileArray> prepared(static_cast<size_t>(n));
    const auto prepare = [&](qsizetype i, TUserInteraction &asked) {
        TFileItem entry = entries[i];
        entry.FilePropType = fadeType;
        // Every entry is forced to the mode's default fade type and read as a single file.
        entry.PlayListType = 1;
        AddFileToList(entry, almSingle, true, true, env, asked, prepared[size_t(i)]);
    };
    // Short lists are read at once on this thread, with questions going straight to ui.
    if (n < kBackgroundFrom) {
        for (qsizetype i = 0; i < n; ++i)
            prepare(i, ui);
    } else {
        std::atomic<qsizetype> next{0};
        const bool done = RunInBackground(ui, Translate(u"FileListAdding"), n, WorkerCount(n), true,
                                          [&](TBackgroundState &state, TUserInteraction &asked) {
                                              for (qsizetype i; !state.Stop && (i = next.fetch_add(1)) < n;) {
                                                  prepare(i, asked);
                                                  state.Done.fetch_add(1);
                                              }
                                          });
        // A cancelled read adds nothing and leaves the list as it was.
        if (!done)
            return {};
    }

    TAddResult result;
    const bool check = !m_mode.AllowDuplicates;
    QSet<QString> present;
    // With duplicates refused, paths already in the list and paths added earlier in this call both
    // count as present.
    if (check)
        for (const TFileItem &item : std::as_const(m_files))
            present.insert(item.Path);
    TFileArray added;
    for (TFileArray &expanded : prepared) {
        for (TFileItem &e : expanded) {
            ++result.Total;
            if (check && present.contains(e.Path)) {
                ++result.Duplicates;
                continue;
            }
            if (check)
                present.insert(e.Path);
            added.append(std::move(e));
        }
    }
    prepared.clear();
    result.Added = int(added.size());
    if (!added.isEmpty()) {
        // A negative or too large position appends at the end.
        const int at = position < 0 || position > m_files.size() ? int(m_files.size()) : position;
        beginInsertRows({}, at, at + int(added.size()) - 1);
        // Default items are inserted first, then the prepared ones are moved into those places.
        // m_states grows by the same count at the same place.
        m_files.insert(at, added.size(), TFileItem());
        std::move(added.begin(), added.end(), m_files.begin() + at);
        m_states.insert(m_states.begin() + at, size_t(added.size()), fsUnknown);
        endInsertRows();
        result.FirstRow = at;
        Touch();
    }
    // The added/duplicates summary is shown only in modes that check duplicates, even when nothing
    // was refused.
    if (check)
        ui.Inform(TranslateFormat(u"AddResult", {result.Total, result.Added, result.Duplicates}),
                  TMessageKind::Warning);
    return result;
}

TAddResult TFileListModel::AddPaths(const QStringList &paths, int position, TUserInteraction &ui,
                                    const QString &tempFolder)
{
    const QString temp = tempFolder.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(tempFolder).absoluteFilePath());
    QStringList wanted;
    for (const QString &path : paths) {
        if (!temp.isEmpty()) {
            const QString dir = QDir::cleanPath(QFileInfo(path).absolutePath());
            // Paths in the temporary folder or below it are skipped. The added "/" keeps a sibling
            // such as "/tmp/xy" from matching the temporary folder "/tmp/x".
            if (dir.compare(temp, Qt::CaseInsensitive) == 0 || dir.startsWith(temp + u'/', Qt::CaseInsensitive))
                continue;
        }
        wanted.append(path);
    }
    if (wanted.isEmpty())
        return {};
    // Lists are read behind a progress window: one may hold a great many lines.
    const bool lists = std::any_of(wanted.begin(), wanted.end(), IsListFile);
    const TContainerShowMode mode = m_mode;
    const TFileArray fadeTypes = m_fadeTypes;
    const TPlayListEnv env{fadeTypes, m_timeTableRoot};
    TFileArray entries;
    QStringList errors;
    // Errors and entries are gathered here and shown or added only after the read, on the calling
    // thread.
    const auto expand = [&](TUserInteraction &asked, const std::atomic<bool> *stop) {
        for (const QString &path : std::as_const(wanted)) {
            if (stop && *stop)
                return;
            TFileItem entry;
            InitFileItem(entry);
            entry.Path = path;
            entry.FilePropType = mode.DefaultFadeType;
            TFileArray expanded;
            QString error;
            // A failure is reported only when it comes with a text.
            if (!AddFileToList(entry, mode.AddListMode, false, false, env, asked, expanded, &error) && !error.isEmpty())
                errors.append(error);
            entries.append(expanded);
        }
    };
    if (!lists && wanted.size() < kBackgroundFrom) {
        expand(ui, nullptr);
    } else if (!RunInBackground(ui, Translate(u"FileListAdding"), 0, 1, true,
                                [&](TBackgroundState &state, TUserInteraction &asked) { expand(asked, &state.Stop); })) {
        return {};
    }
    for (const QString &error : std::as_const(errors))
        ui.Inform(error, TMessageKind::Error);
    if (entries.isEmpty())
        return {};
    // InsertFiles then reads and measures each expanded entry and applies the duplicate rule.
    return InsertFiles(entries, position, ui);
}

TAddResult TFileListModel::AddFolder(const QString &folder, bool recurse, TUserInteraction &ui)
{
    // No lengths and no count limit here; InsertFiles measures each file as it adds it.
    const TFileArray found = CollectFolder(folder, recurse, false, 0, FadeTypes());
    if (found.isEmpty())
        return {};
    return InsertFiles(found, -1, ui);
}

void TFileListModel::RemoveRows(const QList<int> &rows)
{
    const QList<int> sorted = Sorted(rows);
    if (sorted.isEmpty())
        return;
    // Back to front, in runs, so that each removal keeps the later rows' numbers valid.
    for (qsizetype k = sorted.size() - 1; k >= 0;) {
        const int last = sorted[k];
        int first = last;
        // Extends the run downward while the rows stay consecutive, leaving k on the run's first
        // row.
        while (k > 0 && sorted[k - 1] == first - 1)
            first = sorted[--k];
        --k;
        beginRemoveRows({}, first, last);
        m_files.remove(first, last - first + 1);
        m_states.erase(m_states.begin() + first, m_states.begin() + last + 1);
        endRemoveRows();
    }
    Touch();
}

bool TFileListModel::DeleteFromDisk(const QList<int> &rows, TUserInteraction &ui)
{
    const QList<int> sorted = Sorted(rows);
    if (!m_mode.AllowDiskDelete || sorted.isEmpty())
        return false;
    // Only a No answer stops the deletion.
    if (ui.Ask(Translate(u"DeleteFromDisk"), TMessageKind::Question, mbYes | mbNo | mbDestructive) == mrNo)
        return false;
    for (int r : sorted) {
        const QString &path = m_files[r].Path;
        // A file that cannot be deleted is still taken off the list.
        if (!path.isEmpty())
            QFile::remove(path);
    }
    // The rows are removed from the list even where the file could not be removed from disk.
    RemoveRows(sorted);
    return true;
}

int TFileListModel::PurgeMissing()
{
    // Only modes that allow deleting from disk purge missing entries; the others report 0.
    return m_mode.AllowDiskDelete ? RemoveMissingEntries() : 0;
}

int TFileListModel::RemoveMissingEntries()
{
    // The purge works on a copy and resets the model only when something was removed, so an
    // unchanged list is not marked modified.
    TFileArray files = m_files;
    const int removed = RemoveMissing(files);
    if (removed > 0) {
        Reset(std::move(files));
        Touch();
    }
    return removed;
}

int TFileListModel::PurgeDuplicates()
{
    TFileArray files = m_files;
    const int removed = RemoveDuplicates(files);
    if (removed > 0) {
        Reset(std::move(files));
        Touch();
    }
    return removed;
}

bool TFileListModel::Clear(TUserInteraction &ui)
{
    if (ui.Ask(Translate(u"ClearList"), TMessageKind::Question, mbYes | mbNo | mbDestructive) == mrNo)
        return false;
    // An empty list still passes through Touch, so it counts as modified and Changed is emitted.
    Reset({});
    Touch();
    return true;
}

QList<int> TFileListModel::MoveUp(const QList<int> &rows)
{
    const QList<int> sorted = Sorted(rows);
    // When the top selected row is already first, nothing moves and the rows come back as they
    // were.
    if (sorted.isEmpty() || sorted.first() == 0)
        return sorted;
    emit layoutAboutToBeChanged();
    QList<int> moved;
    // Rows are swapped with the row above in ascending order, so a block moves as one. Example:
    // {3, 4} moves to {2, 3}. States move with their entries.
    for (int r : sorted) {
        m_files.swapItemsAt(r, r - 1);
        std::swap(m_states[size_t(r)], m_states[size_t(r - 1)]);
        moved.append(r - 1);
    }
    emit layoutChanged();
    Touch();
    return moved;
}

QList<int> TFileListModel::MoveDown(const QList<int> &rows)
{
    const QList<int> sorted = Sorted(rows);
    if (sorted.isEmpty() || sorted.last() == m_files.size() - 1)
        return sorted;
    emit layoutAboutToBeChanged();
    QList<int> moved;
    // Rows are swapped from the last upward, so a block moves down as one; the returned rows stay
    // ascending.
    for (qsizetype k = sorted.size() - 1; k >= 0; --k) {
        const int r = sorted[k];
        m_files.swapItemsAt(r, r + 1);
        std::swap(m_states[size_t(r)], m_states[size_t(r + 1)]);
        moved.prepend(r + 1);
    }
    emit layoutChanged();
    Touch();
    return moved;
}

QList<int> TFileListModel::MoveToStart(const QList<int> &rows)
{
    return moveToEdge(rows, true);
}

QList<int> TFileListModel::MoveToEnd(const QList<int> &rows)
{
    return moveToEdge(rows, false);
}

QList<int> TFileListModel::moveToEdge(const QList<int> &rows, bool toStart)
{
    const QList<int> sorted = Sorted(rows);
    if (sorted.isEmpty())
        return sorted;
    // The selection keeps its own order. Example: five rows with {1, 3} moved to the end leave
    // three others, and the returned rows are 3 and 4.
    const TFileArray taken = Entries(sorted);
    TFileArray rest;
    for (int r = 0; r < m_files.size(); ++r)
        if (!std::binary_search(sorted.begin(), sorted.end(), r))
            rest.append(m_files[r]);
    const int first = toStart ? 0 : int(rest.size());
    // A reset rather than moves, so every state is checked again afterwards.
    Reset(toStart ? taken + rest : rest + taken);
    Touch();
    QList<int> out;
    for (int i = 0; i < sorted.size(); ++i)
        out.append(first + i);
    return out;
}

void TFileListModel::Shuffle()
{
    if (m_files.size() < 2)
        return;
    TFileArray files = m_files;
    ShuffleList(files);
    Reset(std::move(files));
    Touch();
}

void TFileListModel::SortTitles()
{
    sort(ColTitle);
}

void TFileListModel::sort(int column, Qt::SortOrder order)
{
    if (m_files.size() < 2)
        return;
    TFileArray files = m_files;
    // The number column keeps the current order, so only a descending request reverses it. Title
    // sorting ignores letter case.
    if (column == ColTitle || column == ColNumber) {
        if (column == ColTitle)
            SortByTitle(files);
    } else {
        std::stable_sort(files.begin(), files.end(), [column](const TFileItem &a, const TFileItem &b) {
            switch (column) {
            // Entries that have a text file sort before those without.
            case ColText: return a.TxtFile.isEmpty() > b.TxtFile.isEmpty();
            case ColStart: return a.PlanStart < b.PlanStart;
            case ColEnd: return a.PlanEnd < b.PlanEnd;
            default: return a.Time < b.Time;
            }
        });
    }
    // The whole result is reversed, so entries with equal keys also come out in reverse order.
    if (order == Qt::DescendingOrder)
        std::reverse(files.begin(), files.end());
    Reset(std::move(files));
    Touch();
}

void TFileListModel::ToggleMark(const QList<int> &rows, quint8 mark)
{
    const QList<int> sorted = Sorted(rows);
    if (sorted.isEmpty())
        return;
    for (int r : sorted) {
        quint8 &m = m_files[r].Mode;
        // Applying the mark an entry already has clears it, and any other mark replaces the
        // current one. fmNone always clears.
        m = mark != fmNone && m == mark ? quint8(fmNone) : mark;
    }
    Touch();
}

void TFileListModel::ClearMarks(const QList<int> &rows)
{
    ToggleMark(rows, fmNone);
}

void TFileListModel::ApplyFade(const QList<int> &rows, const QString &name)
{
    // The default fade type changes even when no row is chosen, so later additions take it.
    m_mode.DefaultFadeType = name;
    const QList<int> sorted = Sorted(rows);
    if (sorted.isEmpty())
        return;
    for (int r : sorted)
        ApplyFadeType(FadeTypes(), m_files[r], name, false);
    Touch();
}

void TFileListModel::ReplaceEntry(int row, const TFileItem &item)
{
    // Rows outside the list are ignored. The replaced entry's file state is checked again when it
    // is drawn.
    if (row < 0 || row >= m_files.size())
        return;
    m_files[row] = item;
    m_states[size_t(row)] = fsUnknown;
    Touch();
}

TFileArray TFileListModel::Entries(const QList<int> &rows) const
{
    TFileArray out;
    for (int r : Sorted(rows))
        out.append(m_files[r]);
    return out;
}

bool TFileListModel::Remeasure(TUserInteraction &ui)
{
    QStringList paths;
    paths.reserve(m_files.size());
    // The paths are taken as a snapshot, since events run while they are measured.
    for (const TFileItem &item : std::as_const(m_files))
        paths.append(item.Path);
    const std::optional<QList<double>> times = MeasurePlayTimes(paths, ui);
    if (!times)
        return false;
    // The window kept running meanwhile: only entries still naming the measured
    // file at the same place take the new time.
    const qsizetype n = std::min(m_files.size(), paths.size());
    for (qsizetype i = 0; i < n; ++i)
        if (m_files[i].Path == paths[i])
            m_files[i].Time = (*times)[i];
    m_states.assign(size_t(m_files.size()), fsUnknown);
    Touch();
    return true;
}

int TFileListModel::FindTitle(const QString &text, int from) const
{
    const int n = int(m_files.size());
    if (text.isEmpty() || n == 0)
        return -1;
    // The search wraps around from a clamped start. Example: 5 rows from 3 check rows 3, 4, 0, 1
    // and 2; a start of 5 begins at row 0.
    from = std::clamp(from, 0, n);
    for (int k = 0; k < n; ++k) {
        const int r = (from + k) % n;
        if (m_files[r].Title.contains(text, Qt::CaseInsensitive))
            return r;
    }
    return -1;
}

void TFileListModel::Recheck()
{
    // File states are read again, but the list is not marked modified and Changed is not emitted.
    m_states.assign(size_t(m_files.size()), fsUnknown);
    if (!m_files.isEmpty())
        emit dataChanged(index(0, 0), index(int(m_files.size()) - 1, ColCount - 1));
}

TFileListModel::TFileState TFileListModel::StateOf(int row) const
{
    // The state is cached lazily. The first query for a row reads the file, and later ones reuse
    // the result until a reset or Recheck.
    quint8 &state = m_states[size_t(row)];
    if (state == fsUnknown) {
        const TFileItem &item = m_files[row];
        // An entry without a path is judged by its text file. A missing or non-regular file counts
        // as missing, and a file of size 0 as empty.
        const QString &path = item.Path.isEmpty() ? item.TxtFile : item.Path;
        const QFileInfo info(path);
        state = path.isEmpty() || !info.isFile() ? fsMissing : info.size() == 0 ? fsEmpty : fsPresent;
    }
    return TFileState(state);
}

int TFileListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_files.size());
}

int TFileListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColCount;
}

namespace {

constexpr quint32 kRgbMissingText = 0xFFC00000u; // red
constexpr quint32 kRgbEmptyText = 0xFF909090u;   // grey

} // namespace

QVariant TFileListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_files.size())
        return {};
    const int row = index.row();
    const TFileItem &item = m_files[row];
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case ColNumber: return row + 1;
        case ColText: return item.TxtFile.isEmpty() ? QString() : u"T"_s;
        case ColTitle:
            // A text-only entry with no title shows a title taken from its text file.
            if (item.Path.isEmpty() && !item.TxtFile.isEmpty() && item.Title.isEmpty())
                return TitleFromFile(item.TxtFile);
            return item.Title;
        case ColStart: return DurationText(item.PlanStart, 1);
        case ColEnd: return DurationText(item.PlanEnd, 1);
        case ColTime: return DurationText(item.Time, 1);
        default: return {};
        }
    case Qt::ToolTipRole:
        return QDir::toNativeSeparators(item.Path.isEmpty() ? item.TxtFile : item.Path);
    case Qt::TextAlignmentRole:
        // The number column and every column from ColStart on are right-aligned.
        if (index.column() == ColNumber || index.column() >= ColStart)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    case BackgroundRgbRole:
        // Only the low 24 bits are compared with kNoFileColor, so the top byte does not matter for
        // "no colour".
        if ((item.FilePropColor & 0xFFFFFFu) == kNoFileColor)
            return {};
        return RgbOfColor(item.FilePropColor);
    case TextRgbRole:
        switch (StateOf(row)) {
        case fsMissing: return kRgbMissingText;
        case fsEmpty: return kRgbEmptyText;
        default: return {};
        }
    case MissingRole: return StateOf(row) == fsMissing;
    case ZeroLengthRole: return StateOf(row) == fsEmpty;
    case MarkRole: return int(item.Mode);
    case FadeTypeRole: return item.FilePropType;
    case PathRole: return item.Path;
    default: return {};
    }
}

QVariant TFileListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case ColNumber: return Translate(u"FileColumn_Number");
    case ColText: return QString();
    case ColTitle: return Translate(u"FileColumn_Title");
    case ColStart: return Translate(u"FileColumn_Start");
    case ColEnd: return Translate(u"FileColumn_End");
    case ColTime: return Translate(u"FileColumn_Time");
    default: return {};
    }
}

Qt::ItemFlags TFileListModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid())
        f |= Qt::ItemIsDragEnabled;
    else if (m_mode.Editable)
        f |= Qt::ItemIsDropEnabled;
    return f;
}

QStringList TFileListModel::mimeTypes() const
{
    return {u"text/uri-list"_s};
}

QMimeData *TFileListModel::mimeData(const QModelIndexList &indexes) const
{
    QList<int> rows;
    for (const QModelIndex &i : indexes)
        rows.append(i.row());
    QList<QUrl> urls;
    // Rows are made unique and ascending. Entries without a path are left out, and no data is
    // given when none remain.
    for (int r : Sorted(rows))
        if (!m_files[r].Path.isEmpty())
            urls.append(QUrl::fromLocalFile(m_files[r].Path));
    if (urls.isEmpty())
        return nullptr;
    auto *mime = new QMimeData;
    mime->setUrls(urls);
    return mime;
}

// ---------------------------------------------------------------- clipboard

TFileBuffer &TFileBuffer::Instance()
{
    // The one shared buffer is created on first use.
    static TFileBuffer buffer;
    return buffer;
}

void TFileBuffer::SetFiles(const TFileArray &files)
{
    m_files = files;
    // Changed is emitted on every assignment, even when the same files are set again.
    emit Changed();
}

} // namespace spotrel
