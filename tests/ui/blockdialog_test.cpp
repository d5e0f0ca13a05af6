// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "ui/blockdialog/blockdialog.h"

#include "database/startup.h"
#include "foundations/textcodec.h"
#include "foundations/timetext.h"
#include "foundations/translation.h"
#include "foundations/userinteraction.h"
#include "models/basestore.h"
#include "playlists/fadetypes.h"
#include "scheduling/schedulestate.h"
#include "ui/common/timepicker.h"
#include "ui/common/windowtexts.h"
#include "ui/mainwindow/settingspanels.h"

#include "accessiblenames.h"
#include "englishtexts.h"
#include "scriptedinteraction.h"
#include "testfiles.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <functional>

using namespace spotrel;
using namespace Qt::StringLiterals;

namespace {

using test::ScriptedInteraction;

// Fixture for the block dialog tests: a temporary folder holds the settings files, the context
// carries the lists the dialog reads, and the scripted interaction records each question asked and
// returns prepared answers.
class BlockDialogTest : public ::testing::Test
{
protected:
    QTemporaryDir tmp;
    TProgramContext context;
    ScriptedInteraction ui;
    std::unique_ptr<TBaseStore> store;

    // Builds the lists the dialog's combo boxes are filled from. One fade type named "Джингл"
    // gives the start jingle type box the item at index 1, after the default item. Two base
    // sections give the base boxes "Джинглы" at index 1 and "Музыка" at index 2, after the "all
    // parts" item. The start presets are 08:00 and 08:30, and the only stop preset is 08:10.
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        TFileItem jingle;
        InitFileItem(jingle);
        jingle.FilePropType = u"Джингл"_s;
        context.FadeTypes.append(jingle);
        // Points every settings file into the temporary Ini folder. The folder is then created so
        // that files the dialog writes there, such as the time presets, can be saved.
        context.Files = SettingsFilesIn(tmp.filePath(u"Ini/"_s));
        QDir().mkpath(tmp.filePath(u"Ini"_s));
        InitTranslation(tmp.path(), context.Files.ProgramSettings); // the texts in Russian
        context.Lists.StartTimes = {u"08:00:00"_s, u"08:30:00"_s};
        context.Lists.StopTimes = {u"08:10:00"_s};
        TPriceRec price;
        InitEntry(price);
        price.Description = u"Утренний"_s;
        context.Lists.Prices = {price};
        for (const QString &name : {u"Джинглы"_s, u"Музыка"_s}) {
            TProListRec section;
            section.Description = name;
            context.MiniBase.append(section);
        }
        // The store is built last, so it sees the fade types, lists and sections filled in above.
        store = std::make_unique<TBaseStore>(context);
    }
    void TearDown() override { ResetTranslation(); }

    // Writes the lines as a CP1251 block file, reads it back through the same loader the program
    // uses, and makes the result the schedule's blocks. Tests therefore start from what a real
    // file yields, not from a record built by hand.
    void WriteBlockFile(const QStringList &lines)
    {
        test::PutBytes(context.Files.BlockSettings, test::Cp1251Lines(lines));
        TBlockRecArray blocks;
        ASSERT_TRUE(LoadBlocks(context.Files.BlockSettings, blocks));
        ScheduleOf(context).Blocks = blocks;
    }

    // Runs @p work on the next block dialog that opens (it runs modal), once.
    static void WhenOpen(std::function<void(TBlockSetProp &)> work, int tries = 100)
    {
        // The dialog runs modal, so the caller's next call blocks. The check is queued on a 5 ms
        // timer, and up to 100 retries give it time to appear. If no dialog ever shows, the
        // failure is reported instead of the test hanging.
        QTimer::singleShot(5, [work, tries] {
            auto *dialog = qobject_cast<TBlockSetProp *>(QApplication::activeModalWidget());
            // The "handled" flag makes a retry skip a dialog that work has already run on. A step
            // scheduled just before OK is pressed therefore waits for the next dialog, not the one
            // that is closing.
            if (!dialog || dialog->property("handled").toBool()) {
                if (tries > 0)
                    WhenOpen(work, tries - 1);
                else
                    ADD_FAILURE() << "no block dialog opened";
                return;
            }
            dialog->setProperty("handled", true);
            work(*dialog);
        });
    }
};

