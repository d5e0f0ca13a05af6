// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
int main()
{
    return 0;
}
