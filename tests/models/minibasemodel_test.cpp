// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "models/minibasemodel.h"

#include "database/startup.h"
#include "foundations/atomicfile.h"
#include "foundations/timetext.h"
#include "models/cardviewmodel.h"

#include "listenv.h"
#include "testfiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace spotrel;
using namespace Qt::StringLiterals;

namespace {

// Builds a section from a name and its entries, with Count kept equal to the number of entries.
TProListRec Section(const QString &name, const TFileArray &files = {})
{
    TProListRec s;
    s.Description = name;
    s.Files = files;
    s.Count = qint32(files.size());
    return s;
}

class MiniBaseModelTest : public ::testing::Test
{
protected:
    QTemporaryDir tmp;
    TProgramContext context;
    std::unique_ptr<TMiniBaseStore> store;

    // The base starts loaded with three sections, numbered 1 to 3 by the store: Jingles with one
    // entry, Beds with two and Music with none. The store edits context.MiniBase in place, which
    // is why the tests read the context to check its results.
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        context.Folders.MiniBaseFolder = tmp.filePath(u"Base/"_s);
        context.MiniBaseSource = context.Folders.MiniBaseFolder;
        context.MiniBaseLoaded = true;
        context.MiniBase = {Section(u"Jingles"_s, {Entry(u"/a/news.wav"_s, u"News intro"_s, 5)}),
                            Section(u"Beds"_s, {Entry(u"/a/bed1.wav"_s, u"bed one"_s, 200),
                                                Entry(u"/a/bed2.wav"_s, u"Bed two"_s, 180)}),
                            Section(u"Music"_s)};
        store = std::make_unique<TMiniBaseStore>(context);
    }

    // Section names in their current order.
    QStringList Names() const
    {
        QStringList names;
        for (const TProListRec &s : context.MiniBase)
            names.append(s.Description);
        return names;
    }
};

TEST_F(MiniBaseModelTest, SectionsAreAddedDeletedAndMovedAroundTheEnds)
{
    // Moving the first section up wraps it to the end and returns its new number, 3; moving the
    // last one down wraps it back to 1.
    EXPECT_EQ(store->MoveSectionUp(1), 3);
    EXPECT_EQ(Names(), (QStringList{u"Music"_s, u"Beds"_s, u"Jingles"_s}));
    EXPECT_EQ(store->MoveSectionDown(3), 1);
    EXPECT_EQ(Names(), (QStringList{u"Jingles"_s, u"Beds"_s, u"Music"_s}));

    // A new section gets an empty name and goes right after the selected one. Adding after section
    // 2, once the first add has happened, puts it at 3, between Jingles and Beds.
    EXPECT_EQ(store->AddSection(0), 1) << "with the root selected a section goes to the start";
    EXPECT_EQ(store->AddSection(2), 3);
    EXPECT_EQ(Names(), (QStringList{QString(), u"Jingles"_s, QString(), u"Beds"_s, u"Music"_s}));
    EXPECT_TRUE(QFileInfo::exists(SectionFileName(store->Folder(), 5))) << "adding saves the base";
    // Names are cut to 128 characters.
    store->RenameSection(1, QString(200, u'x'));
    EXPECT_EQ(context.MiniBase[0].Description.size(), 128);

    // Deleting returns the number to select next: the section before, or 0 (the root) when the
    // first one went. Deleting the root, or anything from an empty base, returns -1.
    EXPECT_EQ(store->DeleteSection(1), 0);
    EXPECT_EQ(store->DeleteSection(2), 1);
    EXPECT_EQ(store->DeleteSection(0), -1) << "the root is no section";
    while (store->Count() > 0)
        store->DeleteSection(1);
    EXPECT_EQ(store->DeleteSection(1), -1);
    TMiniBase reread;
    ASSERT_TRUE(LoadBase(store->Folder(), reread, PlainFadeTypes()));
    EXPECT_TRUE(reread.isEmpty()) << "deleting the only section leaves an empty base";
}

