// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
// Charts on report pages where the chart library is not installed: their
// values print as a list in the chart's box.
#include "reports/preparedreport.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QProcess>
#include <QTemporaryDir>

namespace spotrel {
namespace {

QString PdfText(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

TEST(ReportChartFallback, EveryValueOfAMonthFitsTheBox)
{
    // A month of days in the box the statements give their chart (190 x 85 mm),
    // and a small box that needs smaller type as well.
    struct Case
    {
        QSizeF box;
        int days;
    };
    for (const Case &c : {Case{{190, 85}, 31}, Case{{60, 30}, 31}, Case{{190, 85}, 1}}) {
        SCOPED_TRACE(testing::Message() << c.box.width() << "x" << c.box.height() << " " << c.days);
        TPreparedItem chart;
        chart.Kind = TPreparedKind::Chart;
        chart.Rect = QRectF(QPointF(10, 20), c.box);
        chart.Chart.Title = QStringLiteral("Продажи");
        for (int d = 1; d <= c.days; ++d) {
            chart.Chart.Categories << QDate(2026, 12, d).toString(QStringLiteral("dd.MM"));
            chart.Chart.Values << 1000.0 * d + 0.5;
        }
        TPreparedReport report;
        report.Pages.resize(1);
        report.Pages[0].Items.push_back(chart);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("chart.pdf"));
        QString error;
        ASSERT_TRUE(ExportReportPdf(report, pdf, &error)) << error.toStdString();
        const QString text = PdfText(pdf).simplified();
        EXPECT_TRUE(text.contains(QStringLiteral("Продажи"))) << text.toStdString();
        for (int d = 1; d <= c.days; ++d) {
            const QString entry = QDate(2026, 12, d).toString(QStringLiteral("dd.MM: ")) + QString::number(d * 1000)
                                  + QStringLiteral(",50");
            EXPECT_TRUE(text.contains(entry)) << entry.toStdString() << "\n" << text.toStdString();
        }
    }
}

} // namespace
} // namespace spotrel
