// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include "reports/reportform.h"

#include <QFont>
#include <QString>

namespace spotrel {

// Report pages are drawn in units of a tenth of a point (1/720 inch) on every
// device: fonts then have whole pixel sizes at every zoom, and measuring a
// text while laying a page out agrees with drawing it later.

inline constexpr double kUnitsPerMm = 720.0 / 25.4;
/// Room between a text and its box's left and right sides, in mm.
inline constexpr double kTextPaddingMm = 0.5;

/// The font of @p font in report units.
QFont ReportQFont(const TReportFont &font);

/// The height in mm that @p text needs in a box @p widthMm wide.
double ReportTextHeight(const QString &text, const TReportFont &font, double widthMm, bool wrap);

} // namespace spotrel