// Edits an existing block through the blocks panel and checks that the saved file is byte-for-byte
// what SaveBlocks writes for the expected record.
TEST_F(BlockDialogTest, ChangedSizeAndJinglesAreWrittenAsTheBlockFileStoresThem)
{
    WriteBlockFile({u"Version=2"_s, u"[PlayListSettings]"_s, u"Description=Утро"_s, u"BlockTime=08:30:00"_s,
                    u"BlockDay=2"_s, u"StartJinFile=TRUE"_s, u"StartJinFileName=C:\\Jingles\\Open.mp3"_s,
                    u"MusicMaxCount=2"_s});
    TBlocksPanel panel(*store, ui);
    // The file stores BlockDay=2, and the block shows on day tab 1, which is why the title uses
    // WeekDayName(1) and the expected record has BlockDay = 1.
    panel.Days()->setCurrentIndex(1);
    ASSERT_EQ(panel.List()->model()->rowCount(), 1);
    panel.List()->setCurrentIndex(panel.List()->model()->index(0, 0));

    const QString folder = tmp.filePath(u"Jingles/"_s);
    WhenOpen([&](TBlockSetProp &d) {
        EXPECT_EQ(d.Pages()->currentIndex(), 0);
        EXPECT_EQ(d.windowTitle(), u"Свойства эфирного блока - ["_s + WeekDayName(1) + u" 08:30:00]"_s);
        EXPECT_TRUE(d.Get<QRadioButton>(u"StartJinFileChoice"_s)->isChecked());
        // 00:03:30 is expected back as 210 / 86400 of a day (210 s), and as MaxSize=03:30 in the
        // file.
        d.Get<TSPTimePickerCustom>(u"MaxSize"_s)->SetText(u"00:03:30"_s);
        d.Get<QRadioButton>(u"StartJinDirChoice"_s)->click();
        d.Get<QLineEdit>(u"StartJinDir"_s)->setText(folder);
        // Index 1 is the one fade type, "Джингл", because index 0 is the default item.
        d.Get<QComboBox>(u"StartJinType"_s)->setCurrentIndex(1);
        d.Get<QRadioButton>(u"StopJinBaseChoice"_s)->click();
        // Index 2 is "Музыка": index 0 is the "all parts" item and index 1 is "Джинглы".
        d.Get<QComboBox>(u"StopJinBaseName"_s)->setCurrentIndex(2);
        d.Get<QRadioButton>(u"MusicBaseChoice"_s)->click();
        d.Get<TSPTimePickerCustom>(u"MinSize"_s)->SetText(u"00:04:00"_s);
        d.Get<QPushButton>(u"OkBtn"_s)->click();
    });
    // Neither the day nor the time changes, so saving needs no copy-or-move question.
    panel.EditSelected();
    EXPECT_TRUE(ui.asked.isEmpty()) << "the key did not change: no question";

    TBlockRec expected;
    expected.Description = u"Утро"_s;
    // Times are fractions of a day: 08:30 is 8.5 h / 24 ≈ 0.354.
    expected.BlockTime = 8.5 / 24;
    expected.BlockDay = 1;
    expected.StartJinFileName = u"C:\\Jingles\\Open.mp3"_s; // kept, though no longer used
    expected.StartJin = true;
    expected.StartJinDir = folder;
    expected.StartJinType = u"Джингл"_s;
    expected.StopJinBase = true;
    expected.StopJinBaseName = u"Музыка"_s;
    expected.MusicBase = true;
    expected.MusicMaxCount = 2;
    expected.MaxSize = 210.0 / 86400;
    expected.MinSize = 240.0 / 86400;
    TBlockRecArray blocks{expected};
    const QString reference = tmp.filePath(u"Reference.Ini"_s);
    ASSERT_TRUE(SaveBlocks(reference, blocks));
    const QString written = test::FileText(context.Files.BlockSettings);
    EXPECT_EQ(written, test::FileText(reference));
    // These lines are also checked one by one. If the whole-file comparison fails, this pins down
    // which key was written wrongly. Note that the record's day 1 is stored as BlockDay=2.
    for (const QString &line : {u"BlockDay=2\r\n"_s, u"MaxSize=03:30\r\n"_s, u"MinSize=04:00\r\n"_s,
                                u"StartJin=TRUE\r\n"_s, u"StartJinFile=FALSE\r\n"_s, u"StartJinType=Джингл\r\n"_s,
                                u"StopJinBase=TRUE\r\n"_s, u"StopJinBaseName=Музыка\r\n"_s, u"MusicBase=TRUE\r\n"_s})
        EXPECT_TRUE(written.contains(line)) << line.toStdString();
}

