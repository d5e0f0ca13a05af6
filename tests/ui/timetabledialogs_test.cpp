// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "database/startup.h"
#include "export/autoexport.h"
#include "foundations/atomicfile.h"
#include "foundations/settingsstore.h"
#include "foundations/timetext.h"
#include "foundations/valueformat.h"
#include "playlists/fileitem.h"
#include "scheduling/schedulestate.h"
#include "ui/common/messagedialog.h"
#include "ui/timetabledialogs/exportform.h"
#include "ui/timetabledialogs/timetablecontroller.h"
#include "ui/timetabledialogs/timetableforms.h"

#include "scriptedinteraction.h"
#include "testfiles.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace spotrel;

namespace {

// Tests the dialogs that create, delete and export time tables, and the functions behind them,
// against a program initialised in a temporary folder with the shipped export formats copied in.
// SetUp fills the lists with one section, one grid templet, two start times and one any-time
// block. It adds two cards with one spot each on consecutive days, the second card in the section.
// MessageAnswerer answers each message dialog that appears while it lives and records its text, so
// tests can check questions and notices without blocking. createWithDialog fills in the create
// form as a user would and returns the request it produced.
double Day(int y, int m, int d) { return DateToDays(QDate(y, m, d)); }
double Hour(int h) { return h / 24.0; }

// Answers every message dialog that appears with @p key and records its text,
// for as long as the object lives.
class MessageAnswerer
{
public:
    // Polls every 30 ms because message dialogs run their own modal loop; the timer fires inside
    // that loop and finds the dialog active.
    explicit MessageAnswerer(Qt::Key key) : m_key(key)
    {
        m_timer.setInterval(30);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            // Only message dialogs are answered; other modal windows, such as the forms under
            // test, are left alone.
            if (auto *message = qobject_cast<TForm_Dialog *>(QApplication::activeModalWidget())) {
                m_texts.append(message->MessageLabel()->text());
                QTest::keyClick(message, m_key);
            }
        });
        m_timer.start();
    }
    const QStringList &Texts() const { return m_texts; }

private:
    Qt::Key m_key;
    QTimer m_timer;
    QStringList m_texts;
};

class TimeTableDialogsTest : public ::testing::Test
{
protected:
    QTemporaryDir tmp;
    TProgramContext context;
    TExportFormats formats;
    // Day count of the first spot's date; every other date in these tests is an offset from it.
    const double d1 = Day(2024, 5, 1);

    // The program folder inside tmp, with a trailing slash because callers append names to it
    // directly.
    QString P() const { return tmp.filePath(QStringLiteral("P")) + u'/'; }
    QString Root() const { return context.Folders.TimeTableFolder; }

    void SetUp() override
    {
        QDir().mkpath(P() + QStringLiteral("ExportFormats"));
        const QString shipped = QStringLiteral(SPOTREL_SOURCE_DIR "/data/ExportFormats/");
        for (const QString &name : QDir(shipped).entryList(QDir::Files))
            QFile::copy(shipped + name, P() + QStringLiteral("ExportFormats/") + name);
        QString error;
        // A failed initialisation stops the test and prints the error text.
        ASSERT_TRUE(InitializeProgram(context, P(), QStringLiteral("spotrel"), {QStringLiteral("/Data=Data")}, &error))
            << error.toStdString();
        QDir().mkpath(Root());
        formats = LoadExportFormats(P() + QStringLiteral("ExportFormats"));
        // Tests pick formats from index 0, so at least one has to load.
        ASSERT_FALSE(formats.isEmpty());

        context.Lists.Sections = {{QStringLiteral("Новости"), 0x00FFFF}};
        context.Lists.GridTemplets = {{QStringLiteral("Утро"), {QStringLiteral("08:00:00")}}};
        context.Lists.StartTimes = {QStringLiteral("08:00:00"), QStringLiteral("09:00:00")};
        TBlockRec block;
        block.Description = QStringLiteral("Реклама");
        block.BlockAnyTime = true;
        ScheduleOf(context).Blocks = {block};
        // Spots on 01.05 and 02.05; the one on 02.05 belongs to a section.
        card(QStringLiteral("Авто"), QString(), d1);
        card(QStringLiteral("Банк"), QStringLiteral("Новости"), d1 + 1);
    }

