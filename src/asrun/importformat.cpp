// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "asrun/importformat.h"

#include "export/xmlparser.h"
#include "foundations/linefile.h"
#include "foundations/textcodec.h"
#include "foundations/valueformat.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <cmath>

namespace spotrel {

namespace {

// Pairs a field name as a template writes it with the field it selects; FieldName and
// ParseImportFormat both search the kFields table of these.
struct TFieldName
{
    QStringView Name;
    TImportField Field;
};

// Template field names, matched case-insensitively when a column is parsed; FieldName searches the
// same table the other way to name a field in problem messages.
constexpr TFieldName kFields[] = {
    {u"Date", TImportField::Date},
    {u"Time", TImportField::Time},
    {u"DateTime", TImportField::DateTime},
    {u"Length", TImportField::Length},
    {u"ScheduledTime", TImportField::ScheduledTime},
    {u"ScheduledLength", TImportField::ScheduledLength},
    {u"Path", TImportField::Path},
    {u"Cart", TImportField::Cart},
    {u"Title", TImportField::Title},
    {u"AiringId", TImportField::AiringId},
    {u"Status", TImportField::Status},
    {u"Category", TImportField::Category},
};

// Pairs a status word used in a template's "as" attribute with the status it stands for.
struct TStatusName
{
    QStringView Name;
    TAsRunStatus Status;
};

// Every TAsRunStatus value has its lower-case word here, so AsRunStatusName finds a name for each
// of them and a template may map a code to any of them.
constexpr TStatusName kStatuses[] = {
    {u"played", TAsRunStatus::Played},   {u"short", TAsRunStatus::Short},
    {u"skipped", TAsRunStatus::Skipped}, {u"dropped", TAsRunStatus::Dropped},
    {u"replaced", TAsRunStatus::Replaced}, {u"inserted", TAsRunStatus::Inserted},
    {u"unscheduled", TAsRunStatus::Unscheduled}, {u"failed", TAsRunStatus::Failed},
    {u"unknown", TAsRunStatus::Unknown},
};

// Bounds that keep a template from asking for absurd work on every line.
constexpr int kColumnMax = 100000;
// Caps the number of column elements one template may declare, since every column is looked up on
// every line.
constexpr qsizetype kColumnsMax = 64;

bool IsTimeField(TImportField f)
{
    return f == TImportField::Time || f == TImportField::ScheduledTime;
}

bool IsLengthField(TImportField f)
{
    return f == TImportField::Length || f == TImportField::ScheduledLength;
}

// Reads an integer attribute bounded by min..max. An absent attribute yields 0 even when 0 lies
// outside the range, and callers read 0 as "not given". A present value that is not a number or
// lies out of range yields nullopt, which callers turn into a template error.
std::optional<int> IntAttribute(const IXMLNode &node, QStringView name, int min, int max)
{
    const TXMLAttribute *a = node.Attributes.Find(name);
    if (!a)
        return 0;
    bool ok = false;
    const int v = a->Value.trimmed().toInt(&ok);
    if (!ok || v < min || v > max)
        return std::nullopt;
    return v;
}

// True only when the trimmed attribute is "Y" or "y"; an absent attribute reads as no.
bool YesAttribute(const IXMLNode &node, QStringView name)
{
    return node.Attributes.Value(name).trimmed().compare(u"Y", Qt::CaseInsensitive) == 0;
}

// Parses a plain decimal such as "12,5" or "12.5": up to nine integer digits and an optional
// fraction of up to nine digits, with no sign. For "12,5" it returns 12.5 and sets *digits to 1,
// which callers turn into a precision of 0.1 s.
std::optional<double> Number(QStringView text, int *digits)
{
    QString t = text.toString();
    // A decimal comma is accepted by rewriting it as a point before matching and converting.
    t.replace(u',', u'.');
    static const QRegularExpression re(QStringLiteral("^\\d{1,9}(\\.(\\d{1,9}))?$"));
    const auto m = re.match(t);
    if (!m.hasMatch())
        return std::nullopt;
    if (digits)
        *digits = int(m.capturedLength(2));
    return t.toDouble();
}

/// The fields of a delimited line, appended to @p fields; a quoted field may hold the delimiter and
/// doubled quotes. An unclosed quote runs to the end of the line.
void SplitDelimited(QStringView line, QChar delimiter, QChar quote, QList<QString> &unquoted,
                    QList<QStringView> &fields)
{
    // Walks the line one field at a time. Quoted fields are rebuilt into owned strings in unquoted
    // and fields points at them, while unquoted fields are views straight into the line. For the
    // line a,"b,""c""",d with comma and double quote it yields a, then b,"c", then d.
    qsizetype i = 0;
    const qsizetype n = line.size();
    while (true) {
        // A quote counts only as the first character of a field, and a null quote character turns
        // quoting off.
        if (!quote.isNull() && i < n && line.at(i) == quote) {
            QString value;
            qsizetype j = i + 1;
            while (j < n) {
                const qsizetype q = line.indexOf(quote, j);
                if (q < 0) {
                    value += line.mid(j);
                    j = n;
                    break;
                }
                value += line.mid(j, q - j);
                // A doubled quote inside a quoted field stands for one quote character, and
                // scanning goes on past the pair.
                if (q + 1 < n && line.at(q + 1) == quote) {
                    value += quote;
                    j = q + 2;
                    continue;
                }
                j = q + 1;
                break;
            }
            // Text between the closing quote and the delimiter belongs to the field.
            const qsizetype end = line.indexOf(delimiter, j);
            value += line.mid(j, (end < 0 ? n : end) - j);
            // unquoted keeps the rebuilt text alive so the view appended to fields has something
            // to point into.
            unquoted.append(value);
            fields.append(unquoted.last());
            if (end < 0)
                break;
            i = end + 1;
            continue;
        }
        // An unquoted field runs to the next delimiter, or to the end of the line when there is
        // none; a trailing delimiter therefore yields one last empty field.
        const qsizetype end = line.indexOf(delimiter, i);
        fields.append(line.mid(i, (end < 0 ? n : end) - i));
        if (end < 0)
            break;
        i = end + 1;
    }
}

// A whitespace-separated token's span within a line, as half-open offsets.
struct TToken
{
    qsizetype Start = 0; // 0-based
    qsizetype End = 0;   // one past
};

// Splits the line at runs of whitespace, stopping as soon as upTo tokens are found, so asking for
// token 3 never scans past it. Callers compare the count with upTo to learn whether the line has
// that many.
QList<TToken> Tokens(QStringView line, int upTo)
{
    QList<TToken> tokens;
    qsizetype i = 0;
    while (i < line.size() && tokens.size() < upTo) {
        while (i < line.size() && line.at(i).isSpace())
            ++i;
        if (i >= line.size())
            break;
        const qsizetype s = i;
        while (i < line.size() && !line.at(i).isSpace())
            ++i;
        tokens.append({s, i});
    }
    return tokens;
}

} // namespace

// Maps a status to its template word by linear search of kStatuses, returning an empty string for
// a value not listed.
QString AsRunStatusName(TAsRunStatus status)
{
    for (const TStatusName &s : kStatuses)
        if (s.Status == status)
            return s.Name.toString();
    return {};
}

// Builds a TImportFormat from template XML. The root element "import" carries the encoding,
// layout, delimiter, quote and skiplines settings, and its children add the file name pattern,
// realignment, columns, status codes and ignore patterns. The first bad setting ends parsing with
// false and an error naming the template. A template is accepted only if some column gives Time or
// DateTime.
bool ParseImportFormat(const QByteArray &xml, const QString &templateFile, TImportFormat *format, QString *error)
{
    *format = {};
    format->TemplateFile = templateFile;
    const QString name = QDir::toNativeSeparators(templateFile);
    // Each error leaves through this lambda, so every message starts with the template's path;
    // error may be null when the caller wants no text.
    const auto fail = [&](const QString &why) {
        if (error)
            *error = QStringLiteral("Import template \"%1\": %2").arg(name, why);
        return false;
    };
    TXMLParser parser;
    if (!parser.LoadFromBytes(xml))
        return fail(parser.ErrorText().section(u'\n', 0, 0).trimmed());
    const IXMLNode *root = parser.Root();
    // The root name is matched case-insensitively; a document with any other root is rejected.
    if (!root || root->Name.compare(u"import", Qt::CaseInsensitive) != 0)
        return fail(QStringLiteral("the root element is not \"import\""));

    // The info attribute becomes the caption that is stamped on each record as its Source; without
    // it, the file name without its extension serves.
    format->Caption = root->Attributes.Value(u"info").trimmed();
    if (format->Caption.isEmpty())
        format->Caption = QFileInfo(templateFile).completeBaseName();
    // Without an encoding attribute the template reads Windows-1251. "auto" tries UTF-8 on each
    // line and falls back to Windows-1251 when that line is not valid UTF-8.
    const QString encoding = root->Attributes.Value(u"encoding", QStringLiteral("Windows-1251")).trimmed();
    if (encoding.compare(u"Windows-1251", Qt::CaseInsensitive) == 0 || encoding.compare(u"cp1251", Qt::CaseInsensitive) == 0)
        format->TextEncoding = TImportFormat::Encoding::Cp1251;
    else if (encoding.compare(u"UTF-8", Qt::CaseInsensitive) == 0)
        format->TextEncoding = TImportFormat::Encoding::Utf8;
    else if (encoding.compare(u"auto", Qt::CaseInsensitive) == 0)
        format->TextEncoding = TImportFormat::Encoding::Auto;
    else
        return fail(QStringLiteral("unknown encoding \"%1\" (Windows-1251, UTF-8 or auto)").arg(encoding.left(64)));

    // The layout defaults to delimited. Fixed makes columns use from and to character positions
    // instead of field indexes.
    const QString layout = root->Attributes.Value(u"layout", QStringLiteral("delimited")).trimmed();
    if (layout.compare(u"fixed", Qt::CaseInsensitive) == 0)
        format->Fixed = true;
    else if (layout.compare(u"delimited", Qt::CaseInsensitive) != 0)
        return fail(QStringLiteral("unknown layout \"%1\" (delimited or fixed)").arg(layout.left(64)));
    // Without a delimiter attribute the delimiter keeps its TImportFormat default; the word "tab"
    // is accepted because a bare tab is awkward to write in an attribute.
    if (const TXMLAttribute *d = root->Attributes.Find(u"delimiter")) {
        const QString v = d->Value;
        if (v.compare(u"tab", Qt::CaseInsensitive) == 0)
            format->Delimiter = u'\t';
        else if (v.size() == 1)
            format->Delimiter = v.at(0);
        else
            return fail(QStringLiteral("the delimiter must be one character or \"tab\""));
    }
    if (const TXMLAttribute *q = root->Attributes.Find(u"quote")) {
        if (q->Value.size() > 1)
            return fail(QStringLiteral("the quote must be one character or none"));
        // An empty quote attribute gives a null QChar, which turns quote handling off in
        // SplitDelimited.
        format->Quote = q->Value.isEmpty() ? QChar() : q->Value.at(0);
    }
    // Header lines to skip at the top of each log; an absent attribute means 0.
    const auto skip = IntAttribute(*root, u"skiplines", 0, kColumnMax);
    if (!skip)
        return fail(QStringLiteral("\"skiplines\" is no number of lines"));
    format->SkipLines = *skip;

    // Set once any Time or DateTime column is seen, because a record cannot get a start time
    // without one.
    bool hasTime = false;
    for (const auto &child : root->Children) {
        const IXMLNode &node = *child;
        const QString what = node.Name;
        // Only "filename" is matched case-insensitively among the child names; "realign",
        // "column", "status" and "ignore" must match exactly, and any other child element is
        // passed over without error.
        if (what.compare(u"filename", Qt::CaseInsensitive) == 0) {
            format->FileNamePattern = QRegularExpression(node.Attributes.Value(u"pattern"),
                                                         QRegularExpression::CaseInsensitiveOption);
            if (!format->FileNamePattern.isValid())
                return fail(QStringLiteral("the file name pattern is no regular expression: ")
                            + format->FileNamePattern.errorString());
            format->FileNameDate = node.Attributes.Value(u"date").trimmed();
        } else if (what == u"realign") {
            const auto token = IntAttribute(node, u"token", 1, 1000);
            const auto column = IntAttribute(node, u"column", 1, kColumnMax);
            // IntAttribute yields 0 for an absent attribute, so the zero checks reject a realign
            // element that omits either attribute.
            if (!token || !column || *token == 0 || *column == 0)
                return fail(QStringLiteral("\"realign\" needs a token and a column"));
            format->RealignToken = *token;
            format->RealignColumn = *column;
        } else if (what == u"column") {
            if (format->Columns.size() >= kColumnsMax)
                return fail(QStringLiteral("more than %1 columns").arg(kColumnsMax));
            TImportColumn c;
            const QString field = node.Attributes.Value(u"field").trimmed();
            bool known = false;
            // Field names are compared case-insensitively, so "path" and "PATH" both select Path.
            for (const TFieldName &f : kFields)
                if (field.compare(f.Name, Qt::CaseInsensitive) == 0) {
                    c.Field = f.Field;
                    known = true;
                }
            if (!known)
                return fail(QStringLiteral("unknown field \"%1\"").arg(field.left(64)));
            // Index and through may be negative to count fields from the end of the line: -1 is
            // the last field. 0 means not given.
            const auto index = IntAttribute(node, u"index", -kColumnMax, kColumnMax);
            const auto through = IntAttribute(node, u"through", -kColumnMax, kColumnMax);
            const auto from = IntAttribute(node, u"from", 1, kColumnMax);
            const auto to = IntAttribute(node, u"to", 1, kColumnMax);
            // token selects the Nth whitespace-separated word of the line and takes precedence
            // over index or from and to in ColumnText.
            const auto token = IntAttribute(node, u"token", 1, 1000);
            const auto fps = IntAttribute(node, u"fps", 1, 1000);
            if (!index || !through || !from || !to || !token || !fps)
                return fail(QStringLiteral("column \"%1\": a place that is no number in range").arg(field));
            c.Index = *index;
            c.Through = *through;
            c.From = *from;
            c.To = *to;
            c.Token = *token;
            c.Rest = YesAttribute(node, u"rest");
            // An fps attribute that is absent (0) leaves the column's default frame rate
            // untouched.
            if (*fps > 0)
                c.Fps = *fps;
            c.Format = node.Attributes.Value(u"format").trimmed();
            // Time and DateTime columns are always required; a line without them becomes a problem
            // instead of a record.
            c.Required = c.Field == TImportField::Time || c.Field == TImportField::DateTime
                         || YesAttribute(node, u"required");
            // A column must say where it stands: a token in either layout, a from position in a
            // fixed layout, or a nonzero index in a delimited one.
            const bool place = c.Token > 0 || (format->Fixed ? c.From > 0 : c.Index != 0);
            if (!place)
                return fail(QStringLiteral("column \"%1\" says nowhere where it stands").arg(field));
            if (format->Fixed && c.To > 0 && c.To < c.From)
                return fail(QStringLiteral("column \"%1\" ends before it begins").arg(field));
            if (c.Field == TImportField::Time || c.Field == TImportField::DateTime)
                hasTime = true;
            if ((c.Field == TImportField::Date || c.Field == TImportField::DateTime) && c.Format.isEmpty())
                return fail(QStringLiteral("column \"%1\" needs a date pattern in \"format\"").arg(field));
            // An empty format and "auto" both select the clock parsing in ParseAsRunTime; the
            // other words pick its special forms, compared case-insensitively.
            static const QStringList timeFormats{QString(), QStringLiteral("auto"), QStringLiteral("seconds"),
                                                 QStringLiteral("hhmm"), QStringLiteral("mmss"), QStringLiteral("frames")};
            if ((IsTimeField(c.Field) || IsLengthField(c.Field)) && !timeFormats.contains(c.Format.toLower()))
                return fail(QStringLiteral("column \"%1\": unknown time format \"%2\"").arg(field, c.Format.left(64)));
            format->Columns.append(c);
        } else if (what == u"status") {
            // Maps one code of the player's log to a status. Several codes may map to the same
            // status. When two entries share a code, Line uses the first one.
            const QString as = node.Attributes.Value(u"as").trimmed();
            TImportStatusCode code;
            code.Code = node.Attributes.Value(u"code").trimmed();
            bool known = false;
            for (const TStatusName &s : kStatuses)
                if (as.compare(s.Name, Qt::CaseInsensitive) == 0) {
                    code.Status = s.Status;
                    known = true;
                }
            if (!known)
                return fail(QStringLiteral("unknown status \"%1\"").arg(as.left(64)));
            format->StatusCodes.append(code);
        } else if (what == u"ignore") {
            // Lines matching any ignore pattern are skipped; unlike the file name pattern, these
            // patterns are case-sensitive, and an empty pattern is refused because it would match
            // every line.
            QRegularExpression re(node.Attributes.Value(u"pattern"));
            if (!re.isValid() || re.pattern().isEmpty())
                return fail(QStringLiteral("an ignore pattern that is no regular expression"));
            format->Ignore.append(re);
        }
    }
    if (!hasTime)
        return fail(QStringLiteral("no column gives the time (Time or DateTime)"));
    return true;
}

bool LoadImportFormat(const QString &templateFile, TImportFormat *format, QString *error)
{
    QByteArray bytes;
    if (!ReadWholeFile(templateFile, &bytes, error))
        return false;
    // The size is checked only after the file has been read whole; a template over kXmlMaxBytes is
    // refused before parsing.
    if (bytes.size() > kXmlMaxBytes) {
        if (error)
            *error = QStringLiteral("Import template \"%1\" is too large").arg(QDir::toNativeSeparators(templateFile));
        return false;
    }
    return ParseImportFormat(bytes, templateFile, format, error);
}

TImportFormats LoadImportFormats(const QString &folder, QStringList *problems)
{
    TImportFormats formats;
    QDir dir(folder);
    // Only files named import*.xml are taken, sorted by name regardless of case, so the order of
    // the returned formats does not depend on the file system.
    const QStringList names = dir.entryList({QStringLiteral("import*.xml")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QString &n : names) {
        TImportFormat f;
        QString error;
        // A broken template does not stop the others; its error goes to problems when the caller
        // asked for them.
        if (LoadImportFormat(dir.filePath(n), &f, &error))
            formats.append(f);
        else if (problems)
            problems->append(error);
    }
    return formats;
}

bool ImportFormatFitsName(const TImportFormat &format, const QString &fileName)
{
    // A template without a file name pattern fits any file. Otherwise only the file name, without
    // its folder, is matched.
    if (format.FileNamePattern.pattern().isEmpty())
        return true;
    return format.FileNamePattern.match(QFileInfo(fileName).fileName()).hasMatch();
}

namespace {

/// "h:m:s[.f]" or "m:s[.f]" cut into its digit groups without a regular
/// expression (this runs for every time of every line). False for anything else.
bool SplitClock(QStringView t, qint64 *values, int *widths, int *count, QStringView *fraction)
{
    *count = 0;
    *fraction = {};
    // Reads up to three digit groups of one to three digits each, separated by colons, and an
    // optional fraction of one to seven digits after the last group. "1:02:03,5" gives values 1,
    // 2, 3, widths 1, 2, 2 and the fraction "5".
    qsizetype i = 0;
    while (true) {
        // A fourth group is refused: this check runs again after each colon.
        if (*count == 3)
            return false;
        const qsizetype start = i;
        qint64 v = 0;
        while (i < t.size() && t.at(i) >= u'0' && t.at(i) <= u'9') {
            v = v * 10 + (t.at(i).unicode() - u'0');
            // More than three digits in one group is refused, which keeps the value small.
            if (++i - start > 3)
                return false;
        }
        if (i == start)
            return false;
        values[*count] = v;
        widths[(*count)++] = int(i - start);
        if (i == t.size())
            return true;
        if (t.at(i) == u':') {
            ++i;
            continue;
        }
        // A point or comma ends the groups, and whatever follows must be the fraction; any other
        // character fails the whole text.
        if (t.at(i) != u'.' && t.at(i) != u',')
            return false;
        *fraction = t.sliced(i + 1);
        if (fraction->isEmpty() || fraction->size() > 7)
            return false;
        for (const QChar c : *fraction)
            if (c < u'0' || c > u'9')
                return false;
        return true;
    }
}

} // namespace

// Turns a time or length cell into days, and reports in precision how many seconds the value is
// exact to. Times of day up to 47:59:59 are accepted so an item after midnight can keep its
// start's date; lengths may have up to 999 hours. Nothing is written to precision when parsing
// fails.
std::optional<double> ParseAsRunTime(QStringView text, const TImportColumn &column, double *precision)
{
    const QString &format = column.Format;
    const auto is = [&format](QStringView name) { return format.compare(name, Qt::CaseInsensitive) == 0; };
    const bool length = IsLengthField(column.Field);
    // Lengths may run past a day; times of day past midnight only a little (an
    // item crossing midnight keeps its start's date).
    const qint64 maxHours = length ? 999 : 47;
    double p = 1;
    std::optional<double> seconds;
    const QStringView t = text.trimmed();
    // "seconds" reads a plain number of seconds: "12.34" gives 12.34 s with precision 0.01.
    if (is(u"seconds")) {
        int digits = 0;
        seconds = Number(t, &digits);
        p = std::pow(10.0, -digits);
    } else if (is(u"hhmm") || is(u"mmss")) {
        const bool hhmm = is(u"hhmm");
        bool digitsOnly = t.size() >= 3 && t.size() <= 4;
        for (const QChar c : t)
            digitsOnly = digitsOnly && c >= u'0' && c <= u'9';
        if (digitsOnly) {
            const int v = t.toInt();
            // The last two digits must be below 60. For hhmm the leading part must also be within
            // the hour limit, while for mmss the minutes are not bounded here.
            if (v % 100 < 60 && (!hhmm || v / 100 <= maxHours))
                seconds = hhmm ? (v / 100) * 3600.0 + (v % 100) * 60.0 : (v / 100) * 60.0 + v % 100;
        }
        p = hhmm ? 60 : 1;
    } else if (is(u"frames")) {
        // Timecode h:mm:ss:ff, where the frame separator may be a colon, a semicolon or a point.
        // At 25 fps "01:00:00:12" gives 3600 + 12/25 = 3600.48 s, with precision 0.04.
        static const QRegularExpression re(QStringLiteral("^(\\d{1,3}):(\\d{2}):(\\d{2})[:;.](\\d{1,3})$"));
        const auto m = re.match(t.toString());
        if (m.hasMatch()) {
            const qint64 h = m.capturedView(1).toLongLong(), n = m.capturedView(2).toLongLong();
            const qint64 s = m.capturedView(3).toLongLong(), f = m.capturedView(4).toLongLong();
            if (h <= maxHours && n < 60 && s < 60 && f < column.Fps)
                seconds = h * 3600.0 + n * 60.0 + s + f / column.Fps;
        }
        p = 1.0 / column.Fps;
    } else {
        // Clock text is parsed by hand. Three groups are h:mm:ss, and two groups are mm:ss or
        // hh:mm. The minutes and seconds groups must be exactly two digits; the leading minutes or
        // hours of a two-group text may have one or two.
        qint64 v[3] = {};
        int w[3] = {};
        int count = 0;
        QStringView fraction;
        const bool clock = SplitClock(t, v, w, &count, &fraction);
        const bool three = clock && count == 3 && w[1] <= 2 && w[2] == 2;
        const bool two = clock && count == 2 && w[0] <= 2 && w[1] == 2;
        if (three || two) {
            qint64 h = 0, n = 0, s = 0;
            if (three) {
                h = v[0];
                n = v[1];
                s = v[2];
            } else if (length || !fraction.isEmpty()) {
                n = v[0];
                s = v[1];
            } else {
                // Two parts of a time of day are hours and minutes.
                h = v[0];
                n = v[1];
                p = 60;
            }
            const int digits = int(fraction.size());
            // Out-of-range parts leave seconds empty, which fails the parse below.
            if (h <= maxHours && n < 60 && s < 60) {
                seconds = h * 3600.0 + n * 60.0 + s;
                if (digits > 0) {
                    seconds = *seconds + fraction.toDouble() / std::pow(10.0, digits);
                    p = std::pow(10.0, -digits);
                }
            }
        } else if (length) {
            int digits = 0;
            seconds = Number(t, &digits);
            p = std::pow(10.0, -digits);
        }
    }
    // Times of day at or past 48 hours are refused here; lengths have no such limit because the
    // hour check above already bounds them.
    if (!seconds || (!length && *seconds >= (maxHours + 1) * 3600.0))
        return std::nullopt;
    if (precision)
        *precision = p;
    // Seconds are converted to days, the unit of AirDate and Start.
    return *seconds / 86400.0;
}

namespace {

// Reads a date with a QDate pattern and returns it in days. QDate places a two-digit year in the
// 1900s, so such a year is moved forward a century at a time until it is no more than fifty years
// before the current year.
std::optional<double> ParseDate(QStringView text, const QString &pattern)
{
    QDate d = QDate::fromString(text.trimmed().toString(), pattern);
    if (!d.isValid())
        return std::nullopt;
    // A two-digit year names a year near today, not one of the 1900s.
    if (!pattern.contains(QLatin1String("yyyy")) && pattern.contains(QLatin1String("yy"))) {
        const int now = QDate::currentDate().year();
        while (d.year() < now - 50)
            d = d.addYears(100);
    }
    return DateToDays(d);
}

/// The text of @p column in the line, nullopt when the line does not reach it.
/// Joined fields are built in @p scratch, which the view then points into.
std::optional<QStringView> ColumnText(const TImportFormat &format, const TImportColumn &column, QStringView line,
                                      const QList<QStringView> &fields, qsizetype shift, QString &scratch)
{
    // Token columns work in either layout. Rest takes everything from the token's start to the end
    // of the line, which suits a title containing spaces.
    if (column.Token > 0) {
        const QList<TToken> tokens = Tokens(line, column.Token);
        if (tokens.size() < column.Token)
            return std::nullopt;
        const TToken &t = tokens.at(column.Token - 1);
        return (column.Rest ? line.sliced(t.Start) : line.sliced(t.Start, t.End - t.Start)).trimmed();
    }
    if (format.Fixed) {
        // From and To are 1-based and inclusive. From 5 To 8 takes mid(4, 4). Columns after the
        // realign column are moved by the line's shift.
        qsizetype from = column.From - 1;
        if (format.RealignColumn > 0 && column.From > format.RealignColumn)
            from += shift;
        if (from < 0 || from >= line.size())
            return std::nullopt;
        // Without To, a fixed column runs to the end of the line; a line shorter than To simply
        // yields a shorter cell.
        const qsizetype count = column.To > 0 ? column.To - column.From + 1 : line.size() - from;
        return line.mid(from, count).trimmed();
    }
    const qsizetype n = fields.size();
    // A positive index is 1-based, and a negative one counts back from the end: with 5 fields, -1
    // is field 4 in 0-based terms.
    const auto at = [n](int index) -> qsizetype { return index > 0 ? index - 1 : n + index; };
    const qsizetype first = at(column.Index);
    if (first < 0 || first >= n)
        return std::nullopt;
    // Through joins fields index..through back together with the delimiter, for values that may
    // contain it. A through past the last field is clipped to that field, and one before the index
    // yields nullopt.
    qsizetype last = column.Through != 0 ? at(column.Through) : first;
    if (last < first)
        return std::nullopt;
    last = std::min(last, n - 1);
    if (last == first)
        return fields.at(first).trimmed();
    // The joined text lives in scratch, so the returned view is valid only until the next call
    // reuses it.
    scratch = fields.at(first).toString();
    for (qsizetype i = first + 1; i <= last; ++i)
        scratch += format.Delimiter + fields.at(i).toString();
    return QStringView(scratch).trimmed();
}

// Decodes one line. Because decoding happens line by line under Auto, a log that mixes UTF-8 and
// Windows-1251 lines is read correctly line by line.
QString Decode(QByteArrayView bytes, TImportFormat::Encoding encoding)
{
    if (encoding == TImportFormat::Encoding::Cp1251)
        return FromCp1251(bytes);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    // Any decoding error in the line sends the whole line to Windows-1251; an explicit UTF-8
    // setting keeps the decoder's replacement characters.
    if (encoding == TImportFormat::Encoding::Auto && utf8.hasError())
        return FromCp1251(bytes);
    return text;
}

// Caps a value quoted in a problem message at 64 characters plus an ellipsis, so one huge cell
// cannot swell the problem list.
QString Shown(QStringView value)
{
    return value.size() > 64 ? value.left(64).toString() + QStringLiteral("…") : value.toString();
}

// The template's own name for a field, used in problem messages.
QString FieldName(TImportField f)
{
    for (const TFieldName &n : kFields)
        if (n.Field == f)
            return n.Name.toString();
    return {};
}

} // namespace

// When the template names a date pattern for file names, the text of all capture groups of the
// file name match is joined and read as one date. That date becomes each record's air date until a
// Date or DateTime column overrides it.
TAsRunReader::TAsRunReader(const TImportFormat &format, const QString &fileName)
    : m_format(format), m_fileName(fileName)
{
    if (!format.FileNameDate.isEmpty()) {
        const auto m = format.FileNamePattern.match(QFileInfo(fileName).fileName());
        if (m.hasMatch()) {
            QString joined;
            // Groups are joined in order, so a pattern capturing year, month and day separately
            // pairs with a date pattern written for the three run together.
            for (int g = 1; g <= m.lastCapturedIndex(); ++g)
                joined += m.capturedView(g);
            if (const auto d = ParseDate(joined, format.FileNameDate))
                m_read.FileDate = *d;
        }
    }
}

// Every problem is counted, but only the first kAsRunProblemsKept are kept with their line number
// and reason, bounding memory for a log that fails on every line.
void TAsRunReader::Problem(qsizetype line, const QString &reason)
{
    ++m_read.ProblemCount;
    if (m_read.Problems.size() < kAsRunProblemsKept)
        m_read.Problems.append({line, reason});
}

// Accepts the log in pieces of any size. A line broken by a piece boundary is carried over in
// m_carry until its end arrives. Feed may be called any number of times before Finish.
void TAsRunReader::Feed(QByteArrayView bytes)
{
    const char *p = bytes.data();
    const char *const end = p + bytes.size();
    if (m_first) {
        m_first = false;
        // A UTF-8 byte order mark is dropped only at the very start of the log, and not for
        // Windows-1251 templates, where those bytes would be ordinary text.
        if (m_format.TextEncoding != TImportFormat::Encoding::Cp1251 && bytes.startsWith("\xEF\xBB\xBF"))
            p += 3;
    }
    if (m_afterCr && p < end && *p == '\n')
        ++p; // the LF of a CR LF the last piece ended between
    // Cleared here because the flag is only meaningful for the first byte of the piece after it
    // was set.
    m_afterCr = false;
    while (p < end) {
        const char *e = FindLineEnd(p, end);
        Keep(p, e);
        // No line end in the rest of this piece: the bytes wait in the carry for the next Feed or
        // for Finish.
        if (e == end)
            break; // the line goes on in the next piece
        EndLine();
        // A CR followed by LF is one line end. When the CR is the piece's last byte, m_afterCr
        // lets the next piece drop its leading LF instead of reading an empty line.
        if (*e == '\r') {
            if (e + 1 == end)
                m_afterCr = true;
            else if (e[1] == '\n')
                ++e;
        }
        p = e + 1;
    }
}

// m_pending measures the whole line, but bytes are kept only while that total stays within
// kAsRunLineMax. An overlong line costs no memory beyond the limit yet is still reported with its
// true size.
void TAsRunReader::Keep(const char *from, const char *to)
{
    m_pending += to - from;
    if (m_pending <= kAsRunLineMax)
        m_carry.append(from, to - from);
    m_open = true;
}

// Hands the finished line and its full length to Line, then resets the carry for the next line.
void TAsRunReader::EndLine()
{
    const qsizetype size = m_pending;
    Line(m_carry, size);
    m_carry.clear();
    m_pending = 0;
    m_open = false;
}

// m_read is moved out, so Finish must be the last call on the reader.
TAsRunRead TAsRunReader::Finish()
{
    if (m_open)
        EndLine(); // a last line without its line end: a log cut while it was written
    return std::move(m_read);
}

// Turns one raw line into a record or a problem. Skipped header, blank and ignored lines only
// raise the Skipped count. Columns are read in template order, and a later column overwrites what
// an earlier one set, for instance a Time after a DateTime. The first required value that is
// missing or unreadable stops the line.
void TAsRunReader::Line(QByteArrayView raw, qsizetype size)
{
    const qsizetype number = ++m_read.Lines;
    // Every line counts toward the line number, so numbers in problems and records match the file
    // even across skipped lines.
    if (number <= m_format.SkipLines) {
        ++m_read.Skipped;
        return;
    }
    // Checked after the skip lines so an overlong header line is skipped silently instead of being
    // reported.
    if (size > kAsRunLineMax) {
        Problem(number, QStringLiteral("the line is %1 bytes long, more than %2: not read").arg(size).arg(kAsRunLineMax));
        return;
    }
    // Decoding happens only here, after the cheap checks, so skipped lines are never decoded.
    const QString line = Decode(raw, m_format.TextEncoding);
    if (QStringView(line).trimmed().isEmpty()) {
        ++m_read.Skipped;
        return;
    }
    bool ignored = false;
    // Ignore patterns see the decoded line whole, before any splitting, so they can match text
    // that spans columns.
    for (const QRegularExpression &re : m_format.Ignore)
        if (re.match(line).hasMatch()) {
            ignored = true;
            break;
        }
    if (ignored) {
        ++m_read.Skipped;
        return;
    }

    // The split buffers are reused from line to line to spare allocations; fields points into line
    // and into m_unquoted, so both must outlive the column loop.
    m_unquoted.clear();
    m_fields.clear();
    if (!m_format.Fixed)
        SplitDelimited(line, m_format.Delimiter, m_format.Quote, m_unquoted, m_fields);
    qsizetype shift = 0;
    // When the realign token ends at 1-based column 14 but the template expects it at 12, shift is
    // 2, and every fixed column starting after column 12 is read two characters further right. A
    // line with too few tokens keeps shift 0.
    if (m_format.Fixed && m_format.RealignToken > 0) {
        const QList<TToken> tokens = Tokens(line, m_format.RealignToken);
        if (tokens.size() == m_format.RealignToken)
            shift = tokens.last().End - m_format.RealignColumn;
    }

    TAsRunRecord r;
    r.Source = m_format.Caption;
    r.File = m_fileName;
    r.Line = number;
    // The file name's date serves as the air date unless a Date or DateTime column replaces it.
    if (m_read.FileDate > 0) {
        r.AirDate = m_read.FileDate;
        r.DateFrom = TAirDateSource::FileName;
    }
    std::optional<double> time;
    QString why;
    // Empty optional cells are passed over; only required ones stop the line, with a reason that
    // tells an empty cell from a line too short to reach it.
    for (const TImportColumn &c : m_format.Columns) {
        const std::optional<QStringView> value = ColumnText(m_format, c, line, m_fields, shift, m_scratch);
        if (!value || value->isEmpty()) {
            if (c.Required) {
                why = value ? QStringLiteral("%1 is empty").arg(FieldName(c.Field))
                            : QStringLiteral("the line has no %1").arg(FieldName(c.Field));
                break;
            }
            continue;
        }
        const QStringView v = *value;
        // Records the reason with at most 64 characters of the offending text; the check after the
        // switch then ends the column loop.
        const auto unreadable = [&] { why = QStringLiteral("%1 \"%2\" cannot be read").arg(FieldName(c.Field), Shown(v)); };
        switch (c.Field) {
        case TImportField::Date:
            if (const auto d = ParseDate(v, c.Format)) {
                r.AirDate = *d;
                r.DateFrom = TAirDateSource::Line;
            } else {
                unreadable();
            }
            break;
        case TImportField::DateTime: {
            const QDateTime dt = QDateTime::fromString(v.toString(), c.Format);
            if (!dt.isValid()) {
                unreadable();
                break;
            }
            r.AirDate = DateToDays(dt.date());
            r.DateFrom = TAirDateSource::Line;
            time = dt.time().msecsSinceStartOfDay() / 86400000.0;
            // Precision follows the pattern: milliseconds when it contains z, seconds when it
            // contains s, otherwise minutes.
            r.Precision = c.Format.contains(u'z') ? 0.001 : c.Format.contains(u's') ? 1 : 60;
            break;
        }
        case TImportField::Time: {
            double p = 1;
            time = ParseAsRunTime(v, c, &p);
            if (!time)
                unreadable();
            // Precision is assigned even when parsing failed; that record is dropped anyway
            // because why is set.
            r.Precision = p;
            break;
        }
        case TImportField::ScheduledTime:
        case TImportField::Length:
        case TImportField::ScheduledLength: {
            const auto t = ParseAsRunTime(v, c);
            if (!t) {
                // Unreadable optional lengths and scheduled times leave their -1 "not given"
                // values instead of rejecting the line.
                if (c.Required)
                    unreadable();
                break;
            }
            (c.Field == TImportField::Length ? r.PlayedLength
             : c.Field == TImportField::ScheduledLength ? r.ScheduledLength : r.ScheduledTime) = *t;
            break;
        }
        case TImportField::Path: r.Path = v.toString(); break;
        case TImportField::Cart: r.Cart = v.toString(); break;
        case TImportField::Title: r.Title = v.toString(); break;
        case TImportField::AiringId: r.AiringId = v.toString(); break;
        case TImportField::Category: r.Category = v.toString(); break;
        case TImportField::Status: {
            r.RawStatus = v.toString();
            r.Status = TAsRunStatus::Unknown;
            // A code that the template does not list leaves Unknown with the raw text kept in
            // RawStatus; codes are compared case-insensitively and the first match wins.
            for (const TImportStatusCode &s : m_format.StatusCodes)
                if (s.Code.compare(v, Qt::CaseInsensitive) == 0) {
                    r.Status = s.Status;
                    break;
                }
            break;
        }
        }
        if (!why.isEmpty())
            break;
    }
    // Only Time and DateTime set time, and both are required, so this catches a line where every
    // time column was skipped.
    if (why.isEmpty() && !time)
        why = QStringLiteral("the line gives no time");
    if (!why.isEmpty()) {
        Problem(number, why);
        return;
    }
    // A time past 24 hours pushes the start into the following day, keeping the date the log gave.
    r.Start = r.AirDate + *time;
    m_read.Records.append(std::move(r));
}

// Reads a log held whole in memory with one Feed.
TAsRunRead ReadAsRun(const QByteArray &bytes, const QString &fileName, const TImportFormat &format)
{
    TAsRunReader reader(format, fileName);
    reader.Feed(bytes);
    return reader.Finish();
}

// Streams a log file through the reader. A read error returns false and discards everything read
// so far, leaving *read untouched.
bool ReadAsRunFile(const QString &file, const TImportFormat &format, TAsRunRead *read, QString *error)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Cannot read \"%1\": %2").arg(QDir::toNativeSeparators(file), f.errorString());
        return false;
    }
    // In pieces: a log of a gigabyte costs its records, not its bytes twice over.
    TAsRunReader reader(format, file);
    // One mebibyte buffer is reused for every read; only the n bytes actually read are fed in.
    QByteArray piece(1 << 20, Qt::Uninitialized);
    while (true) {
        const qint64 n = f.read(piece.data(), piece.size());
        // read returns a negative count on error and 0 at the end of the file, which ends the loop
        // normally.
        if (n < 0) {
            if (error)
                *error = QStringLiteral("Cannot read \"%1\": %2").arg(QDir::toNativeSeparators(file), f.errorString());
            return false;
        }
        if (n == 0)
            break;
        reader.Feed(QByteArrayView(piece.constData(), n));
    }
    *read = reader.Finish();
    return true;
}

} // namespace spotrel
