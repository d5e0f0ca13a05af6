// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "models/windowstate.h"

#include "foundations/settingsstore.h"

namespace spotrel {

// Only keys present in the file are returned. The type of each default picks the reader: Bool,
// QString, or otherwise integer through toInt, so a non-integer default is read as an integer.
TWindowValues ReadWindowValues(const QString &iniFile, const QString &section, const TWindowValues &keys)
{
    TWindowValues found;
    if (iniFile.isEmpty())
        return found;
    const TIniFile32 ini(iniFile);
    // A file that exists but failed to load gives no values, so the window keeps its own defaults.
    if (!ini.LoadError().isEmpty())
        return found;
    for (const auto &[key, def] : keys) {
        if (!ini.ValueExists(section, key))
            continue;
        if (def.typeId() == QMetaType::Bool)
            found.append({key, ini.ReadBool(section, key, def.toBool())});
        else if (def.typeId() == QMetaType::QString)
            found.append({key, ini.ReadString(section, key, def.toString())});
        else
            found.append({key, ini.ReadInteger(section, key, def.toInt())});
    }
    return found;
}

bool WriteWindowValues(const QString &iniFile, const QString &section, const TWindowValues &values)
{
    if (iniFile.isEmpty())
        return false;
    TIniFile32 ini(iniFile);
    // Checked before anything is written: writing back a file that failed to load would leave only
    // these keys in it.
    if (!ini.LoadError().isEmpty())
        return false;
    for (const auto &[key, value] : values) {
        if (value.typeId() == QMetaType::Bool)
            ini.WriteBool(section, key, value.toBool());
        else if (value.typeId() == QMetaType::QString)
            ini.WriteString(section, key, value.toString());
        else
            ini.WriteInteger(section, key, value.toInt());
    }
    // Nothing reaches the disk before this call, and its result is the function's answer.
    return ini.UpdateFile();
}

} // namespace spotrel
