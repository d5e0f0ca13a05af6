// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

class QMenuBar;

namespace spotrel {

/// Gives the main menu's menus and commands their object names, by which the
/// translation file addresses them ("Spotrel.ExitItem.Caption"). Commands that
/// already have a name keep it.
void NameMenuCommands(QMenuBar *bar);

} // namespace spotrel
