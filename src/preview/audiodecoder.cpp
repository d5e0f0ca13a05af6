// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "preview/audiodecoder.h"

#include "foundations/translation.h"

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

// Rates outside these are no sound a preview can play: a header that says 1 Hz
// would turn each byte into most of a second of output (a 65 KB file into
// gigabytes), one that says 100 MHz into nothing.
constexpr int kMinRate = 1000;
constexpr int kMaxRate = 768000;
// Output frames made in one conversion step: a decoded frame is converted a
// slice at a time, so memory stays bounded whatever the rate ratio.
constexpr qint64 kSliceFrames = 16384;

bool UsableRate(int rate)
{
    return rate >= kMinRate && rate <= kMaxRate;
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
    // What the resampler was built for; a frame that differs in any of them
    // (a file joined from a stereo and a mono part) gets a new resampler.
    int inRate = 0;
    int inFormat = AV_SAMPLE_FMT_NONE;
    AVChannelLayout inLayout{};
    int outChannels = kChannels; // what the resampler gives; 1 for mono sources
    QDeadlineTimer deadline;
    bool inputEnded = false;   // no more packets
    bool decoderDrained = false;
    bool frameHeld = false;    // frame is being converted slice by slice
    int frameOffset = 0;       // its input samples already converted
    qint64 skipTo = -1;        // after a seek: drop frames before this one
    std::vector<float> pending; // converted frames (interleaved, kChannels) ...
    size_t pendingPos = 0;      // ... of which those from here on are not handed out yet
    qint64 pendingStart = 0;    // output frame of pending[pendingPos]
    std::vector<float> scratch;

    ~Impl()
    {
        swr_free(&swr);
        av_channel_layout_uninit(&inLayout);
        avcodec_free_context(&codec);
        if (format)
            avformat_close_input(&format);
        av_packet_free(&packet);
        av_frame_free(&frame);
    }

    qint64 PendingFrames() const { return qint64((pending.size() - pendingPos) / kChannels); }

    void Consume(qint64 frames)
    {
        pendingPos += size_t(frames) * kChannels;
        pendingStart += frames;
        if (pendingPos >= pending.size()) {
            pending.clear();
            pendingPos = 0;
        }
    }

    void ClearPending()
    {
        pending.clear();
        pendingPos = 0;
    }

    bool SetUpResampler(int rate, int sampleFormat, const AVChannelLayout &layout)
    {
        swr_free(&swr);
        av_channel_layout_uninit(&inLayout);
        if (!UsableRate(rate) || layout.nb_channels < 1 || sampleFormat < 0)
            return false;
        if (layout.order == AV_CHANNEL_ORDER_UNSPEC)
            av_channel_layout_default(&inLayout, layout.nb_channels);
        else if (av_channel_layout_copy(&inLayout, &layout) < 0)
            return false;
        inRate = rate;
        inFormat = sampleFormat;
        AVChannelLayout out;
        outChannels = inLayout.nb_channels == 1 ? 1 : kChannels;
        av_channel_layout_default(&out, outChannels);
        const int r = swr_alloc_set_opts2(&swr, &out, AV_SAMPLE_FMT_FLT, kRate, &inLayout,
                                          AVSampleFormat(sampleFormat), rate, 0, nullptr);
        av_channel_layout_uninit(&out);
        if (r >= 0 && swr_init(swr) >= 0)
            return true;
        // Nothing half built stays: the next frame tries again from scratch.
        swr_free(&swr);
        av_channel_layout_uninit(&inLayout);
        inRate = 0;
        return false;
    }

    // A fresh resampler for the current input, as after a seek.
    bool ResetResampler()
    {
        AVChannelLayout layout{};
        if (av_channel_layout_copy(&layout, &inLayout) < 0)
            return false;
        const bool ok = SetUpResampler(inRate, inFormat, layout);
        av_channel_layout_uninit(&layout);
        return ok;
    }

    // Hands out what the resampler still holds, then builds one for @p f.
    bool FollowFormat(const AVFrame *f)
    {
        const bool sameLayout = f->ch_layout.nb_channels == inLayout.nb_channels
                                && (f->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC
                                    || av_channel_layout_compare(&f->ch_layout, &inLayout) == 0);
        if (swr && f->sample_rate == inRate && f->format == inFormat && sameLayout)
            return true;
        if (swr) {
            const int room = swr_get_out_samples(swr, 0);
            if (room > 0) {
                scratch.resize(size_t(room) * size_t(outChannels));
                auto *outPlane = reinterpret_cast<uint8_t *>(scratch.data());
                const int made = swr_convert(swr, &outPlane, room, nullptr, 0);
                if (made > 0)
                    Append(scratch.data(), made);
            }
        }
        AVChannelLayout layout{};
        if (av_channel_layout_copy(&layout, &f->ch_layout) < 0)
            return false;
        const bool ok = SetUpResampler(f->sample_rate, f->format, layout);
        av_channel_layout_uninit(&layout);
        return ok;
    }

    // Converts the next slice of the held frame into pending; false on a failure.
    bool ConvertSlice()
    {
        if (!swr)
            return false;
        const int remaining = frame->nb_samples - frameOffset;
        const int slice = int(std::clamp<qint64>(kSliceFrames * inRate / kRate, 1, remaining));
        const int room = swr_get_out_samples(swr, slice);
        if (room < 0)
            return false;
        const auto fmt = AVSampleFormat(inFormat);
        const bool planar = av_sample_fmt_is_planar(fmt) != 0;
        const int channels = inLayout.nb_channels;
        const size_t offset = size_t(frameOffset) * size_t(av_get_bytes_per_sample(fmt))
                              * size_t(planar ? 1 : channels);
        std::vector<const uint8_t *> in(size_t(planar ? channels : 1));
        for (size_t p = 0; p < in.size(); ++p)
            in[p] = frame->extended_data[p] + offset;
        scratch.resize(size_t(room) * size_t(outChannels));
        auto *outPlane = reinterpret_cast<uint8_t *>(scratch.data());
        const int made = swr_convert(swr, &outPlane, room, in.data(), slice);
        if (made < 0)
            return false;
        frameOffset += slice;
        Append(scratch.data(), made);
        return true;
    }

    void Append(const float *data, int frames)
    {
        // What was handed out goes once it is most of the buffer: every read stays
        // in proportion to what it takes.
        if (pendingPos > 0 && pendingPos >= pending.size() / 2) {
            pending.erase(pending.begin(), pending.begin() + qsizetype(pendingPos));
            pendingPos = 0;
        }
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

    void DropHeldFrame()
    {
        if (frameHeld)
            av_frame_unref(frame);
        frameHeld = false;
        frameOffset = 0;
    }

    // Decodes until some frames are pending or the stream is over.
    bool DecodeMore()
    {
        while (true) {
            if (frameHeld) {
                const bool ok = ConvertSlice();
                if (!ok || frameOffset >= frame->nb_samples)
                    DropHeldFrame();
                if (!ok)
                    return false;
                if (PendingFrames() > 0)
                    return true;
                continue;
            }
            const int got = avcodec_receive_frame(codec, frame);
            if (got >= 0) {
                if (frame->nb_samples <= 0) {
                    av_frame_unref(frame);
                    continue;
                }
                if (!FollowFormat(frame)) {
                    av_frame_unref(frame);
                    return false; // a part in a format nobody can play ends the stream
                }
                if (skipTo >= 0 && PendingFrames() == 0 && frame->best_effort_timestamp != AV_NOPTS_VALUE) {
                    const AVRational tb = format->streams[stream]->time_base;
                    pendingStart = av_rescale_q(frame->best_effort_timestamp, tb, AVRational{1, kRate});
                }
                frameHeld = true;
                frameOffset = 0;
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
        return fail(Translate(u"Файл не существует."));
    impl->format = avformat_alloc_context();
    impl->packet = av_packet_alloc();
    impl->frame = av_frame_alloc();
    if (!impl->format || !impl->packet || !impl->frame)
        return fail(Translate(u"Недостаточно памяти."));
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
        return fail(Translate(u"Файл не является звуковым."));
    }
    if (avformat_find_stream_info(impl->format, nullptr) < 0)
        return fail(Translate(u"Файл не является звуковым."));
    const AVCodec *decoder = nullptr;
    impl->stream = av_find_best_stream(impl->format, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
    if (impl->stream < 0 || !decoder)
        return fail(Translate(u"В файле нет звука."));
    impl->codec = avcodec_alloc_context3(decoder);
    if (!impl->codec
        || avcodec_parameters_to_context(impl->codec, impl->format->streams[impl->stream]->codecpar) < 0
        || avcodec_open2(impl->codec, decoder, nullptr) < 0)
        return fail(Translate(u"Звук в файле не удается декодировать."));
    if (!impl->SetUpResampler(impl->codec->sample_rate, impl->codec->sample_fmt, impl->codec->ch_layout))
        return fail(Translate(u"Формат звука не поддерживается."));
    // Reading goes on without the opening deadline: a long file takes its time.
    impl->deadline = QDeadlineTimer(QDeadlineTimer::Forever);
    d = std::move(impl);
    return true;
}

bool TAudioDecoder::AtEnd() const
{
    return !d || (d->decoderDrained && d->PendingFrames() == 0);
}

bool TAudioDecoder::Seek(qint64 frame)
{
    if (!d)
        return false;
    frame = std::max<qint64>(frame, 0);
    const AVStream *st = d->format->streams[d->stream];
    const qint64 ts = av_rescale_q(frame, AVRational{1, kRate}, st->time_base);
    d->ClearPending();
    d->DropHeldFrame();
    d->inputEnded = false;
    d->decoderDrained = false;
    if (avformat_seek_file(d->format, d->stream, INT64_MIN, ts, ts, 0) < 0
        && av_seek_frame(d->format, d->stream, ts, AVSEEK_FLAG_BACKWARD) < 0)
        return false;
    avcodec_flush_buffers(d->codec);
    d->ResetResampler();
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
        if (d->PendingFrames() == 0 && !d->DecodeMore())
            break;
        if (d->skipTo >= 0) {
            // Drop what lies before the seek target; a frame that starts after it
            // (a seek past the end of a gap) is taken as it comes.
            d->Consume(std::min<qint64>(std::max<qint64>(d->skipTo - d->pendingStart, 0), d->PendingFrames()));
            if (d->PendingFrames() == 0)
                continue;
            d->skipTo = -1;
        }
        const qint64 take = std::min(d->PendingFrames(), frames - added);
        const auto from = d->pending.begin() + qsizetype(d->pendingPos);
        out.insert(out.end(), from, from + take * kChannels);
        d->Consume(take);
        added += take;
    }
    m_cursor += added;
    return added;
}

} // namespace spotrel
