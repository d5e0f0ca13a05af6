// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace spotrel {

// Every date, time of day and play time is a double counting days since
// 30.12.1899 00:00: the whole part is the date, the fraction the time of day.
// A play time of a day or more keeps the whole days in the whole part.

/// Rounded to the nearest millisecond, halves to the even neighbour.
double RoundToMs(double t);
/// Rounded to the nearest second, halves to the even neighbour.
double RoundToSecond(double t);
/// Whole seconds of t, rounded halves to even.
qint64 SecondsOf(double t);
/// n seconds as days.
double FromSeconds(double seconds);
/// Times closer than one millisecond are the same time.
bool SameTime(double a, double b);

/// "hh:nn:ss", with "[d] " in front when t holds 1 to 1000 whole days.
/// Milliseconds are rounded first, then dropped.
QString TimeText(double t);
/// A play time: "nn:ss" under an hour, "hh:nn:ss" from an hour or a day on,
/// "[d] " in front for 1 to 1000 whole days. digits (0..3) is the number of
/// fraction digits after a "," cut (not rounded) from the milliseconds.
QString DurationText(double t, int digits);
/// Reads every form the two functions above write, also shortened ones ("5",
/// "1:05", "30,5", "30.5", "(1) 02:00:00"). nullopt is the conversion error:
/// callers keep their default.
std::optional<double> ParseTimeText(QStringView text);

/// "--:--:--", the start time of a block without a fixed start.
QString AnyTimeText();
/// "yyyy-mm-dd", the date in archive names.
QString ArchiveDateText(double date);
/// " - (понедельник) 01.05.2024 12:00:00", the tail of the main window title.
QString ClockLine(double now);

/// The seven full weekday names Monday..Sunday, first letter upper case
/// ("Понедельник" … "Воскресенье").
const QStringList &WeekDayNames();
/// day1to7: 1 Monday … 7 Sunday; empty for any other value.
QString WeekDayName(int day1to7);
/// The short weekday names Monday..Sunday ("Пн" … "Вс"); empty outside 1..7.
QString ShortWeekDayName(int day1to7);

} // namespace spotrel
