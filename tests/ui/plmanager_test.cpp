// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "ui/plmanager/daydaterow.h"
#include "ui/plmanager/listmanager.h"
#include "ui/plmanager/playlistproperty.h"

#include "foundations/timetext.h"
#include "foundations/translation.h"
#include "foundations/valueformat.h"
#include "ui/common/timepicker.h"
#include "ui/filelist/containerframe.h"

#include "listenv.h"
#include "nextmodal.h"
#include "englishtexts.h"
#include "scriptedinteraction.h"
#include "toolbarsfit.h"
#include "testfiles.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <functional>

using namespace spotrel;
using namespace Qt::StringLiterals;
using spotrel::test::OnNextModal;

namespace {

double At(int h, int m)
{
    // A time of day as a fraction of a day: At(9, 0) is 540/1440 = 0.375.
    return (h * 60 + m) / 1440.0;
}

// Each test gets a time table for 14.12.2026 in a temporary folder, with its info file written,
// and Russian captions.
class PlManagerTest : public ::testing::Test
{
protected:
    QTemporaryDir tmp;
    QString root;
    TTimeTableRec table;
    test::ScriptedInteraction ui;

    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        InitTranslation(tmp.path(), tmp.filePath(u"none.ini"_s));
        root = tmp.filePath(u"TimeTable/"_s);
        table.Date = DateToDays(QDate(2026, 12, 14));
        table.Folder = TimeTableFolderFor(root, table.Date);
        table.Description = u"Day"_s;
        ASSERT_TRUE(WriteTimeTableInfo(table));
    }
    void TearDown() override { ResetTranslation(); }

    // The helper writes an autostart jingle list starting at start, with titles taken from the
    // base names (a.wav becomes a). The file name follows from folder, type and time, so two lists
    // at one time would share a file.
    QString List(double start, const QStringList &paths = {})
    {
        TPlayListRec rec;
        InitPlayListRec(rec);
        rec.ListType = ltJin;
        rec.StartTime = start;
        rec.StartDate = table.Date;
        rec.AutoStart = true;
        for (const QString &p : paths) {
            TFileItem e;
            InitFileItem(e);
            e.Path = p;
            e.Title = QFileInfo(p).baseName();
            rec.Files.append(e);
        }
        const QString file = MakePlayListFileName(table.Folder, ltJin, start);
        EXPECT_TRUE(WritePlayList(file, rec, root));
        return file;
    }

    std::unique_ptr<TListManager> Open(bool editable)
    {
        auto m = std::make_unique<TListManager>(table, ListEnv(root), editable, ui);
        m->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m.get()));
        // The list gets focus so key clicks sent to it reach the manager's shortcuts.
        m->List()->setFocus();
        return m;
    }
};

TEST_F(PlManagerTest, TheManagerListsTheDayAndItsKeysChangeTheLists)
{
    const QString nine = List(At(9, 0));
    const QString ten = List(At(10, 0));
    auto m = Open(true);
    EXPECT_EQ(m->windowTitle(), u"Просмотр расписания на 14.12.2026"_s);
    ASSERT_EQ(m->List()->model()->rowCount(), 2);
    EXPECT_EQ(m->ShownRow(), 0) << "the first row gets the focus";

    // Ctrl+Space toggles autostart of the focused list. The header read back shows the change is
    // already written to the file.
    QTest::keyClick(m->List(), Qt::Key_Space, Qt::ControlModifier);
    TPlayListRec rec;
    ASSERT_TRUE(ReadPlayListHeader(nine, rec, ListEnv(root)));
    EXPECT_FALSE(rec.AutoStart);

    m->SelectRow(1);
    // Delete removes the selected list's file at once.
    QTest::keyClick(m->List(), Qt::Key_Delete);
    EXPECT_FALSE(QFileInfo::exists(ten));
    EXPECT_EQ(m->List()->model()->rowCount(), 1);
    EXPECT_TRUE(ui.asked.isEmpty()) << "deleting selected lists asks nothing";

    // The type filter refills.
    m->TypeBox()->setCurrentIndex(2);
    EXPECT_EQ(m->List()->model()->rowCount(), 0);
    m->TypeBox()->setCurrentIndex(4);
    EXPECT_EQ(m->List()->model()->rowCount(), 1);

    // Closing after a change counts the time table again.
    m->accept();
    EXPECT_EQ(ReadTimeTableInfo(table.Folder + u"TimeTable.ini"_s).ListCount, 1);
}

