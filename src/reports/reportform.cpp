// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "reports/reportform.h"

#include "foundations/atomicfile.h"
#include "foundations/linefile.h"
#include "foundations/textcodec.h"
#include "foundations/translation.h"

#include <QLocale>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <array>
#include <cmath>

namespace spotrel {

namespace {

using namespace Qt::StringLiterals;

// Pairs a band kind with the name that stands for it in the form's kind attribute.
struct TKindName
{
    TBandKind Kind;
    QLatin1StringView Name;
};

// Looked up in both directions by BandKindName and BandKindFromName; each lookup scans the whole
// table, so the order of its entries does not matter.
constexpr std::array kBandKinds{
    TKindName{TBandKind::ReportTitle, "ReportTitle"_L1},
    TKindName{TBandKind::PageHeader, "PageHeader"_L1},
    TKindName{TBandKind::PageFooter, "PageFooter"_L1},
    TKindName{TBandKind::MasterHeader, "MasterHeader"_L1},
    TKindName{TBandKind::MasterData, "MasterData"_L1},
    TKindName{TBandKind::MasterFooter, "MasterFooter"_L1},
    TKindName{TBandKind::DetailHeader, "DetailHeader"_L1},
    TKindName{TBandKind::DetailData, "DetailData"_L1},
    TKindName{TBandKind::DetailFooter, "DetailFooter"_L1},
    TKindName{TBandKind::GroupHeader, "GroupHeader"_L1},
    TKindName{TBandKind::GroupFooter, "GroupFooter"_L1},
    TKindName{TBandKind::ReportSummary, "ReportSummary"_L1},
    TKindName{TBandKind::CrossData, "CrossData"_L1},
};

// A name's index is its TChartKind value: readObject turns the index into the enum and WriteObject
// indexes this table by the enum, so the order must stay Bar, Line, Pie.
const char *const kChartKinds[] = {"bar", "line", "pie"};

// Bounds that keep a broken or hostile form from taking all memory or time.
constexpr qsizetype kMaxFormBytes = 8 * 1024 * 1024;
// Upper bound, inclusive, for band sizes, object coordinates and single column widths; objects
// also accept its negative as the lower bound.
constexpr double kMaxMm = 10000;

// Reads the decoded XML with one method per element level (form, page, band, object). Each method
// returns false after the first problem, and the message and line are kept in m_error and m_line
// until Read reports them.
class TFormReader
{
public:
    TFormReader(const QString &text, const QString &fileName) : m_xml(text), m_file(fileName) {}

    // The line is the one noted when fail first ran, or the reader's current line if none was
    // noted; the form is untouched on failure because readForm builds a local result.
    bool Read(TReportForm *form, QString *error)
    {
        if (!readForm(form)) {
            if (error)
                *error = LineProblemText(m_file, m_line ? m_line : m_xml.lineNumber(), m_error);
            return false;
        }
        return true;
    }

private:
    // Keeps only the first reason and its line, so a later xmlOk or fail while unwinding cannot
    // replace the real cause; it always returns false so callers can write "return fail(...)".
    bool fail(const QString &reason)
    {
        if (m_error.isEmpty()) {
            m_error = reason;
            m_line = m_xml.lineNumber();
        }
        return false;
    }

    // Comments and other non-element tokens are skipped. False means end of element, end of input,
    // stray text or a stream error alike, so every loop over it must finish with xmlOk to tell
    // them apart.
    bool nextElement() // the next start element inside the current one; false at its end
    {
        while (!m_xml.atEnd()) {
            const auto token = m_xml.readNext();
            if (token == QXmlStreamReader::StartElement)
                return true;
            if (token == QXmlStreamReader::EndElement)
                return false;
            if (token == QXmlStreamReader::Characters && !m_xml.isWhitespace() && !m_inText)
                return fail(TranslateFormat(u"текст «%s» вне объекта", {m_xml.text().toString().trimmed().left(40)}));
        }
        return false;
    }

    // Folds a stream error from QXmlStreamReader into m_error, then succeeds only if no problem
    // was recorded at all.
    bool xmlOk()
    {
        if (m_xml.hasError())
            return fail(m_xml.errorString());
        return m_error.isEmpty();
    }

