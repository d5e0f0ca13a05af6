// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include <QString>

namespace spotrel {

/// The length in seconds of the first stream of a media file, as FFmpeg
/// reports it (the stream's own duration, else the container's). 0 when the
/// file cannot be opened or probed, the length is unknown or negative, or the
/// probe takes longer than a few seconds.
///
/// Only local files are opened: the path is never taken for a URL or an
/// FFmpeg protocol ("concat:", "http:"), and playlists inside media files may
/// not reach anything but local files either. The file is closed on return.
double MediaDetectorSeconds(const QString &path);

} // namespace spotrel
