// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include "database/cardfile.h"
#include "scheduling/price.h"

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>

namespace spotrel {

class TBaseStore;
struct TSettingsFiles;

/// What the card editor's controls hold: everything the user can change in a
/// card, as the window shows it. The window fills its controls from one and
/// hands one back; the rules live in TCardEditor.
struct TCardForm
{
    QString Name;
    double FilesTime = 0;
    double Words = 0;
    int Position = kPositionAnywhere;
    int Priority = 0;
    bool Checked = true;
    // Texts of the chosen items; empty is the empty first item.
    QString Section;
    QString Group;
    QString GridTemplet;
    double CreationDate = 0;
    // Names of the chosen client and manager; empty when none is chosen.
    QString Firm;
    QString Manager;
    QString Contract;
    QString ExtInfo; // the multi-line text, one entry a line

    double PriceCreate = 0;
    double Price = 0;
    bool UseWords = false;
    double TotalDisc = 0;
    bool DiscPercent = true;
    double PriceDisc = 0;
    double PriceNoTax = 0; // discounted airing price + production price, not stored
    bool UseTax = false;
    double Tax = 0;
    bool UseTax2 = false;
    double Tax2 = 0;
    bool UseTax3 = false;
    double Tax3 = 0;
    double Total = 0;

    double Paid = 0;
    double Debt = 0; // Total - Paid, not stored
    int PayType = 0;
    QString PayInfo;
    double PayDate = 0;
};

/// The three statistics texts of the media plan page.
struct TPlanStatistics
{
    QString First; // "dd.mm.yyyy hh:nn:ss", empty without a media plan
    QString Last;
    QString Count;
};

/// Removes from @p name every character a card file name must not hold (the name
/// becomes the file's name): only blank, "()-.@[]_", digits, Latin letters, "№"
/// and the Cyrillic letters А … я stay. @p caret moves back by the characters
/// removed in front of it. Returns whether anything was removed.
bool FilterCardName(QString &name, int *caret = nullptr);

/// The texts of a card's media plan statistics.
TPlanStatistics PlanStatistics(const TCardRec &card);

/// Sets the card's first and last airing and its count from its media plan
/// (held in date and time order).
void ApplyPlanStatistics(TCardRec &card);

/// Lines of a multi-line text, each cut to @p width; no lines for an empty text.
QStringList InfoLines(const QString &text, int width);

/// The air grid editor in card mode: it gets a working copy of the card and
/// returns true when the user confirmed; the copy's media plan is then taken.
using TMediaPlanEditor = std::function<bool(TCardRec &workingCopy)>;

/// The rules of the card editor window over one card: opening, the live prices,
/// the media plan commands and the save through the store. The window lays out
/// controls and calls this; everything here works without widgets.
class TCardEditor
{
public:
    TCardEditor(TBaseStore &store, const TTaxRates &rates);

    /// Takes @p card for editing. An existing card must have its file (else
    /// false, and @p error says so); it is read whole when only its header is
    /// in memory, and a card whose file cannot be read is refused with the reason.
    bool Open(const TCardRec &card, bool existing, QString *error = nullptr);

    const TCardRec &Card() const { return m_card; }
    bool IsNew() const { return m_new; }

    /// While set, saving does nothing (the window hides its OK button).
    void SetEditForbidden(bool forbidden) { m_forbidden = forbidden; }
    bool EditForbidden() const { return m_forbidden; }

    /// The controls' values for the card as it was opened; dates of 0 show @p today.
    /// Saved unchanged, such a date stays unset (an unpaid card gets no payment
    /// date by being opened), as every value left as shown is written back as read.
    TCardForm Load(double today);

    /// Discounted price, price without taxes, the taxes, total and debt from the
    /// other price inputs of @p form (a tax switched off gives 0).
    void Recalculate(TCardForm &form) const;
    /// The airing price of the media plan priced with the form's inputs, then
    /// the rest recomputed.
    void CalculateAiringPrice(TCardForm &form) const;
    /// The debt from the total and the amount paid.
    static void RecalculateDebt(TCardForm &form);

    /// The file-change step: the first file's title as the name when there is
    /// none, and the total effective play time of @p files as the length.
    void FilesChanged(TCardForm &form, const TFileArray &files);

    /// Runs @p editor on a working copy of the card carrying the form's values.
    /// Refused with @p message (and the plan untouched) when there are no block
    /// start times; on confirmation the copy's media plan replaces the card's.
    bool EditMediaPlan(const TCardForm &form, const TMediaPlanEditor &editor, QString *message);
    /// Removes the media-plan rows of @p rows (any order); an empty plan afterwards.
    void DeleteTimes(QList<int> rows);
    void ClearTimes();

    /// What OK does. False with @p message when refused (empty name, a discount
    /// above the airing price, a write failure); @p page then names the page to
    /// show (0 information, 3 price) or is -1. While editing is forbidden nothing
    /// is done and false is returned without a message.
    bool Save(const TCardForm &form, QString *message, int *page = nullptr);

    /// What Cancel does: the card read again from its file, dropping the changes.
    void Cancel();

    /// The form written into @p card in the order of the save (no priority, no
    /// file name); exposed for the media plan's working copy and for tests.
    void FormToCard(const TCardForm &form, TCardRec &card, bool forSave) const;

private:
    TBaseStore &m_store;
    TTaxRates m_rates;
    TCardRec m_card;
    int m_openedPriority = 0;
    double m_unsetDateShown = 0; // the day Load showed unset dates as
    bool m_new = true;
    bool m_forbidden = false;
};

/// The copy-card rule: the name is refused when a base card has exactly this
/// description (letter case counts). Otherwise @p copy is the source read whole
/// from its file with the new name (cut to the width), ready for a new-card edit.
bool PrepareCardCopy(const TBaseStore &store, const QString &sourceFile, const QString &name, TCardRec &copy,
                     QString *message);

/// The editor window's remembered state in "SpotrelSet.ini" [Card] and the
/// widths of its two lists in the column-widths file.
struct TCardWindowState
{
    int ShowCmd = 1;
    QRect NormPos;
    QString ActivePage = QStringLiteral("TabSheet1");
    QString LastFolder;
    int LastFilterIndex = 0;
    QList<int> FileListWidths;
    QList<int> TimeListWidths;
};

/// Reads the state; absent values keep those already in @p state.
void LoadCardWindowState(const TSettingsFiles &files, TCardWindowState &state);
bool SaveCardWindowState(const TSettingsFiles &files, const TCardWindowState &state, QString *error = nullptr);

} // namespace spotrel
