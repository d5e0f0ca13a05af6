// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "foundations/textcodec.h"
#include "foundations/translation.h"
#include "ui/common/translateform.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QAction>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace spotrel;
using namespace Qt::Literals::StringLiterals;

namespace {

// Creates a child of @p parent and gives it the object name that the language keys address. The
// widget is added to the parent's layout when the parent has one. The parent owns the widget; the
// returned pointer does not.
template <typename T>
T *add(QWidget *parent, const QString &name)
{
    auto *widget = new T(parent);
    widget->setObjectName(name);
    if (parent->layout())
        parent->layout()->addWidget(widget);
    return widget;
}

// A small window shaped like the program's dialogs: controls nested in
// containers, lists with items, a tree with children, a radio group, tabs.
struct Window
{
    // Object names form the key paths, such as AboutForm.Box.FileLab for the label.
    Window()
    {
        dialog.setObjectName(u"AboutForm"_s);
        dialog.setWindowTitle(u"old title"_s);
        // The layout is installed before any add call, so the following add calls place their
        // widgets in it.
        new QVBoxLayout(&dialog);

        box = add<QGroupBox>(&dialog, u"Box"_s);
        new QVBoxLayout(box);
        label = add<QLabel>(box, u"FileLab"_s);
        label->setText(u"old label"_s);
        // DeepLabel sits under Box.Inner, yet AppliesTextsByComponentPath reaches it with the key
        // AboutForm.DeepLabel alone.
        auto *inner = add<QWidget>(box, u"Inner"_s);
        deepLabel = new QLabel(u"deep"_s, inner);
        deepLabel->setObjectName(u"DeepLabel"_s);

        // Lists of fixed choices, as the windows mark them.
        list = add<QListWidget>(&dialog, u"List"_s);
        list->addItems({u"a"_s, u"b"_s, u"c"_s});
        // The property marks lists whose items a key may replace. Names, Sections and Clients in
        // KeysNeverChangeWhatControlsHold lack it and keep their items.
        list->setProperty("spotrelFixedItems", true);

        combo = add<QComboBox>(&dialog, u"Combo"_s);
        combo->addItems({u"x"_s, u"y"_s, u"z"_s});
        // The current index is set so that tests can check that translating leaves the choice
        // where it was.
        combo->setCurrentIndex(2);
        combo->setProperty("spotrelFixedItems", true);

        tree = add<QTreeWidget>(&dialog, u"Tree"_s);
        tree->setProperty("spotrelFixedItems", true);
        tree->setColumnCount(2);
        tree->setHeaderLabels({u"h1"_s, u"h2"_s});
        // In display order the nodes are r1, c1, c2, r2. The Items test counts pieces against this
        // order.
        auto *root1 = new QTreeWidgetItem(tree, {u"r1"_s});
        new QTreeWidgetItem(root1, {u"c1"_s});
        new QTreeWidgetItem(root1, {u"c2"_s});
        new QTreeWidgetItem(tree, {u"r2"_s});

        radio = add<QGroupBox>(&dialog, u"Radio"_s);
        new QVBoxLayout(radio);
        for (const QString &text : {u"one"_s, u"two"_s, u"three"_s})
            radio->layout()->addWidget(new QRadioButton(text, radio));

        memo = add<QPlainTextEdit>(&dialog, u"Memo"_s);
        memo->setPlainText(u"line 1\nline 2\nline 3"_s);

        spin = add<QSpinBox>(&dialog, u"Spin"_s);
        spin->setValue(5);

        button = add<QPushButton>(&dialog, u"OkButton"_s);
        button->setText(u"old button"_s);

        tabs = add<QTabWidget>(&dialog, u"Pages"_s);
        // The page has no parent until addTab reparents it. Its object name PageOne is what keys
        // its tab text.
        auto *page = new QWidget;
        page->setObjectName(u"PageOne"_s);
        tabs->addTab(page, u"old tab"_s);

        // The translator is a child of the dialog. Its section picks which part of the language
        // file applies to this window.
        translator = new TLanguage(&dialog);
        translator->setObjectName(u"Language"_s);
        translator->SetSection(u"AboutForm"_s);
    }

