// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "database/cardbase.h"

#include "database/referencelists.h"

#include "foundations/textcodec.h"
#include "foundations/timetext.h"
#include "foundations/userinteraction.h"
#include "foundations/valueformat.h"

#include "testfiles.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>

#include <limits>
#include <numeric>

using namespace spotrel;

namespace {

double Day(int y, int m, int d)
{
    return DateToDays(QDate(y, m, d));
}

// Records what the load shows and can stop it after a number of steps.
class RecordingProgress : public TProgress
{
public:
    // Holds references into RecordingInteraction, so statuses and step counts outlive this object,
    // which the caller of StartProgress owns.
    RecordingProgress(QStringList &statuses, int &steps, int stopAfter)
        : m_statuses(statuses), m_steps(steps), m_stopAfter(stopAfter) {}
    void SetTitle(const QString &) override {}
    void SetStatus(const QString &text) override { m_statuses.append(text); }
    void SetMax(int) override {}
    void SetPosition(int) override {}
    void StepBy(int delta) override { m_steps += delta; }
    // -1 never cancels, 0 cancels at once, and 2 cancels once two steps have been counted.
    bool Cancelled() const override { return m_stopAfter >= 0 && m_steps >= m_stopAfter; }

private:
    QStringList &m_statuses;
    int &m_steps;
    int m_stopAfter;
};

class RecordingInteraction : public TSilentInteraction
{
public:
    QStringList statuses;
    int steps = 0;
    int stopAfter = -1;
    // Each progress started writes into the same statuses and steps, so a test sees the sum over
    // all of them.
    std::unique_ptr<TProgress> StartProgress(bool, bool) override
    {
        return std::make_unique<RecordingProgress>(statuses, steps, stopAfter);
    }
};

class CardBaseTest : public ::testing::Test
{
protected:
    QTemporaryDir tmp;
    TCardBase cards;

    void SetUp() override
    {
        // Both folders end in "/" because file names are joined to them by concatenation. Trash
        // lies inside the card folder.
        cards.CardFolder = tmp.path() + QStringLiteral("/Ads/");
        cards.TrashFolder = cards.CardFolder + QStringLiteral("Trash/");
        QDir().mkpath(cards.TrashFolder);
    }

    // A card file with a media plan ending at @p stop (none when 0).
    QString write(const QString &folder, const QString &name, const QString &description, int priority,
                  double stop = 0)
    {
        TCardRec card;
        card.Description = description;
        card.Priority = priority;
        if (stop != 0) {
            // The first entry is 9:00 on the day before @p stop, the second 10:00 on @p stop. The
            // later tests read the first entry's PrioritySet and the stop day.
            card.MaskTimes.append({FromSeconds(9 * 3600), stop - 1, false, 0, true, 4});
            card.MaskTimes.append({FromSeconds(10 * 3600), stop, false, 0, false, 0});
        }
        const QString file = folder + name;
        QString error;
        // EXPECT, not ASSERT, because the helper returns a value; the file name is returned even
        // on failure.
        EXPECT_TRUE(WriteCard(file, card, &error)) << error.toStdString();
        return file;
    }

    // The silent interaction records nothing; tests that count steps use RecordingInteraction.
    void load()
    {
        TSilentInteraction ui;
        ASSERT_TRUE(LoadAllCards(cards, ui));
    }

    QStringList descriptions(const TCardRecArray &list) const
    {
        QStringList d;
        for (const TCardRec &c : list)
            d.append(c.Description);
        return d;
    }
};

TEST_F(CardBaseTest, LoadFillsBaseAndTrashSortedAndNamesWhatItLeftOut)
{
    // The base gets three cards and one in a subfolder. The trash gets one card. There are also a
    // card without a description, a .txt file and a folder named like a card.
    write(cards.CardFolder, QStringLiteral("b.card"), QStringLiteral("банк"), 5);
    write(cards.CardFolder, QStringLiteral("a.card"), QStringLiteral("Банк"), 2);
    write(cards.CardFolder, QStringLiteral("c.CARD"), QStringLiteral("Авто"), 9);
    write(cards.CardFolder, QStringLiteral("Other/sub.card"), QStringLiteral("sub"), 1);
    write(cards.TrashFolder, QStringLiteral("t.card"), QStringLiteral("Старый"), 1);
    test::PutBytes(cards.CardFolder + QStringLiteral("empty.card"), "[Header]\r\nPriority=4\r\n");
    test::PutBytes(cards.CardFolder + QStringLiteral("notes.txt"), "Description=x\r\n");
    QDir().mkpath(cards.CardFolder + QStringLiteral("folder.card"));

    RecordingInteraction ui;
    QStringList problems;
    ASSERT_TRUE(LoadAllCards(cards, ui, &problems));
    // Descriptions compare ignoring case, so "Банк" and "банк" tie and are ordered by priority.
    // The card in "Other/" is not loaded.
    EXPECT_EQ(descriptions(cards.Base),
              (QStringList {QStringLiteral("Авто"), QStringLiteral("Банк"), QStringLiteral("банк")}));
    EXPECT_EQ(cards.Base[1].Priority, 2); // equal descriptions: by priority
    EXPECT_EQ(descriptions(cards.Trash), QStringList {QStringLiteral("Старый")});
    EXPECT_EQ(ui.statuses, (QStringList {QStringLiteral("Загрузка роликов базы..."),
                                         QStringLiteral("Загрузка роликов архива...")}));
    // Five steps: four files in the base with a card extension of any case, including the one
    // reported, plus one in the trash. The subfolder, the .txt file and the folder count no step.
    EXPECT_EQ(ui.steps, 5);
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems[0].contains(QStringLiteral("empty.card")));

