// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "reports/reportwizard.h"

#include "database/startup.h"
#include "foundations/atomicfile.h"
#include "foundations/foldernames.h"
#include "foundations/passwords.h"
#include "foundations/translation.h"
#include "foundations/userinteraction.h"
#include "foundations/valueformat.h"
#include "reports/reportdatascope.h"
#include "reports/reportengine.h"
#include "reports/reportform.h"
#include "reports/schedulehtml.h"
#include "scheduling/schedulestate.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace spotrel {

// The tree the wizard shows, in display order. Level 0 lines are headings, level 1 lines are
// reports or subgroups, and level 2 lines are reports under a subgroup. Code 40 appears on three
// lines, so a code does not identify one node, and a search by code stops at the first match. Code
// 46 has no node. Built once, on the first call.
const QList<TReportNode> &ReportCatalogue()
{
    static const QList<TReportNode> nodes = [] {
        const auto n = [](int code, const char16_t *caption, int level) {
            return TReportNode{code, QString::fromUtf16(caption), level};
        };
        return QList<TReportNode>{
            n(10, u"Рекламные сетки (блоки)", 0),
            n(11, u"Сетка №1", 1),
            n(12, u"Сетка №2", 1),
            n(13, u"Сетка №3", 1),
            n(14, u"Сетка №4 (HTML)", 1),
            n(15, u"Сетка №5 (HTML)", 1),
            n(20, u"Рекламные сетки (табличные)", 0),
            n(21, u"Сетка №1", 1),
            n(22, u"Сетка №2", 1),
            n(30, u"Эфирная справка", 0),
            n(31, u"По ролику", 1),
            n(36, u"По ролику (таблица)", 1),
            n(32, u"По заказчику", 1),
            n(34, u"По заказчику (таблица)", 1),
            n(33, u"По разделу", 1),
            n(35, u"По разделу (таблица)", 1),
            n(40, u"Бухгалтерские документы", 0),
            n(40, u"По ролику", 1),
            n(41, u"Счет на оплату", 2),
            n(42, u"Счет-фактура", 2),
            n(43, u"ПКО", 2),
            n(40, u"По заказчику", 1),
            n(44, u"Счет на оплату", 2),
            n(45, u"Счет-фактура", 2),
            n(60, u"Ведомости", 0),
            n(61, u"Фин. результат по датам", 1),
            n(62, u"Фин. результат по менеджерам", 1),
            n(63, u"Свободное рекламное время", 1),
            n(50, u"Отчеты по ролику", 0),
            n(51, u"Отчет №1", 1),
            n(52, u"Отчет №2", 1),
            n(53, u"Отчет №3", 1),
            n(54, u"Отчет №4", 1),
            n(55, u"Отчет №5", 1),
        };
    }();
    return nodes;
}

// Empty for groups, for 14 and 15 (BuildData writes those straight to HTML), for 46, and for any
// code with no catalogue node. Because of this, ReportFormFileName is only asked about listed
// reports.
QString ReportFormFile(int code)
{
    // The HTML pages have no form, nor has the client's cash order no node carries.
    if (IsReportGroup(code) || code == 14 || code == 15 || code == 46)
        return QString();
    for (const TReportNode &node : ReportCatalogue())
        if (node.Code == code)
            return ReportFormFileName(code);
    return QString();
}

// Finds the catalogue position of the first non-group node at or after @p index. Returns -1 for a
// negative index or when only group lines follow.
int ReportNodeToSelect(int index)
{
    const QList<TReportNode> &nodes = ReportCatalogue();
    if (index < 0)
        return -1;
    for (qsizetype i = index; i < nodes.size(); ++i)
        if (!IsReportGroup(nodes.at(i).Code))
            return int(i);
    return -1;
}

