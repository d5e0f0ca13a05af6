// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "cli/cliparse.h"

#include "foundations/valueformat.h"

#include <QDate>

namespace spotrel {

std::optional<double> ParseCliDate(const QString &text)
{
    const QDate iso = QDate::fromString(text.trimmed(), QStringLiteral("yyyy-MM-dd"));
    if (iso.isValid())
        return DateToDays(iso);
    return TextToDate(text);
}

} // namespace spotrel
