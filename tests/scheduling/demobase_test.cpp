// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "scheduling/demobase.h"

#include "database/cardfile.h"
#include "database/firmdata.h"
#include "database/folders.h"
#include "database/referencelists.h"
#include "database/startup.h"
#include "foundations/storedpath.h"
#include "scheduling/blocks.h"

#include "testfiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QHash>
#include <QTemporaryDir>

#include <cmath>

using namespace spotrel;
using namespace Qt::StringLiterals;

// The demonstration base is what a new user judges the program by: it must be a
// station whose documents print whole and whose grid is not overbooked.
TEST(DemoBaseTest, IsAStationWithBankDetailsOneJingleSourceAndNoOverbookedBlock)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    QStringList errors;
    // 200 is the number of cards the base gets, as the count of card files checks further down.
    ASSERT_TRUE(MakeDemoBase(tmp.path(), 200, QString(), &errors)) << errors.join(u' ').toStdString();
    const TFolderTable folders = ResolveFolders(WithTrailingSeparator(tmp.path()));
    const TSettingsFiles files = SettingsFilesIn(folders.SettingsFolder);

    const TFirmRec firm = LoadFirmData(files);
    for (const QString &field : {firm.Bank, firm.BIK, firm.Account, firm.C_Account, firm.INN, firm.Email, firm.Chief,
                                 firm.Accountant})
        EXPECT_FALSE(field.isEmpty());
    // BIK must have 9 characters and both accounts 20, so the printed details are whole.
    EXPECT_EQ(firm.BIK.size(), 9);
    EXPECT_EQ(firm.Account.size(), 20);
    EXPECT_EQ(firm.C_Account.size(), 20);

    const TContrAgentRecArray clients = LoadContrAgents(files.Agents);
    ASSERT_EQ(clients.size(), 30);
    for (const TContrAgentRec &c : clients) {
        EXPECT_FALSE(c.Address.isEmpty() || c.Bank.isEmpty() || c.Account.isEmpty()) << c.FirmName.toStdString();
        EXPECT_EQ(c.Account.size(), 20) << c.Account.toStdString();
    }

    TBlockRecArray blocks;
    ASSERT_TRUE(LoadBlocks(files.BlockSettings, blocks));
    ASSERT_EQ(blocks.size(), 48);
    // The key is the block start in whole seconds, and the value is MaxSize in seconds; a later
    // block with the same start time overwrites the earlier one.
    QHash<double, double> sizes;
    for (const TBlockRec &b : blocks) {
        // Exactly one start jingle source and exactly one stop jingle source per block.
        EXPECT_EQ(int(b.StartJinFile) + int(b.StartJin) + int(b.StartJinBase), 1) << b.Description.toStdString();
        EXPECT_EQ(int(b.StopJinFile) + int(b.StopJin) + int(b.StopJinBase), 1) << b.Description.toStdString();
        sizes.insert(std::round(b.BlockTime * 86400), b.MaxSize * 86400);
    }
    // The stored block file keeps only the chosen source switched on.
    const QString blockFile = test::FileText(files.BlockSettings);
    // Together with the check above, the switched-on source is always the file or the base one,
    // never the folder flag StartJin or StopJin.
    EXPECT_FALSE(blockFile.contains(u"StartJin=TRUE"_s));
    EXPECT_FALSE(blockFile.contains(u"StopJin=TRUE"_s));

    // Spot seconds booked into each block of each day.
    QHash<QPair<double, double>, double> booked;
    const QStringList cards = QDir(folders.CardFolder).entryList({u"*.card"_s}, QDir::Files);
    ASSERT_EQ(cards.size(), 200);
    int airings = 0;
    for (const QString &name : cards) {
        TCardRec card;
        QString error;
        ASSERT_TRUE(ReadCard(folders.CardFolder + name, card, {folders.CardFolder}, &error)) << error.toStdString();
        EXPECT_FALSE(card.Description.contains(u':')) << "a name the card editor would refuse";
        for (const TCardTimeRec &t : card.MaskTimes) {
            // The floor drops the time part of the date, and FilesTime is turned into seconds for
            // each airing.
            booked[{std::floor(t.Date), std::round(t.Time * 86400)}] += card.FilesTime * 86400;
            ++airings;
        }
    }
    EXPECT_GT(airings, 3000) << "a base worth looking at";
    for (auto it = booked.cbegin(); it != booked.cend(); ++it) {
        // Every booked time must be the start of some block; otherwise the size check below would
        // compare against a missing size.
        ASSERT_TRUE(sizes.contains(it.key().second));
        // Sold up to three quarters, so that a new spot still finds room.
        EXPECT_LE(it.value(), sizes.value(it.key().second) * 0.75) << "an overbooked block at " << it.key().second;
    }
}
