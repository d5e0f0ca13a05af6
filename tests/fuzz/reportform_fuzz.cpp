// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
// The report form reader on arbitrary bytes: it ends without a crash, says
// why and where it refused (with the file's name and a line), and what it read
// is written back so that it reads again as the same form.
#include "reports/reportform.h"

#include <cstdint>
#include <cstdlib>

using namespace spotrel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString file = QStringLiteral("fuzz.frf");
    TReportForm form;
    QString error;
    if (!ParseReportForm(bytes, file, &form, &error)) {
        if (!error.startsWith(QStringLiteral("«fuzz.frf», строка ")) || !form.Pages.empty())
            std::abort();
        return 0;
    }
    if (form.Pages.empty() || !error.isEmpty())
        std::abort();
    TReportForm again;
    if (!ParseReportForm(ReportFormBytes(form), file, &again, &error))
        std::abort();
    if (ReportFormBytes(again) != ReportFormBytes(form))
        std::abort();
    return 0;
}
