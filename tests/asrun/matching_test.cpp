// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "asrun/matching.h"

#include "foundations/valueformat.h"

#include <gtest/gtest.h>

#include <QDate>

namespace spotrel {
namespace {

const double kDay = DateToDays(QDate(2025, 4, 10));

// A time of day as a fraction of a day; At(8, 0, 3) is 28803 / 86400.
double At(int h, int n, int s) { return ((h * 60 + n) * 60 + s) / 86400.0; }

TEST(Matching, PathsAreComparedAsWindowsWould)
{
    // The two mappings overlap: "d:/Ads" lies inside "D:\\" and matches regardless of case or
    // slash direction. Its target's trailing slash does not double in the result.
    const QList<TDriveMapping> drives{{QStringLiteral("D:\\"), QStringLiteral("/mnt/d")},
                                      {QStringLiteral("d:/Ads"), QStringLiteral("/srv/ads/")}};
    struct Case { const char *path; const char *comparable; };
    const Case cases[] = {
        {"D:\\Ads\\Spot.MP3", "/srv/ads/spot.mp3"},   // the longest mapping wins
        {"d:/ADS//spot.mp3", "/srv/ads/spot.mp3"},    // letter case, either slash, doubled slashes
        {"D:\\Music\\a.mp3", "/mnt/d/music/a.mp3"},
        {"E:\\Ads\\spot.mp3", "e:/ads/spot.mp3"},     // no mapping: only slashes and case
        {"D:\\Adserver\\x.mp3", "/mnt/d/adserver/x.mp3"}, // a mapping covers whole folder names only
        {"\\\\server\\share\\x.mp3", "//server/share/x.mp3"},
    };
    // Each path has its letter case folded and its backslashes turned to slashes. Doubled slashes
    // collapse, except a leading pair as in a network path, and the longest mapping covering whole
    // folder names replaces its prefix.
    for (const Case &c : cases)
        EXPECT_EQ(ComparablePath(QString::fromUtf8(c.path), drives), QString::fromUtf8(c.comparable)) << c.path;
}

/// A day whose log holds every kind of line; the expected outcome is written out
/// by hand below, not derived from the matcher's rules.
class MatchingDay : public ::testing::Test
{
protected:
    TAiringArray planned;
    TAsRunRecords lines;
    TMatchOptions options;

