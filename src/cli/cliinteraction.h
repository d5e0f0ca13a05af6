// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include "foundations/userinteraction.h"

namespace spotrel {

/// How the command line answers the questions logic operations ask: with the
/// answer its options chose, printing notices to stderr and no progress.
class TCliInteraction : public TUserInteraction
{
public:
    explicit TCliInteraction(int answer = mrNo) : m_answer(answer) {}
    int Ask(const QString &text, TMessageKind kind, int buttons) override;
    void Inform(const QString &text, TMessageKind kind) override;
    std::unique_ptr<TProgress> StartProgress(bool withBar, bool cancellable) override;

private:
    int m_answer;
};

} // namespace spotrel
