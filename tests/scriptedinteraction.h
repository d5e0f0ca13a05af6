// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include "foundations/userinteraction.h"

#include <QList>
#include <QStringList>

namespace spotrel::test {

/// Answers every question with the next prepared answer (Yes when none is left)
/// and keeps what was asked and told, so a test can check both.
class ScriptedInteraction : public TSilentInteraction
{
public:
    QList<int> answers;
    QStringList asked;
    QStringList told;
    int Ask(const QString &text, TMessageKind, int) override
    {
        asked.append(text);
        return answers.isEmpty() ? int(mrYes) : answers.takeFirst();
    }
    void Inform(const QString &text, TMessageKind) override { told.append(text); }
};

} // namespace spotrel::test
