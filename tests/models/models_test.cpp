// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "models/basestore.h"
#include "listenv.h"
#include "models/cardviewmodel.h"
#include "models/listmodels.h"

#include "database/firmdata.h"
#include "database/startup.h"
#include "foundations/timetext.h"
#include "foundations/userinteraction.h"
#include "foundations/valueformat.h"
#include "playlists/fadetypes.h"
#include "playlists/prolist.h"
#include "scheduling/schedulestate.h"

#include "testfiles.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace spotrel;
using namespace Qt::StringLiterals;

namespace {

// Turns a calendar date into the whole day number that DateToDays gives, so a fraction added to it
// is a time of day: Day(2026, 5, 1) + 0.25 is 06:00 that day.
double Day(int y, int m, int d)
{
    return DateToDays(QDate(y, m, d));
}

// Fields are in aggregate order so the tests fill them by position in braces. A start of 0 means
// the card has no airing at all, and checked defaults to true, so only switched-off cards need to
// name it.
struct TCardSpec
{
    QString description = {};
    int priority = 0;
    QString section = {};
    QString group = {};
    double start = 0; // first airing (date + time); the stop is a day later
    bool checked = true;
    // Word count of the card, the key of the ciWordsCount sort.
    int words = 0;
    // Contractor name that the ciContrAgent sort compares without regard to case.
    QString firm = {};
};

// A base on disk: the card and trash folders and the settings files, with a
// context and a store over them.
class ModelsTest : public ::testing::Test
{
protected:
    // Owns every folder and file of the test, and QTemporaryDir removes them when the fixture is
    // destroyed.
    QTemporaryDir tmp;
    TProgramContext context;
    // Declared after tmp and context, so it is destroyed before both of them.
    std::unique_ptr<TBaseStore> store;

    // The folder paths end in "/" because Write builds file names by plain concatenation. The card
    // settings repeat the folders and point at context.Lists, so names the loader adds to the
    // lists land in context.Lists, where the tests read and reset them.
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        context.Folders.CardFolder = tmp.filePath(QStringLiteral("Ads/"));
        context.Folders.TrashFolder = tmp.filePath(QStringLiteral("Ads/Trash/"));
        context.Folders.TimeTableFolder = tmp.filePath(QStringLiteral("TimeTable/"));
        context.Files = SettingsFilesIn(tmp.filePath(QStringLiteral("Ini/")));
        context.Cards.CardFolder = context.Folders.CardFolder;
        context.Cards.TrashFolder = context.Folders.TrashFolder;
        context.Cards.Lists = &context.Lists;
        QDir().mkpath(context.Folders.CardFolder);
        QDir().mkpath(context.Folders.TrashFolder);
        QDir().mkpath(tmp.filePath(QStringLiteral("Ini")));
        // Built last, after every folder it works on exists.
        store = std::make_unique<TBaseStore>(context);
    }

    // Writes a card file (into the trash with @p trash) with one airing a day
    // apart at start and stop.
    QString Write(const TCardSpec &s, bool trash = false)
    {
        TCardRec card;
        // Marked as fully loaded so WriteCard writes the whole card and not only its header.
        card.Loaded = true;
        card.Description = s.description;
        card.Priority = s.priority;
        card.Section = s.section;
        card.Group = s.group;
        card.Checked = s.checked;
        card.WordsCount = s.words;
        card.Firm = s.firm;
        // A start of 0 writes no MaskTimes, which gives a card "without a plan".
        if (s.start != 0) {
            // Splits the start into date and time. For start = d + 0.25, date is d and the time is
            // 0.25 (06:00). Two entries follow at 06:00 on d and on d + 1, so the card stops one
            // day after it starts.
            const double date = std::floor(s.start);
            card.MaskTimes.append({s.start - date, date});
            card.MaskTimes.append({s.start - date, date + 1});
        }
        // The description doubles as the file name, so descriptions in one test must be distinct
        // and valid as file names.
        const QString file = (trash ? context.Folders.TrashFolder : context.Folders.CardFolder) + s.description
                             + QStringLiteral(".card");
        QString error;
        // EXPECT rather than ASSERT, because a fatal gtest assertion can only be used in a
        // function that returns void.
        EXPECT_TRUE(WriteCard(file, card, &error)) << error.toStdString();
        return file;
    }

    // A failed ASSERT here returns only from Load, not from the test, and the test then fails on
    // its own checks.
    void Load()
    {
        TSilentInteraction ui;
        ASSERT_TRUE(store->Reload(ui));
    }

    // Reads the rows in the model's current order, so a comparison checks the filter and the sort
    // together.
    static QStringList Descriptions(const TCardViewModel &m)
    {
        QStringList out;
        for (int r = 0; r < m.rowCount(); ++r)
            out.append(m.CardAt(r).Description);
        return out;
    }
};

