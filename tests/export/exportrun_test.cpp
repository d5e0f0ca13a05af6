// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "export/exportrun.h"
#include "foundations/textcodec.h"
#include "foundations/userinteraction.h"
#include "foundations/valueformat.h"
#include "playlists/fadetypes.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace spotrel;

namespace {

// Remembers what the run told the user.
class RecordingUi : public TSilentInteraction
{
public:
    QStringList Notices;
    void Inform(const QString &text, TMessageKind) override { Notices.append(text); }
};

void Touch(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write("old");
}

class ExportRunTest : public ::testing::Test
{
protected:
    QTemporaryDir tmp;
    TExportFormats formats;
    TExportSettings settings;
    RecordingUi ui;
    QString program;

    void SetUp() override
    {
        ResetDefFades();
        program = tmp.filePath(QStringLiteral("P")) + u'/';
        QDir().mkpath(program + QStringLiteral("List"));
        formats = LoadExportFormats(QStringLiteral(SPOTREL_SOURCE_DIR "/data/ExportFormats"));
        ASSERT_FALSE(formats.isEmpty());
        settings.ProDir = QStringLiteral("List");
        settings.TypeIndex = IndexOf(QStringLiteral("Castrel: собственный"));
    }

    int IndexOf(const QString &captionStart) const
    {
        for (int i = 0; i < formats.size(); ++i)
            if (formats[i].Caption.startsWith(captionStart))
                return i;
        return -1;
    }

    // A time table folder with lists starting at the given moments (days).
    QString TimeTable(const QString &name, const QList<double> &starts)
    {
        const QString folder = tmp.filePath(QStringLiteral("TimeTable/") + name) + u'/';
        for (double start : starts) {
            TPlayListRec r;
            InitPlayListRec(r);
            r.ListType = 3;
            r.StartDate = std::floor(start);
            r.StartTime = start - std::floor(start);
            TFileItem f;
            InitFileItem(f);
            f.Path = QStringLiteral("/ads/spot.mp3");
            f.Time = 30.0 / 86400;
            r.Files = {f};
            EXPECT_TRUE(WritePlayList(MakePlayListFileName(folder, r.ListType, r.StartTime), r));
        }
        return folder;
    }
};

} // namespace

TEST_F(ExportRunTest, NewOnlySkipsListsWhoseTimeHasCome)
{
    const double now = DateToDays(QDate(2024, 5, 1)) + 10.0 / 24;
    const QString tt = TimeTable(QStringLiteral("2024-05-01"), {now - 60.0 / 86400, now + 60.0 / 86400});
    settings.ExportNewOnly = true;
    TExportRun run(formats, settings, program, ui);
    run.SetNow(now);
    const TExportOutcome out = run.ExportTimeTables({tt}, false);
    EXPECT_EQ(out.Count, 1);
    ASSERT_EQ(out.Written.size(), 1);
    EXPECT_TRUE(out.Written[0].contains(QStringLiteral("10-01-00")));
    EXPECT_EQ(ui.Notices, QStringList{QStringLiteral("Экспортировано плейлистов: 1\r\n")});
}

TEST_F(ExportRunTest, ClearListsDeletesOldListsOnceAndOnlyInTheTarget)
{
    const QString ext = ListTypeExt(3);
    Touch(program + QStringLiteral("List/old") + ext);
    Touch(program + QStringLiteral("List/keep.txt"));
    Touch(program + QStringLiteral("Elsewhere/old") + ext);
    settings.ClearLists = true;
    const double day = DateToDays(QDate(2024, 5, 1));
    const QString tt = TimeTable(QStringLiteral("2024-05-01"), {day + 8.0 / 24, day + 9.0 / 24});
    TExportRun run(formats, settings, program, ui);
    const TExportOutcome out = run.ExportTimeTable(tt);
    EXPECT_EQ(out.Count, 2);
    EXPECT_FALSE(QFileInfo::exists(program + QStringLiteral("List/old") + ext));
    EXPECT_TRUE(QFileInfo::exists(program + QStringLiteral("List/keep.txt")));
    EXPECT_TRUE(QFileInfo::exists(program + QStringLiteral("Elsewhere/old") + ext));
    EXPECT_TRUE(QFileInfo::exists(program + QStringLiteral("List/08-00-00") + ext));
    EXPECT_TRUE(QFileInfo::exists(program + QStringLiteral("List/09-00-00") + ext));

    // With a copy folder, the copy gets the same lists and its old ones go too.
    Touch(program + QStringLiteral("Copy/old") + ext);
    settings.CopyDir = program + QStringLiteral("Copy");
    TExportRun withCopy(formats, settings, program, ui);
    EXPECT_EQ(withCopy.ExportTimeTable(tt).Count, 2);
    EXPECT_FALSE(QFileInfo::exists(program + QStringLiteral("Copy/old") + ext));
    EXPECT_TRUE(QFileInfo::exists(program + QStringLiteral("Copy/09-00-00") + ext));
}

TEST_F(ExportRunTest, TotalsAndMissingTarget)
{
    const double day = DateToDays(QDate(2024, 5, 1));
    const QString a = TimeTable(QStringLiteral("2024-05-01"), {day + 8.0 / 24});
    const QString b = TimeTable(QStringLiteral("2024-05-02"), {day + 1 + 8.0 / 24, day + 1 + 9.0 / 24});
    const QString empty = tmp.filePath(QStringLiteral("TimeTable/2024-05-03"));
    QDir().mkpath(empty);
    TExportRun run(formats, settings, program, ui);
    EXPECT_EQ(run.ExportTimeTables({a, b, empty}, false).Count, 3);
    EXPECT_EQ(ui.Notices.last(), u"Экспортировано плейлистов: 3\r\n");

    ui.Notices.clear();
    EXPECT_EQ(TExportRun(formats, settings, program, ui).ExportTimeTables({empty}, true).Count, 0);
    EXPECT_TRUE(ui.Notices.isEmpty()); // automatic runs report nothing

    settings.ProDir = QStringLiteral("NoSuchFolder");
    TExportRun missing(formats, settings, program, ui);
    const TExportOutcome out = missing.ExportTimeTables({a, b}, false);
    EXPECT_TRUE(out.TargetMissing);
    EXPECT_EQ(out.Count, 0);
    ASSERT_EQ(ui.Notices.size(), 1);
    EXPECT_TRUE(ui.Notices[0].startsWith(u"Не удается найти каталог для экспорта:\r\n"));
}
