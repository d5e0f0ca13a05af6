// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include <QString>
#include <QStringList>

namespace spotrel::bench {

/// A sine tone written by sox; the format follows the extension of @p path.
/// bits 0 leaves the sample size to sox. False when sox is missing or fails.
bool MakeTone(const QString &path, double seconds, int rate, int channels, int bits = 16);

/// Encodes a WAV file with lame and the given options ("-b", "128" or "-V", "4").
bool EncodeMp3(const QString &wav, const QString &mp3, const QStringList &lameOptions);

/// Fills @p folder with @p count audio files of 3 to 60 seconds: MP3 at constant
/// and variable bit rates (some with ID3 tags, some at MPEG-2 rates) and WAV of
/// several sample formats. Returns the files made; empty when a tool failed.
QStringList MakeAudioFolder(const QString &folder, int count);

} // namespace spotrel::bench
