// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include <QString>
#include <QStringList>

namespace spotrel {

struct TSettingsFiles;

/// The station's own details ("MyFirm.ini"), sixteen texts of at most 255 characters.
struct TFirmRec
{
    QString Firm;       // firm name
    QString Radio;      // station name, also in the main window's title
    QString Adress;     // firm address
    QString Phone;
    QString Email;
    QString Chief;      // director
    QString Accountant; // chief accountant
    QString Cashier;
    QString Bank;
    QString INN;
    QString OKPO;
    QString OKONH;
    QString Account;    // settlement account
    QString BIK;
    QString C_Account;  // correspondent account
    QString Logo;       // path of the logo bitmap, kept as entered
};

/// The keys in the order they are written ("Firm" … "Logo").
const QStringList &FirmKeys();
/// The field of @p firm stored under key @p index of FirmKeys().
QString &FirmField(TFirmRec &firm, int index);
const QString &FirmField(const TFirmRec &firm, int index);

/// Reads the firm data; the keys count on any line, ignoring letter case. A missing
/// file gives empty data; a file that exists but cannot be read gives empty data
/// too, and sets @p unreadable.
TFirmRec LoadFirm(const QString &file, QStringList *problems = nullptr, bool *unreadable = nullptr);
bool SaveFirm(const QString &file, const TFirmRec &firm, QString *error = nullptr);
QByteArray FirmToBytes(const TFirmRec &firm);

/// The same on the settings file "MyFirm.ini".
TFirmRec LoadFirmData(const TSettingsFiles &files, QStringList *problems = nullptr, bool *unreadable = nullptr);
bool SaveFirmData(const TSettingsFiles &files, const TFirmRec &firm, QString *error = nullptr);

} // namespace spotrel
