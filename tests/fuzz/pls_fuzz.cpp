// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
// The PLS reader on arbitrary bytes: never more entries than "File" lines, every
// entry names something and carries a usable length and a title within its field.
#include "playlists/foreignlists.h"

#include <QString>

#include <cmath>
#include <cstdint>
#include <cstdlib>

using namespace spotrel;

namespace {

QString NoTitle(const QString &)
{
    return QString();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString list = QStringLiteral("/fuzz/lists/in.pls");
    TFileItem proto;
    InitFileItem(proto);
    proto.Path = list;
    const TFileArray entries = ParsePls(bytes, list, proto, NoTitle);
    if (entries.size() > bytes.count("File"))
        std::abort();
    for (const TFileItem &e : entries) {
        if (e.Path.isEmpty() || !std::isfinite(e.Time) || e.Time < 0
            || e.Title.size() > kFileTitleMax)
            std::abort();
    }
    return 0;
}
