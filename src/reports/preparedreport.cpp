// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "reports/preparedreport.h"

#include "foundations/atomicfile.h"
#include "foundations/linefile.h"
#include "foundations/translation.h"
#include "reports/reportmetrics.h"

#include <QBuffer>
#include <QDataStream>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <cmath>

namespace spotrel {

using namespace Qt::StringLiterals;

namespace {

// A function-local static, built on first use; SetReportChartRenderer replaces it and
// RenderReportPage tests it before each chart, falling back to a table when it is empty.
TChartRenderer &ChartRenderer()
{
    static TChartRenderer renderer;
    return renderer;
}

// Converts millimetres to report units, scaling origin and size alike.
QRectF Units(const QRectF &mm)
{
    return QRectF(mm.x() * kUnitsPerMm, mm.y() * kUnitsPerMm, mm.width() * kUnitsPerMm, mm.height() * kUnitsPerMm);
}

// Keeps the item's alignment bits, swaps justify for left, and adds word wrap only when the item
// asks for it.
int TextFlags(const TPreparedItem &item)
{
    int flags = item.Align;
    if (flags & Qt::AlignJustify) // drawText justifies nothing; a justified box reads best left-aligned
        flags = (flags & ~Qt::AlignJustify) | Qt::AlignLeft;
    return flags | (item.WordWrap ? Qt::TextWordWrap : 0);
}

void DrawFallbackChart(QPainter &painter, const QRectF &r, const TChartData &chart)
{
    // Without the chart library the values still print, as a small table: in
    // as many columns, and at last in as small a type, as it takes for every
    // value to fit the chart's box, since a value left out would read as none.
    painter.setPen(QPen(Qt::black, 0.2 * kUnitsPerMm));
    painter.drawRect(r);
    QStringList lines;
    // Each line is "category: value" with two decimals and a decimal comma (3.5 gives "…: 3,50");
    // pairs past the shorter of the two lists are dropped.
    for (qsizetype i = 0; i < chart.Categories.size() && i < chart.Values.size(); ++i)
        lines << chart.Categories[i] + u": "_s + QString::number(chart.Values[i], 'f', 2).replace(u'.', u',');
    const double pad = kTextPaddingMm * kUnitsPerMm;
    const QRectF box = r.adjusted(pad, 0, -pad, 0);
    constexpr double kLargest = 8, kSmallest = 4;
    TReportFont font;
    // Tries 8, 7.5, 7 and so on down to 4; at 4 it draws whether or not everything fits, so the
    // loop always ends in the return.
    for (double size = kLargest;; size -= 0.5) {
        font.Size = size;
        const QFont qfont = ReportQFont(font);
        const QFontMetricsF metrics(qfont);
        const double line = metrics.lineSpacing();
        const double top = chart.Title.isEmpty() ? 0 : line;
        // Rows is how many lines fit below the title, at least 1; columns is the rounded-up
        // quotient, e.g. 10 lines and 4 rows give 3 columns.
        const qsizetype rows = std::max<qsizetype>(1, qsizetype((box.height() - top) / line));
        const qsizetype columns = std::max<qsizetype>(1, (lines.size() + rows - 1) / rows);
        const double columnWidth = box.width() / double(columns);
        double widest = 0;
        for (const QString &text : std::as_const(lines))
            widest = std::max(widest, metrics.horizontalAdvance(text));
        // Fits when the widest line plus one pad fits its column and the rows actually used fit
        // the height, with one unit of slack.
        const bool fits = widest + pad <= columnWidth && top + double(std::min(rows, lines.size())) * line <= box.height() + 1;
        if (!fits && size > kSmallest)
            continue;
        painter.setFont(qfont);
        painter.save();
        // Clipped to the chart's rectangle so text drawn at the smallest size never spills onto
        // neighbouring items.
        painter.setClipRect(r, Qt::IntersectClip);
        if (!chart.Title.isEmpty())
            painter.drawText(QRectF(box.left(), box.top(), box.width(), line), Qt::AlignLeft | Qt::AlignTop, chart.Title);
        for (qsizetype i = 0; i < lines.size(); ++i) {
            // Fills column by column: line i goes to column i / rows and row i % rows.
            const QRectF cell(box.left() + double(i / rows) * columnWidth, box.top() + top + double(i % rows) * line,
                              columnWidth, line);
            painter.drawText(cell, Qt::AlignLeft | Qt::AlignTop, lines[i]);
        }
        painter.restore();
        return;
    }
}

void DrawPicture(QPainter &painter, const QRectF &r, const TPreparedItem &item)
{
    if (item.Picture.isNull() || r.isEmpty())
        return;
    QRectF target = r;
    if (item.KeepAspect) {
        // Scaled to fit inside r and centred: a 200×100 image in a 50×50 box becomes 50×25,
        // starting 12.5 units down.
        const QSizeF size = QSizeF(item.Picture.size()).scaled(r.size(), Qt::KeepAspectRatio);
        target = QRectF(QPointF(r.center().x() - size.width() / 2, r.center().y() - size.height() / 2), size);
    }
    painter.drawImage(target, item.Picture);
}

void DrawFrame(QPainter &painter, const QRectF &r, const TPreparedItem &item)
{
    if (!item.Frame)
        return;
    // Square caps make separately drawn sides meet cleanly at the corners.
    painter.setPen(QPen(Qt::black, item.LineWidth * kUnitsPerMm, Qt::SolidLine, Qt::SquareCap));
    // With all four sides the frame is drawn as one rectangle; otherwise each chosen side is drawn
    // on its own.
    if ((item.Frame & FrameAll) == FrameAll) {
        painter.drawRect(r);
        return;
    }
    if (item.Frame & FrameLeft)
        painter.drawLine(r.topLeft(), r.bottomLeft());
    if (item.Frame & FrameTop)
        painter.drawLine(r.topLeft(), r.topRight());
    if (item.Frame & FrameRight)
        painter.drawLine(r.topRight(), r.bottomRight());
    if (item.Frame & FrameBottom)
        painter.drawLine(r.bottomLeft(), r.bottomRight());
}

} // namespace

QFont ReportQFont(const TReportFont &font)
{
    QFont f(font.Family);
    // The pixel size is ten times Size, rounded, and at least 1, so a tiny size such as 0.04 still
    // yields a 1-pixel font.
    f.setPixelSize(std::max(1, int(std::lround(font.Size * 10))));
    f.setBold(font.Bold);
    f.setItalic(font.Italic);
    f.setUnderline(font.Underline);
    // Glyph positions must not depend on the screen's hinting, or a page
    // measured here would wrap differently when printed.
    f.setHintingPreference(QFont::PreferNoHinting);
    // No ligatures: "office" in a PDF must copy and search as six letters,
    // not with the "ffi" ligature in the middle.
    f.setStyleStrategy(QFont::PreferNoShaping);
    return f;
}

double ReportTextHeight(const QString &text, const TReportFont &font, double widthMm, bool wrap)
{
    const QFontMetricsF metrics(ReportQFont(font));
    // The usable width is the item's width minus padding on both sides, at least 1 unit; the tall
    // 1e7 box lets the measured text grow downward without limit.
    const double width = std::max(1.0, (widthMm - 2 * kTextPaddingMm) * kUnitsPerMm);
    const QRectF r = metrics.boundingRect(QRectF(0, 0, width, 1e7), Qt::AlignLeft | Qt::AlignTop | (wrap ? Qt::TextWordWrap : 0),
                                          text);
    // Converted back from report units to millimetres.
    return r.height() / kUnitsPerMm;
}

void RenderReportPage(QPainter &painter, const TPreparedPage &page, const QRectF &target)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.translate(target.topLeft());
    // Translating then scaling maps the page's report units onto target; x and y scale
    // independently, so a target of other proportions stretches the page.
    painter.scale(target.width() / (page.Size.width() * kUnitsPerMm), target.height() / (page.Size.height() * kUnitsPerMm));
    // Points into page.Items so that consecutive text items with an equal font skip setFont; it is
    // cleared after a chart so the next text sets its font again.
    const TReportFont *lastFont = nullptr;
    for (const TPreparedItem &item : page.Items) {
        const QRectF r = Units(item.Rect);
        // The fill goes first so text, frame or picture lands on top of it; lines take no fill.
        if (item.Fill.isValid() && item.Kind != TPreparedKind::Line)
            painter.fillRect(r, item.Fill);
        switch (item.Kind) {
        case TPreparedKind::Text:
            if (!item.Text.isEmpty()) {
                if (!lastFont || !(*lastFont == item.Font)) {
                    painter.setFont(ReportQFont(item.Font));
                    lastFont = &item.Font;
                }
                painter.setPen(item.Font.Color);
                const double pad = kTextPaddingMm * kUnitsPerMm;
                const QRectF box = r.adjusted(pad, 0, -pad, 0);
                int flags = TextFlags(item);
                // A text longer than its box never runs over its neighbours: it
                // takes the box's further lines when the box is high enough
                // for them, else it is cut at the box, keeping its beginning
                // (a centred text cut at both ends reads as another word).
                const bool tooLong = !item.WordWrap && !item.Text.contains(u'\n')
                    && painter.fontMetrics().horizontalAdvance(item.Text) > box.width();
                bool cut = false;
                if (tooLong) {
                    // Measures the text wrapped to the box width, keeping its horizontal alignment
                    // but anchored at the top, to see whether it fits in the box's height.
                    const QRectF wrapped = painter.fontMetrics().boundingRect(
                        QRectF(0, 0, box.width(), 1e7).toRect(), (flags & ~Qt::AlignVertical_Mask) | Qt::AlignTop | Qt::TextWordWrap,
                        item.Text);
                    // One unit of slack absorbs the rounding from toRect.
                    if (wrapped.width() <= box.width() + 1 && wrapped.height() <= box.height() + 1) {
                        flags |= Qt::TextWordWrap;
                    } else {
                        cut = true;
                        // A cut text is forced to the left so that its beginning stays visible.
                        flags = (flags & ~Qt::AlignHorizontal_Mask) | Qt::AlignLeft;
                        painter.save();
                        painter.setClipRect(r, Qt::IntersectClip);
                    }
                }
                painter.drawText(box, flags, item.Text);
                if (cut)
                    painter.restore();
            }
            DrawFrame(painter, r, item);
            break;
        case TPreparedKind::Line:
            // An invalid colour falls back to black.
            painter.setPen(QPen(item.Font.Color.isValid() ? item.Font.Color : QColor(Qt::black),
                                item.LineWidth * kUnitsPerMm, Qt::SolidLine, Qt::SquareCap));
            // A line runs along its rectangle's diagonal from top-left to bottom-right; a
            // zero-height rectangle gives a horizontal line.
            painter.drawLine(QLineF(r.topLeft(), r.bottomRight()));
            break;
        case TPreparedKind::Picture:
            DrawPicture(painter, r, item);
            DrawFrame(painter, r, item);
            break;
        case TPreparedKind::Chart:
            // The save and restore keep the renderer's pen, font and clip from reaching later
            // items.
            painter.save();
            if (ChartRenderer())
                ChartRenderer()(painter, r, item.Chart);
            else
                DrawFallbackChart(painter, r, item.Chart);
            painter.restore();
            lastFont = nullptr;
            break;
        }
    }
    painter.restore();
}

