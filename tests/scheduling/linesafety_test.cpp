// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
// Values that would break a line file: the block settings and the time-table info.
#include "foundations/linefile.h"
#include "foundations/timetext.h"
#include "foundations/valueformat.h"
#include "scheduling/blocks.h"
#include "scheduling/timetables.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QTemporaryDir>

using namespace spotrel;

namespace {
// Holds line breaks, a section header and a key line; written raw, it would add a block or
// override BlockTime when read back.
const QString kHostile = QStringLiteral("Реклама\r\n[Block]\r\nBlockTime=03:00:00");
}

TEST(SchedulingLineSafety, HostileValuesNeverAddRecords)
{
    QTemporaryDir dir;
    {
        SCOPED_TRACE("block settings");
        TBlockRec a;
        a.Description = kHostile;
        a.MusicDir = kHostile;
        a.BlockTime = FromSeconds(8 * 3600);
        TBlockRec b;
        b.Description = QStringLiteral("Второй");
        b.BlockTime = FromSeconds(9 * 3600);
        TBlockRecArray blocks{a, b};
        const QString file = dir.filePath(QStringLiteral("BlockSettings.Ini"));
        // After saving and loading, the count stays 2 and the first block keeps 08:00, so the
        // embedded BlockTime line took no effect; the description comes back as OneLineValue makes
        // it.
        ASSERT_TRUE(SaveBlocks(file, blocks));
        TBlockRecArray back;
        QStringList problems;
        ASSERT_TRUE(LoadBlocks(file, back, &problems));
        ASSERT_EQ(back.size(), 2) << problems.join(u'\n').toStdString();
        EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
        EXPECT_EQ(SecondsOf(back[0].BlockTime), 8 * 3600);
        EXPECT_EQ(back[0].Description, OneLineValue(kHostile));
        EXPECT_EQ(back[1].Description, QStringLiteral("Второй"));
    }
    {
        SCOPED_TRACE("time-table info");
        TTimeTableRec r;
        r.Folder = dir.filePath(QStringLiteral("2026-12-14/"));
        r.Description = kHostile;
        r.Section = kHostile;
        r.GridTemplet = QStringLiteral("Будни");
        r.ListCount = 12;
        r.Date = DateToDays(QDate(2026, 12, 14));
        // The same value goes into the description and section of a time-table info file; it reads
        // back with no problem and leaves template, count and date intact.
        ASSERT_TRUE(WriteTimeTableInfo(r));
        QString problem;
        const TTimeTableRec back = ReadTimeTableInfo(r.Folder + QStringLiteral("TimeTable.ini"), &problem);
        EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
        EXPECT_EQ(back.Description, OneLineValue(kHostile));
        EXPECT_EQ(back.GridTemplet, QStringLiteral("Будни"));
        EXPECT_EQ(back.ListCount, 12);
        EXPECT_EQ(back.Date, r.Date);
    }
}
