// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "database/folders.h"

#include "foundations/foldernames.h"
#include "foundations/settingsstore.h"
#include "foundations/storedpath.h"
#include "foundations/translation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace spotrel {

namespace {

QString Folder(const QString &path)
{
    return WithTrailingSeparator(ToNativePath(path));
}

// Trailing separators are stripped, keeping at least one character, and the text is cut after the
// last separator left: "/base/Ini/" gives "/base/". Text without any separator comes back
// unchanged.
QString ParentFolder(const QString &folder)
{
    QString p = folder;
    while (p.size() > 1 && (p.endsWith(u'/') || p.endsWith(u'\\')))
        p.chop(1);
    const qsizetype cut = std::max(p.lastIndexOf(u'/'), p.lastIndexOf(u'\\'));
    return cut < 0 ? folder : p.left(cut + 1);
}

// All movable folders hang off DatabaseRoot, except Trash, which hangs off the card folder and so
// follows it.
void SetMovableDefaults(TFolderTable &f)
{
    f.CardFolder = f.DatabaseRoot + QStringLiteral("Ads/");
    f.TrashFolder = f.CardFolder + QStringLiteral("Trash/");
    f.TimeTableFolder = f.DatabaseRoot + QStringLiteral("TimeTable/");
    f.ReportFolder = f.DatabaseRoot + QStringLiteral("Report/");
    f.ArchiveFolder = f.DatabaseRoot + QStringLiteral("Archive/");
    f.MiniBaseFolder = f.DatabaseRoot + QStringLiteral("Base/");
    f.ReportFormsFolder = f.DatabaseRoot + QStringLiteral("ReportForms/");
}

// The message for a stored folder that cannot exist here.
QString ForeignFolderProblem(const QString &role, const QString &stored, const QString &used)
{
    return TranslateFormat(u"%s «%s» невозможна в этой системе; вместо нее используется «%s»",
                           {role, stored, QDir::toNativeSeparators(used)});
}

// Empty text means the default, with no message. Other text is resolved against the settings
// folder; a path that cannot exist on this system is reported with the stored text and replaced by
// the default.
QString Resolve(const TFolderTable &f, const QString &text, const QString &fallback, const QString &role,
                QStringList *problems)
{
    if (text.isEmpty())
        return fallback;
    const QString folder = Folder(MakeAbsolutePath(f.SettingsFolder, text));
    if (PathCanExistHere(folder))
        return folder;
    if (problems)
        problems->append(ForeignFolderProblem(role, text, fallback));
    return fallback;
}

// Copies the files of @p from matching @p pattern into @p to where missing.
void CopyMissing(const QString &from, const QString &to, const QString &pattern, QStringList &copied)
{
    const QDir source(from);
    // Match the extension without regard to case, also on Linux.
    const QFileInfoList files = source.entryInfoList(QDir::Files | QDir::Hidden);
    for (const QFileInfo &fi : files) {
        if (!fi.fileName().endsWith(pattern, Qt::CaseInsensitive))
            continue;
        const QString target = to + fi.fileName();
        // A file of the same name in another letter case is the user's own (a base from Windows).
        if (QFileInfo::exists(FindFileIgnoringCase(to, fi.fileName())))
            continue;
        // A copy that fails is skipped without a message; only the targets actually written are
        // listed.
        if (QFile::copy(fi.filePath(), target)) {
            // The owner gets write permission so that a copied default from a read-only program
            // folder can still be edited and saved.
            QFile(target).setPermissions(QFile(target).permissions() | QFileDevice::WriteOwner);
            copied.append(target);
        }
    }
}

} // namespace

QString SharedProgramMarker()
{
    return QStringLiteral("Spotrel.shared");
}

bool IsSharedProgramFolder(const QString &programFolder)
{
    const QString p = Folder(QDir(programFolder).absolutePath());
    // The program folder counts as shared when the marker file lies in it or when it cannot be
    // written.
    return QFileInfo::exists(p + SharedProgramMarker()) || !QFileInfo(p).isWritable();
}

QString UserBaseFolder()
{
    // The same folder for the program and the command-line tool, whatever each
    // calls itself: the program's application data location.
    return Folder(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)) + QStringLiteral("Spotrel/");
}

