// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "ui/mainwindow/cardspage.h"
#include "basefolders.h"

#include "database/startup.h"
#include "foundations/userinteraction.h"
#include "foundations/valueformat.h"

#include "scriptedinteraction.h"
#include "testfiles.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QDrag>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QSplitter>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>

using namespace spotrel;
using namespace Qt::StringLiterals;

namespace {

using test::ScriptedInteraction;

// Each test gets a temporary folder with empty base folders, a scripted interaction that records
// questions and messages, and a store built here. The page is built only in Open, after the test
// has written its cards. Members are destroyed in reverse order (page, store, ui, context, tmp),
// so the page and store go before the folders they use.
class CardsPageTest : public ::testing::Test
{
protected:
    QTemporaryDir tmp;
    TProgramContext context;
    // Records each question in asked and each message in told. It replays answers in order; the
    // first test expects a question to go ahead once the queued answers are used up.
    ScriptedInteraction ui;
    std::unique_ptr<TBaseStore> store;
    std::unique_ptr<TCardsPage> page;

    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        test::UseEmptyBaseFolders(context, tmp);
        // Three columns in this order: Number, Description and Group. Column 1 is therefore the
        // description cell that DragRow aims at, and column 2 is the group cell checked for the
        // group colour.
        context.Lists.CardColumns = {{ciNumber, 100, {}}, {ciDescription, 100, {}}, {ciGroup, 100, {}}};
        // The store is built before any card exists; cards written later reach it through the
        // Reload in Open.
        store = std::make_unique<TBaseStore>(context);
    }

    // Writes one card file and returns its path. The description is also the file name, so
    // descriptions within a test must be distinct and valid as file names. A nonzero start adds
    // one mask time whose second value is the whole part of start: 45000.7 gives {0.5, 45000}.
    QString Write(const QString &description, int priority, const QString &group = {}, double start = 0)
    {
        TCardRec card;
        card.Loaded = true;
        card.Description = description;
        card.Priority = priority;
        card.Group = group;
        if (start != 0)
            card.MaskTimes.append({0.5, std::floor(start)});
        const QString file = context.Folders.CardFolder + description + u".card"_s;
        EXPECT_TRUE(WriteCard(file, card));
        return file;
    }