    // A missing attribute succeeds and leaves *value at the caller's default. A comma counts as
    // the decimal point ("12,5" reads as 12.5). Infinite or NaN values fail, and both bounds are
    // inclusive.
    bool number(QStringView name, double *value, double min, double max)
    {
        const auto attr = m_xml.attributes().value(name.toString());
        if (attr.isNull())
            return true;
        bool ok = false;
        const double v = attr.toString().replace(u',', u'.').toDouble(&ok);
        if (!ok || !std::isfinite(v) || v < min || v > max)
            return fail(TranslateFormat(u"атрибут %s со значением «%s» не число от %s до %s",
                                        {name.toString(), attr.toString(), QString::number(min), QString::number(max)}));
        *value = v;
        return true;
    }

    // Accepts true/false in any case or 1/0; a missing attribute keeps the default, and anything
    // else fails.
    bool boolean(QStringView name, bool *value)
    {
        const auto attr = m_xml.attributes().value(name.toString());
        if (attr.isNull())
            return true;
        if (attr.compare("true"_L1, Qt::CaseInsensitive) == 0 || attr == "1"_L1)
            *value = true;
        else if (attr.compare("false"_L1, Qt::CaseInsensitive) == 0 || attr == "0"_L1)
            *value = false;
        else
            return fail(TranslateFormat(u"атрибут %s со значением «%s» ни true, ни false", {name.toString(), attr.toString()}));
        return true;
    }

    // @p def is used only when the attribute is absent; an attribute present but empty yields the
    // empty string.
    QString text(QStringView name, const QString &def = {})
    {
        const auto attr = m_xml.attributes().value(name.toString());
        return attr.isNull() ? def : attr.toString();
    }

    // The root must be <ReportForm>, and every child of it must be a <Page>. There must be at
    // least one page, or the whole read fails.
    bool readForm(TReportForm *form)
    {
        if (!m_xml.readNextStartElement())
            return fail(m_xml.hasError() ? TranslateFormat(u"это не форма отчета (%s)", {m_xml.errorString()})
                                         : Translate(u"файл пуст"));
        if (m_xml.name() != "ReportForm"_L1)
            return fail(TranslateFormat(u"это не форма отчета (она начинается с <%s>)", {m_xml.name().toString()}));
        // Bounds 1 to 1 accept only version "1"; a missing attribute also counts as version 1.
        double version = 1;
        if (!number(u"version", &version, 1, 1))
            return false;
        TReportForm result;
        result.FileName = m_file;
        while (nextElement()) {
            if (m_xml.name() != "Page"_L1)
                return fail(TranslateFormat(u"<%s> на месте <Page>", {m_xml.name().toString()}));
            TReportPage page;
            if (!readPage(&page))
                return false;
            // An unnamed page is named after its 1-based position, so the third page becomes
            // "Page3".
            if (page.Name.isEmpty())
                page.Name = u"Page%1"_s.arg(result.Pages.size() + 1);
            result.Pages.push_back(std::move(page));
        }
        if (!xmlOk())
            return false;
        // Anything after the root element is an error too.
        while (!m_xml.atEnd())
            m_xml.readNext();
        if (!xmlOk())
            return false;
        if (result.Pages.empty())
            return fail(Translate(u"в форме нет ни одной страницы"));
        *form = std::move(result);
        return true;
    }

    // Starts from the page's own defaults (210 x 297 mm, 10 mm margins) and lets each attribute
    // present override one of them.
    bool readPage(TReportPage *page)
    {
        page->SourceLine = int(m_xml.lineNumber());
        page->Name = text(u"name");
        double w = page->Size.width(), h = page->Size.height();
        double l = page->Margins.left(), t = page->Margins.top(), r = page->Margins.right(),
               b = page->Margins.bottom();
        // Read as a number so the range check applies, then truncated: "2.7" gives 2 columns.
        double columns = 1;
        const QString orientation = text(u"orientation", u"portrait"_s);
        if (orientation.compare("landscape"_L1, Qt::CaseInsensitive) == 0)
            page->Landscape = true;
        else if (orientation.compare("portrait"_L1, Qt::CaseInsensitive) != 0)
            return fail(TranslateFormat(u"orientation со значением «%s» ни portrait, ни landscape", {orientation}));
        if (!number(u"width", &w, 10, 2000) || !number(u"height", &h, 10, 2000) || !number(u"left", &l, 0, 500)
            || !number(u"top", &t, 0, 500) || !number(u"right", &r, 0, 500) || !number(u"bottom", &b, 0, 500)
            || !number(u"columns", &columns, 1, 20) || !number(u"columnGap", &page->ColumnGap, 0, 500))
            return false;
        page->Size = QSizeF(w, h);
        page->Margins = QMarginsF(l, t, r, b);
        page->Columns = int(columns);
        // PaperSize depends on Size and Landscape, so both must be assigned before this check. In
        // portrait at width 210, left + right must stay below 209; in landscape the width is 297,
        // so the limit is 296.
        const QSizeF paper = page->PaperSize();
        if (l + r >= paper.width() - 1 || t + b >= paper.height() - 1)
            return fail(Translate(u"поля не оставляют места на странице"));
        while (nextElement()) {
            if (m_xml.name() != "Band"_L1)
                return fail(TranslateFormat(u"<%s> на месте <Band>", {m_xml.name().toString()}));
            TReportBand band;
            if (!readBand(&band))
                return false;
            page->Bands.push_back(std::move(band));
        }
        return xmlOk();
    }

