// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "ui/mainwindow/settingspanels.h"
#include "basefolders.h"

#include "database/cardfile.h"
#include "database/firmdata.h"
#include "database/startup.h"
#include "foundations/translation.h"
#include "foundations/userinteraction.h"
#include "foundations/valueformat.h"
#include "models/listmodels.h"
#include "playlists/fadetypes.h"
#include "scheduling/schedulestate.h"
#include "ui/common/timepicker.h"
#include "ui/fileprops/fileprops.h"

#include "scriptedinteraction.h"
#include "testfiles.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <functional>

using namespace spotrel;
using namespace Qt::StringLiterals;

namespace {

using test::ScriptedInteraction;

// Drives the fade-type, preset-time, block and firm settings panels through their widgets and
// keys, then checks what each panel shows and what it saved to the files named in the program
// context. SetUp gives each test fresh, empty base folders in a temporary directory and a store
// built on them. A scripted interaction records every text the panels tell and every question they
// ask, and it returns answers queued in advance. Modal property dialogs are handled by a
// zero-delay timer queued before the triggering action, so the timer fires inside the dialog's own
// modal loop.
class SettingsPanelsTest : public ::testing::Test
{
protected:
    // Holds this test's base folders and is removed with the fixture, so nothing written here
    // reaches the next test.
    QTemporaryDir tmp;
    // Carries the file and folder paths that the store and the panels read and write; SetUp points
    // them into tmp.
    TProgramContext context;
    // The assertions compare its told and asked lists, and its answers queue supplies replies; the
    // delete tests expect a question with no queued answer to go ahead.
    ScriptedInteraction ui;
    // Built in SetUp only after the folders exist, because the store works on the context's paths.
    std::unique_ptr<TBaseStore> store;

    void SetUp() override
    {
        // An ASSERT in SetUp ends the test, so no panel ever writes through paths that lead
        // nowhere.
        ASSERT_TRUE(tmp.isValid());
        test::UseEmptyBaseFolders(context, tmp);
        store = std::make_unique<TBaseStore>(context);
    }

    // Makes column 0 of @p row the current index, because the Delete key and the property actions
    // act on the current row.
    static void Select(QTreeView *list, int row)
    {
        list->setCurrentIndex(list->model()->index(row, 0));
    }
    // Adds a fade type by @p press; the properties that open on the new type are
    // handed to @p act, or cancelled.
    static void Adding(const std::function<void()> &press, std::function<void(TFileProperty &)> act = {})
    {
        // Set only from inside the timer, so it stays false when press() opens no modal dialog.
        bool opened = false;
        // Queued before press(), because the properties dialog runs its own modal loop inside
        // press(), and that loop is where this zero-delay timer fires.
        QTimer::singleShot(0, [&opened, act] {
            auto *dialog = qobject_cast<TFileProperty *>(QApplication::activeModalWidget());
            // A failed ASSERT here leaves only this lambda, so opened stays false and the check
            // after press() reports it.
            ASSERT_NE(dialog, nullptr);
            opened = true;
            // Without an action the dialog is rejected; the type is still kept with its default
            // properties, as the first test's name list on disk shows.
            if (act)
                act(*dialog);
            else
                dialog->reject();
        });
        press();
        EXPECT_TRUE(opened) << "no properties opened on the new type";
    }
    // Reads the fade-type file back from disk rather than from the store, so the checks see what
    // was saved; the default type is always the first entry.
    QStringList FadeNamesOnDisk() const
    {
        TFileArray types;
        // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions that
        // return void.
        EXPECT_TRUE(LoadFadeTypes(context.Files.DefFades, types));
        QStringList names;
        for (const TFileItem &t : types)
            names.append(t.FilePropType);
        return names;
    }
};

} // namespace