TEST_F(PlManagerTest, EveryCommandShowsAtTheDefaultSize)
{
    List(At(9, 0));
    auto m = Open(true);
    EXPECT_EQ(test::CrowdedToolBars(m.get()), QStringList());
}

TEST_F(PlManagerTest, EditedFilesAreSavedWhenAnotherListIsChosenOnlyWithAutosave)
{
    const QString nine = List(At(9, 0), {tmp.filePath(u"a.wav"_s), tmp.filePath(u"b.wav"_s)});
    List(At(10, 0));
    auto m = Open(true);
    ASSERT_EQ(m->Files()->Files().size(), 2);
    // Leaving the list through SelectRow(1) is what triggers the save, or the drop without
    // autosave. The second run reloads the unsaved file, so it again starts with two files.
    const auto removeFirstAndLeave = [&] {
        m->SelectRow(0);
        m->Files()->SelectRows({0});
        m->Files()->RemoveSelected();
        m->SelectRow(1);
    };
    removeFirstAndLeave();
    TPlayListRec rec;
    ASSERT_TRUE(ReadPlayList(nine, rec, ListEnv(root)));
    EXPECT_EQ(rec.Files.size(), 2) << "without autosave the edit is dropped";

    m->AutoSaveCheck()->setChecked(true);
    removeFirstAndLeave();
    ASSERT_TRUE(ReadPlayList(nine, rec, ListEnv(root)));
    ASSERT_EQ(rec.Files.size(), 1);
    EXPECT_EQ(rec.Files[0].Title, u"b"_s);
    // The list at ten has no files, so the view is empty after leaving.
    EXPECT_EQ(m->Files()->Files().size(), 0) << "the chosen list's files show";
}

TEST_F(PlManagerTest, WithEditingForbiddenOnlyRefreshWorks)
{
    const QString nine = List(At(9, 0), {tmp.filePath(u"gone.wav"_s)});
    const QByteArray before = test::FileBytes(nine);
    auto m = Open(false);
    // Every editing command is disabled, and only refresh stays enabled.
    for (const char16_t *name : {u"AddListBtn", u"DeleteListBtn", u"ClearListBtn", u"EditListBtn", u"CopyMoveBtn",
                                 u"CheckBtn", u"PurgeAllBtn", u"TimedStartBtn", u"PlayTimeBtn", u"UndoBtn",
                                 u"WriteNewBtn", u"WriteQuietlyBtn"})
        EXPECT_FALSE(m->Command(QString::fromUtf16(name))->isEnabled()) << QString::fromUtf16(name).toStdString();
    EXPECT_TRUE(m->Command(u"RefreshBtn"_s)->isEnabled());
    // None of these keys may change the list or ask a question.
    for (auto [key, mods] : {std::pair{Qt::Key_Delete, Qt::KeyboardModifiers()},
                             {Qt::Key_Delete, Qt::ShiftModifier}, {Qt::Key_Space, Qt::ControlModifier},
                             {Qt::Key_T, Qt::ControlModifier}, {Qt::Key_V, Qt::ControlModifier}})
        QTest::keyClick(m->List(), key, mods);
    // Purging, turning autosave on and accepting must all leave the playlist's bytes and the info
    // file as they were.
    m->PurgeAll();
    m->AutoSaveCheck()->setChecked(true);
    const QString info = test::FileText(table.Folder + u"TimeTable.ini"_s);
    m->accept();
    EXPECT_EQ(test::FileBytes(nine), before);
    EXPECT_TRUE(ui.asked.isEmpty());
    EXPECT_EQ(test::FileText(table.Folder + u"TimeTable.ini"_s), info) << "nothing saved on closing";
}

