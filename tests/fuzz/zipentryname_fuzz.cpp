// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
// Entry names of a restored zip, read as UTF-8 and as Windows-1251: a name the
// check lets through stays inside the folder it is unpacked into, however its
// separators are read.
#include "database/archives.h"
#include "foundations/textcodec.h"

#include <QDir>

#include <cstdint>
#include <cstdlib>

using namespace spotrel;

namespace {

void Check(const QString &name)
{
    if (!IsSafeEntryName(name))
        return;
    static const QString base = QStringLiteral("/base/folder");
    for (const QString &form : {name, QString(name).replace(u'\\', u'/')}) {
        const QString joined = QDir::cleanPath(base + u'/' + form);
        if (!joined.startsWith(base + u'/') || joined.contains(QChar(0)))
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    Check(QString::fromUtf8(bytes));
    Check(FromCp1251(bytes));
    return 0;
}
