// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "ui/minibase/minibasedialogs.h"
#include "ui/minibase/minibasewindow.h"

#include "database/startup.h"
#include "foundations/timetext.h"
#include "foundations/translation.h"
#include "ui/common/timepicker.h"
#include "ui/filelist/containerframe.h"

#include "englishtexts.h"
#include "listenv.h"
#include "nextmodal.h"
#include "scriptedinteraction.h"
#include "toolbarsfit.h"
#include "testfiles.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <functional>

using namespace spotrel;
using namespace Qt::StringLiterals;
using spotrel::test::OnNextModal;

namespace {

// The fixture builds a two-section base in a temporary folder, a store over the context, and a
// shown window. The window is declared last so it is destroyed before the store and ui it was
// built from.
class MiniBaseWindowTest : public ::testing::Test
{
protected:
    QTemporaryDir tmp;
    TProgramContext context;
    std::unique_ptr<TMiniBaseStore> store;
    test::ScriptedInteraction ui;
    std::unique_ptr<TMiniBaseWindow> window;

    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        // The settings file named here is never written, so the window shows the built-in Russian
        // captions that the tests compare against.
        InitTranslation(tmp.path(), tmp.filePath(u"none.ini"_s));
        context.Folders.MiniBaseFolder = tmp.filePath(u"Base/"_s);
        context.MiniBaseSource = context.Folders.MiniBaseFolder;
        // The base is marked as loaded, and its sections are set directly into the context below.
        context.MiniBaseLoaded = true;
        TProListRec jingles;
        jingles.Description = u"Jingles"_s;
        // Titles of mixed case let the title search show it ignores case. Of the third values, 200
        // and 190 pass the later minimum of 180 and 5 does not.
        jingles.Files = {Entry(tmp.filePath(u"a.wav"_s), u"Alpha news"_s, 5),
                         Entry(tmp.filePath(u"b.wav"_s), u"Beta"_s, 200)};
        TProListRec beds;
        beds.Description = u"Beds"_s;
        beds.Files = {Entry(tmp.filePath(u"c.wav"_s), u"Gamma NEWS"_s, 190)};
        context.MiniBase = {jingles, beds};
        store = std::make_unique<TMiniBaseStore>(context);
        window = std::make_unique<TMiniBaseWindow>(*store, ui);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void TearDown() override
    {
        // The window is destroyed first, while translation and the store are still in place.
        window.reset();
        ResetTranslation();
    }