TEST_F(ModelsTest, SectionAndGroupFiltersApplyTogether)
{
    // The five cards cover each pairing of section and group being set or empty. "e" repeats "a"
    // in lower case to show that name filters compare exactly.
    Write({QStringLiteral("a"), 1, QStringLiteral("Morning"), QStringLiteral("News")});
    Write({QStringLiteral("b"), 2, QStringLiteral("Morning"), QString()});
    Write({QStringLiteral("c"), 3, QString(), QStringLiteral("News")});
    Write({QStringLiteral("d"), 4, QString(), QString()});
    Write({QStringLiteral("e"), 5, QStringLiteral("morning"), QStringLiteral("news")});
    Load();
    TCardViewModel m(*store);
    // A default TNameFilter lets everything through: the first case expects all five cards.
    const TNameFilter all;
    // None matches only cards whose value is empty.
    const TNameFilter none{TNameFilter::None, {}};
    const auto name = [](const char16_t *n) { return TNameFilter{TNameFilter::Name, QString::fromUtf16(n)}; };
    struct Case
    {
        TNameFilter section, group;
        QStringList expected;
    };
    const Case cases[] = {
        {all, all, {u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s}},
        {all, none, {u"b"_s, u"d"_s}}, // a card of the group "News" is not among those without a group
        {none, none, {u"d"_s}},
        {name(u"Morning"), all, {u"a"_s, u"b"_s}}, // names compare exactly: "morning" is another section
        {name(u"Morning"), name(u"News"), {u"a"_s}},
        {none, name(u"News"), {u"c"_s}},
        {name(u"Evening"), all, {}},
    };
    // Each case sets both filters on the same model, so no filter is left over from the case
    // before. The expected lists are in description order, the model's default sort.
    for (const Case &c : cases) {
        m.SetSectionFilter(c.section);
        m.SetGroupFilter(c.group);
        EXPECT_EQ(Descriptions(m), c.expected) << c.section.Value.toStdString() << "/" << c.group.Value.toStdString();
    }
}

TEST_F(ModelsTest, EachSortFamilyOrdersByItsKeyWithTiesByDescriptionThenPriority)
{
    // Priorities run a2 = 1, c = 3, b = 7, A = 9. Starts run a2 (none), c (d - 30), b (d + 06:00),
    // A (d + 12:00). That is why the ciNumber order and the start, stop and period orders come out
    // the same: a2, c, b, A.
    const double d = Day(2026, 5, 1);
    // "b" starts before "a" although its text "01.05…" would not tell the hour.
    Write({QStringLiteral("b"), 7, {}, {}, d + 0.25, true, 10, QStringLiteral("zeta")});
    Write({QStringLiteral("A"), 9, {}, {}, d + 0.5, true, 10, QStringLiteral("Alpha")});
    // "c" alone has 2 words against 10 for the rest, so ciWordsCount puts it first and orders the
    // tie A, a2, b by description.
    Write({QStringLiteral("c"), 3, {}, {}, d - 30, true, 2, QStringLiteral("alpha")});
    Write({QStringLiteral("a2"), 1, {}, {}, 0, true, 10, QStringLiteral("Beta")});
    Load();
    TCardViewModel m(*store);
    struct Case
    {
        int column;
        QStringList expected;
    };
    const Case cases[] = {
        {ciDescription, {u"A"_s, u"a2"_s, u"b"_s, u"c"_s}},
        {ciPeriod, {u"a2"_s, u"c"_s, u"b"_s, u"A"_s}}, // by start date and time, no plan first
        {ciStart, {u"a2"_s, u"c"_s, u"b"_s, u"A"_s}},
        {ciStop, {u"a2"_s, u"c"_s, u"b"_s, u"A"_s}},
        {ciNumber, {u"a2"_s, u"c"_s, u"b"_s, u"A"_s}},       // priority as a number
        {ciWordsCount, {u"c"_s, u"A"_s, u"a2"_s, u"b"_s}},   // ties by description
        {ciContrAgent, {u"A"_s, u"c"_s, u"a2"_s, u"b"_s}},   // "Alpha" = "alpha" ignoring case
        {ciPayDate, {u"A"_s, u"a2"_s, u"b"_s, u"c"_s}},      // all equal: description order
        {ciGroup, {u"A"_s, u"a2"_s, u"b"_s, u"c"_s}},        // one text for all: description order
    };
    for (const Case &c : cases) {
        m.SetSortColumn(c.column);
        EXPECT_EQ(Descriptions(m), c.expected) << "column " << c.column;
    }

    // Equal descriptions fall back to the priority; the search results, which
    // are not kept in description order, get the same order.
    ASSERT_TRUE(store->Search(ciDescription, QStringLiteral("a"), TCardSearchScope::Everywhere));
    m.SetCollection(TCollection::Found);
    m.SetSortColumn(ciWordsCount);
    EXPECT_EQ(Descriptions(m), (QStringList{u"A"_s, u"a2"_s}));
}