    // Cancelling keeps the collections as they were.
    RecordingInteraction stopping;
    // Cancels after two steps; the load returns false and keeps Base and Trash as they were.
    stopping.stopAfter = 2;
    const TCardRecArray before = cards.Base;
    EXPECT_FALSE(LoadAllCards(cards, stopping));
    EXPECT_EQ(descriptions(cards.Base), descriptions(before));
    EXPECT_EQ(cards.Trash.size(), 1);
}

// The headers are read by several threads at once; the load must still give
// what reading them one by one gives: every card, the problems in the order of
// the files, each naming its file, and the names the cards bring to the lists.
TEST_F(CardBaseTest, LoadKeepsTheOrderOfTheFilesWhileReadingInParallel)
{
    // Every i with i % 17 == 5 (5, 22, … 226, fourteen files) is a header without a description,
    // reported as a problem. Steps still count all 240.
    constexpr int kCards = 240;
    QStringList expectedProblems;
    QStringList expectedGroups;
    QStringList expectedDescriptions;
    for (int i = 0; i < kCards; ++i) {
        const QString name = QStringLiteral("c%1.card").arg(i, 3, 10, QLatin1Char('0'));
        if (i % 17 == 5) {
            test::PutBytes(cards.CardFolder + name, "[Header]\r\nGroup=Lost\r\nPriority=4\r\n");
            // Problems name the file with native separators, so the expected text is converted the
            // same way.
            expectedProblems.append(QDir::toNativeSeparators(cards.CardFolder + name));
            continue;
        }
        TCardRec card;
        card.Description = QStringLiteral("Card %1").arg(i, 3, 10, QLatin1Char('0'));
        card.Priority = i;
        // 7 and 11 share no factor, so (i*7) % 11 gives all eleven groups G0 to G10; likewise
        // (i*5) % 13 gives the thirteen sections checked below.
        card.Group = QStringLiteral("G%1").arg((i * 7) % 11);
        card.Section = QStringLiteral("S%1").arg((i * 5) % 13);
        QString error;
        ASSERT_TRUE(WriteCard(cards.CardFolder + name, card, &error)) << error.toStdString();
        if (!expectedGroups.contains(card.Group))
            expectedGroups.append(card.Group);
        expectedDescriptions.append(card.Description);
    }
    expectedGroups.append(QStringLiteral("Lost"));
    expectedGroups.sort();

    // Three rounds with fresh lists, so an order that varies between parallel runs has more than
    // one chance to show.
    for (int round = 0; round < 3; ++round) {
        TReferenceLists lists;
        cards.Lists = &lists;
        RecordingInteraction ui;
        QStringList problems;
        ASSERT_TRUE(LoadAllCards(cards, ui, &problems));
        EXPECT_EQ(descriptions(cards.Base), expectedDescriptions);
        EXPECT_EQ(ui.steps, kCards);
        for (const TCardRec &card : cards.Base) {
            const int i = card.Description.mid(5).toInt();
            EXPECT_EQ(card.Priority, i);
            EXPECT_EQ(card.FileName, cards.CardFolder + QStringLiteral("c%1.card").arg(i, 3, 10, QLatin1Char('0')));
            EXPECT_EQ(card.Group, QStringLiteral("G%1").arg((i * 7) % 11));
            // Loading reads headers only, so no card is marked loaded.
            EXPECT_FALSE(card.Loaded);
        }
        ASSERT_EQ(problems.size(), expectedProblems.size());
        for (qsizetype k = 0; k < problems.size(); ++k)
            EXPECT_TRUE(problems[k].contains(expectedProblems[k])) << problems[k].toStdString();
        // The lists keep their names sorted; a file that is no card still
        // brings its group, as reading its header does.
        QStringList groups;
        for (const TGroupRec &g : lists.Groups)
            groups.append(g.Name);
        groups.sort();
        EXPECT_EQ(groups, expectedGroups);
        EXPECT_EQ(lists.Sections.size(), 13);
    }
    // The lists were local to the loop; the pointer is cleared so the fixture does not keep it.
    cards.Lists = nullptr;
}