// Loads a block whose values are out of range or unknown, and checks what the dialog shows and
// what it keeps when the record is read back.
TEST_F(BlockDialogTest, OddValuesShowTheDefaultsAndAMissingTimeJoinsThePresets)
{
    WriteBlockFile({u"[PlayListSettings]"_s, u"BlockTime=07:15:00"_s, u"BlockDay=12"_s, u"StartMode=9"_s,
                    u"StopMode=7"_s, u"ListType=Src"_s, u"MusicMaxCount=-3"_s, u"MusicTimeDelta=x"_s,
                    u"StartJinType=Пропавший"_s, u"MusicBaseName=Нет такого"_s});
    TBlockSetProp d(*store, ScheduleOf(context).Blocks.first(), false, &ui);
    // StartMode=9, StopMode=7, BlockDay=12, MusicMaxCount=-3 and MusicTimeDelta=x each fall back
    // to the dialog's default: the first item, "any day", 1 and 5.
    EXPECT_EQ(d.Get<QComboBox>(u"StartMode"_s)->currentIndex(), 0);
    EXPECT_EQ(d.Get<QComboBox>(u"StopMode"_s)->currentIndex(), 0);
    EXPECT_EQ(d.Get<QComboBox>(u"BlockDay"_s)->currentText(), Translate(u"AnyDay"));
    EXPECT_EQ(d.Get<QComboBox>(u"ListType"_s)->currentIndex(), 0);
    EXPECT_EQ(d.Get<QSpinBox>(u"MusicMaxCount"_s)->value(), 1);
    EXPECT_EQ(d.Get<QSpinBox>(u"MusicTimeDelta"_s)->value(), 5);
    // 07:15:00 is not among the start presets, so it is added to the list and saved to the preset
    // file. That way the combo box can show it.
    EXPECT_EQ(d.Get<QComboBox>(u"BlockTime"_s)->currentText(), u"07:15:00"_s);
    EXPECT_TRUE(context.Lists.StartTimes.contains(u"07:15:00"_s));
    EXPECT_TRUE(test::FileText(context.Files.TimePreset).contains(u"07:15:00"_s));

    // Names the lists do not hold are not lost on OK.
    EXPECT_EQ(d.Get<QComboBox>(u"StartJinType"_s)->currentIndex(), -1);
    // CurrentBlock returns what OK would store. An unknown jingle type or base name comes back
    // unchanged even though neither combo box shows an item for it.
    const TBlockRec b = d.CurrentBlock();
    EXPECT_EQ(b.StartJinType, u"Пропавший"_s);
    EXPECT_EQ(b.MusicBaseName, u"Нет такого"_s);
    EXPECT_EQ(b.ListType, ltSrc) << "a relayed list keeps its type unless another is chosen";
    // Index 4 of the list type box maps to ltNews. Once a new type is picked, the relayed type is
    // dropped.
    d.Get<QComboBox>(u"ListType"_s)->setCurrentIndex(4);
    EXPECT_EQ(d.CurrentBlock().ListType, ltNews);
}

