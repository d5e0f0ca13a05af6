// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "database/startup.h"
#include "foundations/valueformat.h"
#include "ui/reportwizard/cardsselect.h"
#include "ui/reportwizard/reportswindow.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QLabel>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include "englishtexts.h"
#include "scriptedinteraction.h"
#include "testfiles.h"

using namespace spotrel;

namespace {

class ReportWizardWindowTest : public ::testing::Test
{
protected:
    QTemporaryDir tmp;
    TProgramContext context;

    ReportWizardWindowTest()
    {
        // The fixture points settings and report forms into its temporary folder, writes a
        // document counter of 17, and gives one client and one section so the selectors have data.
        context.Files.ProgramSettings = tmp.filePath(QStringLiteral("SpotrelSet.ini"));
        context.Folders.ReportFormsFolder = tmp.filePath(QStringLiteral("ReportForms/"));
        test::PutText(context.Files.ProgramSettings, QStringLiteral("[Export]\r\nBill_Fact_Num=17\r\n"));
        TContrAgentRec client;
        client.FirmName = QStringLiteral("Альфа");
        context.Lists.ContrAgents = {client};
        context.Lists.Sections = {{QStringLiteral("Новости"), 0x00FF00}};
    }
};

TEST_F(ReportWizardWindowTest, GroupsPassTheSelectionOnAndPanelsFollowTheCode)
{
    // The window is expected to open on report 11 with the grid panel shown and the document panel
    // hidden.
    TReports window(context, nullptr, QString(), -1);
    window.show();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Мастер отчетов"));
    EXPECT_EQ(window.SelectedCode(), 11);
    EXPECT_TRUE(window.GridPanel()->isVisible());
    EXPECT_FALSE(window.DocPanel()->isVisible());

    // Clicking a group node lands on the report after it.
    QTreeWidget *tree = window.Tree();
    // The fourth top-level item is the accounting group.
    QTreeWidgetItem *accounting = tree->topLevelItem(3);
    ASSERT_EQ(accounting->text(0), QStringLiteral("Бухгалтерские документы"));
    // Choosing a group node is expected to move the selection to the first report after it, 41,
    // and show the panels that report uses.
    tree->setCurrentItem(accounting);
    EXPECT_EQ(window.SelectedCode(), 41);
    EXPECT_TRUE(window.DocPanel()->isVisible());
    EXPECT_TRUE(window.CardBox()->isVisible());
    EXPECT_FALSE(window.ClientBox()->isVisible());
    // Finds the first label with exactly this text and returns whether it is visible; a missing
    // label reads as hidden.
    const auto label = [&](const char *text) {
        for (QLabel *l : window.findChildren<QLabel *>())
            if (l->text() == QString::fromUtf8(text))
                return l->isVisible();
        return false;
    };
    EXPECT_TRUE(label("Ролик"));
    EXPECT_FALSE(label("Заказчик"));

    // A document shows its counter in the number field.
    tree->setCurrentItem(accounting->child(1));
    EXPECT_EQ(window.SelectedCode(), 44);
    // A node below the second child is report 45, whose number field shows the stored counter of
    // 17.
    tree->setCurrentItem(accounting->child(1)->child(1));
    EXPECT_EQ(window.SelectedCode(), 45);
    EXPECT_EQ(window.NumberEdit()->value(), 17);
    EXPECT_TRUE(window.ClientBox()->isVisible());

    // Switching to 61 changes the panel set to the period panel.
    window.SelectCode(61);
    EXPECT_TRUE(window.PeriodPanel()->isVisible());
    EXPECT_FALSE(window.GridPanel()->isVisible());
    window.SelectCode(50);
    // 50 is expected to resolve to the report after it, 51.
    EXPECT_EQ(window.SelectedCode(), 51);
}

TEST_F(ReportWizardWindowTest, ACounterThatRanOutIsShownAsItIsNotAsTheLargestNumber)
{
    // The field would otherwise hand the largest number, already printed, to
    // the next document.
    test::PutText(context.Files.ProgramSettings, QStringLiteral("[Export]\r\nBill_Fact_Num=1000000000\r\n"));
    TReports window(context, nullptr, QString(), -1);
    window.SelectCode(42);
    // The field must keep the stored value exactly and still accept a smaller one.
    EXPECT_EQ(window.NumberEdit()->value(), 1000000000);
    window.NumberEdit()->setValue(7);
    EXPECT_EQ(window.NumberEdit()->value(), 7);
}

TEST_F(ReportWizardWindowTest, CreateHandsTheBuiltDocumentToThePreviewAndShowsItsNextNumber)
{
    TCardRec card;
    InitCard(card);
    card.Description = QStringLiteral("Весна");
    card.Firm = QStringLiteral("Альфа");
    // One mask time for the card, so it has data for a document.
    card.MaskTimes = {{0.5, DateToDays(QDate(2025, 3, 5)), false, 0, false, 0}};
    card.FileName = tmp.filePath(QStringLiteral("Ads/Весна.card"));
    // The card file is written under the temporary folder, and its path is passed to the window so
    // the window starts with that card chosen.
    ASSERT_TRUE(WriteCard(card.FileName, card));
    context.Cards.Base = {card};
    // The form file only has to exist under the expected name; the hook below replaces the real
    // display.
    test::PutText(context.Folders.ReportFormsFolder + QStringLiteral("ReportForm5_1.frf"), QStringLiteral("form"));

    TReports window(context, nullptr, card.FileName, -1);
    QStringList shown;
    // The hook records the form's file name, the first row's card and the document number instead
    // of opening a preview.
    window.ShowReport = [&](TReportWizard &wizard, const TReportBuild &build) {
        shown.append(QFileInfo(build.FormPath).fileName());
        shown.append(wizard.Prop().Rows.value(0).Card.Description);
        shown.append(QString::number(wizard.Prop().DocNumber));
    };
    window.show();
    window.SelectCode(51);
    EXPECT_EQ(window.CardBox()->currentText(), QStringLiteral("Весна"));
    EXPECT_EQ(window.ClientBox()->currentText(), QStringLiteral("Альфа"));
    // With the field at 0 the built document is expected to carry number 1, and afterwards the
    // field shows the next number, 2.
    window.NumberEdit()->setValue(0);
    window.activateWindow();
    // The window must be active for the F5 key click to reach its handler.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(window.Tree(), Qt::Key_F5);
    EXPECT_EQ(shown, (QStringList{QStringLiteral("ReportForm5_1.frf"), QStringLiteral("Весна"), QStringLiteral("1")}));
    EXPECT_EQ(window.NumberEdit()->value(), 2);
}

TEST_F(ReportWizardWindowTest, OptionRulesAndRememberedOptions)
{
    {
        TReports window(context, nullptr, QString(), -1);
        window.show();
        window.SelectCode(31);
        QCheckBox *timeList = window.TimeListCheck();
        QCheckBox *page = window.TimeListPageCheck();
        ASSERT_TRUE(timeList->isChecked());
        ASSERT_TRUE(page->isChecked());
        // Unchecking the time list is expected to clear and disable its page option.
        timeList->setChecked(false);
        EXPECT_FALSE(page->isChecked());
        EXPECT_FALSE(page->isEnabled());

        // "Конец" never goes before "Начало".
        window.StartEdit()->setDate(QDate(2025, 3, 10));
        // A stop earlier than the start is expected to be pulled up to the start.
        window.StopEdit()->setDate(QDate(2025, 3, 5));
        EXPECT_EQ(window.StopEdit()->date(), QDate(2025, 3, 10));
        // Even after reject, the new options are expected in a second window over the same
        // context.
        window.reject();
    }
    TReports again(context, nullptr, QString(), -1);
    again.SelectCode(31);
    EXPECT_FALSE(again.TimeListCheck()->isChecked());
    EXPECT_FALSE(again.TimeListPageCheck()->isChecked());
}

TEST_F(ReportWizardWindowTest, InEnglishTheWizardAndItsDialogsShowNoRussianCaption)
{
    test::ShippedEnglish english;
    ASSERT_TRUE(english.Chosen());
    TReports window(context, nullptr, QString(), -1);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // No Russian text may remain; the Cyrillic section name is data, so it is checked apart from
    // the captions.
    EXPECT_EQ(test::RussianLeft(&window), QStringList());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Report wizard"));
    EXPECT_EQ(window.Tree()->topLevelItem(3)->text(0), QStringLiteral("Accounting documents"));
    // The fixed choices are captions; the section after them is data.
    auto *sections = window.findChild<QComboBox *>(QStringLiteral("SectionBox"));
    ASSERT_TRUE(sections);
    EXPECT_EQ(sections->itemText(0), QStringLiteral("All sections"));
    EXPECT_EQ(sections->itemText(1), QStringLiteral("No section"));
    EXPECT_EQ(sections->itemText(2), QStringLiteral("Новости"));
    window.SelectCode(33); // the certificate panel with its own section selector
    EXPECT_TRUE(window.DocPanel()->isVisible());
    EXPECT_EQ(test::RussianLeft(&window), QStringList());

    test::ScriptedInteraction ui;
    TCardRec card;
    InitCard(card);
    card.Description = QStringLiteral("Весна");
    // The card selector and the password dialog are built over the wizard and checked for Russian
    // text as well.
    TCardsSelect select({card}, ui, &window);
    select.show();
    EXPECT_EQ(test::RussianLeft(&select), QStringList());
    TPasswordProperty password(&window);
    password.show();
    EXPECT_EQ(test::RussianLeft(&password), QStringList());
}

} // namespace
