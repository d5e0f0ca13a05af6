// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace spotrel {

/// What the program's command line says. Parameters have the form name=value,
/// the name written with "/" or "\" in front and matched without regard to case;
/// double quotes in the value are removed.
struct TCommandLine
{
    QString Data;                        // "Data": the common data folder
    std::optional<int> DelayMs;          // "Delay": wait before anything else
    std::optional<qint64> RestartOf;     // "restart <id>": the instance to wait for
};

/// Parses the arguments after the program name.
TCommandLine ParseCommandLine(const QStringList &arguments);

/// The value of parameter @p name, or nullopt when it is not given.
std::optional<QString> FindParameter(const QStringList &arguments, QStringView name);

/// Whether the process @p pid still runs.
bool ProcessExists(qint64 pid);

/// Waits, letting events run every 100 ms, while @p stillThere answers true.
/// Returns at once when it is false to begin with.
void WaitWhile(const std::function<bool()> &stillThere);

/// Waits @p ms milliseconds, letting events run every 100 ms.
void DelayWithEvents(int ms);

} // namespace spotrel
