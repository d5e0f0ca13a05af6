// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
// The report wizard's rules without its window: catalogue, remembered options,
// access, forms and band bindings.
#include "database/startup.h"
#include "foundations/passwords.h"
#include "foundations/settingsstore.h"
#include "foundations/valueformat.h"
#include "reports/reportform.h"
#include "reports/reportwizard.h"
#include "scheduling/schedulestate.h"

#include "scriptedinteraction.h"
#include "testfiles.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QTemporaryDir>

namespace spotrel {
namespace {

using test::ScriptedInteraction;

// Each listed catalogue entry is found by code and caption, and ReportNodeToSelect must turn its
// index into the index of the node named in the case. A group heading passes the selection to a
// report beneath it: 10 goes to 11, 50 to 51, and code 40 goes to 41 or 44 depending on the
// heading. A report such as 36 keeps its own selection. ReportFormFile maps a code to
// "ReportForm<tens>_<units>.frf", so 36 gives ReportForm3_6.frf.
TEST(ReportCatalogue, GroupNodesPassTheSelectionOn)
{
    const QList<TReportNode> &nodes = ReportCatalogue();
    // Matching on the caption as well as the code matters because two headings share code 40. The
    // -1 for a missing node is caught by ASSERT_GE before nodes.at() could be called with it.
    const auto indexOf = [&](int code, const char *caption) {
        for (qsizetype i = 0; i < nodes.size(); ++i)
            if (nodes.at(i).Code == code && nodes.at(i).Caption == QString::fromUtf8(caption))
                return int(i);
        return -1;
    };
    struct Case
    {
        int code;
        const char *caption;
        int selected;
    };
    for (const Case &c : {Case{10, "Рекламные сетки (блоки)", 11}, Case{40, "Бухгалтерские документы", 41},
                          Case{40, "По заказчику", 44}, Case{50, "Отчеты по ролику", 51},
                          Case{36, "По ролику (таблица)", 36}}) {
        // The trace tags any failure in this pass with the caption, because the code alone does
        // not tell the two code-40 cases apart.
        SCOPED_TRACE(c.caption);
        const int index = indexOf(c.code, c.caption);
        ASSERT_GE(index, 0);
        // ReportNodeToSelect works on indices into the catalogue, not on codes, so its result is
        // read back through nodes.at().
        EXPECT_EQ(nodes.at(ReportNodeToSelect(index)).Code, c.selected);
    }
    EXPECT_EQ(ReportFormFile(11), QStringLiteral("ReportForm1_1.frf"));
    EXPECT_EQ(ReportFormFile(36), QStringLiteral("ReportForm3_6.frf"));
    EXPECT_EQ(ReportFormFile(55), QStringLiteral("ReportForm5_5.frf"));
    // The list mixes group headings (10, 40) with codes that name no form file, and each must
    // yield an empty QString.
    for (int none : {10, 14, 15, 40, 46, 99})
        EXPECT_EQ(ReportFormFile(none), QString()) << none;
}

// ReportBandBindings turns a report code and the two time-list options into an ordered list of
// actions on the form. Bind sets a band's data set, Unbind clears it and DeletePage drops a page.
// For code 31 the options choose between times on their own page 2, times under the cards on page
// 1, or no times at all.
TEST(ReportCatalogue, BandBindingsPerCodeAndTimeListOptions)
{
    using B = TBandBinding;
    TReportOptions o;
    // DeletePage carries only the page number, and its band and data-set fields stay empty.
    const B deletePage2{B::DeletePage, 2, QString(), QString()};
    const auto bind = [](int page, const char *band, const char *set) {
        return B{B::Bind, page, QString::fromUtf8(band), QString::fromUtf8(set)};
    };
    o.TimeList = true;
    o.TimeListPage = true;
    // Each expected list is written out in full, so the order of the actions is checked as well as
    // the actions themselves.
    EXPECT_EQ(ReportBandBindings(31, o),
              (TBandBindings{bind(2, "MasterData2", "DetailAirDataSet"), B{B::Unbind, 1, QStringLiteral("MasterData"), {}}}));
    // Only the count is checked here; what the four actions do to a form is checked by the
    // certificates test below.
    EXPECT_EQ(ReportBandBindings(32, o).size(), 4);
    o.TimeListPage = false;
    // With the time list kept on page 1, page 2 is deleted first. Then page 1's MasterData takes
    // the detail set that page 2 used in the previous case.
    EXPECT_EQ(ReportBandBindings(31, o), (TBandBindings{deletePage2, bind(1, "MasterData", "DetailAirDataSet")}));
    EXPECT_EQ(ReportBandBindings(33, o), (TBandBindings{deletePage2, bind(1, "MasterData", "MasterAirDataSet"),
                                                       bind(1, "DetailData", "DetailAirDataSet")}));
    o.TimeList = false;
    // With no time list at all, page 2 is still deleted and page 1's MasterData is left without a
    // data set.
    EXPECT_EQ(ReportBandBindings(31, o), (TBandBindings{deletePage2, B{B::Unbind, 1, QStringLiteral("MasterData"), {}}}));
    EXPECT_EQ(ReportBandBindings(35, o),
              (TBandBindings{bind(1, "MasterData", "MasterAirDataSet2"), bind(1, "DetailData", "DetailAirDataSet2")}));
    // Code 63 binds a second band, CrossData, to a column set next to the rows.
    EXPECT_EQ(ReportBandBindings(63, o),
              (TBandBindings{bind(1, "MasterData", "RowDataSet"), bind(1, "CrossData", "ColumnDataSet")}));
    EXPECT_EQ(ReportBandBindings(45, o), (TBandBindings{bind(1, "MasterData", "MasterAirDataSet")}));
    EXPECT_EQ(ReportBandBindings(62, o), (TBandBindings{bind(1, "MasterData", "DetailAirDataSet")}));
}

// ApplyReportBuild carries out a build's actions on a loaded form in place, so each case works on
// its own copy of the two-page form.
TEST(ReportCatalogue, BindingsApplyToTheLoadedForm)
{
    // Every band starts bound to "Old", so a band that is left alone, cleared or rebound can each
    // be told apart.
    const auto page = [](std::initializer_list<const char *> bands) {
        TReportPage p;
        for (const char *name : bands) {
            TReportBand band;
            band.Name = QString::fromUtf8(name);
            band.DataSet = QStringLiteral("Old");
            p.Bands.push_back(band);
        }
        return p;
    };
    TReportForm form;
    form.Pages = {page({"MasterData"}), page({"MasterData2"})};
    TReportOptions o; // both time-list options on
    TReportBuild build;
    build.Bindings = ReportBandBindings(31, o);
    TReportForm both = form;
    ApplyReportBuild(both, build);
    // Unbind leaves the band in place with an empty data set rather than removing it.
    EXPECT_EQ(both.Pages[0].Bands[0].DataSet, QString());
    EXPECT_EQ(both.Pages[1].Bands[0].DataSet, QStringLiteral("DetailAirDataSet"));

    o.TimeListPage = false;
    build.Bindings = ReportBandBindings(31, o);
    TReportForm first = form;
    ApplyReportBuild(first, build);
    // After DeletePage for page 2 one page is left, and its MasterData now carries the detail set.
    ASSERT_EQ(first.Pages.size(), 1u);
    EXPECT_EQ(first.Pages[0].Bands[0].DataSet, QStringLiteral("DetailAirDataSet"));

    // A form without a second page still builds; only page 1 is rebound.
    TReportForm single;
    single.Pages = {page({"MasterData", "DetailData"})};
    o.TimeListPage = true;
    build.Bindings = ReportBandBindings(31, o);
    ApplyReportBuild(single, build);
    // The Bind aimed at page 2 finds no such page, and the form keeps its single page rather than
    // gaining one.
    ASSERT_EQ(single.Pages.size(), 1u);
    EXPECT_EQ(single.Pages[0].Bands[0].DataSet, QString());

    // The block grids also set page 1's columns.
    TReportBuild grid;
    // single still holds the previous build's result, with MasterData cleared. Code 11 binds
    // DetailData, its second band, and PageColumns sets the column count of page 1.
    grid.Bindings = ReportBandBindings(11, o);
    grid.PageColumns = 3;
    ApplyReportBuild(single, grid);
    EXPECT_EQ(single.Pages[0].Columns, 3);
    EXPECT_EQ(single.Pages[0].Bands[1].DataSet, QStringLiteral("DetailDataSet"));
}

// For codes 32 and 33 each case lists the bands that must remain on each page as "Name:DataSet".
// Without a time list, DetailData leaves page 1 and page 2 is deleted. With the list on page 1,
// DetailData stays and is bound to DetailAirDataSet. With its own page, page 1 loses DetailData
// and page 2 keeps both of its bands, rebound.
TEST(ReportCatalogue, ClientAndSectionCertificatesPrintTheirTimesOnceOrNotAtAll)
{
    // Page 1 lists each card with its times beneath; page 2 lists the times again.
    const auto page = [](std::initializer_list<const char *> bands) {
        // These bands get no data set, so a band that the bindings leave alone prints as "Name:"
        // with nothing after the colon.
        TReportPage p;
        for (const char *name : bands) {
            TReportBand band;
            band.Name = QString::fromUtf8(name);
            p.Bands.push_back(band);
        }
        return p;
    };
    TReportForm form;
    form.Pages = {page({"Title", "MasterData", "DetailData", "Summary"}), page({"MasterData2", "DetailData2"})};
    struct Case
    {
        bool timeList, ownPage;
        const char *page1; // the bands left, each with its data set
        const char *page2; // empty: the page is gone
    };
    const QList<Case> cases = {
        {false, false, "Title: MasterData:MasterAirDataSet Summary:", ""},
        {true, false, "Title: MasterData:MasterAirDataSet DetailData:DetailAirDataSet Summary:", ""},
        {true, true, "Title: MasterData:MasterAirDataSet Summary:", "MasterData2:MasterAirDataSet DetailData2:DetailAirDataSet"},
    };
    // SkipEmptyParts turns "" into an empty list, which is how a case says that page 2 must be
    // gone.
    const auto names = [](const char *list) { return QString::fromUtf8(list).split(u' ', Qt::SkipEmptyParts); };
    // Rendering each band as "Name:DataSet" lets one list comparison check both which bands
    // survive and what each is bound to.
    const auto bands = [](const TReportPage &p) {
        QStringList out;
        for (const TReportBand &b : p.Bands)
            out.append(b.Name + u':' + b.DataSet);
        return out;
    };
    for (const int code : {32, 33}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message() << code << " time list " << c.timeList << " own page " << c.ownPage);
            // TReportOptions starts with both time-list options on, so the case sets both of them
            // explicitly.
            TReportOptions o;
            o.TimeList = c.timeList;
            o.TimeListPage = c.ownPage;
            TReportBuild build;
            build.Bindings = ReportBandBindings(code, o);
            TReportForm bound = form;
            ApplyReportBuild(bound, build);
            // The expected page count follows from page2: the first two cases leave one page and
            // the third keeps two.
            ASSERT_EQ(bound.Pages.size(), names(c.page2).isEmpty() ? 1u : 2u);
            EXPECT_EQ(bands(bound.Pages[0]), names(c.page1));
            if (bound.Pages.size() == 2) {
                EXPECT_EQ(bands(bound.Pages[1]), names(c.page2));
            }
        }
    }
}