TEST_F(CardBaseTest, UniqueAndNewNames)
{
    const QString f = cards.CardFolder;
    EXPECT_EQ(NewCardFileName(cards, QStringLiteral("Ролик")), f + QStringLiteral("Ролик.card"));
    write(f, QStringLiteral("Ролик.card"), QStringLiteral("Ролик"), 1);
    // A taken name gets " [n]" before the extension, counting from 1.
    EXPECT_EQ(NewCardFileName(cards, QStringLiteral("Ролик")), f + QStringLiteral("Ролик [1].card"));
    write(f, QStringLiteral("Ролик [1].card"), QStringLiteral("Ролик"), 2);
    EXPECT_EQ(NewCardFileName(cards, QStringLiteral("Ролик")), f + QStringLiteral("Ролик [2].card"));
    // A name that differs only in case is taken as well.
    EXPECT_EQ(NewCardFileName(cards, QStringLiteral("РОЛИК")), f + QStringLiteral("РОЛИК [2].card"));
    // Without an extension, the suffix goes at the end of the name.
    EXPECT_EQ(UniqueFileName(f + QStringLiteral("noext")), f + QStringLiteral("noext"));
    test::PutBytes(f + QStringLiteral("noext"), "x");
    EXPECT_EQ(UniqueFileName(f + QStringLiteral("noext")), f + QStringLiteral("noext [1]"));

    // A description is text, never a path.
    const QString escaped = NewCardFileName(cards, QStringLiteral("../../etc/passwd"));
    EXPECT_EQ(QFileInfo(escaped).absolutePath() + u'/', f);
    // Each "/" becomes "_" while the dots stay, so the file still lies directly in the card
    // folder.
    EXPECT_EQ(QFileInfo(escaped).fileName(), QStringLiteral(".._.._etc_passwd.card"));
    // A long Cyrillic description still gives a name the file system takes.
    const QString longName = NewCardFileName(cards, QString(128, QChar(0x0416)));
    TCardRec card;
    card.Description = QStringLiteral("long");
    EXPECT_TRUE(WriteCard(longName, card));
}

TEST_F(CardBaseTest, SavingFromTheEditor)
{
    const auto newCard = [](const QString &description, int priority) {
        TCardRec c;
        c.Description = description;
        c.Priority = priority;
        // The test expects "-" to come back as an empty group.
        c.Group = QStringLiteral("-");
        return c;
    };
    QString error;
    // Three new cards with the same description get Ролик.card, Ролик [1].card and Ролик [2].card.
    // Each asks for priority 1 and gets the next free one: 1, 2, 3.
    for (int i = 0; i < 3; ++i) {
        TCardRec c = newCard(QStringLiteral("Ролик"), 1);
        ASSERT_TRUE(SaveEditedCard(cards, c, true, &error)) << error.toStdString();
    }
    TCardRec other = newCard(QStringLiteral("Акция"), 2);
    ASSERT_TRUE(SaveEditedCard(cards, other, true, &error));
    // Asked for 2 with 1, 2 and 3 taken, it gets 4.
    EXPECT_EQ(other.Priority, 4);
    EXPECT_TRUE(other.Group.isEmpty());
    EXPECT_EQ(descriptions(cards.Base).front(), QStringLiteral("Акция"));
    QStringList names;
    QList<int> priorities;
    for (const TCardRec &c : cards.Base) {
        names.append(c.RelName);
        priorities.append(c.Priority);
    }
    EXPECT_EQ(names, (QStringList {QStringLiteral("Акция.card"), QStringLiteral("Ролик.card"),
                                   QStringLiteral("Ролик [1].card"), QStringLiteral("Ролик [2].card")}));
    EXPECT_EQ(priorities, (QList<int> {4, 1, 2, 3}));

    // Moving an existing card onto a taken priority gives it the next free one;
    // keeping its own priority is no clash.
    TCardRec edited = cards.Base[1];
    // Base[1] is Ролик.card, priority 1. Asking for 2 scans 2, 3 and 4, all taken, and gives 5.
    edited.Priority = 2;
    ASSERT_TRUE(SaveEditedCard(cards, edited, false, &error)) << error.toStdString();
    EXPECT_EQ(edited.Priority, 5);
    edited.Description = QStringLiteral("Ролик изменён");
    // It already owns 5, so saving again keeps it.
    ASSERT_TRUE(SaveEditedCard(cards, edited, false, &error));
    EXPECT_EQ(edited.Priority, 5);
    TCardRec reread;
    ASSERT_TRUE(ReadCard(edited.FileName, reread, cards.Env()));
    EXPECT_EQ(reread.Priority, 5);
    EXPECT_EQ(reread.Description, QStringLiteral("Ролик изменён"));
    EXPECT_EQ(cards.Base.size(), 4);
}

