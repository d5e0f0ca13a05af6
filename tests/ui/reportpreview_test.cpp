// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "foundations/textcodec.h"
#include "reports/reportengine.h"
#include "reports/charts/reportcharts.h"
#include "ui/reportpreview/reportdesigner.h"
#include "ui/reportpreview/reportpageview.h"
#include "ui/reportpreview/reportpreview.h"

#include "reports/fakereportscope.h"
#include "englishtexts.h"
#include "scriptedinteraction.h"
#include "testfiles.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

using namespace spotrel;
using namespace spotrel::test;
using namespace Qt::StringLiterals;

namespace {

// The page is 297 mm high with 10 mm margins, leaving 277 mm: the 12 mm title plus 26 rows of 10
// mm fit on page 1, 27 rows on page 2 and the last 17 on page 3, which is the three pages the
// tests expect. The XML declares windows-1251, so it is converted with ToCp1251 before it is
// parsed or written to a file.
const char kFormXml[] = R"(<?xml version="1.0" encoding="windows-1251"?>
<ReportForm version="1">
 <Page name="Page1" width="210" height="297" left="10" top="10" right="10" bottom="10">
  <Band name="Title" kind="ReportTitle" height="12">
   <Text name="Memo1" left="0" top="0" width="120" height="8" size="14" bold="true">Счет на оплату</Text>
  </Band>
  <Band name="MasterData" kind="MasterData" dataSet="MasterDataSet" height="10">
   <Text name="Memo2" left="0" top="0" width="80" height="10">Строка [Row]</Text>
  </Band>
 </Page>
</ReportForm>
)";

TReportForm ParsedForm(const QString &file = u"form.frf"_s)
{
    TReportForm form;
    QString error;
    // A parse failure is only an EXPECT, so the test goes on with the empty form and prints the
    // parser's error.
    EXPECT_TRUE(ParseReportForm(ToCp1251(QString::fromUtf8(kFormXml)), file, &form, &error)) << error.toStdString();
    return form;
}

/// 70 rows: three pages of the form above.
struct TData
{
    // The fake scope carries both the data set the master band names and the Row variable its memo
    // prints.
    TFakeScope Scope;
    TFakeCursor *Rows = nullptr;
    TData()
    {
        // 70 rows under the name the master band's dataSet attribute uses.
        Rows = &Scope.AddCursor(u"MasterDataSet"_s, 70);
        // The lambda captures this, so a TData must stay where it was built; Row reads the
        // cursor's zero-based Index at print time, giving "Строка 1" to "Строка 70".
        Scope.Set(u"Row"_s, [this] { return QVariant(Rows->Index + 1); });
    }
    TPreparedReport Prepare(const TReportForm &form, QStringList *problems = nullptr)
    {
        // Problems go to a local list that is thrown away when the caller passes none.
        QStringList ignored;
        return PrepareReport(form, Scope, problems ? problems : &ignored);
    }
};