// A program folder with a settings file, forms and default forms.
class ReportWizardTest : public ::testing::Test
{
protected:
    // Every folder and the settings file lie inside this directory, which QTemporaryDir removes
    // along with the fixture.
    QTemporaryDir tmp;
    TProgramContext context;
    // ui supplies scripted answers to questions and records what the wizard asks and tells, so
    // messages can be checked without a window.
    ScriptedInteraction ui;
    QStringList typed; // the passwords the prompt answers, in turn
    // Counts the calls of the prompt that Prompt installs, including calls made after typed has
    // run out.
    int prompts = 0;

    // Each folder path ends in a slash because the tests build file paths by appending a bare file
    // name. User forms and reports sit under D/, and the default forms sit under a separate P/
    // tree.
    ReportWizardTest()
    {
        context.Folders.ReportFormsFolder = tmp.filePath(QStringLiteral("D/ReportForms/"));
        context.Folders.DefaultReportForms = tmp.filePath(QStringLiteral("P/DefReportForms/"));
        context.Folders.ReportFolder = tmp.filePath(QStringLiteral("D/Report/"));
        context.Files.ProgramSettings = tmp.filePath(QStringLiteral("D/Ini/SpotrelSet.ini"));
    }

    // The prompt hands out the entries of typed in order. Once they are used up it returns
    // std::nullopt, so the wizard gets no answer.
    void Prompt(TReportWizard &wizard)
    {
        wizard.AskPassword = [this]() -> std::optional<QString> {
            ++prompts;
            if (typed.isEmpty())
                return std::nullopt;
            return typed.takeFirst();
        };
    }

