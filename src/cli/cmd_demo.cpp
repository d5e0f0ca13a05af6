// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
// spotrel-cli demo DIR: a complete demonstration installation, so that a new user
// sees a living base at the first start.
#include "cli/clicommand.h"
#include "foundations/storedpath.h"
#include "scheduling/demobase.h"

#include <QCoreApplication>
#include <QDir>

namespace spotrel {
namespace {

// The context is unused. The card count defaults to 200, and --cards must lie from 1 to 100000.
int Run(TCliRun &, const QStringList &given)
{
    QStringList args = given;
    int cardCount = 200;
    if (const auto n = TakeOption(args, QStringLiteral("--cards"))) {
        bool ok = false;
        cardCount = n->toInt(&ok);
        if (!ok || cardCount < 1 || cardCount > 100000)
            return TCliRun::Usage(QStringLiteral("--cards takes a number from 1 to 100000"));
    }
    // The single DIR is checked after --cards is taken out, so "demo --cards 5 X" works.
    if (args.size() != 1)
        return TCliRun::Usage(QStringLiteral("demo DIR [--cards N]"));
    QStringList errors;
    const QString dir = QDir::current().absoluteFilePath(args.at(0));
    // Export formats come from the ExportFormats folder beside the executable. Success is judged
    // only by whether errors is still empty.
    MakeDemoBase(dir, cardCount, QCoreApplication::applicationDirPath() + QStringLiteral("/ExportFormats/"), &errors);
    for (const QString &e : errors)
        TCliRun::Err(QStringLiteral("spotrel-cli: ") + e);
    if (!errors.isEmpty())
        return kCliFailed;
    TCliRun::Out(QStringLiteral("A demonstration base is ready in %1: %2 cards, 30 clients, 48 blocks a day.")
                     .arg(QDir::toNativeSeparators(WithTrailingSeparator(dir)))
                     .arg(cardCount));
    return kCliOk;
}
} // namespace

SPOTREL_CLI_COMMAND(demo, {QStringLiteral("demo"),
                           QStringLiteral("demo DIR [--cards N]        make a demonstration installation in DIR"),
                           &Run, true});

} // namespace spotrel
