// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include "export/exportformat.h"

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
};

/// What a run did.
struct TExportOutcome
{
    int Count = 0;          // lists exported
    bool TargetMissing = false;
    QString Error;          // a list that could not be read, or a write that failed
    QStringList Written;    // target files written, in order
    QStringList Problems;   // lists read with values left at their defaults
};

/// Exports time tables into the player's folder. One object per run; the
/// per-target bookkeeping (which targets got their first list, which folders
/// were cleaned) starts anew with every time table, as the player expects.
class TExportRun
{
public:
    TExportRun(const TExportFormats &formats, const TExportSettings &settings, const QString &programFolder,
               TUserInteraction &ui);

    /// The moment "export only lists whose time has not yet come" compares with.
    void SetNow(double now) { m_now = now; }

    /// Exports every playlist file below @p timeTableFolder.
    TExportOutcome ExportTimeTable(const QString &timeTableFolder);

    /// Exports the time tables in order and sums the counts; stops at a missing
    /// target folder (warning) or an error. Unless @p automatic, reports
    /// "Экспортировано плейлистов: " + the total at the end.
    TExportOutcome ExportTimeTables(const QStringList &folders, bool automatic);

    /// The target folder T and the copy folder C of the settings.
    QString TargetFolder() const;
    QString CopyFolder() const;

private:
    void clearOld(const QString &folder, const QString &extension);

    const TExportFormats &m_formats;
    TExportSettings m_settings;
    QString m_programFolder;
    TUserInteraction &m_ui;
    double m_now;
    QSet<QString> m_targetsWritten;
    QSet<QString> m_foldersCleaned;
};

} // namespace spotrel
