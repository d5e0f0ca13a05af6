// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include "reports/reportform.h"

#include <QList>
#include <QPointF>
#include <QRectF>

namespace spotrel {

// What the form designer does to a form, apart from drawing it: where each
// band stands on the design sheet, what a point hits, and moving and sizing
// bands and objects. All in millimetres of the page.

/// Height of the strip above each band that carries its name.
inline constexpr double kDesignCaptionMm = 4;
/// Positions and sizes snap to this grid.
inline constexpr double kDesignGridMm = 0.5;

struct TDesignLayout
{
    QList<QRectF> Captions; // per band, the name strip
    QList<QRectF> Bodies;   // per band, where its objects stand
    QSizeF Sheet;           // the whole sheet: at least the paper
};

/// Bands one under the other from the top margin, each under its name strip.
TDesignLayout LayOutDesign(const TReportPage &page);

enum class TDesignPart { None, Caption, Band, BandBottom, Object, ObjectCorner };

struct TDesignHit
{
    TDesignPart Part = TDesignPart::None;
    int Band = -1;
    int Object = -1;
};

/// What stands at @p point; objects before their band, the corner (to size
/// an object) and the band's lower edge (to size a band) within @p tolerance.
TDesignHit HitDesign(const TReportPage &page, const TDesignLayout &layout, QPointF point, double tolerance);

double SnapToGrid(double mm);

/// Moves object @p object of @p band by @p delta, snapped, kept inside the
/// band's width (one column for the bands that run in columns) and height
/// where it fits.
void MoveDesignObject(TReportPage &page, int band, int object, QPointF delta);
/// Sets the object's size (snapped, at least one grid step).
void ResizeDesignObject(TReportPage &page, int band, int object, QSizeF size);
/// Sets the band's height (snapped; never below its lowest object).
void ResizeDesignBand(TReportPage &page, int band, double height);
/// Moves a band up (-1) or down (+1) in the order bands print; false at an end.
bool MoveDesignBand(TReportPage &page, int band, int step);
/// Adds a text object at @p at in @p band and returns its index.
int AddDesignText(TReportPage &page, int band, QPointF at);
/// A name "Memo<n>" no object of the form has yet.
QString NewObjectName(const TReportForm &form);

} // namespace spotrel
