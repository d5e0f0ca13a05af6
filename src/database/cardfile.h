// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include "playlists/fileitem.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace spotrel {

struct TReferenceLists;

/// Widths of the card's text fields; longer texts read from a file are cut.
inline constexpr int kCardTextWidth = 128;
inline constexpr int kCardShortTextWidth = 64;
inline constexpr int kCardInfoLineWidth = 64;

/// Places of a spot in a break.
enum TCardPosition : int {
    kPositionBeforeStartJingle = -1,
    kPositionAtStart = 0,
    kPositionAnywhere = 1,
    kPositionAtEnd = 2,
    kPositionAfterStopJingle = 3,
};

/// One airing of the media plan.
struct TCardTimeRec
{
    // A week's generation holds millions of these: the place is one byte, so
    // that one takes 24 bytes, not 32.
    double Time = 0;          // time of day: the start time of the air block
    double Date = 0;          // date of the airing
    bool PositionSet = false; // the airing has its own place in the break
    qint8 Position = 0;       // -1 … 3, as TCardRec::Position
    bool PrioritySet = false; // the airing has its own order inside the break
    int Priority = 0;

    friend bool operator==(const TCardTimeRec &, const TCardTimeRec &) = default;
};
} // namespace spotrel
// Zero bytes are a default airing, so lists of airings grow by plain memset and memcpy.
Q_DECLARE_TYPEINFO(spotrel::TCardTimeRec, Q_PRIMITIVE_TYPE);
static_assert(sizeof(spotrel::TCardTimeRec) == 24);
namespace spotrel {
using TCardTimeRecArray = QList<TCardTimeRec>;

/// One advertising spot. A card is identified by the full path of its file.
struct TCardRec
{
    bool Selected = false;    // work mark of the card list; never stored
    bool Loaded = false;      // files and media plan have been read
    QString FileName;         // full path of the card file
    QString RelName;          // FileName relative to the card folder
    double FilesTime = 0;     // play time as entered in the card editor
    int WordsCount = 0;
    QString Description;      // 128; a file without one is not a card
    double StartDate = 0;     // first airing (earliest media-plan entry)
    double StartTime = 0;
    double StopDate = 0;      // last airing (latest media-plan entry)
    double StopTime = 0;
    int FilesCount = 0;
    int TimesCount = 0;
    bool Checked = true;      // switched on for airing
    int Priority = 0;         // unique among the cards of the base
    int Position = kPositionAnywhere;
    double PayDate = 0;
    double CreationDate = 0;
    QString Firm;             // 128, a client of the client list, by name
    QString Manager;          // 128
    QString Contract;         // 128
    QString Group;            // 64
    QString Section;          // 64
    QString GridTemplet;      // 64, an air-grid template, by description
    QStringList ExtInfo;      // 64 each
    double PriceCreate = 0;
    double Price = 0;
    double TotalDisc = 0;     // percent when DiscPercent, else an amount
    double PriceDisc = 0;
    double Tax = 0;
    double Tax2 = 0;
    double Tax3 = 0;
    double Total = 0;
    bool DiscPercent = true;
    bool UseWords = false;
    bool UseTax = false;
    bool UseTax2 = false;
    bool UseTax3 = false;
    QStringList PayInfo;      // 64 each
    double Price_Payed = 0;
    int PayType = 0;          // 0 free, 1 bank transfer, 2 cash, 3 barter
    TFileArray Files;
    TCardTimeRecArray MaskTimes;
};
} // namespace spotrel
// Texts, lists and plain values only: the base grows and sorts by moving memory.
Q_DECLARE_TYPEINFO(spotrel::TCardRec, Q_RELOCATABLE_TYPE);
namespace spotrel {
using TCardRecArray = QList<TCardRec>;

/// What reading a card needs beyond the file: the card folder (for RelName) and,
/// when given, the reference lists that get a card's unknown group and section.
struct TCardEnv
{
    QString CardFolder;
    TReferenceLists *Lists = nullptr;
};

/// Every field at its initial value, arrays empty.
void InitCard(TCardRec &card);

/// Reads the header lines of @p file. False when the file is missing or cannot be
/// read (@p error says why) or when the description is empty (@p error empty).
bool ReadCardHeader(const QString &file, TCardRec &card, const TCardEnv &env,
                    QString *error = nullptr);

/// Reads header, files and media plan and normalises the media plan; Loaded
/// becomes true. On any failure (missing file, unreadable media-plan time or date,
/// unreadable number in a file entry) the card is left exactly as it was and
/// @p error names the file and the line.
bool ReadCard(const QString &file, TCardRec &card, const TCardEnv &env,
              QString *error = nullptr);

/// The same over bytes already in memory; @p file is the path the bytes stand for
/// (relative paths of the audio files are resolved against its folder).
bool ParseCard(QByteArrayView bytes, const QString &file, TCardRec &card, const TCardEnv &env,
               bool headerOnly, QString *error = nullptr);

/// Normalises the media plan and writes the whole file, creating its folder.
/// A card whose files and media plan were never read is refused when its file
/// exists, since writing it would drop them.
bool WriteCard(const QString &file, TCardRec &card, QString *error = nullptr);

/// The bytes WriteCard writes for @p card saved as @p file (the plan as it is);
/// a text Windows-1251 cannot hold shows as "?" here, where WriteCard refuses it.
QByteArray CardToBytes(const QString &file, const TCardRec &card);

/// Sorts the media plan by date and time, drops an airing that falls on the same
/// day and second as the one before it, and sets start, stop and both counts.
void NormaliseCard(TCardRec &card);

/// Date + time of the last airing; 0 for a card without a media plan.
inline double CardStop(const TCardRec &card) { return card.StopDate + card.StopTime; }
inline double CardStart(const TCardRec &card) { return card.StartDate + card.StartTime; }

} // namespace spotrel
