// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "reports/reportengine.h"

#include "foundations/linefile.h"
#include "foundations/translation.h"
#include "reports/reportexpr.h"
#include "reports/reportmetrics.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QSet>

#include <climits>
#include <cmath>

namespace spotrel {

namespace {

using namespace Qt::StringLiterals;

// Tolerance for comparing layout positions, so rounding in sums of heights and widths does not
// push a band that ends exactly at the limit onto the next column or page.
constexpr double kEps = 0.001;         // mm
// problem() appends up to this many entries, then one closing line naming the form's file, and
// nothing after that.
constexpr int kMaxProblems = 100;      // one broken field must not flood the message
// walk() counts records in each pass and stops with a problem once the count passes this.
constexpr qint64 kMaxRecords = 2000000; // per walk of one cursor: a cursor that never ends
// Caps how many records of the cross data set become columns, both when planCross counts them and
// when makeBand repeats objects across.
constexpr int kMaxCrossColumns = 10000;

// A detail data band with the header that stood before it and the footer after it; header and
// footer stay null when the page has none.
struct TDetailGroup
{
    const TReportBand *Header = nullptr;
    const TReportBand *Data = nullptr;
    const TReportBand *Footer = nullptr;
};

// One master data band with the bands that belong to it: the master header and group headers seen
// since the previous master, its detail groups, and the group and master footers that follow it.
struct TMasterGroup
{
    const TReportBand *Header = nullptr;
    std::vector<const TReportBand *> GroupHeaders;
    const TReportBand *Data = nullptr;
    std::vector<TDetailGroup> Details;
    std::vector<const TReportBand *> GroupFooters;
    const TReportBand *Footer = nullptr;
};

// The bands of one form page sorted by role; when a page has several CrossData bands, only the
// last one is kept.
struct TPageStructure
{
    std::vector<const TReportBand *> Titles, PageHeaders, PageFooters, Summaries;
    const TReportBand *Cross = nullptr;
    std::vector<TMasterGroup> Masters;
};

// Sorts the bands in one pass in form order. Headers wait as pending until the next data band
// claims them, so a header's position decides its group. Footers attach to the latest group, and a
// footer before any group is dropped. Example: MasterHeader, GroupHeader, MasterData, DetailData,
// GroupFooter gives one group with a header, one group header, the data band, one detail and one
// group footer.
TPageStructure Structure(const TReportPage &page)
{
    TPageStructure s;
    std::vector<const TReportBand *> pendingGroupHeaders;
    const TReportBand *pendingHeader = nullptr;
    const TReportBand *pendingDetailHeader = nullptr;
    // Null until a MasterData band, or a lone DetailData band, has made a group; every caller
    // tests it before attaching.
    auto master = [&]() -> TMasterGroup * { return s.Masters.empty() ? nullptr : &s.Masters.back(); };
    for (const TReportBand &b : page.Bands) {
        switch (b.Kind) {
        case TBandKind::ReportTitle:
            s.Titles.push_back(&b);
            break;
        case TBandKind::PageHeader:
            s.PageHeaders.push_back(&b);
            break;
        case TBandKind::PageFooter:
            s.PageFooters.push_back(&b);
            break;
        case TBandKind::ReportSummary:
            s.Summaries.push_back(&b);
            break;
        case TBandKind::CrossData:
            s.Cross = &b;
            break;
        case TBandKind::MasterHeader:
            pendingHeader = &b;
            break;
        case TBandKind::GroupHeader:
            pendingGroupHeaders.push_back(&b);
            break;
        case TBandKind::MasterData: {
            TMasterGroup g;
            // std::exchange hands over the pending header and clears it, so it cannot attach to a
            // later master as well.
            g.Header = std::exchange(pendingHeader, nullptr);
            g.GroupHeaders = std::exchange(pendingGroupHeaders, {});
            g.Data = &b;
            s.Masters.push_back(std::move(g));
            break;
        }
        case TBandKind::DetailHeader:
            pendingDetailHeader = &b;
            break;
        case TBandKind::DetailData:
            // A detail band joins the most recent master group, whatever bands lie between them.
            if (TMasterGroup *m = master()) {
                m->Details.push_back({std::exchange(pendingDetailHeader, nullptr), &b, nullptr});
            } else { // a detail band without a master walks on its own
                TMasterGroup g;
                // The pending detail header becomes this lone group's header and prints once
                // before its walk, like a master header.
                g.Header = std::exchange(pendingDetailHeader, nullptr);
                g.Data = &b;
                s.Masters.push_back(std::move(g));
            }
            break;
        case TBandKind::DetailFooter:
            // A detail footer closes the last detail group; with no detail group yet it is
            // ignored.
            if (TMasterGroup *m = master(); m && !m->Details.empty())
                m->Details.back().Footer = &b;
            break;
        case TBandKind::GroupFooter:
            if (TMasterGroup *m = master())
                m->GroupFooters.push_back(&b);
            break;
        case TBandKind::MasterFooter:
            if (TMasterGroup *m = master())
                m->Footer = &b;
            break;
        }
    }
    return s;
}

/// One printed instance of a band: its items relative to its top left.
struct TBandOut
{
    // The form band this instance was made from; place() reads its kind and StartNewPage.
    const TReportBand *Band = nullptr;
    // Starts at the band's designed height and grows to the lowest item bottom as items are added;
    // fits() and put() use this value.
    double Height = 0;
    double Width = 0; // for items placed across the whole width
    // Positions are relative to the band's top left; put() moves them onto the page and empties
    // this vector.
    std::vector<TPreparedItem> Items;
};

/// The report's scope as the form's texts see it while the layout runs, with
/// [Column#]: the number of the cross table's column being printed (from 1;
/// 0 outside the table), for heads of columns that the data leaves empty.
class TLayoutScope : public TReportScope
{
public:
    // Holds a reference, so the inner scope must outlive this wrapper; only Column# is answered
    // here and everything else is passed through.
    explicit TLayoutScope(TReportScope &inner) : m_inner(inner) {}

