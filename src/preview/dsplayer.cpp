// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "preview/dsplayer.h"

#include <QAudioFormat>
#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>

#include <algorithm>
#include <cmath>

namespace spotrel {

/// Feeds the output from the source, 16-bit like the output the files were
/// mastered for; the envelope is already in the samples.
class TPcmStream : public QIODevice
{
public:
    explicit TPcmStream(TPreviewSource &source) : m_source(source) {}
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override
    {
        return m_source.AtEnd() ? QIODevice::bytesAvailable() : 1 << 16;
    }

protected:
    qint64 readData(char *data, qint64 maxlen) override
    {
        const qint64 frameBytes = TPreviewSource::kChannels * qint64(sizeof(qint16));
        const qint64 frames = maxlen / frameBytes;
        m_buffer.clear();
        const qint64 got = m_source.Read(m_buffer, frames);
        auto *out = reinterpret_cast<qint16 *>(data);
        for (size_t i = 0; i < m_buffer.size(); ++i)
            out[i] = qint16(std::lround(std::clamp(m_buffer[i], -1.0f, 1.0f) * 32767.0f));
        return got * frameBytes;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    TPreviewSource &m_source;
    std::vector<float> m_buffer;
};

namespace {
// The engine's tick: the position and the stop at the end.
constexpr int kTickMs = 30;
} // namespace

// The output list is read once here, so device indexes used by DeviceName and SelectDevice refer
// to this snapshot and do not change while the player lives.
TDSPlayer::TDSPlayer(QObject *parent) : QObject(parent), m_devices(QMediaDevices::audioOutputs())
{
    // Every 30 ms Tick refreshes the position and stops playback once it reaches the source's end.
    m_timer.setInterval(kTickMs);
    connect(&m_timer, &QTimer::timeout, this, &TDSPlayer::Tick);
}

TDSPlayer::~TDSPlayer()
{
    StopOutput();
}

QString TDSPlayer::DeviceName(int index) const
{
    if (index < 0 || index >= m_devices.size())
        return {};
    return m_devices.at(index).description();
}

void TDSPlayer::SelectDevice(int index)
{
    if (index >= 0 && index < m_devices.size())
        m_device = index;
}

QString TDSPlayer::Open(const QString &path)
{
    Stop();
    // Playback stops before the source reopens, so no running sink is still pulling samples from
    // the old file.
    return m_source.Open(path);
}

void TDSPlayer::Play(const TFileSettings &settings)
{
    m_source.Start(settings, 0);
    // The source is started at 0 first so that Positions() holds the new settings' fade-in start,
    // then StartOutput seeks there.
    StartOutput(m_source.Positions().Start);
}

void TDSPlayer::PlayFrom(const TFileSettings &settings, qint64 fromMs)
{
    m_source.Start(settings, fromMs);
    StartOutput(fromMs);
}

void TDSPlayer::Seek(qint64 ms)
{
    // A seek while stopped is ignored; it never starts playback.
    if (!m_playing)
        return;
    StartOutput(ms);
}

void TDSPlayer::StartOutput(qint64 fromMs)
{
    // Each start builds a fresh sink and stream, so the old ones go first.
    StopOutput();
    if (!m_source.IsOpen())
        return;
    fromMs = std::clamp<qint64>(fromMs, 0, m_source.End());
    m_source.Seek(fromMs);
    m_basePos = fromMs;
    m_position = fromMs;
    // -1 lets the first positive processedUSecs of the new sink count as progress in Tick.
    m_lastProcessedUs = -1;
    m_clock.start();
    m_playing = true;
    m_timer.start();
    // With no sound outputs the list is empty and no sink is made; playback then runs on m_clock
    // alone, and Tick still stops it at the end.
    if (m_device < m_devices.size()) {
        QAudioFormat format;
        format.setSampleRate(TPreviewSource::kRate);
        format.setChannelCount(TPreviewSource::kChannels);
        format.setSampleFormat(QAudioFormat::Int16);
        m_sink = new QAudioSink(m_devices.at(m_device), format, this);
        // A short buffer keeps a seek or a forced fade close to what is heard.
        m_sink->setBufferSize(TPreviewSource::kRate * TPreviewSource::kChannels * 2 / 10);
        m_stream = new TPcmStream(m_source);
        m_stream->open(QIODevice::ReadOnly);
        m_sink->start(m_stream);
    }
}

void TDSPlayer::StopOutput()
{
    m_timer.stop();
    if (m_sink) {
        // The sink is stopped and deleted before the stream it pulls from.
        m_sink->stop();
        delete m_sink;
        m_sink = nullptr;
    }
    delete m_stream;
    m_stream = nullptr;
}

void TDSPlayer::Stop()
{
    StopOutput();
    // StopOutput always runs, but Stopped is emitted only when playback was on, so repeated calls
    // emit once.
    if (!m_playing)
        return;
    m_playing = false;
    m_position = 0;
    emit Stopped();
}

void TDSPlayer::StopWithFade(const TFileSettings &settings)
{
    if (!m_playing)
        return;
    if (!m_source.IsOpen()) {
        Stop();
        return;
    }
    // Tick brings m_position up to date for the fade's start, and it may itself stop playback at
    // the end, hence the check that follows.
    Tick();
    if (m_playing)
        m_source.StopWithFade(settings, m_position);
}

qint64 TDSPlayer::Position() const
{
    return m_playing ? m_position : 0;
}

qint64 TDSPlayer::Length() const
{
    // Before the first Start, End() is 0, so the file's own length is reported.
    return m_source.End() > 0 ? m_source.End() : m_source.FileLength();
}

void TDSPlayer::Tick()
{
    if (!m_playing)
        return;
    // The output's own count while it advances; the clock while it stalls or
    // when there is no output to ask.
    const qint64 processed = m_sink ? m_sink->processedUSecs() : -1;
    qint64 pos;
    if (processed > m_lastProcessedUs && processed > 0) {
        m_lastProcessedUs = processed;
        m_clock.restart();
        // processedUSecs counts from this sink's start, so it is added to m_basePos: a base of
        // 10000 ms and 2500000 µs give 12500 ms.
        pos = m_basePos + processed / 1000;
    } else {
        // While the count stalls, the clock since its last advance is added: a last count of
        // 2500000 µs and 40 ms elapsed give base + 2540; without a sink the count stays -1 and
        // only the clock counts.
        const qint64 since = m_lastProcessedUs > 0 ? m_lastProcessedUs / 1000 : 0;
        pos = m_basePos + since + m_clock.elapsed();
    }
    m_position = std::max<qint64>(pos, 0);
    if (m_position >= m_source.End())
        Stop();
}

} // namespace spotrel
