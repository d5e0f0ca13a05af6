// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
// A generated day exported through the shipped templates carries each spot's
// airing id, read from the airing file its creation wrote; a day without that
// file, and the player's own lists, come out exactly as they always did.
#include "asrun/airings.h"

#include "database/cardfile.h"
#include "database/startup.h"
#include "export/exportrun.h"
#include "foundations/textcodec.h"
#include "foundations/userinteraction.h"
#include "foundations/valueformat.h"
#include "media/wavheader.h"
#include "playlists/fadetypes.h"
#include "scheduling/schedulestate.h"
#include "scheduling/timetablecreate.h"

#include "listenv.h"
#include "testfiles.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <functional>

namespace spotrel {
namespace {

// Converts a calendar date into the program's day-number moment, the unit used by time table
// requests and card masks.
double Day(int y, int m, int d) { return DateToDays(QDate(y, m, d)); }
// Converts seconds into the unit that card file lengths and mask times use.
double Secs(double s) { return FromSeconds(s); }

// Writes a silent mono 8-bit PCM file at 8000 Hz of the given length: 8000 bytes of 0x80, the
// unsigned 8-bit midpoint, per second, so 3 seconds gives 24000 sample bytes. The parent folder is
// created first so that nested paths such as jin/ work.
void WriteWav(const QString &path, int seconds)
{
    QDir().mkpath(QFileInfo(path).path());
    test::PutBytes(path, MonoPcm8Wav(QByteArray(qsizetype(seconds) * 8000, char(0x80)), 8000));
}

// kShipped holds the templates shipped with the program; kBefore holds the reference templates
// that the airing-free test compares the shipped text formats against.
const QString kShipped = QStringLiteral(SPOTREL_SOURCE_DIR "/data/ExportFormats/");
const QString kBefore = QStringLiteral(SPOTREL_TEST_DATA "/export-before-airings/");

// Loads every format in the template's folder and returns the one whose template file has the same
// file name. Load problems are ignored here. If there is no match, the test gets a non-fatal
// failure and a default format, and it carries on.
TExportFormat Format(const QString &file)
{
    QStringList problems;
    for (const TExportFormat &f : LoadExportFormats(QFileInfo(file).path(), &problems))
        if (QFileInfo(f.TemplateFile).fileName() == QFileInfo(file).fileName())
            return f;
    ADD_FAILURE() << "no template " << file.toStdString();
    return {};
}

/// Files below @p root by relative path.
QMap<QString, QByteArray> Files(const QString &root)
{
    // Keyed by path relative to root, so outputs from different target folders compare directly.
    // QMap keeps the keys sorted, and the text-format test relies on that order.
    QMap<QString, QByteArray> files;
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(QDir(root).relativeFilePath(path), test::FileBytes(path));
    }
    return files;
}

/// One day: an 08:00 break framed by jingles holding 0042 (one file) and 0043
/// (two files), and a 09:00 break holding 0044 after its jingle.
class ExportAiringsTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    TProgramContext context;
    // The only day planned and exported; the CSV check below writes it as 10.04.2025.
    const double d1 = Day(2025, 4, 10);
    TSilentInteraction ui;
    // Set in SetUp from the created time table; it is concatenated directly with file names, so it
    // ends in a separator.
    QString day; // the day's folder

    // Builds a one-day program. There are two start times and one block allowed at any time,
    // framed by a 3 s opening jingle and a 2 s closing jingle written as real WAV files. Three
    // cards are added whose masks place them at 08:00 or 09:00.
    ExportAiringsTest()
    {
        context.Folders.TimeTableFolder = dir.filePath(QStringLiteral("TT/"));
        QDir().mkpath(context.Folders.TimeTableFolder);
        context.Lists.StartTimes = {QStringLiteral("08:00:00"), QStringLiteral("09:00:00")};
        context.FadeTypes = PlainFadeTypes();
        WriteWav(dir.filePath(QStringLiteral("jin/open.wav")), 3);
        WriteWav(dir.filePath(QStringLiteral("jin/close.wav")), 2);
        TBlockRec b;
        b.Description = QStringLiteral("Реклама; утро");
        b.BlockAnyTime = true;
        b.StartJinFile = true;
        b.StartJinFileName = dir.filePath(QStringLiteral("jin/open.wav"));
        b.StopJinFile = true;
        b.StopJinFileName = dir.filePath(QStringLiteral("jin/close.wav"));
        ScheduleOf(context).Blocks = {b};
        // 0042 has one 10 s file and 0043 has two files of 20 s and 15 s, both at 08:00. 0044 has
        // one 7 s file at 09:00. Their audio paths are only named, never written.
        addCard(QStringLiteral("0042"), {10}, 1, 8);
        addCard(QStringLiteral("0043"), {20, 15}, 2, 8);
        addCard(QStringLiteral("0044"), {7}, 1, 9);
    }