bool ExportReportPdf(const TPreparedReport &report, const QString &fileName, QString *error, const QString &title)
{
    // An empty report fails before anything is written.
    if (report.Pages.empty()) {
        if (error)
            *error = TranslateFormat(u"«%s»: в отчете нет страниц для записи", {fileName});
        return false;
    }
    // A program without a QGuiApplication gets an error text instead of a PDF.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        if (error)
            *error = TranslateFormat(u"«%s»: PDF записывается только программой с графическим интерфейсом", {fileName});
        return false;
    }
    // The PDF is built in memory and written only after every page is painted, so an early return
    // writes nothing to the file.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(720); // one device unit is one report unit
        writer.setCreator(u"Spotrel"_s);
        writer.setTitle(title);
        // Each page gets its own exact paper size with no margins, so report coordinates start at
        // the paper's corner.
        auto setPage = [&](const TPreparedPage &page) {
            writer.setPageLayout(QPageLayout(QPageSize(page.Size, QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                                             QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        };
        // The first page's layout is set before painter.begin; later pages set theirs before
        // newPage so the new page takes their size.
        setPage(report.Pages.front());
        QPainter painter;
        if (!painter.begin(&writer)) {
            if (error)
                *error = TranslateFormat(u"«%s»: не удается начать запись PDF", {fileName});
            return false;
        }
        for (size_t i = 0; i < report.Pages.size(); ++i) {
            const TPreparedPage &page = report.Pages[i];
            if (i > 0) {
                setPage(page);
                writer.newPage();
            }
            RenderReportPage(painter, page, QRectF(0, 0, page.Size.width() * kUnitsPerMm, page.Size.height() * kUnitsPerMm));
        }
        // The writer's scope closes after this, before buffer.data() is read for writing.
        painter.end();
    }
    return WriteFileAtomic(fileName, buffer.data(), error);
}

namespace {

// ParsePreparedReport checks for this prefix with startsWith; the data stream follows right after
// it.
const QByteArray kMagic = QByteArrayLiteral("SPOTREL PREPARED REPORT\n");
// A file of any other version is refused rather than read.
constexpr qint32 kVersion = 1;
// The upper bound on every count read from a file: images, pages, items and list entries.
constexpr qint32 kMaxCount = 10'000'000;

// The field order must match ReadFont exactly.
void WriteFont(QDataStream &s, const TReportFont &f)
{
    s << f.Family << f.Size << f.Bold << f.Italic << f.Underline << f.Color.rgba();
}

bool ReadFont(QDataStream &s, TReportFont *f)
{
    QRgb color = 0;
    s >> f->Family >> f->Size >> f->Bold >> f->Italic >> f->Underline >> color;
    f->Color = QColor::fromRgba(color);
    // Besides stream errors, rejects a size that is not finite or not in (0, 1000].
    return s.status() == QDataStream::Ok && std::isfinite(f->Size) && f->Size > 0 && f->Size <= 1000;
}

/// Reads a list written with operator<<, without trusting its count: Qt's own
/// reader reserves room for whatever count a damaged file claims.
template <typename T> bool ReadList(QDataStream &s, QList<T> *list)
{
    // The count is checked before anything is reserved; items are read one by one, so a false
    // count ends at a stream error instead of a huge allocation.
    quint32 n = 0;
    s >> n;
    if (s.status() != QDataStream::Ok || n > quint32(kMaxCount))
        return false;
    list->clear();
    for (quint32 i = 0; i < n; ++i) {
        T value;
        s >> value;
        if (s.status() != QDataStream::Ok)
            return false;
        list->append(value);
    }
    return true;
}

// Every field must be finite and below 1e5 in magnitude.
bool FiniteRect(const QRectF &r)
{
    return std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width()) && std::isfinite(r.height())
        && std::fabs(r.x()) < 1e5 && std::fabs(r.y()) < 1e5 && std::fabs(r.width()) < 1e5 && std::fabs(r.height()) < 1e5;
}

} // namespace

