// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "ui/mainwindow/timetablepage.h"

#include "database/startup.h"
#include "foundations/timetext.h"
#include "foundations/valueformat.h"
#include "models/listmodels.h"
#include "playlists/fileitem.h"
#include "scheduling/schedulestate.h"
#include "ui/common/messagedialog.h"
#include "ui/plmanager/listmanager.h"
#include "ui/timetabledialogs/exportform.h"
#include "ui/timetabledialogs/timetableforms.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <functional>

using namespace spotrel;
using namespace Qt::StringLiterals;

namespace {

// Turns a calendar date into the day number the schedule code works with, so a test can step by
// whole days, as d1 + 1 for the day after d1.
double Day(int y, int m, int d) { return DateToDays(QDate(y, m, d)); }

// Hands every modal window that appears to @p act (without one it is
// cancelled) and answers message dialogs with Enter, also those the handled
// window raises; keeps the class names of the windows seen and the messages.
class ModalHandler
{
public:
    // Both timers start here, so a handler has to exist before the key press that opens a modal
    // window. While keyClick waits for that window to close, the window's own event loop keeps the
    // timers firing. The timers stop when the handler goes out of scope, so its scope bounds the
    // windows it answers.
    explicit ModalHandler(std::function<void(QWidget *)> act = {}) : m_act(std::move(act))
    {
        // Two timers: one stays free to answer messages while the other acts.
        m_messages.setInterval(20);
        QObject::connect(&m_messages, &QTimer::timeout, [this] {
            // Only the program's message dialog counts as a message here. Its text is read before
            // Enter closes it.
            if (auto *message = qobject_cast<TForm_Dialog *>(QApplication::activeModalWidget())) {
                messages.append(message->MessageLabel()->text());
                QTest::keyClick(message, Qt::Key_Return);
            }
        });
        m_windows.setInterval(20);
        // The act runs inside this tick. A window it leaves open is recorded and handed over again
        // at the next tick, so the tests that expect exactly one entry in seen need the act to
        // close the window.
        QObject::connect(&m_windows, &QTimer::timeout, [this] {
            QWidget *w = QApplication::activeModalWidget();
            // Message dialogs are left to the other timer, so a message raised from inside the act
            // still gets answered while the act is busy.
            if (!w || qobject_cast<TForm_Dialog *>(w))
                return;
            // The class name includes the namespace, which is why the tests compare against
            // "spotrel::TCreateTimeTableForm".
            seen.append(QString::fromLatin1(w->metaObject()->className()));
            if (m_act)
                m_act(w);
            else
                QTest::keyClick(w, Qt::Key_Escape);
        });
        m_messages.start();
        m_windows.start();
    }
    // One entry is added for each tick that finds a non-message modal window.
    QStringList seen;
    QStringList messages;

private:
    std::function<void(QWidget *)> m_act;
    QTimer m_messages;
    QTimer m_windows;
};

// Each test gets a fresh program folder under a temporary directory, one start time, one block and
// three cards on consecutive days, with the page already shown.
class TimeTablePageTest : public ::testing::Test
{
protected:
    // Members are destroyed in reverse order. The page therefore goes before the store it is built
    // on, and the temporary folder is removed last.
    QTemporaryDir tmp;
    TProgramContext context;
    TExportFormats formats;
    std::unique_ptr<TBaseStore> store;
    std::unique_ptr<TTimeTablePage> page;
    // The three cards fall on d1, d1 + 1 and d1 + 2.
    const double d1 = Day(2024, 5, 1);

    // The trailing slash lets the program's relative paths be appended directly.
    QString P() const { return tmp.filePath(u"P"_s) + u'/'; }
    // This value is filled in by InitializeProgram, so it is only meaningful after SetUp has run.
    QString Root() const { return context.Folders.TimeTableFolder; }

