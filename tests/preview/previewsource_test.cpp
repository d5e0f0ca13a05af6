// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
// Files decoded into buffers as the preview plays them, without a sound card.
#include "media/wavheader.h"
#include "preview/dsplayer.h"
#include "preview/previewsource.h"
#include "testfiles.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <cmath>

namespace spotrel {
namespace {

constexpr int kRate = TPreviewSource::kRate;
// A constant mono 8-bit sample of 228 decodes to (228 - 128) / 128.
constexpr float kDc = 100.0f / 128.0f;

QString ConstantWav(const QTemporaryDir &dir, double seconds, char value = char(228))
{
    const QString path = dir.filePath(QStringLiteral("dc.wav"));
    test::PutBytes(path, MonoPcm8Wav(QByteArray(qsizetype(seconds * kRate), value), kRate));
    return path;
}

// Every frame from the source's current position to its end.
std::vector<float> ReadAll(TPreviewSource &source)
{
    std::vector<float> out;
    while (source.Read(out, 4096) > 0) {
    }
    return out;
}

// The left sample of the frame at @p ms of a buffer that starts at @p firstMs.
float At(const std::vector<float> &pcm, qint64 firstMs, double ms)
{
    const auto frame = qint64(std::llround((ms - double(firstMs)) * kRate / 1000.0));
    return pcm.at(size_t(frame) * TPreviewSource::kChannels);
}

TEST(PreviewSource, AppliesFadesFromTheStartToTheEnd)
{
    QTemporaryDir dir;
    TPreviewSource source;
    ASSERT_EQ(source.Open(ConstantWav(dir, 10)), QString());
    EXPECT_EQ(source.FileLength(), 10000);
    TFileSettings s;
    s.Volume = 80;
    s.InStart = 1;
    s.InVolume = 0;
    s.InLength = 2;
    s.OutStart = 3;
    s.OutLength = 2;
    s.OutVolume = 20;
    source.Start(s, 1000); // play starts at the fade-in start
    const std::vector<float> pcm = ReadAll(source);
    ASSERT_EQ(pcm.size(), size_t(9 * kRate * TPreviewSource::kChannels));
    EXPECT_EQ(source.CursorMs(), 10000);
    const struct
    {
        double ms;
        float gain;
    } points[] = {{1000, 0.0f}, {2000, 0.4f}, {3000, 0.8f}, {5000, 0.8f},
                  {7000, 0.8f}, {8000, 0.5f}, {9000, 0.2f}, {9999.9, 0.2f}};
    for (const auto &p : points)
        EXPECT_NEAR(At(pcm, 1000, p.ms), kDc * p.gain, 0.002) << p.ms;
    // Both channels carry the mono file, and the fade moves sample by sample: a
    // level stepped every few tens of milliseconds would jump by about 0.01.
    float largestStep = 0;
    for (size_t f = 1; f < size_t(2 * kRate); ++f) {
        EXPECT_EQ(pcm[2 * f], pcm[2 * f + 1]);
        largestStep = std::max(largestStep, std::abs(pcm[2 * f] - pcm[2 * f - 2]));
    }
    EXPECT_LT(largestStep, 0.001f);
}

TEST(PreviewSource, NegativeMixPlaysSilencePastTheFile)
{
    QTemporaryDir dir;
    TPreviewSource source;
    ASSERT_EQ(source.Open(ConstantWav(dir, 2)), QString());
    TFileSettings s;
    s.Volume = 100;
    s.OutVolume = 100;
    s.Mix = -3;
    source.Start(s, 0);
    const std::vector<float> pcm = ReadAll(source);
    EXPECT_EQ(source.End(), 5000);
    ASSERT_EQ(pcm.size(), size_t(5 * kRate * 2));
    EXPECT_NEAR(At(pcm, 0, 1999), kDc, 0.002);
    EXPECT_EQ(At(pcm, 0, 2001), 0.0f);
    EXPECT_EQ(pcm.back(), 0.0f);
}

TEST(PreviewSource, ForcedFadeEndsPlaybackOnce)
{
    QTemporaryDir dir;
    TPreviewSource source;
    ASSERT_EQ(source.Open(ConstantWav(dir, 10)), QString());
    TFileSettings s;
    s.Volume = 100;
    s.StopLength = 2;
    s.StopMix = 0;
    s.StopVolume = 0;
    source.Start(s, 0);
    std::vector<float> pcm;
    source.Read(pcm, 4 * kRate);
    ASSERT_TRUE(source.StopWithFade(s, 4000));
    EXPECT_FALSE(source.StopWithFade(s, 4500)); // a second press does nothing
    EXPECT_EQ(source.End(), 6000);
    pcm.clear();
    while (source.Read(pcm, 1000) > 0) {
    }
    ASSERT_EQ(pcm.size(), size_t(2 * kRate * 2));
    EXPECT_NEAR(At(pcm, 4000, 4000), kDc, 0.002);
    EXPECT_NEAR(At(pcm, 4000, 5000), kDc * 0.5f, 0.002);
    EXPECT_NEAR(At(pcm, 4000, 5990), 0.0f, 0.01);
}

// A 6 s stereo tone as lame encodes it; empty when sox or lame is missing.
QString ToneMp3(const QTemporaryDir &dir)
{
    const QString wav = dir.filePath(QStringLiteral("tone.wav"));
    const QString mp3 = dir.filePath(QStringLiteral("tone.mp3"));
    const QStringList sox = {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"),
                             QStringLiteral("-c"), QStringLiteral("2"), wav,
                             QStringLiteral("synth"), QStringLiteral("6"), QStringLiteral("sine"),
                             QStringLiteral("440")};
    if (QProcess::execute(QStringLiteral("sox"), sox) != 0
        || QProcess::execute(QStringLiteral("lame"), {QStringLiteral("--quiet"), wav, mp3}) != 0)
        return {};
    return mp3;
}

TEST(PreviewSource, SeeksWithinAnMp3)
{
    QTemporaryDir dir;
    const QString mp3 = ToneMp3(dir);
    if (mp3.isEmpty())
        GTEST_SKIP() << "sox or lame missing";
    TPreviewSource source;
    ASSERT_EQ(source.Open(mp3), QString());
    EXPECT_NEAR(double(source.FileLength()), 6000, 60);
    TFileSettings s;
    s.Volume = 100;
    s.OutVolume = 100;
    source.Start(s, 4500);
    EXPECT_EQ(source.CursorMs(), 4500);
    const std::vector<float> pcm = ReadAll(source);
    EXPECT_EQ(source.CursorMs(), source.FileLength());
    EXPECT_NEAR(double(pcm.size()) / 2 / kRate, (source.FileLength() - 4500) / 1000.0, 0.001);
    float peak = 0;
    for (size_t i = 0; i < size_t(kRate); ++i)
        peak = std::max(peak, std::abs(pcm[i]));
    EXPECT_GT(peak, 0.5f); // the tone, not silence after a failed seek
}

TEST(PreviewSource, BrokenFilesGiveTheMessage)
{
    QTemporaryDir dir;
    QByteArray mpegGarbage("\xFF\xFB\x90\x64", 4); // one MPEG frame header, then noise
    for (int i = 0; i < 20000; ++i)
        mpegGarbage.append(char((i * 7919) % 251));
    const QByteArray wav = MonoPcm8Wav(QByteArray(kRate, char(200)), kRate);
    const QByteArray mp3 = test::FileBytes(ToneMp3(dir));
    if (mp3.isEmpty())
        GTEST_SKIP() << "sox or lame missing";
    // The start of the frame that tells the length, then nothing a decoder can use.
    const QByteArray silentMp3 = mp3.left(200) + QByteArray(mp3.size() - 200, '\0');
    const struct
    {
        const char *name;
        QByteArray bytes; // null: the file is not there
        QString message;  // empty: played to its end
    } cases[] = {
        {"vanished.wav", QByteArray(), QStringLiteral("Error.FileNotExist")},
        {"empty.mp3", QByteArray(""), QStringLiteral("Error.ZeroFileSize")},
        {"header-only.wav", wav.left(44), QStringLiteral("Error.ZeroFileDuration")},
        {"text.mp3", QByteArray(5000, 'x'), QStringLiteral("Error.ZeroFileDuration")},
        {"absurd.wav", QByteArray(wav).replace(24, 4, QByteArray("\xFF\xFF\xFF\x7F", 4)), QStringLiteral("Error.ZeroFileDuration")},
        {"tiny.wav", wav.left(60), QStringLiteral("Error.ZeroFileDuration")},
        {"garbage.mp3", mpegGarbage, QStringLiteral("Error.ZeroFileDuration")},
        {"frames-zeroed.mp3", silentMp3, QStringLiteral("Звуковой файл пуст.")},
        {"truncated.wav", wav.left(10000), QString()},
        {"truncated.mp3", mp3.left(mp3.size() / 2), QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        if (!c.bytes.isNull())
            test::PutBytes(path, c.bytes);
        TPreviewSource source;
        const QString error = source.Open(path);
        if (!c.message.isEmpty()) {
            EXPECT_EQ(error, c.message);
            EXPECT_FALSE(source.IsOpen());
            continue;
        }
        ASSERT_EQ(error, QString());
        source.Start(TFileSettings{}, 0);
        const std::vector<float> pcm = ReadAll(source);
        EXPECT_EQ(pcm.size() / 2, size_t(source.End() * kRate / 1000));
    }
    // A directory is no file to play.
    TPreviewSource source;
    EXPECT_EQ(source.Open(dir.path()), QStringLiteral("Error.ZeroFileSize"));
}

// An MP3 made by lame without its length tag from @p channels channels of a tone at
// @p rate; empty when sox or lame is missing.
QString PartMp3(const QTemporaryDir &dir, const QString &name, int rate, int channels, int hz)
{
    const QString wav = dir.filePath(name + QStringLiteral(".wav"));
    const QString mp3 = dir.filePath(name + QStringLiteral(".mp3"));
    const QStringList sox = {QStringLiteral("-n"), QStringLiteral("-r"), QString::number(rate),
                             QStringLiteral("-c"), QString::number(channels), wav,
                             QStringLiteral("synth"), QStringLiteral("2"), QStringLiteral("sine"),
                             QString::number(hz)};
    if (QProcess::execute(QStringLiteral("sox"), sox) != 0
        || QProcess::execute(QStringLiteral("lame"), {QStringLiteral("--quiet"), QStringLiteral("-t"),
                                                      QStringLiteral("-b"), QStringLiteral("128"), wav, mp3})
               != 0)
        return {};
    return mp3;
}

// The loudest sample between @p fromMs and @p toMs.
float Peak(const std::vector<float> &pcm, qint64 fromMs, qint64 toMs)
{
    float peak = 0;
    const size_t end = std::min(pcm.size(), size_t(toMs * kRate / 1000) * 2);
    for (size_t i = size_t(fromMs * kRate / 1000) * 2; i < end; ++i)
        peak = std::max(peak, std::abs(pcm[i]));
    return peak;
}

// Files glued together as copying them one after the other makes: the second
// part changes the channel count, or the rate too, in the middle of the stream.
TEST(PreviewSource, PlaysAStreamWhoseFormatChangesHalfWay)
{
    QTemporaryDir dir;
    const struct
    {
        const char *name;
        int rate1, channels1, rate2, channels2;
    } cases[] = {
        {"stereo-then-mono", 44100, 2, 44100, 1},
        {"mono-then-stereo", 44100, 1, 44100, 2},
        {"rate-and-channels", 22050, 1, 44100, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name);
        const QString first = PartMp3(dir, name + QStringLiteral("-1"), c.rate1, c.channels1, 440);
        const QString second = PartMp3(dir, name + QStringLiteral("-2"), c.rate2, c.channels2, 660);
        if (first.isEmpty() || second.isEmpty())
            GTEST_SKIP() << "sox or lame missing";
        const QString joined = dir.filePath(name + QStringLiteral(".mp3"));
        test::PutBytes(joined, test::FileBytes(first) + test::FileBytes(second));

        TPreviewSource source;
        ASSERT_EQ(source.Open(joined), QString());
        TFileSettings s;
        s.Volume = 100;
        s.OutVolume = 100;
        source.Start(s, 0);
        const std::vector<float> pcm = ReadAll(source);
        ASSERT_EQ(pcm.size() / 2, size_t(source.End() * kRate / 1000));
        ASSERT_GT(source.End(), 3800);
        // Sound in both parts, not silence after the change.
        EXPECT_GT(Peak(pcm, 500, 1500), 0.5f);
        EXPECT_GT(Peak(pcm, 2500, 3500), 0.5f);
    }
}

TEST(PreviewSource, RefusesAbsurdRatesAndConvertsLowOnesInSteps)
{
    QTemporaryDir dir;
    const QString oneHertz = dir.filePath(QStringLiteral("1hz.wav"));
    test::PutBytes(oneHertz, MonoPcm8Wav(QByteArray(65536, char(228)), 1));
    QElapsedTimer clock;
    clock.start();
    TPreviewSource source;
    EXPECT_EQ(source.Open(oneHertz), QStringLiteral("Звуковой файл пуст."));
    EXPECT_FALSE(source.IsOpen());
    EXPECT_LT(clock.elapsed(), 2000);

    // 1000 Hz is still sound: a triangle of 5 Hz, each input sample becoming 44
    // output frames; the wave must come out where it was, slice after slice.
    constexpr int kLowRate = 1000;
    const auto level = [](double sample) {
        const double phase = std::fmod(sample, 200.0);
        return 28.0 + std::abs(phase - 100.0) * 2.0;
    };
    QByteArray samples(20 * kLowRate, '\0');
    for (int i = 0; i < samples.size(); ++i)
        samples[i] = char(int(level(i)));
    const QString low = dir.filePath(QStringLiteral("1khz.wav"));
    test::PutBytes(low, MonoPcm8Wav(samples, kLowRate));
    ASSERT_EQ(source.Open(low), QString());
    TFileSettings s;
    s.Volume = 100;
    s.OutVolume = 100;
    source.Start(s, 0);
    const std::vector<float> pcm = ReadAll(source);
    ASSERT_EQ(pcm.size(), size_t(20 * kRate * 2));
    for (double ms = 30; ms < 19900; ms += 100) { // on the slopes, away from the corners
        const double expected = (level(ms * kLowRate / 1000.0) - 128.0) / 128.0;
        ASSERT_NEAR(At(pcm, 0, ms), expected, 0.05) << ms;
    }
}

TEST(PreviewEngine, WithoutOutputFollowsTheClockToTheEnd)
{
    TDSPlayer player;
    if (player.DeviceCount() > 0)
        GTEST_SKIP() << "this machine has a sound output";
    EXPECT_EQ(player.DeviceName(0), QString());
    QTemporaryDir dir;
    const QString file = ConstantWav(dir, 0.3);
    ASSERT_EQ(player.Open(file), QString());
    int stopped = 0;
    QObject::connect(&player, &TDSPlayer::Stopped, [&stopped] { ++stopped; });
    TFileSettings s;
    s.Volume = 100;
    player.Play(s);
    EXPECT_TRUE(player.IsPlaying());
    EXPECT_EQ(player.Length(), 300);
    QDeadlineTimer deadline(5000);
    while (player.IsPlaying() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_EQ(stopped, 1);
    EXPECT_EQ(player.Position(), 0);
    player.Stop(); // stopped already: no second notification
    EXPECT_EQ(stopped, 1);
    QFile::remove(file);
    EXPECT_EQ(player.Open(file), QStringLiteral("Error.FileNotExist"));
}

} // namespace
} // namespace spotrel