QString PdfText(const QString &pdf)
{
    // pdftotext writes the PDF's text to standard output because of the "-" argument; if it cannot
    // run, the result is empty and the text checks fail.
    QProcess p;
    p.start(u"pdftotext"_s, {pdf, u"-"_s});
    // Waits up to 30 seconds for the tool to finish.
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

TEST(ReportPreviewTest, NavigatesZoomsAndFinds)
{
    BuiltInRussian texts;
    ScriptedInteraction ui;
    TData data;
    TReportPreview preview(ui);
    preview.resize(800, 700);
    preview.show();
    preview.SetReport(data.Prepare(ParsedForm()), u"Счет"_s);
    // Three pages, as traced for the form above.
    ASSERT_EQ(preview.Report().Pages.size(), 3u);
    auto *count = preview.findChild<QLabel *>(u"PageCount"_s);
    auto *pageBox = preview.findChild<QSpinBox *>(u"PageBox"_s);
    auto *next = preview.findChild<QAction *>(u"NextPageBtn"_s);
    auto *prev = preview.findChild<QAction *>(u"PrevPageBtn"_s);
    auto *last = preview.findChild<QAction *>(u"LastPageBtn"_s);
    ASSERT_TRUE(count && pageBox && next && prev && last);
    // The label text is padded with spaces, so it is trimmed before comparing.
    EXPECT_EQ(count->text().trimmed(), u"из 3"_s);
    EXPECT_EQ(preview.CurrentPage(), 0);
    // On the first page the previous-page action is disabled.
    EXPECT_FALSE(prev->isEnabled());
    next->trigger();
    EXPECT_EQ(preview.CurrentPage(), 1);
    EXPECT_EQ(pageBox->value(), 2);
    last->trigger();
    EXPECT_EQ(preview.CurrentPage(), 2);
    EXPECT_FALSE(next->isEnabled());
    // The page box counts from 1 while CurrentPage counts from 0, so value 1 is page 0.
    pageBox->setValue(1);
    EXPECT_EQ(preview.CurrentPage(), 0);

    auto *zoom = preview.findChild<QComboBox *>(u"ZoomBox"_s);
    ASSERT_TRUE(zoom);
    const int hundred = zoom->findText(u"100%"_s);
    zoom->setCurrentIndex(hundred);
    // QComboBox::setCurrentIndex does not emit activated, which fires only on a user's choice, so
    // the test emits it by hand.
    emit zoom->activated(hundred);
    EXPECT_DOUBLE_EQ(preview.Zoom(), 1.0);
    auto *view = preview.findChild<TReportPageView *>();
    ASSERT_TRUE(view);
    // At 100% the drawn page is 210 mm times the view's pixels per millimetre, within one pixel.
    EXPECT_NEAR(view->PageRect(0).width(), 210 * view->PixelsPerMm(), 1);
    preview.findChild<QAction *>(u"ZoomInBtn"_s)->trigger();
    // One step of zoom in goes from 1.0 to 1.25, and the combo box shows the new value as text.
    EXPECT_DOUBLE_EQ(preview.Zoom(), 1.25);
    EXPECT_EQ(zoom->currentText(), u"125%"_s);
    // Item 0 is the page-width choice.
    zoom->setCurrentIndex(0);
    emit zoom->activated(0);
    EXPECT_EQ(zoom->currentText(), u"По ширине"_s);
    // After page width is chosen, the 125% text is expected to be gone from the box.
    EXPECT_EQ(zoom->findText(u"125%"_s), -1);

    // Find goes from place to place and shows the page it is on.
    EXPECT_TRUE(preview.FindNext(u"строка 60"_s));
    // Find matches regardless of case; row 60 is on the third page by the row count above.
    EXPECT_EQ(preview.CurrentPage(), 2);
    EXPECT_TRUE(preview.FindNext(u"строка 6"_s)); // another text starts a new search
    EXPECT_EQ(preview.CurrentPage(), 0);
    EXPECT_TRUE(preview.FindNext(u"строка 6"_s)); // "Строка 60" next
    EXPECT_EQ(preview.CurrentPage(), 2);
    // Text that is not in the report returns false and tells the user once, with the searched text
    // in the message.
    EXPECT_FALSE(preview.FindNext(u"нет такого"_s));
    ASSERT_EQ(ui.told.size(), 1);
    EXPECT_TRUE(ui.told[0].contains(u"нет такого"_s));

    // Every tool button says what it does; there is no help button.
    auto *bar = preview.findChild<QToolBar *>(u"PreviewToolBar"_s);
    ASSERT_TRUE(bar);
    // Separators have no widget of their own, so they are skipped.
    for (QAction *a : bar->actions()) {
        if (a->isSeparator())
            continue;
        QWidget *w = bar->widgetForAction(a);
        ASSERT_TRUE(w);
        // The action's object name is printed with a failure to show which button has no
        // accessible name.
        EXPECT_FALSE(w->accessibleName().isEmpty()) << a->objectName().toStdString();
        EXPECT_FALSE(a->text().contains(u"Справка"_s));
    }
}

TEST(ReportPreviewTest, SavesOpensExportsAndPrints)
{
    ScriptedInteraction ui;
    TData data;
    QTemporaryDir dir;
    TReportPreview preview(ui);
    preview.SetReport(data.Prepare(ParsedForm()), u"Счет"_s);
    // The report is copied so the reopened file can be compared with it.
    const TPreparedReport made = preview.Report();
    QString answer;
    // Replaces the file dialog: each action gets whatever path answer holds when it is triggered,
    // because answer is captured by reference.
    preview.ChooseFile = [&](bool, const QString &, const QString &) { return answer; };

    answer = dir.filePath(u"счет.srp"_s);
    preview.SaveAction()->trigger();
    ASSERT_TRUE(QFile::exists(answer));

    answer = dir.filePath(u"счет.pdf"_s);
    // The PDF must hold both the title from page 1 and the last row from page 3, so all pages are
    // written.
    preview.PdfAction()->trigger();
    const QString text = PdfText(answer);
    EXPECT_TRUE(text.contains(u"Счет на оплату"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"Строка 70"_s));

    // A file that is not a prepared report is refused by name; the shown report stays.
    QFile junk(dir.filePath(u"junk.srp"_s));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // The bytes begin like a PDF, not like a saved report, so opening them must fail.
    junk.write("%PDF-1.4 certainly not ours");
    junk.close();
    answer = junk.fileName();
    preview.OpenAction()->trigger();
    ASSERT_EQ(ui.told.size(), 1);
    EXPECT_TRUE(ui.told[0].contains(u"junk.srp"_s)) << ui.told[0].toStdString();
    // The refused file leaves the report shown before it untouched.
    EXPECT_EQ(preview.Report(), made);

    // Clearing the report first makes the equality below prove that the saved file was loaded.
    preview.SetReport({});
    answer = dir.filePath(u"счет.srp"_s);
    preview.OpenAction()->trigger();
    EXPECT_EQ(preview.Report(), made);
    EXPECT_FALSE(preview.PageSetupAction()->isEnabled()); // a saved report keeps its pages

    // Printing goes through the same renderer; pages 2 to 3 only.
    const QString printed = dir.filePath(u"printed.pdf"_s);
    // Replaces the printer dialog: output goes to a PDF file and only pages 2 to 3 are chosen,
    // counted from 1; returning true accepts the dialog.
    preview.ChoosePrinter = [&](QPrinter *printer, int *from, int *to) {
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(printed);
        *from = 2;
        *to = 3;
        return true;
    };
    preview.PrintAction()->trigger();
    const QString printedText = PdfText(printed);
    EXPECT_TRUE(printedText.contains(u"Строка 70"_s)) << printedText.toStdString();
    // The title is printed only on page 1, so its absence shows that page 1 was left out.
    EXPECT_FALSE(printedText.contains(u"Счет на оплату"_s));
}

TEST(ReportPreviewTest, PageSetupLaysTheReportOutAgain)
{
    ScriptedInteraction ui;
    TData data;
    TReportPreview preview(ui);
    const TReportForm form = ParsedForm();
    preview.SetReport(data.Prepare(form));
    // SetSource hands the preview the form and a callback that rebuilds the report, which is what
    // enables page setup here.
    preview.SetSource(form, [&](const TReportForm &f) { return data.Prepare(f); });
    ASSERT_TRUE(preview.PageSetupAction()->isEnabled());
    // The layout callback turns the paper to landscape and accepts.
    preview.ChoosePageLayout = [](QPageLayout *layout) {
        layout->setOrientation(QPageLayout::Landscape);
        return true;
    };
    preview.PageSetupAction()->trigger();
    ASSERT_FALSE(preview.Report().Pages.empty());
    // Width and height swap for landscape.
    EXPECT_EQ(preview.Report().Pages[0].Size, QSizeF(297, 210));
    // In landscape 190 mm remain between margins: 17 rows after the title on page 1, then 19, 19
    // and the last 15, giving four pages.
    EXPECT_EQ(preview.Report().Pages.size(), 4u); // fewer rows fit on the turned paper
}

TEST(ReportPreviewTest, ChartsAreDrawnWithQtCharts)
{
    TPreparedPage page;
    page.Size = QSizeF(100, 60);
    TPreparedItem chart;
    chart.Kind = TPreparedKind::Chart;
    chart.Rect = QRectF(0, 0, 100, 60);
    // A bar chart with a title, three labels and three values.
    chart.Chart = {TChartKind::Bar, u"Продажи"_s, {u"пн"_s, u"вт"_s, u"ср"_s}, {10, 30, 20}};
    page.Items = {chart};
    // The 100 by 60 mm page is drawn into 400 by 240 pixels, 4 pixels per millimetre on both axes,
    // and a pixel counts as coloured when two of its channels differ by more than 60, which never
    // holds for black, white or grey.
    auto colouredPixels = [&] {
        QImage image(400, 240, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        RenderReportPage(painter, page, QRectF(image.rect()));
        painter.end();
        int coloured = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // The bool result adds 0 or 1.
                coloured += std::abs(c.red() - c.blue()) > 60 || std::abs(c.green() - c.red()) > 60;
            }
        return coloured;
    };
    // An empty renderer removes any installed chart renderer.
    SetReportChartRenderer({});
    EXPECT_EQ(colouredPixels(), 0); // without Qt Charts: the values as black text
    // Once the chart renderer is installed, the same page is expected to draw more than 1000
    // coloured pixels.
    InstallReportCharts();
    EXPECT_GT(colouredPixels(), 1000); // the bars
}

TEST(ReportDesignerTest, AFormThatCannotBeReadIsReportedAndNeverOverwritten)
{
    ScriptedInteraction ui;
    QTemporaryDir dir;
    const QString file = dir.filePath(u"ReportForm4_1.frf"_s);
    // The unknown band kind is on the file's third line, which the message is expected to name
    // along with the file.
    const QByteArray broken = "<ReportForm>\n<Page>\n<Band kind=\"Nonsense\"/>\n</Page>\n</ReportForm>\n";
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(broken);
    f.close();
    TReportDesigner designer(ui);
    // Opening fails and tells the user once.
    EXPECT_FALSE(designer.OpenForm(file));
    ASSERT_EQ(ui.told.size(), 1);
    EXPECT_TRUE(ui.told[0].contains(u"ReportForm4_1.frf», строка 3"_s)) << ui.told[0].toStdString();
    // With no form read, saving is disabled both by its button and by SaveForm.
    EXPECT_FALSE(designer.findChild<QAction *>(u"SaveBtn"_s)->isEnabled());
    EXPECT_FALSE(designer.SaveForm());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The broken file's bytes must still be exactly as written.
    EXPECT_EQ(f.readAll(), broken);
}

TEST(ReportDesignerTest, MovesSizesEditsPreviewsAndSaves)
{
    ScriptedInteraction ui;
    TData data;
    QTemporaryDir dir;
    const QString file = dir.filePath(u"ReportForm4_1.frf"_s);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(ToCp1251(QString::fromUtf8(kFormXml)));
    f.close();

    TReportDesigner designer(ui);
    designer.show();
    ASSERT_TRUE(designer.OpenForm(file));
    // Preview stays disabled until SetPrepare supplies a builder.
    EXPECT_FALSE(designer.findChild<QAction *>(u"PreviewBtn"_s)->isEnabled()); // no data built
    TFormCanvas *canvas = designer.Canvas();
    const TDesignLayout &layout = canvas->Layout();

    // Drag Memo2 by 10 mm right and 2 mm down.
    const QPointF memo2 = layout.Bodies[1].topLeft() + QPointF(5, 5);
    const QPoint from = canvas->ToWidget(memo2).toPoint();
    const QPoint to = canvas->ToWidget(memo2 + QPointF(10, 2)).toPoint();
    QTest::mousePress(canvas, Qt::LeftButton, {}, from);
    QTest::mouseMove(canvas, to);
    // The move is sent with LeftButton among the held buttons so the canvas treats it as a drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(to), canvas->mapToGlobal(QPointF(to)), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(canvas, &move);
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, to);
    // The press selects band 1, object 0, which is Memo2.
    EXPECT_EQ(canvas->SelectedBand(), 1);
    EXPECT_EQ(canvas->SelectedObject(), 0);
    const TReportObject &moved = designer.Form().Pages[0].Bands[1].Objects[0];
    // Millimetres become whole widget pixels through toPoint, so the 10 mm move is checked within
    // half a millimetre.
    EXPECT_NEAR(moved.Rect.left(), 10, 0.5);
    EXPECT_NEAR(moved.Rect.top(), 0, 0.01); // the band is only as high as the object
    EXPECT_TRUE(designer.IsModified());

    // Drag the band's lower edge 5 mm down; then the object may move down.
    const QPoint edge = canvas->ToWidget(QPointF(150, layout.Bodies[1].bottom())).toPoint();
    const QPoint lower = canvas->ToWidget(QPointF(150, layout.Bodies[1].bottom() + 5)).toPoint();
    QTest::mousePress(canvas, Qt::LeftButton, {}, edge);
    QMouseEvent drag(QEvent::MouseMove, QPointF(lower), canvas->mapToGlobal(QPointF(lower)), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(canvas, &drag);
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, lower);
    // The band's 10 mm height plus the 5 mm drag gives 15 mm.
    EXPECT_NEAR(designer.Form().Pages[0].Bands[1].Height, 15, 0.01);

    // Edit the text of the title's object with its expression.
    designer.SelectObject(0, 0);
    auto *text = designer.findChild<QPlainTextEdit *>(u"TextEdt"_s);
    ASSERT_TRUE(text && text->isEnabled());
    text->setPlainText(u"Счет № [Twice(21)]"_s);
    // The text edit writes straight into the form without a separate apply step.
    EXPECT_EQ(designer.Form().Pages[0].Bands[0].Objects[0].Text, u"Счет № [Twice(21)]"_s);

    // Live preview on the built data, with the edits.
    designer.SetPrepare([&](const TReportForm &form, QStringList *problems) { return data.Prepare(form, problems); });
    ASSERT_TRUE(designer.findChild<QAction *>(u"PreviewBtn"_s)->isEnabled());
    TReportPreview *preview = designer.Preview();
    ASSERT_TRUE(preview);
    // The expectations read Twice(21) as 42 here and Twice(50) as 100 below.
    EXPECT_FALSE(FindReportText(preview->Report(), u"Счет № 42"_s).isEmpty());
    EXPECT_TRUE(ui.told.isEmpty());
    // The open preview follows the edits; a half-typed expression shows in
    // its status line, without a message for every key.
    text->setPlainText(u"Счет № [Twice(50)]"_s);
    // The open preview is not updated at once, so the test polls for up to 5 seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !FindReportText(preview->Report(), u"Счет № 100"_s).isEmpty(); }, 5000));
    text->setPlainText(u"Счет № [Twice("_s);
    auto *problems = preview->findChild<QLabel *>(u"ProblemsLbl"_s);
    ASSERT_TRUE(problems);
    // The unfinished expression is expected to show as a problem naming Memo1 in the preview's
    // label, not as a message to the user.
    EXPECT_TRUE(QTest::qWaitFor([&] { return problems->text().contains(u"Memo1"_s); }, 5000));
    EXPECT_TRUE(ui.told.isEmpty());
    // The text is restored before saving so the file check below sees it.
    text->setPlainText(u"Счет № [Twice(21)]"_s);

    // Save writes the form's file, which reads back with the changes.
    ASSERT_TRUE(designer.SaveForm());
    EXPECT_FALSE(designer.IsModified());
    TReportForm saved;
    QString error;
    ASSERT_TRUE(ReadReportForm(file, &saved, &error)) << error.toStdString();
    EXPECT_EQ(saved.Pages[0].Bands[0].Objects[0].Text, u"Счет № [Twice(21)]"_s);
    // The saved object keeps the left position the drag gave it.
    EXPECT_NEAR(saved.Pages[0].Bands[1].Objects[0].Rect.left(), moved.Rect.left(), 0.01);
    EXPECT_NEAR(saved.Pages[0].Bands[1].Height, 15, 0.01);

    // Closing with unsaved changes asks; Cancel keeps the window.
    designer.findChild<QAction *>(u"AddTextBtn"_s)->trigger();
    EXPECT_TRUE(designer.IsModified());
    ui.answers = {mrCancel};
    // The scripted Cancel keeps the window, so close returns false after asking once.
    EXPECT_FALSE(designer.close());
    ASSERT_EQ(ui.asked.size(), 1);
    ui.answers = {mrNo};
    // The scripted No closes without saving.
    EXPECT_TRUE(designer.close());
}