    TReportCursor *Cursor(const QString &dataSetName) override { return m_inner.Cursor(dataSetName); }
    std::optional<QVariant> Variable(const QString &name) override
    {
        // Matched case-insensitively, and checked first, so a Column# answered by the inner scope
        // is never reached.
        if (name.compare("Column#"_L1, Qt::CaseInsensitive) == 0)
            return QVariant(Column);
        return m_inner.Variable(name);
    }
    std::optional<QVariant> Call(const QString &name, const QStringList &arguments,
                                 const std::function<QVariant(const QString &)> &evaluate) override
    {
        return m_inner.Call(name, arguments, evaluate);
    }
    QImage Logo() const override { return m_inner.Logo(); }

    // Set by makeBand while it repeats objects across the cross table and reset to 0 afterwards;
    // texts expanded meanwhile read it.
    int Column = 0;

private:
    TReportScope &m_inner;
};

// Holds all state of one layout pass; PrepareReport makes one per report and calls Run() once.
class TLayout
{
public:
    // m_layoutScope is declared before m_expr, so it is built first, which matters because m_expr
    // is given it by reference. The options are copied.
    TLayout(const TReportForm &form, TReportScope &scope, QStringList *problems, const TPrepareOptions &options)
        : m_form(form), m_scope(scope), m_layoutScope(scope), m_expr(m_layoutScope), m_problems(problems),
          m_options(options)
    {
        // An empty PictureFolder falls back to the folder of the form's file, so relative picture
        // paths resolve next to the form.
        m_pictureFolder = options.PictureFolder.isEmpty() ? QFileInfo(form.FileName).absolutePath()
                                                          : options.PictureFolder;
    }

    // Lays out the form pages in turn until the page cap stops it, closes the last page, then
    // replaces page markers in every text item. The markers wait until the end because the total
    // page count is known only then: with 3 pages, a text on the second page gets 2 and 3.
    TPreparedReport Run()
    {
        for (size_t i = 0; i < m_form.Pages.size() && !m_stopped; ++i)
            runPage(int(i));
        // runPage finishes its pages itself; this covers a page that was still open.
        if (m_pageOpen)
            finishPage();
        const int total = int(m_out.Pages.size());
        for (int p = 0; p < total; ++p)
            for (TPreparedItem &item : m_out.Pages[size_t(p)].Items)
                if (item.Kind == TPreparedKind::Text)
                    item.Text = TReportExpressions::ReplacePageMarkers(std::move(item.Text), p + 1, total);
        return std::move(m_out);
    }

private:
    // ---- problems

    void problem(const TReportBand *band, const TReportObject *object, const QString &reason)
    {
        // The source line is the object's when given, else the band's, else 0; the location prefix
        // names the band and then the object.
        const int line = object ? object->SourceLine : (band ? band->SourceLine : 0);
        QString where;
        if (band)
            where = TranslateFormat(u"полоса «%s»", {band->Name});
        if (object)
            where += u", "_s + TranslateFormat(u"объект «%s»", {object->Name});
        const QString text = LineProblemText(m_form.FileName, line, where.isEmpty() ? reason : where + u": "_s + reason);
        // Problems are deduplicated by their full text, so a broken field in a band printed for
        // every record is reported once; with a null list nothing is kept.
        if (!m_problems || m_reported.contains(text))
            return;
        m_reported.insert(text);
        // Example with the cap of 100: entries 1 to 100 are problems, the 101st is the closing
        // line, and later ones are dropped because the size is then 101.
        if (m_problems->size() < kMaxProblems)
            m_problems->append(text);
        else if (m_problems->size() == kMaxProblems)
            m_problems->append(TranslateFormat(u"«%s»: остальные ошибки не перечислены", {m_form.FileName}));
    }

