// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include "foundations/userinteraction.h"

#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;

namespace spotrel {

/// The window long operations show while they keep the main thread busy. A
/// change is drawn at once, because no event loop runs until the work is done,
/// but at most a few times a second (TProgressPace): a change that comes sooner
/// is drawn when its turn comes, by a timer while window events run or with the
/// next change. The getters give the state as set, drawn or not.
/// The user cannot close it; its owner destroys it when the work ends.
class TProcessDisplay : public QWidget
{
    Q_OBJECT

public:
    /// Prefer ShowProgress, which also shows the window.
    TProcessDisplay(bool noBar, std::function<void()> cancelHandler);

    void SetTitle(const QString &text);
    /// The status line shows one blank, then @p text.
    void SetStatus(const QString &text);
    void SetMax(int max);
    void SetPosition(int position);
    /// Moves the bar on by @p delta.
    void StepBy(int delta);

    QString Status() const;
    int Max() const;
    int Position() const;
    QPushButton *CancelButton() const { return m_cancel; }
    QProgressBar *Bar() const { return m_bar; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void OnCancelClicked();
    void Refresh();
    void Draw();

    QLabel *m_status = nullptr;
    QProgressBar *m_bar = nullptr;
    QWidget *m_cancelRow = nullptr;
    QPushButton *m_cancel = nullptr;
    std::function<void()> m_cancelHandler;
    // The bar's state as set; the bar itself shows it when it is drawn.
    int m_max = 100;
    int m_position = 0;
    TProgressPace m_pace;
    QTimer m_drawLater;
};

/// Creates the progress window and shows it at once: not modal, above every
/// other window, centred on the screen. @p noBar hides the bar; without
/// @p cancelHandler there is no cancel button. The handler runs once, on the
/// first press, and decides how the work stops.
std::unique_ptr<TProcessDisplay> ShowProgress(bool noBar,
                                              std::function<void()> cancelHandler = {});

/// The progress of a logic operation shown in the progress window.
class TWindowProgress : public TProgress
{
public:
    TWindowProgress(bool withBar, bool cancellable);
    ~TWindowProgress() override;

    void SetTitle(const QString &text) override;
    void SetStatus(const QString &text) override;
    void SetMax(int max) override;
    void SetPosition(int position) override;
    void StepBy(int delta) override;
    bool Cancelled() const override { return m_cancelled; }

    TProcessDisplay &Display() const { return *m_display; }

private:
    bool m_cancelled = false;
    std::unique_ptr<TProcessDisplay> m_display;
};

} // namespace spotrel
