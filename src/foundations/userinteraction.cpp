// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "foundations/userinteraction.h"

#include <QElapsedTimer>

#include <algorithm>

namespace spotrel {

namespace {
// Reports nothing and never asks to stop, so work under TSilentInteraction runs to its end.
class SilentProgress final : public TProgress
{
public:
    void SetTitle(const QString &) override {}
    void SetStatus(const QString &) override {}
    void SetMax(int) override {}
    void SetPosition(int) override {}
    void StepBy(int) override {}
    bool Cancelled() const override { return false; }
};
} // namespace

TProgressPace::TProgressPace(int intervalMs, Clock clock)
    : m_interval(std::max(0, intervalMs)), m_clock(std::move(clock))
{
    // Without a clock, time counts from this constructor; the timer is held through a shared
    // pointer, so every copy of the lambda reads the same started timer.
    if (!m_clock) {
        auto started = std::make_shared<QElapsedTimer>();
        started->start();
        m_clock = [started] { return started->elapsed(); };
    }
}

qint64 TProgressPace::Now() const
{
    return m_clock();
}

bool TProgressPace::TakeTurn(qint64 now)
{
    // The first call always draws. After that it draws only once the interval has passed: with
    // interval 200 and last drawing at 1000, now 1150 waits and now 1200 draws.
    if (m_drawn && now - m_lastDrawn < m_interval)
        return false;
    m_drawn = true;
    m_lastDrawn = now;
    m_waiting = false;
    return true;
}

bool TProgressPace::Changed()
{
    if (TakeTurn(Now()))
        return true;
    // Marks the change as pending, so a later WaitingIsDue or Changed draws it.
    m_waiting = true;
    return false;
}

bool TProgressPace::WaitingIsDue()
{
    return m_waiting && TakeTurn(Now());
}

int TProgressPace::DueInMs() const
{
    if (!m_drawn)
        return 0;
    // Last 1000, interval 200, now 1150 gives 50; an overdue change gives 0, and a clock that went
    // back is capped at the interval.
    return int(std::clamp<qint64>(m_lastDrawn + m_interval - Now(), 0, m_interval));
}

std::unique_ptr<TProgress> TSilentInteraction::StartProgress(bool, bool)
{
    return std::make_unique<SilentProgress>();
}

} // namespace spotrel