TEST_F(BlockDialogTest, ATimeThePresetsLackIsShownNotLeftBlank)
{
    // A stop time of 00:00:00 is never made a preset, yet it is the block's.
    WriteBlockFile({u"[PlayListSettings]"_s, u"BlockTime=08:30:00"_s});
    {
        // The inner scope destroys this dialog before the second one is built on the same store.
        TBlockSetProp d(*store, ScheduleOf(context).Blocks.first(), false, &ui);
        auto *stop = d.Get<QComboBox>(u"BlockStopTime"_s);
        EXPECT_EQ(stop->currentText(), u"00:00:00"_s);
        // The list holds 00:00:00 followed by the one preset 08:10:00.
        EXPECT_EQ(stop->count(), 2) << "beside the presets, in time order";
        EXPECT_EQ(stop->itemText(1), u"08:10:00"_s);
        EXPECT_EQ(context.Lists.StopTimes, QStringList{u"08:10:00"_s}) << "not made a preset";
    }
    // A new block placed from a grid cell keeps the cell's time; an unset one stays blank.
    TBlockRec made = NewBlockFor(0);
    made.BlockTime = *ParseTimeText(u"08:15:00");
    TBlockSetProp d(*store, made, true, &ui);
    EXPECT_EQ(d.Get<QComboBox>(u"BlockTime"_s)->currentText(), u"08:15:00"_s);
    // 08:15:00 is placed in time order between the presets, so the list reads 08:00, 08:15, 08:30.
    EXPECT_EQ(d.Get<QComboBox>(u"BlockTime"_s)->itemText(2), u"08:30:00"_s);
    // The stop time box starts with no item chosen for a new block.
    EXPECT_EQ(d.Get<QComboBox>(u"BlockStopTime"_s)->currentIndex(), -1);
    EXPECT_EQ(d.CurrentBlock().BlockTime, made.BlockTime);
}