TEST_F(MiniBaseModelTest, TheTreeShowsTheRootAndNumberedSections)
{
    // The tree has one top row, the root, whose children are labelled with their section number
    // and name. The model follows deletions made through the store.
    TMiniBaseTreeModel tree(*store);
    ASSERT_EQ(tree.rowCount(), 1);
    const QModelIndex root = tree.RootIndex();
    EXPECT_EQ(tree.rowCount(root), 3);
    EXPECT_EQ(tree.index(1, 0, root).data().toString(), u"2: Beds"_s);
    EXPECT_EQ(TMiniBaseTreeModel::SectionOf(tree.index(1, 0, root)), 2);
    EXPECT_EQ(tree.parent(tree.SectionIndex(3)), root);
    store->DeleteSection(3);
    EXPECT_EQ(tree.rowCount(root), 2);
    EXPECT_FALSE(tree.SectionIndex(3).isValid());
}

TEST_F(MiniBaseModelTest, EntriesAreCopiedOrMovedToASectionOrAFolder)
{
    // Arguments are source section, rows in it, target section and whether to move. Copying into
    // the source section does nothing and returns 0.
    EXPECT_EQ(store->CopyToSection(2, {1}, 2, true), 0) << "not into the same section";
    // The rows are given as {1, 0}, yet they land in list order and are taken out of Beds because
    // this is a move. Copying without moving leaves the source section as it was.
    EXPECT_EQ(store->CopyToSection(2, {1, 0}, 3, true), 2);
    EXPECT_TRUE(context.MiniBase[1].Files.isEmpty());
    ASSERT_EQ(context.MiniBase[2].Files.size(), 2);
    EXPECT_EQ(context.MiniBase[2].Files[0].Title, u"bed one"_s) << "in their order in the list";
    EXPECT_EQ(store->CopyToSection(3, {0}, 1, false), 1);
    EXPECT_EQ(context.MiniBase[2].Files.size(), 2);

    // The target folder already holds an older sting.wav, which the copy must replace.
    const QString source = tmp.filePath(u"src/sting.wav"_s);
    test::PutBytes(source, "RIFF....");
    const QString target = tmp.filePath(u"out/deeper/"_s);
    test::PutBytes(target + u"sting.wav"_s, "old");
    context.MiniBase[2].Files = {Entry(source, u"sting"_s), Entry(tmp.filePath(u"gone.wav"_s), u"gone"_s)};
    QStringList errors;
    // With both flags set the file replaces the older target, the source is removed and the
    // entry's path follows the file. The entry whose file is missing is skipped without an error,
    // so the count is 1.
    EXPECT_EQ(store->CopyToFolder(3, {0, 1}, target, true, true, &errors), 1);
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(source));
    EXPECT_EQ(test::FileBytes(target + u"sting.wav"_s), QByteArray("RIFF...."));
    EXPECT_EQ(context.MiniBase[2].Files[0].Path, target + u"sting.wav"_s);
    EXPECT_EQ(context.MiniBase[2].Files[1].Path, tmp.filePath(u"gone.wav"_s)) << "a missing file stays as it is";
}

TEST_F(MiniBaseModelTest, ACopyTheDiskRefusesLeavesTheOldFileAndTheEntry)
{
    const QString source = tmp.filePath(u"src/sting.wav"_s);
    test::PutBytes(source, "RIFF new");
    const QString folder = tmp.filePath(u"out/"_s);
    const QString target = folder + u"sting.wav"_s;
    test::PutBytes(target, "RIFF old");
    context.MiniBase[2].Files = {Entry(source, u"sting"_s)};
    QStringList errors;
    // Makes the next atomic rename fail. The fault is switched off right after, so later saves in
    // this test are unaffected.
    SetAtomicWriteFault(AtomicFault::Rename, 1);
    EXPECT_EQ(store->CopyToFolder(3, {0}, folder, true, true, &errors), 0);
    SetAtomicWriteFault(AtomicFault::Rename, 0);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(QDir::toNativeSeparators(target))) << errors[0].toStdString();
    EXPECT_EQ(test::FileBytes(target), QByteArray("RIFF old"));
    EXPECT_EQ(test::FileBytes(source), QByteArray("RIFF new")) << "a move that did not copy keeps its source";
    EXPECT_EQ(context.MiniBase[2].Files[0].Path, source);
    // Hidden files are listed too, so a temporary copy left next to the target would show up.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{u"sting.wav"_s}) << "no copy left behind";
}

