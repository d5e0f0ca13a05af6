// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "ui/filelist/containerframe.h"
#include "ui/filelist/addfolder.h"
#include "ui/filelist/containernew.h"

#include "database/startup.h"
#include "foundations/translation.h"
#include "ui/mainwindow/mainwindow.h"

#include "playlists/fadetypes.h"

#include "englishtexts.h"
#include "scriptedinteraction.h"
#include "listenv.h"
#include "testfiles.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QFile>
#include <QUrl>

using namespace spotrel;
using namespace Qt::StringLiterals;

namespace {

// The titles in array order, so that a whole list can be compared in one expression.
QStringList Titles(const TFileArray &files)
{
    QStringList out;
    for (const TFileItem &f : files)
        out.append(f.Title);
    return out;
}

// A shown, active frame over a list of three files that exist, and a missing fourth.
class ContainerFrameTest : public ::testing::Test
{
protected:
    QTemporaryDir tmp;
    test::ScriptedInteraction ui;
    std::unique_ptr<QWidget> window;
    // The frame is a child of window, and Qt deletes it together with window.
    TContainerFrame *frame = nullptr;
    // The four entries given to the frame; tests read paths back from it by index.
    TFileArray files;

    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        // Translation is read from a settings file inside tmp and reset in TearDown.
        InitTranslation(tmp.path(), tmp.filePath(u"SpotrelSet.ini"_s));
        // The program buffer is a single shared instance, so it is emptied before each test;
        // otherwise an earlier test's copy would show.
        TFileBuffer::Instance().SetFiles({});
        for (const char *name : {"a", "b", "c"}) {
            const QString path = tmp.filePath(QString::fromLatin1(name) + u".mp3"_s);
            test::PutBytes(path, QByteArray(100, 'x'));
            // Each entry's last argument is 10 seconds: the English test shows two entries
            // totalling 00:20,0.
            files.append(Entry(path, QString::fromLatin1(name).toUpper(), 10));
        }
        // gone.mp3 is never written, which gives row 3 a missing file.
        files.append(Entry(tmp.filePath(u"gone.mp3"_s), u"Gone"_s, 10));
        window = std::make_unique<QWidget>();
        frame = new TContainerFrame(window.get());
        frame->SetInteraction(&ui);
        frame->resize(800, 400);
        window->resize(800, 400);
        window->show();
        window->activateWindow();
        // Key clicks need an active window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        // NewList is the editable mode most tests use.
        frame->ShowList(files, u"NewList"_s);
        // Focus goes to the view so that Key() events land in it.
        frame->View()->setFocus();
    }

    void TearDown() override { ResetTranslation(); }

    // Drops @p paths from another program onto @p row (-1: below the rows).
    void Drop(const QStringList &paths, int row)
    {
        QMimeData mime;
        QList<QUrl> urls;
        for (const QString &p : paths)
            urls.append(QUrl::fromLocalFile(p));
        mime.setUrls(urls);
        QWidget *viewport = frame->View()->viewport();
        // Aims at the centre of the row's column 2 cell. For -1 it aims 5 pixels above the
        // viewport's bottom, below the last row of the list.
        const QPoint at = row >= 0 ? frame->View()->visualRect(frame->Model()->index(row, 2)).center()
                                   : QPoint(10, viewport->height() - 5);
        // Enter, move and drop are sent synchronously in the order a real drag produces them.
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &drop);
    }

    void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::keyClick(frame->View(), Qt::Key(key), mods);
    }
};

