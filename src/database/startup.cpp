// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "database/startup.h"

#include "database/archives.h"
#include "database/columncatalogue.h"
#include "database/firmdata.h"
#include "playlists/fadetypes.h"
#include "playlists/playlist.h"
#include "foundations/errorreport.h"
#include "foundations/storedpath.h"
#include "foundations/textcodec.h"
#include "foundations/translation.h"
#include "foundations/userinteraction.h"

#include <QDir>
#include <QFileInfo>

namespace spotrel {

// Runs start-up, loading, saving and folder changes on one TProgramContext. InitializeProgram
// parses the command line, builds the common settings, resolves the folder table and names the
// settings files. LoadDatabase then restores the program settings, asks for the start password and
// reads the lists, bases and cards; a part that fails adds to LoadProblems and loading goes on.
// The save functions write back only what start could read, judged by UnreadFiles, MiniBaseLoaded
// and StartRefused. The two change functions re-point folders while the program runs, and the
// movable one reads the moved folder again. InitializeProgram must run before LoadDatabase, whose
// results the save and change functions rely on.
bool InitializeProgram(TProgramContext &c, const QString &programFolder, const QString &executableName,
                       const QStringList &arguments, QString *error)
{
    c.CommandLine = ParseCommandLine(arguments);
    // DelayMs is optional; when given, the wait happens before anything else is built, with events
    // handled meanwhile.
    if (c.CommandLine.DelayMs)
        DelayWithEvents(*c.CommandLine.DelayMs);

    c.Common = std::make_unique<TCommonSettings>(programFolder, executableName, c.CommandLine.Data);
    // A non-empty Error from the common settings ends start-up before any folder is resolved.
    if (!c.Common->Error().isEmpty()) {
        // error may be null; the caller still gets false.
        if (error)
            *error = c.Common->Error();
        return false;
    }

    // From here on errors are logged in the data folder.
    SetLogFolder(c.Common->DataFolder);

    // An installed program keeps each user's base in the user's own folder, or
    // in the folder given with "Data".
    c.Folders = ResolveFolders(c.Common->ProgramFolder, &c.LoadProblems,
                               c.CommandLine.Data.isEmpty() ? UserBaseFolder() : c.Common->DataFolder);
    if (!c.Folders.DefinitionError.isEmpty()) {
        // The definition names the settings folder, and with it the start password:
        // going on would open another folder with defaults and no password.
        if (error)
            *error = TranslateFormat(u"Не удалось прочитать файл определений «%s», поэтому неизвестна папка настроек, которую он указывает; программа завершает работу.",
                                     {QDir::toNativeSeparators(c.Folders.DefinitionFile)})
                     + QStringLiteral("\r\n") + c.Folders.DefinitionError;
        return false;
    }
    // The file names depend on the settings folder, so they can only be made once the definition
    // has been read without error.
    c.Files = SettingsFilesIn(c.Folders.SettingsFolder);
    // Parent folders are created now so that later writes of the settings and width files find
    // their folder.
    QDir().mkpath(QFileInfo(c.Files.ProgramSettings).absolutePath());
    QDir().mkpath(QFileInfo(c.Files.ColumnWidths).absolutePath());

    // Translation reads the program settings file, so it must come after the file names are set.
    InitTranslation(c.Folders.ProgramFolder, c.Files.ProgramSettings);

    // These folder texts are provisional; LoadDatabase recomputes them after the stored folder
    // settings are applied.
    c.Settings.Folders = FolderTextsOf(c.Folders);
    return true;
}

namespace {

QString Native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

void MarkUnread(TProgramContext &c, const QString &file)
{
    if (!c.UnreadFiles.contains(file))
        c.UnreadFiles.append(file);
}

// The message for a settings file that is kept as it is because start could not read it.
QString KeptUnread(const QString &file)
{
    return TranslateFormat(
        u"«%s» не сохранен: при запуске его не удалось прочитать, и запись сейчас заменила бы его содержимое",
        {Native(file)});
}

} // namespace

bool LoadDatabase(TProgramContext &c, TUserInteraction &ui, const std::function<bool()> &askStartPassword,
                  const std::vector<TLoadStep> &steps)
{
    QString error;
    // On a failed restore the load goes on with whatever Settings holds, and the file is marked
    // unread so saving will not overwrite it with that content.
    if (!RestoreSettingsFile(c.Files.ProgramSettings, c.Settings, &error)) {
        c.LoadProblems.append(error);
        MarkUnread(c, c.Files.ProgramSettings);
    }

    // Stored folder texts override the resolved folders, so this must follow the restore; the
    // folders are then created and given their default files.
    ApplyFolderSettings(c.Folders, c.Settings.Folders, &c.LoadProblems);
    EnsureFolders(c.Folders);
    CopyDefaults(c.Folders);
    // Named after the defaults are in, so that each name is the file really there.
    c.Files = SettingsFilesIn(c.Folders.SettingsFolder, &c.LoadProblems);
    c.Settings.Folders = FolderTextsOf(c.Folders);

    // The password is asked only when the setting requires it; a null callback counts as a
    // refusal. Returning here leaves every list unread, and StartRefused makes both save functions
    // write nothing.
    if (c.Settings.MainAccessCheck_Checked && !(askStartPassword && askStartPassword())) {
        c.StartRefused = true;
        return false;
    }

    LoadColumnSet(c.Files, c.Lists.CardColumns, &c.LoadProblems);
    // Defaults go in first so that LoadListWidths only replaces the widths the file actually
    // holds.
    c.BlockViewWidths = DefaultBlockViewWidths();
    c.FadeViewWidths = DefaultFadeViewWidths();
    LoadListWidths(c.Files.ColumnWidths, BlockViewSection(), c.BlockViewWidths, &c.LoadProblems);
    LoadListWidths(c.Files.ColumnWidths, FadeViewSection(), c.FadeViewWidths, &c.LoadProblems);
    LoadReferenceLists(c.Files, c.Lists, &c.LoadProblems);
    // Added steps run after the reference lists and before the fade types; events are processed
    // after each step, even one without Run.
    for (const TLoadStep &step : steps) {
        if (step.Run)
            step.Run(c, ui);
        ui.ProcessEvents();
    }
    if (!LoadFadeTypes(c.Files.DefFades, c.FadeTypes, &error))
        c.LoadProblems.append(error);
    LoadPresetTimeLists(c.Files, c.Lists, &c.LoadProblems);
    bool firmUnread = false;
    // firmUnread reports a firm file that exists but could not be read, which is then protected
    // from being written at saving.
    c.Lists.Firm = LoadFirmData(c.Files, &c.LoadProblems, &firmUnread);
    if (firmUnread)
        MarkUnread(c, c.Files.MyFirm);
    // A damaged mini base must not stop the program: it is reported and left out.
    c.MiniBaseSource = c.Folders.MiniBaseFolder;
    c.MiniBaseLoaded = LoadBase(c.MiniBaseSource, c.MiniBase, c.FadeTypes, &error);
    if (!c.MiniBaseLoaded)
        c.LoadProblems.append(error);
    ui.ProcessEvents();
    // The card base is given its folders and a pointer to the context's own lists before any card
    // is read.
    c.Cards.CardFolder = c.Folders.CardFolder;
    c.Cards.TrashFolder = c.Folders.TrashFolder;
    c.Cards.Lists = &c.Lists;
    LoadAllCards(c.Cards, ui, &c.LoadProblems);
    // True even when parts failed; their problems are in LoadProblems.
    return true;
}

QStringList SaveSettingsAndLists(TProgramContext &c, const std::vector<TLoadStep> &steps)
{
    QStringList problems;
    // After a refused start nothing is written and no problems are reported.
    if (c.StartRefused)
        return problems;
    QString error;
    // Each file is written only when start could read it (or it was not there).
    const auto save = [&](const QString &file, const std::function<bool(QString *)> &write) {
        // A file marked unread gets a message in the result instead of being written.
        if (c.UnreadFiles.contains(file)) {
            problems.append(KeptUnread(file));
            return;
        }
        // error is shared by every writer and appended only when a write fails.
        if (!write(&error))
            problems.append(error);
    };
    save(c.Files.MyFirm, [&](QString *e) { return SaveFirmData(c.Files, c.Lists.Firm, e); });
    // The mini base is written only when it was read completely, and only to the folder it came
    // from.
    if (c.MiniBaseLoaded && !c.MiniBaseSource.isEmpty() && !SaveBase(c.MiniBaseSource, c.MiniBase, &error))
        problems.append(error);
    save(c.Files.ProgramSettings, [&](QString *e) { return SaveSettingsFile(c.Files.ProgramSettings, c.Settings, e); });
    save(c.Files.Columns, [&](QString *e) { return SaveColumnSet(c.Files, c.Lists.CardColumns, e); });
    save(c.Files.ColumnWidths, [&](QString *e) {
        // Both sections share one file; with && a failing block section skips the fade section,
        // and e keeps the first error.
        return SaveListWidths(c.Files.ColumnWidths, BlockViewSection(), c.BlockViewWidths, e)
               && SaveListWidths(c.Files.ColumnWidths, FadeViewSection(), c.FadeViewWidths, e);
    });
    // Each step runs with its own TSilentInteraction, so it cannot prompt; nothing it reports is
    // added to the returned problems.
    for (const TLoadStep &step : steps) {
        if (step.Run) {
            TSilentInteraction quiet;
            step.Run(c, quiet);
        }
    }
    return problems;
}

QStringList SaveOnShutdown(TProgramContext &c, const std::vector<TLoadStep> &steps)
{
    // Checked here as well, because the archives below would otherwise still run after a refused
    // start.
    if (c.StartRefused)
        return {};
    QStringList problems = SaveSettingsAndLists(c, steps);
    if (c.Settings.MAutoExportBase_Checked) {
        // The archives follow the save, so they hold the files just written; a failed archive only
        // adds its error.
        const TArchiveResult r = ArchiveBase(c.Folders, BaseAutoSaveName(c.Folders));
        if (!r.Ok)
            problems.append(r.Error);
    }
    if (c.Settings.MAutoExportConfig_Checked) {
        const TArchiveResult r = ArchiveConfig(c.Folders, ConfigAutoSaveName(c.Folders));
        if (!r.Ok)
            problems.append(r.Error);
    }
    return problems;
}

namespace {

// "SpotrelSet.ini" and "Spotrel.def" are Windows-1251: a folder name they cannot
// hold would come back as another folder at the next start.
bool RefuseUnstorable(const QString &folder, const QString &text, TUserInteraction &ui)
{
    // False means the text can be stored; true means the user has been told and the choice must be
    // refused.
    if (FitsCp1251(text))
        return false;
    ui.Inform(QStringLiteral("Папку \"%1\" нельзя выбрать: её имя содержит символы, которые нельзя "
                             "записать в файл настроек (кодировка Windows-1251). Переименуйте папку "
                             "или выберите другую.")
                  .arg(Native(folder)),
              TMessageKind::Error);
    return true;
}

} // namespace

bool ChangeSettingsFolder(TProgramContext &c, const QString &chosenFolder, TUserInteraction &ui, QString *storedText)
{
    // A blank choice is refused silently, without a message.
    if (chosenFolder.trimmed().isEmpty())
        return false;
    const QString folder = WithTrailingSeparator(QDir::fromNativeSeparators(chosenFolder));
    // The settings folder is stored relative to the program folder; the check below tests this
    // stored text, because that is what reaches the definition file.
    const QString stored = MakeRelativePath(c.Folders.ProgramFolder, folder);
    if (RefuseUnstorable(folder, stored, ui))
        return false;
    const int answer = ui.Ask(
        QStringLiteral("Для того чтобы использовать новые настройки приложение должно быть перезагружено!\r\nПродолжить?"),
        TMessageKind::Question, mbYes | mbNo);
    // Any answer but Yes cancels, and nothing is written.
    if (answer != mrYes)
        return false;
    QString error;
    // Only the definition file changes; the folder table in memory keeps the old folder until the
    // restart.
    if (!WriteDefinitionFile(c.Folders, stored, &error)) {
        ui.Inform(error, TMessageKind::Error);
        return false;
    }
    // storedText is filled only on success.
    if (storedText)
        *storedText = stored;
    return true;
}

bool ChangeMovableFolder(TProgramContext &c, TMovableFolder which, const QString &chosenFolder,
                         TUserInteraction &ui, const std::vector<TLoadStep> &steps, QStringList *problems)
{
    if (which == TMovableFolder::None || chosenFolder.trimmed().isEmpty())
        return false;
    TFolderTable &f = c.Folders;
    const QString folder = WithTrailingSeparator(QDir::fromNativeSeparators(chosenFolder));
    // Movable folders are stored relative to the settings folder, unlike the settings folder
    // itself.
    const QString text = MakeRelativePath(f.SettingsFolder, folder);
    if (RefuseUnstorable(folder, text, ui))
        return false;

    TFolderTexts &t = c.Settings.Folders;
    QStringList found;
    switch (which) {
    case TMovableFolder::Cards:
        f.CardFolder = folder;
        // The trash is always the "Trash/" subfolder of the card folder: "D:/Ads/" gives
        // "D:/Ads/Trash/".
        f.TrashFolder = folder + QStringLiteral("Trash/");
        t.Ads = text;
        QDir().mkpath(f.TrashFolder);
        c.Cards.CardFolder = f.CardFolder;
        c.Cards.TrashFolder = f.TrashFolder;
        c.Cards.Lists = &c.Lists;
        // Problems of the card reload go to found, not to LoadProblems.
        c.Cards.Found.clear();
        // A cancelled load leaves the old folder's cards; none of them may stay.
        if (!LoadAllCards(c.Cards, ui, &found)) {
            c.Cards.Base.clear();
            c.Cards.Trash.clear();
        }
        break;
    case TMovableFolder::TimeTables:
        f.TimeTableFolder = folder;
        t.TimeTable = text;
        break;
    case TMovableFolder::MiniBase: {
        // What the user changed in the old mini base belongs to the old folder.
        QString error;
        // A failed save returns before the folder table or the stored text has changed, so the old
        // mini base stays in use.
        if (c.MiniBaseLoaded && !c.MiniBaseSource.isEmpty() && !SaveBase(c.MiniBaseSource, c.MiniBase, &error)) {
            ui.Inform(QStringLiteral("Мини база не сохранена в \"%1\", папка не изменена.\r\n%2")
                          .arg(Native(c.MiniBaseSource), error),
                      TMessageKind::Error);
            return false;
        }
        f.MiniBaseFolder = folder;
        t.MiniBase = text;
        c.MiniBaseSource = folder;
        // The new folder becomes the source even when reading fails; MiniBaseLoaded then keeps its
        // files from being written.
        c.MiniBaseLoaded = LoadBase(folder, c.MiniBase, c.FadeTypes, &error);
        if (!c.MiniBaseLoaded)
            found.append(error);
        break;
    }
    case TMovableFolder::Reports:
        f.ReportFolder = folder;
        t.Report = text;
        break;
    case TMovableFolder::Archive:
        f.ArchiveFolder = folder;
        t.Archive = text;
        break;
    case TMovableFolder::ReportForms:
        f.ReportFormsFolder = folder;
        t.ReportForms = text;
        break;
    // Already refused at the top; this case only completes the switch.
    case TMovableFolder::None:
        return false;
    }
    // The steps report into the start-up list; what they find now belongs to this change.
    const qsizetype known = c.LoadProblems.size();
    for (const TLoadStep &step : steps) {
        if (step.Reads == which && step.Run)
            step.Run(c, ui);
    }
    // The steps' additions are moved out of LoadProblems into found, and the start-up list is cut
    // back to its earlier length.
    found += c.LoadProblems.mid(known);
    c.LoadProblems.resize(known);
    // problems may be null; the change is still made and true is returned even when reading the
    // new folder had problems.
    if (problems)
        problems->append(found);
    return true;
}

} // namespace spotrel