    // Builds one loaded card with one 10-second file and one mask time at 08:00 on @p date; its
    // priority follows the order of adding, 1 and then 2.
    void card(const QString &name, const QString &section, double date)
    {
        TCardRec c;
        c.Loaded = true;
        c.Description = name;
        c.FileName = P() + QStringLiteral("Data/Ads/") + name + QStringLiteral(".card");
        c.Priority = int(context.Cards.Base.size()) + 1;
        c.Section = section;
        c.FilesTime = FromSeconds(10);
        TFileItem f;
        InitFileItem(f);
        f.Title = name;
        f.Path = tmp.filePath(name + QStringLiteral(".mp3"));
        f.Time = c.FilesTime;
        c.Files.append(f);
        c.MaskTimes.append({Hour(8), date, false, 0, false, 0});
        NormaliseCard(c);
        context.Cards.Base.append(c);
    }

    // Creates through the dialog as a user would: fills in and presses "Создать".
    TTimeTableRequest createWithDialog(int section, double start, double stop, const QString &description = {})
    {
        TTimeTableRequest request;
        TCreateTimeTableForm form(context, formats, request);
        form.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
        if (!description.isEmpty())
            form.DescriptionEdit()->setText(description);
        // Section index 0 is all sections, 1 is no section, and 2 onward are the listed sections,
        // in the form's order.
        form.SectionBox()->setCurrentIndex(section);
        // Start is set before stop, because a start set later than the stop pulls the stop along
        // with it.
        form.StartDateEdit()->setDate(DaysToDate(start));
        form.StopDateEdit()->setDate(DaysToDate(stop));
        // Ok runs the creation while the form is still open; any question it raises is answered by
        // a MessageAnswerer the caller holds.
        form.findChild<QPushButton *>(QStringLiteral("OkBut"))->click();
        EXPECT_EQ(form.result(), QDialog::Accepted);
        return request;
    }

    // The text of one day's TimeTable.ini under the time-table root.
    QString Info(const QString &folderName) const
    {
        return test::FileText(Root() + folderName + QStringLiteral("/TimeTable.ini"));
    }
};

} // namespace

TEST_F(TimeTableDialogsTest, ChoicesMapToTheRequestAndAreKept)
{
    TCreateChoices c;
    struct Case
    {
        int section, grid;
        const char *wantSection, *wantGrid;
    };
    // Section 0 gives ?, 1 gives an empty section and 2 gives the listed section name; grid 0
    // gives no templet and 1 gives the first templet.
    for (const Case &k : {Case{0, 0, "?", ""}, Case{1, 1, "", "Утро"}, Case{2, 0, "Новости", ""}}) {
        c.SectionIndex = k.section;
        c.GridIndex = k.grid;
        // The stop passed is three days before the start.
        const TTimeTableRequest r = RequestFor(context.Lists, c, d1, d1 - 3);
        EXPECT_EQ(r.Section, QString::fromUtf8(k.wantSection)) << k.section;
        EXPECT_EQ(r.GridTemplet, QString::fromUtf8(k.wantGrid)) << k.grid;
        EXPECT_EQ(r.StopDate, d1) << "a stop before the start becomes the start";
    }
    // Kept positions come back; one beyond its list today falls back to the first.
    c = {QStringLiteral("Эфир [Date]"), 2, 5};
    ASSERT_TRUE(SaveCreateChoices(context, c));
    const TCreateChoices back = LoadCreateChoices(context);
    EXPECT_EQ(back.Description, u"Эфир [Date]");
    EXPECT_EQ(back.SectionIndex, 2);
    EXPECT_EQ(back.GridIndex, 0);
    // The automatic export reads the same keys.
    EXPECT_EQ(AutoExportRequest(context, d1).Section, u"Новости");
}

