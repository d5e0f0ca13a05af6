// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace spotrel {

struct TSettingsFiles;

/// The columns of the catalogue a card list can show; the values are the ids
/// stored in "Columns.ini".
enum TColumnId : int {
    ciNumber = 0,        // priority; the list shows the row number with it
    ciFileName = 1,
    ciDescription = 2,
    ciFilesTime = 3,
    ciWordsCount = 4,
    ciStart = 5,
    ciStop = 6,
    ciPeriod = 7,
    ciFilesCount = 8,
    ciTimesCount = 9,
    ciPayDate = 10,
    ciCreationDate = 11,
    ciContrAgent = 12,
    ciManager = 13,
    ciGroup = 14,
    ciSection = 15,
    ciPriceCreate = 16,
    ciPrice = 17,
    ciPriceTotal = 18,
    ciPricePayed = 19,
    ciContract = 20,
};

/// One column of a card-list column set.
struct TColumnIDRec
{
    int Id = 0;       // catalogue id, 0 … 20
    int Width = 100;  // pixels, 0 … 10000
    QString Caption;  // from the catalogue, in the current language
};
using TColumnIDRecArray = QList<TColumnIDRec>;

inline constexpr int kColumnCount = 21;
inline constexpr int kDefaultColumnWidth = 100;
inline constexpr int kMaxColumnWidth = 10000;

/// The section of "Columns.ini" that holds the card list's column set.
QString CardColumnsSection();

/// The 21 columns a card list can show, ids 0 … 20, each 100 pixels wide, with
/// their translated captions.
TColumnIDRecArray ColumnCatalogue();
/// The translation key of column @p id ("Column_Number" …), empty outside 0 … 20.
QString ColumnKey(int id);
/// The translated caption of column @p id, empty outside 0 … 20.
QString ColumnCaption(int id);

/// Reads the column set of @p section. When the section has no "Count" the list is
/// left as it is; otherwise it gets exactly that many columns, each with its stored
/// width (default: the width it had) and id (default 0). Unusable values fall back
/// to those defaults and are named in @p problems.
void LoadColumns(const QString &file, const QString &section, TColumnIDRecArray &list,
                 QStringList *problems = nullptr);
/// Erases @p section and writes the set anew; other sections stay as they are.
bool SaveColumns(const QString &file, const QString &section, const TColumnIDRecArray &list,
                 QString *error = nullptr);

/// The set a card list starts with when "Columns.ini" holds none: the number,
/// the description and the columns a day's work looks at.
TColumnIDRecArray DefaultCardColumns();

/// The card list's set in "Columns.ini" "[Spotrel.Cards]". A list without columns
/// shows nothing at all, so when the file holds no set, or an empty one, the list
/// gets DefaultCardColumns().
void LoadColumnSet(const TSettingsFiles &files, TColumnIDRecArray &list,
                   QStringList *problems = nullptr);
bool SaveColumnSet(const TSettingsFiles &files, const TColumnIDRecArray &list,
                   QString *error = nullptr);

// ---- Column widths of the other lists ("SpotrelColumnSet.ini") -------------

/// Sections of the block list and of the fade-type list.
QString BlockViewSection();
QString FadeViewSection();
/// The widths of the fade-type and block lists when the file has none.
QList<int> DefaultBlockViewWidths();
QList<int> DefaultFadeViewWidths();

/// Reads "Width[0]", "Width[1]", … of @p section into @p widths, one per column
/// the list has; a missing or unusable width keeps the one the column had (the
/// unusable ones are named in @p problems).
void LoadListWidths(const QString &file, const QString &section, QList<int> &widths,
                    QStringList *problems = nullptr);
/// Writes the widths into @p section, replacing what it held; other sections stay.
/// A file that cannot be read is not overwritten.
bool SaveListWidths(const QString &file, const QString &section, const QList<int> &widths,
                    QString *error = nullptr);

// ---- Editing a set (the column set dialog) -------------------------------

/// Index of the column with @p id in @p set, or -1.
qsizetype IndexOfColumn(const TColumnIDRecArray &set, int id);
/// Inserts catalogue column @p id, with the catalogue width, after row @p after
/// (appended when @p after is not a row). Nothing happens for an id outside the
/// catalogue or one already in the set. Returns the new row, or -1.
qsizetype InsertColumn(TColumnIDRecArray &set, int id, qsizetype after = -1);
/// Appends every catalogue column not yet in the set, in catalogue order.
/// Returns how many were added.
int AddAllColumns(TColumnIDRecArray &set);
/// Removes row @p index; returns the row to select next (the one before, or the
/// first), -1 when the set became empty or @p index was not a row.
qsizetype RemoveColumn(TColumnIDRecArray &set, qsizetype index);
/// Swaps row @p index with its neighbour above (@p delta -1) or below (+1).
/// Returns the row's new index, or @p index when it cannot move.
qsizetype MoveColumn(TColumnIDRecArray &set, qsizetype index, int delta);

} // namespace spotrel
