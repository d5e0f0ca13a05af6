// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
// "DefFades.ini" on arbitrary lines: the first type is always there, and the
// lines written for the types read back to as many types with the same names.
#include "foundations/settingsstore.h"
#include "playlists/fadetypes.h"

#include <cstdint>
#include <cstdlib>

using namespace spotrel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    TSPStringList lines;
    lines.SetFromBytes(bytes);
    TFileArray types;
    ParseFadeTypes(lines, QStringLiteral("DefFades.ini"), types);
    if (types.isEmpty())
        std::abort();
    TFileArray back;
    ParseFadeTypes(FadeTypesLines(types), QStringLiteral("DefFades.ini"), back);
    if (back.size() != types.size())
        std::abort();
    for (qsizetype i = 0; i < types.size(); ++i)
        if (back.at(i).Title != types.at(i).Title)
            std::abort();
    return 0;
}