TEST_F(MiniBaseModelTest, ABaseReadOnlyInPartIsNotWrittenOver)
{
    ASSERT_TRUE(store->Save());
    const QByteArray before = test::FileBytes(SectionFileName(store->Folder(), 1));
    // Marking the base as not fully loaded and dropping a section must make saving refuse, rather
    // than writing a base that would lose section 3. The error names the base folder.
    context.MiniBaseLoaded = false;
    context.MiniBase.removeFirst();
    QString error;
    EXPECT_FALSE(store->Save(&error));
    EXPECT_TRUE(error.contains(u"Base"_s));
    EXPECT_EQ(test::FileBytes(SectionFileName(store->Folder(), 1)), before);
    EXPECT_TRUE(QFileInfo::exists(SectionFileName(store->Folder(), 3)));
    // Loading again brings back all three sections and clears the state, so saving is allowed
    // again.
    EXPECT_TRUE(store->Load(&error));
    EXPECT_EQ(store->Count(), 3);
    EXPECT_TRUE(store->Save());
}

TEST_F(MiniBaseModelTest, SearchFollowsTheConditions)
{
    // Section 3 gets a 240-second entry whose file name and title both hold "NEWS", and a
    // 179-second one with an artist.
    context.MiniBase[2].Files = {Entry(u"/m/NEWS jingle.mp3"_s, u"Top NEWS"_s, 240),
                                 Entry(u"/m/song.mp3"_s, u"A song"_s, 179)};
    context.MiniBase[2].Files[1].Artist = u"The Band"_s;
    struct TRow
    {
        const char *name;
        TMiniBaseSearch search;
        QStringList titles;
    } rows[] = {
        {"AND title ignores case, sorted by title", {.Title = u"news"_s}, {u"News intro"_s, u"Top NEWS"_s}},
        {"AND needs every field", {.FileName = u"news"_s, .Title = u"top"_s}, {u"Top NEWS"_s}},
        {"AND time range", {.MinTime = FromSeconds(180), .MaxTime = FromSeconds(200)}, {u"bed one"_s, u"Bed two"_s}},
        {"OR minimum of 3 minutes", {.MinTime = FromSeconds(180), .AnyCondition = true},
         {u"bed one"_s, u"Bed two"_s, u"Top NEWS"_s}},
        {"OR any field", {.Title = u"song"_s, .CDLabel = u"none"_s, .AnyCondition = true}, {u"A song"_s}},
        {"further fields only when checked", {.Title = u"o"_s, .Artist = u"nobody"_s},
         {u"A song"_s, u"bed one"_s, u"Bed two"_s, u"News intro"_s, u"Top NEWS"_s}},
        {"further fields when checked", {.Extra = true, .Artist = u"band"_s}, {u"A song"_s}},
        {"one section only", {.Title = u"news"_s, .Section = 3}, {u"Top NEWS"_s}},
    };
    for (const TRow &row : rows) {
        QStringList titles;
        for (const TFileItem &e : SearchMiniBase(context.MiniBase, row.search))
            titles.append(e.Title);
        EXPECT_EQ(titles, row.titles) << row.name;
    }
    // A search with no conditions, or with only further fields while those are not switched on,
    // has no condition and finds nothing.
    EXPECT_FALSE(HasSearchConditions({}));
    EXPECT_FALSE(HasSearchConditions({.Artist = u"x"_s})) << "unchecked further fields are no condition";
    EXPECT_TRUE(SearchMiniBase(context.MiniBase, {}).isEmpty());
}

} // namespace
