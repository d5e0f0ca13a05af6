// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "models/cardeditor.h"

#include "models/basestore.h"

#include "database/columncatalogue.h"
#include "database/folders.h"
#include "foundations/settingsstore.h"
#include "foundations/timetext.h"
#include "foundations/translation.h"
#include "foundations/valueformat.h"
#include "scheduling/schedulestate.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace spotrel {

namespace {

// The settings-file section that holds the card window's state, read by LoadCardWindowState and
// written by SaveCardWindowState.
const QString kCardSection = QStringLiteral("Card");

bool AllowedInName(QChar c)
{
    const char16_t u = c.unicode();
    if ((u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z'))
        return true;
    // Ё, ё and the guillemets lie outside А … я but Windows-1251 holds them, and
    // client names use them ("Пекарня Семёнова", «…»): dropping them misprints bills.
    if (u == u'№' || (u >= u'А' && u <= u'я') || u == u'Ё' || u == u'ё' || u == u'«' || u == u'»')
        return true;
    // Also keeps the space, parentheses, hyphen, dot, @, square brackets and underscore; every
    // other character, such as '/', ',' or a tab, is dropped by FilterCardName.
    return QStringView(u" ()-.@[]_").contains(c);
}

QString StampText(double date, double time)
{
    // floor drops any time part carried in the date before the time is added: a date of 45000.7
    // with a time of 0.25 gives 45000.25.
    return StampToText(std::floor(date) + time);
}

// A date control cannot show "no date": an unset date shows today.
double ShownDate(double date, double today)
{
    return date == 0 ? today : date;
}

} // namespace

// Returns true only when a character was removed. The caret moves left once for each removed
// character that stood before it: "a/b" with the caret at 3 becomes "ab" with the caret at 2.
bool FilterCardName(QString &name, int *caret)
{
    QString kept;
    kept.reserve(name.size());
    int removedBeforeCaret = 0;
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (AllowedInName(name.at(i)))
            kept.append(name.at(i));
        else if (caret && i < *caret)
            ++removedBeforeCaret;
    }
    if (kept.size() == name.size())
        return false;
    name = kept;
    if (caret)
        *caret = std::max(0, *caret - removedBeforeCaret);
    return true;
}

// The first and last entries of MaskTimes are taken as they stand, without sorting, so the order
// of the list decides the start and stop. An empty plan zeroes all five fields.
void ApplyPlanStatistics(TCardRec &card)
{
    if (card.MaskTimes.isEmpty()) {
        card.StartDate = card.StartTime = card.StopDate = card.StopTime = 0;
        card.TimesCount = 0;
        return;
    }
    const TCardTimeRec &first = card.MaskTimes.constFirst();
    const TCardTimeRec &last = card.MaskTimes.constLast();
    card.StartDate = first.Date;
    card.StartTime = first.Time;
    card.StopDate = last.Date;
    card.StopTime = last.Time;
    card.TimesCount = int(card.MaskTimes.size());
}

// Gives the same first and last entries as ApplyPlanStatistics, but as text, with the count of
// airings; an empty plan gives a default-constructed result.
TPlanStatistics PlanStatistics(const TCardRec &card)
{
    if (card.MaskTimes.isEmpty())
        return {};
    const TCardTimeRec &first = card.MaskTimes.constFirst();
    const TCardTimeRec &last = card.MaskTimes.constLast();
    return {StampText(first.Date, first.Time), StampText(last.Date, last.Time),
            QString::number(card.MaskTimes.size())};
}

QStringList InfoLines(const QString &text, int width)
{
    QStringList lines;
    if (text.isEmpty())
        return lines;
    QString normal = text;
    // "\r\n" must be replaced before a lone '\r', or each Windows break would become two. Any line
    // longer than width is cut to width.
    normal.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    for (const QString &line : normal.split(u'\n'))
        lines.append(line.left(width));
    // A text ending in a line break holds no further entry.
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    return lines;
}

// ---- The editor ------------------------------------------------------------

TCardEditor::TCardEditor(TBaseStore &store, const TTaxRates &rates) : m_store(store), m_rates(rates)
{
    // Starts from an initialised card marked as loaded, so that an editor used before Open still
    // holds a complete card.
    InitCard(m_card);
    m_card.Loaded = true;
}

bool TCardEditor::Open(const TCardRec &card, bool existing, QString *error)
{
    m_new = !existing;
    m_card = card;
    // Save compares the entered priority against this value to see whether the number was changed.
    m_openedPriority = card.Priority;
    // A new card is taken as given and never checked against a file.
    if (!existing) {
        m_card.Loaded = true;
        return true;
    }
    if (card.FileName.isEmpty() || !QFileInfo(card.FileName).isFile()) {
        if (error)
            *error = TranslateFormat(u"CardFileNotFound", {card.FileName});
        return false;
    }
    // Always read the card from its file: the copy in the list holds the header
    // only, and a card that cannot be read must never be edited and saved over it.
    TCardRec read = card;
    read.Loaded = false;
    QString why;
    if (!EnsureCardLoaded(read, m_store.Cards().Env(), &why)) {
        if (error)
            *error = why.isEmpty() ? TranslateFormat(u"CardFileUnreadable", {card.FileName}) : why;
        return false;
    }
    m_card = read;
    // Taken again from the card read from file, because the header copy in the list may hold a
    // different value.
    m_openedPriority = m_card.Priority;
    return true;
}

TCardForm TCardEditor::Load(double today)
{
    // Saved for FormToCard, which needs the day on which unset dates were shown. Load must run
    // before a save of an existing card.
    m_unsetDateShown = today;
    const TCardRec &c = m_card;
    TCardForm f;
    f.Name = c.Description;
    f.Words = c.WordsCount;
    // A stored position outside the two jingle limits is shown as the nearer limit.
    f.Position = std::clamp(c.Position, int(kPositionBeforeStartJingle), int(kPositionAfterStopJingle));
    f.Priority = c.Priority;
    f.FilesTime = c.FilesTime;
    f.PriceCreate = c.PriceCreate;
    f.Price = c.Price;
    f.UseWords = c.UseWords;
    f.TotalDisc = c.TotalDisc;
    f.DiscPercent = c.DiscPercent;
    f.PriceDisc = c.PriceDisc;
    // The price without tax is the discounted price plus the creation price, the same sum that
    // Recalculate uses.
    f.PriceNoTax = c.PriceDisc + c.PriceCreate;
    f.UseTax = c.UseTax;
    f.Tax = c.Tax;
    f.UseTax2 = c.UseTax2;
    f.Tax2 = c.Tax2;
    f.UseTax3 = c.UseTax3;
    f.Tax3 = c.Tax3;
    f.Total = c.Total;
    f.Paid = c.Price_Payed;
    // The debt is derived and never stored: a total of 1000 with 400 paid shows 600.
    f.Debt = c.Total - c.Price_Payed;
    f.Checked = c.Checked;
    f.CreationDate = ShownDate(c.CreationDate, today);
    f.PayDate = ShownDate(c.PayDate, today);
    f.Firm = c.Firm;
    f.Manager = c.Manager;
    f.Contract = c.Contract;
    f.ExtInfo = c.ExtInfo.join(u'\n');
    const QString dash = QStringLiteral("-");
    // A stored "-" means no group, section or template, and is shown as an empty field.
    f.Group = c.Group == dash ? QString() : c.Group;
    f.Section = c.Section == dash ? QString() : c.Section;
    f.GridTemplet = c.GridTemplet == dash ? QString() : c.GridTemplet;
    f.PayInfo = c.PayInfo.join(u'\n');
    // Only pay types 0 to 3 are shown; stored values outside that range are clamped.
    f.PayType = std::clamp(c.PayType, 0, 3);
    return f;
}

// With forSave false, only the name, file count, words, plan fields and pricing inputs are copied,
// which is all the price calculations read; the dates, texts and computed totals are written only
// when saving.
void TCardEditor::FormToCard(const TCardForm &f, TCardRec &c, bool forSave) const
{
    c.Description = f.Name.left(kCardTextWidth);
    c.FilesCount = int(c.Files.size());
    // Words are truncated and clamped to 0 … 999999999: 12.7 gives 12, and -3 gives 0.
    c.WordsCount = int(std::clamp(std::trunc(f.Words), 0.0, 999999999.0));
    c.FilesTime = f.FilesTime;
    c.Position = std::clamp(f.Position, int(kPositionBeforeStartJingle), int(kPositionAfterStopJingle));
    c.Checked = f.Checked;
    c.Group = f.Group.left(kCardShortTextWidth);
    c.Section = f.Section.left(kCardShortTextWidth);
    c.GridTemplet = f.GridTemplet.left(kCardShortTextWidth);
    // The pricing inputs.
    c.PriceCreate = f.PriceCreate;
    c.Price = f.Price;
    c.UseWords = f.UseWords;
    c.TotalDisc = f.TotalDisc;
    c.DiscPercent = f.DiscPercent;
    c.UseTax = f.UseTax;
    c.UseTax2 = f.UseTax2;
    c.UseTax3 = f.UseTax3;
    if (!forSave)
        return;
    ApplyPlanStatistics(c);
    // A date control shows a day, and an unset date as today: on a card read
    // from its file a date left on the day it was shown keeps the value read,
    // so opening an unpaid card does not date a payment. A payment entered
    // meanwhile takes the day shown; a new card takes the dates as shown.
    const auto edited = [this](double shown, double read) {
        // With shown dates as whole days: today 45000 and a stored PayDate of 0 show 45000, and
        // leaving the field keeps 0; picking 45001 stores 45001.
        return std::floor(shown) == std::floor(ShownDate(read, m_unsetDateShown)) ? read : shown;
    };
    if (m_new) {
        c.CreationDate = f.CreationDate;
        c.PayDate = f.PayDate;
    } else {
        c.CreationDate = edited(f.CreationDate, c.CreationDate);
        // When the amount paid differs from the stored one, the date shown is taken even if it is
        // the default day, so the new payment gets a date.
        c.PayDate = f.Paid != c.Price_Payed ? f.PayDate : edited(f.PayDate, c.PayDate);
    }
    // An empty firm or manager keeps the card's existing value, while an empty contract clears it.
    if (!f.Firm.isEmpty())
        c.Firm = f.Firm.left(kCardTextWidth);
    if (!f.Manager.isEmpty())
        c.Manager = f.Manager.left(kCardTextWidth);
    c.Contract = f.Contract.left(kCardTextWidth);
    c.ExtInfo = InfoLines(f.ExtInfo, kCardInfoLineWidth);
    c.PriceDisc = f.PriceDisc;
    c.Tax = f.Tax;
    c.Tax2 = f.Tax2;
    c.Tax3 = f.Tax3;
    c.Total = f.Total;
    c.PayInfo = InfoLines(f.PayInfo, kCardInfoLineWidth);
    c.PayType = std::clamp(f.PayType, 0, 3);
    c.Price_Payed = f.Paid;
}

void TCardEditor::Recalculate(TCardForm &form) const
{
    // A scratch card carries only the pricing inputs into CalculateTotals; the computed fields are
    // then copied back to the form, and the debt follows from the new total.
    TCardRec c;
    c.Price = form.Price;
    c.PriceCreate = form.PriceCreate;
    c.TotalDisc = form.TotalDisc;
    c.DiscPercent = form.DiscPercent;
    c.UseTax = form.UseTax;
    c.UseTax2 = form.UseTax2;
    c.UseTax3 = form.UseTax3;
    CalculateTotals(c, m_rates);
    form.PriceDisc = c.PriceDisc;
    form.PriceNoTax = c.PriceDisc + c.PriceCreate;
    form.Tax = c.Tax;
    form.Tax2 = c.Tax2;
    form.Tax3 = c.Tax3;
    form.Total = c.Total;
    RecalculateDebt(form);
}

void TCardEditor::RecalculateDebt(TCardForm &form)
{
    form.Debt = form.Total - form.Paid;
}

void TCardEditor::CalculateAiringPrice(TCardForm &form) const
{
    // Works on a copy of the card that carries the form's inputs and a refreshed plan, because
    // FormToCard without forSave leaves the plan statistics alone. Only the price is taken back,
    // and the totals follow from it.
    TCardRec c = m_card;
    FormToCard(form, c, false);
    ApplyPlanStatistics(c);
    CalculatePrice(c, m_store.Schedule().Blocks, m_store.Lists().Prices, m_rates);
    form.Price = c.Price;
    Recalculate(form);
}

void TCardEditor::FilesChanged(TCardForm &form, const TFileArray &files)
{
    // The files are replaced on the card at once, not when the card is saved; Cancel can restore
    // them from the file.
    m_card.Files = files;
    m_card.FilesCount = int(files.size());
    // An empty name takes the first file's title, filtered to the allowed characters.
    if (!files.isEmpty() && form.Name.isEmpty()) {
        form.Name = files.constFirst().Title;
        FilterCardName(form.Name);
    }
    double total = 0;
    for (const TFileItem &item : files)
        total += EffectiveLength(item);
    // The play time of the card is the sum of the effective lengths of all its files.
    form.FilesTime = total;
}

bool TCardEditor::EditMediaPlan(const TCardForm &form, const TMediaPlanEditor &editor, QString *message)
{
    if (m_store.Lists().StartTimes.isEmpty()) {
        if (message)
            *message = Translate(u"UnableShowGrid");
        return false;
    }
    // When the editor tests false, the call fails without a message.
    if (!editor)
        return false;
    TCardRec copy = m_card;
    FormToCard(form, copy, false);
    // The grid shows the price of the airings alone.
    copy.PriceCreate = 0;
    if (!editor(copy))
        return false;
    // Only the airings are taken back from the copy; any other change the editor made to it is
    // discarded.
    m_card.MaskTimes = copy.MaskTimes;
    NormaliseCard(m_card);
    return true;
}

void TCardEditor::DeleteTimes(QList<int> rows)
{
    // Rows are removed from the highest index down, so each removal leaves the lower indexes in
    // place. Duplicates are dropped first, so {1, 3, 1} removes row 3 and then row 1; rows out of
    // range are skipped.
    std::sort(rows.begin(), rows.end(), std::greater<>());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (const int row : rows)
        if (row >= 0 && row < m_card.MaskTimes.size())
            m_card.MaskTimes.removeAt(row);
    ApplyPlanStatistics(m_card);
}

void TCardEditor::ClearTimes()
{
    m_card.MaskTimes.clear();
    ApplyPlanStatistics(m_card);
}

bool TCardEditor::Save(const TCardForm &form, QString *message, int *page)
{
    // A page of -1 means no page needs to be shown. On failure it names the page holding the field
    // in error: 0 for the name, 3 for the prices.
    if (page)
        *page = -1;
    // A forbidden save fails with an empty message.
    if (m_forbidden) {
        if (message)
            message->clear();
        return false;
    }
    if (form.Name.trimmed().isEmpty()) {
        if (message)
            *message = Translate(u"EnterSpotName");
        if (page)
            *page = 0;
        return false;
    }
    TCardRec card = m_card;
    // The form is applied to a copy, so a save that fails leaves the editor's card unchanged.
    FormToCard(form, card, true);
    // A price after discount below zero would be money owed to the client: the
    // totals stop at zero, and such a card is not stored.
    if (DiscountExceedsPrice(card) || card.Price < 0 || card.PriceCreate < 0 || card.Total < 0) {
        if (message)
            *message = Translate(u"DiscountAbovePrice");
        if (page)
            *page = 3;
        return false;
    }
    // A new card, or one whose number was changed, gets the first free priority
    // from the number entered on; an unchanged number stays as it was.
    card.Priority = m_new || form.Priority != m_openedPriority ? form.Priority : m_openedPriority;
    // A new card is saved without a file name, so the store gives it a file of its own.
    if (m_new) {
        card.FileName.clear();
        card.RelName.clear();
    }
    QString error;
    if (!m_store.SaveCard(card, m_new, &error)) {
        if (message)
            *message = error.isEmpty() ? Translate(u"CardFileUnwritable") : error;
        return false;
    }
    // After a successful save, the card and its priority become the new baseline for later
    // priority checks.
    m_card = card;
    m_openedPriority = card.Priority;
    return true;
}

void TCardEditor::Cancel()
{
    // Reads the card again from its file, which drops changes made to files and airings since
    // opening. When the read fails, the card in memory stays as it is.
    if (!m_card.FileName.isEmpty() && QFileInfo(m_card.FileName).isFile()) {
        TCardRec read;
        if (ReadCard(m_card.FileName, read, m_store.Cards().Env()))
            m_card = read;
    }
}

// ---- Copy ------------------------------------------------------------------

bool PrepareCardCopy(const TBaseStore &store, const QString &sourceFile, const QString &name, TCardRec &copy,
                     QString *message)
{
    for (const TCardRec &card : store.Cards().Base) {
        // The name is compared exactly, so a name that differs only in case is allowed.
        if (card.Description == name) {
            if (message)
                *message = Translate(u"CardNameExists");
            return false;
        }
    }
    TCardRec read;
    QString error;
    if (!ReadCard(sourceFile, read, store.Cards().Env(), &error)) {
        if (message)
            *message = error.isEmpty() ? TranslateFormat(u"CardFileUnreadable", {sourceFile}) : error;
        return false;
    }
    read.Description = name.left(kCardTextWidth);
    // The copy gets its own file when saved; it must never point at the source's.
    read.FileName.clear();
    read.RelName.clear();
    // The copy starts out unselected.
    read.Selected = false;
    copy = read;
    return true;
}

// ---- Window state ----------------------------------------------------------

void LoadCardWindowState(const TSettingsFiles &files, TCardWindowState &state)
{
    // Without a settings file, the fields keep the values passed in; the column widths are still
    // loaded.
    if (QFileInfo(files.ProgramSettings).isFile()) {
        const TIniFile32 ini(files.ProgramSettings);
        state.ShowCmd = ini.ReadInteger(kCardSection, u"ShowCmd", state.ShowCmd);
        const QStringList pos = ini.ReadString(kCardSection, u"NormPos", QString()).split(u',');
        if (pos.size() == 4) {
            int v[4] = {};
            bool ok = true;
            for (int i = 0; i < 4 && ok; ++i)
                v[i] = pos.at(i).trimmed().toInt(&ok);
            // Stored as left, top, right and bottom, with right and bottom exclusive.
            // "10,20,110,220" gives a rectangle from (10,20) to (109,219), 100 by 200. Four
            // integers and a positive size are both required.
            if (ok && v[2] > v[0] && v[3] > v[1])
                state.NormPos = QRect(QPoint(v[0], v[1]), QPoint(v[2] - 1, v[3] - 1));
        }
        static const QStringList pages = {QStringLiteral("TabSheet1"), QStringLiteral("TabSheet2"),
                                          QStringLiteral("TabSheet3"), QStringLiteral("TabSheet4")};
        const QString page = ini.ReadString(kCardSection, u"PControl_ActivePage", state.ActivePage);
        // Only the four known page names are accepted; any other name opens the first page.
        state.ActivePage = pages.contains(page) ? page : QStringLiteral("TabSheet1");
        state.LastFolder = ini.ReadString(kCardSection, u"LastFolder", state.LastFolder);
        state.LastFilterIndex = ini.ReadInteger(kCardSection, u"LastFilterIndex", state.LastFilterIndex);
    }
    LoadListWidths(files.ColumnWidths, QStringLiteral("Card.FileList"), state.FileListWidths);
    LoadListWidths(files.ColumnWidths, QStringLiteral("Card.TimeList"), state.TimeListWidths);
}

bool SaveCardWindowState(const TSettingsFiles &files, const TCardWindowState &state, QString *error)
{
    TIniFile32 ini(files.ProgramSettings);
    if (!ini.LoadError().isEmpty()) {
        // The other windows' sections live in the same file.
        if (error)
            *error = ini.LoadError();
        return false;
    }
    ini.WriteInteger(kCardSection, u"ShowCmd", state.ShowCmd);
    // The rectangle is written only when it is valid. The +1 undoes the -1 applied on load.
    if (state.NormPos.isValid())
        ini.WriteString(kCardSection, u"NormPos",
                        QStringLiteral("%1,%2,%3,%4")
                            .arg(state.NormPos.left())
                            .arg(state.NormPos.top())
                            .arg(state.NormPos.right() + 1)
                            .arg(state.NormPos.bottom() + 1));
    ini.WriteString(kCardSection, u"PControl_ActivePage", state.ActivePage);
    ini.WriteString(kCardSection, u"LastFolder", state.LastFolder);
    ini.WriteInteger(kCardSection, u"LastFilterIndex", state.LastFilterIndex);
    // If the settings file cannot be written, the column widths are not saved either.
    if (!ini.UpdateFile()) {
        if (error)
            *error = ini.ErrorString();
        return false;
    }
    bool ok = true;
    if (!state.FileListWidths.isEmpty())
        ok = SaveListWidths(files.ColumnWidths, QStringLiteral("Card.FileList"), state.FileListWidths, error) && ok;
    if (!state.TimeListWidths.isEmpty())
        ok = SaveListWidths(files.ColumnWidths, QStringLiteral("Card.TimeList"), state.TimeListWidths, error) && ok;
    return ok;
}

} // namespace spotrel
