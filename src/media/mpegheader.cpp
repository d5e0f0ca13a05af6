// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "media/mpegheader.h"

#include <QtEndian>

#include <algorithm>

namespace spotrel {
namespace {

// kbit/s by bit-rate index 1..14; [0] MPEG-1 Layer I..III, [1] MPEG-2/2.5 Layer I, II/III.
constexpr int kMpeg1Rates[3][15] = {
    {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
    {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},
};
constexpr int kMpeg2Rates[2][15] = {
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
};
constexpr int kSampleRates[3][3] = {
    {44100, 48000, 32000}, // MPEG-1
    {22050, 24000, 16000}, // MPEG-2
    {11025, 12000, 8000},  // MPEG-2.5
};

constexpr int kId3v2HeaderSize = 10;
constexpr int kId3v1Size = 128;
constexpr qint64 kFirstRead = 4096;
constexpr int kMinKbps = 8;
constexpr int kMaxKbps = 448;
constexpr double kMinSeconds = 0.1;

bool SameStream(const TMpegFrame &a, const TMpegFrame &b)
{
    return a.Version == b.Version && a.Layer == b.Layer && a.SampleRate == b.SampleRate;
}

/// Where the Xing/Info tag sits: after the side information of a Layer III frame.
int XingOffset(const TMpegFrame &f)
{
    const int side = f.Version == TMpegFrame::Mpeg1 ? (f.Mono ? 17 : 32) : (f.Mono ? 9 : 17);
    return 4 + side;
}

/// The frame count of a Xing/Info or VBRI header inside @p frame (the frame's bytes).
quint32 VbrFrameCount(const TMpegFrame &f, QByteArrayView frame)
{
    const auto u32 = [&](qsizetype at) { return qFromBigEndian<quint32>(frame.data() + at); };
    // Some encoders count the CRC before the side information, most do not.
    for (int at : {XingOffset(f), XingOffset(f) + (f.Crc ? 2 : 0)}) {
        if (at + 12 > frame.size())
            continue;
        const QByteArrayView id = frame.sliced(at, 4);
        if ((id == "Xing" || id == "Info") && (u32(at + 4) & 1u))
            return u32(at + 8);
    }
    // VBRI: id, version, delay, quality (2 bytes each), byte count, frame count.
    constexpr int kVbri = 4 + 32;
    if (kVbri + 18 <= frame.size() && frame.sliced(kVbri, 4) == "VBRI")
        return u32(kVbri + 14);
    return 0;
}

} // namespace

std::optional<TMpegFrame> DecodeMpegFrame(QByteArrayView bytes)
{
    if (bytes.size() < 4)
        return std::nullopt;
    const quint32 h = qFromBigEndian<quint32>(bytes.data());
    if ((h & 0xFFE00000u) != 0xFFE00000u)
        return std::nullopt;
    const int versionBits = (h >> 19) & 3;
    const int layerBits = (h >> 17) & 3;
    const int rateIndex = (h >> 12) & 15;
    const int sampleIndex = (h >> 10) & 3;
    if (versionBits == 1 || layerBits == 0 || rateIndex == 0 || rateIndex == 15 || sampleIndex == 3
        || (h & 3) == 2)
        return std::nullopt;

    TMpegFrame f;
    f.Version = versionBits == 3 ? TMpegFrame::Mpeg1 : versionBits == 2 ? TMpegFrame::Mpeg2 : TMpegFrame::Mpeg25;
    f.Layer = 4 - layerBits;
    f.Crc = ((h >> 16) & 1) == 0;
    f.Padding = (h >> 9) & 1;
    f.Mono = ((h >> 6) & 3) == 3;
    f.SampleRate = kSampleRates[f.Version][sampleIndex];
    const bool mpeg1 = f.Version == TMpegFrame::Mpeg1;
    f.BitRateKbps = mpeg1 ? kMpeg1Rates[f.Layer - 1][rateIndex] : kMpeg2Rates[f.Layer == 1 ? 0 : 1][rateIndex];

    const int bps = f.BitRateKbps * 1000;
    if (f.Layer == 1) {
        f.SamplesPerFrame = 384;
        f.FrameBytes = (12 * bps / f.SampleRate + (f.Padding ? 1 : 0)) * 4;
    } else {
        f.SamplesPerFrame = (f.Layer == 3 && !mpeg1) ? 576 : 1152;
        f.FrameBytes = f.SamplesPerFrame / 8 * bps / f.SampleRate + (f.Padding ? 1 : 0);
    }
    return f;
}

qint64 Id3v2TagSize(QByteArrayView head)
{
    if (head.size() < kId3v2HeaderSize || head.first(3) != "ID3")
        return 0;
    const auto b = [&](int i) { return quint8(head[i]); };
    if (b(3) == 0xFF || b(4) == 0xFF)
        return 0;
    qint64 size = 0;
    for (int i = 6; i < 10; ++i) {
        if (b(i) & 0x80) // not a syncsafe integer: no tag header
            return 0;
        size = (size << 7) | b(i);
    }
    const bool footer = b(3) >= 4 && (b(5) & 0x10);
    return kId3v2HeaderSize + size + (footer ? kId3v2HeaderSize : 0);
}

TMpegAudio ReadMpegAudio(qint64 fileSize, const TReadAt &readAt)
{
    TMpegAudio a;
    a.FileSize = std::max<qint64>(fileSize, 0);
    if (a.FileSize == 0)
        return a;
    a.Id3v2Size = Id3v2TagSize(readAt(0, kId3v2HeaderSize));
    if (a.FileSize >= kId3v1Size)
        a.HasId3v1 = readAt(a.FileSize - kId3v1Size, 3) == "TAG";

    // The stream lies between the tags; a tag size that points past the end
    // leaves no stream at all.
    const qint64 start = a.Id3v2Size;
    const qint64 end = a.FileSize - (a.HasId3v1 ? kId3v1Size : 0);
    if (start >= end)
        return a;
    const qint64 available = end - start;

    QByteArray buf;
    // Makes the first n bytes of the stream available, as far as there are
    // any, reading ahead in growing steps up to the end of the scan range.
    const auto ensure = [&](qint64 n) {
        n = std::min(n, available);
        if (buf.size() < n) {
            const qint64 ahead = std::min<qint64>(buf.size() * 2 + kFirstRead, kMpegScanBytes + kFirstRead);
            const qint64 want = std::min(available, std::max(n, ahead)) - buf.size();
            const QByteArray more = readAt(start + buf.size(), want);
            buf.append(more.first(std::min<qsizetype>(more.size(), qsizetype(want))));
        }
        return buf.size() >= n;
    };

    const qint64 lastCandidate = std::min(kMpegScanBytes, available - 4);
    ensure(kFirstRead);
    for (qint64 at = 0; at <= lastCandidate; ++at) {
        if (!ensure(at + 4))
            break;
        if (quint8(buf[at]) != 0xFF || (quint8(buf[at + 1]) & 0xE0) != 0xE0)
            continue;
        const auto frame = DecodeMpegFrame(QByteArrayView(buf).sliced(at, 4));
        if (!frame)
            continue;
        const qint64 next = at + frame->FrameBytes;
        bool confirmed = next == available;
        if (!confirmed && next + 4 <= available && ensure(next + 4)) {
            const auto following = DecodeMpegFrame(QByteArrayView(buf).sliced(next, 4));
            confirmed = following && SameStream(*frame, *following);
        }
        if (!confirmed)
            continue;
        a.Frame = frame;
        a.FrameOffset = at;
        ensure(next);
        const qint64 frameBytes = std::min<qint64>(frame->FrameBytes, buf.size() - at);
        a.VbrFrames = VbrFrameCount(*frame, QByteArrayView(buf).sliced(at, frameBytes));
        // A count the bytes cannot hold (each frame has at least its 4-byte
        // header) is damage, not a frame count.
        if (qint64(a.VbrFrames) * 4 > available)
            a.VbrFrames = 0;
        break;
    }
    return a;
}

TMpegAudio ReadMpegAudio(QByteArrayView file)
{
    return ReadMpegAudio(file.size(), [file](qint64 offset, qint64 length) {
        if (offset < 0 || offset >= file.size() || length <= 0)
            return QByteArray();
        return file.sliced(offset, std::min<qint64>(length, file.size() - offset)).toByteArray();
    });
}

double MpegSeconds(const TMpegAudio &a)
{
    if (!a.Frame)
        return 0;
    const TMpegFrame &f = *a.Frame;
    if (f.BitRateKbps < kMinKbps || f.BitRateKbps > kMaxKbps)
        return 0;
    double seconds = 0;
    if (a.VbrFrames > 0) {
        seconds = double(a.VbrFrames) * f.SamplesPerFrame / f.SampleRate;
    } else {
        const qint64 audioBytes = a.FileSize - a.Id3v2Size - (a.HasId3v1 ? kId3v1Size : 0) - a.FrameOffset;
        seconds = double(audioBytes) / f.BitRateKbps / 1000.0 * 8.0;
    }
    return seconds >= kMinSeconds ? seconds : 0;
}

} // namespace spotrel