TEST_F(CardBaseTest, TrashMovesRestoreAndDelete)
{
    write(cards.CardFolder, QStringLiteral("spot.card"), QStringLiteral("Spot"), 5);
    write(cards.CardFolder, QStringLiteral("other.card"), QStringLiteral("Other"), 6);
    write(cards.TrashFolder, QStringLiteral("spot.card"), QStringLiteral("Older spot"), 6);
    load();
    ASSERT_EQ(descriptions(cards.Base), (QStringList {QStringLiteral("Other"), QStringLiteral("Spot")}));

    QString error;
    // Index 1 is "Spot". Its name is taken in the trash, so it becomes "spot [1].card", and
    // RelName is written with a backslash after "Trash".
    ASSERT_TRUE(MoveCardToTrash(cards, 1, &error)) << error.toStdString();
    EXPECT_EQ(cards.Base.size(), 1);
    EXPECT_EQ(cards.Trash.back().FileName, cards.TrashFolder + QStringLiteral("spot [1].card"));
    EXPECT_EQ(cards.Trash.back().RelName, QStringLiteral("Trash\\spot [1].card"));
    EXPECT_FALSE(QFile::exists(cards.CardFolder + QStringLiteral("spot.card")));
    EXPECT_TRUE(QFile::exists(cards.TrashFolder + QStringLiteral("spot.card"))); // the older one stays

    // Restoring the older "spot.card": its priority 6 is taken by "Other", its name is free again.
    SortCollections(cards);
    ASSERT_EQ(cards.Trash[0].Description, u"Older spot");
    ASSERT_TRUE(RestoreCardFromTrash(cards, 0, &error)) << error.toStdString();
    const TCardRec &restored = cards.Base.back();
    EXPECT_EQ(restored.FileName, cards.CardFolder + QStringLiteral("spot.card"));
    // Its priority 6 is held by "Other", so it gets 7. The card was written without a plan, so it
    // has no plan entries.
    EXPECT_EQ(restored.Priority, 7);
    TCardRec reread;
    ASSERT_TRUE(ReadCard(restored.FileName, reread, cards.Env()));
    EXPECT_EQ(reread.Priority, 7);
    EXPECT_EQ(reread.MaskTimes.size(), 0);

    // Restoring "spot [1].card" meets the name now taken in the base.
    ASSERT_TRUE(RestoreCardFromTrash(cards, 0, &error));
    EXPECT_EQ(cards.Base.back().FileName, cards.CardFolder + QStringLiteral("spot [1].card"));
    // Priority 5 is free again since "Spot" left the base.
    EXPECT_EQ(cards.Base.back().Priority, 5);
    EXPECT_TRUE(cards.Trash.isEmpty());

    // Both earlier trash files were restored, so after this move and delete the trash folder has
    // no files.
    ASSERT_TRUE(MoveCardToTrash(cards, 0, &error));
    ASSERT_TRUE(DeleteTrashCard(cards, 0, &error));
    EXPECT_TRUE(cards.Trash.isEmpty());
    EXPECT_TRUE(QDir(cards.TrashFolder).entryList(QDir::Files).isEmpty());
}

