// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include <QString>
#include <QStringList>

namespace spotrel {

/// The program's own housekeeping: its data folder C (error log, scratch files,
/// a second copy of the default settings), names and file masks. One object for
/// the whole run, created before the folder table.
class TCommonSettings
{
public:
    /// Fills every field. @p dataParameter is the command line's "Data" value
    /// (empty when not given). The common temporary folder is emptied and the
    /// default settings are copied into C + "Ini/" where missing; when such a copy
    /// fails, or the "Data" folder cannot exist on this system, Error() says so and
    /// start-up must stop.
    TCommonSettings(const QString &programFolder, const QString &executableName,
                    const QString &dataParameter);

    double StartTime = 0;
    QString ProgramFolder;         // P
    QString ExeName;               // E: the executable's name without extension
    QString ProductName;           // "SPOTREL"
    QString Version;               // "%d.%d.%d.%d"
    QString DefaultSettingsFolder; // P + "Ini_Def/"
    QString DataFolder;            // C
    QString DataIniFolder;         // C + "Ini/"
    QString TempFolder;            // C + "Temp/"
    QString LanguageFolder;        // P + "Language/"
    QString IniFile;               // C + "Ini/" + E + ".ini"
    QString SettingsIniFile;       // C + "Ini/" + E + "_Settings.ini"
    QString ColumnsIniFile;        // C + "Ini/" + E + "_Columns.ini"
    QString WhatsNewFile;          // P + "WhatsNew.txt"
    QString HelpFile;              // P + E + ".chm"

    // File masks, ";"-separated.
    QString HtmlMask = QStringLiteral("*.html;*.htm");
    QString M3uMask = QStringLiteral("*.m3u");
    QString AudioMask = QStringLiteral("*.mp3;*.wav;*.wma;*.wmf;*.voc;*.mid;*.au;*.ogg;*.aif;*.cda;*.asf;*.ape");
    QString PlayerMask = QStringLiteral("*.mpl;*.jpl;*.ppl;*.npl;*.fpl;*.hpl");
    QString ProMask = QStringLiteral("*.pro");
    QString TextMask = QStringLiteral("*.txt;*.doc;*.rtf");
    QString WinampMask = QStringLiteral("*.pls;*.m3u");

    /// Empty when the object was set up; otherwise the message of the failure.
    const QString &Error() const { return m_error; }

    /// The error log kept by the error reporter: C + E + "-error.log".
    QString ErrorLogFile() const { return DataFolder + ExeName + QStringLiteral("-error.log"); }

    /// File-dialog filters ("caption|mask"), captions from the translation table.
    QString FilterAll() const;
    QString FilterPlaylists() const;
    QString FilterHtml() const;
    QString FilterM3u() const;
    QString FilterPlayerLists() const;
    QString FilterMusic() const;
    QString FilterPro() const;
    QString FilterText() const;
    QString FilterWinamp() const;
    QString FilterCombined() const;

    /// The version of this build, "%d.%d.%d.%d".
    static QString BuildVersion();

private:
    QString m_error;
};

} // namespace spotrel
