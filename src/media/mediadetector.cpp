// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "media/mediadetector.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <mutex>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/log.h>
}

namespace spotrel {
namespace {

// A probe that takes longer is given up; a damaged file must not stall a
// list refresh.
constexpr int kProbeTimeoutMs = 5000;

int ProbeInterrupted(void *opaque)
{
    return static_cast<const QDeadlineTimer *>(opaque)->hasExpired() ? 1 : 0;
}

struct TInputCloser
{
    AVFormatContext *&ctx;
    ~TInputCloser()
    {
        if (ctx)
            avformat_close_input(&ctx);
    }
};

} // namespace

double MediaDetectorSeconds(const QString &path)
{
    static std::once_flag quiet;
    std::call_once(quiet, [] { av_log_set_level(AV_LOG_QUIET); });

    const QFileInfo info(path);
    if (!info.isFile())
        return 0;

    QDeadlineTimer deadline(kProbeTimeoutMs);
    AVFormatContext *ctx = avformat_alloc_context();
    if (!ctx)
        return 0;
    ctx->interrupt_callback.callback = &ProbeInterrupted;
    ctx->interrupt_callback.opaque = &deadline;

    AVDictionary *options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    // "file:" keeps a name with a colon from being read as a protocol.
    const QByteArray url = "file:" + QFile::encodeName(info.absoluteFilePath());
    const int opened = avformat_open_input(&ctx, url.constData(), nullptr, &options);
    av_dict_free(&options);
    if (opened < 0) // avformat_open_input frees the context on failure
        return 0;
    TInputCloser closer{ctx};

    if (avformat_find_stream_info(ctx, nullptr) < 0 || ctx->nb_streams < 1)
        return 0;
    const AVStream *stream = ctx->streams[0];
    double seconds = -1;
    if (stream->duration != AV_NOPTS_VALUE && stream->time_base.den != 0)
        seconds = double(stream->duration) * av_q2d(stream->time_base);
    else if (ctx->duration != AV_NOPTS_VALUE)
        seconds = double(ctx->duration) / AV_TIME_BASE;
    if (!std::isfinite(seconds) || seconds < 0)
        return 0;
    return seconds;
}

} // namespace spotrel
