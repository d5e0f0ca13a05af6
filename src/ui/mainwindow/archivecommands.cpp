// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "ui/mainwindow/archivecommands.h"

#include "foundations/translation.h"

#include "database/archives.h"
#include "database/startup.h"
#include "foundations/userinteraction.h"
#include "models/basestore.h"

#include <QDir>

namespace spotrel {

namespace {

// Runs @p work under a progress display without a bar.
template <typename Work>
TArchiveResult WithProgress(TUserInteraction &ui, const QString &status, Work work)
{
    // StartProgress may return null; the status is then skipped, but the work still runs.
    std::unique_ptr<TProgress> progress = ui.StartProgress(false, false);
    if (progress)
        progress->SetStatus(status);
    // Lets the status appear before the work, which runs synchronously and holds the event loop
    // until it returns.
    ui.ProcessEvents();
    return work();
}

// A path in a message, in quotes as the system writes it.
QString Quoted(const QString &path)
{
    // On Windows, for example, C:/Spotrel/Base becomes "C:\Spotrel\Base" with the quotes; on other
    // systems only the quotes are added.
    return u'"' + QDir::toNativeSeparators(path) + u'"';
}

// Entries of another folder were left out: the user hears which.
void TellRefused(TUserInteraction &ui, const TArchiveResult &r)
{
    // Without refused entries nothing is shown, so a clean restore gives only its success message.
    if (r.Refused.isEmpty())
        return;
    // One warning lists every refused entry, each on its own CRLF-separated line.
    ui.Inform(Translate(u"Файлы архива вне восстанавливаемых папок пропущены:") + QStringLiteral("\r\n")
                  + r.Refused.join(QStringLiteral("\r\n")),
              TMessageKind::Warning);
}

// Ends an archive command: on failure it shows r.Error and returns an empty string; on success it
// shows done, then the quoted archive path on a second line, and returns zip.
QString Archived(TUserInteraction &ui, const TArchiveResult &r, const QString &zip, const QString &done)
{
    if (!r.Ok) {
        ui.Inform(r.Error, TMessageKind::Error);
        return {};
    }
    ui.Inform(done + QStringLiteral(".\r\n") + TranslateFormat(u"Файл архива %s.", {Quoted(zip)}),
              TMessageKind::Information);
    return zip;
}

} // namespace

QString ArchiveBaseCommand(const TProgramContext &context, TUserInteraction &ui, const QDate &today)
{
    const QString cards = context.Folders.CardFolder;
    // A missing card folder stops the command before any archive name is made or any file is
    // written.
    if (!QDir(cards).exists()) {
        ui.Inform(TranslateFormat(u"Не найдена папка с карточками роликов %s.", {Quoted(cards)}),
                  TMessageKind::Error);
        return {};
    }
    const QString zip = BaseArchiveName(context.Folders, today);
    const TArchiveResult r = WithProgress(ui, Translate(u"Архивирование базы ..."),
                                          [&] { return ArchiveBase(context.Folders, zip); });
    return Archived(ui, r, zip, Translate(u"Архивирование базы успешно завершено"));
}

QString ArchiveConfigCommand(const TProgramContext &context, TUserInteraction &ui, const QDate &today)
{
    // Unlike the base command, no folder is checked first; a failure surfaces only through
    // r.Error.
    const QString zip = ConfigArchiveName(context.Folders, today);
    const TArchiveResult r = WithProgress(ui, Translate(u"Архивирование конфигурации ..."),
                                          [&] { return ArchiveConfig(context.Folders, zip); });
    return Archived(ui, r, zip, Translate(u"Архивирование конфигурации успешно завершено"));
}

bool RestoreBaseCommand(TProgramContext &context, TBaseStore &store, TUserInteraction &ui, const QString &zipPath)
{
    // An empty path (no file chosen) or a busy store returns false without a question or a
    // message.
    if (zipPath.isEmpty() || store.Busy())
        return false;
    // Only an explicit Yes deletes the cards first; any other answer keeps them.
    const bool deleteFirst = ui.Ask(Translate(u"Удалить все существующие карточки перед восстановлением?"),
                                    TMessageKind::Question, mbYes | mbNo | mbDestructive)
                             == mrYes;
    const TArchiveResult r = WithProgress(ui, Translate(u"Восстановление базы ..."),
                                          [&] { return RestoreBase(context.Folders, zipPath, deleteFirst); });
    if (!r.Ok) {
        // Nothing was changed: the archive was checked whole before any card was touched.
        ui.Inform(r.Error, TMessageKind::Error);
        return false;
    }
    // Refused entries are reported only after a successful restore, before the store reads the
    // cards again.
    TellRefused(ui, r);
    // The cards on disk have changed, so the store reloads them before the success message.
    store.Reload(ui);
    ui.Inform(Translate(u"Восстановление базы успешно завершено."), TMessageKind::Information);
    return true;
}

bool RestoreConfigCommand(TProgramContext &context, TUserInteraction &ui, const QString &zipPath,
                          const std::function<void()> &reload)
{
    // An empty path returns false silently, as in the base restore.
    if (zipPath.isEmpty())
        return false;
    const bool deleteFirst = ui.Ask(Translate(u"Удалить текущую конфигурацию перед восстановлением?"),
                                    TMessageKind::Question, mbYes | mbNo | mbDestructive)
                             == mrYes;
    const TArchiveResult r = WithProgress(ui, Translate(u"Восстановление конфигурации ..."),
                                          [&] { return RestoreConfig(context.Folders, zipPath, deleteFirst); });
    if (!r.Ok) {
        ui.Inform(r.Error, TMessageKind::Error);
        return false;
    }
    TellRefused(ui, r);
    // The reload callback is optional; an empty function is skipped and the restored files are
    // read only later.
    if (reload)
        reload();
    ui.Inform(Translate(u"Восстановление конфигурации успешно завершено."), TMessageKind::Information);
    return true;
}

} // namespace spotrel
