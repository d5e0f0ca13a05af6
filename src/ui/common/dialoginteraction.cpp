// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "ui/common/dialoginteraction.h"

#include "foundations/translation.h"
#include "ui/common/messagedialog.h"

#include <QCoreApplication>

namespace spotrel {

TDialogInteraction::TDialogInteraction(QWidget *owner, ProgressFactory progressFactory)
    : m_owner(owner), m_progressFactory(std::move(progressFactory))
{
}

int TDialogInteraction::Ask(const QString &text, TMessageKind kind, int buttons)
{
    // m_owner is a QPointer, so an owner that has been destroyed becomes a null parent instead of
    // a dangling one.
    return ShowDialog(m_owner, text, MessageKindCaption(kind), {}, kind, buttons);
}

void TDialogInteraction::Inform(const QString &text, TMessageKind kind)
{
    ShowMessageDialog(m_owner, text, kind);
}

std::unique_ptr<TProgress> TDialogInteraction::StartProgress(bool withBar, bool cancellable)
{
    // A missing factory, or one that returns null, falls back to the silent interaction's progress
    // object.
    if (m_progressFactory) {
        if (std::unique_ptr<TProgress> progress = m_progressFactory(withBar, cancellable))
            return progress;
    }
    return TSilentInteraction().StartProgress(withBar, cancellable);
}

void TDialogInteraction::ProcessEvents()
{
    // Runs queued events so the windows keep repainting and reacting while a long operation holds
    // the GUI thread.
    QCoreApplication::processEvents();
}

} // namespace spotrel