// Paths beside the program are fixed first. The settings folder defaults to P + "Ini/", a
// definition file may name another, and a user folder applies only as set out below. Finally the
// database root becomes the parent of the settings folder, so with settings in "/u/Spotrel/Ini/"
// the cards default to "/u/Spotrel/Ads/".
TFolderTable ResolveFolders(const QString &programFolder, QStringList *problems, const QString &userFolder)
{
    TFolderTable f;
    f.ProgramFolder = Folder(QDir(programFolder).absolutePath());
    const QString p = f.ProgramFolder;
    f.DefinitionFile = FindFileIgnoringCase(p, QStringLiteral("Spotrel.def"));
    f.DefaultSettings = p + QStringLiteral("Ini_Def/");
    f.ExportFormats = p + QStringLiteral("ExportFormats/");
    f.ImportFormats = p + QStringLiteral("ImportFormats/");
    f.LanguageFolder = p + QStringLiteral("Language");
    f.ProgramTemp = p + QStringLiteral("Temp/");
    f.DefaultReportForms = p + QStringLiteral("DefReportForms/");
    f.SettingsFolder = p + QStringLiteral("Ini/");
    bool named = false;
    const QFileInfo definition(f.DefinitionFile);
    // A definition path that exists as a folder is an error, and no IniFolder is read from it.
    if (definition.exists() && !definition.isFile()) {
        f.DefinitionError = TranslateFormat(u"«%s» не является файлом", {QDir::toNativeSeparators(f.DefinitionFile)});
    } else if (definition.isFile()) {
        const TIniFile32 def(f.DefinitionFile);
        // A load error is recorded, yet the IniFolder entry is still looked up.
        f.DefinitionError = def.LoadError();
        const QString stored = def.ReadString(u"Main", u"IniFolder", QString());
        if (!stored.isEmpty()) {
            const QString folder = Folder(MakeAbsolutePath(p, stored));
            // Set even when the named folder cannot exist here, so that the user folder below is
            // not used and the fallback stays P + "Ini/".
            named = true;
            if (PathCanExistHere(folder))
                f.SettingsFolder = folder;
            else if (problems)
                problems->append(ForeignFolderProblem(Translate(u"папка настроек"), stored, f.SettingsFolder));
        }
    }
    // The user folder is used only when the definition file names no folder, a user folder is
    // given, no "Ini" folder sits beside the program, and the program folder is shared.
    if (!named && !userFolder.isEmpty() && !QFileInfo(p + QStringLiteral("Ini")).isDir()
        && IsSharedProgramFolder(p)) {
        f.SettingsFolder = Folder(userFolder) + QStringLiteral("Ini/");
        // The program folder is not the user's to write in: scratch files go along.
        f.ProgramTemp = Folder(userFolder) + QStringLiteral("Temp/");
        f.UserBase = true;
    }
    f.DatabaseRoot = ParentFolder(f.SettingsFolder);
    SetMovableDefaults(f);
    return f;
}

TSettingsFiles SettingsFilesIn(const QString &s, QStringList *warnings)
{
    // A base from Windows may spell the names in any case ("SPOTRELSET.INI").
    const TFolderNames names(s);
    // Each lookup may add a warning about the spelling it found.
    const auto in = [&](const char16_t *name) { return names.Find(QString::fromUtf16(name), warnings); };
    TSettingsFiles n;
    n.ProgramSettings = in(u"SpotrelSet.ini");
    n.ColumnWidths = in(u"SpotrelColumnSet.ini");
    n.Columns = in(u"Columns.ini");
    n.Groups = in(u"Groups.ini");
    n.Agents = in(u"Agents.ini");
    n.Managers = in(u"Managers.ini");
    n.Prices = in(u"Prices.ini");
    n.Templets = in(u"Templets.ini");
    n.GridTemplets = in(u"GridTemplets.ini");
    n.Sections = in(u"Sections.ini");
    n.Priority = in(u"Priority.ini");
    n.TimePreset = in(u"TimePreset.ini");
    n.StopTimePreset = in(u"StopTimePreset.ini");
    n.DefFades = in(u"DefFades.ini");
    n.BlockSettings = in(u"BlockSettings.Ini");
    n.MyFirm = in(u"MyFirm.ini");
    return n;
}

TFolderTexts FolderTextsOf(const TFolderTable &f)
{
    // The texts are the inverse of ApplyFolderSettings: each folder is written relative to the
    // settings folder. The trash folder is not stored because it is always derived from the card
    // folder.
    const QString &s = f.SettingsFolder;
    return {MakeRelativePath(s, f.CardFolder),   MakeRelativePath(s, f.TimeTableFolder),
            MakeRelativePath(s, f.ReportFolder), MakeRelativePath(s, f.ArchiveFolder),
            MakeRelativePath(s, f.MiniBaseFolder), MakeRelativePath(s, f.ReportFormsFolder)};
}

void ApplyFolderSettings(TFolderTable &f, const TFolderTexts &t, QStringList *problems)
{
    // The defaults come from a copy, so the folders currently in f never serve as fallbacks; only
    // its DatabaseRoot does.
    TFolderTable defaults = f;
    SetMovableDefaults(defaults);
    f.CardFolder = Resolve(f, t.Ads, defaults.CardFolder, Translate(u"папка карточек"), problems);
    // Derived only after the card folder is resolved, so the trash moves with it.
    f.TrashFolder = f.CardFolder + QStringLiteral("Trash/");
    f.TimeTableFolder = Resolve(f, t.TimeTable, defaults.TimeTableFolder, Translate(u"папка расписаний"),
                                problems);
    f.ReportFolder = Resolve(f, t.Report, defaults.ReportFolder, Translate(u"папка отчетов"), problems);
    f.ArchiveFolder = Resolve(f, t.Archive, defaults.ArchiveFolder, Translate(u"папка архива"), problems);
    f.MiniBaseFolder = Resolve(f, t.MiniBase, defaults.MiniBaseFolder, Translate(u"папка мини-базы"),
                               problems);
    f.ReportFormsFolder = Resolve(f, t.ReportForms, defaults.ReportFormsFolder,
                                  Translate(u"папка форм отчетов"), problems);
}

