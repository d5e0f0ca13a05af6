// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "models/fileprops.h"

#include "foundations/linefile.h"
#include "foundations/textcodec.h"
#include "foundations/translation.h"
#include "media/playtime.h"
#include "playlists/fadetypes.h"
#include "playlists/foreignlists.h"
#include "playlists/mp3tags.h"

#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>
#include <cctype>

namespace spotrel {

namespace {

// Lists one member per TSettingsField in the enum's order, so SettingsValue can index it by the
// enum's integer value. A field added to the enum needs its member at the same position here.
constexpr float TFileSettings::*kFields[kSettingsFieldCount] = {
    &TFileSettings::Volume,     &TFileSettings::InStart,    &TFileSettings::InVolume,
    &TFileSettings::InLength,   &TFileSettings::OutStart,   &TFileSettings::OutVolume,
    &TFileSettings::OutLength,  &TFileSettings::Mix,        &TFileSettings::StopLength,
    &TFileSettings::StopVolume, &TFileSettings::StopMix,    &TFileSettings::AFadeStart,
    &TFileSettings::AFadeVolume, &TFileSettings::AFadeDelay,
};

// Clears only the three silence detection values, and only while AutoFade is off. Both save paths
// call it, so values left behind by SwitchAutoFade(false) are not handed back.
void DropAutoFadeValuesWhenOff(TFileSettings &s)
{
    if (s.AutoFade)
        return;
    s.AFadeStart = 0;
    s.AFadeVolume = 0;
    s.AFadeDelay = 0;
}

} // namespace

// The enum value is used unchecked as an array index, so it must be one of TSettingsField's listed
// values. Returning a reference lets the dialog write any field through its enum.
float &SettingsValue(TFileSettings &settings, TSettingsField field)
{
    return settings.*kFields[int(field)];
}

float SettingsValue(const TFileSettings &settings, TSettingsField field)
{
    return settings.*kFields[int(field)];
}

void KeepSettingsConsistent(TFileSettings &s, std::optional<TSettingsField> changed)
{
    // The volumes are capped before the final fade is checked, so both steps apply on one call:
    // Volume 80 with InVolume 90 gives InVolume 80.
    s.InVolume = std::min(s.InVolume, s.Volume);
    s.OutVolume = std::min(s.OutVolume, s.Volume);
    // Example: OutStart 5, OutLength 8. If OutLength was edited, OutStart becomes 8; for any other
    // field, or nullopt on opening, OutLength becomes 5.
    if (s.OutLength > s.OutStart) {
        if (changed == TSettingsField::OutLength)
            s.OutStart = s.OutLength;
        else
            s.OutLength = s.OutStart;
    }
}

void ResetSettingsValues(TFileSettings &s)
{
    // The two flags say where the settings come from rather than being playback values, so they
    // survive the reset to a default-constructed TFileSettings.
    const bool useFile = s.UseFileSettings;
    const bool fromTag = s.SettingsFromTag;
    s = TFileSettings{};
    s.UseFileSettings = useFile;
    s.SettingsFromTag = fromTag;
    // Set after the reset so Volume ends at 100 whatever TFileSettings{} holds.
    s.Volume = 100;
}

void SwitchAutoFade(TFileSettings &s, bool on)
{
    // Switching on always overwrites any earlier silence detection values with the suggestions.
    // Switching off returns before touching them.
    s.AutoFade = on;
    if (!on)
        return;
    s.AFadeStart = 10;
    s.AFadeVolume = 20;
    s.AFadeDelay = 2;
}

QStringList FadeTypeChoices(const TFileArray &types)
{
    // Box item 0 is always the personal entry and item i + 1 is types[i], with types[0] shown as
    // the default. Example: types [T0, B, C] gives Personal, Default, B, C. An empty list still
    // gets a lone Default item, so the box never has fewer than two items.
    QStringList choices{Translate(u"Personal")};
    if (types.isEmpty())
        choices.append(Translate(u"Default"));
    for (qsizetype i = 0; i < types.size(); ++i)
        choices.append(i == 0 ? Translate(u"Default") : types.at(i).FilePropType);
    return choices;
}

int FadeTypeChoiceOf(const TFileArray &types, QStringView name)
{
    const int i = FindFadeType(types, name);
    // A negative result from FindFadeType (no match) maps to item 0, the personal entry. A found
    // index i maps to i + 1, because Personal occupies item 0.
    return i < 0 ? 0 : i + 1;
}

QString FadeTypeNameOf(const TFileArray &types, int choice)
{
    // This is the inverse of FadeTypeChoiceOf. Zero or a negative choice gives the personal name.
    // A choice past the list gives an empty string, for example the lone Default item (choice 1)
    // when types is empty.
    if (choice <= 0)
        return kPersonalFadeType.toString();
    if (choice - 1 < types.size())
        return types.at(choice - 1).FilePropType;
    return QString();
}

TFileItem OpenEntry(const TFileArray &types, const TFileItem &entry)
{
    // Works on a copy so the caller's entry is untouched until OK. Consistency runs after
    // ApplyFadeType so it checks the values the type brought.
    TFileItem copy = entry;
    ApplyFadeType(types, copy, entry.FilePropType, true);
    KeepSettingsConsistent(copy.Settings, std::nullopt);
    return copy;
}

TFileItem ChooseFadeType(const TFileArray &types, const TFileItem &values, int choice)
{
    TFileItem copy = values;
    // The same steps as OpenEntry, except the type name comes from the box item instead of the
    // entry.
    ApplyFadeType(types, copy, FadeTypeNameOf(types, choice), true);
    KeepSettingsConsistent(copy.Settings, std::nullopt);
    return copy;
}

TFileItem SaveEntry(const TFileArray &types, const TFileItem &values, int choice)
{
    TFileItem entry = values;
    // Order matters. The entry is cleared first, then the chosen name and the dialog's settings
    // are put back. ApplyFadeType runs last, so whatever it sets on the entry wins over the copied
    // values.
    ClearFileSettings(entry);
    entry.FilePropType = FadeTypeNameOf(types, choice);
    entry.Settings = values.Settings;
    // The returned settings are always marked as not read from the tag.
    entry.Settings.SettingsFromTag = false;
    DropAutoFadeValuesWhenOff(entry.Settings);
    ApplyFadeType(types, entry, entry.FilePropType, true);
    return entry;
}

TFileItem SaveFadeType(const TFileItem &type, const TFileItem &values, TColor color, const QString &name)
{
    TFileItem result = type;
    result.FilePropColor = color;
    // A rename needs a named type (non-empty name and not the personal one) and a non-blank new
    // name. The new name is trimmed and then cut to kFilePropTypeMax characters, so "  Soft  "
    // becomes "Soft". A blank name keeps the old one.
    if (!type.FilePropType.isEmpty() && type.FilePropType != kPersonalFadeType && !name.trimmed().isEmpty())
        result.FilePropType = name.trimmed().left(kFilePropTypeMax);
    result.Settings = values.Settings;
    result.Settings.SettingsFromTag = false;
    DropAutoFadeValuesWhenOff(result.Settings);
    return result;
}

QString FadeTypeDisplayName(const TFileItem &type, bool isDefault)
{
    // isDefault is tested first, so the type at index 0 shows as Default whatever name it stores.
    if (isDefault || type.FilePropType.isEmpty())
        return Translate(u"Default");
    if (type.FilePropType == kPersonalFadeType)
        return Translate(u"Personal");
    return type.FilePropType;
}

bool FadeTypeNameEditable(const TFileItem &type, bool isDefault)
{
    // The same three conditions under which SaveFadeType accepts a new name.
    return !isDefault && !type.FilePropType.isEmpty() && type.FilePropType != kPersonalFadeType;
}

// ---- Tags ------------------------------------------------------------------------

bool TagGroupPresent(const QString &file, TTagGroup group)
{
    switch (group) {
    case TTagGroup::Marks: return HasTagSettings(file, true);
    case TTagGroup::Settings: return HasTagSettings(file, false);
    case TTagGroup::Info: return HasTagInfo(file);
    }
    // Reached only for a value outside the three enumerators.
    return false;
}

bool LoadTagGroup(const QString &file, TTagGroup group, TFileItem &values)
{
    // Marks and settings go straight to ReadTagSettings; the bool picks marks.
    if (group != TTagGroup::Info)
        return ReadTagSettings(file, values, group == TTagGroup::Marks);
    // Tag information is read into a separate item and merged field by field. If the tag has an
    // Artist but an empty Album, only Artist replaces the dialog's text.
    TFileItem read;
    if (!ReadTagInfo(file, read))
        return false;
    const auto take = [](QString &field, const QString &text) {
        if (!text.isEmpty())
            field = text;
    };
    take(values.Artist, read.Artist);
    take(values.Song, read.Song);
    take(values.Album, read.Album);
    take(values.Year, read.Year);
    take(values.Style, read.Style);
    return true;
}

namespace {

// The tag code replaces a file whole (a new file renamed over the old one), which
// would go through a read-only mark. A file its owner made read-only is refused
// before anything is touched, whoever runs the program.
bool CheckWritable(const QString &file, QString *error)
{
    const QFileInfo info(file);
    QString text;
    if (!info.exists())
        text = TranslateFormat(u"FileNotFound", {file});
    else if (!info.isWritable() || !info.permissions().testFlag(QFileDevice::WriteOwner))
        text = TranslateFormat(u"FileReadOnly", {file});
    else if (!file.endsWith(u".mp3", Qt::CaseInsensitive))
        text = TranslateFormat(u"FileNotMp3", {file});
    if (text.isEmpty())
        return true;
    if (error)
        *error = text;
    return false;
}

} // namespace

bool SaveTagGroup(const QString &file, TTagGroup group, const TFileItem &values, QString *error)
{
    // The refusal comes before any write. error may be null, in which case only the result reports
    // it.
    if (!CheckWritable(file, error))
        return false;
    if (group == TTagGroup::Info)
        return WriteTagInfo(file, values, error);
    return WriteTagSettings(file, values, group == TTagGroup::Marks, error);
}

bool RemoveTagGroup(const QString &file, TTagGroup group, QString *error)
{
    if (!CheckWritable(file, error))
        return false;
    if (group == TTagGroup::Info)
        return ClearTagInfo(file, error);
    return ClearTagSettings(file, group == TTagGroup::Marks, error);
}

TChosenFile DescribeChosenFile(const QString &file)
{
    return {TitleFromFile(file), PlayTimeSafe(file)};
}

QString AudioFileFilter()
{
    QStringList parts;
    // Each filter becomes "Caption (*.a *.b)", and the filters are joined by ";;", the separator
    // Qt file dialogs split on.
    for (const TFileFilter &f : OpenListFilters())
        parts.append(QStringLiteral("%1 (%2)").arg(f.Caption, f.Patterns.join(u' ')));
    return parts.join(QStringLiteral(";;"));
}

QString TextFileFilter()
{
    return QStringLiteral("Text (*.txt *.rtf *.doc)");
}

// ---- Announcer text --------------------------------------------------------------

namespace {

// The visible text of an RTF document: groups that hold no text (font and colour
// tables, pictures, "\*" destinations) are skipped, "\par" and "\line" break the
// line, "\'hh" is a Windows-1251 byte and "\uN" a Unicode character (its "?"
// stand-in skipped).
QString RtfPlainText(const QByteArray &rtf)
{
    QString out;
    QByteArray pendingBytes;
    const auto flushBytes = [&] {
        if (!pendingBytes.isEmpty()) {
            out += FromCp1251(pendingBytes);
            pendingBytes.clear();
        }
    };
    struct Group { bool skip; };
    // A stack of groups starting with one root that is not skipped. A new group inherits its
    // parent's skip flag. "}" never pops the root, so groups.last() stays valid even with
    // unbalanced braces.
    QList<Group> groups{Group{false}};
    int skipFallback = 0;
    const qsizetype n = rtf.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = rtf.at(i);
        const bool skipping = groups.last().skip;
        if (c == '{') {
            groups.append(Group{skipping});
            continue;
        }
        if (c == '}') {
            if (groups.size() > 1)
                groups.removeLast();
            continue;
        }
        if (c == '\\') {
            if (i + 1 >= n)
                break;
            const char d = rtf.at(i + 1);
            // The hex digits sit at i + 2 and i + 3, so both must exist. i += 3 plus the loop's
            // ++i lands on the byte after them. Unparsable hex sets ok to false and the byte is
            // dropped.
            if (d == '\'' && i + 3 < n) {
                bool ok = false;
                const int byte = rtf.mid(i + 2, 2).toInt(&ok, 16);
                i += 3;
                if (skipFallback > 0) {
                    --skipFallback;
                    continue;
                }
                if (ok && !skipping)
                    pendingBytes.append(char(byte));
                continue;
            }
            if (d == '*') {
                groups.last().skip = true;
                ++i;
                continue;
            }
            // Control symbols: escaped "\", "{" and "}" are kept as literal text, and every other
            // symbol is dropped.
            if (!std::isalpha(static_cast<unsigned char>(d))) {
                ++i;
                if (!skipping && (d == '\\' || d == '{' || d == '}'))
                    pendingBytes.append(d);
                continue;
            }
            qsizetype j = i + 1;
            while (j < n && std::isalpha(static_cast<unsigned char>(rtf.at(j))))
                ++j;
            const QByteArray word = rtf.mid(i + 1, j - i - 1);
            qsizetype k = j;
            if (k < n && (rtf.at(k) == '-' || std::isdigit(static_cast<unsigned char>(rtf.at(k))))) {
                ++k;
                while (k < n && std::isdigit(static_cast<unsigned char>(rtf.at(k))))
                    ++k;
            }
            const QByteArray param = rtf.mid(j, k - j);
            if (k < n && rtf.at(k) == ' ')
                ++k;
            // One less than k because the for loop increments i.
            i = k - 1;
            static const QList<QByteArray> kNoText = {"fonttbl", "colortbl", "stylesheet", "info", "pict",
                                                     "header", "footer", "object", "listtable",
                                                     "listoverridetable", "rsidtbl", "generator"};
            // Tested before the skipping check, so these words mark their group even inside an
            // already skipped group.
            if (kNoText.contains(word)) {
                groups.last().skip = true;
            } else if (skipping) {
                continue;
            } else if (word == "par" || word == "line") {
                flushBytes();
                out += u'\n';
            } else if (word == "tab") {
                flushBytes();
                out += u'\t';
            } else if (word == "u") {
                flushBytes();
                int code = param.toInt();
                // RTF writes code units above 32767 as negative numbers. Adding 65536 restores
                // them: -1025 becomes 64511.
                if (code < 0)
                    code += 65536;
                out += QChar(char16_t(code));
                skipFallback = 1;
            }
            continue;
        }
        // Line breaks in the RTF source are not text; the output breaks lines only for \par and
        // \line.
        if (c == '\r' || c == '\n' || skipping)
            continue;
        if (skipFallback > 0) {
            --skipFallback;
            continue;
        }
        pendingBytes.append(c);
    }
    flushBytes();
    return out;
}

} // namespace

