// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include "foundations/userinteraction.h"

#include <QPointer>
#include <QWidget>

#include <functional>

namespace spotrel {

/// Answers the questions of logic operations with the message dialog, over
/// @p owner (which may be none or may go away meanwhile).
class TDialogInteraction : public TUserInteraction
{
public:
    /// Makes the progress display; arguments as in StartProgress.
    using ProgressFactory = std::function<std::unique_ptr<TProgress>(bool withBar, bool cancellable)>;

    /// Without a factory, progress is not shown at all.
    explicit TDialogInteraction(QWidget *owner = nullptr, ProgressFactory progressFactory = {});

    /// The caption is the kind's; the buttons are TMessageButton flags.
    int Ask(const QString &text, TMessageKind kind, int buttons) override;
    void Inform(const QString &text, TMessageKind kind) override;
    std::unique_ptr<TProgress> StartProgress(bool withBar, bool cancellable) override;
    void ProcessEvents() override;

private:
    QPointer<QWidget> m_owner;
    ProgressFactory m_progressFactory;
};

} // namespace spotrel