// Switches each mode and choice, then checks which controls show and which flags CurrentBlock
// sets.
TEST_F(BlockDialogTest, ChoicesShowTheirControlsAndSetTheirFlags)
{
    TBlockRec block = NewBlockFor(3);
    block.StartJinFileName = u"C:\\Open.mp3"_s;
    block.Price = u"Утренний"_s;
    TBlockSetProp d(*store, block, true, &ui);
    // The dialog must be shown, because isVisible is false for every child of a hidden window.
    d.show();
    // NewBlockFor(3) gives day 3, so the day box's index matches the block day.
    EXPECT_EQ(d.Get<QComboBox>(u"BlockDay"_s)->currentIndex(), 3);
    // Base sections are listed with a one-based number prefix after the "all parts" item.
    EXPECT_EQ(d.Get<QComboBox>(u"StartJinBaseName"_s)->itemText(1), u"1: Джинглы"_s);
    EXPECT_EQ(d.Get<QComboBox>(u"StartJinBaseName"_s)->itemText(0), Translate(u"AllBaseParts"));
    EXPECT_EQ(d.Get<QComboBox>(u"StartJinType"_s)->itemText(0), Translate(u"Default"));
    EXPECT_EQ(d.Get<QLabel>(u"InfoPrice"_s)->text(), u"Утренний"_s);

    auto *startMode = d.Get<QComboBox>(u"StartMode"_s);
    d.Pages()->setCurrentIndex(1);
    // Each page is made current first, so the controls on it can report visible.
    startMode->setCurrentIndex(smChecker);
    EXPECT_TRUE(d.Control(u"StartCheckerPanel"_s)->isVisible());
    EXPECT_FALSE(d.Control(u"StartSplitSameType"_s)->isVisible());
    EXPECT_TRUE(d.CurrentBlock().CheckerStart);
    startMode->setCurrentIndex(smStartExact);
    EXPECT_FALSE(d.Control(u"StartCheckerPanel"_s)->isVisible());
    EXPECT_FALSE(d.CurrentBlock().CheckerStart);
    startMode->setCurrentIndex(smManual);
    EXPECT_TRUE(d.Control(u"StartNoteGroup"_s)->isVisible());
    d.Get<QCheckBox>(u"BlockAnyTime"_s)->setChecked(true);
    EXPECT_FALSE(d.Control(u"BlockTime"_s)->isVisible());

    d.Pages()->setCurrentIndex(3);
    d.Get<QRadioButton>(u"StartJinDirChoice"_s)->click();
    EXPECT_FALSE(d.Control(u"StartJinFileNameRow"_s)->isVisible());
    EXPECT_TRUE(d.Control(u"StartJinDirRow"_s)->isVisible());
    EXPECT_TRUE(d.Control(u"StartJinType"_s)->isVisible());
    EXPECT_FALSE(d.Control(u"StartJinBaseName"_s)->isVisible());
    // Choosing the folder option clears the file and base flags but keeps the stored file name.
    TBlockRec b = d.CurrentBlock();
    EXPECT_TRUE(b.StartJin);
    EXPECT_FALSE(b.StartJinFile);
    EXPECT_FALSE(b.StartJinBase);
    EXPECT_EQ(b.StartJinFileName, u"C:\\Open.mp3"_s);

    d.Pages()->setCurrentIndex(6);
    EXPECT_FALSE(d.Control(u"DeleteAfter_Lists"_s)->isVisible());
    d.Get<QCheckBox>(u"DeleteAfter"_s)->setChecked(true);
    EXPECT_TRUE(d.Control(u"DeleteAfter_Lists"_s)->isVisible());

    // Index 0 of the tariff box is its empty item.
    d.Get<QComboBox>(u"Price"_s)->setCurrentIndex(0);
    EXPECT_EQ(d.CurrentBlock().Price, QString()) << "the empty tariff item stores no tariff";

    // The stop page and the music follow their own switches.
    struct Shown
    {
        std::function<void()> change;
        const char16_t *control;
        bool visible;
    };
    auto *stopMode = d.Get<QComboBox>(u"StopMode"_s);
    const Shown cases[] = {
        {[&] { d.Pages()->setCurrentIndex(2); stopMode->setCurrentIndex(stChecker); }, u"StopCheckerPanel", true},
        {[&] { stopMode->setCurrentIndex(stManual); }, u"StopCheckerPanel", false},
        {[] {}, u"StopNoteGroup", true},
        {[&] { d.Get<QCheckBox>(u"CheckerStopAfterLast"_s)->setChecked(true); stopMode->setCurrentIndex(stChecker); },
         u"StopNoteGroup", false},
        {[&] { d.Pages()->setCurrentIndex(4); d.Get<QRadioButton>(u"MusicDirChoice"_s)->click(); }, u"MusicDirRow",
         true},
        {[] {}, u"MusicBaseName", false},
        {[&] { d.Get<QCheckBox>(u"MusicUseTime"_s)->setChecked(false); }, u"MusicTimeDeltaRow", false},
        {[&] { d.Pages()->setCurrentIndex(6); d.Get<QCheckBox>(u"UsePreload"_s)->setChecked(true); }, u"PreloadRow",
         true},
    };
    for (const Shown &c : cases) {
        c.change();
        EXPECT_EQ(d.Control(QString::fromUtf16(c.control))->isVisible(), c.visible)
            << QString::fromUtf16(c.control).toStdString();
    }
    EXPECT_FALSE(d.Control(u"ChkStopTime"_s)->isEnabled()) << "monitoring starts with the last file instead";
    b = d.CurrentBlock();
    EXPECT_TRUE(b.CheckerStop);
    EXPECT_TRUE(b.Music);
    EXPECT_FALSE(b.MusicBase);
}

