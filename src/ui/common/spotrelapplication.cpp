// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "ui/common/spotrelapplication.h"

#include "foundations/errorreport.h"
#include "foundations/translation.h"

#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <exception>

namespace spotrel {

TSpotrelApplication::TSpotrelApplication(int &argc, char **argv) : QApplication(argc, argv) {}

// Every event passes through here, so an exception thrown by any handler is caught before it
// unwinds through Qt's event loop.
bool TSpotrelApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &error) {
        ReportException(error, {}, true);
    } catch (...) {
        ReportCurrentException({}, true);
    }
    // Reached only after a report; the event counts as unhandled.
    return false;
}

bool ProgramSpeaksRussian(const QString &programFolder)
{
    const QString chosen = CurrentLanguageFile();
    // No chosen file means the program's own texts are on show, which count as Russian.
    if (chosen.isEmpty())
        return true;
    // Paths are made absolute and normalised first, so a relative path or a ".." naming the same
    // file still matches.
    const auto clean = [](const QString &file) { return QDir::cleanPath(QFileInfo(file).absoluteFilePath()); };
    return clean(chosen).compare(clean(DefaultLanguageFile(programFolder)), Qt::CaseInsensitive) == 0;
}

QTranslator *InstallToolkitTranslation(QCoreApplication &app, const QString &programFolder)
{
    if (!ProgramSpeaksRussian(programFolder))
        return nullptr;
    auto *translator = new QTranslator(&app);
    // "qt_ru" names the catalogues of every Qt module the program uses.
    if (!translator->load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qt"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        // Freed here, as a child of app it would otherwise linger unused until the application
        // ends.
        delete translator;
        return nullptr;
    }
    app.installTranslator(translator);
    return translator;
}

} // namespace spotrel
