// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include <QByteArray>
#include <QColor>
#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace spotrel {

// A report form: pages of bands, bands of objects, all measured in millimetres.
// Forms are XML text files in Windows-1251 ("ReportForm1_1.frf"), written so a
// person can read and edit them:
//
//   <?xml version="1.0" encoding="windows-1251"?>
//   <ReportForm version="1">
//    <Page name="Page1" width="210" height="297" orientation="portrait"
//          left="10" top="10" right="10" bottom="10" columns="1" columnGap="0">
//     <Band name="Title" kind="ReportTitle" height="12">
//      <Text name="Memo1" left="0" top="0" width="190" height="8" font="DejaVu Sans"
//            size="12" bold="true" align="center" wrap="true">Сетка на [Current_Day]</Text>
//     </Band>
//     <Band name="MasterData" kind="MasterData" dataSet="MasterDataSet" height="6"
//           keepTogether="[DoNotWrap]">...</Band>
//    </Page>
//   </ReportForm>
//
// Band kinds: ReportTitle, PageHeader, PageFooter, MasterHeader, MasterData,
// MasterFooter, DetailHeader, DetailData, DetailFooter, GroupHeader,
// GroupFooter, ReportSummary, CrossData. A band's name is free ("MasterData2"
// may be a MasterData band of page 2); the report data binds data sets to bands
// by name. Objects: Text (its text holds [expressions]), Picture (a file
// path, or "[Logo]" for the firm logo), Line (from the top-left to the
// bottom-right corner of its box), Chart (one value per row of a data set).
//
// A page with several columns prints its data bands in each column at the
// column's width, while their objects are placed for the whole printable
// width. An object's anchor says how it follows: "left" (the default) keeps
// its place, "right" keeps its distance to the right edge, "both" keeps both
// distances and so narrows or widens. What still lies beyond the column is cut
// at its edge, and an object that starts beyond it is left out.
//
// A CrossData band repeats the objects under it once per record of its data
// set, each column "width" mm wide; columnWidths="0:12 1:10 -1:14" gives single
// columns their own width (counted from 0, or from the end when negative). A
// table wider than the page goes on over further pages, the objects left of
// the cross band (the row labels) repeated on each. A header band with
// repeat="true" prints again at the top of every page and column its data
// runs onto.

enum class TBandKind {
    ReportTitle,
    PageHeader,
    PageFooter,
    MasterHeader,
    MasterData,
    MasterFooter,
    DetailHeader,
    DetailData,
    DetailFooter,
    GroupHeader,
    GroupFooter,
    ReportSummary,
    CrossData,
};

QString BandKindName(TBandKind kind);
/// The kind named @p name (ignoring case); false for an unknown name.
bool BandKindFromName(QStringView name, TBandKind *kind);

enum class TReportObjectKind { Text, Picture, Line, Chart };
enum class TChartKind { Bar, Line, Pie };

/// How an object follows a column narrower or wider than the page (see above).
enum class TAnchor { Left, Right, Both };

/// Frame sides of a text object.
enum TFrameSide : int { FrameLeft = 1, FrameTop = 2, FrameRight = 4, FrameBottom = 8, FrameAll = 15 };

struct TReportFont
{
    QString Family = QStringLiteral("DejaVu Sans");
    double Size = 10; // points
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    QColor Color = Qt::black;

    bool operator==(const TReportFont &) const = default;
};

struct TReportObject
{
    TReportObjectKind Kind = TReportObjectKind::Text;
    QString Name;
    QRectF Rect;  // mm, from the band's top left (the column's left in a page with columns)
    QString Text; // text with [expressions]; picture: "[Logo]" or a file; chart: its title
    TReportFont Font;
    Qt::Alignment Align = Qt::AlignLeft | Qt::AlignTop;
    bool WordWrap = false;
    bool Stretch = false; // the text may grow the band to show every line
    TAnchor Anchor = TAnchor::Left;
    int Frame = 0;        // TFrameSide bits
    double LineWidth = 0.2; // mm, of the frame and of line objects
    QColor Fill;           // invalid: none
    bool KeepAspect = true; // pictures
    // Charts: walk DataSet, one point per row, labelled by Category and sized by Value.
    TChartKind ChartKind = TChartKind::Bar;
    QString DataSet;
    QString Category;
    QString Value;
    int SourceLine = 0; // line in the form file, for messages