    void SetUp() override
    {
        TTimeTableRequest request;
        request.StartDate = request.StopDate = d1;
        // Plans d1 alone in a fresh folder and passes the airings hook, so creation also writes
        // the day's airing file. Every test depends on that file, which is checked below.
        const TCreateResult r = CreateTimeTables(context, request, false, TExistingTimeTable::Ask, ui, AiringsHook(context));
        ASSERT_EQ(r.Created.size(), 1);
        ASSERT_TRUE(r.Errors.isEmpty()) << r.Errors.join(u'\n').toStdString();
        day = r.Created.first().Folder;
        ASSERT_TRUE(QFileInfo::exists(day + kAiringsFileName.toString()));
    }

    // Card descriptions and clients carry the number, so exported fields can be traced back to
    // their card. File titles are base names like "0043-2". FilesTime is the sum of the file
    // lengths.
    void addCard(const QString &number, const QList<int> &seconds, int priority, int hour)
    {
        TCardRec c;
        c.Loaded = true;
        c.Description = QStringLiteral("Ролик ") + number;
        c.Firm = QStringLiteral("Клиент ") + number;
        c.FileName = dir.filePath(QStringLiteral("Ads/")) + number + QStringLiteral(".card");
        c.RelName = number + QStringLiteral(".card");
        c.Priority = priority;
        c.Position = kPositionAnywhere;
        for (qsizetype i = 0; i < seconds.size(); ++i) {
            TFileItem f;
            InitFileItem(f);
            f.Path = dir.filePath(QStringLiteral("audio/%1-%2.mp3").arg(number).arg(i + 1));
            f.Title = QFileInfo(f.Path).completeBaseName();
            f.Time = Secs(seconds.at(i));
            c.Files.append(f);
            c.FilesTime += f.Time;
        }
        // A single mask entry starting at the given hour on d1.
        c.MaskTimes.append({Secs(hour * 3600), d1, false, 0, false, 0});
        NormaliseCard(c);
        context.Cards.Base.append(c);
    }

    /// The day's lists in export order (by name).
    QStringList lists() const
    {
        // Covers the list extensions of a day folder. The case-insensitive sort reproduces the
        // order in which the export walks the lists.
        const QStringList masks = {QStringLiteral("*.spl"), QStringLiteral("*.fpl"), QStringLiteral("*.mpl"),
                                   QStringLiteral("*.ppl"), QStringLiteral("*.jpl"), QStringLiteral("*.npl"),
                                   QStringLiteral("*.hpl")};
        QStringList names = QDir(day).entryList(masks, QDir::Files);
        names.sort(Qt::CaseInsensitive);
        return names;
    }

    /// Every entry of the day in export order: its airing as the airing file
    /// names it, or a default airing (empty id) for a jingle.
    QList<TAiring> entries() const
    {
        // For each list in name order and each entry index, takes the airing whose List and Entry
        // both match. If several match, the last one wins. An entry with no airing keeps a default
        // TAiring, so its Id is empty. The result is the expected id sequence in file order.
        TAiringsFile file;
        QStringList problems;
        EXPECT_TRUE(ReadAiringsFile(day + kAiringsFileName.toString(), &file, &problems));
        QList<TAiring> out;
        for (const QString &name : lists()) {
            TPlayListRec list;
            EXPECT_TRUE(ReadPlayList(day + name, list, ListEnv(context.Folders.TimeTableFolder)));
            for (qsizetype e = 0; e < list.Files.size(); ++e) {
                TAiring found;
                for (const TAiring &a : file.Airings)
                    if (a.List == name && a.Entry == e)
                        found = a;
                out.append(found);
            }
        }
        return out;
    }