    // Writes a card file under D/Ads/ with one mask time on the given day and adds the record to
    // the card base, so the wizard has data to report. If the write fails, ASSERT_TRUE ends only
    // this helper, not the calling test.
    void Card(const QString &name, double date)
    {
        TCardRec c;
        InitCard(c);
        c.Description = name;
        c.MaskTimes = {{0.5, date, false, 0, false, 0}};
        c.FileName = tmp.filePath(QStringLiteral("D/Ads/") + name + QStringLiteral(".card"));
        ASSERT_TRUE(WriteCard(c.FileName, c));
        context.Cards.Base.append(c);
    }
};

// CheckReportAccess lets a report through when its group's switch is off. When the switch is on,
// it asks for the password and compares the answer with the stored hash. Codes 41 and 44 share
// switch 3, and 51 belongs to another switch.
TEST_F(ReportWizardTest, AccessCheckAgainstTheStoredHash)
{
    TProgramSettings &s = context.Settings;
    s.ReportPass_Text = HashPassword(QStringLiteral("Secret"));
    // A null answer stands for a prompt that returns no answer at all, which is different from an
    // empty string.
    const auto check = [&](int code, const char *answer) {
        return CheckReportAccess(code, s, [answer]() -> std::optional<QString> {
            if (!answer)
                return std::nullopt;
            return QString::fromUtf8(answer);
        });
    };
    EXPECT_TRUE(check(41, "wrong")); // the switch is off
    s.ReportsAccess_Checked[3] = true;
    EXPECT_TRUE(check(41, "Secret"));
    EXPECT_TRUE(check(44, "Secret"));
    EXPECT_FALSE(check(41, "secret")); // letter case counts
    EXPECT_FALSE(check(41, ""));
    EXPECT_FALSE(check(41, nullptr));
    EXPECT_TRUE(check(51, "wrong")); // another group's switch
    // An empty std::function gives no way to ask, and access is refused rather than granted.
    EXPECT_FALSE(CheckReportAccess(41, s, {}));
    // A switch on without a password opens to nobody, an empty answer included.
    s.ReportPass_Text.clear();
    EXPECT_FALSE(check(41, ""));
    // ReportAccessGroup gives a code's switch index: 15 has switch 0, 63 has switch 5, and the
    // heading 40 has none (-1).
    EXPECT_EQ(ReportAccessGroup(15), 0);
    EXPECT_EQ(ReportAccessGroup(63), 5);
    EXPECT_EQ(ReportAccessGroup(40), -1);
}

