// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "cli/clicommand.h"
#include "database/cardbase.h"
#include "foundations/valueformat.h"

#include <QDir>
#include <QFileInfo>

namespace spotrel {
namespace {

// These column ids are used when --columns is not given.
QList<int> DefaultColumns()
{
    return {0, 1, 2, 3, 7, 12};
}

// Each comma part is trimmed and must be an integer from 0 to 20, and one bad part rejects the
// whole list. "0, 2,5" gives {0,2,5}, and repeated ids are kept, so that column prints twice. An
// empty text splits into one empty part, which fails toInt.
std::optional<QList<int>> ParseColumns(const QString &text)
{
    QList<int> columns;
    for (const QString &part : text.split(u',')) {
        bool ok = false;
        const int id = part.trimmed().toInt(&ok);
        if (!ok || id < 0 || id > 20)
            return std::nullopt;
        columns.append(id);
    }
    return columns;
}

// The folders must be set before LoadAllCards runs. problems may be nullptr when the caller
// ignores load problems.
bool LoadCards(TCliRun &run, TCardBase &cards, QStringList *problems)
{
    cards.CardFolder = run.Context.Folders.CardFolder;
    cards.TrashFolder = run.Context.Folders.TrashFolder;
    return LoadAllCards(cards, run.Ui, problems);
}

// The flag and option are taken first, so any argument left over is an error.
int CmdList(TCliRun &run, QStringList args)
{
    const bool trash = TakeFlag(args, QStringLiteral("--trash"));
    QList<int> columns = DefaultColumns();
    if (const auto text = TakeOption(args, QStringLiteral("--columns"))) {
        const auto parsed = ParseColumns(*text);
        if (!parsed)
            return TCliRun::Usage(QStringLiteral("--columns takes column ids 0 to 20 separated by commas"));
        columns = *parsed;
    }
    if (!args.isEmpty())
        return TCliRun::Usage(QStringLiteral("cards list: unknown argument \"%1\"").arg(args.front()));
    TCardBase cards;
    // A false result from LoadAllCards is reported as a cancelled load.
    if (!LoadCards(run, cards, nullptr))
        return TCliRun::Fail(QStringLiteral("loading the cards was cancelled"));
    // --trash lists the trash instead of the base, never both. Each card becomes one tab-joined
    // line in the chosen column order.
    for (const TCardRec &card : trash ? cards.Trash : cards.Base) {
        QStringList cells;
        for (const int id : columns)
            cells.append(CardColumnText(card, id));
        TCliRun::Out(cells.join(u'\t'));
    }
    return kCliOk;
}

// Prints the load problems, then reads every card file in the base and the trash again in full. A
// card that cannot be read prints as file<TAB>error. A card's audio entry that is not an existing
// regular file prints as card<TAB>path. The exit code is a failure if anything at all was printed.
int CmdCheck(TCliRun &run, const QStringList &args)
{
    if (!args.isEmpty())
        return TCliRun::Usage(QStringLiteral("cards check takes no arguments"));
    TCardBase cards;
    QStringList problems;
    if (!LoadCards(run, cards, &problems))
        return TCliRun::Fail(QStringLiteral("loading the cards was cancelled"));
    bool found = !problems.isEmpty();
    for (const QString &problem : problems)
        TCliRun::Out(problem);
    const TCardEnv env = cards.Env();
    for (const TCardRecArray *list : {&cards.Base, &cards.Trash}) {
        for (const TCardRec &header : *list) {
            TCardRec card;
            QString error;
            // The loaded record supplies only the file name, and a fresh TCardRec is filled from
            // disk.
            if (!ReadCard(header.FileName, card, env, &error)) {
                TCliRun::Out(QDir::toNativeSeparators(header.FileName) + u'\t' + error);
                found = true;
                continue;
            }
            for (const TFileItem &file : card.Files) {
                // Path is used when set and TxtFile otherwise. An item with neither is skipped and
                // does not count as missing.
                const QString &path = file.Path.isEmpty() ? file.TxtFile : file.Path;
                if (path.isEmpty() || QFileInfo(path).isFile())
                    continue;
                TCliRun::Out(QDir::toNativeSeparators(card.FileName) + u'\t' + QDir::toNativeSeparators(path));
                found = true;
            }
        }
    }
    return found ? kCliFailed : kCliOk;
}

int CmdOldToTrash(TCliRun &run, const QStringList &given)
{
    QStringList args = given;
    // While the program runs, the refusal's exit code is returned and nothing is moved.
    if (const auto refused = RefuseWhileProgramRuns(run, args))
        return *refused;
    if (!args.isEmpty())
        return TCliRun::Usage(QStringLiteral("cards old-to-trash takes no arguments"));
    TCardBase cards;
    if (!LoadCards(run, cards, nullptr))
        return TCliRun::Fail(QStringLiteral("loading the cards was cancelled"));
    QStringList errors;
    // Cards are judged against today's day number from NowDays.
    const QStringList moved = MoveOldCardsToTrash(cards, NowDays(), &errors);
    for (const QString &line : moved) {
        // Each moved line holds the old and new paths split by a tab, and each half is converted
        // to native separators.
        const qsizetype tab = line.indexOf(u'\t');
        TCliRun::Out(QDir::toNativeSeparators(line.left(tab)) + u'\t'
                     + QDir::toNativeSeparators(line.mid(tab + 1)));
    }
    for (const QString &error : errors)
        TCliRun::Err(QString(error).replace(QStringLiteral("\r\n"), QStringLiteral(" ")));
    return errors.isEmpty() ? kCliOk : kCliFailed;
}

// Dispatches on the first word and passes the remaining words to the subcommand.
int CmdCards(TCliRun &run, const QStringList &args)
{
    if (args.isEmpty())
        return TCliRun::Usage(QStringLiteral("cards needs list, check or old-to-trash"));
    const QString sub = args.front();
    const QStringList rest = args.mid(1);
    if (sub == u"list")
        return CmdList(run, rest);
    if (sub == u"check")
        return CmdCheck(run, rest);
    if (sub == u"old-to-trash")
        return CmdOldToTrash(run, rest);
    return TCliRun::Usage(QStringLiteral("unknown cards command \"%1\"").arg(sub));
}

} // namespace

SPOTREL_CLI_COMMAND(cards, {QStringLiteral("cards"),
                            QStringLiteral("cards list [--trash] [--columns 0,2,5]  one line per card, "
                                           "the column texts tab-separated\n"
                                           "  cards check                 cards that cannot be read and "
                                           "missing audio files, card<TAB>file\n"
                                           "  cards old-to-trash          move cards whose last airing has "
                                           "passed to the trash"),
                            &CmdCards});

} // namespace spotrel
