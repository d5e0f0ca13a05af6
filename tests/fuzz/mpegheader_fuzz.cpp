// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
// The MPEG stream reader on an arbitrary file image: tags, frame search,
// VBR headers and the duration must stay in bounds and finite.
#include "media/mpegheader.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView file(reinterpret_cast<const char *>(data), qsizetype(size));
    const spotrel::TMpegAudio audio = spotrel::ReadMpegAudio(file);
    const double seconds = spotrel::MpegSeconds(audio);
    if (!std::isfinite(seconds) || seconds < 0)
        std::abort();
    if (audio.Frame && (audio.FrameOffset < 0 || audio.FrameOffset > spotrel::kMpegScanBytes))
        std::abort();
    spotrel::DecodeMpegFrame(file);
    spotrel::Id3v2TagSize(file);
    return 0;
}
