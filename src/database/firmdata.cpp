// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "database/firmdata.h"

#include "database/folders.h"
#include "foundations/linefile.h"
#include "foundations/settingsstore.h"
#include "foundations/translation.h"

#include <QDir>
#include <QFileInfo>

namespace spotrel {

namespace {

// The 255-character cap is applied only when reading; SaveFirm writes a field at whatever length
// it has.
constexpr int kFirmTextWidth = 255;
// Must equal the entries of FirmKeys and of the pointer array in FirmField, which are 16 each and
// paired by position.
constexpr int kFirmFieldCount = 16;

QString FirmHeader()
{
    return QStringLiteral("[Firm Information]");
}

// Control characters cannot be typed into the fields; in a file they are damage,
// and written back they would break the line layout.
QString Printable(const QString &text, bool *changed)
{
    // Sets the flag only when the text had to be changed, so callers must start it at false.
    if (IsOneLineValue(text))
        return text;
    *changed = true;
    return OneLineValue(text);
}

} // namespace

const QStringList &FirmKeys()
{
    static const QStringList keys = {
        QStringLiteral("Firm"),    QStringLiteral("Radio"),     QStringLiteral("Adress"),
        QStringLiteral("Phone"),   QStringLiteral("Email"),     QStringLiteral("Chief"),
        QStringLiteral("Accountant"), QStringLiteral("Cashier"), QStringLiteral("Bank"),
        QStringLiteral("INN"),     QStringLiteral("OKPO"),      QStringLiteral("OKONH"),
        QStringLiteral("Account"), QStringLiteral("BIK"),       QStringLiteral("C_Account"),
        QStringLiteral("Logo"),
    };
    return keys;
}

QString &FirmField(TFirmRec &firm, int index)
{
    // The pointers follow the order of FirmKeys, so index k pairs key k with its member; an index
    // outside 0 … 15 fails the assertion in debug builds.
    QString *fields[kFirmFieldCount] = {
        &firm.Firm, &firm.Radio, &firm.Adress, &firm.Phone, &firm.Email, &firm.Chief,
        &firm.Accountant, &firm.Cashier, &firm.Bank, &firm.INN, &firm.OKPO, &firm.OKONH,
        &firm.Account, &firm.BIK, &firm.C_Account, &firm.Logo,
    };
    Q_ASSERT(index >= 0 && index < kFirmFieldCount);
    return *fields[index];
}

const QString &FirmField(const TFirmRec &firm, int index)
{
    // The const_cast only lets the shared lookup run; the reference goes back out as const.
    return FirmField(const_cast<TFirmRec &>(firm), index);
}

TFirmRec LoadFirm(const QString &file, QStringList *problems, bool *unreadable)
{
    TFirmRec firm;
    TSPStringList lines;
    if (unreadable)
        *unreadable = false;
    // Reading fails for a missing file too; only a file that exists is flagged as unreadable.
    if (!ReadLinesIfExists(file, &lines, problems)) {
        // Something that exists but cannot be read must not be replaced at closing.
        if (unreadable && QFileInfo::exists(file))
            *unreadable = true;
        return firm;
    }
    const QStringList &keys = FirmKeys();
    // Lines without "=", the section header among them, are skipped, and no section is checked, so
    // a key counts wherever it stands. Problems name lines counted from 1.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        if (!line.contains(u'='))
            continue;
        const NameValue nv = SplitNameValue(line);
        for (int k = 0; k < kFirmFieldCount; ++k) {
            if (nv.name.compare(keys.at(k), Qt::CaseInsensitive) != 0)
                continue;
            bool damaged = false;
            // Trimmed again: a removed control character or the cut may leave an
            // outer blank that the next read would drop, changing the value.
            QString value = Printable(nv.value, &damaged).left(kFirmTextWidth).trimmed();
            if (damaged && problems)
                problems->append(LineProblemText(file, i + 1, Translate(u"управляющие символы удалены")));
            // A key given twice keeps the value of its last line.
            FirmField(firm, k) = value;
            break;
        }
    }
    return firm;
}

namespace {

TSPStringList FirmLines(const TFirmRec &firm)
{
    // The header comes first, then all 16 keys in FirmKeys order, empty ones included. Values are
    // made one-line but neither cut nor trimmed, and the damage flag is not used here.
    TSPStringList lines{FirmHeader()};
    const QStringList &keys = FirmKeys();
    for (int k = 0; k < kFirmFieldCount; ++k) {
        bool damaged = false;
        lines.append(keys.at(k) + u'=' + Printable(FirmField(firm, k), &damaged));
    }
    return lines;
}

} // namespace

// The same lines that SaveFirm writes, returned as bytes.
QByteArray FirmToBytes(const TFirmRec &firm)
{
    return FirmLines(firm).ToBytes();
}

bool SaveFirm(const QString &file, const TFirmRec &firm, QString *error)
{
    return SaveEnsuringFolder(FirmLines(firm), file, error);
}

TFirmRec LoadFirmData(const TSettingsFiles &files, QStringList *problems, bool *unreadable)
{
    return LoadFirm(files.MyFirm, problems, unreadable);
}

bool SaveFirmData(const TSettingsFiles &files, const TFirmRec &firm, QString *error)
{
    return SaveFirm(files.MyFirm, firm, error);
}

} // namespace spotrel