QByteArray PreparedReportBytes(const TPreparedReport &report)
{
    // The magic prefix is copied first and the stream appends behind it in the same array.
    QByteArray bytes = kMagic;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::Append);
    QDataStream s(&buffer);
    s.setVersion(QDataStream::Qt_6_0);
    s << kVersion;
    // Pictures once each: a logo on every page is stored one time.
    QHash<qint64, qint32> imageIndex;
    QList<QImage> images;
    for (const TPreparedPage &page : report.Pages)
        for (const TPreparedItem &item : page.Items)
            if (!item.Picture.isNull() && !imageIndex.contains(item.Picture.cacheKey())) {
                imageIndex.insert(item.Picture.cacheKey(), qint32(images.size()));
                images << item.Picture;
            }
    // Images precede the pages so that the reader can resolve each item's index as it goes.
    s << qint32(images.size());
    for (const QImage &image : images)
        s << image;
    s << qint32(report.Pages.size());
    for (const TPreparedPage &page : report.Pages) {
        s << page.Size << qint32(page.Items.size());
        for (const TPreparedItem &item : page.Items) {
            s << qint8(item.Kind) << item.Rect << item.Text;
            WriteFont(s, item.Font);
            // The fill is stored as a validity flag plus rgba so an unset fill reads back as
            // unset; an item without a picture stores index -1.
            s << qint32(item.Align) << item.WordWrap << qint32(item.Frame) << item.LineWidth << item.Fill.isValid()
              << item.Fill.rgba() << (item.Picture.isNull() ? qint32(-1) : imageIndex.value(item.Picture.cacheKey()))
              << item.KeepAspect;
            // Every item stores the chart fields, whatever its kind, because the reader reads them
            // for every item.
            s << qint8(item.Chart.Kind) << item.Chart.Title << item.Chart.Categories << item.Chart.Values;
        }
    }
    return bytes;
}

