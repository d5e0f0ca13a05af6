// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include "database/folders.h"

#include <QRect>
#include <QString>

#include <array>

namespace spotrel {

class TIniFile32;

/// The main window's settings as kept in "SpotrelSet.ini" section [Spotrel].
/// Each control setting is stored under control name + "_" + property name,
/// with "True"/"False" and a decimal point, the layout the window's form-state
/// store has always written; the stored values follow under their own names.
struct TProgramSettings
{
    // Playlist assembly and cards
    bool RereadCheck_Checked = false;
    bool TimeAutoAdd_Checked = false;
    bool GroupChk_Checked = false;
    bool DoNotAddStart_Checked = false;
    bool DoNotAddStop_Checked = false;
    bool ExportEmpty_Checked = false;
    bool ExportFullProp_Checked = false;
    bool Check_TimeTableMarkLock_Checked = false;
    bool Check_NewCardCheck_Checked = true;

    // Folders, relative to S (filled with the defaults' relative forms at start-up)
    TFolderTexts Folders;
    QString PlayerPath_Text;

    // Layout
    int GroupTree_Width = 130;
    int SectionPanel_Width = 130;
    int GroupPanel_Width = 130;
    QString MainPageControl_ActivePage = QStringLiteral("CardsSheet");
    QString ExportPageControl_ActivePage = QStringLiteral("ExportTimeTableSheet");
    int Selector_TabIndex = 0;
    int ViewSortBox_ItemIndexSave = 0;

    // Automatic export
    bool AutoExport_Checked = false;
    int AutoExportDay_ItemIndex = 0;
    int AutoExportInterval_Value = 1;
    double AutoExportTime_Time = 0;

    // Taxes, percent
    double Tax_Advert_Value = 0;
    double Tax_NDS_Value = 0;
    double Tax_Sale_Value = 0;

    // Export
    bool ClearLists_Checked = false;
    bool Check_ExportNewOnly_Checked = false; // export only lists whose time has not yet come
    QString ProDir_Text = QStringLiteral("c:\\Program Files\\Voxdale\\Castrel\\List\\");
    QString CopyDir_Text;

    // Access. The two passwords hold Argon2id hashes (or, read from an old file,
    // clear text that is hashed at the next save); never show them.
    bool AccessChk_Checked = false;
    bool MainAccessCheck_Checked = false;
    QString PasswordEdt_Text;
    QString ReportPass_Text;
    std::array<bool, 6> ReportsAccess_Checked = {};
    bool DoNotEditCards_Chk_Checked = false;
    bool DoNotEditTimeTable_Chk_Checked = false;
    bool DoNotRestoreTrashCards_Chk_Checked = false;
    bool DoNotAddCards_Chk_Checked = false;
    bool DoNotExportTimeTable_Chk_Checked = false;
    bool DoNotCreateTimeTable_Chk_Checked = false;
    bool Check_DisableFileDelete_Checked = false;

    // Archives and updates
    bool MAutoExportBase_Checked = false;
    bool MAutoExportConfig_Checked = false;
    bool MAutoCheckForUpdates_Checked = false;

    // Stored values
    QString SpotrelVersion;
    int ActiveSettings = 0;
    QString JinType = QStringLiteral("0");
    int TypeIndex = 0;
    int FileNameIndex = 0;
    int GroupWidth = 0;
    int SectionWidth = 0;

    // Window placement: "ShowCmd" (3 = maximised) and "NormPos" (left,top,right,bottom).
    int ShowCmd = 1;
    QRect NormPos;
};

/// The section the main window keeps its settings in.
inline constexpr QStringView kMainSettingsSection = u"Spotrel";

/// Reads [Spotrel] of @p ini into @p settings; absent keys keep the values already
/// in @p settings (the defaults). Unreadable numbers keep them too.
void RestoreSettings(const TIniFile32 &ini, TProgramSettings &settings);

/// Writes every setting into [Spotrel] of @p ini (the caller saves the file).
/// Clear-text passwords are replaced by their hashes; "SpotrelVersion" is
/// set to this build's version.
void SaveSettings(TIniFile32 &ini, TProgramSettings &settings);

/// A window's place as "NormPos" stores it: "left,top,right,bottom", right and
/// bottom exclusive. Anything else reads as an invalid rectangle.
QRect NormPosFromText(const QString &text);
QString NormPosToText(const QRect &rect);

/// Reads, or writes and saves, the program settings file.
bool RestoreSettingsFile(const QString &file, TProgramSettings &settings, QString *error = nullptr);
bool SaveSettingsFile(const QString &file, TProgramSettings &settings, QString *error = nullptr);

} // namespace spotrel
