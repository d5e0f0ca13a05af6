// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include "reports/preparedreport.h"
#include "reports/reportform.h"
#include "reports/reportscope.h"

#include <QStringList>

namespace spotrel {

// Preparing a report: the form's pages are laid out over the scope's data
// once. Each form page starts a new printed page: its title first, then on
// every page the page header at the top and the page footer at the bottom.
// Data bands walk the cursors named by their data set (First, Next until Eof),
// detail bands once per master record, group headers whenever their
// condition's value changes; a band with no data set prints once. A band that
// does not fit goes to the next column, then to the next page; a master band
// whose keepTogether is true moves with its details to the next column or page
// rather than be split. Title, page header and footer and summary span the
// page; the other bands run in its columns, their objects fitted to the
// column's width. A CrossData band repeats the objects under it once per
// record of its data set, across, in the bands that run in columns; a table
// wider than the page prints its rows again for each set of columns that fits
// (see reportform.h). Page numbers: [Page], [TotalPages].
//
// Laying out measures text, so it needs a QGuiApplication (the offscreen
// platform will do).
//
// A problem (an unknown name, a wrong expression, an unknown data set, a logo
// that is not a picture) is reported in @p problems with the form's file, the
// band and the object, and the report is made without that value: one wrong
// field never costs the whole document.

struct TPrepareOptions
{
    /// Pictures whose file is relative are looked up here (the form's folder when empty).
    QString PictureFolder;
    /// Stops a runaway form (a cursor that never ends): at most this many pages.
    int MaxPages = 20000;
    /// The firm logo's file when one is set: named in a problem when the
    /// scope has no picture for it.
    QString LogoFile;
};

TPreparedReport PrepareReport(const TReportForm &form, TReportScope &scope, QStringList *problems,
                              const TPrepareOptions &options = {});

} // namespace spotrel