    bool operator==(const TReportObject &) const = default;
};

struct TReportBand
{
    QString Name;
    TBandKind Kind = TBandKind::MasterData;
    QString DataSet;      // data bands: the scope's cursor; empty prints the band once
    double Height = 10;   // mm; CrossData: unused
    double Left = 0;      // CrossData: the column the band repeats, in mm
    double Width = 0;     // CrossData
    /// CrossData: columns of their own width, by index (negative: from the end).
    std::vector<std::pair<int, double>> ColumnWidths;
    bool Repeat = false;  // headers: printed again at the top of each page and column
    bool Stretch = false; // grows with stretching texts
    QString KeepTogether; // MasterData: "true" or an expression; keeps a record with its details on one page
    bool StartNewPage = false; // starts a new page before each time it prints (not at a page's top)
    QString Condition;    // GroupHeader: a new group starts whenever this value changes
    std::vector<TReportObject> Objects;
    int SourceLine = 0;

    bool operator==(const TReportBand &) const = default;
};

struct TReportPage
{
    QString Name;
    QSizeF Size{210, 297}; // mm, as the paper stands in portrait
    bool Landscape = false;
    QMarginsF Margins{10, 10, 10, 10}; // mm
    int Columns = 1;
    double ColumnGap = 0; // mm
    std::vector<TReportBand> Bands;
    int SourceLine = 0;

    /// The printed page: Size turned when Landscape.
    QSizeF PaperSize() const;
    /// The width a data band has: one column of the printable width.
    double ColumnWidth() const;

    bool operator==(const TReportPage &) const = default;
};

struct TReportForm
{
    QString FileName; // where it was read from; names the form in messages
    std::vector<TReportPage> Pages;

    bool operator==(const TReportForm &) const = default;
};

/// "ReportForm" + group + "_" + number + ".frf" for a two-digit report code
/// (31 -> "ReportForm3_1.frf"); empty for a code below 11 or a group code.
QString ReportFormFileName(int code);

/// Reads a form from @p bytes (Windows-1251 XML). False, with
/// "FILE", line N: reason, when it is not a form or a value cannot be read;
/// @p form is then left as it was.
bool ParseReportForm(const QByteArray &bytes, const QString &fileName, TReportForm *form,
                     QString *error);
bool ReadReportForm(const QString &fileName, TReportForm *form, QString *error);

/// The bytes of @p form as its file holds them (CR LF lines). A character that
/// Windows-1251 lacks is written as an XML character reference, so no text is lost.
QByteArray ReportFormBytes(const TReportForm &form);
/// Replaces @p fileName atomically; its folder must exist.
bool WriteReportForm(const QString &fileName, const TReportForm &form, QString *error);

// What the report wizard changes in a loaded form before preparing it. Pages
// count from 0; a page or band that the form lacks is skipped (false).

/// The band named @p bandName (ignoring case) on page @p page, or nullptr.
TReportBand *FindBand(TReportForm &form, int page, const QString &bandName);
const TReportBand *FindBand(const TReportForm &form, int page, const QString &bandName);
/// Binds the band to @p dataSet; an empty name unbinds it, so it prints once.
bool SetBandDataSet(TReportForm &form, int page, const QString &bandName, const QString &dataSet);
bool DeletePage(TReportForm &form, int page);
bool SetPageColumns(TReportForm &form, int page, int columns);

/// The object named @p name (ignoring case) anywhere in the form, or nullptr.
TReportObject *FindObject(TReportForm &form, const QString &name, TReportBand **band = nullptr);

/// True when a picture object takes the firm logo: the first line of its text
/// is "[Logo]", ignoring case.
bool IsLogoPicture(const TReportObject &object);

} // namespace spotrel
