// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include <QString>

class QObject;
class QWidget;

namespace spotrel {

class TLanguage;

/// Applies the current translation file to @p window, once, after the window
/// has built its controls. The window's translator is @p translator, or else
/// the last TLanguage among the window's direct children; a window without one
/// is left unchanged, and so is every window when there is no translation file.
///
/// Each key of the translator's section names a path of object names from the
/// window and a property ("AboutForm.OkButton.Caption"). Only texts that are
/// fixed captions change: "Caption" (also "Text") of the window, a tab page, a
/// menu, a dock or tool bar, a label, a button, a group box or a command;
/// "Hint" of any control; "Tabs"; "Columns" of a list's header; "Items" of a
/// radio group and of a list marked "spotrelFixedItems". The value of an edit,
/// a number, a memo, a list of data or a label marked "spotrelComputedText" is
/// never set, and neither is any other property; such keys, like keys that name
/// nothing, are skipped silently. Afterwards the file's messages are loaded into
/// the translator's own table.
void TranslateForm(QWidget *window, TLanguage *translator = nullptr);

/// The component named @p name (ignoring case) among those @p owner holds:
/// its direct children first, then level by level deeper; null when none.
QObject *FindTranslationComponent(QObject *owner, const QString &name);

/// Sets one property the way the translation file means it (see TranslateForm);
/// @p value already has its line breaks. False when nothing was set, also for a
/// property a translation may not change.
bool SetTranslatedProperty(QObject *component, const QString &property, const QString &value,
                           const QString &listSeparator, QObject *window);

} // namespace spotrel
