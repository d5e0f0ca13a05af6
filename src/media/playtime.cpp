// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "media/playtime.h"

#include "media/mediadetector.h"
#include "media/mpegheader.h"
#include "media/wavheader.h"

#include <QFile>
#include <QFileInfo>

namespace spotrel {
namespace {

constexpr double kSecondsPerDay = 86400.0;

// The file was just opened, so this reads the first kWavHeadBytes from offset 0; a header
// ReadWavHeader rejects gives 0, which makes PlayTimeSeconds ask the detector instead.
double WavFileSeconds(QFile &file)
{
    const auto header = ReadWavHeader(file.read(kWavHeadBytes));
    return header ? WavSeconds(*header, file.size()) : 0;
}

double MpegFileSeconds(QFile &file)
{
    // ReadMpegAudio reads at scattered offsets (the stream start and the last 128 bytes), so each
    // call seeks first; a failed seek or a non-positive length returns an empty array, which the
    // reader treats as a short read.
    const TMpegAudio audio = ReadMpegAudio(file.size(), [&file](qint64 offset, qint64 length) {
        if (length <= 0 || !file.seek(offset))
            return QByteArray();
        return file.read(length);
    });
    return MpegSeconds(audio);
}

} // namespace

double PlayTimeSeconds(const QString &path, const TMediaLength &detector)
{
    const QFileInfo info(path);
    // Only regular files: a pipe or device named *.mp3 would block the read.
    if (!info.isFile())
        return 0;
    double seconds = 0;
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly) || file.size() <= 0)
            return 0;
        const QString ext = info.suffix();
        if (ext.compare(u"wav", Qt::CaseInsensitive) == 0)
            seconds = WavFileSeconds(file);
        else if (ext.compare(u"mp3", Qt::CaseInsensitive) == 0)
            seconds = MpegFileSeconds(file);
    } // closed before the detector opens it again
    // A positive header result is final; 0 from either header reader, or from any other extension,
    // falls through to decoding.
    if (seconds > 0)
        return seconds;
    // An empty detector means the default FFmpeg probe; a negative result from a custom detector
    // is clamped to 0.
    seconds = detector ? detector(path) : MediaDetectorSeconds(path);
    return seconds > 0 ? seconds : 0;
}

double PlayTime(const QString &path)
{
    // For example, 90 s becomes 90 / 86400 ≈ 0.00104 of a day.
    return PlayTimeSeconds(path) / kSecondsPerDay;
}

double PlayTimeSafe(const QString &path) noexcept
{
    // Any exception thrown while reading, such as an allocation failure, becomes 0 so one bad file
    // cannot break a list refresh.
    try {
        return PlayTime(path);
    } catch (...) {
        return 0;
    }
}

} // namespace spotrel
