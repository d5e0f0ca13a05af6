// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "database/archives.h"
#include "foundations/atomicfile.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>

#include <sys/resource.h>

using namespace spotrel;

namespace {

// Creates the parent folders first, so a test can write into "Trash/" or "sub/" without preparing
// them. The default invalid time leaves whatever time the write gave. The flush comes before
// setFileTime so that no buffered bytes are written after the time is set.
void Write(const QString &path, const QByteArray &bytes, const QDateTime &modified = {})
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // ASSERT_TRUE in a void helper returns only from this helper; the calling test goes on with
    // the failure recorded.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.flush();
    if (modified.isValid())
        f.setFileTime(modified, QFileDevice::FileModificationTime);
}

// Gives an empty array when the file cannot be opened, so a missing file compares equal only to
// empty expected content.
QByteArray Read(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every file below @p root, relative, sorted.
QStringList Tree(const QString &root)
{
    QStringList out;
    // QDir::Hidden lets a leftover dot-file show up. Only files are listed, so a folder entry such
    // as "Trash/" never appears, only the files inside it.
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        out.append(QDir(root).relativeFilePath(it.next()));
    // The sort is case-sensitive by code unit, so "Trash/t.card" comes before "good.card" ('T' is
    // below 'g'), as the expected lists assume.
    out.sort();
    return out;
}

// Waits up to a minute. Standard output and error are joined, so a failing unzip check prints
// both. A crash gives -1, as in CliResult.
int RunTool(const QString &program, const QStringList &args, const QString &dir = {}, QByteArray *output = nullptr)
{
    QProcess p;
    if (!dir.isEmpty())
        p.setWorkingDirectory(dir);
    p.start(program, args);
    p.waitForFinished(60000);
    if (output)
        *output = p.readAllStandardOutput() + p.readAllStandardError();
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// Each test gets its own temporary folder; the folder table is resolved for a program folder "P"
// inside it.
class ArchivesTest : public ::testing::Test
{
protected:
    QTemporaryDir tmp;
    TFolderTable folders;

    void SetUp() override
    {
        folders = ResolveFolders(tmp.filePath(QStringLiteral("P")));
        // Creates the resolved folders, so tests can write cards without making the card folder
        // first.
        EnsureFolders(folders);
    }
    // Joins by plain concatenation, so CardFolder must end in a separator, as in
    // Card("Trash/2.CARD").
    QString Card(const QString &rel) const { return folders.CardFolder + rel; }
};

} // namespace

TEST_F(ArchivesTest, BaseArchiveHoldsCardsWithRelativePathsAndPassesUnzip)
{
    // Three days back, so a restored time can be told from the time of unpacking. The 2-second
    // tolerance below covers zip entries storing times at two-second resolution.
    const QDateTime old = QDateTime::currentDateTime().addDays(-3);
    Write(Card(QStringLiteral("1.card")), "[Card]\r\nDescription=one\r\n", old);
    Write(Card(QStringLiteral("Trash/2.CARD")), "[Card]\r\nDescription=two\r\n", old);
    // Not archived: only the two card files count, so Files is 2, and the case of the extension
    // does not matter (2.CARD).
    Write(Card(QStringLiteral("notes.txt")), "not a card");
    // The date is passed in rather than taken from today, so the expected name is fixed.
    const QString zip = BaseArchiveName(folders, QDate(2026, 12, 12));
    EXPECT_TRUE(zip.endsWith(QStringLiteral("Archive/Base-2026-12-12.zip")));

    const TArchiveResult r = ArchiveBase(folders, zip);
    ASSERT_TRUE(r.Ok) << r.Error.toStdString();
    EXPECT_EQ(r.Files, 2);
    QByteArray out;
    // "unzip -t" checks every entry. "-Z1" prints the bare entry names one per line, which the
    // split below compares.
    EXPECT_EQ(RunTool(QStringLiteral("unzip"), {QStringLiteral("-t"), zip}, {}, &out), 0) << out.toStdString();
    EXPECT_EQ(RunTool(QStringLiteral("unzip"), {QStringLiteral("-Z1"), zip}, {}, &out), 0);
    // "Trash/" is an entry of its own, while Tree lists only files, so three entries restore as
    // two files.
    EXPECT_EQ(QString::fromUtf8(out).split(u'\n', Qt::SkipEmptyParts),
              (QStringList{QStringLiteral("1.card"), QStringLiteral("Trash/"), QStringLiteral("Trash/2.CARD")}));

    // Restore into an emptied base brings back the same bytes and times.
    QDir(folders.CardFolder).removeRecursively();
    // With false, a later test shows that cards absent from the archive are kept and newer ones
    // are skipped; true clears the base first.
    const TArchiveResult back = RestoreBase(folders, zip, false);
    ASSERT_TRUE(back.Ok) << back.Error.toStdString();
    EXPECT_EQ(Tree(folders.CardFolder), (QStringList{QStringLiteral("1.card"), QStringLiteral("Trash/2.CARD")}));
    EXPECT_EQ(Read(Card(QStringLiteral("Trash/2.CARD"))), QByteArray("[Card]\r\nDescription=two\r\n"));
    EXPECT_LE(std::abs(QFileInfo(Card(QStringLiteral("1.card"))).lastModified().secsTo(old)), 2);
}

TEST_F(ArchivesTest, EmptyBaseStillMakesAnArchive)
{
    // The card folder is emptied but exists, which is the case that must still archive.
    QDir(folders.CardFolder).removeRecursively();
    QDir().mkpath(folders.CardFolder);
    const QString zip = BaseAutoSaveName(folders);
    ASSERT_TRUE(ArchiveBase(folders, zip).Ok);
    ASSERT_TRUE(QFileInfo::exists(zip));
    const TArchiveResult back = RestoreBase(folders, zip, true);
    EXPECT_TRUE(back.Ok) << back.Error.toStdString();
    EXPECT_EQ(back.Files, 0);

    QDir(folders.CardFolder).removeRecursively();
    // With the card folder itself gone, archiving fails and the message must start with the
    // expected text.
    const TArchiveResult missing = ArchiveBase(folders, zip);
    EXPECT_FALSE(missing.Ok);
    EXPECT_TRUE(missing.Error.startsWith(u"Не найдена папка с карточками роликов"));
}

TEST_F(ArchivesTest, RestoreKeepsOtherCardsAndReplacesOnlyOlderOnes)
{
    // t0 is five days older than t1, the time the archived copies carry.
    const QDateTime t0 = QDateTime::currentDateTime().addDays(-10);
    const QDateTime t1 = QDateTime::currentDateTime().addDays(-5);
    Write(Card(QStringLiteral("a.card")), "archived a", t1);
    Write(Card(QStringLiteral("b.card")), "archived b", t1);
    const QString zip = BaseArchiveName(folders, QDate::currentDate());
    ASSERT_TRUE(ArchiveBase(folders, zip).Ok);

    // Worked case: a.card at t0 is five days older than its archived copy at t1 and is replaced.
    // b.card, dated now, is newer and counts as the single Skipped.
    Write(Card(QStringLiteral("a.card")), "older a", t0);                 // older: replaced
    Write(Card(QStringLiteral("b.card")), "newer b", QDateTime::currentDateTime()); // newer: kept
    Write(Card(QStringLiteral("c.card")), "only here", t0);               // not in the archive: kept
    const TArchiveResult r = RestoreBase(folders, zip, false);
    ASSERT_TRUE(r.Ok) << r.Error.toStdString();
    EXPECT_EQ(Read(Card(QStringLiteral("a.card"))), QByteArray("archived a"));
    EXPECT_EQ(Read(Card(QStringLiteral("b.card"))), QByteArray("newer b"));
    EXPECT_EQ(Read(Card(QStringLiteral("c.card"))), QByteArray("only here"));
    EXPECT_EQ(r.Skipped, 1);

    // Clearing first: c.card goes, and b.card gets its archived bytes back although the live copy
    // was newer.
    const TArchiveResult fresh = RestoreBase(folders, zip, true);
    ASSERT_TRUE(fresh.Ok);
    EXPECT_EQ(Tree(folders.CardFolder), (QStringList{QStringLiteral("a.card"), QStringLiteral("b.card")}));
    EXPECT_EQ(Read(Card(QStringLiteral("b.card"))), QByteArray("archived b"));
}

TEST_F(ArchivesTest, InfoZipArchivesRestoreAndHostileEntriesAreRefused)
{
    // The source tree holds good.card, Trash/t.card and a symlink. A file one level above the
    // source is reached as "../evil.card".
    const QString src = tmp.filePath(QStringLiteral("src"));
    Write(src + QStringLiteral("/good.card"), "good");
    Write(src + QStringLiteral("/Trash/t.card"), "trash");
    Write(tmp.filePath(QStringLiteral("evil.card")), "evil");
    // A symlink on Unix. "--symlinks" makes zip store the link itself instead of the file it
    // points to.
    QFile::link(QStringLiteral("/etc/passwd"), src + QStringLiteral("/link.card"));
    const QString zip = tmp.filePath(QStringLiteral("infozip.zip"));
    // zip runs with src as its working folder, so the names are stored relative to it.
    ASSERT_EQ(RunTool(QStringLiteral("zip"), {QStringLiteral("-q"), QStringLiteral("-r"), QStringLiteral("--symlinks"), zip,
                                         QStringLiteral("good.card"), QStringLiteral("Trash"), QStringLiteral("link.card"),
                                         QStringLiteral("../evil.card")},
                  src),
              0);
    // "zip" keeps "../evil.card" as given; Info-ZIP never writes absolute names,
    // so those come from Python's zipfile.
    ASSERT_EQ(RunTool(QStringLiteral("python3"),
                      {QStringLiteral("-c"),
                       QStringLiteral("import zipfile,sys\n"
                                      "z=zipfile.ZipFile(sys.argv[1],'a')\n"
                                      "z.writestr('/tmp/abs.card','x')\n"
                                      "z.writestr('c:/win.card','x')\n"
                                      "z.writestr('Trash/../../up.card','x')\n"),
                       zip}),
              0);

    // Worked count: the entries are good.card, Trash/, Trash/t.card, link.card, ../evil.card,
    // /tmp/abs.card, c:/win.card and Trash/../../up.card. The last five are refused, and two files
    // land in the base.
    const TArchiveResult r = RestoreBase(folders, zip, false);
    ASSERT_TRUE(r.Ok) << r.Error.toStdString();
    EXPECT_EQ(Tree(folders.CardFolder), (QStringList{QStringLiteral("Trash/t.card"), QStringLiteral("good.card")}));
    EXPECT_EQ(r.Refused.size(), 5) << r.Refused.join(u' ').toStdString();
    EXPECT_TRUE(r.Refused.contains(QStringLiteral("link.card")));
    EXPECT_TRUE(r.Refused.contains(QStringLiteral("../evil.card")));
    // The folder above the card folder is searched, so no entry escaped upward under any name
    // containing "evil".
    EXPECT_EQ(Tree(QFileInfo(folders.CardFolder + QStringLiteral("..")).absoluteFilePath()).filter(u"evil").size(), 0);

    // Names are not normalised. An empty or "." component ("a//b", "./a") is refused, and so are a
    // leading slash or backslash, drive letters with or without a slash, and "..". Only "Trash/"
    // may end in a separator.
    const struct
    {
        const char *name;
        bool safe;
    } names[] = {{"a.card", true},        {"Trash/a.card", true}, {"Trash/", true},  {"../a", false},
                 {"a/../../b", false},    {"/etc/x", false},      {"\\x", false},    {"c:/x", false},
                 {"c:x", false},          {"a//b", false},        {"./a", false},    {"", false}};
    for (const auto &n : names)
        EXPECT_EQ(IsSafeEntryName(QString::fromUtf8(n.name)), n.safe) << n.name;
}

TEST_F(ArchivesTest, DamagedArchiveLeavesTheBaseUntouched)
{
    // 50000 equal bytes pack into a short stream, so the damaged byte below falls inside it.
    Write(Card(QStringLiteral("a.card")), QByteArray(50000, 'a') + "tail");
    const QString zip = BaseArchiveName(folders, QDate::currentDate());
    ASSERT_TRUE(ArchiveBase(folders, zip).Ok);
    QByteArray bytes = Read(zip);
    bytes[bytes.indexOf("a.card") + 40] ^= 0x55; // inside the compressed data
    Write(zip, bytes);

    // Thirty days back, so a restore that got through would have replaced it. Seeing "live"
    // afterwards shows that nothing was written. Mode true would also have removed b.card.
    Write(Card(QStringLiteral("a.card")), "live", QDateTime::currentDateTime().addDays(-30));
    Write(Card(QStringLiteral("b.card")), "live b");
    const TArchiveResult r = RestoreBase(folders, zip, true);
    EXPECT_FALSE(r.Ok);
    // The message names the archive, whose file name begins with "Base-".
    EXPECT_TRUE(r.Error.contains(QStringLiteral("Base-"))) << r.Error.toStdString();
    EXPECT_EQ(Read(Card(QStringLiteral("a.card"))), QByteArray("live"));
    EXPECT_EQ(Read(Card(QStringLiteral("b.card"))), QByteArray("live b"));
    // No staging folder is left beside the base.
    EXPECT_TRUE(QDir(folders.DatabaseRoot).entryList({QStringLiteral(".restore-*")}, QDir::Dirs | QDir::Hidden).isEmpty());

    // A missing archive fails as well and leaves the base as it was.
    EXPECT_FALSE(RestoreBase(folders, tmp.filePath(QStringLiteral("missing.zip")), true).Ok);
    EXPECT_EQ(Read(Card(QStringLiteral("b.card"))), QByteArray("live b"));
}

TEST_F(ArchivesTest, FailedArchiveKeepsThePreviousOne)
{
    Write(Card(QStringLiteral("a.card")), "a");
    const QString zip = BaseAutoSaveName(folders);
    ASSERT_TRUE(ArchiveBase(folders, zip).Ok);
    // The first archive holds a.card only. After the failed second archive, which would also hold
    // b.card, the zip must keep these bytes exactly.
    const QByteArray before = Read(zip);
    Write(Card(QStringLiteral("b.card")), "b");
    // The fault is set just before the archive it is meant to break. The test expects that archive
    // to fail.
    SetAtomicWriteFault(AtomicFault::Rename, 1);
    EXPECT_FALSE(ArchiveBase(folders, zip).Ok);
    EXPECT_EQ(Read(zip), before);
}

TEST_F(ArchivesTest, ConfigArchiveFollowsTheSettingsFolderWhereverItLives)
{
    // Settings moved beside the program folder by the definition file.
    Write(folders.DefinitionFile, "[Main]\r\nIniFolder=..\\Data\\Ini\\\r\n");
    // Resolved again, because the table from SetUp was made before the definition file existed.
    // From here on the test uses folders.SettingsFolder, wherever that now is.
    folders = ResolveFolders(folders.ProgramFolder);
    EnsureFolders(folders);
    Write(folders.SettingsFolder + QStringLiteral("Groups.ini"), "[Groups]\r\n");
    Write(folders.SettingsFolder + QStringLiteral("sub/x.ini"), "x");
    Write(folders.ProgramFolder + QStringLiteral("ReportForms/ReportFormG_1.frf"), "form");

    const QString zip = ConfigArchiveName(folders, QDate::currentDate());
    const TArchiveResult r = ArchiveConfig(folders, zip);
    ASSERT_TRUE(r.Ok) << r.Error.toStdString();
    // Groups.ini, sub/x.ini and the report form.
    EXPECT_EQ(r.Files, 3);

    QDir(folders.SettingsFolder).removeRecursively();
    QDir(folders.ProgramFolder + QStringLiteral("ReportForms")).removeRecursively();
    // Both folders were removed; the restore recreates them and refuses no entry.
    const TArchiveResult back = RestoreConfig(folders, zip, true);
    ASSERT_TRUE(back.Ok) << back.Error.toStdString();
    EXPECT_TRUE(back.Refused.isEmpty());
    EXPECT_EQ(Read(folders.SettingsFolder + QStringLiteral("sub/x.ini")), QByteArray("x"));
    EXPECT_EQ(Read(folders.ProgramFolder + QStringLiteral("ReportForms/ReportFormG_1.frf")), QByteArray("form"));
}

namespace {

// A zip written by Python's zipfile, entries in the order given.
void PythonZip(const QString &zip, const QList<QPair<QString, QByteArray>> &entries)
{
    // Each entry's bytes go into the script as hex through bytes.fromhex, so any content survives.
    // The name is placed between single quotes as is, so names must contain no quote or backslash.
    QString script = QStringLiteral("import zipfile,sys\nz=zipfile.ZipFile(sys.argv[1],'w',zipfile.ZIP_DEFLATED)\n");
    for (const auto &e : entries)
        script += QStringLiteral("z.writestr(%1,bytes.fromhex('%2'))\n")
                      .arg(QStringLiteral("'") + e.first + QStringLiteral("'"), QString::fromLatin1(e.second.toHex()));
    script += QStringLiteral("z.close()\n");
    // Same as in Write: a failed ASSERT ends only this helper.
    ASSERT_EQ(RunTool(QStringLiteral("python3"), {QStringLiteral("-c"), script, zip}), 0);
}

} // namespace

// Entries that would unpack absurdly (a few kilobytes into megabytes of zeros)
// are refused before anything is unpacked, and the restore says why.
TEST_F(ArchivesTest, AbsurdEntriesAreRefusedBeforeUnpacking)
{
    // Each byte is (i*7919 + (i>>7)*104729) % 251, a value from 0 to 250 that changes with every
    // byte and every 128-byte block. Deflate finds little to shrink in it, so the ratio stays low.
    QByteArray noise(2 << 20, '\0');
    for (qsizetype i = 0; i < noise.size(); ++i)
        noise[i] = char((i * 7919 + (i >> 7) * 104729) % 251);
    // 2 << 20 is 2097152 bytes. Zeros of that size are refused for their packing ratio, while
    // 524288 zero bytes pack just as well yet restore. That implies a size below which the ratio
    // is not checked.
    const struct
    {
        const char *what;
        QByteArray card;
        bool restores;
    } cases[] = {
        {"2 MiB of zeros packs a thousand times", QByteArray(2 << 20, '\0'), false},
        {"2 MiB that hardly packs", noise, true},
        {"half a MiB of zeros is below the floor", QByteArray(1 << 19, '\0'), true},
    };
    for (const auto &c : cases) {
        QDir(folders.CardFolder).removeRecursively();
        // Backdated one day, so the restore would replace the live "big.card" written after
        // archiving.
        Write(Card(QStringLiteral("big.card")), c.card, QDateTime::currentDateTime().addDays(-1));
        const QString zip = tmp.filePath(QStringLiteral("big.zip"));
        ASSERT_TRUE(ArchiveBase(folders, zip).Ok) << c.what;
        // The live files written after archiving let the refused case show that nothing was
        // touched.
        Write(Card(QStringLiteral("big.card")), "live");
        Write(Card(QStringLiteral("other.card")), "other");
        const TArchiveResult r = RestoreBase(folders, zip, true);
        EXPECT_EQ(r.Ok, c.restores) << c.what << r.Error.toStdString();
        if (c.restores) {
            EXPECT_EQ(Read(Card(QStringLiteral("big.card"))), c.card) << c.what;
        } else {
            // The message must name the entry and say that the ratio exceeded its limit.
            EXPECT_TRUE(r.Error.contains(QStringLiteral("big.card")) && r.Error.contains(QStringLiteral("больше чем в 200 раз")))
                << r.Error.toStdString();
            EXPECT_EQ(Read(Card(QStringLiteral("big.card"))), QByteArray("live"));
            EXPECT_EQ(Read(Card(QStringLiteral("other.card"))), QByteArray("other"));
        }
    }
}

// With the settings folder in the program folder, a configuration archive holds
// and restores only the settings files and the report forms; deleting first
// never reaches the program's own files.
TEST_F(ArchivesTest, ConfigRestoreStaysInTheSettingsAndReportForms)
{
    // "IniFolder=.\" puts the settings in the program folder itself, as the ASSERT below checks.
    // The archive must then pick only settings and report forms out of a folder that also holds
    // the program.
    Write(folders.DefinitionFile, "[Main]\r\nIniFolder=.\\\r\n");
    folders = ResolveFolders(folders.ProgramFolder);
    EnsureFolders(folders);
    const QString p = folders.ProgramFolder;
    ASSERT_EQ(QDir(folders.SettingsFolder).absolutePath(), QDir(p).absolutePath());
    const QDateTime old = QDateTime::currentDateTime().addDays(-2);
    Write(p + QStringLiteral("Groups.ini"), "[Groups]\r\nold\r\n", old);
    Write(p + QStringLiteral("ReportForms/f.frf"), "form", old);
    Write(p + QStringLiteral("spotrel"), "program");
    Write(p + QStringLiteral("ExportFormats/export_a.xml"), "<export/>");
    Write(p + QStringLiteral("Temp/scratch"), "scratch");

    const QString zip = tmp.filePath(QStringLiteral("config.zip"));
    const TArchiveResult packed = ArchiveConfig(folders, zip);
    ASSERT_TRUE(packed.Ok) << packed.Error.toStdString();
    EXPECT_EQ(packed.Files, 2); // Groups.ini and the form

    // Extra.ini is not in the archive, and Groups.ini is made older than its archived copy.
    // Deleting first must remove the one and bring the other back.
    Write(p + QStringLiteral("Extra.ini"), "extra");
    Write(p + QStringLiteral("Groups.ini"), "changed", old.addDays(-1));
    const TArchiveResult back = RestoreConfig(folders, zip, true);
    ASSERT_TRUE(back.Ok) << back.Error.toStdString();
    EXPECT_EQ(Read(p + QStringLiteral("Groups.ini")), QByteArray("[Groups]\r\nold\r\n"));
    EXPECT_FALSE(QFileInfo::exists(p + QStringLiteral("Extra.ini")));
    EXPECT_EQ(Read(p + QStringLiteral("ReportForms/f.frf")), QByteArray("form"));
    // The program file, the definition file, the export formats and Temp must survive a
    // delete-first restore.
    for (const char *kept : {"spotrel", "Spotrel.def", "ExportFormats/export_a.xml", "Temp/scratch"})
        EXPECT_TRUE(QFileInfo::exists(p + QString::fromUtf8(kept))) << kept;

    // An archive that names the definition file or the templates gets neither.
    const QString hostile = tmp.filePath(QStringLiteral("hostile.zip"));
    // Of three entries, the definition file and the ExportFormats file are refused; Sections.ini
    // is restored.
    PythonZip(hostile, {{QStringLiteral("Spotrel.def"), "[Main]\r\nIniFolder=/etc/\r\n"},
                        {QStringLiteral("ExportFormats/export_evil.xml"), "<export/>"},
                        {QStringLiteral("Sections.ini"), "[Sections]\r\n"}});
    const TArchiveResult refused = RestoreConfig(folders, hostile, false);
    ASSERT_TRUE(refused.Ok) << refused.Error.toStdString();
    EXPECT_EQ(refused.Refused.size(), 2) << refused.Refused.join(u' ').toStdString();
    // The definition file keeps its own IniFolder line, not the archive's.
    EXPECT_TRUE(Read(p + QStringLiteral("Spotrel.def")).contains("IniFolder=.\\"));
    EXPECT_FALSE(QFileInfo::exists(p + QStringLiteral("ExportFormats/export_evil.xml")));
    EXPECT_TRUE(QFileInfo::exists(p + QStringLiteral("Sections.ini")));
}

// A restore that fails after deleting first puts back what it deleted and
// removes what it had added.
TEST_F(ArchivesTest, FailedRestorePutsBackWhatItDeleted)
{
    Write(Card(QStringLiteral("a.card")), "live a");
    Write(Card(QStringLiteral("Trash/t.card")), "live t");
    // A file where the archive needs a folder "sub/". Entries unpack in the order given, so
    // new.card comes before "sub/y.card" fails.
    Write(Card(QStringLiteral("sub")), "a file where the archive wants a folder");
    const QString zip = tmp.filePath(QStringLiteral("base.zip"));
    PythonZip(zip, {{QStringLiteral("new.card"), "new"}, {QStringLiteral("sub/y.card"), "y"}});
    const QStringList before = Tree(folders.CardFolder);
    const TArchiveResult r = RestoreBase(folders, zip, true);
    EXPECT_FALSE(r.Ok);
    EXPECT_FALSE(r.Error.isEmpty());
    // After the failure, new.card is gone and a.card, Trash/t.card and the file "sub" are back.
    EXPECT_EQ(Tree(folders.CardFolder), before);
    EXPECT_EQ(Read(Card(QStringLiteral("a.card"))), QByteArray("live a"));
    EXPECT_EQ(Read(Card(QStringLiteral("Trash/t.card"))), QByteArray("live t"));
}

// A full disk while staging (here a file size limit) is the staging disk's
// failure, said as such, not a damaged archive "(No error)"; the base is untouched.
TEST_F(ArchivesTest, FullDiskWhileStagingIsReportedAsSuch)
{
    QByteArray noise(1 << 20, '\0');
    // Shifts of 13, 17 and 5 form a xorshift generator. 1 MiB of its output barely packs, so
    // unpacking must write about 1048576 bytes, above the 262144-byte limit set below.
    quint32 x = 2463534242u;
    for (char &c : noise) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = char(x);
    }
    Write(Card(QStringLiteral("big.card")), noise, QDateTime::currentDateTime().addDays(-1));
    const QString zip = tmp.filePath(QStringLiteral("big.zip"));
    ASSERT_TRUE(ArchiveBase(folders, zip).Ok);
    Write(Card(QStringLiteral("big.card")), "live");

    // The limit is put back right after the restore, before any check, so a failing expectation
    // does not leave the process limited.
    rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // With the default action, writing past RLIMIT_FSIZE kills the process. Ignored, the write
    // fails with EFBIG instead.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // The limit applies to every file this process writes, so it is the staging copy that hits it.
    small.rlim_cur = 256 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const TArchiveResult r = RestoreBase(folders, zip, true);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);

    EXPECT_FALSE(r.Ok);
    EXPECT_TRUE(r.Error.contains(QStringLiteral("не удается распаковать элемент «big.card»"))) << r.Error.toStdString();
    // The message must blame the unpacking of the entry, not read as a damaged archive.
    EXPECT_FALSE(r.Error.contains(QStringLiteral("No error")));
    EXPECT_EQ(Read(Card(QStringLiteral("big.card"))), QByteArray("live"));
}

