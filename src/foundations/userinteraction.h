// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace spotrel {

/// Message kinds of the message dialog; the value selects caption and icon.
enum class TMessageKind : quint8 {
    None = 0,
    Default = 1,
    Warning = 2,
    Error = 3,
    Information = 4,
    CriticalError = 5,
    Question = 6,
};

/// Button flags of the message dialog, in display order, and the results they give.
/// mbDestructive is no button: it marks a question whose Yes deletes, replaces
/// or discards something, so that Enter gives the answer that leaves everything
/// as it is (Cancel when there is one, else No) and two quick Enters destroy nothing.
enum TMessageButton : int { mbOk = 1, mbYes = 2, mbNo = 4, mbCancel = 8, mbDestructive = 0x100 };
enum TModalResult : int { mrNone = 0, mrOk = 1, mrCancel = 2, mrYes = 6, mrNo = 7 };

/// What a long operation shows while it runs. Logic code only talks to this;
/// the window layer shows a progress window, the command line prints or stays quiet.
class TProgress
{
public:
    virtual ~TProgress() = default;
    virtual void SetTitle(const QString &text) = 0;
    virtual void SetStatus(const QString &text) = 0;
    virtual void SetMax(int max) = 0;
    virtual void SetPosition(int position) = 0;
    virtual void StepBy(int delta) = 0;
    /// True once the user asked to stop; the operation decides where it stops.
    virtual bool Cancelled() const = 0;
};

/// Paces the drawing of a progress display. Work reports its progress up to
/// thousands of times a second, and a display that draws every report at once
/// (as it must while the work keeps its thread busy) spends more time drawing
/// than the work takes; so a display draws at most once per interval. A change
/// that comes when the last drawing is an interval old is drawn at once; a
/// change that comes sooner waits, and the display draws it when it is due
/// (by a timer) or with the first change after that, so the last state always
/// shows.
class TProgressPace
{
public:
    /// Five drawings a second: the bar still moves smoothly to the eye.
    static constexpr int kIntervalMs = 200;
    /// Milliseconds from a fixed point; a steady clock unless given.
    using Clock = std::function<qint64()>;

    explicit TProgressPace(int intervalMs = kIntervalMs, Clock clock = {});

    /// Reports a change of the state shown. True when the display is to draw
    /// it now (that counts as drawn); false when it waits.
    bool Changed();
    /// True when a change waits and its time has come (that counts as drawn):
    /// the display then draws. For the timer that DueInMs sets.
    bool WaitingIsDue();
    /// True while a change waits to be drawn.
    bool Waiting() const { return m_waiting; }
    /// Milliseconds until a waiting change is due; 0 when it is due now.
    int DueInMs() const;

private:
    qint64 Now() const;
    bool TakeTurn(qint64 now);

    int m_interval;
    Clock m_clock;
    bool m_drawn = false; // nothing drawn yet: the first change draws at once
    qint64 m_lastDrawn = 0;
    bool m_waiting = false;
};

/// The questions and notices that logic operations need from a person.
/// The window layer answers with the message dialog; the command line answers
/// from its options (or the default) and prints notices to stderr.
class TUserInteraction
{
public:
    virtual ~TUserInteraction() = default;
    /// Shows @p text with the given kind and buttons (TMessageButton flags) and
    /// returns the TModalResult of the chosen button.
    virtual int Ask(const QString &text, TMessageKind kind, int buttons) = 0;
    /// Shows a notice with one "Ok" button.
    virtual void Inform(const QString &text, TMessageKind kind) = 0;
    /// Starts a progress display; it lasts as long as the returned object.
    /// Without @p cancellable there is no way for the user to stop the work.
    virtual std::unique_ptr<TProgress> StartProgress(bool withBar, bool cancellable) = 0;
    /// Lets pending window events run during long work on the main thread.
    virtual void ProcessEvents() {}
};

/// Answers every question with a fixed result and ignores notices and progress:
/// for tests and for unattended runs.
class TSilentInteraction : public TUserInteraction
{
public:
    explicit TSilentInteraction(int answer = mrYes) : m_answer(answer) {}
    int Ask(const QString &, TMessageKind, int) override { return m_answer; }
    void Inform(const QString &, TMessageKind) override {}
    std::unique_ptr<TProgress> StartProgress(bool, bool) override;

private:
    int m_answer;
};

} // namespace spotrel