    /// Exports the day through @p format (name variant @p variant) into a new
    /// folder and gives what it holds.
    QMap<QString, QByteArray> exportDay(const TExportFormat &format, int variant, const QString &name,
                                        QStringList *problems = nullptr)
    {
        // Each call writes into its own out/<name> folder, so runs never mix. FileNameIndex
        // selects the format's name variant. Only the day folder is exported, and the call must
        // report no error and at least one item.
        const QString target = dir.filePath(QStringLiteral("out/") + name);
        QDir().mkpath(target);
        TExportSettings s;
        s.ProDir = target;
        s.FileNameIndex = variant;
        s.TimeTableFolder = context.Folders.TimeTableFolder;
        s.FadeTypes = context.FadeTypes;
        const TExportFormats formats{format}; // the run keeps a reference
        TExportRun run(formats, s, dir.path(), ui);
        const TExportOutcome out = run.ExportTimeTables({day}, true);
        EXPECT_TRUE(out.Error.isEmpty()) << out.Error.toStdString();
        EXPECT_GT(out.Count, 0);
        if (problems)
            *problems = out.Problems;
        return Files(target);
    }
};

QStringList Lines(const QByteArray &bytes)
{
    // Decodes CP1251 and drops one trailing CRLF before splitting, so "a\r\nb\r\n" gives ["a","b"]
    // rather than a trailing empty line.
    QString text = FromCp1251(bytes);
    if (text.endsWith(QStringLiteral("\r\n")))
        text.chop(2);
    return text.split(QStringLiteral("\r\n"));
}

// The ids each shipped text format gives its entries, in file order.
QStringList CsvIds(const QByteArray &bytes)
{
    // The header must end in the file and id columns. Each row's id is its last ';' field, which
    // is empty for a row without an id, such as a jingle.
    QStringList ids;
    const QStringList lines = Lines(bytes);
    EXPECT_TRUE(lines.value(0).endsWith(QStringLiteral(";Файл;Id выхода")));
    for (const QString &line : lines.mid(1))
        ids.append(line.section(u';', -1));
    return ids;
}

QStringList M3uIds(const QByteArray &bytes)
{
    // pending holds the id from an airing directive until the next file line consumes it; previous
    // is the line just before the current one.
    QStringList ids;
    QString pending;
    QString previous;
    for (const QString &line : Lines(bytes)) {
        if (line.startsWith(QStringLiteral("#EXTSPOTREL-AIRING:"))) {
            EXPECT_TRUE(pending.isEmpty()) << "two ids for one entry";
            // 19 is the length of "#EXTSPOTREL-AIRING:", so only the id remains.
            pending = line.mid(19);
        } else if (line.startsWith(QStringLiteral("#EXTINF:"))) {
            // The player's own directive stays right before its file.
            EXPECT_EQ(previous.startsWith(QStringLiteral("#EXTSPOTREL-AIRING:")), !pending.isEmpty());
        } else if (!line.startsWith(u'#')) {
            // Every file line must follow its #EXTINF. Together with the check above, this means
            // an airing directive sits directly before #EXTINF and never elsewhere.
            EXPECT_TRUE(previous.startsWith(QStringLiteral("#EXTINF:"))) << line.toStdString();
            ids.append(pending);
            pending.clear();
        }
        previous = line;
    }
    return ids;
}

QStringList XspfIds(const QByteArray &bytes)
{
    // The non-greedy match takes one track at a time. QRegularExpression's '.' does not match
    // newlines by default, so each track must be on a single line. The identifier must come right
    // after location; a track without one yields an empty id. The count check rejects a stray
    // identifier anywhere else in the track.
    static const QRegularExpression track(QStringLiteral("<track>(.*?)</track>"));
    static const QRegularExpression identifier(QStringLiteral("^<location>[^<]*</location><identifier>([^<]*)</identifier>"));
    QStringList ids;
    for (auto it = track.globalMatch(FromCp1251(bytes)); it.hasNext();) {
        const QString inner = it.next().captured(1);
        const auto m = identifier.match(inner);
        ids.append(m.hasMatch() ? m.captured(1) : QString());
        EXPECT_EQ(inner.count(QStringLiteral("<identifier>")), m.hasMatch() ? 1 : 0);
    }
    return ids;
}

void ExpectValidXspf(const QString &file)
{
    // Validates the file against the XSPF schema with xmllint. An ASSERT failure here returns only
    // from this helper, not from the calling test.
    QProcess lint;
    lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), QStringLiteral("--schema"),
                                           QStringLiteral(SPOTREL_SOURCE_DIR "/tests/data/xspf-1.xsd"), file});
    ASSERT_TRUE(lint.waitForFinished(30000));
    EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().toStdString();
}

