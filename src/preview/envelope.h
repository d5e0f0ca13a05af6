// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include "playlists/fileitem.h"

#include <QList>

namespace spotrel {

/// Levels are thousandths of a percent: kFullLevel is 100 %, 0 silence.
inline constexpr int kFullLevel = 100000;

/// One point of a volume envelope: a time in milliseconds and the level there.
struct TMark
{
    qint64 Time = 0;
    int Level = 0;
    friend bool operator==(const TMark &, const TMark &) = default;
};

/// A volume envelope: marks ordered by time, linear between them.
class TMarkList
{
public:
    /// Adds a mark, or replaces the level of the mark already at @p time. The level
    /// is kept within 0..kFullLevel, so louder settings play at full level.
    void Add(qint64 time, int level);
    /// Drops every mark later than @p time.
    void RemoveAfter(qint64 time);
    void Clear() { m_marks.clear(); }

    /// The level at @p timeMs: kFullLevel before the first mark (or with none), the
    /// last level from the last mark on, linear and rounded in between.
    int Level(double timeMs) const;
    const QList<TMark> &Marks() const { return m_marks; }

private:
    QList<TMark> m_marks;
};

/// The engine's settings for one file: times in ms, levels in thousandths of a percent.
struct TDSFileProp
{
    qint64 Volume = kFullLevel;
    qint64 InStart = 0;
    qint64 InVolume = 0;
    qint64 InLength = 0;
    qint64 OutStart = 0; // before the end
    qint64 OutVolume = 0;
    qint64 OutLength = 0;
    qint64 Mix = 0; // before the end; negative is a pause after the file
    qint64 StopLength = 0;
    qint64 StopVolume = 0;
    qint64 StopMix = 0;
    qint64 Intro = 0;
    qint64 Outro = 0;
};

/// The engine's settings of an entry: every value times 1000, cut towards zero.
TDSFileProp DSFilePropOf(const TFileSettings &settings, float intro = 0, float outro = 0);

/// The positions (ms) playback of a file of @p lengthMs works with.
struct TPlayPositions
{
    qint64 Length = 0; // the file's own play time, never negative
    qint64 Start = 0;
    qint64 MixPoint = 0;
    qint64 InLength = 1;
    qint64 OutStartPos = 0;
    qint64 OutLength = 1;
    qint64 End = 0; // where playback stops; reported as the length from then on
};

TPlayPositions PlayPositionsOf(const TDSFileProp &prop, qint64 lengthMs);

/// The envelope of a playback from the start: fade-in, then the final fade.
TMarkList BuildEnvelope(const TDSFileProp &prop, const TPlayPositions &pos);

/// Bends @p envelope into the forced fade from position @p positionMs and returns
/// the new end of playback.
qint64 ApplyForcedFade(TMarkList &envelope, const TDSFileProp &prop, qint64 positionMs,
                       qint64 endMs);

/// Where play from the end starts: 5 s before the later of the fade-out start and
/// the mix point, never before 0.
qint64 PlayFromEndPosition(const TFileSettings &settings, qint64 lengthMs);

/// The output attenuation of a level, hundredths of a decibel: 0 at full level,
/// -10000 (silence) for 0.
int LevelToAttenuation(int level);
/// The amplitude factor the attenuation of @p level gives.
float LevelGain(int level);

/// Multiplies interleaved samples by the envelope, frame by frame; the first frame
/// lies at @p firstFrame of a stream of @p rate frames a second.
void ApplyEnvelope(float *samples, qint64 frames, int channels, int rate, qint64 firstFrame,
                   const TMarkList &envelope);

/// The entry fields a play position can be taken into.
enum class TMarkField { Intro, Outro, InStart, InEnd, OutStart, OutEnd, Mix };

/// The value (seconds) the field @p field gets from the play position @p posMs of
/// a file of @p lengthMs; fields relative to others read them from @p current.
double MarkFieldValue(TMarkField field, qint64 posMs, qint64 lengthMs,
                      const TFileSettings &current);

} // namespace spotrel
