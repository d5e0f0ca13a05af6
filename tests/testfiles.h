// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
// Small file helpers the tests share: fixtures are bytes on disk.
#pragma once

#include "foundations/textcodec.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <initializer_list>

namespace spotrel::test {

/// The bytes of @p path, empty when it cannot be read.
inline QByteArray FileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

/// Writes @p bytes to @p path, creating its folder.
inline void PutBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

/// Lines as a file stores them: Windows-1251, CR LF after each.
inline QByteArray Cp1251Lines(const QStringList &lines)
{
    return ToCp1251(JoinLinesCrLf(lines));
}

/// The text of @p path read as Windows-1251, empty when it cannot be read.
inline QString FileText(const QString &path)
{
    return FromCp1251(FileBytes(path));
}

/// Writes @p text to @p path as Windows-1251, creating its folder.
inline void PutText(const QString &path, const QString &text)
{
    PutBytes(path, ToCp1251(text));
}

inline QString U(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

inline QStringList Strs(std::initializer_list<const char *> items)
{
    QStringList list;
    for (const char *item : items)
        list.append(QString::fromUtf8(item));
    return list;
}

} // namespace spotrel::test
