// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "reports/reportengine.h"
#include "reports/reportexpr.h"

#include "foundations/textcodec.h"
#include "reports/fakereportscope.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QHash>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

using namespace spotrel;
using namespace spotrel::test;
using namespace Qt::StringLiterals;

namespace {

// Builds a form from page XML for a test. The pages are wrapped in a ReportForm root under a
// prolog that declares windows-1251, and the text is encoded with ToCp1251 so the bytes match that
// declaration. A parse failure is only an EXPECT, so the test goes on with the form as the parser
// left it. The file path is the name that problem messages quote.
TReportForm Form(const QString &pages, const QString &file = u"/forms/ReportForm1_1.frf"_s)
{
    const QString xml = u"<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n<ReportForm version=\"1\">\n"_s + pages
        + u"\n</ReportForm>\n"_s;
    TReportForm form;
    QString error;
    EXPECT_TRUE(ParseReportForm(ToCp1251(xml), file, &form, &error)) << error.toStdString();
    return form;
}

// The A4 page used by every layout test. It is 210 by 297 mm with 10 mm margins, which leaves 190
// mm of width and 297 - 10 - 10 = 277 mm of height for bands. The tag is left open so each test
// appends its own attributes, the closing ">", its bands and "</Page>".
const QString kPage = u"<Page name=\"P\" width=\"210\" height=\"297\" left=\"10\" top=\"10\" right=\"10\" bottom=\"10\""_s;

/// The texts of one prepared page, top to bottom, left to right.
QStringList Texts(const TPreparedPage &page)
{
    // Pictures, lines and charts are skipped, and the texts keep the order of page.Items, so tests
    // that compare whole lists also check the order in which the engine placed items.
    QStringList out;
    for (const TPreparedItem &item : page.Items)
        if (item.Kind == TPreparedKind::Text)
            out << item.Text;
    return out;
}

// Returns the first item of any kind whose text matches exactly, searching pages in order.
// pageIndex is written only on a match, so a caller's preset -1 survives a miss. The pointer
// refers into report and is valid only while that report is unchanged.
const TPreparedItem *FindItem(const TPreparedReport &report, const QString &text, int *pageIndex = nullptr)
{
    for (size_t p = 0; p < report.Pages.size(); ++p)
        for (const TPreparedItem &item : report.Pages[p].Items)
            if (item.Text == text) {
                if (pageIndex)
                    *pageIndex = int(p);
                return &item;
            }
    return nullptr;
}

// Waits at most 30 seconds and returns only standard output, decoded as UTF-8. Exit code and error
// output are ignored, so a missing tool yields empty text and the caller's contains checks fail
// instead of crashing.
QString RunTool(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

// ---- the form file

TEST(ReportFormTest, WriteAndReadBackKeepEveryPropertyAndText)
{
    // One form that sets every kind of object and most attributes, so that parsing and then
    // writing can be checked for loss.
    const TReportForm form = Form(kPage + uR"( columns="2" columnGap="4">
 <Band name="Title" kind="ReportTitle" height="12.5">
  <Text name="Memo1" left="0" top="0" width="90" height="8" font="DejaVu Serif" size="12" bold="true" italic="true"
        align="center" valign="bottom" wrap="true" stretch="true" frame="left,bottom" lineWidth="0.5" fill="#ffeeaa"
        color="#102030" anchor="both">Сетка на [Current_Day]
вторая строка</Text>
  <Picture name="Logo" left="100" top="0" width="30" height="10" keepAspect="false">[Logo]</Picture>
  <Line name="L" left="0" top="11" width="90" height="0" lineWidth="0.3"/>
 </Band>
 <Band name="MasterData" kind="MasterData" dataSet="MasterDataSet" height="6" keepTogether="[DoNotWrap]" startNewPage="true">
  <Chart name="C" left="0" top="0" width="80" height="40" chart="pie" dataSet="Rows" category="[Name]" value="[Sum]">Итоги</Chart>
 </Band>
 <Band name="G" kind="GroupHeader" height="5" condition="[Card_Date]" repeat="true"/>
 <Band name="X" kind="CrossData" dataSet="ColumnDataSet" left="40" width="20" columnWidths="0:12.5 -1:30"/>
</Page>)"_s);
    ASSERT_EQ(form.Pages.size(), 1u);
    const TReportPage &page = form.Pages[0];
    EXPECT_EQ(page.Columns, 2);
    // Two columns share the 190 mm printable width less one 4 mm gap: (190 - 4) / 2 = 93 mm each.
    EXPECT_DOUBLE_EQ(page.ColumnWidth(), (190.0 - 4) / 2);
    const TReportObject &memo = page.Bands[0].Objects[0];
    EXPECT_EQ(memo.Text, u"Сетка на [Current_Day]\nвторая строка"_s);
    // The separate align and valign attributes combine into one set of Qt alignment flags.
    EXPECT_EQ(memo.Align, Qt::AlignHCenter | Qt::AlignBottom);
    EXPECT_EQ(memo.Frame, FrameLeft | FrameBottom);
    EXPECT_TRUE(memo.Font.Bold && memo.Font.Italic && memo.WordWrap && memo.Stretch);
    // The picture counts as the logo because its content is the bracketed name [Logo].
    EXPECT_TRUE(IsLogoPicture(page.Bands[0].Objects[1]));
    EXPECT_EQ(page.Bands[1].Objects[0].ChartKind, TChartKind::Pie);
    EXPECT_EQ(memo.Anchor, TAnchor::Both);
    EXPECT_TRUE(page.Bands[2].Repeat);
    // Pairs keep their written order, and the -1 index is stored as written rather than resolved
    // to a column number.
    EXPECT_EQ(page.Bands[3].ColumnWidths, (std::vector<std::pair<int, double>>{{0, 12.5}, {-1, 30}}));

    // What the writer makes reads back the same, and is written the same again.
    const QByteArray bytes = ReportFormBytes(form);
    // The writer ends lines with CR LF and never leaves a blank line, whatever line ends the
    // source used.
    EXPECT_TRUE(bytes.contains("\r\n"));
    EXPECT_FALSE(bytes.contains("\n\n"));
    TReportForm again;
    QString error;
    ASSERT_TRUE(ParseReportForm(bytes, form.FileName, &again, &error)) << error.toStdString();
    again.Pages[0].SourceLine = 0;
    TReportForm expected = form;
    // SourceLine records where each page, band and object sat in the text it was read from. That
    // differs between the hand-written XML and the writer's output, so it is zeroed on both sides
    // before the comparison.
    for (TReportPage *p : {&again.Pages[0], &expected.Pages[0]}) {
        p->SourceLine = 0;
        for (TReportBand &b : p->Bands) {
            b.SourceLine = 0;
            for (TReportObject &o : b.Objects)
                o.SourceLine = 0;
        }
    }
    // With source lines set aside, every other property and text must come back equal.
    EXPECT_EQ(again, expected);
    // Writing the reread form gives the same bytes again, so a form is not changed just by being
    // opened and saved.
    EXPECT_EQ(ReportFormBytes(again), bytes);
}

TEST(ReportFormTest, TextBeyondTheCodePageSurvivesAsCharacterReference)
{
    TReportForm form = Form(kPage + u"><Band name=\"T\" kind=\"ReportTitle\" height=\"5\"><Text>x</Text></Band></Page>"_s);
    // These characters cannot be encoded in Windows-1251, and one of them lies beyond the Basic
    // Multilingual Plane. They must still come back unchanged through the code-page file.
    form.Pages[0].Bands[0].Objects[0].Text = u"Café ☎ 😀 ok"_s;
    TReportForm again;
    QString error;
    ASSERT_TRUE(ParseReportForm(ReportFormBytes(form), u"f.frf"_s, &again, &error)) << error.toStdString();
    EXPECT_EQ(again.Pages[0].Bands[0].Objects[0].Text, u"Café ☎ 😀 ok"_s);
}

TEST(ReportFormTest, AFormSavedAsUtf8ByAnEditorReadsAsUtf8)
{
    const QString text = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ReportForm><Page><Band kind=\"ReportTitle\">"
                         "<Text>Счёт</Text></Band></Page></ReportForm>"_s;
    TReportForm form;
    QString error;
    ASSERT_TRUE(ParseReportForm(text.toUtf8(), u"f.frf"_s, &form, &error)) << error.toStdString();
    EXPECT_EQ(form.Pages[0].Bands[0].Objects[0].Text, u"Счёт"_s);
    // The second read drops the prolog line and puts a UTF-8 byte order mark in front. The
    // encoding must then be taken from the mark alone. The same form object is reused, so a
    // successful read replaces its content.
    ASSERT_TRUE(ParseReportForm("\xEF\xBB\xBF" + text.mid(text.indexOf(u'\n') + 1).toUtf8(), u"f.frf"_s, &form, &error))
        << error.toStdString();
    EXPECT_EQ(form.Pages[0].Bands[0].Objects[0].Text, u"Счёт"_s);
    EXPECT_TRUE(ReportFormBytes(form).contains("\xd1\xf7\xb8\xf2")); // written back in Windows-1251
}

TEST(ReportFormTest, BrokenFormsNameTheFileAndTheLine)
{
    // Line is the line number the message must quote. Reason is a UTF-8 fragment the message must
    // contain.
    const struct
    {
        const char *Name;
        QString Text;
        int Line;
        const char *Reason;
    } cases[] = {
        {"not xml", u"this is a letter, not a form"_s, 1, "не форма отчета"},
        {"other root", u"<?xml version=\"1.0\"?>\n<html/>"_s, 2, "не форма отчета"},
        {"empty", u""_s, 1, "пуст"},
        {"no page", u"<ReportForm version=\"1\">\n</ReportForm>"_s, 2, "нет ни одной страницы"},
        {"unknown band kind", u"<ReportForm>\n<Page>\n<Band kind=\"Footnote\"/>\n</Page></ReportForm>"_s, 3, "Footnote"},
        {"bad number", u"<ReportForm>\n<Page>\n<Band kind=\"MasterData\">\n<Text left=\"abc\"/></Band></Page></ReportForm>"_s, 4,
         "left со значением «abc»"},
        {"unknown object", u"<ReportForm>\n<Page>\n<Band kind=\"MasterData\">\n\n<Shape/></Band></Page></ReportForm>"_s, 5,
         "Shape"},
        {"unclosed", u"<ReportForm>\n<Page>\n<Band kind=\"MasterData\">\n"_s, 4, ""},
        {"margins eat the page", u"<ReportForm>\n<Page width=\"50\" left=\"30\" right=\"30\"/></ReportForm>"_s, 2, "поля"},
        {"bad alignment", u"<ReportForm>\n<Page><Band kind=\"MasterData\">\n<Text align=\"middle\"/></Band></Page></ReportForm>"_s, 3,
         "middle"},
        {"bad anchor", u"<ReportForm>\n<Page><Band kind=\"MasterData\">\n<Text anchor=\"top\"/></Band></Page></ReportForm>"_s, 3,
         "anchor со значением «top»"},
        {"bad column width", u"<ReportForm>\n<Page>\n<Band kind=\"CrossData\" columnWidths=\"0:12 1:-3\"/></Page></ReportForm>"_s, 3,
         "«1:-3»"},
    };
    // Every case is read under the same file path. The messages are expected to quote the base
    // name followed by the line, and to leave the caller's form untouched on failure.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TReportForm form;
        form.FileName = u"kept"_s;
        QString error;
        EXPECT_FALSE(ParseReportForm(ToCp1251(c.Text), u"/forms/ReportForm3_1.frf"_s, &form, &error));
        // The check matches the base name, then the closing quote mark, then the line. The leading
        // directories of the path are not required in the message.
        EXPECT_TRUE(error.contains(u"ReportForm3_1.frf», строка %1:"_s.arg(c.Line))) << error.toStdString();
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.Reason))) << error.toStdString();
        EXPECT_EQ(form.FileName, u"kept"_s); // a failed read leaves the form alone
    }
}