    // Text without expressions is returned untouched and the evaluator is skipped; on an error the
    // problem is reported and whatever Expand returned is still used.
    QString expand(const TReportBand *band, const TReportObject *object, const QString &text)
    {
        if (!TReportExpressions::HasExpressions(text))
            return text;
        QString error;
        QString out = m_expr.Expand(text, &error);
        if (!error.isEmpty())
            problem(band, object, error);
        return out;
    }

    // Empty or "false" reads as false and "true" as true, in any case; other text is evaluated
    // with one pair of enclosing brackets removed, so "[Qty > 0]" evaluates "Qty > 0". A failed
    // evaluation is reported and counts as false; a value that converts to true or prints as
    // "true" counts as true.
    bool condition(const TReportBand *band, const QString &text)
    {
        const QString t = text.trimmed();
        if (t.isEmpty() || t.compare("false"_L1, Qt::CaseInsensitive) == 0)
            return false;
        if (t.compare("true"_L1, Qt::CaseInsensitive) == 0)
            return true;
        QString inner = t;
        if (inner.startsWith(u'[') && inner.endsWith(u']'))
            inner = inner.mid(1, inner.size() - 2);
        QVariant v;
        QString error;
        if (!m_expr.Evaluate(inner, &v, &error)) {
            problem(band, nullptr, error);
            return false;
        }
        const QString s = ReportValueText(v);
        return v.toBool() || s.compare("true"_L1, Qt::CaseInsensitive) == 0;
    }

    // ---- cursors

    /// The cursor of @p band; nullptr when unbound. @p unknown says a name was given but not found.
    TReportCursor *cursor(const TReportBand *band, const QString &dataSet, bool *unknown)
    {
        *unknown = false;
        // A blank name means the band is unbound: null with unknown left false, and walk() then
        // prints the band once.
        if (dataSet.trimmed().isEmpty())
            return nullptr;
        TReportCursor *c = m_scope.Cursor(dataSet.trimmed());
        // The lookup uses the trimmed name, while the problem quotes the name as written.
        if (!c) {
            *unknown = true;
            problem(band, nullptr, TranslateFormat(u"набора данных «%s» нет", {dataSet}));
        }
        return c;
    }

    // Calls each once for an unbound band, never for an unknown data set, and otherwise once per
    // record from First until Eof. It ends early when the layout has stopped or after kMaxRecords
    // records, so a cursor whose Eof never turns true cannot loop forever.
    template <typename F> void walk(const TReportBand *band, const QString &dataSet, F &&each)
    {
        bool unknown = false;
        TReportCursor *c = cursor(band, dataSet, &unknown);
        if (unknown)
            return;
        if (!c) {
            each();
            return;
        }
        qint64 n = 0;
        for (c->First(); !c->Eof() && !m_stopped; c->Next()) {
            // Counting before the call means exactly kMaxRecords records are handled before the
            // problem is reported.
            if (++n > kMaxRecords) {
                problem(band, nullptr, TranslateFormat(u"набор данных «%s» не кончается", {dataSet}));
                break;
            }
            each();
        }
    }

    // ---- making bands

    void addObject(TBandOut &out, const TReportBand *band, const TReportObject &o, const QRectF &rect)
    {
        // Turns one form object into a prepared item at rect, copying its style, then fills the
        // content by kind; the band instance grows to cover the item's bottom.
        TPreparedItem item;
        item.Rect = rect;
        item.Font = o.Font;
        item.Align = int(o.Align);
        item.WordWrap = o.WordWrap;
        item.Frame = o.Frame;
        item.LineWidth = o.LineWidth;
        item.Fill = o.Fill;
        switch (o.Kind) {
        case TReportObjectKind::Text: {
            item.Kind = TPreparedKind::Text;
            item.Text = expand(band, &o, o.Text);
            // Only wrapped text grows, and only downward: a box never shrinks below its designed
            // height. Either the object or its band may ask for it. Example: text that needs 12 mm
            // in a 5 mm box becomes 12 mm tall.
            if ((o.Stretch || band->Stretch) && o.WordWrap) {
                const double need = ReportTextHeight(item.Text, o.Font, item.Rect.width(), true);
                if (need > item.Rect.height())
                    item.Rect.setHeight(need);
            }
            break;
        }
        case TReportObjectKind::Picture:
            item.Kind = TPreparedKind::Picture;
            item.KeepAspect = o.KeepAspect;
            item.Picture = picture(band, o);
            break;
        case TReportObjectKind::Line:
            item.Kind = TPreparedKind::Line;
            break;
        case TReportObjectKind::Chart:
            item.Kind = TPreparedKind::Chart;
            item.Chart = chart(band, o);
            break;
        }
        // The rect bottom is relative to the band's top, so a stretched text deepens the whole
        // band instance.
        out.Height = std::max(out.Height, item.Rect.bottom());
        out.Items.push_back(std::move(item));
    }

