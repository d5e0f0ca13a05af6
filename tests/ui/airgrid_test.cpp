// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "database/cardbase.h"
#include "basefolders.h"
#include "database/startup.h"
#include "foundations/settingsstore.h"
#include "foundations/timetext.h"
#include "foundations/translation.h"
#include "foundations/valueformat.h"
#include "models/basestore.h"
#include "scheduling/schedulestate.h"
#include "ui/airgrid/airgridview.h"
#include "ui/airgrid/freetime.h"
#include "ui/common/windowtexts.h"

#include "englishtexts.h"
#include "scriptedinteraction.h"
#include "toolbarsfit.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QSpinBox>
#include <QTimer>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

using namespace spotrel;
using namespace Qt::StringLiterals;

namespace {

// A date as the day count used by the schedule, through DateToDays.
double Day(int y, int m, int d) { return DateToDays(QDate(y, m, d)); }
// 2 March 2026 is a Monday. The grid is opened on it, so it becomes row 0.
double Monday() { return Day(2026, 3, 2); }
// The stored value of an "hh:mm:ss" text. The result is dereferenced without a check, so the text
// must parse.
double At(const char16_t *text) { return *ParseTimeText(QStringView(text)); }

// A week of four one-minute blocks a day; a card of 40 s sits in Monday 08:00.
class AirGridWindowTest : public ::testing::Test
{
protected:
    // Holds the base folders for each test.
    QTemporaryDir tmp;
    TProgramContext context;
    std::unique_ptr<TBaseStore> store;
    // Records the questions and messages the window shows, and supplies the answers queued in its
    // answers list.
    test::ScriptedInteraction ui;
    // Path of the card that already airs on Monday 08:00, read back by the view-mode test.
    QString other;

    // The order matters. Folders come first, then translation from the program settings. Blocks
    // are set before the store loads. The card is written before Reload so the store sees it, and
    // the grid options are saved last so each window opened later reads them.
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        test::UseEmptyBaseFolders(context, tmp);
        InitTranslation(tmp.path(), context.Files.ProgramSettings);
        // Four start times, each turned into a block, give the grid its four columns.
        context.Lists.StartTimes = {u"08:00:00"_s, u"08:30:00"_s, u"09:00:00"_s, u"12:00:00"_s};
        for (const QString &t : context.Lists.StartTimes) {
            TBlockRec b;
            b.BlockTime = *ParseTimeText(t);
            // Durations are fractions of a day: 60/86400 is one minute, the most a block holds.
            b.MaxSize = 60 / 86400.0;
            ScheduleOf(context).Blocks.append(b);
        }
        TCardRec card;
        card.Loaded = true;
        card.Description = u"other"_s;
        card.Priority = 1;
        // 40 s leaves 20 s of Monday 08:00 free, too little for the 30 s card used by the marking
        // test.
        card.FilesTime = 40 / 86400.0;
        // A single airing at Monday 08:00, given as time and date.
        card.MaskTimes = {{At(u"08:00:00"), Monday()}};
        other = context.Folders.CardFolder + u"other.card"_s;
        ASSERT_TRUE(WriteCard(other, card));
        store = std::make_unique<TBaseStore>(context);
        ASSERT_TRUE(store->Reload(ui));
        TAirGridOptions options;
        // A seven-day interval gives seven rows. The cell size is checked later after the window
        // writes it back.
        options.GridInterval = 7;
        options.CellSize = 24;
        ASSERT_TRUE(SaveAirGridOptions(context.Files.ProgramSettings, options));
    }
    // Keeps a language chosen by one test from reaching the next.
    void TearDown() override { ResetTranslation(); }

