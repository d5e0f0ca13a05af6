// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include "reports/reportscope.h"

#include <QHash>
#include <QString>
#include <QVariant>

#include <memory>

namespace spotrel {

// The expressions inside the brackets of a form's texts:
//   numbers (1, 2.5), strings ('a' or "a", a doubled quote stands for itself),
//   + - * / div mod, = <> < > <= >=, and or not, parentheses,
//   names: the scope's variables, [Name] as well as Name;
//   functions: IF/IIF(c, a, b), FormatFloat(fmt, x), FormatDateTime(fmt, d),
//   (the program's number and date patterns: "0.00", "dd.mm.yyyy", ...),
//   Str, UpperCase, LowerCase, Trim, Copy(s, from, count), Length, Round,
//   Int, Frac, Abs, Date, Time, Now, and the scope's user functions;
//   totals: SUM(x) adds x up over the data rows, COUNT() counts them (see
//   DataRow).
// Page numbers are [Page] and [TotalPages]; the layout fills them in once the
// pages are known.
// Names and function names compare without regard to case.

struct TExprNode;
struct TAggregate;

class TReportExpressions
{
public:
    explicit TReportExpressions(TReportScope &scope);
    ~TReportExpressions();
    TReportExpressions(const TReportExpressions &) = delete;
    TReportExpressions &operator=(const TReportExpressions &) = delete;

    /// The value of @p expression (no outer brackets). False with a message
    /// on a syntax error, an unknown name or function, or a wrong argument.
    bool Evaluate(const QString &expression, QVariant *value, QString *error);

    /// @p text with every [expression] replaced by its value's text; "[[" is a
    /// bracket itself. On an error the failing part prints empty, the rest is
    /// kept, and @p error tells the first problem.
    QString Expand(const QString &text, QString *error);

    /// True when @p text has any [expression] at all.
    static bool HasExpressions(const QString &text);

    /// Totals. SUM(x) is the sum of x over the data rows told with DataRow so
    /// far, COUNT() their number. Both count the master data rows, or with a
    /// data band's name in quotes as their last argument that band's rows:
    /// SUM(Card_Price, 'DetailData'), COUNT('DetailData'). In the data band
    /// itself that is the running total up to and including its row; in a
    /// footer or summary, the total of the rows made so far on the form page. A total counts only the rows told after
    /// its text went through FindAggregates, so a layout shows it every text
    /// first.
    void FindAggregates(const QString &text);
    /// Starts every total again from zero.
    void ResetAggregates();
    /// Adds the current row of the data band @p bandName (@p master: a master
    /// data band) to the totals that count it. Returns the first problem (an x
    /// that is not a number); such a row adds nothing to that total.
    QString DataRow(const QString &bandName, bool master);

    /// What [Page] and [TotalPages] yield while preparing: markers the layout
    /// replaces on each finished page (see ReplacePageMarkers).
    static QString PageMarker();
    static QString TotalPagesMarker();
    static QString ReplacePageMarkers(QString text, int page, int totalPages);

private:
    const TExprNode *parse(const QString &expression, QString *error);
    bool evaluateNode(const TExprNode &node, const QString &expression, QVariant *value, QString *error);

    TReportScope &m_scope;
    QHash<QString, std::shared_ptr<TExprNode>> m_parsed;
    QHash<QString, QString> m_parseErrors;
    QHash<QString, std::shared_ptr<TAggregate>> m_aggregates;
    int m_depth = 0;
};

/// A value as a text prints it: texts as they are, whole numbers plainly,
/// fractions with a decimal comma, dates "dd.mm.yyyy", times "hh:mm:ss",
/// booleans "True"/"False".
QString ReportValueText(const QVariant &value);

} // namespace spotrel
