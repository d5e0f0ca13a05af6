// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include "playlists/fileitem.h"

#include <QString>

namespace spotrel {

// Fade types are kept in stored order. Each is an entry of which only FilePropType
// (the name), FilePropColor and Settings count. The first one is the default type
// (empty name). A list of types is handed to whatever applies them, so that lists
// read on other threads or side by side see only the types they were given.

/// The single default type (Volume 100, white).
TFileArray DefaultFadeTypes();


/// Replaces @p types with the types of @p file ("DefFades.ini"). A missing file
/// gives the single default type and true. False with @p error (file and line)
/// when the file cannot be read or a value in it is unreadable; the types read are
/// kept either way.
bool LoadFadeTypes(const QString &file, TFileArray &types, QString *error = nullptr);
/// Writes @p types whole to @p file (replaced atomically).
bool SaveFadeTypes(const QString &file, const TFileArray &types, QString *error = nullptr);

/// The fade types held by @p lines (a loaded "DefFades.ini"); the first is always
/// there. @p fileName names the file in errors; false when a value was unreadable.
bool ParseFadeTypes(const TSPStringList &lines, const QString &fileName, TFileArray &types,
                    QString *error = nullptr);
/// The lines SaveFadeTypes writes for @p types.
TSPStringList FadeTypesLines(const TFileArray &types);

/// Index in @p types: 0 for an empty or unknown name, -1 for personal ("*").
int FindFadeType(const TFileArray &types, QStringView name);

/// Gives @p item the name, colour and settings of the type of @p types (personal:
/// keeps its own settings; an empty list counts as the default type alone). With
/// @p readTags, settings and marks kept in the MP3 tag are read. The settings are
/// then clamped to the entry's length.
void ApplyFadeType(const TFileArray &types, TFileItem &item, QStringView name, bool readTags);

} // namespace spotrel
