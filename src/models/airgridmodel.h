// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include "database/cardfile.h"
#include "scheduling/gridmatrix.h"

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>

namespace spotrel {

class TBaseStore;
class TUserInteraction;

/// What the air grid window remembers between openings, in the program
/// settings file under [FreeTime]. Colours are 0xAARRGGBB.
struct TAirGridOptions
{
    int CellSize = 22;
    int MarkInset = 4;
    int MarkWidth = 3;
    quint32 EmptyColor = 0xFFFFFFFFu;    // "Цвет пустого блока" (the window colour)
    quint32 SpotsColor = 0xFFC0C0C0u;    // "Цвет блока с роликами" (silver)
    quint32 OverloadColor = 0xFFFF8080u; // "Цвет перегруженного блока"
    quint32 SelectionColor = 0xFF3399FFu;
    /// Cross colours: the spot without an override, then positions -1 … 3.
    std::array<quint32, 6> MarkColors = {0xFF000000u, 0xFFFF8040u, 0xFFFF0000u,
                                         0xFF808080u, 0xFF0000FFu, 0xFF400080u};
    int InfoHeight = 180;
    bool TimesLeft = false;  // "Время блоков слева"
    bool ShowPrice = true;   // "Показывать стоимость"
    bool AskSection = false; // confirmations when a block already holds a spot of the
    bool AskGroup = false;   // same section, group or client
    bool AskClient = false;
    int GridInterval = 30;   // days shown when there is no media plan to follow
    int ShowCmd = 1;         // the window's placement: 3 maximised
    QRect NormPos;           // its normal place; invalid: not placed yet
};

/// The section of the program settings file the window keeps its options in.
inline constexpr QStringView kAirGridSection = u"FreeTime";

/// Options from @p settingsFile; what is absent or unreadable keeps its default.
TAirGridOptions LoadAirGridOptions(const QString &settingsFile);
bool SaveAirGridOptions(const QString &settingsFile, const TAirGridOptions &options, QString *error = nullptr);

/// How a cell is filled.
enum class TCellFill { Unused, Empty, Spots, Overloaded };

/// How a header is drawn.
struct THeaderStyle
{
    bool Bold = false;        // a full hour
    bool RedText = false;     // a Sunday
    bool TodayMark = false;   // today: white on red
    bool Selected = false;    // inside the current selection
};

/// One (column offset, row offset, marked) triple of the selection clipboard.
struct TGridClip
{
    int Column = 0;
    int Row = 0;
    bool Marked = false;
};

/// The rules of the fill master.
struct TFillRequest
{
    double Start = 0;
    double Stop = 0;
    QStringList TempletTimes;       // "hh:nn:ss"; empty: no fill template chosen
    std::array<bool, 7> ExcludeDay = {}; // Monday … Sunday
    bool LeastFilled = false;
    bool NoSameGroup = false;
    bool NoSameSection = false;
    bool MaxSpotsOn = false;
    int MaxSpots = 0;
    bool MinFreeOn = false;
    double MinFree = 0;             // days
    bool CountOn = false;
    int Count = 0;
    bool ClearFirst = false;
};

/// The summary of where the card is placed.
struct TPlacementSummary
{
    int Airings = 0;     // marked cells of used blocks
    QString Period;      // "dd.mm.yy - dd.mm.yy", empty without airings
    int Day = 0;         // marked cells on the date of the current cell
    QString PriceLine;   // "Стоимость проката без налогов:" figures; empty without airings
    QString TaxLine;     // "Стоимость проката c налогами:" figures
    bool DiscountTooHigh = false;
};

/// The air grid of a range of dates as the air grid window shows it: the
/// matrix as rows and columns of cells (dates and block times, either way
/// round), their colours and headers, the marks of the card being placed
/// (card mode) with the selection and its commands, the spots of the current
/// cell and the fill master. View mode has no card: nothing can be marked, but
/// spots can be reordered inside a block.
///
/// The model works on its own copy of the card base, so nothing of the base
/// changes until Commit.
class TAirGridModel
{
public:
    /// Card mode with @p card (a working copy, as edited), view mode without.
    TAirGridModel(TBaseStore &store, TUserInteraction &ui, const TCardRec *card);
    ~TAirGridModel();
    TAirGridModel(const TAirGridModel &) = delete;
    TAirGridModel &operator=(const TAirGridModel &) = delete;

    bool CardMode() const { return m_cardMode; }
    TAirGridOptions &Options() { return m_options; }
    const TAirGridOptions &Options() const { return m_options; }

    /// Why the grid cannot be shown (no block start times); empty when it can.
    QString OpenProblem() const;
    /// Sets the dates (the card's media plan, or @p today and the grid interval),
    /// the card's grid template, and builds.
    bool Open(double today);
    QString Caption() const;

