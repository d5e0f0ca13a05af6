// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include <QByteArray>
#include <QString>

namespace spotrel {

/// Every file the program keeps is single-byte Windows-1251 text.
QString FromCp1251(QByteArrayView bytes);

/// Encodes @p text as Windows-1251. Characters the code page cannot hold are
/// written as "?" (never dropped); @p lossy, when given, tells whether that happened.
QByteArray ToCp1251(QStringView text, bool *lossy = nullptr);

/// True when every character of @p text has a Windows-1251 byte.
bool FitsCp1251(QStringView text);

/// Splits file bytes into lines: CR LF, a lone CR and a lone LF all end a line,
/// and a line end after the last line does not make an empty last line.
QStringList SplitLines(const QString &text);

/// Joins lines with CR LF after each line, the way every file is written.
QString JoinLinesCrLf(const QStringList &lines);

} // namespace spotrel