// Every spot entry carries its own airing id, including each of 0043's two files, while all
// jingles carry none.
TEST_F(ExportAiringsTest, ShippedTextFormatsCarryTheIdOfEverySpotAndNoneForJingles)
{
    QStringList want;
    for (const TAiring &a : entries())
        want.append(a.Id);
    ASSERT_EQ(want.size(), 8); // 5 entries at 08:00, 3 at 09:00
    EXPECT_EQ(want.count(QString()), 4); // the jingles
    // Four empty jingle ids plus four distinct spot ids gives five distinct values.
    EXPECT_EQ(QSet<QString>(want.cbegin(), want.cend()).size(), 5);

    struct Case { const char *file; int variant; std::function<QStringList(const QByteArray &)> ids; };
    const Case cases[] = {
        {"export_csv.xml", 0, CsvIds},   // one file for the day
        {"export_m3u.xml", 1, M3uIds},   // one file for the day
        {"export_xspf.xml", 0, XspfIds}, // a file per list
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        QStringList problems;
        const QMap<QString, QByteArray> out = exportDay(Format(kShipped + QLatin1String(c.file)), c.variant,
                                                        QLatin1String(c.file), &problems);
        EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
        QStringList got;
        for (auto it = out.cbegin(); it != out.cend(); ++it) { // QMap: by name, the lists' order
            got += c.ids(it.value());
            if (it.key().endsWith(QStringLiteral(".xspf")))
                ExpectValidXspf(dir.filePath(QStringLiteral("out/") + QLatin1String(c.file) + u'/' + it.key()));
        }
        EXPECT_EQ(got, want);
    }
}

// Exports one line per entry through a custom template: file name, airing id, card number, client
// and upper-cased description. The template checks that card data follows the entry, not merely
// its position.
TEST_F(ExportAiringsTest, CardFieldsFollowTheirEntryAndNeverAMovedOne)
{
    const QString path = dir.filePath(QStringLiteral("formats/export_fields.xml"));
    test::PutText(path, QStringLiteral(
        "<export info=\"Fields\"><filename><str value=\"fields.txt\"/></filename>"
        "<file><field id=\"FileNameNoExt\"/><str value=\"|\"/><field id=\"airingid\"/><str value=\"|\"/>"
        "<field id=\"CardNumber\"/><str value=\"|\"/><field id=\"ClientName\"/><str value=\"|\"/>"
        "<field id=\"CardDescription\" case=\"upper\"/><br/></file></export>"));
    const TExportFormat fields = Format(path);
    const QList<TAiring> airings = entries();
    // A jingle has no card, so every field after its name is empty, giving "open||||". The entry
    // index refers to entries().
    const auto row = [&](const char *file, qsizetype entry, const char *card) {
        const QString base = QLatin1String(file);
        if (!card)
            return base + QStringLiteral("||||");
        return base + u'|' + airings.at(entry).Id + u'|' + QLatin1String(card) + QStringLiteral("|Клиент ")
               + QLatin1String(card) + QStringLiteral("|РОЛИК ") + QLatin1String(card);
    };
    // Entries 0 to 7 are open, 0042-1, 0043-1, 0043-2 and close at 08:00, then open, 0044-1 and
    // close at 09:00.
    const QStringList want = {row("open", 0, nullptr),   row("0042-1", 1, "0042"), row("0043-1", 2, "0043"),
                              row("0043-2", 3, "0043"),  row("close", 4, nullptr), row("open", 5, nullptr),
                              row("0044-1", 6, "0044"),  row("close", 7, nullptr)};
    EXPECT_EQ(Lines(exportDay(fields, 0, QStringLiteral("a")).value(QStringLiteral("fields.txt"))), want);

    // The 08:00 list edited by hand: 0043's two files swapped. Those entries no
    // longer hold their planned files and lose their ids; 0042's keeps its own.
    const QString first = day + lists().first();
    TPlayListRec list;
    ASSERT_TRUE(ReadPlayList(first, list, ListEnv(context.Folders.TimeTableFolder)));
    // Indexes 2 and 3 are 0043-1 and 0043-2. After the swap both entries print no card fields at
    // all, not even the card number; the entry argument of 0 is unused there.
    list.Files.swapItemsAt(2, 3);
    ASSERT_TRUE(WritePlayList(first, list, context.Folders.TimeTableFolder));
    QStringList edited = want;
    edited[2] = row("0043-2", 0, nullptr);
    edited[3] = row("0043-1", 0, nullptr);
    EXPECT_EQ(Lines(exportDay(fields, 0, QStringLiteral("b")).value(QStringLiteral("fields.txt"))), edited);
}