QStringList EnsureFolders(const TFolderTable &f)
{
    QStringList failed;
    // PathCanExistHere is checked first so that no folder with a foreign literal name gets
    // created; mkpath also succeeds on an existing folder. An empty result means every folder is
    // there.
    for (const QString *folder : {&f.SettingsFolder, &f.CardFolder, &f.TrashFolder, &f.TimeTableFolder,
                                  &f.ReportFolder, &f.ArchiveFolder, &f.MiniBaseFolder, &f.ReportFormsFolder}) {
        // A folder of another system would be made as a literal name here.
        if (!PathCanExistHere(*folder) || !QDir().mkpath(*folder) || !QFileInfo(*folder).isDir())
            failed.append(*folder);
    }
    return failed;
}

QStringList CopyDefaults(const TFolderTable &f)
{
    QStringList copied;
    // Settings files go from the program's defaults into the settings folder, and report forms
    // into the report-forms folder; the result lists every file written.
    CopyMissing(f.DefaultSettings, f.SettingsFolder, QStringLiteral(".ini"), copied);
    CopyMissing(f.DefaultReportForms, f.ReportFormsFolder, QStringLiteral(".frf"), copied);
    return copied;
}

bool WriteDefinitionFile(const TFolderTable &f, const QString &storedText, QString *error)
{
    // The file is loaded first, so rewriting it keeps all its other entries and changes only
    // Main/IniFolder.
    TIniFile32 def(f.DefinitionFile);
    if (!def.LoadError().isEmpty()) {
        // Rewriting a file that could not be read would drop whatever else it holds.
        if (error)
            *error = def.LoadError();
        return false;
    }
    def.WriteString(u"Main", u"IniFolder", storedText);
    const bool ok = def.UpdateFile();
    if (!ok && error)
        *error = def.ErrorString();
    return ok;
}

QList<QPair<QString, QString>> FolderRoles(const TFolderTable &f)
{
    // Role names paired with paths, in a fixed order, so that every resolved location can be
    // listed.
    return {
        {QStringLiteral("program"), f.ProgramFolder},
        {QStringLiteral("definition-file"), f.DefinitionFile},
        {QStringLiteral("default-settings"), f.DefaultSettings},
        {QStringLiteral("export-formats"), f.ExportFormats},
        {QStringLiteral("import-formats"), f.ImportFormats},
        {QStringLiteral("language"), f.LanguageFolder},
        {QStringLiteral("program-temp"), f.ProgramTemp},
        {QStringLiteral("default-report-forms"), f.DefaultReportForms},
        {QStringLiteral("settings"), f.SettingsFolder},
        {QStringLiteral("database-root"), f.DatabaseRoot},
        {QStringLiteral("cards"), f.CardFolder},
        {QStringLiteral("trash"), f.TrashFolder},
        {QStringLiteral("timetables"), f.TimeTableFolder},
        {QStringLiteral("reports"), f.ReportFolder},
        {QStringLiteral("archive"), f.ArchiveFolder},
        {QStringLiteral("minibase"), f.MiniBaseFolder},
        {QStringLiteral("report-forms"), f.ReportFormsFolder},
    };
}

QList<QPair<QString, QString>> SettingsFileRoles(const TSettingsFiles &n)
{
    return {
        {QStringLiteral("program-settings"), n.ProgramSettings},
        {QStringLiteral("column-widths"), n.ColumnWidths},
        {QStringLiteral("columns"), n.Columns},
        {QStringLiteral("groups"), n.Groups},
        {QStringLiteral("agents"), n.Agents},
        {QStringLiteral("managers"), n.Managers},
        {QStringLiteral("prices"), n.Prices},
        {QStringLiteral("templets"), n.Templets},
        {QStringLiteral("grid-templets"), n.GridTemplets},
        {QStringLiteral("sections"), n.Sections},
        {QStringLiteral("priority"), n.Priority},
        {QStringLiteral("time-preset"), n.TimePreset},
        {QStringLiteral("stop-time-preset"), n.StopTimePreset},
        {QStringLiteral("fades"), n.DefFades},
        {QStringLiteral("blocks"), n.BlockSettings},
        {QStringLiteral("my-firm"), n.MyFirm},
    };
}

} // namespace spotrel
