// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
// The report engine: an air certificate of about 18,000 airings (a client with
// 50 airings a day over a year) and a month's grid of 48 blocks a day, laid
// out and written to PDF. "pages_per_s" counts report pages; the Raw cases draw
// the same text lines with QPdfWriter and no layout at all, the limit the
// engine is measured against (goal: within 3x). SPOTREL_BENCH_PDF=DIR keeps
// the PDFs for a look.
#include "reports/reportengine.h"

#include "foundations/textcodec.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QDate>
#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <map>

using namespace spotrel;
using namespace Qt::StringLiterals;

namespace {

// Each cursor walks rows by index up to the count its Count function gives; Eof asks Count on
// every call, so a count that depends on another cursor follows that cursor as it moves.
class TCursor : public TReportCursor
{
public:
    std::function<int()> Count;
    int Index = 0;
    void First() override { Index = 0; }
    void Next() override { ++Index; }
    bool Eof() const override { return Index >= Count(); }
};

/// Synthetic data shaped like the real report data: rows of airings, and
/// days of blocks with their entries.
class TBenchScope : public TReportScope
{
public:
    TBenchScope()
    {
        // Keys are lower case because Cursor lowers the name it is asked for: the forms' dataSet
        // names "Rows", "MasterDataSet" and "DetailDataSet" all match these, and any other name
        // gets null.
        m_cursors[u"rows"_s].Count = [] { return kAirings; };
        m_cursors[u"masterdataset"_s].Count = [] { return kBlocks; };
        // Entries per block follow the block cursor: 4 + Index % 5 gives 4 to 8 (block 0 has 4,
        // block 3 has 7, block 5 has 4 again).
        m_cursors[u"detaildataset"_s].Count = [this] { return 4 + m_cursors[u"masterdataset"_s].Index % 5; };
    }

    // 18,250 airing rows; the blocks are 1,440, thirty days of 48.
    static constexpr int kAirings = 50 * 365;
    static constexpr int kBlocks = 30 * 48;

    TReportCursor *Cursor(const QString &name) override
    {
        const auto it = m_cursors.find(name.toLower());
        return it == m_cursors.end() ? nullptr : &it->second;
    }

    // Every value is computed from where the three cursors stand at the moment of the call, so the
    // engine sees data that changes as it moves them; names the scope does not know give an empty
    // optional.
    std::optional<QVariant> Variable(const QString &name) override
    {
        const int row = m_cursors[u"rows"_s].Index;
        const int block = m_cursors[u"masterdataset"_s].Index;
        const int entry = m_cursors[u"detaildataset"_s].Index;
        const QString n = name.toLower();
        if (n == "card_date"_L1)
            return QDate(2026, 1, 1).addDays(row / 50).toString(u"dd.MM.yyyy"_s);
        if (n == "card_time"_L1)
            return u"%1:%2"_s.arg(6 + row % 50 / 3, 2, 10, QChar(u'0')).arg(row % 3 * 20, 2, 10, QChar(u'0'));
        if (n == "card_name"_L1)
            return u"Весенняя распродажа в салоне «Мебель-Сити»"_s;
        if (n == "card_length"_L1)
            return u"00:00:30"_s;
        if (n == "firm_name"_L1)
            return u"ООО «Торговый дом Северный»"_s;
        if (n == "radio_name"_L1)
            return u"Радио Волна 101,7 FM"_s;
        if (n == "current_day"_L1)
            return QDate(2026, 12, 1).addDays(block / 48);
        if (n == "block_starttime"_L1)
            return u"%1:%2:00"_s.arg(block % 48 / 2, 2, 10, QChar(u'0')).arg(block % 2 * 30, 2, 10, QChar(u'0'));
        if (n == "block_length"_L1)
            return u"00:03:%1"_s.arg(10 + block % 40);
        if (n == "file_starttime"_L1)
            return u"%1:%2:%3"_s.arg(block % 48 / 2, 2, 10, QChar(u'0')).arg(block % 2 * 30, 2, 10, QChar(u'0')).arg(entry * 30 % 60, 2, 10, QChar(u'0'));
        if (n == "file_name"_L1)
            return u"Ролик №%1 — Автосалон «Восток», скидки до 30%"_s.arg(block * 7 + entry);
        // Entries 0 to 7 give 15 to 50 seconds, always two digits.
        if (n == "file_length"_L1)
            return u"00:00:%1"_s.arg(15 + entry * 5);
        // This is what the grid's keepTogether="[DoNotWrap]" reads.
        if (n == "donotwrap"_L1)
            return true;
        return std::nullopt;
    }

