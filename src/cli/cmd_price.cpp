// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "cli/clicommand.h"
#include "database/cardfile.h"
#include "foundations/valueformat.h"
#include "scheduling/blocks.h"
#include "scheduling/price.h"

#include <QDir>
#include <QFileInfo>

namespace spotrel {
namespace {

// A card named on the command line: as given (against the current folder), else
// inside the card folder, so "spot.card" works from anywhere.
QString CardPath(const TProgramContext &context, const QString &given)
{
    // The current folder wins: if a file of that name exists there it is used even when the card
    // folder holds one too, and with no card folder set the current-folder path is returned
    // without any check.
    const QString here = QDir::current().absoluteFilePath(given);
    if (QFileInfo(here).isFile() || context.Cards.CardFolder.isEmpty())
        return here;
    // When neither place holds the file, the current-folder path is returned, so the later read
    // error names the path the user typed, e.g. "spot.card" missing in both gives "<current
    // folder>/spot.card".
    const QString inBase = QDir(context.Cards.CardFolder).absoluteFilePath(given);
    return QFileInfo(inBase).isFile() ? inBase : here;
}

// For each card argument it reads the card, prices it from the blocks, the price lists and the tax
// rates, prints one tab-separated line and, with --write, saves the card; a failing card marks the
// exit code as failed but the remaining cards still run.
int CmdPrice(TCliRun &run, const QStringList &given)
{
    QStringList args = given;
    // TakeFlag removes --write wherever it stands, so the remaining arguments are card names only.
    const bool write = TakeFlag(args, QStringLiteral("--write"));
    if (write) {
        // Only writing is refused while the program runs; plain pricing only reads and prints.
        if (const auto refused = RefuseWhileProgramRuns(run, args))
            return *refused;
    }
    // This runs after --write is removed, so any other "--" word, such as --force left over or a
    // misspelt flag, ends as a usage error.
    if (args.isEmpty() || std::any_of(args.cbegin(), args.cend(),
                                      [](const QString &a) { return a.startsWith(u"--"); }))
        return TCliRun::Usage(QStringLiteral("price CARDFILE... [--write]"));

    TProgramContext &c = run.Context;
    TBlockRecArray blocks;
    QStringList problems;
    // Block files that cannot be read are reported but do not stop the command; pricing uses
    // whatever blocks were loaded.
    LoadBlocks(c.Files.BlockSettings, blocks, &problems);
    for (const QString &problem : problems)
        TCliRun::Err(problem);
    const TTaxRates rates = TaxRatesOf(c.Settings);
    const TCardEnv env = c.Cards.Env();

    int result = kCliOk;
    for (const QString &arg : args) {
        const QString file = CardPath(c, arg);
        TCardRec card;
        QString error;
        // ReadCard can fail without an error text; then a generic message naming the file is used
        // instead.
        if (!ReadCard(file, card, env, &error)) {
            TCliRun::Err(QStringLiteral("spotrel-cli: ")
                         + (error.isEmpty() ? QStringLiteral("\"%1\" is not a card")
                                                  .arg(QDir::toNativeSeparators(file))
                                            : error));
            result = kCliFailed;
            continue;
        }
        CalculatePrice(card, blocks, c.Lists.Prices, rates);
        // Only a warning: the price line is still printed and, with --write, the card is still
        // saved.
        if (DiscountExceedsPrice(card))
            TCliRun::Err(QStringLiteral("spotrel-cli: \"%1\": the discount %2%3 exceeds the airing price %4; "
                                        "the price after discount is 0")
                             .arg(QDir::toNativeSeparators(file), FloatToText(card.TotalDisc),
                                  card.DiscPercent ? QStringLiteral("%") : QString(), FloatToText(card.Price)));
        TCliRun::Out(QStringList{QDir::toNativeSeparators(file),
                                 QStringLiteral("Price=") + FloatToText(card.Price),
                                 QStringLiteral("PriceDisc=") + FloatToText(card.PriceDisc),
                                 QStringLiteral("Tax=") + FloatToText(card.Tax),
                                 QStringLiteral("Tax2=") + FloatToText(card.Tax2),
                                 QStringLiteral("Tax3=") + FloatToText(card.Tax3),
                                 QStringLiteral("Total=") + FloatToText(card.Total)}
                         .join(u'\t'));
        // The values are printed before writing, so the output shows the computed price even when
        // saving the card fails.
        if (write && !WriteCard(file, card, &error)) {
            TCliRun::Err(QStringLiteral("spotrel-cli: ") + error);
            result = kCliFailed;
        }
    }
    return result;
}

} // namespace

SPOTREL_CLI_COMMAND(price, {QStringLiteral("price"),
                            QStringLiteral("price CARDFILE... [--write]   airing price, discount, taxes "
                                           "and total from the media plan and the tariffs"),
                            &CmdPrice});

} // namespace spotrel
