// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace spotrel {

// The value encodings that every file format shares. They never follow the
// user's regional settings: the decimal separator is ",", dates are dd.mm.yyyy.

/// "TRUE"/"FALSE".
QString BoolToText(bool value);
/// "True"/"False", the form the program settings file uses.
QString BoolToMixedText(bool value);
/// True only for "TRUE" in any letter case.
bool TextToBool(QStringView text);

/// Decimal with optional "-", or "0x…"/"0X…" hexadecimal (at least three characters).
std::optional<qint64> TextToInteger(QStringView text);

/// General format, 15 significant digits, no trailing zeros, decimal comma, no
/// thousands separator; exponent form "1,5E20" / "1E-10" beyond the digits.
/// 2.5 → "2,5", 30 → "30", float(0.1) → "0,100000001490116".
QString FloatToText(double value);
/// The same with a chosen decimal separator ("." for the program settings file).
QString FloatToText(double value, QChar decimalSeparator);
/// Reads either separator; nullopt when the text is not a number.
std::optional<double> TextToFloat(QStringView text);

/// A date as "dd.mm.yyyy" and back; nullopt for an unreadable date.
QString DateToText(double date);
std::optional<double> TextToDate(QStringView text);
/// A stamp as "dd.mm.yyyy hh:nn:ss" and back.
QString StampToText(double stamp);
std::optional<double> TextToStamp(QStringView text);

/// Days since 30.12.1899 ⇄ QDateTime (local, no time zone arithmetic).
double DateTimeToDays(const QDateTime &dateTime);
QDateTime DaysToDateTime(double days);
double DateToDays(QDate date);
QDate DaysToDate(double days);
/// Now as days since 30.12.1899.
double NowDays();

/// A colour is stored as its standard name ("clWhite") when it has one, else
/// "$00BBGGRR". Read: a standard name, "$…" hexadecimal or a decimal number.
/// Colours are kept as the 32-bit value of that $00BBGGRR form.
using TColor = quint32;
QString ColorToText(TColor color);
std::optional<TColor> TextToColor(QStringView text);
/// The standard names the colour encoding knows, in table order.
QStringList StandardColorNames();
/// A system colour (high byte 0xFF) carries a palette role instead of RGB.
inline bool IsSystemColor(TColor color) { return (color & 0xFF000000u) == 0xFF000000u; }

} // namespace spotrel