TEST_F(ModelsTest, CyrillicTextsSortIgnoringCase)
{
    // "Ель" starts with "е" and the other three with "ё", so it sorts first. The three spellings
    // of "ёлка" are equal when case is ignored and fall back to description order: а, в, г.
    Write({u"в"_s, 1, {}, {}, 0, true, 0, u"ёлка"_s});
    Write({u"б"_s, 2, {}, {}, 0, true, 0, u"Ель"_s});
    Write({u"а"_s, 3, {}, {}, 0, true, 0, u"ЁЛКА"_s});
    Write({u"г"_s, 4, {}, {}, 0, true, 0, u"Ёлка"_s});
    Load();
    TCardViewModel m(*store);
    m.SetSortColumn(ciContrAgent);
    // "е" comes before "ё" in code order; equal names by description.
    EXPECT_EQ(Descriptions(m), (QStringList{u"б"_s, u"а"_s, u"в"_s, u"г"_s}));
}

TEST_F(ModelsTest, SearchScopesFindTextIgnoringCase)
{
    // Two cards in the base and three in the trash. Only "other" and "nothing" lack "abc" in any
    // case.
    Write({QStringLiteral("xABCx base")});
    Write({QStringLiteral("other")});
    Write({QStringLiteral("abc trash")}, true);
    Write({QStringLiteral("Abc trash 2")}, true);
    Write({QStringLiteral("nothing")}, true);
    Load();
    TCardViewModel m(*store);
    // The view shows the found collection, and each Search replaces it, so every case sees only
    // its own results.
    m.SetCollection(TCollection::Found);
    struct Case
    {
        TCardSearchScope scope;
        QStringList expected;
    };
    const Case cases[] = {
        {TCardSearchScope::Trash, {u"abc trash"_s, u"Abc trash 2"_s}},
        {TCardSearchScope::Base, {u"xABCx base"_s}},
        {TCardSearchScope::Everywhere, {u"abc trash"_s, u"Abc trash 2"_s, u"xABCx base"_s}},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(store->Search(ciDescription, QStringLiteral("abc"), c.scope));
        EXPECT_EQ(Descriptions(m), c.expected);
    }
    // Clearing the results empties the view without any call on the model.
    store->ClearFound();
    EXPECT_EQ(m.rowCount(), 0);
}

TEST_F(ModelsTest, ChangesMoveFilesAnnounceAndRebuildTheViews)
{
    const QString a = Write({QStringLiteral("a"), 1});
    const QString b = Write({QStringLiteral("b"), 2});
    Load();
    // Two views over one store, one on the base and one on the trash. One store call must update
    // both of them.
    TCardViewModel base(*store);
    TCardViewModel trash(*store);
    trash.SetCollection(TCollection::Trash);
    QSignalSpy changed(store.get(), &TBaseStore::collectionChanged);

    // Trashing moves the file into the trash folder under the same name. It announces Base and
    // then Trash, one signal each.
    TStoreResult r = store->MoveToTrash({a});
    EXPECT_TRUE(r.Ok());
    EXPECT_FALSE(QFile::exists(a));
    EXPECT_TRUE(QFile::exists(context.Folders.TrashFolder + QStringLiteral("a.card")));
    EXPECT_EQ(Descriptions(base), QStringList{u"b"_s});
    EXPECT_EQ(Descriptions(trash), QStringList{u"a"_s});
    ASSERT_EQ(changed.size(), 2);
    EXPECT_EQ(changed[0][0].value<TCollection>(), TCollection::Base);
    EXPECT_EQ(changed[1][0].value<TCollection>(), TCollection::Trash);

    // Move up and down exchange priorities in the files, nothing else.
    r = store->Restore({trash.FileAt(0)});
    EXPECT_TRUE(r.Ok());
    EXPECT_EQ(Descriptions(base), (QStringList{u"a"_s, u"b"_s}));
    // With ciNumber, row 0 is "a" (priority 1) and row 1 is "b" (priority 2). After the swap "a"
    // holds 2, so the order turns to b, a and a's file reads Priority=2.
    base.SetSortColumn(ciNumber);
    ASSERT_TRUE(store->Swap(base.FileAt(0), base.FileAt(1)).Ok());
    EXPECT_EQ(Descriptions(base), (QStringList{u"b"_s, u"a"_s}));
    EXPECT_TRUE(test::FileBytes(a).contains("Priority=2"));

    // Switching off writes the whole card back and greys its row.
    ASSERT_TRUE(store->SetChecked({b}, false).Ok());
    // Reads the file back to show the flag was written, not only changed in memory.
    TCardRec read;
    ASSERT_TRUE(ReadCard(b, read, context.Cards.Env()));
    EXPECT_FALSE(read.Checked);
    // b's row is found by file, because its row number may shift.
    EXPECT_EQ(base.data(base.index(base.RowOfFile(b), 1), TextRgbRole).toUInt(), kRgbSwitchedOffText);

    // Deleting for good needs the card in the trash; an unknown file is named.
    r = store->DeleteForGood({b});
    EXPECT_EQ(r.Done, 0);
    EXPECT_EQ(r.Errors.size(), 1);
    ASSERT_TRUE(store->MoveToTrash({b}).Ok());
    // b is the only card in the trash, so row 0 is its trashed file.
    const QString inTrash = trash.FileAt(0);
    ASSERT_TRUE(store->DeleteForGood({inTrash}).Ok());
    EXPECT_FALSE(QFile::exists(inTrash));
    EXPECT_EQ(trash.rowCount(), 0);
}

