// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "ui/common/messagedialog.h"
#include "ui/refdialogs/columnsset.h"
#include "ui/refdialogs/refdialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <functional>
#include <memory>

using namespace spotrel;

namespace {

// Presses OK; when a message dialog appears, returns its text and closes it.
QString PressOkAndReadMessage(TPropDialog &dialog)
{
    // The string is shared so the timer's copy and this function see the same value after the
    // timer fires.
    auto seen = std::make_shared<QString>();
    // The answer is dropped with the guard, so a late timer cannot reach a later test.
    QObject guard;
    // The timer is started before the click because a refused OK opens a modal message whose own
    // event loop blocks the click; the timer fires inside that loop. If no message is open, it
    // finds no dialog and leaves the string empty.
    QTimer::singleShot(50, &guard, [seen] {
        if (auto *message = qobject_cast<TForm_Dialog *>(QApplication::activeModalWidget())) {
            *seen = message->MessageLabel()->text();
            QTest::keyClick(message, Qt::Key_Return);
        }
    });
    dialog.OkButton()->click();
    // Waiting 80 ms, longer than the 50 ms timer, lets the timer run even when OK closed the
    // dialog without a message.
    QTest::qWait(80);
    return *seen;
}

QLineEdit *Field(QWidget &dialog, const char *name)
{
    auto *edit = dialog.findChild<QLineEdit *>(QLatin1String(name));
    // EXPECT rather than ASSERT, since the ASSERT macros only work in functions returning void;
    // the streamed name tells which field was not found.
    EXPECT_NE(edit, nullptr) << name;
    return edit;
}

// A dialog of each kind on a list holding one entry named "Новости".
struct NameCase
{
    // Label used in the failure trace.
    const char *kind;
    // Object name of the line edit that holds the entry's name.
    const char *nameField;
    // Builds the dialog for the entry at index self of the shared list; -1 means a new entry, for
    // which value() yields a default record.
    std::function<std::unique_ptr<TPropDialog>(qsizetype self)> make;
};

const QString kTaken = QStringLiteral("Новости");

std::vector<NameCase> NameCases()
{
    // The lists are static so the lambdas below, which capture nothing, can still refer to them.
    static const TSectionRecArray sections{{kTaken, kWhiteColor}};
    static const TGroupRecArray groups{{kTaken, kWhiteColor}};
    static const TPriorityRecArray priorities{{kTaken, 5}};
    static const TManagerRecArray managers{{kTaken, {}, {}, {}}};
    // These two are not const because their name field is set after construction; each call sets
    // it to the same value again.
    static TContrAgentRecArray agents{TContrAgentRec{}};
    agents[0].FirmName = kTaken;
    static TPriceRecArray prices{TPriceRec{}};
    prices[0].Description = kTaken;
    static const TTempletRecArray templets{{kTaken, {}}};
    return {
        {"section", "NameEdt", [](qsizetype self) {
             // sections.value(self) gives a default-constructed record when self is -1, so a new
             // entry starts with empty fields.
             return std::make_unique<TSectionProp>(sections.value(self), sections, self, false);
         }},
        {"group", "NameEdt", [](qsizetype self) { return std::make_unique<TSectionProp>(groups.value(self), groups, self); }},
        {"priority", "NameEdt",
         [](qsizetype self) { return std::make_unique<TPriorityProp>(priorities.value(self), priorities, self); }},
        {"manager", "NameEdt",
         [](qsizetype self) { return std::make_unique<TManagerProp>(managers.value(self), managers, self); }},
        {"client", "FirmNameEdt",
         [](qsizetype self) { return std::make_unique<TContrAgentProp>(agents.value(self), agents, self); }},
        {"tariff", "NameEdt", [](qsizetype self) { return std::make_unique<TPriceProp>(prices.value(self), prices, self); }},
        {"template", "NameEdt", [](qsizetype self) {
             return std::make_unique<TTempletProp>(templets.value(self), templets, self, QStringList{});
         }},
    };
}

} // namespace

