// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "preview/audiodecoder.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <mutex>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

namespace spotrel {
namespace {

// Opening a damaged file must not stall the window.
constexpr int kOpenTimeoutMs = 5000;

int OpenInterrupted(void *opaque)
{
    const auto *deadline = static_cast<const QDeadlineTimer *>(opaque);
    return deadline->hasExpired() ? 1 : 0;
}

} // namespace

struct TAudioDecoder::Impl
{
    AVFormatContext *format = nullptr;
    AVCodecContext *codec = nullptr;
    SwrContext *swr = nullptr;
    AVPacket *packet = nullptr;
    AVFrame *frame = nullptr;
    int stream = -1;
    int outChannels = kChannels; // what the resampler gives; 1 for mono sources
    QDeadlineTimer deadline;
    bool inputEnded = false;   // no more packets
    bool decoderDrained = false;
    qint64 skipTo = -1;        // after a seek: drop frames before this one
    std::vector<float> pending; // converted frames not yet handed out (interleaved, kChannels)
    qint64 pendingStart = 0;    // output frame of pending[0]

    ~Impl()
    {
        swr_free(&swr);
        avcodec_free_context(&codec);
        if (format)
            avformat_close_input(&format);
        av_packet_free(&packet);
        av_frame_free(&frame);
    }

    bool SetUpResampler()
    {
        swr_free(&swr);
        AVChannelLayout out;
        outChannels = codec->ch_layout.nb_channels == 1 ? 1 : kChannels;
        av_channel_layout_default(&out, outChannels);
        AVChannelLayout in;
        if (codec->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || codec->ch_layout.nb_channels < 1)
            av_channel_layout_default(&in, std::max(codec->ch_layout.nb_channels, 1));
        else
            av_channel_layout_copy(&in, &codec->ch_layout);
        const int r = swr_alloc_set_opts2(&swr, &out, AV_SAMPLE_FMT_FLT, kRate, &in,
                                          codec->sample_fmt, codec->sample_rate, 0, nullptr);
        av_channel_layout_uninit(&in);
        av_channel_layout_uninit(&out);
        return r >= 0 && swr_init(swr) >= 0;
    }

    // Converts one decoded frame into pending; false on a resampler failure.
    bool Convert(const AVFrame *f)
    {
        if (f->sample_rate != codec->sample_rate && f->sample_rate > 0)
            return false; // a rate change inside the stream is not followed
        const int room = swr_get_out_samples(swr, f->nb_samples);
        if (room < 0)
            return false;
        std::vector<float> buffer(size_t(room) * size_t(outChannels));
        auto *outPlane = reinterpret_cast<uint8_t *>(buffer.data());
        const int made = swr_convert(swr, &outPlane, room,
                                     const_cast<const uint8_t **>(f->extended_data), f->nb_samples);
        if (made < 0)
            return false;
        Append(buffer.data(), made);
        return true;
    }

    void Append(const float *data, int frames)
    {
        const size_t old = pending.size();
        pending.resize(old + size_t(frames) * kChannels);
        float *dst = pending.data() + old;
        if (outChannels == 1) {
            for (int i = 0; i < frames; ++i)
                for (int c = 0; c < kChannels; ++c)
                    *dst++ = data[i];
        } else {
            std::copy(data, data + size_t(frames) * kChannels, dst);
        }
    }

