// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "foundations/userinteraction.h"

#include <gtest/gtest.h>

#include <string>

using namespace spotrel;

namespace {

// Steps of a display under a clock the test sets: a change reported ('c') or
// the display's timer firing ('t'), and whether that drew.
struct Step
{
    qint64 at;
    char what;
    bool draws;
};

TEST(ProgressPace, DrawsAtOnceThenAtMostOncePerIntervalAndTheLastChangeWhenDue)
{
    const struct
    {
        const char *name;
        std::vector<Step> steps;
    } cases[] = {
        {"the first change draws at once", {{1000, 'c', true}}},
        {"a burst draws its first change, the rest when the timer is due",
         {{0, 'c', true}, {10, 'c', false}, {150, 'c', false}, {199, 't', false}, {200, 't', true},
          {201, 't', false}}},
        {"a change an interval after the last drawing draws at once",
         {{0, 'c', true}, {200, 'c', true}, {450, 'c', true}, {460, 'c', false}}},
        {"a timer with nothing waiting draws nothing", {{0, 'c', true}, {500, 't', false}}},
        {"the timer's drawing starts the next interval",
         {{0, 'c', true}, {50, 'c', false}, {230, 't', true}, {300, 'c', false}, {430, 'c', true}}},
        {"a change drawn in its turn leaves nothing waiting",
         {{0, 'c', true}, {50, 'c', false}, {260, 'c', true}, {600, 't', false}}},
    };
    for (const auto &c : cases) {
        qint64 now = 0;
        TProgressPace pace(200, [&now] { return now; });
        for (const Step &step : c.steps) {
            now = step.at;
            const bool drew = step.what == 'c' ? pace.Changed() : pace.WaitingIsDue();
            EXPECT_EQ(drew, step.draws) << c.name << ", at " << step.at;
        }
    }
}

TEST(ProgressPace, ThousandsOfChangesDrawAFewTimesASecondAndTheLastOneShows)
{
    qint64 now = 0;
    TProgressPace pace(TProgressPace::kIntervalMs, [&now] { return now; });
    int draws = 0;
    // 20,000 steps in two seconds, as a fast load reports them.
    for (int i = 0; i < 20000; ++i) {
        now = i / 10;
        draws += pace.Changed() ? 1 : 0;
    }
    EXPECT_LE(draws, 2000 / TProgressPace::kIntervalMs + 1);
    EXPECT_GE(draws, 2000 / TProgressPace::kIntervalMs);
    // The last step waits; the timer the display sets for it draws it.
    ASSERT_TRUE(pace.Waiting());
    const int wait = pace.DueInMs();
    EXPECT_GT(wait, 0);
    EXPECT_LE(wait, TProgressPace::kIntervalMs);
    now += wait - 1;
    EXPECT_FALSE(pace.WaitingIsDue());
    now += 1;
    EXPECT_EQ(pace.DueInMs(), 0);
    EXPECT_TRUE(pace.WaitingIsDue());
    EXPECT_FALSE(pace.Waiting());
}

} // namespace
