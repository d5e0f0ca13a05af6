// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
// The card reader over arbitrary bytes: header only and whole. Whatever it
// accepts it accepts the same with LF line ends, and the writer must turn it
// into a file the reader accepts again.
#include "database/cardfile.h"
#include "database/referencelists.h"

#include <cstdint>
#include <cstdlib>

using namespace spotrel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString file = QStringLiteral("/fuzz/Ads/spot.card");
    TReferenceLists lists;
    const TCardEnv env {QStringLiteral("/fuzz/Ads/"), &lists};

    TCardRec header;
    ParseCard(bytes, file, header, env, true);

    TCardRec card;
    QString error;
    if (!ParseCard(bytes, file, card, env, false, &error)) {
        if (error.isEmpty())
            std::abort(); // a refused card always says why
        return 0;
    }
    // The written form takes a shorter way through the reader than any other;
    // the same text with LF line ends takes the general one and must agree.
    QByteArray general = bytes.toByteArray();
    general.replace("\r\n", "\n");
    TCardRec viaGeneral;
    if (!ParseCard(general, file, viaGeneral, env, false, &error) || viaGeneral.MaskTimes != card.MaskTimes
        || CardStart(viaGeneral) != CardStart(card) || CardStop(viaGeneral) != CardStop(card))
        std::abort();

    const QByteArray written = CardToBytes(file, card);
    TCardRec again;
    if (!ParseCard(written, file, again, env, false, &error))
        std::abort();
    if (again.MaskTimes.size() > card.MaskTimes.size() || again.Description != card.Description
        || again.Priority != card.Priority)
        std::abort();
    return 0;
}