    // The scope supplies no functions of its own; every call gets an empty optional.
    std::optional<QVariant> Call(const QString &, const QStringList &, const std::function<QVariant(const QString &)> &) override
    {
        return std::nullopt;
    }

    QImage Logo() const override { return {}; }

private:
    std::map<QString, TCursor> m_cursors;
};

TReportForm Form(const QString &xml)
{
    TReportForm form;
    QString error;
    // The form text is turned into CP1251 bytes before parsing; a form that fails to parse ends
    // the whole run with the parser's message.
    if (!ParseReportForm(ToCp1251(xml), u"bench.frf"_s, &form, &error)) {
        std::fprintf(stderr, "reports_bench: %s\n", qPrintable(error));
        std::exit(1);
    }
    return form;
}

const TReportForm &CertificateForm()
{
    // Parsed once, on first use; later calls return the same form. The A4 page less margins of 15
    // and 10 leaves 185 mm, the width of the title lines and of the four columns 25 + 20 + 115 +
    // 25.
    static const TReportForm form = Form(uR"(<ReportForm version="1">
<Page name="Page1" width="210" height="297" left="15" top="10" right="10" bottom="10">
 <Band name="Title" kind="ReportTitle" height="30">
  <Text left="0" top="0" width="185" height="8" size="14" bold="true" align="center">Эфирная справка</Text>
  <Text left="0" top="10" width="185" height="6">[Radio_Name] подтверждает выход в эфир роликов заказчика</Text>
  <Text left="0" top="16" width="185" height="6" bold="true">[Firm_Name]</Text>
 </Band>
 <Band name="Head" kind="PageHeader" height="7">
  <Text left="0" width="25" height="7" frame="all" bold="true" align="center" valign="center">Дата</Text>
  <Text left="25" width="20" height="7" frame="all" bold="true" align="center" valign="center">Время</Text>
  <Text left="45" width="115" height="7" frame="all" bold="true" valign="center">Ролик</Text>
  <Text left="160" width="25" height="7" frame="all" bold="true" align="center" valign="center">Длина</Text>
 </Band>
 <Band name="MasterData" kind="MasterData" dataSet="Rows" height="5">
  <Text left="0" width="25" height="5" frame="all" size="9" align="center">[Card_Date]</Text>
  <Text left="25" width="20" height="5" frame="all" size="9" align="center">[Card_Time]</Text>
  <Text left="45" width="115" height="5" frame="all" size="9">[Card_Name]</Text>
  <Text left="160" width="25" height="5" frame="all" size="9" align="center">[Card_Length]</Text>
 </Band>
 <Band name="Foot" kind="PageFooter" height="6">
  <Text left="0" width="185" height="6" size="8" align="right">Страница [Page] из [TotalPages]</Text>
 </Band>
</Page>
</ReportForm>)"_s);
    return form;
}

const TReportForm &GridForm()
{
    // Two columns with a 5 mm gap on the 190 mm printable width: (190 - 5) / 2 = 92.5, the block
    // line's width and that of the entry cells 16 + 62 + 14.5.
    static const TReportForm form = Form(uR"(<ReportForm version="1">
<Page name="Page1" width="210" height="297" left="10" top="10" right="10" bottom="10" columns="2" columnGap="5">
 <Band name="Title" kind="PageHeader" height="8">
  <Text left="0" width="190" height="8" size="12" bold="true" align="center">Рекламная сетка</Text>
 </Band>
 <Band name="MasterData" kind="MasterData" dataSet="MasterDataSet" height="6" keepTogether="[DoNotWrap]">
  <Text left="0" width="92.5" height="6" bold="true" fill="#e0e0e0" frame="all">[FormatDateTime('dd.mm.yyyy', Current_Day)] Блок [Block_StartTime] ([Block_Length])</Text>
 </Band>
 <Band name="DetailData" kind="DetailData" dataSet="DetailDataSet" height="4.5">
  <Text left="0" width="16" height="4.5" size="8">[File_StartTime]</Text>
  <Text left="16" width="62" height="4.5" size="8">[File_Name]</Text>
  <Text left="78" width="14.5" height="4.5" size="8" align="right">[File_Length]</Text>
 </Band>
 <Band name="Foot" kind="PageFooter" height="5">
  <Text left="0" width="190" height="5" size="8" align="center">[Page]</Text>
 </Band>
</Page>
</ReportForm>)"_s);
    return form;
}

/// Writes the report as PDF; SPOTREL_BENCH_PDF keeps it.
void WritePdf(const TPreparedReport &report, const char *name)
{
    // Static, so the temporary folder and each PDF in it last until the process ends; every
    // iteration overwrites the same file name.
    static QTemporaryDir dir;
    const QByteArray keep = qgetenv("SPOTREL_BENCH_PDF");
    const QString folder = keep.isEmpty() ? dir.path() : QString::fromLocal8Bit(keep);
    QString error;
    if (!ExportReportPdf(report, QDir(folder).filePath(QString::fromLatin1(name)), &error)) {
        std::fprintf(stderr, "reports_bench: %s\n", qPrintable(error));
        std::exit(1);
    }
}

void Engine(benchmark::State &state, const TReportForm &form, const char *pdf)
{
    // One scope serves every iteration, so its cursors keep their positions from the previous
    // report.
    TBenchScope scope;
    size_t pages = 0, texts = 0;
    for (auto _ : state) {
        QStringList problems;
        // The timed work is the layout plus the PDF export; the first problem reported skips the
        // case.
        const TPreparedReport report = PrepareReport(form, scope, &problems);
        if (!problems.isEmpty()) {
            state.SkipWithError(qPrintable(problems.first()));
            return;
        }
        WritePdf(report, pdf);
        // Pages and items are those of the last iteration.
        pages = report.Pages.size();
        texts = 0;
        for (const TPreparedPage &p : report.Pages)
            texts += p.Items.size();
    }
    state.counters["pages"] = double(pages);
    state.counters["items"] = double(texts);
    // Pages times iterations as a rate is divided by the elapsed time: 100 pages in 2 iterations
    // over 4 s gives 50.
    state.counters["pages_per_s"] = benchmark::Counter(double(pages) * double(state.iterations()), benchmark::Counter::kIsRate);
}

/// The limit: the same text lines, with the same fonts and frames, drawn
/// straight onto PDF pages: no expressions, no measuring, no page logic.
void Raw(benchmark::State &state, const TReportForm &form)
{
    TBenchScope scope;
    QStringList problems;
    // Laid out once and untimed; only the drawing below is measured, and layout problems are not
    // checked here.
    const TPreparedReport report = PrepareReport(form, scope, &problems);
    for (auto _ : state) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        // At 720 dots per inch, k converts the millimetres of the item rectangles: 1 mm is about
        // 28.35 device units.
        writer.setResolution(720);
        // No margins, so rectangles are placed from the page corner as they come.
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
        QPainter painter(&writer);
        QFont font(u"DejaVu Sans"_s);
        // One font for every item: 90 pixels at 720 dpi is an eighth of an inch, about 9 pt.
        font.setPixelSize(90);
        painter.setFont(font);
        constexpr double k = 720.0 / 25.4;
        for (size_t p = 0; p < report.Pages.size(); ++p) {
            if (p > 0)
                writer.newPage();
            for (const TPreparedItem &item : report.Pages[p].Items) {
                const QRectF r(item.Rect.x() * k, item.Rect.y() * k, item.Rect.width() * k, item.Rect.height() * k);
                // The baseline sits 20 units, about 0.7 mm, above the bottom of the cell.
                painter.drawText(r.bottomLeft() - QPointF(0, 20), item.Text);
                if (item.Frame)
                    painter.drawRect(r);
            }
        }
        // Ending the painter finishes the PDF into the buffer, so its size covers the whole
        // document.
        painter.end();
        benchmark::DoNotOptimize(buffer.data().size());
    }
    state.counters["pages"] = double(report.Pages.size());
    state.counters["pages_per_s"] =
        benchmark::Counter(double(report.Pages.size()) * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_Certificate(benchmark::State &state)
{
    Engine(state, CertificateForm(), "certificate.pdf");
}

void BM_CertificateRaw(benchmark::State &state)
{
    Raw(state, CertificateForm());
}

// The layout alone, with no PDF written: set against BM_Certificate it splits the engine's time
// between layout and writing.
void BM_CertificateLayoutOnly(benchmark::State &state)
{
    TBenchScope scope;
    for (auto _ : state) {
        QStringList problems;
        benchmark::DoNotOptimize(PrepareReport(CertificateForm(), scope, &problems).Pages.size());
    }
}

void BM_MonthGrid(benchmark::State &state)
{
    Engine(state, GridForm(), "grid.pdf");
}

void BM_MonthGridRaw(benchmark::State &state)
{
    Raw(state, GridForm());
}

} // namespace

// Each case runs exactly two iterations.
BENCHMARK(BM_Certificate)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_CertificateRaw)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_CertificateLayoutOnly)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_MonthGrid)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_MonthGridRaw)->Unit(benchmark::kMillisecond)->Iterations(2);

int main(int argc, char **argv)
{
    // Fonts come from a GUI application; no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The application exists for the whole run, before any benchmark lays out text or makes a PDF.
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