    // ---- What is shown --------------------------------------------------
    double StartDate() const { return m_start; }
    double StopDate() const { return m_stop; }
    /// The dates, kept in order and, in card mode, around the card's airings.
    bool SetPeriod(double start, double stop);
    /// The pickers' rule: the other date follows, and the card's airings stay inside.
    void CorrectPeriod(double &start, double &stop, bool startChanged) const;
    const QString &Templet() const { return m_templet; }
    /// "Вся сетка" first, then the grid templates; index 0 is the whole grid.
    QStringList TempletChoices() const;
    bool SetTemplet(const QString &name);
    bool SetTimesLeft(bool timesLeft);
    /// Writes the marks into the plan and builds the matrix again.
    bool Rebuild();
    /// Why the last build failed; empty when it did not.
    QString BuildError() const { return m_matrix->Error(); }

    int RowCount() const;
    int ColumnCount() const;
    TGridCell *Cell(int row, int column);
    const TGridCell *Cell(int row, int column) const;
    QString RowHeader(int row) const;
    QString ColumnHeader(int column) const;
    THeaderStyle RowHeaderStyle(int row, double today) const;
    THeaderStyle ColumnHeaderStyle(int column, double today) const;

    TCellFill Fill(const TGridCell &cell) const;
    /// The fill colour (black for an unused block).
    quint32 FillColor(const TGridCell &cell) const;
    /// The edited card's spot in @p cell, or nullptr.
    const TGridSpot *EditedSpot(const TGridCell &cell) const;
    /// The colour of the cross for the edited spot.
    quint32 MarkColor(const TGridSpot &spot) const;

    // ---- Selection and marks --------------------------------------------
    /// The current cell and the selected rectangle (x: column, y: row).
    QPoint Current() const { return m_current; }
    QRect Selection() const { return m_selection; }
    void SetCurrent(QPoint cell, bool extend = false);
    void SetSelection(const QRect &selection);

    bool IsMarked(int row, int column) const;
    /// Sets (after the confirmations) or clears the mark; false when nothing changed.
    bool SetMark(int row, int column, bool on);
    bool ToggleMark(int row, int column);

    void InvertSelection();
    void MarkSelection(bool on);
    void MarkAll(bool on);
    void MarkColumns(bool on);
    void MarkRows(bool on);
    void CopySelection();
    void PasteSelection();
    static QList<TGridClip> &Clipboard();

    void Fill(const TFillRequest &request);

    bool Modified() const { return m_modified; }
    void SetModified(bool modified) { m_modified = modified; }

    // ---- The current cell's spots ---------------------------------------
    const TGridCell *CurrentCell() const;
    /// Exchanges the spot at @p index with its neighbour above (-1) or below (+1).
    bool MoveSpot(int index, int direction);
    /// The overrides of the dialog "Настройка позиции в блоке".
    bool SetSpotProperties(int index, bool prioritySet, int priority, bool positionSet, int position);

    // ---- The plan and its price -----------------------------------------
    TPlacementSummary Summary() const;
    /// Card mode: the marks written into the working plan, which is sorted.
    void WritePlan();
    const TCardRec &WorkingCard() const { return m_card; }
    /// Writes the plan (card mode) and gives the reordered spots of other
    /// cards to their files. Errors name the files that could not be written.
    bool Commit(QStringList *errors = nullptr);

    /// Cells in grid order for a test or a window: row and column of @p cell.
    QPoint PositionOf(const TGridCell &cell) const;

private:
    TCardTimeRecArray planFromMarks() const;
    bool asksToSet(const TGridCell &cell);
    void setMark(TGridCell &cell, bool on);
    bool markCells(const QRect &area, int mode); // 0 clear, 1 set, 2 toggle
    void applyPlan();
    int dateIndex(int row, int column) const { return m_options.TimesLeft ? column : row; }
    int timeIndex(int row, int column) const { return m_options.TimesLeft ? row : column; }
    QString dateHeader(int index) const;
    QString timeHeader(int index) const;
    THeaderStyle dateStyle(int index, double today) const;
    THeaderStyle timeStyle(int index) const;

    TBaseStore &m_store;
    TUserInteraction &m_ui;
    bool m_cardMode = false;
    TCardRec m_card;
    TGridSpot m_pattern;
    TCardRecArray m_cards; // the base the matrix refers to
    std::unique_ptr<TGridMatrix> m_matrix;
    TAirGridOptions m_options;
    double m_start = 0;
    double m_stop = 0;
    QString m_templet;
    QPoint m_current{0, 0};
    QPoint m_anchor{0, 0};
    QRect m_selection{0, 0, 1, 1};
    bool m_modified = false;
};

} // namespace spotrel