TEST(ReportFormTest, WizardOperationsSkipWhatTheFormLacks)
{
    // Two pages with one master band each, so that operations can be tried on a page index that
    // exists and on one that does not.
    TReportForm form = Form(kPage + u"><Band name=\"MasterData\" kind=\"MasterData\" dataSet=\"Old\"/></Page>"_s + kPage
                            + u"><Band name=\"MasterData2\" kind=\"MasterData\"/></Page>"_s);
    // The band name is matched regardless of case: "masterdata" finds the band named MasterData.
    EXPECT_TRUE(SetBandDataSet(form, 0, u"masterdata"_s, u"DetailAirDataSet"_s));
    EXPECT_EQ(form.Pages[0].Bands[0].DataSet, u"DetailAirDataSet"_s);
    // An empty data set name clears the band's data set and still counts as success.
    EXPECT_TRUE(SetBandDataSet(form, 0, u"MasterData"_s, QString()));
    EXPECT_TRUE(form.Pages[0].Bands[0].DataSet.isEmpty());
    // A band name absent from the page, or a page index past the end, returns false and changes
    // nothing.
    EXPECT_FALSE(SetBandDataSet(form, 0, u"DetailData"_s, u"X"_s));
    EXPECT_FALSE(SetBandDataSet(form, 2, u"MasterData"_s, u"X"_s));
    EXPECT_TRUE(SetPageColumns(form, 0, 3));
    EXPECT_EQ(form.Pages[0].Columns, 3);
    // After one deletion a single page is left at index 0, so deleting index 1 again fails.
    EXPECT_TRUE(DeletePage(form, 1));
    EXPECT_FALSE(DeletePage(form, 1));
    EXPECT_EQ(form.Pages.size(), 1u);
    // 31 maps to the name "ReportForm3_1.frf", while 40 maps to no file name at all.
    EXPECT_EQ(ReportFormFileName(31), u"ReportForm3_1.frf"_s);
    EXPECT_EQ(ReportFormFileName(40), QString());
}

// ---- expressions

TEST(ReportExpressionTest, Values)
{
    // Variables of every kind the expressions use: a fractional number, an integer, text, a
    // boolean and a date.
    TFakeScope scope;
    scope.Set(u"Card_Price"_s, 1234.5);
    scope.Set(u"Doc_Number"_s, 7);
    scope.Set(u"Card_Name"_s, u"Весна"_s);
    scope.Set(u"DoNotWrap"_s, true);
    scope.Set(u"Doc_Date"_s, QDate(2026, 12, 14));
    // Evaluates expressions against the variables of the scope given here.
    TReportExpressions expr(scope);
    const struct
    {
        const char16_t *Expression;
        const char16_t *Text;
    } cases[] = {
        {u"1 + 2 * 3", u"7"},
        {u"(1 + 2) * 3", u"9"},
        {u"7 / 2", u"3,5"},
        {u"7 div 2", u"3"},
        {u"7 mod 4", u"3"},
        {u"-Doc_Number + 1", u"-6"},
        {u"'Счет № ' + Doc_Number", u"Счет № 7"},
        {u"\"it\"\"s\"", u"it\"s"},
        {u"Card_Price * 2", u"2469"},
        {u"[Card_Price] > 1000", u"True"},
        {u"card_name = 'Весна'", u"True"},
        {u"'a' < 'b'", u"True"},
        {u"2 <> 2", u"False"},
        {u"3 >= 3 and not (1 = 2)", u"True"},
        {u"false or DoNotWrap", u"True"},
        {u"IIF(Doc_Number > 5, 'много', 'мало')", u"много"},
        {u"if(DoNotWrap, 1, 1 / 0)", u"1"}, // the branch not taken is not evaluated
        {u"FormatFloat('#,##0.00', Card_Price * 1000)", u"1 234 500,00"}, // documents group thousands
        {u"FormatFloat('0.00', 1271.325)", u"1271,33"},
        {u"FormatFloat('0.00', -0.005)", u"-0,01"},
        {u"FormatFloat('0.##', 2.5)", u"2,5"},
        {u"FormatDateTime('dd.mm.yyyy', Doc_Date)", u"14.12.2026"},
        {u"FormatDateTime('d mmmm yyyy \"г.\"', Doc_Date)", u"14 декабрь 2026 г."},
        {u"FormatDateTime('hh:nn', 0.5)", u"12:00"},
        {u"Doc_Date", u"14.12.2026"},
        {u"Twice(Doc_Number + 1)", u"16"},
        {u"Copy('Радио', 2, 3)", u"ади"},
        {u"UpperCase(Copy('Радио', 2, 3))", u"АДИ"},
        {u"Length(Card_Name)", u"5"},
        {u"Round(2.5) + Int(-1.7) + Abs(-3)", u"5"}, // Round as money rounds: half up
        {u"Round(-0.5) * 10 + Round(0.5)", u"-9"}, // -1 and 1
        {u"false and 1 / 0 = 1", u"False"}, // a chain stops where its result is known
        {u"true or 1 / 0 = 1", u"True"},
        {u"10 - 2 - 3 + 1", u"6"},          // left to right
        {u"2 * 6 / 4 mod 2", u"1"},
    };
    // ASSERT stops at the first expression that fails to evaluate, and SCOPED_TRACE names that
    // expression. A wrong text only fails its own EXPECT, and the loop goes on.
    for (const auto &c : cases) {
        const QString e = QString::fromUtf16(c.Expression);
        SCOPED_TRACE(e.toStdString());
        QVariant v;
        QString error;
        // The cases pin down the text forms of values: a comma as the decimal separator (7 / 2
        // gives "3,5"), True/False for booleans, dd.mm.yyyy for dates and a space between
        // thousands. They also show that names match regardless of case, with or without brackets.
        // The operators at one level of precedence apply left to right, so 2 * 6 / 4 mod 2 is 12 /
        // 4 = 3, then 3 mod 2 = 1. Round takes halves away from zero: Round(2.5) + Int(-1.7) +
        // Abs(-3) = 3 - 1 + 3 = 5.
        ASSERT_TRUE(expr.Evaluate(e, &v, &error)) << error.toStdString();
        EXPECT_EQ(ReportValueText(v), QString::fromUtf16(c.Text));
    }
}

