// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "database/programsettings.h"

#include "database/commonsettings.h"
#include "foundations/passwords.h"
#include "foundations/settingsstore.h"
#include "foundations/valueformat.h"

#include <QFileInfo>

#include <variant>

namespace spotrel {

namespace {

using S = TProgramSettings;

// One stored setting: its key and where it lives in the record.
struct Field
{
    // The key as a UTF-16 literal. It is turned into a QStringView both to test and read the key
    // and to write it.
    const char16_t *key;
    // The alternative held decides how the text is parsed and formatted. A QString TFolderTexts::*
    // reaches into s.Folders. A plain int is not a pointer but an index into
    // ReportsAccess_Checked; the table uses 0 to 5, one for each of its six entries.
    std::variant<bool S::*, int S::*, double S::*, QString S::*, QString TFolderTexts::*, int> member;
};

// Control settings in the order the file has always listed them.
const Field kFields[] = {
    {u"RereadCheck_Checked", &S::RereadCheck_Checked},
    {u"SpravkaDir_Text", &TFolderTexts::Report},
    {u"AdsDir_Text", &TFolderTexts::Ads},
    {u"TimeAutoAdd_Checked", &S::TimeAutoAdd_Checked},
    {u"GroupChk_Checked", &S::GroupChk_Checked},
    {u"MiniBaseDir_Text", &TFolderTexts::MiniBase},
    {u"GroupTree_Width", &S::GroupTree_Width},
    {u"AutoExport_Checked", &S::AutoExport_Checked},
    {u"AutoExportDay_ItemIndex", &S::AutoExportDay_ItemIndex},
    {u"AutoExportInterval_Value", &S::AutoExportInterval_Value},
    {u"AutoExportTime_Time", &S::AutoExportTime_Time},
    {u"AccessChk_Checked", &S::AccessChk_Checked},
    {u"MainPageControl_ActivePage", &S::MainPageControl_ActivePage},
    {u"DoNotAddStart_Checked", &S::DoNotAddStart_Checked},
    {u"DoNotAddStop_Checked", &S::DoNotAddStop_Checked},
    {u"Tax_Advert_Value", &S::Tax_Advert_Value},
    {u"Tax_NDS_Value", &S::Tax_NDS_Value},
    {u"Tax_Sale_Value", &S::Tax_Sale_Value},
    {u"Selector_TabIndex", &S::Selector_TabIndex},
    {u"SectionPanel_Width", &S::SectionPanel_Width},
    {u"GroupPanel_Width", &S::GroupPanel_Width},
    {u"ExportEmpty_Checked", &S::ExportEmpty_Checked},
    {u"PlayerPath_Text", &S::PlayerPath_Text},
    {u"ClearLists_Checked", &S::ClearLists_Checked},
    {u"ProDir_Text", &S::ProDir_Text},
    {u"CopyDir_Text", &S::CopyDir_Text},
    {u"ExportPageControl_ActivePage", &S::ExportPageControl_ActivePage},
    {u"MainAccessCheck_Checked", &S::MainAccessCheck_Checked},
    {u"PasswordEdt_Text", &S::PasswordEdt_Text},
    {u"TimeTableDir_Text", &TFolderTexts::TimeTable},
    {u"ArchiveDir_Text", &TFolderTexts::Archive},
    {u"MAutoExportBase_Checked", &S::MAutoExportBase_Checked},
    {u"MAutoExportConfig_Checked", &S::MAutoExportConfig_Checked},
    {u"ReportPass_Text", &S::ReportPass_Text},
    {u"ReportsAccess1_Checked", 0},
    {u"ReportsAccess2_Checked", 1},
    {u"ReportsAccess3_Checked", 2},
    {u"ReportsAccess4_Checked", 3},
    {u"ReportsAccess5_Checked", 4},
    {u"ReportsAccess6_Checked", 5},
    {u"DoNotEditCards_Chk_Checked", &S::DoNotEditCards_Chk_Checked},
    {u"DoNotEditTimeTable_Chk_Checked", &S::DoNotEditTimeTable_Chk_Checked},
    {u"DoNotRestoreTrashCards_Chk_Checked", &S::DoNotRestoreTrashCards_Chk_Checked},
    {u"DoNotAddCards_Chk_Checked", &S::DoNotAddCards_Chk_Checked},
    {u"DoNotExportTimeTable_Chk_Checked", &S::DoNotExportTimeTable_Chk_Checked},
    {u"DoNotCreateTimeTable_Chk_Checked", &S::DoNotCreateTimeTable_Chk_Checked},
    {u"MAutoCheckForUpdates_Checked", &S::MAutoCheckForUpdates_Checked},
    {u"ViewSortBox_ItemIndexSave", &S::ViewSortBox_ItemIndexSave},
    {u"ExportFullProp_Checked", &S::ExportFullProp_Checked},
    {u"ReportFormDir_Text", &TFolderTexts::ReportForms},
    {u"Check_DisableFileDelete_Checked", &S::Check_DisableFileDelete_Checked},
    {u"Check_TimeTableMarkLock_Checked", &S::Check_TimeTableMarkLock_Checked},
    {u"Check_NewCardCheck_Checked", &S::Check_NewCardCheck_Checked},
    {u"Check_ExportNewOnly_Checked", &S::Check_ExportNewOnly_Checked},
};

// Stored values: text as it stands.
const Field kValues[] = {
    {u"SpotrelVersion", &S::SpotrelVersion},
    {u"ActiveSettings", &S::ActiveSettings},
    {u"JinType", &S::JinType},
    {u"TypeIndex", &S::TypeIndex},
    {u"FileNameIndex", &S::FileNameIndex},
    {u"GroupWidth", &S::GroupWidth},
    {u"SectionWidth", &S::SectionWidth},
};


// Turns a Field into a reference to the storage it names inside s and passes that to visit. This
// lets ReadField and WriteField share one dispatch and differ only in what they do with the value.
template <typename Visitor>
void Visit(TProgramSettings &s, const Field &f, Visitor &&visit)
{
    // The generic lambda is instantiated once per variant alternative, and if constexpr picks the
    // access path at compile time.
    std::visit(
        [&](auto member) {
            using M = decltype(member);
            // For example, {u"ReportsAccess3_Checked", 2} reaches s.ReportsAccess_Checked[2].
            if constexpr (std::is_same_v<M, int>)
                visit(s.ReportsAccess_Checked[size_t(member)]);
            else if constexpr (std::is_same_v<M, QString TFolderTexts::*>)
                visit(s.Folders.*member);
            else
                visit(s.*member);
        },
        f.member);
}

void ReadField(const TIniFile32 &ini, TProgramSettings &s, const Field &f)
{
    const QStringView key(f.key);
    // An absent key returns before anything is touched, so the value already in s (the struct
    // default or an earlier read) survives. A key that is present but empty still goes on to the
    // reader below.
    if (!ini.ValueExists(kMainSettingsSection, key))
        return;
    const QString text = ini.ReadString(kMainSettingsSection, key, QString());
    Visit(s, f, [&](auto &value) {
        using V = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<V, bool>) {
            // An empty text keeps the bool as it was. Any other text is left to TextToBool.
            if (!text.isEmpty())
                value = TextToBool(text);
        } else if constexpr (std::is_same_v<V, int>) {
            // TextToInteger yields a wider integer, so a value outside int, such as 3000000000, is
            // refused and the field keeps its value instead of being narrowed.
            if (const auto n = TextToInteger(text); n && *n >= INT_MIN && *n <= INT_MAX)
                value = int(*n);
        } else if constexpr (std::is_same_v<V, double>) {
            // Written with a decimal point here, but a file edited by hand or
            // by an older version may hold the comma: both are the fraction,
            // never a thousands separator ("0,375" is 09:00, not 375 days).
            if (const auto d = TextToFloat(text))
                value = *d;
        } else {
            // QString fields, including the folder texts and the two passwords, take the stored
            // text exactly, even when it is empty.
            value = text;
        }
    });
}

// Every field is written on each save, whatever its value, under the same key it is read from.
void WriteField(TIniFile32 &ini, TProgramSettings &s, const Field &f)
{
    Visit(s, f, [&](auto &value) {
        using V = std::decay_t<decltype(value)>;
        QString text;
        // Bools go out through BoolToMixedText, the "True"/"False" layout the header names.
        if constexpr (std::is_same_v<V, bool>)
            text = BoolToMixedText(value);
        else if constexpr (std::is_same_v<V, int>)
            text = QString::number(value);
        else if constexpr (std::is_same_v<V, double>)
            text = FloatToText(value, QLatin1Char('.'));
        else
            text = value;
        // The key is always written, replacing any earlier line for it in the section.
        ini.WriteString(kMainSettingsSection, QStringView(f.key), text);
    });
}

} // namespace