TEST_F(ModelsTest, OldCardsGoToTheTrash)
{
    // "over" stopped nine days ago. "running" started half a day ago and stops half a day from
    // now. "no plan" has no airing. The test expects two moves and only "running" left, so a card
    // without a plan is treated as old.
    const double now = Day(2026, 6, 1);
    Write({QStringLiteral("over"), 1, {}, {}, now - 10});
    Write({QStringLiteral("running"), 2, {}, {}, now - 0.5});
    Write({QStringLiteral("no plan"), 3});
    Load();
    const TStoreResult r = store->MoveOldToTrash(now);
    EXPECT_EQ(r.Done, 2);
    TCardViewModel m(*store);
    EXPECT_EQ(Descriptions(m), QStringList{u"running"_s});
}

// A change that a window event asks for while cards are read on worker
// threads is refused: events run whenever the progress moves or the loader waits.
class ReentrantInteraction : public TSilentInteraction
{
public:
    // Called in place of event processing, so a test can fire a store call in the middle of other
    // work.
    std::function<void()> onEvents;
    void ProcessEvents() override
    {
        if (onEvents)
            onEvents();
    }
    // Every step of the progress processes "events", so the hook runs while the store is still
    // working.
    std::unique_ptr<TProgress> StartProgress(bool, bool) override
    {
        struct TSteps : TProgress
        {
            // Holds the interaction by reference, so the interaction must outlive the progress it
            // hands out.
            ReentrantInteraction &ui;
            explicit TSteps(ReentrantInteraction &u) : ui(u) {}
            void SetTitle(const QString &) override {}
            void SetStatus(const QString &) override {}
            void SetMax(int) override {}
            void SetPosition(int) override {}
            void StepBy(int) override { ui.ProcessEvents(); }
            bool Cancelled() const override { return false; }
        };
        return std::make_unique<TSteps>(*this);
    }
};

TEST_F(ModelsTest, ChangesAreRefusedWhileTheStoreIsBusy)
{
    QStringList files;
    // Zero-padded names ("card 00" … "card 39") keep description order equal to creation order.
    for (int i = 0; i < 40; ++i)
        files.append(Write({QStringLiteral("card %1").arg(i, 2, 10, QLatin1Char('0')), i + 1}));
    Load();
    ReentrantInteraction ui;
    QList<TStoreResult> refused;
    // Each time events run, the hook tries to trash the first card and keeps the result.
    ui.onEvents = [&] { refused.append(store->MoveToTrash({files.first()})); };
    QSignalSpy busy(store.get(), &TBaseStore::busyChanged);
    // Checking files with an interaction runs the store's busy work, and that work drives the
    // progress and so the hook.
    store->FindMissingFiles(TCollection::Base, files, &ui);
    // At least one attempt must have happened for the refusals below to show anything.
    ASSERT_FALSE(refused.isEmpty());
    for (const TStoreResult &r : refused)
        EXPECT_TRUE(r.Refused);
    EXPECT_EQ(store->Collection(TCollection::Base).size(), 40);
    EXPECT_TRUE(QFile::exists(files.first()));
    // Busy is switched on and off once each, which gives exactly two signals.
    EXPECT_EQ(busy.size(), 2);
    EXPECT_FALSE(store->Busy());

    // The same inside any exclusive work: cards, lists and searches alike.
    bool ran = false;
    // Inside RunExclusive every change is refused: trashing, switching off, adding a list entry,
    // searching, and a nested exclusive run.
    ASSERT_TRUE(store->RunExclusive([&](TCardBase &) {
        ran = true;
        EXPECT_TRUE(store->MoveToTrash({files.first()}).Refused);
        EXPECT_TRUE(store->SetChecked({files.first()}, false).Refused);
        EXPECT_FALSE(store->AddEntry(TListKind::Groups, TGroupRec{QStringLiteral("G")}));
        EXPECT_FALSE(store->Search(ciDescription, QStringLiteral("card"), TCardSearchScope::Base));
        EXPECT_FALSE(store->RunExclusive([](TCardBase &) {}));
    }));
    EXPECT_TRUE(ran);
    // The refused AddEntry must leave the group list untouched.
    EXPECT_TRUE(context.Lists.Groups.isEmpty());
    // Once the exclusive work has ended, the same call succeeds.
    EXPECT_TRUE(store->MoveToTrash({files.first()}).Ok());
}

