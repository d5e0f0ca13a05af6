// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "audiogen.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>

namespace spotrel::bench {
namespace {

// The tool is looked up on the PATH and the call returns false when it is not found. The call
// waits up to 300,000 ms (five minutes) and succeeds only on a normal exit with code 0.
bool RunTool(const QString &name, const QStringList &args)
{
    const QString exe = QStandardPaths::findExecutable(name);
    if (exe.isEmpty())
        return false;
    QProcess p;
    p.start(exe, args);
    return p.waitForFinished(300000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

} // namespace

bool MakeTone(const QString &path, double seconds, int rate, int channels, int bits)
{
    // sox gets -n for no input file, then the sample rate and channel count. The output path sets
    // the format, and "synth" writes a 440 Hz sine wave of the given length.
    QStringList args = {QStringLiteral("-n"), QStringLiteral("-r"), QString::number(rate), QStringLiteral("-c"),
                        QString::number(channels)};
    if (bits > 0)
        args << QStringLiteral("-b") << QString::number(bits);
    args << path << QStringLiteral("synth") << QString::number(seconds) << QStringLiteral("sine")
         << QStringLiteral("440");
    return RunTool(QStringLiteral("sox"), args);
}

bool EncodeMp3(const QString &wav, const QString &mp3, const QStringList &lameOptions)
{
    // Arguments are --quiet, then the caller's options, then the input and output paths.
    return RunTool(QStringLiteral("lame"), QStringList{QStringLiteral("--quiet")} + lameOptions + QStringList{wav, mp3});
}

QStringList MakeAudioFolder(const QString &folder, int count)
{
    struct TKind
    {
        const char *ext;
        int rate, channels, bits;
        QStringList lame; // empty for WAV
    };
    const auto opts = [](std::initializer_list<const char *> l) {
        QStringList out;
        for (const char *a : l)
            out << QString::fromLatin1(a);
        return out;
    };
    // Seven formats, used in turn by index (i % 7). Four are MP3 files encoded from a tone and
    // three are WAV files kept as written.
    const TKind kinds[] = {
        {"mp3", 44100, 2, 16, opts({"-b", "128", "-f"})},
        {"mp3", 44100, 2, 16, opts({"-V", "4", "-f"})},
        {"mp3", 44100, 2, 16, opts({"-b", "192", "-t", "-f", "--add-id3v2", "--tt", "Spot"})},
        {"mp3", 22050, 1, 16, opts({"-b", "64", "-f"})},
        {"wav", 44100, 2, 16, {}},
        {"wav", 22050, 1, 8, {}},
        {"wav", 48000, 2, 24, {}},
    };
    QDir().mkpath(folder);
    const QDir dir(folder);
    QStringList files;
    for (int i = 0; i < count; ++i) {
        const TKind &k = kinds[i % std::size(kinds)];
        // (i * 37) % 58 spreads the lengths over 3 to 60 seconds: i = 1 gives 40 s and i = 2 gives
        // 3 + 74 % 58 = 19 s.
        const double seconds = 3 + (i * 37) % 58; // 3..60 s, spread
        // For MP3 formats this WAV file is only an intermediate input to lame.
        const QString wav = dir.filePath(QStringLiteral("tone%1.wav").arg(i, 3, 10, QLatin1Char('0')));
        // On any failure the list comes back empty, and files already made stay in the folder.
        if (!MakeTone(wav, seconds, k.rate, k.channels, k.bits))
            return {};
        if (k.lame.isEmpty()) {
            files << wav;
            continue;
        }
        const QString mp3 = dir.filePath(QStringLiteral("spot%1.mp3").arg(i, 3, 10, QLatin1Char('0')));
        const bool ok = EncodeMp3(wav, mp3, k.lame);
        // The intermediate WAV file is removed whether or not encoding succeeded.
        QFile::remove(wav);
        if (!ok)
            return {};
        files << mp3;
    }
    return files;
}

} // namespace spotrel::bench
