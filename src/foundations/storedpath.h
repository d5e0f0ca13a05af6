// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include <QString>

namespace spotrel {

// Paths kept inside files are relative to a base folder and use "\" as the
// separator, so a database moves between machines and between Windows and Linux.
// Both helpers work on Windows-style text ("c:\...", "\\server\share\...") and on
// Linux paths, where the whole file system is one drive whose root is "/":
// a stored "\a\b" means "/a/b". Readers accept "\" and "/".

/// The stored form of @p path relative to @p base ("..\" allowed; four or more
/// levels up give a drive-less path beginning with "\"; another drive: unchanged).
QString MakeRelativePath(const QString &base, const QString &path);

/// The path a stored text means, relative to @p base. The result is in the
/// platform's native form when the base is native (on Linux: "/" separators).
QString MakeAbsolutePath(const QString &base, const QString &stored);

/// Whether @p path can name a place on this system. On Linux a path with a drive
/// ("c:\arch\") or a server ("\\server\share\") was written on another machine:
/// used as it stands it is a relative name, and creating it would make a folder
/// of that literal name in the current folder.
bool PathCanExistHere(QStringView path);

/// @p path with a trailing separator of its own kind.
QString WithTrailingSeparator(const QString &path);

/// Text stored in files uses "\" as the separator.
QString ToStoredSeparators(QString path);
/// A path as this platform uses it (on Linux every "\" becomes "/").
QString ToNativePath(QString path);

} // namespace spotrel
