// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
// The program's texts for one test: the built-in Russian ones or the shipped
// English translation, and what a window still shows in Russian.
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
#include <QTemporaryDir>
#include <QWidget>

#include <algorithm>
#include <string>

namespace spotrel::test {

/// While it lives, the program's texts are those of data/Language/SpotrelENG.lng,
/// chosen in a settings file as the settings page chooses it.
class ShippedEnglish
{
public:
    ShippedEnglish()
    {
        ResetTranslation();
        const QString settings = m_dir.filePath(QStringLiteral("SpotrelSet.ini"));
        TIniFile32 ini(settings);
        ini.WriteString(u"Language", u"Language", QStringLiteral(SPOTREL_SOURCE_DIR "/data/Language/SpotrelENG.lng"));
        m_ok = ini.UpdateFile();
        InitTranslation(m_dir.path(), settings);
    }
    ~ShippedEnglish() { ResetTranslation(); }
    ShippedEnglish(const ShippedEnglish &) = delete;
    ShippedEnglish &operator=(const ShippedEnglish &) = delete;

    bool Chosen() const { return m_ok && Translate(u"Yes") == u"Yes"; }

private:
    QTemporaryDir m_dir;
    bool m_ok = false;
};

/// While it lives, the program's built-in Russian texts answer, as after a start
/// without a language file (a test run alone has no table registered before it).
class BuiltInRussian
{
public:
    BuiltInRussian()
    {
        ResetTranslation();
        InitTranslation(m_dir.path(), m_dir.filePath(QStringLiteral("none.ini")));
    }
    ~BuiltInRussian() { ResetTranslation(); }
    BuiltInRussian(const BuiltInRussian &) = delete;
    BuiltInRussian &operator=(const BuiltInRussian &) = delete;

private:
    QTemporaryDir m_dir;
};

/// Every caption of @p window still in Russian, as "Key=Text".
inline QStringList RussianLeft(QWidget *window)
{
    QStringList left;
    for (const TWindowText &t : CollectWindowTexts(window))
        left.append(t.Key + QLatin1Char('=') + t.Text);
    return left;
}

/// The same, one a line, for a readable failure.
inline std::string RussianCaptions(QWidget *window)
{
    return RussianLeft(window).join(QLatin1Char('\n')).toStdString();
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
