// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "scheduling/price.h"

#include "database/cardfile.h"
#include "database/programsettings.h"
#include "foundations/timetext.h"

#include <algorithm>

namespace spotrel {

TTaxRates TaxRatesOf(const TProgramSettings &settings)
{
    // The fields go in TTaxRates order: the value-added rate from Tax_NDS_Value, then the advert
    // rate, then the sale rate.
    return TTaxRates{settings.Tax_NDS_Value, settings.Tax_Advert_Value, settings.Tax_Sale_Value};
}

const TPriceRec *FindTariff(const TPriceRecArray &tariffs, const QString &name)
{
    // This is a linear scan with an exact QString comparison. When two tariffs share a name, the
    // first one in the array wins.
    for (const TPriceRec &t : tariffs) {
        if (t.Description == name)
            return &t;
    }
    return nullptr;
}

double LengthPrice(const TPriceRec &tariff, qint64 seconds)
{
    // PriceType 0 prices from the JinLength/JinPrice table and 1 prices per second. Any other
    // value prices the airing at 0.
    switch (tariff.PriceType) {
    case 0: {
        // The rows are used in stored order, not sorted: a station orders its own table.
        const qsizetype rows = std::min(tariff.JinLength.size(), tariff.JinPrice.size());
        if (rows == 0)
            return 0;
        // Example: lengths {15, 30, 60} with prices {100, 180, 300}. A 20 s spot stops at the row
        // of 30 and costs 180. A 90 s spot matches no row and takes the last price, 300. Rows past
        // the shorter of the two arrays are ignored.
        for (qsizetype i = 0; i < rows; ++i) {
            if (tariff.JinLength.at(i) >= seconds)
                return tariff.JinPrice.at(i);
        }
        return tariff.JinPrice.at(rows - 1);
    }
    case 1:
        // Example: 25 s at a Price1Sec of 4.0 gives 100.
        return double(seconds) * tariff.Price1Sec;
    default:
        return 0;
    }
}

double PositionPrice(const TPriceRec &tariff, int position, double price)
{
    switch (position) {
    case kPositionBeforeStartJingle:
    case kPositionAtStart:
        // Example: a price of 180 with a TopPercent of 120 gives 216. A percentage of 0 makes the
        // airing free.
        return price * tariff.TopPercent / 100;
    case kPositionAtEnd:
    case kPositionAfterStopJingle:
        return price * tariff.BottomPercent / 100;
    default:
        return price;
    }
}

void CalculatePrice(TCardRec &card, const TBlockRecArray &blocks, const TPriceRecArray &tariffs,
                    const TTaxRates &rates)
{
    card.Price = 0;
    // The spot's length is computed once, since every airing of the card has the same files.
    const qint64 seconds = SecondsOf(card.FilesTime);
    double sum = 0;
    for (const TCardTimeRec &entry : card.MaskTimes) {
        const TBlockRec block = BlockForAiring(blocks, entry.Date, entry.Time);
        const TPriceRec *tariff = FindTariff(tariffs, block.Price);
        if (!tariff)
            continue;
        const double p = card.UseWords ? double(card.WordsCount) * tariff->Price1Word
                                       : LengthPrice(*tariff, seconds);
        // An airing's own position overrides the card's position only when PositionSet is true.
        sum += PositionPrice(*tariff, entry.PositionSet ? entry.Position : card.Position, p);
    }
    card.Price = sum;
    // The totals run last so that PriceDisc, the taxes and Total follow the new Price.
    CalculateTotals(card, rates);
}

bool DiscountExceedsPrice(const TCardRec &card)
{
    // With DiscPercent, TotalDisc is a percentage and is compared with 100. Otherwise it is an
    // amount and is compared with Price: a Price of 500 and a discount of 600 gives true.
    return card.DiscPercent ? card.TotalDisc > 100 : card.TotalDisc > card.Price;
}

void CalculateTotals(TCardRec &card, const TTaxRates &rates)
{
    // A discount can take the whole price but never pay the client: a negative
    // price would turn the taxes and the bill's total negative too.
    const double discounted = card.DiscPercent ? card.Price * (1 - card.TotalDisc / 100)
                                               : card.Price - card.TotalDisc;
    // Example: a Price of 1000 with 10 percent gives 900. An amount of 1200 gives -200, which is
    // clamped to 0.
    card.PriceDisc = std::max(0.0, discounted);
    // Every tax is taken from the same base, the discounted price plus the production price, so
    // taxes are not compounded. Example: with a base of 1000, a 20 percent rate and only Tax
    // switched on, Tax is 200 and Total is 1200.
    const double x = card.PriceDisc + card.PriceCreate;
    card.Tax = card.UseTax ? x * rates.ValueAdded / 100 : 0;
    card.Tax2 = card.UseTax2 ? x * rates.Advert / 100 : 0;
    card.Tax3 = card.UseTax3 ? x * rates.Sale / 100 : 0;
    card.Total = x + card.Tax + card.Tax2 + card.Tax3;
}

} // namespace spotrel