// Cards refer to entries by name: an empty or taken name is refused in the
// dialog, which stays open; the entry's own name and a name differing in case pass.
TEST(RefDialogs, EveryDialogRefusesEmptyAndTakenNames)
{
    const QString empty = QStringLiteral("Укажите название!");
    const QString taken = QStringLiteral("Запись с таким названием уже существует!");
    struct Attempt
    {
        const char *what;
        qsizetype self;
        QString name;
        QString message; // empty: accepted
    };
    // self -1 edits a new entry and 0 edits the entry already called kTaken, so matching its own
    // name is allowed; an empty message means the dialog accepts.
    const Attempt attempts[] = {
        {"empty new", -1, QString(), empty},
        {"blank new", -1, QStringLiteral("   "), empty},
        {"taken by another", -1, kTaken, taken},
        {"own name kept", 0, kTaken, QString()},
        {"other letter case", -1, QStringLiteral("новости"), QString()},
    };
    for (const NameCase &c : NameCases()) {
        for (const Attempt &a : attempts) {
            // Each failure is tagged with the dialog kind and the attempt, since one test runs all
            // combinations.
            SCOPED_TRACE(std::string(c.kind) + ": " + a.what);
            std::unique_ptr<TPropDialog> dialog = c.make(a.self);
            dialog->show();
            // The dialog must be exposed so that the modal message and the key press reach a
            // window that is shown.
            ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
            EXPECT_EQ(dialog->windowTitle(), u"Свойства");
            Field(*dialog, c.nameField)->setText(a.name);
            EXPECT_EQ(PressOkAndReadMessage(*dialog), a.message);
            EXPECT_EQ(dialog->result() == QDialog::Accepted, a.message.isEmpty());
            // A refused dialog stays open for correction; an accepted one closes.
            EXPECT_EQ(dialog->isVisible(), !a.message.isEmpty());
        }
    }
}