    QStringList Titles(const TFileArray &files) const
    {
        QStringList titles;
        for (const TFileItem &e : files)
            titles.append(e.Title);
        return titles;
    }
};

TEST_F(MiniBaseWindowTest, TheTreeShowsAllSectionsReadOnlyAndEachSectionEditable)
{
    // Shown 0 is the root entry, which lists the files of every section and cannot be edited.
    EXPECT_EQ(window->windowTitle(), u"Мини база"_s);
    EXPECT_EQ(window->Shown(), 0);
    EXPECT_EQ(window->Tree()->currentIndex().data().toString(), u"Все разделы"_s);
    EXPECT_EQ(window->Files()->Files().size(), 3);
    EXPECT_FALSE(window->Files()->Mode().Editable);

    // Ctrl with a digit chooses a section. Shown n corresponds to context.MiniBase[n-1], so Shown
    // 2 is Beds.
    QTest::keyClick(window.get(), Qt::Key_2, Qt::ControlModifier);
    EXPECT_EQ(window->Shown(), 2);
    EXPECT_EQ(Titles(window->Files()->Files()), QStringList{u"Gamma NEWS"_s});
    EXPECT_TRUE(window->Files()->Mode().Editable);

    // The selection is kept with the section and shown again.
    QTest::keyClick(window.get(), Qt::Key_1, Qt::AltModifier);
    // The checks that follow show this selection was made in section 1. Leaving the section stores
    // it as Selected flags on MiniBase[0]'s files, and choosing the section again restores it.
    window->Files()->SelectRows({1});
    QTest::keyClick(window.get(), Qt::Key_2, Qt::ControlModifier);
    EXPECT_TRUE(context.MiniBase[0].Files[1].Selected);
    EXPECT_FALSE(context.MiniBase[0].Files[0].Selected);
    QTest::keyClick(window.get(), Qt::Key_1, Qt::ControlModifier);
    EXPECT_EQ(window->Files()->SelectedRows(), QList<int>{1});
}

TEST_F(MiniBaseWindowTest, SectionCommandsAddRenameMoveAndDelete)
{
    // A new section is inserted after the chosen one. It lands at MiniBase[1] and becomes Shown 2.
    window->SelectSection(1);
    // OnNextModal must be armed before the command, because the command blocks while its dialog
    // runs.
    OnNextModal([](QWidget *w) {
        auto *d = qobject_cast<THotTabProperty *>(w);
        ASSERT_NE(d, nullptr);
        d->NameEdit()->setText(u"Stings"_s);
        QTest::keyClick(d, Qt::Key_Return);
    });
    window->Command(u"AddSectionAct"_s)->trigger();
    ASSERT_EQ(store->Count(), 3);
    EXPECT_EQ(context.MiniBase[1].Description, u"Stings"_s);
    EXPECT_EQ(window->Shown(), 2);
    EXPECT_TRUE(QFileInfo::exists(SectionFileName(store->Folder(), 3))) << "adding a section saves the base";

    OnNextModal([](QWidget *w) { QTest::keyClick(w, Qt::Key_Escape); });
    window->RenameSection();
    EXPECT_EQ(context.MiniBase[1].Description, u"Stings"_s) << "Отмена keeps the name";

    // Up moves Stings from MiniBase[1] to MiniBase[0]. A second Up from the top wraps it to the
    // last place, which is Shown 3.
    window->Command(u"SectionUpAct"_s)->trigger();
    EXPECT_EQ(context.MiniBase[0].Description, u"Stings"_s);
    window->Command(u"SectionUpAct"_s)->trigger();
    EXPECT_EQ(context.MiniBase[2].Description, u"Stings"_s) << "the first swaps with the last";
    EXPECT_EQ(window->Shown(), 3);

    // The section is deleted without a question, as the empty ui.asked at the end confirms, and
    // the shown section moves back to 2.
    window->Command(u"DeleteSectionAct"_s)->trigger();
    EXPECT_EQ(store->Count(), 2);
    EXPECT_EQ(window->Shown(), 2);
    window->SelectSection(0);
    window->Command(u"DeleteSectionAct"_s)->trigger();
    EXPECT_EQ(store->Count(), 2) << "with the root chosen nothing is deleted";
    EXPECT_TRUE(ui.asked.isEmpty());
}

TEST_F(MiniBaseWindowTest, CancelInTheMoveDialogMovesNothingAndOkMovesTheSelection)
{
    window->SelectSection(1);
    window->Files()->SelectRows({0});
    OnNextModal([](QWidget *w) {
        auto *d = qobject_cast<TBaseMoveCopy *>(w);
        ASSERT_NE(d, nullptr);
        // Pressing Escape after choosing a target must leave both sections unchanged.
        EXPECT_EQ(d->windowTitle(), u"Перемещение файлов"_s);
        d->SectionBox()->setCurrentIndex(1);
        QTest::keyClick(d, Qt::Key_Escape);
    });
    window->Command(u"MoveFilesAct"_s)->trigger();
    EXPECT_EQ(context.MiniBase[0].Files.size(), 2);
    EXPECT_EQ(context.MiniBase[1].Files.size(), 1);

    // The window still shows section 1 after the cancelled move, so row 0 is Alpha again.
    window->Files()->SelectRows({0});
    OnNextModal([](QWidget *w) {
        auto *d = qobject_cast<TBaseMoveCopy *>(w);
        ASSERT_NE(d, nullptr);
        // Targets are listed as the section number with its description.
        EXPECT_EQ(d->SectionBox()->itemText(1), u"2: Beds"_s);
        d->SectionBox()->setCurrentIndex(1);
        QTest::keyClick(d, Qt::Key_Return);
    });
    window->Command(u"MoveFilesAct"_s)->trigger();
    EXPECT_EQ(Titles(context.MiniBase[0].Files), QStringList{u"Beta"_s});
    // Moved files are appended after the target's own files.
    EXPECT_EQ(Titles(context.MiniBase[1].Files), (QStringList{u"Gamma NEWS"_s, u"Alpha news"_s}));
    EXPECT_EQ(Titles(window->Files()->Files()), QStringList{u"Beta"_s}) << "the list is drawn again";
}

TEST_F(MiniBaseWindowTest, SearchSaysWhatIsMissingOrFoundAndShowsTheResult)
{
    TFileArray shown;
    // Found files reach the callback, while Search returns their count.
    TBaseSearch search(*store, ui, [&](const TFileArray &found) { shown = found; });
    search.Search();
    EXPECT_EQ(ui.told, QStringList{u"Не указаны условия поиска"_s});
    search.Field(u"ArtistEdit"_s)->setText(u"x"_s);
    // A further field stays disabled until its own check is ticked, so text typed into it sets no
    // condition.
    EXPECT_FALSE(search.Field(u"ArtistEdit"_s)->isEnabled());
    search.Search();
    EXPECT_EQ(ui.told.size(), 2) << "an unchecked further field is no condition";

    search.Field(u"TitleEdit"_s)->setText(u"news"_s);
    // The title condition matches a substring in any case across all sections.
    EXPECT_EQ(search.Search(), 2);
    EXPECT_EQ(Titles(shown), (QStringList{u"Alpha news"_s, u"Gamma NEWS"_s}));

    search.Clear();
    search.OrButton()->setChecked(true);
    // With Or chosen, files whose time is at least 180 are found.
    search.MinTimeEdit()->SetTime(FromSeconds(180));
    EXPECT_EQ(search.Search(), 2);
    EXPECT_EQ(Titles(shown), (QStringList{u"Beta"_s, u"Gamma NEWS"_s}));

    search.Clear();
    search.Field(u"TitleEdit"_s)->setText(u"nothing like it"_s);
    EXPECT_EQ(search.Search(), 0);
    EXPECT_EQ(ui.told.last(), u"Ничего не найдено!"_s);
    // The section box lists the root entry plus the two sections.
    EXPECT_EQ(search.SectionBox()->count(), 3);
}

TEST_F(MiniBaseWindowTest, ClosingSavesTheListsEditsWhenAsked)
{
    window->SelectSection(2);
    TFileArray edited = window->Files()->Files();
    edited.append(Entry(tmp.filePath(u"d.wav"_s), u"Delta"_s, 3));
    window->Files()->SetFiles(edited);
    // With autosave on, closing writes the edited section. It is read back from disk through
    // LoadBase.
    window->SetAutoSave(true);
    window->close();
    TMiniBase reread;
    ASSERT_TRUE(LoadBase(store->Folder(), reread, PlainFadeTypes()));
    ASSERT_EQ(reread.size(), 2);
    EXPECT_EQ(Titles(reread[1].Files), (QStringList{u"Gamma NEWS"_s, u"Delta"_s}));
}

TEST(MiniBaseInEnglish, TheWindowAndItsDialogsShowNoRussianCaption)
{
    test::ShippedEnglish english;
    ASSERT_TRUE(english.Chosen());
    QTemporaryDir tmp;
    TProgramContext context;
    context.Folders.MiniBaseFolder = tmp.filePath(u"Base/"_s);
    context.MiniBaseSource = context.Folders.MiniBaseFolder;
    context.MiniBaseLoaded = true;
    TProListRec jingles;
    jingles.Description = u"Jingles"_s;
    jingles.Files = {Entry(tmp.filePath(u"a.wav"_s), u"Alpha"_s, 5)};
    context.MiniBase = {jingles};
    TMiniBaseStore store(context);
    test::ScriptedInteraction ui;
    TMiniBaseWindow window(store, ui);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(test::RussianLeft(&window), QStringList());
    EXPECT_EQ(window.windowTitle(), u"Mini base"_s);
    EXPECT_EQ(window.Tree()->currentIndex().data().toString(), u"All sections"_s);

    window.SelectSection(1);
    // This starting value stays non-empty if no dialog ever appears, so the check cannot pass by
    // accident.
    QStringList left{u"no dialog"_s};
    QString title;
    OnNextModal([&](QWidget *w) {
        left = test::RussianLeft(w);
        title = w->windowTitle();
        QTest::keyClick(w, Qt::Key_Escape);
    });
    window.Command(u"CopyFilesAct"_s)->trigger();
    EXPECT_EQ(left, QStringList());
    // Copy and move share one dialog, and only the title tells them apart.
    EXPECT_EQ(title, u"Copying files"_s) << "the title says which of the two commands runs";

    left = QStringList{u"no dialog"_s};
    OnNextModal([&](QWidget *w) {
        left = test::RussianLeft(w);
        QTest::keyClick(w, Qt::Key_Escape);
    });
    window.Command(u"RenameSectionAct"_s)->trigger();
    EXPECT_EQ(left, QStringList());
    EXPECT_EQ(context.MiniBase[0].Description, u"Jingles"_s);

    window.Command(u"SearchAct"_s)->trigger();
    // The search dialog is not modal, so it is reached through the window and not through
    // OnNextModal.
    TBaseSearch *search = window.SearchDialog();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(search));
    EXPECT_EQ(test::RussianLeft(search), QStringList());
    EXPECT_EQ(search->SectionBox()->itemText(0), u"All sections"_s);
    search->Search();
    EXPECT_EQ(ui.told, QStringList{u"No search conditions given"_s});
    search->close();
    // Autosave is turned off so closing writes nothing to the base.
    window.SetAutoSave(false);
    window.close();
}

} // namespace

