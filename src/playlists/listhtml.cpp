// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "playlists/listhtml.h"

#include "foundations/atomicfile.h"
#include "foundations/textcodec.h"
#include "foundations/timetext.h"

#include <QFileInfo>

namespace spotrel {

// Works over UTF-16 units, so a character outside the BMP comes as two units and is caught as a
// pair in the default branch. For example, U+1F600 (units D83D DE00) becomes the single reference
// "&#128512;" rather than two broken halves.
QString HtmlText(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        switch (c.unicode()) {
        case u'&': out += u"&amp;"; break;
        case u'<': out += u"&lt;"; break;
        case u'>': out += u"&gt;"; break;
        case u'"': out += u"&quot;"; break;
        case u'\'': out += u"&#39;"; break;
        case u'\r':
        case u'\n': out += u' '; break;
        default:
            // The pair test must come before the Windows-1251 test, because FitsCp1251 sees one
            // unit at a time and no half of a pair could ever fit.
            if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
                const char32_t code = QChar::surrogateToUcs4(c, text.at(i + 1));
                out += QStringLiteral("&#%1;").arg(uint(code));
                ++i;
            } else if (c.unicode() < 0x20 || c.isSurrogate()
                       || !FitsCp1251(QStringView(&c, 1))) {
                // A lone surrogate or a control below 0x20 other than CR and LF becomes a blank;
                // tab is one of these. Any other character that the code page lacks becomes its
                // decimal reference.
                out += c.unicode() < 0x20 || c.isSurrogate()
                           ? QStringLiteral(" ")
                           : QStringLiteral("&#%1;").arg(uint(c.unicode()));
            } else {
                out += c;
            }
        }
    }
    return out;
}

QString ListHtmlFileName(const QString &fileName)
{
    const QFileInfo info(fileName);
    const QString name = info.fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    // The dot is searched in the file name only, so a dot in a folder name is never taken for the
    // extension. For example, "C:/lists/Morning.pro" gives name "Morning.pro" and dot 7, so 11 - 7
    // = 4 characters are cut, leaving "C:/lists/Morning". A name with no dot keeps the whole path.
    const QString base = dot < 0 ? fileName : fileName.left(fileName.size() - (name.size() - dot));
    return base + QStringLiteral(".htm");
}

QByteArray ListHtmlBytes(const TFileArray &entries, const QString &totalTimeText)
{
    QStringList lines;
    // The page is written in Windows-1251: a browser must be told so, or it shows the
    // Cyrillic titles as mojibake.
    lines << QStringLiteral("<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
                            "charset=windows-1251\"><style><!--td { font-family: Arial; font-size: 10pt }"
                            "--></style></head><body>");
    lines << QStringLiteral(
        "<table border=\"0\" width=\"100%\" cellspacing=\"0\" cellpadding=\"0\">");
    // The count is the number of entries. The total time comes from the caller and is escaped like
    // any other text.
    lines << QStringLiteral("<tr><td><b>Number:</b> %1<br><b>Time:</b> %2</td></tr><tr><td "
                            "bgcolor=\"#000000\"></td></tr></table><br>")
                 .arg(entries.size())
                 .arg(HtmlText(totalTimeText));
    lines << QStringLiteral("<div align=\"center\"><center> <table border=\"0\" width=\"90%\" "
                            "cellspacing=\"1\" bgcolor=\"#808080\" cellpadding=\"2\">");
    // The row number counts from 1.
    qsizetype n = 0;
    for (const TFileItem &e : entries) {
        ++n;
        lines << QStringLiteral("<tr><td width=\"50\" bgcolor=\"#E1E1E1\">%1</td><td "
                                "bgcolor=\"#E1E1E1\">%2</td><td width=\"100\" align=\"right\" "
                                "bgcolor=\"#E1E1E1\">%3</td></tr>")
                     .arg(n)
                     .arg(HtmlText(e.Title), HtmlText(DurationText(e.Time, 0)));
    }
    lines << QStringLiteral("</center></div></table><br>");
    lines << QStringLiteral(
        "<table border=\"0\" width=\"100%\" cellspacing=\"0\" cellpadding=\"0\">");
    lines << QStringLiteral("<tr><td bgcolor=\"#000000\"></td></tr><tr><td><b>Spotrel</b></td>"
                            "</tr></table>");
    lines << QStringLiteral("</body></html>");
    // Every character that reaches the encoder is either ASCII markup or one that HtmlText has let
    // through after FitsCp1251 accepted it.
    return ToCp1251(JoinLinesCrLf(lines));
}

bool ExportListHtml(const QString &fileName, const TFileArray &entries,
                    const QString &totalTimeText, bool *written, QString *error)
{
    // Cleared first, so the caller sees false on every path that ends before the write succeeds.
    if (written)
        *written = false;
    // An empty list leaves any page already on disk untouched.
    if (entries.isEmpty())
        return true;
    // On failure WriteFileAtomic has already filled error, and written stays false.
    if (!WriteFileAtomic(ListHtmlFileName(fileName), ListHtmlBytes(entries, totalTimeText), error))
        return false;
    if (written)
        *written = true;
    return true;
}

} // namespace spotrel
