// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "ui/mainwindow/menunames.h"

#include <QAction>
#include <QHash>
#include <QMenu>
#include <QMenuBar>

namespace spotrel {

namespace {

// The built-in caption of each menu entry and the name it is known by.
const QHash<QString, QString> &menuNames()
{
    // Built once on first use as a function-local static and shared by every later lookup; the
    // keys are captions and the values are the object names.
    static const QHash<QString, QString> names = [] {
        QHash<QString, QString> n;
        const std::pair<const char16_t *, const char *> table[] = {
            {u"Файл", "FileMenu"},
            {u"Обновить бaзу роликов с диска", "ReloadBaseItem"},
            {u"Архивировать базу", "ArchiveBaseItem"},
            {u"Восстановить базу из архива", "RestoreBaseItem"},
            {u"Автоматическое архивирование базы при выходе", "MAutoExportBase"},
            {u"Архивировать конфигурацию", "ArchiveConfigItem"},
            {u"Восстановить конфигурацию из архива", "RestoreConfigItem"},
            {u"Автоматическое ахивирование конфигурации при выходе", "MAutoExportConfig"},
            {u"Выход", "ExitItem"},
            {u"Утилиты", "ToolsMenu"},
            {u"Мастер отчетов", "ReportWizardItem"},
            {u"Эфирная сетка", "AirGridItem"},
            {u"Показать содержимое буфера", "BufferItem"},
            {u"Мини База", "MiniBaseItem"},
            {u"Поиск по Мини Базе", "MiniBaseSearchItem"},
            {u"Мини проводник", "MiniExplorerItem"},
            {u"Помощь", "HelpMenu"},
            {u"Содержание", "HelpContentsItem"},
            {u"Первоначальная настройка программы", "HelpSetupItem"},
            {u"О программе", "AboutMenu"},
            {u"Проверить наличие новых версий", "CheckUpdatesItem"},
            {u"Проверять наличие новых версий при запуске", "MAutoCheckForUpdates"},
            {u"Версия", "VersionItem"},
            {u"Что нового?", "WhatsNewItem"},
            {u"Домашняя страница в Интернет", "HomePageItem"},
            {u"Пожелания и предложения", "SuggestionItem"},
            {u"Нужна помощь автора", "NeedHelpItem"},
            {u"Сообщить автору об ошибке", "BugReportItem"},
        };
        // QHash::insert replaces a key that is already there, so a caption listed twice would keep
        // only its later name.
        for (const auto &[caption, name] : table)
            n.insert(QString::fromUtf16(caption), QString::fromLatin1(name));
        return n;
    }();
    return names;
}

// Walks one menu's actions depth-first and names each command and submenu that has no name yet;
// separators are skipped, and submenus of any depth are reached by recursion.
void nameActions(QMenu *menu)
{
    for (QAction *action : menu->actions()) {
        if (action->isSeparator())
            continue;
        if (action->objectName().isEmpty())
            action->setObjectName(menuNames().value(action->text()));
        // A submenu gets named twice over before the walk enters it: its action through the
        // action's text, and the menu itself through its title, both from the same table.
        if (QMenu *sub = action->menu()) {
            if (sub->objectName().isEmpty())
                sub->setObjectName(menuNames().value(sub->title()));
            nameActions(sub);
        }
    }
}

} // namespace

void NameMenuCommands(QMenuBar *bar)
{
    // Only bar entries that open a menu are handled. A plain action placed directly on the bar is
    // left unnamed.
    for (QAction *action : bar->actions()) {
        if (QMenu *menu = action->menu()) {
            if (menu->objectName().isEmpty())
                menu->setObjectName(menuNames().value(menu->title()));
            nameActions(menu);
        }
    }
}

} // namespace spotrel
