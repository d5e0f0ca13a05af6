// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "database/startup.h"
#include "models/basestore.h"
#include "ui/common/messagedialog.h"
#include "ui/mainwindow/referencepanels.h"
#include "ui/mainwindow/settingspage.h"

#include "testfiles.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBrush>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <memory>

using namespace spotrel;

namespace {

// Types @p name into the next entry dialog and presses @p key there; a message
// shown meanwhile is answered with Enter and its text kept in @p message.
void AnswerEntryDialog(const QString &name, Qt::Key key, QString *message = nullptr)
{
    // The timer is armed before the caller presses the key that opens the dialog, so it fires 50
    // ms later from inside that dialog's event loop, once the dialog is the active modal widget.
    QTimer::singleShot(50, [name, key, message] {
        QWidget *dialog = QApplication::activeModalWidget();
        // ASSERT_NE returns only from this lambda, so a missing dialog fails the test without
        // typing or pressing anything.
        ASSERT_NE(dialog, nullptr);
        dialog->findChild<QLineEdit *>(QStringLiteral("NameEdt"))->setText(name);
        if (message) {
            // This inner timer is armed before the key below is pressed, so it fires while the
            // dialog handles that key and finds any message box it has raised on top.
            QTimer::singleShot(50, [message, dialog] {
                if (auto *box = qobject_cast<TForm_Dialog *>(QApplication::activeModalWidget())) {
                    *message = box->MessageLabel()->text();
                    QTest::keyClick(box, Qt::Key_Return);
                }
                // A refused name leaves the entry dialog open after the message is answered, so
                // Escape closes it as well and the caller's key click can return.
                QTest::keyClick(dialog, Qt::Key_Escape);
            });
        }
        QTest::keyClick(dialog, key);
    });
}

// Google Test builds a fresh fixture for each test, so every test gets its own temporary program
// folder and its own store over it.
class ReferencePanels : public ::testing::Test
{
protected:
    QTemporaryDir tmp;
    TProgramContext context;
    std::unique_ptr<TBaseStore> storage;

    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(InitializeProgram(context, tmp.filePath(QStringLiteral("P")) + u'/', QStringLiteral("spotrel"),
                                      {QStringLiteral("/Data=Data")}, &error));
        // The store is created only after initialization has filled the context it is built on.
        storage = std::make_unique<TBaseStore>(context);
    }
};

} // namespace

TEST_F(ReferencePanels, KeysAddAndDeleteThroughTheDialogAndTheFileFollows)
{
    TBaseStore &store = *storage;
    // The panel and the store share the store's lists, so each key action can be checked both in
    // memory and in the groups file.
    TReferencePanel panel(store, TListKind::Groups);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    QTreeView *list = panel.List();
    list->setFocus();

    // Armed before Insert, so the dialog that Insert opens receives the name and then Enter.
    AnswerEntryDialog(QStringLiteral("Новости"), Qt::Key_Return);
    QTest::keyClick(list, Qt::Key_Insert);
    ASSERT_EQ(store.Lists().Groups.size(), 1);
    // The file check includes the CRLF line ending, so the name must be written as a whole key
    // line.
    EXPECT_TRUE(test::FileText(context.Files.Groups).contains(u"GroupName=Новости\r\n"));
    EXPECT_EQ(list->model()->rowCount(), 1);
    EXPECT_EQ(list->currentIndex().row(), 0);
    // The new row is expected to have a white background brush.
    EXPECT_EQ(list->model()->index(0, 0).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(Qt::white));

    // The same name again: refused in the dialog, the list stays.
    QString message;
    AnswerEntryDialog(QStringLiteral("Новости"), Qt::Key_Return, &message);
    // Keypad plus is a second add key; here it opens the dialog with a name that is already taken.
    QTest::keyClick(list, Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(message, u"Запись с таким названием уже существует!");
    EXPECT_EQ(store.Lists().Groups.size(), 1);

    // Enter opens the selected entry; a rename is stored.
    AnswerEntryDialog(QStringLiteral("Анонсы"), Qt::Key_Return);
    // The inserted row is current, so Return opens that entry and the dialog's new name replaces
    // the old one.
    QTest::keyClick(list, Qt::Key_Return);
    ASSERT_EQ(store.Lists().Groups.size(), 1);
    EXPECT_EQ(store.Lists().Groups.at(0).Name, u"Анонсы");

    // No dialog is armed here, so the test expects Delete to remove the only group without asking,
    // both from memory and from the file.
    QTest::keyClick(list, Qt::Key_Delete);
    EXPECT_TRUE(store.Lists().Groups.isEmpty());
    EXPECT_FALSE(test::FileText(context.Files.Groups).contains(u"GroupName="));
}

TEST_F(ReferencePanels, SettingsPageGetsEveryPanelAndKeepsTheTaxRates)
{
    TBaseStore &store = *storage;
    TSettingsPage page(context);
    // The panels are installed on the page after it is built; each is then found by its object
    // name.
    InstallReferencePanels(&page, store);
    for (const char *name : {"Group_Set", "Section_Set", "Priority_Set", "GridTemplet_set", "Templet_set",
                             "ContrAgent_Set", "Manager_Set", "Price_set"})
        EXPECT_NE(page.findChild<TReferencePanel *>(QLatin1String(name)), nullptr) << name;
    auto *prices = page.findChild<TReferencePanel *>(QStringLiteral("Price_set"));
    ASSERT_NE(prices, nullptr);
    // Only the prices panel is checked for the Tax_NDS rate box and for a third list column.
    EXPECT_NE(prices->findChild<QDoubleSpinBox *>(QStringLiteral("Tax_NDS")), nullptr);
    EXPECT_EQ(prices->List()->model()->columnCount(), 3);
}

TEST_F(ReferencePanels, TheTariffsTimePricesShowWhole)
{
    TPriceRec price;
    InitEntry(price);
    price.Description = QStringLiteral("Прайм-тайм");
    // Six lengths, each priced at 60 per second of its length: 10 gets 600, 60 gets 3600, which
    // makes a long joined time-price text.
    for (int length : {10, 15, 20, 30, 45, 60})
        AddPriceLength(price, length, length * 60);
    // The price is placed in the context the store was built on before the panel exists, so the
    // panel's first fill shows it.
    context.Lists.Prices = {price};
    TReferencePanel panel(*storage, TListKind::Prices);
    panel.resize(1100, 500); // the room the settings page gives it on a common screen
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    QTreeView *list = panel.List();
    const QString text = list->model()->index(0, 1).data().toString();
    ASSERT_EQ(text, PriceTimeText(price));
    // Column 1 must be wider than the text's pixel width plus 10, so the whole time-price text
    // fits in its column.
    EXPECT_GT(list->columnWidth(1), list->fontMetrics().horizontalAdvance(text) + 10);
    // Column 2 must also be wider than its own text.
    EXPECT_GT(list->columnWidth(2), list->fontMetrics().horizontalAdvance(list->model()->index(0, 2).data().toString()));
}