    // Decodes until some frames are pending or the stream is over.
    bool DecodeMore()
    {
        while (true) {
            const int got = avcodec_receive_frame(codec, frame);
            if (got >= 0) {
                if (skipTo >= 0 && pending.empty() && frame->best_effort_timestamp != AV_NOPTS_VALUE) {
                    const AVRational tb = format->streams[stream]->time_base;
                    pendingStart = av_rescale_q(frame->best_effort_timestamp, tb, AVRational{1, kRate});
                }
                const bool ok = Convert(frame);
                av_frame_unref(frame);
                if (!ok)
                    return false;
                if (!pending.empty())
                    return true;
                continue;
            }
            if (got == AVERROR_EOF) {
                decoderDrained = true;
                return false;
            }
            if (got != AVERROR(EAGAIN))
                return false;
            if (inputEnded) {
                decoderDrained = true;
                return false;
            }
            const int read = av_read_frame(format, packet);
            if (read < 0) {
                inputEnded = true;
                avcodec_send_packet(codec, nullptr);
                continue;
            }
            if (packet->stream_index == stream) {
                const int sent = avcodec_send_packet(codec, packet);
                // A damaged packet is skipped, as players do; the stream goes on.
                (void)sent;
            }
            av_packet_unref(packet);
        }
    }
};

TAudioDecoder::TAudioDecoder() = default;
TAudioDecoder::~TAudioDecoder() = default;

bool TAudioDecoder::IsOpen() const
{
    return d != nullptr;
}

void TAudioDecoder::Close()
{
    d.reset();
    m_cursor = 0;
}

bool TAudioDecoder::Open(const QString &path)
{
    static std::once_flag quiet;
    std::call_once(quiet, [] { av_log_set_level(AV_LOG_QUIET); });
    Close();
    m_error.clear();
    auto impl = std::make_unique<Impl>();
    const auto fail = [this](const QString &why) {
        m_error = why;
        return false;
    };
    const QFileInfo info(path);
    if (!info.isFile())
        return fail(QStringLiteral("The file does not exist."));
    impl->format = avformat_alloc_context();
    impl->packet = av_packet_alloc();
    impl->frame = av_frame_alloc();
    if (!impl->format || !impl->packet || !impl->frame)
        return fail(QStringLiteral("Out of memory."));
    impl->deadline = QDeadlineTimer(kOpenTimeoutMs);
    impl->format->interrupt_callback.callback = &OpenInterrupted;
    impl->format->interrupt_callback.opaque = &impl->deadline;
    AVDictionary *options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    // "file:" keeps a name with a colon from being read as a protocol.
    const QByteArray url = "file:" + QFile::encodeName(info.absoluteFilePath());
    const int opened = avformat_open_input(&impl->format, url.constData(), nullptr, &options);
    av_dict_free(&options);
    if (opened < 0) {
        impl->format = nullptr; // freed by avformat_open_input
        return fail(QStringLiteral("The file is no audio file."));
    }
    if (avformat_find_stream_info(impl->format, nullptr) < 0)
        return fail(QStringLiteral("The file is no audio file."));
    const AVCodec *decoder = nullptr;
    impl->stream = av_find_best_stream(impl->format, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
    if (impl->stream < 0 || !decoder)
        return fail(QStringLiteral("The file holds no audio."));
    impl->codec = avcodec_alloc_context3(decoder);
    if (!impl->codec
        || avcodec_parameters_to_context(impl->codec, impl->format->streams[impl->stream]->codecpar) < 0
        || avcodec_open2(impl->codec, decoder, nullptr) < 0)
        return fail(QStringLiteral("The audio cannot be decoded."));
    if (impl->codec->sample_rate <= 0 || impl->codec->ch_layout.nb_channels <= 0
        || !impl->SetUpResampler())
        return fail(QStringLiteral("The audio format is not supported."));
    // Reading goes on without the opening deadline: a long file takes its time.
    impl->deadline = QDeadlineTimer(QDeadlineTimer::Forever);
    d = std::move(impl);
    return true;
}

bool TAudioDecoder::AtEnd() const
{
    return !d || (d->decoderDrained && d->pending.empty());
}

bool TAudioDecoder::Seek(qint64 frame)
{
    if (!d)
        return false;
    frame = std::max<qint64>(frame, 0);
    const AVStream *st = d->format->streams[d->stream];
    const qint64 ts = av_rescale_q(frame, AVRational{1, kRate}, st->time_base);
    d->pending.clear();
    d->inputEnded = false;
    d->decoderDrained = false;
    if (avformat_seek_file(d->format, d->stream, INT64_MIN, ts, ts, 0) < 0
        && av_seek_frame(d->format, d->stream, ts, AVSEEK_FLAG_BACKWARD) < 0)
        return false;
    avcodec_flush_buffers(d->codec);
    d->SetUpResampler();
    d->pendingStart = 0;
    d->skipTo = frame;
    m_cursor = frame;
    return true;
}

qint64 TAudioDecoder::Read(std::vector<float> &out, qint64 frames)
{
    if (!d || frames <= 0)
        return 0;
    qint64 added = 0;
    while (added < frames) {
        if (d->pending.empty() && !d->DecodeMore())
            break;
        if (d->skipTo >= 0) {
            // Drop what lies before the seek target; a frame that starts after it
            // (a seek past the end of a gap) is taken as it comes.
            const qint64 drop = std::min<qint64>(std::max<qint64>(d->skipTo - d->pendingStart, 0),
                                                 qint64(d->pending.size() / kChannels));
            d->pending.erase(d->pending.begin(), d->pending.begin() + drop * kChannels);
            d->pendingStart += drop;
            if (d->pending.empty())
                continue;
            d->skipTo = -1;
        }
        const qint64 have = qint64(d->pending.size() / kChannels);
        const qint64 take = std::min(have, frames - added);
        out.insert(out.end(), d->pending.begin(), d->pending.begin() + take * kChannels);
        d->pending.erase(d->pending.begin(), d->pending.begin() + take * kChannels);
        d->pendingStart += take;
        added += take;
    }
    m_cursor += added;
    return added;
}

} // namespace spotrel
