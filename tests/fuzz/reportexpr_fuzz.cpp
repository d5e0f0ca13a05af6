// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
// The expression evaluator of report forms on arbitrary text: the text of a
// form object with its [expressions], and the same text as one expression. It
// ends without a crash or a stack overflow however long or deep the text is; a
// refusal says which expression and why.
#include "reports/fakereportscope.h"
#include "reports/reportexpr.h"

#include <cstdint>
#include <cstdlib>

using namespace spotrel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    test::TFakeScope scope;
    int row = 0;
    scope.Set(QStringLiteral("Row"), [&row] { return QVariant(row); });
    scope.Set(QStringLiteral("Line_Price"), 1271.325);
    scope.Set(QStringLiteral("Card_Name"), QStringLiteral("Весна"));
    scope.Set(QStringLiteral("Doc_Date"), QDate(2026, 12, 14));
    scope.Set(QStringLiteral("DoNotWrap"), true);
    TReportExpressions expr(scope);

    expr.FindAggregates(text);
    for (row = 1; row <= 3; ++row)
        (void)expr.DataRow(QStringLiteral("MasterData"), true);

    QString error;
    (void)expr.Expand(text, &error);
    if (!error.isEmpty() && !text.contains(u'['))
        std::abort(); // a text without expressions prints as it is

    // A refusal names the expression it refused.
    QVariant value;
    error.clear();
    const bool evaluated = expr.Evaluate(text, &value, &error);
    if (evaluated != error.isEmpty())
        std::abort();
    if (!evaluated && !error.startsWith(u'['))
        std::abort();
    (void)ReportValueText(value);
    return 0;
}