    MatchingDay()
    {
        // With this mapping, the log's D:\Ads paths compare equal to the planned /srv/ads files.
        options.Drives = {{QStringLiteral("D:\\Ads"), QStringLiteral("/srv/ads")}};
        struct P { const char *card; const char *file; double planned; int length; };
        const P plan[] = {
            {"vesna.card", "/srv/ads/Vesna.mp3", At(8, 0, 3), 30},     // 0
            {"leto.card", "/srv/ads/leto.mp3", At(8, 0, 33), 15},      // 1
            {"osen.card", "/srv/ads/shared.mp3", At(9, 0, 3), 20},     // 2 one file, two cards
            {"zima.card", "/srv/ads/shared.mp3", At(9, 10, 0), 20},    // 3
            {"vesna.card", "/srv/ads/Vesna.mp3", At(12, 0, 3), 30},    // 4
            {"leto.card", "/srv/ads/leto.mp3", At(13, 0, 0), 15},      // 5
            {"kino.card", "/srv/ads/kino.mp3", At(14, 0, 0), 30},      // 6
            {"avto.card", "/srv/ads/avto.mp3", At(15, 0, 0), 30},      // 7
            {"moloko.card", "/srv/ads/moloko.mp3", At(16, 0, 0), 30},  // 8
            {"kino.card", "/srv/ads/kino.mp3", At(18, 0, 0), 30},      // 9
            {"news.card", "/srv/ads/news.mp3", At(19, 0, 0), 20},      // 10 one card, two breaks
            {"news.card", "/srv/ads/news.mp3", At(19, 20, 0), 20},     // 11
            {"radio.card", "/srv/ads/radio.mp3", At(20, 0, 40), 20},   // 12
        };
        // Orders run 1 to 13 in plan order and go into each id, so a card planned twice still gets
        // two distinct ids.
        int order = 0;
        for (const P &p : plan) {
            TAiring a;
            a.Card = QString::fromUtf8(p.card);
            a.File = QString::fromUtf8(p.file);
            a.Planned = kDay + p.planned;
            a.Length = p.length / 86400.0;
            a.Id = AiringId({a.Card, kDay, p.planned, ++order, 1});
            planned.append(a);
        }
        struct L { const char *path; double start; int played; const char *id; TAsRunStatus status; double precision; bool dated; };
        const QByteArray id6 = planned.at(6).Id.toLatin1(), id7 = planned.at(7).Id.toLatin1();
        // Only the first eight characters of airing 8's id are kept, to exercise a match on an id
        // prefix.
        const QByteArray id8 = planned.at(8).Id.left(8).toLatin1();
        const L log[] = {
            {"D:\\ADS\\vesna.MP3", At(8, 0, 5), 30, "", TAsRunStatus::Played, 1, true},         // 0
            {"d:/ads//leto.mp3", At(8, 0, 35), 10, "", TAsRunStatus::Played, 1, true},          // 1 cut short
            {"D:\\Ads\\shared.mp3", At(9, 5, 0), 20, "", TAsRunStatus::Played, 1, true},        // 2 two cards fit
            {"D:\\Ads\\Vesna.mp3", At(12, 40, 0), 30, "", TAsRunStatus::Played, 1, true},       // 3 too far from 12:00
            {"D:\\Ads\\vesna.mp3", At(8, 0, 5), 30, "", TAsRunStatus::Played, 1, true},         // 4 duplicate of 0
            {"D:\\Music\\song.mp3", At(8, 1, 0), 200, "", TAsRunStatus::Played, 1, true},       // 5 music
            {"X:\\elsewhere.mp3", At(14, 5, 0), 30, id6.constData(), TAsRunStatus::Played, 1, true}, // 6 the id decides
            {"D:\\Ads\\avto.mp3", At(15, 0, 0), 0, id7.constData(), TAsRunStatus::Skipped, 1, true}, // 7 skipped
            {"D:\\Ads\\moloko.mp3", At(15, 58, 30), -1, id8.constData(), TAsRunStatus::Played, 1, true}, // 8 cut id
            {"D:\\Ads\\extra.mp3", At(10, 0, 0), 30, "", TAsRunStatus::Played, 1, true},        // 9 a card's file, unplanned
            {"D:\\Ads\\leto.mp3", At(13, 20, 0), 15, "FFFFFFFF-20250101-000000-1-1", TAsRunStatus::Played, 1, true}, // 10
            {"D:\\Ads\\news.mp3", At(19, 19, 0), 20, "", TAsRunStatus::Played, 1, true},        // 11 nearer to 19:20
            {"D:\\Ads\\news.mp3", At(19, 1, 0), 20, "", TAsRunStatus::Played, 1, false},        // 12 no date on the line
            {"D:\\Ads\\radio.mp3", At(20, 0, 0), 20, "", TAsRunStatus::Played, 60, true},       // 13 minutes only
        };
        // Record Line numbers start at 1, while the outcomes below refer to lines and airings by
        // their index in these lists, starting at 0.
        qsizetype n = 0;
        for (const L &l : log) {
            TAsRunRecord r;
            r.Line = ++n;
            r.Path = QString::fromUtf8(l.path);
            // An undated line keeps AirDate 0, so its Start is a time of day alone, and MatchDay
            // must place it on the day it is given.
            r.AirDate = l.dated ? kDay : 0;
            r.Start = r.AirDate + l.start;
            // A negative played length stays -1 instead of being scaled to days.
            r.PlayedLength = l.played < 0 ? -1 : l.played / 86400.0;
            r.AiringId = QString::fromLatin1(l.id);
            r.Status = l.status;
            r.Precision = l.precision;
            lines.append(r);
        }
    }
};

TEST_F(MatchingDay, EveryAiringAndEveryLineGetsItsStatusAndReason)
{
    const TMatchResult result = MatchDay(kDay, planned, lines, {QStringLiteral("/srv/ads/extra.mp3")}, options);

    using S = TAiringStatus;
    using R = TMatchReason;
    using B = TMatchedBy;
    struct AiringWant { S status; R reason; qsizetype line; B by; double offset; };
    // Offsets are seconds from planned to logged start. Airing 0, planned 8:00:03 and logged
    // 8:00:05, gives 2. Airing 8, planned 16:00:00 and logged 15:58:30, gives -90 and is early.
    // Airing 5 is late by 1200 s from the 13:20 line, while the 12:40 line stays outside airing
    // 4's window.
    const AiringWant airings[] = {
        {S::Aired, R::FileAndTime, 0, B::File, 2},
        {S::AiredShort, R::FileAndTime, 1, B::File, 2},
        {S::Undecided, R::WaitsForDecision, -1, B::None, 0},
        {S::Undecided, R::WaitsForDecision, -1, B::None, 0},
        {S::Missed, R::NoLine, -1, B::None, 0},
        {S::AiredLate, R::FileAndTime, 10, B::File, 1200},
        {S::AiredLate, R::IdMatched, 6, B::Id, 300},
        {S::Missed, R::LogSaysNotAired, 7, B::Id, 0},
        {S::AiredEarly, R::IdPrefixMatched, 8, B::Id, -90},
        {S::Missed, R::NoLine, -1, B::None, 0},
        {S::Aired, R::FileAndTime, 12, B::File, 60},
        {S::Aired, R::FileAndTime, 11, B::File, -60},
        {S::Aired, R::FileAndTime, 13, B::File, -40},
    };
    // Airing 12 at 20:00:40 counts as Aired against a minutes-only line at 20:00:00, despite its
    // offset of -40 s. Of the two news lines, 19:19 goes to the 19:20 break and the undated 19:01
    // line goes to 19:00.
    ASSERT_EQ(result.Airings.size(), qsizetype(std::size(airings)));
    for (qsizetype i = 0; i < result.Airings.size(); ++i) {
        const TAiringOutcome &o = result.Airings.at(i);
        SCOPED_TRACE(testing::Message() << "airing " << i);
        EXPECT_EQ(o.Status, airings[i].status);
        EXPECT_EQ(o.Reason, airings[i].reason);
        EXPECT_EQ(o.Line, airings[i].line);
        EXPECT_EQ(o.By, airings[i].by);
        EXPECT_DOUBLE_EQ(o.OffsetSeconds, airings[i].offset);
    }
    // Ten seconds played of fifteen planned is what makes airing 1 AiredShort under the default
    // options.
    EXPECT_DOUBLE_EQ(result.Airings.at(1).PlayedSeconds, 10);
    EXPECT_DOUBLE_EQ(result.Airings.at(1).PlannedSeconds, 15);
    // Both airings that share the file list line index 2, since 9:05:00 lies between their planned
    // 9:00:03 and 9:10:00.
    EXPECT_EQ(result.Airings.at(2).QuestionableLines, QList<qsizetype>{2});
    EXPECT_EQ(result.Airings.at(3).QuestionableLines, QList<qsizetype>{2});

    using L = TLineStatus;
    struct LineWant { L status; R reason; qsizetype airing; qsizetype other; };
    // The duplicate at index 4 names index 0, the line that took its airing first, in OtherLine.
    const LineWant want[] = {
        {L::Matched, R::FileAndTime, 0, -1},
        {L::Matched, R::FileAndTime, 1, -1},
        {L::Questionable, R::TwoCards, -1, -1},
        {L::Unplanned, R::OutsideWindow, -1, -1},
        {L::Unplanned, R::AlreadyMatched, -1, 0},
        {L::NotASpot, R::UnknownFile, -1, -1},
        {L::Matched, R::IdMatched, 6, -1},
        {L::Matched, R::IdMatched, 7, -1},
        {L::Matched, R::IdPrefixMatched, 8, -1},
        {L::Unplanned, R::OutsideWindow, -1, -1},
        {L::Matched, R::FileAndTime, 5, -1},
        {L::Matched, R::FileAndTime, 11, -1},
        {L::Matched, R::FileAndTime, 10, -1},
        {L::Matched, R::FileAndTime, 12, -1},
    };
    ASSERT_EQ(result.Lines.size(), qsizetype(std::size(want)));
    for (qsizetype i = 0; i < result.Lines.size(); ++i) {
        const TLineOutcome &o = result.Lines.at(i);
        SCOPED_TRACE(testing::Message() << "line " << i);
        EXPECT_EQ(o.Status, want[i].status);
        EXPECT_EQ(o.Reason, want[i].reason);
        EXPECT_EQ(o.Airing, want[i].airing);
        EXPECT_EQ(o.OtherLine, want[i].other);
    }
    // Candidates lists the airing indices the questionable line could belong to.
    EXPECT_EQ(result.Lines.at(2).Candidates, (QList<qsizetype>{2, 3}));
}

TEST_F(MatchingDay, AnIdThatFitsTwoAiringsOrNarrowerOptionsChangeTheOutcome)
{
    // A log that cuts ids to eight characters, where two airings share them: a person decides.
    planned[1].Id = planned.at(0).Id.left(8) + planned.at(1).Id.mid(8);
    lines[0].AiringId = planned.at(0).Id.left(8);
    // With a tolerance just under five minutes the shared file fits one card only.
    options.ToleranceSeconds = 298;
    options.ShortShare = 0.5;
    const TMatchResult result = MatchDay(kDay, planned, lines, {}, options);
    EXPECT_EQ(result.Lines.at(0).Status, TLineStatus::Questionable);
    EXPECT_EQ(result.Lines.at(0).Candidates, (QList<qsizetype>{0, 1}));
    EXPECT_EQ(result.Airings.at(0).Status, TAiringStatus::Aired); // its duplicate line took it
    EXPECT_EQ(result.Airings.at(0).Line, 4);
    EXPECT_EQ(result.Airings.at(1).Status, TAiringStatus::Aired); // 10 s of 15 is no longer short
    EXPECT_EQ(result.Lines.at(2).Status, TLineStatus::Matched);
    EXPECT_EQ(result.Lines.at(2).Airing, 2);
    EXPECT_EQ(result.Airings.at(3).Status, TAiringStatus::Missed);
    EXPECT_EQ(result.Lines.at(9).Status, TLineStatus::NotASpot); // no card's file list given
}

} // namespace
} // namespace spotrel
