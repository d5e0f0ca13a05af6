// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
// The command line as a new user drives it on the demonstration base: create a
// week of time tables, list them, export them natively and through every shipped
// template, delete the old ones, archive and restore the base.
#include "app/instanceserver.h"
#include "database/folders.h"

#include "clirun.h"
#include "testfiles.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSemaphore>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>

namespace {

using spotrel::test::Cli;
using Result = spotrel::test::CliResult;

QStringList Files(const QString &root)
{
    QStringList out;
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        out.append(QDir(root).relativeFilePath(it.next()));
    out.sort();
    return out;
}

} // namespace

TEST(CliOnDemoBase, WeekOfTimeTablesExportedArchivedAndRestored)
{
    QTemporaryDir tmp;
    const QString p = tmp.filePath(QStringLiteral("P"));
    const Result demo = Cli({QStringLiteral("demo"), p, QStringLiteral("--cards"), QStringLiteral("40")});
    ASSERT_EQ(demo.Code, 0) << demo.Err.toStdString();
    // The demo refuses to overwrite a base.
    EXPECT_EQ(Cli({QStringLiteral("demo"), p}).Code, 1);

    const auto cli = [&](QStringList args) {
        args.prepend(p);
        args.prepend(QStringLiteral("--program-dir"));
        return Cli(args);
    };
    const QString from = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    const QString to = QDate::currentDate().addDays(6).toString(QStringLiteral("dd.MM.yyyy"));
    const Result created = cli({QStringLiteral("timetable"), QStringLiteral("create"), QStringLiteral("--from"), from,
                                QStringLiteral("--to"), to});
    ASSERT_EQ(created.Code, 0) << created.Err.toStdString();
    EXPECT_TRUE(created.Out.contains(QStringLiteral(" playlists\n")));
    // A second creation of the same dates stops before writing anything.
    const Result again = cli({QStringLiteral("timetable"), QStringLiteral("create"), QStringLiteral("--from"), from,
                              QStringLiteral("--to"), to});
    EXPECT_EQ(again.Code, 1);
    EXPECT_TRUE(again.Err.contains(QStringLiteral("--replace")));

    const Result listed = cli({QStringLiteral("timetable"), QStringLiteral("list")});
    ASSERT_EQ(listed.Code, 0);
    const QStringList rows = listed.Out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_GE(rows.size(), 5);
    const QString newest = rows.first().section(u'\t', 6, 6);
    const QString oldest = rows.last().section(u'\t', 6, 6);
    EXPECT_TRUE(QFileInfo(oldest + QStringLiteral("TimeTable.ini")).isFile());

    // Natively into the demo's player folder, then through every shipped template.
    const Result native = cli({QStringLiteral("export"), oldest, QStringLiteral("--clear")});
    ASSERT_EQ(native.Code, 0) << native.Err.toStdString();
    EXPECT_FALSE(Files(p + QStringLiteral("/Player/List")).isEmpty());
    const Result formats = cli({QStringLiteral("export"), QStringLiteral("--list-formats")});
    const int count = int(formats.Out.split(u'\n', Qt::SkipEmptyParts).filter(QRegularExpression(QStringLiteral("^\\d+\\t"))).size());
    ASSERT_GE(count, 5);
    for (int i = 0; i < count; ++i) {
        const QString target = tmp.filePath(QStringLiteral("out%1").arg(i));
        QDir().mkpath(target);
        const Result r = cli({QStringLiteral("export"), oldest, newest, QStringLiteral("--format"), QString::number(i),
                              QStringLiteral("--target"), target});
        EXPECT_EQ(r.Code, 0) << i << r.Err.toStdString();
        EXPECT_FALSE(Files(target).isEmpty()) << i;
    }
    // The CSV carries, in its last column, the id of every airing the creation
    // planned in the two days, and nothing else.
    const auto airingIds = [](const QString &text, const QRegularExpression &re) {
        QSet<QString> ids;
        for (auto it = re.globalMatch(text); it.hasNext();)
            ids.insert(it.next().captured(1));
        return ids;
    };
    const QRegularExpression section(QStringLiteral("^\\[([0-9A-F]{8}-[0-9-]+)\\]\r?$"),
                                     QRegularExpression::MultilineOption);
    const QSet<QString> planned = airingIds(spotrel::test::FileText(oldest + QStringLiteral("Airings.ini")), section)
                                  + airingIds(spotrel::test::FileText(newest + QStringLiteral("Airings.ini")), section);
    EXPECT_FALSE(planned.isEmpty());
    const qsizetype csv = formats.Out.split(u'\n').indexOf(QRegularExpression(QStringLiteral("\\d+\\tCSV:.*")));
    ASSERT_GE(csv, 0);
    const QString csvFolder = tmp.filePath(QStringLiteral("out") + formats.Out.split(u'\n').at(csv).section(u'\t', 0, 0));
    QSet<QString> exported;
    for (const QString &file : Files(csvFolder))
        exported += airingIds(spotrel::test::FileText(csvFolder + u'/' + file),
                              QRegularExpression(QStringLiteral(";([0-9A-F]{8}-[0-9-]+)\\r?$"), QRegularExpression::MultilineOption));
    EXPECT_EQ(exported, planned);

    // Archive the base, lose it, restore it.
    const QString zip = tmp.filePath(QStringLiteral("base.zip"));
    ASSERT_EQ(cli({QStringLiteral("archive"), QStringLiteral("base"), zip}).Code, 0);
    const QStringList cards = Files(p + QStringLiteral("/Ads"));
    QDir(p + QStringLiteral("/Ads")).removeRecursively();
    const Result restored = cli({QStringLiteral("restore"), QStringLiteral("base"), zip});
    EXPECT_EQ(restored.Code, 0) << restored.Err.toStdString();
    EXPECT_EQ(Files(p + QStringLiteral("/Ads")), cards);

    // Old time tables go; the newest stays. Nothing outside the base is touched.
    const Result deleted = cli({QStringLiteral("timetable"), QStringLiteral("delete"), QStringLiteral("--before"),
                                QDate::currentDate().addDays(6).toString(QStringLiteral("dd.MM.yyyy"))});
    EXPECT_EQ(deleted.Code, 0);
    EXPECT_FALSE(QFileInfo::exists(oldest));
    EXPECT_TRUE(QFileInfo::exists(newest));
    EXPECT_EQ(cli({QStringLiteral("timetable"), QStringLiteral("delete"), tmp.path()}).Code, 1);
    EXPECT_TRUE(QFileInfo::exists(zip));
}

