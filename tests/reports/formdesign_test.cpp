// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "reports/formdesign.h"

#include <gtest/gtest.h>

using namespace spotrel;
using namespace Qt::StringLiterals;

namespace {

/// A page of two columns (90 mm each) with a title and a data band.
TReportPage Page()
{
    // The two 90 mm columns and the 10 mm gap between them give the 190 mm width that the title
    // band's body spans in the layout.
    TReportPage page;
    page.Columns = 2;
    page.ColumnGap = 10;
    TReportBand title;
    title.Kind = TBandKind::ReportTitle;
    title.Height = 20;
    TReportObject text;
    text.Rect = QRectF(10, 5, 40, 6);
    title.Objects.push_back(text);
    TReportBand data;
    data.Kind = TBandKind::MasterData;
    data.Height = 8;
    // The same object is reused with a new rect that fills the 8 mm data band, so that band cannot
    // be made lower than 8 mm.
    text.Rect = QRectF(0, 0, 30, 8);
    data.Objects.push_back(text);
    page.Bands = {title, data};
    return page;
}

} // namespace

TEST(FormDesignTest, HitsMovesAndSizes)
{
    TReportPage page = Page();
    const TDesignLayout layout = LayOutDesign(page);
    ASSERT_EQ(layout.Bodies.size(), 2);
    // The first body starts 10 mm in and one caption strip down; the second starts below two
    // captions and the 20 mm title body.
    EXPECT_EQ(layout.Bodies[0], QRectF(10, 10 + kDesignCaptionMm, 190, 20));
    EXPECT_DOUBLE_EQ(layout.Bodies[1].top(), 10 + 2 * kDesignCaptionMm + 20);

    const QPointF body0 = layout.Bodies[0].topLeft(), body1 = layout.Bodies[1].topLeft();
    const struct
    {
        QPointF At;
        TDesignPart Part;
        int Band, Object;
    } hits[] = {
        {body0 + QPointF(20, 8), TDesignPart::Object, 0, 0},
        {body0 + QPointF(50, 11), TDesignPart::ObjectCorner, 0, 0},
        {body0 + QPointF(100, 10), TDesignPart::Band, 0, -1},
        {body0 + QPointF(100, 20), TDesignPart::BandBottom, 0, -1},
        {layout.Captions[1].center(), TDesignPart::Caption, 1, -1},
        {body1 + QPointF(150, 4), TDesignPart::Band, 1, -1},
        {QPointF(205, 5), TDesignPart::None, -1, -1},
    };
    // The object at (10, 5, 40, 6) ends at (50, 11), so that point hits its corner; (100, 20) lies
    // on the title's bottom edge; x 205 is past the body's right side at 10 + 190.
    for (const auto &h : hits) {
        const TDesignHit hit = HitDesign(page, layout, h.At, 1);
        EXPECT_EQ(hit.Part, h.Part) << h.At.x() << "," << h.At.y();
        EXPECT_EQ(hit.Band, h.Band);
        EXPECT_EQ(hit.Object, h.Object);
    }

    // Moves snap to the grid and stay in the band: the title spans the page,
    // the data band one column.
    MoveDesignObject(page, 0, 0, QPointF(3.3, 100));
    // 10 + 3.3 lands on the grid at 13.5, and the top 5 + 100 is held at 20 - 6 = 14, the lowest
    // place in the title band.
    EXPECT_EQ(page.Bands[0].Objects[0].Rect, QRectF(13.5, 14, 40, 6));
    MoveDesignObject(page, 0, 0, QPointF(500, 0));
    EXPECT_DOUBLE_EQ(page.Bands[0].Objects[0].Rect.left(), 190 - 40);
    MoveDesignObject(page, 1, 0, QPointF(500, -3));
    // The data band is one 90 mm column wide, so the 30 mm object stops at 60, and a top of -3
    // goes up to 0.
    EXPECT_EQ(page.Bands[1].Objects[0].Rect, QRectF(90 - 30, 0, 30, 8));

    // A band never gets lower than its lowest object; an object keeps a size.
    ResizeDesignBand(page, 1, 2);
    EXPECT_DOUBLE_EQ(page.Bands[1].Height, 8);
    ResizeDesignBand(page, 1, 12.2);
    EXPECT_DOUBLE_EQ(page.Bands[1].Height, 12);
    ResizeDesignObject(page, 1, 0, QSizeF(-5, 0.1));
    // A negative width and a 0.1 mm height each become one grid step.
    EXPECT_EQ(page.Bands[1].Objects[0].Rect.size(), QSizeF(kDesignGridMm, kDesignGridMm));

    // The first band has no place above it; moving it down swaps it with the data band.
    EXPECT_FALSE(MoveDesignBand(page, 0, -1));
    EXPECT_TRUE(MoveDesignBand(page, 0, 1));
    EXPECT_EQ(page.Bands[0].Kind, TBandKind::MasterData);

    TReportForm form;
    form.Pages = {page};
    form.Pages[0].Bands[0].Objects[0].Name = u"memo1"_s;
    // The existing "memo1" is counted although its case differs, so the next free name is Memo2.
    EXPECT_EQ(NewObjectName(form), u"Memo2"_s);
}
