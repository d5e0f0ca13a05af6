// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "ui/common/progresswindow.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace spotrel {
namespace {

TEST(ProgressWindow, WithoutCancelHandlerThereIsNoCancelButton)
{
    // With no cancel handler the window is expected to show neither the button nor the bar, with
    // an empty title and status and position zero.
    const auto display = ShowProgress(true);
    EXPECT_TRUE(display->isVisible());
    EXPECT_FALSE(display->CancelButton()->isVisible());
    EXPECT_FALSE(display->Bar()->isVisible());
    EXPECT_TRUE(display->windowTitle().isEmpty());
    EXPECT_TRUE(display->Status().isEmpty());
    EXPECT_EQ(display->Position(), 0);
}

TEST(ProgressWindow, CancelCallsTheHandlerOnce)
{
    int calls = 0;
    // The handler captures the counter by reference, so the count seen after the clicks is the one
    // the window changed.
    const auto display = ShowProgress(false, [&calls] { ++calls; });
    QPushButton *cancel = display->CancelButton();
    ASSERT_TRUE(cancel->isVisible());
    EXPECT_TRUE(display->Bar()->isVisible());
    cancel->click();
    // The second click must not reach the handler again: after the first cancel the button is
    // disabled, so only one call is counted.
    cancel->click();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(cancel->isEnabled());
}

TEST(ProgressWindow, CloseIsRefused)
{
    const auto display = ShowProgress(false, [] {});
    // close() returns false because the window rejects the close request; it stays on screen until
    // its owner removes it.
    EXPECT_FALSE(display->close());
    EXPECT_TRUE(display->isVisible());
}

TEST(ProgressWindow, StatusAndBar)
{
    const auto display = ShowProgress(false);
    display->SetTitle(u"Загрузка"_s);
    display->SetStatus(u"card 3"_s);
    EXPECT_EQ(display->windowTitle(), u"Загрузка"_s);
    // Status() is expected to hold the text with one leading space added.
    EXPECT_EQ(display->Status(), u" card 3"_s);

    display->SetMax(10);
    display->SetPosition(3);
    display->StepBy(4);
    // Traced: position 3 plus a step of 4 gives 7, within the maximum of 10.
    EXPECT_EQ(display->Position(), 7);
    // A step past the end fills the bar rather than leaving it where it was.
    display->StepBy(5);
    // Traced: 7 + 5 = 12 is clamped to the maximum, so the position becomes 10.
    EXPECT_EQ(display->Position(), 10);
}

// Counts the paint events a widget gets.
class PaintCounter : public QObject
{
public:
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        // Returning false lets the paint event still reach the bar, so the filter only counts and
        // changes nothing on screen.
        return false;
    }
};

TEST(ProgressWindow, ManyStepsDrawAFewTimesASecondAndTheLastStateShows)
{
    const auto display = ShowProgress(false);
    // The window must be exposed before counting, or no paint events would arrive at all.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(display.get()));
    PaintCounter paints;
    display->Bar()->installEventFilter(&paints);

    constexpr int kSteps = 20000;
    display->SetMax(kSteps);
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < kSteps; ++i)
        display->StepBy(1);
    const qint64 took = clock.elapsed();
    EXPECT_EQ(display->Position(), kSteps);
    EXPECT_GE(paints.count, 1); // the first change shows at once
    // One paint per pacing interval of elapsed time, plus two for the first immediate draw and the
    // final one; with a 100 ms interval and 250 ms elapsed, 250 / 100 + 2 allows 4.
    EXPECT_LE(paints.count, took / TProgressPace::kIntervalMs + 2) << "in " << took << " ms";

    // The last step waits for its turn and is drawn once window events run.
    EXPECT_TRUE(QTest::qWaitFor([&] { return display->Bar()->value() == kSteps; }, 2000));
    EXPECT_EQ(display->Bar()->maximum(), kSteps);
}

TEST(ProgressWindow, WindowProgressReportsTheCancel)
{
    // Clicking the cancel button of the window this object owns is what turns Cancelled() true.
    TWindowProgress cancellable(true, true);
    EXPECT_FALSE(cancellable.Cancelled());
    cancellable.Display().CancelButton()->click();
    EXPECT_TRUE(cancellable.Cancelled());

    TWindowProgress plain(false, false);
    EXPECT_FALSE(plain.Display().CancelButton()->isVisible());
    EXPECT_FALSE(plain.Display().Bar()->isVisible());
}

} // namespace
} // namespace spotrel
