// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "media/wavheader.h"

#include <QtEndian>

namespace spotrel {
namespace {

// WavSeconds subtracts this fixed size whatever the real chunk layout is, so bytes of extra chunks
// before "data" are counted as samples.
constexpr qint64 kCanonicalHeaderSize = 44;
constexpr int kMaxChannels = 32;
constexpr int kMinRate = 1000;
constexpr int kMaxRate = 768000;

constexpr quint16 kPcm = 1;
constexpr quint16 kFloat = 3;
constexpr quint16 kALaw = 6;
constexpr quint16 kMuLaw = 7;
constexpr quint16 kExtensible = 0xFFFE;

// No bounds check here: callers must make sure two bytes (four for U32) exist at @p at.
quint16 U16(QByteArrayView b, qsizetype at)
{
    return qFromLittleEndian<quint16>(b.data() + at);
}

quint32 U32(QByteArrayView b, qsizetype at)
{
    return qFromLittleEndian<quint32>(b.data() + at);
}

// Only formats whose length follows from the byte count pass; every other tag, including an
// unknown extensible sub-format, is rejected.
bool SampleSizeFits(quint16 tag, int bits)
{
    switch (tag) {
    case kPcm:
        return bits == 8 || bits == 16 || bits == 24 || bits == 32;
    case kFloat:
        return bits == 32 || bits == 64;
    case kALaw:
    case kMuLaw:
        return bits == 8;
    default:
        return false;
    }
}

} // namespace

std::optional<TWavHeader> ReadWavHeader(QByteArrayView head)
{
    // Capping the view keeps a caller that passes more bytes from widening the chunk search.
    head = head.first(std::min(head.size(), kWavHeadBytes));
    if (head.size() < 12 || head.first(4) != "RIFF" || head.sliced(8, 4) != "WAVE")
        return std::nullopt;

    // Walk the chunks up to "fmt "; the declared RIFF size is not trusted,
    // streamed recordings often leave it 0 or wrong.
    qsizetype at = 12;
    while (at + 8 <= head.size()) {
        const QByteArrayView id = head.sliced(at, 4);
        const quint32 size = U32(head, at + 4);
        if (id != "fmt ") {
            // Chunks are word-aligned; a size that runs past the head ends the search.
            const qint64 next = qint64(at) + 8 + size + (size & 1);
            if (next > head.size())
                return std::nullopt;
            at = qsizetype(next);
            continue;
        }
        // Fewer than 16 bytes cannot hold the fields up to BitsPerSample at offset 14 of the chunk
        // body.
        if (size < 16 || at + 8 + 16 > head.size())
            return std::nullopt;
        const qsizetype f = at + 8;
        TWavHeader h;
        h.FormatTag = U16(head, f);
        h.Channels = U16(head, f + 2);
        const quint32 rate = U32(head, f + 4);
        const quint16 blockAlign = U16(head, f + 12);
        h.BitsPerSample = U16(head, f + 14);

        quint16 sampleFormat = h.FormatTag;
        if (h.FormatTag == kExtensible) {
            // The sub-format GUID starts at byte 24 of the extended format; its
            // first two bytes are the plain format tag.
            if (size < 40 || f + 26 > head.size())
                return std::nullopt;
            sampleFormat = U16(head, f + 24);
        }
        if (!SampleSizeFits(sampleFormat, h.BitsPerSample))
            return std::nullopt;
        if (h.Channels < 1 || h.Channels > kMaxChannels)
            return std::nullopt;
        if (rate < quint32(kMinRate) || rate > quint32(kMaxRate))
            return std::nullopt;
        h.SampleRate = int(rate);
        // The block must be exactly one frame of whole bytes: 2 channels of 16 bits need 4.
        if (blockAlign != h.Channels * h.BitsPerSample / 8)
            return std::nullopt;
        return h;
    }
    return std::nullopt;
}

double WavSeconds(const TWavHeader &h, qint64 fileSize)
{
    const double bitsPerSecond = double(h.SampleRate) * h.BitsPerSample * h.Channels;
    if (bitsPerSecond <= 0 || fileSize <= kCanonicalHeaderSize)
        return 0;
    // Example: 8000 Hz mono 8-bit with 8044 bytes gives 8000 * 8 / 64000 = 1 s.
    return double(fileSize - kCanonicalHeaderSize) * 8.0 / bitsPerSecond;
}

QByteArray MonoPcm8Wav(const QByteArray &samples, quint32 sampleRate)
{
    QByteArray wav;
    wav.reserve(44 + samples.size());
    const auto u32 = [&wav](quint32 v) {
        char c[4];
        qToLittleEndian(v, c);
        wav.append(c, 4);
    };
    const auto u16 = [&wav](quint16 v) {
        char c[2];
        qToLittleEndian(v, c);
        wav.append(c, 2);
    };
    const auto size = quint32(samples.size());
    wav.append("RIFF");
    // The RIFF size is everything after this field: 4 for "WAVE", 24 for the fmt chunk and 8 for
    // the data chunk header, plus the samples.
    u32(36 + size);
    wav.append("WAVEfmt ");
    u32(16);
    u16(1); // PCM
    u16(1); // mono
    u32(sampleRate);
    // With one byte per frame, bytes per second equal the sample rate.
    u32(sampleRate); // bytes per second
    u16(1);          // block align
    u16(8);          // bits per sample
    wav.append("data");
    u32(size);
    wav.append(samples);
    return wav;
}

} // namespace spotrel