TEST_F(ContainerFrameTest, KeysMoveRemoveAndMark)
{
    frame->SelectRows({0});
    // At the top Alt+Up changes neither the order nor the Modified flag.
    Key(Qt::Key_Up, Qt::AltModifier); // at the top: nothing
    EXPECT_EQ(Titles(frame->Files()), (QStringList{u"A"_s, u"B"_s, u"C"_s, u"Gone"_s}));
    EXPECT_FALSE(frame->Modified());

    frame->SelectRows({0, 2});
    // Rows 0 and 2 each go one down: A swaps with B and C with Gone. The selection follows to rows
    // 1 and 3.
    Key(Qt::Key_Down, Qt::AltModifier); // each selected row one down
    EXPECT_EQ(Titles(frame->Files()), (QStringList{u"B"_s, u"A"_s, u"Gone"_s, u"C"_s}));
    EXPECT_EQ(frame->SelectedRows(), (QList<int>{1, 3}));
    EXPECT_TRUE(frame->Modified());

    frame->SelectRows({1});
    // The cycle mark toggles: the first trigger sets fmCycle and the second clears it.
    frame->Command(u"CycleMarkAction"_s)->trigger();
    EXPECT_EQ(frame->Files()[1].Mode, fmCycle);
    frame->Command(u"CycleMarkAction"_s)->trigger(); // twice: the mark goes
    EXPECT_EQ(frame->Files()[1].Mode, fmNone);

    // Deleting row 1 (A) leaves row 1 selected, which now holds Gone.
    Key(Qt::Key_Delete);
    EXPECT_EQ(Titles(frame->Files()), (QStringList{u"B"_s, u"Gone"_s, u"C"_s}));
    EXPECT_EQ(frame->SelectedRows(), QList<int>{1}); // the row at the old place
}

TEST_F(ContainerFrameTest, CopyAndPasteThroughTheProgramBuffer)
{
    // A stack frame with window as its parent. Qt detaches it from window when it leaves scope,
    // before the fixture deletes window.
    TContainerFrame other(window.get());
    other.SetInteraction(&ui);
    other.ShowList({}, u"NewList"_s);
    frame->SelectRows({1, 2});
    // Ctrl+C puts the selected rows into the shared buffer in row order.
    Key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(Titles(TFileBuffer::Instance().Files()), (QStringList{u"B"_s, u"C"_s}));
    other.PasteFromBuffer();
    EXPECT_EQ(Titles(other.Files()), (QStringList{u"B"_s, u"C"_s}));
}

