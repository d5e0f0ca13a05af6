// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "database/cardbase.h"

#include "database/referencelists.h"

#include "foundations/formatpattern.h"
#include "foundations/foldernames.h"
#include "foundations/atomicfile.h"
#include "foundations/linefile.h"
#include "foundations/storedpath.h"
#include "foundations/timetext.h"
#include "foundations/translation.h"
#include "foundations/userinteraction.h"
#include "foundations/valueformat.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSet>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

namespace spotrel {

namespace {

const QString &CardSuffix()
{
    static const QString suffix = QStringLiteral(".card");
    return suffix;
}

QString Native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Card files directly in @p folder (no subfolders), the suffix in any case; of
// names that differ only in case one is read and the others named in @p problems.
QStringList CardFilesIn(const QString &folder, QStringList *problems)
{
    QStringList files;
    for (const QString &name : FilesMatchingIgnoringCase(folder, {QStringLiteral("?*") + CardSuffix()}, problems))
        files.append(QDir(folder).filePath(name));
    return files;
}

// Reads slots 0 … count-1 on as many threads as the machine has cores, in
// order of the slots, while the thread that made it takes the slots in as
// they are done (WaitFor). A read touches nothing but its own slot's data, so
// the readers share nothing with the taking thread but the flags below.
// However it is left (early, or by an exception from a window event), the
// readers stop and are waited for before what they use goes away.
class TParallelReads
{
public:
    TParallelReads(qsizetype count, std::function<void(qsizetype)> read)
        : m_count(count), m_read(std::move(read)), m_finished(size_t(std::max<qsizetype>(count, 0)), 0)
    {
        const int threads = int(std::min<qsizetype>(count, std::max(1, QThread::idealThreadCount())));
        m_readers.reserve(size_t(std::max(threads, 0)));
        for (int i = 0; i < threads; ++i)
            m_readers.emplace_back([this] { Run(); });
    }

    ~TParallelReads()
    {
        m_stop = true;
        for (std::thread &t : m_readers)
            t.join();
    }

    TParallelReads(const TParallelReads &) = delete;
    TParallelReads &operator=(const TParallelReads &) = delete;

    /// Waits until slot @p j is read, letting the window events run meanwhile.
    /// False when the user cancelled while it waited.
    bool WaitFor(qsizetype j, TProgress *progress, TUserInteraction *ui)
    {
        for (;;) {
            {
                std::unique_lock guard(m_lock);
                if (m_slotDone.wait_for(guard, std::chrono::milliseconds(40),
                                        [&] { return m_finished[size_t(j)] != 0; }))
                    return true;
            }
            if (ui)
                ui->ProcessEvents();
            if (progress && progress->Cancelled())
                return false;
        }
    }

private:
    void Run()
    {
        for (;;) {
            const qsizetype j = m_next.fetch_add(1);
            if (j >= m_count || m_stop.load()) {
                // Whoever waits for a slot another reader finished quietly
                // learns of it here at the latest.
                const std::lock_guard guard(m_lock);
                m_slotDone.notify_one();
                return;
            }
            m_read(j);
            const std::lock_guard guard(m_lock);
            m_finished[size_t(j)] = 1;
            // Waking the taking thread for every slot would cost more than taking it in.
            if ((j & 15) == 15)
                m_slotDone.notify_one();
        }
    }