// Chooses the wizard panels the report needs; unlisted codes get a default-constructed
// TReportPanels. Grid reports 11 to 13 offer the column count, and 11 and 12 also offer the
// no-wrap switch. Every document report offers exactly one selector: a card, a client or a
// section.
TReportPanels ReportPanels(int code)
{
    TReportPanels p;
    switch (code) {
    case 11: case 12: p.Kind = TReportPanels::Grid; p.Columns = true; p.DoNotWrap = true; break;
    case 13: p.Kind = TReportPanels::Grid; p.Columns = true; break;
    case 14: case 15: case 21: case 22: p.Kind = TReportPanels::Grid; break;
    case 31: case 32: case 33:
        p.Kind = TReportPanels::Document;
        p.CardSelector = code == 31;
        p.ClientSelector = code == 32;
        p.SectionSelector = code == 33;
        p.PrintPrice = true;
        p.TimeList = true;
        break;
    case 36: p.Kind = TReportPanels::Document; p.CardSelector = true; p.PrintPrice = true; break;
    case 34: p.Kind = TReportPanels::Document; p.ClientSelector = true; break;
    case 35: p.Kind = TReportPanels::Document; p.SectionSelector = true; break;
    case 41: case 42: case 43: case 44: case 45: case 46:
        p.Kind = TReportPanels::Document;
        // Codes 41 to 43 choose a card and 44 to 46 a client; only 43 and 46, the codes counted on
        // BillCash, also show Accounts.
        p.CardSelector = code <= 43;
        p.ClientSelector = code >= 44;
        p.Requisites = true;
        p.PriceBasis = true;
        p.Accounts = code == 43 || code == 46;
        break;
    case 51: case 52: case 53: case 54: case 55:
        p.Kind = TReportPanels::Document;
        p.CardSelector = true;
        p.Requisites = true;
        break;
    case 61: case 62: case 63: p.Kind = TReportPanels::Period; break;
    default: break;
    }
    return p;
}

// The group is the tens digit minus one: 32 gives 2 and 55 gives 4. Codes past the last report of
// their decade (such as 16 or 37), group codes, and codes outside 10 to 69 all give -1, which
// CheckReportAccess lets through.
int ReportAccessGroup(int code)
{
    if (IsReportGroup(code))
        return -1;
    switch (code / 10) {
    case 1: return code <= 15 ? 0 : -1;
    case 2: return code <= 22 ? 1 : -1;
    case 3: return code <= 36 ? 2 : -1;
    case 4: return code <= 46 ? 3 : -1;
    case 5: return code <= 55 ? 4 : -1;
    case 6: return code <= 63 ? 5 : -1;
    default: return -1;
    }
}

// A report whose group is unguarded, or not ticked in settings, needs no password. Otherwise
// access is refused when there is no way to ask or no stored password. An empty or cancelled
// answer is refused before VerifyPassword runs.
bool CheckReportAccess(int code, const TProgramSettings &settings,
                       const std::function<std::optional<QString>()> &askPassword)
{
    const int group = ReportAccessGroup(code);
    if (group < 0 || !settings.ReportsAccess_Checked.at(size_t(group)))
        return true;
    if (!askPassword || settings.ReportPass_Text.isEmpty())
        return false;
    const std::optional<QString> typed = askPassword();
    return typed && !typed->isEmpty() && VerifyPassword(*typed, settings.ReportPass_Text);
}

// Builds the steps ApplyReportBuild uses to wire the form's bands to the scope's cursors for this
// report and these options; pages count from 1. Codes with no entry return an empty list and leave
// the form as loaded.
TBandBindings ReportBandBindings(int code, const TReportOptions &options)
{
    const auto bind = [](int page, const char16_t *band, const char16_t *dataSet) {
        return TBandBinding{TBandBinding::Bind, page, QString::fromUtf16(band), QString::fromUtf16(dataSet)};
    };
    const auto unbind = [](int page, const char16_t *band) {
        return TBandBinding{TBandBinding::Unbind, page, QString::fromUtf16(band), QString()};
    };
    const TBandBinding deletePage2{TBandBinding::DeletePage, 2, QString(), QString()};
    // True when the times get a page of their own, page 2.
    const bool both = options.TimeList && options.TimeListPage;
    switch (code) {
    case 11: case 12: case 13:
        return {bind(1, u"MasterData", u"MasterDataSet"), bind(1, u"DetailData", u"DetailDataSet")};
    case 21: case 22: case 36: case 63:
        return {bind(1, u"MasterData", u"RowDataSet"), bind(1, u"CrossData", u"ColumnDataSet")};
    // With the times on their own page, page 2 walks the air times and page 1's master band loses
    // its data set. With times but no separate page, page 1's band walks them. Without a time
    // list, page 2 is dropped and page 1's band is unbound.
    case 31:
        if (both)
            return {bind(2, u"MasterData2", u"DetailAirDataSet"), unbind(1, u"MasterData")};
        if (options.TimeList)
            return {deletePage2, bind(1, u"MasterData", u"DetailAirDataSet")};
        return {deletePage2, unbind(1, u"MasterData")};
    case 32: case 33: {
        // The times print under each card on page 1 only when they have no
        // page of their own; without a time list they do not print at all.
        TBandBindings b;
        if (both)
            b = {bind(2, u"MasterData2", u"MasterAirDataSet"), bind(2, u"DetailData2", u"DetailAirDataSet")};
        else
            b = {deletePage2};
        b.append(bind(1, u"MasterData", u"MasterAirDataSet"));
        if (options.TimeList && !options.TimeListPage)
            b.append(bind(1, u"DetailData", u"DetailAirDataSet"));
        else
            b.append(TBandBinding{TBandBinding::DeleteBand, 1, QStringLiteral("DetailData"), QString()});
        return b;
    }
    case 34: case 35:
        return {bind(1, u"MasterData", u"MasterAirDataSet2"), bind(1, u"DetailData", u"DetailAirDataSet2")};
    case 41: case 42: case 43: case 51: case 52: case 53: case 54: case 55: case 61: case 62:
        return {bind(1, u"MasterData", u"DetailAirDataSet")};
    case 44: case 45:
        return {bind(1, u"MasterData", u"MasterAirDataSet")};
    default:
        return {};
    }
}