TEST(ReportExpressionTest, ErrorsSayWhatIsWrong)
{
    // X is 1, so 1 / (X - 1) divides by zero only when the expression is evaluated, not when it is
    // read.
    TFakeScope scope;
    scope.Set(u"X"_s, 1);
    TReportExpressions expr(scope);
    const struct
    {
        const char16_t *Expression;
        const char *Message;
    } cases[] = {
        {u"Client_Nmae", "неизвестное имя «Client_Nmae»"},
        {u"1 +", "обрывается раньше времени"},
        {u"(1 + 2", "ожидается «)»"},
        {u"'open", "текст в кавычках не закрыт"},
        {u"1 / (X - 1)", "деление на ноль"},
        {u"Frobnicate(1)", "неизвестная функция «Frobnicate»"},
        {u"IIF(X, 1)", "IIF: нужно аргументов: 3, а не 2"},
        {u"Twice(Nope)", "неизвестное имя «Nope»"}, // an error inside a user function's argument
        {u"'a' * 2", "«a» не число"},
        {u"1 2", "непредвиденное «2» в позиции 3"},
    };
    // Each message must contain its fragment. For "1 2" the unexpected token is reported at
    // position 3, counting from 1.
    for (const auto &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.Expression).toStdString());
        QVariant v;
        QString error;
        EXPECT_FALSE(expr.Evaluate(QString::fromUtf16(c.Expression), &v, &error));
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.Message))) << error.toStdString();
    }
    // Deep nesting is refused, not a stack overflow.
    for (const QString &deep : {QString(100000, u'(') + u'1', QString(100000, u'-') + u'1', u"not "_s.repeated(50000) + u'1'}) {
        QVariant v;
        QString error;
        EXPECT_FALSE(expr.Evaluate(deep, &v, &error));
        EXPECT_TRUE(error.contains(u"вложено слишком глубоко"_s));
        EXPECT_LT(error.size(), 200);
    }
}

TEST(ReportExpressionTest, LongOperatorChainsNeedNoDeepStack)
{
    // A form's field of 40,000 terms: evaluated, and freed, without recursing once per term.
    TFakeScope scope;
    // X is 1, so each chain below has a result that is easy to check.
    scope.Set(u"X"_s, 1);
    TReportExpressions expr(scope);
    const struct
    {
        QString Expression;
        const char16_t *Text;
    } cases[] = {
        {QStringList(40000, u"1"_s).join(u'+'), u"40000"},
        {u"X"_s + u"-1+1"_s.repeated(15000), u"1"},
        {QStringList(30000, u"X"_s).join(u'*'), u"1"},
        {QStringList(15000, u"X = 1"_s).join(u" and "_s), u"True"},
        {QStringList(15000, u"(X = 2)"_s).join(u" or "_s), u"False"},
        {u"1"_s + u" + (2 * 3 - 1)"_s.repeated(15000), u"75001"},
    };
    // 40000 ones sum to 40000, and X followed by 15000 copies of "-1+1" stays 1. The last case
    // adds 15000 brackets worth 5 each to 1, giving 1 + 15000 × 5 = 75001.
    for (const auto &c : cases) {
        QVariant v;
        QString error;
        ASSERT_TRUE(expr.Evaluate(c.Expression, &v, &error)) << error.toStdString();
        EXPECT_EQ(ReportValueText(v), QString::fromUtf16(c.Text));
    }
    // Through a whole form too: the report is made.
    const TReportForm form = Form(kPage + u"><Band name=\"Title\" kind=\"ReportTitle\" height=\"10\"><Text width=\"50\" height=\"5\">["_s
                                  + QStringList(40000, u"1"_s).join(u'+') + u"]</Text></Band></Page>"_s);
    QStringList problems;
    const TPreparedReport report = PrepareReport(form, scope, &problems);
    EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
    ASSERT_EQ(report.Pages.size(), 1u);
    EXPECT_EQ(Texts(report.Pages[0]), QStringList{u"40000"_s});
}

TEST(ReportExpressionTest, ExpandKeepsTheTextAroundAFailedPart)
{
    TFakeScope scope;
    // A is 2, so [A] gives "2" and [Twice(A)] gives "4".
    scope.Set(u"A"_s, 2);
    TReportExpressions expr(scope);
    QString error;
    // A doubled opening bracket prints one "[" and leaves "x]" as plain text. A "]" inside quotes
    // does not end the expression it appears in.
    EXPECT_EQ(expr.Expand(u"[A] + [[x] = [IIF([A] > 1, 'да', ']')] [Twice(A)]"_s, &error), u"2 + [x] = да 4"_s);
    EXPECT_TRUE(error.isEmpty());
    // A part that fails to evaluate prints as nothing. The text on both sides is kept, later parts
    // are still expanded, and the error names the failed expression.
    EXPECT_EQ(expr.Expand(u"before [Nope] after [A]"_s, &error), u"before  after 2"_s);
    EXPECT_TRUE(error.contains(u"Nope"_s));
}

// ---- layout

TEST(ReportLayoutTest, RowsBreakIntoPagesWithHeadersFootersAndPageNumbers)
{
    TFakeScope scope;
    // Row reads the cursor's current index each time it is asked, so every printed row shows its
    // own record number, counted from 1.
    TFakeCursor &rows = scope.AddCursor(u"MasterDataSet"_s, 60);
    scope.Set(u"Row"_s, [&rows] { return QVariant(rows.Index + 1); });
    const TReportForm form = Form(kPage + uR"(>
 <Band name="Head" kind="PageHeader" height="10"><Text width="100" height="10">Шапка</Text></Band>
 <Band name="Title" kind="ReportTitle" height="20"><Text width="100" height="10">Заголовок</Text></Band>
 <Band name="MasterData" kind="MasterData" dataSet="MasterDataSet" height="10"><Text width="50" height="10">Строка [Row]</Text></Band>
 <Band name="Sum" kind="ReportSummary" height="10"><Text width="50" height="10">Итого</Text></Band>
 <Band name="Foot" kind="PageFooter" height="7"><Text width="100" height="7">Стр. [Page] из [TotalPages]</Text></Band>
</Page>)"_s);
    QStringList problems;
    const TPreparedReport report = PrepareReport(form, scope, &problems);
    EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
    // 277 mm less header and footer leave 260 mm: 24 rows under the title, 26 on later pages.
    ASSERT_EQ(report.Pages.size(), 3u);
    EXPECT_EQ(Texts(report.Pages[0]).first(), u"Заголовок"_s); // the title above the page header
    EXPECT_EQ(Texts(report.Pages[0]).at(1), u"Шапка"_s);
    // The page header sits below the 20 mm title that starts at the 10 mm margin, at 10 + 20 = 30.
    EXPECT_DOUBLE_EQ(FindItem(report, u"Шапка"_s)->Rect.top(), 30);
    EXPECT_EQ(Texts(report.Pages[0]).filter(u"Строка"_s).size(), 24);
    EXPECT_EQ(Texts(report.Pages[1]).filter(u"Строка"_s).size(), 26);
    // The footer already shows the final count of 3 on page 2, so [TotalPages] is the number of
    // pages in the finished report, not the number made so far.
    EXPECT_TRUE(Texts(report.Pages[1]).contains(u"Стр. 2 из 3"_s));
    int page = -1;
    const TPreparedItem *first = FindItem(report, u"Строка 25"_s, &page);
    ASSERT_TRUE(first);
    EXPECT_EQ(page, 1);
    // The top margin of 10 plus the 10 mm page header gives 20.
    EXPECT_DOUBLE_EQ(first->Rect.top(), 20); // right under the page header
    const TPreparedItem *footer = FindItem(report, u"Стр. 3 из 3"_s, &page);
    ASSERT_TRUE(footer);
    // The footer is pinned to the bottom margin: 297 - 10 - 7 = 280, whatever space the rows leave
    // above it.
    EXPECT_DOUBLE_EQ(footer->Rect.top(), 297 - 10 - 7);
    EXPECT_TRUE(Texts(report.Pages[2]).contains(u"Итого"_s));
    EXPECT_TRUE(Texts(report.Pages[2]).contains(u"Строка 60"_s));
}

