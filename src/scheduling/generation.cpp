// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "scheduling/generation.h"

#include "database/programsettings.h"
#include "database/referencelists.h"
#include "foundations/linefile.h"
#include "foundations/textcodec.h"
#include "foundations/timetext.h"
#include "foundations/translation.h"
#include "foundations/userinteraction.h"
#include "foundations/valueformat.h"
#include "playlists/fadetypes.h"
#include "playlists/mp3tags.h"
#include "scheduling/gridmatrix.h"
#include "media/playtime.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>

#include <climits>
#include <cmath>
#include <memory>
#include <optional>

namespace spotrel {

// ---- TRndGen ----------------------------------------------------------------

void TRndGen::Initialise(int n)
{
    // Seeds from the system generator, so each run draws a different sequence.
    Initialise(n, QRandomGenerator::system()->generate64());
}

// With a fixed seed the same sequence of picks repeats, because Reset also empties the history.
void TRndGen::Initialise(int n, quint64 seed)
{
    m_random.seed(seed);
    Reset(n);
}

// The history is a ring of the last m_size picks. A size of zero or less becomes 1, so the modulo
// in Pick never divides by zero.
void TRndGen::Reset(int n)
{
    m_size = n > 0 ? n : 1;
    // -1 can never equal an index returned by Pick, so a freshly filled ring counts as empty.
    m_history.fill(-1, m_size);
    m_next = 0;
}

bool TRndGen::InHistory(int value) const
{
    return m_history.contains(value);
}

// Returns an index in [0, range) that is not among the last m_size picks. A range below 2 returns
// 0 without recording it. A generator never initialised gets a random seed and a history of 10.
int TRndGen::Pick(int range)
{
    if (range < 2)
        return 0;
    if (m_size == 0)
        Initialise(10);
    std::uniform_int_distribution<int> draw(0, range - 1);
    for (;;) {
        int r = draw(m_random);
        // There are range+1 tries, enough to visit every index once. For example, with range 5 and
        // 2 and 1 recent, a draw of 2 steps to 1 and then to 0, which is returned.
        for (int tries = 0; tries <= range; ++tries) {
            if (!InHistory(r)) {
                m_history[m_next] = r;
                m_next = (m_next + 1) % m_size;
                return r;
            }
            // Steps downward and wraps from 0 to range-1, so the scan covers the whole range
            // whatever the first draw was.
            r = r == 0 ? range - 1 : r - 1;
        }
        // Every index of the range is recent: start a fresh history.
        Reset(m_size);
    }
}

// ---- Options and report -----------------------------------------------------

TGenerationOptions GenerationOptionsFrom(const TProgramSettings &settings)
{
    // Copies only these seven settings. Every other option keeps what a default TGenerationOptions
    // holds and is set by the caller.
    TGenerationOptions o;
    o.MarkLock = settings.Check_TimeTableMarkLock_Checked;
    o.UseCardsWithoutFiles = settings.ExportEmpty_Checked;
    o.FullFadeParameters = settings.ExportFullProp_Checked;
    o.SeparateGroups = settings.GroupChk_Checked;
    o.RealDurations = settings.RereadCheck_Checked;
    o.NoStartJingleWithoutSpots = settings.DoNotAddStart_Checked;
    o.NoStopJingleWithoutSpots = settings.DoNotAddStop_Checked;
    return o;
}

QStringList TGenerationReport::Lines() const
{
    QStringList lines;
    for (const TGenerationProblem &p : Problems) {
        // Problems of the base itself (an unreadable card or grid time) have no date.
        QString line = p.Date != 0 ? DateToText(p.Date) + u' ' + TimeText(p.Time) + u'\t' + p.Text : p.Text;
        // Count holds how many times Problem merged the same kind, time and subject, so a line
        // stands for that many dates.
        if (p.Count > 1)
            line += u' ' + TranslateFormat(u"(дат: %d)", {p.Count});
        lines.append(line);
    }
    if (!Refused.isEmpty())
        lines.append(TranslateFormat(u"%s: плейлисты не составлены", {Refused}));
    if (Cancelled)
        lines.append(Translate(u"составление прервано: плейлисты не составлены"));
    return lines;
}

// ---- Helpers ----------------------------------------------------------------

int MiniBaseSectionByName(const TMiniBase &base, QStringView name)
{
    // The number is used as MiniBaseFiles' index, where 0 means every section and 1 upward means
    // one section.
    return FindSection(base, name);
}

TFileArray MiniBaseFiles(const TMiniBase &base, int index)
{
    // Index 0 concatenates the files of all sections in base order.
    if (index == 0) {
        TFileArray all;
        for (const TProListRec &section : base)
            all += section.Files;
        return all;
    }
    // Any negative or too-large index, such as the -1 used when there is no mini base, gives an
    // empty list.
    if (index < 0 || index > base.size())
        return {};
    return base.at(index - 1).Files;
}

QStringList FolderAudioFiles(const QString &folder)
{
    QStringList files;
    // An empty or missing folder gives an empty list, and callers report that as a folder without
    // audio files.
    if (folder.isEmpty())
        return files;
    const QDir dir(folder);
    if (!dir.exists())
        return files;
    // The result is grouped by pattern: all .wav names sorted without case, then .mp3, then .mpg.
    // It is not one sorted list. Subfolders are not searched, and hidden files are included.
    for (const QString &pattern : {QStringLiteral("*.wav"), QStringLiteral("*.mp3"), QStringLiteral("*.mpg")}) {
        QDir d(dir);
        d.setNameFilters({pattern});
        d.setFilter(QDir::Files | QDir::Hidden);
        d.setSorting(QDir::Name | QDir::IgnoreCase);
        for (const QString &name : d.entryList())
            files.append(d.filePath(name));
    }
    return files;
}

// Lays the entries end to end from StartTime, in days. Each entry's fade type is applied before
// its effective length is taken. For example, start 0.5 with two 30-second entries gives StopTime
// 0.5 + 60/86400.
void PlanTimes(TPlayListRec &list, const TFileArray &fadeTypes)
{
    double t = list.StartTime;
    double total = 0;
    for (TFileItem &item : list.Files) {
        item.PlanStart = t;
        const QString type = item.FilePropType;
        ApplyFadeType(fadeTypes, item, type, false);
        const double length = EffectiveLength(item);
        item.PlanEnd = t + length;
        t = item.PlanEnd;
        total += length;
    }
    list.FilesTime = total;
    list.StopTime = list.StartTime + total;
}

void PlanTimes(TPlayListArray &lists, const TFileArray &fadeTypes)
{
    for (TPlayListRec &list : lists)
        PlanTimes(list, fadeTypes);
}

namespace {

// InsertJingle places the opening jingle after every key below 0 and the closing one before the
// first key above 2, so these keys sit between those groups.
constexpr float kStartJingleKey = -0.5f;
constexpr float kStopJingleKey = 2.5f;
// Marks music taken from a mini-base section. It sorts before the opening jingle's key.
constexpr float kBaseMusicKey = -1.0f;
// Enough for any real block; beyond it the music source is taken to be broken.
constexpr int kMusicHardCap = 1000;

// Lengths are compared in whole milliseconds, so float noise in day fractions cannot decide a
// comparison. For example, 0.5 days gives 43200000.
qint64 Ms(double days) { return std::llround(days * 86400000.0); }

// Uses effective lengths, so the sum changes once fade types are applied to the entries.
double ListLength(const TPlayListRec &list)
{
    double total = 0;
    for (const TFileItem &item : list.Files)
        total += EffectiveLength(item);
    return total;
}

// Cached per path for the whole run. A path that is not a file keeps Time 0 and takes its title
// from its name.
struct TFileFacts
{
    bool Exists = false;
    double Time = 0; // days
    QString Title;   // tag "artist - title", else the name without its extension
};

// Which of the block's three fields describe a jingle.
struct TJingleSource
{
    // Refers into the block it was built from, so it must not outlive that block. The fields are
    // tried in the order File, Folder, Base.
    bool File;
    const QString &FileName;
    bool Folder;
    const QString &Dir;
    bool Base;
    const QString &BaseName;
    const QString &Type;
};

/// One generation run: the random generators, what has been learnt about files
/// and folders (so a year of blocks does not list the same folder or measure
/// the same jingle thousands of times), and the report being gathered.
class TRun
{
public:
    // The sources, options and ui are held by reference, so they must outlive the run. Generate
    // keeps them alive by building the run on its own stack.
    TRun(const TGenerationSources &sources, const TGenerationOptions &options, TUserInteraction &ui)
        : m_sources(sources), m_options(options), m_ui(ui)
    {
        // Each generator gets its own system seed and avoids its last 100 picks.
        for (TRndGen &g : m_gens)
            g.Initialise(100);
    }