TEST_F(MiniBaseWindowTest, TheWindowKeepsItsSectionFolderOptionAndColumnsBetweenRuns)
{
    // The first window is dropped so a new one can be built after context.Files points at the Ini
    // folder, where window settings are kept.
    window.reset();
    context.Files = SettingsFilesIn(tmp.filePath(u"Ini/"_s));
    QDir().mkpath(tmp.filePath(u"Ini"_s));
    window = std::make_unique<TMiniBaseWindow>(*store, ui);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    window->SelectSection(2);
    window->SetAutoSave(false);
    window->Files()->SetLastFolder(tmp.filePath(u"Sound"_s), 1);
    window->Files()->View()->setColumnWidth(0, 123);
    window->close();
    // Per the comment, the list writes column widths as it goes. Destroying the window finishes
    // writing before the file is read.
    window.reset(); // the list's widths are written as it goes

    const QString columns = test::FileText(context.Files.ColumnWidths);
    EXPECT_TRUE(columns.contains(u"[MiniBase.List]"_s)) << columns.toStdString();

    // A fresh window over the same store and ui must restore the section, the autosave choice, the
    // last folder with its filter index, and the column width.
    window = std::make_unique<TMiniBaseWindow>(*store, ui);
    EXPECT_EQ(window->Shown(), 2);
    EXPECT_EQ(window->Tree()->currentIndex(), window->TreeModel()->SectionIndex(2));
    EXPECT_FALSE(window->AutoSave());
    EXPECT_EQ(window->Files()->LastFolder(), tmp.filePath(u"Sound"_s));
    EXPECT_EQ(window->Files()->LastFilterIndex(), 1);
    EXPECT_EQ(window->Files()->View()->columnWidth(0), 123);
}

TEST_F(MiniBaseWindowTest, AnEditableSectionShowsEveryCommandAtTheDefaultSize)
{
    window->SelectSection(1);
    // Pending events are processed so the editable section's toolbars are laid out before they are
    // measured.
    QApplication::processEvents();
    EXPECT_EQ(test::CrowdedToolBars(window.get()), QStringList());
}
