// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
// The M3U reader on arbitrary bytes: every entry must name something, carry a
// usable length and a title within its field; writing the entries and reading
// them again must give the same files and lengths.
#include "playlists/foreignlists.h"

#include <QDir>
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
    const QString list = QStringLiteral("/fuzz/lists/in.m3u");
    TFileItem proto;
    InitFileItem(proto);
    proto.Path = list;
    const TFileArray entries = ParseM3U(bytes, list, proto, NoTitle);
    for (const TFileItem &e : entries) {
        if (e.Path.isEmpty() || !std::isfinite(e.Time) || e.Time < 0
            || e.Title.size() > kFileTitleMax)
            std::abort();
    }

    TSPStringList lines;
    if (!M3ULines(list, entries, lines))
        return 0;
    const TFileArray back = ParseM3U(lines.ToBytes(), list, proto, NoTitle);
    if (back.size() != entries.size())
        std::abort();
    for (qsizetype i = 0; i < back.size(); ++i) {
        // A path may come back tidied ("a//" as "a/"): it must name the same file.
        if (QDir::cleanPath(back[i].Path) != QDir::cleanPath(entries[i].Path)
            || back[i].Time != entries[i].Time)
            std::abort();
    }
    return 0;
}
