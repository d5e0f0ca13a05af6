// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "scheduling/price.h"
#include "database/cardfile.h"
#include "database/programsettings.h"
#include "database/referencelists.h"
#include "foundations/timetext.h"
#include "foundations/valueformat.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

using namespace spotrel;
using namespace Qt::Literals::StringLiterals;

namespace {

double Hms(int h, int m)
{
    // Time-of-day value for h:m built from seconds, the form blocks and airings store.
    return FromSeconds(h * 3600 + m * 60);
}

// 6 May 2024 is a Monday.
double May(int day)
{
    return DateToDays(QDate(2024, 5, day));
}

// PriceType 0 prices by the length table and 1 by seconds; type 2 gets 0 from LengthPrice.
TPriceRec Tariff(const QString &name, int type)
{
    TPriceRec t;
    t.Description = name;
    t.PriceType = type;
    return t;
}

TPriceRec ByTable(const QString &name, QList<int> lengths, QList<double> prices)
{
    TPriceRec t = Tariff(name, 0);
    t.JinLength = std::move(lengths);
    t.JinPrice = std::move(prices);
    return t;
}

// Per-second tariff; TopPercent scales airings at the start of a block and BottomPercent those at
// the end, both 100 unless given.
TPriceRec PerSecond(const QString &name, double price, double top = 100, double bottom = 100)
{
    TPriceRec t = Tariff(name, 1);
    t.Price1Sec = price;
    t.Price1Word = 3;
    t.TopPercent = top;
    t.BottomPercent = bottom;
    return t;
}

// An any-time block prices airings at times no timed block holds, as the 09:00 airing below shows.
TBlockRec Block(int day, bool anyTime, double time, const QString &price)
{
    TBlockRec b;
    b.BlockDay = day;
    b.BlockAnyTime = anyTime;
    b.BlockTime = time;
    b.Price = price;
    return b;
}

TCardTimeRec Airing(double date, double time, std::optional<int> position = std::nullopt)
{
    TCardTimeRec e;
    e.Date = date;
    e.Time = time;
    e.PositionSet = position.has_value();
    e.Position = position.value_or(0);
    return e;
}

// The position given is the card's own; an airing may carry its own instead, set through Airing's
// optional.
TCardRec Card(double seconds, TCardTimeRecArray plan, int position = kPositionAnywhere)
{
    TCardRec card;
    card.Description = u"Spot"_s;
    card.FilesTime = FromSeconds(seconds);
    card.Position = position;
    card.MaskTimes = std::move(plan);
    card.Loaded = true;
    return card;
}

} // namespace