    // The kind attribute is required: a missing kind reads as the empty string, which matches no
    // table entry and fails. Every child element is read as an object, and readObject rejects any
    // unknown tag.
    bool readBand(TReportBand *band)
    {
        band->SourceLine = int(m_xml.lineNumber());
        band->Name = text(u"name");
        const QString kind = text(u"kind");
        if (!BandKindFromName(kind, &band->Kind))
            return fail(TranslateFormat(u"неизвестный вид полосы «%s»", {kind}));
        band->DataSet = text(u"dataSet");
        band->KeepTogether = text(u"keepTogether");
        band->Condition = text(u"condition");
        if (!number(u"height", &band->Height, 0, kMaxMm) || !number(u"left", &band->Left, 0, kMaxMm)
            || !number(u"width", &band->Width, 0, kMaxMm) || !boolean(u"stretch", &band->Stretch)
            || !boolean(u"startNewPage", &band->StartNewPage) || !boolean(u"repeat", &band->Repeat)
            || !columnWidths(&band->ColumnWidths))
            return false;
        while (nextElement()) {
            TReportObject object;
            if (!readObject(&object))
                return false;
            band->Objects.push_back(std::move(object));
        }
        return xmlOk();
    }

    // The element's tag picks the object kind. Attributes that do not apply to that kind are still
    // read and checked.
    bool readObject(TReportObject *object)
    {
        object->SourceLine = int(m_xml.lineNumber());
        const auto name = m_xml.name();
        if (name == "Text"_L1)
            object->Kind = TReportObjectKind::Text;
        else if (name == "Picture"_L1)
            object->Kind = TReportObjectKind::Picture;
        else if (name == "Line"_L1)
            object->Kind = TReportObjectKind::Line;
        else if (name == "Chart"_L1)
            object->Kind = TReportObjectKind::Chart;
        else
            return fail(TranslateFormat(u"<%s> не объект (Text, Picture, Line, Chart)", {name.toString()}));
        object->Name = text(u"name");
        double x = 0, y = 0, w = 0, h = 0;
        // Width and height may be negative here because a line runs from one corner of its box to
        // the other; the next check allows that for lines only.
        if (!number(u"left", &x, -kMaxMm, kMaxMm) || !number(u"top", &y, -kMaxMm, kMaxMm)
            || !number(u"width", &w, -kMaxMm, kMaxMm) || !number(u"height", &h, -kMaxMm, kMaxMm))
            return false;
        if (object->Kind != TReportObjectKind::Line && (w < 0 || h < 0))
            return fail(Translate(u"у объекта не может быть отрицательного размера"));
        object->Rect = QRectF(x, y, w, h);
        // The font starts from TReportFont's defaults, so the family stays "DejaVu Sans" unless a
        // font attribute gives another.
        TReportFont &font = object->Font;
        font.Family = text(u"font", font.Family);
        if (!number(u"size", &font.Size, 1, 400) || !boolean(u"bold", &font.Bold)
            || !boolean(u"italic", &font.Italic) || !boolean(u"underline", &font.Underline)
            || !boolean(u"wrap", &object->WordWrap) || !boolean(u"stretch", &object->Stretch)
            || !number(u"lineWidth", &object->LineWidth, 0, 50) || !boolean(u"keepAspect", &object->KeepAspect))
            return false;
        if (!color(u"color", &font.Color) || !color(u"fill", &object->Fill) || !align(&object->Align)
            || !frame(&object->Frame) || !anchor(&object->Anchor))
            return false;
        object->DataSet = text(u"dataSet");
        object->Category = text(u"category");
        object->Value = text(u"value");
        // Read for every object kind with "bar" as the default, so a bad chart value fails even on
        // a Text object.
        const QString chart = text(u"chart", u"bar"_s);
        bool known = false;
        // The three names differ, so at most one of them matches and sets ChartKind.
        for (int i = 0; i < 3; ++i)
            if (chart.compare(QLatin1StringView(kChartKinds[i]), Qt::CaseInsensitive) == 0) {
                object->ChartKind = TChartKind(i);
                known = true;
            }
        if (!known)
            return fail(TranslateFormat(u"chart со значением «%s» не bar, line или pie", {chart}));
        // readElementText consumes everything up to this object's end tag, so the band's next
        // nextElement call moves on to the sibling. ErrorOnUnexpectedElement turns a child element
        // inside an object into a stream error, which xmlOk then reports.
        m_inText = true;
        object->Text = m_xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
        m_inText = false;
        // The file's lines end in CR LF; a text keeps plain line breaks.
        object->Text.replace(u"\r\n"_s, u"\n"_s);
        return xmlOk();
    }

