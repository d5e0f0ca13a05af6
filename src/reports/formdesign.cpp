// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "reports/formdesign.h"

#include <cmath>

namespace spotrel {

using namespace Qt::StringLiterals;

TDesignLayout LayOutDesign(const TReportPage &page)
{
    TDesignLayout layout;
    const QSizeF paper = page.PaperSize();
    const double left = page.Margins.left();
    const double width = paper.width() - page.Margins.left() - page.Margins.right();
    double y = page.Margins.top();
    for (const TReportBand &band : page.Bands) {
        // Each band gets a caption strip and then its body, stacked down from the top margin in
        // band order.
        layout.Captions.append(QRectF(left, y, width, kDesignCaptionMm));
        y += kDesignCaptionMm;
        // Cross-data bands get a body of zero height.
        const double height = band.Kind == TBandKind::CrossData ? 0 : band.Height;
        layout.Bodies.append(QRectF(left, y, width, height));
        y += height;
    }
    // The sheet is at least the paper's height and grows when the bands reach further down.
    layout.Sheet = QSizeF(paper.width(), std::max(paper.height(), y + page.Margins.bottom()));
    return layout;
}

TDesignHit HitDesign(const TReportPage &page, const TDesignLayout &layout, QPointF point, double tolerance)
{
    TDesignHit hit;
    for (int b = 0; b < layout.Bodies.size() && b < int(page.Bands.size()); ++b) {
        const QRectF body = layout.Bodies[b];
        const TReportBand &band = page.Bands[size_t(b)];
        // Objects last drawn are on top: look from the end.
        for (int o = int(band.Objects.size()) - 1; o >= 0; --o) {
            // The corner test comes before the body test, so the resize corner wins where both
            // match; the rect is normalized, so flipped sizes still hit.
            const QRectF r = band.Objects[size_t(o)].Rect.normalized().translated(body.topLeft());
            const QPointF corner = r.bottomRight();
            if (std::fabs(point.x() - corner.x()) <= tolerance && std::fabs(point.y() - corner.y()) <= tolerance)
                return {TDesignPart::ObjectCorner, b, o};
            // The object area is widened by half the tolerance on each side.
            if (r.adjusted(-tolerance / 2, -tolerance / 2, tolerance / 2, tolerance / 2).contains(point))
                return {TDesignPart::Object, b, o};
        }
        // Within a band the checks go: objects, the body's bottom edge for resizing, the caption,
        // then the body.
        if (std::fabs(point.y() - body.bottom()) <= tolerance && point.x() >= body.left() && point.x() <= body.right())
            return {TDesignPart::BandBottom, b, -1};
        if (layout.Captions[b].contains(point))
            return {TDesignPart::Caption, b, -1};
        if (body.contains(point))
            return {TDesignPart::Band, b, -1};
    }
    return hit;
}

double SnapToGrid(double mm)
{
    // Rounds to the nearest grid step, with halfway values away from zero.
    return std::round(mm / kDesignGridMm) * kDesignGridMm;
}

namespace {

TReportObject *Object(TReportPage &page, int band, int object)
{
    // Out-of-range band or object indexes give nullptr, which every caller treats as a no-op.
    if (band < 0 || band >= int(page.Bands.size()))
        return nullptr;
    auto &objects = page.Bands[size_t(band)].Objects;
    if (object < 0 || object >= int(objects.size()))
        return nullptr;
    return &objects[size_t(object)];
}

} // namespace

void MoveDesignObject(TReportPage &page, int band, int object, QPointF delta)
{
    TReportObject *o = Object(page, band, object);
    if (!o)
        return;
    // Bands that span the page may use its width; the others one column of it.
    const TBandKind kind = page.Bands[size_t(band)].Kind;
    const bool spanning = kind == TBandKind::ReportTitle || kind == TBandKind::ReportSummary
        || kind == TBandKind::PageHeader || kind == TBandKind::PageFooter;
    const double width = spanning ? page.PaperSize().width() - page.Margins.left() - page.Margins.right()
                                  : page.ColumnWidth();
    const double height = page.Bands[size_t(band)].Height;
    double x = SnapToGrid(o->Rect.x() + delta.x());
    double y = SnapToGrid(o->Rect.y() + delta.y());
    // The snapped position is clamped so the object stays inside the band; when the object is
    // wider than the band, the upper bound of 0 puts it at x 0.
    x = std::clamp(x, 0.0, std::max(0.0, width - std::fabs(o->Rect.width())));
    y = std::clamp(y, 0.0, std::max(0.0, height - std::fabs(o->Rect.height())));
    o->Rect.moveTo(x, y);
}

void ResizeDesignObject(TReportPage &page, int band, int object, QSizeF size)
{
    TReportObject *o = Object(page, band, object);
    if (!o)
        return;
    const bool line = o->Kind == TReportObjectKind::Line;
    // A line may be flat (width or height 0); a box keeps at least one grid step.
    const double minimum = line ? 0 : kDesignGridMm;
    // The size is snapped first and then raised to the minimum, so a box snapped to 0 still gets
    // one grid step.
    o->Rect.setWidth(std::max(minimum, SnapToGrid(size.width())));
    o->Rect.setHeight(std::max(minimum, SnapToGrid(size.height())));
}

void ResizeDesignBand(TReportPage &page, int band, double height)
{
    if (band < 0 || band >= int(page.Bands.size()))
        return;
    TReportBand &b = page.Bands[size_t(band)];
    double lowest = 0;
    for (const TReportObject &o : b.Objects)
        lowest = std::max(lowest, o.Rect.normalized().bottom());
    // A band never shrinks above its lowest object nor below 0: objects reaching 12.3 with a
    // requested 5 give 12.3.
    b.Height = std::max({lowest, 0.0, SnapToGrid(height)});
}

bool MoveDesignBand(TReportPage &page, int band, int step)
{
    const int to = band + step;
    if (band < 0 || band >= int(page.Bands.size()) || to < 0 || to >= int(page.Bands.size()))
        return false;
    // Swaps the two bands; with a step beyond 1, the bands between keep their places.
    std::swap(page.Bands[size_t(band)], page.Bands[size_t(to)]);
    return true;
}

int AddDesignText(TReportPage &page, int band, QPointF at)
{
    if (band < 0 || band >= int(page.Bands.size()))
        return -1;
    TReportBand &b = page.Bands[size_t(band)];
    TReportObject o;
    o.Kind = TReportObjectKind::Text;
    o.Text = u"Текст"_s;
    // A new text is a 30 × 5 box at the snapped point; the band grows to hold it.
    o.Rect = QRectF(SnapToGrid(at.x()), SnapToGrid(at.y()), 30, 5);
    if (b.Height < o.Rect.bottom())
        b.Height = o.Rect.bottom();
    b.Objects.push_back(o);
    // The index of the new object, which is last in its band.
    return int(b.Objects.size()) - 1;
}

QString NewObjectName(const TReportForm &form)
{
    int n = 1;
    for (;;) {
        // Tries Memo1, Memo2, … until a name no object on any page uses, compared without case;
        // the loop ends because the form's objects are finite.
        const QString name = u"Memo%1"_s.arg(n);
        bool used = false;
        for (const TReportPage &p : form.Pages)
            for (const TReportBand &b : p.Bands)
                for (const TReportObject &o : b.Objects)
                    used = used || o.Name.compare(name, Qt::CaseInsensitive) == 0;
        if (!used)
            return name;
        ++n;
    }
}

} // namespace spotrel