namespace {

// Stands in for the program running on a settings folder: answers the presence
// query on that folder's name from a thread of its own.
class RunningProgram : public QThread
{
public:
    explicit RunningProgram(QString name) : m_name(std::move(name))
    {
        start();
        m_ready.acquire();
    }
    ~RunningProgram() override
    {
        quit();
        wait();
    }

protected:
    void run() override
    {
        spotrel::TInstanceServer server;
        const bool listening = server.Listen(m_name);
        m_ready.release();
        if (listening)
            exec();
    }

private:
    QString m_name;
    QSemaphore m_ready;
};

} // namespace

// While the program runs on the same folders, every writing command is refused
// (its save at closing would undo the work) unless --force is given; reading
// commands and other folders are not affected.
TEST(CliWhileProgramRuns, WritingCommandsAreRefusedUnlessForced)
{
    QTemporaryDir tmp;
    const QString p = tmp.filePath(QStringLiteral("P"));
    QDir().mkpath(p);
    const auto cli = [&](QStringList args) {
        args.prepend(p);
        args.prepend(QStringLiteral("--program-dir"));
        return Cli(args);
    };
    const QString zip = tmp.filePath(QStringLiteral("base.zip"));
    ASSERT_EQ(cli({QStringLiteral("archive"), QStringLiteral("base"), zip}).Code, 0);
    const QString tt = tmp.filePath(QStringLiteral("P/TimeTable/2024-05-01"));
    QDir().mkpath(tt);

    const QString settings = spotrel::ResolveFolders(p).SettingsFolder;
    {
        RunningProgram elsewhere(spotrel::TInstanceServer::ServerNameFor(tmp.filePath(QStringLiteral("Other/Ini"))));
        EXPECT_EQ(cli({QStringLiteral("restore"), QStringLiteral("base"), zip}).Code, 0);
    }
    RunningProgram running(spotrel::TInstanceServer::ServerNameFor(settings));
    const QList<QStringList> writing = {
        {QStringLiteral("restore"), QStringLiteral("base"), zip},
        {QStringLiteral("restore"), QStringLiteral("config"), zip, QStringLiteral("--delete-first")},
        {QStringLiteral("archive"), QStringLiteral("config")},
        {QStringLiteral("timetable"), QStringLiteral("delete"), QStringLiteral("--all")},
        {QStringLiteral("export"), tt, QStringLiteral("--target"), tmp.path()},
        {QStringLiteral("cards"), QStringLiteral("old-to-trash")},
    };
    for (const QStringList &command : writing) {
        const Result r = cli(command);
        EXPECT_EQ(r.Code, 1) << command.join(u' ').toStdString();
        EXPECT_TRUE(r.Err.contains(QStringLiteral("--force"))) << r.Err.toStdString();
    }
    EXPECT_EQ(cli({QStringLiteral("timetable"), QStringLiteral("list")}).Code, 0);
    const Result forced = cli({QStringLiteral("restore"), QStringLiteral("base"), zip, QStringLiteral("--force")});
    EXPECT_EQ(forced.Code, 0) << forced.Err.toStdString();
    EXPECT_TRUE(Cli({QStringLiteral("--help")}).Out.contains(QStringLiteral("--force")));
}

// A time table whose date cannot be read is named once, not once by the load
// and again by the listing.
TEST(CliTimeTables, ListNamesAnUnreadableTimeTableOnce)
{
    QTemporaryDir tmp;
    const QString p = tmp.filePath(QStringLiteral("P"));
    QDir().mkpath(p + QStringLiteral("/TimeTable/2024-05-01"));
    QFile info(p + QStringLiteral("/TimeTable/2024-05-01/TimeTable.ini"));
    ASSERT_TRUE(info.open(QIODevice::WriteOnly));
    info.write("[TimeTableInfo]\r\nDate=31.02.2024\r\n");
    info.close();
    const Result r = Cli({QStringLiteral("--program-dir"), p, QStringLiteral("timetable"), QStringLiteral("list")});
    EXPECT_EQ(r.Code, 0);
    EXPECT_EQ(r.Err.count(QStringLiteral("31.02.2024")), 1) << r.Err.toStdString();
}
