// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include <QByteArray>
#include <QString>

namespace spotrel {

/// Replaces @p path with @p data atomically: the bytes go to a temporary file
/// beside it, are flushed and synced to disk, and only then renamed over the
/// target, which keeps its permissions. A crash, a kill or a full disk leaves
/// either the old file whole or the new one, never a mix. A kill in the instant
/// between naming the finished temporary file and the rename leaves that file
/// (".NAME.spotrel-save", whole); the next save of the same target removes it.
/// The folder must exist. Returns false with a message naming the file on failure.
bool WriteFileAtomic(const QString &path, const QByteArray &data, QString *error = nullptr);

/// Test hooks: make the Nth write, sync or rename (counted from 1 after the
/// call) fail, so tests can prove that no failure point corrupts a file.
/// 0 switches the fault off.
enum class AtomicFault { Write, Sync, Rename };
void SetAtomicWriteFault(AtomicFault where, int nth);

} // namespace spotrel
