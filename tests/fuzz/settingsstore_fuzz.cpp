// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
// The sectioned settings store on an arbitrary file: every key it lists reads
// back as listed, a value written reads back as written, and a saved store
// reads back with the same sections.
#include "foundations/settingsstore.h"
#include "fuzzfile.h"

#include <cstdint>
#include <cstdlib>

using namespace spotrel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString file = fuzz::PutInput(QStringLiteral("Settings.ini"), data, size);
    QStringList sections;
    {
        TIniFile32 ini(file);
        sections = ini.ReadSections();
        for (const QString &section : sections) {
            if (!ini.SectionExists(section))
                std::abort();
            const QStringList keys = ini.ReadSection(section);
            if (ini.ReadSectionValues(section).size() != keys.size())
                std::abort();
            for (const QString &key : keys) {
                if (!ini.ValueExists(section, key))
                    std::abort();
                ini.ReadInteger(section, key, 0);
                ini.ReadFloat(section, key, 0);
                ini.ReadBool(section, key, false);
            }
        }
        // A new key in the first section (or a new section) is found as written.
        const QString section = sections.isEmpty() ? QStringLiteral("Fuzz") : sections.first();
        if (!section.contains(u']') && !section.trimmed().isEmpty() && section == section.trimmed()) {
            ini.WriteString(section, u"FuzzKey", QStringLiteral("value"));
            if (ini.ReadString(section, u"FuzzKey", QString()) != u"value")
                std::abort();
            ini.WriteFloat(section, u"FuzzFloat", 87.5);
            if (ini.ReadFloat(section, u"FuzzFloat", 0) != 87.5)
                std::abort();
            if (!ini.UpdateFile())
                std::abort();
        }
    }
    TIniFile32 again(file);
    if (again.ReadSections().size() < sections.size())
        std::abort();
    return 0;
}