// Steps run in list order, and a step whose page does not exist is skipped. After DeletePage the
// later pages move down; every table above puts deletePage2 first and aims the steps after it at
// page 1, which the move does not touch.
void ApplyReportBuild(TReportForm &form, const TReportBuild &build)
{
    // The table counts pages from 1, the form from 0.
    for (const TBandBinding &b : build.Bindings) {
        const int page = b.Page - 1;
        if (page < 0 || size_t(page) >= form.Pages.size())
            continue;
        switch (b.What) {
        case TBandBinding::DeletePage: DeletePage(form, page); break;
        case TBandBinding::Bind: SetBandDataSet(form, page, b.Band, b.DataSet); break;
        case TBandBinding::Unbind: SetBandDataSet(form, page, b.Band, QString()); break;
        case TBandBinding::DeleteBand:
            // FindBand points into the page's band vector, so its distance from data() is the
            // position to erase. A band that is not found leaves the page unchanged.
            if (const TReportBand *band = FindBand(form, page, b.Band)) {
                std::vector<TReportBand> &bands = form.Pages[size_t(page)].Bands;
                bands.erase(bands.begin() + (band - bands.data()));
            }
            break;
        }
    }
    // Only reports 11 to 13 set PageColumns, taken from the collected column count; 0 or less
    // keeps the form's own columns.
    if (build.PageColumns > 0 && !form.Pages.empty())
        SetPageColumns(form, 0, build.PageColumns);
}

// The user's copy of the report's form inside the forms folder, as resolved by
// FindFileIgnoringCase; empty when the report has no form.
QString UserFormPath(const TFolderTable &folders, int code)
{
    const QString name = ReportFormFile(code);
    return name.isEmpty() ? QString() : FindFileIgnoringCase(folders.ReportFormsFolder, name);
}

// Copies the default form over the user's copy. Returns false with @p error untouched when the
// report has no form or no default file exists, so the caller shows nothing in those cases.
// Failures to read, to create the forms folder or to write do set @p error.
bool RestoreDefaultForm(const TFolderTable &folders, int code, QString *error)
{
    const QString name = ReportFormFile(code);
    if (name.isEmpty())
        return false;
    const QString source = FindFileIgnoringCase(folders.DefaultReportForms, name);
    if (!QFileInfo(source).isFile())
        return false;
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(source), in.errorString());
        return false;
    }
    const QByteArray bytes = in.readAll();
    // The forms folder is created if needed, so the first restore works before any user form
    // exists.
    if (!QDir().mkpath(folders.ReportFormsFolder)) {
        if (error)
            *error = QDir::toNativeSeparators(folders.ReportFormsFolder);
        return false;
    }
    return WriteFileAtomic(UserFormPath(folders, code), bytes, error);
}

// ---- The wizard ---------------------------------------------------------------

TReportWizard::TReportWizard(TProgramContext &context, TUserInteraction &ui) : m_context(context), m_ui(ui) {}

