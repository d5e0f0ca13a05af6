// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include "preview/previewsource.h"

#include <QAudioDevice>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>

class QAudioSink;
class QIODevice;

namespace spotrel {

class TPcmStream;

/// The preview's playout engine: one file through the sound output, the entry's
/// envelope applied in the samples, the position following the output.
class TDSPlayer : public QObject
{
    Q_OBJECT

public:
    explicit TDSPlayer(QObject *parent = nullptr);
    ~TDSPlayer() override;

    /// The system's sound outputs, in its order.
    int DeviceCount() const { return int(m_devices.size()); }
    QString DeviceName(int index) const;
    /// Takes effect at the next play; an index outside the list is ignored.
    void SelectDevice(int index);
    int Device() const { return m_device; }

    /// Opens @p path; empty on success, else the message for the user.
    QString Open(const QString &path);
    bool IsOpen() const { return m_source.IsOpen(); }
    /// Plays from the fade-in start of @p settings.
    void Play(const TFileSettings &settings);
    /// Plays from @p fromMs (clamped to 0..end).
    void PlayFrom(const TFileSettings &settings, qint64 fromMs);
    void Seek(qint64 ms);
    void Stop();
    void StopWithFade(const TFileSettings &settings);

    bool IsPlaying() const { return m_playing; }
    qint64 Position() const;
    /// The end of playback once a file plays, the file's play time before.
    qint64 Length() const;
    /// The file's own play time (ms).
    qint64 FileLength() const { return m_source.FileLength(); }
    /// The PCM the output is fed with (for the position's arithmetic and tests).
    const TPreviewSource &Source() const { return m_source; }

signals:
    /// Playback ended: the end of the file, Stop, or the end of a forced fade.
    void Stopped();

private:
    void StartOutput(qint64 fromMs);
    void StopOutput();
    void Tick();

    QList<QAudioDevice> m_devices;
    int m_device = 0;
    TPreviewSource m_source;
    QAudioSink *m_sink = nullptr;
    TPcmStream *m_stream = nullptr;
    QTimer m_timer;
    QElapsedTimer m_clock; // since the last start or seek
    qint64 m_basePos = 0;
    qint64 m_lastProcessedUs = -1;
    qint64 m_position = 0;
    bool m_playing = false;
};

} // namespace spotrel
