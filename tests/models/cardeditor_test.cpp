// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "models/cardeditor.h"
#include "basefolders.h"

#include "models/basestore.h"

#include "database/startup.h"
#include "foundations/settingsstore.h"
#include "foundations/translation.h"
#include "foundations/userinteraction.h"
#include "foundations/valueformat.h"
#include "scheduling/schedulestate.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>

using namespace spotrel;
using namespace Qt::StringLiterals;

namespace {

// Tests the card editor model against real card files in an empty temporary base. The fixture
// writes cards, reloads the store and hands header-only copies from the card list to TCardEditor.
// That editor is opened, loaded into a TCardForm, edited and saved. The tests follow this round
// trip down to the bytes written. They also cover the checks that block saving, how priorities and
// file names are given out, the working copy used for the media plan, price arithmetic, writing
// back into the trash and search lists, copying, and the window state kept in the settings file.
double Day(int y, int m, int d)
{
    return DateToDays(QDate(y, m, d));
}

// A missing or unreadable file gives empty bytes instead of failing here, so a later comparison
// shows the difference.
QByteArray FileBytes(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Each test gets a fresh temporary base with empty folders and a store over it. Cards written with
// Write show up in the store only after Load reloads it.
class CardEditorTest : public ::testing::Test
{
protected:
    QTemporaryDir tmp;
    TProgramContext context;
    std::unique_ptr<TBaseStore> store;
    // Rates 18, 5 and 0. The price tests show the first two as the VAT and the second tax: 18 % of
    // 900 is 162, and 18 + 5 gives the 1.23 factor.
    TTaxRates rates{18, 5, 0};

    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        test::UseEmptyBaseFolders(context, tmp);
        InitTranslation(tmp.path(), context.Files.ProgramSettings); // the messages in Russian
        // At least one block start time is needed for the media-plan grid to open. One test clears
        // this list to check the refusal.
        context.Lists.StartTimes = {u"10:00:00"_s};
        store = std::make_unique<TBaseStore>(context);
    }
    void TearDown() override { ResetTranslation(); }

    // Writes a loaded card straight into the card folder, named after its description, and returns
    // the path. The store only sees the card after the next Load.
    QString Write(const QString &description, int priority, const TCardTimeRecArray &plan = {})
    {
        TCardRec card;
        card.Loaded = true;
        card.Description = description;
        card.Priority = priority;
        card.MaskTimes = plan;
        const QString file = context.Folders.CardFolder + description + u".card"_s;
        QString error;
        EXPECT_TRUE(WriteCard(file, card, &error)) << error.toStdString();
        return file;
    }

    void Load()
    {
        // A silent interaction, so reloading never waits on a dialog.
        TSilentInteraction ui;
        ASSERT_TRUE(store->Reload(ui));
    }

    // The header-only copy of a base card, as the card list hands it over.
    TCardRec BaseCard(const QString &file) const
    {
        // A card missing from the base fails the check but still returns an empty record, so the
        // test can go on.
        const qsizetype i = store->IndexOfFile(TCollection::Base, file);
        EXPECT_GE(i, 0);
        return i >= 0 ? store->Collection(TCollection::Base).at(i) : TCardRec();
    }

    TCardRec NewCard() const
    {
        TCardRec card;
        // InitCard fills in the defaults of a card that has no file yet. Such a card is opened
        // with false.
        InitCard(card);
        return card;
    }
};

TEST(CardNameFilterTest, KeepsOnlyWhatAFileNameMayHold)
{
    struct Case
    {
        QString typed;
        int caret;
        QString kept;
        int caretAfter;
    };
    // Each case gives the typed text and caret, then the text and caret left after filtering. The
    // caret moves back once for each removed character that stood before it. For example, "A/B:C?"
    // with the caret at 2 loses only "/" in front of it, so the caret ends at 1. With the caret at
    // 6 it loses three characters and ends at 3.
    const Case cases[] = {
        {u"A/B:C?"_s, 6, u"ABC"_s, 3},
        {u"A/B:C?"_s, 2, u"ABC"_s, 1}, // only what lay before the caret moves it
        {u"№ 12 (Реклама) [x]_y-z.@"_s, 0, u"№ 12 (Реклама) [x]_y-z.@"_s, 0},
        {u"Пекарня Семёнова «Ёлка»"_s, 23, u"Пекарня Семёнова «Ёлка»"_s, 23}, // held by Windows-1251
        {u"a\tb\"c#d$e%f&g'h*i+j,k/l;m<n=o>p\\q^r`s{t|u}v~w"_s, 0, u"abcdefghijklmnopqrstuvw"_s, 0},
        {u"Café«»"_s, 6, u"Caf«»"_s, 5},
    };
    for (const Case &c : cases) {
        QString name = c.typed;
        int caret = c.caret;
        FilterCardName(name, &caret);
        EXPECT_EQ(name, c.kept) << c.typed.toStdString();
        EXPECT_EQ(caret, c.caretAfter) << c.typed.toStdString();
    }
}

TEST_F(CardEditorTest, OKWithoutAChangeWritesBackWhatWasRead)
{
    const QString file = Write(u"Кафе"_s, 1);
    Load();
    const QByteArray before = FileBytes(file);
    TCardEditor editor(*store, rates);
    // Open receives the header-only entry from the list. True is passed for a card already in a
    // collection, false for a new card that Save must place.
    ASSERT_TRUE(editor.Open(BaseCard(file), true));
    const double today = Day(2026, 12, 12);
    TCardForm form = editor.Load(today + 0.4); // the clock, as the window passes it
    // The window reads its date controls back as whole days.
    form.PayDate = std::floor(form.PayDate);
    form.CreationDate = std::floor(form.CreationDate);
    EXPECT_EQ(form.PayDate, today); // an unset date shows today
    QString message;
    ASSERT_TRUE(editor.Save(form, &message)) << message.toStdString();
    // The unchanged form writes the same bytes back. So the today date shown in an unset PayDate,
    // and the floored clock, must not reach the file.
    EXPECT_EQ(FileBytes(file), before);

    // A payment entered takes the day shown; a date the user set is written.
    form.Paid = 100;
    ASSERT_TRUE(editor.Save(form, &message)) << message.toStdString();
    TCardRec read;
    ASSERT_TRUE(ReadCard(file, read, context.Cards.Env()));
    EXPECT_EQ(read.PayDate, today);
    form.PayDate = Day(2026, 12, 10);
    ASSERT_TRUE(editor.Save(form, &message)) << message.toStdString();
    ASSERT_TRUE(ReadCard(file, read, context.Cards.Env()));
    EXPECT_EQ(read.PayDate, Day(2026, 12, 10));
    // The creation date was never set, so it stays 0 in the file after three saves, even though
    // the form showed a date.
    EXPECT_EQ(read.CreationDate, 0);
}

TEST_F(CardEditorTest, ANewCardIsSavedWithTheFormInTheOrderOfTheFile)
{
    Load();
    TCardEditor editor(*store, rates);
    // False because the card is new: it has no file until Save names one.
    ASSERT_TRUE(editor.Open(NewCard(), false));
    TCardForm form = editor.Load(Day(2026, 12, 12));
    EXPECT_EQ(form.CreationDate, Day(2026, 12, 12)); // an unset date shows today
    // A new card starts with the position that allows any place.
    EXPECT_EQ(form.Position, kPositionAnywhere);
    form.Name = u"Спот"_s;
    form.Position = kPositionBeforeStartJingle;
    form.Words = 12.9;
    form.Priority = 3;
    form.Group = u"-"_s;
    form.Section = u"Утро"_s;
    form.Firm = u"ООО Ромашка"_s;
    form.Contract = u"Д-1"_s;
    form.ExtInfo = u"первая\nвторая\n"_s;
    form.PayInfo = QString(70, u'x');
    form.Price = 1000;
    form.TotalDisc = 10;
    form.UseTax = true;
    // DiscPercent is left as loaded, so TotalDisc 10 is taken as a percent. The arithmetic is 1000
    // less 10 % = 900, 18 % tax on 900 = 162, total 1062.
    editor.Recalculate(form);
    EXPECT_DOUBLE_EQ(form.PriceDisc, 900);
    EXPECT_DOUBLE_EQ(form.Tax, 162);
    EXPECT_DOUBLE_EQ(form.Total, 1062);
    form.Paid = 62;
    // RecalculateDebt is static and reads only the form: a total of 1062 less 62 paid leaves 1000.
    TCardEditor::RecalculateDebt(form);
    EXPECT_DOUBLE_EQ(form.Debt, 1000);

    QString message;
    ASSERT_TRUE(editor.Save(form, &message)) << message.toStdString();
    const QString file = context.Folders.CardFolder + u"Спот.card"_s;
    ASSERT_EQ(editor.Card().FileName, file);
    // The new card's file is named after the form name inside the card folder, and the card
    // becomes the first base entry.
    EXPECT_EQ(store->IndexOfFile(TCollection::Base, file), 0);

    TCardRec read;
    ASSERT_TRUE(ReadCard(file, read, context.Cards.Env()));
    // The before-the-start-jingle position is stored in the file as -1.
    EXPECT_EQ(read.Position, -1);
    // Words 12.9 is stored as 12.
    EXPECT_EQ(read.WordsCount, 12);
    EXPECT_EQ(read.Priority, 3);
    // A group of "-" is stored as empty.
    EXPECT_EQ(read.Group, QString());
    EXPECT_EQ(read.Section, u"Утро"_s);
    // The trailing newline does not add an empty last line.
    EXPECT_EQ(read.ExtInfo, QStringList({u"первая"_s, u"вторая"_s}));
    // Pay info longer than 64 characters is cut to 64.
    EXPECT_EQ(read.PayInfo, QStringList(QString(64, u'x')));
    EXPECT_DOUBLE_EQ(read.Total, 1062);
    EXPECT_DOUBLE_EQ(read.Price_Payed, 62);
    // Shown again: position "before the start jingle" is the first item (value + 1 = 0).
    TCardEditor again(*store, rates);
    ASSERT_TRUE(again.Open(store->Collection(TCollection::Base).at(0), true));
    EXPECT_EQ(again.Load(0).Position + 1, 0);
    // The file is what the card file writer writes for that record.
    EXPECT_EQ(FileBytes(file), CardToBytes(file, read));
}

TEST_F(CardEditorTest, SaveRefusesAnEmptyNameAndANegativePriceWithoutWriting)
{
    Load();
    TCardEditor editor(*store, rates);
    ASSERT_TRUE(editor.Open(NewCard(), false));
    TCardForm form = editor.Load(0);
    QString message;
    int page = -1;
    form.Name = u"   "_s;
    // A name of only spaces is refused. Save gives the message and page index 0 and writes
    // nothing.
    EXPECT_FALSE(editor.Save(form, &message, &page));
    EXPECT_EQ(message, u"Введите название ролика!"_s);
    EXPECT_EQ(page, 0);

    form.Name = u"x"_s;
    form.Price = 100;
    form.DiscPercent = false;
    form.TotalDisc = 150;
    editor.Recalculate(form);
    EXPECT_DOUBLE_EQ(form.PriceDisc, 0); // never shown below zero
    // A discount larger than the price is refused on page 3, even though the shown discounted
    // price was held at 0. The card folder still has no .card file.
    EXPECT_FALSE(editor.Save(form, &message, &page));
    EXPECT_FALSE(message.isEmpty());
    EXPECT_EQ(page, 3);
    EXPECT_TRUE(QDir(context.Folders.CardFolder).entryList({u"*.card"_s}).isEmpty());

    // Editing forbidden: saving does nothing at all.
    form.TotalDisc = 0;
    editor.SetEditForbidden(true);
    EXPECT_FALSE(editor.Save(form, &message, &page));
    // Unlike a failed check, forbidden editing returns false with an empty message.
    EXPECT_TRUE(message.isEmpty());
    EXPECT_TRUE(QDir(context.Folders.CardFolder).entryList({u"*.card"_s}).isEmpty());
}

TEST_F(CardEditorTest, PrioritiesAndFileNamesOfSavedCards)
{
    Write(u"a"_s, 5);
    const QString b = Write(u"b"_s, 6);
    Load();
    const auto saveNew = [&](const QString &name, int priority) {
        TCardEditor editor(*store, rates);
        EXPECT_TRUE(editor.Open(NewCard(), false));
        TCardForm form = editor.Load(0);
        form.Name = name;
        form.Priority = priority;
        QString message;
        EXPECT_TRUE(editor.Save(form, &message)) << message.toStdString();
        return editor.Card();
    };
    // Priorities 5 and 6 are taken, so a new card asking for 5 gets 7. A free number such as 1 is
    // kept as asked.
    const TCardRec first = saveNew(u"N"_s, 5);
    EXPECT_EQ(first.Priority, 7);
    const TCardRec second = saveNew(u"N"_s, 1);
    EXPECT_EQ(second.Priority, 1);
    EXPECT_EQ(QFileInfo(first.FileName).fileName(), u"N.card"_s);
    // A second card with the same name gets the suffix " [1]", so the first file is not replaced.
    EXPECT_EQ(QFileInfo(second.FileName).fileName(), u"N [1].card"_s);

    // An existing card keeping its number keeps it; a changed number gets a free one.
    TCardEditor editor(*store, rates);
    ASSERT_TRUE(editor.Open(BaseCard(b), true));
    TCardForm form = editor.Load(0);
    QString message;
    ASSERT_TRUE(editor.Save(form, &message));
    // Saving without a change keeps 6, even though the card itself already holds that number.
    EXPECT_EQ(editor.Card().Priority, 6);
    form.Priority = 7; // taken by the first "N"
    ASSERT_TRUE(editor.Save(form, &message));
    EXPECT_EQ(editor.Card().Priority, 8);
    // The entry in the store's base list is updated as well as the editor's card.
    EXPECT_EQ(BaseCard(b).Priority, 8);
}

TEST_F(CardEditorTest, AnExistingCardIsReadWholeAndAnUnreadableOneIsNotOpened)
{
    const QString good = Write(u"good"_s, 1, {{0.5, Day(2026, 12, 20)}});
    const QString bad = Write(u"bad"_s, 2, {{0.5, Day(2026, 12, 20)}});
    QByteArray bytes = FileBytes(bad);
    // The broken date sits in the media plan. Load still succeeds, and only opening that card
    // fails.
    bytes.replace("Date=20.12.2026", "Date=99.99.2026");
    {
        QFile f(bad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    Load();
    TCardEditor editor(*store, rates);
    // List entries are header-only (Loaded is false), so Open has to read the whole file to get
    // the single plan entry.
    ASSERT_FALSE(BaseCard(good).Loaded);
    ASSERT_TRUE(editor.Open(BaseCard(good), true));
    EXPECT_EQ(editor.Card().MaskTimes.size(), 1);

    QString error;
    EXPECT_FALSE(editor.Open(BaseCard(bad), true, &error));
    EXPECT_TRUE(error.contains(u"bad.card"_s)) << error.toStdString();
    // A failed open leaves the file exactly as it was.
    EXPECT_EQ(FileBytes(bad), bytes);

    TCardRec gone = BaseCard(good);
    gone.FileName = context.Folders.CardFolder + u"gone.card"_s;
    EXPECT_FALSE(editor.Open(gone, true, &error));
    // Opening a card whose file is gone fails, and no file is created.
    EXPECT_FALSE(QFileInfo::exists(gone.FileName));
}

TEST_F(CardEditorTest, MediaPlanEditingGoesThroughAWorkingCopy)
{
    const QString file = Write(u"plan"_s, 1, {{0.5, Day(2026, 12, 21)}, {0.5, Day(2026, 12, 20)}});
    Load();
    const QByteArray before = FileBytes(file);
    TCardEditor editor(*store, rates);
    ASSERT_TRUE(editor.Open(BaseCard(file), true));
    TCardForm form = editor.Load(0);
    form.Name = u"renamed"_s;
    // PriceCreate and GridTemplet are set only on the form. The working copy shows which form
    // fields reach the grid: the name and template do, PriceCreate stays 0.
    form.PriceCreate = 500;
    form.GridTemplet = u"Утро"_s;

    TCardRec seen;
    int calls = 0;
    // The callback records the working copy it receives and replaces its plan with three times,
    // one of them repeated. It then returns confirm as the user's answer.
    const auto grid = [&](bool confirm) {
        return [&, confirm](TCardRec &copy) {
            ++calls;
            seen = copy;
            copy.MaskTimes = {{0.75, Day(2026, 12, 23)}, {0.25, Day(2026, 12, 22)}, {0.25, Day(2026, 12, 22)}};
            return confirm;
        };
    };
    QString message;
    // Declined: the callback saw the renamed copy with the old two-entry plan, and the editor's
    // card keeps its plan.
    EXPECT_FALSE(editor.EditMediaPlan(form, grid(false), &message));
    EXPECT_EQ(seen.Description, u"renamed"_s);
    EXPECT_EQ(seen.GridTemplet, u"Утро"_s);
    EXPECT_EQ(seen.PriceCreate, 0);
    EXPECT_EQ(seen.MaskTimes.size(), 2);
    EXPECT_EQ(editor.Card().MaskTimes.size(), 2); // refused: untouched

    ASSERT_TRUE(editor.EditMediaPlan(form, grid(true), &message));
    ASSERT_EQ(editor.Card().MaskTimes.size(), 2); // sorted, the same second once
    EXPECT_EQ(editor.Card().MaskTimes.at(0).Date, Day(2026, 12, 22));
    const TPlanStatistics stats = PlanStatistics(editor.Card());
    // Day fractions 0.25 and 0.75 show as 06:00:00 and 18:00:00.
    EXPECT_EQ(stats.First, u"22.12.2026 06:00:00"_s);
    EXPECT_EQ(stats.Last, u"23.12.2026 18:00:00"_s);
    EXPECT_EQ(stats.Count, u"2"_s);

    // Cancelled: neither the file nor the card list changed.
    editor.Cancel();
    EXPECT_EQ(FileBytes(file), before);
    EXPECT_EQ(editor.Card().MaskTimes.size(), 2);
    // The rename exists only in the form, so the list still shows "plan".
    EXPECT_EQ(BaseCard(file).Description, u"plan"_s);

    // Without block start times the grid is not opened and the plan stays.
    context.Lists.StartTimes.clear();
    calls = 0;
    EXPECT_FALSE(editor.EditMediaPlan(form, grid(true), &message));
    // The callback was never called.
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(message, Translate(u"UnableShowGrid"));
}

TEST_F(CardEditorTest, DeleteAndClearKeepTheStatisticsRight)
{
    const QString file = Write(u"p"_s, 1,
                               {{0.5, Day(2026, 12, 20)}, {0.5, Day(2026, 12, 21)}, {0.5, Day(2026, 12, 22)}});
    Load();
    TCardEditor editor(*store, rates);
    ASSERT_TRUE(editor.Open(BaseCard(file), true));
    // Indexes may repeat and come in any order: {2, 0, 2} removes the first and last entries and
    // leaves 21 December.
    editor.DeleteTimes({2, 0, 2});
    ASSERT_EQ(editor.Card().MaskTimes.size(), 1);
    // Start and stop dates are worked out again from the plan that is left.
    EXPECT_EQ(editor.Card().StartDate, Day(2026, 12, 21));
    EXPECT_EQ(editor.Card().StopDate, Day(2026, 12, 21));
    editor.ClearTimes();
    // An empty plan has no first time to show.
    EXPECT_EQ(PlanStatistics(editor.Card()).First, QString());
    TCardForm form = editor.Load(0);
    QString message;
    ASSERT_TRUE(editor.Save(form, &message));
    TCardRec read;
    ASSERT_TRUE(ReadCard(file, read, context.Cards.Env()));
    // Saving the emptied plan writes zero times and a zero start date.
    EXPECT_EQ(read.TimesCount, 0);
    EXPECT_EQ(read.StartDate, 0);
}

TEST_F(CardEditorTest, PricesFollowTheTariffsAndTheTaxSwitches)
{
    TPriceRec tariff;
    tariff.Description = u"Day"_s;
    tariff.PriceType = 1;
    tariff.Price1Sec = 10;
    tariff.Price1Word = 3;
    tariff.TopPercent = 120;
    context.Lists.Prices = {tariff};
    TBlockRec block;
    // The block at 0.5 of a day matches both plan times at 0.5 and names the Day tariff, so each
    // airing is priced by it.
    block.BlockTime = 0.5;
    block.Price = u"Day"_s;
    ScheduleOf(context).Blocks = {block};
    const QString file = Write(u"priced"_s, 1, {{0.5, Day(2026, 12, 20)}, {0.5, Day(2026, 12, 21)}});
    Load();
    TCardEditor editor(*store, rates);
    ASSERT_TRUE(editor.Open(BaseCard(file), true));
    TCardForm form = editor.Load(0);
    // FilesTime is counted in days, so 30 s is 30 / 86400.
    form.FilesTime = 30.0 / 86400;
    form.Position = kPositionAtStart;
    form.UseTax = true;
    form.UseTax2 = true;
    editor.CalculateAiringPrice(form);
    EXPECT_DOUBLE_EQ(form.Price, 720); // 2 × 30 s × 10 × 120 %
    // Both tax switches add 18 % and 5 % on top of the price, which gives the 1.23 factor.
    EXPECT_DOUBLE_EQ(form.Total, 720 * 1.23);
    form.UseWords = true;
    form.Words = 20;
    // With UseWords the word tariff replaces the per-second one: 2 airings × 20 words × 3 × 1.2 =
    // 144.
    editor.CalculateAiringPrice(form);
    EXPECT_DOUBLE_EQ(form.Price, 2 * 20 * 3 * 1.2);
    // Unticking VAT takes it to 0 and lowers the total.
    const double total = form.Total;
    form.UseTax = false;
    editor.Recalculate(form);
    EXPECT_EQ(form.Tax, 0);
    EXPECT_LT(form.Total, total);
}

TEST_F(CardEditorTest, FilesGiveTheNameWhenThereIsNoneAndTheLength)
{
    Load();
    TCardEditor editor(*store, rates);
    ASSERT_TRUE(editor.Open(NewCard(), false));
    TCardForm form = editor.Load(0);
    TFileItem a;
    a.Path = u"/x/a.wav"_s;
    a.Title = u"Song: one?"_s;
    a.Time = 10.0 / 86400;
    TFileItem b = a;
    b.Title = u"two"_s;
    b.Time = 5.0 / 86400;
    editor.FilesChanged(form, {a, b});
    // With no name yet, the first file's title becomes the name, without the characters a file
    // name cannot hold. So "Song: one?" becomes "Song one". The length is the sum of both files,
    // 10 s + 5 s.
    EXPECT_EQ(form.Name, u"Song one"_s);
    EXPECT_NEAR(form.FilesTime * 86400, 15, 1e-6);
    form.Name = u"kept"_s;
    editor.FilesChanged(form, {b});
    // A name already filled in is kept. FilesCount follows the latest file list.
    EXPECT_EQ(form.Name, u"kept"_s);
    EXPECT_EQ(editor.Card().FilesCount, 1);
}

TEST_F(CardEditorTest, ACardEditedFromTheTrashOrTheSearchIsWrittenThereToo)
{
    Write(u"base"_s, 1);
    TCardRec trashed;
    trashed.Loaded = true;
    trashed.Description = u"old"_s;
    trashed.Priority = 1; // the same as a base card: never renumbered while in the trash
    const QString file = context.Folders.TrashFolder + u"old.card"_s;
    ASSERT_TRUE(WriteCard(file, trashed));
    Load();
    // The search fills the Found collection, so the trashed card is now in both Trash and Found.
    ASSERT_TRUE(store->Search(ciDescription, u"old"_s, TCardSearchScope::Everywhere));
    TCardEditor editor(*store, rates);
    ASSERT_TRUE(editor.Open(store->Collection(TCollection::Trash).at(0), true));
    TCardForm form = editor.Load(0);
    form.Contract = u"K-1"_s;
    QString message;
    ASSERT_TRUE(editor.Save(form, &message)) << message.toStdString();
    // Saving a trashed card writes its file in the trash and updates both lists. The base still
    // holds only its one card, so nothing moved there.
    EXPECT_EQ(store->Collection(TCollection::Base).size(), 1);
    EXPECT_EQ(store->Collection(TCollection::Trash).at(0).Contract, u"K-1"_s);
    EXPECT_EQ(store->Collection(TCollection::Found).at(0).Contract, u"K-1"_s);
    EXPECT_EQ(store->Collection(TCollection::Trash).at(0).Priority, 1);
    TCardRec read;
    ASSERT_TRUE(ReadCard(file, read, context.Cards.Env()));
    EXPECT_EQ(read.Contract, u"K-1"_s);
}

TEST_F(CardEditorTest, CopyRefusesATakenNameAndNeverPointsAtTheSource)
{
    const QString source = Write(u"Source"_s, 1, {{0.5, Day(2026, 12, 20)}});
    Write(u"Other"_s, 2);
    Load();
    const QByteArray before = FileBytes(source);
    TCardRec copy;
    QString message;
    // Names are compared exactly, so "Other" is taken and refused.
    EXPECT_FALSE(PrepareCardCopy(*store, source, u"Other"_s, copy, &message));
    EXPECT_EQ(message, u"Уже существует карточка с таким названием !!!"_s);
    ASSERT_TRUE(PrepareCardCopy(*store, source, u"other"_s, copy, &message)); // letter case counts
    EXPECT_EQ(copy.Description, u"other"_s);
    EXPECT_EQ(copy.MaskTimes.size(), 1);
    // The copy has no file name, so saving it as a new card cannot write over the source.
    EXPECT_TRUE(copy.FileName.isEmpty());

    TCardEditor editor(*store, rates);
    ASSERT_TRUE(editor.Open(copy, false));
    ASSERT_TRUE(editor.Save(editor.Load(0), &message)) << message.toStdString();
    EXPECT_NE(editor.Card().FileName, source);
    EXPECT_EQ(FileBytes(source), before);
    // The base now holds Source, Other and the new copy.
    EXPECT_EQ(store->Collection(TCollection::Base).size(), 3);
}

TEST_F(CardEditorTest, TheWindowStateIsKeptInItsOwnSection)
{
    TCardWindowState state;
    LoadCardWindowState(context.Files, state);
    // With nothing saved yet, the defaults are the first page and filter 0.
    EXPECT_EQ(state.ActivePage, u"TabSheet1"_s);
    EXPECT_EQ(state.LastFilterIndex, 0);
    state.ShowCmd = 3;
    state.NormPos = QRect(10, 20, 600, 400);
    state.ActivePage = u"TabSheet4"_s;
    state.LastFolder = u"/music"_s;
    state.LastFilterIndex = 2;
    state.TimeListWidths = {30, 80, 90, 100, 60};
    ASSERT_TRUE(SaveCardWindowState(context.Files, state));
    TIniFile32 ini(context.Files.ProgramSettings);
    // NormPos is written as left, top, right, bottom: 10 + 600 = 610 and 20 + 400 = 420.
    EXPECT_EQ(ini.ReadString(u"Card", u"NormPos", {}), u"10,20,610,420"_s);
    EXPECT_EQ(ini.ReadString(u"Card", u"PControl_ActivePage", {}), u"TabSheet4"_s);
    TCardWindowState back;
    // The widths are filled with ones first, so the check proves that loading replaces them.
    back.TimeListWidths = {1, 1, 1, 1, 1};
    LoadCardWindowState(context.Files, back);
    EXPECT_EQ(back.NormPos, state.NormPos);
    EXPECT_EQ(back.ShowCmd, 3);
    EXPECT_EQ(back.LastFolder, u"/music"_s);
    EXPECT_EQ(back.LastFilterIndex, 2);
    EXPECT_EQ(back.TimeListWidths, state.TimeListWidths);
    ini.WriteString(u"Card", u"PControl_ActivePage", u"Nonsense"_s);
    ASSERT_TRUE(ini.UpdateFile());
    LoadCardWindowState(context.Files, back);
    // An unknown page name falls back to TabSheet1.
    EXPECT_EQ(back.ActivePage, u"TabSheet1"_s);
}

} // namespace
