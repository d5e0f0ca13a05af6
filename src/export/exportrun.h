// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include "export/exportformat.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

namespace spotrel {

class TUserInteraction;

/// The export settings a run starts from (the main window keeps them).
struct TExportSettings
{
    QString ProDir;          // target folder; relative to the program folder when not absolute
    QString CopyDir;         // folder for a second copy; empty: none
    int TypeIndex = 0;       // index into the export formats
    int FileNameIndex = 0;   // name variant of that format
    bool ClearLists = false; // delete old lists of the same kind before the first new one
    bool ExportNewOnly = false; // skip lists whose start has come
    QString TimeTableFolder; // the database's time-table folder: the target and the copy stay out of it
    TFileArray FadeTypes;    // the entries' settings come from these (empty: the default type alone)
};

/// What a run did.
struct TExportOutcome
{
    int Count = 0;          // lists that the targets hold at the end of the run
    bool TargetMissing = false;
    QString Error;          // why the run stopped: folders that overlap, a list that could not be
                            // read, a template that cannot be used, a write or a copy that failed
    QStringList Written;    // target files written, each once, in the order first written
    QStringList Problems;   // lists left out as the template asks, and why
};

/// Exports time tables into the player's folder. One object per run. The
/// per-target bookkeeping (which targets got their first list, which folders
/// were cleaned) spans the whole run: exporting several time tables cleans each
/// folder once, so a later day never deletes what an earlier day just wrote.
/// The airing file a day's folder holds beside its lists (TDayAirings) fills the
/// airing fields of their spot entries; without one those fields stay empty.
class TExportRun
{
public:
    TExportRun(const TExportFormats &formats, const TExportSettings &settings, const QString &programFolder,
               TUserInteraction &ui);

    /// The moment "export only lists whose time has not yet come" compares with.
    void SetNow(double now) { m_now = now; }

    /// Exports every playlist file below @p timeTableFolder, as a run of its own.
    TExportOutcome ExportTimeTable(const QString &timeTableFolder);

    /// Exports the time tables in order. Stops at a missing target folder
    /// (warning), before anything is touched when the target, the copy folder,
    /// the time-table folder and the exported time tables overlap, and at the
    /// first error. Unless @p automatic, reports "Экспортировано плейлистов: " +
    /// the count at the end.
    TExportOutcome ExportTimeTables(const QStringList &folders, bool automatic);

    /// The target folder T and the copy folder C of the settings.
    QString TargetFolder() const;
    QString CopyFolder() const;

private:
    bool clearOld(const QString &folder, const QString &extension, QString *error);
    bool exportOne(const QString &timeTableFolder, const TExportFormat &format, bool wholeTargets, TExportOutcome &out);
    QString overlapOf(const QStringList &timeTables) const;

    const TExportFormats &m_formats;
    TExportSettings m_settings;
    QString m_programFolder;
    TUserInteraction &m_ui;
    double m_now;
    QSet<QString> m_foldersCleaned;
    QHash<QString, int> m_listsIn; // target file -> lists it holds

};

} // namespace spotrel