// Create(41) runs the access check before building. A wrong password leaves only the no-data
// message, empty rows and an unchanged counter, while the right one builds and numbers the bill.
TEST_F(ReportWizardTest, WrongPasswordShowsOnlyNoDataAndBuildsNothing)
{
    // The card's day, 1 January 2025, lies inside the January period that Open derives from 15
    // January, so the later build has data.
    Card(QStringLiteral("a"), DateToDays(QDate(2025, 1, 1)));
    test::PutText(context.Folders.ReportFormsFolder + QStringLiteral("ReportForm4_1.frf"), QStringLiteral("form"));
    context.Settings.ReportPass_Text = HashPassword(QStringLiteral("Secret"));
    context.Settings.ReportsAccess_Checked[3] = true;
    TReportWizard wizard(context, ui);
    Prompt(wizard);
    // Open sets the period to the month of the given day and the document date to that day, as the
    // options test checks.
    wizard.Open(DateToDays(QDate(2025, 1, 15)));
    // SelectCode loads the document number for the code from its counter before Create uses it.
    wizard.SelectCode(41);
    typed = {QStringLiteral("guess")};
    EXPECT_FALSE(wizard.Create(41));
    EXPECT_EQ(ui.told, QStringList{QStringLiteral("Нет данных для отчета.")});
    EXPECT_TRUE(wizard.Prop().Rows.isEmpty());
    EXPECT_EQ(wizard.Options().Counters[0], 0); // no number consumed

    // The right password builds, numbering the bill: 0 prints 1, 2 is next.
    ui.told.clear();
    typed = {QStringLiteral("Secret")};
    const auto built = wizard.Create(41);
    ASSERT_TRUE(built);
    EXPECT_TRUE(ui.told.isEmpty());
    // Counters[0] is the counter of code 41. After number 1 is printed, both Number and that
    // counter hold 2.
    EXPECT_EQ(wizard.Prop().DocNumber, 1);
    EXPECT_EQ(wizard.Options().Number, 2);
    EXPECT_EQ(wizard.Options().Counters[0], 2);
    // Code 41 needs a single band binding, and its form path is the user's file in
    // ReportFormsFolder.
    EXPECT_EQ(built->Bindings.size(), 1);
    EXPECT_EQ(built->FormPath, context.Folders.ReportFormsFolder + QStringLiteral("ReportForm4_1.frf"));

    // A missing form builds nothing either.
    context.Settings.ReportsAccess_Checked[3] = false;
    // With the switch off no password is asked, so this failure comes only from the missing
    // ReportForm4_2.frf.
    EXPECT_FALSE(wizard.Build(42));
}