TEST_F(ModelsTest, MissingFilesAndUnreadableCardsAreMarkedWithoutBlockingTheOthers)
{
    TCardRec withFile;
    withFile.Loaded = true;
    withFile.Description = QStringLiteral("has audio");
    TFileItem present;
    present.Path = tmp.filePath(QStringLiteral("spot.wav"));
    // The file only has to exist. Its four bytes are not a playable sound.
    test::PutBytes(present.Path, "RIFF");
    withFile.Files.append(present);
    const QString good = context.Folders.CardFolder + QStringLiteral("good.card");
    ASSERT_TRUE(WriteCard(good, withFile));
    // "lost" keeps the present file and adds one that is never created, so the card lists two
    // files and one of them is missing.
    TFileItem gone = present;
    gone.Path = tmp.filePath(QStringLiteral("gone.wav"));
    withFile.Files.append(gone);
    withFile.Description = QStringLiteral("lost audio");
    const QString lost = context.Folders.CardFolder + QStringLiteral("lost.card");
    ASSERT_TRUE(WriteCard(lost, withFile));
    // A card whose header reads but whose media plan does not.
    const QString broken = context.Folders.CardFolder + QStringLiteral("broken.card");
    test::PutBytes(broken, test::Cp1251Lines({u"[Header]"_s, u"Description=broken"_s, u"Priority=5"_s,
                                              u"FilesCount=3"_s, u"[MaskTimes]"_s, u"Time=xx"_s}));
    Load();
    TCardViewModel m(*store);
    // Column 1 is the files count checked below.
    m.SetColumns({{ciDescription, 100, {}}, {ciFilesCount, 100, {}}});
    QStringList all;
    for (int r = 0; r < m.rowCount(); ++r)
        all.append(m.FileAt(r));
    QStringList errors;
    // With no interaction there is no progress. Read failures go to errors: only the broken card
    // gives one, while both the lost and the broken card count as missing.
    const QSet<QString> missing = store->FindMissingFiles(TCollection::Base, all, nullptr, &errors);
    EXPECT_EQ(missing, (QSet<QString>{lost, broken}));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(u"broken.card")) << errors[0].toStdString();
    // The unreadable card keeps its row with what its header said.
    const int row = m.RowOfFile(broken);
    ASSERT_GE(row, 0);
    // The header values still show, so reading the header alone is enough to keep the row.
    EXPECT_EQ(m.data(m.index(row, 0)).toString(), u"broken");
    EXPECT_EQ(m.data(m.index(row, 1)).toString(), u"3");
    EXPECT_EQ(m.data(m.index(m.RowOfFile(lost), 1)).toString(), u"2");
}

TEST_F(ModelsTest, DraggedCardsGiveTheirFilesAsOneProListSkippingCardsWhoseFileIsGone)
{
    // The drag list is written under this folder as Temp.pro.
    context.Folders.ProgramTemp = tmp.filePath(u"Temp/"_s);
    // Only the card files are written. The audio files they name never exist, and the expected
    // list still holds their paths.
    const auto cardWith = [&](const QString &name, const QStringList &audio) {
        TCardRec card;
        card.Loaded = true;
        card.Description = name;
        for (const QString &a : audio) {
            TFileItem f;
            f.Path = tmp.filePath(a);
            card.Files.append(f);
        }
        const QString file = context.Folders.CardFolder + name + u".card"_s;
        EXPECT_TRUE(WriteCard(file, card));
        return file;
    };
    const QString first = cardWith(u"first"_s, {u"a1.mp3"_s, u"a2.mp3"_s});
    const QString second = cardWith(u"second"_s, {u"b1.mp3"_s});
    const QString gone = cardWith(u"gone"_s, {u"g1.mp3"_s});
    Load();
    // Removed after loading, so the store still lists the card while its file is gone.
    ASSERT_TRUE(QFile::remove(gone));

    // Selection order is kept (not the base order), each card once; the vanished
    // card adds nothing.
    QStringList errors;
    // The request names second twice and puts gone in the middle. The result keeps selection
    // order, drops the duplicate and skips gone, giving b1, a1, a2.
    const QString written = store->WriteDragList(TCollection::Base, {second, gone, first, second}, &errors);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    ASSERT_EQ(written, context.Folders.ProgramTemp + u"Temp.pro"_s);
    TProListRec list;
    QString error;
    ASSERT_TRUE(ReadProList(written, list, PlainFadeTypes(), &error)) << error.toStdString();
    QStringList paths;
    for (const TFileItem &f : list.Files)
        paths.append(f.Path);
    EXPECT_EQ(paths, (QStringList{tmp.filePath(u"b1.mp3"_s), tmp.filePath(u"a1.mp3"_s), tmp.filePath(u"a2.mp3"_s)}));
    EXPECT_EQ(list.Count, 3);

    // Nothing left to give still writes an empty list, replacing the last one.
    ASSERT_FALSE(store->WriteDragList(TCollection::Base, {gone}).isEmpty());
    // Starts the record empty, so entries left from the first read cannot pass the check.
    ClearProList(list);
    ASSERT_TRUE(ReadProList(written, list, PlainFadeTypes()));
    EXPECT_TRUE(list.Files.isEmpty());

    // While the store is busy nothing is read or written.
    bool inner = true;
    // Starts as true so that only an empty result from inside the exclusive work keeps it true.
    store->RunExclusive([&](TCardBase &) { inner = store->WriteDragList(TCollection::Base, {first}).isEmpty(); });
    EXPECT_TRUE(inner);
}