TEST_F(ContainerFrameTest, ReadOnlyFrameRefusesEveryEdit)
{
    frame->SetReadOnly(true);
    frame->SelectRows({0});
    Key(Qt::Key_Delete);
    Key(Qt::Key_Down, Qt::AltModifier);
    // Delete, Alt+Down and Shift+Delete all leave four files. Adding is disabled while listening
    // and saving stay enabled.
    Key(Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(frame->Files().size(), 4);
    EXPECT_FALSE(frame->Command(u"AddFilesAction"_s)->isEnabled());
    EXPECT_TRUE(frame->Command(u"ShowLastAction"_s)->isEnabled());
    EXPECT_TRUE(frame->Command(u"SaveAction"_s)->isEnabled());
}

TEST_F(ContainerFrameTest, MissingFileIsMarked)
{
    const QModelIndex gone = frame->Model()->index(3, TFileListModel::ColTitle);
    // Only row 3, whose file was never written, reports MissingRole.
    EXPECT_TRUE(gone.data(TFileListModel::MissingRole).toBool());
    EXPECT_FALSE(frame->Model()->index(0, 0).data(TFileListModel::MissingRole).toBool());
}

TEST_F(ContainerFrameTest, DropsTakeAudioAndListFilesOnlyAndSkipTheTempFolder)
{
    const QString mp3 = tmp.filePath(u"dropped.MP3"_s);
    test::PutBytes(mp3, QByteArray(10, 'x'));
    const QString txt = tmp.filePath(u"notes.txt"_s);
    test::PutBytes(txt, "words");
    const QString temp = tmp.filePath(u"Temp/own.mp3"_s);
    test::PutBytes(temp, QByteArray(10, 'x'));
    // Files under this folder are refused when dropped.
    frame->SetTempFolder(tmp.filePath(u"Temp"_s));

    // A text file alone is refused, so the count stays 4.
    Drop({txt}, 1);
    EXPECT_EQ(frame->Files().size(), 4);
    Drop({temp}, 1);
    EXPECT_EQ(frame->Files().size(), 4);
    // Of the three files only the mp3 is taken. It goes to the row it is dropped on, and its title
    // is the file name without the extension; the upper-case MP3 extension is still accepted.
    Drop({txt, mp3, temp}, 1); // onto the second row: it goes there
    ASSERT_EQ(frame->Files().size(), 5);
    EXPECT_EQ(frame->Files()[1].Path, mp3);
    EXPECT_EQ(frame->Files()[1].Title, u"dropped"_s);
    // A drop below the rows appends at the end.
    Drop({mp3}, -1);
    EXPECT_EQ(frame->Files().last().Path, mp3);

    frame->SetReadOnly(true);
    Drop({mp3}, -1);
    // A read-only frame refuses the drop, so the count stays 6.
    EXPECT_EQ(frame->Files().size(), 6);
}

TEST_F(ContainerFrameTest, DraggedRowsOfferTheirFiles)
{
    // The indices come as row 2, then row 0. The URLs come out in row order, one per row.
    std::unique_ptr<QMimeData> mime(frame->Model()->mimeData({frame->Model()->index(2, 0), frame->Model()->index(0, 2)}));
    ASSERT_TRUE(mime);
    EXPECT_EQ(mime->urls(), (QList<QUrl>{QUrl::fromLocalFile(files[0].Path), QUrl::fromLocalFile(files[2].Path)}));
}

TEST_F(ContainerFrameTest, UnknownModeWarnsWithItsNameAndBaseModeCountsDuplicates)
{
    frame->ShowList(files, u"Cards"_s);
    // An unknown mode name is reported once, by its name alone. The frame then stays editable with
    // AddListMode 1 and a hidden start column.
    EXPECT_EQ(ui.told, QStringList{u"Cards"_s});
    EXPECT_TRUE(frame->Mode().Editable);
    EXPECT_EQ(frame->Mode().AddListMode, 1);
    EXPECT_TRUE(frame->View()->isColumnHidden(TFileListModel::ColStart));

    ui.told.clear();
    frame->ShowList(files, u"Base"_s);
    // The chooser hook replaces the file dialog and returns a file that is already in the list.
    frame->SetChooseFiles([this](QWidget *) { return QStringList{files[0].Path}; });
    frame->AddFiles(0);
    ASSERT_EQ(ui.told.size(), 1);
    // In Base mode the duplicate is refused and counted in a single message, and the list stays at
    // 4.
    EXPECT_TRUE(ui.told[0].contains(u"НЕ добавлено дубликатов: 1"_s));
    EXPECT_EQ(frame->Files().size(), 4);

    frame->ShowList(files, u"ViewOnly"_s);
    // ViewOnly hides the edit toolbar and the copy command and shows the start column.
    EXPECT_FALSE(frame->findChild<QToolBar *>(u"EditBar"_s)->isVisibleTo(frame));
    EXPECT_FALSE(frame->View()->isColumnHidden(TFileListModel::ColStart));
    EXPECT_FALSE(frame->Command(u"CopyAction"_s)->isVisible());
}

TEST_F(ContainerFrameTest, AddCommandsPlaceFilesAndSelectTheFirst)
{
    const QString extra = tmp.filePath(u"extra.mp3"_s);
    test::PutBytes(extra, QByteArray(10, 'x'));
    frame->SetChooseFiles([&](QWidget *) { return QStringList{extra}; });
    // From the three calls: AddFiles(1) inserts at the top, AddFiles(2) inserts after the
    // selection and AddFiles(0) appends. The totals then count 4 + 3 = 7 files.
    frame->AddFiles(1);
    EXPECT_EQ(frame->Files()[0].Path, extra);
    EXPECT_EQ(frame->SelectedRows(), QList<int>{0});
    frame->SelectRows({2});
    frame->AddFiles(2); // after the selection
    EXPECT_EQ(frame->Files()[3].Path, extra);
    EXPECT_EQ(frame->SelectedRows(), QList<int>{3});
    frame->AddFiles(0);
    EXPECT_EQ(frame->Files().last().Path, extra);
    EXPECT_TRUE(frame->TotalsLabel()->text().contains(u"Файлов: 7"_s));
}

TEST_F(ContainerFrameTest, PropertiesGoThroughTheHookAndReplaceTheEntry)
{
    frame->SelectRows({1});
    // Without a hook the properties command is disabled.
    EXPECT_FALSE(frame->Command(u"PropertiesAction"_s)->isEnabled()); // no dialog to open
    int calls = 0;
    frame->SetPropertiesHook([&](QWidget *, const TFileItem &entry) -> std::optional<TFileItem> {
        ++calls;
        if (calls == 1)
            return std::nullopt; // cancelled
        TFileItem changed = entry;
        changed.Title = u"Renamed"_s;
        return changed;
    });
    frame->SelectRows({1});
    // Ctrl+Return calls the hook. The first call returns nullopt, so the entry and the Modified
    // flag stay as they were.
    Key(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(frame->Files()[1].Title, u"B"_s);
    EXPECT_FALSE(frame->Modified());
    Key(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(frame->Files()[1].Title, u"Renamed"_s);
    EXPECT_TRUE(frame->Modified());
}

TEST_F(ContainerFrameTest, FadeBoxAppliesToTheSelectionAndFollowsIt)
{
    TFileItem soft;
    InitFileItem(soft);
    soft.FilePropType = u"Soft"_s;
    soft.FilePropColor = 0x00FF00;
    soft.Settings.Volume = 70;
    TFileArray types = DefaultFadeTypes();
    types.append(soft);
    frame->SetFadeTypes(types);
    frame->ShowList(files, u"NewList"_s);
    QComboBox *box = frame->FadeBox();
    // The box holds the captions of the default types followed by Soft.
    ASSERT_EQ(box->count(), 3);
    EXPECT_EQ(box->itemText(0), u"Персональный"_s);
    EXPECT_EQ(box->itemText(1), u"По умолчанию"_s);
    frame->SelectRows({0, 2});
    box->setCurrentIndex(2);
    // setCurrentIndex alone does not emit activated, so the signal is emitted as a user's choice
    // would emit it.
    emit box->activated(2);
    // Soft's type and volume are copied onto rows 0 and 2 only, and Soft becomes the mode's
    // default type.
    EXPECT_EQ(frame->Files()[0].FilePropType, u"Soft"_s);
    EXPECT_EQ(frame->Files()[0].Settings.Volume, 70.f);
    EXPECT_EQ(frame->Files()[1].FilePropType, QString());
    EXPECT_EQ(frame->Mode().DefaultFadeType, u"Soft"_s);
    frame->SelectRows({1});
    // The box follows the selection: a row without a type shows index 1 and the Soft row shows 2.
    EXPECT_EQ(box->currentIndex(), 1);
    frame->SelectRows({2});
    EXPECT_EQ(box->currentIndex(), 2);
}

TEST_F(ContainerFrameTest, SearchSelectsMatchesInTurn)
{
    // "news" matches rows 0 and 2 regardless of case.
    frame->ShowList({Entry(files[0].Path, u"Morning news"_s, 10), Entry(files[1].Path, u"Jingle"_s, 10),
                     Entry(files[2].Path, u"Evening NEWS"_s, 10)},
                    u"NewList"_s);
    frame->Command(u"SearchAction"_s)->trigger();
    EXPECT_TRUE(frame->SearchLine()->isVisible());
    QTest::keyClicks(frame->SearchLine(), u"news"_s);
    // Typing selects the first match at once.
    EXPECT_EQ(frame->SelectedRows(), QList<int>{0});
    frame->Command(u"FindNextAction"_s)->trigger();
    EXPECT_EQ(frame->SelectedRows(), QList<int>{2});
    frame->Command(u"FindNextAction"_s)->trigger();
    // FindNext wraps from the last match back to the first.
    EXPECT_EQ(frame->SelectedRows(), QList<int>{0});

    // Keys typed into the search line edit the text, never the list.
    QTest::keyClick(frame->SearchLine(), Qt::Key_Home);
    QTest::keyClick(frame->SearchLine(), Qt::Key_Delete);
    QTest::keyClick(frame->SearchLine(), Qt::Key_A, Qt::ControlModifier);
    // Home then Delete removes the leading n, and Ctrl+A acts on the line, not the list.
    EXPECT_EQ(frame->SearchLine()->text(), u"ews"_s);
    EXPECT_EQ(frame->Files().size(), 3);
    // F3 in the search line finds the next match, from row 0 to row 2.
    QTest::keyClick(frame->SearchLine(), Qt::Key_F3);
    EXPECT_EQ(frame->SelectedRows(), QList<int>{2});
}

TEST_F(ContainerFrameTest, SaveWritesTheChosenFormatOrSaysWhyNot)
{
    QString target = tmp.filePath(u"out.m3u"_s);
    // The hook returns whatever target holds at call time, so each save uses the target set just
    // before it.
    frame->SetChooseSaveFile([&](QWidget *, bool) { return target; });
    Key(Qt::Key_S, Qt::ControlModifier);
    const QString m3u = test::FileText(target);
    // The .m3u extension chooses M3U, written with its header line.
    EXPECT_TRUE(m3u.startsWith(u"#EXTM3U"_s));
    EXPECT_TRUE(m3u.contains(u"a.mp3"_s));
    EXPECT_TRUE(ui.told.isEmpty());

    target = tmp.filePath(u"out.pls"_s);
    Key(Qt::Key_S, Qt::ControlModifier);
    // A .pls target writes no file and gives one message that names it.
    EXPECT_FALSE(QFile::exists(target));
    ASSERT_EQ(ui.told.size(), 1);
    EXPECT_TRUE(ui.told[0].contains(u"out.pls"_s));

    target = tmp.filePath(u"page"_s);
    frame->Command(u"SaveHtmlAction"_s)->trigger();
    // The HTML save adds .htm to a name without an extension and lists the missing file's title
    // too.
    EXPECT_TRUE(test::FileText(tmp.filePath(u"page.htm"_s)).contains(u"Gone"_s));
}

TEST_F(ContainerFrameTest, DiskDeleteFollowsTheProgramOption)
{
    frame->SetAllowDiskDelete(false);
    frame->SelectRows({0});
    EXPECT_FALSE(frame->Command(u"DeleteFromDiskAction"_s)->isVisible());
    // Calling directly while deleting is disallowed does nothing and asks nothing.
    frame->DeleteSelectedFromDisk();
    EXPECT_TRUE(QFile::exists(files[0].Path));
    EXPECT_TRUE(ui.asked.isEmpty());

    frame->SetAllowDiskDelete(true);
    frame->SelectRows({0});
    frame->Command(u"DeleteFromDiskAction"_s)->trigger();
    EXPECT_EQ(ui.asked.size(), 1);
    // One question; the file is removed from disk and its row from the list, leaving 3.
    EXPECT_FALSE(QFile::exists(files[0].Path));
    EXPECT_EQ(frame->Files().size(), 3);
}

TEST_F(ContainerFrameTest, BufferWindowShowsTheClipboardAndWritesBack)
{
    frame->SelectRows({0, 3});
    frame->CopyToBuffer();
    TContainerNew *w = TContainerNew::ShowBuffer(window.get());
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), u"Содержимое буфера"_s);
    // The same caption returns the same window instead of opening another.
    EXPECT_EQ(TContainerNew::ShowBuffer(window.get()), w); // one window per caption
    TContainerFrame *inner = w->Frame();
    inner->SetInteraction(&ui);
    // The inner frame shows rows 0 and 3 as copied; copy and paste are hidden in the buffer
    // window.
    EXPECT_EQ(Titles(inner->Files()), (QStringList{u"A"_s, u"Gone"_s}));
    EXPECT_FALSE(inner->Command(u"CopyAction"_s)->isVisible());
    EXPECT_FALSE(inner->Command(u"PasteAction"_s)->isVisible());

    // A new copy shows at once; removing the missing file writes back and says how many went.
    frame->SelectRows({1, 2, 3});
    frame->CopyToBuffer();
    // A new copy replaces the buffer and the open window shows it without reopening.
    EXPECT_EQ(Titles(inner->Files()), (QStringList{u"B"_s, u"C"_s, u"Gone"_s}));
    // RemoveMissing returns its count, reports it once and writes the shortened list back to the
    // buffer.
    EXPECT_EQ(w->RemoveMissing(), 1);
    EXPECT_EQ(ui.told.value(0), u"Найдено и удалено 1 несуществующих файлов"_s);
    EXPECT_EQ(Titles(TFileBuffer::Instance().Files()), (QStringList{u"B"_s, u"C"_s}));
    EXPECT_EQ(w->RemoveDuplicates(), 0);
    // Finding no duplicates returns 0 and adds no message.
    EXPECT_EQ(ui.told.size(), 1);

    QTest::keyClick(w, Qt::Key_Escape);
    // The short wait lets the event loop finish closing before Find is asked.
    QTest::qWait(10);
    EXPECT_EQ(TContainerNew::Find(u"Содержимое буфера"_s), nullptr);
}

TEST_F(ContainerFrameTest, ListenRunsTheExternalPlayerWithTheFile)
{
    const QString out = tmp.filePath(u"played.txt"_s);
    const QString player = tmp.filePath(u"player.sh"_s);
    // The script writes its first argument to out, which proves the player received the selected
    // path. It needs /bin/sh.
    test::PutBytes(player, "#!/bin/sh\nprintf '%s' \"$1\" > '" + out.toUtf8() + "'\n");
    QFile(player).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    frame->SetExternalPlayer(player);
    frame->SelectRows({1});
    frame->Command(u"ListenAction"_s)->trigger();
    // Polls for at most 100 × 20 ms = 2 s while the process starts, then waits 50 ms more so the
    // write is finished before reading.
    for (int i = 0; i < 100 && !QFile::exists(out); ++i)
        QTest::qWait(20);
    QTest::qWait(50);
    EXPECT_EQ(test::FileText(out), files[1].Path);
}

TEST_F(ContainerFrameTest, ColumnWidthsAreKeptUnderTheListsSection)
{
    const QString columns = tmp.filePath(u"SpotrelColumnSet.ini"_s);
    {
        TContainerFrame other;
        other.SetColumnStore(columns, u"Manager.List"_s);
        // The frame is destroyed at the end of this block; by then the width must be written under
        // its section.
        other.View()->setColumnWidth(TFileListModel::ColTime, 123);
    }
    EXPECT_TRUE(test::FileText(columns).contains(u"[Manager.List]"_s));
    TContainerFrame again;
    again.SetColumnStore(columns, u"Manager.List"_s);
    // A new frame with the same file and section reads back 123.
    EXPECT_EQ(again.View()->columnWidth(TFileListModel::ColTime), 123);
}

TEST(AddFolderTest, RemembersTheFolderAndTheSubFolderChoice)
{
    QTemporaryDir tmp;
    // The canonical path keeps the comparison independent of links in the temporary path.
    const QString folder = QDir(tmp.path()).canonicalPath();
    {
        TAddFolder dialog;
        EXPECT_EQ(dialog.windowTitle(), u"Добавить каталог"_s);
        dialog.SetFolder(folder);
        dialog.RecurseBox()->setChecked(true);
        // Accepting stores the folder and the sub-folder choice, and a later dialog reads both
        // back.
        dialog.accept();
        EXPECT_EQ(dialog.Folder(), folder);
    }
    TAddFolder again;
    EXPECT_EQ(again.Folder(), folder);
    EXPECT_TRUE(again.Recurse());
    again.RecurseBox()->setChecked(false);
    again.reject(); // a cancelled choice is not remembered
    TAddFolder third;
    // The unchecked box was rejected, so the stored choice is still true.
    EXPECT_TRUE(third.Recurse());
}

TEST_F(ContainerFrameTest, ListWindowReusesItsCaptionAndKeepsTheLastFolder)
{
    const QString settings = tmp.filePath(u"SpotrelSet.ini"_s);
    // A settings file holding only the section header.
    test::PutText(settings, u"[Spotrel]\r\n"_s);
    // The environment is shared by every frame built afterwards, so it is cleared with {} at the
    // end.
    TContainerFrame::SetEnvironment([settings] {
        TContainerEnvironment env;
        env.SettingsFile = settings;
        return env;
    });
    TContainerNew *found = TContainerNew::ShowFound(files, window.get());
    EXPECT_EQ(found->windowTitle(), u"Найденные файлы"_s);
    EXPECT_EQ(found->Frame()->Mode().ShowPlanTimes, false);
    // The same caption reuses the window and replaces its list with the one file.
    EXPECT_EQ(TContainerNew::ShowFound(files.mid(0, 1), window.get()), found);
    EXPECT_EQ(found->Frame()->Files().size(), 1);
    // The last folder and filter index are saved on close and read by the next window.
    found->Frame()->SetLastFolder(tmp.path(), 2);
    found->close();
    QTest::qWait(10);
    TContainerNew *again = TContainerNew::ShowFound(files, window.get());
    EXPECT_EQ(again->Frame()->LastFolder(), tmp.path());
    EXPECT_EQ(again->Frame()->LastFilterIndex(), 2);
    again->close();
    TContainerFrame::SetEnvironment({});
}

// In English the list windows keep no Russian: the frame's buttons (also after
// a selection changes their state), its context menu, the totals it writes and
// its column captions, the window's menu and the folder dialog.
TEST_F(ContainerFrameTest, InEnglishTheListWindowsShowNoRussian)
{
    // English is chosen for the rest of this test.
    test::ShippedEnglish english;
    ASSERT_TRUE(english.Chosen());
    frame->SelectRows({0, 1});
    frame->CopyToBuffer();
    TContainerNew *w = TContainerNew::ShowBuffer(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    EXPECT_EQ(w->windowTitle(), u"Buffer contents"_s);
    w->Frame()->SelectRows({1});
    // An empty result means no Russian text was found in the window's widgets.
    EXPECT_EQ(test::RussianTexts(w), "");
    // Two 10-second entries with row 1 selected.
    EXPECT_EQ(w->Frame()->TotalsLabel()->text(), u"Total time: 00:20,0    Selected: 00:10,0    Files: 2"_s);
    // An empty selection changes the buttons' state, so the texts are checked again.
    w->Frame()->SelectRows({});
    EXPECT_EQ(w->Frame()->Command(u"RemoveAction"_s)->text(), u"Remove"_s);
    // Buttons showing a sign are explained by their tips.
    EXPECT_EQ(w->Frame()->Command(u"MoveUpAction"_s)->toolTip(), u"Move the marked files up"_s);
    EXPECT_EQ(test::RussianTexts(w), "");
    w->close();

    TAddFolder dialog(window.get());
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(test::RussianTexts(&dialog), "");
    EXPECT_EQ(dialog.RecurseBox()->text(), u"With sub-folders"_s);
}

// The main window opens the clipboard and hands every list the program's options.
TEST(ContainerMainWindowTest, BufferCommandOpensTheClipboardUnderTheProgramOptions)
{
    QTemporaryDir tmp;
    TProgramContext context;
    QString error;
    // The program is set up in a temporary folder, with its data folder given as an argument.
    ASSERT_TRUE(InitializeProgram(context, tmp.filePath(u"P"_s) + u'/', u"spotrel"_s, {u"/Data=Data"_s}, &error));
    {
        TSpotrel window(context);
        ASSERT_TRUE(window.LoadDatabase());
        // The option is set after loading; the buffer window opened next must take it up.
        context.Settings.Check_DisableFileDelete_Checked = true;
        QAction *command = nullptr;
        // The command is found by its menu text.
        for (QAction *a : window.findChildren<QAction *>())
            if (a->text() == u"Показать содержимое буфера"_s)
                command = a;
        ASSERT_TRUE(command);
        ASSERT_TRUE(command->isEnabled());
        command->trigger();
        TContainerNew *buffer = TContainerNew::Find(u"Содержимое буфера"_s);
        ASSERT_TRUE(buffer);
        EXPECT_FALSE(buffer->Frame()->Mode().AllowDiskDelete);
        EXPECT_FALSE(buffer->Frame()->Command(u"DeleteFromDiskAction"_s)->isVisible());
        // The shared environment now carries the context's column file and fade types.
        EXPECT_EQ(TContainerFrame::Environment().ColumnFile, context.Files.ColumnWidths);
        EXPECT_EQ(TContainerFrame::Environment().FadeTypes, context.FadeTypes);
        buffer->close();
        window.close();
    }
    // Frames outliving the window take the defaults.
    EXPECT_TRUE(TContainerFrame::Environment().AllowDiskDelete);
    // InitializeProgram set a translation, so it is reset for later tests.
    ResetTranslation();
}

} // namespace
