// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "ui/reportwizard/cardsselect.h"

#include "foundations/userinteraction.h"
#include "foundations/valueformat.h"
#include "ui/common/formrows.h"

#include <QBoxLayout>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

namespace spotrel {

namespace {

// A card whose StartDate is 0 shows no period; otherwise it shows "start - stop".
QString PeriodText(const TCardRec &card)
{
    if (card.StartDate == 0)
        return QString();
    return DateToText(card.StartDate) + QStringLiteral(" - ") + DateToText(card.StopDate);
}

} // namespace

// The bounds are computed once from the cards and today. They fill the date fields and check the
// period on OK.
TCardsSelect::TCardsSelect(const TCardRecArray &cards, TUserInteraction &ui, QWidget *parent)
    : QDialog(parent), m_cards(cards), m_ui(ui), m_bounds(CardSelectionBounds(cards, NowDays()))
{
    setObjectName(QStringLiteral("CardsSelect"));
    setWindowTitle(QStringLiteral("Выбор роликов"));
    auto *layout = new QVBoxLayout(this);
    m_list = new QTreeWidget;
    m_list->setObjectName(QStringLiteral("CardsList"));
    m_list->setAccessibleName(QStringLiteral("Список роликов"));
    m_list->setRootIsDecorated(false);
    m_list->setHeaderLabels({QStringLiteral("№"), QStringLiteral("Описание"), QStringLiteral("Заказчик"),
                             QStringLiteral("Группа"), QStringLiteral("Период")});
    // Rows follow the order of m_cards, and accept pairs each tick with a card by position, so the
    // list must not be sorted or reordered. The number column counts from 1.
    for (qsizetype i = 0; i < m_cards.size(); ++i) {
        const TCardRec &card = m_cards.at(i);
        auto *item = new QTreeWidgetItem({QString::number(i + 1), card.Description, card.Firm, card.Group,
                                          PeriodText(card)});
        item->setCheckState(0, Qt::Checked);
        m_list->addTopLevelItem(item);
    }
    m_list->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    layout->addWidget(m_list, 1);

    auto *period = new QGroupBox(QStringLiteral("Период"));
    period->setObjectName(QStringLiteral("Period"));
    auto *form = new QFormLayout(period);
    m_whole = new QRadioButton(QStringLiteral("Весь"));
    m_whole->setObjectName(QStringLiteral("PeriodWhole"));
    m_selective = new QRadioButton(QStringLiteral("Выборочно"));
    m_selective->setObjectName(QStringLiteral("PeriodSelective"));
    auto *choices = new QHBoxLayout;
    for (QRadioButton *b : {m_whole, m_selective}) {
        b->setAccessibleName(b->text());
        choices->addWidget(b);
    }
    form->addRow(choices);
    m_from = new QDateEdit;
    m_to = new QDateEdit;
    for (QDateEdit *edit : {m_from, m_to}) {
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    }
    AddLabelledRow(form, QStringLiteral("с "), m_from, QStringLiteral("FromDate"));
    AddLabelledRow(form, QStringLiteral("до"), m_to, QStringLiteral("ToDate"));
    layout->addWidget(period);
    // The dates are editable only under "Выборочно". They are disabled below by hand because
    // checking m_whole leaves m_selective unchecked, so no toggle reaches this slot.
    connect(m_selective, &QRadioButton::toggled, this, [this](bool on) {
        m_from->setEnabled(on);
        m_to->setEnabled(on);
    });
    m_whole->setChecked(true);
    m_from->setEnabled(false);
    m_to->setEnabled(false);
    resetDates();

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("OkBtn"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("CancelBtn"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(640, 420);
}

// Puts both fields back to the bounds.
void TCardsSelect::resetDates()
{
    m_from->setDate(DaysToDate(m_bounds.first));
    m_to->setDate(DaysToDate(m_bounds.second));
}

// The period is checked first, even under "Весь", where the disabled fields still hold the bounds.
// On an error the user is told, the dates are reset and the dialog stays open.
void TCardsSelect::accept()
{
    const double from = DateToDays(m_from->date());
    const double to = DateToDays(m_to->date());
    const QString error = CardSelectionPeriodError(from, to, m_bounds);
    if (!error.isEmpty()) {
        m_ui.Inform(error, TMessageKind::Information);
        resetDates();
        return;
    }
    QList<bool> ticked;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        ticked.append(m_list->topLevelItem(i)->checkState(0) == Qt::Checked);
    // The result starts as a full copy of the cards and is then cut by the ticks and the period.
    m_result = m_cards;
    ApplyCardSelection(m_result, ticked, m_selective->isChecked(), from, to);
    QDialog::accept();
}

// On cancel the caller's cards are left untouched; on OK they are replaced with the dialog's
// result.
bool TCardsSelectWindow::Select(TCardRecArray &cards)
{
    TCardsSelect dialog(cards, m_ui, m_parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    cards = dialog.Result();
    return true;
}

} // namespace spotrel
