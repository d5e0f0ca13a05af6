// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <functional>
#include <optional>

namespace spotrel {

/// One decoded MPEG audio frame header (ISO/IEC 11172-3, 13818-3 and the
/// MPEG 2.5 extension).
struct TMpegFrame
{
    enum TVersion { Mpeg1, Mpeg2, Mpeg25 };
    TVersion Version = Mpeg1;
    int Layer = 0;            // 1..3
    int BitRateKbps = 0;      // 8..448; free-format frames are not decoded
    int SampleRate = 0;       // Hz
    bool Padding = false;
    bool Crc = false;         // a 16-bit CRC follows the header
    bool Mono = false;
    int FrameBytes = 0;       // header included
    int SamplesPerFrame = 0;  // 384, 1152 or 576
};

/// Decodes the four header bytes at the start of @p bytes. nullopt for a
/// missing sync word, reserved version, layer, sample rate or emphasis, and
/// for the free-format and invalid bit-rate indexes.
std::optional<TMpegFrame> DecodeMpegFrame(QByteArrayView bytes);

/// Size of the ID3v2 tag at the start of @p head (header and footer
/// included), 0 when @p head does not start with a well-formed tag header.
/// The size may point past the end of the file; the caller decides.
qint64 Id3v2TagSize(QByteArrayView head);

/// What the play time needs from an MP3 file.
struct TMpegAudio
{
    qint64 FileSize = 0;
    qint64 Id3v2Size = 0;
    bool HasId3v1 = false;
    /// The first frame, counted from the end of the ID3v2 tag.
    qint64 FrameOffset = 0;
    std::optional<TMpegFrame> Frame;
    /// The frame count of a Xing, Info or VBRI header in the first frame; 0 for none.
    quint32 VbrFrames = 0;
};

/// Reads @p length bytes at @p offset of the file; fewer at its end.
using TReadAt = std::function<QByteArray(qint64 offset, qint64 length)>;

/// How far after the ID3v2 tag the first frame is looked for. Beyond that the
/// file is not taken for an MPEG stream.
inline constexpr qint64 kMpegScanBytes = 64 * 1024;

/// Reads the start of the stream (the ID3v2 header, the first frames) and the
/// last 128 bytes through @p readAt; never the whole file. A frame counts as
/// the first one only when the next frame header follows where its length
/// says, with the same version, layer and rate (or the stream ends there), so
/// a stray sync pattern in leading junk is not taken for audio.
TMpegAudio ReadMpegAudio(qint64 fileSize, const TReadAt &readAt);
/// The same over a whole file image held in memory.
TMpegAudio ReadMpegAudio(QByteArrayView file);

/// The play time in seconds: from the VBR frame count when there is one,
/// otherwise from the bytes of the stream and the first frame's bit rate.
/// 0 when no frame was found, the bit rate lies outside 8..448 kbit/s or the
/// result is under 0.1 s.
double MpegSeconds(const TMpegAudio &audio);

} // namespace spotrel
