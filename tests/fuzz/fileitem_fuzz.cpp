// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
// The entry reader on arbitrary lines, then a write and read-back: once an entry has
// been through the writer, writing what is read back must give the same lines again.
#include "foundations/settingsstore.h"
#include "listenv.h"
#include "foundations/textcodec.h"
#include "playlists/fadetypes.h"
#include "playlists/fileitem.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

const QString kBase = QStringLiteral("/fuzz/Lists/a.fpl");

// The default type and one more, so that names in the input can select either.
const spotrel::TFileArray &FuzzTypes()
{
    static const spotrel::TFileArray types = [] {
        spotrel::TFileArray t = PlainFadeTypes();
        spotrel::TFileItem soft;
        spotrel::InitFileItem(soft);
        soft.FilePropType = QStringLiteral("Soft");
        soft.Settings.InLength = 2.5f;
        t.append(soft);
        return t;
    }();
    return types;
}

spotrel::TFileItem Read(const QStringList &lines)
{
    spotrel::TFileItem item;
    spotrel::InitFileItem(item);
    for (const QString &line : lines) {
        const spotrel::NameValue kv = spotrel::SplitNameValue(line);
        QString error;
        spotrel::ApplyFileItemKey(item, kv.name, kv.value, kBase, &error);
    }
    spotrel::FinishFileItem(item, FuzzTypes());
    return item;
}

spotrel::TSPStringList Write(const spotrel::TFileItem &item)
{
    spotrel::TSPStringList lines;
    spotrel::WriteFileItem(lines, kBase, item);
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const spotrel::TFileItem first = Read(spotrel::SplitLines(spotrel::FromCp1251(bytes)));
    const spotrel::TSPStringList once = Write(first);
    const spotrel::TSPStringList twice = Write(Read(once));
    const spotrel::TSPStringList thrice = Write(Read(twice));
    if (twice != thrice) {
        for (qsizetype i = 0; i < std::min(twice.size(), thrice.size()); ++i)
            if (twice.at(i) != thrice.at(i))
                std::fprintf(stderr, "line %lld: \"%s\" became \"%s\"\n", static_cast<long long>(i),
                             qPrintable(twice.at(i)), qPrintable(thrice.at(i)));
        std::abort();
    }
    return 0;
}
