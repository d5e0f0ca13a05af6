// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "preview/envelope.h"

#include <algorithm>
#include <cmath>

namespace spotrel {
namespace {

// Cuts towards zero: 1.5 gives 1500 and -0.0009 gives 0.
qint64 Thousandths(float value)
{
    return qint64(std::trunc(double(value) * 1000.0));
}

qint64 UsedFadeLength(qint64 length)
{
    // Lengths below 2, including 0 and negatives, become 1 ms, so a fade's two marks never share a
    // time, where Add would merge them.
    return length < 2 ? 1 : length;
}

} // namespace

void TMarkList::Add(qint64 time, int level)
{
    level = std::clamp(level, 0, kFullLevel);
    // lower_bound finds the first mark at or after @p time; an equal time only gets its level
    // replaced, any other is inserted there, which keeps the list ordered with unique times.
    const auto at = std::lower_bound(m_marks.begin(), m_marks.end(), time,
                                     [](const TMark &m, qint64 t) { return m.Time < t; });
    if (at != m_marks.end() && at->Time == time)
        at->Level = level;
    else
        m_marks.insert(at, TMark{time, level});
}

void TMarkList::RemoveAfter(qint64 time)
{
    m_marks.removeIf([time](const TMark &m) { return m.Time > time; });
}

int TMarkList::Level(double timeMs) const
{
    if (m_marks.isEmpty() || timeMs < double(m_marks.first().Time))
        return kFullLevel;
    if (timeMs >= double(m_marks.last().Time))
        return m_marks.last().Level;
    // Here timeMs lies at or after the first mark and before the last, so upper_bound returns a
    // mark past the first and short of the end, and next - 1 is valid.
    const auto next = std::upper_bound(m_marks.begin(), m_marks.end(), timeMs,
                                       [](double t, const TMark &m) { return t < double(m.Time); });
    const TMark &b = *next;
    const TMark &a = *(next - 1);
    // Example: marks (1000, 0) and (3000, 100000) at 1500 ms give 0 + 100000 × 500 / 2000 = 25000.
    const double level = a.Level + double(b.Level - a.Level) * (timeMs - double(a.Time))
                                       / double(b.Time - a.Time);
    return int(std::lround(level));
}

TDSFileProp DSFilePropOf(const TFileSettings &s, float intro, float outro)
{
    TDSFileProp p;
    p.Volume = Thousandths(s.Volume);
    p.InStart = Thousandths(s.InStart);
    p.InVolume = Thousandths(s.InVolume);
    p.InLength = Thousandths(s.InLength);
    p.OutStart = Thousandths(s.OutStart);
    p.OutVolume = Thousandths(s.OutVolume);
    p.OutLength = Thousandths(s.OutLength);
    p.Mix = Thousandths(s.Mix);
    p.StopLength = Thousandths(s.StopLength);
    p.StopVolume = Thousandths(s.StopVolume);
    p.StopMix = Thousandths(s.StopMix);
    p.Intro = Thousandths(intro);
    p.Outro = Thousandths(outro);
    return p;
}

TPlayPositions PlayPositionsOf(const TDSFileProp &prop, qint64 lengthMs)
{
    TPlayPositions pos;
    pos.Length = std::max<qint64>(lengthMs, 0);
    const qint64 l = pos.Length;
    pos.Start = std::min(prop.InStart, l);
    // A negative Mix puts the mix point past the file's end: with length 180000 and Mix -2000 it
    // is 182000, and End below becomes 182000, a pause of silence.
    pos.MixPoint = l > prop.Mix ? l - prop.Mix : 0;
    pos.InLength = UsedFadeLength(prop.InLength);
    pos.OutStartPos = l > prop.OutStart ? l - prop.OutStart : 0;
    pos.OutLength = UsedFadeLength(prop.OutLength);
    pos.End = std::max(l, pos.MixPoint);
    return pos;
}

static int LevelOf(qint64 value)
{
    return int(std::clamp<qint64>(value, 0, kFullLevel));
}

TMarkList BuildEnvelope(const TDSFileProp &prop, const TPlayPositions &pos)
{
    TMarkList env;
    // Without a fade-in there is one mark at the entry's volume; before the first mark Level gives
    // full level.
    if (prop.InLength != 0) {
        env.Add(pos.Start, LevelOf(prop.InVolume));
        env.Add(pos.Start + pos.InLength, LevelOf(prop.Volume));
    } else {
        env.Add(pos.Start, LevelOf(prop.Volume));
    }
    // For a file of zero length the fade-out is left out.
    if (pos.End > 0) {
        env.Add(pos.OutStartPos, LevelOf(prop.Volume));
        env.Add(pos.OutStartPos + pos.OutLength, LevelOf(prop.OutVolume));
    }
    return env;
}

qint64 ApplyForcedFade(TMarkList &envelope, const TDSFileProp &prop, qint64 positionMs,
                       qint64 endMs)
{
    const qint64 p = positionMs;
    const int current = envelope.Level(double(p));
    qint64 fadeStart = p;
    qint64 mixPoint = p;
    // When StopMix is below StopLength the fade starts now: p 10000, StopLength 3000 and StopMix
    // 1000 fade from 10000 to 13000, which is returned. Otherwise the fade waits StopMix -
    // StopLength, capped at endMs: StopMix 5000 fades from 12000 to 15000.
    if (prop.StopMix < prop.StopLength)
        mixPoint = p + prop.StopLength - prop.StopMix;
    else
        fadeStart = std::min(p + prop.StopMix - prop.StopLength, endMs);
    const qint64 length = UsedFadeLength(prop.StopLength);
    // The current level is pinned at p before later marks are dropped, so the level holds steady
    // from p until fadeStart.
    envelope.Add(p, current);
    envelope.RemoveAfter(p);
    envelope.Add(fadeStart, current);
    envelope.Add(fadeStart + length, LevelOf(prop.StopVolume));
    // The result is never below 1.
    return std::max<qint64>({mixPoint, fadeStart + length, 1});
}

qint64 PlayFromEndPosition(const TFileSettings &settings, qint64 lengthMs)
{
    // Settings are in seconds: OutStart 10 and Mix 4 give 15 s, so a 180000 ms file starts at
    // 165000.
    const float before = std::max(settings.OutStart, settings.Mix) + 5.0f;
    return std::max<qint64>(lengthMs - Thousandths(before), 0);
}

int LevelToAttenuation(int level)
{
    if (level <= 0)
        return -10000;
    // Hundredths of a decibel: level 50000 gives 2000 × log10(0.5) = -602.06, cut to -602.
    return int(std::trunc(2000.0 * std::log10(double(std::min(level, kFullLevel)) / kFullLevel)));
}

float LevelGain(int level)
{
    if (level <= 0)
        return 0.0f;
    // Undoes LevelToAttenuation: -602 gives about 0.4997 and full level gives exactly 1.
    return float(std::pow(10.0, LevelToAttenuation(level) / 2000.0));
}

void ApplyEnvelope(float *samples, qint64 frames, int channels, int rate, qint64 firstFrame,
                   const TMarkList &envelope)
{
    const double msPerFrame = 1000.0 / rate;
    int lastLevel = -1;
    float gain = 1.0f;
    for (qint64 f = 0; f < frames; ++f) {
        // Frame times are in ms: frame 44100 at 44100 Hz lies at 1000 ms.
        const int level = envelope.Level(double(firstFrame + f) * msPerFrame);
        // The gain is recomputed only when the rounded level changes, and an exact 1 skips the
        // multiplication.
        if (level != lastLevel) {
            lastLevel = level;
            gain = LevelGain(level);
        }
        if (gain == 1.0f)
            continue;
        float *frame = samples + f * channels;
        for (int c = 0; c < channels; ++c)
            frame[c] *= gain;
    }
}

double MarkFieldValue(TMarkField field, qint64 posMs, qint64 lengthMs,
                      const TFileSettings &current)
{
    const double pos = double(posMs) / 1000.0;
    // The time left to the end, for fields that count back from it.
    const double rest = double(lengthMs - posMs) / 1000.0;
    switch (field) {
    case TMarkField::Intro:
    case TMarkField::InStart:
        return pos;
    case TMarkField::Outro:
    case TMarkField::OutStart:
    case TMarkField::Mix:
        return rest;
    case TMarkField::InEnd:
        // The fade-in length from the entry's current start: position 12 s with InStart 10 gives
        // 2.
        return pos - double(current.InStart);
    case TMarkField::OutEnd:
        // The fade-out length: with 180000 ms, position 175000 and OutStart 8 the rest is 5 s,
        // giving 3.
        return double(current.OutStart) - rest;
    }
    return 0;
}

} // namespace spotrel