    // Sends a mouse event straight to the widget. The changing button is NoButton for moves and
    // Left otherwise. buttons gives the held state: Left while pressing or dragging, NoButton
    // after a release.
    static void Press(QWidget *w, QEvent::Type type, QPoint at, Qt::MouseButtons buttons,
                      Qt::KeyboardModifiers modifiers = {})
    {
        QMouseEvent event(type, at, w->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          buttons, modifiers);
        QApplication::sendEvent(w, &event);
    }
    // Cell centre in viewport coordinates; row is the day, column is the block.
    static QPoint Centre(TAirGridView *grid, int row, int column) { return grid->CellRect(row, column).center(); }
    // A point of the cell away from the cross of a mark.
    static QPoint Edge(TAirGridView *grid, int row, int column)
    {
        // Two pixels in from the left at mid-height. The point lies off the cross drawn through a
        // marked cell, so it samples the cell's fill colour.
        const QRect r = grid->CellRect(row, column);
        return {r.left() + 2, r.center().y()};
    }
};

TEST_F(AirGridWindowTest, MarkingAWeekByMouseAndKeysWritesThePlan)
{
    TCardRec card;
    card.Description = u"new spot"_s;
    card.FilesTime = 30 / 86400.0;
    card.FileName = context.Folders.CardFolder + u"new spot.card"_s;
    // Given a card, the window works in marking mode. An empty OpenProblem means it may be opened
    // for it.
    TFreeTime window(*store, ui, &card);
    ASSERT_TRUE(window.OpenProblem().isEmpty());
    window.Open(Monday());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The title holds the description and the card's length as hh:mm:ss.
    EXPECT_EQ(window.windowTitle(), u"Эфирная сетка - new spot - [00:00:30]"_s);
    TAirGridView *grid = window.Grid();
    QWidget *vp = grid->viewport();
    // Seven rows from the interval, four columns from the blocks.
    ASSERT_EQ(window.Model().RowCount(), 7);
    ASSERT_EQ(window.Model().ColumnCount(), 4);

    // Monday 08:00 holds 40 s of a one-minute block: the card's 30 s would not fit.
    // (The selection, tinted, is moved away first.)
    Press(vp, QEvent::MouseButtonPress, Centre(grid, 6, 3), Qt::LeftButton);
    // Clicking Sunday 12:00 moves the selection off Monday 08:00, so the selection tint does not
    // change the colours sampled below.
    Press(vp, QEvent::MouseButtonRelease, Centre(grid, 6, 3), Qt::NoButton);
    QImage shot = vp->grab().toImage();
    // 40 s used plus 30 s needed is 70 s, more than the 60 s block, so the cell shows as
    // overloaded. An empty block is white.
    EXPECT_EQ(shot.pixelColor(Edge(grid, 0, 0)), QColor(0xFF, 0x80, 0x80));
    EXPECT_EQ(shot.pixelColor(Edge(grid, 0, 1)), QColor(Qt::white));

    // Drag over five days of all four blocks and invert the selection with Space: 20 airings.
    Press(vp, QEvent::MouseButtonPress, Centre(grid, 0, 0), Qt::LeftButton);
    // The drag passes through an inner cell and ends at Friday 12:00. The selection is columns 0
    // to 3 and rows 0 to 4, QRect(0, 0, 4, 5): 4 × 5 = 20 cells.
    Press(vp, QEvent::MouseMove, Centre(grid, 2, 2), Qt::LeftButton);
    Press(vp, QEvent::MouseMove, Centre(grid, 4, 3), Qt::LeftButton);
    Press(vp, QEvent::MouseButtonRelease, Centre(grid, 4, 3), Qt::NoButton);
    EXPECT_EQ(window.Model().Selection(), QRect(0, 0, 4, 5));
    grid->setFocus();
    // Nothing was marked, so inverting the selection marks all 20 cells.
    QTest::keyClick(grid, Qt::Key_Space);
    auto *airings = window.findChild<QLabel *>(u"AiringsLabel"_s);
    ASSERT_TRUE(airings);
    EXPECT_EQ(airings->text(), u"20"_s);

    // A double click on Saturday 12:00 adds one, a second one takes it away again;
    // Shift+Space clears the selection, Ctrl+Space marks it.
    Press(vp, QEvent::MouseButtonPress, Centre(grid, 5, 3), Qt::LeftButton);
    // Saturday 12:00 is selected first. Each double click then toggles its mark: 21, then 20
    // again.
    Press(vp, QEvent::MouseButtonRelease, Centre(grid, 5, 3), Qt::NoButton);
    Press(vp, QEvent::MouseButtonDblClick, Centre(grid, 5, 3), Qt::LeftButton);
    EXPECT_EQ(airings->text(), u"21"_s);
    Press(vp, QEvent::MouseButtonDblClick, Centre(grid, 5, 3), Qt::LeftButton);
    EXPECT_EQ(airings->text(), u"20"_s);
    // Down moves to Sunday 12:00. Marking and then clearing it leaves the count at 20 and the cell
    // unmarked.
    QTest::keyClick(grid, Qt::Key_Down);
    QTest::keyClick(grid, Qt::Key_Space, Qt::ControlModifier);
    QTest::keyClick(grid, Qt::Key_Space, Qt::ShiftModifier);
    EXPECT_EQ(airings->text(), u"20"_s);
    EXPECT_FALSE(window.Model().IsMarked(6, 3));

    // The marked overloaded cell keeps its colour and carries the black cross.
    Press(vp, QEvent::MouseButtonPress, Centre(grid, 6, 0), Qt::LeftButton);
    // The selection is moved off Monday 08:00 again before the screenshot.
    Press(vp, QEvent::MouseButtonRelease, Centre(grid, 6, 0), Qt::NoButton);
    shot = vp->grab().toImage();
    EXPECT_EQ(shot.pixelColor(Edge(grid, 0, 0)), QColor(0xFF, 0x80, 0x80));
    // The centre of a marked cell is where its cross is drawn.
    EXPECT_EQ(shot.pixelColor(Centre(grid, 1, 1)), QColor(Qt::black));
    auto *spots = window.findChild<QTreeWidget *>(u"SpotList"_s);
    // Selecting Monday 08:00 lists its spots: the existing card and the card being planned.
    Press(vp, QEvent::MouseButtonPress, Centre(grid, 0, 0), Qt::LeftButton);
    Press(vp, QEvent::MouseButtonRelease, Centre(grid, 0, 0), Qt::NoButton);
    ASSERT_EQ(spots->topLevelItemCount(), 2);
    // 40 s plus 30 s is 70 s, so 00:01:10 are used. 60 − 70 gives −10 s free.
    EXPECT_EQ(window.findChild<QLabel *>(u"UsedLabel"_s)->text(), u"00:01:10"_s);
    // Overloaded by 10 s: shown below zero, not clamped to a block that looks just full.
    EXPECT_EQ(window.findChild<QLabel *>(u"FreeLabel"_s)->text(), u"-00:00:10"_s);

    window.findChild<QPushButton *>(u"OkBtn"_s)->click();
    EXPECT_EQ(window.result(), QDialog::Accepted);
    // The marked airings, ordered by date and time: Monday 08:00 first, Friday (Monday + 4) 12:00
    // last.
    const TCardTimeRecArray plan = window.Plan();
    ASSERT_EQ(plan.size(), 20);
    EXPECT_EQ(plan.first().Date, Monday());
    EXPECT_EQ(TimeText(plan.first().Time), u"08:00:00"_s);
    EXPECT_EQ(plan.last().Date, Monday() + 4);
    EXPECT_EQ(TimeText(plan.last().Time), u"12:00:00"_s);
    // Accepting with OK asks nothing.
    EXPECT_TRUE(ui.asked.isEmpty());
    // The window's options went into the settings file.
    EXPECT_EQ(TIniFile32(context.Files.ProgramSettings).ReadInteger(u"FreeTime", u"CellSize_Value", 0), 24);
}

