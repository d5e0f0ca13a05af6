// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "playlists/fadetypes.h"

#include "foundations/linefile.h"
#include "playlists/mp3tags.h"

#include <QDir>
#include <QFileInfo>

namespace spotrel {

namespace {

// InitFileItem gives PlayListType 1, no colour and Volume 100, with everything else cleared. Every
// new type, including the one in slot 0, starts from that.
TFileItem DefaultFadeType()
{
    TFileItem t;
    InitFileItem(t);
    return t;
}

} // namespace

TFileArray DefaultFadeTypes()
{
    return TFileArray{DefaultFadeType()};
}

bool ParseFadeTypes(const TSPStringList &lines, const QString &fileName, TFileArray &types,
                    QString *error)
{
    // The array starts over with the default type alone, so a file without any FilePropType line
    // still yields index 0.
    types = TFileArray{DefaultFadeType()};
    // This stays -1 until the first FilePropType line. Keys before that line belong to no type and
    // are skipped without an error.
    qsizetype current = -1;
    TReadProblems problems(fileName);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        NameValue kv = SplitNameValue(lines.at(i));
        if (kv.name.compare(u"FilePropType", Qt::CaseInsensitive) == 0) {
            // "Default" and an empty name both select slot 0 instead of adding a type. A second
            // default section therefore writes over the first one's keys.
            if (kv.value.compare(u"Default", Qt::CaseInsensitive) == 0)
                kv.value.clear();
            if (kv.value.isEmpty()) {
                current = 0;
            } else {
                types.append(DefaultFadeType());
                current = types.size() - 1;
            }
        }
        if (current < 0)
            continue;
        QString why;
        // The FilePropType line itself also passes through ApplyFileItemKey, which is how a named
        // type gets its name. Problems are recorded with 1-based line numbers, and reading goes on
        // after them.
        if (!ApplyFileItemKey(types[current], kv.name, kv.value, fileName, &why))
            problems.Add(i + 1, why);
    }
    return problems.Report(error);
}

TSPStringList FadeTypesLines(const TFileArray &types)
{
    TSPStringList lines{QStringLiteral("[Fades]")};
    for (qsizetype i = 0; i < types.size(); ++i) {
        const TFileItem &t = types.at(i);
        // Slot 0 is always written as "Default", whatever its name, which ParseFadeTypes reads
        // back into slot 0.
        lines.append(QStringLiteral("FilePropType=")
                     + (i == 0 ? QStringLiteral("Default") : OneLineValue(t.FilePropType)));
        if (t.FilePropColor != 0)
            lines.append(QStringLiteral("FilePropColor=") + ColorToText(t.FilePropColor));
        WriteFileSettings(lines, t.Settings);
    }
    return lines;
}

bool LoadFadeTypes(const QString &file, TFileArray &types, QString *error)
{
    // Set before the file is checked, so a missing or unreadable file still leaves the default
    // type in place.
    types = TFileArray{DefaultFadeType()};
    if (!QFileInfo::exists(file))
        return true;
    TSPStringList lines;
    if (!lines.LoadFromFile(file, error))
        return false;
    return ParseFadeTypes(lines, file, types, error);
}

bool SaveFadeTypes(const QString &file, const TFileArray &types, QString *error)
{
    return SaveEnsuringFolder(FadeTypesLines(types), file, error);
}

int FindFadeType(const TFileArray &types, QStringView name)
{
    if (name.isEmpty())
        return 0;
    // The personal type "*" is never looked up in the array. -1 tells ApplyFadeType to keep the
    // entry's own settings.
    if (name.compare(kPersonalFadeType, Qt::CaseInsensitive) == 0)
        return -1;
    for (qsizetype i = 0; i < types.size(); ++i)
        if (types.at(i).FilePropType.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return 0;
}

void ApplyFadeType(const TFileArray &types, TFileItem &item, QStringView name, bool readTags)
{
    static const TFileItem defaultType = DefaultFadeType();
    // The name often points into the entry's own FilePropType, cleared below.
    const QString wanted = name.toString();
    item.FilePropType.clear();
    const int i = FindFadeType(types, wanted);
    // Personal type: the name is kept and the colour reset, but Settings are left as they were.
    if (i < 0) {
        item.FilePropType = wanted;
        item.FilePropColor = kNoFileColor;
    } else if (i < types.size() || types.isEmpty()) {
        // With an empty array FindFadeType still answers 0, which here means the built-in default
        // type.
        const TFileItem &type = types.isEmpty() ? defaultType : types.at(i);
        item.FilePropType = type.FilePropType;
        item.FilePropColor = type.FilePropColor;
        item.Settings = type.Settings;
    }
    if (readTags && !item.Path.isEmpty()) {
        // The first tag read happens only when the entry uses file settings, and it marks them as
        // taken from the tag. The second read runs for every entry that has a path.
        if (item.Settings.UseFileSettings) {
            ReadTagSettings(item.Path, item, false);
            item.Settings.SettingsFromTag = true;
        }
        ReadTagSettings(item.Path, item, true);
    }
    // Clamping comes last, so settings from the type and from the tag are both cut to the entry's
    // length.
    ClampFileSettings(item);
}

} // namespace spotrel
