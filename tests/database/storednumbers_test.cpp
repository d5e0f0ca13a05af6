// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
// Each file kind reads its numbers with its own reader; every one of them must
// take the same forms the same way.
#include "database/cardfile.h"
#include "database/programsettings.h"
#include "database/referencelists.h"

#include "numberforms.h"
#include "testfiles.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace spotrel;

TEST(StoredNumbers, EveryFileKindReadsTheNumberFormsAlike)
{
    QTemporaryDir tmp;
    constexpr double kept = 7; // what each field holds before its line is read
    for (const test::TNumberForm &f : test::kNumberForms) {
        const QString form = QString::fromUtf16(f.Text);
        SCOPED_TRACE(form.toStdString());
        const double expected = f.Fraction.value_or(kept);

        // The program settings file: written with a decimal point, yet "0,375"
        // is a time of day (09:00), not 375 days.
        const QString settingsFile = tmp.filePath(QStringLiteral("SpotrelSet.ini"));
        test::PutText(settingsFile, QStringLiteral("[Spotrel]\r\nAutoExportTime_Time=%1\r\nTax_NDS_Value=%1\r\n").arg(form));
        TProgramSettings settings;
        settings.AutoExportTime_Time = settings.Tax_NDS_Value = kept;
        ASSERT_TRUE(RestoreSettingsFile(settingsFile, settings));
        EXPECT_DOUBLE_EQ(settings.AutoExportTime_Time, expected);
        EXPECT_DOUBLE_EQ(settings.Tax_NDS_Value, expected);

        // A card's money.
        TCardRec card;
        card.Price = kept;
        ASSERT_TRUE(ParseCard(test::Cp1251Lines({QStringLiteral("[Header]"), QStringLiteral("Description=x"),
                                                 QStringLiteral("Price=") + form}),
                              tmp.filePath(QStringLiteral("x.card")), card, TCardEnv{}, true));
        EXPECT_DOUBLE_EQ(card.Price, f.Fraction.value_or(0)); // a card starts from 0

        // A tariff's price of a second.
        const QString prices = tmp.filePath(QStringLiteral("Prices.ini"));
        test::PutText(prices, QStringLiteral("[Prices]\r\nDescription=T\r\nPrice1Sec=%1\r\n").arg(form));
        const TPriceRecArray tariffs = LoadPrices(prices);
        ASSERT_EQ(tariffs.size(), 1);
        EXPECT_DOUBLE_EQ(tariffs[0].Price1Sec, f.Fraction.value_or(0));
    }
}
