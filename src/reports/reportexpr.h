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
//   Int, Frac, Abs, Date, Time, Now, and the scope's user functions.
// Page numbers are [Page] and [TotalPages]; the layout fills them in once the
// pages are known.
// Names and function names compare without regard to case.

struct TExprNode;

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

    /// What [Page] and [TotalPages] yield while preparing: markers the layout
    /// replaces on each finished page (see ReplacePageMarkers).
    static QString PageMarker();
    static QString TotalPagesMarker();
    static QString ReplacePageMarkers(QString text, int page, int totalPages);

private:
    const TExprNode *parse(const QString &expression, QString *error);

    TReportScope &m_scope;
    QHash<QString, std::shared_ptr<TExprNode>> m_parsed;
    QHash<QString, QString> m_parseErrors;
    int m_depth = 0;
};

/// A value as a text prints it: texts as they are, whole numbers plainly,
/// fractions with a decimal comma, dates "dd.mm.yyyy", times "hh:mm:ss",
/// booleans "True"/"False".
QString ReportValueText(const QVariant &value);

} // namespace spotrel