TEST(ReportLayoutTest, KeepTogetherMovesABlockWithItsDetailsToTheNextPage)
{
    // The same data is laid out with keepTogether on and then off. Only the page of the third
    // block's heading should differ.
    for (const bool keep : {true, false}) {
        SCOPED_TRACE(keep ? "kept together" : "split");
        TFakeScope scope;
        TFakeCursor &blocks = scope.AddCursor(u"MasterDataSet"_s, 3);
        TFakeCursor &entries = scope.AddCursor(u"DetailDataSet"_s, 10);
        // keepTogether is the expression [DoNotWrap], so its value comes from this variable and is
        // evaluated at layout time.
        scope.Set(u"DoNotWrap"_s, keep);
        scope.Set(u"Block"_s, [&] { return QVariant(blocks.Index + 1); });
        // Entry shows both cursors' indexes. Because "3.10" exists, the detail cursor runs through
        // all 10 of its records again for each master record.
        scope.Set(u"Entry"_s, [&] { return QVariant(u"%1.%2"_s.arg(blocks.Index + 1).arg(entries.Index + 1)); });
        const TReportForm form = Form(kPage + uR"(>
 <Band name="MasterData" kind="MasterData" dataSet="MasterDataSet" height="10" keepTogether="[DoNotWrap]"><Text width="50" height="10">Блок [Block]</Text></Band>
 <Band name="DetailData" kind="DetailData" dataSet="DetailDataSet" height="10"><Text width="50" height="10">[Entry]</Text></Band>
</Page>)"_s);
        QStringList problems;
        const TPreparedReport report = PrepareReport(form, scope, &problems);
        EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
        // Each block is 110 mm; two fill 220 of 277 mm, the third does not fit whole.
        int page = -1;
        ASSERT_TRUE(FindItem(report, u"Блок 3"_s, &page));
        // Two blocks end at 220 mm. When the block may be split, its heading fits on page 1 and
        // its entries run on to page 2. When kept together, the heading moves to page 2 as well.
        EXPECT_EQ(page, keep ? 1 : 0);
        ASSERT_TRUE(FindItem(report, u"3.10"_s, &page));
        EXPECT_EQ(page, 1);
        ASSERT_TRUE(FindItem(report, u"2.10"_s, &page));
        EXPECT_EQ(page, 0);
    }
}

TEST(ReportLayoutTest, ColumnsFillTopToBottomThenLeftToRight)
{
    TFakeScope scope;
    TFakeCursor &rows = scope.AddCursor(u"MasterDataSet"_s, 60);
    scope.Set(u"Row"_s, [&rows] { return QVariant(rows.Index + 1); });
    // The 10 mm gap between two columns leaves (190 - 10) / 2 = 90 mm per column.
    TReportForm form = Form(kPage + uR"( columnGap="10">
 <Band name="Title" kind="ReportTitle" height="17"><Text width="190" height="10">Заголовок</Text></Band>
 <Band name="MasterData" kind="MasterData" dataSet="MasterDataSet" height="10"><Text width="40" height="10">[Row]</Text></Band>
</Page>)"_s);
    // Columns are set by the wizard operation rather than in the XML, so the layout must follow a
    // changed page.
    ASSERT_TRUE(SetPageColumns(form, 0, 2));
    QStringList problems;
    const TPreparedReport report = PrepareReport(form, scope, &problems);
    ASSERT_EQ(report.Pages.size(), 2u);
    // 260 mm under the title: 26 rows a column; the second column starts under the title too.
    const TPreparedItem *r26 = FindItem(report, u"26"_s);
    const TPreparedItem *r27 = FindItem(report, u"27"_s);
    ASSERT_TRUE(r26 && r27);
    // Row 26 is the last of column one, at the left margin. Row 27 opens column two at 10 + 90 +
    // 10 = 110, at the same top of 10 + 17 = 27 as row 1.
    EXPECT_DOUBLE_EQ(r26->Rect.left(), 10);
    EXPECT_DOUBLE_EQ(r27->Rect.left(), 10 + 90 + 10);
    EXPECT_DOUBLE_EQ(r27->Rect.top(), 27);
    int page = -1;
    const TPreparedItem *r53 = FindItem(report, u"53"_s, &page);
    ASSERT_TRUE(r53);
    // Two columns of 26 hold rows 1 to 52 on page 1. Rows 53 to 60 start page 2 at the margin,
    // because no title is printed there.
    EXPECT_EQ(page, 1);
    EXPECT_DOUBLE_EQ(r53->Rect.top(), 10); // no title on later pages
}

TEST(ReportLayoutTest, GroupsOpenWhenTheirValueChangesAndMayStartPages)
{
    TFakeScope scope;
    TFakeCursor &rows = scope.AddCursor(u"MasterAirDataSet"_s, 5);
    // The date changes between the second and third record, so two groups form: rows 1-2 and rows
    // 3-5.
    const QStringList dates{u"01.02"_s, u"01.02"_s, u"02.02"_s, u"02.02"_s, u"02.02"_s};
    scope.Set(u"Card_Date"_s, [&] { return QVariant(dates.value(rows.Index)); });
    scope.Set(u"Row"_s, [&] { return QVariant(rows.Index + 1); });
    const TReportForm form = Form(kPage + uR"(>
 <Band name="G" kind="GroupHeader" height="8" condition="[Card_Date]" startNewPage="true"><Text width="50" height="8">Дата [Card_Date]</Text></Band>
 <Band name="MasterData" kind="MasterData" dataSet="MasterAirDataSet" height="8"><Text width="50" height="8">выход [Row]</Text></Band>
 <Band name="GF" kind="GroupFooter" height="8"><Text width="50" height="8">итог</Text></Band>
</Page>)"_s);
    QStringList problems;
    const TPreparedReport report = PrepareReport(form, scope, &problems);
    EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
    ASSERT_EQ(report.Pages.size(), 2u);
    // The footer closes each group before the next header opens. startNewPage puts the second
    // group on a new page, but the first group does not leave an empty page before it.
    EXPECT_EQ(Texts(report.Pages[0]), (QStringList{u"Дата 01.02"_s, u"выход 1"_s, u"выход 2"_s, u"итог"_s}));
    EXPECT_EQ(Texts(report.Pages[1]),
              (QStringList{u"Дата 02.02"_s, u"выход 3"_s, u"выход 4"_s, u"выход 5"_s, u"итог"_s}));
}