TEST_F(CardBaseTest, FailedOrForeignMovesChangeNothing)
{
    const QString outside = tmp.path() + QStringLiteral("/outside.card");
    write(tmp.path() + u'/', QStringLiteral("outside.card"), QStringLiteral("Outside"), 1);
    write(cards.CardFolder, QStringLiteral("gone.card"), QStringLiteral("Gone"), 2);
    load();
    // Removed after loading, so the record points at nothing.
    QFile::remove(cards.CardFolder + QStringLiteral("gone.card"));

    QString error;
    EXPECT_FALSE(MoveCardToTrash(cards, 0, &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Не удалось переместить файл карточки в архив!\r\nИсходный файл: \r\n")))
        << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("\r\nМесто назначения:\r\n")));
    EXPECT_EQ(cards.Base.size(), 1);
    // An index out of range fails too.
    EXPECT_FALSE(MoveCardToTrash(cards, 5, &error));

    // Paths that do not lie directly in the folder are refused for every operation.
    const QStringList foreign = {outside, cards.CardFolder + QStringLiteral("../outside.card"),
                                 cards.CardFolder + QStringLiteral("Trash/../../outside.card")};
    // Each path names the same outside.card in the temporary folder. Every operation must refuse
    // it, and the file must still exist.
    for (const QString &path : foreign) {
        cards.Base[0].FileName = path;
        EXPECT_FALSE(MoveCardToTrash(cards, 0, &error)) << path.toStdString();
        TCardRec trashCard;
        trashCard.FileName = path;
        cards.Trash = {trashCard};
        EXPECT_FALSE(DeleteTrashCard(cards, 0, &error)) << path.toStdString();
        EXPECT_FALSE(RestoreCardFromTrash(cards, 0, &error)) << path.toStdString();
        EXPECT_TRUE(error.contains(QStringLiteral("файл оставлен как есть"))) << error.toStdString();
        EXPECT_TRUE(QFile::exists(outside));
    }
    // A trash record whose file is missing cannot be deleted and stays in Trash.
    cards.Trash = {TCardRec()};
    cards.Trash[0].FileName = cards.TrashFolder + QStringLiteral("missing.card");
    EXPECT_FALSE(DeleteTrashCard(cards, 0, &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Не удалось удалить файл карточки!\r\nФайл: \r\n")));
    EXPECT_EQ(cards.Trash.size(), 1);
}

TEST_F(CardBaseTest, SwapRewritesOnlyTheHeaderPriorityLines)
{
    // Both old and new keys, a media plan with priorities of its own, LF line ends kept.
    const QByteArray a = "[Header]\r\nDescription=A\r\nListPos=1\r\npriority = 1\r\nFirm=x\r\n\r\n[Files]\r\n"
                         "\r\n[MaskTimes]\r\nTime=10:00:00\r\nDate=01.01.2025\r\nPriority=8\r\n\r\n";
    // No priority line at all: the media plan's must not be taken for it.
    const QByteArray b = "[Header]\nDescription=B\nFirm=y\n\n[MaskTimes]\nTime=10:00:00\nDate=01.01.2025\nPriority=3\n";
    test::PutBytes(cards.CardFolder + QStringLiteral("a.card"), a);
    test::PutBytes(cards.CardFolder + QStringLiteral("b.card"), b);
    write(cards.CardFolder, QStringLiteral("c.card"), QStringLiteral("C"), 4);
    load();
    // After the swap below, A's lines keep their keys and the spaces before "=" but take the new
    // value. B gets a "Priority=1" line after its last header line, and the plan's own Priority=3
    // is untouched.
    cards.Base[1].Priority = 0; // B read as 0

    QString error;
    // A (1) and B (0) exchange priorities and places.
    ASSERT_TRUE(SwapCards(cards, 0, 1, &error)) << error.toStdString();
    EXPECT_EQ(descriptions(cards.Base), (QStringList {QStringLiteral("B"), QStringLiteral("A"), QStringLiteral("C")}));
    EXPECT_EQ(cards.Base[0].Priority, 1);
    EXPECT_EQ(cards.Base[1].Priority, 0);
    QByteArray wantA = a;
    wantA.replace("ListPos=1", "ListPos=0").replace("priority = 1", "priority =0");
    EXPECT_EQ(test::FileBytes(cards.CardFolder + QStringLiteral("a.card")), wantA);
    QByteArray wantB = b;
    wantB.replace("Firm=y\n", "Firm=y\nPriority=1\r\n");
    EXPECT_EQ(test::FileBytes(cards.CardFolder + QStringLiteral("b.card")), wantB);
    TCardRec reread;
    ASSERT_TRUE(ReadCard(cards.CardFolder + QStringLiteral("b.card"), reread, cards.Env()));
    EXPECT_EQ(reread.Priority, 1);
    EXPECT_EQ(reread.MaskTimes[0].Priority, 3);

    // Through a view that lists the cards in another order.
    TCardRecArray view = {cards.Base[2], cards.Base[0]};
    ASSERT_TRUE(SwapCards(cards, 0, 1, &error, &view));
    EXPECT_EQ(descriptions(view), (QStringList {QStringLiteral("B"), QStringLiteral("C")}));
    EXPECT_EQ(view[0].Priority, 4);
    EXPECT_EQ(descriptions(cards.Base), (QStringList {QStringLiteral("C"), QStringLiteral("A"), QStringLiteral("B")}));
    EXPECT_EQ(cards.Base[2].Priority, 4);

    // A file that vanished: nothing changes, in memory or in the other file.
    const QByteArray cBefore = test::FileBytes(cards.Base[0].FileName);
    // Base[1] is A, whose file is now gone.
    QFile::remove(cards.Base[1].FileName);
    EXPECT_FALSE(SwapCards(cards, 0, 1, &error));
    EXPECT_EQ(cards.Base[0].Description, u"C");
    EXPECT_EQ(test::FileBytes(cards.Base[0].FileName), cBefore);
}

TEST_F(CardBaseTest, FreePriority)
{
    // The taken priorities include INT_MAX, to test the top end.
    for (const int p : {1, 2, 3, 5, std::numeric_limits<int>::max()}) {
        cards.Base.append(TCardRec());
        cards.Base.back().Priority = p;
    }
    const struct
    {
        double value;
        int expected;
    } cases[] = {{0, 0}, {1, 4}, {2.9, 4}, {5, 6}, {-1.5, -1}, {1e12, std::numeric_limits<int>::max() - 1}};
    for (const auto &c : cases)
        EXPECT_EQ(FreePriority(cards, c.value), c.expected) << c.value;
}

TEST_F(CardBaseTest, OldCardsGoToTheTrash)
{
    // Noon on 1 June 2025. "past" ended on 31 May and "future" ends on 2 June.
    const double now = Day(2025, 6, 1) + 0.5;
    write(cards.CardFolder, QStringLiteral("past.card"), QStringLiteral("Past"), 1, Day(2025, 5, 31));
    write(cards.CardFolder, QStringLiteral("today.card"), QStringLiteral("Today"), 2, Day(2025, 6, 1)); // 10:00 < 12:00
    write(cards.CardFolder, QStringLiteral("future.card"), QStringLiteral("Future"), 3, Day(2025, 6, 2));
    write(cards.CardFolder, QStringLiteral("none.card"), QStringLiteral("None"), 4);
    load();
    QStringList errors;
    const QStringList moved = MoveOldCardsToTrash(cards, now, &errors);
    EXPECT_TRUE(errors.isEmpty());
    // "past", "today" and "none" move. A card without a plan counts as old here.
    EXPECT_EQ(moved.size(), 3);
    EXPECT_EQ(descriptions(cards.Base), QStringList {QStringLiteral("Future")});
    // Sorted so the expected trash order does not depend on the order of the moves.
    SortCollections(cards);
    EXPECT_EQ(descriptions(cards.Trash),
              (QStringList {QStringLiteral("None"), QStringLiteral("Past"), QStringLiteral("Today")}));
}

TEST_F(CardBaseTest, ColumnTexts)
{
    TCardRec c;
    c.Priority = 12;
    c.RelName = QStringLiteral("Trash\\a.card");
    c.Description = QStringLiteral("Описание");
    // 75.5 seconds prints as "01:15", minutes and seconds with the half second dropped.
    c.FilesTime = FromSeconds(75.5);
    c.WordsCount = 30;
    c.StartDate = Day(2025, 3, 1);
    c.StopDate = Day(2025, 3, 9);
    c.FilesCount = 2;
    c.TimesCount = 40;
    c.Firm = QStringLiteral("Фирма");
    c.Manager = QStringLiteral("Менеджер");
    c.Group = QStringLiteral("Группа");
    c.Section = QStringLiteral("Раздел");
    c.PriceCreate = 1234.5;
    c.Price = 0.005;
    c.Total = -3;
    c.Price_Payed = 1e6;
    c.Contract = QStringLiteral("Договор");
    // Money uses the system locale's decimal point, so the test passes under any locale. Prices
    // print with two decimals: 0.005 shows as 0.01.
    const QString point = QLocale::system().decimalPoint();
    const auto money = [&point](const char *s) { return QString::fromLatin1(s).replace(u'.', point); };
    const QStringList expected = {
        QStringLiteral("12"), QStringLiteral("Trash\\a.card"), QStringLiteral("Описание"), QStringLiteral("01:15"),
        QStringLiteral("30"), QStringLiteral("01.03.2025"), QStringLiteral("09.03.2025"),
        QStringLiteral("01.03.2025 - 09.03.2025"), QStringLiteral("2"), QStringLiteral("40"),
        QStringLiteral("30.12.1899"), QStringLiteral("30.12.1899"), QStringLiteral("Фирма"),
        QStringLiteral("Менеджер"), QStringLiteral("Группа"), QStringLiteral("Раздел"), money("1234.50"),
        money("0.01"), money("-3.00"), money("1000000.00"), QStringLiteral("Договор")};
    // Ids 0 to 20 each have a column; 21 and -1 give empty text.
    for (int id = 0; id <= 20; ++id)
        EXPECT_EQ(CardColumnText(c, id), expected[id]) << id;
    EXPECT_TRUE(CardColumnText(c, 21).isEmpty());
    EXPECT_TRUE(CardColumnText(c, -1).isEmpty());

    // Without a media plan the dates are blank.
    c.StartDate = 0;
    c.StopDate = 0;
    EXPECT_TRUE(CardColumnText(c, 5).isEmpty());
    EXPECT_TRUE(CardColumnText(c, 6).isEmpty());
    EXPECT_TRUE(CardColumnText(c, 7).isEmpty());
}

TEST_F(CardBaseTest, SwitchingOnAndOffKeepsTheRestOfTheFile)
{
    const QString good = write(cards.CardFolder, QStringLiteral("good.card"), QStringLiteral("Good"), 1, Day(2025, 1, 5));
    // The date 99.99.2025 makes this card unreadable when its plan is rewritten.
    const QByteArray broken = "[Header]\r\nDescription=Broken\r\nChecked=TRUE\r\n[MaskTimes]\r\nTime=10:00:00\r\nDate=99.99.2025\r\n";
    test::PutBytes(cards.CardFolder + QStringLiteral("broken.card"), broken);
    load();
    ASSERT_EQ(cards.Base[1].Description, u"Good");

    QStringList errors;
    // Only the good card changes, so the count is 1. Sorted by description, Broken is Base[0] and
    // keeps Checked. Its file must stay byte for byte.
    EXPECT_EQ(SetCardsChecked(cards, {0, 1}, false, &errors), 1);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(QStringLiteral("broken.card")));
    EXPECT_TRUE(cards.Base[0].Checked);
    EXPECT_FALSE(cards.Base[1].Checked);
    EXPECT_EQ(test::FileBytes(cards.CardFolder + QStringLiteral("broken.card")), broken);
    TCardRec reread;
    ASSERT_TRUE(ReadCard(good, reread, cards.Env()));
    EXPECT_FALSE(reread.Checked);
    // Rewriting the checked mark keeps both plan entries and the first one's PrioritySet.
    EXPECT_EQ(reread.MaskTimes.size(), 2);
    EXPECT_TRUE(reread.MaskTimes[0].PrioritySet);
}

TEST_F(CardBaseTest, SearchByColumnText)
{
    write(cards.CardFolder, QStringLiteral("a.card"), QStringLiteral("Банк Доверие"), 1);
    write(cards.CardFolder, QStringLiteral("b.card"), QStringLiteral("Автосалон"), 2);
    write(cards.TrashFolder, QStringLiteral("c.card"), QStringLiteral("БАНК старый"), 3);
    load();
    // Column 2 is the description. The default scope covers base and trash, and the match ignores
    // case in Cyrillic.
    SearchCards(cards, 2, QStringLiteral("банк"));
    EXPECT_EQ(descriptions(cards.Found), (QStringList {QStringLiteral("Банк Доверие"), QStringLiteral("БАНК старый")}));
    SearchCards(cards, 2, QStringLiteral("банк"), TCardSearchScope::Trash);
    EXPECT_EQ(descriptions(cards.Found), QStringList {QStringLiteral("БАНК старый")});
    // Column 0 is the priority, so "2" finds only Автосалон.
    SearchCards(cards, 0, QStringLiteral("2"), TCardSearchScope::Base);
    EXPECT_EQ(descriptions(cards.Found), QStringList {QStringLiteral("Автосалон")});
}

// spotrel-cli on a small base in a program folder of its own.
class CardsCliTest : public ::testing::Test
{
protected:
    QTemporaryDir tmp;
    QString P() const { return tmp.filePath(QStringLiteral("P")); }
    QString ads() const { return P() + QStringLiteral("/Ads/"); }

    // Passes the program folder and a "/Data=" argument pointing into the temporary folder before
    // @p args. It returns the exit code after waiting up to a minute.
    int run(const QStringList &args, QString *out, QString *err = nullptr)
    {
        QProcess p;
        p.start(QStringLiteral(SPOTREL_BIN_DIR "/spotrel-cli"),
                QStringList {QStringLiteral("--program-dir"), P(), QStringLiteral("/Data=") + tmp.filePath(QStringLiteral("Data"))}
                    + args);
        EXPECT_TRUE(p.waitForFinished(60000));
        *out = QString::fromUtf8(p.readAllStandardOutput());
        const QString e = QString::fromUtf8(p.readAllStandardError());
        if (err)
            *err = e;
        return p.exitCode();
    }

    // One plan entry at 10:00 on @p stop and one file at @p audio; FilesTime 30 s lists as
    // "00:30".
    void card(const QString &folder, const QString &name, const QString &description, int priority,
              double stop, const QString &audio)
    {
        TCardRec c;
        c.Description = description;
        c.Priority = priority;
        c.Firm = QStringLiteral("Фирма ") + description;
        c.FilesTime = FromSeconds(30);
        c.MaskTimes.append({FromSeconds(36000), stop, false, 0, false, 0});
        TFileItem f;
        InitFileItem(f);
        f.Path = audio;
        c.Files.append(f);
        ASSERT_TRUE(WriteCard(folder + name, c));
    }
};

TEST_F(CardsCliTest, ListCheckAndOldToTrash)
{
    QDir().mkpath(P());
    const QString audio = tmp.filePath(QStringLiteral("spot.mp3"));
    test::PutBytes(audio, "ID3");
    card(ads(), QStringLiteral("b.card"), QStringLiteral("Бета"), 2, Day(2099, 1, 1), audio);
    card(ads(), QStringLiteral("a.card"), QStringLiteral("Альфа"), 1, Day(2000, 1, 1), audio);
    card(ads() + QStringLiteral("Trash/"), QStringLiteral("t.card"), QStringLiteral("Гамма"), 3, Day(2001, 1, 1),
         tmp.filePath(QStringLiteral("missing.mp3")));

    QString out;
    QString err;
    ASSERT_EQ(run({QStringLiteral("cards"), QStringLiteral("list")}, &out, &err), 0) << err.toStdString();
    // Columns are priority, file name, description, time, period and firm. The period runs from
    // the first plan date to the last, here the same day.
    EXPECT_EQ(out, QStringLiteral("1\ta.card\tАльфа\t00:30\t01.01.2000 - 01.01.2000\tФирма Альфа\n"
                                  "2\tb.card\tБета\t00:30\t01.01.2099 - 01.01.2099\tФирма Бета\n"));
    // Columns 2 and 9 are the description and the count of times.
    ASSERT_EQ(run({QStringLiteral("cards"), QStringLiteral("list"), QStringLiteral("--trash"),
                   QStringLiteral("--columns"), QStringLiteral("2,9")}, &out), 0);
    EXPECT_EQ(out, QStringLiteral("Гамма\t1\n"));
    // Unreadable columns give exit code 2.
    EXPECT_EQ(run({QStringLiteral("cards"), QStringLiteral("list"), QStringLiteral("--columns"), QStringLiteral("x")}, &out), 2);

    // Exit code 1 when some card names a missing audio file. Each problem is the card path and the
    // missing file.
    EXPECT_EQ(run({QStringLiteral("cards"), QStringLiteral("check")}, &out), 1);
    EXPECT_EQ(out, ads() + QStringLiteral("Trash/t.card\t") + tmp.filePath(QStringLiteral("missing.mp3")) + u'\n');
    test::PutBytes(ads() + QStringLiteral("broken.card"), "[Header]\r\nDescription=x\r\n[MaskTimes]\r\nTime=xx\r\n");
    // A card that does not read is listed too, with the line number of its error.
    EXPECT_EQ(run({QStringLiteral("cards"), QStringLiteral("check")}, &out), 1);
    EXPECT_TRUE(out.contains(QStringLiteral("broken.card\t"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("строка 4: нечитаемое время «xx»"))) << out.toStdString();
    QFile::remove(ads() + QStringLiteral("broken.card"));
    QFile::remove(ads() + QStringLiteral("Trash/t.card"));
    EXPECT_EQ(run({QStringLiteral("cards"), QStringLiteral("check")}, &out), 0) << out.toStdString();

    // a.card ended in 2000 and moves; b.card runs until 2099 and stays. Each move prints its
    // source and destination.
    ASSERT_EQ(run({QStringLiteral("cards"), QStringLiteral("old-to-trash")}, &out), 0);
    EXPECT_EQ(out, ads() + QStringLiteral("a.card\t") + ads() + QStringLiteral("Trash/a.card\n"));
    EXPECT_TRUE(QFile::exists(ads() + QStringLiteral("Trash/a.card")));
    EXPECT_TRUE(QFile::exists(ads() + QStringLiteral("b.card")));
}

} // namespace

// Placing reads the cards of a period on every core at once and takes each in
// as it comes: the result must be what reading them one by one gives.
TEST_F(CardBaseTest, ManyCardsReadAtOnceAsOneByOne)
{
    // Forty cards with stops on consecutive days. Every other one is Selected, a mark that only
    // lives in memory.
    const double stop = Day(2025, 3, 10);
    QList<qsizetype> indices;
    TCardRecArray headers;
    for (int i = 0; i < 40; ++i) {
        const QString file = write(cards.CardFolder, QStringLiteral("c%1.card").arg(i), QStringLiteral("Card %1").arg(i),
                                   i + 1, stop + i);
        TCardRec card;
        ASSERT_TRUE(ReadCardHeader(file, card, cards.Env()));
        card.Selected = i % 2 == 0;
        headers.append(card);
    }
    // A broken card, a card already in memory (with an edit not saved), and
    // the same card asked for twice.
    test::PutBytes(cards.CardFolder + QStringLiteral("c7.card"),
             ToCp1251(QStringLiteral("[Header]\r\nDescription=Card 7\r\nGroup=Новая\r\n[MaskTimes]\r\n"
                                     "Time=99:00:00\r\n")));
    // Loaded and then edited without saving; the bulk read must not reload it.
    ASSERT_TRUE(EnsureCardLoaded(headers[3], cards.Env()));
    headers[3].MaskTimes.clear();
    // Rewritten after its header was read, so the full read brings the new group and section.
    test::PutBytes(cards.CardFolder + QStringLiteral("c5.card"),
             ToCp1251(QStringLiteral("[Header]\r\nDescription=Card 5\r\nGroup=Свежая\r\nSection=Утро\r\n")));
    for (qsizetype i = 0; i < headers.size(); ++i)
        indices.append(i);
    // Index 9 is asked for twice, making 41 indices.
    indices.append(9);

    // The reference result, read one card at a time.
    TCardRecArray expected = headers;
    for (TCardRec &card : expected)
        EnsureCardLoaded(card, cards.Env());

    TReferenceLists lists;
    const TCardEnv env {cards.CardFolder, &lists};
    TCardRecArray work = headers;
    QStringList errors;
    QList<qsizetype> order;
    // The callback gets each position in @p indices as that card is taken in; returning true goes
    // on.
    ASSERT_TRUE(EnsureCardsLoaded(work, indices, env, errors, nullptr, nullptr, [&](qsizetype k) {
        order.append(k);
        return true;
    }));
    // One error slot per position, empty when the card was read.
    ASSERT_EQ(errors.size(), indices.size());
    QList<qsizetype> all(indices.size());
    std::iota(all.begin(), all.end(), 0);
    EXPECT_EQ(order, all); // every index, in order
    for (qsizetype k = 0; k < indices.size(); ++k) {
        SCOPED_TRACE(k);
        const TCardRec &got = work.at(indices.at(k));
        const TCardRec &want = expected.at(indices.at(k));
        // The broken card names itself in its error, stays unloaded and keeps its header.
        if (indices.at(k) == 7) {
            EXPECT_TRUE(errors.at(k).contains(QStringLiteral("c7.card"))) << errors.at(k).toStdString();
            EXPECT_FALSE(got.Loaded);
            EXPECT_EQ(got.Description, u"Card 7");
            continue;
        }
        EXPECT_TRUE(errors.at(k).isEmpty()) << errors.at(k).toStdString();
        EXPECT_TRUE(got.Loaded);
        EXPECT_EQ(got.MaskTimes, want.MaskTimes);
        EXPECT_EQ(got.Files, want.Files);
        EXPECT_EQ(got.Priority, want.Priority);
        // Loading fills in the card without dropping the mark set on the header.
        EXPECT_EQ(got.Selected, headers.at(indices.at(k)).Selected); // a work mark survives
    }
    EXPECT_TRUE(work.at(3).MaskTimes.isEmpty()); // what was in memory stays
    // The names a card brings join the lists, here, once.
    ASSERT_EQ(lists.Groups.size(), 1);
    EXPECT_EQ(lists.Groups[0].Name, u"Свежая");
    ASSERT_EQ(lists.Sections.size(), 1);

    // Stopping from the caller, and cancelling through the progress, leave
    // the rest unread and say so.
    TCardRecArray stopped = headers;
    // Returning false at position 4 stops the load, so cards before it, such as index 2, are
    // already read.
    EXPECT_FALSE(EnsureCardsLoaded(stopped, indices, env, errors, nullptr, nullptr,
                                   [](qsizetype k) { return k < 4; }));
    EXPECT_TRUE(stopped.at(2).Loaded);
    RecordingInteraction ui;
    // Cancels at once through the progress.
    ui.stopAfter = 0;
    const std::unique_ptr<TProgress> progress = ui.StartProgress(true, true);
    TCardRecArray cancelled = headers;
    EXPECT_FALSE(EnsureCardsLoaded(cancelled, indices, env, errors, progress.get(), &ui));
}
