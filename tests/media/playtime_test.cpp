// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "media/mediadetector.h"
#include "media/mpegheader.h"
#include "media/playtime.h"
#include "media/wavheader.h"

#include "testfiles.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>

#include <cmath>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace spotrel;

namespace {

// The counting detector returns this value, so a row that expects it passes only when the file was
// handed to the detector; the tables pair it with a call count of one.
constexpr double kDetectorSentinel = 7.5;

// Two bytes, low byte first: 0x1234 gives 34 12, as the RIFF fields of a WAVE header are stored.
QByteArray Le16(quint16 v)
{
    QByteArray b(2, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

QByteArray Le32(quint32 v)
{
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

// Four bytes, high byte first, as MPEG frame headers and the Xing and VBRI frame counts are
// stored.
QByteArray Be32(quint32 v)
{
    QByteArray b(4, '\0');
    qToBigEndian(v, b.data());
    return b;
}

// The defaults describe CD audio: PCM tag 1, two channels, 44100 Hz, 16 bits. blockAlignDelta is
// added to the computed block align so that a header can disagree with itself. fmtSize is both the
// declared size of the fmt chunk and how many of the built bytes are kept.
struct TWavFormat
{
    quint16 tag = 1;
    quint16 channels = 2;
    quint32 rate = 44100;
    quint16 bits = 16;
    int blockAlignDelta = 0;
    quint32 fmtSize = 16;
};

/// A canonical WAVE file: RIFF, fmt, data, @p total bytes in all.
QByteArray Wav(const TWavFormat &f, qsizetype total)
{
    // For CD audio the block align is 2 * 16 / 8 = 4, so the byte rate is 176400. For 65535
    // channels it is 131070, which is cut to 65534 by the quint16 cast. For the 0xFFFFFFFF rate,
    // the rate times 4 wraps modulo 2^32.
    const quint16 align = quint16(f.channels * f.bits / 8 + f.blockAlignDelta);
    QByteArray fmt = Le16(f.tag) + Le16(f.channels) + Le32(f.rate) + Le32(f.rate * align) + Le16(align)
        + Le16(f.bits);
    // A larger chunk gets a cbSize field of fmtSize - 18 followed by that many zeros. For 40 this
    // is 22, so the chunk is 16 + 2 + 22 = 40 bytes. A size under 16 is not padded; the left()
    // below cuts the 16 built bytes down to it instead.
    if (f.fmtSize > 16)
        fmt += Le16(quint16(f.fmtSize - 18)) + QByteArray(int(f.fmtSize - 18), '\0');
    // In the extensible layout, offset 24 is where the sub-format GUID starts: 16 base bytes,
    // cbSize, valid bits and a 4-byte channel mask. Its first two bytes set to 1 mark PCM.
    if (f.tag == 0xFFFE && f.fmtSize >= 40)
        fmt.replace(24, 2, Le16(1)); // PCM sub-format
    // RIFF, its size, WAVE, the fmt id and its size take 20 bytes. With a 16-byte fmt chunk the
    // data chunk id therefore starts at byte 36.
    QByteArray b = "RIFF" + Le32(quint32(total - 8)) + "WAVE" + "fmt " + Le32(f.fmtSize) + fmt.left(f.fmtSize);
    // With a 16-byte fmt chunk, the data payload starts at byte 44 and is declared as total - 44
    // bytes. For 176444 that is 176400 bytes, one second of CD audio. The size is clamped at 0
    // when the header alone reaches total.
    b += "data" + Le32(quint32(std::max<qsizetype>(0, total - b.size() - 8)));
    // The zero padding brings the file up to total. A header longer than total is left as it is,
    // not cut.
    if (b.size() < total)
        b += QByteArray(total - b.size(), '\0');
    return b;
}

/// Four header bytes: MPEG-1 Layer III 128 kbit/s 44100 Hz stereo unless changed.
QByteArray MpegHeader(int versionBits = 3, int layerBits = 1, int rateIndex = 9, int rateSample = 0,
                      bool padding = false, bool mono = false, int emphasis = 0)
{
    // The eleven sync bits come first, then version (bits 19-20), layer (17-18), bit 16 set for no
    // CRC, bit-rate index (12-15), sample-rate index (10-11), padding (9), channel mode (6-7, 3
    // for mono) and emphasis (0-1). The defaults give FF FB 90 00.
    const quint32 h = 0xFFE00000u | quint32(versionBits) << 19 | quint32(layerBits) << 17 | 1u << 16
        | quint32(rateIndex) << 12 | quint32(rateSample) << 10 | quint32(padding) << 9
        | quint32(mono ? 3 : 0) << 6 | quint32(emphasis);
    return Be32(h);
}

/// Frames of @p frameBytes each, header + zeros, cut at @p total bytes.
QByteArray Frames(const QByteArray &header, int frameBytes, qsizetype total)
{
    // frameBytes must be at least 4. Frames are appended whole and then cut, so the last one may
    // be partial: 1600000 bytes of 417-byte frames are 3836 frames plus 388 bytes. At 128 kbit/s,
    // 16000 bytes a second, that is 100 s.
    QByteArray frame = header + QByteArray(frameBytes - 4, '\0');
    QByteArray b;
    // The loop can pass total by up to one frame before left() cuts it back.
    b.reserve(total + frameBytes);
    while (b.size() < total)
        b += frame;
    return b.left(total);
}

/// An ID3v2 tag of @p total bytes (with a footer when asked).
QByteArray Id3v2(int total, bool footer = false)
{
    // The body is the size written into the header: total less the 10-byte header and the 10-byte
    // footer if there is one. It is stored as four 7-bit bytes; 990 becomes 00 00 07 5E. The
    // footer repeats the header's last seven bytes after "3DI", and version 4 with flag 0x10
    // announces it.
    const int body = total - 10 - (footer ? 10 : 0);
    QByteArray h = QByteArray("ID3") + char(footer ? 4 : 3) + char(0) + char(footer ? 0x10 : 0);
    for (int shift : {21, 14, 7, 0})
        h += char((body >> shift) & 0x7F);
    QByteArray tag = h + QByteArray(body, '\0');
    if (footer)
        tag += "3DI" + h.mid(3);
    return tag;
}

QByteArray Id3v1()
{
    // An ID3v1 tag is a fixed 128 bytes: "TAG" followed by 125 spaces.
    return "TAG" + QByteArray(125, ' ');
}

QString Tool(const char *name)
{
    // findExecutable gives an empty string when the tool is not on PATH, which RunTool checks.
    return QStandardPaths::findExecutable(QString::fromLatin1(name));
}

/// Runs a tool to completion; the test fails when it is missing or fails.
void RunTool(const char *name, const QStringList &args)
{
    const QString exe = Tool(name);
    ASSERT_FALSE(exe.isEmpty()) << name << " is not on PATH (scripts/setup installs it)";
    QProcess p;
    p.start(exe, args);
    // The wait is capped at 60 s; a tool still running after that fails the assertion.
    ASSERT_TRUE(p.waitForFinished(60000)) << name;
    ASSERT_EQ(p.exitCode(), 0) << name << ": " << p.readAllStandardError().toStdString();
}

/// A sine tone made by sox; the format follows the file name's extension.
void Tone(const QString &path, double seconds, int rate, int channels, int bits = 16)
{
    // "-n" gives sox no input file, so synth makes a 440 Hz sine of the requested length. A bits
    // value of 0 leaves out "-b", so the output format picks its own sample size; this is used for
    // Ogg, FLAC and AIFF.
    QStringList args = {QStringLiteral("-n"), QStringLiteral("-r"), QString::number(rate),
                        QStringLiteral("-c"), QString::number(channels)};
    if (bits > 0)
        args << QStringLiteral("-b") << QString::number(bits);
    args << path << QStringLiteral("synth") << QString::number(seconds) << QStringLiteral("sine")
         << QStringLiteral("440");
    RunTool("sox", args);
}

struct TCountingDetector
{
    int calls = 0;
    // The returned detector captures this object, so the object must outlive every call made
    // through it. Each call is counted, which lets a test check both whether and how often the
    // fallback ran.
    TMediaLength fn()
    {
        return [this](const QString &) {
            ++calls;
            return kDetectorSentinel;
        };
    }
};

class PlayTimeTest : public ::testing::Test
{
protected:
    // Each test gets a fresh temporary folder, removed when the fixture is destroyed; Path only
    // joins a name onto it.
    QTemporaryDir dir;
    QString Path(const QString &name) const { return dir.filePath(name); }
};

// ---------------------------------------------------------------------------
// Files that give nothing

TEST_F(PlayTimeTest, MissingEmptyAndNonRegularFilesGiveZeroWithoutDecoding)
{
    // An empty file, a missing one and a folder named like a media file are all measured as zero.
    // The call count after the loop shows that none of them reached the detector.
    test::PutBytes(Path(QStringLiteral("empty.wav")), {});
    test::PutBytes(Path(QStringLiteral("empty.ogg")), {});
    QDir(dir.path()).mkdir(QStringLiteral("folder.mp3"));
    TCountingDetector detector;
    for (const char *file : {"missing.wav", "missing.mp3", "empty.wav", "empty.ogg", "folder.mp3"}) {
        const QString name = QString::fromLatin1(file);
        EXPECT_EQ(PlayTimeSeconds(Path(name), detector.fn()), 0.0) << name.toStdString();
        EXPECT_EQ(PlayTime(Path(name)), 0.0) << name.toStdString();
        EXPECT_EQ(PlayTimeSafe(Path(name)), 0.0) << name.toStdString();
    }
    EXPECT_EQ(detector.calls, 0);
}

// ---------------------------------------------------------------------------
// WAV headers

TEST_F(PlayTimeTest, WavHeaderTable)
{
    struct TRow
    {
        const char *name;
        QByteArray bytes;
        double seconds; // kDetectorSentinel: the header was refused
    };
    // The expected durations of the accepted rows follow from the byte rate. Mono 8-bit at 8000 Hz
    // is 8000 B/s, so 24000 bytes are 3 s. 32-bit stereo float at 48000 Hz is 384000 B/s. 24-bit
    // stereo at 48000 Hz is 288000 B/s, so 576000 bytes are 2 s.
    TWavFormat cd;
    TWavFormat mono8{1, 1, 8000, 8};
    TWavFormat float32{3, 2, 48000, 32};
    TWavFormat ext24{0xFFFE, 2, 48000, 24, 0, 40};
    TWavFormat adpcm{0x11, 1, 22050, 4};
    TWavFormat mp3InWav{0x55, 2, 44100, 0};
    TWavFormat noChannels{1, 0, 44100, 16};
    TWavFormat zeroRate{1, 2, 0, 16};
    TWavFormat hugeRate{1, 2, 0xFFFFFFFFu, 16};
    TWavFormat oddBits{1, 2, 44100, 12};
    TWavFormat badAlign{1, 2, 44100, 16, 2};
    TWavFormat shortFmt{1, 2, 44100, 16, 0, 14};
    TWavFormat manyChannels{1, 0xFFFF, 44100, 16};
    // A "LIST" chunk before "fmt ": the format is still found, the formula
    // still counts from byte 44.
    QByteArray listFirst = Wav(cd, 176444);
    // The inserted chunk is 8 + 6 = 14 bytes, and chop(14) keeps the file at 176444. The data
    // chunk then starts at byte 58, yet the expected 1.0 is (176444 - 44) / 176400: the duration
    // comes from the file size counted from byte 44.
    listFirst.insert(12, "LIST" + Le32(6) + "abcdef");
    listFirst.chop(14);
    QByteArray listTooLong = Wav(cd, 176444);
    // A LIST chunk declaring 0x7FFFFFF0 bytes and carrying none: skipping it jumps past the end of
    // the file, so the fmt chunk is never reached and the header is refused.
    listTooLong.insert(12, "LIST" + Le32(0x7FFFFFF0));
    const TRow rows[] = {
        {"cd quality, 176 444 bytes", Wav(cd, 176444), 1.0},
        {"8-bit mono 8 kHz", Wav(mono8, 44 + 24000), 3.0},
        {"32-bit float", Wav(float32, 44 + 384000), 1.0},
        {"extensible 24-bit", Wav(ext24, 44 + 288000 * 2), 2.0},
        {"chunk before fmt", listFirst, 1.0},
        {"header only", Wav(cd, 44), kDetectorSentinel},
        {"ADPCM", Wav(adpcm, 20000), kDetectorSentinel},
        {"MPEG in WAVE", Wav(mp3InWav, 20000), kDetectorSentinel},
        {"no channels", Wav(noChannels, 20000), kDetectorSentinel},
        {"rate 0", Wav(zeroRate, 20000), kDetectorSentinel},
        {"rate 4 GHz", Wav(hugeRate, 20000), kDetectorSentinel},
        {"12 bits", Wav(oddBits, 20000), kDetectorSentinel},
        {"block align wrong", Wav(badAlign, 20000), kDetectorSentinel},
        {"fmt chunk too short", Wav(shortFmt, 20000), kDetectorSentinel},
        {"65535 channels", Wav(manyChannels, 20000), kDetectorSentinel},
        {"chunk size past the end", listTooLong, kDetectorSentinel},
        {"cut inside fmt", Wav(cd, 176444).left(30), kDetectorSentinel},
        {"RIFX (big endian)", "RIFX" + Wav(cd, 176444).mid(4), kDetectorSentinel},
        {"not RIFF at all", QByteArray(20000, 'x'), kDetectorSentinel},
    };
    // All rows reuse one file name, and each gets a fresh detector, so a call count of one means
    // this row alone fell back.
    for (const TRow &row : rows) {
        const QString path = Path(QStringLiteral("t.wav"));
        test::PutBytes(path, row.bytes);
        TCountingDetector detector;
        EXPECT_NEAR(PlayTimeSeconds(path, detector.fn()), row.seconds, 1e-9) << row.name;
        EXPECT_EQ(detector.calls, row.seconds == kDetectorSentinel ? 1 : 0) << row.name;
    }
}

TEST_F(PlayTimeTest, ExtensionsIgnoreCaseAndOthersGoToTheDetector)
{
    // A one-second WAVE file and a 100-second CBR stream, reused under every name below.
    const QByteArray wav = Wav(TWavFormat{}, 176444);
    const QByteArray mp3 = Frames(MpegHeader(), 417, 1600000);
    struct TRow
    {
        const char *name;
        // A reference is enough here: wav and mp3 outlive the rows array.
        const QByteArray &bytes;
        double seconds;
    };
    // Only ".wav" and ".mp3" reach the header readers, in any letter case. ".mpg", ".mp2", ".wave"
    // and names without a dot go to the detector, even though the bytes are the same.
    const TRow rows[] = {
        {"a.WAV", wav, 1.0},      {"b.Wav", wav, 1.0},   {"c.MP3", mp3, 100.0}, {"d.Mp3", mp3, 100.0},
        {"e.mpg", mp3, kDetectorSentinel}, {"f.mp2", mp3, kDetectorSentinel},
        {"g.wave", wav, kDetectorSentinel}, {"noext", wav, kDetectorSentinel},
        {"wav", wav, kDetectorSentinel}, // a name without an extension
    };
    for (const TRow &row : rows) {
        const QString path = Path(QString::fromLatin1(row.name));
        test::PutBytes(path, row.bytes);
        TCountingDetector detector;
        EXPECT_NEAR(PlayTimeSeconds(path, detector.fn()), row.seconds, 1e-9) << row.name;
        EXPECT_EQ(detector.calls, row.seconds == kDetectorSentinel ? 1 : 0) << row.name;
    }
    // The public form is in days.
    EXPECT_NEAR(PlayTime(Path(QStringLiteral("a.WAV"))), 1.0 / 86400, 1e-15);
    // 100 s is 100 / 86400 of a day, about 0.001157.
    EXPECT_NEAR(PlayTimeSafe(Path(QStringLiteral("c.MP3"))), 100.0 / 86400, 1e-15);
}

// ---------------------------------------------------------------------------
// MPEG frame headers

TEST(MpegFrameTest, DecodesLengthsOfEveryVersionAndLayer)
{
    struct TRow
    {
        const char *name;
        QByteArray header;
        int kbps, rate, bytes, samples;
    };
    const TRow rows[] = {
        {"MPEG-1 L3 128 44.1", MpegHeader(3, 1, 9, 0), 128, 44100, 417, 1152},
        {"MPEG-1 L3 128 44.1 padded", MpegHeader(3, 1, 9, 0, true), 128, 44100, 418, 1152},
        {"MPEG-1 L3 320 32", MpegHeader(3, 1, 14, 2), 320, 32000, 1440, 1152},
        {"MPEG-1 L2 192 48", MpegHeader(3, 2, 10, 1), 192, 48000, 576, 1152},
        {"MPEG-1 L1 448 32", MpegHeader(3, 3, 14, 2), 448, 32000, 672, 384},
        {"MPEG-1 L1 32 44.1 padded", MpegHeader(3, 3, 1, 0, true), 32, 44100, 36, 384},
        {"MPEG-2 L3 64 22.05", MpegHeader(2, 1, 8, 0), 64, 22050, 208, 576},
        {"MPEG-2 L2 160 16", MpegHeader(2, 2, 14, 2), 160, 16000, 1440, 1152},
        {"MPEG-2 L1 256 24", MpegHeader(2, 3, 14, 1), 256, 24000, 512, 384},
        {"MPEG-2.5 L3 8 8", MpegHeader(0, 1, 1, 2), 8, 8000, 72, 576},
        {"MPEG-2.5 L3 32 11.025", MpegHeader(0, 1, 4, 0), 32, 11025, 208, 576},
        {"MPEG-2.5 L2 160 8", MpegHeader(0, 2, 14, 2), 160, 8000, 2880, 1152},
    };
    for (const TRow &row : rows) {
        const auto f = DecodeMpegFrame(row.header);
        ASSERT_TRUE(f) << row.name;
        EXPECT_EQ(f->BitRateKbps, row.kbps) << row.name;
        EXPECT_EQ(f->SampleRate, row.rate) << row.name;
        EXPECT_EQ(f->FrameBytes, row.bytes) << row.name;
        EXPECT_EQ(f->SamplesPerFrame, row.samples) << row.name;
    }
}

TEST(MpegFrameTest, RefusesReservedValues)
{
    struct TRow
    {
        const char *name;
        QByteArray header;
    };
    // Version 1, layer 0, bit-rate indices 0 and 15, sample-rate index 3 and emphasis 2 are the
    // reserved or unusable codes. FF DB has only two of the three sync bits in its second byte,
    // and three bytes are too few for a header.
    const TRow rows[] = {
        {"reserved version", MpegHeader(1)},
        {"reserved layer", MpegHeader(3, 0)},
        {"free format", MpegHeader(3, 1, 0)},
        {"bad bit rate", MpegHeader(3, 1, 15)},
        {"reserved rate", MpegHeader(3, 1, 9, 3)},
        {"reserved emphasis", MpegHeader(3, 1, 9, 0, false, false, 2)},
        {"no sync", QByteArray::fromHex("FFDB9000")},
        {"too short", QByteArray::fromHex("FFFB90")},
    };
    for (const TRow &row : rows)
        EXPECT_FALSE(DecodeMpegFrame(row.header)) << row.name;
}

TEST(Id3v2Test, TagSizes)
{
    // The size includes the 10-byte header and, with a footer, the 10-byte footer. It is not
    // checked against the bytes given, so 7F7F7F7F yields 10 + 0x0FFFFFFF. A size byte with its
    // high bit set, or a version byte of FF, gives 0.
    EXPECT_EQ(Id3v2TagSize(Id3v2(1000)), 1000);
    EXPECT_EQ(Id3v2TagSize(Id3v2(1000, true)), 1000);
    // The largest syncsafe size, past any end: the caller deals with it.
    EXPECT_EQ(Id3v2TagSize(QByteArray::fromHex("494433030000 7F7F7F7F")), 10 + 0x0FFFFFFF);
    EXPECT_EQ(Id3v2TagSize(QByteArray::fromHex("494433030000 00000080")), 0); // not syncsafe
    EXPECT_EQ(Id3v2TagSize(QByteArray::fromHex("494433FF0000 00000010")), 0);
    EXPECT_EQ(Id3v2TagSize("ID3\x03"), 0);
    EXPECT_EQ(Id3v2TagSize(MpegHeader()), 0);
}

// ---------------------------------------------------------------------------
// MPEG streams built by hand

/// A Layer III frame of @p bytes carrying a Xing/Info tag (or VBRI) with a frame count.
QByteArray VbrFrame(const QByteArray &header, int bytes, int xingOffset, const char *id, quint32 frames)
{
    // The frame is the header plus zeros, with the VBR tag written over them. VBRI sits at byte
    // 36, and its frame count at offset 14 of the tag. A Xing or Info tag is followed by flags
    // with bit 1 set, meaning a frame count follows, and then the count.
    QByteArray f = header + QByteArray(bytes - 4, '\0');
    if (qstrcmp(id, "VBRI") == 0)
        f.replace(36, 18, "VBRI" + QByteArray(10, '\0') + Be32(frames));
    else
        f.replace(xingOffset, 12, id + Be32(1) + Be32(frames));
    return f;
}

TEST_F(PlayTimeTest, MpegStreamTable)
{
    // 100 bytes: a zero, one header FF FB 90 00 that no frame follows, and 95 bytes of 0x55.
    const QByteArray cbr = Frames(MpegHeader(), 417, 1600000);
    const QByteArray junk = QByteArray::fromHex("00FFFB9000") + QByteArray(95, '\x55'); // a lone false sync
    const QByteArray mono22 = MpegHeader(2, 1, 8, 0, false, true);                       // MPEG-2 L3 64k mono
    const QByteArray l1mpeg2 = MpegHeader(2, 3, 14, 1);                                  // 512-byte frames
    struct TRow
    {
        const char *name;
        QByteArray bytes;
        double seconds; // kDetectorSentinel: refused
    };
    // The Xing offsets 36, 13 and 21 follow each frame's side information: 32 bytes for MPEG-1
    // stereo, 9 for MPEG-2 mono and 17 for MPEG-2 stereo, each after the 4-byte header.
    const TRow rows[] = {
        {"CBR 128k at offset 0", cbr, 100.0},
        {"CBR with ID3v2, ID3v1 and junk before the first frame",
         Id3v2(4096) + junk + cbr + Id3v1(), 100.0},
        {"ID3v2.4 with footer", Id3v2(2000, true) + cbr, 100.0},
        {"Xing, MPEG-1 stereo",
         VbrFrame(MpegHeader(), 417, 36, "Xing", 3000) + Frames(MpegHeader(3, 1, 5), 208, 300000),
         3000.0 * 1152 / 44100},
        {"Info, MPEG-2 mono",
         VbrFrame(mono22, 208, 13, "Info", 500) + Frames(mono22, 208, 20000), 500.0 * 576 / 22050},
        {"VBRI", VbrFrame(MpegHeader(), 417, 0, "VBRI", 1234) + cbr.left(100000), 1234.0 * 1152 / 44100},
        // MPEG-2 Layer I frames hold 384 samples like MPEG-1 ones.
        {"Xing, MPEG-2 Layer I", VbrFrame(l1mpeg2, 512, 21, "Xing", 1000) + Frames(l1mpeg2, 512, 5000),
         1000.0 * 384 / 24000},
        {"Xing without the frame-count flag",
         [&] {
             QByteArray f = VbrFrame(MpegHeader(), 417, 36, "Xing", 3000);
             // Zeroing the flags at 36 + 4 hides the count, so the 100 frames are measured by
             // their bytes: 41700 / 16000 = 2.606 s. A count of 0xFFFFFFFF frames cannot fit in
             // those bytes and is measured the same way.
             f.replace(40, 4, Be32(0));
             return f + cbr.left(417 * 99);
         }(),
         417.0 * 100 / 16000},
        {"frame count the bytes cannot hold",
         VbrFrame(MpegHeader(), 417, 36, "Xing", 0xFFFFFFFFu) + cbr.left(417 * 99), 417.0 * 100 / 16000},
        {"MPEG-2.5 8 kbit/s", Frames(MpegHeader(0, 1, 1, 2), 72, 7200), 7.2},
        {"under 0.1 s", cbr.left(417 * 3), kDetectorSentinel},
        {"Xing count under 0.1 s", VbrFrame(MpegHeader(), 417, 36, "Xing", 2) + cbr.left(417 * 20),
         kDetectorSentinel},
        {"ID3v2 size past the end", Id3v2(1 << 20).left(5000), kDetectorSentinel},
        {"ID3v2 only", Id3v2(5000), kDetectorSentinel},
        {"ID3v1 only", Id3v1(), kDetectorSentinel},
        {"single unconfirmed header", MpegHeader() + QByteArray(100000, '\x55'), kDetectorSentinel},
        {"first frame beyond the scan range", QByteArray(kMpegScanBytes + 100, '\0') + cbr, kDetectorSentinel},
        {"zeros", QByteArray(200000, '\0'), kDetectorSentinel},
    };
    // Three frames last 1251 / 16000 = 0.078 s, and a Xing count of 2 gives 2 * 1152 / 44100 =
    // 0.052 s. Both are under 0.1 s and go to the detector.
    for (const TRow &row : rows) {
        const QString path = Path(QStringLiteral("t.mp3"));
        test::PutBytes(path, row.bytes);
        TCountingDetector detector;
        EXPECT_NEAR(PlayTimeSeconds(path, detector.fn()), row.seconds, 1e-9) << row.name;
        EXPECT_EQ(detector.calls, row.seconds == kDetectorSentinel ? 1 : 0) << row.name;
        // The in-memory reader agrees with the file reader.
        const double inMemory = MpegSeconds(ReadMpegAudio(row.bytes));
        // Where the file reader falls back to the detector, the in-memory reader gives 0.
        EXPECT_NEAR(inMemory, row.seconds == kDetectorSentinel ? 0.0 : row.seconds, 1e-9) << row.name;
    }
}

TEST(MpegStreamTest, ReadsOnlyTheStartAndTheEnd)
{
    const QByteArray file = Id3v2(300000) + Frames(MpegHeader(), 417, 10000000) + Id3v1();
    qint64 bytesRead = 0;
    // The reader is handed only the file size and a callback; the callback adds up every length it
    // is asked for.
    const TMpegAudio a = ReadMpegAudio(file.size(), [&](qint64 offset, qint64 length) {
        bytesRead += length;
        return file.mid(offset, length);
    });
    EXPECT_EQ(a.Id3v2Size, 300000);
    EXPECT_TRUE(a.HasId3v1);
    // A frame offset of 0 while a 300000-byte tag comes first: the offset counts from the end of
    // the ID3v2 tag.
    EXPECT_EQ(a.FrameOffset, 0);
    EXPECT_NEAR(MpegSeconds(a), 10000000.0 / 16000, 1e-9);
    // 10000000 bytes at 16000 B/s are 625 s. That is measured by jumping past the tag and reading
    // at most 8 KiB in all.
    EXPECT_LE(bytesRead, 8192);
}

// ---------------------------------------------------------------------------
// Real encoder output

TEST_F(PlayTimeTest, LameOutputMatchesTheFormulaAndTheDecoder)
{
    struct TRow
    {
        const char *name;
        int rate, channels;
        QStringList lameArgs;
        // LAME's "-t" leaves out the Info frame, so the stream carries no frame count and must be
        // measured by its bytes.
        int cbrKbps;   // > 0: no VBR header, checked against the byte-count formula
        bool id3v1;
    };
    const auto args = [](std::initializer_list<const char *> list) {
        QStringList l;
        for (const char *a : list)
            l << QString::fromLatin1(a);
        return l;
    };
    const TRow rows[] = {
        {"CBR 128k with Info frame", 44100, 2, args({"-b", "128"}), 0, false},
        {"CBR 128k without Info frame", 44100, 2, args({"-b", "128", "-t"}), 128, false},
        {"VBR -V 4 with Xing frame", 44100, 2, args({"-V", "4"}), 0, false},
        {"MPEG-2 22050 Hz", 22050, 1, args({"-b", "32", "-t"}), 32, false},
        {"MPEG-2 22050 Hz VBR", 22050, 2, args({"-V", "6"}), 0, false},
        {"MPEG-2.5 11025 Hz", 11025, 1, args({"-b", "24", "-t"}), 24, false},
        {"MPEG-2.5 8000 Hz VBR", 8000, 1, args({"-V", "7"}), 0, false},
        {"ID3v2 and ID3v1, CBR", 44100, 2,
         args({"-b", "128", "-t", "--add-id3v2", "--pad-id3v2-size", "3000", "--tt", "Title"}), 128, true},
        {"ID3v2 and ID3v1, VBR", 44100, 2, args({"-V", "4", "--add-id3v2", "--tt", "Title"}), 0, true},
        {"ID3v1 only", 44100, 2, args({"-b", "128", "-t", "--id3v1-only", "--tt", "Title"}), 128, true},
    };
    constexpr double kSourceSeconds = 4.0;
    for (const TRow &row : rows) {
        const QString src = Path(QStringLiteral("src%1.wav").arg(row.rate));
        Tone(src, kSourceSeconds, row.rate, row.channels);
        const QString mp3 = Path(QStringLiteral("out.mp3"));
        // Removing the previous row's output makes the bytes read below this row's encoding.
        QFile::remove(mp3);
        RunTool("lame", QStringList{QStringLiteral("--quiet")} + row.lameArgs + QStringList{src, mp3});
        const QByteArray bytes = test::FileBytes(mp3);
        ASSERT_EQ(bytes.right(128).startsWith("TAG"), row.id3v1) << row.name;

        TCountingDetector detector;
        const double seconds = PlayTimeSeconds(mp3, detector.fn());
        EXPECT_EQ(detector.calls, 0) << row.name;
        if (row.cbrKbps > 0) {
            const qint64 tag = Id3v2TagSize(bytes);
            // The audio bytes, less the ID3v2 tag and a 128-byte ID3v1 tag, times 8 and divided by
            // the bit rate. For example, 64000 audio bytes at 128 kbit/s give 4.0 s.
            const double formula = double(bytes.size() - tag - (row.id3v1 ? 128 : 0)) * 8 / (row.cbrKbps * 1000);
            EXPECT_NEAR(seconds, formula, 1e-9) << row.name;
        }
        // The encoder adds delay and padding: about three frames, 72 ms each at 8 kHz.
        EXPECT_NEAR(seconds, kSourceSeconds, 0.25) << row.name;
        EXPECT_NEAR(seconds, MediaDetectorSeconds(mp3), 0.1) << row.name;
    }
}

TEST_F(PlayTimeTest, SoxWavOutputMatchesTheFormulaAndTheDecoder)
{
    struct TRow
    {
        const char *name;
        int rate, channels, bits;
    };
    const TRow rows[] = {
        {"8-bit mono", 8000, 1, 8},
        {"16-bit stereo", 44100, 2, 16},
        {"24-bit stereo", 48000, 2, 24},
        {"32-bit mono", 96000, 1, 32},
    };
    for (const TRow &row : rows) {
        const QString path = Path(QStringLiteral("tone.WAV"));
        QFile::remove(path);
        Tone(path, 3.0, row.rate, row.channels, row.bits);
        const QByteArray bytes = test::FileBytes(path);
        // The checks below assume sox writes the 16-byte fmt payload at bytes 20-35 and the
        // samples from byte 44, which is what the formula counts from.
        const QByteArrayView fmt = QByteArrayView(bytes).sliced(20, 16);
        ASSERT_EQ(qFromLittleEndian<quint16>(fmt.data() + 2), row.channels) << row.name;
        ASSERT_EQ(qFromLittleEndian<quint32>(fmt.data() + 4), quint32(row.rate)) << row.name;
        ASSERT_EQ(qFromLittleEndian<quint16>(fmt.data() + 14), row.bits) << row.name;
        // For 16-bit stereo at 44100 Hz, 3 s are 529200 sample bytes: 529200 * 8 / (44100 * 16 *
        // 2) = 3.0.
        const double formula = double(bytes.size() - 44) * 8 / (double(row.rate) * row.bits * row.channels);
        TCountingDetector detector;
        EXPECT_NEAR(PlayTimeSeconds(path, detector.fn()), formula, 1e-12) << row.name;
        EXPECT_EQ(detector.calls, 0) << row.name;
        // Header bytes beyond 44 count as samples: well under a millisecond.
        EXPECT_NEAR(formula, MediaDetectorSeconds(path), 0.001) << row.name;
    }
}

// The program's own WAV writer (demonstration and generated bases): the decoder
// must measure what the header reader computes.
TEST_F(PlayTimeTest, OwnMonoWavIsWhatTheDecoderPlays)
{
    const QString path = Path(QStringLiteral("own.wav"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // 20000 one-byte samples at 8000 Hz are 2.5 s; 0x80 is the midpoint of 8-bit PCM.
    f.write(MonoPcm8Wav(QByteArray(20000, char(0x80)), 8000));
    f.close();
    const std::optional<TWavHeader> h = ReadWavHeader(test::FileBytes(path));
    ASSERT_TRUE(h);
    EXPECT_EQ(h->Channels, 1);
    EXPECT_EQ(h->BitsPerSample, 8);
    EXPECT_EQ(h->SampleRate, 8000);
    TCountingDetector detector;
    EXPECT_DOUBLE_EQ(PlayTimeSeconds(path, detector.fn()), 2.5);
    EXPECT_NEAR(MediaDetectorSeconds(path), 2.5, 0.001);
}

TEST_F(PlayTimeTest, OtherFormatsAreMeasuredByTheDecoder)
{
    struct TRow
    {
        const char *name;
        const char *file;
    };
    const TRow rows[] = {{"Ogg Vorbis", "tone.ogg"}, {"FLAC", "tone.FLAC"}, {"AIFF", "tone.aiff"}};
    for (const TRow &row : rows) {
        const QString path = Path(QString::fromLatin1(row.file));
        Tone(path, 2.5, 44100, 2, 0);
        const double seconds = PlayTimeSeconds(path);
        EXPECT_NEAR(seconds, 2.5, 0.01) << row.name;
        // These formats go straight to the decoder, so the two results must be equal exactly.
        EXPECT_EQ(seconds, MediaDetectorSeconds(path)) << row.name;
    }
    // An MP3 stream in a ".mpg" file is never read by the header reader.
    const QString wav = Path(QStringLiteral("src.wav"));
    Tone(wav, 2.0, 44100, 2);
    const QString mpg = Path(QStringLiteral("clip.mpg"));
    RunTool("lame", {QStringLiteral("--quiet"), QStringLiteral("-b"), QStringLiteral("128"), wav, mpg});
    // The ".mpg" extension sends the file to the decoder even though it holds an MP3 stream.
    EXPECT_NEAR(PlayTimeSeconds(mpg), 2.0, 0.1);
}

TEST_F(PlayTimeTest, DecoderFallbackForAnMp3TheHeaderCannotMeasure)
{
    // A real stream behind a lone false sync and 70 KiB of junk: the header
    // reader gives up, the decoder still finds the audio.
    const QString wav = Path(QStringLiteral("src.wav"));
    Tone(wav, 3.0, 44100, 2);
    const QString mp3 = Path(QStringLiteral("enc.mp3"));
    RunTool("lame", {QStringLiteral("--quiet"), QStringLiteral("-b"), QStringLiteral("128"), wav, mp3});
    const QString padded = Path(QStringLiteral("padded.mp3"));
    test::PutBytes(padded, QByteArray(70 * 1024, '\0') + test::FileBytes(mp3));
    // The header reader finds no audio behind the 70 KiB of zeros, so the duration must come from
    // the decoder.
    EXPECT_EQ(MpegSeconds(ReadMpegAudio(test::FileBytes(padded))), 0.0);
    EXPECT_NEAR(PlayTimeSeconds(padded), MediaDetectorSeconds(padded), 1e-9);
    EXPECT_GT(PlayTimeSeconds(padded), 2.0);
}

// ---------------------------------------------------------------------------
// Damaged input

TEST_F(PlayTimeTest, GarbageAndTruncatedFilesGiveZeroOrLittleQuickly)
{
    const QString wav = Path(QStringLiteral("src.wav"));
    Tone(wav, 2.0, 44100, 2);
    const QString mp3 = Path(QStringLiteral("enc.mp3"));
    RunTool("lame", {QStringLiteral("--quiet"), QStringLiteral("-V"), QStringLiteral("4"), wav, mp3});
    const QByteArray encoded = test::FileBytes(mp3);
    QByteArray noise(1 << 20, '\0');
    // A fixed seed keeps the noise the same on every run; fillRange fills 1 MiB / 4 words of 32
    // bits.
    QRandomGenerator rng(42);
    rng.fillRange(reinterpret_cast<quint32 *>(noise.data()), noise.size() / 4);

    struct TRow
    {
        const char *name;
        const char *file;
        QByteArray bytes;
        double maxSeconds;
    };
    const TRow rows[] = {
        {"noise as mp3", "noise.mp3", noise, 0.0},
        {"noise as wav", "noise.wav", noise, 0.0},
        {"noise as ogg", "noise.ogg", noise, 0.0},
        {"ID3v2 claiming 256 MB", "tag.mp3", QByteArray::fromHex("494433030000 7F7F7F7F") + noise.left(1000), 0.0},
        {"WAV header claiming 4 GB of data", "huge.wav",
         Wav(TWavFormat{}, 44).left(40) + Le32(0xFFFFFFFFu), 0.0},
        {"one byte", "one.mp3", QByteArray(1, '\xFF'), 0.0},
        {"mp3 cut after 1000 bytes", "cut.mp3", encoded.left(1000), 2.2},
        {"mp3 cut to half", "half.mp3", encoded.left(encoded.size() / 2), 2.2},
        {"wav cut inside the header", "cut.wav", test::FileBytes(wav).left(30), 0.0},
    };
    for (const TRow &row : rows) {
        const QString path = Path(QString::fromLatin1(row.file));
        test::PutBytes(path, row.bytes);
        QElapsedTimer t;
        t.start();
        const double seconds = PlayTimeSeconds(path);
        // Each damaged file must be measured within 2 s and give a finite, non-negative result no
        // larger than the row's maximum.
        EXPECT_LT(t.elapsed(), 2000) << row.name;
        EXPECT_TRUE(std::isfinite(seconds)) << row.name;
        EXPECT_GE(seconds, 0.0) << row.name;
        EXPECT_LE(seconds, row.maxSeconds) << row.name;
    }
}

/// A listening socket on 127.0.0.1; Connected() tells whether anyone knocked.
class TLocalListener
{
public:
    TLocalListener()
    {
        // The socket is non-blocking, so accept in Connected() returns at once when nobody is
        // waiting.
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        // Binding to port 0 (the zeroed address) lets the system pick a free port, which
        // getsockname then reads back. On any failure port_ stays 0, which the test asserts
        // against.
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr *>(&a), len) != 0 || ::listen(fd_, 8) != 0
            || ::getsockname(fd_, reinterpret_cast<sockaddr *>(&a), &len) != 0)
            return;
        port_ = ntohs(a.sin_port);
    }
    ~TLocalListener()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int Port() const { return port_; }
    // Each call takes and closes at most one pending connection, so a knock is reported only once.
    bool Connected() const
    {
        const int c = ::accept(fd_, nullptr, nullptr);
        if (c >= 0)
            ::close(c);
        return c >= 0;
    }

private:
    int fd_ = -1;
    int port_ = 0;
};

TEST_F(PlayTimeTest, DecoderOpensOnlyLocalFiles)
{
    // A local playlist that FFmpeg recognises by its content, naming a stream
    // on the network: the decoder must not go there.
    TLocalListener listener;
    ASSERT_GT(listener.Port(), 0);
    const QString url = QStringLiteral("http://127.0.0.1:%1/seg.ts").arg(listener.Port());
    for (const char *name : {"list.m3u8", "list.mp3", "list.ogg"}) {
        const QString path = Path(QString::fromLatin1(name));
        // The same HLS playlist text is saved under three extensions. A result of 0 with no
        // connection shows that the stream it names was never opened.
        test::PutBytes(path, "#EXTM3U\n#EXT-X-TARGETDURATION:10\n#EXTINF:10,\n" + url.toLatin1() + "\n#EXT-X-ENDLIST\n");
        EXPECT_EQ(PlayTimeSeconds(path), 0.0) << name;
        EXPECT_FALSE(listener.Connected()) << name;
    }
    // A path is a file name, never an FFmpeg protocol, even with a colon in it.
    const QString wav = Path(QStringLiteral("a.wav"));
    Tone(wav, 1.0, 8000, 1);
    // Both named parts are real one-second files, yet the "concat:" form yields 0, while the file
    // whose own name holds a colon is measured.
    EXPECT_EQ(MediaDetectorSeconds(QStringLiteral("concat:") + wav + u'|' + wav), 0.0);
    const QString colon = Path(QStringLiteral("x:y.ogg"));
    Tone(colon, 1.5, 44100, 1, 0);
    EXPECT_NEAR(MediaDetectorSeconds(colon), 1.5, 0.01);
}

// ---------------------------------------------------------------------------
// spotrel-cli playtime

TEST_F(PlayTimeTest, CliPrintsSecondsAndPathPerFile)
{
    const QString cli = QStringLiteral(SPOTREL_BIN_DIR "/spotrel-cli");
    const QString wav = Path(QStringLiteral("one.wav"));
    test::PutBytes(wav, Wav(TWavFormat{}, 176444));
    const QString mp3 = Path(QStringLiteral("hundred.MP3"));
    test::PutBytes(mp3, Frames(MpegHeader(), 417, 1600000));
    const QString missing = Path(QStringLiteral("missing.mp3"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("P")));
    // Options come before the "playtime" command; "/Data=" points that folder into the test
    // folder.
    const QStringList base = {QStringLiteral("--program-dir"), Path(QStringLiteral("P")),
                              QStringLiteral("/Data=") + Path(QStringLiteral("Data")), QStringLiteral("playtime")};

    QProcess run;
    run.start(cli, base + QStringList{wav, mp3, missing});
    ASSERT_TRUE(run.waitForFinished(30000));
    EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
    // One line per file: seconds to three decimals, a tab and the path. A missing file prints
    // 0.000 without changing the exit code.
    EXPECT_EQ(QString::fromUtf8(run.readAllStandardOutput()).toStdString(),
              (QStringLiteral("1.000\t") + wav + QStringLiteral("\n100.000\t") + mp3 + QStringLiteral("\n0.000\t")
               + missing + u'\n')
                  .toStdString());

    run.start(cli, base);
    ASSERT_TRUE(run.waitForFinished(30000));
    // With no files to measure, the command exits with 2.
    EXPECT_EQ(run.exitCode(), 2);
}

} // namespace
