// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include "playlists/fileitem.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace spotrel {

// The rules of the file properties dialog: what it shows of an entry or a fade
// type, how its playback values are kept consistent, what it hands back, and the
// three groups of data it reads from and writes into an MP3 file's tag.

/// The playback values the dialog edits one field each.
enum class TSettingsField {
    Volume,
    InStart,
    InVolume,
    InLength,
    OutStart,
    OutVolume,
    OutLength,
    Mix,
    StopLength,
    StopVolume,
    StopMix,
    AFadeStart,
    AFadeVolume,
    AFadeDelay,
};
inline constexpr int kSettingsFieldCount = int(TSettingsField::AFadeDelay) + 1;

float &SettingsValue(TFileSettings &settings, TSettingsField field);
float SettingsValue(const TFileSettings &settings, TSettingsField field);

/// Keeps the values consistent after @p changed was edited (nullopt: on opening).
/// The start and end volumes of the fades never exceed the main volume; the final
/// fade never lasts longer than it starts before the end: when its length was the
/// value edited, the start is raised to it, otherwise the length is lowered.
void KeepSettingsConsistent(TFileSettings &settings, std::optional<TSettingsField> changed);

/// "Обнулить настройки": volume 100, every fade, mix and forced fade value 0,
/// silence detection off.
void ResetSettingsValues(TFileSettings &settings);

/// Silence detection switched on gets the suggested values 10 s, 20 % and 2
/// (× 100 ms); switched off it keeps them (they are dropped on saving).
void SwitchAutoFade(TFileSettings &settings, bool on);

/// The fade type box: "Personal" first, then each type, the default one as "Default".
QStringList FadeTypeChoices(const TFileArray &types);
/// The box item of the type @p name (0 for personal settings).
int FadeTypeChoiceOf(const TFileArray &types, QStringView name);
/// The type name stored for box item @p choice ("*" for personal settings).
QString FadeTypeNameOf(const TFileArray &types, int choice);

/// The copy of @p entry the dialog shows: its fade type applied with the settings
/// and marks kept in its MP3 file read, values made consistent.
TFileItem OpenEntry(const TFileArray &types, const TFileItem &entry);

/// A fade type chosen in the box: @p values (the dialog's current values) get the
/// type's settings, those of the MP3 file when the type says so, and its marks.
TFileItem ChooseFadeType(const TFileArray &types, const TFileItem &values, int choice);

/// What OK hands back for an entry: the texts, marks and length of @p values, the
/// fade type of box item @p choice, and for personal settings the values of
/// @p values (the silence detection values only while it is on); a named type
/// brings its own settings. Settings kept in the MP3 file are read as on opening.
TFileItem SaveEntry(const TFileArray &types, const TFileItem &values, int choice);

/// What OK hands back for a fade type: @p type with the colour, the name (only for
/// a named type; the default and personal types keep theirs) and the settings of
/// @p values.
TFileItem SaveFadeType(const TFileItem &type, const TFileItem &values, TColor color, const QString &name);

/// The name field of the fade type mode: "Default" for the default type (index 0
/// of its list), "Personal" for "*", the name otherwise; only a named type's
/// name can be changed.
QString FadeTypeDisplayName(const TFileItem &type, bool isDefault);
bool FadeTypeNameEditable(const TFileItem &type, bool isDefault);

/// The three kinds of data an MP3 file's tag can hold for the program.
enum class TTagGroup { Marks, Settings, Info };

/// Whether the file holds the group (load and remove are offered only then).
bool TagGroupPresent(const QString &file, TTagGroup group);
/// Reads the group into @p values. Marks and settings replace the values (only
/// when the file holds them); of the tag information each non-empty text
/// replaces the field's. False when nothing was read.
bool LoadTagGroup(const QString &file, TTagGroup group, TFileItem &values);
/// Writes the group of @p values into the file. A file that is not an MP3, that
/// is gone or that cannot be written is left as it is and @p error says why.
bool SaveTagGroup(const QString &file, TTagGroup group, const TFileItem &values, QString *error = nullptr);
/// Removes the group from the file, with the same refusals.
bool RemoveTagGroup(const QString &file, TTagGroup group, QString *error = nullptr);

/// A file chosen in the dialog: the title made from it and its length (days, 0
/// when it cannot be measured).
struct TChosenFile
{
    QString Title;
    double Time = 0;
};
TChosenFile DescribeChosenFile(const QString &file);

/// The file dialog filter of the audio file ("Caption (*.a *.b);;…").
QString AudioFileFilter();
/// The filter of the announcer text.
QString TextFileFilter();

/// The announcer text of @p file to show: plain text for ".txt" (UTF-8 when the
/// bytes are valid UTF-8, else Windows-1251), the text of a ".rtf" without its
/// markup; a missing or unreadable file, and a ".doc", give an empty text.
QString AnnouncerText(const QString &file);
/// The font size in points for a scale in percent: scale × 10 / 100, cut; the
/// scale is kept within 1..1000.
int AnnouncerFontSize(int scalePercent);

} // namespace spotrel
