// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "reports/charts/reportcharts.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QFontMetricsF>
#include <QGraphicsScene>
#include <QLineSeries>
#include <QPainter>
#include <QPieSeries>
#include <QValueAxis>

#include <algorithm>

namespace spotrel {

namespace {

// A chart is laid out at this many pixels per millimetre (96 dpi) and then
// scaled into its box, so its fonts keep their usual size on paper.
constexpr double kChartPxPerMm = 96.0 / 25.4;

} // namespace

void DrawReportChart(QPainter &painter, const QRectF &target, const TChartData &data)
{
    // target is in report units (1/720 inch); the chart gets its size in mm.
    const QSizeF sizeMm(target.width() * 25.4 / 720.0, target.height() * 25.4 / 720.0);
    const QSizeF sizePx(std::max(20.0, sizeMm.width() * kChartPxPerMm), std::max(20.0, sizeMm.height() * kChartPxPerMm));
    QGraphicsScene scene;
    auto *chart = new QChart; // owned by the scene
    chart->setTitle(data.Title);
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setBackgroundRoundness(0);
    chart->setMargins(QMargins(2, 2, 2, 2));
    const qsizetype n = std::min(data.Categories.size(), data.Values.size());
    if (data.Kind == TChartKind::Pie) {
        auto *series = new QPieSeries;
        for (qsizetype i = 0; i < n; ++i)
            series->append(data.Categories[i], std::max(0.0, data.Values[i]));
        series->setLabelsVisible(n <= 12);
        chart->addSeries(series);
        chart->legend()->setAlignment(Qt::AlignRight);
    } else {
        auto *axisX = new QBarCategoryAxis;
        axisX->append(data.Categories.mid(0, n));
        auto *axisY = new QValueAxis;
        double lo = 0, hi = 0;
        for (qsizetype i = 0; i < n; ++i) {
            lo = std::min(lo, data.Values[i]);
            hi = std::max(hi, data.Values[i]);
        }
        axisY->setRange(lo, hi > lo ? hi * 1.05 : lo + 1);
        axisY->applyNiceNumbers();
        // Amounts in whole units. Categories print whole (the axis would cut
        // them to "..." while they still fit), on end when wider than their
        // share of the axis.
        axisY->setLabelFormat(QStringLiteral("%.0f"));
        const QFontMetricsF labels(axisX->labelsFont());
        double widest = 0;
        for (qsizetype i = 0; i < n; ++i)
            widest = std::max(widest, labels.horizontalAdvance(data.Categories[i]));
        axisX->setTruncateLabels(false);
        if (n > 0 && widest > sizePx.width() * 0.8 / double(n))
            axisX->setLabelsAngle(-90);
        chart->addAxis(axisX, Qt::AlignBottom);
        chart->addAxis(axisY, Qt::AlignLeft);
        if (data.Kind == TChartKind::Bar) {
            auto *set = new QBarSet(data.Title);
            for (qsizetype i = 0; i < n; ++i)
                *set << data.Values[i];
            auto *series = new QBarSeries;
            series->append(set);
            chart->addSeries(series);
            series->attachAxis(axisX);
            series->attachAxis(axisY);
        } else {
            auto *series = new QLineSeries;
            for (qsizetype i = 0; i < n; ++i)
                series->append(double(i) + 0.5, data.Values[i]);
            chart->addSeries(series);
            // Points sit in the middle of their category.
            auto *axisPos = new QValueAxis;
            axisPos->setRange(0, double(std::max<qsizetype>(1, n)));
            axisPos->setVisible(false);
            chart->addAxis(axisPos, Qt::AlignTop);
            series->attachAxis(axisPos);
            series->attachAxis(axisY);
        }
        chart->legend()->hide();
    }
    scene.addItem(chart);
    chart->setGeometry(QRectF(QPointF(0, 0), sizePx));
    scene.setSceneRect(QRectF(QPointF(0, 0), sizePx));
    painter.save();
    scene.render(&painter, target, scene.sceneRect(), Qt::IgnoreAspectRatio);
    painter.restore();
}

void InstallReportCharts()
{
    SetReportChartRenderer(&DrawReportChart);
}

} // namespace spotrel
