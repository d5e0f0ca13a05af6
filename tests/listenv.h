// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

// What the list readers are handed in tests that need no fade types of their own:
// the default type alone, and no time-table root unless one is given.

#include "playlists/fadetypes.h"
#include "foundations/timetext.h"
#include "playlists/fileitem.h"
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

// A list entry as a reader makes it, with a path, a title and a play time.
inline spotrel::TFileItem Entry(const QString &path, const QString &title = {}, double seconds = 0)
{
    spotrel::TFileItem e;
    spotrel::InitFileItem(e);
    e.Path = path;
    e.Title = title;
    e.Time = spotrel::FromSeconds(seconds);
    return e;
}
