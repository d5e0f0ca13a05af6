// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "preview/previewsource.h"

#include "foundations/translation.h"
#include "media/playtime.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace spotrel {

QString TPreviewSource::Open(const QString &path)
{
    // Close resets all state first, so a failed open leaves nothing of the previous file.
    Close();
    const QFileInfo info(path);
    if (!info.exists())
        return Translate(u"Error.FileNotExist");
    QFile probe(path);
    if (!info.isFile() || info.size() == 0 || !probe.open(QIODevice::ReadOnly))
        return Translate(u"Error.ZeroFileSize");
    probe.close();
    const double seconds = PlayTimeSeconds(path);
    // Seconds are cut to whole ms, and a negative result is taken as 0.
    m_fileLength = std::max<qint64>(qint64(std::trunc(seconds * 1000.0)), 0);
    if (m_fileLength == 0)
        return Translate(u"Error.ZeroFileDuration");
    // A file whose header promises a length but whose body gives no sound.
    std::vector<float> first;
    // Decoding one frame proves the body has sound; the read moves the decoder, so it is rewound
    // to 0 after.
    if (!m_decoder.Open(path) || m_decoder.Read(first, 1) == 0) {
        // On failure the decoder is closed as well, so IsOpen() is false.
        Close();
        return Translate(u"Звуковой файл пуст.");
    }
    m_decoder.Seek(0);
    return {};
}

void TPreviewSource::Close()
{
    m_decoder.Close();
    m_fileLength = 0;
    m_end = 0;
    m_cursor = 0;
    m_fading = false;
    m_envelope.Clear();
}

void TPreviewSource::Start(const TFileSettings &settings, qint64 fromMs)
{
    m_prop = DSFilePropOf(settings);
    m_positions = PlayPositionsOf(m_prop, m_fileLength);
    m_envelope = BuildEnvelope(m_prop, m_positions);
    // m_end must be set before Seek, which clamps to it.
    m_end = m_positions.End;
    m_fading = false;
    Seek(fromMs);
}

void TPreviewSource::Seek(qint64 ms)
{
    ms = std::clamp<qint64>(ms, 0, m_end);
    // 1500 ms at 44100 Hz gives frame 66150.
    const qint64 frame = ms * kRate / 1000;
    // The decoder skips seeking when already at the frame, unless it hit its end, and m_audioEnded
    // is cleared so Read decodes again.
    if (frame != m_decoder.Cursor() || m_audioEnded)
        m_decoder.Seek(frame);
    m_audioEnded = false;
    m_cursor = frame;
}

bool TPreviewSource::StopWithFade(const TFileSettings &settings, qint64 positionMs)
{
    // One forced fade per Start; Start and Close clear m_fading.
    if (m_fading)
        return false;
    m_prop = DSFilePropOf(settings);
    m_end = ApplyForcedFade(m_envelope, m_prop, positionMs, m_end);
    m_fading = true;
    return true;
}

qint64 TPreviewSource::Read(std::vector<float> &out, qint64 frames)
{
    // Read never passes EndFrame: an end of 182000 ms is frame 8026200.
    frames = std::min(frames, EndFrame() - m_cursor);
    if (frames <= 0)
        return 0;
    const size_t first = out.size();
    qint64 decoded = 0;
    if (!m_audioEnded) {
        decoded = m_decoder.Read(out, frames);
        // A short read marks the audio as ended, so later calls stop asking the decoder.
        m_audioEnded = decoded < frames;
    }
    // After the audio: silence up to the end (a pause the mix asks for).
    out.resize(first + size_t(frames) * kChannels, 0.0f);
    ApplyEnvelope(out.data() + first, frames, kChannels, kRate, m_cursor, m_envelope);
    m_cursor += frames;
    return frames;
}

} // namespace spotrel
