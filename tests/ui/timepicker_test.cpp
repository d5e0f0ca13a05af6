// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "ui/common/timepicker.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <memory>

namespace spotrel {
namespace {

// Checks the time picker: how each style shows and reads a time, how text is parsed, and how
// typing, deleting, pasting, arrow keys, step buttons and the wheel change one digit field at a
// time. It also checks when the picker signals a change. Times are fractions of a day, so Hms(1,
// 2, 3) is 3723/86400, and the picker keeps only the part within one day. Interactive tests put
// the picker into a shown, active window beside a second field, because focus and key handling
// need a real focus chain and somewhere to move the focus.
double Hms(int h, int m, double s)
{
    return (h * 3600 + m * 60 + s) / 86400.0;
}

// A window with the picker and one more field to take the focus away.
struct TPickerWindow
{
    // Shows and activates the window and waits until it is active, so focus and key events reach
    // the picker's fields.
    explicit TPickerWindow(TTimePickerStyle style)
    {
        auto *layout = new QVBoxLayout(&window);
        picker = new TSPTimePickerCustom(style, &window);
        other = new QLineEdit(&window);
        layout->addWidget(picker);
        layout->addWidget(other);
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // Looks up one digit field by object name; a wrong name fails the test and returns null.
    QLineEdit *Field(const char *name) const
    {
        auto *field = picker->findChild<QLineEdit *>(QLatin1String(name));
        EXPECT_NE(field, nullptr) << name;
        return field;
    }

    // The focused widget as a line edit, or null when the focus is on something else.
    QLineEdit *Focused() const { return qobject_cast<QLineEdit *>(QApplication::focusWidget()); }

    QWidget window;
    TSPTimePickerCustom *picker = nullptr;
    QLineEdit *other = nullptr;
};

// Returns std::string, so comparing with a const char* compares text rather than pointers and
// gtest can print both sides.
std::string Text(const TSPTimePickerCustom &picker)
{
    return picker.Text().toStdString();
}

TEST(TimePicker, StylesShowAndReadTheirParts)
{
    const struct
    {
        TTimePickerStyle style;
        const char *text;
        double seconds;
    } cases[] = {
        {tpsHMSZ, "01:02:03,400", 3723.4},
        {tpsHMS, "01:02:03", 3723},
        {tpsHM, "01:02", 3720},
        {tpsMS, "02:03", 123},
    };
    for (const auto &c : cases) {
        TSPTimePickerCustom picker(c.style);
        // Only the fraction counts; the tenths digit shows milliseconds / 100.
        picker.SetTime(5 + Hms(1, 2, 3.456));
        // 3.456 s shows in HMSZ as ,400 because only the tenths digit is kept, so it reads back as
        // 3723.4 s; HMS drops the fraction, HM drops the seconds, and MS drops the hour.
        EXPECT_EQ(Text(picker), c.text);
        EXPECT_NEAR(picker.Time() * 86400, c.seconds, 1e-6) << c.text;
    }
    TSPTimePickerCustom changing(tpsHMS);
    changing.SetTime(Hms(1, 2, 3));
    // Switching style keeps only the parts the new style shows: the hour is lost, and its fields
    // are removed.
    changing.SetPickerStyle(tpsMS);
    EXPECT_EQ(Text(changing), "02:03");
    EXPECT_EQ(changing.findChild<QLineEdit *>(QStringLiteral("hour1")), nullptr);
    changing.SetPickerStyle(tpsHMSZ);
    // The full style leaves out a zero hour, so two minutes and three seconds show as 02:03,000;
    // the hour lost in the switch does not come back.
    EXPECT_EQ(Text(changing), "02:03,000");

    EXPECT_EQ(TSPHMSTimePicker().PickerStyle(), tpsHMS);
    EXPECT_EQ(TSPFullTimePicker().PickerStyle(), tpsHMSZ);

    TSPFullTimePicker full;
    // A negative time shows as zero.
    full.SetTime(-0.25);
    EXPECT_EQ(Text(full), "00:00,000");
    full.SetTime(Hms(23, 59, 59.9996)); // rounds to the next midnight, not to hour 24
    EXPECT_EQ(Text(full), "00:00,000");
    full.SetTime(Hms(0, 0, 10.5));
    EXPECT_EQ(full.Seconds(), 10); // halves to even
    full.SetTime(Hms(0, 0, 11.5));
    EXPECT_EQ(full.Seconds(), 12);
    // SetSeconds takes whole seconds: 3725 is 1 h, 2 min and 5 s.
    full.SetSeconds(3725);
    EXPECT_EQ(Text(full), "01:02:05,000");
}

TEST(TimePicker, SetTextPerStyle)
{
    const struct
    {
        TTimePickerStyle style;
        const char16_t *input;
        const char *text;
    } cases[] = {
        {tpsHMSZ, u"00:45,5", "00:45,500"},
        {tpsHMSZ, u"[1] 02:00:00", "02:00:00,000"},
        {tpsHMS, u"12:30:15", "12:30:15"},
        {tpsHMS, u"1:05", "00:01:05"},
        {tpsHM, u"12:30", "12:30"},
        {tpsMS, u"05:30", "05:30"},
    };
    // Each style parses its own layout: in HMS, 1:05 is read as minutes and seconds, giving
    // 00:01:05, and a bracketed prefix before the time is skipped.
    for (const auto &c : cases) {
        TSPTimePickerCustom picker(c.style);
        EXPECT_TRUE(picker.SetText(QString::fromUtf16(c.input)));
        EXPECT_EQ(Text(picker), c.text);
    }
    TSPHMSTimePicker picker;
    picker.SetText(QStringLiteral("10:00:00"));
    // 99:99 is refused, and the time set before stays.
    EXPECT_FALSE(picker.SetText(QStringLiteral("99:99")));
    EXPECT_EQ(Text(picker), "10:00:00");
}

// Global because the Qt message handler is a plain function pointer, so the lambda cannot capture.
QStringList g_messages;

TEST(TimePicker, UnsupportedStyleRefusesText)
{
    g_messages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext &, const QString &message) { g_messages << message; });
    // 7 is outside the known styles.
    TSPTimePickerCustom picker(static_cast<TTimePickerStyle>(7));
    picker.SetTime(Hms(1, 2, 3));
    EXPECT_TRUE(picker.Text().isEmpty());
    EXPECT_FALSE(picker.SetText(QStringLiteral("01:02:03")));
    // Restored before the comparison, so the list holds only the two warnings from Text() and
    // SetText().
    qInstallMessageHandler(previous);
    EXPECT_EQ(g_messages, QStringList(2, QStringLiteral("Unsupported time format!")));
    // The time itself is kept; only showing it as text and reading text fail.
    EXPECT_NEAR(picker.Time() * 86400, 3723, 1e-6);
}

TEST(TimePicker, TypingWalksTheFieldsAndFinishesAtTheEnd)
{
    TPickerWindow w(tpsHMS);
    QSignalSpy changed(w.picker, &TSPTimePickerCustom::changed);
    QSignalSpy finished(w.picker, &TSPTimePickerCustom::changeFinished);
    w.Field("hour1")->setFocus();
    for (const char key : {'1', '9', '3', '5', '5'})
        QTest::keyClick(w.Focused(), key);
    EXPECT_EQ(w.Focused(), w.Field("second2"));
    EXPECT_EQ(finished.count(), 0);
    // The last field's digit finishes the entry: changeFinished fires once and the focus wraps
    // back to hour1.
    QTest::keyClick(w.Focused(), Qt::Key_9);
    EXPECT_EQ(Text(*w.picker), "19:35:59");
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(w.Focused(), w.Field("hour1"));
    // Six digits, each different from the one already there, give six changed signals.
    EXPECT_EQ(changed.count(), 6);
    // The focused field's text is selected through the event loop, so events are processed before
    // reading the selection.
    QApplication::processEvents();
    EXPECT_EQ(w.Field("hour1")->selectedText(), QStringLiteral("1"));

    // The same digit again changes nothing and tells nothing, but moves on.
    changed.clear();
    QTest::keyClick(w.Focused(), Qt::Key_1);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(w.Focused(), w.Field("hour2"));
}

TEST(TimePicker, TypingKeepsDigitLimits)
{
    const struct
    {
        const char *start;
        const char *field;
        char typed;
        const char *text;
    } cases[] = {
        {"00:00:00", "hour1", '7', "20:00:00"},
        {"19:00:00", "hour1", '2', "23:00:00"}, // a larger second hour digit is lowered
        {"20:00:00", "hour2", '9', "23:00:00"},
        {"10:00:00", "hour2", '9', "19:00:00"},
        {"00:00:00", "minute1", '8', "00:50:00"},
        {"00:00:00", "second1", '6', "00:00:50"},
        {"12:34:56", "minute2", 'x', "12:30:56"}, // a non-digit is a 0
    };
    TPickerWindow w(tpsHMS);
    // hour1 is capped at 2, and minute and second tens at 5; once hour1 is 2, hour2 is capped at
    // 3, so a 2 typed over 19 gives 23.
    for (const auto &c : cases) {
        w.picker->SetText(QLatin1String(c.start));
        w.Field(c.field)->setFocus();
        // Sent as text through keyClicks, so a non-digit such as x arrives as typed text.
        QTest::keyClicks(w.Field(c.field), QString(QLatin1Char(c.typed)));
        EXPECT_EQ(Text(*w.picker), c.text) << c.start << " " << c.field << " " << c.typed;
    }
}

TEST(TimePicker, DeletedAndPastedDigits)
{
    TPickerWindow w(tpsHMS);
    w.picker->SetText(QStringLiteral("12:34:56"));
    QSignalSpy changed(w.picker, &TSPTimePickerCustom::changed);
    QLineEdit *minute1 = w.Field("minute1");
    minute1->setFocus();
    minute1->selectAll();
    QTest::keyClick(minute1, Qt::Key_Backspace);
    EXPECT_TRUE(minute1->text().isEmpty());
    EXPECT_EQ(Text(*w.picker), "12:04:56"); // a missing digit counts as 0
    // One Backspace gives one change.
    EXPECT_EQ(changed.count(), 1);

    // Pasted text is brought back to one valid digit.
    const struct
    {
        const char *pasted;
        const char *shown;
    } pastes[] = {{"x", "0"}, {"8", "5"}, {"3", "3"}};
    for (const auto &p : pastes) {
        minute1->selectAll();
        QApplication::clipboard()->setText(QLatin1String(p.pasted));
        minute1->paste();
        EXPECT_EQ(minute1->text(), QLatin1String(p.shown)) << p.pasted;
    }
    // One Backspace and three pastes give four changes: empty to 0, 0 to 5, then 5 to 3.
    EXPECT_EQ(changed.count(), 4);
}

TEST(TimePicker, ArrowKeysMoveAndStep)
{
    TPickerWindow w(tpsHMS);
    w.Field("hour1")->setFocus();
    // Left from the first field wraps to the last, and Right from the last wraps back to the
    // first.
    QTest::keyClick(w.Focused(), Qt::Key_Left);
    EXPECT_EQ(w.Focused(), w.Field("second2"));
    QTest::keyClick(w.Focused(), Qt::Key_Right);
    EXPECT_EQ(w.Focused(), w.Field("hour1"));
    QTest::keyClick(w.Focused(), Qt::Key_Right);
    EXPECT_EQ(w.Focused(), w.Field("hour2"));

    const struct
    {
        const char *start;
        const char *field;
        Qt::Key key;
        const char *text;
    } cases[] = {
        {"09:59:59", "hour2", Qt::Key_Up, "10:59:59"},
        {"09:59:59", "minute2", Qt::Key_Up, "09:59:59"}, // 59 stays 59
        {"09:59:59", "minute1", Qt::Key_Up, "09:59:59"}, // the pair steps as a whole
        {"09:49:59", "minute1", Qt::Key_Up, "09:50:59"},
        {"23:00:00", "hour1", Qt::Key_Up, "23:00:00"},
        {"19:00:00", "hour2", Qt::Key_Up, "20:00:00"},
        {"20:00:00", "hour2", Qt::Key_Down, "19:00:00"},
        {"00:10:00", "minute2", Qt::Key_Down, "00:09:00"},
        {"00:00:00", "second2", Qt::Key_Down, "00:00:00"}, // 00 stays 00
    };
    // Up and Down step the two-digit value a field belongs to, by one in that field's place: hour2
    // on 09 gives 10, minute1 on 49 gives 59, and a step past the range, such as 59 + 10 or 23 +
    // 10, leaves the value as it was.
    for (const auto &c : cases) {
        w.picker->SetText(QLatin1String(c.start));
        w.Field(c.field)->setFocus();
        QTest::keyClick(w.Field(c.field), c.key);
        EXPECT_EQ(Text(*w.picker), c.text) << c.start << " " << c.field;
    }
}

TEST(TimePicker, TenthsWrapWithoutCarry)
{
    TPickerWindow w(tpsHMSZ);
    w.picker->SetText(QStringLiteral("00:05,9"));
    w.Field("tenths")->setFocus();
    // The tenths digit wraps from 9 to 0 without carrying into the seconds, and Down wraps it back
    // to 9.
    QTest::keyClick(w.Focused(), Qt::Key_Up);
    EXPECT_EQ(Text(*w.picker), "00:05,000");
    QTest::keyClick(w.Focused(), Qt::Key_Down);
    EXPECT_EQ(Text(*w.picker), "00:05,900");
}

TEST(TimePicker, ButtonsAndWheelStepTheFocusedField)
{
    TPickerWindow w(tpsHMS);
    auto *up = w.picker->findChild<QToolButton *>(QStringLiteral("up"));
    auto *down = w.picker->findChild<QToolButton *>(QStringLiteral("down"));
    ASSERT_TRUE(up && down);

    // Nothing of the picker focused: the first field takes the focus and the step.
    w.other->setFocus();
    up->click();
    EXPECT_EQ(Text(*w.picker), "01:00:00");
    EXPECT_EQ(w.Focused(), w.Field("hour1"));

    w.Field("second1")->setFocus();
    // Clicking the button keeps the focus in second1, so the step applies there.
    QTest::mouseClick(up, Qt::LeftButton);
    EXPECT_EQ(w.Focused(), w.Field("second1"));
    EXPECT_EQ(Text(*w.picker), "01:00:01");
    down->click();
    down->click();
    // Two steps down from 01 stop at 00.
    EXPECT_EQ(Text(*w.picker), "01:00:00");

    QSignalSpy changed(w.picker, &TSPTimePickerCustom::changed);
    // One wheel notch of 120 steps like Up or Down, so up, up, down gives a net +1 and three
    // changes.
    for (const int delta : {120, 120, -120}) {
        QWheelEvent wheel(QPointF(2, 2), w.Field("second1")->mapToGlobal(QPointF(2, 2)), QPoint(),
                          QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(w.Field("second1"), &wheel);
    }
    EXPECT_EQ(Text(*w.picker), "01:00:01");
    EXPECT_EQ(changed.count(), 3);
}

TEST(TimePicker, ChangedOnlyWhenTheDigitsChange)
{
    TSPHMSTimePicker picker;
    QSignalSpy changed(&picker, &TSPTimePickerCustom::changed);
    picker.SetTime(Hms(1, 0, 0));
    picker.SetTime(Hms(1, 0, 0.2)); // the same digits on show
    // 3600 s is 01:00:00 again, so of the three calls only the first emits.
    picker.SetSeconds(3600);
    EXPECT_EQ(changed.count(), 1);
}

} // namespace
} // namespace spotrel