QString AnnouncerText(const QString &file)
{
    // Returns an empty string for an empty path, a directory or a missing file. A failed read
    // gives the same.
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return QString();
    QByteArray bytes;
    if (!ReadWholeFile(file, &bytes))
        return QString();
    // RTF is recognised by extension or by content, and before the ".doc" check, so a ".doc" file
    // that actually holds RTF still shows its text.
    if (file.endsWith(u".rtf", Qt::CaseInsensitive) || bytes.startsWith("{\\rtf"))
        return RtfPlainText(bytes);
    if (file.endsWith(u".doc", Qt::CaseInsensitive))
        return QString();
    // The UTF-8 byte order mark is removed before decoding so it does not become a leading
    // character.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString asUtf8 = utf8.decode(bytes);
    // hasError is checked after decoding all the bytes, so one invalid sequence anywhere makes the
    // whole text fall back to Windows-1251.
    QString text = utf8.hasError() ? FromCp1251(bytes) : asUtf8;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

int AnnouncerFontSize(int scalePercent)
{
    // The scale is clamped first, then 10 % is taken with integer division. 150 gives 15, 5 gives
    // 0 and is raised to 1, and 5000 is clamped to 1000 and gives 100.
    return std::max(1, std::clamp(scalePercent, 1, 1000) * 10 / 100);
}

} // namespace spotrel