TEST(ReportLayoutTest, CrossBandRepeatsItsColumnPerRecord)
{
    TFakeScope scope;
    TFakeCursor &rows = scope.AddCursor(u"RowDataSet"_s, 2);
    TFakeCursor &cols = scope.AddCursor(u"ColumnDataSet"_s, 3);
    // Both cells read the current index of their cursors. Each text therefore records which row
    // and column record it was printed for.
    scope.Set(u"Main_Data"_s, [&] { return QVariant(u"r%1c%2"_s.arg(rows.Index).arg(cols.Index)); });
    scope.Set(u"Header_Data"_s, [&] { return QVariant(u"h%1"_s.arg(cols.Index)); });
    // The cross band covers the area from 30 to 50 mm. Objects in that area are repeated once per
    // column record, and the "Итог" cell at 50 lies beyond it.
    const TReportForm form = Form(kPage + uR"(>
 <Band name="Head" kind="MasterHeader" height="8"><Text left="0" width="30" height="8">Время</Text><Text left="30" width="20" height="8">[Header_Data]</Text><Text left="50" width="20" height="8">Итог</Text></Band>
 <Band name="MasterData" kind="MasterData" dataSet="RowDataSet" height="8"><Text left="30" width="20" height="8">[Main_Data]</Text></Band>
 <Band name="CrossData" kind="CrossData" dataSet="ColumnDataSet" left="30" width="20"/>
</Page>)"_s);
    QStringList problems;
    const TPreparedReport report = PrepareReport(form, scope, &problems);
    EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
    ASSERT_EQ(report.Pages.size(), 1u);
    EXPECT_EQ(Texts(report.Pages[0]), (QStringList{u"h0"_s, u"h1"_s, u"h2"_s, u"Время"_s, u"Итог"_s, u"r0c0"_s,
                                                   u"r0c1"_s, u"r0c2"_s, u"r1c0"_s, u"r1c1"_s, u"r1c2"_s}));
    // Three copies of the 20 mm area put h2 at 10 + 30 + 2 × 20 = 80.
    EXPECT_DOUBLE_EQ(FindItem(report, u"h2"_s)->Rect.left(), 10 + 30 + 40);
    // Objects past the cross area move right by the two added copies, 2 × 20 = 40 mm: 10 + 50 + 40
    // = 100.
    EXPECT_DOUBLE_EQ(FindItem(report, u"Итог"_s)->Rect.left(), 10 + 50 + 40);
}

