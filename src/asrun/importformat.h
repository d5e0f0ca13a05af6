// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include "asrun/asrunrecord.h"

#include <QByteArray>
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <optional>

namespace spotrel {

// Import templates describe a player's as-run log the way export templates
// describe a list: an XML file "import*.xml" in the folder "ImportFormats",
// written in Windows-1251 and read with the same XML reader. The root is
// "import":
//
//   <import info="caption" encoding="Windows-1251|UTF-8|auto" layout="delimited|fixed"
//           delimiter=";" quote="&quot;" skiplines="1">
//     <filename pattern="regular expression" date="yyyyMMdd"/>   the captured groups, joined, are the date
//     <realign token="4" column="35"/>   fixed layout: columns after 35 move with the end of the 4th token
//     <column field="Time" index="2"/>             delimited: 1-based, negative counts from the end;
//                                                  through="-2" joins the fields up to there
//     <column field="Path" from="10" to="40"/>     fixed: 1-based columns, "to" missing: to the line's end
//     <column field="Time" token="2" rest="N"/>    either layout: the Nth blank-separated token (rest: to the end)
//     <column field="Length" format="seconds"/>    formats of times: auto, seconds, hhmm, frames (fps="25");
//                                                  of dates: a pattern such as dd.MM.yyyy
//     <status code="PLAYED OK" as="played"/>       codes compared ignoring case
//     <ignore pattern="^Page"/>                    lines to pass over (page headers)
//   </import>
//
// Fields: Date, Time, DateTime, Length, ScheduledTime, ScheduledLength, Path,
// Cart, Title, AiringId, Status, Category. A line without a readable Time (or
// DateTime) is a line that cannot be read; a column marked required="Y" that is
// missing or empty makes the line unreadable too.

enum class TImportField {
    Date, Time, DateTime, Length, ScheduledTime, ScheduledLength, Path, Cart, Title, AiringId, Status, Category,
};

struct TImportColumn
{
    TImportField Field = TImportField::Time;
    int Index = 0;      // delimited: 1-based, negative from the end; 0 unused
    int Through = 0;    // delimited: last field joined in (same counting); 0: just Index
    int From = 0;       // fixed: 1-based first column; 0 unused
    int To = 0;         // fixed: last column, 0 to the end of the line
    int Token = 0;      // the Nth blank-separated token; 0 unused
    bool Rest = false;  // with Token: from that token to the end of the line
    QString Format;     // see above
    double Fps = 25;
    bool Required = false;
};

struct TImportStatusCode
{
    QString Code;
    TAsRunStatus Status = TAsRunStatus::Played;
};

/// One import template, read and checked.
struct TImportFormat
{
    QString TemplateFile;
    QString Caption;
    enum class Encoding { Cp1251, Utf8, Auto } TextEncoding = Encoding::Cp1251;
    bool Fixed = false;
    QChar Delimiter = u';';
    QChar Quote = u'"';         // null: no quoting
    int SkipLines = 0;          // header lines at the top of the file
    QRegularExpression FileNamePattern; // empty: any name
    QString FileNameDate;       // QDate pattern of the captured groups, empty: the name gives no date
    int RealignToken = 0;
    int RealignColumn = 0;
    QList<TImportColumn> Columns;
    QList<TImportStatusCode> StatusCodes;
    QList<QRegularExpression> Ignore;
};
using TImportFormats = QList<TImportFormat>;

/// Reads an import template from XML text. False with @p error (naming the
/// template and the element) when it is not one: another root, an unknown field
/// or status, a column without a place, no Time or DateTime column, a pattern
/// that is no regular expression.
bool ParseImportFormat(const QByteArray &xml, const QString &templateFile, TImportFormat *format, QString *error);
bool LoadImportFormat(const QString &templateFile, TImportFormat *format, QString *error);

/// Every "import*.xml" of @p folder, sorted by name; the ones that cannot be used
/// are named in @p problems.
TImportFormats LoadImportFormats(const QString &folder, QStringList *problems = nullptr);

/// True when the file name fits the template's pattern (any name when it has none).
bool ImportFormatFitsName(const TImportFormat &format, const QString &fileName);

/// A line longer than this is not read (it is reported, and reading goes on).
inline constexpr qsizetype kAsRunLineMax = 64 * 1024;
/// Problems kept with their line; the count goes on beyond.
inline constexpr qsizetype kAsRunProblemsKept = 10000;

struct TAsRunProblem
{
    qsizetype Line = 0; // 1-based
    QString Reason;
};

struct TAsRunRead
{
    TAsRunRecords Records;
    qsizetype Lines = 0;          // lines in the file
    qsizetype Skipped = 0;        // header lines, blank lines and lines the template ignores
    qsizetype ProblemCount = 0;   // lines that could not be read
    QList<TAsRunProblem> Problems; // the first kAsRunProblemsKept of them
    double FileDate = 0;          // the date the file name gives, 0 when none
};

/// Reads the bytes of an as-run log named @p fileName (its name may give the
/// date) through @p format. Every line is either a record, skipped (counted) or a
/// problem (counted and kept with its number); nothing is dropped silently.
TAsRunRead ReadAsRun(const QByteArray &bytes, const QString &fileName, const TImportFormat &format);

/// The same in pieces, for files read a piece at a time: the pieces may cut a
/// line (or a CR LF) anywhere. A line over kAsRunLineMax is counted, never kept.
/// @p format must outlive the reader.
class TAsRunReader
{
public:
    TAsRunReader(const TImportFormat &format, const QString &fileName);
    void Feed(QByteArrayView bytes);
    TAsRunRead Finish();

private:
    void Keep(const char *from, const char *to);
    void EndLine();
    void Line(QByteArrayView raw, qsizetype size);
    void Problem(qsizetype line, const QString &reason);

    const TImportFormat &m_format;
    QString m_fileName;
    TAsRunRead m_read;
    QByteArray m_carry;      // the line being gathered, up to kAsRunLineMax bytes
    qsizetype m_pending = 0; // its whole length
    bool m_open = false;     // a line has begun and not yet ended
    bool m_afterCr = false;
    bool m_first = true;
    QList<QString> m_unquoted;
    QList<QStringView> m_fields;
    QString m_scratch;
};

/// Reads the file; false with @p error when it cannot be read at all.
bool ReadAsRunFile(const QString &file, const TImportFormat &format, TAsRunRead *read, QString *error = nullptr);

/// Reads a time of day or a length the way @p column's format says; the
/// precision of what was read, in seconds, goes to @p precision.
std::optional<double> ParseAsRunTime(QStringView text, const TImportColumn &column, double *precision = nullptr);

/// "played", "short", … for a status, as templates name them.
QString AsRunStatusName(TAsRunStatus status);

} // namespace spotrel