    TGenerationResult Run();

private:
    // BaseGen serves both opening jingles and music taken from the mini base, so those two draws
    // share one history.
    enum Gen { BaseGen = 0, StartFolderGen, StopBaseGen, StopFolderGen, MusicFolderGen, kGens };

    bool MakePlayList(const TGridCell &cell, TPlayListRec &list, TSpotEntrySources &spots);
    void InsertJingle(TPlayListRec &list, const TGridCell &cell, const TBlockRec &block, bool start);
    void AddMusic(TPlayListRec &list, const TGridCell &cell, const TBlockRec &block);
    std::optional<TFileItem> FolderEntry(const QString &path, const QString &type);

    const TFileFacts &Facts(const QString &path);
    double MeasuredTime(const QString &path);
    const QStringList &Folder(const QString &dir);
    bool Writable(const QString &path);
    const TFileArray &BaseSection(int index);

    void Problem(TGenerationProblemKind kind, double date, double time, const QString &subject,
                 const QString &text);
    void CountSpots(int n);

    const TGenerationSources &m_sources;
    const TGenerationOptions &m_options;
    TUserInteraction &m_ui;
    TRndGen m_gens[kGens];
    // These caches live as long as the run. A file or folder that changes during generation keeps
    // its first reading.
    QHash<QString, TFileFacts> m_facts;
    QHash<QString, double> m_times;
    QHash<QString, QStringList> m_folders;
    QHash<int, TFileArray> m_sections;
    TGenerationReport m_report;
    // Maps a problem key to its position in m_report.Problems, so repeats raise a count instead of
    // adding lines.
    QHash<QString, qsizetype> m_problemIndex;
    int m_spotsSinceEvents = 0;
};

// The key leaves out the date, so the same fault at the same time of day merges across dates and
// keeps the first date. For example, a missing closing jingle at 10:00 on 30 dates becomes one
// entry with Count 30.
void TRun::Problem(TGenerationProblemKind kind, double date, double time, const QString &subject,
                   const QString &text)
{
    const QString key = QString::number(int(kind)) + u'\x1f' + QString::number(GridTimeKey(time))
                        + u'\x1f' + subject;
    const auto it = m_problemIndex.constFind(key);
    if (it != m_problemIndex.cend()) {
        ++m_report.Problems[*it].Count;
        return;
    }
    m_problemIndex.insert(key, m_report.Problems.size());
    m_report.Problems.append({kind, date, time, subject, text, 1});
}

void TRun::CountSpots(int n)
{
    m_spotsSinceEvents += n;
    // Yields to the interface once every 50 spots, not after each one.
    if (m_spotsSinceEvents >= 50) {
        m_spotsSinceEvents = 0;
        m_ui.ProcessEvents();
    }
}

// Measures the length and reads the tag once per path. Later calls return the cached facts.
const TFileFacts &TRun::Facts(const QString &path)
{
    auto it = m_facts.find(path);
    if (it != m_facts.end())
        return *it;
    TFileFacts f;
    const QFileInfo info(path);
    f.Exists = info.isFile();
    if (f.Exists) {
        f.Time = MeasuredTime(path);
        f.Title = TagArtistTitle(path);
    }
    // A tag in a script the playlist cannot store would make the whole list
    // unwritable; the file's name serves then.
    if (f.Title.isEmpty() || !FitsCp1251(f.Title))
        f.Title = info.completeBaseName();
    // The reference points into m_facts, so it is valid only until the next insert into that hash.
    return *m_facts.insert(path, f);
}

double TRun::MeasuredTime(const QString &path)
{
    auto it = m_times.constFind(path);
    if (it != m_times.cend())
        return *it;
    // An empty path gets 0 without being measured. Whatever PlayTimeSafe returns, including 0 for
    // an unreadable file, is cached, so each file is measured once.
    const double t = path.isEmpty() ? 0.0 : PlayTimeSafe(path);
    m_times.insert(path, t);
    return t;
}

const QStringList &TRun::Folder(const QString &dir)
{
    auto it = m_folders.constFind(dir);
    if (it != m_folders.cend())
        return *it;
    // Names that cannot be stored in a playlist are dropped here. Writable reports each one, so a
    // single report entry covers every block that uses the folder.
    QStringList files = FolderAudioFiles(dir);
    files.removeIf([this](const QString &path) { return !Writable(path); });
    return *m_folders.insert(dir, files);
}

bool TRun::Writable(const QString &path)
{
    if (IsWritableText(path))
        return true;
    // Once per file for the whole run: the name is what it is on every date.
    Problem(TGenerationProblemKind::FileNotWritable, 0, 0, path,
            TranslateFormat(u"файл «%s» пропущен: его имя содержит символ, который нельзя сохранить в плейлисте",
                            {OneLineValue(QDir::toNativeSeparators(path))}));
    return false;
}

const TFileArray &TRun::BaseSection(int index)
{
    auto it = m_sections.constFind(index);
    if (it != m_sections.cend())
        return *it;
    TFileArray files = m_sources.MiniBase ? MiniBaseFiles(*m_sources.MiniBase, index) : TFileArray();
    // Entries without a path are kept, and only entries whose path cannot be written are dropped.
    files.removeIf([this](const TFileItem &f) { return !f.Path.isEmpty() && !Writable(f.Path); });
    return *m_sections.insert(index, files);
}

std::optional<TFileItem> TRun::FolderEntry(const QString &path, const QString &type)
{
    // Returns nullopt when the path is not an existing file. The title and fade type are cut to
    // their field limits.
    const TFileFacts &f = Facts(path);
    if (!f.Exists)
        return std::nullopt;
    TFileItem item;
    InitFileItem(item);
    item.Path = path;
    item.Time = f.Time;
    item.Mode = fmNone;
    item.Title = f.Title.left(kFileTitleMax);
    item.FilePropType = type.left(kFilePropTypeMax);
    return item;
}

void TRun::InsertJingle(TPlayListRec &list, const TGridCell &cell, const TBlockRec &block, bool start)
{
    const TJingleSource src = start
        ? TJingleSource{block.StartJinFile, block.StartJinFileName, block.StartJin, block.StartJinDir,
                        block.StartJinBase, block.StartJinBaseName, block.StartJinType}
        : TJingleSource{block.StopJinFile, block.StopJinFileName, block.StopJin, block.StopJinDir,
                        block.StopJinBase, block.StopJinBaseName, block.StopJinType};
    // A block with none of the three sources set gets no jingle and no problem entry.
    if (!src.File && !src.Folder && !src.Base)
        return;
    const auto kind = start ? TGenerationProblemKind::StartJingleMissing
                            : TGenerationProblemKind::StopJingleMissing;
    const QString which = start ? Translate(u"начальный джингл") : Translate(u"конечный джингл");

    std::optional<TFileItem> item;
    if (src.File) {
        if (src.FileName.isEmpty()) {
            Problem(kind, cell.Date, cell.Time, block.Description,
                    TranslateFormat(u"%s блока «%s»: файл не указан", {which, block.Description}));
            return;
        }
        // An unwritable name was already reported by Writable, so it is not reported again as a
        // missing file.
        if (!Writable(src.FileName))
            return;
        item = FolderEntry(src.FileName, src.Type);
        if (!item) {
            Problem(kind, cell.Date, cell.Time, src.FileName,
                    TranslateFormat(u"%s блока «%s»: файл «%s» не найден",
                                    {which, block.Description, QDir::toNativeSeparators(src.FileName)}));
            return;
        }
    } else if (src.Folder) {
        const QStringList &files = Folder(src.Dir);
        if (files.isEmpty()) {
            Problem(kind, cell.Date, cell.Time, src.Dir,
                    TranslateFormat(u"%s блока «%s»: папки «%s» нет или в ней нет звуковых файлов",
                                    {which, block.Description, QDir::toNativeSeparators(src.Dir)}));
            return;
        }
        // Each folder jingle has its own generator, so opening and closing picks do not restrict
        // each other.
        const int i = m_gens[start ? StartFolderGen : StopFolderGen].Pick(int(files.size()));
        item = FolderEntry(files.at(i), src.Type);
        if (!item)
            return; // vanished since the folder was listed
    } else {
        const int index = m_sources.MiniBase ? MiniBaseSectionByName(*m_sources.MiniBase, src.BaseName) : -1;
        const TFileArray &files = BaseSection(index);
        if (files.isEmpty()) {
            Problem(kind, cell.Date, cell.Time, src.BaseName,
                    TranslateFormat(u"%s блока «%s»: раздела мини-базы «%s» нет или он пуст",
                                    {which, block.Description, src.BaseName}));
            return;
        }
        const int i = m_gens[start ? BaseGen : StopBaseGen].Pick(int(files.size()));
        // A base entry is copied as stored, with its stored length. It is not measured.
        item = files.at(i);
    }
    item->PositionKey = start ? kStartJingleKey : kStopJingleKey;

    qsizetype at = 0;
    // InsertJingle is called for the opening jingle first. Its key, -0.5, is not above 2, so the
    // closing jingle's search does not stop at it.
    if (start) {
        // After the last spot placed before the opening jingle, wherever it stands.
        for (qsizetype i = 0; i < list.Files.size(); ++i)
            if (list.Files.at(i).PositionKey < 0)
                at = i + 1;
    } else {
        // When no entry has a key above 2, the closing jingle goes at the end. For example, keys
        // -2, -2, -0.5, 1, 1, 3 put it at index 5, before the 3.
        at = list.Files.size();
        for (qsizetype i = 0; i < list.Files.size(); ++i)
            if (list.Files.at(i).PositionKey > 2) {
                at = i;
                break;
            }
    }
    list.Files.insert(at, *item);
}

void TRun::AddMusic(TPlayListRec &list, const TGridCell &cell, const TBlockRec &block)
{
    if (!block.Music && !block.MusicBase)
        return;
    qint64 length = Ms(ListLength(list));
    const qint64 minSize = Ms(block.MinSize);
    // Music is added only when the block is longer than AddSize and shorter than MinSize, with
    // MinSize non-zero. A negative MusicMaxCount means no count limit.
    if (minSize == 0 || length >= minSize || length <= Ms(block.AddSize) || block.MusicMaxCount == 0)
        return;
    // This value is truncated. For example, MinSize 180000 ms and a block of 150500 ms give 29
    // seconds.
    const qint64 missing = (minSize - length) / 1000; // whole seconds
    const int maxCount = block.MusicMaxCount;
    int added = 0;
    const auto done = [&] { return length >= minSize || (maxCount > 0 && added >= maxCount); };
    // Files of no length (unreadable, or eaten by their fades) never fill a block;
    // once a whole pool's worth of them came in a row, padding is given up.
    int fruitless = 0;
    // After each file (or a file that vanished since its folder was listed):
    // true while more music is wanted.
    const auto more = [&](qsizetype pool) {
        const qint64 now = Ms(ListLength(list));
        // An addition that did not lengthen the list, such as a file of zero length or one that
        // vanished, counts as fruitless. Any growth resets the count.
        fruitless = now > length ? 0 : fruitless + 1;
        length = now;
        if (done())
            return false;
        // Stops at 1000 added files even if the block is still short, and reports that the block
        // was not filled.
        if (added >= kMusicHardCap) {
            Problem(TGenerationProblemKind::MusicStopped, cell.Date, cell.Time, block.Description,
                    TranslateFormat(u"музыка блока «%s» остановлена на пределе в %d файлов, блок не заполнен",
                                    {block.Description, kMusicHardCap}));
            return false;
        }
        // Giving up after as many fruitless additions in a row as the pool holds stops endless
        // loops over lengthless files.
        if (fruitless >= std::max<qsizetype>(pool, 1)) {
            Problem(TGenerationProblemKind::MusicStopped, cell.Date, cell.Time, block.Description,
                    TranslateFormat(u"музыка блока «%s» не прибавляет длительности: заполнение прекращено",
                                    {block.Description}));
            return false;
        }
        return true;
    };

    if (block.Music) {
        const QStringList &files = Folder(block.MusicDir);
        QStringList pool;
        // Length matching applies only when a single file may be added and something is still
        // missing. Every file in the folder is measured, and the results are cached.
        if (block.MusicUseTime && maxCount == 1 && missing + block.MusicTimeDelta >= 1) {
            qint64 bestDistance = -1;
            QString best;
            for (const QString &f : files) {
                const qint64 seconds = qint64(std::floor(Facts(f).Time * 86400.0 + 1e-6));
                // Keeps the files within MusicTimeDelta of the gap. For example, missing 29 with
                // delta 2 accepts files of 27 to 31 whole seconds.
                if (seconds >= missing - block.MusicTimeDelta && seconds <= missing + block.MusicTimeDelta)
                    pool.append(f);
                const qint64 distance = std::abs(seconds - missing);
                // Because of <=, a tie goes to the later file in folder order. That file is used
                // only when none falls inside the window.
                if (bestDistance < 0 || distance <= bestDistance) {
                    bestDistance = distance;
                    best = f;
                }
            }
            if (pool.isEmpty() && !best.isEmpty())
                pool.append(best);
        } else {
            pool = files;
        }
        if (pool.isEmpty()) {
            Problem(TGenerationProblemKind::MusicMissing, cell.Date, cell.Time, block.MusicDir,
                    TranslateFormat(u"музыка блока «%s»: папки «%s» нет или в ней нет звуковых файлов",
                                    {block.Description, QDir::toNativeSeparators(block.MusicDir)}));
            return;
        }
        QStringList working;
        for (;;) {
            // Files are drawn without replacement from a copy of the pool, which is refilled once
            // emptied. Each file therefore plays once per pass before any repeats.
            if (working.isEmpty())
                working = pool;
            const int i = m_gens[MusicFolderGen].Pick(int(working.size()));
            const QString path = working.takeAt(i);
            if (const std::optional<TFileItem> item = FolderEntry(path, block.MusicType)) {
                list.Files.append(*item);
                ++added;
            }
            // `more` is called even when the file vanished, so vanished files count toward the
            // fruitless limit.
            if (!more(pool.size()))
                break;
        }
    }
    // Both sources may be set; the folder comes first and the mini base only
    // fills what it left, never past the block's count.
    if (block.MusicBase && !done()) {
        const int index = m_sources.MiniBase ? MiniBaseSectionByName(*m_sources.MiniBase, block.MusicBaseName) : -1;
        const TFileArray &files = BaseSection(index);
        if (files.isEmpty()) {
            Problem(TGenerationProblemKind::MusicMissing, cell.Date, cell.Time, block.MusicBaseName,
                    TranslateFormat(u"музыка блока «%s»: раздела мини-базы «%s» нет или он пуст",
                                    {block.Description, block.MusicBaseName}));
            return;
        }
        // Failures during folder padding do not count against the base, which starts with a fresh
        // count.
        fruitless = 0;
        for (;;) {
            // Every drawn entry is appended, even one without a path, and counts toward
            // MusicMaxCount alongside the folder files.
            TFileItem item = files.at(m_gens[BaseGen].Pick(int(files.size())));
            item.PositionKey = kBaseMusicKey;
            list.Files.append(item);
            ++added;
            if (!more(files.size()))
                break;
        }
    }
}

bool TRun::MakePlayList(const TGridCell &cell, TPlayListRec &list, TSpotEntrySources &spots)
{
    // Both outputs are reset first, so callers may reuse them after moving their contents out.
    spots.clear();
    InitPlayListRec(list);
    list.StartTime = cell.Time;
    list.StartDate = cell.Date;

    bool spotInBlock = false;
    // The reserve counts one entry for a card without files, because such a card may still add one
    // name-only entry.
    qsizetype entries = 4; // both jingles and some music
    for (const TGridSpot &spot : cell.Spots())
        entries += std::max<qsizetype>(1, spot.Card->Files.size());
    list.Files.reserve(list.Files.size() + entries);
    int order = 0;
    for (const TGridSpot &spot : cell.Spots()) {
        const TCardRec &card = *spot.Card;
        ++order;
        // The airing's own position orders the block, so it also places the jingles.
        const float key = float(spot.Position);
        const qsizetype before = list.Files.size();
        // With NamesOnly, each airing becomes one entry named by the card's description. A card
        // without files, when such cards are allowed, becomes one entry with no path that carries
        // the entered length.
        if (m_options.NamesOnly || (card.Files.isEmpty() && m_options.UseCardsWithoutFiles)) {
            TFileItem item;
            if (m_options.NamesOnly) {
                item.Path = card.Description.left(kFilePathMax);
                item.Title = card.Description.left(kFileTitleMax);
            }
            item.Time = card.FilesTime;
            list.Files.append(item);
        } else if (card.Files.isEmpty()) {
            // Placed and charged, yet nothing to air: whoever reads the report
            // must learn it before the air does.
            Problem(TGenerationProblemKind::CardWithoutFiles, cell.Date, cell.Time, card.FileName,
                    TranslateFormat(u"у карточки «%s» нет звукового файла: ее выход пропущен", {card.Description}));
        } else {
            for (const TFileItem &f : card.Files)
                list.Files.append(f);
        }
        for (qsizetype i = before; i < list.Files.size(); ++i) {
            list.Files[i].PositionKey = key;
            TSpotEntrySource source;
            source.Entry = i;
            source.CardFile = card.FileName;
            source.CardName = card.RelName.isEmpty() ? QFileInfo(card.FileName).fileName() : card.RelName;
            source.Description = card.Description;
            source.Client = card.Firm;
            source.Order = order;
            // FileIndex is 1-based within the card, and Order is 1-based within the block.
            source.FileIndex = int(i - before) + 1;
            spots.append(source);
        }
        // Only airings that produced entries and stand within the block's positions count for the
        // options that suppress jingles in blocks without spots.
        if (list.Files.size() > before && spot.Position >= kPositionAtStart && spot.Position <= kPositionAtEnd)
            spotInBlock = true;
        CountSpots(1);
    }
    // A cell whose airings produced no entries yields no playlist, and Run skips it.
    if (list.Files.isEmpty())
        return false;

    // Remeasures each spot file. The card's stored length is replaced even when the measurement
    // gives 0.
    if (m_options.RealDurations && !m_options.NamesOnly) {
        for (TFileItem &item : list.Files) {
            if (item.Path.isEmpty())
                continue; // a card without files: its entered length is all there is
            item.Time = MeasuredTime(item.Path);
            if (item.Time <= 0)
                Problem(TGenerationProblemKind::SpotFileUnreadable, cell.Date, cell.Time, item.Path,
                        TranslateFormat(u"длительность файла ролика «%s» не определяется: считается равной 0",
                                        {QDir::toNativeSeparators(item.Path)}));
        }
    }

    static const TBlockRecArray noBlocks;
    // With no blocks supplied, an empty array is searched. The block returned for it then supplies
    // the list's settings and jingles.
    const TBlockRec block = BlockForAiring(m_sources.Blocks ? *m_sources.Blocks : noBlocks, cell.Date, cell.Time);
    CopyBlockToPlayList(block, list);

    if (m_options.AddStartJingle && !(m_options.NoStartJingleWithoutSpots && !spotInBlock))
        InsertJingle(list, cell, block, true);
    if (m_options.AddStopJingle && !(m_options.NoStopJingleWithoutSpots && !spotInBlock))
        InsertJingle(list, cell, block, false);

    list.FilesTime = ListLength(list);
    // This compares the length before music and fade types. Automatic stop stays on only when the
    // block's MaxSize exceeds that length.
    if (block.CheckAutoStop)
        list.UseStopTime = list.UseStopTime && Ms(block.MaxSize) > Ms(list.FilesTime);
    // Only spots and jingles are locked. Music is added afterwards and keeps its own mode.
    if (m_options.MarkLock)
        for (TFileItem &item : list.Files)
            item.Mode = fmLock;
    // The jingles went in among the spots: each spot entry is found again by
    // walking past them (music comes only after this and is appended).
    {
        // Spot entries keep their relative order, so the n-th non-jingle entry belongs to the n-th
        // recorded source.
        qsizetype next = 0;
        for (qsizetype i = 0; i < list.Files.size() && next < spots.size(); ++i) {
            const float k = list.Files.at(i).PositionKey;
            if (k == kStartJingleKey || k == kStopJingleKey)
                continue;
            spots[next++].Entry = i;
        }
    }
    if (m_options.AddMusic)
        AddMusic(list, cell, block);

    if (m_options.FullFadeParameters) {
        for (qsizetype i = 0; i < list.Files.size(); ++i) {
            TFileItem &item = list.Files[i];
            const QString type = item.FilePropType;
            ApplyFadeType(m_sources.FadeTypes, item, type, true);
            // Once the full parameters are written into the entry, it carries the personal type
            // instead of naming a shared one.
            item.FilePropType = kPersonalFadeType.toString();
            // Yields to the interface after every tenth entry.
            if (i % 10 == 9)
                m_ui.ProcessEvents();
        }
    }
    // Summed after the fade types, which may change what an entry takes.
    list.FilesTime = ListLength(list);
    list.FilesCount = qint32(list.Files.size());

    // An overlong block is still returned. It is only reported.
    if (block.MaxSize > 0 && Ms(list.FilesTime) > Ms(block.MaxSize))
        Problem(TGenerationProblemKind::OverlongBlock, cell.Date, cell.Time, block.Description,
                TranslateFormat(u"блок «%s» длится %s, дольше своего размера %s",
                                {block.Description, DurationText(list.FilesTime, 0), DurationText(block.MaxSize, 0)}));
    return true;
}

TGenerationResult TRun::Run()
{
    TGenerationResult result;
    // The matrix places every card's airings into blocks over the requested dates before any
    // playlist is built.
    TGridMatrix matrix({m_sources.Lists, m_sources.Blocks, &m_ui});
    static TCardRecArray noCards;
    TCardRecArray &cards = m_sources.Cards ? *m_sources.Cards : noCards;
    TPlaceRequest request;
    request.SeparateGroups = m_options.SeparateGroups;
    request.GridTemplet = m_options.GridTemplet;
    request.Section = m_options.Section;
    request.StartDate = m_options.StartDate;
    request.StopDate = m_options.StopDate;
    // On failure no playlists are made. An empty error means placement was cancelled, and the
    // report holds only Refused or Cancelled.
    if (!matrix.PlaceSpots(cards, m_sources.CardEnv, request)) {
        result.Report.Refused = matrix.Error();
        result.Report.Cancelled = matrix.Error().isEmpty();
        return result;
    }
    m_report.PlacedSpots = matrix.PlacedCount();

    for (const QString &t : matrix.BadTimes())
        Problem(TGenerationProblemKind::BadTemplateTime, 0, 0, t,
                TranslateFormat(u"время начала блока «%s» в сетке не читается", {t}));
    for (const QString &e : matrix.CardErrors())
        Problem(TGenerationProblemKind::CardUnreadable, 0, 0, e,
                TranslateFormat(u"карточка не прочитана, ни один ее выход не размещен: %s", {e}));
    // Appended directly, not through Problem, so each entry keeps the matrix's own count and first
    // date and never merges with others.
    for (const TUnplacedAiring &u : matrix.Unplaced()) {
        const QString subject = u.Card->Description;
        m_report.Problems.append({TGenerationProblemKind::UnplacedAiring, u.FirstDate, u.Time, subject,
                                  TranslateFormat(u"выход «%s» в %s не совпадает со временем начала блока: не размещен",
                                                  {subject, TimeText(u.Time)}),
                                  u.Count});
    }
    // The subject joins the group with the first card, so different pairs in one group at one time
    // stay separate.
    for (const TUnseparatedSpots &s : matrix.Unseparated())
        Problem(TGenerationProblemKind::GroupsNotSeparated, s.Date, s.Time, s.Group + u'\x1f' + s.First,
                TranslateFormat(u"ролики группы «%s» стоят рядом: «%s», «%s»", {s.Group, s.First, s.Second}));

    qsizetype cells = 0;
    for (qsizetype r = 0; r < matrix.RowCount(); ++r)
        cells += matrix.Row(r).CellCount();
    const std::unique_ptr<TProgress> progress = m_ui.StartProgress(true, true);
    // The maximum is capped at INT_MAX because the progress takes an int.
    progress->SetMax(int(std::min<qsizetype>(cells, INT_MAX)));

    TPlayListRec list;
    TSpotEntrySources spots;
    for (qsizetype r = 0; r < matrix.RowCount(); ++r) {
        const TGridRow &row = matrix.Row(r);
        for (qsizetype c = 0; c < row.CellCount(); ++c) {
            const TGridCell &cell = row.Cell(c);
            // Cells without spots build nothing but still advance the progress, so it reaches its
            // maximum.
            if (cell.SpotCount() > 0 && MakePlayList(cell, list, spots)) {
                result.PlayLists.append(std::move(list));
                result.Spots.append(std::move(spots));
            }
            progress->StepBy(1);
            // On cancel every playlist made so far is discarded, while the problems gathered so
            // far are kept in the report.
            if (progress->Cancelled()) {
                result.PlayLists.clear();
                result.Spots.clear();
                m_report.Cancelled = true;
                result.Report = std::move(m_report);
                return result;
            }
            m_ui.ProcessEvents();
        }
    }
    result.Report = std::move(m_report);
    return result;
}

} // namespace

TGenerationResult Generate(const TGenerationSources &sources, const TGenerationOptions &options,
                           TUserInteraction &ui)
{
    // Each call gets a new run, so caches, problem merging and generator histories never carry
    // over between calls.
    TRun run(sources, options, ui);
    return run.Run();
}

} // namespace spotrel
