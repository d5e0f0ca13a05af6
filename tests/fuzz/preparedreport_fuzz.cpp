// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
// The prepared report reader on arbitrary bytes: it ends without a crash or a
// huge allocation, refuses damage by the file's name, and what it read is
// written back so that it reads again.
#include "reports/preparedreport.h"

#include <cstdint>
#include <cstdlib>

using namespace spotrel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    TPreparedReport report;
    QString error;
    if (!ParsePreparedReport(bytes, QStringLiteral("fuzz.srp"), &report, &error)) {
        if (!error.startsWith(QStringLiteral("\"fuzz.srp\": ")) || !report.Pages.empty())
            std::abort();
        return 0;
    }
    TPreparedReport again;
    if (!ParsePreparedReport(PreparedReportBytes(report), QStringLiteral("fuzz.srp"), &again, &error))
        std::abort();
    return 0;
}
