// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "database/startup.h"
#include "export/autoexport.h"
#include "foundations/settingsstore.h"
#include "foundations/valueformat.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace spotrel;

// One clock is used across the whole window and into the next day, so the test checks that a
// firing is remembered between ticks.
TEST(AutoExport, RunsOncePerWindowAndAgainNextDay)
{
    TProgramSettings s;
    s.AutoExport_Checked = true;
    // 10.0 / 24 is 10:00 as a fraction of a day.
    s.AutoExportTime_Time = 10.0 / 24;
    TAutoExportClock clock;
    const double day = DateToDays(QDate(2024, 5, 1));
    int runs = 0;
    // Ticks each second from 09:59:50 through 10:00:29; only one of those ticks may report an
    // export.
    for (int second = 9 * 3600 + 3590; second < 10 * 3600 + 30; ++second)
        runs += clock.Tick(day + second / 86400.0, s) ? 1 : 0;
    EXPECT_EQ(runs, 1);
    // The next day, once more.
    int next = 0;
    // The same clock, one day later, from 09:59:55 through 10:00:14: the new day allows exactly
    // one more firing.
    for (int second = 10 * 3600 - 5; second < 10 * 3600 + 15; ++second)
        next += clock.Tick(day + 1 + second / 86400.0, s) ? 1 : 0;
    EXPECT_EQ(next, 1);
    // Switched off: never.
    s.AutoExport_Checked = false;
    // A fresh clock, so the false result comes from the switch alone and not from an export
    // already done today.
    TAutoExportClock off;
    EXPECT_FALSE(off.Tick(day + 10.0 / 24, s));
}

TEST(AutoExport, RequestUsesTheKeptDialogChoices)
{
    QTemporaryDir tmp;
    TProgramContext c;
    c.Files = SettingsFilesIn(tmp.path() + u'/');
    c.Lists.Sections = {{QStringLiteral("Анонсы"), 0}, {QStringLiteral("Реклама"), 0}};
    c.Lists.GridTemplets = {{QStringLiteral("Основная"), {}}};
    c.Settings.AutoExportDay_ItemIndex = 1;
    // From May 1, these choices give a start of May 2 and a stop of May 4, as checked below.
    c.Settings.AutoExportInterval_Value = 3;
    {
        TIniFile32 ini(c.Files.ProgramSettings);
        ini.WriteString(kCreateTimeTableSection, u"Description_Text", QStringLiteral("Авто [Date]"));
        ini.WriteInteger(kCreateTimeTableSection, u"SectionBox_ItemIndex", 3);
        ini.WriteInteger(kCreateTimeTableSection, u"GridTempletBox_ItemIndex", 1);
        ASSERT_TRUE(ini.UpdateFile());
    }
    // Adding 0.4 puts the moment partway through May 1.
    const double today = DateToDays(QDate(2024, 5, 1)) + 0.4;
    TTimeTableRequest r = AutoExportRequest(c, today);
    EXPECT_EQ(r.Description, u"Авто [Date]");
    EXPECT_EQ(r.Section, u"Реклама");
    EXPECT_EQ(r.GridTemplet, u"Основная");
    EXPECT_EQ(r.StartDate, DateToDays(QDate(2024, 5, 2)));
    EXPECT_EQ(r.StopDate, DateToDays(QDate(2024, 5, 4)));

    // A kept position beyond its list: the first item.
    {
        TIniFile32 ini(c.Files.ProgramSettings);
        ini.WriteInteger(kCreateTimeTableSection, u"SectionBox_ItemIndex", 9);
        // The grid position is written again unchanged, so only the section position differs from
        // the first request.
        ini.WriteInteger(kCreateTimeTableSection, u"GridTempletBox_ItemIndex", 1);
        ASSERT_TRUE(ini.UpdateFile());
    }
    r = AutoExportRequest(c, today);
    // The section name comes out as "?".
    EXPECT_EQ(r.Section, u"?");
}
