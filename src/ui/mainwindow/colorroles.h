// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

// The proxy is shared by every window now; this name stays for the main window's files.
#include "ui/common/colorroles.h"
