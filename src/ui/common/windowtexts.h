// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QApplication;
class QObject;
class QWidget;

namespace spotrel {

class TLanguage;

/// One caption a window shows, with the key of the translation file that replaces it.
struct TWindowText
{
    QString Key;  ///< "AboutForm.OkBtn.Caption": window, the shortest path that finds the control, property
    QString Text; ///< the text it shows now
};

/// A window of the program itself: a dialog or main window of the program's own
/// classes (not a page shown alone, not a dialog of the toolkit).
bool IsProgramWindow(QWidget *widget);

/// Names each label without a name after the field it labels ("AdsDirLab" for
/// "AdsDir"), so that the translation file can reach it.
void NameCaptionLabels(QWidget *window);

/// The section of the translation file that holds @p window's texts: its
/// translator's section; for a window without one, its class name without the
/// first letter, or its object name when it is a plain toolkit class.
QString TranslationSection(QWidget *window);

/// Every caption of @p window that the translation file can replace: the window
/// title, texts of labels and buttons, titles of group boxes and menus, menu
/// commands, tab captions and the column captions of tree and table widgets.
/// The items of trees and lists to choose from count when the control is marked
/// with the property "spotrelFixedItems" (most show data, not captions).
/// Only texts in Russian count, and not those of controls marked with the
/// property "spotrelComputedText" (a clock, a count: the program writes them). Captions of controls without an object
/// name cannot be addressed; their texts go to @p unnamed.
QList<TWindowText> CollectWindowTexts(QWidget *window, QStringList *unnamed = nullptr);

/// From now on every window that shows for the first time and carries no
/// translator of its own gets one and is translated, so that a translation file
/// reaches the dialogs of every part of the program. Message dialogs and the
/// progress window are left out: their texts come from the message table.
void InstallWindowTranslation(QApplication *app);

/// Called with every window just before TranslateForm applies the file to it
/// (also when there is no file); for tests that check a translation file covers
/// every window. Empty to stop.
void SetWindowTranslationObserver(std::function<void(QWidget *window)> observer);
/// The observer, for TranslateForm.
void NotifyWindowTranslation(QWidget *window);

} // namespace spotrel