TEST_F(SettingsPanelsTest, FadeTypesRefuseBadNamesAndKeepTheDefault)
{
    // The panel reports through ui, so refusals land in ui.told instead of a message box.
    TFadeTypesPanel panel(*store, ui);
    panel.show();
    // Properties are available even when only the default type exists.
    EXPECT_TRUE(panel.Button(u"PropFadeBtn"_s)->isEnabled());
    // Refusals: an empty name, a present one in other letter case, the default type.
    panel.NameEdit()->setText(u"  "_s);
    panel.Button(u"AddFadeBtn"_s)->click();
    panel.NameEdit()->setText(u"Джингл"_s);
    // Return in the name field adds just as the Add button does, and the new type's properties
    // open; Adding cancels them.
    Adding([&] { QTest::keyClick(panel.NameEdit(), Qt::Key_Return); });
    panel.NameEdit()->setText(u"джингл"_s);
    // Keypad plus on the list also adds. The lower-case form of the name just added is refused, so
    // names compare without regard to letter case, Cyrillic included.
    QTest::keyClick(panel.List(), Qt::Key_Plus, Qt::KeypadModifier);
    Select(panel.List(), 0);
    // Row 0 holds the default type; Delete on it is refused without a question, which is why asked
    // holds only the two DelType questions later.
    QTest::keyClick(panel.List(), Qt::Key_Delete);
    EXPECT_EQ(ui.told, QStringList({Translate(u"WrongName"), Translate(u"TypeNameAlreadyIs"),
                                    Translate(u"UnableDelete")}));
    // Only one of the three attempts reached the disk.
    EXPECT_EQ(FadeNamesOnDisk(), QStringList({QString(), u"Джингл"_s}));
    ASSERT_EQ(panel.List()->model()->rowCount(), 2);
    // Column 1 marks the default row with the translated Default text.
    EXPECT_EQ(panel.List()->model()->index(0, 1).data().toString(), Translate(u"Default"));

    // Delete asks; No keeps the type, Yes removes it and saves.
    Select(panel.List(), 1);
    // The first Delete's question gets No; the second Delete finds the queue empty and goes ahead.
    ui.answers = {mrNo};
    QTest::keyClick(panel.List(), Qt::Key_Delete);
    EXPECT_EQ(FadeNamesOnDisk().size(), 2);
    QTest::keyClick(panel.List(), Qt::Key_Delete);
    // The same question comes both times, so a No does not stop the panel asking again.
    EXPECT_EQ(ui.asked, QStringList({Translate(u"DelType"), Translate(u"DelType")}));
    EXPECT_EQ(FadeNamesOnDisk(), QStringList{QString()});

    // Shift+Delete clears all but the default after its question.
    for (const QString &name : {u"A"_s, u"B"_s}) {
        panel.NameEdit()->setText(name);
        // Add() called directly opens properties in the same way as the keys do; Adding cancels
        // them each time.
        Adding([&] { panel.Add(); });
    }
    ASSERT_EQ(FadeNamesOnDisk().size(), 3);
    // Cleared so the check below sees only the question asked by Shift+Delete.
    ui.asked.clear();
    QTest::keyClick(panel.List(), Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(ui.asked, QStringList{Translate(u"ClearTypes")});
    EXPECT_EQ(FadeNamesOnDisk(), QStringList{QString()});
    // The disk and the list both keep only the default type.
    EXPECT_EQ(panel.List()->model()->rowCount(), 1);
}

TEST_F(SettingsPanelsTest, FadeTypePropertiesAreSavedAndATakenNameIsRefused)
{
    // The panel is never shown, yet its property dialogs still open modal.
    TFadeTypesPanel panel(*store, ui);
    // Adding opens the new type's properties; what is set there is saved with it.
    panel.NameEdit()->setText(u"A"_s);
    // The dialog opens holding the name from the name field; StopLength is changed through its
    // settings box before the dialog is accepted.
    Adding([&] { panel.Add(); }, [](TFileProperty &d) {
        EXPECT_EQ(static_cast<QLineEdit *>(d.Control(u"TypeName"_s))->text(), u"A"_s);
        d.SettingsBox(TSettingsField::StopLength)->setValue(4);
        d.accept();
    });
    // Index 1, because the default type keeps index 0. The store and the file both hold the value
    // set in the dialog.
    EXPECT_EQ(store->FadeTypes().at(1).Settings.StopLength, 4);
    TFileArray onDisk;
    ASSERT_TRUE(LoadFadeTypes(context.Files.DefFades, onDisk));
    EXPECT_EQ(onDisk.at(1).Settings.StopLength, 4);
    // Renamed there to a taken name, the type keeps the name it was added with.
    panel.NameEdit()->setText(u"B"_s);
    // Renaming B to a in the dialog clashes with A apart from case; the rename is refused, and B
    // is saved under the name it was added with.
    Adding([&] { panel.Add(); }, [](TFileProperty &d) {
        static_cast<QLineEdit *>(d.Control(u"TypeName"_s))->setText(u"a"_s);
        d.accept();
    });
    EXPECT_EQ(ui.told, QStringList{Translate(u"TypeNameAlreadyIs")});
    EXPECT_EQ(FadeNamesOnDisk(), QStringList({QString(), u"A"_s, u"B"_s}));
    // Cleared so the last check counts only the refusal that comes from editing.
    ui.told.clear();
    // Runs once the type's dialog is open (it runs modal).
    const auto whenOpen = [](std::function<void(TFileProperty &)> work) {
        QTimer::singleShot(0, [work] {
            auto *dialog = qobject_cast<TFileProperty *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            work(*dialog);
        });
    };
    Select(panel.List(), 2);
    whenOpen([](TFileProperty &d) {
        static_cast<QLineEdit *>(d.Control(u"TypeName"_s))->setText(u"Новый"_s);
        d.SettingsBox(TSettingsField::StopLength)->setValue(3);
        d.accept();
    });
    // The properties button opens the dialog for the current row, row 2 (B); the rename to a free
    // name and the new StopLength are both saved.
    panel.Button(u"PropFadeBtn"_s)->click();
    EXPECT_EQ(FadeNamesOnDisk(), QStringList({QString(), u"A"_s, u"Новый"_s}));
    EXPECT_EQ(store->FadeTypes().at(2).Settings.StopLength, 3);

    Select(panel.List(), 1);
    whenOpen([](TFileProperty &d) {
        static_cast<QLineEdit *>(d.Control(u"TypeName"_s))->setText(u"новый"_s);
        d.accept();
    });
    // EditSelected() opens the same dialog for row 1 (A); renaming it to the lower-case form of
    // the name row 2 now holds is refused, and the disk keeps the earlier names.
    panel.EditSelected();
    EXPECT_EQ(ui.told, QStringList{Translate(u"TypeNameAlreadyIs")});
    EXPECT_EQ(FadeNamesOnDisk(), QStringList({QString(), u"A"_s, u"Новый"_s}));
}

TEST_F(SettingsPanelsTest, PresetTimesAddFillDeleteAndSave)
{
    // Kept as a raw pointer so the test can check the box later while the panel owns it.
    auto *autoAdd = new QCheckBox; // the panel takes it over
    TPresetTimesPanel panel(*store, TListKind::StartTimes, autoAdd, ui);
    // Reloads the preset file on each call, so every check sees the file as it is at that moment.
    const auto onDisk = [&] { return LoadPresetTimes(context.Files.TimePreset, true); };
    panel.FillFrom()->SetText(u"06:00:00"_s);
    panel.FillTo()->SetText(u"07:00:00"_s);
    panel.FillStep()->SetText(u"00:00:00"_s);
    panel.Fill();
    EXPECT_TRUE(onDisk().isEmpty()) << "a zero step adds nothing";
    panel.FillStep()->SetText(u"00:30:00"_s);
    panel.Fill();
    // A half-hour step from 06:00 to 07:00 gives 06:00, 06:30 and 07:00; the end is included when
    // a step lands on it exactly.
    EXPECT_EQ(onDisk(), QStringList({u"06:00:00"_s, u"06:30:00"_s, u"07:00:00"_s}));
    // Whole hours are grey.
    EXPECT_EQ(panel.List()->model()->index(0, 0).data(Qt::BackgroundRole).value<QBrush>().color(),
              QColor::fromRgba(kRgbWholeHour));
    // 06:30 is not a whole hour, so its row has no background value at all.
    EXPECT_FALSE(panel.List()->model()->index(1, 0).data(Qt::BackgroundRole).isValid());

    // Finishing an entry adds it only with auto-add; the button always, once.
    panel.TimeEdit()->SetText(u"05:15:00"_s);
    // Emitting changeFinished is how the test finishes an entry; with auto-add off nothing is
    // added, so the count stays 3.
    emit panel.TimeEdit()->changeFinished();
    EXPECT_EQ(onDisk().size(), 3);
    autoAdd->setChecked(true);
    emit panel.TimeEdit()->changeFinished();
    // With auto-add on, finishing adds 05:15 and the button adds it again, yet it is stored once,
    // sorted ahead of 06:00.
    panel.findChild<QPushButton *>(u"AddTimeBtn"_s)->click();
    EXPECT_EQ(onDisk(), QStringList({u"05:15:00"_s, u"06:00:00"_s, u"06:30:00"_s, u"07:00:00"_s}));

    panel.List()->clearSelection();
    panel.List()->selectionModel()->select(panel.List()->model()->index(1, 0), QItemSelectionModel::Select);
    panel.List()->selectionModel()->select(panel.List()->model()->index(3, 0), QItemSelectionModel::Select);
    // Rows 1 and 3 (06:00 and 07:00) are selected apart from each other, and one Delete removes
    // both.
    QTest::keyClick(panel.List(), Qt::Key_Delete);
    EXPECT_EQ(onDisk(), QStringList({u"05:15:00"_s, u"06:30:00"_s}));
}

TEST_F(SettingsPanelsTest, StartTimesFillFromTheMediaPlansOfBaseAndTrash)
{
    // One card goes to the base folder and one to the trash folder, each with a single mask time:
    // 8.5/24 of a day is 08:30 and 21/24 is 21:00.
    for (auto [name, time, trash] : {std::tuple{u"Alpha"_s, 8.5 / 24, false}, {u"Beta"_s, 21.0 / 24, true}}) {
        TCardRec card;
        card.Loaded = true;
        card.Description = name;
        card.Priority = 1;
        card.MaskTimes.append({time, DateToDays(QDate(2024, 5, 1))});
        QString error;
        // The trash flag only picks the folder the card is written to.
        ASSERT_TRUE(WriteCard((trash ? context.Folders.TrashFolder : context.Folders.CardFolder) + name + u".card"_s,
                              card, &error))
            << error.toStdString();
    }
    // The store reads the cards only on reload, so this has to happen before the panels are made.
    ASSERT_TRUE(store->Reload(ui));
    TPresetTimesPanel starts(*store, TListKind::StartTimes, nullptr, ui);
    TPresetTimesPanel stops(*store, TListKind::StopTimes, nullptr, ui);
    // Only the start-times panel gets a fill-from-cards button; neither panel is given an auto-add
    // box here.
    EXPECT_EQ(stops.findChild<QPushButton *>(u"FillFromCardsBtn"_s), nullptr);
    starts.findChild<QPushButton *>(u"FillFromCardsBtn"_s)->click();
    // Times from the base card and from the trash card both land in the preset file, in time
    // order.
    EXPECT_EQ(LoadPresetTimes(context.Files.TimePreset, true), QStringList({u"08:30:00"_s, u"21:00:00"_s}));
    EXPECT_TRUE(ui.told.isEmpty()) << ui.told.join(u'|').toStdString();
}

TEST_F(SettingsPanelsTest, BlocksShowByDayAndDeleteAfterTheQuestion)
{
    TBlockRecArray blocks;
    // Day 0 with hour -1 makes an any-time block; the other blocks sit on days 1 and 2 at a given
    // hour.
    for (auto [day, hour, name] : {std::tuple{0, -1, u"Любой"_s}, {1, 8, u"Утро пн"_s}, {1, 9, u"День пн"_s},
                                   {2, 8, u"Утро вт"_s}}) {
        TBlockRec b;
        b.Description = name;
        b.BlockDay = day;
        b.BlockAnyTime = hour < 0;
        // Block times are fractions of a day: hour 8 gives 8/24.
        b.BlockTime = hour < 0 ? 0 : hour / 24.0;
        b.GridColor = 0x0000FF; // red
        blocks.append(b);
    }
    ASSERT_TRUE(store->ReplaceBlocks(blocks));
    TBlocksPanel panel(*store, ui);
    // Eight tabs: one for day 0, then the named days, the last of which is at index 7.
    EXPECT_EQ(panel.Days()->count(), 8);
    EXPECT_EQ(panel.Days()->tabText(7), u"Воскресенье");
    EXPECT_TRUE(panel.findChild<QPushButton *>(u"AddBlockBtn"_s)->isEnabled());
    panel.Days()->setCurrentIndex(1);
    // Tab 1 lists only the two day-1 blocks; the day-0 any-time block is not among them.
    ASSERT_EQ(panel.List()->model()->rowCount(), 2);
    EXPECT_EQ(panel.List()->model()->index(0, 0).data().toString(), u"08:00:00");
    // The stored grid colour is shown lightened, as 255,127,127, rather than as it was stored.
    EXPECT_EQ(panel.List()->model()->index(0, 0).data(Qt::BackgroundRole).value<QBrush>().color(),
              QColor(0xFF, 0x7F, 0x7F));

    Select(panel.List(), 1);
    ui.answers = {mrNo};
    QTest::keyClick(panel.List(), Qt::Key_Delete);
    QTest::keyClick(panel.List(), Qt::Key_Minus, Qt::KeypadModifier);
    // The Delete key's question gets the queued No; keypad minus asks the same question and, with
    // the queue empty, deletes.
    EXPECT_EQ(ui.asked, QStringList({Translate(u"DeleteSelectedBlocks"), Translate(u"DeleteSelectedBlocks")}));
    TBlockRecArray saved;
    ASSERT_TRUE(LoadBlocks(context.Files.BlockSettings, saved));
    QStringList names;
    for (const TBlockRec &b : saved)
        names.append(b.Description);
    // Only the second day-1 block is gone from the saved file; the others stay in their order.
    EXPECT_EQ(names, QStringList({u"Любой"_s, u"Утро пн"_s, u"Утро вт"_s}));
    EXPECT_EQ(panel.List()->model()->rowCount(), 1);
}

TEST_F(SettingsPanelsTest, FirmFieldsAreSavedWhenLeftAndTheLogoShows)
{
    // Set before the panel is made, and the field shows it, so the panel reads firm data when it
    // is built.
    context.Lists.Firm.Firm = u"ООО Эфир"_s;
    TFirmPanel panel(*store, ui);
    EXPECT_EQ(panel.Field(u"Firm"_s)->text(), u"ООО Эфир");
    EXPECT_TRUE(panel.LogoPicture()->pixmap().isNull());
    panel.Field(u"Radio"_s)->setText(u"Радио Волна"_s);
    // Leaving a field, signalled by editingFinished, is what saves it; the file uses CRLF line
    // ends.
    emit panel.Field(u"Radio"_s)->editingFinished();
    EXPECT_TRUE(test::FileText(context.Files.MyFirm).contains(u"Radio=Радио Волна\r\n"));

    const QString logo = tmp.filePath(u"logo.bmp"_s);
    // A 40x20 bitmap is written so the logo field has a real image to show.
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(logo, "BMP"));
    panel.Field(u"Logo"_s)->setText(logo);
    // StoreFields saves every field at once, without any field being left; the logo path is saved,
    // and the picture shows at the image's own size.
    panel.StoreFields();
    EXPECT_EQ(LoadFirmData(context.Files).Logo, logo);
    EXPECT_EQ(panel.LogoPicture()->pixmap().size(), QSize(40, 20));
}
