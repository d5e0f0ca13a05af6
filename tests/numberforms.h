// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
// The number forms met in stored files and what every number reader must make
// of them. The comma is the decimal separator, never a thousands separator, so
// "0,375" is three eighths and "18,000" eighteen; blanks inside a number and
// words are unreadable, and the reader's default stands.
#pragma once

#include <optional>

namespace spotrel::test {

struct TNumberForm
{
    const char16_t *Text;
    std::optional<double> Fraction; // what a fractional number reads as
    std::optional<long long> Whole; // what a whole number reads as
};

inline constexpr TNumberForm kNumberForms[] = {
    {u"0,375", 0.375, std::nullopt},
    {u"18,000", 18.0, std::nullopt},
    {u"1,5", 1.5, std::nullopt},
    {u"1.5", 1.5, std::nullopt},
    {u"-0,25", -0.25, std::nullopt},
    {u"1 000", std::nullopt, std::nullopt},
    {u"1e3", 1000.0, std::nullopt},
    {u"", std::nullopt, std::nullopt},
    {u"abc", std::nullopt, std::nullopt},
    {u"-42", -42.0, -42},
};

} // namespace spotrel::test
