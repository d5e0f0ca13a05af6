// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "reports/schedulehtml.h"

#include "foundations/formatpattern.h"
#include "foundations/linefile.h"
#include "foundations/timetext.h"
#include "playlists/listhtml.h"
#include "playlists/playlisttypes.h"
#include "scheduling/generation.h"

#include <QFileInfo>

namespace spotrel {

namespace {

// The head both pages share. Only the lines passed through Fill are patterns,
// so "100%" in the others stays as it is.
constexpr const char16_t *kHead[] = {
    u"<html>",
    u"<head>",
    // Written in Windows-1251: without this a browser guesses and garbles the Cyrillic.
    u"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\">",
    u"<style type=\"text/css\">",
    u"<!--",
    u"A:hover {COLOR: #ff0000}",
    u"A {TEXT-DECORATION: none;font-weight: bold;}",
    u"{font-family: arial;font-size: 9pt; font-weight: none; font-style: none; "
    u"text-transform: none; text-decoration: none;}",
    u"table {font-family: arial; font-size: 9pt; font-weight: normal;\tfont-style: none; "
    u"text-transform: none; text-decoration: none;}",
    u"td {font-family: arial; font-size: 9pt ; font-weight: normal; font-style: none; "
    u"text-transform: none; text-decoration: none;}",
    u"-->",
    u"</style>",
    u"<title>Рекламная сетка</title>",
    u"</head>",
    u"<body style=\"font-family: sans-serif; font-size: 9pt\">",
    u"<p align=\"center\"><strong><big>Рекламная сетка</big></strong></p>",
};

// The day line; its only placeholder takes DayText of the first block's start date.
constexpr QStringView kDateLine = u"<p align=\"left\"><big><strong>%s</strong></big></p>";

// Closing lines for both layouts, appended after the page body; the program name stands as a plain
// line before the closing body tag.
const QStringList kTail = {QStringLiteral("Spotrel"), QStringLiteral("</body>"), QStringLiteral("</html>")};

// A template line used as a pattern: "%s" and "%d" take @p value (already
// page text), "%%" is one "%".
QString Fill(QStringView pattern, const QString &value)
{
    // Reserves room for the pattern plus one value. A pattern with two placeholders simply grows
    // past that. For example, Fill(u"<b>%s</b> 100%%", "12") gives "<b>12</b> 100%".
    QString out;
    out.reserve(pattern.size() + value.size());
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        // The bound check copies a "%" at the very end literally instead of reading past the
        // pattern. A "%" followed by any other letter is also copied as it stands.
        if (c == u'%' && i + 1 < pattern.size()) {
            const QChar next = pattern[i + 1];
            if (next == u'%') {
                out += u'%';
                ++i;
                continue;
            }
            // "%d" takes the same ready text as "%s", so numbers arrive already converted, for
            // example through QString::number.
            if (next == u's' || next == u'd') {
                out += value;
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

// The entry's name as code-14 pages print it: the announcer text when it is a
// text file (each line ended by "<br>"), the bare name of any other announcer
// file or of a text file that cannot be read, else the title; the CD label in
// brackets in front.
QString EntryName(const TFileItem &entry)
{
    QString name;
    // A set announcer file wins over the title even when it cannot be read; only an empty TxtFile
    // falls back to Title.
    if (!entry.TxtFile.isEmpty()) {
        const QFileInfo info(entry.TxtFile);
        QStringList lines;
        // Only a ".txt" suffix, in any letter case, that names an existing regular file is read.
        // For example, "intro.TXT" holding the lines "A" and "B" gives "A<br>B<br>". A failed read
        // falls to the file name below.
        if (info.suffix().compare(u"txt", Qt::CaseInsensitive) == 0 && info.isFile()
            && ReadFileLines(entry.TxtFile, &lines)) {
            for (const QString &line : lines)
                name += HtmlText(line) + QStringLiteral("<br>");
        } else {
            // The file name without its folder: "spot.wav" in any folder shows as "spot.wav".
            name = HtmlText(info.fileName());
        }
    } else {
        name = HtmlText(entry.Title);
    }
    // The label and the name are escaped separately. Label "CD7" with title "Song" gives "[CD7]
    // Song".
    if (!entry.CDLabel.isEmpty())
        name = QStringLiteral("[") + HtmlText(entry.CDLabel) + QStringLiteral("] ") + name;
    return name;
}

// The long date followed by the weekday name in brackets, with the system's names, escaped for the
// page.
QString DayText(double date)
{
    return HtmlText(FormatDateTimePattern(u"dddddd (dddd)", date, TDateNames::System));
}

// Builds one table per block. Each table has a grey header row with the block's start to the
// minute, one row per entry (number, running start, length and name), and a footer row with the
// block's end and its total length.
void AppendEntriesPage(const TPlayListArray &blocks, QStringList &lines)
{
    for (const TPlayListRec &block : blocks) {
        lines << QStringLiteral("<table border=\"1\" width=\"100%\" cellpadding=\"3\" "
                                "cellspacing=\"0\" ")
              << QStringLiteral("bordercolor=\"#000000\" style=\"border-collapse: collapse\">")
              << QStringLiteral("  <tr>")
              << Fill(u"<td align=\"center\"  bgcolor=\"#dfdfdf\" nowrap colspan=\"4\"><big>"
                      u"<strong>%s</strong><big></td>",
                      FormatDateTimePattern(u"hh:nn", block.StartTime))
              << QStringLiteral("  </tr>");
        // The running time goes through its text on purpose: each start is
        // printed to the second, and the next follows from what was printed.
        QString running = TimeText(block.StartTime);
        // Entry numbering restarts at 1 in every block.
        int number = 0;
        for (const TFileItem &entry : block.Files) {
            lines << QStringLiteral("  <tr>")
                  << Fill(u"    <td width=\"25\" align=\"center\"  bgcolor=\"#FFFFFF\"  nowrap>"
                          u"<p  align=\"center\">%d</td>",
                          QString::number(++number))
                  << Fill(u"    <td width=\"100\"  align=\"center\"  bgcolor=\"#FFFFFF\"  "
                          u"nowrap>%s</td>",
                          running)
                  << Fill(u"    <td width=\"75\" align=\"right\" bgcolor=\"#FFFFFF\"  "
                          u"nowrap>%s</td> ",
                          DurationText(entry.Time, 0))
                  << Fill(u"    <td width=\"100%%\" align=\"left\" bgcolor=\"#FFFFFF\">%s</td>",
                          EntryName(entry))
                  << QStringLiteral("  </tr>");
            // The next start is the printed start plus the entry's length. If the printed text
            // does not parse, the sum starts from 0 instead.
            running = TimeText(ParseTimeText(running).value_or(0) + entry.Time);
        }
        // After the loop the running time has passed the last entry, so the footer's wide cell
        // shows where the block ends; the next cell shows the block's FilesTime.
        lines << QStringLiteral("  <tr>")
              << Fill(u"    <td width=\"125\"  align=\"center\"  bgcolor=\"#dfdfdf\" nowrap "
                      u"colspan=\"2\"><big><strong>%s</strong></big></td>",
                      running)
              << Fill(u"    <td width=\"75\" align=\"right\" bgcolor=\"#FFFFFF\" nowrap>"
                      u"<strong>%s</strong></td>",
                      TimeText(block.FilesTime))
              << QStringLiteral("    <td width=\"100%\" align=\"left\" "
                                "bgcolor=\"#FFFFFF\">&nbsp;</td>")
              << QStringLiteral("  </tr>") << QStringLiteral("</table><br>");
    }
}

// Builds a single table for the whole day: a grey header row, then one row per block with its
// number, start, length and description.
void AppendBlocksPage(const TPlayListArray &blocks, QStringList &lines)
{
    lines << QStringLiteral("<table border=\"1\" width=\"100%\" cellpadding=\"3\" "
                            "cellspacing=\"0\" bordercolor=\"#000000\" "
                            "style=\"border-collapse: collapse\">")
          << QStringLiteral("  <tr>")
          << Fill(u"    <td width=\"25\" align=\"center\"  bgcolor=\"#AAAAAA\"  nowrap>"
                  u"<p  align=\"center\">%s</td>",
                  QStringLiteral("№"))
          << Fill(u"    <td width=\"100\"  align=\"center\"  bgcolor=\"#AAAAAA\"  nowrap>"
                  u"<b>%s</b></td>",
                  QStringLiteral("Начало"))
          << Fill(u"    <td width=\"75\" align=\"center\" bgcolor=\"#AAAAAA\"  nowrap>%s</td>",
                  QStringLiteral("Размер"))
          << Fill(u"    <td width=\"100%%\" align=\"center\" bgcolor=\"#AAAAAA\">%s</td>",
                  QStringLiteral("Название"))
          << QStringLiteral("  </tr>");
    // Numbering here runs across all the day's blocks, unlike the per-block numbering of the
    // entries page.
    int number = 0;
    for (const TPlayListRec &block : blocks) {
        // An empty description writes "&nbsp" so the cell keeps its borders instead of collapsing.
        lines << QStringLiteral("  <tr>")
              << Fill(u"    <td width=\"25\" align=\"center\"  bgcolor=\"#FFFFFF\"  nowrap>"
                      u"<p  align=\"center\">%s</td>",
                      QString::number(++number))
              << Fill(u"    <td width=\"100\"  align=\"center\"  bgcolor=\"#FFFFFF\"  nowrap>"
                      u"<b>%s</b></td>",
                      FormatDateTimePattern(u"hh:nn:ss", block.StartTime))
              << Fill(u"    <td width=\"75\" align=\"right\" bgcolor=\"#FFFFFF\"  nowrap>%s</td>",
                      FormatDateTimePattern(u"hh:nn:ss", block.FilesTime))
              << Fill(u"    <td width=\"100%%\" align=\"left\" bgcolor=\"#FFFFFF\">%s</td>",
                      block.Description.isEmpty() ? QStringLiteral("&nbsp")
                                                  : HtmlText(block.Description))
              << QStringLiteral("  </tr>");
    }
    // One closing tag for the single table opened above.
    lines << QStringLiteral("</table><br>");
}

} // namespace

QString ScheduleHtmlProposedName(double startDate)
{
    // Day, month and four-digit year separated by underscores, with the page extension added.
    return FormatDateTimePattern(u"dd_mm_yyyy", startDate) + QStringLiteral(".htm");
}

QString ScheduleHtmlTarget(const QString &fileName)
{
    // The name goes through the same extension rule the playlist HTML pages use.
    return ListHtmlFileName(fileName);
}

TPlayListArray ReadTimeTableBlocks(const QString &folder, const TPlayListEnv &env, QStringList *problems)
{
    // The headers are sorted before reading, so the blocks come out in the order the page prints
    // them.
    TPlayListArray headers = CollectPlayLists(folder, ltNone, false, env);
    SortPlayLists(headers);
    TPlayListArray blocks;
    blocks.reserve(headers.size());
    for (const TPlayListRec &header : headers) {
        // Each header only locates its file; the full list is read again from its FileName. A
        // failure drops that block, and its message is kept only when @p problems is given.
        TPlayListRec list;
        QString error;
        if (ReadPlayList(header.FileName, list, env, &error))
            blocks.append(std::move(list));
        else if (problems)
            problems->append(error);
    }
    return blocks;
}

// @p blocks arrives by value, so the timing below changes this copy and never the caller's array.
QStringList ScheduleHtmlLines(TScheduleHtmlKind kind, TPlayListArray blocks, const TFileArray &fadeTypes)
{
    QStringList lines;
    // No blocks yields no head or tail either. WriteScheduleHtml takes this empty list as the
    // "nothing to write" signal.
    if (blocks.isEmpty())
        return lines;
    // The timing must run before any rows are built, because both layouts print the StartTime and
    // FilesTime it sets.
    PlanTimes(blocks, fadeTypes);
    for (const char16_t *line : kHead)
        lines << QString::fromUtf16(line);
    // Only the first block's date is printed, even when later blocks fall on another day.
    lines << Fill(kDateLine, DayText(blocks.first().StartDate));
    if (kind == TScheduleHtmlKind::Entries)
        AppendEntriesPage(blocks, lines);
    else
        AppendBlocksPage(blocks, lines);
    lines << kTail;
    return lines;
}

bool WriteScheduleHtml(TScheduleHtmlKind kind, const TPlayListArray &blocks, const TFileArray &fadeTypes,
                       const QString &fileName, QString *written, QString *error)
{
    // Cleared first, so the early return for no blocks leaves @p error empty, as the declaration
    // promises.
    if (error)
        error->clear();
    const QStringList lines = ScheduleHtmlLines(kind, blocks, fadeTypes);
    if (lines.isEmpty())
        return false;
    // The path actually written can differ from @p fileName in its extension. @p written receives
    // it only after the write succeeds.
    const QString target = ScheduleHtmlTarget(fileName);
    if (!WriteFileLines(target, lines, error))
        return false;
    if (written)
        *written = target;
    return true;
}

} // namespace spotrel