TEST(ReportLayoutTest, ACrossTableWiderThanThePageGoesOnOverPagesWithItsRowLabels)
{
    // 60 days of 7.5 mm beside 40 mm of labels on a landscape page 277 mm wide,
    // the first and the last day wider; 40 rows run over two pages per set of columns.
    TFakeScope scope;
    TFakeCursor &rows = scope.AddCursor(u"RowDataSet"_s, 40);
    TFakeCursor &cols = scope.AddCursor(u"ColumnDataSet"_s, 60);
    scope.Set(u"Main_Data"_s, [&] { return QVariant(u"r%1c%2"_s.arg(rows.Index).arg(cols.Index)); });
    scope.Set(u"Header_Data"_s, [&] { return QVariant(u"h%1"_s.arg(cols.Index)); });
    scope.Set(u"Footer_Data"_s, [&] { return QVariant(u"f%1"_s.arg(cols.Index)); });
    scope.Set(u"Left_Data"_s, [&] { return QVariant(u"L%1"_s.arg(rows.Index)); });
    // Landscape gives 277 mm of width. Beside the 40 mm of labels the day columns are 20 + 58 ×
    // 7.5 + 10 = 465 mm wide, so they cannot fit on one page.
    const TReportForm form = Form(kPage + uR"( orientation="landscape">
 <Band name="Title" kind="ReportTitle" height="10"><Text width="277" height="10">Заголовок</Text></Band>
 <Band name="Foot" kind="PageFooter" height="6"><Text width="277" height="6" align="right">Страница [Page]</Text></Band>
 <Band name="Head" kind="MasterHeader" height="5" repeat="true"><Text width="40" height="5">Блок</Text><Text left="40" width="7.5" height="5">[Header_Data]</Text></Band>
 <Band name="MasterData" kind="MasterData" dataSet="RowDataSet" height="5"><Text width="40" height="5">[Left_Data]</Text><Text left="40" width="7.5" height="5">[Main_Data]</Text></Band>
 <Band name="Total" kind="MasterFooter" height="5"><Text width="40" height="5">Итого</Text><Text left="40" width="7.5" height="5">[Footer_Data]:[Column#]</Text></Band>
 <Band name="CrossData" kind="CrossData" dataSet="ColumnDataSet" left="40" width="7.5" columnWidths="0:20 -1:10"/>
 <Band name="Sum" kind="ReportSummary" height="6"><Text width="100" height="6">Подпись</Text></Band>
</Page>)"_s);
    QStringList problems;
    const TPreparedReport report = PrepareReport(form, scope, &problems);
    EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
    // Both sets of columns are laid out over the 40 rows, giving two pages for each set.
    ASSERT_EQ(report.Pages.size(), 4u); // two sets of columns, each over two pages
    QHash<QString, int> seen;
    for (size_t p = 0; p < report.Pages.size(); ++p) {
        SCOPED_TRACE(p);
        const TPreparedPage &page = report.Pages[p];
        for (const TPreparedItem &item : page.Items) {
            // Every item must stay between the margins, 10 and 297 - 10 = 287 mm, on every page of
            // every set.
            EXPECT_GE(item.Rect.left(), 10 - 1e-6) << item.Text.toStdString();
            EXPECT_LE(item.Rect.right(), 297 - 10 + 1e-6) << item.Text.toStdString();
            ++seen[item.Text];
        }
        const QStringList texts = Texts(page);
        EXPECT_TRUE(texts.contains(u"Блок"_s)); // the column heads on every page
        // The title appears only on the first page and the summary only on the last, not once per
        // set of columns.
        EXPECT_EQ(texts.contains(u"Заголовок"_s), p == 0);
        EXPECT_EQ(texts.contains(u"Подпись"_s), p == 3);
        EXPECT_TRUE(texts.contains(u"Страница %1"_s.arg(p + 1)));
    }
    // Every cell and total once; every row label once per set of columns.
    EXPECT_EQ(seen.value(u"Итого"_s), 2);
    for (int c = 0; c < 60; ++c) {
        EXPECT_EQ(seen.value(u"h%1"_s.arg(c)), 2) << c; // over both pages of its set
        EXPECT_EQ(seen.value(u"f%1:%2"_s.arg(c).arg(c + 1)), 1) << c; // [Column#] counts from 1
        for (int r = 0; r < 40; ++r)
            EXPECT_EQ(seen.value(u"r%1c%2"_s.arg(r).arg(c)), 1) << r << " " << c;
    }
    for (int r = 0; r < 40; ++r)
        EXPECT_EQ(seen.value(u"L%1"_s.arg(r)), 2) << r;
    // columnWidths gives the first column record 20 mm and, through index -1, the last one 10 mm.
    // h1 therefore starts after 40 mm of labels and the 20 mm first column: 10 + 40 + 20 = 70.
    EXPECT_DOUBLE_EQ(FindItem(report, u"h0"_s)->Rect.width(), 20);
    EXPECT_DOUBLE_EQ(FindItem(report, u"h1"_s)->Rect.left(), 10 + 40 + 20);
    EXPECT_DOUBLE_EQ(FindItem(report, u"h59"_s)->Rect.width(), 10);
    // The second set starts beside the labels again.
    int page = -1;
    const TPreparedItem *firstOfSecond = nullptr;
    // Finds a column header whose first appearance is on page 3, the first page of the second set.
    // FindItem reports the first occurrence, so that header begins the set.
    for (int c = 1; c < 60 && !firstOfSecond; ++c)
        if (const TPreparedItem *h = FindItem(report, u"h%1"_s.arg(c), &page); page == 2)
            firstOfSecond = h;
    ASSERT_TRUE(firstOfSecond);
    // The second set restarts right after the 40 mm of labels, not where the first set ended.
    EXPECT_DOUBLE_EQ(firstOfSecond->Rect.left(), 10 + 40);
}

TEST(ReportLayoutTest, BandsInColumnsKeepToTheirColumn)
{
    // A band made for the whole width, printed in 2, 3 and 4 columns: the
    // anchored objects follow the column's right edge, the rest is cut at it.
    for (int columns : {1, 2, 3, 4}) {
        SCOPED_TRACE(columns);
        TFakeScope scope;
        TFakeCursor &rows = scope.AddCursor(u"MasterDataSet"_s, 120);
        scope.Set(u"Row"_s, [&rows] { return QVariant(rows.Index + 1); });
        // Each object is designed for the full 190 mm. Name and the header are anchored on both
        // sides, Length only on the right, and Note starts at 180, beyond any narrower column.
        TReportForm form = Form(kPage + uR"( columnGap="4">
 <Band name="Title" kind="ReportTitle" height="10"><Text width="190" height="10">Заголовок на всю страницу</Text></Band>
 <Band name="Head" kind="MasterHeader" height="6"><Text width="190" height="6" anchor="both" frame="all">Шапка</Text></Band>
 <Band name="MasterData" kind="MasterData" dataSet="MasterDataSet" height="5" stretch="true">
  <Text name="Time" width="18" height="5" frame="all">t[Row]</Text>
  <Text name="Name" left="18" width="154" height="5" wrap="true" stretch="true" anchor="both" frame="all">ролик [Row] с названием</Text>
  <Text name="Length" left="172" width="18" height="5" anchor="right" frame="all">l[Row]</Text>
  <Text name="Wide" width="190" height="1" frame="bottom">w[Row]</Text>
  <Text name="Note" left="180" width="10" height="5">n[Row]</Text>
 </Band>
</Page>)"_s);
        ASSERT_TRUE(SetPageColumns(form, 0, columns));
        // With a 4 mm gap the column width is (190 - 4 × (columns - 1)) / columns. For example, 2
        // columns give 93 mm and 4 give 44.5 mm.
        const double width = form.Pages[0].ColumnWidth();
        QStringList problems;
        const TPreparedReport report = PrepareReport(form, scope, &problems);
        ASSERT_FALSE(report.Pages.empty());
        for (const TPreparedPage &page : report.Pages)
            for (const TPreparedItem &item : page.Items) {
                // The title spans the whole page in every layout, so it is the one item exempt
                // from the column test.
                if (item.Text.startsWith(u"Заголовок"_s))
                    continue;
                // An item's column is found from its left edge: the margin is subtracted and the
                // result divided by the column pitch, width plus gap. The 1e-6 keeps an edge that
                // lands exactly on a boundary in the right column.
                const int column = int((item.Rect.left() - 10 + 1e-6) / (width + 4));
                const double left = 10 + column * (width + 4);
                EXPECT_GE(item.Rect.left(), left - 1e-6) << item.Text.toStdString();
                EXPECT_LE(item.Rect.right(), left + width + 1e-6) << item.Text.toStdString();
            }
        const TPreparedItem *length = FindItem(report, u"l1"_s);
        const TPreparedItem *name = FindItem(report, u"ролик 1 с названием"_s);
        ASSERT_TRUE(length && name);
        // An object anchored on the right keeps its 18 mm width and moves with the column's right
        // edge.
        EXPECT_DOUBLE_EQ(length->Rect.width(), 18);
        EXPECT_DOUBLE_EQ(length->Rect.right(), 10 + width);
        // An object anchored on both sides stretches or shrinks so its right edge meets the left
        // edge of the object that was beside it.
        EXPECT_DOUBLE_EQ(name->Rect.right(), length->Rect.left());
        // A narrow name wraps, and its row grows with it.
        EXPECT_EQ(name->Rect.height() > 5, columns >= 3);
        // Cells that do not stretch follow the row's height, so the time cell grows with the
        // wrapped name.
        EXPECT_DOUBLE_EQ(FindItem(report, u"t1"_s)->Rect.height(), name->Rect.height());
        // What starts beyond a column is left out, and said once.
        EXPECT_EQ(FindItem(report, u"n1"_s) != nullptr, columns == 1);
        // Note is dropped from each of the 120 rows, but the problem is reported only once.
        EXPECT_EQ(problems.size(), columns == 1 ? 0 : 1) << problems.join(u'\n').toStdString();
        if (columns > 1) {
            EXPECT_TRUE(problems.value(0).contains(u"объект «Note»"_s)) << problems.value(0).toStdString();
        }
    }
}

TEST(ReportLayoutTest, StretchingTextGrowsItsBandAndTheCellsBesideIt)
{
    TFakeScope scope;
    scope.AddCursor(u"MasterDataSet"_s, 1);
    // Four lines of text in one master record. A fixed 5 mm row could not hold them.
    scope.Set(u"Card_Info"_s, u"одна строка\nвторая\nтретья\nчетвертая"_s);
    const TReportForm form = Form(kPage + uR"(>
 <Band name="MasterData" kind="MasterData" dataSet="MasterDataSet" height="5">
  <Text left="0" width="40" height="5" frame="all">Клетка</Text>
  <Text left="40" width="60" height="5" wrap="true" stretch="true">[Card_Info]</Text>
 </Band>
 <Band name="After" kind="MasterFooter" height="5"><Text width="40" height="5">После</Text></Band>
</Page>)"_s);
    QStringList problems;
    const TPreparedReport report = PrepareReport(form, scope, &problems);
    const TPreparedItem *info = FindItem(report, u"одна строка\nвторая\nтретья\nчетвертая"_s);
    ASSERT_TRUE(info);
    EXPECT_GT(info->Rect.height(), 12); // four lines of 10 pt
    // The framed cell beside the stretching text takes the same height, so the row's frames stay
    // even.
    EXPECT_DOUBLE_EQ(FindItem(report, u"Клетка"_s)->Rect.height(), info->Rect.height());
    // The following band starts where the grown master band ends: the 10 mm margin plus the
    // stretched height.
    EXPECT_DOUBLE_EQ(FindItem(report, u"После"_s)->Rect.top(), 10 + info->Rect.height());
}

TEST(ReportLayoutTest, ProblemsNameFormBandObjectAndLineAndTheRestIsMade)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A file that has a picture's name but holds text, placed next to the form. The Picture object
    // names it relative to the form's own directory.
    QFile notPicture(dir.filePath(u"logo.png"_s));
    ASSERT_TRUE(notPicture.open(QIODevice::WriteOnly));
    notPicture.write("not a picture at all");
    notPicture.close();
    TFakeScope scope;
    scope.AddCursor(u"MasterDataSet"_s, 2);
    scope.Set(u"Card_Name"_s, u"Ролик"_s);
    const TReportForm form = Form(kPage + uR"(>
 <Band name="Title" kind="ReportTitle" height="10">
  <Text name="Memo1" width="100" height="5">Клиент: [Firm_Nmae]!</Text>
  <Text name="Memo2" top="5" width="100" height="5">[Card_Name]</Text>
  <Picture name="Pic" left="120" width="20" height="10">logo.png</Picture>
 </Band>
 <Band name="MasterData" kind="MasterData" dataSet="MasterDataSet" height="5"><Text name="Memo3" width="50" height="5">[1 +]</Text></Band>
 <Band name="DetailData" kind="DetailData" dataSet="NoSuchDataSet" height="5"><Text width="50" height="5">деталь</Text></Band>
</Page>)"_s, dir.filePath(u"ReportForm3_1.frf"_s));
    QStringList problems;
    const TPreparedReport report = PrepareReport(form, scope, &problems);
    ASSERT_EQ(report.Pages.size(), 1u);
    // The unknown name prints as nothing, and the rest of its text is kept.
    EXPECT_TRUE(Texts(report.Pages[0]).contains(u"Клиент: !"_s));
    EXPECT_TRUE(Texts(report.Pages[0]).contains(u"Ролик"_s));
    // A band whose data set does not exist is not printed at all.
    EXPECT_FALSE(Texts(report.Pages[0]).contains(u"деталь"_s));
    const QString all = problems.join(u'\n');
    // Each fault once, though the master band printed twice.
    ASSERT_EQ(problems.size(), 4) << all.toStdString();
    EXPECT_TRUE(all.contains(u"ReportForm3_1.frf», строка 5: полоса «Title», объект «Memo1»: [Firm_Nmae]: неизвестное имя"_s))
        << all.toStdString();
    EXPECT_TRUE(all.contains(u"строка 7: полоса «Title», объект «Pic»: "_s)) << all.toStdString();
    EXPECT_TRUE(all.contains(u"не является читаемым рисунком"_s));
    EXPECT_TRUE(all.contains(u"строка 9: полоса «MasterData», объект «Memo3»: [1 +]: выражение обрывается раньше времени"_s));
    // A problem with the band's data set names only the band, since no object is involved.
    EXPECT_TRUE(all.contains(u"строка 10: полоса «DetailData»: набора данных «NoSuchDataSet» нет"_s));
}

