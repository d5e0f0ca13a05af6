// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include <QString>

namespace spotrel {

// Passwords are kept in settings files only as Argon2id hashes. A settings file
// from an older installation may still hold a password in clear text: it keeps
// working and is replaced by its hash at the next save.

/// True when @p stored is a hash made by HashPassword.
bool IsPasswordHash(QStringView stored);

/// An Argon2id hash of @p password (interactive limits), empty when hashing failed.
QString HashPassword(const QString &password);

/// Whether @p typed is the password @p stored stands for: a hash is verified,
/// an old clear-text value compared exactly. An empty @p stored means no password
/// is set, which only an empty answer matches. A damaged hash matches nothing.
bool VerifyPassword(const QString &typed, QStringView stored);

/// The form to write back: a hash stays, clear text (from an old file) becomes its hash.
QString PasswordForStorage(const QString &stored);

} // namespace spotrel
