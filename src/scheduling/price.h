// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include "database/referencelists.h"
#include "scheduling/blocks.h"

#include <QString>

namespace spotrel {

struct TCardRec;
struct TProgramSettings;

/// The three tax rates in percent.
struct TTaxRates
{
    double ValueAdded = 0; // "Tax_NDS_Value", the card's Tax
    double Advert = 0;     // "Tax_Advert_Value", Tax2
    double Sale = 0;       // "Tax_Sale_Value", Tax3
};
TTaxRates TaxRatesOf(const TProgramSettings &settings);

/// The tariff named exactly @p name (letter case counts), or nullptr.
const TPriceRec *FindTariff(const TPriceRecArray &tariffs, const QString &name);

/// The price of one airing of a spot of @p seconds by the tariff, before the
/// position percentage: the first row of the length table that is at least as
/// long (the last row when the spot is longer than all), or seconds × the price
/// of a second; 0 for an empty table or an unknown tariff type.
double LengthPrice(const TPriceRec &tariff, qint64 seconds);

/// @p price corrected for a position in the block (-1 … 3): the tariff's top
/// percentage at the start, its bottom percentage at the end, unchanged elsewhere.
double PositionPrice(const TPriceRec &tariff, int position, double price);

/// The airing price of the card's media plan: each airing priced by the tariff of
/// the block it falls into, by words when UseWords is set, else by length, and
/// corrected for its position. Sets Price (unrounded) and then runs the totals.
/// Airings in blocks without a known tariff add nothing.
void CalculatePrice(TCardRec &card, const TBlockRecArray &blocks, const TPriceRecArray &tariffs,
                    const TTaxRates &rates);

/// PriceDisc, Tax, Tax2, Tax3 and Total from Price, the discount (percent or an
/// amount), the production price and the taxes switched on in the card. The
/// price after discount is never below 0, whatever the discount.
void CalculateTotals(TCardRec &card, const TTaxRates &rates);

/// Whether the card's discount is more than its airing price (over 100 percent,
/// or an amount above Price): the price after discount is then 0, and whoever
/// shows the figures says so.
bool DiscountExceedsPrice(const TCardRec &card);

} // namespace spotrel