// Collects pointers into m_context and m_ui for CollectReportData; they stay usable only while the
// objects they point to do.
TReportSources TReportWizard::Sources()
{
    const TScheduleState &schedule = ScheduleOf(m_context);
    TReportSources s;
    s.Cards = &m_context.Cards.Base;
    s.CardEnv = m_context.Cards.Env();
    s.Lists = &m_context.Lists;
    s.Blocks = &schedule.Blocks;
    s.MiniBase = &m_context.MiniBase;
    s.TimeTables = &schedule.TimeTables;
    s.Settings = &m_context.Settings;
    s.FadeTypes = m_context.FadeTypes;
    s.TimeTableRoot = m_context.Folders.TimeTableFolder;
    s.Ui = &m_ui;
    s.Selector = Selector;
    return s;
}

// Loads either all remembered options or only the counters, then resets the per-run fields. Dates
// go to @p today and the period to today's whole calendar month; a 30-day month gives the 1st
// through the 30th. Section and grid template go to 0. Time table, card and client go to their
// first entry, or to -1 when that list is empty.
void TReportWizard::Open(double today, const QString &currentCardFile)
{
    if (RememberOptions) {
        RestoreReportOptions(m_context.Files.ProgramSettings, m_options);
    } else {
        m_options = TReportOptions{};
        RestoreReportCounters(m_context.Files.ProgramSettings, m_options);
    }
    const QDate day = DaysToDate(today);
    m_options.Date = DateToDays(day);
    m_options.DocDate = m_options.Date;
    m_options.Start = DateToDays(QDate(day.year(), day.month(), 1));
    m_options.Stop = DateToDays(QDate(day.year(), day.month(), day.daysInMonth()));
    m_options.Section = 0;
    m_options.GridTemplet = 0;
    m_options.TimeTable = ScheduleOf(m_context).TimeTables.isEmpty() ? -1 : 0;
    const TCardRecArray &cards = m_context.Cards.Base;
    m_options.CardIndex = cards.isEmpty() ? -1 : 0;
    m_options.ClientIndex = m_context.Lists.ContrAgents.isEmpty() ? -1 : 0;
    // The named current card becomes the selection, and its client is looked up by the card's
    // Firm. A firm missing from the client list keeps the default client.
    if (!currentCardFile.isEmpty()) {
        for (qsizetype i = 0; i < cards.size(); ++i) {
            if (cards.at(i).FileName != currentCardFile)
                continue;
            m_options.CardIndex = int(i);
            const qsizetype client = IndexByName(m_context.Lists.ContrAgents, cards.at(i).Firm);
            if (client >= 0)
                m_options.ClientIndex = int(client);
            break;
        }
    }
}

// Frees the collected report arrays, then saves. Counters are saved in both branches, so the
// numbers used this session persist even when options are not remembered.
bool TReportWizard::Close(QString *error)
{
    ClearReportArrays(m_prop);
    if (!RememberOptions)
        return SaveReportCounters(m_context.Files.ProgramSettings, m_options, error);
    return SaveReportOptions(m_context.Files.ProgramSettings, m_options, error);
}

// Rewinds the positions in m_prop, so every preparation starts from the first block, entry, row
// and column of the data that Build or BuildData collected.
TPreparedReport TReportWizard::Prepare(const TReportForm &form, QStringList *problems)
{
    m_prop.BlockIndex = 0;
    m_prop.EntryIndex = 0;
    m_prop.RowIndex = 0;
    m_prop.ColIndex = 0;
    m_prop.RolIndex = 0;
    m_prop.GroupEnd = false;
    TReportDataScope scope(m_prop, m_context.Lists.Firm, &m_options, Logo());
    TPrepareOptions options;
    options.LogoFile = LogoFile();
    return PrepareReport(form, scope, problems, options);
}

QImage TReportWizard::Logo() const
{
    const QString file = LogoFile();
    return file.isEmpty() ? QImage() : QImage(file);
}

// A relative logo path resolves against the settings folder, and an absolute one is kept. An empty
// path means no logo, and Logo then returns a null image, so picture objects print empty.
QString TReportWizard::LogoFile() const
{
    const QString path = m_context.Lists.Firm.Logo;
    if (path.isEmpty())
        return QString();
    return QDir(m_context.Folders.SettingsFolder).absoluteFilePath(QDir::fromNativeSeparators(path));
}

// Loads the next number of the chosen document kind into Number; codes without a counter keep the
// current Number.
void TReportWizard::SelectCode(int code)
{
    const int counter = CounterOfCode(code);
    if (counter >= 0)
        m_options.Number = m_options.Counters.at(size_t(counter));
}

