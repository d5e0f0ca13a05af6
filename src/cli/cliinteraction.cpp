// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "cli/cliinteraction.h"

#include <cstdio>

namespace spotrel {

int TCliInteraction::Ask(const QString &text, TMessageKind, int buttons)
{
    // The question goes to stderr, which keeps stdout for the command's results.
    std::fprintf(stderr, "%s\n", qPrintable(text));
    // Only answer with a button the question offers.
    if ((m_answer == mrYes && (buttons & mbYes)) || (m_answer == mrNo && (buttons & mbNo))
        || (m_answer == mrCancel && (buttons & mbCancel)) || (m_answer == mrOk && (buttons & mbOk)))
        return m_answer;
    // With no fitting preset answer, the most cautious button offered is used, in the order
    // Cancel, No, Ok. For example, an answer of mrYes against Ok|Cancel gives mrCancel.
    if (buttons & mbCancel)
        return mrCancel;
    if (buttons & mbNo)
        return mrNo;
    return mrOk;
}

void TCliInteraction::Inform(const QString &text, TMessageKind)
{
    std::fprintf(stderr, "%s\n", qPrintable(text));
}

std::unique_ptr<TProgress> TCliInteraction::StartProgress(bool withBar, bool cancellable)
{
    // A temporary silent interaction supplies the progress object.
    return TSilentInteraction().StartProgress(withBar, cancellable);
}

} // namespace spotrel