TEST_F(ExportAiringsTest, WithoutAnAiringFileTheDayExportsAsItAlwaysDid)
{
    // Every shipped template and every reference template is exported under each of its name
    // variants, each under a unique name of template file plus variant index.
    struct Export { QString name; TExportFormat format; int variant; };
    QList<Export> exports;
    for (const char *file : {"export_castrel.xml", "export_castrel_demo.xml", "export_csv.xml", "export_m3u.xml",
                             "export_xspf.xml"}) {
        const TExportFormat f = Format(kShipped + QLatin1String(file));
        for (int v = 0; v < f.NameVariants.size(); ++v)
            exports.append({QLatin1String(file) + QString::number(v), f, v});
    }
    for (const char *file : {"export_csv.xml", "export_m3u.xml", "export_xspf.xml"}) {
        const TExportFormat f = Format(kBefore + QLatin1String(file));
        for (int v = 0; v < f.NameVariants.size(); ++v)
            exports.append({QStringLiteral("before-") + QLatin1String(file) + QString::number(v), f, v});
    }

    QMap<QString, QMap<QString, QByteArray>> with;
    for (const Export &e : exports)
        with.insert(e.name, exportDay(e.format, e.variant, QStringLiteral("with-") + e.name));
    // The airing file is removed only after all "with" exports, so the second pass sees the same
    // lists without it.
    ASSERT_TRUE(QFile::remove(day + kAiringsFileName.toString()));
    QMap<QString, QMap<QString, QByteArray>> without;
    for (const Export &e : exports) {
        QStringList problems;
        without.insert(e.name, exportDay(e.format, e.variant, QStringLiteral("without-") + e.name, &problems));
        EXPECT_TRUE(problems.isEmpty()) << e.name.toStdString();
    }

    for (const Export &e : exports) {
        SCOPED_TRACE(e.name.toStdString());
        const QMap<QString, QByteArray> &now = without.value(e.name);
        ASSERT_FALSE(now.isEmpty());
        // The castrel formats and the reference templates must produce identical bytes with or
        // without the airing file.
        if (e.name.startsWith(QStringLiteral("export_castrel")) || e.name.startsWith(QStringLiteral("before-"))) {
            // The player's lists, and templates that print no airing field, ignore the airing file.
            EXPECT_TRUE(now == with.value(e.name));
            continue;
        }
        // The shipped text formats without an airing file: what they gave before they
        // knew of airings; the CSV with its new column empty, and each row dated with
        // its list's day where the entry's time of day alone gave 30.12.1899.
        const QMap<QString, QByteArray> before = without.value(QStringLiteral("before-") + e.name);
        ASSERT_EQ(now.keys(), before.keys());
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            QByteArray expected = it.value();
            if (e.name.startsWith(QStringLiteral("export_csv"))) {
                QStringList lines = Lines(expected);
                lines[0] += QStringLiteral(";Id выхода");
                for (qsizetype i = 1; i < lines.size(); ++i) {
                    // mid(10) drops the ten-character date, so "30.12.1899;08:00:00;…" becomes
                    // "10.04.2025;08:00:00;…;". The appended ';' adds the empty id column to match
                    // the extended header.
                    EXPECT_TRUE(lines[i].startsWith(QStringLiteral("30.12.1899;"))) << lines[i].toStdString();
                    lines[i] = QStringLiteral("10.04.2025") + lines[i].mid(10) + u';';
                }
                // The M3U and XSPF baselines are compared unchanged; only the CSV lines are
                // rewritten and re-encoded.
                expected = test::Cp1251Lines(lines);
            }
            EXPECT_TRUE(now.value(it.key()) == expected)
                << it.key().toStdString() << "\n" << now.value(it.key()).toStdString() << "\n" << expected.toStdString();
        }
        EXPECT_TRUE(now != with.value(e.name)); // while the day with its airing file carries ids
    }
}

} // namespace
} // namespace spotrel