TEST(ReportLayoutTest, TotalsAndRunningTotalsOverTheRows)
{
    TFakeScope scope;
    TFakeCursor &days = scope.AddCursor(u"MasterDataSet"_s, 4);
    // The detail count is asked for each day, so day i has i spots: 0 + 1 + 2 + 3 = 6 spots in
    // all.
    TFakeCursor &spots = scope.AddCursor(u"DetailDataSet"_s, [&days] { return days.Index; }); // 0, 1, 2, 3 spots
    // The running SUM after each day is 1000.125, 3000.375, 6000.75 and 10001.25. At two decimals,
    // with halves rounded up, these print as "1 000,13", "3 000,38", "6 000,75" and "10 001,25".
    scope.Set(u"Price"_s, [&days] { return QVariant(1000.125 * (days.Index + 1)); });
    scope.Set(u"Spot"_s, [&spots] { return QVariant(spots.Index + 1); });
    scope.Set(u"Text"_s, u"много"_s);
    const TReportForm form = Form(kPage + uR"(>
 <Band name="Head" kind="MasterHeader" height="5"><Text width="50" height="5">с начала: [SUM(Price)] [COUNT()]</Text></Band>
 <Band name="MasterData" kind="MasterData" dataSet="MasterDataSet" height="5">
  <Text width="60" height="5">[COUNT()]: [FormatFloat('#,##0.00', Price)] итого [FormatFloat('#,##0.00', SUM(Price))]</Text>
 </Band>
 <Band name="Spots" kind="DetailData" dataSet="DetailDataSet" height="5"><Text width="50" height="5">ролик [COUNT('spots')]</Text></Band>
 <Band name="Foot" kind="MasterFooter" height="5">
  <Text width="190" height="5">Итого [FormatFloat('#,##0.00', SUM(Price))] за [COUNT()] дн., роликов [COUNT('Spots')], [SUM(Spot, 'Spots')]</Text>
 </Band>
 <Band name="Summary" kind="ReportSummary" height="5">
  <Text width="50" height="5">[SUM(Text)] [SUM(Price, Spots)]</Text><Text left="60" width="50" height="5">[COUNT(1)]</Text>
 </Band>
</Page>)"_s);
    QStringList problems;
    const TPreparedReport report = PrepareReport(form, scope, &problems);
    ASSERT_EQ(report.Pages.size(), 1u);
    const QStringList texts = Texts(report.Pages[0]);
    EXPECT_EQ(texts.filter(u"итого"_s),
              (QStringList{u"1: 1 000,13 итого 1 000,13"_s, u"2: 2 000,25 итого 3 000,38"_s,
                           u"3: 3 000,38 итого 6 000,75"_s, u"4: 4 000,50 итого 10 001,25"_s}));
    // The header printed before the first row sees totals of 0 and a count of 0.
    EXPECT_EQ(texts.first(), u"с начала: 0 0"_s);
    // COUNT('spots') finds the band named Spots regardless of case, and counts across all days
    // rather than per day, giving 1 to 6.
    EXPECT_EQ(texts.filter(u"ролик "_s), (QStringList{u"ролик 1"_s, u"ролик 2"_s, u"ролик 3"_s, u"ролик 4"_s,
                                                      u"ролик 5"_s, u"ролик 6"_s}));
    // SUM(Spot, 'Spots') adds the spot numbers within each day: 1 + (1 + 2) + (1 + 2 + 3) = 10.
    EXPECT_TRUE(texts.contains(u"Итого 10 001,25 за 4 дн., роликов 6, 10"_s)) << texts.join(u'|').toStdString();
    // A total of what is not a number, or over a band not named in quotes, is named with its form and band.
    const QString all = problems.join(u'\n');
    EXPECT_TRUE(all.contains(u"полоса «MasterData»: [SUM(Text)]: SUM: «много» не число"_s)) << all.toStdString();
    EXPECT_TRUE(all.contains(u"[SUM(Price, Spots)]: SUM: полоса указывается своим именем в кавычках"_s))
        << all.toStdString();
    EXPECT_TRUE(all.contains(u"[COUNT(1)]: COUNT: полоса указывается своим именем в кавычках"_s)) << all.toStdString();
    // Exactly three problems. The MasterData texts, printed four times, add none.
    EXPECT_EQ(problems.size(), 3) << all.toStdString();
}

TEST(ReportLayoutTest, EmptyDataAndTheLogo)
{
    TFakeScope scope;
    // A data set with no records, so the master band is never printed, while the summary still is.
    scope.AddCursor(u"MasterAirDataSet"_s, 0);
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::red);
    const TReportForm form = Form(kPage + uR"(>
 <Band name="Title" kind="ReportTitle" height="20">
  <Picture name="Logo" width="40" height="20">[LOGO]
ignored</Picture>
  <Picture name="Logo2" left="50" width="40" height="20">[Logo]</Picture>
 </Band>
 <Band name="MasterData" kind="MasterData" dataSet="MasterAirDataSet" height="10"><Text width="50" height="5">строка</Text></Band>
 <Band name="Summary" kind="ReportSummary" height="10"><Text width="50" height="5">конец</Text></Band>
</Page>)"_s);
    QStringList problems;
    TPreparedReport report = PrepareReport(form, scope, &problems);
    EXPECT_TRUE(problems.isEmpty());
    ASSERT_EQ(report.Pages.size(), 1u);
    // Neither the master row nor the pictures count as text, so only the summary's text remains.
    EXPECT_EQ(Texts(report.Pages[0]), QStringList{u"конец"_s});
    // Without a logo image and without a logo file the picture prints empty and is not reported.
    EXPECT_TRUE(report.Pages[0].Items[0].Picture.isNull()); // no logo loaded prints empty
    // A logo set in the firm data that is no picture prints empty too, but is named.
    TPrepareOptions options;
    options.LogoFile = u"/firm/logo.bmp"_s;
    // A logo file is set in the options, but the scope provides no image for it. Both logo
    // pictures print empty, and each is reported.
    report = PrepareReport(form, scope, &problems, options);
    ASSERT_EQ(problems.size(), 2) << problems.join(u'\n').toStdString();
    // The message gives the logo path with the platform's native separators.
    EXPECT_TRUE(problems[0].contains(u"объект «Logo»: логотип фирмы «"_s + QDir::toNativeSeparators(u"/firm/logo.bmp"_s)))
        << problems[0].toStdString();
    EXPECT_TRUE(problems[1].contains(u"объект «Logo2»"_s));
    problems.clear();
    // Once the scope provides an image, both logo pictures get it and nothing is reported.
    scope.LogoImage = logo;
    report = PrepareReport(form, scope, &problems, options);
    EXPECT_TRUE(problems.isEmpty());
    EXPECT_EQ(report.Pages[0].Items[0].Picture, logo);
    EXPECT_EQ(report.Pages[0].Items[1].Picture, logo);
}

TEST(ReportLayoutTest, ACursorThatNeverEndsStopsAtThePageLimit)
{
    TFakeScope scope;
    // The cursor claims INT_MAX records, so only the page limit can end the report.
    scope.AddCursor(u"Endless"_s, [] { return INT_MAX; });
    // A 100 mm band fits twice in 277 mm, so the limit is reached long before the cursor ends.
    const TReportForm form = Form(kPage + u"><Band name=\"M\" kind=\"MasterData\" dataSet=\"Endless\" height=\"100\"/></Page>"_s);
    QStringList problems;
    TPrepareOptions options;
    options.MaxPages = 5;
    const TPreparedReport report = PrepareReport(form, scope, &problems, options);
    EXPECT_EQ(report.Pages.size(), 5u);
    // Reaching the limit stops the report and adds a single problem that quotes the limit.
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems[0].contains(u"в отчете больше 5 страниц"_s));
}

// ---- output