bool ParsePreparedReport(const QByteArray &bytes, const QString &fileName, TPreparedReport *report, QString *error)
{
    auto fail = [&](const QString &reason) {
        if (error)
            *error = TranslateFormat(u"«%s» не открывается: %s", {fileName, reason});
        return false;
    };
    if (!bytes.startsWith(kMagic))
        return fail(Translate(u"это не подготовленный отчет этой программы"));
    // The stream reads only what follows the magic prefix.
    QDataStream s(bytes.sliced(kMagic.size()));
    s.setVersion(QDataStream::Qt_6_0);
    qint32 version = 0, imageCount = 0, pageCount = 0;
    s >> version;
    if (s.status() != QDataStream::Ok || version != kVersion)
        return fail(Translate(u"подготовленный отчет неизвестной версии"));
    s >> imageCount;
    if (s.status() != QDataStream::Ok || imageCount < 0 || imageCount > kMaxCount)
        return fail(Translate(u"файл поврежден"));
    QList<QImage> images;
    for (qint32 i = 0; i < imageCount; ++i) {
        QImage image;
        s >> image;
        if (s.status() != QDataStream::Ok)
            return fail(TranslateFormat(u"файл поврежден (рисунок %d)", {i + 1}));
        images << image;
    }
    s >> pageCount;
    if (s.status() != QDataStream::Ok || pageCount < 0 || pageCount > kMaxCount)
        return fail(Translate(u"файл поврежден"));
    // Pages are collected here so that *report stays unchanged when parsing fails.
    TPreparedReport result;
    for (qint32 p = 0; p < pageCount; ++p) {
        TPreparedPage page;
        qint32 itemCount = 0;
        s >> page.Size >> itemCount;
        // Page sides must lie within 10..2000 mm; the negated comparisons also reject NaN.
        if (s.status() != QDataStream::Ok || itemCount < 0 || itemCount > kMaxCount || !(page.Size.width() >= 10)
            || !(page.Size.height() >= 10) || page.Size.width() > 2000 || page.Size.height() > 2000)
            return fail(TranslateFormat(u"файл поврежден (страница %d)", {p + 1}));
        for (qint32 i = 0; i < itemCount; ++i) {
            TPreparedItem item;
            qint8 kind = 0, chartKind = 0;
            qint32 align = 0, frame = 0, image = -1;
            bool hasFill = false;
            QRgb fill = 0;
            s >> kind >> item.Rect >> item.Text;
            // The font check is kept and judged together with the rest of the item once all its
            // fields are read.
            const bool fontOk = ReadFont(s, &item.Font);
            s >> align >> item.WordWrap >> frame >> item.LineWidth >> hasFill >> fill >> image >> item.KeepAspect;
            s >> chartKind >> item.Chart.Title;
            const bool listsOk = ReadList(s, &item.Chart.Categories) && ReadList(s, &item.Chart.Values);
            // Enum ranges, the image index, the rectangle and a line width of 0..100 are all
            // checked before any value is trusted into the item.
            if (s.status() != QDataStream::Ok || !fontOk || !listsOk || kind < 0 || kind > int(TPreparedKind::Chart) || chartKind < 0
                || chartKind > int(TChartKind::Pie) || image < -1 || image >= images.size() || !FiniteRect(item.Rect)
                || !std::isfinite(item.LineWidth) || item.LineWidth < 0 || item.LineWidth > 100)
                return fail(TranslateFormat(u"файл поврежден (страница %d)", {p + 1}));
            item.Kind = TPreparedKind(kind);
            item.Chart.Kind = TChartKind(chartKind);
            // Unknown alignment and frame bits are masked away.
            item.Align = align & (Qt::AlignHorizontal_Mask | Qt::AlignVertical_Mask);
            item.Frame = frame & FrameAll;
            if (hasFill)
                item.Fill = QColor::fromRgba(fill);
            if (image >= 0)
                item.Picture = images[image];
            page.Items.push_back(std::move(item));
        }
        result.Pages.push_back(std::move(page));
    }
    // Bytes left after the last page make the file count as damaged.
    if (!s.atEnd())
        return fail(Translate(u"файл поврежден (данные после последней страницы)"));
    *report = std::move(result);
    return true;
}

bool SavePreparedReport(const QString &fileName, const TPreparedReport &report, QString *error)
{
    return WriteFileAtomic(fileName, PreparedReportBytes(report), error);
}

bool OpenPreparedReport(const QString &fileName, TPreparedReport *report, QString *error)
{
    QByteArray bytes;
    if (!ReadWholeFile(fileName, &bytes, error))
        return false;
    return ParsePreparedReport(bytes, fileName, report, error);
}

// A case-insensitive substring search in text items only; each matching item is reported once, in
// page then item order, and an empty query finds nothing.
QList<TFoundText> FindReportText(const TPreparedReport &report, const QString &text)
{
    QList<TFoundText> found;
    if (text.isEmpty())
        return found;
    for (size_t p = 0; p < report.Pages.size(); ++p)
        for (const TPreparedItem &item : report.Pages[p].Items)
            if (item.Kind == TPreparedKind::Text && item.Text.contains(text, Qt::CaseInsensitive))
                found.append({int(p), item.Rect});
    return found;
}

void SetReportChartRenderer(TChartRenderer renderer)
{
    // Replaces the shared renderer for every later RenderReportPage call.
    ChartRenderer() = std::move(renderer);
}

} // namespace spotrel