// Close writes the options and counters to the [Export] section and leaves the file's other
// sections alone. A second wizard reads them back on Open.
TEST_F(ReportWizardTest, OptionsAndCountersSurviveInTheirOwnSection)
{
    test::PutText(context.Files.ProgramSettings,
                  QStringLiteral("[Spotrel]\r\nAdsDir_Text=..\\Ads\\\r\n[Export]\r\nColumns_ItemIndex=9\r\nBill_Num=x\r\n"));
    TReportWizard wizard(context, ui);
    wizard.Open(DateToDays(QDate(2025, 2, 14)));
    TReportOptions &o = wizard.Options();
    // Unreadable values keep the defaults.
    EXPECT_EQ(o.Columns, 0);
    EXPECT_EQ(o.Counters[0], 0);
    EXPECT_TRUE(o.DoNotWrap);
    // For 14 February 2025, Open sets the period from 1 to 28 February and the document date to
    // the 14th.
    EXPECT_EQ(o.Start, DateToDays(QDate(2025, 2, 1)));
    EXPECT_EQ(o.Stop, DateToDays(QDate(2025, 2, 28)));
    EXPECT_EQ(o.DocDate, DateToDays(QDate(2025, 2, 14)));
    o.Columns = 3;
    o.DoNotWrap = false;
    o.PriceBasis = TPriceBasis::Payment;
    o.Kredit = QStringLiteral("51");
    o.Counters[7] = 12;
    o.ReportType = 1;
    // The row put into Prop() shows that Close also empties the built rows.
    wizard.Prop().Rows.append(TRolRec{});
    ASSERT_TRUE(wizard.Close());
    EXPECT_TRUE(wizard.Prop().Rows.isEmpty());

    const TIniFile32 ini(context.Files.ProgramSettings);
    // The [Spotrel] value comes back exactly as written, backslashes included.
    EXPECT_EQ(ini.ReadString(u"Spotrel", u"AdsDir_Text", QString()), QStringLiteral("..\\Ads\\"));
    // DoNotWrap is stored under the key C_Wrap_Checked as the text False.
    EXPECT_EQ(ini.ReadString(u"Export", u"C_Wrap_Checked", QString()), QStringLiteral("False"));
    // Counters[7] is stored under the key User_Num5.
    EXPECT_EQ(ini.ReadString(u"Export", u"User_Num5", QString()), QStringLiteral("12"));

    TReportWizard again(context, ui);
    again.Open(DateToDays(QDate(2025, 2, 14)));
    EXPECT_EQ(again.Options().Columns, 3);
    EXPECT_FALSE(again.Options().DoNotWrap);
    EXPECT_EQ(again.Options().PriceBasis, TPriceBasis::Payment);
    EXPECT_EQ(again.Options().Kredit, QStringLiteral("51"));
    EXPECT_EQ(again.Options().ReportType, 1);
    // Code 55 takes its number from Counters[7], so selecting it shows the 12 saved above.
    again.SelectCode(55);
    EXPECT_EQ(again.Options().Number, 12);
}

