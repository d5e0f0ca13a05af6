// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include <QString>

namespace spotrel {

/// Which day and month names the letters ddd, dddd, mmm, mmmm use.
enum class TDateNames {
    Fixed,  ///< the program-wide fixed set: English ("Jan", "January", "Sun", "Sunday")
    System, ///< Russian, as the user's system writes them ("янв.", "январь", "пн", "понедельник")
};

/// Formats a date-time value (days since 30.12.1899) with a classic pattern:
/// d dd ddd dddd ddddd (dd.mm.yyyy) dddddd (long date), m mm mmm mmmm, yy yyyy,
/// h hh, n nn, s ss, z zzz, t tt (hh:nn:ss), am/pm a/p ampm, c (short date and,
/// when the time is not 00:00:00, the time), '/' and ':' as "." and ":", text in
/// '…' or "…". Letters are case-insensitive; "m"/"mm" right after an hour (only
/// non-letters between) are minutes; unknown characters are copied. An empty
/// pattern means "c". A value outside the calendar gives an empty text.
///
/// The long date (dddddd) is "dd.mm.yyyy" with the fixed names, as the fixed
/// settings define it, and "d MMMM yyyy г." with Russian genitive month names
/// ("1 мая 2024 г.") with the system names.
QString FormatDateTimePattern(QStringView pattern, double dateTime,
                              TDateNames names = TDateNames::Fixed);

/// Formats a number with a classic pattern: "0" digit, "#" optional digit,
/// "." the decimal point (written as decimalSeparator), "," before the point
/// asks for thousands grouping, "E+0"/"E-0"/"e+0"/"e-0" scientific with at least
/// as many exponent digits as zeros, sections "positive;negative;zero", text in
/// '…' or "…", other characters copied. Rounds half away from zero on the
/// shortest decimal form of the value. An empty pattern (or an empty chosen
/// section) gives the general format.
///
/// The thousands grouping is written with @p groupSeparator; the fixed settings
/// have none, so by default "#,##0" formats 1234567 as "1234567". Documents pass
/// a blank: "1 234 567".
QString FormatFloatPattern(QStringView pattern, double value, QChar decimalSeparator = u',',
                           QChar groupSeparator = QChar());

/// @p value rounded to @p decimals places as FormatFloatPattern rounds (half
/// away from zero on the shortest decimal form: 1271.325 gives "1271.33",
/// 0.125 "0.13", -2.5 at no places "-3"), written with "." and without
/// grouping; a value that rounds to zero has no sign. Every amount of money is
/// rounded this way. Empty for a value that is not finite.
QString RoundedDecimalText(double value, int decimals);

} // namespace spotrel
