// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
// The player playlist reader on arbitrary bytes, then a write and read-back: once a
// list has been through the writer, writing what is read back must give the same
// lines again.
#include "foundations/settingsstore.h"
#include "listenv.h"
#include "playlists/playlist.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString fileName = QStringLiteral("/fuzz/TimeTable/list.jpl");
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));

    spotrel::TPlayListRec first;
    QString error;
    spotrel::ParsePlayList(bytes, fileName, first, spotrel::TPlayListParts::All, ListEnv(), &error);
    spotrel::TPlayListRec header;
    spotrel::ParsePlayList(bytes, fileName, header, spotrel::TPlayListParts::Header, ListEnv(), &error);
    if (header.Description != first.Description || !header.Files.isEmpty())
        std::abort();

    // The first write may still change what the input held (cut texts keep a
    // trailing blank that the reader trims); from the second on nothing may change.
    const spotrel::TSPStringList once(spotrel::PlayListLines(fileName, first, QString()));
    spotrel::TPlayListRec second;
    spotrel::ParsePlayList(once.ToBytes(), fileName, second, spotrel::TPlayListParts::All, ListEnv());
    const spotrel::TSPStringList twice(spotrel::PlayListLines(fileName, second, QString()));
    spotrel::TPlayListRec third;
    spotrel::ParsePlayList(twice.ToBytes(), fileName, third, spotrel::TPlayListParts::All, ListEnv());
    const spotrel::TSPStringList thrice(spotrel::PlayListLines(fileName, third, QString()));
    if (twice != thrice) {
        for (qsizetype i = 0; i < std::min(twice.size(), thrice.size()); ++i)
            if (twice.at(i) != thrice.at(i))
                std::fprintf(stderr, "line %lld:\n  %s\n  %s\n", static_cast<long long>(i),
                             twice.at(i).toUtf8().constData(), thrice.at(i).toUtf8().constData());
        std::abort();
    }
    return 0;
}