    QImage picture(const TReportBand *band, const TReportObject &o)
    {
        // The logo comes from the scope, not from a file; a null logo is reported only when the
        // options name a logo file, and is returned null either way.
        if (IsLogoPicture(o)) {
            QImage logo = m_scope.Logo();
            if (logo.isNull() && !m_options.LogoFile.isEmpty())
                problem(band, &o, TranslateFormat(u"логотип фирмы «%s» не является читаемым рисунком",
                                                   {QDir::toNativeSeparators(m_options.LogoFile)}));
            return logo;
        }
        // Only the first line of the object's text is the path, with expressions expanded; an
        // empty result prints no picture and reports nothing.
        const QString path = expand(band, &o, o.Text.section(u'\n', 0, 0).trimmed());
        if (path.isEmpty())
            return {};
        const QString full = QDir(m_pictureFolder).absoluteFilePath(path);
        // Images are cached by absolute path, failed loads included, so a missing file is read and
        // reported once rather than once per record.
        if (const auto it = m_pictures.constFind(full); it != m_pictures.constEnd())
            return *it;
        QImage image(full);
        if (image.isNull())
            problem(band, &o, TranslateFormat(u"«%s» не является читаемым рисунком", {QDir::toNativeSeparators(full)}));
        m_pictures.insert(full, image);
        return image;
    }

    TChartData chart(const TReportBand *band, const TReportObject &o)
    {
        TChartData data;
        data.Kind = o.ChartKind;
        data.Title = expand(band, &o, o.Text);
        // Without a data set the chart keeps its title and has no values.
        if (o.DataSet.trimmed().isEmpty()) {
            problem(band, &o, Translate(u"в диаграмме не указан набор данных"));
            return data;
        }
        walk(band, o.DataSet, [&] {
            // At most 1000 points are kept; the walk still visits the remaining records.
            if (data.Values.size() >= 1000)
                return;
            data.Categories << expand(band, &o, o.Category);
            const QString v = expand(band, &o, o.Value).trimmed();
            bool ok = false;
            // Spaces are removed and a comma read as the decimal point, so "1 234,5" gives 1234.5.
            // An empty value gives 0 silently, another unreadable value gives 0 with a problem, so
            // categories and values stay the same length.
            const double x = QString(v).remove(u' ').replace(u',', u'.').toDouble(&ok);
            if (!ok && !v.isEmpty())
                problem(band, &o, TranslateFormat(u"значение диаграммы «%s» не число", {v}));
            data.Values << (ok ? x : 0.0);
        });
        return data;
    }

    /// Where @p o goes in a band printed in a column of the page: anchored to
    /// the column's width and cut at its right edge. False when it starts
    /// beyond the column and is left out.
    bool fitToColumn(const TReportBand *band, const TReportObject &o, QRectF *rect)
    {
        // Full-width bands keep their designed rects. Others were designed against the printable
        // width, so grow is the column width less it. Example: printable 190 mm and a 90 mm column
        // give grow -100: a Right-anchored object moves 100 mm left, a Both-anchored one narrows
        // by 100 mm but not below 0, others stay put.
        if (fullWidth(band))
            return true;
        const double width = m_page->ColumnWidth();
        const double grow = width - printableWidth();
        if (std::fabs(grow) < kEps)
            return true;
        if (o.Anchor == TAnchor::Right)
            rect->translate(grow, 0);
        else if (o.Anchor == TAnchor::Both)
            rect->setWidth(std::max(0.0, rect->width() + grow));
        // normalized() handles rects with a negative width, such as lines drawn right to left.
        const QRectF n = rect->normalized();
        if (n.left() >= width - kEps) {
            problem(band, &o, TranslateFormat(u"он выходит за пределы колонки шириной %s мм и пропущен",
                                              {QString::number(width, 'f', 1)}));
            return false;
        }
        // The edge that lies to the right is cut at the column's edge: the right edge for a
        // positive width, the left one for a negative width.
        if (n.right() > width) {
            if (rect->width() >= 0)
                rect->setRight(width);
            else
                rect->setLeft(width);
        }
        return true;
    }

    double crossWidth(int column) const
    {
        // Columns beyond the planned list, which happens when planCross found no cursor, use the
        // band's designed width.
        return column < int(m_crossWidths.size()) ? m_crossWidths[size_t(column)] : m_structure.Cross->Width;
    }