TEST(ReportOutputTest, PdfKeepsCyrillicTextWithEmbeddedFonts)
{
    TFakeScope scope;
    TFakeCursor &rows = scope.AddCursor(u"MasterDataSet"_s, 80);
    scope.Set(u"Row"_s, [&rows] { return QVariant(rows.Index + 1); });
    // A 17 mm title and a 6 mm footer leave 271 - 17 = 254 mm on page 1, or 42 rows of 6 mm. Page
    // 2 fits 45 rows, so the remaining 38 rows fit and the report has two pages.
    const TReportForm form = Form(kPage + uR"(>
 <Band name="Title" kind="ReportTitle" height="17"><Text width="190" height="10" size="14" bold="true">Эфирная справка №[Twice(21)]</Text>
  <Text top="11" width="190" height="5">office@firm.example, fluffy waffles</Text></Band>
 <Band name="MasterData" kind="MasterData" dataSet="MasterDataSet" height="6"><Text width="120" height="6" frame="bottom">Выход ролика [Row]</Text></Band>
 <Band name="Foot" kind="PageFooter" height="6"><Text width="190" height="6" align="right">Страница [Page] из [TotalPages]</Text></Band>
</Page>)"_s);
    QStringList problems;
    const TPreparedReport report = PrepareReport(form, scope, &problems);
    ASSERT_EQ(report.Pages.size(), 2u);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(u"справка.pdf"_s);
    QString error;
    ASSERT_TRUE(ExportReportPdf(report, pdf, &error, u"Справка"_s)) << error.toStdString();
    // pdftotext must find the words as they were written. This checks that the text survives as
    // searchable characters, not just as drawn glyphs.
    const QString text = RunTool(u"pdftotext"_s, {u"-layout"_s, pdf, u"-"_s});
    // Twice(21) inside the title gives 42.
    EXPECT_TRUE(text.contains(u"Эфирная справка №42"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"office@firm.example, fluffy waffles"_s)) << text.toStdString(); // no ligatures
    EXPECT_TRUE(text.contains(u"Выход ролика 80"_s));
    EXPECT_TRUE(text.contains(u"Страница 2 из 2"_s));
    const QString fonts = RunTool(u"pdffonts"_s, {pdf});
    // pdffonts prints two heading lines before one line per font, so those two are skipped.
    const QStringList fontLines = fonts.split(u'\n', Qt::SkipEmptyParts).mid(2);
    ASSERT_FALSE(fontLines.isEmpty()) << fonts.toStdString();
    for (const QString &line : fontLines)
        EXPECT_TRUE(line.contains(u" yes "_s)) << line.toStdString(); // embedded

    // A report without pages is refused, and no file is left behind.
    EXPECT_FALSE(ExportReportPdf(TPreparedReport(), dir.filePath(u"empty.pdf"_s), &error));
    EXPECT_FALSE(QFile::exists(dir.filePath(u"empty.pdf"_s)));
}

TEST(ReportOutputTest, ATextLongerThanItsBoxTakesItsLinesOrKeepsItsBeginning)
{
    // A centred caption too long for one line: a box two lines high shows it
    // on two lines; a box one line high cuts its end, never its beginning.
    TPreparedPage page;
    // The page and boxes are in millimetres. At 10 pixels per millimetre the page renders to a 600
    // by 400 pixel image.
    page.Size = QSizeF(60, 40);
    TPreparedItem caption;
    caption.Text = u"Стоимость без налога"_s;
    caption.Font.Size = 8;
    caption.Font.Bold = true;
    caption.Align = Qt::AlignHCenter | Qt::AlignVCenter;
    // The box is 32 by 7 mm, high enough for two lines of 8 pt text. The copy below is only 4 mm
    // high.
    caption.Rect = QRectF(10, 5, 32, 7);
    page.Items.push_back(caption);
    caption.Rect = QRectF(10, 25, 32, 4);
    page.Items.push_back(caption);
    constexpr int kPxPerMm = 10;
    QImage image(60 * kPxPerMm, 40 * kPxPerMm, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        RenderReportPage(painter, page, QRectF(0, 0, image.width(), image.height()));
    }
    // The ink inside a box, in mm from its top left.
    auto ink = [&](const QRectF &box) {
        QRectF found;
        for (int y = int(box.top() * kPxPerMm); y < int(box.bottom() * kPxPerMm); ++y)
            for (int x = int(box.left() * kPxPerMm); x < int(box.right() * kPxPerMm); ++x)
                if (qGray(image.pixel(x, y)) < 128)
                    found |= QRectF(x / double(kPxPerMm) - box.left(), y / double(kPxPerMm) - box.top(), 0.1, 0.1);
        return found;
    };
    // The scan region starts 5 mm left of the box and 5 mm above it, so ink that spilled outside
    // the box would be caught.
    const QRectF twoLines = ink(QRectF(5, 0, 50, 20)); // the box and all around it
    EXPECT_GT(twoLines.height(), 4) << "one line only";
    // In region coordinates the box spans 5 to 37 mm, so the ink must stay within the box's left
    // and right edges. The 0.05 allows for half a pixel.
    EXPECT_GE(twoLines.left(), 5 - 0.05);
    EXPECT_LE(twoLines.right(), 5 + 32 + 0.05);
    const QRectF oneLine = ink(QRectF(10, 25, 32, 4));
    EXPECT_LT(oneLine.height(), 4);
    // At least 0.4 mm of white before the first ink shows that the line starts inside the box.
    // Centring did not push its beginning past the left edge.
    EXPECT_GE(oneLine.left(), 0.4) << "its first letter is cut";
}

TEST(ReportOutputTest, PreparedReportSavesAndOpensAndRefusesDamage)
{
    TPreparedReport report;
    TPreparedPage page;
    page.Size = QSizeF(297, 210);
    TPreparedItem text;
    text.Rect = QRectF(10, 10, 50, 5);
    text.Text = u"Счет № 1"_s;
    text.Font.Bold = true;
    text.Fill = Qt::yellow;
    text.Frame = FrameAll;
    TPreparedItem picture;
    picture.Kind = TPreparedKind::Picture;
    // The same picture is placed twice on each page, and the report holds two identical pages. The
    // saved file must reproduce the duplicates, too.
    picture.Picture = QImage(8, 8, QImage::Format_ARGB32);
    picture.Picture.fill(Qt::blue);
    TPreparedItem chart;
    chart.Kind = TPreparedKind::Chart;
    chart.Chart = {TChartKind::Line, u"Продажи"_s, {u"пн"_s, u"вт"_s}, {1.5, 2}};
    page.Items = {text, picture, chart, picture};
    report.Pages = {page, page};
    QTemporaryDir dir;
    const QString file = dir.filePath(u"report.sprp"_s);
    QString error;
    ASSERT_TRUE(SavePreparedReport(file, report, &error)) << error.toStdString();
    TPreparedReport opened;
    ASSERT_TRUE(OpenPreparedReport(file, &opened, &error)) << error.toStdString();
    // Opening what was saved gives a report equal to the one saved, item for item.
    EXPECT_EQ(opened, report);

    const QByteArray bytes = PreparedReportBytes(report);
    // A chart whose value list claims four thousand million entries.
    QByteArray hugeList = bytes;
    // The serialized value list of the chart: a count followed by its two values. Finding it
    // locates the count inside the saved bytes.
    const QByteArray values = QByteArray::fromHex("00000002") + QByteArray::fromHex("3ff8000000000000") + QByteArray::fromHex("4000000000000000");
    const qsizetype at = hugeList.indexOf(values);
    ASSERT_GT(at, 0);
    // Overwrites the four count bytes, so the list claims far more entries than the file holds.
    // Reading must refuse it rather than reserve memory for that many.
    hugeList.replace(at, 4, QByteArray::fromHex("fffffff0"));
    // Refused inputs: another file format, a file cut in half, one extra byte at the end, nothing
    // at all, and the inflated count.
    for (const QByteArray &bad : {QByteArray("%PDF-1.4"), bytes.left(bytes.size() / 2), bytes + "x", QByteArray(), hugeList}) {
        TPreparedReport kept = report;
        EXPECT_FALSE(ParsePreparedReport(bad, u"bad.sprp"_s, &kept, &error));
        EXPECT_TRUE(error.startsWith(u"«bad.sprp» не открывается: "_s)) << error.toStdString();
        // A failed read leaves the caller's report exactly as it was.
        EXPECT_EQ(kept, report);
    }
    // The search ignores case: "счет" matches "Счет № 1", which appears once on each of the two
    // pages.
    const QList<TFoundText> found = FindReportText(opened, u"счет"_s);
    ASSERT_EQ(found.size(), 2);
    // Page numbers in the results count from 0, so the second match is on page 1.
    EXPECT_EQ(found[1].Page, 1);
}
