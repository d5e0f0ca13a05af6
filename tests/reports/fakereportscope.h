// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include "reports/reportscope.h"

#include <QHash>

#include <functional>
#include <map>

namespace spotrel::test {

/// A cursor over an index into some rows; the row count may depend on where
/// other cursors stand (a detail under its master).
class TFakeCursor : public TReportCursor
{
public:
    std::function<int()> Count;
    int Index = 0;
    void First() override { Index = 0; }
    void Next() override { ++Index; }
    bool Eof() const override { return Index >= Count(); }
};

/// A small scope for the engine's tests: cursors by name, variables as
/// values or computed from the cursors, and the user function "Twice(x)".
class TFakeScope : public TReportScope
{
public:
    TFakeCursor &AddCursor(const QString &name, std::function<int()> count)
    {
        TFakeCursor &c = m_cursors[name.toLower()];
        c.Count = std::move(count);
        return c;
    }
    TFakeCursor &AddCursor(const QString &name, int count)
    {
        return AddCursor(name, [count] { return count; });
    }
    void Set(const QString &name, const QVariant &value)
    {
        m_computed[name.toLower()] = [value] { return value; };
    }
    void Set(const QString &name, std::function<QVariant()> value) { m_computed[name.toLower()] = std::move(value); }

    TReportCursor *Cursor(const QString &name) override
    {
        const auto it = m_cursors.find(name.toLower());
        return it == m_cursors.end() ? nullptr : &it->second;
    }
    std::optional<QVariant> Variable(const QString &name) override
    {
        const auto it = m_computed.constFind(name.toLower());
        if (it == m_computed.constEnd())
            return std::nullopt;
        return (*it)();
    }
    std::optional<QVariant> Call(const QString &name, const QStringList &arguments,
                                 const std::function<QVariant(const QString &)> &evaluate) override
    {
        if (name.compare(QStringLiteral("Twice"), Qt::CaseInsensitive) != 0 || arguments.size() != 1)
            return std::nullopt;
        return evaluate(arguments[0]).toDouble() * 2;
    }
    QImage Logo() const override { return LogoImage; }

    QImage LogoImage;

private:
    std::map<QString, TFakeCursor> m_cursors;
    QHash<QString, std::function<QVariant()>> m_computed;
};

} // namespace spotrel::test