    // Builds one instance of the band in band-relative coordinates; it is called for every
    // printing, so its texts are expanded with the data current at that moment.
    TBandOut makeBand(const TReportBand *band)
    {
        TBandOut out;
        out.Band = band;
        out.Height = band->Height;
        const TReportBand *cross = m_structure.Cross;
        bool unknown = false;
        // Title, summary and the page's header and footer span the page and
        // never repeat across.
        TReportCursor *crossCursor = cross && cross->Width > 0 && !fullWidth(band) ? cursor(cross, cross->DataSet, &unknown)
                                                                                   : nullptr;
        // No cross table applies here: every object is placed once, fitted to the column.
        if (!crossCursor) {
            for (const TReportObject &o : band->Objects) {
                QRectF rect = o.Rect;
                if (fitToColumn(band, o, &rect))
                    addObject(out, band, o, rect);
            }
        } else {
            // Objects under the cross band repeat once per column of its data
            // set (of the columns this page holds); those right of it follow
            // the table's last column.
            const double left = cross->Left, right = cross->Left + cross->Width;
            double x = 0;
            int column = 0;
            // Walks the cross records from the first but lays out only those in [m_chunkFirst,
            // m_chunkEnd), so Column# and widths keep whole-table numbering. Example: chunk [3, 6)
            // lays out records 3, 4 and 5 as Column# 4 to 6.
            for (crossCursor->First(); !crossCursor->Eof() && column < kMaxCrossColumns && column < m_chunkEnd;
                 crossCursor->Next(), ++column) {
                if (column < m_chunkFirst)
                    continue;
                // k scales the designed cross width to this column's width and x is the column's
                // offset inside the table. Example: design width 20 and column width 30 give k
                // 1.5, so an object 4 mm into the band and 10 mm wide lands 6 mm into the column,
                // 15 mm wide.
                const double w = crossWidth(column), k = w / cross->Width;
                m_layoutScope.Column = column + 1;
                for (const TReportObject &o : band->Objects) {
                    const double mid = o.Rect.center().x();
                    // An object belongs to the cross band when its horizontal centre lies in
                    // [left, right).
                    if (mid >= left && mid < right)
                        addObject(out, band, o,
                                  QRectF(left + x + (o.Rect.left() - left) * k, o.Rect.top(), o.Rect.width() * k, o.Rect.height()));
                }
                x += w;
            }
            m_layoutScope.Column = 0;
            // Objects left of the table are row labels and print with every chunk; those right of
            // it print only with the last chunk, moved right by how much the printed columns
            // exceed the one designed column.
            for (const TReportObject &o : band->Objects) {
                const double mid = o.Rect.center().x();
                if (mid < left)
                    addObject(out, band, o, o.Rect);
                else if (mid >= right && m_lastChunk)
                    addObject(out, band, o, o.Rect.translated(x - cross->Width, 0));
            }
        }
        // Boxes that end at the band's bottom grow with it, so a table's cells stay one row.
        for (TPreparedItem &item : out.Items)
            if (item.Kind == TPreparedKind::Text && std::fabs(item.Rect.bottom() - band->Height) < kEps * 10
                && out.Height > band->Height)
                item.Rect.setBottom(out.Height);
        return out;
    }

    // ---- pages

    double printableWidth() const
    {
        // Paper width less the left and right margins: the width the band objects are designed
        // against.
        return m_page->PaperSize().width() - m_page->Margins.left() - m_page->Margins.right();
    }

    // These kinds span the page; every other kind runs in columns and may repeat across the cross
    // table.
    bool fullWidth(const TReportBand *band) const
    {
        switch (band->Kind) {
        case TBandKind::ReportTitle:
        case TBandKind::ReportSummary:
        case TBandKind::PageHeader:
        case TBandKind::PageFooter:
            return true;
        default:
            return false;
        }
    }

    // Closes any open page, then starts one unless stopped or at MaxPages. Footers are made first
    // so their height is kept free at the bottom, then the title (first page of a chunk only), the
    // page headers and any repeated header.
    void openPage()
    {
        if (m_pageOpen)
            finishPage();
        if (m_stopped)
            return;
        // Example: with MaxPages 20000 the attempt to open page 20001 reports once and sets
        // m_stopped, after which walk() and place() do nothing.
        if (int(m_out.Pages.size()) >= m_options.MaxPages) {
            problem(nullptr, nullptr, TranslateFormat(u"в отчете больше %d страниц; остальные пропущены", {m_options.MaxPages}));
            m_stopped = true;
            return;
        }
        const TReportPage &p = *m_page;
        TPreparedPage page;
        page.Size = p.PaperSize();
        m_out.Pages.push_back(std::move(page));
        m_pageOpen = true;
        m_column = 0;
        double footer = 0;
        m_footers.clear();
        for (const TReportBand *b : m_structure.PageFooters) {
            m_footers.push_back(makeBand(b));
            footer += m_footers.back().Height;
        }
        // m_bottom is the lowest y a band may reach, just above the footers.
        m_bottom = p.PaperSize().height() - p.Margins.bottom() - footer;
        m_y = p.Margins.top();
        // The report's title comes first on its first page, the page header under it.
        if (std::exchange(m_titlePending, false))
            for (const TReportBand *b : m_structure.Titles) {
                TBandOut out = makeBand(b);
                put(out, p.Margins.left());
            }
        for (const TReportBand *b : m_structure.PageHeaders) {
            TBandOut out = makeBand(b);
            put(out, p.Margins.left());
        }
        // Columns start below the page headers, and m_maxY starts there too so a later full-width
        // band goes below the tallest column.
        m_columnTop = m_y;
        m_maxY = m_y;
        m_atTop = true;
        putRepeatedHeader();
    }

