// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include <QApplication>

class QTranslator;

namespace spotrel {

/// The program's application object. An error that escapes an event handler is
/// reported with the error window and the event is dropped; the program goes on.
class TSpotrelApplication : public QApplication
{
    Q_OBJECT

public:
    TSpotrelApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;
};

/// Whether the program speaks Russian: no translation file is chosen, or the
/// chosen one is the Russian file shipped in @p programFolder.
bool ProgramSpeaksRussian(const QString &programFolder);

/// Installs Qt's own Russian texts (the file dialogs' "Look in", "Open",
/// "Cancel", the edit fields' context menus) into @p app when the program
/// speaks Russian, so that no English shows in the Russian program. Returns
/// the translator (owned by @p app), or nullptr when the program speaks another
/// language or Qt's translation files are not installed.
QTranslator *InstallToolkitTranslation(QCoreApplication &app, const QString &programFolder);

} // namespace spotrel
