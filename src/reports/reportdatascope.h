// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include "reports/reportdata.h"
#include "reports/reportscope.h"

#include <QImage>

#include <memory>

namespace spotrel {

struct TFirmRec;

/// The report data as a form sees it: the row cursors over one
/// TReportProp, every variable a form may print and the five money functions.
/// The cursors share the record's indexes, so moving one moves what the
/// variables answer.
class TReportDataScope : public TReportScope
{
public:
    /// @p prop, @p firm and @p options are read at the moment a form asks, so
    /// the station's details and the two time-list options are those shown
    /// then. @p options may be null (both options then read as false).
    TReportDataScope(TReportProp &prop, const TFirmRec &firm, const TReportOptions *options,
                     QImage logo = QImage());
    ~TReportDataScope() override;

    TReportCursor *Cursor(const QString &dataSetName) override;
    std::optional<QVariant> Variable(const QString &name) override;
    std::optional<QVariant> Call(const QString &name, const QStringList &arguments,
                                 const std::function<QVariant(const QString &expression)> &evaluate) override;
    QImage Logo() const override { return m_logo; }

    /// The data set names, in the order the cursors are made.
    static const QStringList &DataSetNames();
    /// Every variable name answered here.
    static QStringList VariableNames();

private:
    class TCursor;
    TReportProp &m_prop;
    const TFirmRec &m_firm;
    const TReportOptions *m_options;
    QImage m_logo;
    std::vector<std::unique_ptr<TCursor>> m_cursors;
};

} // namespace spotrel
