// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
// "TimeTable.ini" on arbitrary bytes: the reader ends, and a record it read
// with a date is written and read back to the same values.
#include "fuzzfile.h"
#include "scheduling/timetables.h"

#include <QDir>

#include <cstdint>
#include <cstdlib>

using namespace spotrel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QDir().mkpath(fuzz::Folder() + QStringLiteral("tt"));
    const QString file = fuzz::PutInput(QStringLiteral("tt/TimeTable.ini"), data, size);
    QString problem;
    TTimeTableRec record = ReadTimeTableInfo(file, &problem);
    if (record.Date == 0)
        return 0;
    record.Folder = fuzz::Folder() + QStringLiteral("copy/");
    if (!WriteTimeTableInfo(record))
        return 0; // a value this layout cannot hold is refused, not written
    const TTimeTableRec back = ReadTimeTableInfo(record.Folder + QStringLiteral("TimeTable.ini"));
    if (back.Date != record.Date || back.Description != ExpandDescription(record.Description, record.Date).left(128) || back.Section != record.Section
        || back.GridTemplet != record.GridTemplet || back.ListCount != record.ListCount) {
        qWarning("read back as \"%s\" \"%s\" \"%s\" %d from \"%s\" \"%s\" \"%s\" %d", qPrintable(QString::number(back.Description.size()) + QString::fromLatin1(back.Description.toUtf8().toPercentEncoding())),
                 qPrintable(back.Section), qPrintable(back.GridTemplet), back.ListCount, qPrintable(QString::number(record.Description.size()) + QString::fromLatin1(record.Description.toUtf8().toPercentEncoding())),
                 qPrintable(record.Section), qPrintable(record.GridTemplet), record.ListCount);
        std::abort();
    }
    return 0;
}
