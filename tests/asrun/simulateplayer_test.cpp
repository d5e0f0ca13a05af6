// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "asrun/simulateplayer.h"

#include "asrun/importformat.h"
#include "asrun/matching.h"
#include "foundations/valueformat.h"

#include <gtest/gtest.h>

#include <QDate>

#include <QSet>

#include <cmath>

namespace spotrel {
namespace {

const double kDay = DateToDays(QDate(2025, 4, 10));
const QString kStartUpMoment = MomentText(45757 + 0.5);
const QString kShipped = QStringLiteral(SPOTREL_SOURCE_DIR "/data/ImportFormats");

double At(int h, int n, int s = 0) { return ((h * 60 + n) * 60 + s) / 86400.0; }

TImportFormat Shipped(TSimLayout layout)
{
    TImportFormat f;
    QString error;
    EXPECT_TRUE(LoadImportFormat(kShipped + QStringLiteral("/import_") + SimLayoutName(layout) + QStringLiteral(".xml"),
                                 &f, &error))
        << error.toStdString();
    return f;
}

/// A day of eight breaks and 42 airings. Two pairs of cards share a file: one
/// pair in the same break, the other in breaks twenty minutes apart. Apart from
/// them no card airs twice within an hour, so with late starts and a clock a
/// few minutes off a line can only be confused with another card's airing.
class SimulatedDay : public ::testing::Test
{
protected:
    TAiringArray planned;
    QList<TSimItem> others;
    QStringList cardFiles;
    TSimOptions options;
    TMatchOptions match;

    SimulatedDay()
    {
        options.Drives = {{QStringLiteral("D:\\Реклама"), QStringLiteral("/srv/реклама")}};
        match.Drives = {{QStringLiteral("D:\\Реклама"), QStringLiteral("/srv/реклама")}};
        struct Card { const char *card; const char *file; const char *description; int length; };
        const Card cards[] = {
            {"vesna.card", "Весна.mp3", "Весна: скидки; до 30%", 30},   // 0
            {"leto.card", "leto.mp3", "Лето", 15},                      // 1
            {"osen.card", "общий.mp3", "Осень", 20},                    // 2 shares with 3
            {"zima.card", "общий.mp3", "Зима", 20},                     // 3
            {"kino.card", "afisha.mp3", "Кино", 25},                    // 4 shares with 5
            {"teatr.card", "AFISHA.MP3", "Театр", 25},                  // 5
            {"avto.card", "avto.mp3", "Автосалон", 30},                 // 6
            {"moloko.card", "moloko.mp3", "Молоко", 10},                // 7
            {"bank.card", "bank.mp3", "Банк «Север»", 45},              // 8
            {"apteka.card", "apteka.mp3", "Аптека", 20},                // 9
            {"okna.card", "okna.mp3", "Окна", 15},                      // 10
            {"taxi.card", "taxi.mp3", "Такси", 10},                     // 11
            {"mebel.card", "mebel.mp3", "Мебель", 30},                  // 12
            {"shiny.card", "shiny.mp3", "Шины", 20},                    // 13
        };
        struct Break { int h, n; QList<int> cards; };
        const Break breaks[] = {
            {7, 0, {0, 1, 6, 7, 8}},
            {8, 0, {9, 10, 11, 12, 13}},
            {9, 30, {2, 3, 0, 1, 6, 7}},      // one file, two cards, one break
            {11, 0, {8, 9, 10, 11, 12, 13}},
            {13, 0, {4, 0, 1, 6}},            // one file, two cards, two breaks
            {13, 20, {5, 7, 8, 9}},
            {15, 0, {10, 11, 12, 13, 2, 0}},
            {17, 30, {3, 1, 6, 7, 4, 9}},
        };
        for (const Card &c : cards)
            cardFiles.append(QStringLiteral("/srv/реклама/") + QString::fromUtf8(c.file));
        for (const Break &b : breaks) {
            const double start = At(b.h, b.n);
            double at = start;
            int order = 0;
            for (const int i : b.cards) {
                const Card &c = cards[i];
                TAiring a;
                a.Card = QString::fromUtf8(c.card);
                a.Description = QString::fromUtf8(c.description);
                a.File = cardFiles.at(i);
                a.Planned = kDay + at;
                a.BreakStart = start;
                a.Order = ++order;
                a.Length = c.length / 86400.0;
                a.List = QStringLiteral("%1.jpl").arg(b.h, 2, 10, QLatin1Char('0'));
                a.Id = AiringId({a.Card, kDay, start, a.Order, 1});
                planned.append(a);
                at += a.Length;
            }
            // a jingle before the break and music after it, files of no card
            others.append({kDay + start - 5 / 86400.0, 5 / 86400.0, QStringLiteral("/srv/реклама/Заставка.mp3"),
                           QStringLiteral("Заставка")});
            others.append({kDay + at + 1 / 86400.0, 200 / 86400.0, QStringLiteral("/srv/music/Песня.mp3"),
                           QStringLiteral("Песня")});
        }
    }