TEST_F(PlManagerTest, MissingFilesAreReportedInTheirWindowOrAsNone)
{
    List(At(9, 0), {tmp.filePath(u"gone.wav"_s)});
    auto m = Open(true);
    QTest::keyClick(m->List(), Qt::Key_V, Qt::ControlModifier);
    // The missing-files window is found as a child by object name. Its column 4 shows the file's
    // base name.
    auto *window = m->findChild<QDialog *>(u"MissingFiles"_s);
    ASSERT_NE(window, nullptr);
    auto *view = window->findChild<QTreeView *>(u"MissingFilesView"_s);
    ASSERT_EQ(view->model()->rowCount(), 1);
    EXPECT_EQ(view->model()->index(0, 4).data().toString(), u"gone"_s);
    EXPECT_EQ(view->model()->headerData(3, Qt::Horizontal).toString(), u"Имя файла"_s);
    window->close();

    m->PurgeAll();
    // Purging removed the only file, and a list left empty is deleted with it.
    EXPECT_EQ(m->List()->model()->rowCount(), 0) << "the emptied list is deleted";
    m->CheckMissing();
    EXPECT_EQ(ui.told, QStringList{u"Несуществующих файлов не обнаружено!"_s});
}

// In English the manager, its missing-files list, the properties dialog (with
// its summary of a list that starts untimed) and the copy dialog keep no Russian.
TEST_F(PlManagerTest, InEnglishNoRussianIsLeft)
{
    const QString nine = List(At(9, 0), {tmp.filePath(u"gone.wav"_s)});
    List(At(10, 0));
    // English is chosen after the lists are written but before the manager opens, so every caption
    // shown is built in English.
    test::ShippedEnglish english;
    ASSERT_TRUE(english.Chosen());
    auto m = Open(true);
    m->SelectRow(1);
    EXPECT_EQ(m->windowTitle(), u"Schedule of 14.12.2026"_s);
    EXPECT_EQ(m->Command(u"CheckBtn"_s)->toolTip(), u"Check the playlists for missing files"_s);
    EXPECT_EQ(test::RussianTexts(m.get()), "");

    m->SelectRow(0);
    QTest::keyClick(m->List(), Qt::Key_V, Qt::ControlModifier);
    auto *missing = m->findChild<QDialog *>(u"MissingFiles"_s);
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(test::RussianTexts(missing), "");
    missing->close();

    TPlayListRec rec;
    ASSERT_TRUE(ReadPlayList(nine, rec, ListEnv(root)));
    rec.AutoStart = false;
    rec.StartDate = 0; // the day of the folder, a Monday, is named
    ASSERT_TRUE(WritePlayList(nine, rec, root));
    TPlayListProperty dialog(pdmEdit, rec, ListEnv(root), ui);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(test::RussianTexts(&dialog), "");
    auto *info = dialog.findChild<QLabel *>(u"Info"_s);
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->text().startsWith(u"Start: 09:00:00 Monday (off)\nStop: -\nContents: Files"_s))
        << info->text().toStdString();

    // The copy dialog is built directly here because its texts can be checked without running a
    // command.
    TListMoveCopy copy;
    copy.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&copy));
    EXPECT_EQ(test::RussianTexts(&copy), "");
}

TEST_F(PlManagerTest, CopyMoveDialogCancelMovesNothingAndOkCopiesToTheDate)
{
    const QString nine = List(At(9, 0));
    auto m = Open(true);
    OnNextModal([](QWidget *w) {
        auto *d = qobject_cast<TListMoveCopy *>(w);
        ASSERT_NE(d, nullptr);
        d->MoveButton()->setChecked(true);
        QTest::keyClick(d, Qt::Key_Escape);
    });
    m->CopyMoveLists();
    EXPECT_TRUE(QFileInfo::exists(nine));
    // Cancelling with Move checked must neither remove the list nor create the next day's folder.
    const QString nextDay = TimeTableFolderFor(root, table.Date + 1);
    EXPECT_FALSE(QFileInfo::exists(nextDay));

    OnNextModal([](QWidget *w) {
        auto *d = qobject_cast<TListMoveCopy *>(w);
        ASSERT_NE(d, nullptr);
        // A weekday picked by hand drops the date; ticking the date picks its weekday again.
        d->Days()->UseDateCheck()->setChecked(true);
        // Per the comment, a date picks its weekday. 15.12.2026 gives Day 2.
        d->Days()->DateEdit()->setDate(QDate(2026, 12, 15));
        EXPECT_EQ(d->Day(), 2);
        d->Days()->DayBox()->setCurrentIndex(4);
        // activated is sent by hand because setCurrentIndex does not emit it. Only this
        // hand-picked change clears the date and sets Day to index plus one, which is 5.
        emit d->Days()->DayBox()->activated(4);
        EXPECT_EQ(d->Date(), 0);
        EXPECT_EQ(d->Day(), 5);
        d->Days()->UseDateCheck()->setChecked(true);
        EXPECT_EQ(d->Day(), 2);
        QTest::keyClick(d, Qt::Key_Return);
    });
    m->CopyMoveLists();
    EXPECT_TRUE(QFileInfo::exists(nine));
    EXPECT_TRUE(QFileInfo::exists(MakePlayListFileName(nextDay, ltJin, At(9, 0))));
}

