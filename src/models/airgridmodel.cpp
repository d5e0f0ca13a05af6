// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "models/airgridmodel.h"

#include "database/cardbase.h"
#include "database/programsettings.h"
#include "foundations/formatpattern.h"
#include "foundations/settingsstore.h"
#include "foundations/timetext.h"
#include "foundations/translation.h"
#include "foundations/userinteraction.h"
#include "foundations/valueformat.h"
#include "models/basestore.h"
#include "scheduling/price.h"
#include "scheduling/schedulestate.h"

#include <QDate>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace spotrel {

namespace {

// 0xAARRGGBB to the stored $00BBGGRR and back.
int StoredColor(quint32 rgb)
{
    // Swaps the red and blue bytes and drops the alpha byte. For example, 0xFF112233 gives 0x11 |
    // 0x2200 | 0x330000 = 0x332211.
    return int(((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16));
}

quint32 RgbOfStored(int color, quint32 def)
{
    // Anything outside 0..0xFFFFFF gives the default instead of being converted. That covers a
    // negative number or one with the top byte set.
    if (color < 0 || color > 0xFFFFFF)
        return def;
    return RgbOfColor(TColor(color));
}

quint32 MeanColor(quint32 a, quint32 b)
{
    // Averages each channel on its own with integer division, so channels 0xFF and 0x80 give (255
    // + 128) / 2 = 191 = 0xBF. The alpha bytes of the inputs play no part.
    const auto mean = [a, b](int shift) { return ((((a >> shift) & 0xFF) + ((b >> shift) & 0xFF)) / 2) << shift; };
    // The blend is always opaque, whatever the alphas of a and b.
    return 0xFF000000u | mean(16) | mean(8) | mean(0);
}

bool SameName(const QString &a, const QString &b)
{
    // Section, group and client conflicts all compare names through here, ignoring case.
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString Money(double value)
{
    QString text = RoundedDecimalText(value, 2); // as documents round money
    // The rounded text uses a dot, which is swapped for the system locale's decimal separator for
    // display.
    return text.replace(QLatin1Char('.'), QLocale::system().decimalPoint());
}

QString ShortDate(double date)
{
    // The placement summary shows its period with two-digit years.
    return DaysToDate(date).toString(QStringLiteral("dd.MM.yy"));
}

qint64 CellKey(double time, double date)
{
    // Joins day and time into one key in seconds, with the time rounded to the second first. Two
    // airings in the same second of the same day then get equal keys even if their stored
    // fractions differ slightly.
    return GridDayKey(date) * 86400 + GridTimeKey(RoundToSecond(time));
}

} // namespace

// ---- Options ----------------------------------------------------------------

TAirGridOptions LoadAirGridOptions(const QString &settingsFile)
{
    // Starts from the struct defaults, so a missing file or an empty name returns them unchanged.
    TAirGridOptions o;
    if (settingsFile.isEmpty() || !QFileInfo::exists(settingsFile))
        return o;
    const TIniFile32 ini(settingsFile);
    const QStringView s = kAirGridSection;
    // Out-of-range values fall back to the default rather than being clamped. A stored CellSize of
    // 100 therefore gives 22, not 96.
    const auto number = [&](QStringView key, int def, int low, int high) {
        const int v = ini.ReadInteger(s, key, def);
        return v < low || v > high ? def : v;
    };
    // The default is passed in stored form, so an absent key converts back to exactly def.
    const auto color = [&](QStringView key, quint32 def) {
        return RgbOfStored(ini.ReadInteger(s, key, StoredColor(def)), def);
    };
    o.CellSize = number(u"CellSize_Value", o.CellSize, 8, 96);
    // The upper bound uses the CellSize just read, so CellSize must be read first. With CellSize
    // 22 the inset may be 0..11.
    o.MarkInset = number(u"MarkInset_Value", o.MarkInset, 0, o.CellSize / 2);
    o.MarkWidth = number(u"MarkWidth_Value", o.MarkWidth, 1, 12);
    o.EmptyColor = color(u"EmptyColor_Color", o.EmptyColor);
    o.SpotsColor = color(u"SpotsColor_Color", o.SpotsColor);
    o.OverloadColor = color(u"OverloadColor_Color", o.OverloadColor);
    o.SelectionColor = color(u"SelectionColor_Color", o.SelectionColor);
    // Keys run MarkColor0_Color .. MarkColor5_Color, one per entry of MarkColors.
    for (int i = 0; i < int(o.MarkColors.size()); ++i)
        o.MarkColors[i] = color(QStringLiteral("MarkColor%1_Color").arg(i), o.MarkColors[i]);
    o.InfoHeight = number(u"InfoPanel_Height", o.InfoHeight, 40, 2000);
    o.TimesLeft = ini.ReadBool(s, u"TimesLeft_Checked", o.TimesLeft);
    o.ShowPrice = ini.ReadBool(s, u"ShowPrice_Checked", o.ShowPrice);
    o.AskSection = ini.ReadBool(s, u"SectionConfirm_Checked", o.AskSection);
    o.AskGroup = ini.ReadBool(s, u"GroupConfirm_Checked", o.AskGroup);
    o.AskClient = ini.ReadBool(s, u"ContrAgentConfirm_Checked", o.AskClient);
    // The number of days shown is capped by kMaxGridDays.
    o.GridInterval = number(u"GridInterval_Value", o.GridInterval, 1, int(kMaxGridDays));
    o.ShowCmd = number(u"ShowCmd", o.ShowCmd, 0, 10);
    o.NormPos = NormPosFromText(ini.ReadString(s, u"NormPos", QString()));
    return o;
}

bool SaveAirGridOptions(const QString &settingsFile, const TAirGridOptions &o, QString *error)
{
    // Every value below is written; nothing reaches the file until UpdateFile.
    TIniFile32 ini(settingsFile);
    const QStringView s = kAirGridSection;
    // Flags are written as text from BoolToMixedText, and LoadAirGridOptions reads them back with
    // ReadBool.
    const auto flag = [&](QStringView key, bool value) { ini.WriteString(s, key, BoolToMixedText(value)); };
    ini.WriteInteger(s, u"CellSize_Value", o.CellSize);
    ini.WriteInteger(s, u"MarkInset_Value", o.MarkInset);
    ini.WriteInteger(s, u"MarkWidth_Value", o.MarkWidth);
    ini.WriteInteger(s, u"EmptyColor_Color", StoredColor(o.EmptyColor));
    ini.WriteInteger(s, u"SpotsColor_Color", StoredColor(o.SpotsColor));
    ini.WriteInteger(s, u"OverloadColor_Color", StoredColor(o.OverloadColor));
    ini.WriteInteger(s, u"SelectionColor_Color", StoredColor(o.SelectionColor));
    for (int i = 0; i < int(o.MarkColors.size()); ++i)
        ini.WriteInteger(s, QStringLiteral("MarkColor%1_Color").arg(i), StoredColor(o.MarkColors[i]));
    ini.WriteInteger(s, u"InfoPanel_Height", o.InfoHeight);
    flag(u"TimesLeft_Checked", o.TimesLeft);
    flag(u"ShowPrice_Checked", o.ShowPrice);
    flag(u"SectionConfirm_Checked", o.AskSection);
    flag(u"GroupConfirm_Checked", o.AskGroup);
    flag(u"ContrAgentConfirm_Checked", o.AskClient);
    ini.WriteInteger(s, u"GridInterval_Value", o.GridInterval);
    ini.WriteString(s, u"ShowCmd", QString::number(o.ShowCmd));
    // An invalid position writes nothing under NormPos.
    if (o.NormPos.isValid())
        ini.WriteString(s, u"NormPos", NormPosToText(o.NormPos));
    // If the file cannot be updated, the ini's error text goes to the caller when it asked for it.
    if (ini.UpdateFile())
        return true;
    if (error)
        *error = ini.ErrorString();
    return false;
}

// ---- Model ------------------------------------------------------------------

TAirGridModel::TAirGridModel(TBaseStore &store, TUserInteraction &ui, const TCardRec *card)
    : m_store(store), m_ui(ui), m_cardMode(card != nullptr),
      m_cards(store.Collection(TCollection::Base)),
      m_matrix(std::make_unique<TGridMatrix>(TGridSources{&store.Lists(), &store.Schedule().Blocks, &ui}))
{
    if (card) {
        m_card = *card;
        // The working copy starts unselected, whatever the caller's card had.
        m_card.Selected = false;
        // The plan in grid order, so the first and last airing are at its ends.
        SortMaskTimes(m_card.MaskTimes);
    }
    // The pattern for every edited spot is built from the sorted working card. In view mode it
    // comes from a default card.
    m_pattern = MakeGridSpot(&m_card);
    // Options are loaded afresh by each new model.
    m_options = LoadAirGridOptions(store.Files().ProgramSettings);
}

TAirGridModel::~TAirGridModel() = default;

QString TAirGridModel::OpenProblem() const
{
    // Without block start times there are no time columns to build, so the window reports the
    // translated reason.
    if (m_store.Lists().StartTimes.isEmpty())
        return Translate(u"UnableShowGrid");
    return {};
}

bool TAirGridModel::Open(double today)
{
    // Dates are whole day numbers; floor drops any time of day.
    today = std::floor(today);
    if (m_cardMode && !m_card.MaskTimes.isEmpty()) {
        // This relies on the sort in the constructor: the first and last airings bound the plan.
        m_start = std::floor(m_card.MaskTimes.constFirst().Date);
        m_stop = std::floor(m_card.MaskTimes.constLast().Date);
    } else {
        m_start = today;
        // Without a plan the grid runs from today over GridInterval days. For example, today 100
        // with interval 30 gives 100..129; max keeps at least one day.
        m_stop = today + std::max(1, m_options.GridInterval) - 1;
    }
    m_templet.clear();
    // The card's template is used only if a grid template of that name exists; otherwise m_templet
    // stays empty and the whole grid is shown.
    if (m_cardMode) {
        for (const TTempletRec &t : m_store.Lists().GridTemplets)
            if (t.Description == m_card.GridTemplet)
                m_templet = t.Description;
    }
    return Rebuild();
}

QString TAirGridModel::Caption() const
{
    QString caption = Translate(u"AirGrid");
    if (m_cardMode) {
        if (!m_card.Description.isEmpty())
            caption += QStringLiteral(" - ") + m_card.Description;
        caption += QStringLiteral(" - [") + TimeText(m_card.FilesTime) + QStringLiteral("]");
    }
    return caption;
}

void TAirGridModel::CorrectPeriod(double &start, double &stop, bool startChanged) const
{
    // If the dates cross, the side not being edited follows the edited one. start 10 and stop 8
    // give 10..10 when start changed, and 8..8 otherwise.
    start = std::floor(start);
    stop = std::floor(stop);
    if (stop < start) {
        if (startChanged)
            stop = start;
        else
            start = stop;
    }
    // The period is then widened to cover the airings. With airings on days 5..12, a chosen 10..10
    // becomes 5..12.
    if (m_cardMode && !m_card.MaskTimes.isEmpty()) {
        start = std::min(start, std::floor(m_card.MaskTimes.constFirst().Date));
        stop = std::max(stop, std::floor(m_card.MaskTimes.constLast().Date));
    }
}

bool TAirGridModel::SetPeriod(double start, double stop)
{
    // The marks go into the plan before CorrectPeriod reads its first and last airings. Otherwise
    // marks made in the old grid would not widen the new period.
    WritePlan();
    CorrectPeriod(start, stop, true);
    m_start = start;
    m_stop = stop;
    return Rebuild();
}

QStringList TAirGridModel::TempletChoices() const
{
    QStringList items{Translate(u"WholeGrid")};
    for (const TTempletRec &t : m_store.Lists().GridTemplets)
        items.append(t.Description);
    return items;
}

bool TAirGridModel::SetTemplet(const QString &name)
{
    WritePlan();
    m_templet = name;
    return Rebuild();
}

bool TAirGridModel::SetTimesLeft(bool timesLeft)
{
    // Setting the same orientation again changes nothing and still reports success.
    if (timesLeft == m_options.TimesLeft)
        return true;
    m_options.TimesLeft = timesLeft;
    // Swapping rows and columns transposes the current cell, the anchor and the selection, so the
    // same cells stay chosen. No rebuild is needed because dateIndex and timeIndex read the flag
    // on each access.
    m_current = m_current.transposed();
    m_anchor = m_anchor.transposed();
    m_selection = m_selection.transposed();
    return true;
}

bool TAirGridModel::Rebuild()
{
    // The marks of the old matrix are saved into the plan first; applyPlan puts them back into the
    // new one.
    WritePlan();
    TPlaceRequest request;
    // In card mode the card's own file is excluded, and applyPlan places the working plan as
    // edited spots instead.
    request.ExcludedCard = m_cardMode ? m_card.FileName : QString();
    request.GridTemplet = m_templet;
    request.StartDate = m_start;
    request.StopDate = m_stop;
    // The copy is read without the lists: reading a card must not add
    // sections or groups to the base behind the store.
    const TCardEnv env{m_store.Cards().CardFolder, nullptr};
    // The plan is reapplied even when placement fails, and ok is what the caller gets.
    const bool ok = m_matrix->PlaceSpots(m_cards, env, request);
    applyPlan();
    const int rows = RowCount();
    const int columns = ColumnCount();
    // A current cell that fell outside the new grid returns to the top-left, and the selection
    // shrinks to the current cell.
    if (m_current.x() >= columns || m_current.y() >= rows)
        m_current = QPoint(0, 0);
    m_selection = QRect(m_current, QSize(1, 1));
    return ok;
}

void TAirGridModel::applyPlan()
{
    if (!m_cardMode)
        return;
    // Airings whose cell is not in the grid, or whose cell is unused, get no spot. For an unused
    // cell the next planFromMarks counts the cell as shown and leaves that airing out.
    for (const TCardTimeRec &airing : std::as_const(m_card.MaskTimes)) {
        TGridCell *cell = m_matrix->CellFor(RoundToSecond(airing.Time), airing.Date);
        if (cell && !cell->Unused)
            cell->SetEditedSpot(m_pattern, &airing);
    }
}

int TAirGridModel::RowCount() const
{
    const int dates = int(m_matrix->RowCount());
    // Matrix rows are dates and each row's cells are block times. Only row 0 is counted for the
    // times, and an empty matrix gives 0 × 0.
    const int times = dates > 0 ? int(m_matrix->Row(0).CellCount()) : 0;
    return m_options.TimesLeft ? times : dates;
}

int TAirGridModel::ColumnCount() const
{
    const int dates = int(m_matrix->RowCount());
    const int times = dates > 0 ? int(m_matrix->Row(0).CellCount()) : 0;
    return m_options.TimesLeft ? dates : times;
}

TGridCell *TAirGridModel::Cell(int row, int column)
{
    // Delegates to the const overload and casts the result back.
    return const_cast<TGridCell *>(std::as_const(*this).Cell(row, column));
}

const TGridCell *TAirGridModel::Cell(int row, int column) const
{
    // Out-of-range positions give nullptr. dateIndex and timeIndex map the view's row and column
    // onto the matrix for either orientation.
    if (row < 0 || column < 0 || row >= RowCount() || column >= ColumnCount())
        return nullptr;
    return &std::as_const(*m_matrix).Row(dateIndex(row, column)).Cell(timeIndex(row, column));
}

QPoint TAirGridModel::PositionOf(const TGridCell &cell) const
{
    // The date index is the difference of day keys from the first shown date, so a cell three days
    // after m_start gives d = 3. The time index is found by comparing addresses and stays 0 if the
    // cell is not in that row.
    const int d = int(GridDayKey(cell.Date) - GridDayKey(m_start));
    int t = 0;
    if (d >= 0 && d < m_matrix->RowCount()) {
        const TGridRow &row = std::as_const(*m_matrix).Row(d);
        for (qsizetype i = 0; i < row.CellCount(); ++i)
            if (&row.Cell(i) == &cell)
                t = int(i);
    }
    // The result is (x = column, y = row) in the current orientation.
    return m_options.TimesLeft ? QPoint(d, t) : QPoint(t, d);
}

QString TAirGridModel::dateHeader(int index) const
{
    if (index < 0 || index >= m_matrix->RowCount())
        return {};
    const double date = std::as_const(*m_matrix).Row(index).Date;
    // The header is the date text followed by the short translated weekday in brackets.
    return DateToText(date) + QStringLiteral(" [") + TranslatedDayName(DaysToDate(date).dayOfWeek(), true) +
           QStringLiteral("]");
}

QString TAirGridModel::timeHeader(int index) const
{
    if (m_matrix->RowCount() == 0 || index < 0 || index >= m_matrix->Row(0).CellCount())
        return {};
    return TimeText(std::as_const(*m_matrix).Row(0).Cell(index).Time);
}

THeaderStyle TAirGridModel::dateStyle(int index, double today) const
{
    THeaderStyle style;
    if (index < 0 || index >= m_matrix->RowCount())
        return style;
    const double date = std::as_const(*m_matrix).Row(index).Date;
    // QDate numbers Monday 1 .. Sunday 7, so 7 marks Sunday.
    style.RedText = DaysToDate(date).dayOfWeek() == 7;
    style.TodayMark = GridDayKey(date) == GridDayKey(today);
    return style;
}

THeaderStyle TAirGridModel::timeStyle(int index) const
{
    THeaderStyle style;
    if (m_matrix->RowCount() == 0 || index < 0 || index >= m_matrix->Row(0).CellCount())
        return style;
    // Headers whose time key is a whole multiple of 3600 are bold.
    style.Bold = GridTimeKey(std::as_const(*m_matrix).Row(0).Cell(index).Time) % 3600 == 0;
    return style;
}

QString TAirGridModel::RowHeader(int row) const
{
    return m_options.TimesLeft ? timeHeader(row) : dateHeader(row);
}

QString TAirGridModel::ColumnHeader(int column) const
{
    return m_options.TimesLeft ? dateHeader(column) : timeHeader(column);
}

THeaderStyle TAirGridModel::RowHeaderStyle(int row, double today) const
{
    THeaderStyle style = m_options.TimesLeft ? timeStyle(row) : dateStyle(row, today);
    // Highlights every header row that lies inside the selection, not just the current one.
    style.Selected = row >= m_selection.top() && row <= m_selection.bottom();
    return style;
}

THeaderStyle TAirGridModel::ColumnHeaderStyle(int column, double today) const
{
    THeaderStyle style = m_options.TimesLeft ? dateStyle(column, today) : timeStyle(column);
    style.Selected = column >= m_selection.left() && column <= m_selection.right();
    return style;
}

TCellFill TAirGridModel::Fill(const TGridCell &cell) const
{
    // Checks run in order: unused first, then empty, then overload.
    if (cell.Unused)
        return TCellFill::Unused;
    if (cell.SpotCount() == 0)
        return TCellFill::Empty;
    // In card mode the card must still fit, so a cell holding it counts it twice.
    const double free = cell.Size - cell.Used - (m_cardMode ? m_card.FilesTime : 0.0);
    // A block of size 0 is never overloaded. free is in days, compared in seconds with a
    // half-millisecond tolerance. For example, size 30 s, used 20 s and card 15 s leave -5 s, so
    // the block is Overloaded.
    if (cell.Size != 0 && free * 86400.0 < -0.0005)
        return TCellFill::Overloaded;
    return TCellFill::Spots;
}

quint32 TAirGridModel::FillColor(const TGridCell &cell) const
{
    switch (Fill(cell)) {
    case TCellFill::Unused:
        // Unused blocks are opaque black.
        return 0xFF000000u;
    case TCellFill::Empty:
        // Empty and filled blocks blend the block's own colour half and half with the option
        // colour.
        return MeanColor(RgbOfColor(cell.Color), m_options.EmptyColor);
    case TCellFill::Spots:
        return MeanColor(RgbOfColor(cell.Color), m_options.SpotsColor);
    case TCellFill::Overloaded:
        break;
    }
    // An overloaded block uses its option colour unblended.
    return m_options.OverloadColor;
}

const TGridSpot *TAirGridModel::EditedSpot(const TGridCell &cell) const
{
    const qsizetype i = cell.EditedIndex();
    // A negative index means the cell holds no spot of the edited card.
    return i < 0 ? nullptr : &cell.Spots().at(i);
}

quint32 TAirGridModel::MarkColor(const TGridSpot &spot) const
{
    // Without a position override the cross uses entry 0. Positions are clamped to -1..3 and
    // shifted by 2, so -1 → 1 and 3 → 5, while a position of 7 also gives 5.
    if (!spot.PositionSet)
        return m_options.MarkColors[0];
    return m_options.MarkColors[std::clamp(spot.Position, -1, 3) + 2];
}

// ---- Selection and marks ------------------------------------------------------

void TAirGridModel::SetCurrent(QPoint cell, bool extend)
{
    // Clamping keeps the cell inside the grid; an empty grid leaves (0, 0).
    cell.setX(std::clamp(cell.x(), 0, std::max(0, ColumnCount() - 1)));
    cell.setY(std::clamp(cell.y(), 0, std::max(0, RowCount() - 1)));
    // When extending, the old anchor stays and the selection spans anchor and cell. Anchor (2,1)
    // with cell (0,3) selects (0,1)..(2,3).
    const QPoint anchor = extend ? m_anchor : cell;
    m_current = cell;
    m_anchor = anchor;
    m_selection = QRect(QPoint(std::min(anchor.x(), cell.x()), std::min(anchor.y(), cell.y())),
                        QPoint(std::max(anchor.x(), cell.x()), std::max(anchor.y(), cell.y())));
}

void TAirGridModel::SetSelection(const QRect &selection)
{
    // The rectangle is normalized and clipped to the grid. If nothing is left, the current cell
    // alone is selected. Current and anchor then move to the top-left.
    m_selection = selection.normalized().intersected(QRect(0, 0, ColumnCount(), RowCount()));
    if (m_selection.isEmpty())
        m_selection = QRect(m_current, QSize(1, 1));
    m_current = m_selection.topLeft();
    m_anchor = m_current;
}

bool TAirGridModel::IsMarked(int row, int column) const
{
    const TGridCell *cell = Cell(row, column);
    return cell && cell->EditedIndex() >= 0;
}

bool TAirGridModel::asksToSet(const TGridCell &cell)
{
    // Questions name the block by its time and date.
    const QString when = TimeText(cell.Time) + QLatin1Char(' ') + DateToText(cell.Date);
    const auto ask = [&](QStringView key, const QString &name) {
        return m_ui.Ask(TranslateFormat(key, {when, name}), TMessageKind::Question, mbYes | mbNo) == mrYes;
    };
    // The first spot of another card that matches decides: its answer is returned and later spots
    // are not checked. Spots of the edited card and spots without a card are skipped. The client
    // check runs only when the card has a firm.
    for (const TGridSpot &spot : cell.Spots()) {
        if (spot.Edited || !spot.Card)
            continue;
        const TCardRec &other = *spot.Card;
        if (m_options.AskSection && SameName(other.Section, m_card.Section))
            return ask(u"BlockHasSection", other.Section);
        if (m_options.AskGroup && SameName(other.Group, m_card.Group))
            return ask(u"BlockHasGroup", other.Group);
        if (m_options.AskClient && !m_card.Firm.isEmpty() && SameName(other.Firm, m_card.Firm))
            return ask(u"BlockHasContrAgent", other.Firm);
    }
    return true;
}

void TAirGridModel::setMark(TGridCell &cell, bool on)
{
    // Setting places a copy of the pattern; clearing removes the card's spot. Either way the model
    // counts as modified.
    if (on)
        cell.SetEditedSpot(m_pattern);
    else
        cell.RemoveEditedSpot();
    m_modified = true;
}

bool TAirGridModel::SetMark(int row, int column, bool on)
{
    TGridCell *cell = Cell(row, column);
    // In view mode nothing can be marked, and positions outside the grid do nothing.
    if (!m_cardMode || !cell)
        return false;
    const bool marked = cell->EditedIndex() >= 0;
    // A cell already in the wanted state is left alone. An unused cell cannot be marked, but a
    // mark can still be removed from one.
    if (marked == on || (on && cell->Unused))
        return false;
    // Confirmations are asked only when a mark is set, and a "no" leaves the cell unchanged.
    if (on && !asksToSet(*cell))
        return false;
    setMark(*cell, on);
    return true;
}

bool TAirGridModel::ToggleMark(int row, int column)
{
    const TGridCell *cell = Cell(row, column);
    // Unused cells are refused both ways here, unlike SetMark, which may clear them.
    if (!cell || cell->Unused)
        return false;
    return SetMark(row, column, cell->EditedIndex() < 0);
}

bool TAirGridModel::markCells(const QRect &area, int mode)
{
    bool changed = false;
    // The area is clipped to the grid. Each cell goes through SetMark or ToggleMark, so
    // confirmations may appear once per cell.
    const QRect a = area.intersected(QRect(0, 0, ColumnCount(), RowCount()));
    for (int r = a.top(); r <= a.bottom(); ++r)
        for (int c = a.left(); c <= a.right(); ++c)
            changed |= mode == 2 ? ToggleMark(r, c) : SetMark(r, c, mode == 1);
    return changed;
}

void TAirGridModel::InvertSelection() { markCells(m_selection, 2); }

void TAirGridModel::MarkSelection(bool on) { markCells(m_selection, on ? 1 : 0); }

void TAirGridModel::MarkAll(bool on) { markCells(QRect(0, 0, ColumnCount(), RowCount()), on ? 1 : 0); }

void TAirGridModel::MarkColumns(bool on)
{
    // Covers the selected columns over every row.
    markCells(QRect(m_selection.left(), 0, m_selection.width(), RowCount()), on ? 1 : 0);
}

void TAirGridModel::MarkRows(bool on)
{
    // Covers the selected rows over every column.
    markCells(QRect(0, m_selection.top(), ColumnCount(), m_selection.height()), on ? 1 : 0);
}

QList<TGridClip> &TAirGridModel::Clipboard()
{
    // The list is shared by every model, so a selection copied in one grid can be pasted into
    // another.
    static QList<TGridClip> clipboard; // Grid_SelectionArray: lives as long as the program
    return clipboard;
}

void TAirGridModel::CopySelection()
{
    QList<TGridClip> &clip = Clipboard();
    // Cells are stored column by column as offsets from the selection's top-left corner. Unmarked
    // cells are kept too, so pasting also clears marks.
    clip.clear();
    for (int c = m_selection.left(); c <= m_selection.right(); ++c)
        for (int r = m_selection.top(); r <= m_selection.bottom(); ++r)
            clip.append({c - m_selection.left(), r - m_selection.top(), IsMarked(r, c)});
}

void TAirGridModel::PasteSelection()
{
    // The loop runs over a copy, so it does not depend on the shared list staying unchanged while
    // SetMark asks its questions.
    const QList<TGridClip> clip = Clipboard();
    for (const TGridClip &t : clip) {
        // Offsets are laid from the top-left of the current selection. Targets outside the grid or
        // on unused blocks are skipped.
        const int r = m_selection.top() + t.Row;
        const int c = m_selection.left() + t.Column;
        const TGridCell *cell = Cell(r, c);
        if (!cell || cell->Unused)
            continue;
        SetMark(r, c, t.Marked);
    }
}

void TAirGridModel::Fill(const TFillRequest &request)
{
    if (!m_cardMode)
        return;
    double start = std::floor(request.Start);
    // Dates are floored and stop never precedes start.
    double stop = std::max(start, std::floor(request.Stop));
    // A range outside the shown dates replaces the period with the requested one, widened around
    // the airings. Shown 10..20 with a request for 5..8 becomes 5..8.
    if (start < m_start || stop > m_stop)
        SetPeriod(start, stop);

    QList<TGridCell *> cells;
    for (qsizetype d = 0; d < m_matrix->RowCount(); ++d) {
        TGridRow &row = m_matrix->Row(d);
        if (row.Date < start || row.Date > stop)
            continue;
        for (qsizetype t = 0; t < row.CellCount(); ++t) {
            TGridCell &cell = row.Cell(t);
            // ClearFirst removes the card's spots from every cell in range, including cells the
            // filters below will then skip.
            if (request.ClearFirst)
                cell.RemoveEditedSpot();
            cells.append(&cell);
        }
    }
    if (request.LeastFilled)
        SortCellsByLoad(cells);

    // Template times are matched against the cell's time text; an empty list lets every time
    // through.
    const QSet<QString> times(request.TempletTimes.cbegin(), request.TempletTimes.cend());
    // The pointer to member selects whether Section or Group is compared.
    const auto holds = [](const TGridCell &cell, const QString &value, QString TCardRec::*field) {
        if (value.isEmpty()) // a card without a group (section) conflicts with none
            return false;
        for (const TGridSpot &spot : cell.Spots())
            if (!spot.Edited && spot.Card && SameName(spot.Card->*field, value))
                return true;
        return false;
    };
    int taken = 0;
    for (TGridCell *cell : std::as_const(cells)) {
        // QDate weekdays start at 1, so Monday reads ExcludeDay[0].
        if (cell->Unused || request.ExcludeDay[DaysToDate(cell->Date).dayOfWeek() - 1])
            continue;
        if (!times.isEmpty() && !times.contains(TimeText(cell->Time)))
            continue;
        // The spot count includes any spot of the card still in the cell. With MaxSpots 2, a block
        // holding three spots is skipped.
        if (request.MaxSpotsOn && cell->SpotCount() > request.MaxSpots)
            continue;
        // Blocks whose free time would fall below MinFree are skipped, compared in seconds with
        // the same tolerance as Fill. Blocks of size 0 are never skipped here.
        if (request.MinFreeOn && cell->Size != 0 && (cell->Size - cell->Used - request.MinFree) * 86400.0 < -0.0005)
            continue;
        if (request.NoSameSection && holds(*cell, m_card.Section, &TCardRec::Section))
            continue;
        if (request.NoSameGroup && holds(*cell, m_card.Group, &TCardRec::Group))
            continue;
        // The limit is checked before a cell is set, so at most Count cells are filled.
        if (request.CountOn && taken >= request.Count)
            break;
        // No confirmations are asked here, unlike SetMark.
        cell->SetEditedSpot(m_pattern);
        ++taken;
    }
    // The model is marked modified even when no cell was taken.
    m_modified = true;
}

// ---- The current cell's spots -------------------------------------------------

const TGridCell *TAirGridModel::CurrentCell() const
{
    // m_current holds x as the column and y as the row.
    return Cell(m_current.y(), m_current.x());
}

bool TAirGridModel::MoveSpot(int index, int direction)
{
    TGridCell *cell = Cell(m_current.y(), m_current.x());
    // Any negative direction means the spot above; anything else means the spot below.
    const int other = index + (direction < 0 ? -1 : 1);
    if (!cell || index < 0 || other < 0 || index >= cell->SpotCount() || other >= cell->SpotCount())
        return false;
    TGridSpot &a = cell->Spot(index);
    TGridSpot &b = cell->Spot(other);
    // The spots change places but the places keep their overrides: each spot
    // takes the values of the place it moves to, so the order holds on reading.
    std::swap(a.Card, b.Card);
    // Swapping Edited too means the card's own spot moves with its card.
    std::swap(a.Edited, b.Edited);
    for (TGridSpot *s : {&a, &b}) {
        // Both places get an explicit priority and are flagged Changed, so Commit writes them and
        // the order holds when read back.
        s->PrioritySet = true;
        s->Changed = true;
    }
    // Differing positions are pinned on both spots so each keeps the position of its place.
    if (a.Position != b.Position)
        a.PositionSet = b.PositionSet = true;
    m_modified = true;
    return true;
}

bool TAirGridModel::SetSpotProperties(int index, bool prioritySet, int priority, bool positionSet, int position)
{
    TGridCell *cell = Cell(m_current.y(), m_current.x());
    if (!cell || index < 0 || index >= cell->SpotCount())
        return false;
    TCardTimeRec overrides;
    overrides.PrioritySet = prioritySet;
    overrides.Priority = priority;
    overrides.PositionSet = positionSet;
    // Positions are clamped to -1..3, the range MarkColor maps to cross colours.
    overrides.Position = std::clamp(position, -1, 3);
    TGridSpot &spot = cell->Spot(index);
    SetSpotOverrides(spot, overrides);
    // Changed lets Commit pick this spot up.
    spot.Changed = true;
    m_modified = true;
    return true;
}

// ---- Plan -------------------------------------------------------------------

TCardTimeRecArray TAirGridModel::planFromMarks() const
{
    TCardTimeRecArray plan;
    // View mode has no plan, so the result is empty.
    if (!m_cardMode)
        return plan;
    // Airings the grid does not show (other dates, other times) stay as they
    // are; every cell shown holds its airing exactly when it is marked.
    const TGridMatrix &matrix = *m_matrix;
    QSet<qint64> shown;
    shown.reserve(matrix.RowCount() * (matrix.RowCount() ? matrix.Row(0).CellCount() : 0));
    for (qsizetype d = 0; d < matrix.RowCount(); ++d) {
        const TGridRow &row = matrix.Row(d);
        for (qsizetype t = 0; t < row.CellCount(); ++t) {
            const TGridCell &cell = row.Cell(t);
            // Every shown cell is recorded, marked or not, so an unmarked shown cell removes its
            // airing.
            shown.insert(CellKey(cell.Time, cell.Date));
            if (const TGridSpot *spot = EditedSpot(cell)) {
                TCardTimeRec airing;
                airing.Time = cell.Time;
                airing.Date = cell.Date;
                // The overrides set on the cell's spot, such as priority and position, go into the
                // airing.
                CopySpotOverrides(*spot, airing);
                plan.append(airing);
            }
        }
    }
    // Airings outside the shown cells are kept as they were.
    for (const TCardTimeRec &airing : m_card.MaskTimes)
        if (!shown.contains(CellKey(airing.Time, airing.Date)))
            plan.append(airing);
    // Sorting keeps the first and last airings at the ends, which Open and CorrectPeriod rely on.
    SortMaskTimes(plan);
    return plan;
}

void TAirGridModel::WritePlan()
{
    // The plan is replaced only in card mode, and only after the matrix has rows.
    if (m_cardMode && m_matrix->RowCount() > 0)
        m_card.MaskTimes = planFromMarks();
}

TPlacementSummary TAirGridModel::Summary() const
{
    TPlacementSummary summary;
    if (!m_cardMode)
        return summary;
    const TGridMatrix &matrix = *m_matrix;
    const TGridCell *current = CurrentCell();
    double first = -1;
    double last = -1;
    for (qsizetype d = 0; d < matrix.RowCount(); ++d) {
        const TGridRow &row = matrix.Row(d);
        for (qsizetype t = 0; t < row.CellCount(); ++t) {
            const TGridCell &cell = row.Cell(t);
            // Unused blocks do not count, even if marked.
            if (cell.Unused || cell.EditedIndex() < 0)
                continue;
            ++summary.Airings;
            // Rows run in matrix order, so first takes the earliest marked row's date and last the
            // latest.
            if (first < 0)
                first = cell.Date;
            last = cell.Date;
            // Day counts marks on the current cell's date only.
            if (current && GridDayKey(cell.Date) == GridDayKey(current->Date))
                ++summary.Day;
        }
    }
    if (summary.Airings > 0)
        summary.Period = ShortDate(first) + QStringLiteral(" - ") + ShortDate(last);
    // Without ShowPrice or without airings the summary stops before pricing.
    if (!m_options.ShowPrice || summary.Airings == 0)
        return summary;
    TCardRec card = m_card;
    // The price is worked out on a copy, so m_card keeps its plan and Summary stays const.
    card.MaskTimes = planFromMarks();
    CalculatePrice(card, m_store.Schedule().Blocks, m_store.Lists().Prices, TaxRatesOf(m_store.Settings()));
    const qsizetype n = card.MaskTimes.size();
    // n counts the whole plan, including airings not shown, so it may differ from Airings.
    // PriceDisc 1000 over 4 airings gives 250 x 4 = 1000.
    summary.PriceLine = Money(n ? card.PriceDisc / double(n) : 0.0) + QStringLiteral(" x ") + QString::number(n) +
                        QStringLiteral(" = ") + Money(card.PriceDisc);
    // The middle figure is the tax, Total minus PriceDisc.
    summary.TaxLine = Money(card.PriceDisc) + QStringLiteral(" + ") + Money(card.Total - card.PriceDisc) +
                      QStringLiteral(" = ") + Money(card.Total);
    summary.DiscountTooHigh = DiscountExceedsPrice(card);
    return summary;
}

bool TAirGridModel::Commit(QStringList *errors)
{
    // The plan goes into the working card; the card files below are those of other cards.
    WritePlan();
    struct TChange
    {
        double Time;
        double Date;
        TGridSpot Spot;
    };
    QHash<QString, QList<TChange>> changes;
    QStringList order;
    for (qsizetype d = 0; d < m_matrix->RowCount(); ++d) {
        const TGridRow &row = std::as_const(*m_matrix).Row(d);
        for (qsizetype t = 0; t < row.CellCount(); ++t) {
            const TGridCell &cell = row.Cell(t);
            for (const TGridSpot &spot : cell.Spots()) {
                // Only changed spots of other cards whose file still exists are collected. They
                // are grouped per file, in order of first appearance.
                if (!spot.Changed || spot.Edited || !spot.Card || !QFileInfo::exists(spot.Card->FileName))
                    continue;
                if (!changes.contains(spot.Card->FileName))
                    order.append(spot.Card->FileName);
                changes[spot.Card->FileName].append({cell.Time, cell.Date, spot});
            }
        }
    }
    QStringList problems;
    if (!order.isEmpty()) {
        // Under exclusive access each card is looked up in the base, loaded, updated and written
        // back.
        const bool ran = m_store.RunExclusive([&](TCardBase &base) {
            for (const QString &file : std::as_const(order)) {
                const auto it = std::find_if(base.Base.begin(), base.Base.end(),
                                             [&](const TCardRec &c) { return c.FileName == file; });
                if (it == base.Base.end())
                    continue;
                TCardRec card = *it;
                QString error;
                // A card that fails to load adds its error and is skipped.
                if (!EnsureCardLoaded(card, base.Env(), &error)) {
                    problems.append(error);
                    continue;
                }
                for (const TChange &change : changes.value(file)) {
                    for (TCardTimeRec &airing : card.MaskTimes) {
                        // Every airing at the same time on the same day gets the spot's overrides.
                        if (SameTime(airing.Time, change.Time) && GridDayKey(airing.Date) == GridDayKey(change.Date))
                            CopySpotOverrides(change.Spot, airing);
                    }
                }
                // The base entry is replaced only after the file was written.
                if (WriteCard(card.FileName, card, &error))
                    *it = card;
                else
                    problems.append(error);
            }
        });
        // If exclusive access could not run, a message says the spot order was not saved.
        if (!ran)
            problems.append(Translate(u"База карточек занята: порядок роликов не сохранен."));
    }
    if (errors)
        *errors = problems;
    // Modified is cleared only when every write succeeded, and the return value says the same.
    if (problems.isEmpty())
        m_modified = false;
    return problems.isEmpty();
}

} // namespace spotrel