// Table fields are read first, then the stored values. ShowCmd and NormPos are not table entries,
// so they are read by hand afterwards.
void RestoreSettings(const TIniFile32 &ini, TProgramSettings &s)
{
    for (const Field &f : kFields)
        ReadField(ini, s, f);
    for (const Field &f : kValues)
        ReadField(ini, s, f);
    // A missing or non-numeric ShowCmd keeps the current value.
    if (const auto show = TextToInteger(ini.ReadString(kMainSettingsSection, u"ShowCmd", QString())))
        s.ShowCmd = int(*show);
    // NormPos replaces the current rectangle only when the text parses to a valid one. A damaged
    // line therefore keeps the default placement.
    if (const QRect pos = NormPosFromText(ini.ReadString(kMainSettingsSection, u"NormPos", QString()));
        pos.isValid())
        s.NormPos = pos;
}

// Needs exactly four comma-separated integers, and spaces around them are trimmed. For example,
// "10, 20, 110, 220" gives a rectangle from (10,20) to (109,219), that is 100 by 200.
QRect NormPosFromText(const QString &text)
{
    const QStringList pos = text.split(u',');
    if (pos.size() != 4)
        return {};
    int v[4] = {};
    bool ok = true;
    // The loop stops at the first part that is not an integer, and ok then rejects the whole text.
    for (int i = 0; i < 4 && ok; ++i)
        v[i] = pos.at(i).trimmed().toInt(&ok);
    // Right must exceed left and bottom must exceed top. So "10,20,10,220" (zero width) reads as
    // an invalid rectangle.
    if (ok && v[2] > v[0] && v[3] > v[1])
        return QRect(QPoint(v[0], v[1]), QPoint(v[2] - 1, v[3] - 1));
    return {};
}

