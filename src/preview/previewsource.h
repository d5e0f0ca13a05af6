// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include "preview/audiodecoder.h"
#include "preview/envelope.h"

#include <QString>

#include <vector>

namespace spotrel {

/// One file as the preview plays it: decoded audio with the entry's envelope
/// applied frame by frame, silence after the audio up to the computed end, and
/// nothing after that. Works into plain buffers, so it runs without a sound card.
class TPreviewSource
{
public:
    static constexpr int kRate = TAudioDecoder::kRate;
    static constexpr int kChannels = TAudioDecoder::kChannels;

    /// Opens @p path; empty on success, else the message for the user.
    QString Open(const QString &path);
    void Close();
    bool IsOpen() const { return m_decoder.IsOpen(); }
    /// The file's play time (ms), as file lists measure it.
    qint64 FileLength() const { return m_fileLength; }

    /// Takes the settings and positions the source at @p fromMs (clamped to
    /// 0..end); a fresh envelope is built and any forced fade is forgotten.
    void Start(const TFileSettings &settings, qint64 fromMs);
    /// Moves to @p ms (clamped to 0..end), keeping the envelope.
    void Seek(qint64 ms);
    /// Bends the envelope into the forced fade at @p positionMs; false when one runs.
    bool StopWithFade(const TFileSettings &settings, qint64 positionMs);
    bool Fading() const { return m_fading; }

    /// Where playback stops (ms): the length the engine reports once playing.
    qint64 End() const { return m_end; }
    const TPlayPositions &Positions() const { return m_positions; }
    const TMarkList &Envelope() const { return m_envelope; }
    /// The position (ms) of the next frame Read gives.
    qint64 CursorMs() const { return (m_cursor * 1000 + kRate / 2) / kRate; }
    bool AtEnd() const { return m_cursor >= EndFrame(); }

    /// Appends up to @p frames interleaved frames to @p out; 0 once the end is reached.
    qint64 Read(std::vector<float> &out, qint64 frames);

private:
    qint64 EndFrame() const { return m_end * kRate / 1000; }

    TAudioDecoder m_decoder;
    qint64 m_fileLength = 0;
    TDSFileProp m_prop;
    TPlayPositions m_positions;
    TMarkList m_envelope;
    qint64 m_end = 0;
    qint64 m_cursor = 0; // output frames from the file's start
    bool m_fading = false;
    bool m_audioEnded = false;
};

} // namespace spotrel
