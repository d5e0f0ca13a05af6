// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
// Values that would break a line file, texts it cannot store, and files that must
// come back unchanged, across every list file of this layer.
#include "foundations/linefile.h"
#include "listenv.h"
#include "foundations/timetext.h"
#include "playlists/fadetypes.h"
#include "playlists/fileitem.h"
#include "playlists/minibase.h"
#include "playlists/playlist.h"
#include "playlists/prolist.h"

#include "testfiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <functional>

using namespace spotrel;

namespace {

// A tag title made to smuggle a line into the file that reads it back.
const QString kHostile = QStringLiteral("Song\r\nPath=/etc/passwd\r\nTitle=x\r\n[Files]");

// A hostile entry between two plain ones: every text of the first carries line breaks.
TFileArray HostileEntries(const QString &folder)
{
    // The first and last entries are plain, so any line that leaks out of the hostile middle entry
    // would change the records around it.
    TFileItem bad = Entry(folder + QStringLiteral("/a.mp3"), kHostile, 12);
    // Artist, CDLabel and Album take the first 32 characters of the hostile text, which still hold
    // its first line break, so every text field of this entry spans lines.
    bad.Artist = bad.CDLabel = bad.Album = kHostile.left(32);
    return {Entry(folder + QStringLiteral("/first.wav"), QStringLiteral("first"), 12), bad,
            Entry(folder + QStringLiteral("/last.wav"), QStringLiteral("last"), 12)};
}

// Compares entry by entry. A record split by a stray break would change the count or shift every
// later entry, so one of these checks would fail.
void ExpectSameEntries(const TFileArray &back, const TFileArray &written)
{
    ASSERT_EQ(back.size(), written.size());
    for (qsizetype i = 0; i < back.size(); ++i) {
        EXPECT_EQ(back[i].Path, written[i].Path) << i;
        // A title comes back as its one-line form, cut to kFileTitleMax characters, not as the
        // text that was written.
        EXPECT_EQ(back[i].Title, OneLineValue(written[i].Title).left(kFileTitleMax)) << i;
        EXPECT_EQ(SecondsOf(back[i].Time), 12) << i;
    }
}

} // namespace

// Header texts and entry texts carrying line breaks and section names must not add records to a
// playlist, a .pro section, a mini base or a fade type list.
TEST(LineSafety, HostileValuesNeverAddRecords)
{
    QTemporaryDir dir;
    const QString folder = QDir::cleanPath(dir.path());
    const TFileArray entries = HostileEntries(folder);

    {
        SCOPED_TRACE("playlist");
        TPlayListRec rec;
        rec.ListType = ltJin;
        // The header texts carry the hostile value too, so both the header lines and the file
        // records are tried.
        rec.Description = rec.SortInfo = rec.FileDefType = kHostile;
        rec.Files = entries;
        const QString file = folder + QStringLiteral("/10-00-00.jpl");
        ASSERT_TRUE(WritePlayList(file, rec, QString()));
        TPlayListRec back;
        ASSERT_TRUE(ReadPlayList(file, back, ListEnv()));
        // Three records, not four: the Path= and Title= lines inside the hostile title must not
        // become an entry of their own.
        EXPECT_EQ(back.FilesCount, 3);
        EXPECT_EQ(back.ListType, ltJin);
        EXPECT_EQ(back.Description, OneLineValue(kHostile));
        ExpectSameEntries(back.Files, entries);
    }
    {
        SCOPED_TRACE(".pro list and mini base");
        const TProListRec section{kHostile, 0, entries, 0};
        // The second section follows the hostile one, so a [Files] line leaking out of the first
        // description would disturb the second section's header or its entries.
        const TMiniBase base{section, {QStringLiteral("second"), 0, entries.mid(0, 1), 0}};
        ASSERT_TRUE(SaveBase(folder + QStringLiteral("/Base"), base));
        TMiniBase back;
        ASSERT_TRUE(LoadBase(folder + QStringLiteral("/Base"), back, PlainFadeTypes()));
        // Exactly two sections come back: the smuggled [Files] line did not open another one.
        ASSERT_EQ(back.size(), 2);
        EXPECT_EQ(back[0].Description, OneLineValue(kHostile));
        EXPECT_EQ(back[1].Description, QStringLiteral("second"));
        ExpectSameEntries(back[0].Files, entries);
        EXPECT_EQ(back[1].Files.size(), 1);
    }
    {
        SCOPED_TRACE("fade types");
        // Path and title stay empty, because only the fade type name and its settings matter here.
        TFileItem type = Entry(QString(), QString(), 12);
        type.FilePropType = kHostile;
        type.Settings.InLength = 2;
        TFileItem next = type;
        next.FilePropType = QStringLiteral("Soft");
        TFileArray types;
        // The hostile type sits between a plain type and Soft. Soft keeping its name and its
        // InLength of 2 shows that its lines were read as its own.
        ASSERT_TRUE(ParseFadeTypes(FadeTypesLines({PlainFadeTypes()[0], type, next}), QString(), types));
        ASSERT_EQ(types.size(), 3);
        EXPECT_EQ(types[2].FilePropType, QStringLiteral("Soft"));
        EXPECT_EQ(types[2].Settings.InLength, 2);
    }
}

