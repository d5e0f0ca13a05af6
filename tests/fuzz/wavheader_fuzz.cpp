// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
// The WAVE header reader on arbitrary bytes, and the duration of what it accepts.
#include "media/wavheader.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView head(reinterpret_cast<const char *>(data), qsizetype(size));
    if (const auto h = spotrel::ReadWavHeader(head)) {
        if (h->Channels < 1 || h->SampleRate < 1 || h->BitsPerSample < 8)
            std::abort();
        for (qint64 fileSize : {qint64(0), qint64(size), qint64(1) << 40}) {
            const double seconds = spotrel::WavSeconds(*h, fileSize);
            if (!std::isfinite(seconds) || seconds < 0)
                std::abort();
        }
    }
    return 0;
}
