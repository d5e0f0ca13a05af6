// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
// Documents printed to PDF by the command-line tool on the demonstration base,
// read back as text with pdftotext.
#include "foundations/settingsstore.h"
#include "foundations/valueformat.h"
#include "reports/numberwords.h"
#include "reports/reportdata.h"

#include "clirun.h"
#include "testfiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace spotrel {
namespace {

using test::Cli;
using Result = test::CliResult;

// The text layer of @p pdf, page after page, with the layout's blanks.
QString PdfText(const QString &pdf)
{
    // Runs pdftotext with -layout and "-" as the output, so the text comes back on stdout with the
    // columns kept apart by blanks. A start failure, a run past 60 seconds or a nonzero exit all
    // give an empty string, which callers reject with ASSERT_FALSE(text.isEmpty()).
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// "#,##0.00" as the forms print amounts: thousands grouped with a blank, a decimal comma.
QString Amount(double value)
{
    // Formats with two decimals, swaps the point for a comma, then inserts a blank every three
    // digits leftwards from the comma. Example: 1234567.5 gives "1234567,50"; the comma is at
    // index 7, so blanks go at 4 and then 1, giving "1 234 567,50". Each insert shifts only the
    // text to its right, so the next, smaller index is still correct. For negatives the loop stops
    // above index 1, so -123 stays "-123,00" with no blank after the minus sign.
    QString digits = QString::number(value, 'f', 2).replace(u'.', u',');
    for (qsizetype at = digits.indexOf(u',') - 3; at > (value < 0 ? 1 : 0); at -= 3)
        digits.insert(at, u' ');
    return digits;
}

// Each test gets a fresh demonstration base with 40 cards in its own temporary directory, so
// counters and settings changed by one test never reach another.
class ReportPdfTest : public ::testing::Test
{
protected:
    // Holds the base, the PDFs and the copied ini files, all removed when the fixture is
    // destroyed.
    QTemporaryDir tmp;
    // Program directory of the base, passed to every command-line call as --program-dir.
    QString p;

    void SetUp() override
    {
        p = tmp.filePath(QStringLiteral("P"));
        // An ASSERT in SetUp ends the test before its body runs, so no test works on a half-made
        // base.
        ASSERT_EQ(Cli({QStringLiteral("demo"), p, QStringLiteral("--cards"), QStringLiteral("40")}).Code, 0);
    }

    Result Report(const QStringList &args)
    {
        // The first element of args is the form's numeric code, and the options for that form
        // follow it.
        return Cli(QStringList{QStringLiteral("--program-dir"), p, QStringLiteral("report")} + args);
    }

    // The first card of the base with its prices as "price" computes them,
    // written into the card so that the bill and the tool agree on one card.
    QString PricedCard(QHash<QString, double> *values)
    {
        // The card files are sorted by name so that "first" is the same card on every run and in
        // every call within a test.
        const QStringList cards = QDir(p + QStringLiteral("/Ads")).entryList({QStringLiteral("*.card")}, QDir::Files,
                                                                           QDir::Name);
        // Callers assert that the result is not empty, so a base with no cards fails the test at
        // that point.
        if (cards.isEmpty())
            return QString();
        const QString card = p + QStringLiteral("/Ads/") + cards.first();
        // With --write the computed prices are stored in the card file, so later reports read the
        // same figures as those parsed below.
        const Result price = Cli({QStringLiteral("--program-dir"), p, QStringLiteral("price"), card,
                                  QStringLiteral("--write")});
        EXPECT_EQ(price.Code, 0) << price.Err.toStdString();
        // Output is read as whitespace-separated name=value tokens; for example "Total=1500"
        // becomes key Total with 1500. Tokens with no '=' or an unparseable value are skipped. The
        // hash is never cleared here, so a key missing from a later run keeps its old value.
        for (const QString &field : price.Out.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
            const QString name = field.section(u'=', 0, 0);
            if (const auto v = TextToFloat(field.section(u'=', 1)); v && field.contains(u'='))
                values->insert(name, *v);
        }
        return card;
    }

    // Sets @p key of the card file to @p value, as the card editor would.
    void SetCardField(const QString &card, const QString &key, const QString &value)
    {
        // Card files use CRLF line ends; the lines are rejoined with the same separator so the
        // rest of the file is written back unchanged.
        QStringList lines = test::FileText(card).split(QStringLiteral("\r\n"));
        bool found = false;
        for (QString &line : lines)
            if (line.startsWith(key + u'=')) {
                line = key + u'=' + value;
                found = true;
            }
        // A failed ASSERT here only leaves this helper; the calling test keeps running, but the
        // failure is still recorded.
        ASSERT_TRUE(found) << key.toStdString();
        test::PutText(card, lines.join(QStringLiteral("\r\n")));
    }

    // The lines of a time list: an air date, then its times.
    static qsizetype TimeListLines(const QString &text)
    {
        // A time-list line starts with a date dd.MM.yyyy, then a time hh:mm, and then either a
        // comma or the end of the line. With MultilineOption, ^ and $ apply to each line, so
        // "05.03.2026 10:15, 12:40" counts as one line.
        static const QRegularExpression line(QStringLiteral("^\\s*\\d\\d\\.\\d\\d\\.\\d{4}\\s+\\d\\d:\\d\\d(,|\\s*$)"),
                                             QRegularExpression::MultilineOption);
        qsizetype n = 0;
        for (auto it = line.globalMatch(text); it.hasNext(); it.next())
            ++n;
        return n;
    }

    // The program's settings file inside the base; tests edit it or copy it before a run.
    QString Settings() const { return p + QStringLiteral("/Ini/SpotrelSet.ini"); }
};

TEST_F(ReportPdfTest, BillPrintsTheCardsAmountsInFiguresAndWords)
{
    QHash<QString, double> values;
    const QString card = PricedCard(&values);
    ASSERT_FALSE(card.isEmpty());
    // "price" must print a Total token, or no amount can be checked.
    ASSERT_TRUE(values.contains(QStringLiteral("Total")));
    const double total = values.value(QStringLiteral("Total"));
    const double tax = values.value(QStringLiteral("Tax"));
    ASSERT_GT(total, 0);

    const QString pdf = tmp.filePath(QStringLiteral("bill.pdf"));
    // Form 41 is run with --number 0 and a fixed --doc-date, so the heading text is known exactly.
    const Result made = Report({QStringLiteral("41"), QStringLiteral("--pdf"), pdf, QStringLiteral("--card"), card,
                                QStringLiteral("--number"), QStringLiteral("0"), QStringLiteral("--doc-date"),
                                QStringLiteral("2026-03-05")});
    ASSERT_EQ(made.Code, 0) << made.Err.toStdString();
    EXPECT_FALSE(made.Err.contains(QStringLiteral("report: "))) << made.Err.toStdString(); // every name is known
    const QString text = PdfText(pdf);
    ASSERT_FALSE(text.isEmpty());
    // A number 0 prints 1; the date is the document's.
    EXPECT_TRUE(text.contains(QStringLiteral("СЧЕТ НА ОПЛАТУ № 1 от 05.03.2026"))) << text.toStdString();
    // Amount reproduces the form's number format, so a plain substring search finds the printed
    // figure.
    EXPECT_TRUE(text.contains(Amount(total))) << Amount(total).toStdString() << "\n" << text.toStdString();
    EXPECT_TRUE(text.contains(Amount(tax))) << text.toStdString();
    // simplified() turns the layout's runs of blanks and line breaks into single spaces, so the
    // phrase in words matches even when it wraps across lines.
    const QString words = MoneyWholeInWords(total, 0) + QStringLiteral(" руб. ") + MoneyCentsText(total)
                          + QStringLiteral(" коп.");
    EXPECT_TRUE(text.simplified().contains(words)) << words.toStdString() << "\n" << text.toStdString();

    // The counter moved on: the next bill is number 2.
    const QString next = tmp.filePath(QStringLiteral("next.pdf"));
    // This run has no --number, so the bill takes the next value of the stored counter.
    ASSERT_EQ(Report({QStringLiteral("41"), QStringLiteral("--pdf"), next, QStringLiteral("--card"), card}).Code, 0);
    EXPECT_TRUE(PdfText(next).contains(QStringLiteral("СЧЕТ НА ОПЛАТУ № 2")));
}

TEST_F(ReportPdfTest, StatementsEndWithTheTotalsOfTheirLines)
{
    const QDate today = QDate::currentDate();
    const QString from = today.addDays(-10).toString(QStringLiteral("yyyy-MM-dd"));
    const QString to = today.addDays(20).toString(QStringLiteral("yyyy-MM-dd"));
    // Matches amounts in Amount's format, with an optional minus, blank-grouped thousands and a
    // comma before two decimals; value reverses it, turning "1 234,50" into 1234.5.
    const QRegularExpression amount(QStringLiteral("-?\\d{1,3}(?: \\d{3})*,\\d\\d"));
    const auto value = [](QString text) { return text.remove(u' ').replace(u',', u'.').toDouble(); };
    for (const int code : {61, 62}) {
        SCOPED_TRACE(code);
        const QString pdf = tmp.filePath(QStringLiteral("s%1.pdf").arg(code));
        const Result made = Report({QString::number(code), QStringLiteral("--pdf"), pdf, QStringLiteral("--from"), from,
                                    QStringLiteral("--to"), to});
        ASSERT_EQ(made.Code, 0) << made.Err.toStdString();
        EXPECT_FALSE(made.Err.contains(QStringLiteral("report: "))) << made.Err.toStdString();
        // The table's lines carry four amounts (sales, bank, cash, barter); "Итого" their sums.
        double sums[4] = {};
        int lines = 0;
        QStringList totals;
        for (const QString &line : PdfText(pdf).split(u'\n')) {
            QStringList found;
            for (auto it = amount.globalMatch(line); it.hasNext();)
                found << it.next().captured();
            // Only lines with exactly four amounts are treated as table rows; headings, dates and
            // the chart's text are skipped.
            if (found.size() != 4)
                continue;
            // The "Итого" line is kept apart and not added to the sums; if there are several, the
            // last one is kept.
            if (line.trimmed().startsWith(QStringLiteral("Итого"))) {
                totals = found;
                continue;
            }
            ++lines;
            for (int i = 0; i < 4; ++i)
                sums[i] += value(found[i]);
        }
        ASSERT_GT(lines, 0);
        ASSERT_EQ(totals.size(), 4) << "no totals line";
        EXPECT_GT(value(totals[0]), 0);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(value(totals[i]), sums[i], 0.005 * lines) << i; // each line rounded on its own
    }
}

TEST_F(ReportPdfTest, EveryFormOfTheCatalogueIsMadeWithoutUnknownNames)
{
    QHash<QString, double> values;
    const QString card = PricedCard(&values);
    ASSERT_FALSE(card.isEmpty());
    const QDate today = QDate::currentDate();
    const QString day = today.toString(QStringLiteral("yyyy-MM-dd"));
    const QString from = today.addDays(-30).toString(QStringLiteral("yyyy-MM-dd"));
    const QString to = today.addDays(60).toString(QStringLiteral("yyyy-MM-dd"));
    const QStringList withCard{QStringLiteral("--card"), card};
    struct Case
    {
        int code;
        QStringList args;
    };
    // Each form code comes with the options it needs: a day and a column count for the grids, a
    // card for the card-based forms, a section for 33 and 35, and a period for 61 to 63.
    const QList<Case> cases = {
        // The grids in columns: an object that does not fit its column is named as a problem.
        {11, {QStringLiteral("--date"), day, QStringLiteral("--columns"), QStringLiteral("4")}},
        {12, {QStringLiteral("--date"), day, QStringLiteral("--columns"), QStringLiteral("2")}},
        {13, {QStringLiteral("--date"), day, QStringLiteral("--columns"), QStringLiteral("3")}}, {21, {QStringLiteral("--date"), day}},
        {22, {QStringLiteral("--date"), day}}, {31, withCard},
        {36, withCard}, {41, withCard}, {42, withCard}, {43, withCard}, {51, withCard}, {52, withCard},
        {53, withCard}, {54, withCard}, {55, withCard},
        {33, {QStringLiteral("--section"), QStringLiteral("?")}}, {35, {QStringLiteral("--section"), QStringLiteral("?")}},
        {61, {QStringLiteral("--from"), from, QStringLiteral("--to"), to}},
        {62, {QStringLiteral("--from"), from, QStringLiteral("--to"), to}},
        {63, {QStringLiteral("--from"), day, QStringLiteral("--to"), day}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        const QString pdf = tmp.filePath(QStringLiteral("r%1.pdf").arg(c.code));
        const Result made = Report(QStringList{QString::number(c.code), QStringLiteral("--pdf"), pdf} + c.args);
        ASSERT_EQ(made.Code, 0) << made.Err.toStdString();
        EXPECT_FALSE(made.Err.contains(QStringLiteral("report: "))) << made.Err.toStdString();
        // A PDF with no text layer fails this check as well as a missing file, since PdfText
        // returns empty in both cases.
        EXPECT_FALSE(PdfText(pdf).trimmed().isEmpty());
    }
    // Free time over 60 days: a table wider than the page keeps every day.
    const QString wide = tmp.filePath(QStringLiteral("r63wide.pdf"));
    // The period runs from today to today plus 59, so it covers 60 days inclusive. Each day's
    // dd.MM label must appear somewhere in the text.
    ASSERT_EQ(Report({QStringLiteral("63"), QStringLiteral("--pdf"), wide, QStringLiteral("--from"), day, QStringLiteral("--to"),
                      today.addDays(59).toString(QStringLiteral("yyyy-MM-dd"))})
                  .Code,
              0);
    const QString wideText = PdfText(wide);
    for (int d = 0; d < 60; ++d)
        EXPECT_TRUE(wideText.contains(today.addDays(d).toString(QStringLiteral("dd.MM")))) << d;
    // A kind without data says so and writes nothing.
    const QString none = tmp.filePath(QStringLiteral("none.pdf"));
    // No client has this name, so form 32 has nothing to print; the run must exit with code 1 and
    // create no file.
    const Result empty = Report({QStringLiteral("32"), QStringLiteral("--pdf"), none, QStringLiteral("--client"),
                                 QStringLiteral("no such client")});
    EXPECT_EQ(empty.Code, 1);
    EXPECT_FALSE(QFileInfo::exists(none));
}

TEST_F(ReportPdfTest, InvoiceTakesThePriceAfterDiscountAndTheSettingsRate)
{
    // An advertising tax on the card besides the VAT: total less VAT is no base.
    TIniFile32 ini(Settings());
    ASSERT_TRUE(ini.LoadError().isEmpty());
    ini.WriteString(u"Spotrel", u"Tax_Advert_Value", QStringLiteral("5"));
    ASSERT_TRUE(ini.UpdateFile());
    QHash<QString, double> values;
    const QString card = PricedCard(&values);
    ASSERT_FALSE(card.isEmpty());
    SetCardField(card, QStringLiteral("UseTax"), QStringLiteral("TRUE"));
    SetCardField(card, QStringLiteral("UseTax2"), QStringLiteral("TRUE"));
    // PricedCard only inserts into the hash, so old keys are cleared before the card is priced
    // again with both taxes on.
    values.clear();
    ASSERT_FALSE(PricedCard(&values).isEmpty());
    const double base = values.value(QStringLiteral("PriceDisc"));
    const double vat = values.value(QStringLiteral("Tax"));
    const double total = values.value(QStringLiteral("Total"));
    ASSERT_GT(values.value(QStringLiteral("Tax2")), 0);
    // The VAT must be 20% of the discounted price, within half a cent; the invoice rows below
    // depend on that.
    ASSERT_NEAR(vat, base * 0.2, 0.005);

    // Takes the text after "\r\nFirm=" up to the next line break, so the Firm line must not be the
    // first line of the card.
    const QString firm = test::FileText(card).section(QStringLiteral("\r\nFirm="), 1).section(QStringLiteral("\r\n"), 0, 0);
    ASSERT_FALSE(firm.isEmpty());
    // The same invoice row is checked on form 42, selected by card, and on form 45, selected by
    // the card's client.
    for (const auto &[code, args] : {std::pair{42, QStringList{QStringLiteral("--card"), card}},
                                     std::pair{45, QStringList{QStringLiteral("--client"), firm}}}) {
        SCOPED_TRACE(code);
        const QString pdf = tmp.filePath(QStringLiteral("invoice%1.pdf").arg(code));
        const Result made = Report(QStringList{QString::number(code), QStringLiteral("--pdf"), pdf} + args);
        ASSERT_EQ(made.Code, 0) << made.Err.toStdString();
        const QString text = PdfText(pdf);
        // One line of the table: base, rate, VAT, total.
        const QRegularExpression row(QRegularExpression::escape(Amount(base)) + QStringLiteral("\\s+20%\\s+")
                                     + QRegularExpression::escape(Amount(vat)) + QStringLiteral("\\s+")
                                     + QRegularExpression::escape(Amount(total)));
        EXPECT_TRUE(text.contains(row)) << text.toStdString();
        // Because of Tax2, total minus VAT is not the discounted price, so that figure must not be
        // printed as the base.
        EXPECT_FALSE(text.contains(Amount(total - vat))) << text.toStdString();
    }

    // Production alone is called so, not "production and airing".
    SetCardField(card, QStringLiteral("PriceCreate"), QStringLiteral("1000"));
    ASSERT_FALSE(PricedCard(&values).isEmpty());
    const QString pdf = tmp.filePath(QStringLiteral("production.pdf"));
    const Result made = Report({QStringLiteral("42"), QStringLiteral("--pdf"), pdf, QStringLiteral("--card"), card,
                                QStringLiteral("--price"), QStringLiteral("production")});
    ASSERT_EQ(made.Code, 0) << made.Err.toStdString();
    const QString text = PdfText(pdf).simplified();
    EXPECT_TRUE(text.contains(QStringLiteral("Изготовление рекламного ролика"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Изготовление и прокат"))) << text.toStdString();
    // Example: 1000 prints as "1 000,00" and its 20% VAT as "200,00", and simplified() leaves one
    // blank between the columns.
    EXPECT_TRUE(text.contains(Amount(1000) + QStringLiteral(" 20% ") + Amount(200))) << text.toStdString();
}

TEST_F(ReportPdfTest, CommandLineOptionsApplyToTheirOwnDocumentOnly)
{
    QHash<QString, double> values;
    const QString card = PricedCard(&values);
    ASSERT_FALSE(card.isEmpty());
    const double total = values.value(QStringLiteral("Total"));
    ASSERT_GT(total, 0);
    const QString before = tmp.filePath(QStringLiteral("before.ini"));
    // A copy of the settings taken before the run, so every Export key can be compared afterwards.
    ASSERT_TRUE(QFile::copy(Settings(), before));
    const QString paid = tmp.filePath(QStringLiteral("paid.pdf"));
    ASSERT_EQ(Report({QStringLiteral("43"), QStringLiteral("--pdf"), paid, QStringLiteral("--card"), card,
                      QStringLiteral("--price"), QStringLiteral("payment"), QStringLiteral("--debet"),
                      QStringLiteral("50"), QStringLiteral("--no-price"), QStringLiteral("--time-list"),
                      QStringLiteral("none"), QStringLiteral("--names-only")})
                  .Code,
              0);
    // Of the wizard's options only the counter moved.
    const TIniFile32 was(before), is(Settings());
    // The union of the keys in both files, so a key added or removed by the run is also compared.
    // The "-" default makes a missing key differ from any value that is present.
    QStringList keys = was.ReadSection(QStringLiteral("Export")) + is.ReadSection(QStringLiteral("Export"));
    keys.removeDuplicates();
    for (const QString &key : std::as_const(keys)) {
        // Counter keys are expected to change on every printed document, so they are left out of
        // the comparison.
        if (!CounterKeys().contains(key)) {
            EXPECT_EQ(is.ReadString(u"Export", key, QStringLiteral("-")), was.ReadString(u"Export", key, QStringLiteral("-")))
                << key.toStdString();
        }
    }
    EXPECT_EQ(is.ReadString(u"Export", u"Bill_Cash", QString()), QStringLiteral("2"));

    // The next bill is priced on the airing again, not on the payment.
    const QString bill = tmp.filePath(QStringLiteral("bill.pdf"));
    // This run has no --price, so if the payment pricing from the run above had been kept, the
    // bill would not show the card's Total.
    ASSERT_EQ(Report({QStringLiteral("41"), QStringLiteral("--pdf"), bill, QStringLiteral("--card"), card}).Code, 0);
    EXPECT_TRUE(PdfText(bill).contains(Amount(total)));
}

TEST_F(ReportPdfTest, DocumentNumbersStopAtTheLargestWithAWord)
{
    QHash<QString, double> values;
    const QString card = PricedCard(&values);
    ASSERT_FALSE(card.isEmpty());
    const QString last = tmp.filePath(QStringLiteral("last.pdf"));
    const Result largest = Report({QStringLiteral("41"), QStringLiteral("--pdf"), last, QStringLiteral("--card"), card,
                                   QStringLiteral("--number"), QStringLiteral("999999999")});
    ASSERT_EQ(largest.Code, 0) << largest.Err.toStdString();
    EXPECT_TRUE(PdfText(last).contains(QStringLiteral("СЧЕТ НА ОПЛАТУ № 999999999")));
    const QString next = tmp.filePath(QStringLiteral("next.pdf"));
    // Without --number the run must refuse with exit code 1, name the number in stderr and create
    // no PDF.
    const Result refused = Report({QStringLiteral("41"), QStringLiteral("--pdf"), next, QStringLiteral("--card"), card});
    EXPECT_EQ(refused.Code, 1);
    EXPECT_TRUE(refused.Err.contains(QStringLiteral("999999999"))) << refused.Err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(next));
}

TEST_F(ReportPdfTest, CertificatesPrintTheTimeListWhereAsked)
{
    QHash<QString, double> values;
    const QString card = PricedCard(&values);
    ASSERT_FALSE(card.isEmpty());
    const QString firm = test::FileText(card).section(QStringLiteral("\r\nFirm="), 1).section(QStringLiteral("\r\n"), 0, 0);
    QHash<QString, qsizetype> lines;
    // The same certificate is made with the time list off, on page 1 and on page 2; only where the
    // list is printed should change, not how many lines it has.
    for (const char *where : {"none", "page1", "page2"}) {
        SCOPED_TRACE(where);
        const QString pdf = tmp.filePath(QStringLiteral("cert-%1.pdf").arg(QLatin1StringView(where)));
        const Result made = Report({QStringLiteral("32"), QStringLiteral("--pdf"), pdf, QStringLiteral("--client"), firm,
                                    QStringLiteral("--time-list"), QString::fromLatin1(where)});
        ASSERT_EQ(made.Code, 0) << made.Err.toStdString();
        // The number of time-list lines is stored for each placement so the three runs can be
        // compared below.
        lines.insert(QString::fromLatin1(where), TimeListLines(PdfText(pdf)));
    }
    EXPECT_EQ(lines.value(QStringLiteral("none")), 0);
    EXPECT_GT(lines.value(QStringLiteral("page1")), 0);
    EXPECT_EQ(lines.value(QStringLiteral("page2")), lines.value(QStringLiteral("page1")));
}

TEST_F(ReportPdfTest, MediaPlanListsTheAirings)
{
    QHash<QString, double> values;
    const QString card = PricedCard(&values);
    ASSERT_FALSE(card.isEmpty());
    const QString pdf = tmp.filePath(QStringLiteral("plan.pdf"));
    const Result made = Report({QStringLiteral("52"), QStringLiteral("--pdf"), pdf, QStringLiteral("--card"), card});
    ASSERT_EQ(made.Code, 0) << made.Err.toStdString();
    EXPECT_FALSE(made.Err.contains(QStringLiteral("report: "))) << made.Err.toStdString();
    // More than one line is required, so a plan that prints only a single airing also fails.
    EXPECT_GT(TimeListLines(PdfText(pdf)), 1);
}

TEST_F(ReportPdfTest, StatementsDrawTheirChartsAsTheWindowDoes)
{
    // The list a chart falls back to ("01.12: 1500,00") means the chart
    // library was missing.
    const QDate today = QDate::currentDate();
    // The period runs over the last 30 days up to today, written as ISO dates.
    const QStringList period{QStringLiteral("--from"), today.addDays(-30).toString(Qt::ISODate), QStringLiteral("--to"),
                             today.toString(Qt::ISODate)};
    // Any colon followed by an amount counts as the fallback list, whatever date comes before it.
    static const QRegularExpression fallback(QStringLiteral(": -?\\d+,\\d\\d"));
    for (const char *code : {"61", "62"}) {
        SCOPED_TRACE(code);
        const QString pdf = tmp.filePath(QStringLiteral("st%1.pdf").arg(QLatin1StringView(code)));
        const Result made = Report(QStringList{QString::fromLatin1(code), QStringLiteral("--pdf"), pdf} + period);
        ASSERT_EQ(made.Code, 0) << made.Err.toStdString();
        const QString text = PdfText(pdf);
        ASSERT_FALSE(text.isEmpty());
        EXPECT_FALSE(text.contains(fallback)) << text.toStdString();
    }
}

} // namespace
} // namespace spotrel