// Without a card, the window only views. Marking controls are hidden, and double clicks neither
// mark nor modify. Reordering spots in a block is still a change that OK saves.
TEST_F(AirGridWindowTest, ViewModeReordersAndClosingAsksAboutChanges)
{
    // A second card of priority 2 and 10 s in the same block, so Monday 08:00 holds two spots.
    TCardRec second;
    second.Loaded = true;
    second.Description = u"second"_s;
    second.Priority = 2;
    second.FilesTime = 10 / 86400.0;
    second.MaskTimes = {{At(u"08:00:00"), Monday()}};
    ASSERT_TRUE(WriteCard(context.Folders.CardFolder + u"second.card"_s, second));
    // Reloaded so the store includes the second card.
    ASSERT_TRUE(store->Reload(ui));

    TFreeTime window(*store, ui, nullptr);
    window.Open(Monday());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.windowTitle(), u"Эфирная сетка"_s);
    EXPECT_FALSE(window.findChild<QWidget *>(u"MarkToolBar"_s)->isVisible());
    EXPECT_FALSE(window.findChild<QWidget *>(u"PlacementBox"_s)->isVisible());
    TAirGridView *grid = window.Grid();
    Press(grid->viewport(), QEvent::MouseButtonDblClick, Centre(grid, 0, 1), Qt::LeftButton);
    EXPECT_FALSE(window.Model().IsMarked(0, 1));
    EXPECT_FALSE(window.Model().Modified());

    // A press alone selects the cell and fills the spot list.
    Press(grid->viewport(), QEvent::MouseButtonPress, Centre(grid, 0, 0), Qt::LeftButton);
    auto *spots = window.findChild<QTreeWidget *>(u"SpotList"_s);
    ASSERT_EQ(spots->topLevelItemCount(), 2);
    // Moving the second row up puts "second" first. Column 4 shows the description.
    spots->setCurrentItem(spots->topLevelItem(1));
    window.findChild<QPushButton *>(u"SpotUpBtn"_s)->click();
    EXPECT_EQ(spots->topLevelItem(0)->text(4), u"second"_s);

    // Esc with changes asks; No keeps the window open.
    ui.answers = {mrNo};
    // With No queued, the question is answered No and the window stays open.
    QTest::keyClick(&window, Qt::Key_Escape);
    ASSERT_EQ(ui.asked.size(), 1);
    EXPECT_EQ(ui.asked.at(0), u"Были сделаны изменения. Закрыть без сохранения?"_s);
    EXPECT_TRUE(window.isVisible());

    // Enter is OK: the other card's airing is written with its new priority.
    QTest::keyClick(&window, Qt::Key_Return);
    EXPECT_EQ(window.result(), QDialog::Accepted);
    TCardRec read;
    // The other card was pushed to second place, and its airing now carries priority 2.
    ASSERT_TRUE(ReadCard(other, read, context.Cards.Env()));
    ASSERT_EQ(read.MaskTimes.size(), 1);
    EXPECT_TRUE(read.MaskTimes.at(0).PrioritySet);
    EXPECT_EQ(read.MaskTimes.at(0).Priority, 2);
}

