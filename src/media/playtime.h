// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include <QString>

#include <functional>

namespace spotrel {

/// Measures a file by decoding it: seconds, 0 when unknown.
using TMediaLength = std::function<double(const QString &path)>;

/// The play time of an audio file in seconds, 0 when unknown. ".wav" and
/// ".mp3" (any letter case) are measured from their headers; every other file,
/// and a WAV or MP3 whose header gives nothing usable (or an MP3 under 0.1 s),
/// is measured by @p detector, by default MediaDetectorSeconds. Missing, empty
/// and non-regular files give 0 without asking the detector. No file is left open.
double PlayTimeSeconds(const QString &path, const TMediaLength &detector = {});

/// The play time of an audio file as a fraction of a day (seconds / 86400),
/// 0 when unknown.
double PlayTime(const QString &path);

/// PlayTime for file lists: any failure of the readers yields 0.
double PlayTimeSafe(const QString &path) noexcept;

} // namespace spotrel