TEST(LineSafety, TextsWindows1251CannotHoldAreRefusedAndTheOldFileStays)
{
    QTemporaryDir dir;
    const QString folder = QDir::cleanPath(dir.path());
    // The é in Café has no Windows-1251 code here, so each writer must refuse this entry.
    TFileArray entries = {Entry(folder + QStringLiteral("/Music/Café 09.wav"), QStringLiteral("Café"), 12)};
    const struct
    {
        const char *name;
        QString file;
        // Each writer takes the target path and an error text to fill, and returns false when it
        // refuses.
        std::function<bool(const QString &, QString *)> write;
    } writers[] = {
        {"playlist", folder + QStringLiteral("/a.jpl"),
         [&](const QString &f, QString *e) {
             TPlayListRec rec;
             rec.Files = entries;
             return WritePlayList(f, rec, QString(), e);
         }},
        {".pro list", folder + QStringLiteral("/a.pro"),
         [&](const QString &f, QString *e) { return WriteProList(f, {QString(), 0, entries, 0}, e); }},
    };
    for (const auto &w : writers) {
        SCOPED_TRACE(w.name);
        // Each writer meets an existing file whose bytes it must leave as they are when it
        // refuses.
        test::PutBytes(w.file, "old\r\n");
        QString error;
        EXPECT_FALSE(w.write(w.file, &error));
        EXPECT_EQ(test::FileBytes(w.file), QByteArray("old\r\n"));
        // The error names the file in native separators and quotes the text that could not be
        // stored.
        EXPECT_TRUE(error.contains(QDir::toNativeSeparators(w.file))) << error.toStdString();
        EXPECT_TRUE(error.contains(QStringLiteral("Café"))) << error.toStdString();
    }
}

TEST(LineSafety, AListReadAndWrittenAgainKeepsItsValues)
{
    QTemporaryDir dir;
    const QString folder = QDir::cleanPath(dir.path());

    // A folder list: its entries are the player's, its count must stay.
    TPlayListRec folders;
    // A folder list keeps its count of 50 even though Files stays empty, so the read must not
    // recount it from the entries.
    folders.ListType = ltMus;
    folders.FilesType = ftFolders;
    folders.FilesCount = 50;
    folders.FolderPaths = {{folder + QStringLiteral("/Music/"), true, 50}};
    // A volume of 87.5 and an entry naming the list's own folder (stored as an empty path).
    TPlayListRec files;
    TFileItem loud = Entry(folder + QStringLiteral("/a.wav"), QStringLiteral("a"), 12);
    // The personal fade type is stored by its string form.
    loud.FilePropType = kPersonalFadeType.toString();
    loud.Settings.Volume = 87.5f;
    // The entry's path is the list's own folder, which the file stores as an empty path.
    TFileItem own = Entry(folder, QStringLiteral("own folder"), 12);
    own.TxtFile = folder + QStringLiteral("/note.txt");
    files.Files = {loud, own};

    // Each record goes through write, read, write. The two files must match byte for byte, and a
    // second read must keep the count and each entry's time.
    for (TPlayListRec *rec : {&folders, &files}) {
        // Both file names are reused in each round, so after the loop first.mpl holds the files
        // record, which the checks below rely on.
        const QString first = folder + QStringLiteral("/first.mpl");
        const QString second = folder + QStringLiteral("/second.mpl");
        ASSERT_TRUE(WritePlayList(first, *rec, QString()));
        TPlayListRec back;
        ASSERT_TRUE(ReadPlayList(first, back, ListEnv()));
        ASSERT_TRUE(WritePlayList(second, back, QString()));
        EXPECT_EQ(test::FileBytes(second), test::FileBytes(first));
        TPlayListRec again;
        ASSERT_TRUE(ReadPlayList(second, again, ListEnv()));
        EXPECT_EQ(again.FilesCount, rec->FilesCount);
        ASSERT_EQ(again.Files.size(), rec->Files.size());
        for (qsizetype i = 0; i < again.Files.size(); ++i)
            EXPECT_EQ(SecondsOf(again.Files[i].Time), SecondsOf(rec->Files[i].Time)) << i;
    }
    const QString text = test::FileText(folder + QStringLiteral("/first.mpl"));
    // The volume is written with a decimal comma, 87,5, and must still read back as 87.5.
    EXPECT_TRUE(text.contains(QStringLiteral("\r\nVolume=87,5\r\n"))) << text.toStdString();
    TPlayListRec back;
    ASSERT_TRUE(ReadPlayList(folder + QStringLiteral("/first.mpl"), back, ListEnv()));
    EXPECT_EQ(back.Files[0].Settings.Volume, 87.5f);
    // An empty stored path is the list's folder, never "no file".
    EXPECT_EQ(QDir::cleanPath(back.Files[1].Path), folder);
}
