// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

// What the list readers are handed in tests that need no fade types of their own:
// the default type alone, and no time-table root unless one is given.

#include "playlists/fadetypes.h"
#include "playlists/playlist.h"

inline const spotrel::TFileArray &PlainFadeTypes()
{
    static const spotrel::TFileArray types = spotrel::DefaultFadeTypes();
    return types;
}

inline spotrel::TPlayListEnv ListEnv(const QString &timeTableRoot = {})
{
    return spotrel::TPlayListEnv{PlainFadeTypes(), timeTableRoot};
}
