// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include "playlists/fileitem.h"

namespace spotrel {

/// Measures every entry again, in list order: Time becomes the play time of its
/// audio file, 0 when it cannot be measured (also for text-only entries).
void RefreshTimes(TFileArray &entries);

} // namespace spotrel