TEST_F(TimeTableDialogsTest, DialogShowsTheListsAndKeepsTheDatesInOrder)
{
    TTimeTableRequest request;
    TCreateTimeTableForm form(context, formats, request);
    EXPECT_EQ(form.windowTitle(), u"Создание расписания");
    // [Date] is later replaced by each table's date.
    EXPECT_EQ(form.DescriptionEdit()->text(), u"Расписание на: [Date]");
    // Three entries: all sections, no section, then the single listed section.
    ASSERT_EQ(form.SectionBox()->count(), 3);
    EXPECT_EQ(form.SectionBox()->itemText(0), u"Все разделы");
    EXPECT_EQ(form.SectionBox()->itemText(1), u"Без раздела");
    // The section colour 0x00FFFF shows as red 255, green 255 and blue 0.
    EXPECT_EQ(form.SectionBox()->itemData(2, Qt::BackgroundRole).value<QColor>(), QColor(0xFF, 0xFF, 0));
    EXPECT_EQ(form.GridTempletBox()->itemText(0), u"Вся сетка");
    EXPECT_EQ(form.StartDateEdit()->date(), QDate::currentDate());
    // The stop date follows a start date set after it, either way round.
    form.StartDateEdit()->setDate(QDate(2024, 5, 1));
    form.StopDateEdit()->setDate(QDate(2024, 5, 5));
    // A start after the stop pulls the stop up to it.
    form.StartDateEdit()->setDate(QDate(2024, 5, 10));
    EXPECT_EQ(form.StopDateEdit()->date(), QDate(2024, 5, 10));
    form.StopDateEdit()->setDate(QDate(2024, 5, 8));
    // A stop set before the start is raised back to the start.
    EXPECT_EQ(form.StopDateEdit()->date(), QDate(2024, 5, 10));
    // Esc cancels: the request's start date becomes 0.
    request.StartDate = d1;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_EQ(request.StartDate, 0);
    EXPECT_FALSE(form.isVisible());
}

TEST_F(TimeTableDialogsTest, CreatingWritesTheTimeTablesAndAsksBeforeReplacing)
{
    {
        MessageAnswerer none(Qt::Key_Escape);
        // Section 0 over three days, from d1 to d1 + 2.
        const TTimeTableRequest r = createWithDialog(0, d1, d1 + 2);
        EXPECT_EQ(r.StartDate, d1);
        EXPECT_TRUE(none.Texts().isEmpty()) << none.Texts().join(u'|').toStdString();
    }
    // One time table per date with spots; 03.05 has none and gets no folder.
    EXPECT_TRUE(Info(QStringLiteral("2024-05-01")).contains(u"Description=Расписание на: 01.05.2024\r\n"));
    EXPECT_TRUE(Info(QStringLiteral("2024-05-02")).contains(u"Date=02.05.2024\r\n"));
    EXPECT_FALSE(QFileInfo::exists(Root() + QStringLiteral("2024-05-03")));
    EXPECT_EQ(ScheduleOf(context).TimeTables.size(), 2);
    // The choices are saved when creating, including the section index.
    EXPECT_EQ(LoadCreateChoices(context).SectionIndex, 0);

    // "Без раздела" for 01.05 again: the question comes; No keeps the old one.
    MessageAnswerer no(Qt::Key_Escape);
    // Section 1 (no section) over the first two days.
    createWithDialog(1, d1, d1 + 1, QStringLiteral("Только [Date]"));
    // One question only, for the first day. The second day's only card is in the section, so no
    // table is built for it and nothing is asked.
    ASSERT_EQ(no.Texts().size(), 1);
    EXPECT_EQ(no.Texts().at(0), u"Заменить существующее расписание на 01.05.2024");
    // After No, the old table stays, and the new one is written to the folder name with -1 added;
    // its description ends in [1].
    const QString kept = Info(QStringLiteral("2024-05-01-1"));
    EXPECT_TRUE(kept.contains(u"Description=Только 01.05.2024 [1]\r\n")) << kept.toStdString();
    EXPECT_TRUE(kept.contains(u"Section=\r\n"));
    // The card of the section is left out, so 02.05 got nothing new.
    EXPECT_FALSE(QFileInfo::exists(Root() + QStringLiteral("2024-05-02-1")));
    EXPECT_EQ(LoadCreateChoices(context).SectionIndex, 1);
    EXPECT_EQ(LoadCreateChoices(context).Description, u"Только [Date]");
}

