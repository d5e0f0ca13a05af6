// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "playlists/fileitem.h"

#include "foundations/linefile.h"
#include "foundations/storedpath.h"
#include "foundations/timetext.h"
#include "foundations/translation.h"
#include "playlists/fadetypes.h"
#include "playlists/playlisttypes.h"

#include <cmath>

namespace spotrel {

namespace {

// The folder part of the file the lines belong to; stored paths are relative to it.
// Every line of a list has the same base, so the last answer is kept.
QString BaseFolder(const QString &baseFileName)
{
    // thread_local: lists read on several threads each keep their own cache, without any locking.
    thread_local QString lastName;
    thread_local QString lastFolder;
    // The null check stops the first call on a thread from returning the still-empty cached folder
    // for an empty name.
    if (baseFileName == lastName && !lastName.isNull())
        return lastFolder;
    // Both separators are searched for. For example, "D:/Lists\Mon\a.lst" gives "D:/Lists\Mon\",
    // with the trailing separator kept.
    const qsizetype slash = std::max(baseFileName.lastIndexOf(u'/'), baseFileName.lastIndexOf(u'\\'));
    lastName = baseFileName;
    // A name without a separator gives an empty folder, and StoredPath then writes paths as given.
    lastFolder = slash < 0 ? QString() : baseFileName.first(slash + 1);
    return lastFolder;
}

QString StoredPath(const QString &folder, const QString &path)
{
    // Without a folder, or for an empty path, only the separators are converted.
    if (path.isEmpty() || folder.isEmpty())
        return ToStoredSeparators(path);
    return ToStoredSeparators(MakeRelativePath(folder, path));
}

// An empty stored path is the base folder itself, as for every stored path: an
// entry naming the list's own folder is written that way.
QString AbsolutePath(const QString &folder, QStringView stored)
{
    return MakeAbsolutePath(folder, stored.toString());
}

struct SettingsKey
{
    QStringView name;
    // A member pointer lets one table drive both WriteFileSettings and ApplyFileItemKey.
    float TFileSettings::*field;
};

// The time and volume settings in the order the stored form lists them.
constexpr SettingsKey kSettingsKeys[] = {
    {u"InStart", &TFileSettings::InStart},       {u"InVolume", &TFileSettings::InVolume},
    {u"InLength", &TFileSettings::InLength},     {u"OutStart", &TFileSettings::OutStart},
    {u"OutVolume", &TFileSettings::OutVolume},   {u"OutLength", &TFileSettings::OutLength},
    {u"Mix", &TFileSettings::Mix},               {u"StopLength", &TFileSettings::StopLength},
    {u"StopVolume", &TFileSettings::StopVolume}, {u"StopMix", &TFileSettings::StopMix},
};
// These are written only while AutoFade is set, but they are read whatever AutoFade holds.
constexpr SettingsKey kAutoFadeKeys[] = {
    {u"AFadeStart", &TFileSettings::AFadeStart},
    {u"AFadeVolume", &TFileSettings::AFadeVolume},
    {u"AFadeDelay", &TFileSettings::AFadeDelay},
};

struct TextKey
{
    QStringView name;
    QString TFileItem::*field;
    // On reading, the value is cut to this many characters.
    qsizetype max;
};
constexpr TextKey kTextKeys[] = {
    {u"Title", &TFileItem::Title, kFileTitleMax},
    {u"CDLabel", &TFileItem::CDLabel, kFileCDLabelMax},
    {u"FilePropType", &TFileItem::FilePropType, kFilePropTypeMax},
    {u"Song", &TFileItem::Song, kFileTagTextMax},
    {u"Artist", &TFileItem::Artist, kFileTagTextMax},
    {u"Album", &TFileItem::Album, kFileTagTextMax},
    {u"Year", &TFileItem::Year, kFileTagTextMax},
    {u"Style", &TFileItem::Style, kFileTagTextMax},
};

// Indexed by the mode value. Only modes from fmCycle to fmLock are written or recognised, so entry
// 0 is never used.
constexpr QStringView kModeNames[] = {u"", u"Cycle", u"Stop", u"Lock"};

bool Is(QStringView name, QStringView key)
{
    // Case folding maps one code unit to one, so texts of other lengths never
    // match; most keys are told apart by that alone.
    return name.size() == key.size() && name.compare(key, Qt::CaseInsensitive) == 0;
}

// Every value keeps to its line: a line break inside a title would start
// another key, or another entry, on reading.
void Add(TSPStringList &lines, QStringView key, const QString &value)
{
    lines.append(key.toString() + u'=' + OneLineValue(value));
}

bool Fail(QString *error, QStringView name, QStringView value)
{
    // The message names the value first and then the key.
    if (error)
        *error = TranslateFormat(u"нечитаемое значение «%s» ключа «%s»", {value.toString(), name.toString()});
    return false;
}

bool ReadSingle(float &field, QStringView name, QStringView value, QString *error)
{
    // On unreadable or out-of-range text the field is left untouched and false is returned.
    const std::optional<float> v = TextToSingle(value);
    if (!v)
        return Fail(error, name, value);
    field = *v;
    return true;
}

// The volume is written like every other setting, a fraction with a decimal
// comma; it is read the same way, so a volume of 87.5 survives a rewrite.
// Anything unreadable means "unchanged".
float ReadVolume(QStringView value)
{
    // Unreadable text gives 100, the volume InitFileItem sets, and no error is reported.
    return TextToSingle(value.trimmed()).value_or(100.0f);
}

} // namespace

void InitFileItem(TFileItem &item)
{
    item = TFileItem();
    item.PlayListType = 1;
    item.FilePropColor = kNoFileColor;
    item.Settings.Volume = 100;
}

void ClearFileSettings(TFileItem &item)
{
    // Unlike InitFileItem, this does not set Volume to 100. Volume takes TFileSettings' own
    // initial value.
    item.Settings = TFileSettings();
}

QString SingleToText(float value)
{
    return FloatToText(double(value));
}

std::optional<float> TextToSingle(QStringView text)
{
    const std::optional<double> v = TextToFloat(text);
    if (!v)
        return std::nullopt;
    const float f = float(*v);
    // A number beyond single precision cannot be held; it is unreadable, not infinite.
    if (!std::isfinite(f))
        return std::nullopt;
    return f;
}

bool IsTextFileName(QStringView path)
{
    // The suffix is compared ignoring case, so "Notes.TXT" counts as a text file.
    for (QStringView ext : {u".txt", u".rtf", u".doc"})
        if (path.endsWith(ext, Qt::CaseInsensitive))
            return true;
    return false;
}

void WriteFileItem(TSPStringList &lines, const QString &baseFileName, const TFileItem &item)
{
    const QString folder = BaseFolder(baseFileName);
    // There are three cases. No text file writes Path alone, even when empty. Both set writes both
    // keys. A text file alone is written as Path.
    if (item.TxtFile.isEmpty()) {
        Add(lines, u"Path", StoredPath(folder, item.Path));
    } else if (!item.Path.isEmpty()) {
        Add(lines, u"Path", StoredPath(folder, item.Path));
        Add(lines, u"TxtFile", StoredPath(folder, item.TxtFile));
    } else {
        // The reader recognises a text entry by the extension of its path.
        Add(lines, u"Path", StoredPath(folder, item.TxtFile));
    }
    Add(lines, u"Time", DurationText(item.Time, 1));
    Add(lines, u"UseTime", BoolToText(item.UseTime));
    Add(lines, u"Title", item.Title);
    if (!item.CDLabel.isEmpty())
        Add(lines, u"CDLabel", item.CDLabel);
    Add(lines, u"PlayListType", ListTypeName(item.PlayListType));
    // A mode outside fmCycle to fmLock writes no Mode line, so the item reads back with its
    // initial mode.
    if (item.Mode >= fmCycle && item.Mode <= fmLock)
        Add(lines, u"Mode", kModeNames[item.Mode].toString());
    for (const TextKey &k : kTextKeys) {
        // These three are written elsewhere. Title is always written, CDLabel only when set, and
        // FilePropType after the tag texts.
        if (k.field == &TFileItem::Title || k.field == &TFileItem::CDLabel
            || k.field == &TFileItem::FilePropType)
            continue;
        if (!(item.*k.field).isEmpty())
            Add(lines, k.name, item.*k.field);
    }
    if (!item.FilePropType.isEmpty())
        Add(lines, u"FilePropType", item.FilePropType);
    // Only personal entries store their own settings. Other entries get theirs from their fade
    // type when FinishFileItem runs.
    if (item.FilePropType == kPersonalFadeType)
        WriteFileSettings(lines, item.Settings);
}

void WriteFileSettings(TSPStringList &lines, const TFileSettings &s)
{
    // Each value is written only when it differs from its initial value (0, or 100 for Volume).
    // Reading therefore relies on the item starting from InitFileItem.
    if (s.UseFileSettings)
        Add(lines, u"UseFileSettings", BoolToText(true));
    // An infinite or NaN volume is left out.
    if (s.Volume != 100.0f && std::isfinite(s.Volume))
        Add(lines, u"Volume", SingleToText(s.Volume));
    for (const SettingsKey &k : kSettingsKeys)
        if (s.*k.field != 0)
            Add(lines, k.name, SingleToText(s.*k.field));
    if (s.AutoFade) {
        Add(lines, u"AutoFade", BoolToText(true));
        for (const SettingsKey &k : kAutoFadeKeys)
            if (s.*k.field != 0)
                Add(lines, k.name, SingleToText(s.*k.field));
    }
    // The "#" line closes the block. ApplyFileItemKey accepts it without changing anything.
    lines.append(QStringLiteral("#"));
}

bool ApplyFileItemKey(TFileItem &item, QStringView name, QStringView value,
                      const QString &baseFileName, QString *error)
{
    name = name.trimmed();
    if (name.isEmpty() || name == u"#")
        return true;
    TFileSettings &s = item.Settings;
    // Is compares ignoring case, and only texts of equal length.
    if (Is(name, u"Path")) {
        item.Path = AbsolutePath(BaseFolder(baseFileName), value.trimmed());
        return true;
    }
    if (Is(name, u"TxtFile")) {
        item.TxtFile = AbsolutePath(BaseFolder(baseFileName), value.trimmed());
        return true;
    }
    if (Is(name, u"Time")) {
        // Older versions wrote the length with dots between its parts.
        QString t = value.trimmed().toString();
        // For example, "0.03.25" becomes "0:03:25" before parsing.
        t.replace(u'.', u':');
        const std::optional<double> v = ParseTimeText(t);
        if (!v)
            return Fail(error, name, value);
        item.Time = *v;
        return true;
    }
    if (Is(name, u"UseTime")) {
        item.UseTime = TextToBool(value.trimmed());
        return true;
    }
    for (const TextKey &k : kTextKeys) {
        if (Is(name, k.name)) {
            // Text values are not trimmed, only cut to the key's maximum.
            item.*k.field = value.left(k.max).toString();
            return true;
        }
    }
    if (Is(name, u"UseFileSettings")) {
        s.UseFileSettings = TextToBool(value.trimmed());
        return true;
    }
    if (Is(name, u"FilePropColor")) {
        const std::optional<TColor> c = TextToColor(value);
        if (!c)
            return Fail(error, name, value);
        item.FilePropColor = *c;
        return true;
    }
    if (Is(name, u"PlayListType")) {
        item.PlayListType = ListTypeFromText(value.trimmed());
        return true;
    }
    if (Is(name, u"Mode")) {
        // An unrecognised mode name leaves Mode as it was and still counts as read.
        for (quint8 m = fmCycle; m <= fmLock; ++m)
            if (Is(value.trimmed(), kModeNames[m]))
                item.Mode = m;
        return true;
    }
    if (Is(name, u"Intro"))
        return ReadSingle(item.Intro, name, value, error);
    if (Is(name, u"Outro"))
        return ReadSingle(item.Outro, name, value, error);
    // A false UsePersType leaves FilePropType unchanged.
    if (Is(name, u"UsePersType")) {
        if (TextToBool(value.trimmed()))
            item.FilePropType = kPersonalFadeType.toString();
        return true;
    }
    if (Is(name, u"Volume")) {
        s.Volume = ReadVolume(value);
        return true;
    }
    for (const SettingsKey &k : kSettingsKeys)
        if (Is(name, k.name))
            return ReadSingle(s.*k.field, name, value, error);
    for (const SettingsKey &k : kAutoFadeKeys)
        if (Is(name, k.name))
            return ReadSingle(s.*k.field, name, value, error);
    if (Is(name, u"AutoFade")) {
        s.AutoFade = TextToBool(value.trimmed());
        return true;
    }
    // Unknown keys are ignored, so files carrying extra keys still read without error.
    return true;
}

void FinishFileItem(TFileItem &item, const TFileArray &fadeTypes)
{
    // A text entry stored as Path by WriteFileItem is moved back to TxtFile, with length 0.
    if (IsTextFileName(item.Path)) {
        item.TxtFile = item.Path;
        item.Path.clear();
        item.Time = 0;
    }
    if (item.FilePropColor == 0)
        item.FilePropColor = kNoFileColor;
    // Tags are not read here. The type named in the file supplies name, colour and settings,
    // except for personal entries.
    ApplyFadeType(fadeTypes, item, QString(item.FilePropType), false);
}

void ClampFileSettings(TFileItem &item)
{
    // A length of 0 means the length is unknown, so nothing is clamped.
    if (item.Time == 0)
        return;
    // Time is a fraction of a day. For example, 0.0025 × 86400 = 216 seconds, the upper bound for
    // every listed value.
    const float length = float(item.Time * 86400.0);
    TFileSettings &s = item.Settings;
    for (float *v : {&item.Intro, &item.Outro, &s.InStart, &s.InLength, &s.OutStart, &s.OutLength,
                     &s.Mix, &s.StopLength, &s.StopMix, &s.AFadeStart, &s.AFadeDelay}) {
        if (*v > length)
            *v = length;
        // The negated test also turns NaN into 0. Volumes are not in the list and are never
        // clamped.
        if (!(*v >= 0))
            *v = 0;
    }
}

double EffectiveLength(const TFileItem &item)
{
    // Time is in days and the settings are in seconds. For example, InStart 2 and Mix 3 shorten
    // the entry by 5/86400 of a day.
    return item.Time - (double(item.Settings.InStart) + double(item.Settings.Mix)) / 86400.0;
}

} // namespace spotrel