// A base or a configuration from Windows spells its names in any case: a restore
// replaces the file of that name whatever its case, and adds no twin nobody reads.
TEST_F(ArchivesTest, RestoreMatchesNamesIgnoringCase)
{
    const QDateTime old = QDateTime::currentDateTime().addDays(-3);
    // Backdated, so the archived copies are newer and replace them.
    Write(Card(QStringLiteral("Spot.CARD")), "old spot", old);
    Write(Card(QStringLiteral("Trash/Gone.card")), "old gone", old);
    const QString base = tmp.filePath(QStringLiteral("base.zip"));
    // "spot.card" must replace "Spot.CARD" under its existing name, and "TRASH/GONE.CARD" must
    // replace "Trash/Gone.card". "Fresh.card" and "FRESH.card" must end up as one file.
    PythonZip(base, {{QStringLiteral("spot.card"), "new spot"},
                     {QStringLiteral("TRASH/GONE.CARD"), "new gone"},
                     {QStringLiteral("Fresh.card"), "first"},
                     {QStringLiteral("FRESH.card"), "second"}});
    const TArchiveResult r = RestoreBase(folders, base, false);
    ASSERT_TRUE(r.Ok) << r.Error.toStdString();
    EXPECT_EQ(Tree(folders.CardFolder), (QStringList{QStringLiteral("Fresh.card"), QStringLiteral("Spot.CARD"),
                                                     QStringLiteral("Trash/Gone.card")}));
    EXPECT_EQ(Read(Card(QStringLiteral("Spot.CARD"))), QByteArray("new spot"));
    EXPECT_EQ(Read(Card(QStringLiteral("Trash/Gone.card"))), QByteArray("new gone"));
    // Four entries are either written or skipped. Which copy of Fresh.card wins is not checked.
    EXPECT_EQ(r.Files + r.Skipped, 4);

    const QString s = folders.SettingsFolder;
    const QString forms = folders.ProgramFolder + QStringLiteral("ReportForms/");
    Write(s + QStringLiteral("SpotrelSet.ini"), "old settings", old);
    Write(forms + QStringLiteral("Form.frf"), "old form", old);
    const QString config = tmp.filePath(QStringLiteral("config.zip"));
    // The prefixes "INI/" and "reportforms/" must map to the settings folder and ReportForms
    // whatever their case.
    PythonZip(config, {{QStringLiteral("INI/spotrelset.ini"), "new settings"},
                       {QStringLiteral("reportforms/FORM.frf"), "new form"}});
    const TArchiveResult c = RestoreConfig(folders, config, false);
    ASSERT_TRUE(c.Ok) << c.Error.toStdString();
    EXPECT_EQ(c.Files, 2);
    EXPECT_EQ(Tree(s), QStringList{QStringLiteral("SpotrelSet.ini")});
    EXPECT_EQ(Read(s + QStringLiteral("SpotrelSet.ini")), QByteArray("new settings"));
    EXPECT_EQ(Tree(forms), QStringList{QStringLiteral("Form.frf")});
    EXPECT_EQ(Read(forms + QStringLiteral("Form.frf")), QByteArray("new form"));
}
