// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "ui/cardeditor/cardeditor.h"
#include "basefolders.h"

#include "ui/common/timepicker.h"
#include "ui/common/windowtexts.h"
#include "ui/filelist/containerframe.h"
#include "ui/mainwindow/cardspage.h"
#include "ui/reportwizard/reportswindow.h"

#include "database/startup.h"
#include "foundations/settingsstore.h"
#include "foundations/timetext.h"
#include "foundations/translation.h"
#include "foundations/userinteraction.h"
#include "foundations/valueformat.h"
#include "models/basestore.h"
#include "scheduling/schedulestate.h"

#include "englishtexts.h"
#include "scriptedinteraction.h"
#include "toolbarsfit.h"
#include "testfiles.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>

using namespace spotrel;
using namespace Qt::StringLiterals;

namespace {

using test::ScriptedInteraction;

// A calendar date in the program's day-count form, for building air times.
double Day(int y, int m, int d)
{
    return DateToDays(QDate(y, m, d));
}

// Types @p text into @p widget one key at a time, as a keyboard with any layout would.
void Type(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        // The key code stays Key_unknown and only the text is sent, so the widget sees the
        // character itself whatever the key would be.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

// Runs @p step on the next modal window once it shows.
void OnNextDialog(std::function<void(QWidget *)> step)
{
    // Waits 50 ms and then looks once for a modal window. If none has opened by then, step does
    // not run.
    QTimer::singleShot(50, [step] {
        if (QWidget *dialog = QApplication::activeModalWidget())
            step(dialog);
    });
}

// Fixture for the card editor: cards are written into empty base folders under a temporary
// directory.
class CardEditorWindowTest : public ::testing::Test
{
protected:
    QTemporaryDir tmp;
    TProgramContext context;
    ScriptedInteraction ui;
    std::unique_ptr<TBaseStore> store;

    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        test::UseEmptyBaseFolders(context, tmp);
        InitTranslation(tmp.path(), context.Files.ProgramSettings); // the messages in Russian
        // One section and one manager give their combo boxes a single real entry after the empty
        // first item. The start times 10:00 and 18:00 are what the air grid needs before it will
        // open.
        context.Lists.CardColumns = {{ciNumber, 100, {}}, {ciDescription, 100, {}}};
        context.Lists.StartTimes = {u"10:00:00"_s, u"18:00:00"_s};
        context.Lists.Sections = {{u"Утро"_s, 0x00C0FFC0u}};
        context.Lists.Managers = {{u"Иванов"_s, {}, {}, {}}};
        // A 20% tax rate: 1000 taxed gives the 200 checked in the first test.
        context.Settings.Tax_NDS_Value = 20;
        // Sound files from Sound() are written into this folder.
        QDir().mkpath(tmp.filePath(u"Sound"_s));
        store = std::make_unique<TBaseStore>(context);
    }

    void TearDown() override
    {
        // The media plan hook is set through the class, not the window, so it is cleared here.
        // Otherwise one test's hook would answer in the next.
        TCard::SetMediaPlanHook({});
        ResetTranslation();
    }

    // Writes a card file named after description into the card folder and returns its path. The
    // result is checked with EXPECT because the function has to return a value.
    QString Write(const QString &description, int priority, const TCardTimeRecArray &plan = {})
    {
        TCardRec card;
        card.Loaded = true;
        card.Description = description;
        card.Priority = priority;
        card.MaskTimes = plan;
        const QString file = context.Folders.CardFolder + description + u".card"_s;
        EXPECT_TRUE(WriteCard(file, card));
        return file;
    }

    // Reads every card file into the store again. The silent interaction keeps load messages out
    // of the scripted interaction's records.
    void Load()
    {
        TSilentInteraction quiet;
        ASSERT_TRUE(store->Reload(quiet));
    }

    // A 16-bit stereo 44 100 Hz WAV file of @p seconds.
    QString Sound(const QString &name, double seconds)
    {
        const QString path = tmp.filePath(u"Sound/"_s + name);
        // 44 100 samples × 2 channels × 2 bytes = 176 400 bytes per second, so 2.5 s gives 441 000
        // bytes of silence.
        const quint32 data = quint32(seconds * 176400);
        QByteArray bytes;
        // Appends a value least significant byte first, as the RIFF format requires.
        const auto u32 = [&bytes](quint32 v) {
            for (int i = 0; i < 4; ++i)
                bytes.append(char((v >> (8 * i)) & 0xFF));
        };
        const auto u16 = [&bytes](quint16 v) {
            bytes.append(char(v & 0xFF));
            bytes.append(char(v >> 8));
        };
        bytes.append("RIFF");
        // The RIFF size counts everything after this field: 4 bytes of "WAVE", the 24-byte fmt
        // chunk, and the 8-byte data chunk header, which is 36 in all, plus the samples.
        u32(36 + data);
        bytes.append("WAVEfmt ");
        // The fmt chunk for PCM (format 1): 2 channels, 44 100 Hz, 176 400 bytes per second,
        // 4-byte frames and 16-bit samples.
        u32(16);
        u16(1);
        u16(2);
        u32(44100);
        u32(176400);
        u16(4);
        u16(16);
        bytes.append("data");
        u32(data);
        bytes.append(QByteArray(qsizetype(data), '\0'));
        test::PutBytes(path, bytes);
        return path;
    }

    template <typename T>
    static T *Child(QWidget *window, const char *name)
    {
        // A missing control is reported by its name, and null is returned.
        T *child = window->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }

    // Opens the editor on card (existing tells it whether the card is already in the base) and
    // waits until it is exposed, so visibility and key checks work.
    std::unique_ptr<TCard> OpenWindow(const TCardRec &card, bool existing)
    {
        auto window = std::make_unique<TCard>(*store, context.Settings, ui);
        EXPECT_TRUE(window->Open(card, existing));
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return window;
    }
};

// Fills every page of a new card and checks the card file written on OK, line by line in the
// header and in order for the files and air times.
TEST_F(CardEditorWindowTest, ANewCardForANewClientWithTwoFilesIsWrittenAsTheCardFile)
{
    Load();
    TCardRec card;
    InitCard(card);
    const QStringList sounds = {Sound(u"jingle.wav"_s, 1), Sound(u"voice.wav"_s, 2.5)};
    // The air grid stands in here: it marks two airings on the working copy.
    TCard::SetMediaPlanHook([](QWidget *, TCardRec &copy) {
        EXPECT_EQ(copy.Description, u"Акция №1 Зима"_s);
        // 0.75 of a day is 18:00 and 10 / 24 is 10:00. The second time also carries a position of
        // 0 and a priority of 3, which appear in the file only for that entry.
        copy.MaskTimes = {{0.75, Day(2026, 12, 15)}, {10.0 / 24, Day(2026, 12, 14), true, 0, true, 3}};
        return true;
    });
    auto window = OpenWindow(card, false);
    EXPECT_FALSE(Child<QLineEdit>(window.get(), "RelNameEdit")->isVisible());

    // Two files through the file list: the name follows the first one's title
    // until one is typed, and the length is their total.
    window->Pages()->setCurrentIndex(1);
    TContainerFrame *frame = window->Frame();
    // Replaces the file chooser, so adding returns the two sounds without a file dialog.
    frame->SetChooseFiles([&sounds](QWidget *) { return sounds; });
    frame->findChild<QAction *>(u"AddAtEndAction"_s)->trigger(); // "+", then "to the end"
    ASSERT_EQ(frame->Files().size(), 2);
    auto *name = Child<QLineEdit>(window.get(), "DescriptionEdit");
    EXPECT_EQ(name->text(), u"jingle"_s);
    // The length is the total of the two files: 1 s + 2.5 s = 3.5 s.
    EXPECT_NEAR(window->findChild<TSPFullTimePicker *>(u"TimeEdit"_s)->Time() * 86400, 3.5, 1e-3);
    window->Pages()->setCurrentIndex(0);
    name->clear();
    name->setFocus();
    // The filter drops ':', '/' and '?' as they are typed and keeps the space after the colon,
    // which gives "Акция №1Зима".
    Type(name, u"Акция: №1/Зима?"_s);
    EXPECT_EQ(name->text(), u"Акция №1Зима"_s);
    // Four steps left from the end put the cursor before "Зима", so the space typed next separates
    // it.
    QTest::keyClick(name, Qt::Key_Left, Qt::NoModifier);
    QTest::keyClick(name, Qt::Key_Left, Qt::NoModifier);
    QTest::keyClick(name, Qt::Key_Left, Qt::NoModifier);
    QTest::keyClick(name, Qt::Key_Left, Qt::NoModifier);
    Type(name, u" "_s);
    EXPECT_EQ(name->text(), u"Акция №1 Зима"_s);

    window->findChild<TSPFullTimePicker *>(u"TimeEdit"_s)->SetTime(0);
    // After the time is cleared, the refresh button sums the files again.
    QTest::mouseClick(Child<QPushButton>(window.get(), "RefreshTimeBtn"), Qt::LeftButton);
    EXPECT_NEAR(window->findChild<TSPFullTimePicker *>(u"TimeEdit"_s)->Time() * 86400, 3.5, 1e-3);

    Child<QComboBox>(window.get(), "PositionBox")->setCurrentIndex(0);
    Child<QSpinBox>(window.get(), "WordsEdit")->setValue(17);
    Child<QComboBox>(window.get(), "SectionBox")->setCurrentIndex(1);
    Child<QComboBox>(window.get(), "ManagerBox")->setCurrentIndex(0);

    // A new client through the "Свойства" button beside the empty client list.
    OnNextDialog([](QWidget *dialog) {
        dialog->findChild<QLineEdit *>(u"FirmNameEdt"_s)->setText(u"ООО Снег"_s);
        QTest::keyClick(dialog, Qt::Key_Return);
    });
    QTest::mouseClick(Child<QPushButton>(window.get(), "FirmPropBtn"), Qt::LeftButton);
    ASSERT_EQ(context.Lists.ContrAgents.size(), 1);
    EXPECT_EQ(Child<QComboBox>(window.get(), "FirmBox")->currentText(), u"ООО Снег"_s);
    EXPECT_TRUE(test::FileText(context.Files.Agents).contains(u"ООО Снег"_s));

    Child<QLineEdit>(window.get(), "ContractEdit")->setText(u"Д-7"_s);
    Child<QPlainTextEdit>(window.get(), "ExtInfoMemo")->setPlainText(u"строка 1\nстрока 2"_s);

    window->Pages()->setCurrentIndex(2);
    // Calls the media plan hook above, which stands in for the air grid.
    QTest::mouseClick(Child<QPushButton>(window.get(), "EditPlanBtn"), Qt::LeftButton);
    auto *times = Child<QTreeWidget>(window.get(), "TimeList");
    ASSERT_EQ(times->topLevelItemCount(), 2);
    // Rows are sorted by date: 14.12.2026, a Monday, comes first although it was given second.
    // Column 4 shows its priority of 3.
    EXPECT_EQ(times->topLevelItem(0)->text(1), u"10:00:00"_s);
    EXPECT_EQ(times->topLevelItem(0)->text(2), u"14.12.2026"_s);
    EXPECT_EQ(times->topLevelItem(0)->text(3), u"Понедельник"_s);
    EXPECT_EQ(times->topLevelItem(0)->text(4), u"3"_s);
    EXPECT_EQ(Child<QLineEdit>(window.get(), "CountEdit")->text(), u"2"_s);
    EXPECT_EQ(Child<QLineEdit>(window.get(), "StartEdit")->text(), u"14.12.2026 10:00:00"_s);

    window->Pages()->setCurrentIndex(3);
    Child<QDoubleSpinBox>(window.get(), "PriceEdit")->setValue(1000);
    // The discount is 10% of 1000, leaving 900. Adding 100 for creation gives 1000, taxed at 20%
    // to 200, for a total of 1200.
    Child<QDoubleSpinBox>(window.get(), "DiscEdit")->setValue(10);
    Child<QDoubleSpinBox>(window.get(), "PriceCreateEdit")->setValue(100);
    QTest::mouseClick(Child<QCheckBox>(window.get(), "TaxChk"), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(Child<QDoubleSpinBox>(window.get(), "TaxEdit")->value(), 200);
    EXPECT_DOUBLE_EQ(Child<QDoubleSpinBox>(window.get(), "TotalEdit")->value(), 1200);
    QTest::mouseClick(Child<QPushButton>(window.get(), "AllPaidBtn"), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(Child<QDoubleSpinBox>(window.get(), "DebtEdit")->value(), 0);
    Child<QComboBox>(window.get(), "PayTypeBox")->setCurrentIndex(2);

    // Return in a field accepts the window like OK does.
    QTest::keyClick(Child<QDoubleSpinBox>(window.get(), "TotalEdit"), Qt::Key_Return);
    ASSERT_EQ(window->result(), QDialog::Accepted) << ui.told.join(u'\n').toStdString();
    const QString file = context.Folders.CardFolder + u"Акция №1 Зима.card"_s;
    ASSERT_EQ(window->Card().FileName, file);
    EXPECT_GE(store->IndexOfFile(TCollection::Base, file), 0);

    const QString today = DateToText(std::floor(NowDays()));
    const QString text = test::FileText(file);
    // The expected header, joined with CRLF. FilesTime shows 00:00:03 for the 3.5 s of sound,
    // Position=-1 comes from position index 0, and PayDate and CreationDate are today.
    const QString header = QStringList{
        u"[Header]"_s,
        u"FilesTime=00:00:03"_s,
        u"Description=Акция №1 Зима"_s,
        u"StartDate=14.12.2026"_s,
        u"StartTime=10:00:00"_s,
        u"StopDate=15.12.2026"_s,
        u"StopTime=18:00:00"_s,
        u"TimesCount=2"_s,
        u"FilesCount=2"_s,
        u"WordsCount=17"_s,
        u"Position=-1"_s,
        u"Priority=0"_s,
        u"Checked=TRUE"_s,
        u"PayDate="_s + today,
        u"CreationDate="_s + today,
        u"Firm=ООО Снег"_s,
        u"Manager=Иванов"_s,
        u"Contract=Д-7"_s,
        u"Group="_s,
        u"Section=Утро"_s,
        u"GridTemplet="_s,
        u"ExtInfo=строка 1"_s,
        u"ExtInfo=строка 2"_s,
        u"Price=1000"_s,
        u"TotalDisc=10"_s,
        u"PriceDisc=900"_s,
        u"PriceCreate=100"_s,
        u"Tax=200"_s,
        u"Tax2=0"_s,
        u"Tax3=0"_s,
        u"Total=1200"_s,
        u"Disc%=TRUE"_s,
        u"UseWords=FALSE"_s,
        u"UseTax=TRUE"_s,
        u"UseTax2=FALSE"_s,
        u"UseTax3=FALSE"_s,
        u"Price_Payed=1200"_s,
        u"PayType=2"_s,
        u""_s,
        u"[Files]"_s,
    }.join(u"\r\n"_s);
    EXPECT_TRUE(text.startsWith(header)) << text.toStdString();
    // Sound files are stored relative to the card folder, and the two must keep the order they
    // were added in.
    const qsizetype jingle = text.indexOf(u"Path=..\\Sound\\jingle.wav\r\n"_s);
    const qsizetype voice = text.indexOf(u"Path=..\\Sound\\voice.wav\r\n"_s);
    EXPECT_GT(jingle, 0) << text.toStdString();
    EXPECT_GT(voice, jingle);
    EXPECT_TRUE(text.endsWith(u"\r\n[MaskTimes]\r\n"
                              "Time=10:00:00\r\nDate=14.12.2026\r\nPosition=0\r\nPriority=3\r\n\r\n"
                              "Time=18:00:00\r\nDate=15.12.2026\r\n\r\n"_s))
        << text.toStdString();
}

// Two failed checks on OK: a missing name, then a discount larger than the price. Each shows a
// message, moves to the page with the problem, and writes no card.
TEST_F(CardEditorWindowTest, OkWithoutANameOrWithTooBigADiscountKeepsTheWindowOpen)
{
    Load();
    TCardRec card;
    InitCard(card);
    auto window = OpenWindow(card, false);
    window->Pages()->setCurrentIndex(3);
    QTest::mouseClick(Child<QPushButton>(window.get(), "OkBtn"), Qt::LeftButton);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(ui.told, QStringList{u"Введите название ролика!"_s});
    EXPECT_EQ(window->Pages()->currentIndex(), 0);

    Child<QLineEdit>(window.get(), "DescriptionEdit")->setText(u"x"_s);
    Child<QDoubleSpinBox>(window.get(), "PriceEdit")->setValue(50);
    // The click unticks the percent option, so the discount of 80 is an amount. That exceeds the
    // price of 50, and the discounted price shows 0.
    QTest::mouseClick(Child<QCheckBox>(window.get(), "DiscPercentChk"), Qt::LeftButton); // an amount now
    Child<QDoubleSpinBox>(window.get(), "DiscEdit")->setValue(80);
    EXPECT_EQ(Child<QDoubleSpinBox>(window.get(), "PriceDiscEdit")->value(), 0);
    window->Pages()->setCurrentIndex(0);
    QTest::mouseClick(Child<QPushButton>(window.get(), "OkBtn"), Qt::LeftButton);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(ui.told.size(), 2);
    EXPECT_EQ(window->Pages()->currentIndex(), 3);
    EXPECT_TRUE(QDir(context.Folders.CardFolder).entryList({u"*.card"_s}).isEmpty());

    // Esc cancels.
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_EQ(window->result(), QDialog::Rejected);
    EXPECT_TRUE(QDir(context.Folders.CardFolder).entryList({u"*.card"_s}).isEmpty());
}

// Edits the air time list with keys and then cancels. Neither the card file nor the store's copy
// may change.
TEST_F(CardEditorWindowTest, TheAirTimeListKeysAndCancelLeaveTheFileAsItWas)
{
    // A stored name the filter would not let through is shown as it is.
    const QString file = Write(u"План: «зима»"_s, 1,
                               {{0.5, Day(2026, 12, 20)}, {0.5, Day(2026, 12, 21)}, {0.5, Day(2026, 12, 22)}});
    Load();
    const QByteArray before = test::FileBytes(file);
    auto window = OpenWindow(store->Collection(TCollection::Base).at(0), true);
    // The file name field shows the name relative to the card folder.
    EXPECT_EQ(Child<QLineEdit>(window.get(), "RelNameEdit")->text(), u"План: «зима».card"_s);
    EXPECT_EQ(Child<QLineEdit>(window.get(), "DescriptionEdit")->text(), u"План: «зима»"_s);
    window->Pages()->setCurrentIndex(2);
    auto *times = Child<QTreeWidget>(window.get(), "TimeList");
    ASSERT_EQ(times->topLevelItemCount(), 3);
    times->setFocus();
    // Taking the focus selects the first row, so Delete below removes the time for 20.12.
    EXPECT_TRUE(times->topLevelItem(0)->isSelected()); // focus selects the first row
    QTest::keyClick(times, Qt::Key_Delete);
    EXPECT_EQ(times->topLevelItemCount(), 2);
    EXPECT_EQ(Child<QLineEdit>(window.get(), "StartEdit")->text(), u"21.12.2026 12:00:00"_s);

    // Insert opens the air grid; a grid the user cancels changes nothing.
    int calls = 0;
    // The hook clears the working copy's times but returns false. The list must ignore that
    // change, as when the user cancels the grid.
    TCard::SetMediaPlanHook([&](QWidget *, TCardRec &copy) {
        ++calls;
        copy.MaskTimes.clear();
        return false;
    });
    QTest::keyClick(times, Qt::Key_Insert);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(times->topLevelItemCount(), 2);

    // Shift+Delete removes every row, and the count field then shows nothing rather than 0.
    QTest::keyClick(times, Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(times->topLevelItemCount(), 0);
    EXPECT_EQ(Child<QLineEdit>(window.get(), "CountEdit")->text(), QString());

    QTest::mouseClick(Child<QPushButton>(window.get(), "CancelBtn"), Qt::LeftButton);
    EXPECT_EQ(test::FileBytes(file), before);
    EXPECT_EQ(store->Collection(TCollection::Base).at(0).TimesCount, 3);

    // Without block start times the grid does not open and says why.
    context.Lists.StartTimes.clear();
    auto again = OpenWindow(store->Collection(TCollection::Base).at(0), true);
    again->Pages()->setCurrentIndex(2);
    QTest::mouseClick(Child<QPushButton>(again.get(), "EditPlanBtn"), Qt::LeftButton);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(ui.told.size(), 1);
}

// A card whose date cannot be read is refused with a message naming the file and is left
// untouched. With card editing forbidden, OK is hidden and Return saves nothing.
TEST_F(CardEditorWindowTest, AnUnreadableCardDoesNotOpenAndEditingForbiddenHidesOk)
{
    const QString bad = Write(u"bad"_s, 1, {{0.5, Day(2026, 12, 20)}});
    QByteArray bytes = test::FileBytes(bad);
    // Spoils the one air date, so reading the card fails while "good" still loads.
    bytes.replace("Date=20.12.2026", "Date=xx");
    test::PutBytes(bad, bytes);
    Write(u"good"_s, 2);
    Load();
    TCard window(*store, context.Settings, ui);
    // Index 0 is "bad", which sorts before "good".
    EXPECT_FALSE(window.Open(store->Collection(TCollection::Base).at(0), true));
    ASSERT_EQ(ui.told.size(), 1);
    EXPECT_TRUE(ui.told.at(0).contains(u"bad.card"_s)) << ui.told.at(0).toStdString();
    EXPECT_EQ(test::FileBytes(bad), bytes);

    context.Settings.DoNotEditCards_Chk_Checked = true;
    auto shown = OpenWindow(store->Collection(TCollection::Base).at(1), true);
    EXPECT_FALSE(Child<QPushButton>(shown.get(), "OkBtn")->isVisible());
    const QByteArray good = test::FileBytes(context.Folders.CardFolder + u"good.card"_s);
    Child<QLineEdit>(shown.get(), "DescriptionEdit")->setText(u"changed"_s);
    QTest::keyClick(Child<QLineEdit>(shown.get(), "DescriptionEdit"), Qt::Key_Return);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_EQ(test::FileBytes(context.Folders.CardFolder + u"good.card"_s), good);
}

// The section button opens a name dialog. The same name edits the chosen entry in place, and a new
// name adds an entry and chooses it.
TEST_F(CardEditorWindowTest, ReferenceButtonsReplaceTheChosenEntryOrAddANewOne)
{
    Load();
    TCardRec card;
    InitCard(card);
    card.Section = u"Утро"_s;
    auto window = OpenWindow(card, false);
    auto *sections = Child<QComboBox>(window.get(), "SectionBox");
    ASSERT_EQ(sections->currentText(), u"Утро"_s);
    // Each answer is queued before the click that opens its dialog modal.
    const auto answer = [](const QString &name) {
        OnNextDialog([name](QWidget *dialog) {
            dialog->findChild<QLineEdit *>()->setText(name);
            QTest::keyClick(dialog, Qt::Key_Return);
        });
    };
    // The same name: the chosen entry is replaced in place.
    answer(u"Утро"_s);
    QTest::mouseClick(Child<QPushButton>(window.get(), "SectionPropBtn"), Qt::LeftButton);
    EXPECT_EQ(context.Lists.Sections.size(), 1);
    // Another name: a new entry, chosen at once; the list stays sorted.
    answer(u"Вечер"_s);
    QTest::mouseClick(Child<QPushButton>(window.get(), "SectionPropBtn"), Qt::LeftButton);
    ASSERT_EQ(context.Lists.Sections.size(), 2);
    // "Вечер" sorts before "Утро", so the new entry takes index 0 and the list is saved to the
    // sections file.
    EXPECT_EQ(context.Lists.Sections.at(0).Name, u"Вечер"_s);
    EXPECT_EQ(sections->currentText(), u"Вечер"_s);
    EXPECT_EQ(sections->itemText(0), QString()); // the empty first item stays
    EXPECT_TRUE(test::FileText(context.Files.Sections).contains(u"Вечер"_s));
}

// The page and window position are stored under [Card] when the window closes, and the next window
// opens on the same page.
TEST_F(CardEditorWindowTest, TheWindowRemembersItsPageAndPlace)
{
    Load();
    TCardRec card;
    InitCard(card);
    {
        auto window = OpenWindow(card, false);
        window->Pages()->setCurrentIndex(3);
        window->setGeometry(40, 50, 700, 640);
        QTest::keyClick(window.get(), Qt::Key_Escape);
    }
    TIniFile32 ini(context.Files.ProgramSettings);
    EXPECT_EQ(ini.ReadString(u"Card", u"PControl_ActivePage", {}), u"TabSheet3"_s);
    EXPECT_FALSE(ini.ReadString(u"Card", u"NormPos", {}).isEmpty());
    TCardRec existing;
    InitCard(existing);
    existing.FileName = Write(u"e"_s, 1);
    Load();
    auto window = OpenWindow(store->Collection(TCollection::Base).at(0), true);
    EXPECT_EQ(window->Pages()->currentWidget()->objectName(), u"TabSheet3"_s);
}

// The copy dialog refuses a name already taken, and accepts the same name with a different case.
// The cards page then opens the editor with Enter and copies a card from its tool bar.
TEST_F(CardEditorWindowTest, CopyRefusesATakenNameAndTheCardPageOpensTheEditor)
{
    const QString source = Write(u"Source"_s, 1, {{0.5, Day(2026, 12, 20)}});
    Load();
    TCopyCardDialog dialog(*store, ui, source, u"Source"_s);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.NameEdit()->text(), u"Source"_s);
    QTest::keyClick(dialog.NameEdit(), Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(ui.told, QStringList{u"Уже существует карточка с таким названием !!!"_s});
    dialog.NameEdit()->setText(u"source"_s);
    QTest::keyClick(dialog.NameEdit(), Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Copy().MaskTimes.size(), 1);
    // The copy keeps the air times but has no file yet, so OK in the editor creates a new one.
    EXPECT_TRUE(dialog.Copy().FileName.isEmpty());

    // The card page: Enter on a card opens the editor; OK there saves the change.
    TCardsPage page(*store, context.Settings, ui);
    page.resize(900, 500);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    page.Refresh();
    page.List()->setFocus();
    // The list needs a current row before Enter can open that card.
    page.List()->selectionModel()->setCurrentIndex(page.List()->model()->index(0, 0),
                                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    OnNextDialog([](QWidget *window) {
        auto *name = window->findChild<QLineEdit *>(u"DescriptionEdit"_s);
        name->setText(u"Renamed"_s);
        QTest::keyClick(name, Qt::Key_Return);
    });
    QTest::keyClick(page.List(), Qt::Key_Return);
    EXPECT_EQ(store->Collection(TCollection::Base).at(0).Description, u"Renamed"_s);
    EXPECT_EQ(page.Model()->CardAt(0).Description, u"Renamed"_s);

    // Copy from the tool bar: the name window, then the editor for the copy.
    OnNextDialog([](QWidget *copyWindow) {
        copyWindow->findChild<QLineEdit *>(u"NameEdit"_s)->setText(u"Copy"_s);
        OnNextDialog([](QWidget *editor) { QTest::keyClick(editor, Qt::Key_Return); });
        QTest::keyClick(copyWindow, Qt::Key_Return);
    });
    page.Command(u"CopyCardBtn"_s)->trigger();
    ASSERT_EQ(store->Collection(TCollection::Base).size(), 2);
    EXPECT_TRUE(QFileInfo::exists(context.Folders.CardFolder + u"Copy.card"_s));
    // The source file still holds the name given in the earlier edit, so the copy did not touch
    // it.
    EXPECT_EQ(test::FileBytes(source).contains("Renamed"), true);
}

// The report wizard's card button opens the editor for the card chosen in the wizard. After the
// rename, the wizard chooses that card again.
TEST_F(CardEditorWindowTest, TheReportWizardOpensTheChosenCard)
{
    const QString file = Write(u"Весна"_s, 1, {{0.5, Day(2026, 12, 20)}});
    Write(u"Альфа"_s, 2);
    Load();
    TReports wizard(context, store.get(), file, -1);
    wizard.show();
    // Picks the report that shows the card box.
    wizard.SelectCode(51);
    ASSERT_EQ(wizard.CardBox()->currentText(), u"Весна"_s);
    OnNextDialog([](QWidget *window) {
        auto *name = window->findChild<QLineEdit *>(u"DescriptionEdit"_s);
        ASSERT_NE(name, nullptr);
        name->setText(u"Яблоко"_s);
        QTest::keyClick(name, Qt::Key_Return);
    });
    QTest::mouseClick(wizard.findChild<QPushButton *>(u"CardPropBtn"_s), Qt::LeftButton);
    // "Альфа" still sorts first, so the renamed card stays at index 1.
    EXPECT_EQ(store->Collection(TCollection::Base).at(1).Description, u"Яблоко"_s);
    EXPECT_EQ(wizard.CardBox()->currentText(), u"Яблоко"_s); // chosen again after the base re-sorted
    EXPECT_TRUE(test::FileText(file).contains(u"Description=Яблоко"_s));
}

} // namespace

// Chosen in English, the editor and the copy window show no Russian caption,
// and the texts they write at run time (day names, messages) are English too.
TEST_F(CardEditorWindowTest, InEnglishNothingRussianIsLeft)
{
    // The test stops if the shipped English texts cannot be chosen.
    test::ShippedEnglish english;
    ASSERT_TRUE(english.Chosen());

    const QString source = Write(u"Source"_s, 1, {{0.5, Day(2026, 12, 20)}});
    Load();
    TCard window(*store, context.Settings, ui);
    ASSERT_TRUE(window.Open(store->Collection(TCollection::Base).at(0), true));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(test::RussianCaptions(&window), "");
    EXPECT_EQ(window.windowTitle(), u"Spot card"_s);
    EXPECT_EQ(window.Pages()->tabText(2), u"Media plan"_s);
    auto *times = window.findChild<QTreeWidget *>(u"TimeList"_s);
    ASSERT_EQ(times->topLevelItemCount(), 1);
    // 20.12.2026, the card's one air date, is a Sunday, so the day column shows a run-time
    // translated name.
    EXPECT_EQ(times->topLevelItem(0)->text(3), u"Sunday"_s);
    EXPECT_EQ(window.findChild<QComboBox *>(u"PositionBox"_s)->currentText(), u"Anywhere"_s);
    // Clearing the name makes OK fail, so the English message can be checked. The window is then
    // rejected.
    window.findChild<QLineEdit *>(u"DescriptionEdit"_s)->clear();
    window.findChild<QPushButton *>(u"OkBtn"_s)->click();
    EXPECT_EQ(ui.told, QStringList{u"Enter the spot's name!"_s});
    window.reject();

    TCopyCardDialog dialog(*store, ui, source, u"Source"_s);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(test::RussianCaptions(&dialog), "");
    // Source is the card's own name, so the copy dialog refuses it and shows its English message.
    QTest::keyClick(dialog.NameEdit(), Qt::Key_Return);
    EXPECT_EQ(ui.told.last(), u"A card with this name already exists!"_s);
}

// At the window's default size, each tool bar on the file list page must fit every command, and
// the fade box must show.
TEST_F(CardEditorWindowTest, TheFileListShowsEveryCommandAtTheDefaultSize)
{
    Load();
    TCardRec card;
    InitCard(card);
    auto window = OpenWindow(card, false);
    window->Pages()->setCurrentIndex(1);
    // Lets the page switch finish its layout before the tool bars are measured.
    QApplication::processEvents();
    ASSERT_TRUE(window->Frame()->isVisible());
    EXPECT_EQ(test::CrowdedToolBars(window.get()), QStringList());
    EXPECT_TRUE(window->Frame()->FadeBox()->isVisible());
}
