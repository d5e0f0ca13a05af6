// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include "playlists/playlist.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace spotrel {

// A day's folder may hold, beside its lists, the airing file the time-table
// creation writes: for every spot entry it planned, the airing's id, its card
// and client, and the list and entry it went into. An export reads the few keys
// it prints from it here, so the export templates can carry the id into the
// player's log without the export depending on the code that plans airings.

/// The name of a day's airing file, beside its lists and "TimeTable.ini".
inline constexpr QStringView kDayAiringsFileName = u"Airings.ini";

/// What an entry's airing adds to the fields of an export; all empty for an
/// entry that is no planned spot (music, jingles).
struct TEntryAiring
{
    QString AiringId;
    QString CardNumber;      // the card file's name without folder and extension ("0042" for 0042.card)
    QString ClientName;
    QString CardDescription;
};
/// Parallel to the Files of one list.
using TEntryAirings = QList<TEntryAiring>;

/// The airings of one day's folder, by list and entry.
class TDayAirings
{
public:
    /// Reads the airing file of @p folder. A folder without one has no airings
    /// and that is no problem; a file that is there and cannot be read gives
    /// false with the reason in @p error, and no airings. Sections without an
    /// id, a list or an entry are passed over.
    bool Read(const QString &folder, QString *error = nullptr);

    /// The airings of the entries of the list file @p listFileName (a name
    /// within the day's folder) as @p record holds them. An entry gets its
    /// airing only while it still names the file the airing was planned with,
    /// so a list changed by hand since never carries another spot's id.
    TEntryAirings ForList(const QString &listFileName, const TPlayListRec &record) const;

    bool IsEmpty() const { return m_lists.isEmpty(); }

private:
    struct Planned
    {
        TEntryAiring Fields;
        QString File;
    };
    QHash<QString, QHash<int, Planned>> m_lists; // list file name, case folded -> entry -> airing
};

/// The card number of the card file @p card: its name without folder and extension.
QString CardNumberOf(const QString &card);

} // namespace spotrel
