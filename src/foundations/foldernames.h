// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include <QString>
#include <QStringList>

namespace spotrel {

/// The file names of one folder, matched as on the file systems the bases come
/// from: without regard to letter case. A base moved from Windows keeps names such
/// as "SPOTRELSET.INI" or "Spot.CARD", and they must be found as before.
///
/// Where a case-sensitive file system holds several names that differ only in
/// case, one is taken, always the same (the exact name asked for, else the first
/// in code-point order), and the others are named in a warning.
class TFolderNames
{
public:
    /// Lists the files (not the sub-folders) of @p folder once; a missing folder has none.
    explicit TFolderNames(const QString &folder);

    /// The path of file @p name of the folder found ignoring case; the folder +
    /// @p name when there is none (where a new file of that name goes).
    QString Find(const QString &name, QStringList *warnings = nullptr) const;

    /// The names matching one of @p masks ("*.card", "export*.xml"; "*" any text,
    /// "?" one character) ignoring case, one per name ignoring case, sorted ignoring case.
    QStringList Matching(const QStringList &masks, QStringList *warnings = nullptr) const;

private:
    QString m_folder;
    QStringList m_names;
};

/// TFolderNames(folder).Find(name, warnings).
QString FindFileIgnoringCase(const QString &folder, const QString &name, QStringList *warnings = nullptr);
/// TFolderNames(folder).Matching(masks, warnings).
QStringList FilesMatchingIgnoringCase(const QString &folder, const QStringList &masks,
                                      QStringList *warnings = nullptr);

} // namespace spotrel