TEST_F(AirGridWindowTest, FillMasterFromTheKeyMarksByItsRules)
{
    TCardRec card;
    card.Description = u"filled"_s;
    card.FilesTime = 30 / 86400.0;
    TFreeTime window(*store, ui, &card);
    window.Open(Monday());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The grid needs focus so that the F key reaches it.
    window.Grid()->setFocus();
    bool seen = false;
    // The fill master is modal: it is filled in and confirmed once it shows.
    QTimer::singleShot(0, [&seen] {
        auto *form = qobject_cast<TFillMasterForm *>(QApplication::activeModalWidget());
        if (!form)
            return;
        seen = true;
        EXPECT_EQ(form->windowTitle(), u"Мастер заполнения медиаплана"_s);
        form->findChild<QCheckBox *>(u"ExcludeDay1Check"_s)->setChecked(true); // no Mondays
        form->findChild<QCheckBox *>(u"LeastFilledCheck"_s)->setChecked(true);
        form->findChild<QCheckBox *>(u"CountCheck"_s)->setChecked(true);
        form->findChild<QSpinBox *>(u"CountEdit"_s)->setValue(5);
        form->findChild<QPushButton *>(u"OkBtn"_s)->click();
    });
    // F opens the fill master. The call returns once the master is closed.
    QTest::keyClick(window.Grid(), Qt::Key_F);
    ASSERT_TRUE(seen);
    EXPECT_EQ(window.findChild<QLabel *>(u"AiringsLabel"_s)->text(), u"5"_s);
    // The five emptiest blocks after Monday, by date and time: Tuesday's four, then Wednesday 08:00.
    for (int c = 0; c < 4; ++c)
        EXPECT_TRUE(window.Model().IsMarked(1, c)) << c;
    // With Mondays excluded and every other block empty, ties go by date and time. Tuesday's four
    // blocks come first, then Wednesday 08:00 as the fifth.
    EXPECT_TRUE(window.Model().IsMarked(2, 0));
    // Monday 08:30 is empty but excluded, so it stays unmarked.
    EXPECT_FALSE(window.Model().IsMarked(0, 1));
    EXPECT_TRUE(window.Model().Modified());
}

