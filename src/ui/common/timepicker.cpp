// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "ui/common/timepicker.h"

#include "foundations/timetext.h"

#include <QFocusEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QtDebug>

#include <cmath>

namespace spotrel {

namespace {

// Milliseconds in one day: 24 * 60 * 60 * 1000.
constexpr qint64 kMsPerDay = 86400000;

// The style enum has a fixed int type, so m_style can hold a value outside these four; such a
// value is refused by the text methods.
bool IsKnownStyle(TTimePickerStyle style)
{
    return style == tpsHMSZ || style == tpsHMS || style == tpsHM || style == tpsMS;
}

// Pads to at least two places with zeros: 7 gives "07", while 123 stays "123".
QString TwoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

void WarnUnsupported()
{
    qWarning("Unsupported time format!");
}

} // namespace

TSPTimePickerCustom::TSPTimePickerCustom(TTimePickerStyle style, QWidget *parent)
    : QWidget(parent)
    , m_style(style)
{
    // The digit frame sits on the left, with a column of the two arrow buttons on its right.
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    m_frame = new QFrame(this);
    layout->addWidget(m_frame);

    auto *buttons = new QVBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(0);
    // Each button's arrow, object name and step slot sit in one table, so that one loop builds
    // both buttons.
    const struct
    {
        Qt::ArrowType arrow;
        const char *name;
        void (TSPTimePickerCustom::*step)();
    } arrows[] = {{Qt::UpArrow, "up", &TSPTimePickerCustom::Increase},
                  {Qt::DownArrow, "down", &TSPTimePickerCustom::Decrease}};
    for (const auto &a : arrows) {
        auto *button = new QToolButton(this);
        button->setObjectName(QLatin1String(a.name));
        button->setArrowType(a.arrow);
        // The focused digit field must keep the focus, or the step would
        // always land on the first field.
        button->setFocusPolicy(Qt::NoFocus);
        // Holding a button down keeps stepping.
        button->setAutoRepeat(true);
        button->setFixedSize(16, 11);
        connect(button, &QToolButton::clicked, this, a.step);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    m_frame->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Fixed size policies keep the field at its natural width instead of stretching in a layout.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Needs m_frame, which was created above.
    BuildFields();
}

void TSPTimePickerCustom::BuildFields()
{
    // Read before the old fields go, so a rebuild keeps the digits; in the constructor no field
    // exists yet and every value reads as 0.
    const TDigits kept = DigitValues();
    const QObjectList previous = m_frame->children(); // a copy: deleting shrinks the list
    // This also deletes the frame's old layout, a child of m_frame, so that the new row below can
    // be installed; a widget takes only one layout.
    qDeleteAll(previous);
    // Digits the new style has no field for stay null, and DigitValues and the loops skip or never
    // reach them.
    m_fields.fill(nullptr);
    m_order.clear();

    // A sunken panel on the Base colour makes the row of single-digit fields look like one edit
    // box.
    m_frame->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    m_frame->setBackgroundRole(QPalette::Base);
    m_frame->setAutoFillBackground(true);
    auto *row = new QHBoxLayout(m_frame);
    row->setContentsMargins(2, 1, 2, 1);
    row->setSpacing(0);

    QString shape;
    // Each letter becomes a digit field and any other character a separator label; tpsHMS and
    // unknown style values both get "HH:MM:SS".
    switch (m_style) {
    case tpsHMSZ: shape = QStringLiteral("HH:MM:SS,Z"); break;
    case tpsHM: shape = QStringLiteral("HH:MM"); break;
    case tpsMS: shape = QStringLiteral("MM:SS"); break;
    default: shape = QStringLiteral("HH:MM:SS"); break;
    }
    // Indexed by TDigit, so the entries follow the enum's order.
    static const char *const names[dCount] = {"hour1",   "hour2",   "minute1", "minute2",
                                              "second1", "second2", "tenths"};
    // Each field is one "0" wide plus 4 pixels of room.
    const int digitWidth = fontMetrics().horizontalAdvance(QLatin1Char('0')) + 4;
    for (qsizetype i = 0; i < shape.size(); ++i) {
        const QChar kind = shape[i];
        int digit = -1;
        // The first letter of a pair is its upper digit, and a letter right after the same letter
        // is its lower one. In "HH:MM", index 0 is dHour1, 1 is dHour2, 2 is a separator and 3 is
        // dMinute1.
        if (kind == u'H')
            digit = i > 0 && shape[i - 1] == u'H' ? dHour2 : dHour1;
        else if (kind == u'M')
            digit = i > 0 && shape[i - 1] == u'M' ? dMinute2 : dMinute1;
        else if (kind == u'S')
            digit = i > 0 && shape[i - 1] == u'S' ? dSecond2 : dSecond1;
        else if (kind == u'Z')
            digit = dTenths;
        if (digit < 0) {
            auto *separator = new QLabel(QString(kind), m_frame);
            separator->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
            row->addWidget(separator);
            continue;
        }
        auto *field = new QLineEdit(m_frame);
        field->setObjectName(QLatin1String(names[digit]));
        field->setMaxLength(1);
        field->setFrame(false);
        field->setAlignment(Qt::AlignCenter);
        field->setFixedWidth(digitWidth);
        field->setText(QStringLiteral("0"));
        field->installEventFilter(this);
        // textEdited fires only on the user's own edits, not on setText, so the writes in
        // ShowDigits do not loop back here.
        connect(field, &QLineEdit::textEdited, this, [this, digit] { NormalizeEdited(digit); });
        row->addWidget(field);
        m_fields[digit] = field;
        // The field's index in m_order is its position for Left, Right and typing.
        m_order << digit;
    }
    // Every shape has a digit, so m_order is never empty here; focusing the picker focuses its
    // first field.
    setFocusProxy(m_fields[m_order.front()]);
    // The new fields all show "0", so changed() is sent when any kept digit differs.
    ShowDigits(kept);
}

void TSPTimePickerCustom::SetPickerStyle(TTimePickerStyle style)
{
    if (style == m_style)
        return;
    // Read before the rebuild, then set again after it, so that parts the new style lacks are
    // dropped: 01:02:03 becomes 02:03 under tpsMS.
    const double time = Time();
    m_style = style;
    BuildFields();
    SetTime(time);
}

double TSPTimePickerCustom::Time() const
{
    const TDigits d = DigitValues();
    // Digits without a field read as 0, so the missing parts add nothing.
    const int hours = d[dHour1] * 10 + d[dHour2];
    const int minutes = d[dMinute1] * 10 + d[dMinute2];
    const int seconds = d[dSecond1] * 10 + d[dSecond2];
    // For 12:30:00,5: (43200 + 1800 + 0 + 0.5) / 86400 = 45000.5 / 86400, about 0.52084 days.
    return (hours * 3600 + minutes * 60 + seconds + d[dTenths] / 10.0) / 86400.0;
}

void TSPTimePickerCustom::SetTime(double value)
{
    // The negated comparison also catches NaN, which fails every comparison; isfinite catches
    // infinity.
    if (!(value > 0) || !std::isfinite(value))
        value = 0;
    // Rounded to the millisecond; a fraction that rounds up to a whole day is
    // that day's midnight.
    const qint64 ms =
        static_cast<qint64>(std::nearbyint((value - std::floor(value)) * kMsPerDay)) % kMsPerDay;
    // For value 1.5 the fraction is 0.5, so ms is 43200000 and hours is 12. Under tpsMS only the
    // minutes within the hour show.
    const int hours = m_style == tpsMS ? 0 : static_cast<int>(ms / 3600000);
    const int minutes = static_cast<int>(ms / 60000 % 60);
    // Under tpsHM the seconds are cut off, not rounded into the minutes.
    const int seconds = m_style == tpsHM ? 0 : static_cast<int>(ms / 1000 % 60);
    // 12345 ms gives 345 / 100 = 3 tenths.
    const int tenths = m_style == tpsHMSZ ? static_cast<int>(ms % 1000 / 100) : 0;
    ShowDigits({hours / 10, hours % 10, minutes / 10, minutes % 10, seconds / 10, seconds % 10,
                tenths});
}

qint64 TSPTimePickerCustom::Seconds() const
{
    return SecondsOf(Time());
}

void TSPTimePickerCustom::SetSeconds(qint64 seconds)
{
    SetTime(FromSeconds(static_cast<double>(seconds)));
}

QString TSPTimePickerCustom::Text() const
{
    const TDigits d = DigitValues();
    const QString hours = TwoDigits(d[dHour1] * 10 + d[dHour2]);
    const QString minutes = TwoDigits(d[dMinute1] * 10 + d[dMinute2]);
    const QString seconds = TwoDigits(d[dSecond1] * 10 + d[dSecond2]);
    switch (m_style) {
    case tpsHMSZ: return DurationText(Time(), 3);
    case tpsHMS: return hours + u':' + minutes + u':' + seconds;
    case tpsHM: return hours + u':' + minutes;
    case tpsMS: return minutes + u':' + seconds;
    }
    // Reached only for a style value outside the enum.
    WarnUnsupported();
    return {};
}

bool TSPTimePickerCustom::SetText(const QString &text)
{
    if (!IsKnownStyle(m_style)) {
        WarnUnsupported();
        return false;
    }
    QString source = text;
    // The text is padded to a full hh:mm:ss for the reader: "12:30" becomes "12:30:00" under
    // tpsHM, and "05:07" becomes "00:05:07" under tpsMS, so it is read as minutes and seconds.
    if (m_style == tpsHM)
        source += QStringLiteral(":00");
    else if (m_style == tpsMS)
        source.prepend(QStringLiteral("00:"));
    const std::optional<double> time = ParseTimeText(source);
    if (!time)
        return false;
    SetTime(*time);
    return true;
}

void TSPTimePickerCustom::Increase()
{
    Step(+1, FocusedDigit());
}

void TSPTimePickerCustom::Decrease()
{
    Step(-1, FocusedDigit());
}

void TSPTimePickerCustom::Step(int direction, int digit)
{
    // No field focused: the first field gets the focus and the step.
    if (digit < 0) {
        FocusPosition(0);
        digit = m_order.front();
    }
    TDigits d = DigitValues();
    if (digit == dTenths) {
        // Adding 10 keeps the sum non-negative before the modulo: 0 - 1 + 10 = 10 - 1 = 9.
        d[dTenths] = (d[dTenths] + direction + 10) % 10;
        ShowDigits(d);
        return;
    }
    // Relies on each pair sitting at an even and the next odd index of TDigit: dMinute2 (3) gives
    // upper 2 and lower 3.
    const int upper = digit / 2 * 2;
    const int lower = upper + 1;
    if (direction > 0) {
        if (d[lower] < 9) {
            ++d[lower];
        } else if (upper == dHour1 || d[upper] < 5) {
            d[lower] = 0;
            ++d[upper];
        }
    } else {
        if (d[lower] > 0) {
            --d[lower];
        } else if (d[upper] > 0) {
            d[lower] = 9;
            --d[upper];
        }
    }
    ShowDigits(d);
}

bool TSPTimePickerCustom::eventFilter(QObject *watched, QEvent *event)
{
    const int digit = DigitOf(watched);
    // Events for objects other than the digit fields go to the base class.
    if (digit < 0)
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::FocusIn) {
        // Queued, so that the click that brought the focus does not undo it.
        auto *field = m_fields[digit];
        QTimer::singleShot(0, field, [field] { field->selectAll(); });
    } else if (event->type() == QEvent::Wheel) {
        // The wheel steps the focused pair, which need not be the field under the mouse; returning
        // true keeps the line edit from getting the event.
        wheelEvent(static_cast<QWheelEvent *>(event));
        return true;
    } else if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const int position = Position(digit);
        switch (key->key()) {
        case Qt::Key_Left:
            // Adding size - 1 instead of subtracting 1 keeps the value non-negative: from position
            // 0 with 7 fields this gives (0 + 6) % 7 = 6, the last field.
            FocusPosition((position + m_order.size() - 1) % m_order.size());
            return true;
        case Qt::Key_Right:
            FocusPosition((position + 1) % m_order.size());
            return true;
        case Qt::Key_Up:
            Step(+1, digit);
            return true;
        case Qt::Key_Down:
            Step(-1, digit);
            return true;
        default:
            break;
        }
        // Shortcuts such as Ctrl+C or Ctrl+V go on to the line edit; Shift does not count as a
        // command.
        const bool command =
            key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
        if (!command && !key->text().isEmpty() && key->text().front().isPrint()) {
            // The typed character replaces the digit instead of going into the field, whose
            // one-character limit would refuse it.
            TypeCharacter(digit, key->text().front());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TSPTimePickerCustom::wheelEvent(QWheelEvent *event)
{
    // Only the vertical wheel steps, one step per event whatever the delta's size.
    const int delta = event->angleDelta().y();
    if (delta > 0)
        Increase();
    else if (delta < 0)
        Decrease();
    // Accepted, so that the event does not go on to the parent widget.
    event->accept();
}

int TSPTimePickerCustom::DigitOf(const QObject *field) const
{
    for (const int digit : m_order)
        if (m_fields[digit] == field)
            return digit;
    return -1;
}

int TSPTimePickerCustom::FocusedDigit() const
{
    for (const int digit : m_order)
        if (m_fields[digit]->hasFocus())
            return digit;
    return -1;
}

int TSPTimePickerCustom::Position(int digit) const
{
    // -1 when the digit has no field in this style.
    return static_cast<int>(m_order.indexOf(digit));
}

void TSPTimePickerCustom::FocusPosition(int position)
{
    m_fields[m_order.at(position)]->setFocus(Qt::TabFocusReason);
}

TSPTimePickerCustom::TDigits TSPTimePickerCustom::DigitValues() const
{
    // Zero-initialised: digits without a field, or whose field is empty, read as 0.
    TDigits d{};
    for (int digit = 0; digit < dCount; ++digit) {
        const QLineEdit *field = m_fields[digit];
        if (field && !field->text().isEmpty()) {
            const QChar ch = field->text().front();
            // Only the first character counts, and a non-digit reads as 0.
            d[digit] = ch >= u'0' && ch <= u'9' ? ch.unicode() - u'0' : 0;
        }
    }
    return d;
}

void TSPTimePickerCustom::ShowDigits(const TDigits &digits, bool notifyAnyway)
{
    TDigits d = digits;
    // 29 becomes 23, while 19 is left as it is; a first minute or second digit of 7 becomes 5.
    d[dHour1] = std::min(d[dHour1], 2);
    if (d[dHour1] == 2)
        d[dHour2] = std::min(d[dHour2], 3);
    d[dMinute1] = std::min(d[dMinute1], 5);
    d[dSecond1] = std::min(d[dSecond1], 5);
    bool changedAny = false;
    // Only fields on show are written, and only those whose text differs, so changed() is not sent
    // when nothing on show changed.
    for (const int digit : m_order) {
        const QString text(QChar(u'0' + d[digit]));
        if (m_fields[digit]->text() != text) {
            m_fields[digit]->setText(text);
            changedAny = true;
        }
    }
    // notifyAnyway covers a user edit whose text already equals the clamped digit: nothing is
    // written, yet the display did change.
    if (changedAny || notifyAnyway)
        emit changed();
}

void TSPTimePickerCustom::TypeCharacter(int digit, QChar character)
{
    TDigits d = DigitValues();
    // A non-digit is stored as 0.
    d[digit] = character >= u'0' && character <= u'9' ? character.unicode() - u'0' : 0;
    ShowDigits(d);
    const int position = Position(digit);
    // The focus moves on to the next field; after the last one changeFinished() is sent and the
    // focus returns to the first.
    if (position + 1 < m_order.size()) {
        FocusPosition(position + 1);
        return;
    }
    emit changeFinished();
    FocusPosition(0);
}

// Edits the field made itself (deleting the digit, pasting): a deleted digit
// stays missing until the next change, anything else becomes one valid digit.
void TSPTimePickerCustom::NormalizeEdited(int digit)
{
    // The empty field is left empty and reads as 0 until the next change.
    if (m_fields[digit]->text().isEmpty()) {
        emit changed();
        return;
    }
    // Pasting "7" into the first minute field reads as 7 and is written back as 5.
    ShowDigits(DigitValues(), true);
}

TSPHMSTimePicker::TSPHMSTimePicker(QWidget *parent)
    : TSPTimePickerCustom(tpsHMS, parent)
{
}

TSPFullTimePicker::TSPFullTimePicker(QWidget *parent)
    : TSPTimePickerCustom(tpsHMSZ, parent)
{
}

} // namespace spotrel
