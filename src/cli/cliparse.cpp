// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "cli/cliparse.h"

#include "foundations/valueformat.h"

#include <QDate>

namespace spotrel {

std::optional<double> ParseCliDate(const QString &text)
{
    // The ISO form is tried on the trimmed text. Anything else goes to the program's own date text
    // reading, which covers "dd.mm.yyyy".
    const QDate iso = QDate::fromString(text.trimmed(), QStringLiteral("yyyy-MM-dd"));
    if (iso.isValid())
        return DateToDays(iso);
    return TextToDate(text);
}

std::optional<TPeriodArgs> TakePeriodArgs(QStringList &args, const QString &command, int *exitCode)
{
    // All four options are taken before the leftover check below, so any argument that remains is
    // one this command does not know.
    const auto from = TakeOption(args, QStringLiteral("--from"));
    const auto to = TakeOption(args, QStringLiteral("--to"));
    const auto templet = TakeOption(args, QStringLiteral("--template"));
    const auto section = TakeOption(args, QStringLiteral("--section"));
    // Every usage error prints through TCliRun::Usage, stores its exit code in *exitCode, and
    // yields nullopt.
    const auto usage = [&](const QString &message) -> std::optional<TPeriodArgs> {
        *exitCode = TCliRun::Usage(command + QStringLiteral(": ") + message);
        return std::nullopt;
    };
    if (!args.isEmpty())
        return usage(QStringLiteral("unexpected '%1'").arg(args.first()));
    if (!from || !to)
        return usage(QStringLiteral("needs --from DATE and --to DATE"));
    const auto start = ParseCliDate(*from);
    const auto stop = ParseCliDate(*to);
    if (!start || !stop)
        return usage(QStringLiteral("dates are dd.mm.yyyy or yyyy-mm-dd"));
    TPeriodArgs p;
    p.Start = *start;
    p.Stop = *stop;
    p.Template = templet.value_or(QString());
    // Template is empty both for "--template=" and for no option at all; TemplateGiven tells the
    // two apart.
    p.TemplateGiven = templet.has_value();
    if (section)
        p.Section = *section;
    return p;
}

} // namespace spotrel
