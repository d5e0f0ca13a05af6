// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
// The "DATA" text reader of MP3 tags on arbitrary text. A text that was read must
// write back to a text that writes back unchanged.
#include "foundations/textcodec.h"
#include "playlists/mp3tags.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString text = spotrel::FromCp1251(bytes);
    for (bool marks : {false, true}) {
        spotrel::TFileItem item;
        spotrel::InitFileItem(item);
        if (!spotrel::ApplyTagDataText(text, item, marks))
            continue;
        const QString once = spotrel::TagDataText(item, marks);
        spotrel::TFileItem back;
        spotrel::InitFileItem(back);
        if (!spotrel::ApplyTagDataText(once, back, marks))
            std::abort();
        const QString twice = spotrel::TagDataText(back, marks);
        if (once != twice) {
            std::fprintf(stderr, "\"%s\" became \"%s\"\n", qPrintable(once), qPrintable(twice));
            std::abort();
        }
    }
    return 0;
}
