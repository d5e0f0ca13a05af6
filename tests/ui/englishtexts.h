// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
// The program's texts for one test: the built-in Russian ones or the shipped
// English translation, and what a window still shows in Russian.
#pragma once

#include "foundations/settingsstore.h"
#include "foundations/translation.h"
#include "ui/common/windowtexts.h"

#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>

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

} // namespace spotrel::test