TEST_F(AirGridWindowTest, TheFillMastersPeriodNeverEndsBeforeItStarts)
{
    // The period initially runs from Monday to Sunday.
    TFillMasterForm form(*store, Monday(), Monday() + 6);
    auto *start = form.findChild<QDateEdit *>(u"FillStartDate"_s);
    auto *stop = form.findChild<QDateEdit *>(u"FillStopDate"_s);
    ASSERT_TRUE(start && stop);
    stop->setDate(QDate(2026, 3, 1)); // the day before the start
    // A stop set before the start is raised to the start.
    EXPECT_EQ(form.Request().Stop, Monday());
    start->setDate(QDate(2026, 3, 20)); // a start after the stop takes the stop along
    EXPECT_EQ(form.Request().Start, Day(2026, 3, 20));
    EXPECT_EQ(form.Request().Stop, Day(2026, 3, 20));
    start->setDate(QDate(2026, 3, 10)); // an earlier start leaves a later stop alone
    stop->setDate(QDate(2026, 3, 12));
    EXPECT_EQ(form.Request().Stop, Day(2026, 3, 12));
}

TEST_F(AirGridWindowTest, EveryMarkingCommandShowsAtTheDefaultSize)
{
    TCardRec card;
    card.Description = u"spot"_s;
    card.FilesTime = 30 / 86400.0;
    TFreeTime window(*store, ui, &card);
    window.Open(Monday());
    window.resize(1200, 800); // the size it takes on a screen large enough
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // CrowdedToolBars lists toolbars whose commands do not all show. An empty list means every
    // command is visible at 1200 × 800.
    EXPECT_EQ(test::CrowdedToolBars(&window), QStringList());
}

// A value and its label show only while the box that sets it is ticked.
TEST_F(AirGridWindowTest, SpotPlaceDialogShowsAValueWithItsLabelOnlyWhenTicked)
{
    // Priority is set and position is not, so only the priority value and its label start visible.
    TGridSpot spot;
    spot.PrioritySet = true;
    spot.Priority = 4;
    TCardTimeProp dialog(spot);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    const auto shown = [&dialog](const char *name) {
        return dialog.findChild<QWidget *>(QLatin1String(name))->isVisible();
    };
    EXPECT_TRUE(shown("PriorityEdit"));
    EXPECT_TRUE(shown("PriorityEditLab"));
    EXPECT_FALSE(shown("PositionBox"));
    EXPECT_FALSE(shown("PositionBoxLab"));
    // Clicking goes through the same toggle path a user takes. Afterwards the dialog reports the
    // new state of both boxes.
    dialog.findChild<QCheckBox *>(u"PositionSetCheck"_s)->click();
    dialog.findChild<QCheckBox *>(u"PrioritySetCheck"_s)->click();
    EXPECT_TRUE(shown("PositionBox"));
    EXPECT_TRUE(shown("PositionBoxLab"));
    EXPECT_FALSE(shown("PriorityEdit"));
    EXPECT_FALSE(shown("PriorityEditLab"));
    EXPECT_FALSE(dialog.PrioritySet());
    EXPECT_TRUE(dialog.PositionSet());
}

