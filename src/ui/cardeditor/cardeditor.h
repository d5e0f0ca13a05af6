// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include "models/cardeditor.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTreeWidget;

namespace spotrel {

struct TProgramSettings;
class TBaseStore;
class TContainerFrame;
class TSPFullTimePicker;
class TUserInteraction;

/// The keys of the editor that open the main window's helpers.
enum class TCardHelperKey { MiniExplorer, MiniBase, MiniBaseSearch };

/// The card editor ("Карточка ролика"): one card on four pages. The window
/// lays out the controls and hands what they hold to TCardEditor, which keeps
/// the rules and saves through the store.
class TCard : public QDialog
{
    Q_OBJECT

public:
    /// Opens the air grid editor in card mode on the working copy; true when
    /// the user confirmed. Set once by whoever owns the air grid editor.
    using TMediaPlanHook = std::function<bool(QWidget *parent, TCardRec &workingCopy)>;
    static void SetMediaPlanHook(TMediaPlanHook hook);
    static const TMediaPlanHook &MediaPlanHook();
    /// F2, Shift+F2 and F3: the main window's mini explorer, mini base and its search.
    using THelperHook = std::function<void(QWidget *parent, TCardHelperKey key)>;
    static void SetHelperHook(THelperHook hook);

    /// The file list's default fade type is taken from @p settings ("JinType")
    /// on opening and given back to it when the window closes.
    TCard(TBaseStore &store, TProgramSettings &settings, TUserInteraction &ui, QWidget *parent = nullptr);
    ~TCard() override;

    /// Takes the card into the controls. False (with the message shown) when
    /// an existing card's file is missing or cannot be read.
    bool Open(const TCardRec &card, bool existing);

    /// The card as saved (after OK) or as it was read again (after Cancel).
    const TCardRec &Card() const { return m_editor.Card(); }
    TCardEditor &Editor() { return m_editor; }

    /// What the controls hold now.
    TCardForm Form() const;

    QTabWidget *Pages() const { return m_pages; }
    TContainerFrame *Frame() const { return m_frame; }

    void accept() override;
    void reject() override;

    // The commands of the media plan and the price pages.
    void EditMediaPlan();
    void DeleteTimes();
    void ClearTimes();
    void CalculatePrice();
    void RefreshTime();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    QWidget *buildInfoPage();
    QWidget *buildFilesPage();
    QWidget *buildPlanPage();
    QWidget *buildPricePage();
    void fillLists();
    void fillNamed(QComboBox *box, const QStringList &names, bool emptyFirst, const QString &select);
    void showForm(const TCardForm &form);
    void showPrices(const TCardForm &form);
    void showTimes();
    void filesChanged();
    void filterName();
    void pricesChanged();
    void debtChanged();
    void editReference(int kind);
    void restoreState();
    void storeState();

    TBaseStore &m_store;
    TProgramSettings &m_settings;
    TUserInteraction &m_ui;
    TCardEditor m_editor;
    bool m_loading = true; // the prices are recomputed only after loading
    bool m_stateStored = false;
    TCardWindowState m_state;

    QTabWidget *m_pages = nullptr;
    // Information
    QLineEdit *m_relName = nullptr;
    QLabel *m_relNameLabel = nullptr;
    QLineEdit *m_name = nullptr;
    TSPFullTimePicker *m_time = nullptr;
    QSpinBox *m_words = nullptr;
    QComboBox *m_position = nullptr;
    QSpinBox *m_priority = nullptr;
    QComboBox *m_priorityPresets = nullptr;
    QComboBox *m_section = nullptr;
    QComboBox *m_group = nullptr;
    QComboBox *m_gridTemplet = nullptr;
    QDateEdit *m_creationDate = nullptr;
    QComboBox *m_firm = nullptr;
    QComboBox *m_manager = nullptr;
    QLineEdit *m_contract = nullptr;
    QPlainTextEdit *m_extInfo = nullptr;
    // Files
    TContainerFrame *m_frame = nullptr;
    // Media plan
    QCheckBox *m_checked = nullptr;
    QLineEdit *m_first = nullptr;
    QLineEdit *m_last = nullptr;
    QLineEdit *m_count = nullptr;
    QTreeWidget *m_times = nullptr;
    // Price
    QDoubleSpinBox *m_priceCreate = nullptr;
    QDoubleSpinBox *m_price = nullptr;
    QCheckBox *m_useWords = nullptr;
    QDoubleSpinBox *m_discount = nullptr;
    QCheckBox *m_discPercent = nullptr;
    QDoubleSpinBox *m_priceDisc = nullptr;
    QDoubleSpinBox *m_priceNoTax = nullptr;
    QCheckBox *m_useTax[3] = {};
    QDoubleSpinBox *m_tax[3] = {};
    QDoubleSpinBox *m_total = nullptr;
    QDoubleSpinBox *m_paid = nullptr;
    QDoubleSpinBox *m_debt = nullptr;
    QComboBox *m_payType = nullptr;
    QPlainTextEdit *m_payInfo = nullptr;
    QDateEdit *m_payDate = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
};

/// The copy-card window ("Копирование карточки"): the new card's name,
/// prefilled with the source's, refused while a base card has exactly that name.
class TCopyCardDialog : public QDialog
{
    Q_OBJECT

public:
    TCopyCardDialog(TBaseStore &store, TUserInteraction &ui, const QString &sourceFile, const QString &description,
                    QWidget *parent = nullptr);

    QLineEdit *NameEdit() const { return m_name; }
    /// The copy, ready for the card editor, once accepted.
    const TCardRec &Copy() const { return m_copy; }

    void accept() override;

private:
    TBaseStore &m_store;
    TUserInteraction &m_ui;
    QString m_source;
    QLineEdit *m_name = nullptr;
    TCardRec m_copy;
};

/// The main window's entry points: the editor for @p card (an existing card
/// when @p existing), and the copy command. True when a card was saved; @p card
/// then holds it as saved.
bool EditCard(QWidget *parent, TBaseStore &store, TProgramSettings &settings, TUserInteraction &ui, TCardRec &card,
              bool existing);
bool CopyCardWithDialog(QWidget *parent, TBaseStore &store, TProgramSettings &settings, TUserInteraction &ui,
                        const TCardRec &source, TCardRec *saved = nullptr);

} // namespace spotrel
