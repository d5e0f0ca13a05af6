// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include "foundations/settingsstore.h"
#include "foundations/translation.h"
#include "ui/common/windowtexts.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QStringList>
#include <QTabWidget>
#include <QWidget>

#include <algorithm>
#include <string>

namespace spotrel::test {

// Starts the translation as the program does with the shipped English file chosen
// in a settings file written into @p folder; ResetTranslation undoes it.
inline bool ChooseEnglish(const QString &folder)
{
    ResetTranslation();
    const QString settings = folder + QStringLiteral("/English.ini");
    TIniFile32 ini(settings);
    ini.WriteString(u"Language", u"Language", QStringLiteral(SPOTREL_SOURCE_DIR "/data/Language/SpotrelENG.lng"));
    if (!ini.UpdateFile())
        return false;
    InitTranslation(folder, settings);
    return Translate(u"Yes") == u"Yes";
}

// Every Russian text (one a line) a person can read in @p window, with its own controls' and
// menus' texts: the captions the translation file reaches, texts the window
// writes itself (totals, summaries, titles naming a day), the items of every
// combo box and the column captions of every list. Tests fill the window with
// Latin data, so any Russian left here is a caption that stayed untranslated.
inline std::string RussianTexts(QWidget *window)
{
    const auto russian = [](const QString &text) {
        return std::any_of(text.begin(), text.end(), [](QChar c) { return c.script() == QChar::Script_Cyrillic; });
    };
    QStringList left;
    QStringList unnamed;
    for (const TWindowText &t : CollectWindowTexts(window, &unnamed))
        left.append(t.Key + u'=' + t.Text);
    left += unnamed;
    const auto check = [&](const QObject *o, const QString &what, const QString &text) {
        if (russian(text))
            left.append(o->objectName() + u'.' + what + u'=' + text);
    };
    check(window, QStringLiteral("Caption"), window->windowTitle());
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (w->window() != window && !qobject_cast<QMenu *>(w))
            continue; // another window of its own
        if (auto *label = qobject_cast<QLabel *>(w))
            check(label, QStringLiteral("Text"), label->text());
        else if (auto *button = qobject_cast<QAbstractButton *>(w))
            check(button, QStringLiteral("Text"), button->text());
        else if (auto *group = qobject_cast<QGroupBox *>(w))
            check(group, QStringLiteral("Title"), group->title());
        else if (auto *menu = qobject_cast<QMenu *>(w))
            check(menu, QStringLiteral("Title"), menu->title());
        else if (auto *combo = qobject_cast<QComboBox *>(w)) {
            for (int i = 0; i < combo->count(); ++i)
                check(combo, QStringLiteral("Item"), combo->itemText(i));
        } else if (auto *tabs = qobject_cast<QTabWidget *>(w)) {
            for (int i = 0; i < tabs->count(); ++i)
                check(tabs, QStringLiteral("Tab"), tabs->tabText(i));
        } else if (auto *view = qobject_cast<QAbstractItemView *>(w); view && view->model()) {
            for (int c = 0; c < view->model()->columnCount(); ++c)
                check(view, QStringLiteral("Column"), view->model()->headerData(c, Qt::Horizontal).toString());
        }
    }
    for (QAction *a : window->findChildren<QAction *>())
        check(a, QStringLiteral("Text"), a->text());
    left.removeDuplicates();
    return left.join(u'\n').toStdString();
}

} // namespace spotrel::test
