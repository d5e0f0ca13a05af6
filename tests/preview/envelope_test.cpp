// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
// The volume envelope and the positions of a preview, as numbers.
#include "preview/envelope.h"

#include <gtest/gtest.h>

namespace spotrel {
namespace {

// Only Volume differs from the defaults. Volume is in percent, and a level of 50000 follows from
// Volume 50.
TFileSettings Settings(float volume = 100)
{
    TFileSettings s;
    s.Volume = volume;
    return s;
}

TEST(MarkList, KeepsOrderReplacesAndInterpolates)
{
    TMarkList env;
    EXPECT_EQ(env.Level(5), kFullLevel); // no marks: full level
    // Add keeps marks sorted by time, replaces the level on an equal time, and clamps levels to
    // 0..kFullLevel.
    env.Add(1000, 0);
    env.Add(0, 50000);
    env.Add(1000, 80000);  // same time: the level is replaced
    env.Add(3000, 250000); // louder than full: clamped
    env.Add(2000, -5);     // below silence: clamped
    ASSERT_EQ(env.Marks(), (QList<TMark>{{0, 50000}, {1000, 80000}, {2000, 0}, {3000, kFullLevel}}));
    EXPECT_EQ(env.Level(-1), kFullLevel); // before the first mark
    // The level is interpolated linearly between marks: halfway from 50000 to 80000 is 65000. At
    // 1000.5 it is 80000 - 0.5 * 80 = 79960.
    EXPECT_EQ(env.Level(500), 65000);
    EXPECT_EQ(env.Level(1000), 80000);
    EXPECT_EQ(env.Level(1000.5), 79960);
    EXPECT_EQ(env.Level(2000.0 + 1.0 / 3.0), 33); // 33.33 rounds to 33
    EXPECT_EQ(env.Level(9999), kFullLevel);      // after the last mark: its level
    // RemoveAfter keeps only the marks at or before 1000, which leaves 2.
    env.RemoveAfter(1000);
    EXPECT_EQ(env.Marks().size(), 2);
}

TEST(PlayPositions, FollowTheSettings)
{
    struct Case
    {
        const char *name;
        TFileSettings settings;
        qint64 length;
        qint64 start, end, fromEnd;
        QList<TMark> marks;
    };
    TFileSettings fadeIn = Settings();
    fadeIn.InStart = 2.5f;
    fadeIn.InVolume = 10;
    fadeIn.InLength = 2;
    fadeIn.OutStart = 4;
    fadeIn.OutLength = 3;
    fadeIn.OutVolume = 20;
    fadeIn.Mix = 2;
    TFileSettings loud = Settings(150);
    TFileSettings pause = Settings();
    pause.Mix = -3;
    TFileSettings startAfterEnd = Settings();
    startAfterEnd.InStart = 70;
    startAfterEnd.OutStart = 90;
    // In "fades" the fade-in runs from 10% at 2500 ms over 2 s to 4500 ms. The fade-out starts 4 s
    // before the end, at 56000, and reaches 20% at 59000. Volume 150 still gives kFullLevel. A
    // negative Mix extends End by the pause, 10000 + 3000. An InStart beyond the file clamps Start
    // to the length. A negative length gives zeros and one mark.
    const Case cases[] = {
        {"fades", fadeIn, 60000, 2500, 60000, 51000,
         {{2500, 10000}, {4500, 100000}, {56000, 100000}, {59000, 20000}}},
        {"volumeAboveFull", loud, 10000, 0, 10000, 5000, {{0, kFullLevel}, {10000, kFullLevel}, {10001, 0}}},
        {"pauseAfterFile", pause, 10000, 0, 13000, 8000, {{0, kFullLevel}, {10000, kFullLevel}, {10001, 0}}},
        {"startBeyondFile", startAfterEnd, 60000, 60000, 60000, 0, {{0, kFullLevel}, {1, 0}, {60000, kFullLevel}}},
        {"emptyFile", Settings(), -5, 0, 0, 0, {{0, kFullLevel}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const TDSFileProp prop = DSFilePropOf(c.settings);
        const TPlayPositions pos = PlayPositionsOf(prop, c.length);
        EXPECT_EQ(pos.Start, c.start);
        EXPECT_EQ(pos.End, c.end);
        EXPECT_EQ(PlayFromEndPosition(c.settings, pos.End), c.fromEnd);
        EXPECT_EQ(BuildEnvelope(prop, pos).Marks(), c.marks);
    }
}

TEST(PlayPositions, SettingsAreCutToWholeMilliseconds)
{
    // Values are truncated toward zero to whole milliseconds, not rounded: 0.0019 s becomes 1 ms,
    // -0.0019 s becomes -1, and the extra 1.2345 s argument becomes Intro 1234. Volume becomes
    // 99999.
    TFileSettings s = Settings(99.9999f);
    s.InStart = 0.0019f;
    s.Mix = -0.0019f;
    const TDSFileProp p = DSFilePropOf(s, 1.2345f, 0);
    EXPECT_EQ(p.Volume, 99999);
    EXPECT_EQ(p.InStart, 1);
    EXPECT_EQ(p.Mix, -1);
    EXPECT_EQ(p.Intro, 1234);
}

TEST(ForcedFade, FadesFromThePositionOrAfterTheMix)
{
    TFileSettings s = Settings(50);
    s.StopLength = 3;
    s.StopVolume = 0;
    s.StopMix = 1;
    for (const float mix : {1.0f, 5.0f}) {
        SCOPED_TRACE(mix);
        s.StopMix = mix;
        const TDSFileProp prop = DSFilePropOf(s);
        TMarkList env = BuildEnvelope(prop, PlayPositionsOf(prop, 60000));
        const qint64 end = ApplyForcedFade(env, prop, 20000, 60000);
        // The fade begins StopMix - StopLength seconds after the position when that is positive:
        // with 5 and 3 it starts 2000 ms later. With StopMix 1 it starts at the position itself.
        const qint64 fadeStart = mix < 3 ? 20000 : 22000;
        EXPECT_EQ(end, fadeStart + 3000);
        EXPECT_EQ(env.Level(fadeStart), 50000);
        EXPECT_EQ(env.Level(fadeStart + 1500), 25000);
        EXPECT_EQ(env.Level(end), 0);
        // Marks after the forced fade's end are removed, so the built-in fade-out no longer
        // follows it.
        EXPECT_EQ(env.Marks().last(), (TMark{end, 0})); // the final fade is gone
    }
    // A fade that would start after the end starts at the end.
    s.StopMix = 10;
    const TDSFileProp prop = DSFilePropOf(s);
    TMarkList env;
    // With StopMix 10 the start would be 58000 + 7000, past the 60000 end, so it moves to 60000
    // and the fade ends at 63000. An empty envelope starts the fade from kFullLevel, so the
    // midpoint is 50000.
    EXPECT_EQ(ApplyForcedFade(env, prop, 58000, 60000), 63000);
    EXPECT_EQ(env.Level(60000), kFullLevel);
    EXPECT_EQ(env.Level(61500), 50000);
}

TEST(OutputLevel, AttenuationInHundredthsOfADecibel)
{
    EXPECT_EQ(LevelToAttenuation(kFullLevel), 0);
    // 20 * log10(0.5) is about -6.02 dB, which is -602 hundredths. Very low levels and zero floor
    // at -10000.
    EXPECT_EQ(LevelToAttenuation(50000), -602);
    EXPECT_EQ(LevelToAttenuation(1), -10000);
    EXPECT_EQ(LevelToAttenuation(0), -10000);
    EXPECT_FLOAT_EQ(LevelGain(kFullLevel), 1.0f);
    EXPECT_NEAR(LevelGain(50000), 0.5f, 0.001f);
    EXPECT_EQ(LevelGain(0), 0.0f);
}

TEST(MarkFields, TakeThePlayPosition)
{
    TFileSettings current;
    current.InStart = 2;
    current.OutStart = 10;
    const struct
    {
        TMarkField field;
        double value;
    } cases[] = {
        {TMarkField::Intro, 12.5},  {TMarkField::Outro, 47.5},   {TMarkField::InStart, 12.5},
        {TMarkField::InEnd, 10.5},  {TMarkField::OutStart, 47.5}, {TMarkField::OutEnd, -37.5},
        {TMarkField::Mix, 47.5},
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(MarkFieldValue(c.field, 12500, 60000, current), c.value) << int(c.field);
}

} // namespace
} // namespace spotrel
