// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include <QIcon>

namespace spotrel {

/// The picture of a spot's place in the break, by picture index 0 … 4 (the
/// place -1 … 3 plus one): a block between its two jingles, and a dot where
/// the spot goes. The card list, the card editor's position list and its air
/// time list all show these.
QIcon PositionPicture(int picture);

} // namespace spotrel
