// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include <QWidget>

#include <array>

class QFrame;
class QLineEdit;

namespace spotrel {

// A fixed underlying type: a stored style value outside the list must be
// representable, so that it can be refused instead of being undefined.
enum TTimePickerStyle : int {
    tpsHMSZ, ///< hh:mm:ss,z - the text is a play time with three fraction digits
    tpsHMS,  ///< hh:mm:ss
    tpsHM,   ///< hh:mm
    tpsMS,   ///< mm:ss
};

/// The time entry field: a row of one-digit fields with fixed separators and
/// two small up and down buttons.
///
/// Typing a digit moves on to the next field; after the last one
/// changeFinished() is sent and the first field gets the focus again. A
/// non-digit is taken as "0"; the first hour digit is at most 2 (then the
/// second at most 3), the first minute and second digits at most 5. Left and
/// Right move between the fields, wrapping around; Up, Down, the buttons and
/// the mouse wheel step the focused pair (see Increase()).
///
/// A style value outside TTimePickerStyle shows hh:mm:ss, but its text can be
/// neither read nor written: Text() is empty and SetText() fails, each with the
/// warning "Unsupported time format!".
class TSPTimePickerCustom : public QWidget
{
    Q_OBJECT

public:
    explicit TSPTimePickerCustom(TTimePickerStyle style, QWidget *parent = nullptr);

    TTimePickerStyle PickerStyle() const { return m_style; }
    /// Rebuilds the fields; the time on show is kept as far as the style holds it.
    void SetPickerStyle(TTimePickerStyle style);

    /// The time of day on show, in days; missing digits count as 0.
    double Time() const;
    /// Shows the time of day of value (its fraction; negative counts as 0).
    /// Parts the style has no field for are dropped.
    void SetTime(double value);
    /// Time() in whole seconds, rounded.
    qint64 Seconds() const;
    void SetSeconds(qint64 seconds);
    /// The style's text form ("hh:nn:ss", "hh:nn", "nn:ss", or a play time
    /// with three fraction digits for tpsHMSZ).
    QString Text() const;
    /// Reads a text in any form the time text reader accepts ("hh:nn" for
    /// tpsHM, "nn:ss" for tpsMS). Returns false and keeps the time on show
    /// when the text is no time.
    bool SetText(const QString &text);

    /// Steps the focused pair up: its lower digit, carrying into the upper one
    /// after 9 (minutes and seconds stop at 59, hours at 23). The tenths digit
    /// wraps from 9 to 0. With no field focused the first field gets the focus
    /// and the step.
    void Increase();
    /// The mirror of Increase(): stops at 00; the tenths digit wraps to 9.
    void Decrease();

signals:
    /// Any digit on show changed, by typing, stepping or setting a value.
    void changed();
    /// The last field was typed: the user finished entering the time.
    void changeFinished();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    enum TDigit { dHour1, dHour2, dMinute1, dMinute2, dSecond1, dSecond2, dTenths, dCount };
    using TDigits = std::array<int, dCount>;

    void BuildFields();
    int DigitOf(const QObject *field) const;
    int FocusedDigit() const;
    int Position(int digit) const;
    void FocusPosition(int position);
    TDigits DigitValues() const;
    /// Writes the digits on show (limits applied) and reports a change.
    void ShowDigits(const TDigits &digits, bool notifyAnyway = false);
    void TypeCharacter(int digit, QChar character);
    void NormalizeEdited(int digit);
    /// digit: the field that steps, -1 for none (the first field then).
    void Step(int direction, int digit);

    TTimePickerStyle m_style;
    QFrame *m_frame = nullptr;
    std::array<QLineEdit *, dCount> m_fields{};
    QList<int> m_order; // the digits on show, left to right
};

/// The hh:mm:ss field.
class TSPHMSTimePicker : public TSPTimePickerCustom
{
    Q_OBJECT

public:
    explicit TSPHMSTimePicker(QWidget *parent = nullptr);
};

/// The hh:mm:ss,z field for play times.
class TSPFullTimePicker : public TSPTimePickerCustom
{
    Q_OBJECT

public:
    explicit TSPFullTimePicker(QWidget *parent = nullptr);
};

} // namespace spotrel
