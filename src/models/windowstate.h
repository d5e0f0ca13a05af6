// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

namespace spotrel {

/// What a window keeps of itself in its section of the program settings file
/// ("Left", "Top", a scale, a check box, a folder): integers, booleans and texts by key.
using TWindowValues = QList<QPair<QString, QVariant>>;

/// The values of @p keys found in @p section of @p iniFile, in the order asked;
/// a missing key, or a file that is missing or unreadable, gives no value. The
/// type of each default in @p keys says how the value is read (int, bool or QString).
TWindowValues ReadWindowValues(const QString &iniFile, const QString &section, const TWindowValues &keys);

/// Writes @p values into @p section of @p iniFile, the rest of the file kept. An
/// unreadable file is left alone (the few keys of one window must not replace
/// it). False when nothing could be written.
bool WriteWindowValues(const QString &iniFile, const QString &section, const TWindowValues &values);

} // namespace spotrel