TEST_F(TimeTableDialogsTest, NothingToCreateIsTold)
{
    MessageAnswerer ok(Qt::Key_Return);
    // Ten days on, no spot falls inside the range.
    const TTimeTableRequest r = createWithDialog(0, d1 + 10, d1 + 11);
    // The accepted request keeps its start date; on cancel it would be 0.
    EXPECT_EQ(r.StartDate, d1 + 10);
    EXPECT_EQ(ok.Texts(), QStringList{QStringLiteral(
                               "Расписание не создано. Проверьте наличие карточек роликов на данный период.")});
    // Nothing was created, so the root holds no folders.
    EXPECT_TRUE(QDir(Root()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
}

TEST_F(TimeTableDialogsTest, ATimeTableTheDiskRefusesIsToldAsThatError)
{
    test::ScriptedInteraction ui;
    TTimeTableRequest request;
    request.StartDate = d1;
    request.StopDate = d1;
    // The write fault is on only around this run and is turned off with 0 right after, so no later
    // step sees failing writes.
    SetAtomicWriteFault(AtomicFault::Write, 1);
    const TCreateRun run = RunCreateTimeTables(context, formats, request, false, ui);
    SetAtomicWriteFault(AtomicFault::Write, 0);
    EXPECT_TRUE(run.Created.Created.isEmpty());
    ASSERT_EQ(run.Created.Errors.size(), 1);
    // Every error collected is also told, in the same order.
    EXPECT_EQ(ui.told, run.Created.Errors);
}

TEST_F(TimeTableDialogsTest, AutomaticModeCreatesOverwritesAndExportsSilently)
{
    const QString target = tmp.filePath(QStringLiteral("List"));
    QDir().mkpath(target);
    context.Settings.ProDir_Text = target;
    context.Settings.TypeIndex = 0;
    // An existing table for the day, which automatic mode overwrites without asking.
    test::PutText(Root() + QStringLiteral("2024-05-01/TimeTable.ini"),
                  QStringLiteral("[TimeTableInfo]\r\nDate=01.05.2024\r\n"));
    MessageAnswerer any(Qt::Key_Escape);
    TTimeTableRequest request;
    request.StartDate = d1;
    request.StopDate = d1;
    // true selects automatic mode: the test requires that no message appears and that the export
    // runs.
    CreateTimeTablesDialog(nullptr, context, formats, request, true);
    EXPECT_TRUE(any.Texts().isEmpty()) << any.Texts().join(u'|').toStdString();
    // The overwritten info file now holds the new table's ListCount=1.
    EXPECT_TRUE(Info(QStringLiteral("2024-05-01")).contains(u"ListCount=1\r\n"));
    EXPECT_FALSE(QFileInfo::exists(Root() + QStringLiteral("2024-05-01-1")));
    EXPECT_FALSE(QDir(target).entryList(QDir::Files).isEmpty());
    // The day keeps its airing file; the player's folder gets only playlists.
    EXPECT_TRUE(QFileInfo::exists(Root() + QStringLiteral("2024-05-01/Airings.ini")));
    EXPECT_FALSE(QDir(target).entryList(QDir::Files).contains(QStringLiteral("Airings.ini"), Qt::CaseInsensitive));
}

TEST_F(TimeTableDialogsTest, DeletingBeforeADateKeepsThatDate)
{
    for (const char *name : {"2024-05-09", "2024-05-10", "2024-05-11"})
        test::PutText(Root() + QLatin1String(name) + QStringLiteral("/TimeTable.ini"),
                      QStringLiteral("[TimeTableInfo]\r\nDate=%1\r\n")
                          .arg(QDate::fromString(QLatin1String(name), QStringLiteral("yyyy-MM-dd")).toString(QStringLiteral("dd.MM.yyyy"))));
    TDeleteTimeTableForm form(context, {});
    EXPECT_EQ(form.windowTitle(), u"Удаление расписания");
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_TRUE(form.Choice(TDeleteKind::Selected)->isChecked());
    EXPECT_FALSE(form.DateEdit()->isVisible());
    form.Choice(TDeleteKind::Before)->setChecked(true);
    EXPECT_TRUE(form.DateEdit()->isVisible());
    form.DateEdit()->setDate(QDate(2024, 5, 10));
    QTest::keyClick(&form, Qt::Key_Return);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_FALSE(QFileInfo::exists(Root() + QStringLiteral("2024-05-09")));
    EXPECT_TRUE(QFileInfo::exists(Root() + QStringLiteral("2024-05-10/TimeTable.ini")));
    ASSERT_EQ(ScheduleOf(context).TimeTables.size(), 2);

    // The selected ones; Cancel deletes nothing.
    const QString selected = ScheduleOf(context).TimeTables.at(0).Folder;
    TDeleteTimeTableForm cancelled(context, {selected});
    cancelled.findChild<QPushButton *>(QStringLiteral("CancelBut"))->click();
    EXPECT_TRUE(QFileInfo::exists(selected));
    TDeleteTimeTableForm chosen(context, {selected});
    chosen.Delete();
    EXPECT_FALSE(QFileInfo::exists(selected));
    EXPECT_EQ(ScheduleOf(context).TimeTables.size(), 1);
}

TEST_F(TimeTableDialogsTest, ExportWizardRunsTheExport)
{
    {
        MessageAnswerer none(Qt::Key_Escape);
        // Creates tables for the first two days.
        createWithDialog(0, d1, d1 + 1);
    }
    QStringList folders;
    for (const TTimeTableRec &t : ScheduleOf(context).TimeTables)
        folders.append(t.Folder);
    TExportSettings settings;
    // A folder that does not exist, so the first export attempt fails.
    settings.ProDir = tmp.filePath(QStringLiteral("Missing"));
    settings.TypeIndex = 99; // beyond the list: the first format
    settings.ClearLists = true;
    TExportTimeTableForm form(formats, settings, P(), folders);
    EXPECT_EQ(form.TypeBox()->currentIndex(), 0);
    EXPECT_TRUE(form.ClearListsCheck()->isChecked());
    EXPECT_FALSE(form.ExportNewOnlyCheck()->isChecked());
    EXPECT_EQ(form.ProDirEdit()->text(), settings.ProDir);
    // The format list shows up to 20 entries before it scrolls.
    EXPECT_EQ(form.TypeBox()->maxVisibleItems(), 20);
    for (int i = 0; i < formats.size(); ++i) {
        form.TypeBox()->setCurrentIndex(i);
        EXPECT_EQ(form.FileNameBox()->count(), formats.at(i).NameVariants.size());
        EXPECT_EQ(form.FileNameBox()->currentIndex(), 0);
        // The file-name list follows the chosen format: one entry per name variant, the first
        // selected, and enabled only when there is more than one.
        EXPECT_EQ(form.FileNameBox()->isEnabled(), formats.at(i).NameVariants.size() > 1);
    }
    form.TypeBox()->setCurrentIndex(0);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    {
        // A missing target folder is named and the dialog stays open.
        MessageAnswerer ok(Qt::Key_Return);
        // Return tries the export; a missing folder brings one message and keeps the form open.
        QTest::keyClick(&form, Qt::Key_Return);
        ASSERT_EQ(ok.Texts().size(), 1);
        EXPECT_TRUE(ok.Texts().at(0).startsWith(u"Не удается найти каталог для экспорта:"));
        EXPECT_TRUE(form.isVisible());
    }
    const QString target = tmp.filePath(QStringLiteral("List"));
    QDir().mkpath(target);
    form.ProDirEdit()->setText(target);
    MessageAnswerer ok(Qt::Key_Return);
    // The same key, now with an existing folder, runs the export and reports the count.
    QTest::keyClick(&form, Qt::Key_Return);
    ASSERT_EQ(ok.Texts().size(), 1);
    // The two days' lists share their time-only name: the second replaces the
    // first, and the count is what the target holds at the end.
    EXPECT_EQ(ok.Texts().at(0), u"Экспортировано плейлистов: 1\n");
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(form.Outcome().Count, 1);
    // The target holds the single file left after the second day's list replaced the first.
    EXPECT_EQ(QDir(target).entryList(QDir::Files).size(), 1);
}
