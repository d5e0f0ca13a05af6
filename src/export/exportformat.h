// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include "export/entryairings.h"
#include "playlists/playlist.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace spotrel {

class IXMLNode;

/// One export template found in the export-formats folder.
struct TExportFormat
{
    QString TemplateFile;     // full path
    QStringList NameVariants; // captions of its "filename" elements, in order
    QString Caption;          // the root's "info"
};
using TExportFormats = QList<TExportFormat>;

/// Every "export*.xml" of @p folder (sorted by name) that offers at least one
/// file name. Templates that cannot be read are named in @p problems.
TExportFormats LoadExportFormats(const QString &folder, QStringList *problems = nullptr);

/// The largest "width" or "backwidth" of a field, and the largest "increment"
/// either way: a template asking for more is refused rather than building
/// gigabytes of blanks or overflowing an index.
inline constexpr qint64 kExportFieldWidthMax = 4096;
inline constexpr qint64 kExportIncrementMax = 1000000;

/// Why the template whose root is @p root cannot be used, or empty.
QString CheckExportTemplate(const IXMLNode &root);

/// The built-in types a template may name instead of a text format.
inline constexpr QStringView kPlayerType = u"Castrel v.1.x";
inline constexpr QStringView kPlayerDemoType = u"Castrel v.1.x Demo";

/// Besides the fields of the list and its entries, a template's "file" may print
/// the entry's planned airing: "AiringId", "CardNumber", "ClientName" and
/// "CardDescription", empty for an entry that is no planned spot. A field with
/// skipempty="Y" writes nothing at all, its strbefore and strafter included,
/// where its value is empty, so an id can have a line or an element of its own.
///
/// Exports one playlist through @p format into @p targetFolder: the player's own
/// file for the built-in types, or the template's text inserted into the target
/// text file. With @p nameOnly it only works out the target name. @p firstTime
/// says whether this is the first list written to that target in the run.
/// Returns the target file name, or empty when nothing was (or would be) written.
/// A template that cannot be read whole or gives an unusable file name is never
/// applied (the target stays as it was) and @p error says which template and why,
/// as it does for a failed write; @p skipped says why a list was left out as the
/// template asks (no target to add to, no mark line in it).
/// The entries' times come from the fade types of @p env; @p airings, parallel
/// to the record's files when given, fill the airing fields of its spot entries.
QString ExportPlayList(const TPlayListRec &record, const TPlayListEnv &env, const TExportFormat &format,
                       const QString &targetFolder,
                       int nameVariant, bool nameOnly, bool firstTime, int listIndex = 0, QString *error = nullptr,
                       QString *skipped = nullptr, const TEntryAirings &airings = {});

/// Whether @p format writes the player's own files, each export replacing its
/// target whole (text formats add to theirs). False for a template that cannot be read.
bool ReplacesWholeTarget(const TExportFormat &format);

/// Decodes "\uXXXX" (a Unicode code point) and "\cXXXX" (a Windows-1251 code)
/// escapes, letter case ignored; other text is kept.
QString DecodeExportEscapes(const QString &value);

/// The working start and stop of each entry, and the list's FilesTime and
/// StopTime, from its StartTime and the entries' effective lengths (fade types
/// applied, without tags).
struct TEntryTimes
{
    double Start = 0;
    double Stop = 0;
};
QList<TEntryTimes> ComputeListTimes(TPlayListRec &record, const TFileArray &fadeTypes);

} // namespace spotrel
