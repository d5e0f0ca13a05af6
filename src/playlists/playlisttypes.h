// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include "foundations/valueformat.h"

#include <QString>

namespace spotrel {

/// The player's list types. A list type is one byte; the functions below look only
/// at its low seven bits, and any code outside 0..7 behaves as ltFile.
enum TListType : quint8 {
    ltNone = 0,
    ltFile = 1,
    ltMus = 2,
    ltPrg = 3,
    ltJin = 4,
    ltNews = 5,
    ltHot = 6,
    ltSrc = 7,
};

/// The key text a playlist stores: "File" (also for 0 and unknown codes), "Mus",
/// "Prg", "Jin", "News", "Hot", "Src".
QString ListTypeName(quint8 code);
/// The translated caption looked up by the key text; empty for ltNone.
QString ListTypeCaption(quint8 code);
/// ".fpl", ".mpl", ".ppl", ".jpl", ".npl", ".hpl", ".spl" (with the dot).
QString ListTypeExt(quint8 code);
/// The background of a list of this type, 0x00BBGGRR; ltNone has the system's
/// button-face colour (a system colour, see IsSystemColor).
TColor ListTypeColor(quint8 code, bool strong);
/// The code of a stored key text, ignoring case; also the digits of the older
/// format ("0" File, "1" Mus, "2" Jin, "3" Src, "4" Hot); anything else ltFile.
quint8 ListTypeFromText(QStringView text);

/// The system colour value of the button face (clBtnFace).
inline constexpr TColor kButtonFaceColor = 0xFF00000Fu;

/// The type box of the playlist dialog offers codes 1..6; its text for @p code,
/// empty outside them.
QString ListTypeDialogText(quint8 code);
/// The code the type box shows for a record: 0 and codes above 6 show as ltFile.
quint8 ListTypeForDialog(quint8 code);

/// Texts of the start modes 0..4 and stop modes 0..3; empty outside them.
QString StartModeText(int mode);
QString StopModeText(int mode);

} // namespace spotrel