    struct Expected
    {
        TLineStatus Status = TLineStatus::NotASpot;
        qsizetype Airing = -1;
        QList<qsizetype> Candidates; // questionable: the airings it could be
    };

    /// What each line should come to, worked out from what really happened, with
    /// the rules a person would apply: an id names its airing; without one the
    /// airings of the same file within the tolerance are the line's candidates,
    /// and candidates of two cards leave it to a person.
    QList<Expected> ExpectedLines(const TSimulatedLog &log, bool ids) const
    {
        QList<Expected> table;
        for (const TSimLine &line : log.Lines) {
            Expected e;
            if (line.Airing >= 0) {
                QList<qsizetype> candidates;
                QSet<QString> cards;
                // the log's times are exact to the second, and the window allows for it
                const double window = match.ToleranceSeconds + 1;
                for (qsizetype b = 0; b < log.Plan.size(); ++b)
                    if (log.Plan.at(b).File.compare(log.Plan.at(line.Airing).File, Qt::CaseInsensitive) == 0
                        && std::abs(line.LoggedAt - log.Plan.at(b).Planned) * 86400 <= window) {
                        candidates.append(b);
                        cards.insert(log.Plan.at(b).Card);
                    }
                if (!ids && cards.size() > 1) {
                    e.Status = TLineStatus::Questionable;
                    e.Candidates = candidates;
                } else {
                    // the fixture never leaves two airings of one card within reach of a line
                    EXPECT_TRUE(ids || candidates == QList<qsizetype>{line.Airing});
                    e.Status = line.Duplicate ? TLineStatus::Unplanned : TLineStatus::Matched;
                    e.Airing = line.Airing;
                }
            }
            table.append(e);
        }
        return table;
    }
};

QString Named(TLineStatus s)
{
    switch (s) {
    case TLineStatus::Matched: return QStringLiteral("matched");
    case TLineStatus::Questionable: return QStringLiteral("questionable");
    case TLineStatus::Unplanned: return QStringLiteral("unplanned");
    case TLineStatus::NotASpot: return QStringLiteral("not a spot");
    }
    return {};
}

TEST(Dates, DatesMadeWhileTheProgramStartsAreRight)
{
    // both were computed before main(), possibly before the files of the functions were set up
    EXPECT_EQ(kDay, 45757.0);
    EXPECT_EQ(DaysToDate(kDay), QDate(2025, 4, 10));
    EXPECT_EQ(kStartUpMoment, QStringLiteral("10.04.2025 12:00:00")) << kStartUpMoment.toStdString();
}

TEST_F(SimulatedDay, TheSameSeedPlaysTheSameDay)
{
    for (const TSimLayout layout : {TSimLayout::Csv, TSimLayout::TimePath, TSimLayout::Fixed110}) {
        const TSimulatedLog a = SimulatePlayer(kDay, planned, others, layout, 7, options);
        const TSimulatedLog b = SimulatePlayer(kDay, planned, others, layout, 7, options);
        const TSimulatedLog c = SimulatePlayer(kDay, planned, others, layout, 8, options);
        EXPECT_EQ(a.Bytes, b.Bytes);
        EXPECT_EQ(a.FileName, b.FileName);
        EXPECT_NE(a.Bytes, c.Bytes);
    }
}

/// Every seed plays a day with every kind of fault; the log goes through the
/// shipped template and the matcher, and each line and airing must come out as
/// the independent table says.
TEST_F(SimulatedDay, MatchingFindsWhatReallyAiredWhateverTheFaults)
{
    struct Case { TSimLayout layout; bool ids; };
    const Case cases[] = {
        {TSimLayout::Csv, true},
        {TSimLayout::Fixed110, true},
        {TSimLayout::Csv, false},      // a player that does not return the ids
        {TSimLayout::TimePath, false}, // a log with no room for them
    };
    for (const Case &c : cases) {
        const TImportFormat format = Shipped(c.layout);
        for (quint32 seed = 1; seed <= 40; ++seed) {
            SCOPED_TRACE(QStringLiteral("%1%2, seed %3")
                             .arg(SimLayoutName(c.layout), c.ids ? QString() : QStringLiteral(" without ids"))
                             .arg(seed)
                             .toStdString());
            TSimOptions o = options;
            o.WriteIds = c.ids;
            const TSimulatedLog log = SimulatePlayer(kDay, planned, others, c.layout, seed, o);
            EXPECT_EQ(log.Occurred, unsigned(SimAllFaults));
            EXPECT_TRUE(ImportFormatFitsName(format, log.FileName)) << log.FileName.toStdString();

            const TAsRunRead read = ReadAsRun(log.Bytes, log.FileName, format);
            EXPECT_EQ(read.ProblemCount, 0);
            ASSERT_EQ(read.Records.size(), log.Lines.size());
            for (qsizetype i = 0; i < log.Lines.size(); ++i) {
                const TSimLine &line = log.Lines.at(i);
                const TAsRunRecord &r = read.Records.at(i);
                EXPECT_EQ(std::llround((r.AirDate > 0 ? r.Start : kDay + r.Start) * 86400),
                          std::llround(line.LoggedAt * 86400)) << "line " << i;
                if (c.layout != TSimLayout::Fixed110) {
                    EXPECT_EQ(r.Path, line.Path) << "line " << i;
                }
                if (c.layout != TSimLayout::TimePath) {
                    EXPECT_EQ(std::llround(r.PlayedLength * 86400), std::llround(line.PlayedSeconds)) << "line " << i;
                }
                // the fixed layout reads a line in the other code page with its title garbled
                if (line.Airing >= 0 && (c.layout == TSimLayout::Csv || !(line.Faults & SimOtherEncoding))
                    && c.layout != TSimLayout::TimePath) {
                    EXPECT_EQ(r.Title, log.Plan.at(line.Airing).Description) << "line " << i;
                }
            }

            const TMatchResult result = MatchDay(kDay, log.Plan, read.Records, cardFiles, match);
            const QList<Expected> expected = ExpectedLines(log, c.ids);
            QSet<qsizetype> waiting;
            for (qsizetype i = 0; i < expected.size(); ++i) {
                const TLineOutcome &got = result.Lines.at(i);
                EXPECT_EQ(Named(got.Status), Named(expected.at(i).Status)) << "line " << i;
                if (expected.at(i).Status == TLineStatus::Matched) {
                    EXPECT_EQ(got.Airing, expected.at(i).Airing) << "line " << i;
                    EXPECT_EQ(got.By, c.ids ? TMatchedBy::Id : TMatchedBy::File) << "line " << i;
                }
                if (expected.at(i).Status == TLineStatus::Questionable) {
                    EXPECT_EQ(got.Candidates, expected.at(i).Candidates) << "line " << i;
                    for (const qsizetype a : expected.at(i).Candidates)
                        waiting.insert(a);
                }
            }

            for (qsizetype a = 0; a < log.Plan.size(); ++a) {
                const TSimAiring &truth = log.Airings.at(a);
                const TAiringOutcome &got = result.Airings.at(a);
                const bool decided = truth.Aired && expected.at(truth.Line).Status == TLineStatus::Matched;
                if (decided) {
                    EXPECT_EQ(got.Line, truth.Line) << "airing " << a;
                    const double length = log.Plan.at(a).Length * 86400;
                    const double offset =
                        double(std::llround((log.Lines.at(truth.Line).LoggedAt - log.Plan.at(a).Planned) * 86400));
                    TAiringStatus status = TAiringStatus::Aired;
                    if (c.layout != TSimLayout::TimePath && truth.PlayedSeconds < match.ShortShare * length)
                        status = TAiringStatus::AiredShort;
                    else if (offset > match.OnTimeSeconds + 1)
                        status = TAiringStatus::AiredLate;
                    else if (offset < -match.OnTimeSeconds - 1)
                        status = TAiringStatus::AiredEarly;
                    EXPECT_EQ(int(got.Status), int(status)) << "airing " << a;
                } else {
                    EXPECT_EQ(got.Line, -1) << "airing " << a;
                    EXPECT_EQ(int(got.Status), int(waiting.contains(a) ? TAiringStatus::Undecided : TAiringStatus::Missed))
                        << "airing " << a;
                }
            }
        }
    }
}

} // namespace
} // namespace spotrel
