// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "cli/clicommand.h"

#include "foundations/timetext.h"
#include "playlists/fadetypes.h"
#include "playlists/playlist.h"

#include <QDir>
#include <QFileInfo>

namespace spotrel {
namespace {

// The planned start of each entry follows the list's own timing: entries play one
// after another from the start time, each for its effective length (its length less
// the fade-in start and the mix into the next one).
int ShowPlayList(const QString &file, const TPlayListEnv &env)
{
    if (!QFileInfo(file).isFile())
        return TCliRun::Fail(QStringLiteral("no playlist file \"%1\"").arg(QDir::toNativeSeparators(file)));
    TPlayListRec rec;
    QString error;
    const bool ok = ReadPlayList(file, rec, env, &error);

    const QStringList header = PlayListHeaderLines(file, rec);
    TCliRun::Out(QStringLiteral("Version=%1").arg(GetPlayListVersion(file)));
    for (const QString &line : header.mid(2))
        TCliRun::Out(line);

    double start = rec.StartTime;
    for (qsizetype i = 0; i < rec.Files.size(); ++i) {
        const TFileItem &item = rec.Files.at(i);
        const QString path = item.Path.isEmpty() ? item.TxtFile : item.Path;
        TCliRun::Out(QString::number(i + 1) + u'\t' + TimeText(start) + u'\t' + DurationText(item.Time, 1)
                     + u'\t' + item.Title + u'\t' + QDir::toNativeSeparators(path));
        start += EffectiveLength(item);
    }
    if (!ok)
        return TCliRun::Fail(error);
    return kCliOk;
}

int CmdPlayList(TCliRun &run, const QStringList &args)
{
    if (args.size() != 2 || args.at(0) != u"show")
        return TCliRun::Usage(QStringLiteral("playlist takes: show FILE"));
    // The week days of lists in week-day folders and the fade types of the entries
    // come from the loaded base.
    TFileArray fadeTypes;
    QString fadeError;
    if (!LoadFadeTypes(run.Context.Files.DefFades, fadeTypes, &fadeError))
        TCliRun::Err(QStringLiteral("spotrel-cli: ") + fadeError);
    return ShowPlayList(QFileInfo(args.at(1)).absoluteFilePath(),
                        TPlayListEnv{fadeTypes, run.Context.Folders.TimeTableFolder});
}

} // namespace

SPOTREL_CLI_COMMAND(playlist, {QStringLiteral("playlist"),
                               QStringLiteral("playlist show FILE          header name=value lines, then "
                                              "number<TAB>planned start<TAB>length<TAB>title<TAB>path per entry"),
                               &CmdPlayList});

} // namespace spotrel
