// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
// The ".pro" reader on arbitrary bytes, then a write and a second read: the count
// agrees with the entries, and what was written reads back to as many entries with
// the same description.
#include "playlists/prolist.h"
#include "listenv.h"

#include <QString>

#include <cstdint>
#include <cstdlib>

using namespace spotrel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString file = QStringLiteral("/fuzz/base/1.pro");
    TProListRec rec;
    ParseProList(bytes, file, rec, PlainFadeTypes());
    if (rec.Count != rec.Files.size() || rec.Description.size() > kProListDescriptionMax)
        std::abort();

    TProListRec back;
    ParseProList(ProListLines(file, rec).ToBytes(), file, back, PlainFadeTypes());
    if (back.Files.size() != rec.Files.size() || back.Description != rec.Description.trimmed())
        std::abort();
    return 0;
}