TEST_F(ModelsTest, RowsCarryTextsColoursCheckAndPicture)
{
    // Noon on 1 June, which is also the model's clock below.
    const double now = Day(2026, 6, 1) + 0.5;
    // 0x0000FF in $00BBGGRR is red. BackgroundRgbRole returns it as opaque 0xFFFF0000.
    context.Lists.Groups = {{QStringLiteral("News"), 0x0000FF}}; // $00BBGGRR: red
    // Stopped four days ago and switched off. Its section is in no list, and its group is the red
    // "News".
    Write({QStringLiteral("past off"), 4, QStringLiteral("Lost section"), QStringLiteral("News"), now - 5, false});
    // Starts in three days, in a group that is absent from the list once it is reset below.
    Write({QStringLiteral("future"), 2, {}, QStringLiteral("Nobody"), now + 3});
    // Started at 18:00 yesterday and stops at 18:00 today, so it is running at noon.
    Write({QStringLiteral("now"), 3, {}, {}, now - 0.75});
    Load();
    context.Lists.Groups = {{QStringLiteral("News"), 0x0000FF}}; // the loader added the unknown names
    TCardViewModel m(*store);
    // A fixed clock makes "before start", "running" and "past stop" depend only on the card times.
    m.SetClock([now] { return now; });
    m.SetColumns({{ciNumber, 100, {}}, {ciDescription, 100, {}}, {ciGroup, 100, {}}, {ciSection, 100, {}}});
    ASSERT_EQ(Descriptions(m), (QStringList{u"future"_s, u"now"_s, u"past off"_s}));
    const auto bg = [&m](int row, int col) { return m.data(m.index(row, col), BackgroundRgbRole).toUInt(); };
    EXPECT_EQ(bg(0, 1), kRgbBeforeStart);
    EXPECT_EQ(bg(1, 1), kRgbWhite);
    EXPECT_EQ(bg(2, 1), kRgbPastStop); // past stop: light red although switched off
    // Column 2 is the group column, coloured from the group list.
    EXPECT_EQ(bg(2, 2), 0xFFFF0000u);  // the group's colour
    EXPECT_EQ(bg(0, 2), kRgbWhite);    // a group not in the list
    EXPECT_EQ(bg(2, 3), kRgbWhite);
    EXPECT_EQ(m.data(m.index(2, 1), TextRgbRole).toUInt(), kRgbSwitchedOffText);
    EXPECT_EQ(m.data(m.index(0, 1), TextRgbRole).toUInt(), kRgbNormalText);
    // Row 2 holds priority 4: the test expects the row's 1-based number followed by the priority
    // in brackets.
    EXPECT_EQ(m.data(m.index(2, 0)).toString(), u"3  [4]");
    EXPECT_EQ(m.data(m.index(2, 0), Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Unchecked);
    EXPECT_EQ(m.data(m.index(0, 0), Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Checked);
    EXPECT_EQ(m.data(m.index(0, 0), PositionPictureRole).toInt(), 2); // anywhere (1) + 1
    EXPECT_EQ(m.headerData(1, Qt::Horizontal).toString(), ColumnCaption(ciDescription));

    // A group's new colour reaches the cells without a rebuild.
    QSignalSpy data(&m, &QAbstractItemModel::dataChanged);
    // Replacing entry 0 with green 0x00FF00 gives one dataChanged signal, and the cell then reads
    // 0xFF00FF00.
    ASSERT_TRUE(store->ReplaceEntry(TListKind::Groups, 0, TGroupRec{QStringLiteral("News"), 0x00FF00}));
    EXPECT_EQ(data.size(), 1);
    EXPECT_EQ(bg(2, 2), 0xFF00FF00u);
}

TEST_F(ModelsTest, ReferenceListsFollowTheRulesAndAreSaved)
{
    // The model is created before any entry exists and follows the store as entries come.
    TReferenceListModel groups(*store, TListKind::Groups);
    QString error;
    // Yellow in $00BBGGRR (red and green full), which the model returns as 0xFFFFFF00.
    ASSERT_TRUE(store->AddEntry(TListKind::Groups, TGroupRec{QStringLiteral("news"), 0x00FFFF}, &error));
    ASSERT_TRUE(store->AddEntry(TListKind::Groups, TGroupRec{QStringLiteral("Ads")}, &error));
    EXPECT_FALSE(store->AddEntry(TListKind::Groups, TGroupRec{QStringLiteral("news")}, &error)); // present
    EXPECT_FALSE(store->AddEntry(TListKind::Groups, TGroupRec{QString()}, &error));              // empty
    EXPECT_FALSE(store->AddEntry(TListKind::Sections, TGroupRec{QStringLiteral("x")}, &error));  // wrong list
    ASSERT_EQ(groups.rowCount(), 2);
    // "Ads" was added second but shows first, so rows are ordered by name. "news" is row 1.
    EXPECT_EQ(groups.data(groups.index(0, 0)).toString(), u"Ads");
    EXPECT_EQ(groups.data(groups.index(1, 0), BackgroundRgbRole).toUInt(), 0xFFFFFF00u);
    // Reading the file back shows that each add saves the list.
    EXPECT_EQ(LoadGroups(context.Files.Groups).size(), 2);
    ASSERT_TRUE(store->DeleteEntries(TListKind::Groups, {0}));
    EXPECT_EQ(groups.rowCount(), 1);
    EXPECT_EQ(LoadGroups(context.Files.Groups).size(), 1);

    TReferenceListModel prices(*store, TListKind::Prices);
    TPriceRec tariff;
    tariff.Description = QStringLiteral("Day");
    // The lengths 15 and 30 pair with the prices 300.7 and 550. The cell shows "15=300 30=550":
    // the fractional part is dropped, not rounded.
    tariff.JinLength = {15, 30};
    tariff.JinPrice = {300.7, 550};
    tariff.Price1Word = 12.9;
    ASSERT_TRUE(store->AddEntry(TListKind::Prices, tariff));
    ASSERT_EQ(prices.columnCount(), 3);
    EXPECT_EQ(prices.data(prices.index(0, 1)).toString(), u"15=300 30=550");
    // 12.9 shows as "12", truncated in the same way.
    EXPECT_EQ(prices.data(prices.index(0, 2)).toString(), u"12");

    TReferenceListModel starts(*store, TListKind::StartTimes);
    // From 06:00 to 07:00 in steps of 1/48 day (30 minutes) gives 06:00, 06:30 and 07:00, so 3 are
    // added.
    EXPECT_EQ(store->AddPresetTimes(TListKind::StartTimes, PresetTimeRange(0.25, 0.25 + 1.0 / 24, 1.0 / 48)), 3);
    // 06:30 is already in the list, so nothing is added.
    EXPECT_EQ(store->AddPresetTimes(TListKind::StartTimes, {u"06:30:00"_s}), 0);
    ASSERT_EQ(starts.rowCount(), 3);
    // Row 0 is 06:00, a whole hour, and gets its own colour. 06:30 in row 1 has no background at
    // all.
    EXPECT_EQ(starts.data(starts.index(0, 0), BackgroundRgbRole).toUInt(), kRgbWholeHour);
    EXPECT_FALSE(starts.data(starts.index(1, 0), BackgroundRgbRole).isValid());
    EXPECT_EQ(LoadPresetTimes(context.Files.TimePreset, true).size(), 3);
}

// A name the file cannot store is refused and leaves the list as it was, so
// later changes of that list and its file still work.
TEST_F(ModelsTest, AnEntryItsFileRefusesLeavesTheListAsItWas)
{
    const QString unstorable = u"Кафе «Café Noël»"_s;
    // Runs the same checks for each list kind. memory is the store's live list, and reload reads
    // the saved file back.
    const auto check = [&]<typename Rec>(TListKind kind, const QList<Rec> &memory, auto reload) {
        SCOPED_TRACE(int(kind));
        // Puts the name into whichever field the record type has: Name, else FirmName, else
        // Description.
        const auto named = [](const QString &name) {
            Rec e;
            InitEntry(e);
            if constexpr (requires { e.Name; })
                e.Name = name;
            else if constexpr (requires { e.FirmName; })
                e.FirmName = name;
            else
                e.Description = name;
            return e;
        };
        const auto names = [](const QList<Rec> &list) {
            QStringList out;
            for (const Rec &e : list)
                out.append(EntryName(e));
            return out;
        };
        QString error;
        ASSERT_TRUE(store->AddEntry(kind, named(u"Кафе"_s), &error)) << error.toStdString();
        EXPECT_FALSE(store->AddEntry(kind, named(unstorable), &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_FALSE(store->ReplaceEntry(kind, 0, named(unstorable), &error));
        // The refused add and replace leave only the first entry in memory.
        EXPECT_EQ(names(memory), QStringList{u"Кафе"_s});
        EXPECT_TRUE(store->AddEntry(kind, named(u"Бар"_s), &error)) << error.toStdString();
        // A later add still saves, and the file holds both names in name order.
        EXPECT_EQ(names(reload()), QStringList({u"Бар"_s, u"Кафе"_s}));
    };
    const TReferenceLists &l = store->Lists();
    const TSettingsFiles &f = context.Files;
    check(TListKind::ContrAgents, l.ContrAgents, [&] { return LoadContrAgents(f.Agents); });
    check(TListKind::Sections, l.Sections, [&] { return LoadSections(f.Sections); });
    check(TListKind::Groups, l.Groups, [&] { return LoadGroups(f.Groups); });
    check(TListKind::Managers, l.Managers, [&] { return LoadManagers(f.Managers); });
    check(TListKind::Prices, l.Prices, [&] { return LoadPrices(f.Prices); });
    check(TListKind::Templets, l.Templets, [&] { return LoadTemplets(f.Templets); });

    // The station's details likewise stay as last saved.
    TFirmRec firm = l.Firm;
    firm.Radio = unstorable;
    EXPECT_FALSE(store->SetFirm(firm));
    EXPECT_NE(store->Lists().Firm.Radio, unstorable);
}

TEST_F(ModelsTest, BlocksOfADayAndTimeTables)
{
    TBlockRec any;
    any.BlockDay = 1;
    any.BlockAnyTime = true;
    any.Description = QStringLiteral("Monday any");
    // Black mixed half with white gives (0 + 255) / 2 = 0x7F per channel, the opaque grey
    // 0xFF7F7F7F expected below.
    any.GridColor = 0x000000; // black mixed with white
    TBlockRec eight = any;
    eight.BlockAnyTime = false;
    eight.BlockTime = 8.0 / 24;
    eight.Price = QStringLiteral("Day");
    TBlockRec sunday = eight;
    sunday.BlockDay = 7;
    // Replaces every block at once. Two blocks fall on day 1 and one on day 7.
    ASSERT_TRUE(store->ReplaceBlocks({any, eight, sunday}));
    TBlocksModel monday(*store, 1);
    ASSERT_EQ(monday.rowCount(), 2);
    // The two rows are checked as a set, because the test does not fix their order.
    QStringList times;
    for (int r = 0; r < 2; ++r)
        times.append(monday.data(monday.index(r, 0)).toString());
    EXPECT_TRUE(times.contains(u"--:--:--"_s));
    EXPECT_TRUE(times.contains(u"08:00:00"_s));
    EXPECT_EQ(monday.data(monday.index(0, 0), BackgroundRgbRole).toUInt(), 0xFF7F7F7Fu);
    monday.SetDay(7);
    EXPECT_EQ(monday.rowCount(), 1);
    EXPECT_TRUE(QFile::exists(context.Files.BlockSettings));

    TTimeTableRec t;
    t.Folder = TimeTableFolderFor(context.Folders.TimeTableFolder, Day(2026, 5, 2));
    t.Date = Day(2026, 5, 2);
    t.Section = QStringLiteral("?");
    t.ListCount = 4;
    ASSERT_TRUE(WriteTimeTableInfo(t));
    // The model is created before the reload and must pick up the table the reload finds.
    TTimeTablesModel tables(*store);
    ASSERT_TRUE(store->ReloadTimeTables());
    ASSERT_EQ(tables.rowCount(), 1);
    // Columns 1 and 3 show the date as dd.MM.yyyy and the list count.
    EXPECT_EQ(tables.data(tables.index(0, 1)).toString(), u"02.05.2026");
    EXPECT_EQ(tables.data(tables.index(0, 3)).toString(), u"4");
    EXPECT_EQ(tables.data(tables.index(0, 4)).toString(), u"Все разделы");
    EXPECT_EQ(tables.data(tables.index(0, 5)).toString(), u"Вся сетка");
}

} // namespace

TEST_F(ModelsTest, PlanTimesOfAllCardsAndTheFirmDataAreReadAndSaved)
{
    // Headers only in memory: the times come from the whole cards of base and trash.
    Write({u"Alpha"_s, 1, {}, {}, DateToDays(QDate(2024, 5, 1)) + 8.5 / 24});
    Write({u"Beta"_s, 2, {}, {}, DateToDays(QDate(2024, 5, 2)) + 7.0 / 24}, true);
    Write({u"Gamma"_s, 3, {}, {}, DateToDays(QDate(2024, 5, 3)) + 8.5 / 24});
    Load();
    EXPECT_EQ(store->CardPlanTimes(), QStringList({u"07:00:00"_s, u"08:30:00"_s}));
    // While the store is busy no plan times are read and no firm data is saved.
    ASSERT_TRUE(store->RunExclusive([&](TCardBase &) {
        EXPECT_TRUE(store->CardPlanTimes().isEmpty()) << "refused while busy";
        TFirmRec refused;
        EXPECT_FALSE(store->SetFirm(refused));
    }));

    TFirmRec firm;
    firm.Radio = u"Радио Волна"_s;
    firm.Logo = u"logo.bmp"_s;
    QString error;
    ASSERT_TRUE(store->SetFirm(firm, &error)) << error.toStdString();
    EXPECT_EQ(store->Lists().Firm.Radio, firm.Radio);
    // Reads the settings files back, so the check covers what was saved, not only memory.
    const TFirmRec back = LoadFirmData(context.Files);
    EXPECT_EQ(back.Radio, firm.Radio);
    EXPECT_EQ(back.Logo, firm.Logo);
}
