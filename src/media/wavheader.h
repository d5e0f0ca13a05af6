// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

namespace spotrel {

/// The format fields of a RIFF WAVE file that the play time needs.
struct TWavHeader
{
    quint16 FormatTag = 0;    // 1 PCM, 3 IEEE float, 6 A-law, 7 mu-law, 0xFFFE extensible
    int Channels = 0;
    int SampleRate = 0;
    int BitsPerSample = 0;
};

/// How many bytes of the file start ReadWavHeader looks at; a "fmt " chunk that
/// starts later (behind a huge "bext" or "JUNK" chunk) is not searched for.
inline constexpr qsizetype kWavHeadBytes = 4096;

/// Reads the format of a WAVE file from the first bytes of the file (up to
/// kWavHeadBytes are used). nullopt when it is no RIFF WAVE file, the format
/// chunk is missing or cut off, or the format is one whose length does not
/// follow from the byte count: compressed formats (ADPCM, MPEG in WAVE, ...),
/// odd sample sizes, a block alignment that disagrees with the sample size,
/// and absurd channel counts or rates. Such files are measured by a decoder.
std::optional<TWavHeader> ReadWavHeader(QByteArrayView head);

/// The play time in seconds of a file of @p fileSize bytes with the format
/// @p h, counting everything after a canonical 44-byte header as samples:
/// (fileSize - 44) * 8 / (rate * bits * channels). 0 when nothing is left.
double WavSeconds(const TWavHeader &h, qint64 fileSize);

/// A canonical 44-byte-header WAVE file of mono 8-bit PCM at @p sampleRate
/// holding @p samples (128 is silence): what the demonstration base and the
/// generated test and benchmark bases play.
QByteArray MonoPcm8Wav(const QByteArray &samples, quint32 sampleRate);

} // namespace spotrel
