// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "playlists/fadetypes.h"

namespace spotrel {

TFileArray &DefFades()
{
    static TFileArray list;
    if (list.isEmpty()) {
        TFileItem first;
        InitFileItem(first);
        list.append(first);
    }
    return list;
}
void ResetDefFades() { DefFades().clear(); DefFades(); }
bool LoadFadeTypes(const QString &, QString *) { return true; }
bool SaveFadeTypes(const QString &, QString *) { return true; }
bool ParseFadeTypes(const TSPStringList &, const QString &, TFileArray &, QString *) { return true; }
TSPStringList FadeTypesLines(const TFileArray &) { return {}; }
int FindFadeType(QStringView) { return 0; }
void ApplyFadeType(TFileItem &, QStringView, bool) {}

} // namespace spotrel