    /// A header that repeats goes on top of each page and column its data runs onto.
    void putRepeatedHeader()
    {
        // m_repeatHeader is set only while runMaster walks a group whose header has Repeat; it is
        // put directly, not through place(), so it cannot itself move to another column.
        if (!m_repeatHeader || !m_pageOpen)
            return;
        TBandOut out = makeBand(m_repeatHeader);
        put(out, columnLeft());
    }

    void finishPage()
    {
        if (!m_pageOpen)
            return;
        // Footers are made when the page opens (their texts may use [Page]),
        // and stand at the bottom whatever the page holds.
        double y = m_page->PaperSize().height() - m_page->Margins.bottom();
        // Footers are stacked up from the bottom margin: y first drops by their total height, then
        // each is put below the one before; m_y is set for each and the page closes right after.
        for (auto it = m_footers.rbegin(); it != m_footers.rend(); ++it)
            y -= it->Height;
        for (TBandOut &f : m_footers) {
            m_y = y;
            put(f, m_page->Margins.left());
            y += f.Height;
        }
        m_footers.clear();
        m_pageOpen = false;
    }

    void put(TBandOut &out, double x)
    {
        // With no open page, as after stopping, the items are dropped. Otherwise they move onto
        // the last page at x and m_y, m_y advances by the band's height and m_maxY keeps the
        // lowest point over all columns.
        if (!m_pageOpen) {
            out.Items.clear();
            return;
        }
        std::vector<TPreparedItem> &items = m_out.Pages.back().Items;
        for (TPreparedItem &item : out.Items) {
            item.Rect.translate(x, m_y);
            items.push_back(std::move(item));
        }
        out.Items.clear();
        m_y += out.Height;
        m_maxY = std::max(m_maxY, m_y);
    }

    double columnLeft() const
    {
        // Example: left margin 10, column width 90, gap 10 and m_column 1 give 110.
        return m_page->Margins.left() + m_column * (m_page->ColumnWidth() + m_page->ColumnGap);
    }

    void nextColumn()
    {
        // A column count below 1 counts as one, so a single-column page goes straight to a new
        // page.
        if (m_column + 1 < std::max(1, m_page->Columns)) {
            ++m_column;
            m_y = m_columnTop;
            m_atTop = true;
            putRepeatedHeader();
        } else {
            openPage();
        }
    }

    bool fits(double height) const
    {
        // The tolerance lets a band that ends exactly at m_bottom still fit.
        return m_y + height <= m_bottom + kEps;
    }

    void place(TBandOut &out)
    {
        if (m_stopped)
            return;
        // A band at the top of a column already starts fresh, so StartNewPage opens no empty page
        // there.
        if (out.Band->StartNewPage && !m_atTop)
            openPage();
        if (fullWidth(out.Band)) {
            if (m_column > 0) { // a full-width band goes below every column
                m_column = 0;
                m_y = m_maxY;
            }
            // A band too tall for the room is still put when at the top, so an oversized band runs
            // past the bottom rather than opening pages without end.
            if (!fits(out.Height) && !m_atTop)
                openPage();
            put(out, m_page->Margins.left());
            m_columnTop = m_y; // columns after a full-width band start below it
        } else {
            // Same rule as above for column bands: at the top of a column the band is put even if
            // it does not fit.
            if (!fits(out.Height) && !m_atTop)
                nextColumn();
            put(out, columnLeft());
        }
        m_atTop = false;
    }

    void placeBlock(std::vector<TBandOut> &block, bool keepTogether)
    {
        // With keepTogether the whole record, details included, moves on when it would not fit;
        // each band is then placed on its own and may still break if the block is taller than a
        // column.
        if (keepTogether && !m_atTop) {
            double total = 0;
            for (const TBandOut &b : block)
                total += b.Height;
            if (!fits(total))
                nextColumn();
        }
        for (TBandOut &b : block)
            place(b);
    }

