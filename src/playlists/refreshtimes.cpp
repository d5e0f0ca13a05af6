// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "playlists/refreshtimes.h"

#include "media/playtime.h"

namespace spotrel {

void RefreshTimes(TFileArray &entries)
{
    for (TFileItem &e : entries)
        e.Time = PlayTimeSafe(e.Path);
}

} // namespace spotrel