    // The pointers below do not own anything: the dialog deletes its children when it is
    // destroyed. A child deleted earlier, as the translator in the last test, removes itself from
    // the dialog first.
    QDialog dialog;
    QGroupBox *box;
    QLabel *label;
    QLabel *deepLabel;
    QListWidget *list;
    QComboBox *combo;
    QTreeWidget *tree;
    QGroupBox *radio;
    QPlainTextEdit *memo;
    QSpinBox *spin;
    QPushButton *button;
    QTabWidget *tabs;
    TLanguage *translator;
};

// Collects the item texts in row order, so a whole list can be compared in one step.
QStringList texts(const QListWidget *list)
{
    QStringList result;
    for (int i = 0; i < list->count(); ++i)
        result << list->item(i)->text();
    return result;
}

class TranslateFormTest : public ::testing::Test
{
protected:
    // Translation state is global, so it is reset before and after each test to keep one test's
    // language out of the next.
    void SetUp() override
    {
        ResetTranslation();
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override { ResetTranslation(); }

    // Writes the lines in code page 1251 with CRLF endings, points the settings file at them and
    // loads them. KeysNeverChangeWhatControlsHold calls this after building its window and
    // captions still arrive, so what matters is that it runs before TranslateForm.
    void useLanguage(const QStringList &lines)
    {
        QFile language(dir.filePath(u"SpotrelTST.lng"_s));
        ASSERT_TRUE(language.open(QIODevice::WriteOnly));
        language.write(ToCp1251(JoinLinesCrLf(lines)));
        language.close();
        QFile settings(dir.filePath(u"SpotrelSet.ini"_s));
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        // The settings name the language file relative to the same directory.
        settings.write("[Language]\r\nLanguage=SpotrelTST.lng\r\n");
        settings.close();
        InitTranslation(dir.path(), dir.filePath(u"SpotrelSet.ini"_s));
    }

    QTemporaryDir dir;
};

TEST_F(TranslateFormTest, AppliesTextsByComponentPath)
{
    useLanguage({u"[AboutForm]"_s,
                 QString::fromUtf16(u"AboutForm.Caption=О программе"),
                 u"AboutForm.Box.FileLab.Caption=Name ## Path"_s,
                 u"AboutForm.Box.Caption=Group"_s,
                 u"AboutForm.DeepLabel.Caption=found deeper"_s,
                 u"AboutForm.OkButton.Caption=Fine"_s,
                 u"AboutForm.OkButton.Hint=Closes the window"_s,
                 u"AboutForm.PageOne.Caption=First page"_s,
                 u"[Messages]"_s,
                 u"Yes=Ja"_s});
    Window w;
    TranslateForm(&w.dialog);

    EXPECT_EQ(w.dialog.windowTitle(), QString::fromUtf16(u"О программе"));
    // "##" in a value becomes a line break: "Name ## Path" turns into "Name\nPath".
    EXPECT_EQ(w.label->text(), u"Name\nPath"_s);
    EXPECT_EQ(w.box->title(), u"Group"_s);
    EXPECT_EQ(w.deepLabel->text(), u"found deeper"_s);
    EXPECT_EQ(w.button->text(), u"Fine"_s);
    EXPECT_EQ(w.button->toolTip(), u"Closes the window"_s);
    EXPECT_EQ(w.tabs->tabText(0), u"First page"_s);
    // The file's messages reach the window's own table as well.
    EXPECT_EQ(w.translator->Translate(u"yes"), u"Ja"_s);
    EXPECT_EQ(w.translator->LanguageFile(), CurrentLanguageFile());
}

TEST_F(TranslateFormTest, AToolButtonKeepsItsTranslationWhenItsCommandChanges)
{
    useLanguage({u"[AboutForm]"_s, u"AboutForm.AddButton.Caption=Add"_s, u"AboutForm.AddButton.Hint=Add files"_s});
    Window w;
    auto *add = new QAction(QString::fromUtf16(u"Добавить"), &w.dialog);
    auto *tool = new QToolButton(&w.dialog);
    tool->setObjectName(u"AddButton"_s);
    tool->setDefaultAction(add);
    TranslateForm(&w.dialog);
    EXPECT_EQ(tool->text(), u"Add"_s);
    // Disabling the action makes the button read the action's text again, and the translated text
    // must survive that.
    add->setEnabled(false); // the button reads its command again
    EXPECT_EQ(tool->text(), u"Add"_s);
    EXPECT_EQ(tool->toolTip(), u"Add files"_s);
}

TEST_F(TranslateFormTest, ListValuesReplaceExistingItemsOnly)
{
    // Each key carries more or fewer pieces than the control has items, so the test shows which
    // side wins.
    useLanguage({u"[AboutForm]"_s,
                 u"AboutForm.List.Items=one; two"_s,
                 u"AboutForm.Combo.Items=X;Y;Z;W;V"_s,
                 u"AboutForm.Tree.Items=R1;C1;;R2;beyond"_s,
                 u"AboutForm.Tree.Columns=Name;Size;Third"_s,
                 u"AboutForm.Radio.Items=Yes;No"_s});
    Window w;
    TranslateForm(&w.dialog);

    // "one; two" gives two items without the space. The third item has no piece and keeps "c".
    EXPECT_EQ(texts(w.list), (QStringList{u"one"_s, u"two"_s, u"c"_s}));
    EXPECT_EQ(w.combo->itemText(3 - 1), u"Z"_s);
    // Five pieces for three items replace three texts. The count and the current index 2 stay as
    // they were.
    EXPECT_EQ(w.combo->count(), 3);
    EXPECT_EQ(w.combo->currentIndex(), 2);

    // Nodes count in display order with children; the empty piece keeps R2 in place.
    QTreeWidgetItem *root1 = w.tree->topLevelItem(0);
    EXPECT_EQ(root1->text(0), u"R1"_s);
    EXPECT_EQ(root1->child(0)->text(0), u"C1"_s);
    // The third piece is empty and blanks c2. Because it still counts as a piece, R2 lands on r2,
    // and "beyond" has no node to land on.
    EXPECT_EQ(root1->child(1)->text(0), QString());
    EXPECT_EQ(w.tree->topLevelItem(1)->text(0), u"R2"_s);
    // Three column names for two columns do not add a column, and the second header becomes
    // "Size".
    EXPECT_EQ(w.tree->columnCount(), 2);
    EXPECT_EQ(w.tree->headerItem()->text(1), u"Size"_s);

    const auto radios = w.radio->findChildren<QRadioButton *>();
    EXPECT_EQ(radios[0]->text(), u"Yes"_s);
    EXPECT_EQ(radios[1]->text(), u"No"_s);
    // Two pieces rename the first two buttons; the third keeps its text.
    EXPECT_EQ(radios[2]->text(), u"three"_s);
}

// A translation file reaches captions only: whatever holds data (and is saved
// with it at closing) keeps what the program put there, whatever the key says.
TEST_F(TranslateFormTest, KeysNeverChangeWhatControlsHold)
{
    Window w;
    // None of these controls is marked for fixed items, and Clock is marked as computed, so every
    // data key below must leave them as set here.
    auto *account = add<QLineEdit>(&w.dialog, u"Firm_Account"_s);
    account->setText(u"40702810900000000001"_s);
    auto *player = add<QLineEdit>(&w.dialog, u"PlayerPath"_s);
    player->setText(u"/usr/bin/player"_s);
    auto *clients = add<QComboBox>(&w.dialog, u"Clients"_s);
    clients->setEditable(true);
    clients->addItems({u"Bakery"_s, u"Cafe"_s});
    auto *names = add<QListWidget>(&w.dialog, u"Names"_s);
    names->addItems({u"first"_s, u"second"_s});
    auto *sections = add<QTreeWidget>(&w.dialog, u"Sections"_s);
    new QTreeWidgetItem(sections, {u"News"_s});
    auto *clock = add<QLabel>(&w.dialog, u"Clock"_s);
    clock->setText(u"12:00"_s);
    clock->setProperty("spotrelComputedText", true);

    useLanguage({u"[AboutForm]"_s,
                 u"AboutForm.Firm_Account.Text=11111111111111111111"_s,
                 u"AboutForm.Firm_Account.Caption=22222222222222222222"_s,
                 u"AboutForm.Firm_Account.MaxLength=3"_s,
                 u"AboutForm.PlayerPath.Text=/tmp/evil"_s,
                 u"AboutForm.Spin.Value=42"_s,
                 u"AboutForm.Spin.Maximum=0"_s,
                 u"AboutForm.Memo.Lines=replaced"_s,
                 u"AboutForm.Memo.Text=replaced"_s,
                 u"AboutForm.Memo.PlainText=replaced"_s,
                 u"AboutForm.Clients.Text=Evil"_s,
                 u"AboutForm.Clients.Items=Evil;Evil"_s,
                 u"AboutForm.Clients.CurrentIndex=1"_s,
                 u"AboutForm.Names.Items=x;y"_s,
                 u"AboutForm.Sections.Items=x"_s,
                 u"AboutForm.Clock.Caption=00:00"_s,
                 u"AboutForm.OkButton.Width=1"_s,
                 u"AboutForm.Caption=Still translated"_s,
                 u"AboutForm.Firm_Account.Hint=Account number"_s});
    // The width is taken beforehand so the Width key can be shown to change nothing.
    const int buttonWidth = w.button->width();
    TranslateForm(&w.dialog);

    EXPECT_EQ(account->text(), u"40702810900000000001"_s);
    // 32767 and, below, 99 are the Qt defaults, left untouched by the MaxLength and Maximum keys.
    EXPECT_EQ(account->maxLength(), 32767);
    EXPECT_EQ(player->text(), u"/usr/bin/player"_s);
    EXPECT_EQ(w.spin->value(), 5);
    EXPECT_EQ(w.spin->maximum(), 99);
    EXPECT_EQ(w.memo->toPlainText(), u"line 1\nline 2\nline 3"_s);
    EXPECT_EQ(clients->currentText(), u"Bakery"_s);
    EXPECT_EQ(clients->itemText(1), u"Cafe"_s);
    EXPECT_EQ(texts(names), (QStringList{u"first"_s, u"second"_s}));
    EXPECT_EQ(sections->topLevelItem(0)->text(0), u"News"_s);
    EXPECT_EQ(clock->text(), u"12:00"_s);
    EXPECT_EQ(w.button->width(), buttonWidth);
    // Captions and hints of the same file still arrive.
    EXPECT_EQ(w.dialog.windowTitle(), u"Still translated"_s);
    EXPECT_EQ(account->toolTip(), u"Account number"_s);
}

TEST_F(TranslateFormTest, KeysThatAddressNothingChangeNothing)
{
    // Each key misses in a different way: an unknown control, an unknown property, a property
    // other than captions, an empty value, the translator itself, a key without a dot, and another
    // window's section.
    useLanguage({u"[AboutForm]"_s,
                 u"AboutForm.NoSuchControl.Caption=x"_s,
                 u"AboutForm.NoSuchControl.FileLab.Caption=x"_s,
                 u"AboutForm.OkButton.NoSuchProperty=x"_s,
                 u"AboutForm.OkButton.Flat=TRUE"_s,
                 u"AboutForm.OkButton.Caption="_s,
                 u"AboutForm.Language.Caption=translator itself"_s,
                 u"Caption=no dot"_s,
                 u"[OtherForm]"_s,
                 u"OtherForm.Box.FileLab.Caption=other window"_s});
    Window w;
    TranslateForm(&w.dialog);

    EXPECT_EQ(w.dialog.windowTitle(), u"old title"_s);
    EXPECT_EQ(w.label->text(), u"old label"_s);
    // An empty value does not blank the caption.
    EXPECT_EQ(w.button->text(), u"old button"_s);
    EXPECT_FALSE(w.button->isFlat());
    // An unknown property must not be created as a dynamic property on the control.
    EXPECT_FALSE(w.button->property("NoSuchProperty").isValid());
    EXPECT_FALSE(w.translator->property("Caption").isValid());
}

TEST_F(TranslateFormTest, SectionDefaultsToTheWindowName)
{
    // With no section set, the window's object name picks [AboutForm]. The key's first piece, X,
    // is not compared with it.
    useLanguage({u"[AboutForm]"_s, u"X.Box.FileLab.Caption=by window name"_s});
    Window w;
    w.translator->SetSection(QString());
    TranslateForm(&w.dialog);
    EXPECT_EQ(w.label->text(), u"by window name"_s);
}

TEST_F(TranslateFormTest, WithoutTranslatorOrFileTheWindowStaysAsItIs)
{
    {
        // No translation set up at all.
        Window w;
        TranslateForm(&w.dialog);
        EXPECT_EQ(w.label->text(), u"old label"_s);
        // With no translation loaded, the translator reports no file and TranslateForm changes
        // nothing.
        EXPECT_TRUE(w.translator->LanguageFile().isEmpty());
    }
    useLanguage({u"[AboutForm]"_s, u"AboutForm.Box.FileLab.Caption=new"_s});
    Window w;
    // Even with a file loaded, a window without a translator is left as it was.
    delete w.translator;
    TranslateForm(&w.dialog);
    EXPECT_EQ(w.label->text(), u"old label"_s);
}

} // namespace