// Access is checked here because BuildData never asks for it.
std::optional<TReportBuild> TReportWizard::Build(int code)
{
    if (!CheckReportAccess(code, m_context.Settings, AskPassword))
        return std::nullopt;
    return BuildData(code);
}

// HTML grids 14 and 15 are collected and then written straight to a file the user picks from a
// name proposed in the report folder; their result carries only HtmlFile. All other reports need
// the user's form file to exist before data is collected, then get band bindings and, for 11 to
// 13, page columns.
std::optional<TReportBuild> TReportWizard::BuildData(int code)
{
    TReportBuild build;
    if (code == 14 || code == 15) {
        if (!CollectReportData(code, m_prop, m_options, Sources()))
            return std::nullopt;
        const QString proposed = QDir(m_context.Folders.ReportFolder)
                                     .filePath(ScheduleHtmlProposedName(m_prop.ReportDate));
        const QString chosen = ChooseHtmlFile ? ChooseHtmlFile(proposed) : proposed;
        // An empty choice ends the build with no file written.
        if (chosen.isEmpty())
            return std::nullopt;
        QString error;
        if (!WriteScheduleHtml(TScheduleHtmlKind(code), m_prop.PlayLists, m_context.FadeTypes, chosen, &build.HtmlFile, &error)) {
            // Only a non-empty error text is shown to the user.
            if (!error.isEmpty())
                m_ui.Inform(error, TMessageKind::Error);
            return std::nullopt;
        }
        return build;
    }
    build.FormPath = UserFormPath(m_context.Folders, code);
    if (build.FormPath.isEmpty() || !QFileInfo(build.FormPath).isFile())
        return std::nullopt;
    if (!CollectReportData(code, m_prop, m_options, Sources()))
        return std::nullopt;
    build.Bindings = ReportBandBindings(code, m_options);
    if (code >= 11 && code <= 13)
        build.PageColumns = m_prop.ColumnCount;
    return build;
}

// Refused access, a missing form and empty data all end in the same warning to the user.
std::optional<TReportBuild> TReportWizard::Create(int code)
{
    std::optional<TReportBuild> build = Build(code);
    if (!build)
        m_ui.Inform(Translate(QStringLiteral("Нет данных для отчета.")), TMessageKind::Warning);
    return build;
}

// After access is granted, the user chooses whether to collect data so the form can be previewed
// while editing. Any answer other than yes or no cancels. If no data comes back, editing still
// starts with Built empty.
std::optional<TReportWizard::TEditStart> TReportWizard::EditForm(int code)
{
    if (!CheckReportAccess(code, m_context.Settings, AskPassword))
        return std::nullopt;
    TEditStart start;
    start.FormPath = UserFormPath(m_context.Folders, code);
    if (start.FormPath.isEmpty() || !QFileInfo(start.FormPath).isFile())
        return std::nullopt;
    const int answer = m_ui.Ask(
        Translate(QStringLiteral("Сформировать данные для отчета для возможности просмотра в режиме редактирования?")),
        TMessageKind::Question, mbYes | mbNo);
    if (answer != mrYes && answer != mrNo)
        return std::nullopt;
    if (answer == mrYes) {
        // The access was granted a moment ago: no second prompt.
        start.Built = BuildData(code);
        if (!start.Built)
            m_ui.Inform(Translate(QStringLiteral("Нет данных для отчета. Просмотр отчета будет невозможен.")),
                        TMessageKind::Warning);
    }
    return start;
}

// When no default form exists, RestoreDefaultForm leaves the error empty and the method returns
// false without a message; any other failure shows its error text.
bool TReportWizard::RestoreForm(int code)
{
    if (!CheckReportAccess(code, m_context.Settings, AskPassword))
        return false;
    if (ReportFormFile(code).isEmpty())
        return false;
    const int answer = m_ui.Ask(Translate(QStringLiteral("Восстановить первоначальные настройки отчета?")),
                                TMessageKind::Question, mbYes | mbNo | mbDestructive);
    if (answer == mrNo)
        return false;
    QString error;
    if (RestoreDefaultForm(m_context.Folders, code, &error))
        return true;
    if (!error.isEmpty())
        m_ui.Inform(error, TMessageKind::Error);
    return false;
}

} // namespace spotrel