    void SetUp() override
    {
        // The shipped export formats are copied so that the export dialog has formats to load from
        // the program folder.
        QDir().mkpath(P() + u"ExportFormats"_s);
        const QString shipped = QStringLiteral(SPOTREL_SOURCE_DIR "/data/ExportFormats/");
        for (const QString &name : QDir(shipped).entryList(QDir::Files))
            QFile::copy(shipped + name, P() + u"ExportFormats/"_s + name);
        QString error;
        // A failed ASSERT in SetUp ends the test before any fixture member is used.
        ASSERT_TRUE(InitializeProgram(context, P(), u"spotrel"_s, {u"/Data=Data"_s}, &error)) << error.toStdString();
        QDir().mkpath(Root());
        formats = LoadExportFormats(P() + u"ExportFormats"_s);
        // One start time at 08:00 matches the cards' mask time of 8 / 24.0 of a day.
        context.Lists.StartTimes = {u"08:00:00"_s};
        TBlockRec block;
        block.Description = u"Реклама"_s;
        block.BlockAnyTime = true;
        ScheduleOf(context).Blocks = {block};
        // Card day gets priority day + 1, so the three cards carry priorities 1, 2 and 3.
        for (int day = 0; day < 3; ++day) {
            TCardRec c;
            c.Loaded = true;
            c.Description = u"Авто"_s + QString::number(day);
            c.FileName = P() + u"Data/Ads/"_s + c.Description + u".card"_s;
            c.Priority = day + 1;
            c.FilesTime = FromSeconds(10);
            TFileItem f;
            InitFileItem(f);
            f.Path = tmp.filePath(c.Description + u".mp3"_s);
            f.Time = c.FilesTime;
            c.Files.append(f);
            // 8 / 24.0 is 08:00 as a fraction of a day, and d1 + day is the card's date.
            c.MaskTimes.append({8 / 24.0, d1 + day, false, 0, false, 0});
            // This runs after the files and mask times are set, so it sees the complete card.
            NormaliseCard(c);
            context.Cards.Base.append(c);
        }
        // The store is built only after the cards are in the context.
        store = std::make_unique<TBaseStore>(context);
        page = std::make_unique<TTimeTablePage>(*store, context, formats);
        page->resize(900, 400);
        page->show();
        // The page must be exposed, or the key clicks sent to its list have nothing to land on.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    }

    // Presses @p key in the list, filling in the creation dialog for the period.
    void CreateByKey(Qt::Key key, Qt::KeyboardModifiers mods, double start, double stop)
    {
        // ASSERT_NE inside the lambda only leaves the lambda. A wrong window is reported as a
        // failure but is not closed by this act.
        ModalHandler handler([&](QWidget *w) {
            auto *form = qobject_cast<TCreateTimeTableForm *>(w);
            ASSERT_NE(form, nullptr);
            form->StartDateEdit()->setDate(DaysToDate(start));
            form->StopDateEdit()->setDate(DaysToDate(stop));
            form->Create();
        });
        // The handler lives until this method returns, so messages raised after Create are
        // answered too.
        QTest::keyClick(page->List(), key, mods);
    }

    // QDir sorts by name by default, which for these date-named folders is also date order.
    QStringList Folders() const { return QDir(Root()).entryList(QDir::Dirs | QDir::NoDotAndDotDot); }
};

} // namespace

TEST_F(TimeTablePageTest, CreateByKeySelectsTheStartDateAndListsTheColumns)
{
    EXPECT_FALSE(page->Command(u"DeleteTimeTableBtn"_s)->isEnabled()) << "nothing selected";
    CreateByKey(Qt::Key_Insert, Qt::NoModifier, d1 + 1, d1 + 2);
    // Creating from d1 + 1 to d1 + 2 gives one folder per day, so two rows.
    ASSERT_EQ(page->Model()->rowCount(), 2);
    // The start date's time table, not the latest one at the top.
    EXPECT_EQ(page->SelectedFolders(), QStringList{Root() + u"2024-05-02/"_s});
    // Row 1 rather than row 0, because the latest day, 2024-05-03, is listed at the top.
    EXPECT_EQ(page->List()->currentIndex().row(), 1);
    // Keypad plus is checked as a second way to create. Here it covers only d1, giving three
    // folders.
    CreateByKey(Qt::Key_Plus, Qt::KeypadModifier, d1, d1);
    EXPECT_EQ(Folders(), QStringList({u"2024-05-01"_s, u"2024-05-02"_s, u"2024-05-03"_s}));
    ASSERT_EQ(page->Model()->rowCount(), 3);
    EXPECT_EQ(page->SelectedFolders(), QStringList{Root() + u"2024-05-01/"_s});
    const QModelIndex row = page->List()->currentIndex();
    const auto text = [&](int column) { return page->Model()->index(row.row(), column).data().toString(); };
    EXPECT_EQ(text(1), u"01.05.2024");
    EXPECT_EQ(text(3), u"1");
    EXPECT_EQ(text(4), u"Все разделы");
    EXPECT_EQ(text(5), u"Вся сетка");
    EXPECT_TRUE(page->Command(u"DeleteTimeTableBtn"_s)->isEnabled());
    EXPECT_TRUE(page->Command(u"ExportTimeTableBtn"_s)->isEnabled());
    EXPECT_TRUE(page->Command(u"ViewTimeTableBtn"_s)->isEnabled());

    // A cancelled dialog creates nothing and keeps the selection.
    ModalHandler cancel;
    QTest::keyClick(page->List(), Qt::Key_Insert);
    EXPECT_EQ(cancel.seen, QStringList{u"spotrel::TCreateTimeTableForm"_s});
    EXPECT_EQ(Folders().size(), 3);
}

TEST_F(TimeTablePageTest, DeleteAndExportOpenTheirDialogsOnTheSelection)
{
    CreateByKey(Qt::Key_Insert, Qt::NoModifier, d1, d1 + 2);
    // Only the middle day is selected, so export and delete must act on 2024-05-02 alone.
    page->SelectDate(d1 + 1);
    const QString target = tmp.filePath(u"List"_s);
    QDir().mkpath(target);
    {
        ModalHandler exporter([&](QWidget *w) {
            auto *form = qobject_cast<TExportTimeTableForm *>(w);
            ASSERT_NE(form, nullptr);
            form->ProDirEdit()->setText(target);
            form->Export(true);
        });
        // F4 opens the export dialog. The braces end the exporter's scope before the delete
        // handler is made, so the two acts never compete for a window.
        QTest::keyClick(page->List(), Qt::Key_F4);
        EXPECT_EQ(exporter.seen, QStringList{u"spotrel::TExportTimeTableForm"_s});
    }
    EXPECT_EQ(QDir(target).entryList(QDir::Files).size(), 1) << "only the selected time table";

    ModalHandler deleter([](QWidget *w) {
        auto *form = qobject_cast<TDeleteTimeTableForm *>(w);
        ASSERT_NE(form, nullptr);
        form->Delete();
    });
    // Keypad minus deletes, and the act confirms through the delete form.
    QTest::keyClick(page->List(), Qt::Key_Minus, Qt::KeypadModifier);
    EXPECT_EQ(Folders(), QStringList({u"2024-05-01"_s, u"2024-05-03"_s}));
    EXPECT_EQ(page->Model()->rowCount(), 2);
    EXPECT_EQ(page->SelectedFolders().size(), 1) << "the row that was current stays selected";
}

TEST_F(TimeTablePageTest, ProhibitionsRefuseByButtonAndByKey)
{
    CreateByKey(Qt::Key_Insert, Qt::NoModifier, d1, d1);
    ASSERT_EQ(page->SelectedFolders().size(), 1);
    context.Settings.DoNotCreateTimeTable_Chk_Checked = true;
    context.Settings.DoNotEditTimeTable_Chk_Checked = true;
    context.Settings.DoNotExportTimeTable_Chk_Checked = true;
    // Changing the settings alone does not refresh the commands; this call does.
    page->UpdateCommands();
    for (const char16_t *name : {u"CreateTimeTableBtn", u"DeleteTimeTableBtn", u"ExportTimeTableBtn"})
        EXPECT_FALSE(page->Command(QString::fromUtf16(name))->isEnabled()) << QString::fromUtf16(name).toStdString();
    {
        ModalHandler none;
        struct Press
        {
            Qt::Key key;
            Qt::KeyboardModifiers mods;
        };
        for (const Press &p : {Press{Qt::Key_Insert, {}}, Press{Qt::Key_Plus, Qt::KeypadModifier},
                               Press{Qt::Key_Delete, {}}, Press{Qt::Key_Minus, Qt::KeypadModifier},
                               Press{Qt::Key_F4, {}}}) {
            QTest::keyClick(page->List(), p.key, p.mods);
            // The wait gives the window timer several 20 ms ticks to notice a window, had one
            // opened.
            QTest::qWait(60);
        }
        // The direct calls must refuse as well, not only the keys and buttons.
        page->Create();
        page->Delete();
        page->Export();
        EXPECT_TRUE(none.seen.isEmpty()) << none.seen.join(u',').toStdString();
        EXPECT_EQ(Folders().size(), 1);
    }

    // Viewing stays allowed, but the playlist manager opens read-only.
    bool readOnly = false;
    ModalHandler view([&](QWidget *w) {
        if (auto *manager = qobject_cast<TListManager *>(w)) {
            // Read-only is judged as deleting disabled while refreshing stays enabled.
            readOnly = !manager->Command(u"DeleteListBtn"_s)->isEnabled()
                       && manager->Command(u"RefreshBtn"_s)->isEnabled();
            // Accepting closes the manager, so the window timer records it only once.
            manager->accept();
        }
    });
    QTest::keyClick(page->List(), Qt::Key_Return);
    EXPECT_EQ(view.seen, QStringList{u"spotrel::TListManager"_s});
    EXPECT_TRUE(readOnly);
}

TEST_F(TimeTablePageTest, ViewNeedsASelectedRowNotOnlyTheFocusFrame)
{
    CreateByKey(Qt::Key_Insert, Qt::NoModifier, d1, d1);
    ASSERT_TRUE(page->Command(u"ViewTimeTableBtn"_s)->isEnabled());
    // The row keeps the focus frame but is no longer selected.
    page->List()->selectionModel()->clearSelection();
    ASSERT_TRUE(page->List()->currentIndex().isValid());
    EXPECT_FALSE(page->Command(u"ViewTimeTableBtn"_s)->isEnabled());
    ModalHandler none;
    QTest::keyClick(page->List(), Qt::Key_Return);
    // Neither the key nor the direct call may open the viewer.
    page->View();
    QTest::qWait(60);
    EXPECT_TRUE(none.seen.isEmpty()) << none.seen.join(u',').toStdString();
}