TEST(ReportPreviewTest, InEnglishThePreviewAndTheDesignerShowNoRussianCaption)
{
    test::ShippedEnglish english;
    // The test needs the shipped English file to be chosen before any window is built.
    ASSERT_TRUE(english.Chosen());
    ScriptedInteraction ui;
    TData data;
    TReportPreview preview(ui);
    preview.SetReport(data.Prepare(ParsedForm()), u"Bill"_s);
    preview.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
    // No Russian text may remain in the window or its controls.
    EXPECT_EQ(RussianLeft(&preview), QStringList());
    // The title keeps the report's name after the window's captions are translated.
    EXPECT_EQ(preview.windowTitle(), u"Preview - Bill"_s);
    // The translated label keeps its padding spaces.
    EXPECT_EQ(preview.findChild<QLabel *>(u"PageCount"_s)->text(), u" of 3 "_s);
    EXPECT_EQ(preview.findChild<QComboBox *>(u"ZoomBox"_s)->itemText(0), u"Page width"_s);
    EXPECT_EQ(preview.findChild<QAction *>(u"ZoomInBtn"_s)->toolTip(), u"Zoom in"_s);
    EXPECT_FALSE(preview.FindNext(u"nowhere"_s));
    // The not-found message is translated too, with the searched text inside quotes.
    EXPECT_EQ(ui.told, QStringList{u"Text \"nowhere\" was not found."_s});

    QTemporaryDir dir;
    const QString file = dir.filePath(u"ReportForm4_1.frf"_s);
    // The same form bytes as in the designer test above, written in windows-1251.
    PutBytes(file, ToCp1251(QString::fromUtf8(kFormXml)));
    TReportDesigner designer(ui);
    ASSERT_TRUE(designer.OpenForm(file));
    designer.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&designer));
    EXPECT_EQ(RussianLeft(&designer), QStringList());
    EXPECT_EQ(designer.windowTitle(), u"Report designer - ReportForm4_1.frf"_s);
    auto *what = designer.findChild<QLabel *>(u"SelectionLbl"_s);
    EXPECT_EQ(what->text(), u"Choose a band or an object"_s);
    // Selecting band 1, object 0 names the MasterData band in the selection label.
    designer.Canvas()->Select(1, 0);
    EXPECT_EQ(what->text(), u"Object in band MasterData"_s);
    EXPECT_EQ(designer.findChild<QComboBox *>(u"PageBox"_s)->itemText(0), u"Page 1"_s);
    // Size fields show a millimetre suffix.
    EXPECT_EQ(designer.findChild<QDoubleSpinBox *>(u"WidthEdt"_s)->suffix(), u" mm"_s);
}