// The inverse of NormPosFromText. QRect's right() and bottom() are inclusive, hence the +1: a
// 100-by-200 rectangle at (10,20) gives "10,20,110,220" and reads back equal.
QString NormPosToText(const QRect &rect)
{
    return QStringLiteral("%1,%2,%3,%4").arg(rect.left()).arg(rect.top()).arg(rect.right() + 1).arg(rect.bottom() + 1);
}

// Changes s before writing: the version is stamped and both passwords are put into their stored
// form. The caller's record keeps these changes even if the file is later not saved.
void SaveSettings(TIniFile32 &ini, TProgramSettings &s)
{
    s.SpotrelVersion = TCommonSettings::BuildVersion();
    // After this the record no longer holds clear text, so anything showing or comparing the
    // passwords after a save sees the stored form.
    s.PasswordEdt_Text = PasswordForStorage(s.PasswordEdt_Text);
    s.ReportPass_Text = PasswordForStorage(s.ReportPass_Text);

    // ShowCmd is always written. NormPos is written only when valid, so an invalid rectangle
    // leaves any NormPos line already in the file as it was.
    ini.WriteString(kMainSettingsSection, u"ShowCmd", QString::number(s.ShowCmd));
    if (s.NormPos.isValid())
        ini.WriteString(kMainSettingsSection, u"NormPos", NormPosToText(s.NormPos));
    for (const Field &f : kFields)
        WriteField(ini, s, f);
    for (const Field &f : kValues)
        WriteField(ini, s, f);
    // Declared long ago and still written with their defaults; nothing reads them.
    ini.WriteString(kMainSettingsSection, u"StartType", QString());
    ini.WriteString(kMainSettingsSection, u"StopType", QString());
    ini.WriteString(kMainSettingsSection, u"AddType", QString());
    ini.WriteString(kMainSettingsSection, u"NumWidth", QStringLiteral("7"));
    ini.WriteString(kMainSettingsSection, u"FirstStart", QStringLiteral("False"));
    ini.WriteString(kMainSettingsSection, u"AutoExportSection", QStringLiteral("0"));
}

// A file that does not exist counts as success and leaves settings untouched (its defaults). Only
// a file that exists but cannot be loaded reports an error.
bool RestoreSettingsFile(const QString &file, TProgramSettings &settings, QString *error)
{
    // isFile is also false for a directory of that name, which is treated like a missing file.
    if (!QFileInfo(file).isFile())
        return true;
    const TIniFile32 ini(file);
    // A non-empty LoadError is the only failure test; error may be null.
    if (!ini.LoadError().isEmpty()) {
        if (error)
            *error = ini.LoadError();
        return false;
    }
    RestoreSettings(ini, settings);
    return true;
}

// Loads the existing file first so that the sections of other windows survive. The settings are
// then written over it and the whole file is saved.
bool SaveSettingsFile(const QString &file, TProgramSettings &settings, QString *error)
{
    TIniFile32 ini(file);
    if (!ini.LoadError().isEmpty()) {
        // The other windows' sections and the language live in the same file:
        // rewriting what could not be read would drop them.
        if (error)
            *error = ini.LoadError();
        return false;
    }
    SaveSettings(ini, settings);
    // Nothing reaches disk before UpdateFile. When it fails, the reason comes from ErrorString,
    // although s has already been changed by SaveSettings.
    const bool ok = ini.UpdateFile();
    if (!ok && error)
        *error = ini.ErrorString();
    return ok;
}

} // namespace spotrel