    const qsizetype m_count;
    const std::function<void(qsizetype)> m_read;
    std::vector<char> m_finished; // guarded by m_lock
    std::atomic<qsizetype> m_next {0};
    std::atomic<bool> m_stop {false};
    std::mutex m_lock;
    std::condition_variable m_slotDone;
    std::vector<std::thread> m_readers; // last: started when all above is ready
};

bool LoadFolder(const QString &folder, const QString &status, const TCardEnv &env,
                TCardRecArray &into, TUserInteraction &ui, QStringList *problems)
{
    const QStringList files = CardFilesIn(folder, problems);
    const std::unique_ptr<TProgress> progress = ui.StartProgress(true, true);
    if (progress) {
        progress->SetStatus(Translate(status));
        progress->SetMax(int(files.size()));
    }
    into.reserve(files.size());
    // The headers are read by every core into cards of their own and join the
    // collection here, in the order of the files, with the problems in the
    // same order; a reader consults no lists, and the names a card brings
    // join them here.
    const qsizetype count = files.size();
    std::vector<TCardRec> read(static_cast<size_t>(count));
    QStringList why(count); // empty when the header was read
    const TCardEnv readerEnv {env.CardFolder, nullptr};
    TParallelReads readers(
        count, [fileNames = files.constData(), cardsOut = read.data(), reasons = why.data(), &readerEnv](qsizetype j) {
            QString error;
            if (!ReadCardHeader(fileNames[j], cardsOut[j], readerEnv, &error))
                reasons[j] = error.isEmpty()
                                 ? TranslateFormat(u"«%s»: нет описания, это не карточка", {Native(fileNames[j])})
                                 : error;
        });
    for (qsizetype i = 0; i < count; ++i) {
        if (!readers.WaitFor(i, progress.get(), &ui))
            return false;
        TCardRec &card = read[size_t(i)];
        // As reading the header adds them, also for a file that is no card.
        if (env.Lists) {
            AddMissingName(env.Lists->Groups, card.Group);
            AddMissingName(env.Lists->Sections, card.Section);
        }
        if (why.at(i).isEmpty()) {
            into.append(std::move(card));
        } else if (problems) {
            problems->append(why.at(i));
        }
        if (progress) {
            progress->StepBy(1);
            if (progress->Cancelled())
                return false;
        }
        if ((i & 63) == 63)
            ui.ProcessEvents();
    }
    return true;
}

// A card's own file must lie directly in the folder the operation works on:
// a path that the collections got from elsewhere must not make a move, a
// restore or a delete reach outside the card and trash folders.
bool IsDirectlyIn(const QString &file, const QString &folder)
{
    const QFileInfo info(file);
    const QString name = info.fileName();
    if (name.isEmpty() || name == u"." || name == u"..")
        return false;
    const QString parent = QDir::cleanPath(info.absolutePath());
    const QString wanted = QDir::cleanPath(QDir(folder).absolutePath());
    if (parent == wanted)
        return true;
    const QString canonicalParent = QFileInfo(parent).canonicalFilePath();
    return !canonicalParent.isEmpty() && canonicalParent == QFileInfo(wanted).canonicalFilePath();
}

QString NotInFolder(const QString &file, const QString &folder)
{
    return TranslateFormat(u"«%s» не является файлом карточки из «%s»; файл оставлен как есть", {Native(file), Native(folder)});
}

QString MoveFailedText(QStringView head, const QString &from, const QString &to)
{
    return Translate(head) + QStringLiteral("\r\n") + Translate(u"Исходный файл:") + QLatin1Char(' ')
           + QStringLiteral("\r\n") + Native(from) + QStringLiteral("\r\n")
           + Translate(u"Место назначения:") + QStringLiteral("\r\n") + Native(to);
}

bool InRange(const TCardRecArray &list, qsizetype index)
{
    return index >= 0 && index < list.size();
}

QString OutOfRange(qsizetype index)
{
    return TranslateFormat(u"Нет карточки с номером %d", {index});
}

bool KeyIsPriority(QByteArrayView line, qsizetype &valueStart)
{
    const qsizetype eq = line.indexOf('=');
    if (eq < 0)
        return false;
    QByteArrayView key = line.first(eq).trimmed();
    if (key.compare("Priority", Qt::CaseInsensitive) != 0 && key.compare("ListPos", Qt::CaseInsensitive) != 0)
        return false;
    valueStart = eq + 1;
    return true;
}

QString MoneyText(double value)
{
    QString text = RoundedDecimalText(value, 2); // as documents round money
    const QString point = QLocale::system().decimalPoint();
    if (point != u".")
        text.replace(u'.', point);
    return text;
}

QString DateOrEmpty(double date)
{
    return date == 0 ? QString() : DateToText(date);
}

} // namespace

bool LoadAllCards(TCardBase &cards, TUserInteraction &ui, QStringList *problems)
{
    const TCardEnv env = cards.Env();
    TCardRecArray base;
    TCardRecArray trash;
    if (!LoadFolder(cards.CardFolder, QStringLiteral("Загрузка роликов базы..."), env, base, ui, problems))
        return false;
    if (!LoadFolder(cards.TrashFolder, QStringLiteral("Загрузка роликов архива..."), env, trash, ui, problems))
        return false;
    SortCards(base);
    SortCards(trash);
    cards.Base = std::move(base);
    cards.Trash = std::move(trash);
    return true;
}

void SortCards(TCardRecArray &cards)
{
    std::stable_sort(cards.begin(), cards.end(), [](const TCardRec &a, const TCardRec &b) {
        const int c = a.Description.compare(b.Description, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a.Priority < b.Priority;
    });
}

void SortCollections(TCardBase &cards)
{
    SortCards(cards.Base);
    SortCards(cards.Trash);
}

bool EnsureCardLoaded(TCardRec &card, const TCardEnv &env, QString *error)
{
    if (card.Loaded)
        return true;
    const bool selected = card.Selected;
    if (!ReadCard(card.FileName, card, env, error))
        return false;
    card.Selected = selected;
    return true;
}

bool EnsureCardsLoaded(TCardRecArray &cards, const QList<qsizetype> &indices, const TCardEnv &env,
                       QStringList &errors, TProgress *progress, TUserInteraction *ui,
                       const std::function<bool(qsizetype)> &ready)
{
    errors = QStringList(indices.size());
    QList<qsizetype> slotOf(indices.size(), -1); // the reader's slot of each index, -1 when in memory
    QStringList files;
    for (qsizetype k = 0; k < indices.size(); ++k) {
        const TCardRec &card = cards.at(indices.at(k));
        if (!card.Loaded) {
            slotOf[k] = files.size();
            files.append(card.FileName);
        }
    }
    const qsizetype count = files.size();

    // The readers get the file names up front and read into cards of their
    // own, which join the array here, in order, as they come. Window events
    // may run meanwhile and see the array as it is. The card reader consults
    // no fade types, and the names a card brings to the lists join them here.
    std::vector<TCardRec> fresh(static_cast<size_t>(count));
    QStringList why(count);
    const TCardEnv readerEnv {env.CardFolder, nullptr};
    TParallelReads readers(count, [fileNames = files.constData(), cardsOut = fresh.data(), reasons = why.data(),
                                   &readerEnv](qsizetype j) {
        QString error;
        if (!ReadCard(fileNames[j], cardsOut[j], readerEnv, &error))
            reasons[j] = error.isEmpty() ? fileNames[j] : error;
    });

    for (qsizetype k = 0; k < indices.size(); ++k) {
        const qsizetype j = slotOf.at(k);
        if (j >= 0) {
            if (!readers.WaitFor(j, progress, ui))
                return false;
            if (progress) {
                progress->StepBy(1);
                if (progress->Cancelled())
                    return false;
            }
            TCardRec &card = cards[indices.at(k)];
            if (!why.at(j).isEmpty()) {
                errors[k] = why.at(j);
            } else if (!card.Loaded) { // else read meanwhile by the window that shows it
                const bool selected = card.Selected;
                card = std::move(fresh[size_t(j)]);
                card.Selected = selected;
                if (env.Lists) {
                    AddMissingName(env.Lists->Groups, card.Group);
                    AddMissingName(env.Lists->Sections, card.Section);
                }
            }
        }
        if (ready && !ready(k))
            return false;
    }
    return true;
}

void CopyCard(const TCardRec &source, TCardRec &target)
{
    // Records are values: the arrays are shared until one side changes them.
    target = source;
}

QString UniqueFileName(const QString &path)
{
    const QFileInfo info(path);
    QSet<QString> taken;
    const QDir folder = info.absoluteDir();
    for (const QString &name : folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System))
        taken.insert(name.toCaseFolded());
    const QString name = info.fileName();
    if (!taken.contains(name.toCaseFolded()))
        return path;
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString stem = dot > 0 ? name.left(dot) : name;
    const QString extension = dot > 0 ? name.mid(dot) : QString();
    const QString prefix = path.left(path.size() - name.size());
    for (qint64 n = 1;; ++n) {
        const QString candidate = stem + QStringLiteral(" [%1]").arg(n) + extension;
        if (!taken.contains(candidate.toCaseFolded()))
            return prefix + candidate;
    }
}

QString NewCardFileName(const TCardBase &cards, const QString &description)
{
    QString name = description.trimmed();
    for (QChar &c : name)
        if (c.unicode() < 0x20 || QStringView(u"\\/:*?\"<>|").contains(c))
            c = u'_';
    // Leave room for " [n]" and the extension within the 255 bytes a file name may take.
    while (QFile::encodeName(name).size() > 200)
        name.chop(1);
    if (name.isEmpty())
        name = QStringLiteral("_");
    return UniqueFileName(WithTrailingSeparator(cards.CardFolder) + name + CardSuffix());
}

bool MoveCardToTrash(TCardBase &cards, qsizetype index, QString *error)
{
    if (!InRange(cards.Base, index)) {
        if (error)
            *error = OutOfRange(index);
        return false;
    }
    const QString from = cards.Base[index].FileName;
    if (!IsDirectlyIn(from, cards.CardFolder)) {
        if (error)
            *error = NotInFolder(from, cards.CardFolder);
        return false;
    }
    QDir().mkpath(cards.TrashFolder);
    const QString to = UniqueFileName(WithTrailingSeparator(cards.TrashFolder) + QFileInfo(from).fileName());
    if (!QFile::rename(from, to)) {
        if (error)
            *error = MoveFailedText(u"Не удалось переместить файл карточки в архив!", from, to);
        return false;
    }
    TCardRec card = cards.Base.takeAt(index);
    card.FileName = to;
    card.RelName = MakeRelativePath(cards.CardFolder, to);
    cards.Trash.append(std::move(card));
    return true;
}

bool RestoreCardFromTrash(TCardBase &cards, qsizetype index, QString *error)
{
    if (!InRange(cards.Trash, index)) {
        if (error)
            *error = OutOfRange(index);
        return false;
    }
    const QString from = cards.Trash[index].FileName;
    if (!IsDirectlyIn(from, cards.TrashFolder)) {
        if (error)
            *error = NotInFolder(from, cards.TrashFolder);
        return false;
    }
    const QString to = UniqueFileName(WithTrailingSeparator(cards.CardFolder) + QFileInfo(from).fileName());
    const int priority = FreePriority(cards, cards.Trash[index].Priority);
    // The priority goes into the file before it moves: a failed move then
    // leaves a trash card whose priority does not matter, never a base card
    // whose file disagrees with the base.
    if (priority != cards.Trash[index].Priority && !WriteCardPriority(from, priority, error))
        return false;
    if (!QFile::rename(from, to)) {
        if (error)
            *error = MoveFailedText(u"Не удалось восстановить файл карточки!", from, to);
        return false;
    }
    TCardRec card = cards.Trash.takeAt(index);
    card.FileName = to;
    card.RelName = MakeRelativePath(cards.CardFolder, to);
    card.Priority = priority;
    cards.Base.append(std::move(card));
    return true;
}

bool DeleteTrashCard(TCardBase &cards, qsizetype index, QString *error)
{
    if (!InRange(cards.Trash, index)) {
        if (error)
            *error = OutOfRange(index);
        return false;
    }
    const QString file = cards.Trash[index].FileName;
    if (!IsDirectlyIn(file, cards.TrashFolder)) {
        if (error)
            *error = NotInFolder(file, cards.TrashFolder);
        return false;
    }
    if (!QFile::remove(file)) {
        if (error)
            *error = Translate(u"Не удалось удалить файл карточки!") + QStringLiteral("\r\n")
                     + Translate(u"Файл:") + QLatin1Char(' ') + QStringLiteral("\r\n") + Native(file);
        return false;
    }
    cards.Trash.removeAt(index);
    return true;
}

QStringList MoveOldCardsToTrash(TCardBase &cards, double now, QStringList *errors, TProgress *progress)
{
    QStringList moved;
    if (progress)
        progress->SetMax(int(cards.Base.size()));
    for (qsizetype i = cards.Base.size() - 1; i >= 0; --i) {
        if (progress)
            progress->StepBy(1);
        if (CardStop(cards.Base[i]) >= now)
            continue;
        const QString from = cards.Base[i].FileName;
        QString error;
        if (MoveCardToTrash(cards, i, &error))
            moved.append(from + u'\t' + cards.Trash.back().FileName);
        else if (errors)
            errors->append(error);
    }
    return moved;
}

bool WriteCardPriority(const QString &file, int priority, QString *error)
{
    QByteArray bytes;
    if (!ReadWholeFile(file, &bytes, error))
        return false;
    const QByteArray value = QByteArray::number(priority);

    // Only the header holds the card's priority: the media plan has priority
    // lines of its own airings, which must keep theirs.
    QByteArray out;
    out.reserve(bytes.size() + 32);
    qsizetype pos = 0;
    qsizetype lastHeaderLineEnd = -1; // end (after the line break) of the last non-blank header line
    qsizetype headerEnd = -1;
    bool found = false;
    TByteLineCursor lines{bytes.constData(), bytes.constData() + bytes.size()};
    QByteArrayView line;
    while (lines.Next(line)) {
        const qsizetype end = pos + line.size();
        const qsizetype next = lines.p - bytes.constData();
        if (headerEnd < 0 && (line.compare("[Files]", Qt::CaseInsensitive) == 0
                              || line.compare("[MaskTimes]", Qt::CaseInsensitive) == 0))
            headerEnd = pos;
        qsizetype valueStart = 0;
        if (headerEnd < 0 && KeyIsPriority(line, valueStart)) {
            out.append(line.first(valueStart));
            out.append(value);
            out.append(bytes.constData() + end, next - end);
            found = true;
        } else {
            out.append(bytes.constData() + pos, next - pos);
        }
        if (headerEnd < 0 && !line.trimmed().isEmpty())
            lastHeaderLineEnd = out.size();
        pos = next;
    }
    if (!found) {
        // A card without a priority line would lose its new place at the next load.
        QByteArray added = "Priority=" + value + "\r\n";
        qsizetype at = lastHeaderLineEnd < 0 ? 0 : lastHeaderLineEnd;
        if (at > 0 && out[at - 1] != '\n' && out[at - 1] != '\r')
            added.prepend("\r\n");
        out.insert(at, added);
    }
    return WriteFileAtomic(file, out, error);
}

bool SwapCards(TCardBase &cards, qsizetype a, qsizetype b, QString *error, TCardRecArray *view)
{
    qsizetype ia = a;
    qsizetype ib = b;
    if (view) {
        if (!InRange(*view, a) || !InRange(*view, b)) {
            if (error)
                *error = OutOfRange(InRange(*view, a) ? b : a);
            return false;
        }
        const auto find = [&cards](const QString &file) -> qsizetype {
            for (qsizetype i = 0; i < cards.Base.size(); ++i)
                if (cards.Base[i].FileName == file)
                    return i;
            return -1;
        };
        ia = find((*view)[a].FileName);
        ib = find((*view)[b].FileName);
    }
    if (!InRange(cards.Base, ia) || !InRange(cards.Base, ib)) {
        if (error)
            *error = Translate(u"Карточек, которые нужно поменять местами, нет в базе");
        return false;
    }
    if (ia == ib)
        return true;
    TCardRec &ca = cards.Base[ia];
    TCardRec &cb = cards.Base[ib];
    const int pa = ca.Priority;
    const int pb = cb.Priority;
    if (!WriteCardPriority(ca.FileName, pb, error))
        return false;
    if (!WriteCardPriority(cb.FileName, pa, error)) {
        WriteCardPriority(ca.FileName, pa);
        return false;
    }
    ca.Priority = pb;
    cb.Priority = pa;
    std::swap(ca, cb);
    if (view) {
        (*view)[a].Priority = pb;
        (*view)[b].Priority = pa;
        std::swap((*view)[a], (*view)[b]);
    }
    return true;
}

int FreePriority(const TCardBase &cards, double value)
{
    constexpr double lo = std::numeric_limits<int>::min();
    constexpr double hi = std::numeric_limits<int>::max();
    const double t = std::isnan(value) ? 0 : std::trunc(value);
    const qint64 start = qint64(std::clamp(t, lo, hi));
    QSet<int> used;
    used.reserve(cards.Base.size());
    for (const TCardRec &c : cards.Base)
        used.insert(c.Priority);
    for (qint64 p = start; p <= std::numeric_limits<int>::max(); ++p)
        if (!used.contains(int(p)))
            return int(p);
    // Everything from the value up is taken: only possible at the very top.
    for (qint64 p = start - 1; p >= std::numeric_limits<int>::min(); --p)
        if (!used.contains(int(p)))
            return int(p);
    return 0;
}

QString CardColumnText(const TCardRec &card, int columnId)
{
    switch (columnId) {
    case ciNumber: return QString::number(card.Priority);
    case ciFileName: return card.RelName;
    case ciDescription: return card.Description;
    case ciFilesTime: return DurationText(card.FilesTime, 0);
    case ciWordsCount: return QString::number(card.WordsCount);
    case ciStart: return DateOrEmpty(card.StartDate);
    case ciStop: return DateOrEmpty(card.StopDate);
    case ciPeriod:
        return card.StartDate == 0 ? QString()
                                   : DateToText(card.StartDate) + QStringLiteral(" - ") + DateToText(card.StopDate);
    case ciFilesCount: return QString::number(card.FilesCount);
    case ciTimesCount: return QString::number(card.TimesCount);
    case ciPayDate: return DateToText(card.PayDate);
    case ciCreationDate: return DateToText(card.CreationDate);
    case ciContrAgent: return card.Firm;
    case ciManager: return card.Manager;
    case ciGroup: return card.Group;
    case ciSection: return card.Section;
    case ciPriceCreate: return MoneyText(card.PriceCreate);
    case ciPrice: return MoneyText(card.Price);
    case ciPriceTotal: return MoneyText(card.Total);
    case ciPricePayed: return MoneyText(card.Price_Payed);
    case ciContract: return card.Contract;
    default: return {};
    }
}

int SetCardsChecked(TCardBase &cards, const QList<qsizetype> &indexes, bool checked, QStringList *errors)
{
    const TCardEnv env = cards.Env();
    int changed = 0;
    for (const qsizetype index : indexes) {
        if (!InRange(cards.Base, index)) {
            if (errors)
                errors->append(OutOfRange(index));
            continue;
        }
        TCardRec full;
        QString error;
        // A card that cannot be read whole is not written: that would lose
        // its files or its media plan.
        if (!ReadCard(cards.Base[index].FileName, full, env, &error)
            || (full.Checked = checked, !WriteCard(full.FileName, full, &error))) {
            if (errors)
                errors->append(error);
            continue;
        }
        cards.Base[index].Checked = checked;
        ++changed;
    }
    return changed;
}

bool SaveEditedCard(TCardBase &cards, TCardRec &card, bool isNew, QString *error)
{
    const QString dash = QStringLiteral("-");
    for (QString *text : {&card.Group, &card.Section, &card.GridTemplet})
        if (*text == dash)
            text->clear();
    qsizetype existing = -1;
    if (isNew) {
        card.FileName = NewCardFileName(cards, card.Description);
        card.Priority = FreePriority(cards, card.Priority);
    } else {
        for (qsizetype i = 0; i < cards.Base.size() && existing < 0; ++i)
            if (cards.Base[i].FileName == card.FileName)
                existing = i;
        if (existing >= 0 && cards.Base[existing].Priority != card.Priority) {
            // The card's own old entry must not count as taken.
            TCardBase others;
            others.Base = cards.Base;
            others.Base.removeAt(existing);
            card.Priority = FreePriority(others, card.Priority);
        }
    }
    card.RelName = MakeRelativePath(cards.CardFolder, card.FileName);
    if (!WriteCard(card.FileName, card, error))
        return false;
    if (isNew)
        cards.Base.append(card);
    else if (existing >= 0)
        cards.Base[existing] = card;
    SortCollections(cards);
    return true;
}

void SearchCards(TCardBase &cards, int columnId, const QString &value, TCardSearchScope scope)
{
    cards.Found.clear();
    const auto search = [&](const TCardRecArray &list) {
        for (const TCardRec &card : list)
            if (CardColumnText(card, columnId).contains(value, Qt::CaseInsensitive))
                cards.Found.append(card);
    };
    if (scope != TCardSearchScope::Trash)
        search(cards.Base);
    if (scope != TCardSearchScope::Base)
        search(cards.Trash);
}

} // namespace spotrel
