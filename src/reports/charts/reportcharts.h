// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include "reports/preparedreport.h"

class QPainter;

namespace spotrel {

/// Draws @p chart into @p target of @p painter with Qt Charts. Needs a
/// QApplication (Qt Charts are graphics widgets).
void DrawReportChart(QPainter &painter, const QRectF &target, const TChartData &chart);

/// Makes every report page draw its charts with DrawReportChart.
void InstallReportCharts();

} // namespace spotrel
