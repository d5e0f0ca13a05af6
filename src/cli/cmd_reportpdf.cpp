// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "cli/cliparse.h"
#include "foundations/valueformat.h"
#include "reports/preparedreport.h"
#include "reports/reportdatascope.h"
#include "reports/reportengine.h"
#include "reports/reportwizard.h"
#include "scheduling/gridmatrix.h"
#include "scheduling/schedulestate.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>

namespace spotrel {
namespace {

// The spot selection without a window: every candidate, cut to the period
// given on the command line.
class TCliCardsSelector : public TCardsSelector
{
public:
    // Set only when both --from and --to are given; while empty, every candidate card is kept as
    // it is.
    std::optional<std::pair<double, double>> Period;
    // Always returns true, so this selector never cancels the build; it only narrows the cards to
    // the period.
    bool Select(TCardRecArray &cards) override
    {
        if (Period)
            CutCardsToPeriod(cards, Period->first, Period->second);
        return true;
    }
};

// Returns the index of the first item matching ignoring case, or -1; callers add the offset of the
// items they cut off the front.
int IndexIgnoringCase(const QStringList &items, const QString &name)
{
    for (qsizetype i = 0; i < items.size(); ++i)
        if (items.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

// The grid pages 14 and 15 into @p folder: the page of the chosen time table,
// or of the day "--date" names, or with @p eachDay one page a day from
// "Начало" to "Конец", each built as the wizard builds it.
int WriteGridPages(TReportWizard &wizard, int code, const QString &folder, bool eachDay)
{
    const QString usage = QStringLiteral("report: ");
    TReportOptions &o = wizard.Options();
    // Every HTML file the wizard proposes keeps its file name but is placed in the folder given on
    // the command line.
    wizard.ChooseHtmlFile = [&folder](const QString &proposed) {
        return QDir(folder).filePath(QFileInfo(proposed).fileName());
    };
    // By default one page for the option date, which is either the --date value or what the wizard
    // opened with.
    QList<double> days{o.Date};
    if (eachDay) {
        // Stop and Start are day counts, so a span of kMaxGridDays days or more is refused before
        // anything is built.
        if (o.Stop - o.Start >= kMaxGridDays)
            return TCliRun::Usage(usage + QStringLiteral("a period of at most %1 days").arg(kMaxGridDays));
        days.clear();
        // Both ends are cut to whole days and both are included, e.g. Start 100.5 and Stop 102.2
        // give days 100, 101 and 102.
        for (double day = std::floor(o.Start); day <= std::floor(o.Stop); ++day)
            days.append(day);
    }
    int pages = 0;
    for (const double day : std::as_const(days)) {
        // The option date is overwritten for each day, so after the loop the options hold the last
        // day.
        o.Date = day;
        const std::optional<TReportBuild> build = wizard.Build(code);
        // Days without a page are skipped silently and do not count toward the pages written.
        if (!build)
            continue; // a day without blocks has no page
        TCliRun::Out(QDir::toNativeSeparators(build->HtmlFile));
        ++pages;
    }
    // It fails only when not a single day produced a page.
    if (pages == 0)
        return TCliRun::Fail(usage + QStringLiteral("Нет данных для отчета."));
    return kCliOk;
}

} // namespace

// Opens a report wizard with its default options, lays the command-line options over them and then
// writes the HTML grid pages or one PDF. Each option is taken out of args as it is read, so
// whatever is left at the end is an unexpected argument.
int WizardReportCommand(TCliRun &run, int code, QStringList args)
{
    const QString usage = QStringLiteral("report: ");
    TProgramContext &c = run.Context;
    // The grid pages are written as HTML, every other kind is printed from its form.
    const bool html = code == 14 || code == 15;
    // Only the option that fits the code is taken, so --pdf given for a grid report stays in args
    // and is rejected as unexpected at the end.
    const auto target = TakeOption(args, html ? QStringLiteral("--html") : QStringLiteral("--pdf"));
    if (!target || target->isEmpty())
        return TCliRun::Usage(usage + (html ? QStringLiteral("needs --html DIR") : QStringLiteral("needs --pdf FILE")));
    // A non-grid code without a form file is refused before the wizard is opened.
    if (!html && ReportFormFile(code).isEmpty())
        return TCliRun::Usage(usage + QStringLiteral("no report '%1' is printed from a form").arg(code));
    // Documents take a number from the counters kept in the settings.
    if (CounterOfCode(code) >= 0)
        if (const auto refused = RefuseWhileProgramRuns(run, args))
            return *refused;

    // The wizard's own build, from its default options: what is given here
    // applies to this document alone and is not remembered for the window.
    TReportWizard wizard(c, run.Ui);
    // With RememberOptions off, the options set below are not stored for the report window.
    wizard.RememberOptions = false;
    // Open runs before the options are read and changed, so the command-line values go on top of
    // the defaults it sets up for the current time.
    wizard.Open(NowDays());
    TReportOptions &o = wizard.Options();
    TCliCardsSelector selector;
    // The selector lives on this stack frame and is only used by the builds below, while it still
    // exists.
    wizard.Selector = &selector;
    // The report password comes only from SPOTREL_REPORT_PASSWORD: if it is unset the wizard gets
    // no answer, and if it is set but empty it gets an empty string.
    wizard.AskPassword = []() -> std::optional<QString> {
        if (!qEnvironmentVariableIsSet("SPOTREL_REPORT_PASSWORD"))
            return std::nullopt;
        return qEnvironmentVariable("SPOTREL_REPORT_PASSWORD");
    };

    // Returns true when the option is absent or parses, and writes into *into only on success;
    // "--date 01.03.2024" parses, while "--date tomorrow" makes the command a usage error.
    const auto date = [&](const QString &name, double *into) {
        const auto text = TakeOption(args, name);
        if (!text)
            return true;
        const auto value = ParseCliDate(*text);
        if (value)
            *into = *value;
        return value.has_value();
    };
    double from = 0, to = 0;
    // Presence is checked before date() takes these options out of args; hasDate and hasPeriod
    // later decide between one grid page and a page for each day.
    const bool hasDate = args.contains(QStringLiteral("--date"));
    const bool hasPeriod = args.contains(QStringLiteral("--from")) || args.contains(QStringLiteral("--to"));
    // Parsing stops at the first bad date; the other date options stay in args, but the command
    // returns a usage error anyway.
    if (!date(QStringLiteral("--date"), &o.Date) || !date(QStringLiteral("--doc-date"), &o.DocDate)
        || !date(QStringLiteral("--from"), &from) || !date(QStringLiteral("--to"), &to))
        return TCliRun::Usage(usage + QStringLiteral("dates are dd.mm.yyyy or yyyy-mm-dd"));
    if (hasPeriod) {
        // Zero counts as "not given", so a period with only one end is a usage error.
        if (from == 0 || to == 0)
            return TCliRun::Usage(usage + QStringLiteral("needs both --from DATE and --to DATE"));
        o.Start = from;
        // Stop is never before Start: "--from" later than "--to" leaves a single-day period at the
        // from date.
        o.Stop = std::max(from, to);
        // The same period also cuts the candidate cards in the selector.
        selector.Period = std::make_pair(o.Start, o.Stop);
    }
    if (const auto section = TakeOption(args, QStringLiteral("--section"))) {
        // Section codes are "?" for 0, an empty string for 1, and a named section for its place in
        // SectionItems counted from 2, e.g. a match on the third item gives i = 0 and Section 2.
        if (*section == u"?") {
            o.Section = 0;
        } else if (section->isEmpty()) {
            o.Section = 1;
        } else {
            const int i = IndexIgnoringCase(SectionItems(c.Lists).mid(2), *section);
            if (i < 0)
                return TCliRun::Fail(usage + QStringLiteral("no section '%1'").arg(*section));
            o.Section = i + 2;
        }
    }
    if (const auto templet = TakeOption(args, QStringLiteral("--template"))) {
        // The lookup skips the first item, so a match at i gives i + 1 and "not found" (-1) gives
        // 0, which is checked just below.
        o.GridTemplet = IndexIgnoringCase(GridTempletItems(c.Lists).mid(1), *templet) + 1;
        if (o.GridTemplet == 0)
            return TCliRun::Fail(usage + QStringLiteral("no grid template '%1'").arg(*templet));
    }
    if (const auto folder = TakeOption(args, QStringLiteral("--timetable"))) {
        // Time tables are matched by comparing QDir objects instead of raw strings; the first
        // match wins.
        const TTimeTableRecArray &tables = ScheduleOf(c).TimeTables;
        // ReportType 1 together with a TimeTable index selects a single time table; without
        // --timetable ReportType is 0, which WriteGridPages needs to write a page for each day.
        o.ReportType = 1;
        o.TimeTable = -1;
        for (qsizetype i = 0; i < tables.size() && o.TimeTable < 0; ++i)
            if (QDir(tables.at(i).Folder) == QDir(*folder))
                o.TimeTable = int(i);
        if (o.TimeTable < 0)
            return TCliRun::Fail(usage + QStringLiteral("no time table '%1'").arg(QDir::toNativeSeparators(*folder)));
    } else {
        o.ReportType = 0;
    }
    o.NamesOnly = TakeFlag(args, QStringLiteral("--names-only"));
    o.CardsWithoutFiles = TakeFlag(args, QStringLiteral("--cards-without-files"));
    o.StartJingles = TakeFlag(args, QStringLiteral("--start-jingles"));
    o.StopJingles = TakeFlag(args, QStringLiteral("--stop-jingles"));
    // These two flags are inverted: wrapping is off and price printing is on unless the flag is
    // given.
    o.DoNotWrap = !TakeFlag(args, QStringLiteral("--wrap"));
    o.PrintPrice = !TakeFlag(args, QStringLiteral("--no-price"));
    if (const auto columns = TakeOption(args, QStringLiteral("--columns"))) {
        const int n = columns->toInt();
        if (n < 1 || n > 4)
            return TCliRun::Usage(usage + QStringLiteral("--columns is 1 to 4"));
        // The value is stored from 0 to 3; text that is not a number gives 0 from toInt and is
        // refused.
        o.Columns = n - 1;
    }
    if (const auto list = TakeOption(args, QStringLiteral("--time-list"))) {
        if (*list != u"none" && *list != u"page1" && *list != u"page2")
            return TCliRun::Usage(usage + QStringLiteral("--time-list is none, page1 or page2"));
        // "none" turns the time list off; "page1" and "page2" turn it on and choose its page.
        o.TimeList = *list != u"none";
        o.TimeListPage = *list == u"page2";
    }
    // The card is looked up first by file path (relative to the current folder or to the card
    // folder), then by description ignoring case; the first match wins.
    if (const auto card = TakeOption(args, QStringLiteral("--card"))) {
        o.CardIndex = -1;
        const TCardRecArray &cards = c.Cards.Base;
        // A card file (from here or from the card folder) or a description.
        const QStringList files = {QFileInfo(*card).absoluteFilePath(),
                                   QFileInfo(QDir(c.Cards.CardFolder), *card).absoluteFilePath()};
        for (qsizetype i = 0; i < cards.size() && o.CardIndex < 0; ++i)
            if (files.contains(QFileInfo(cards.at(i).FileName).absoluteFilePath()))
                o.CardIndex = int(i);
        for (qsizetype i = 0; i < cards.size() && o.CardIndex < 0; ++i)
            if (cards.at(i).Description.compare(*card, Qt::CaseInsensitive) == 0)
                o.CardIndex = int(i);
        if (o.CardIndex < 0)
            return TCliRun::Fail(usage + QStringLiteral("no card '%1'").arg(*card));
    }
    // The client is matched on the firm name ignoring case; the first match wins.
    if (const auto client = TakeOption(args, QStringLiteral("--client"))) {
        o.ClientIndex = -1;
        for (qsizetype i = 0; i < c.Lists.ContrAgents.size() && o.ClientIndex < 0; ++i)
            if (c.Lists.ContrAgents.at(i).FirmName.compare(*client, Qt::CaseInsensitive) == 0)
                o.ClientIndex = int(i);
        if (o.ClientIndex < 0)
            return TCliRun::Fail(usage + QStringLiteral("no client '%1'").arg(*client));
    }
    // The number, price basis and debit and credit texts are set after SelectCode, so given values
    // overwrite whatever it puts in those fields.
    wizard.SelectCode(code);
    if (const auto number = TakeOption(args, QStringLiteral("--number"))) {
        bool ok = false;
        o.Number = number->toInt(&ok);
        // Non-numeric text, negative numbers and numbers above kMaxDocNumber are all usage errors.
        if (!ok || o.Number < 0 || o.Number > kMaxDocNumber)
            return TCliRun::Usage(usage + QStringLiteral("--number is 0 to %1").arg(kMaxDocNumber));
    }
    if (const auto basis = TakeOption(args, QStringLiteral("--price"))) {
        const int i = QStringList{QStringLiteral("airing"), QStringLiteral("production"), QStringLiteral("payment")}
                          .indexOf(*basis);
        if (i < 0)
            return TCliRun::Usage(usage + QStringLiteral("--price is airing, production or payment"));
        // The position in the list, airing 0, production 1 and payment 2, is cast to TPriceBasis.
        o.PriceBasis = TPriceBasis(i);
    }
    if (const auto debet = TakeOption(args, QStringLiteral("--debet")))
        o.Debet = *debet;
    if (const auto kredit = TakeOption(args, QStringLiteral("--kredit")))
        o.Kredit = *kredit;
    if (!args.isEmpty())
        return TCliRun::Usage(usage + QStringLiteral("unexpected '%1'").arg(args.first()));
    if (html)
        return WriteGridPages(wizard, code, *target, hasPeriod && !hasDate && o.ReportType == 0);

    // The PDF path: build, read the form, apply the build to the form, prepare the report, then
    // export it.
    const std::optional<TReportBuild> build = wizard.Build(code);
    if (!build)
        return TCliRun::Fail(usage + QStringLiteral("Нет данных для отчета."));
    TReportForm form;
    QString error;
    if (!ReadReportForm(build->FormPath, &form, &error))
        return TCliRun::Fail(usage + error);
    ApplyReportBuild(form, *build);
    QStringList problems;
    const TPreparedReport report = wizard.Prepare(form, &problems);
    const QString pdf = *target;
    // Problems found while preparing are reported but do not stop the export.
    for (const QString &problem : std::as_const(problems))
        TCliRun::Err(usage + problem);
    if (!ExportReportPdf(report, pdf, &error, QFileInfo(build->FormPath).completeBaseName()))
        return TCliRun::Fail(usage + error);
    // The counters move on with the number the document took.
    if (CounterOfCode(code) >= 0 && !wizard.Close(&error))
        return TCliRun::Fail(usage + error);
    // On success the PDF path is printed in absolute form, even if it was given as a relative
    // path.
    TCliRun::Out(QDir::toNativeSeparators(QFileInfo(pdf).absoluteFilePath()));
    return kCliOk;
}

} // namespace spotrel