    // Prints the master header, then per record: changed groups, the data band and each detail
    // group with its own walk; all bands of one record form one block. Open groups close at the
    // end, then the master footer, and the repeated header is cleared.
    void runMaster(const TMasterGroup &g)
    {
        if (g.Header) {
            TBandOut out = makeBand(g.Header);
            place(out);
            if (g.Header->Repeat)
                m_repeatHeader = g.Header;
        }
        // Holds the last expanded Condition of each group header, outermost first.
        std::vector<QString> groupValues(g.GroupHeaders.size());
        bool anyRecord = false;
        auto closeGroups = [&](size_t from) {
            // Footers of the inner groups first, as they close.
            for (size_t k = g.GroupFooters.size(); k-- > from;) {
                TBandOut out = makeBand(g.GroupFooters[k]);
                place(out);
            }
        };
        walk(g.Data, g.Data->DataSet, [&] {
            // Groups: a changed condition closes that group and those inside it.
            size_t changed = g.GroupHeaders.size();
            for (size_t k = 0; k < g.GroupHeaders.size(); ++k) {
                const QString v = expand(g.GroupHeaders[k], nullptr, g.GroupHeaders[k]->Condition);
                // changed is the outermost group whose value differs, and every group counts as
                // changed on the first record. Example with groups Region and City over (A,X),
                // (A,Y), (B,Y): the second record closes and reopens City only, the third closes
                // and reopens both.
                if (changed == g.GroupHeaders.size() && (!anyRecord || v != groupValues[k]))
                    changed = k;
                groupValues[k] = v;
            }
            std::vector<TBandOut> block;
            if (changed < g.GroupHeaders.size()) {
                if (anyRecord)
                    closeGroups(changed);
                for (size_t k = changed; k < g.GroupHeaders.size(); ++k)
                    block.push_back(makeBand(g.GroupHeaders[k]));
            }
            anyRecord = true;
            // KeepTogether is evaluated with the cursor on the current record.
            const bool keep = condition(g.Data, g.Data->KeepTogether);
            // The row is passed to the expressions before the data band is made from it.
            dataRow(g.Data, true);
            block.push_back(makeBand(g.Data));
            for (const TDetailGroup &d : g.Details) {
                if (d.Header)
                    block.push_back(makeBand(d.Header));
                walk(d.Data, d.Data->DataSet, [&] {
                    dataRow(d.Data, false);
                    block.push_back(makeBand(d.Data));
                });
                if (d.Footer)
                    block.push_back(makeBand(d.Footer));
            }
            // All bands of the record are made first, then placed together as one block.
            placeBlock(block, keep);
        });
        // With no record, no group header or footer prints, while the master header and footer
        // still do.
        if (anyRecord)
            closeGroups(0);
        if (g.Footer) {
            TBandOut out = makeBand(g.Footer);
            place(out);
        }
        // Cleared so the next master group does not repeat this header.
        m_repeatHeader = nullptr;
    }

    /// Splits the cross table's columns into the sets that fit the width of a
    /// page (of a column of it); each set prints the whole table's rows again.
    void planCross()
    {
        m_crossWidths.clear();
        // The default is one chunk covering every column, kept when there is no cross table.
        m_chunks.assign(1, {0, INT_MAX});
        const TReportBand *cross = m_structure.Cross;
        bool unknown = false;
        TReportCursor *c = cross && cross->Width > 0 ? cursor(cross, cross->DataSet, &unknown) : nullptr;
        if (!c)
            return;
        int n = 0;
        // The columns are counted by a full pass of the cursor, at most kMaxCrossColumns.
        for (c->First(); !c->Eof() && n < kMaxCrossColumns; c->Next())
            ++n;
        m_crossWidths.assign(size_t(n), cross->Width);
        for (const auto &[index, width] : cross->ColumnWidths) {
            // Negative indexes count from the end. Example with n 5: -1 sets column 4, while -6
            // gives -1 and is ignored.
            const int i = index < 0 ? n + index : index;
            if (i >= 0 && i < n)
                m_crossWidths[size_t(i)] = width;
        }
        // Room for the columns: the band's width less the row labels left of
        // the table and what follows its last column.
        const double right = cross->Left + cross->Width;
        double after = 0;
        for (const TReportBand &b : m_page->Bands)
            if (&b != cross && !fullWidth(&b))
                for (const TReportObject &o : b.Objects)
                    if (o.Rect.center().x() >= right)
                        after = std::max(after, o.Rect.right() - right);
        // The room is the column width less the space left of the table and the widest overhang
        // right of it among the page's column bands.
        const double room = m_page->ColumnWidth() - cross->Left - after;
        m_chunks.clear();
        int first = 0;
        double used = 0;
        for (int i = 0; i < n; ++i) {
            // A column opens a new chunk when it would overflow the room, but each chunk takes at
            // least one column, so a column wider than the room prints alone. Example: room 100
            // and widths 40, 40, 40, 30 give chunks [0, 2) and [2, INT_MAX).
            if (i > first && used + m_crossWidths[size_t(i)] > room + kEps) {
                m_chunks.push_back({first, i});
                first = i;
                used = 0;
            }
            used += m_crossWidths[size_t(i)];
        }
        // The last chunk ends at INT_MAX, so makeBand's loop runs to the cursor's end.
        m_chunks.push_back({first, INT_MAX});
    }

