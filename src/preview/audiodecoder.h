// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include <QString>

#include <memory>
#include <vector>

namespace spotrel {

/// Decodes the first audio stream of a local file into interleaved float PCM at
/// a fixed rate and channel count (mono is copied to every channel, so a mono
/// file keeps its level).
class TAudioDecoder
{
public:
    static constexpr int kRate = 44100;
    static constexpr int kChannels = 2;

    TAudioDecoder();
    ~TAudioDecoder();
    TAudioDecoder(const TAudioDecoder &) = delete;
    TAudioDecoder &operator=(const TAudioDecoder &) = delete;

    /// Opens @p path; false with ErrorString() set when it is no decodable audio.
    bool Open(const QString &path);
    void Close();
    bool IsOpen() const;
    const QString &ErrorString() const { return m_error; }

    /// Moves to @p frame (output frames from the file's start); the next Read
    /// starts there.
    bool Seek(qint64 frame);
    /// Appends up to @p frames decoded frames to @p out; fewer only at the end of
    /// the stream (or on a decoding error that ends it). Returns the count added.
    qint64 Read(std::vector<float> &out, qint64 frames);
    /// The output frame the next Read starts at.
    qint64 Cursor() const { return m_cursor; }
    bool AtEnd() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    QString m_error;
    qint64 m_cursor = 0;
};

} // namespace spotrel