TEST_F(PlManagerTest, PropertiesDialogRenamesOrCopiesAndHidesPagesByMode)
{
    const QString nine = List(At(9, 0), {tmp.filePath(u"a.wav"_s)});
    TPlayListRec rec;
    rec.FileName = nine;
    {
        // The dialog lives in this block so it is gone before the saved list is read back.
        TPlayListProperty dialog(pdmEdit, rec, ListEnv(root), ui);
        ASSERT_TRUE(dialog.Loaded());
        EXPECT_EQ(dialog.Pages()->count(), 5);
        EXPECT_EQ(dialog.TypeBox()->currentText(), ListTypeDialogText(ltJin));
        dialog.StartTimeEdit()->SetTime(At(11, 30));
        dialog.DescriptionEdit()->setText(u"Новое"_s);
        // With copy ticked, the new time saves the list under a new name and keeps the old file.
        dialog.CopyCheck()->setChecked(true);
        dialog.show();
        QTest::keyClick(&dialog, Qt::Key_Return);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    const QString renamed = MakePlayListFileName(table.Folder, ltJin, At(11, 30));
    TPlayListRec saved;
    ASSERT_TRUE(ReadPlayList(renamed, saved, ListEnv(root)));
    EXPECT_EQ(saved.Description, u"Новое"_s);
    EXPECT_EQ(saved.Files.size(), 1);
    EXPECT_TRUE(QFileInfo::exists(nine)) << "copy keeps the old list";

    for (auto [mode, pages] : {std::pair{pdmNew, 5}, {pdmSettings, 2}, {pdmStart, 3}, {pdmStart2, 3}}) {
        TPlayListRec r;
        // A new list is given the folder as its file name, while the other modes open the existing
        // list.
        r.FileName = mode == pdmNew ? table.Folder : nine;
        TPlayListProperty d(mode, r, ListEnv(root), ui);
        EXPECT_EQ(d.Pages()->count(), pages) << mode;
        EXPECT_EQ(d.TypeBox()->isEnabled(), mode != pdmSettings) << mode;
        // Visibility is checked only after show, since a widget that was never shown reports
        // hidden.
        d.show();
        EXPECT_EQ(d.CopyCheck()->isVisible(), false) << mode;
        EXPECT_EQ(d.KeepOpenCheck()->isVisible(), mode == pdmNew) << mode;
    }
}

TEST_F(PlManagerTest, AVanishedListIsNotOpenedAndSaysSo)
{
    const QString nine = List(At(9, 0));
    auto m = Open(true);
    QFile::remove(nine);
    m->EditList();
    ASSERT_EQ(ui.told.size(), 1);
    // The message names the vanished file by the name made from its 9:00 start.
    EXPECT_TRUE(ui.told.first().contains(u"09-00-00.jpl"_s));
    EXPECT_EQ(m->List()->model()->rowCount(), 0) << "the list is read again";
}

TEST_F(PlManagerTest, AMissingTimeTableFolderGivesAMessage)
{
    // A folder that does not exist makes OpenListManager tell a message naming it.
    table.Folder = tmp.filePath(u"nowhere/"_s);
    OpenListManager(nullptr, table, ListEnv(root), true, ui);
    ASSERT_EQ(ui.told.size(), 1);
    EXPECT_TRUE(ui.told.first().contains(u"nowhere"_s));
}

} // namespace
