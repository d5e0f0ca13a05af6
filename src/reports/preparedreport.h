// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include "reports/reportform.h"

#include <QImage>
#include <QLineF>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QPainter;

namespace spotrel {

// A prepared report: the pages of a form laid out over its data, once, as
// positioned primitives in millimetres. The screen, the printer and PDF all
// draw the same pages through RenderReportPage, so what the preview shows is
// what prints.

struct TChartData
{
    TChartKind Kind = TChartKind::Bar;
    QString Title;
    QStringList Categories;
    QList<double> Values;

    bool operator==(const TChartData &) const = default;
};

enum class TPreparedKind { Text, Line, Picture, Chart };

struct TPreparedItem
{
    TPreparedKind Kind = TPreparedKind::Text;
    QRectF Rect; // mm on the page; a line runs from its top left to its bottom right
    QString Text;
    TReportFont Font;
    int Align = Qt::AlignLeft | Qt::AlignTop;
    bool WordWrap = false;
    int Frame = 0; // TFrameSide bits
    double LineWidth = 0.2; // mm
    QColor Fill;
    QImage Picture;
    bool KeepAspect = true;
    TChartData Chart;

    bool operator==(const TPreparedItem &) const = default;
};

struct TPreparedPage
{
    QSizeF Size{210, 297}; // mm
    std::vector<TPreparedItem> Items;

    bool operator==(const TPreparedPage &) const = default;
};

struct TPreparedReport
{
    std::vector<TPreparedPage> Pages;

    bool operator==(const TPreparedReport &) const = default;
};

/// Draws @p page into @p target (device coordinates of @p painter's device):
/// the page's millimetres are scaled to the rectangle. Text stays text, so a
/// PDF keeps it searchable.
void RenderReportPage(QPainter &painter, const TPreparedPage &page, const QRectF &target);

/// Writes every page as PDF into @p fileName (atomically), fonts embedded.
bool ExportReportPdf(const TPreparedReport &report, const QString &fileName, QString *error,
                     const QString &title = {});

/// Saves and opens a prepared report in the program's own format, so a made
/// document can be shown and printed again without its data.
QByteArray PreparedReportBytes(const TPreparedReport &report);
bool ParsePreparedReport(const QByteArray &bytes, const QString &fileName, TPreparedReport *report,
                         QString *error);
bool SavePreparedReport(const QString &fileName, const TPreparedReport &report, QString *error);
bool OpenPreparedReport(const QString &fileName, TPreparedReport *report, QString *error);

/// One place where a text was found: the page (from 0) and the item's box.
struct TFoundText
{
    int Page = 0;
    QRectF Rect;
};
/// Every text item containing @p text (ignoring case), in page order.
QList<TFoundText> FindReportText(const TPreparedReport &report, const QString &text);

/// Charts are drawn by the function set here (the chart library sets one that
/// uses Qt Charts); without one a chart prints as its title over its values.
using TChartRenderer = std::function<void(QPainter &, const QRectF &, const TChartData &)>;
void SetReportChartRenderer(TChartRenderer renderer);

} // namespace spotrel