TEST_F(AirGridWindowTest, ForbiddenEditingHidesOk)
{
    // Changed after SetUp but before the window is built, which is when the window is expected to
    // hide OK.
    context.Settings.DoNotEditCards_Chk_Checked = true;
    TCardRec card;
    card.Description = u"x"_s;
    TFreeTime window(*store, ui, &card);
    window.Open(Monday());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_FALSE(window.findChild<QPushButton *>(u"OkBtn"_s)->isVisible());
}

} // namespace

// Chosen in English, the grid, its spot dialog and its fill master show no
// Russian caption, and neither do the texts the window writes while it works.
TEST_F(AirGridWindowTest, InEnglishNothingRussianIsLeft)
{
    // Chosen confirms the English file was found and selected. Without it, every comparison below
    // would run against Russian texts.
    test::ShippedEnglish english;
    ASSERT_TRUE(english.Chosen());

    TCardRec card;
    card.Description = u"new spot"_s;
    card.FilesTime = 30 / 86400.0;
    TFreeTime window(*store, ui, &card);
    window.Open(Monday());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // RussianCaptions gives an empty string when no caption contains Russian text.
    EXPECT_EQ(test::RussianCaptions(&window), "");
    EXPECT_EQ(window.windowTitle(), u"Air grid - new spot - [00:00:30]"_s);
    // Row headers show the date as dd.MM.yyyy with the English weekday in brackets.
    EXPECT_EQ(window.Model().RowHeader(0), u"02.03.2026 [Mon]"_s);
    EXPECT_EQ(window.findChild<QComboBox *>(u"GridTempletBox"_s)->itemText(0), u"Whole grid"_s);
    EXPECT_EQ(window.findChild<QAction *>(u"InvertAction"_s)->toolTip(), u"Invert the selected blocks (Space)"_s);

    // The other card's spot in Monday 08:00, its position named in English.
    TAirGridView *grid = window.Grid();
    Press(grid->viewport(), QEvent::MouseButtonPress, Centre(grid, 0, 0), Qt::LeftButton);
    Press(grid->viewport(), QEvent::MouseButtonRelease, Centre(grid, 0, 0), Qt::NoButton);
    auto *spots = window.findChild<QTreeWidget *>(u"SpotList"_s);
    ASSERT_EQ(spots->topLevelItemCount(), 1);
    // Column 1 shows the spot's position. The existing card sets none, which is named "Anywhere".
    EXPECT_EQ(spots->topLevelItem(0)->text(1), u"Anywhere"_s);
    spots->setCurrentItem(spots->topLevelItem(0));

    std::string dialogLeft;
    QString dialogTitle;
    // Queues a one-shot check for the next modal dialog. It records the title and any Russian
    // captions, then closes the dialog with Esc. Each singleShot fires once, so it must be queued
    // again before every command that opens a dialog.
    const auto inspectNext = [&] {
        QTimer::singleShot(0, [&] {
            QWidget *dialog = QApplication::activeModalWidget();
            if (!dialog)
                return;
            dialogTitle = dialog->windowTitle();
            dialogLeft = test::RussianCaptions(dialog);
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
    };
    inspectNext();
    window.findChild<QPushButton *>(u"SpotPropsBtn"_s)->click();
    EXPECT_EQ(dialogTitle, u"Position in the block"_s);
    EXPECT_EQ(dialogLeft, "");
    inspectNext();
    window.findChild<QAction *>(u"FillMasterAction"_s)->trigger();
    EXPECT_EQ(dialogTitle, u"Media plan fill master"_s);
    EXPECT_EQ(dialogLeft, "");

    // A mark, then Esc: the question is asked in English.
    window.findChild<QAction *>(u"InvertAction"_s)->trigger();
    ui.answers = {mrNo};
    QTest::keyClick(&window, Qt::Key_Escape);
    // The last question is taken, since earlier steps may have asked others.
    ASSERT_FALSE(ui.asked.isEmpty());
    EXPECT_EQ(ui.asked.last(), u"Changes were made. Close without saving?"_s);
}