// With RememberOptions false, Open reads only the counters from [Export] and leaves every other
// option at its default. Close then writes back only the counters, so the values stored by the
// window stay as they were.
TEST_F(ReportWizardTest, CommandLineRunReadsAndWritesOnlyTheCounters)
{
    test::PutText(context.Files.ProgramSettings,
                  QStringLiteral("[Export]\r\nPriceGroup_ItemIndex=1\r\nE_Debet_Text=50\r\nC_Price_Checked=False\r\n"
                                 "StartJingles_Checked=True\r\nBill_Num=7\r\n"));
    TReportWizard run(context, ui);
    // The flag governs both Open and Close, so it is set before either of them.
    run.RememberOptions = false;
    run.Open(DateToDays(QDate(2025, 2, 14)));
    TReportOptions &o = run.Options();
    // What the window remembers does not reach the command line's document ...
    EXPECT_EQ(o.PriceBasis, TPriceBasis::Airing);
    EXPECT_EQ(o.Debet, QString());
    EXPECT_TRUE(o.PrintPrice);
    EXPECT_FALSE(o.StartJingles);
    // Bill_Num holds Counters[0], and it is read even in this mode.
    EXPECT_EQ(o.Counters[0], 7);
    // ... and the command line's options do not reach the window.
    o.PriceBasis = TPriceBasis::Payment;
    o.Debet = QStringLiteral("99");
    o.PrintPrice = true;
    o.NamesOnly = true;
    o.Counters[0] = 8;
    ASSERT_TRUE(run.Close());

    TReportWizard window(context, ui);
    window.Open(DateToDays(QDate(2025, 2, 14)));
    // The window gets the stored values: PriceGroup_ItemIndex=1 reads as Production, E_Debet_Text
    // as Debet, and C_Price_Checked=False turns PrintPrice off. Only Counters[0] carries the run's
    // 8.
    EXPECT_EQ(window.Options().PriceBasis, TPriceBasis::Production);
    EXPECT_EQ(window.Options().Debet, QStringLiteral("50"));
    EXPECT_FALSE(window.Options().PrintPrice);
    EXPECT_FALSE(window.Options().NamesOnly);
    EXPECT_TRUE(window.Options().StartJingles);
    EXPECT_EQ(window.Options().Counters[0], 8);
    const TIniFile32 ini(context.Files.ProgramSettings);
    // The run wrote no option keys, so FileCheck_Checked is still absent.
    EXPECT_FALSE(ini.ValueExists(u"Export", u"FileCheck_Checked"));
}

// RestoreForm asks before it copies the default form over the user's form. On No the user's file
// stays; on Yes it is overwritten.
TEST_F(ReportWizardTest, RestoreCopiesTheDefaultFormOverTheUsersOne)
{
    // This name differs from the default form's name only in letter case.
    const QString user = context.Folders.ReportFormsFolder + QStringLiteral("reportform3_1.FRF");
    test::PutText(user, QStringLiteral("edited"));
    test::PutText(context.Folders.DefaultReportForms + QStringLiteral("ReportForm3_1.frf"), QStringLiteral("default"));
    TReportWizard wizard(context, ui);
    Prompt(wizard);

    // Each entry in answers is used up by one question, in order.
    ui.answers = {mrNo};
    EXPECT_FALSE(wizard.RestoreForm(31));
    EXPECT_EQ(test::FileText(user), QStringLiteral("edited"));
    ui.answers = {mrYes};
    EXPECT_TRUE(wizard.RestoreForm(31));
    // The user's file of that name, whatever its letter case, is replaced.
    EXPECT_EQ(test::FileText(user), QStringLiteral("default"));
    // A single file in the folder shows that the default replaced the differently cased file
    // instead of being added beside it.
    EXPECT_EQ(QDir(context.Folders.ReportFormsFolder).entryList(QDir::Files).size(), 1);

    // No default: nothing happens, nothing is said; the HTML pages have no form.
    ui.asked.clear();
    EXPECT_FALSE(wizard.RestoreForm(32));
    EXPECT_FALSE(wizard.RestoreForm(14));
    EXPECT_FALSE(wizard.EditForm(15));
    // After the clear, the three calls together put one question and tell no message.
    EXPECT_EQ(ui.asked.size(), 1);
    EXPECT_TRUE(ui.told.isEmpty());
}

