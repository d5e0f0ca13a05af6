// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "database/commonsettings.h"

#include "foundations/storedpath.h"
#include "foundations/translation.h"
#include "foundations/valueformat.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>

namespace spotrel {

namespace {

// Native separators plus a trailing separator let the callers build every other path by plain
// concatenation, as with "Ini/" or "Temp/".
QString Folder(const QString &path)
{
    return WithTrailingSeparator(ToNativePath(path));
}

QString CleanProductName(QString name)
{
    for (const QChar c : {u'!', u'"', u'/', u'?', u'\\'})
        name.remove(c);
    return name.trimmed();
}

} // namespace

QString TCommonSettings::BuildVersion()
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(SPOTREL_VERSION_MAJOR)
        .arg(SPOTREL_VERSION_MINOR)
        .arg(SPOTREL_VERSION_PATCH)
        .arg(SPOTREL_VERSION_TWEAK);
}

TCommonSettings::TCommonSettings(const QString &programFolder, const QString &executableName,
                                 const QString &dataParameter)
{
    StartTime = NowDays();
    ProgramFolder = Folder(QDir(programFolder).absolutePath());
    // completeBaseName drops only the last extension, so "Spotrel.exe" gives "Spotrel"; an empty
    // result falls back to "Spotrel", which then names the ini, help and log files.
    ExeName = QFileInfo(executableName).completeBaseName();
    if (ExeName.isEmpty())
        ExeName = QStringLiteral("Spotrel");
    ProductName = QStringLiteral("SPOTREL");
    Version = BuildVersion();
    DefaultSettingsFolder = ProgramFolder + QStringLiteral("Ini_Def/");

    // The data folder is chosen in this order: the "Data" parameter, resolved against the program
    // folder when relative; the program folder itself when an "Ini" folder sits beside the
    // executable; otherwise fixed subfolders under the platform's generic data location.
    if (!dataParameter.isEmpty()) {
        DataFolder = Folder(MakeAbsolutePath(ProgramFolder, dataParameter));
        // Given now by whoever starts the program, so refused rather than
        // replaced: made as it stands it would be a folder of that literal name.
        if (!PathCanExistHere(DataFolder)) {
            m_error = TranslateFormat(u"Папка данных «%s» (Data) невозможна в этой системе.", {dataParameter});
            // Returning here leaves the later paths empty, so the caller must check Error() before
            // using any of them.
            return;
        }
    } else if (QFileInfo(ProgramFolder + QStringLiteral("Ini")).isDir()) {
        DataFolder = ProgramFolder;
    } else {
        const QString common = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        DataFolder = Folder(common) + QStringLiteral("Voxdale/") + CleanProductName(ProductName)
                     + QStringLiteral("/Data/");
    }
    QDir().mkpath(DataFolder);

    DataIniFolder = DataFolder + QStringLiteral("Ini/");
    TempFolder = DataFolder + QStringLiteral("Temp/");
    LanguageFolder = ProgramFolder + QStringLiteral("Language/");
    IniFile = DataIniFolder + ExeName + QStringLiteral(".ini");
    SettingsIniFile = DataIniFolder + ExeName + QStringLiteral("_Settings.ini");
    ColumnsIniFile = DataIniFolder + ExeName + QStringLiteral("_Columns.ini");
    WhatsNewFile = ProgramFolder + QStringLiteral("WhatsNew.txt");
    HelpFile = ProgramFolder + ExeName + QStringLiteral(".chm");

    // Scratch files of the previous run are of no use to anybody.
    if (QFileInfo(TempFolder).isDir())
        QDir(TempFolder).removeRecursively();
    QDir().mkpath(TempFolder);

    QDir().mkpath(DataIniFolder);
    // Only files directly in the defaults folder whose names end in ".ini", in any letter case,
    // are copied. A target that already exists is kept, so the user's edits survive each start.
    const QFileInfoList defaults = QDir(DefaultSettingsFolder).entryInfoList(QDir::Files);
    for (const QFileInfo &fi : defaults) {
        if (!fi.fileName().endsWith(QStringLiteral(".ini"), Qt::CaseInsensitive))
            continue;
        const QString target = DataIniFolder + fi.fileName();
        if (QFileInfo::exists(target))
            continue;
        QFile source(fi.filePath());
        // The first copy that fails stops the loop: later default files are not copied and the
        // constructor returns with Error() set.
        if (!source.copy(target)) {
            m_error = TranslateFormat(u"Не удается скопировать «%s»", {QDir::toNativeSeparators(fi.filePath())})
                      + QStringLiteral("\r\n") + source.errorString();
            return;
        }
    }
}

QString TCommonSettings::FilterAll() const
{
    return Translate(u"AllFiles") + QStringLiteral("|*.*");
}

QString TCommonSettings::FilterPlaylists() const
{
    // Each filter is a caption, "|", then the masks joined by ";"; the playlist filter joins three
    // mask groups.
    return Translate(u"Playlists") + u'|' + ProMask + u';' + PlayerMask + u';' + WinampMask;
}

QString TCommonSettings::FilterHtml() const
{
    return QStringLiteral("HTML|") + HtmlMask;
}

QString TCommonSettings::FilterM3u() const
{
    return Translate(u"WinampPls") + u'|' + M3uMask;
}

QString TCommonSettings::FilterPlayerLists() const
{
    return Translate(u"CastrelList") + u'|' + ProMask + u';' + PlayerMask;
}

QString TCommonSettings::FilterMusic() const
{
    return Translate(u"MusFiles") + u'|' + AudioMask;
}

QString TCommonSettings::FilterPro() const
{
    return Translate(u"CastrelList") + u'|' + ProMask;
}

QString TCommonSettings::FilterText() const
{
    return Translate(u"TxtFiles") + u'|' + TextMask;
}

QString TCommonSettings::FilterWinamp() const
{
    return Translate(u"WinampLists") + u'|' + WinampMask;
}

QString TCommonSettings::FilterCombined() const
{
    // The parts are joined with "|", so the result alternates captions and masks: music,
    // playlists, text, then all files.
    return FilterMusic() + u'|' + FilterPlaylists() + u'|' + FilterText() + u'|' + FilterAll();
}

} // namespace spotrel