    // ---- totals

    /// Each form page counts its totals (SUM, COUNT) afresh over its own rows.
    void startTotals()
    {
        // Aggregates are reset, then every band condition and every object text, category and
        // value of the current form page is scanned for them.
        m_expr.ResetAggregates();
        for (const TReportBand &b : m_page->Bands) {
            m_expr.FindAggregates(b.Condition);
            for (const TReportObject &o : b.Objects)
                for (const QString *text : {&o.Text, &o.Category, &o.Value})
                    m_expr.FindAggregates(*text);
        }
    }

    void dataRow(const TReportBand *band, bool master)
    {
        // Passes the band's name and whether it is a master band; an error that comes back is
        // reported against the band.
        const QString error = m_expr.DataRow(band->Name, master);
        if (!error.isEmpty())
            problem(band, nullptr, error);
    }

    void runPage(int index)
    {
        m_page = &m_form.Pages[size_t(index)];
        // The structure points into the page's bands, so the form must stay unchanged while the
        // layout runs.
        m_structure = Structure(*m_page);
        planCross();
        // A table wider than the page prints its rows once per set of columns,
        // each set from a new page: the title before the first, the summary
        // after the last.
        for (size_t k = 0; k < m_chunks.size() && !m_stopped; ++k) {
            // Each chunk lays out every master group again, starting from a new page.
            m_chunkFirst = m_chunks[k].first;
            m_chunkEnd = m_chunks[k].second;
            m_lastChunk = k + 1 == m_chunks.size();
            // The title prints only before the first chunk; the summary prints only after the
            // last.
            m_titlePending = k == 0;
            // Every set prints the rows again: the totals count them once.
            startTotals();
            openPage();
            for (const TMasterGroup &g : m_structure.Masters)
                runMaster(g);
            if (m_lastChunk)
                for (const TReportBand *b : m_structure.Summaries) {
                    TBandOut out = makeBand(b);
                    place(out);
                }
            finishPage();
        }
        // Restored to print every column, so nothing outside the chunk loop limits the cross
        // table.
        m_chunkFirst = 0;
        m_chunkEnd = INT_MAX;
        m_lastChunk = true;
    }

    const TReportForm &m_form;
    TReportScope &m_scope;
    TLayoutScope m_layoutScope;
    TReportExpressions m_expr;
    QStringList *m_problems;
    TPrepareOptions m_options;
    QString m_pictureFolder;
    QHash<QString, QImage> m_pictures;
    // Every problem text reported so far, including those beyond the cap, used to drop repeats.
    QSet<QString> m_reported;
    TPreparedReport m_out;

    const TReportPage *m_page = nullptr;
    TPageStructure m_structure;
    std::vector<TBandOut> m_footers;
    const TReportBand *m_repeatHeader = nullptr;
    std::vector<double> m_crossWidths;            // every column of the cross table
    std::vector<std::pair<int, int>> m_chunks;   // the columns each run of the page prints: [first, end)
    int m_chunkFirst = 0;
    int m_chunkEnd = INT_MAX;
    bool m_lastChunk = true;
    // Whether the last page in m_out still takes bands.
    bool m_pageOpen = false;
    bool m_titlePending = false;
    // Set once MaxPages is reached; the page loop, walk() and place() all end on it.
    bool m_stopped = false;
    // True while nothing has been placed in the current column since it started.
    bool m_atTop = true;
    int m_column = 0;
    // The next free y on the current page in mm, measured from the paper's top.
    double m_y = 0;
    // The y where each column of the current page starts.
    double m_columnTop = 0;
    // The lowest y reached in any column of the current page.
    double m_maxY = 0;
    double m_bottom = 0;
};

} // namespace

TPreparedReport PrepareReport(const TReportForm &form, TReportScope &scope, QStringList *problems,
                              const TPrepareOptions &options)
{
    // Without a GUI application there are no fonts to measure with; say so
    // instead of failing deep inside the font system.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        // This message is appended directly, outside the cap and the deduplication of problem().
        if (problems)
            problems->append(u"\"%1\": reports are laid out only in a program with a GUI application"_s.arg(form.FileName));
        return {};
    }
    // A fresh TLayout per call, so no state carries from one report to the next.
    return TLayout(form, scope, problems, options).Run();
}

} // namespace spotrel