TEST(Price, LengthTableAndPerSecond)
{
    const TPriceRec table = ByTable(u"T"_s, {15, 30}, {100, 180});
    const TPriceRec unsorted = ByTable(u"U"_s, {30, 15}, {180, 100});
    const TPriceRec shortPrices = ByTable(u"S"_s, {15, 30, 60}, {100, 180}); // a damaged list
    struct Case
    {
        const TPriceRec &tariff;
        qint64 seconds;
        double price;
    };
    const TPriceRec empty = ByTable(u"E"_s, {}, {});
    const TPriceRec perSecond = PerSecond(u"P"_s, 10);
    const TPriceRec unknown = Tariff(u"X"_s, 2);
    // The table is read in stored order and the first row at least as long as the spot gives the
    // price, past the last row the last price: 16 s costs 180, 0 s costs 100, the unsorted table
    // gives 180 for 10 s and 100 for 31 s, and with more lengths than prices 45 s takes 180.
    const Case cases[] = {
        {table, 15, 100},     {table, 16, 180},    {table, 45, 180},   {table, 0, 100},
        {unsorted, 10, 180},  {unsorted, 31, 100}, // stored order, first row long enough
        {shortPrices, 45, 180}, {empty, 15, 0},    {perSecond, 30, 300}, {unknown, 30, 0},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(LengthPrice(c.tariff, c.seconds), c.price)
            << c.tariff.Description.toStdString() << " " << c.seconds;
}

TEST(Price, SpotLengthIsRoundedToTheNearestSecond)
{
    const TBlockRecArray blocks = {Block(0, true, 0, u"P"_s)};
    const TPriceRecArray tariffs = {PerSecond(u"P"_s, 10)};
    // Length is rounded to a whole second before pricing at 10 a second: 29.6 and 29.5 become 30,
    // 29.4 becomes 29, and 30.5 also becomes 30.
    const std::pair<double, double> cases[] = {{29.6, 300}, {29.4, 290}, {29.5, 300}, {30.5, 300}};
    for (const auto &[seconds, price] : cases) {
        TCardRec card = Card(seconds, {Airing(May(6), Hms(8, 0))});
        CalculatePrice(card, blocks, tariffs, {});
        EXPECT_DOUBLE_EQ(card.Price, price) << seconds;
    }
}

TEST(Price, EachAiringUsesTheTariffOfItsBlockAndItsPosition)
{
    const TBlockRecArray blocks = {
        Block(0, true, 0, u"Base"_s),
        Block(0, false, Hms(8, 0), u"Prime"_s),
        Block(0, false, Hms(12, 0), QString()),       // no tariff
        Block(0, false, Hms(13, 0), u"prime"_s),      // names compare with case
        Block(1, false, Hms(8, 0), u"Gone"_s),        // a tariff that was deleted
    };
    const TPriceRecArray tariffs = {PerSecond(u"Prime"_s, 10, 120, 80), ByTable(u"Base"_s, {30}, {50})};

    // Card position at the start: the top percentage, unless an airing has its own place.
    TCardRec card = Card(30, {Airing(May(7), Hms(8, 0)),                       // 300 × 120%
                              Airing(May(7), Hms(8, 0), kPositionAfterStopJingle), // 300 × 80%
                              Airing(May(7), Hms(8, 0), kPositionAnywhere),        // 300
                              Airing(May(7), Hms(9, 0)),                           // Base 50, top 100%
                              Airing(May(7), Hms(12, 0)),
                              Airing(May(7), Hms(13, 0)),
                              Airing(May(6), Hms(8, 0))},
                         kPositionAtStart);
    // At 08:00 the first three airings give 360, 240 and 300; 09:00 falls to Base at 50; the 12:00
    // block has no tariff and prime does not match Prime, adding 0; on Monday 6 May the 08:00
    // airing goes to the day-1 block, whose tariff is missing, adding 0.
    CalculatePrice(card, blocks, tariffs, {});
    EXPECT_DOUBLE_EQ(card.Price, 360 + 240 + 300 + 50);

    struct Case
    {
        int position;
        double price;
    };
    // With no airing override the card's own position sets the factor: both start positions take
    // 120%, both end positions 80%, anywhere 100%.
    const Case positions[] = {{kPositionBeforeStartJingle, 360}, {kPositionAtStart, 360},
                              {kPositionAnywhere, 300},          {kPositionAtEnd, 240},
                              {kPositionAfterStopJingle, 240}};
    for (const Case &c : positions) {
        TCardRec one = Card(30, {Airing(May(7), Hms(8, 0))}, c.position);
        CalculatePrice(one, blocks, tariffs, {});
        EXPECT_DOUBLE_EQ(one.Price, c.price) << c.position;
    }
}

TEST(Price, ByWordsIgnoresLengthAndTariffType)
{
    TPriceRec words = Tariff(u"W"_s, 7);
    words.Price1Word = 2.5;
    words.BottomPercent = 200;
    const TBlockRecArray blocks = {Block(0, true, 0, u"W"_s), Block(0, false, Hms(12, 0), QString())};
    TCardRec card = Card(600, {Airing(May(8), Hms(8, 0)), Airing(May(8), Hms(9, 0), kPositionAtEnd),
                               Airing(May(8), Hms(12, 0))});
    card.UseWords = true;
    card.WordsCount = 20;
    // By words each airing costs 2.5 × 20 = 50 whatever the length or type; the end position
    // doubles it through BottomPercent 200, and the block without tariff adds nothing: 50 + 100.
    CalculatePrice(card, blocks, {words}, {});
    EXPECT_DOUBLE_EQ(card.Price, 50 + 100);
}

TEST(Price, WithoutMediaPlanOnlyTheProductionIsPaid)
{
    TCardRec card = Card(30, {});
    card.Price = 999; // a stale price is cleared
    card.PriceCreate = 100;
    card.UseTax = true;
    CalculatePrice(card, {Block(0, true, 0, u"P"_s)}, {PerSecond(u"P"_s, 10)}, TTaxRates{18, 5, 1});
    // With no airings the price is 0, and tax is 18% of the production alone: 100 × 0.18 = 18,
    // total 118.
    EXPECT_DOUBLE_EQ(card.Price, 0);
    EXPECT_DOUBLE_EQ(card.Tax, 18);
    EXPECT_DOUBLE_EQ(card.Total, 118);
}

TEST(Price, TotalsWithDiscountAndTaxes)
{
    struct Case
    {
        const char *name;
        double price, discount;
        bool percent;
        double create;
        bool tax1, tax2, tax3;
        double priceDisc, tax, tax2v, tax3v, total;
        bool exceeds = false;
    };
    const TTaxRates rates{18, 5, 2};
    // The discount comes off Price, then each enabled tax is a share of the discounted price plus
    // production: for advert and sale only, 150 + 50 = 200 gives 10 at 5% and 4 at 2%, total 214;
    // the discounted price stops at 0, and exceeding is only a discount strictly above the price.
    const Case cases[] = {
        {"percent discount", 1000, 10, true, 0, false, false, false, 900, 0, 0, 0, 900},
        {"amount discount", 1000, 10, false, 0, false, false, false, 990, 0, 0, 0, 990},
        {"value-added tax", 1000, 10, true, 100, true, false, false, 900, 180, 0, 0, 1180},
        {"all taxes", 1000, 0, true, 0, true, true, true, 1000, 180, 50, 20, 1250},
        {"advert and sale only", 200, 50, false, 50, false, true, true, 150, 0, 10, 4, 214},
        // A discount may take the whole airing price, never more: the production
        // and its taxes are still paid.
        {"amount discount above the price", 100, 150, false, 0, false, false, false, 0, 0, 0, 0, 0, true},
        {"percent discount above 100", 100, 120, true, 50, true, false, false, 0, 9, 0, 0, 59, true},
        {"discount equal to the price", 100, 100, false, 0, true, false, false, 0, 0, 0, 0, 0, false},
    };
    for (const Case &c : cases) {
        TCardRec card;
        card.Price = c.price;
        card.TotalDisc = c.discount;
        card.DiscPercent = c.percent;
        card.PriceCreate = c.create;
        card.UseTax = c.tax1;
        card.UseTax2 = c.tax2;
        card.UseTax3 = c.tax3;
        card.Tax = card.Tax2 = card.Tax3 = 77; // stale amounts of switched-off taxes are cleared
        CalculateTotals(card, rates);
        EXPECT_DOUBLE_EQ(card.PriceDisc, c.priceDisc) << c.name;
        EXPECT_DOUBLE_EQ(card.Tax, c.tax) << c.name;
        EXPECT_DOUBLE_EQ(card.Tax2, c.tax2v) << c.name;
        EXPECT_DOUBLE_EQ(card.Tax3, c.tax3v) << c.name;
        EXPECT_DOUBLE_EQ(card.Total, c.total) << c.name;
        EXPECT_EQ(DiscountExceedsPrice(card), c.exceeds) << c.name;
    }
}

TEST(Price, CliPrintsAndWritesThePrices)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString program = tmp.filePath(u"P"_s);
    const QString ini = program + u"/Ini/"_s;
    ASSERT_TRUE(QDir().mkpath(ini));

    TBlockRecArray blocks = {Block(0, true, 0, u"Base"_s), Block(0, false, Hms(8, 0), u"Prime"_s)};
    ASSERT_TRUE(SaveBlocks(ini + u"BlockSettings.Ini"_s, blocks));
    ASSERT_TRUE(SavePrices(ini + u"Prices.ini"_s,
                           {PerSecond(u"Prime"_s, 10, 120), ByTable(u"Base"_s, {15, 30}, {100, 180})}));
    TProgramSettings settings;
    settings.Tax_NDS_Value = 18;
    ASSERT_TRUE(SaveSettingsFile(ini + u"SpotrelSet.ini"_s, settings));

    const QString cards = program + u"/Ads/"_s;
    TCardRec card = Card(30, {Airing(May(7), Hms(8, 0)), Airing(May(7), Hms(9, 0))}, kPositionAtStart);
    card.PriceCreate = 100;
    card.TotalDisc = 10;
    card.UseTax = true; // switched on while the card has no price yet: no amount stored
    ASSERT_TRUE(WriteCard(cards + u"spot.card"_s, card));
    TCardRec generous = card;
    generous.DiscPercent = false;
    generous.TotalDisc = 1000;
    ASSERT_TRUE(WriteCard(cards + u"generous.card"_s, generous));

    // The run points at a temporary program folder whose Ini holds blocks, tariffs and settings;
    // bare card names are found in its Ads folder, as the full printed paths show.
    const QStringList base = {u"--program-dir"_s, program, u"/Data="_s + tmp.filePath(u"Data"_s),
                              u"price"_s};
    QString errors;
    // Each run replaces errors with that run's standard error and checks the exit code before
    // returning standard output.
    auto run = [&](const QStringList &args, int expectedExit) {
        QProcess p;
        p.start(QStringLiteral(SPOTREL_BIN_DIR "/spotrel-cli"), base + args);
        EXPECT_TRUE(p.waitForFinished(60000));
        errors = QString::fromUtf8(p.readAllStandardError());
        EXPECT_EQ(p.exitCode(), expectedExit) << errors.toStdString();
        return QString::fromUtf8(p.readAllStandardOutput());
    };

    // Prime 30 s × 10 × 120% = 360, Base 180: 540, less 10% = 486, +100 = 586, +18% = 105,48.
    const QString expected = QDir::toNativeSeparators(cards + u"spot.card"_s)
                             + u"\tPrice=540\tPriceDisc=486\tTax=105,48\tTax2=0\tTax3=0\tTotal=691,48\n"_s;
    // One tab-separated line per card, with a comma as decimal separator.
    EXPECT_EQ(run({u"spot.card"_s}, 0), expected);
    TCardRec stored;
    ASSERT_TRUE(ReadCard(cards + u"spot.card"_s, stored, TCardEnv{cards}));
    EXPECT_DOUBLE_EQ(stored.Price, 0); // printing alone changes nothing

    // A missing card fails the run but the others are still written.
    EXPECT_EQ(run({cards + u"missing.card"_s, cards + u"spot.card"_s, u"--write"_s}, 1), expected);
    ASSERT_TRUE(ReadCard(cards + u"spot.card"_s, stored, TCardEnv{cards}));
    EXPECT_DOUBLE_EQ(stored.Price, 540);
    EXPECT_DOUBLE_EQ(stored.PriceDisc, 486);
    EXPECT_NEAR(stored.Total, 691.48, 1e-9);
    EXPECT_EQ(stored.MaskTimes.size(), 2); // the media plan survives the rewrite

    // A discount above the price is said; the bill stays the production and its tax.
    EXPECT_EQ(run({u"generous.card"_s}, 0),
              QDir::toNativeSeparators(cards + u"generous.card"_s)
                  + u"\tPrice=540\tPriceDisc=0\tTax=18\tTax2=0\tTax3=0\tTotal=118\n"_s);
    EXPECT_TRUE(errors.contains(u"the discount 1000 exceeds the airing price 540"_s)) << errors.toStdString();
}