    // Reloads through a silent interaction, so that loading messages never land in ui.asked or
    // ui.told. Key clicks need an active window, so the wait must succeed before Refresh fills the
    // list.
    void Open()
    {
        TSilentInteraction quiet;
        ASSERT_TRUE(store->Reload(quiet));
        page = std::make_unique<TCardsPage>(*store, context.Settings, ui);
        page->resize(1000, 600);
        page->show();
        page->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(page.get()));
        page->Refresh();
    }

    // Descriptions in the model's row order, which is the order the current sort gives.
    QStringList Shown() const
    {
        QStringList out;
        for (int r = 0; r < page->Model()->rowCount(); ++r)
            out.append(page->Model()->CardAt(r).Description);
        return out;
    }

    // Sorted because selectedRows does not promise row order.
    QList<int> SelectedRows() const
    {
        QList<int> rows;
        for (const QModelIndex &i : page->List()->selectionModel()->selectedRows())
            rows.append(i.row());
        std::sort(rows.begin(), rows.end());
        return rows;
    }

    // Focuses the list first so that the key clicks that follow reach it. ClearAndSelect with Rows
    // drops any earlier selection, so SelectedRows then holds only this row.
    void Select(int row)
    {
        page->List()->setFocus();
        page->List()->selectionModel()->setCurrentIndex(page->List()->model()->index(row, 0),
                                                        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
};

// Cards are written b, a, c with priorities 2, 1, 3. The shown order a, b, c puts b on row 1.
TEST_F(CardsPageTest, DeleteAsksMovesToTheTrashAndSelectsTheRowThatWasCurrent)
{
    const QString b = Write(u"b"_s, 2);
    Write(u"a"_s, 1);
    Write(u"c"_s, 3);
    Open();
    Select(1);
    // Only the first question is answered No; the second Delete finds the queue empty and goes
    // ahead.
    ui.answers = {mrNo};
    QTest::keyClick(page->List(), Qt::Key_Delete);
    EXPECT_EQ(ui.asked, QStringList{u"Переместить выбранные карточки в архив?"_s});
    EXPECT_TRUE(QFile::exists(b)); // No cancels

    QTest::keyClick(page->List(), Qt::Key_Delete);
    EXPECT_FALSE(QFile::exists(b));
    EXPECT_EQ(Shown(), (QStringList{u"a"_s, u"c"_s}));
    // After b leaves, row 1 holds c and stays the selected row.
    EXPECT_EQ(SelectedRows(), QList<int>{1});
    EXPECT_TRUE(page->List()->hasFocus());

    // In the trash the same key deletes for good, after its own question.
    page->Selector()->setCurrentIndex(1);
    // Selector index 1 is the trash tab; only b is there.
    ASSERT_EQ(Shown(), QStringList{u"b"_s});
    Select(0);
    // The keypad minus acts as delete here too, and leads to the permanent-delete question.
    QTest::keyClick(page->List(), Qt::Key_Minus, Qt::KeypadModifier);
    EXPECT_EQ(ui.asked.last(), u"Удалить выбранные карточки БЕЗ возможности восстановления?");
    EXPECT_TRUE(Shown().isEmpty());
    // The trash folder ends up empty, so the card file is removed from disk rather than moved.
    EXPECT_TRUE(QDir(context.Folders.TrashFolder).entryList(QDir::Files).isEmpty());
}

// The prohibition is set before Open, so the page is built with its commands already disabled.
TEST_F(CardsPageTest, ProhibitionsDisableButtonsAndRefuseKeys)
{
    const QString a = Write(u"a"_s, 1);
    Write(u"b"_s, 2);
    context.Settings.DoNotEditCards_Chk_Checked = true;
    Open();
    EXPECT_FALSE(page->Command(u"DelBut"_s)->isEnabled());
    EXPECT_FALSE(page->Command(u"MoveUp"_s)->isEnabled());
    EXPECT_FALSE(page->Command(u"CheckBut"_s)->isEnabled());
    Select(1);
    QTest::keyClick(page->List(), Qt::Key_Delete);
    QTest::keyClick(page->List(), Qt::Key_Up, Qt::AltModifier);
    page->Command(u"DelBut"_s)->trigger(); // a disabled action does nothing either
    // None of the three attempts (Delete, Alt+Up and the disabled action) asks anything or touches
    // the file; the priority stays 1.
    EXPECT_TRUE(ui.asked.isEmpty());
    EXPECT_TRUE(QFile::exists(a));
    EXPECT_TRUE(test::FileBytes(a).contains("Priority=1"));

    context.Settings.DoNotEditCards_Chk_Checked = false;
    context.Settings.DoNotRestoreTrashCards_Chk_Checked = true;
    // Moves a to the trash through the store directly, so no question is recorded.
    ASSERT_TRUE(store->MoveToTrash({a}).Ok());
    page->Selector()->setCurrentIndex(1);
    EXPECT_TRUE(page->Command(u"RecoverBtn"_s)->isVisible());
    // On the trash tab the recover command is shown but disabled when restoring is forbidden.
    EXPECT_FALSE(page->Command(u"RecoverBtn"_s)->isEnabled());
    Select(0);
    // Calling Restore directly is refused as well: a stays in the trash without any question.
    page->Restore();
    EXPECT_TRUE(ui.asked.isEmpty());
    EXPECT_EQ(Shown(), QStringList{u"a"_s});
}

TEST_F(CardsPageTest, AltUpAndDownMoveTheSelectedRowsByPriority)
{
    const QString a = Write(u"a"_s, 1);
    const QString b = Write(u"b"_s, 2);
    Write(u"c"_s, 3);
    Open();
    // Sorting by the number column makes row order follow priority, so every move shows in Shown.
    page->SortBox()->setCurrentIndex(ciNumber);
    Select(2);
    // Alt+Up on c (priority 3) swaps it with b: c takes 2, b takes 3, and the selection follows c
    // to row 1.
    QTest::keyClick(page->List(), Qt::Key_Up, Qt::AltModifier);
    EXPECT_EQ(Shown(), (QStringList{u"a"_s, u"c"_s, u"b"_s}));
    EXPECT_EQ(SelectedRows(), QList<int>{1});
    EXPECT_TRUE(test::FileBytes(b).contains("Priority=3"));
    // The first row cannot go further up.
    Select(0);
    // a is on the first row; Alt+Up leaves its priority at 1.
    QTest::keyClick(page->List(), Qt::Key_Up, Qt::AltModifier);
    EXPECT_TRUE(test::FileBytes(a).contains("Priority=1"));
    // Alt+Down on a (row 0) swaps it with c, giving the order c, a, b.
    QTest::keyClick(page->List(), Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(Shown(), (QStringList{u"c"_s, u"a"_s, u"b"_s}));
    EXPECT_EQ(SelectedRows(), QList<int>{1});
}

// A press on one row, the pointer through the rows to another, the release:
// real mouse events on the list's viewport.
void DragRow(QTreeView *list, int from, const QList<int> &through, Qt::KeyboardModifiers mods = {})
{
    QWidget *viewport = list->viewport();
    // Aims at the centre of column 1's cell, the description column set up by the fixture.
    const auto centre = [list](int row) { return list->visualRect(list->model()->index(row, 1)).center(); };
    QTest::mousePress(viewport, Qt::LeftButton, mods, centre(from));
    for (const int row : through)
        QTest::mouseMove(viewport, centre(row));
    // Releases at the last point passed through, or at the press point when through is empty.
    QTest::mouseRelease(viewport, Qt::LeftButton, mods, centre(through.isEmpty() ? from : through.last()));
}

TEST_F(CardsPageTest, DraggingARowCarriesItsCardStepByStepToTheRowUnderThePointer)
{
    const QString a = Write(u"a"_s, 1);
    const QString b = Write(u"b"_s, 2);
    const QString c = Write(u"c"_s, 3);
    const QString d = Write(u"d"_s, 4);
    Open();
    page->SortBox()->setCurrentIndex(ciNumber);

    // Down two rows: each step exchanges places with the next card.
    DragRow(page->List(), 0, {1, 2});
    // a passes rows 1 and 2 one step at a time. Each step swaps it with its neighbour, so a goes
    // from 1 to 3 while b and c each move up one, to 1 and 2.
    EXPECT_EQ(Shown(), (QStringList{u"b"_s, u"c"_s, u"a"_s, u"d"_s}));
    EXPECT_EQ(SelectedRows(), QList<int>{2});
    EXPECT_TRUE(test::FileBytes(a).contains("Priority=3"));
    EXPECT_TRUE(test::FileBytes(b).contains("Priority=1"));
    EXPECT_TRUE(test::FileBytes(c).contains("Priority=2"));
    // Up three rows in a single jump of the pointer.
    DragRow(page->List(), 3, {0});
    // d jumps from row 3 to row 0 in one move of the pointer, and the result is the same as
    // stepping: d takes 1 and the others shift down, so a goes from 3 to 4.
    EXPECT_EQ(Shown(), (QStringList{u"d"_s, u"b"_s, u"c"_s, u"a"_s}));
    EXPECT_TRUE(test::FileBytes(d).contains("Priority=1"));
    EXPECT_TRUE(test::FileBytes(a).contains("Priority=4"));

    // Refused: editing forbidden, and outside the base tab.
    const QByteArray before = test::FileBytes(d);
    context.Settings.DoNotEditCards_Chk_Checked = true;
    // The setting changes after Open, so the page is told to re-read it before the drag.
    page->UpdateCommands();
    DragRow(page->List(), 0, {1, 2});
    EXPECT_EQ(Shown(), (QStringList{u"d"_s, u"b"_s, u"c"_s, u"a"_s}));
    EXPECT_EQ(test::FileBytes(d), before);
    context.Settings.DoNotEditCards_Chk_Checked = false;
    page->UpdateCommands();
    ASSERT_TRUE(store->MoveToTrash({b, c}).Ok());
    page->Selector()->setCurrentIndex(1);
    ASSERT_EQ(page->Model()->rowCount(), 2);
    const QStringList trash = Shown();
    // On the trash tab a drag reorders nothing and shows no message.
    DragRow(page->List(), 0, {1});
    EXPECT_EQ(Shown(), trash);
    EXPECT_TRUE(ui.told.isEmpty()) << ui.told.join(u'\n').toStdString();
}

TEST_F(CardsPageTest, CtrlDragOffersTheSelectedCardsFilesAsTempProOnlyPastNinePixels)
{
    // ProgramTemp points under tmp, and the offered Temp.pro is expected there.
    context.Folders.ProgramTemp = tmp.filePath(u"Temp/"_s);
    Write(u"a"_s, 1);
    Write(u"b"_s, 2);
    Open();
    page->SortBox()->setCurrentIndex(ciNumber);
    Select(0);
    QWidget *viewport = page->List()->viewport();
    const QPoint start = page->List()->visualRect(page->List()->model()->index(0, 1)).center();
    const QString proFile = context.Folders.ProgramTemp + u"Temp.pro"_s;

    QTest::mousePress(viewport, Qt::LeftButton, Qt::ControlModifier, start);
    // The diagonal (9, 9) must not start a drag while the straight (0, 10) must. A check on the
    // summed or straight-line distance would already start at (9, 9).
    QTest::mouseMove(viewport, start + QPoint(9, 9)); // not yet
    EXPECT_FALSE(QFile::exists(proFile));
    // No drag object exists yet, and no file has been written.
    EXPECT_EQ(page->List()->findChild<QDrag *>(), nullptr);
    QTest::mouseMove(viewport, start + QPoint(0, 10));
    EXPECT_TRUE(QFile::exists(proFile));
    // The offscreen platform ends a drag at once; the drag object, a child
    // of the list, still shows what it offered.
    const QDrag *drag = page->List()->findChild<QDrag *>();
    ASSERT_NE(drag, nullptr);
    // Only the temporary .pro file is offered, and only for copying; the card files themselves are
    // not offered.
    EXPECT_EQ(drag->mimeData()->urls(), QList<QUrl>{QUrl::fromLocalFile(proFile)});
    EXPECT_EQ(drag->supportedActions(), Qt::CopyAction);
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::ControlModifier, start + QPoint(0, 10));
    // The Ctrl press kept its row selected, and no card moved.
    EXPECT_EQ(SelectedRows(), QList<int>{0});
    EXPECT_EQ(Shown(), (QStringList{u"a"_s, u"b"_s}));
}

TEST_F(CardsPageTest, TreesFilterAndDrawTheSelectedNodeBoldInTheEntryColour)
{
    context.Lists.Groups = {{u"News"_s, 0x00FF00}};
    Write(u"news"_s, 1, u"News"_s);
    Write(u"plain"_s, 2);
    Open();
    context.Lists.Groups = {{u"News"_s, 0x00FF00}};
    page->Refresh();
    QTreeWidget *groups = page->GroupTree();
    // The root has two children: first the no-group node, then News.
    QTreeWidgetItem *root = groups->topLevelItem(0);
    ASSERT_EQ(root->childCount(), 2);
    EXPECT_EQ(root->child(0)->text(0), u"Без группы");
    // The News node's background is the group colour 0x00FF00, that is (0, 255, 0).
    EXPECT_EQ(root->child(1)->background(0).color(), QColor(0, 0xFF, 0));
    // Choosing a node filters the list to its cards and makes only that node bold.
    groups->setCurrentItem(root->child(0));
    EXPECT_EQ(Shown(), QStringList{u"plain"_s});
    EXPECT_TRUE(root->child(0)->font(0).bold());
    EXPECT_FALSE(root->font(0).bold());
    groups->setCurrentItem(root->child(1));
    EXPECT_EQ(Shown(), QStringList{u"news"_s});
    groups->setCurrentItem(root);
    // Choosing the root shows every card again.
    EXPECT_EQ(Shown().size(), 2);
    // The group cell takes the group's colour, the others the card's period colour.
    const QAbstractItemModel *view = page->List()->model();
    // Column 2 is the group column, so its cell takes the group colour.
    EXPECT_EQ(view->data(view->index(0, 2), Qt::BackgroundRole).value<QBrush>().color(), QColor(0, 0xFF, 0));
    EXPECT_EQ(view->data(view->index(0, 1), Qt::BackgroundRole).value<QBrush>().color(), QColor(0xFF, 0xDD, 0xDD));
    // The number cell in column 0 carries an icon.
    EXPECT_FALSE(view->data(view->index(0, 0), Qt::DecorationRole).value<QIcon>().isNull());
}

TEST_F(CardsPageTest, TabsShowTheirCommandsAndSearchFindsIntoItsTab)
{
    Write(u"Morning ABC"_s, 1);
    Write(u"evening"_s, 2);
    Open();
    auto *caption = page->findChild<QLabel *>(u"ListCaption"_s);
    // The caption names the base tab's active list.
    EXPECT_EQ(caption->text(), u"Список роликов - Основная база (активные)");
    EXPECT_TRUE(page->Command(u"MoveUp"_s)->isVisible());
    EXPECT_FALSE(page->Command(u"RecoverBtn"_s)->isVisible());
    // Selector index 2 is the search tab: the move and delete commands are hidden and the search
    // group is shown.
    page->Selector()->setCurrentIndex(2);
    EXPECT_FALSE(page->Command(u"MoveUp"_s)->isVisible());
    EXPECT_FALSE(page->Command(u"DelBut"_s)->isVisible());
    EXPECT_TRUE(page->findChild<QGroupBox *>(u"SearchGroup"_s)->isVisible());
    auto *value = page->findChild<QLineEdit *>(u"SearchValue"_s);
    QTest::keyClick(value, Qt::Key_Return); // an empty value is refused
    // An empty search value gives no results.
    EXPECT_TRUE(Shown().isEmpty());
    value->setText(u"abc"_s);
    // "abc" finds "Morning ABC", so the search ignores case.
    QTest::keyClick(value, Qt::Key_Return);
    EXPECT_EQ(Shown(), QStringList{u"Morning ABC"_s});
    // Shift+Delete empties the results after asking.
    Select(0);
    // Shift+Delete on the search tab asks once and clears only the results; the base still holds
    // both cards.
    QTest::keyClick(page->List(), Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(ui.asked, QStringList{u"Очистить результаты поиска?"_s});
    EXPECT_TRUE(Shown().isEmpty());
    EXPECT_EQ(store->Collection(TCollection::Base).size(), 2);
}

TEST_F(CardsPageTest, SwitchOnOffTakesTheOppositeOfTheFirstSelectedCard)
{
    const QString a = Write(u"a"_s, 1);
    const QString b = Write(u"b"_s, 2);
    ASSERT_TRUE(store->SetChecked({}, false).Ok());
    Open();
    // b is switched off through the store while the page is open; a stays as it was.
    ASSERT_TRUE(store->SetChecked({b}, false).Ok());
    page->List()->selectAll();
    // The first selected card is a, which is on, so every selected card is set off and the
    // selection is kept.
    page->Command(u"CheckBut"_s)->trigger();
    EXPECT_EQ(SelectedRows(), (QList<int>{0, 1}));
    for (const QString &file : {a, b}) {
        TCardRec card;
        ASSERT_TRUE(ReadCard(file, card, context.Cards.Env()));
        EXPECT_FALSE(card.Checked) << file.toStdString(); // "a" was on, so both go off
    }
}

TEST_F(CardsPageTest, FocusFoldingAndMissingFilesSelection)
{
    Write(u"a"_s, 1);
    const QString b = Write(u"b"_s, 2);
    TCardRec card;
    ASSERT_TRUE(ReadCard(b, card, context.Cards.Env()));
    // The entry points at a path that is never created, so card b refers to a missing file.
    TFileItem gone;
    gone.Path = tmp.filePath(u"gone.wav"_s);
    card.Files.append(gone);
    ASSERT_TRUE(WriteCard(b, card));
    Open();

    // Taking the focus without a selection selects the first row.
    page->findChild<QComboBox *>(u"ViewSortBox"_s)->setFocus();
    page->List()->clearSelection();
    page->List()->setFocus();
    EXPECT_EQ(SelectedRows(), QList<int>{0});

    // Exactly the rows with a missing file end up selected.
    page->Command(u"Button_ShowInvalid"_s)->trigger();
    // Only b, which has the missing file, is selected.
    EXPECT_EQ(SelectedRows(), QList<int>{1});

    // The fold button narrows the panel to 20 pixels and brings back its width.
    auto *splitter = page->findChild<QSplitter *>();
    ASSERT_NE(splitter, nullptr);
    // The panel's width is saved before folding so it can be compared after unfolding.
    const int before = splitter->sizes().at(0);
    // The first push button inside the splitter's first widget serves as the fold button.
    auto *fold = splitter->widget(0)->findChild<QPushButton *>();
    fold->click();
    EXPECT_EQ(splitter->sizes().at(0), 20);
    fold->click();
    EXPECT_EQ(splitter->sizes().at(0), before);
}

TEST_F(CardsPageTest, ANewColumnSetAppliesAtOnceAndKeepsItsWidths)
{
    Write(u"a"_s, 1);
    Open();
    // Changing the column set in the store reaches the open page without a Refresh: two columns,
    // with the widths and captions from the set.
    store->SetCardColumns({{ciContrAgent, 150, ColumnCaption(ciContrAgent)}, {ciDescription, 90, {}}});
    ASSERT_EQ(page->Model()->columnCount(), 2);
    EXPECT_EQ(page->List()->header()->sectionSize(0), 150);
    EXPECT_EQ(page->List()->model()->headerData(0, Qt::Horizontal).toString(), ColumnCaption(ciContrAgent));
    // Resizing a section writes its width back into context.Lists.CardColumns.
    page->List()->header()->resizeSection(0, 210);
    EXPECT_EQ(context.Lists.CardColumns.at(0).Width, 210); // written with the set at closing

    // The last column fills the rest of the list: its stretched width is not kept,
    // so that a column added after it still shows.
    ASSERT_GT(page->List()->header()->sectionSize(1), 300);
    // The stored width of the last column stays at its set value of 90.
    EXPECT_EQ(context.Lists.CardColumns.at(1).Width, 90);
    TColumnIDRecArray more = context.Lists.CardColumns;
    more.append({ciGroup, 100, {}});
    // A third column is added after the stretched one. Column 1 returns to 90, so column 2 starts
    // inside the viewport.
    store->SetCardColumns(more);
    EXPECT_EQ(page->List()->header()->sectionSize(1), 90);
    EXPECT_LT(page->List()->header()->sectionPosition(2), page->List()->viewport()->width());
}

TEST_F(CardsPageTest, AFoldedPanelIsStoredAndComesBackFolded)
{
    Write(u"a"_s, 1);
    Open();
    auto *splitter = page->findChild<QSplitter *>();
    ASSERT_NE(splitter, nullptr);
    // Splitter widgets 0, 1 and 2 are the section panel, the group panel and the list, as the
    // stored settings below show.
    splitter->setSizes({150, 140, 700});
    splitter->widget(0)->findChild<QPushButton *>()->click();
    // StoreState writes the folded width of 20 to SectionPanel_Width and the width before folding,
    // 150, to SectionWidth.
    page->StoreState(context.Settings);
    EXPECT_EQ(context.Settings.SectionPanel_Width, 20);
    EXPECT_EQ(context.Settings.SectionWidth, 150);
    EXPECT_EQ(context.Settings.GroupPanel_Width, 140);

    // The next start: folded, and unfolding gives the width it had.
    page = std::make_unique<TCardsPage>(*store, context.Settings, ui);
    page->resize(1000, 600);
    page->show();
    // Exposure is enough here because no key input follows.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    page->Refresh();
    splitter = page->findChild<QSplitter *>();
    EXPECT_EQ(splitter->sizes().at(0), 20);
    EXPECT_EQ(splitter->sizes().at(1), 140);
    splitter->widget(0)->findChild<QPushButton *>()->click();
    // Unfolding restores the 150 stored in SectionWidth.
    EXPECT_EQ(splitter->sizes().at(0), 150);
}

} // namespace