    // An empty or missing attribute leaves the color unchanged, so Fill stays invalid, which means
    // no fill. QColor::fromString accepts forms such as "#ff0000" or "red".
    bool color(QStringView name, QColor *value)
    {
        const QString t = text(name);
        if (t.isEmpty())
            return true;
        const QColor c = QColor::fromString(t);
        if (!c.isValid())
            return fail(TranslateFormat(u"атрибут %s со значением «%s» не цвет", {name.toString(), t}));
        *value = c;
        return true;
    }

    // Always assigns: absent attributes give left and top, and the result combines exactly one
    // horizontal flag with one vertical flag.
    bool align(Qt::Alignment *value)
    {
        Qt::Alignment a;
        const QString h = text(u"align", u"left"_s), v = text(u"valign", u"top"_s);
        if (h.compare("left"_L1, Qt::CaseInsensitive) == 0)
            a |= Qt::AlignLeft;
        else if (h.compare("center"_L1, Qt::CaseInsensitive) == 0)
            a |= Qt::AlignHCenter;
        else if (h.compare("right"_L1, Qt::CaseInsensitive) == 0)
            a |= Qt::AlignRight;
        else if (h.compare("justify"_L1, Qt::CaseInsensitive) == 0)
            a |= Qt::AlignJustify;
        else
            return fail(TranslateFormat(u"align со значением «%s» не left, center, right или justify", {h}));
        if (v.compare("top"_L1, Qt::CaseInsensitive) == 0)
            a |= Qt::AlignTop;
        else if (v.compare("center"_L1, Qt::CaseInsensitive) == 0)
            a |= Qt::AlignVCenter;
        else if (v.compare("bottom"_L1, Qt::CaseInsensitive) == 0)
            a |= Qt::AlignBottom;
        else
            return fail(TranslateFormat(u"valign со значением «%s» не top, center или bottom", {v}));
        *value = a;
        return true;
    }

    // Always assigns, with left as the default when the attribute is missing.
    bool anchor(TAnchor *value)
    {
        const QString t = text(u"anchor", u"left"_s);
        if (t.compare("left"_L1, Qt::CaseInsensitive) == 0)
            *value = TAnchor::Left;
        else if (t.compare("right"_L1, Qt::CaseInsensitive) == 0)
            *value = TAnchor::Right;
        else if (t.compare("both"_L1, Qt::CaseInsensitive) == 0)
            *value = TAnchor::Both;
        else
            return fail(TranslateFormat(u"anchor со значением «%s» не left, right или both", {t}));
        return true;
    }

