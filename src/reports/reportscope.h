// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include <QImage>
#include <QStringList>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <optional>

namespace spotrel {

// The meeting point of the two halves of printing: the report engine (forms,
// layout, pages, PDF) knows nothing of cards and grids, and the report data
// (the state of the current report, its row cursors, variables and functions)
// knows nothing of pages. The engine asks a scope for everything by name while
// it lays a form out.

/// A row cursor that a band walks: First, then Next until Eof. The values of
/// the current row are read through the scope's variables, not through the
/// cursor, because several cursors move one shared state.
class TReportCursor {
public:
  virtual ~TReportCursor() = default;
  virtual void First() = 0;
  virtual void Next() = 0;
  virtual bool Eof() const = 0;
};

/// What a form may ask for while it is prepared. Names compare without regard
/// to case. An unknown name yields nothing (nullptr or std::nullopt), so the
/// engine can report it with the form's file and line and go on.
class TReportScope {
public:
  virtual ~TReportScope() = default;

  /// The cursor named @p dataSetName ("MasterDataSet", "DetailAirDataSet2", ...),
  /// owned by the scope; nullptr when there is none of that name.
  virtual TReportCursor* Cursor(const QString& dataSetName) = 0;

  /// The value of variable @p name at the cursors' current positions.
  virtual std::optional<QVariant> Variable(const QString& name) = 0;

  /// Calls user function @p name. Each argument is the text of an expression;
  /// @p evaluate turns such a text into its value with the engine's evaluator.
  virtual std::optional<QVariant> Call(
    const QString& name, const QStringList& arguments,
    const std::function<QVariant(const QString& expression)>& evaluate) = 0;

  /// The picture put into picture objects whose text starts with "[Logo]"; a
  /// null image prints them empty.
  virtual QImage Logo() const = 0;
};

}  // namespace spotrel
