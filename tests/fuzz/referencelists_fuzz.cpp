// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
// The reference lists, the preset times and the firm data on one arbitrary
// file: each reader ends, and what it read is written and read back to as many
// entries that are written again byte for byte (the firm to the same fields).
#include "database/firmdata.h"
#include "database/referencelists.h"
#include "fuzzfile.h"

#include <cstdint>
#include <cstdlib>

using namespace spotrel;

namespace {

template <typename List>
void RoundTrip(List (*load)(const QString &, QStringList *), QByteArray (*toBytes)(const List &), const QString &file)
{
    const List first = load(file, nullptr);
    const QByteArray bytes = toBytes(first);
    const QString copy = fuzz::PutInput(QStringLiteral("Copy.ini"), reinterpret_cast<const uint8_t *>(bytes.constData()),
                                        size_t(bytes.size()));
    const List back = load(copy, nullptr);
    if (back.size() != first.size()) {
        qWarning("%lld entries read back as %lld", qint64(first.size()), qint64(back.size()));
        std::abort();
    }
    if (toBytes(back) != bytes) {
        qWarning("written again differently:\n%s\n---\n%s", bytes.toPercentEncoding(" =\r\n").constData(),
                 toBytes(back).toPercentEncoding(" =\r\n").constData());
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString file = fuzz::PutInput(QStringLiteral("List.ini"), data, size);
    RoundTrip(&LoadSections, &SectionsToBytes, file);
    RoundTrip(&LoadGroups, &GroupsToBytes, file);
    RoundTrip(&LoadPriorities, &PrioritiesToBytes, file);
    RoundTrip(&LoadManagers, &ManagersToBytes, file);
    RoundTrip(&LoadContrAgents, &ContrAgentsToBytes, file);
    RoundTrip(&LoadPrices, &PricesToBytes, file);
    RoundTrip(&LoadTemplets, &TempletsToBytes, file);
    LoadPresetTimes(file, true);
    LoadPresetTimes(file, false);

    const TFirmRec firm = LoadFirm(file);
    const QByteArray bytes = FirmToBytes(firm);
    const QString copy = fuzz::PutInput(QStringLiteral("Firm.ini"), reinterpret_cast<const uint8_t *>(bytes.constData()),
                                        size_t(bytes.size()));
    const TFirmRec back = LoadFirm(copy);
    for (int i = 0; i < FirmKeys().size(); ++i)
        if (FirmField(back, i) != FirmField(firm, i)) {
            qWarning("firm %s: \"%s\" read back as \"%s\"", qPrintable(FirmKeys().at(i)), qPrintable(FirmField(firm, i)),
                     qPrintable(FirmField(back, i)));
            std::abort();
        }
    return 0;
}