    // "0:12 1:10 -1:14": column index (negative from the end) and its width in mm.
    bool columnWidths(std::vector<std::pair<int, double>> *value)
    {
        const QString t = text(u"columnWidths");
        // The text after the first colon is the width, so "-1:14" gives index -1 and width 14.
        // "3:" fails because its empty width is not a number, as does a width of 0.
        for (const QString &pair : t.split(u' ', Qt::SkipEmptyParts)) {
            bool indexOk = false, widthOk = false;
            const int index = pair.section(u':', 0, 0).toInt(&indexOk);
            const double width = pair.section(u':', 1).replace(u',', u'.').toDouble(&widthOk);
            if (!pair.contains(u':') || !indexOk || !widthOk || !std::isfinite(width) || width <= 0 || width > kMaxMm
                || std::abs(index) > 100000)
                return fail(TranslateFormat(u"columnWidths: «%s» не столбец с шириной (например, 0:12)", {pair}));
            // Appends to the vector, which starts empty for a freshly made band.
            value->emplace_back(index, width);
        }
        return true;
    }

    // Sides are comma-separated and case-insensitive, and spaces are trimmed: "left, top" gives 1
    // | 2 = 3. "none" adds nothing, and a missing attribute gives 0.
    bool frame(int *value)
    {
        const QString t = text(u"frame");
        int f = 0;
        for (const QString &side : t.split(u',', Qt::SkipEmptyParts)) {
            const QString s = side.trimmed().toLower();
            if (s == "all"_L1)
                f |= FrameAll;
            else if (s == "left"_L1)
                f |= FrameLeft;
            else if (s == "top"_L1)
                f |= FrameTop;
            else if (s == "right"_L1)
                f |= FrameRight;
            else if (s == "bottom"_L1)
                f |= FrameBottom;
            else if (s != "none"_L1)
                return fail(TranslateFormat(u"сторона рамки «%s» не all, left, top, right, bottom или none", {side}));
        }
        *value = f;
        return true;
    }

