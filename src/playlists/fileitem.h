// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include "foundations/settingsstore.h"
#include "foundations/valueformat.h"

#include <QList>
#include <QString>

#include <optional>

namespace spotrel {

/// The playback settings the player applies to one file. Times are seconds,
/// volumes percent (100 = unchanged). Cleared as a whole by ClearFileSettings.
struct TFileSettings
{
    bool SettingsFromTag = false; // last loaded from the MP3 tag
    bool UseFileSettings = false; // take the settings from the MP3 tag
    float Volume = 0;
    float InStart = 0;   // start position of the initial fade
    float InVolume = 0;  // volume the initial fade starts at
    float InLength = 0;
    float OutStart = 0;  // seconds before the end where the final fade begins
    float OutVolume = 0; // volume the final fade ends at
    float OutLength = 0;
    float Mix = 0;       // how long before the end the next file starts
    float StopLength = 0; // forced fade when the operator stops the file
    float StopVolume = 0;
    float StopMix = 0;
    bool AutoFade = false; // silence detection
    float AFadeStart = 0;  // seconds before the end detection is switched on
    float AFadeVolume = 0; // threshold, percent of the maximum level
    float AFadeDelay = 0;  // response time in units of 100 ms

    friend bool operator==(const TFileSettings &, const TFileSettings &) = default;
};

/// Entry marks (Mode).
enum TFileMode : quint8 { fmNone = 0, fmCycle = 1, fmStop = 2, fmLock = 3 };

/// One audio file (or announcer text) of a card, playlist or list being edited,
/// with its playback settings. A plain value. Text fields have a maximum length in
/// the stored layouts (the k…Max constants); readers cut longer values.
struct TFileItem
{
    // Working state, never stored.
    bool Selected = false;
    float PositionKey = 0; // ordering key used by day playlist generation

    quint8 PlayListType = 0; // list type code of the list holding the entry
    double PlanStart = 0;    // planned start and end within an edited list (days), not stored
    double PlanEnd = 0;
    QString Path;    // 255, absolute; empty for a text-only entry
    QString TxtFile; // 255, absolute announcer text (.txt/.rtf/.doc), empty when none
    double Time = 0; // length of the file, days
    bool UseTime = false; // play for Time rather than the file's own length
    QString Title;   // 128
    QString CDLabel; // 32
    quint8 Mode = fmNone;
    QString Song;   // 32
    QString Artist; // 32
    QString Album;  // 32
    QString Year;   // 32
    QString Style;  // 32
    float Intro = 0; // seconds
    float Outro = 0; // seconds
    QString FilePropType; // 64: fade type name; "*" personal settings; empty the default type
    TColor FilePropColor = 0; // background in lists, 0x00BBGGRR
    TFileSettings Settings;

    friend bool operator==(const TFileItem &, const TFileItem &) = default;
};
} // namespace spotrel
// Texts and plain values only: lists of entries grow by moving memory.
Q_DECLARE_TYPEINFO(spotrel::TFileItem, Q_RELOCATABLE_TYPE);
namespace spotrel {
using TFileArray = QList<TFileItem>;

inline constexpr qsizetype kFilePathMax = 255;
inline constexpr qsizetype kFileTitleMax = 128;
inline constexpr qsizetype kFileCDLabelMax = 32;
inline constexpr qsizetype kFileTagTextMax = 32; // Song, Artist, Album, Year, Style
inline constexpr qsizetype kFilePropTypeMax = 64;

/// The fade type name of personal settings.
inline constexpr QStringView kPersonalFadeType = u"*";
/// White: the background of an entry without a coloured fade type.
inline constexpr TColor kNoFileColor = 0xFFFFFFu;

/// Everything zero, then PlayListType 1, FilePropColor white, Volume 100.
void InitFileItem(TFileItem &item);
/// The whole settings block becomes zero, Volume included.
void ClearFileSettings(TFileItem &item);

/// A single-precision number in the stored number form: all digits of its binary
/// value with a decimal comma (0.1f → "0,100000001490116").
QString SingleToText(float value);
/// Reads either decimal separator; nullopt when the text is not a number.
std::optional<float> TextToSingle(QStringView text);

/// Appends the key=value lines of @p item. Paths are stored relative to the folder
/// of @p baseFileName (the file the lines are written to).
void WriteFileItem(TSPStringList &lines, const QString &baseFileName, const TFileItem &item);

/// Appends the lines of personal settings as the entry form and the fade-type file
/// store them, ending with the line "#".
void WriteFileSettings(TSPStringList &lines, const TFileSettings &settings);

/// Applies one key=value line to @p item (names ignoring case; empty names, "#"
/// and unknown names are skipped; long texts are cut). Relative paths are resolved
/// against the folder of @p baseFileName. A value that cannot be read keeps the
/// field's value; then false is returned and @p error says which key and value.
bool ApplyFileItemKey(TFileItem &item, QStringView name, QStringView value,
                      const QString &baseFileName, QString *error = nullptr);

/// The fix-up after a list was read: a path with a text extension becomes the text
/// file, a zero colour becomes white, and the entry's fade type of @p fadeTypes is
/// applied.
void FinishFileItem(TFileItem &item, const TFileArray &fadeTypes);

/// With a known length, keeps the marks and the time settings within 0..length.
void ClampFileSettings(TFileItem &item);

/// The length the entry takes in a list (days): Time less the fade-in start and mix.
double EffectiveLength(const TFileItem &item);

/// True for the announcer text extensions ".txt", ".rtf", ".doc" (ignoring case).
bool IsTextFileName(QStringView path);

} // namespace spotrel