// Picks the empty tariff item and presses the tariff button. A new tariff entered in the tariff
// window must be added to the list, saved, and chosen.
TEST_F(BlockDialogTest, ATariffMadeFromTheEmptyItemIsAddedSavedAndChosen)
{
    TBlockSetProp d(*store, NewBlockFor(0), true, &ui);
    d.Get<QComboBox>(u"Price"_s)->setCurrentIndex(0);
    // The zero timer fires once the tariff window's modal loop is running, so the active modal
    // widget is that window.
    QTimer::singleShot(0, [] {
        QWidget *tariff = QApplication::activeModalWidget();
        ASSERT_NE(tariff, nullptr);
        ASSERT_EQ(tariff->objectName(), u"PriceProp"_s);
        tariff->findChild<QLineEdit *>(u"NameEdt"_s)->setText(u"Вечерний"_s);
        tariff->findChild<QPushButton *>(u"OkBut"_s)->click();
    });
    // Returns only after the tariff window closes.
    d.Get<QPushButton>(u"PriceBtn"_s)->click();
    EXPECT_EQ(d.Get<QComboBox>(u"Price"_s)->currentText(), u"Вечерний"_s);
    // The fixture has one tariff, so 2 means the new one was appended.
    EXPECT_EQ(context.Lists.Prices.size(), 2);
    EXPECT_TRUE(test::FileText(context.Files.Prices).contains(u"Вечерний"_s));
    EXPECT_EQ(d.CurrentBlock().Price, u"Вечерний"_s);
}

// Moving a block to another day asks whether to copy it. Cancel must leave the dialog, the
// schedule and the file unchanged. "No" then saves the moved block.
TEST_F(BlockDialogTest, ADeclinedQuestionKeepsTheDialogOpenAndTheBlocksAsTheyWere)
{
    WriteBlockFile({u"[PlayListSettings]"_s, u"Description=Утро"_s, u"BlockTime=08:30:00"_s, u"BlockDay=2"_s});
    // The raw bytes are compared later to show that nothing was written.
    const QByteArray before = test::FileBytes(context.Files.BlockSettings);
    TBlockSetProp d(*store, ScheduleOf(context).Blocks.first(), false, &ui);
    d.show();
    // Day index 2 gives BlockDay 2, unlike the block's day 1.
    d.Get<QComboBox>(u"BlockDay"_s)->setCurrentIndex(2);
    // The scripted interaction answers the next question with these values in order.
    ui.answers = {mrCancel};
    d.Get<QPushButton>(u"OkBtn"_s)->click();
    ASSERT_EQ(ui.asked.size(), 1);
    TBlockRec monday = ScheduleOf(context).Blocks.first();
    TBlockRec tuesday = monday;
    tuesday.BlockDay = 2;
    // The question names the old and new block twice each, in the order from, to, from, to.
    const QString from = u'[' + BlockDescription(monday) + u']';
    const QString to = u'[' + BlockDescription(tuesday) + u']';
    EXPECT_EQ(ui.asked.first(), TranslateFormat(u"BlockMakeCopy", {from, to, from, to}));
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(ScheduleOf(context).Blocks.size(), 1);
    EXPECT_EQ(test::FileBytes(context.Files.BlockSettings), before);

    ui.answers = {mrNo}; // move
    d.Get<QPushButton>(u"OkBtn"_s)->click();
    EXPECT_FALSE(d.isVisible());
    ASSERT_EQ(d.Blocks().size(), 1);
    EXPECT_EQ(d.Blocks().first().BlockDay, 2);
}