// Create(14) writes the HTML grid of a stored time table. The save callback is offered a name
// built from the report folder and the table's date, the chosen path gets the .htm suffix, and
// entry titles are HTML-escaped.
TEST_F(ReportWizardTest, HtmlPagesOfAStoredTimeTableGoWhereTheUserChose)
{
    TTimeTableRec table;
    table.Folder = tmp.filePath(QStringLiteral("D/TimeTable/2025-03-05/"));
    table.Date = DateToDays(QDate(2025, 3, 5));
    TPlayListRec block;
    InitPlayListRec(block);
    block.ListType = 1;
    block.StartTime = 0.375;
    TFileItem entry;
    InitFileItem(entry);
    entry.Title = QStringLiteral("Реклама <b>");
    entry.Time = 30.0 / 86400;
    block.Files = {entry};
    QList<TPlayListRec> lists{block};
    // WriteTimeTable gets a copy, so the record registered in the schedule is the one built above.
    TTimeTableRec written = table;
    ASSERT_TRUE(WriteTimeTable(written, lists, false));
    ScheduleOf(context).TimeTables = {table};

    TReportWizard wizard(context, ui);
    wizard.Open(DateToDays(QDate(2025, 3, 1)));
    // ReportType 1 with TimeTable index 0 points the report at the first stored table, the one
    // registered above.
    wizard.Options().ReportType = 1;
    wizard.Options().TimeTable = 0;
    QString proposed;
    // The callback records the proposed name and answers with a .txt path, which the wizard turns
    // into .htm.
    wizard.ChooseHtmlFile = [&](const QString &name) {
        proposed = name;
        return tmp.filePath(QStringLiteral("out/grid.txt"));
    };
    const auto built = wizard.Create(14);
    ASSERT_TRUE(built);
    // The proposed name uses the table's date as dd_MM_yyyy, not the date given to Open.
    EXPECT_EQ(proposed, context.Folders.ReportFolder + QStringLiteral("05_03_2025.htm"));
    EXPECT_EQ(built->HtmlFile, tmp.filePath(QStringLiteral("out/grid.htm")));
    EXPECT_TRUE(test::FileText(built->HtmlFile).contains(QStringLiteral("Реклама &lt;b&gt;")));

    // Cancelling the file choice writes nothing and builds nothing.
    wizard.ChooseHtmlFile = [](const QString &) { return QString(); };
    // Build(15) is another HTML page, and the empty string from the callback means no file was
    // chosen.
    EXPECT_FALSE(wizard.Build(15));
}

// EditForm(31) asks whether to build data before editing. No opens the form unbuilt and says
// nothing. Yes tries to build; with no cards in the base it warns that no preview will be
// possible. Cancel returns no result.
TEST_F(ReportWizardTest, EditBuildsDataOnlyWhenAsked)
{
    test::PutText(context.Folders.ReportFormsFolder + QStringLiteral("ReportForm3_1.frf"), QStringLiteral("form"));
    TReportWizard wizard(context, ui);
    wizard.Open(DateToDays(QDate(2025, 1, 1)));
    ui.answers = {mrNo};
    auto start = wizard.EditForm(31);
    ASSERT_TRUE(start);
    EXPECT_FALSE(start->Built);
    EXPECT_TRUE(ui.told.isEmpty());
    ui.answers = {mrYes}; // no card to build from
    start = wizard.EditForm(31);
    ASSERT_TRUE(start);
    EXPECT_FALSE(start->Built);
    EXPECT_EQ(ui.told, QStringList{QStringLiteral("Нет данных для отчета. Просмотр отчета будет невозможен.")});
    ui.answers = {mrCancel};
    EXPECT_FALSE(wizard.EditForm(31));
}

} // namespace
} // namespace spotrel