    QXmlStreamReader m_xml;
    QString m_file;
    // The first reason recorded by fail; while it is empty, no problem has been seen.
    QString m_error;
    // Line of the first problem; 0 until fail runs.
    qint64 m_line = 0;
    // True only around readElementText in readObject.
    bool m_inText = false;
};

QString Mm(double v)
{
    // The shortest text that reads back as the same number: 12.5 stays "12.5",
    // and no value moves across a limit when a form is saved and read again.
    return QString::number(v, 'g', QLocale::FloatingPointShortest);
}

// Returns the name that align() reads back. "left" is returned whenever no other horizontal flag
// is set.
QString AlignText(Qt::Alignment a)
{
    if (a & Qt::AlignHCenter)
        return u"center"_s;
    if (a & Qt::AlignRight)
        return u"right"_s;
    if (a & Qt::AlignJustify)
        return u"justify"_s;
    return u"left"_s;
}

QString VAlignText(Qt::Alignment a)
{
    if (a & Qt::AlignVCenter)
        return u"center"_s;
    if (a & Qt::AlignBottom)
        return u"bottom"_s;
    return u"top"_s;
}

// All four bits give "all". Otherwise the sides are listed in left, top, right, bottom order, e.g.
// 5 gives "left,right", which frame() reads back. 0 gives the empty string, but WriteObject calls
// this only for a non-zero frame.
QString FrameText(int f)
{
    if ((f & FrameAll) == FrameAll)
        return u"all"_s;
    QStringList sides;
    if (f & FrameLeft)
        sides << u"left"_s;
    if (f & FrameTop)
        sides << u"top"_s;
    if (f & FrameRight)
        sides << u"right"_s;
    if (f & FrameBottom)
        sides << u"bottom"_s;
    return sides.join(u',');
}

// Geometry is always written. Other attributes are written only where they differ from a
// default-made object, because the reader falls back to the same defaults when they are missing.
// Font, alignment, wrap, stretch and frame are written only for Text objects.
void WriteObject(QXmlStreamWriter &w, const TReportObject &o)
{
    static const TReportObject def;
    // Indexed by int(Kind), so the order must match TReportObjectKind and the tags readObject
    // accepts.
    static const char *const tags[] = {"Text", "Picture", "Line", "Chart"};
    w.writeStartElement(QLatin1StringView(tags[int(o.Kind)]));
    if (!o.Name.isEmpty())
        w.writeAttribute("name"_L1, o.Name);
    w.writeAttribute("left"_L1, Mm(o.Rect.left()));
    w.writeAttribute("top"_L1, Mm(o.Rect.top()));
    w.writeAttribute("width"_L1, Mm(o.Rect.width()));
    w.writeAttribute("height"_L1, Mm(o.Rect.height()));
    if (o.Kind == TReportObjectKind::Text) {
        w.writeAttribute("font"_L1, o.Font.Family);
        w.writeAttribute("size"_L1, Mm(o.Font.Size));
        if (o.Font.Bold)
            w.writeAttribute("bold"_L1, "true"_L1);
        if (o.Font.Italic)
            w.writeAttribute("italic"_L1, "true"_L1);
        if (o.Font.Underline)
            w.writeAttribute("underline"_L1, "true"_L1);
        if (o.Font.Color != def.Font.Color)
            w.writeAttribute("color"_L1, o.Font.Color.name());
        if ((o.Align & Qt::AlignHorizontal_Mask) != Qt::AlignLeft)
            w.writeAttribute("align"_L1, AlignText(o.Align));
        if ((o.Align & Qt::AlignVertical_Mask) != Qt::AlignTop)
            w.writeAttribute("valign"_L1, VAlignText(o.Align));
        if (o.WordWrap)
            w.writeAttribute("wrap"_L1, "true"_L1);
        if (o.Stretch)
            w.writeAttribute("stretch"_L1, "true"_L1);
        if (o.Frame)
            w.writeAttribute("frame"_L1, FrameText(o.Frame));
    }
    if (o.Anchor != TAnchor::Left)
        w.writeAttribute("anchor"_L1, o.Anchor == TAnchor::Right ? "right"_L1 : "both"_L1);
    if (o.Fill.isValid())
        w.writeAttribute("fill"_L1, o.Fill.name());
    // The width is written only where it is drawn (a framed object or a line) and only when it
    // differs from the 0.2 mm default.
    if ((o.Frame || o.Kind == TReportObjectKind::Line) && o.LineWidth != def.LineWidth)
        w.writeAttribute("lineWidth"_L1, Mm(o.LineWidth));
    // Only false is written, since the reader takes true when the attribute is missing.
    if (o.Kind == TReportObjectKind::Picture && !o.KeepAspect)
        w.writeAttribute("keepAspect"_L1, "false"_L1);
    // Chart attributes are always written for a chart, even when they are empty.
    if (o.Kind == TReportObjectKind::Chart) {
        w.writeAttribute("chart"_L1, QLatin1StringView(kChartKinds[int(o.ChartKind)]));
        w.writeAttribute("dataSet"_L1, o.DataSet);
        w.writeAttribute("category"_L1, o.Category);
        w.writeAttribute("value"_L1, o.Value);
    }
    // The writer escapes markup characters, and readElementText restores them.
    if (!o.Text.isEmpty())
        w.writeCharacters(o.Text);
    w.writeEndElement();
}

} // namespace

// A linear scan of kBandKinds; returns an empty name for a kind missing from the table.
QString BandKindName(TBandKind kind)
{
    for (const auto &k : kBandKinds)
        if (k.Kind == kind)
            return k.Name;
    return {};
}

// Matching ignores case, so "masterdata" gives MasterData; on failure *kind is left unchanged.
bool BandKindFromName(QStringView name, TBandKind *kind)
{
    for (const auto &k : kBandKinds)
        if (name.compare(k.Name, Qt::CaseInsensitive) == 0) {
            *kind = k.Kind;
            return true;
        }
    return false;
}

QSizeF TReportPage::PaperSize() const
{
    return Landscape ? Size.transposed() : Size;
}

// Printable width minus the gaps between n columns, divided by n, and never below 1 mm. For
// example, A4 portrait with 10 mm side margins gives 190; with 2 columns and a 10 mm gap this is
// (190 - 10) / 2 = 90. A column count below 1 counts as 1.
double TReportPage::ColumnWidth() const
{
    const double printable = PaperSize().width() - Margins.left() - Margins.right();
    const int n = std::max(1, Columns);
    return std::max(1.0, (printable - ColumnGap * (n - 1)) / n);
}

// The tens digit is the group and the units digit the number: 31 gives "ReportForm3_1.frf". Codes
// outside 11..99 and multiples of 10 such as 30 give an empty name.
QString ReportFormFileName(int code)
{
    if (code < 11 || code > 99 || code % 10 == 0)
        return {};
    return u"ReportForm%1_%2.frf"_s.arg(code / 10).arg(code % 10);
}

bool ParseReportForm(const QByteArray &bytes, const QString &fileName, TReportForm *form, QString *error)
{
    if (bytes.size() > kMaxFormBytes) {
        if (error)
            *error = LineProblemText(fileName, 1, Translate(u"файл слишком велик для формы отчета"));
        return false;
    }
    if (bytes.trimmed().isEmpty()) {
        if (error)
            *error = LineProblemText(fileName, 1, Translate(u"файл пуст, это не форма отчета"));
        return false;
    }
    // Forms are Windows-1251 like every file of the program; one that a text
    // editor saved as UTF-8 says so (a byte order mark or its declaration) and
    // is read as such. The reader gets the text decoded, so it never guesses.
    const QByteArray head = bytes.left(200).toLower();
    const bool utf8 = bytes.startsWith("\xEF\xBB\xBF") || head.contains("encoding=\"utf-8\"")
        || head.contains("encoding='utf-8'");
    // The byte order mark is cut off before decoding so it does not reach the XML reader as text.
    TFormReader reader(utf8 ? QString::fromUtf8(bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes)
                            : FromCp1251(bytes),
                       fileName);
    return reader.Read(form, error);
}

bool ReadReportForm(const QString &fileName, TReportForm *form, QString *error)
{
    QByteArray bytes;
    // A read failure is reported through @p error by ReadWholeFile, and parsing is then skipped.
    if (!ReadWholeFile(fileName, &bytes, error))
        return false;
    return ParseReportForm(bytes, fileName, form, error);
}

// Builds the XML as a QString and only then converts it to Windows-1251 bytes. This lets any
// character the code page lacks be replaced first.
QByteArray ReportFormBytes(const TReportForm &form)
{
    QString text;
    QXmlStreamWriter w(&text);
    // With an indent of one space per level, the output matches the layout shown for forms in the
    // header.
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(1);
    w.writeStartElement("ReportForm"_L1);
    w.writeAttribute("version"_L1, "1"_L1);
    for (const TReportPage &p : form.Pages) {
        w.writeStartElement("Page"_L1);
        w.writeAttribute("name"_L1, p.Name);
        w.writeAttribute("width"_L1, Mm(p.Size.width()));
        w.writeAttribute("height"_L1, Mm(p.Size.height()));
        w.writeAttribute("orientation"_L1, p.Landscape ? "landscape"_L1 : "portrait"_L1);
        w.writeAttribute("left"_L1, Mm(p.Margins.left()));
        w.writeAttribute("top"_L1, Mm(p.Margins.top()));
        w.writeAttribute("right"_L1, Mm(p.Margins.right()));
        w.writeAttribute("bottom"_L1, Mm(p.Margins.bottom()));
        w.writeAttribute("columns"_L1, QString::number(p.Columns));
        // Written only when non-zero, since the reader's default gap is 0.
        if (p.ColumnGap != 0)
            w.writeAttribute("columnGap"_L1, Mm(p.ColumnGap));
        for (const TReportBand &b : p.Bands) {
            w.writeStartElement("Band"_L1);
            w.writeAttribute("name"_L1, b.Name);
            w.writeAttribute("kind"_L1, BandKindName(b.Kind));
            if (!b.DataSet.isEmpty())
                w.writeAttribute("dataSet"_L1, b.DataSet);
            // A CrossData band saves its left, width and column widths in place of a height, so
            // its Height is not stored.
            if (b.Kind == TBandKind::CrossData) {
                w.writeAttribute("left"_L1, Mm(b.Left));
                w.writeAttribute("width"_L1, Mm(b.Width));
                QStringList widths;
                for (const auto &[index, width] : b.ColumnWidths)
                    widths << QString::number(index) + u':' + Mm(width);
                if (!widths.isEmpty())
                    w.writeAttribute("columnWidths"_L1, widths.join(u' '));
            } else {
                w.writeAttribute("height"_L1, Mm(b.Height));
            }
            if (b.Stretch)
                w.writeAttribute("stretch"_L1, "true"_L1);
            if (!b.KeepTogether.isEmpty())
                w.writeAttribute("keepTogether"_L1, b.KeepTogether);
            if (b.StartNewPage)
                w.writeAttribute("startNewPage"_L1, "true"_L1);
            if (b.Repeat)
                w.writeAttribute("repeat"_L1, "true"_L1);
            if (!b.Condition.isEmpty())
                w.writeAttribute("condition"_L1, b.Condition);
            for (const TReportObject &o : b.Objects)
                WriteObject(w, o);
            w.writeEndElement();
        }
        w.writeEndElement();
    }
    w.writeEndElement();
    // Texts keep their own line breaks as CR LF too, which reads back as LF.
    QString out = u"<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n"_s + text.trimmed() + u'\n';
    out.replace(u'\n', u"\r\n"_s);
    QString safe;
    safe.reserve(out.size());
    // A character of 0x80 or above that Windows-1251 lacks becomes a hexadecimal character
    // reference, which the reader turns back into the character; a surrogate pair becomes one
    // reference to its full code point, e.g. "&#x1f600;". This runs after the writer's own
    // escaping, so attribute values are covered too.
    for (qsizetype i = 0; i < out.size(); ++i) {
        const QChar c = out.at(i);
        if (c.isHighSurrogate() && i + 1 < out.size() && out.at(i + 1).isLowSurrogate()) {
            safe += u"&#x%1;"_s.arg(QChar::surrogateToUcs4(c, out.at(i + 1)), 0, 16);
            ++i;
        } else if (c.unicode() >= 0x80 && !FitsCp1251(QStringView(&c, 1))) {
            safe += u"&#x%1;"_s.arg(c.unicode(), 0, 16);
        } else {
            safe += c;
        }
    }
    return ToCp1251(safe);
}

bool WriteReportForm(const QString &fileName, const TReportForm &form, QString *error)
{
    // The bytes are built in full before WriteFileAtomic replaces the file.
    return WriteFileAtomic(fileName, ReportFormBytes(form), error);
}

// Returns nullptr for a page index out of range. When several bands share a name, the first in the
// page's order is returned.
TReportBand *FindBand(TReportForm &form, int page, const QString &bandName)
{
    if (page < 0 || page >= int(form.Pages.size()))
        return nullptr;
    for (TReportBand &b : form.Pages[size_t(page)].Bands)
        if (b.Name.compare(bandName, Qt::CaseInsensitive) == 0)
            return &b;
    return nullptr;
}

const TReportBand *FindBand(const TReportForm &form, int page, const QString &bandName)
{
    // Delegates to the non-const overload and hands back its result as a const pointer.
    return FindBand(const_cast<TReportForm &>(form), page, bandName);
}

bool SetBandDataSet(TReportForm &form, int page, const QString &bandName, const QString &dataSet)
{
    // False when the page or band does not exist; nothing is changed then.
    TReportBand *band = FindBand(form, page, bandName);
    if (!band)
        return false;
    band->DataSet = dataSet;
    return true;
}

bool DeletePage(TReportForm &form, int page)
{
    if (page < 0 || page >= int(form.Pages.size()))
        return false;
    // Later pages move down by one index, so page numbers held by callers shift too.
    form.Pages.erase(form.Pages.begin() + page);
    return true;
}

bool SetPageColumns(TReportForm &form, int page, int columns)
{
    if (page < 0 || page >= int(form.Pages.size()))
        return false;
    // Clamped to the same 1..20 range the reader accepts, so 0 becomes 1 and 25 becomes 20.
    form.Pages[size_t(page)].Columns = std::clamp(columns, 1, 20);
    return true;
}

// Searches pages, then bands, then objects, each in order, and returns the first name that matches
// ignoring case. @p band, when given, receives the band that holds the object.
TReportObject *FindObject(TReportForm &form, const QString &name, TReportBand **band)
{
    for (TReportPage &p : form.Pages)
        for (TReportBand &b : p.Bands)
            for (TReportObject &o : b.Objects)
                if (o.Name.compare(name, Qt::CaseInsensitive) == 0) {
                    if (band)
                        *band = &b;
                    return &o;
                }
    return nullptr;
}

bool IsLogoPicture(const TReportObject &object)
{
    if (object.Kind != TReportObjectKind::Picture)
        return false;
    // Only the first line counts, trimmed, so "  [logo]  " followed by more lines still matches.
    const QString first = object.Text.section(u'\n', 0, 0).trimmed();
    return first.compare("[Logo]"_L1, Qt::CaseInsensitive) == 0;
}

} // namespace spotrel
