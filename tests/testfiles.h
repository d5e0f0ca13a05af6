// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
// Small file helpers the tests share: fixtures are bytes on disk.
#pragma once

#include "foundations/textcodec.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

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

inline QString U(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

} // namespace spotrel::test
