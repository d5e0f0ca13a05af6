// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "foundations/passwords.h"

#include <sodium.h>

namespace spotrel {

namespace {

bool SodiumReady()
{
    static const bool ready = sodium_init() >= 0;
    return ready;
}

const QLatin1String kPrefix("$argon2id$");

} // namespace

bool IsPasswordHash(QStringView stored)
{
    return stored.startsWith(kPrefix);
}

QString HashPassword(const QString &password)
{
    if (!SodiumReady())
        return {};
    const QByteArray utf8 = password.toUtf8();
    char out[crypto_pwhash_STRBYTES] = {};
    if (crypto_pwhash_str(out, utf8.constData(), static_cast<unsigned long long>(utf8.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        return {};
    return QString::fromLatin1(out);
}

bool VerifyPassword(const QString &typed, QStringView stored)
{
    if (stored.isEmpty())
        return typed.isEmpty();
    if (!IsPasswordHash(stored))
        return typed == stored; // clear text from an older settings file
    if (!SodiumReady())
        return false;
    const QByteArray hash = stored.toLatin1();
    const QByteArray utf8 = typed.toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), utf8.constData(),
                                    static_cast<unsigned long long>(utf8.size()))
        == 0;
}

QString PasswordForStorage(const QString &stored)
{
    if (stored.isEmpty() || IsPasswordHash(stored))
        return stored;
    const QString hash = HashPassword(stored);
    // Hashing fails only when memory runs out; dropping the password would open
    // the locked panels, so the old file's form is kept until the next save.
    return hash.isEmpty() ? stored : hash;
}

} // namespace spotrel