// Checks that with "keep open" set, OK saves the block and opens the dialog again on it, with the
// checkbox still ticked. The choice must also be written to the program settings.
TEST_F(BlockDialogTest, KeepOpenReopensOnTheSavedBlockAndIsRemembered)
{
    int opened = 0;
    // The first opening fills in the block, queues this same step for the next dialog, and then
    // presses OK. The second opening checks what was kept, unticks the box and cancels. The step
    // has to be queued before OK, because OK starts the next modal dialog.
    std::function<void(TBlockSetProp &)> step = [&](TBlockSetProp &d) {
        ++opened;
        if (opened == 1) {
            d.Get<QCheckBox>(u"KeepOpen"_s)->setChecked(true);
            d.Get<QLineEdit>(u"Description"_s)->setText(u"Новый"_s);
            // Start time index 0 is 08:00, which FindBlock below looks up as 8.0 / 24 on day 1.
            d.Get<QComboBox>(u"BlockTime"_s)->setCurrentIndex(0);
            WhenOpen(step);
            d.Get<QPushButton>(u"OkBtn"_s)->click();
        } else {
            EXPECT_TRUE(d.Get<QCheckBox>(u"KeepOpen"_s)->isChecked());
            EXPECT_EQ(d.Get<QLineEdit>(u"Description"_s)->text(), u"Новый"_s);
            d.Get<QCheckBox>(u"KeepOpen"_s)->setChecked(false);
            d.Get<QPushButton>(u"CancelBtn"_s)->click();
        }
    };
    WhenOpen(step);
    TBlockRec saved;
    // Returns true because the first opening saved, even though the last one was cancelled.
    EXPECT_TRUE(EditBlock(nullptr, *store, NewBlockFor(1), true, &ui, &saved));
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(saved.Description, u"Новый"_s);
    EXPECT_GE(FindBlock(ScheduleOf(context).Blocks, 1, false, 8.0 / 24), 0);
    EXPECT_TRUE(test::FileText(context.Files.ProgramSettings).contains(u"[BlockSetProp]"_s));
}

} // namespace

namespace {

// Lists every control in the dialog that has no accessible name. The list must be empty.
TEST_F(BlockDialogTest, EveryControlHasAnAccessibleName)
{
    TBlockSetProp d(*store, NewBlockFor(0), true, &ui);
    EXPECT_EQ(test::UnnamedControls(d), QStringList());
}

} // namespace

// Chosen in English, every page shows no Russian caption, and the caption and
// the information lines the dialog writes read in English too.
TEST_F(BlockDialogTest, InEnglishNothingRussianIsLeft)
{
    // The test stops if the shipped English texts cannot be chosen.
    test::ShippedEnglish english;
    ASSERT_TRUE(english.Chosen());

    WriteBlockFile({u"[PlayListSettings]"_s, u"BlockTime=08:30:00"_s, u"BlockDay=2"_s, u"StartMode=4"_s,
                    u"AutoStart=TRUE"_s, u"StopMode=2"_s});
    TBlockSetProp d(*store, ScheduleOf(context).Blocks.first(), false, &ui);
    d.show();
    // The captions are checked only after the window is exposed, so every page has been built and
    // laid out.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    EXPECT_EQ(test::RussianCaptions(&d), "");
    EXPECT_EQ(d.windowTitle().toStdString(), "Air block properties - [Monday 08:30:00]");
    EXPECT_EQ(d.Get<QLabel>(u"InfoStartMode"_s)->text(), u"Start with Quillet"_s);
    EXPECT_EQ(d.Get<QLabel>(u"InfoStopMode"_s)->text(), u"Stop by hand after a message"_s);
    EXPECT_EQ(d.Get<QLabel>(u"InfoAutoStart"_s)->text(), u"Yes"_s);
    // Another day: the caption follows, in English.
    d.Get<QComboBox>(u"BlockDay"_s)->setCurrentIndex(0);
    EXPECT_EQ(d.windowTitle(), u"Air block properties - [Any day 08:30:00]"_s);
}