TEST(RefDialogs, OkWritesTheFieldsCancelLeavesTheRecord)
{
    // The fields are, in order, name, phone, e-mail and address, as the checks below read them
    // back.
    TManagerRec manager{QStringLiteral("Иванов"), QStringLiteral("111"), QStringLiteral("a@b"), QStringLiteral("Москва")};
    {
        TManagerProp dialog(manager, {manager}, 0);
        EXPECT_EQ(Field(dialog, "NameEdt")->text(), u"Иванов");
        EXPECT_EQ(Field(dialog, "PhoneEdt")->text(), u"111");
        EXPECT_EQ(Field(dialog, "EmailEdt")->text(), u"a@b");
        EXPECT_EQ(Field(dialog, "AddressEdt")->text(), u"Москва");
        // The surrounding spaces are trimmed on OK, giving the plain name in the record.
        Field(dialog, "NameEdt")->setText(QStringLiteral("  Петров  "));
        Field(dialog, "PhoneEdt")->setText(QStringLiteral("222"));
        // Longer texts are cut to the record's field.
        Field(dialog, "AddressEdt")->setText(QString(300, u'д'));
        dialog.show();
        EXPECT_EQ(PressOkAndReadMessage(dialog), QString());
        const TManagerRec out = dialog.Record();
        EXPECT_EQ(out.Name, u"Петров");
        EXPECT_EQ(out.Phone, u"222");
        EXPECT_EQ(out.Email, u"a@b");
        // Traced: 300 characters typed come back as 255, the record field's length.
        EXPECT_EQ(out.Address, QString(255, u'д'));
    }
    // Esc cancels through the operation the panels call: the record stays.
    TSectionRec section{QStringLiteral("Реклама"), 0x00FF00};
    // The timer is queued first because EditSection runs the dialog modally and returns only after
    // it closes; the timer acts from inside that loop.
    QTimer::singleShot(50, [] {
        QWidget *dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        Field(*dialog, "NameEdt")->setText(QStringLiteral("Другое"));
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    // Esc makes EditSection return false, and the record keeps its name even though the field was
    // changed.
    EXPECT_FALSE(EditSection(nullptr, section, {section}, 0));
    EXPECT_EQ(section.Name, u"Реклама");
    // Enter presses OK; the colour comes back unchanged.
    QTimer::singleShot(50, [] {
        QWidget *dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        Field(*dialog, "NameEdt")->setText(QStringLiteral("Анонсы"));
        // Return in the name field triggers the dialog's default OK button.
        QTest::keyClick(Field(*dialog, "NameEdt"), Qt::Key_Return);
    });
    EXPECT_TRUE(EditSection(nullptr, section, {section}, 0));
    EXPECT_EQ(section.Name, u"Анонсы");
    EXPECT_EQ(section.Color, 0x00FF00u);

    // A click on the swatch picks a colour; it is stored blue-green-red.
    TSectionProp group(TGroupRec{QStringLiteral("Банки"), 0x0000FF}, {}, -1);
    EXPECT_EQ(group.Swatch()->palette().color(QPalette::Button).name(), u"#ff0000");
    QTimer::singleShot(50, [] {
        auto *picker = qobject_cast<QColorDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(picker, nullptr);
        // Red 0x11, green 0x22, blue 0x33 are stored with red lowest, giving 0x332211.
        picker->setCurrentColor(QColor(0x11, 0x22, 0x33));
        picker->accept();
    });
    // The swatch click opens the colour picker modally; the timer above chooses and accepts inside
    // it.
    group.Swatch()->click();
    group.show();
    EXPECT_EQ(PressOkAndReadMessage(group), QString());
    EXPECT_EQ(group.GroupRecord().Color, 0x332211u);
    EXPECT_EQ(group.GroupRecord().Name, u"Банки");
}

TEST(RefDialogs, PriorityValueShowsGroupsAndComesBackWhole)
{
    // Starting at 1500000, the spin box allows up to 999999999 and shows digit-group separators.
    TPriorityProp dialog({QStringLiteral("Высокий"), 1500000}, {}, -1);
    QSpinBox *value = dialog.ValueEdit();
    EXPECT_EQ(value->maximum(), 999999999);
    EXPECT_TRUE(value->isGroupSeparatorShown());
    value->setValue(999999999);
    dialog.show();
    EXPECT_EQ(PressOkAndReadMessage(dialog), QString());
    // The largest value survives the round trip whole, with no loss from the grouped display.
    EXPECT_EQ(dialog.Record().Value, 999999999);
}

TEST(RefDialogs, ClientTabsAndInfoLines)
{
    TContrAgentRec agent;
    agent.FirmName = QStringLiteral("Ромашка");
    agent.BIK = QStringLiteral("044525225");
    agent.Info = {QStringLiteral("первая"), QStringLiteral("вторая")};
    TContrAgentProp dialog(agent, {agent}, 0);
    // The first three-tab layout puts bank details on tab 1 and the info text on tab 2.
    ASSERT_EQ(dialog.Tabs()->count(), 3);
    EXPECT_EQ(dialog.Tabs()->tabText(1), u"Банк");
    EXPECT_EQ(Field(dialog, "BIKEdt")->text(), u"044525225");
    // The Info lines are joined with newlines into one multi-line text.
    EXPECT_EQ(dialog.InfoEdit()->toPlainText(), u"первая\nвторая");
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // Enter in the multi-line text starts a new line instead of closing.
    dialog.Tabs()->setCurrentIndex(2);
    dialog.InfoEdit()->setFocus();
    dialog.InfoEdit()->moveCursor(QTextCursor::End);
    QTest::keyClick(dialog.InfoEdit(), Qt::Key_Return);
    // 130 characters are typed on a new third line; the record keeps only 128 of them.
    QTest::keyClicks(dialog.InfoEdit(), QString(130, u'x'));
    // Return inside the info text must not trigger OK, so the dialog is still open.
    EXPECT_TRUE(dialog.isVisible());
    Field(dialog, "INNEdt")->setText(QStringLiteral("7701"));
    EXPECT_EQ(PressOkAndReadMessage(dialog), QString());
    const TContrAgentRec out = dialog.Record();
    EXPECT_EQ(out.INN, u"7701");
    EXPECT_EQ(out.BIK, u"044525225");
    // The text is split back into lines on OK, and the third line is cut to 128 characters.
    EXPECT_EQ(out.Info, (QStringList{QStringLiteral("первая"), QStringLiteral("вторая"), QString(128, u'x')}));
}

TEST(RefDialogs, TariffLengthTableAndPriceType)
{
    TPriceRec price;
    price.Description = QStringLiteral("Базовый");
    price.JinLength = {30};
    price.JinPrice = {550};
    // The table starts with one row: size 30 at price 550.
    TPriceProp dialog(price, {price}, 0);
    const auto add = [&](int length, double cost) {
        dialog.LengthEdit()->setValue(length);
        dialog.CostEdit()->setValue(cost);
        dialog.AddLengthButton()->click();
    };
    // Traced: 15 is added, the duplicate 30 is ignored and keeps its price 550, and a zero price
    // or zero size is refused; 60 is added, giving rows 15, 30, 60 in ascending size.
    add(15, 300);
    add(30, 999); // that size is there already
    add(20, 0);   // no price
    add(0, 100);  // no size
    add(60, 1000);
    // Three rows remain: 15, 30 and 60.
    ASSERT_EQ(dialog.LengthList()->topLevelItemCount(), 3);
    EXPECT_EQ(dialog.LengthList()->topLevelItem(0)->text(0), u"15");
    EXPECT_EQ(dialog.LengthList()->topLevelItem(1)->text(1), u"550");
    // Delete removes the selected row.
    dialog.LengthList()->setCurrentItem(dialog.LengthList()->topLevelItem(2));
    dialog.DeleteLengthButton()->click();
    // The price-type choice switches the visible part at once.
    EXPECT_EQ(dialog.PricePages()->currentIndex(), 0);
    dialog.PerSecondChoice()->setChecked(true);
    // Choosing the per-second price type switches the page without waiting for OK.
    EXPECT_EQ(dialog.PricePages()->currentIndex(), 1);
    dialog.findChild<QDoubleSpinBox *>(QStringLiteral("Price1SecEdt"))->setValue(12.5);
    dialog.findChild<QDoubleSpinBox *>(QStringLiteral("TopPercentEdt"))->setValue(150);
    dialog.show();
    EXPECT_EQ(PressOkAndReadMessage(dialog), QString());
    const TPriceRec out = dialog.Record();
    EXPECT_EQ(out.JinLength, (QList<int>{15, 30}));
    EXPECT_EQ(out.JinPrice, (QList<double>{300, 550}));
    EXPECT_EQ(out.PriceType, 1);
    EXPECT_EQ(out.Price1Sec, 12.5);
    EXPECT_EQ(out.TopPercent, 150);
    // The bottom percent was never touched and comes back as 100.
    EXPECT_EQ(out.BottomPercent, 100);
}

TEST(RefDialogs, TemplateTimesFromThePresets)
{
    // The presets are given out of order on purpose, to show that the box keeps their order.
    const QStringList presets{QStringLiteral("09:00:00"), QStringLiteral("08:00:00"), QStringLiteral("10:00:00")};
    TTempletRec templet{QStringLiteral("Утро"), {QStringLiteral("10:00:00")}};
    TTempletProp dialog(templet, {templet}, 0, presets);
    ASSERT_EQ(dialog.TimeBox()->count(), 3);
    EXPECT_EQ(dialog.TimeBox()->itemText(0), u"09:00:00"); // the presets' own order
    // Emitting activated stands for the user picking that row of the box.
    const auto choose = [&](int index) { emit dialog.TimeBox()->activated(index); };
    choose(1);
    choose(2); // already there: nothing changes
    // Traced: 08 and 09 are added next to the existing 10, the second pick of 10 is ignored, and
    // the list sorts by time and numbers its rows from 1.
    choose(0);
    const auto shown = [&] {
        QStringList rows;
        for (int i = 0; i < dialog.TimeList()->topLevelItemCount(); ++i)
            rows.append(dialog.TimeList()->topLevelItem(i)->text(0) + u' ' + dialog.TimeList()->topLevelItem(i)->text(1));
        return rows;
    };
    EXPECT_EQ(shown(), (QStringList{QStringLiteral("1 08:00:00"), QStringLiteral("2 09:00:00"), QStringLiteral("3 10:00:00")}));
    // The Delete key removes the selected times.
    dialog.TimeList()->topLevelItem(0)->setSelected(true);
    dialog.TimeList()->topLevelItem(2)->setSelected(true);
    // Rows 0 and 2, 08 and 10, go; 09 is left and renumbered 1.
    QTest::keyClick(dialog.TimeList(), Qt::Key_Delete);
    EXPECT_EQ(shown(), (QStringList{QStringLiteral("1 09:00:00")}));
    dialog.show();
    EXPECT_EQ(PressOkAndReadMessage(dialog), QString());
    EXPECT_EQ(dialog.Record().Times, (QStringList{QStringLiteral("09:00:00")}));

    TTempletProp cleared(templet, {templet}, 0, presets);
    // Clear empties the time list in one step.
    cleared.ClearButton()->click();
    EXPECT_EQ(cleared.TimeList()->topLevelItemCount(), 0);
}

// ---- Column set ----------------------------------------------------------------

namespace {

// Reduces a column set to its ids in order, so whole sets compare in one check.
QList<int> Ids(const TColumnIDRecArray &set)
{
    QList<int> ids;
    for (const TColumnIDRec &c : set)
        ids.append(c.Id);
    return ids;
}

TColumnIDRec Column(int id, int width = 100)
{
    // The caption comes from the catalogue, so built records match what the dialog shows.
    return {id, width, ColumnCaption(id)};
}

} // namespace

TEST(ColumnsSet, AddRemoveAndMove)
{
    // The set starts as column 2 with width 250 and column 12; the catalogue list holds 21
    // entries.
    TColumnsSet dialog(ColumnCatalogue(), {Column(2, 250), Column(12)});
    QTreeWidget *set = dialog.SetList();
    EXPECT_EQ(dialog.windowTitle(), u"Настройка колонок");
    ASSERT_EQ(dialog.FieldList()->count(), 21);
    EXPECT_EQ(set->topLevelItem(0)->text(1), ColumnCaption(2));
    EXPECT_EQ(set->topLevelItem(0)->text(2), u"250");

    // Added after the selected row, with the catalogue width; a second time does nothing.
    set->setCurrentItem(set->topLevelItem(0));
    dialog.FieldList()->setCurrentRow(5);
    dialog.Button(QStringLiteral("AddBut"))->click();
    // Set row 0 is selected, so column 5 goes in after column 2.
    EXPECT_EQ(Ids(dialog.Set()), (QList<int>{2, 5, 12}));
    dialog.Button(QStringLiteral("AddBut"))->click();
    EXPECT_EQ(Ids(dialog.Set()), (QList<int>{2, 5, 12}));
    // A double click on the catalogue adds too.
    dialog.FieldList()->setCurrentRow(0);
    // The new row 5 stayed selected, so column 0 goes in after it: 2, 5, 0, 12.
    emit dialog.FieldList()->itemDoubleClicked(dialog.FieldList()->item(0));
    EXPECT_EQ(Ids(dialog.Set()), (QList<int>{2, 5, 0, 12}));

    // Move down, then up; the moved row stays selected.
    dialog.Button(QStringLiteral("DownBut"))->click();
    // Column 0 moves from index 2 to the end; the next Down does nothing and two Ups bring it to
    // index 1.
    EXPECT_EQ(Ids(dialog.Set()), (QList<int>{2, 5, 12, 0}));
    dialog.Button(QStringLiteral("DownBut"))->click(); // already last
    dialog.Button(QStringLiteral("UpBut"))->click();
    dialog.Button(QStringLiteral("UpBut"))->click();
    EXPECT_EQ(Ids(dialog.Set()), (QList<int>{2, 0, 5, 12}));

    // Delete key: the row goes, the one before it is selected.
    QTest::keyClick(set, Qt::Key_Delete);
    // Deleting column 0 at index 1 selects index 0, and column 0 of each row shows its 1-based
    // number, so the third row reads 3.
    EXPECT_EQ(Ids(dialog.Set()), (QList<int>{2, 5, 12}));
    EXPECT_EQ(set->indexOfTopLevelItem(set->currentItem()), 0);
    EXPECT_EQ(set->topLevelItem(2)->text(0), u"3");

    // Add all appends the rest in catalogue order; on a full set it does nothing.
    dialog.Button(QStringLiteral("AddAllBut"))->click();
    ASSERT_EQ(dialog.Set().size(), 21);
    EXPECT_EQ(Ids(dialog.Set()).mid(0, 5), (QList<int>{2, 5, 12, 0, 1}));
    dialog.Button(QStringLiteral("AddAllBut"))->click();
    EXPECT_EQ(dialog.Set().size(), 21);
    dialog.Button(QStringLiteral("DelAllBut"))->click();
    EXPECT_TRUE(dialog.Set().isEmpty());
    // With nothing selected, an added column is appended.
    dialog.FieldList()->setCurrentRow(20);
    dialog.Button(QStringLiteral("AddBut"))->click();
    EXPECT_EQ(Ids(dialog.Set()), (QList<int>{20}));
}

TEST(ColumnsSet, DragsAddMoveAndRemove)
{
    TColumnsSet dialog(ColumnCatalogue(), {Column(1), Column(2), Column(3)});
    // DropField inserts at the given row, -1 appends, and an id already present is ignored.
    dialog.DropField(7, 1); // dropped on row 1: lands there
    EXPECT_EQ(Ids(dialog.Set()), (QList<int>{1, 7, 2, 3}));
    dialog.DropField(8, 0);
    EXPECT_EQ(Ids(dialog.Set()), (QList<int>{8, 1, 7, 2, 3}));
    dialog.DropField(9, -1); // below the last row
    EXPECT_EQ(Ids(dialog.Set()), (QList<int>{8, 1, 7, 2, 3, 9}));
    dialog.DropField(1, 0); // already in the set
    EXPECT_EQ(dialog.Set().size(), 6);
    dialog.SetList()->setCurrentItem(dialog.SetList()->topLevelItem(0));
    // Column 8 moves from index 0 to index 3: 1, 7, 2, 8, 3, 9.
    dialog.MoveSelectedTo(3);
    EXPECT_EQ(Ids(dialog.Set()), (QList<int>{1, 7, 2, 8, 3, 9}));
}

TEST(ColumnsSet, PropertiesEditTheWidthAndOkReturnsTheSet)
{
    const TColumnIDRecArray start{Column(2), Column(12)};
    // The outer timer acts in the column-set dialog's modal loop; the inner one is queued before
    // the Properties click because that dialog runs its own loop, and after it closes Return
    // accepts the set.
    QTimer::singleShot(50, [] {
        auto *dialog = qobject_cast<TColumnsSet *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->SetList()->setCurrentItem(dialog->SetList()->topLevelItem(1));
        QTimer::singleShot(50, [] {
            auto *prop = qobject_cast<TColumnIDProp *>(QApplication::activeModalWidget());
            ASSERT_NE(prop, nullptr);
            // The caption is read-only; only the width can be edited here.
            EXPECT_TRUE(Field(*prop, "CaptionEdt")->isReadOnly());
            EXPECT_EQ(Field(*prop, "CaptionEdt")->text(), ColumnCaption(12));
            prop->WidthEdit()->setValue(20000); // beyond the limit
            QTest::keyClick(prop, Qt::Key_Return);
        });
        dialog->Button(QStringLiteral("PropBut"))->click();
        QTest::keyClick(dialog, Qt::Key_Return);
    });
    const std::optional<TColumnIDRecArray> set = EditColumnSet(nullptr, start);
    ASSERT_TRUE(set.has_value());
    // The width of 20000 came back as 10000, the limit.
    EXPECT_EQ(set->at(1).Width, 10000);

    QTimer::singleShot(50, [] {
        QWidget *dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    // Esc cancels, so EditColumnSet returns an empty optional.
    EXPECT_FALSE(EditColumnSet(nullptr, start).has_value());
}
