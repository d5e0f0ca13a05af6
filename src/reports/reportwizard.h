// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include "reports/preparedreport.h"
#include "reports/reportdata.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace spotrel {

struct TFolderTable;
struct TReportForm;
struct TProgramContext;
struct TProgramSettings;
class TUserInteraction;

// What the report wizard decides without a window: the catalogue of report
// kinds, which options each shows, who may build it, which form it loads and
// how the form's bands meet the data sets. The window lays these out and
// hands the built data and bindings to the report engine.

/// One node of the catalogue tree. Group nodes carry a multiple of ten.
struct TReportNode
{
    int Code = 0;
    QString Caption;
    int Level = 0; // 0 top, 1 under a group, 2 under an accounting subgroup
};

/// The catalogue in display order.
const QList<TReportNode> &ReportCatalogue();
inline bool IsReportGroup(int code) { return code % 10 == 0; }

/// "ReportForm" + group digit + "_" + number + ".frf"; empty for codes without a
/// form (groups, the HTML pages 14 and 15, and 46).
QString ReportFormFile(int code);

/// Selecting node @p index: a group node passes the selection on to the next
/// node that is a report. Returns the index that ends selected (-1 when none).
int ReportNodeToSelect(int index);

/// Which of the option panels a code shows, with its optional parts.
struct TReportPanels
{
    enum Panel { None, Grid, Document, Period } Kind = None;
    bool Columns = false;       // "Колонки"
    bool DoNotWrap = false;     // "Не разрывать блоки"
    bool CardSelector = false;
    bool ClientSelector = false;
    bool SectionSelector = false;
    bool PrintPrice = false;    // "Печатать стоимость проката"
    bool TimeList = false;      // "Печатать список времен выхода" and "На отдельном листе"
    bool Requisites = false;    // "Реквизиты документа"
    bool PriceBasis = false;    // "Стоимость"
    bool Accounts = false;      // "Счета"
};
TReportPanels ReportPanels(int code);

/// The "Создание отчетов по паролю" switch guarding @p code (0 … 5), -1 for none.
int ReportAccessGroup(int code);

/// Whether the user may build @p code: with the group's switch off always;
/// with it on only when @p askPassword returns the report password. An empty
/// stored password or an empty answer never passes, so a switch left on
/// without a password closes the group rather than opening it to anyone.
bool CheckReportAccess(int code, const TProgramSettings &settings,
                       const std::function<std::optional<QString>()> &askPassword);

/// A form band's data set as the engine sets it after loading the form.
struct TBandBinding
{
    enum Action { Bind, Unbind, DeletePage, DeleteBand } What = Bind;
    int Page = 1;        // 1 or 2; touched only when the form has that page
    QString Band;        // empty for DeletePage
    QString DataSet;     // empty for Unbind and DeletePage

    friend bool operator==(const TBandBinding &, const TBandBinding &) = default;
};
using TBandBindings = QList<TBandBinding>;

/// The bindings of @p code, in the order they are applied (a page deleted
/// first, so that page 1 is never confused with a page 2 that moved up).
TBandBindings ReportBandBindings(int code, const TReportOptions &options);

/// The default form of @p code ("DefReportForms" beside the program) copied
/// over the user's form, atomically. True when a default was there and was
/// copied; false with @p error empty when there is none.
bool RestoreDefaultForm(const TFolderTable &folders, int code, QString *error = nullptr);

/// The user's form file of @p code, found ignoring letter case; empty when
/// the code has no form.
QString UserFormPath(const TFolderTable &folders, int code);

/// What a successful build hands to the engine.
struct TReportBuild
{
    QString FormPath;        // empty for the HTML pages
    TBandBindings Bindings;
    int PageColumns = 0;     // page 1's column count for the block grids, 0 unchanged
    QString HtmlFile;        // the page written for codes 14 and 15
};

/// Sets the data sets of a loaded form's bands and page 1's columns as
/// @p build says; a page or band the form lacks is skipped.
void ApplyReportBuild(TReportForm &form, const TReportBuild &build);

/// The wizard's state and commands over a program context.
class TReportWizard
{
public:
    TReportWizard(TProgramContext &context, TUserInteraction &ui);

    TReportProp &Prop() { return m_prop; }
    TReportOptions &Options() { return m_options; }
    TReportSources Sources();

    /// False for a run of the command line: it starts from the default
    /// options, whatever the window remembers, and its own options apply to
    /// that run alone; only the document counters are read and written back.
    bool RememberOptions = true;

    /// The password prompt of the access check; none refuses every guarded code.
    std::function<std::optional<QString>()> AskPassword;
    /// The spot selection window; none takes every candidate over its whole period.
    TCardsSelector *Selector = nullptr;
    /// Where the HTML pages go: given the proposed path, the chosen one (empty
    /// cancels). None writes the proposed path.
    std::function<QString(const QString &proposed)> ChooseHtmlFile;

    /// Opening: the remembered options, today's dates, this month's period,
    /// the current card and its client selected (when given).
    void Open(double today, const QString &currentCardFile = QString());
    /// Closing: the options and counters written back, the arrays emptied.
    bool Close(QString *error = nullptr);

    /// Lays @p form (loaded and bound as a build said) out over the built
    /// data, the cursors from the top, with the station's details, the
    /// options and the logo as they are now: the one way the preview, the
    /// designer and the command line print a report.
    TPreparedReport Prepare(const TReportForm &form, QStringList *problems = nullptr);

    /// The firm logo of the firm data, for "[Logo]" pictures; a null image
    /// when none is set or the file is no picture. A relative path is taken
    /// from the settings folder.
    QImage Logo() const;
    /// The logo's file as Logo() reads it; empty when none is set.
    QString LogoFile() const;

    /// A document code selected: the number field shows its counter.
    void SelectCode(int code);

    /// Builds @p code: access, form file, data. Nothing (after any message of
    /// the builders) when there is nothing to print.
    std::optional<TReportBuild> Build(int code);
    /// The create command: Build, and "Нет данных для отчета." when it fails.
    std::optional<TReportBuild> Create(int code);

    /// The edit command before the designer opens: nullopt when nothing opens;
    /// else the form and whether data was built for its preview.
    struct TEditStart
    {
        QString FormPath;
        std::optional<TReportBuild> Built;
    };
    std::optional<TEditStart> EditForm(int code);

    /// The restore command: access, the question, then the copy. True when the
    /// form was replaced.
    bool RestoreForm(int code);

private:
    std::optional<TReportBuild> BuildData(int code);

    TProgramContext &m_context;
    TUserInteraction &m_ui;
    TReportProp m_prop;
    TReportOptions m_options;
};

} // namespace spotrel
