// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "asrun/reconcile.h"

#include "foundations/linefile.h"
#include "foundations/valueformat.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace spotrel {
namespace {

const double kDate = DateToDays(QDate(2025, 4, 10));

double At(int h, int n, int s) { return ((h * 60 + n) * 60 + s) / 86400.0; }

// Reads a whole file, returning a fixed marker when it cannot be opened, so a missing file never
// compares equal to an empty one.
QByteArray Bytes(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// True only when the file opens and every byte is written.
bool WriteBytes(const QString &file, const QByteArray &bytes)
{
    QFile f(file);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// BreakStart is the break's time of day, and each order moves Planned 30 s later: order 2 in the
// 9:00 break is planned for 9:00:30. The id is built from the break start and the order, not from
// the planned time.
TAiring Planned(const char *card, int h, int n, int order, const char *file, double seconds)
{
    TAiring a;
    a.Card = QString::fromUtf8(card);
    a.BreakStart = At(h, n, 0);
    a.Order = order;
    a.Id = AiringId({a.Card, kDate, a.BreakStart, order, 1});
    a.Planned = kDate + At(h, n, 0) + (order - 1) * 30 / 86400.0;
    a.File = QString::fromUtf8(file);
    a.Length = seconds / 86400.0;
    return a;
}

// A line is stored as its digest, taken only when a line is passed. A default view is null and
// leaves the digest empty, which is how Credit and Note decisions are built.
TDecision Decide(TDecisionKind kind, const QString &airing, QByteArrayView line = {}, qsizetype number = 0,
                 const QString &note = {})
{
    return {kind, airing, line.isNull() ? QString() : LogLineDigest(line), number, note};
}

TEST(ReconcileStore, RoundTripsInItsOwnFileAndSkipsWhatItDoesNotKnow)
{
    QTemporaryDir dir;
    const QString id = AiringId({QStringLiteral("a.card"), kDate, At(9, 0, 0), 1, 1});
    TReconcileStore s;
    s.Date = kDate;
    s.Exported = true;
    s.SourceFile = QStringLiteral("2025-04-10.csv");
    s.Format = QStringLiteral("import_csv.xml");
    // Written out, consecutive numbers collapse into runs, as the Source check below shows: 2, 3,
    // 4 become 2-4.
    s.SourceLines = {2, 3, 4, 7, 9, 10};
    s.LogDigest = LogLineDigest("x");
    s.Decisions = {Decide(TDecisionKind::Link, id, "line one", 2), Decide(TDecisionKind::Credit, id),
                   Decide(TDecisionKind::Note, id, {}, 0, QStringLiteral("Клиент согласен на перенос"))};
    ASSERT_TRUE(WriteReconcileStore(dir.path(), s));
    const QString file = dir.filePath(QStringLiteral("Reconcile.ini"));
    const QByteArray written = Bytes(file);
    // Lines are ended by CR LF, section headers included.
    EXPECT_TRUE(written.contains("\r\n"));
    EXPECT_FALSE(written.contains("\n[") && !written.contains("\r\n["));
    EXPECT_TRUE(written.contains("\xCA\xEB\xE8\xE5\xED\xF2")); // "Клиент" in Windows-1251
    EXPECT_TRUE(written.contains("\r\nSource=2-4,7,9-10\r\n"));

    TReconcileStore back;
    QStringList problems;
    // Reading back must give a store equal to the one written, with no problems.
    ASSERT_TRUE(ReadReconcileStore(dir.path(), &back, &problems));
    EXPECT_EQ(back, s);
    EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();

    // Another program's section and a damaged decision: the rest is still read.
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::Append));
    // The unknown section is passed over silently. The incomplete decision section costs exactly
    // one problem naming the file, and the store otherwise reads back equal to the one written.
    f.write("[Other]\r\nKey=1\r\n[Decision 9]\r\nKind=link\r\nAiring=" + id.toLatin1() + "\r\n");
    f.close();
    ASSERT_TRUE(ReadReconcileStore(dir.path(), &back, &problems));
    EXPECT_EQ(back, s);
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems.first().contains(QStringLiteral("Reconcile.ini"))) << problems.first().toStdString();

    // A note the code page cannot hold refuses the write and keeps the old file.
    s.Decisions.last().Note = QStringLiteral("\U0001F600");
    const QByteArray before = Bytes(file);
    QString error;
    // The character set into the note has no place in the code page, so the write fails and leaves
    // the old file byte for byte.
    EXPECT_FALSE(WriteReconcileStore(dir.path(), s, &error));
    EXPECT_EQ(Bytes(file), before);

    // Damaged line numbers are named and not used, whatever they claim.
    for (const char *source : {"5-3", "3,2", "1-99999999999", "x", "0"}) {
        // A reversed range, descending numbers, a number too large, text and zero each leave
        // SourceLines empty and add a problem about line numbers.
        ASSERT_TRUE(WriteBytes(file, "[Log]\r\nFile=a.csv\r\nSource=" + QByteArray(source) + "\r\n"));
        ASSERT_TRUE(ReadReconcileStore(dir.path(), &back, &problems));
        EXPECT_TRUE(back.SourceLines.isEmpty()) << source;
        EXPECT_TRUE(problems.last().contains(QStringLiteral("line numbers"))) << source;
    }

    // No file: an empty store, not an error.
    QTemporaryDir empty;
    // A folder with no store reads as an empty store that has no log.
    ASSERT_TRUE(ReadReconcileStore(empty.path(), &back, &problems));
    EXPECT_FALSE(back.HasLog());
}

TEST(ReconcileStore, LinesAreSplitAsTheReaderNumbersThem)
{
    // CR LF, a lone CR and a lone LF each end a line, so "c\n\n" yields "c" and then an empty
    // line.
    const QList<QByteArrayView> lines = SplitLogLines("a\r\nb\rc\n\nd");
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines.at(1), "b");
    EXPECT_EQ(lines.at(2), "c");
    EXPECT_EQ(lines.at(3), "");
    EXPECT_EQ(lines.at(4), "d"); // a last line cut before its end still counts

    // Read from a file a piece at a time, the numbering is the same.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("log.txt"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("a\r\nb\rc\n\nd");
    f.close();
    QHash<qsizetype, QByteArray> read;
    ASSERT_TRUE(ReadLogLines(file, {2, 3, 4, 5, 9}, &read));
    EXPECT_EQ(read, (QHash<qsizetype, QByteArray>{{2, "b"}, {3, "c"}, {4, ""}, {5, "d"}}));
}

/// Importing a day's log again: the same log changes nothing, a corrected one
/// replaces it and keeps the decisions that still name a planned airing and a
/// line still in the log.
TEST(ReconcileStore, ReimportKeepsWhatStillApplies)
{
    // Cards a and b share the 9:00 break at orders 1 and 2; c is alone at 10:00.
    const TAiringArray plan = {Planned("a.card", 9, 0, 1, "/s/a.mp3", 30), Planned("b.card", 9, 0, 2, "/s/b.mp3", 30),
                               Planned("c.card", 10, 0, 1, "/s/c.mp3", 30)};
    const QString A = plan.at(0).Id, B = plan.at(1).Id, C = plan.at(2).Id;
    const QByteArray l1 = "10.04.2025;09:00:00;30;;A;;/s/a.mp3;", l2 = "10.04.2025;09:02:00;30;;B;;/s/b.mp3;",
                     l3 = "10.04.2025;12:00:00;30;;X;;/s/x.mp3;";
    const TDayLog original{QStringLiteral("2025-04-10.csv"), QStringLiteral("import_csv.xml"), {2, 3, 4}, {l1, l2, l3}};
    // The link and the unlink name their line by content digest and number; the credit and the
    // note name only an airing.
    const TDecisions decisions = {Decide(TDecisionKind::Link, B, l2, 3), Decide(TDecisionKind::Unlink, A, l3, 4),
                                  Decide(TDecisionKind::Credit, C), Decide(TDecisionKind::Note, A, {}, 0, QStringLiteral("n"))};

    struct Case
    {
        const char *name;
        TDayLog log;
        TAiringArray plan;
        TImportChange change;
        QList<int> kept; // indices into decisions
    };
    const TAiringArray withoutC = {plan.at(0), plan.at(1)};
    // A line inserted before shifts every number, yet the decisions still apply by content.
    // Removing l2, or adding one trailing space to it, drops the link to it. An empty plan keeps
    // everything, and a plan without c drops only c's credit.
    const Case cases[] = {
        {"the same log", original, plan, TImportChange::Unchanged, {0, 1, 2, 3}},
        {"a line added before: decisions follow the content",
         {original.SourceFile, original.Format, {2, 3, 4, 5}, {"10.04.2025;08:59:00;5;;J;;/j.mp3;", l1, l2, l3}},
         plan, TImportChange::Replaced, {0, 1, 2, 3}},
        {"the linked line is gone", {original.SourceFile, original.Format, {2, 3}, {l1, l3}}, plan,
         TImportChange::Replaced, {1, 2, 3}},
        {"the linked line corrected", {original.SourceFile, original.Format, {2, 3, 4}, {l1, l2 + " ", l3}}, plan,
         TImportChange::Replaced, {1, 2, 3}},
        {"a day whose airing file is missing drops nothing for it",
         {original.SourceFile, original.Format, {2, 3, 4, 5}, {"10.04.2025;08:59:00;5;;J;;/j.mp3;", l1, l2, l3}},
         {}, TImportChange::Replaced, {0, 1, 2, 3}},
        {"an airing no longer planned", {original.SourceFile, original.Format, {2, 3, 4, 5}, {l1, l2, l3, l3}},
         withoutC, TImportChange::Replaced, {0, 1, 3}},
    };
    for (const Case &c : cases) {
        QTemporaryDir dir;
        const QString tt = dir.filePath(QStringLiteral("TimeTable.ini"));
        // An empty TimeTable.ini stands for the day's other files, which no import may change.
        QFile(tt).open(QIODevice::WriteOnly);
        TDayImportOutcome outcome;
        // Each case starts by importing the original log into a fresh folder, which counts as New.
        ASSERT_TRUE(ImportDayLog(dir.path(), kDate, original, plan, &outcome));
        EXPECT_EQ(outcome.Change, TImportChange::New);
        TReconcileStore s;
        QStringList problems;
        ASSERT_TRUE(ReadReconcileStore(dir.path(), &s, &problems));
        // The decisions are stored after that first import, so the second import is the one that
        // must keep or drop them.
        s.Decisions = decisions;
        ASSERT_TRUE(WriteReconcileStore(dir.path(), s));
        const QByteArray storeBefore = Bytes(dir.filePath(QStringLiteral("Reconcile.ini")));
        const QByteArray logBefore = Bytes(dir.filePath(QStringLiteral("AsRun.log")));

        ASSERT_TRUE(ImportDayLog(dir.path(), kDate, c.log, c.plan, &outcome)) << c.name;
        EXPECT_EQ(outcome.Change, c.change) << c.name;
        TDecisions expected;
        for (const int k : c.kept)
            expected << decisions.at(k);
        EXPECT_EQ(outcome.Kept, expected) << c.name;
        // The kept and dropped lists together account for as many decisions as there were.
        EXPECT_EQ(outcome.Kept.size() + outcome.Dropped.size(), decisions.size()) << c.name;
        ASSERT_TRUE(ReadReconcileStore(dir.path(), &s, &problems));
        EXPECT_EQ(s.Decisions, expected) << c.name;
        // The stored line numbers are replaced by those of the new log.
        EXPECT_EQ(s.SourceLines, c.log.SourceLines) << c.name;
        // An unchanged log must leave both the store and the proof exactly as they were.
        if (c.change == TImportChange::Unchanged) {
            EXPECT_EQ(Bytes(dir.filePath(QStringLiteral("Reconcile.ini"))), storeBefore);
            EXPECT_EQ(Bytes(dir.filePath(QStringLiteral("AsRun.log"))), logBefore);
        } else {
            // The proof holds the log's lines in order, each ended by CR LF, without their
            // numbers, which live in SourceLines.
            QByteArray proof;
            for (const QByteArray &l : c.log.Lines)
                proof += l + "\r\n";
            EXPECT_EQ(Bytes(dir.filePath(QStringLiteral("AsRun.log"))), proof) << c.name;
        }
        EXPECT_EQ(Bytes(tt), QByteArray()) << c.name; // the day's other files stay as they were
    }
}

TEST(ReconcileStore, StoredLogIsReadBackWithItsOriginalLineNumbers)
{
    TImportFormat format;
    QString error;
    // skiplines="1" makes the format drop a header line when it reads a log file as a whole.
    ASSERT_TRUE(ParseImportFormat(R"(<import info="t" layout="delimited" delimiter=";" skiplines="1">
        <column field="Date" index="1" format="dd.MM.yyyy"/><column field="Time" index="2"/>
        <column field="Length" index="3" format="seconds"/><column field="Path" index="4"/></import>)",
                                  QStringLiteral("import_t.xml"), &format, &error))
        << error.toStdString();
    QTemporaryDir dir;
    TReconcileStore s;
    QStringList problems;
    // Marking the day exported creates a store whose state is Exported before any log exists.
    ASSERT_TRUE(MarkDayExported(dir.path(), kDate));
    ASSERT_TRUE(ReadReconcileStore(dir.path(), &s, &problems));
    EXPECT_EQ(DayState(s, nullptr), TDayState::Exported);
    const TDayLog log{QStringLiteral("x.csv"), QStringLiteral("import_t.xml"), {5, 9},
                      {"10.04.2025;09:00:00;30;/s/a.mp3", "10.04.2025;09:01:00;20;/s/b.mp3"}};
    ASSERT_TRUE(ImportDayLog(dir.path(), kDate, log, {}, nullptr));
    ASSERT_TRUE(ReadReconcileStore(dir.path(), &s, &problems));
    EXPECT_TRUE(s.Exported); // the import keeps what the store knew
    EXPECT_EQ(DayState(s, nullptr), TDayState::LogImported);
    TAsRunRecords records;
    QStringList digests;
    // Each record gets its original line number from SourceLines, and each line gets its digest,
    // in stored order.
    ASSERT_TRUE(ReadDayLog(dir.path(), s, format, &records, &digests, &error)) << error.toStdString();
    ASSERT_EQ(records.size(), 2); // the first stored line is no header to skip
    EXPECT_EQ(records.at(0).Line, 5);
    EXPECT_EQ(records.at(1).Line, 9);
    EXPECT_EQ(records.at(1).Path, QStringLiteral("/s/b.mp3"));
    EXPECT_EQ(digests.at(0), LogLineDigest(log.Lines.at(0)));

    // A proof changed behind the store's back is refused, not read as if it were the log.
    QFile f(dir.filePath(QStringLiteral("AsRun.log")));
    ASSERT_TRUE(f.open(QIODevice::Append));
    // The appended line makes the proof disagree with the store, so reading it fails with an error
    // naming AsRun.log.
    f.write("10.04.2025;09:02:00;20;/s/c.mp3\r\n");
    f.close();
    EXPECT_FALSE(ReadDayLog(dir.path(), s, format, &records, &digests, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("AsRun.log"))) << error.toStdString();
}

/// A person's decisions over the matcher's result: a questionable line linked,
/// a wrong match unlinked, missed airings credited or made good.
TEST(ReconcileDecisions, DecisionsGiveTheFinalStatusesAndTheDayState)
{
    // Two cards with the same file in one break: the line is questionable.
    const TAiringArray plan = {Planned("a.card", 9, 0, 1, "/s/same.mp3", 30),
                               Planned("b.card", 9, 0, 2, "/s/same.mp3", 30),
                               Planned("c.card", 10, 0, 1, "/s/c.mp3", 30),
                               Planned("d.card", 11, 0, 1, "/s/d.mp3", 30)};
    // Start holds only a time of day; AirDate is left at its default.
    TAsRunRecords records(3);
    records[0].Line = 2;
    records[0].Start = At(9, 0, 10);
    records[0].Path = QStringLiteral("/s/same.mp3");
    records[0].PlayedLength = 30 / 86400.0;
    records[1].Line = 3;
    records[1].Start = At(10, 5, 0);
    records[1].Path = QStringLiteral("/s/c.mp3");
    records[1].PlayedLength = 30 / 86400.0;
    records[2] = records[0]; // the same content as line 2: a second airing of the file

    records[2].Line = 5;
    records[2].Start = At(9, 0, 40);
    // Digests follow record order, so the two "same" lines share a digest and only their numbers,
    // 2 and 5, tell them apart.
    const QStringList digests = {LogLineDigest("same"), LogLineDigest("c"), LogLineDigest("same")};
    const QStringList cardFiles = {QStringLiteral("/s/same.mp3"), QStringLiteral("/s/c.mp3"), QStringLiteral("/s/d.mp3")};
    const TMatchResult match = MatchDay(kDate, plan, records, cardFiles);
    ASSERT_EQ(match.Lines.at(0).Status, TLineStatus::Questionable);

    TReconcileStore imported;
    imported.SourceFile = QStringLiteral("x");
    // Without decisions, the questionable line leaves the day unreconciled, and a store naming a
    // source file reports LogImported.
    const TFinalDay untouched = ApplyDecisions(kDate, plan, records, digests, match, {});
    EXPECT_FALSE(untouched.Reconciled());
    EXPECT_EQ(DayState(imported, &untouched), TDayState::LogImported);

    // The last credit names an airing that is not in the plan, so it cannot apply and ends up in
    // Unapplied.
    const TDecisions decisions = {
        Decide(TDecisionKind::Link, plan.at(1).Id, "same", 2),  // line 2 is card b
        Decide(TDecisionKind::Link, plan.at(0).Id, "same", 5),  // the identical line 5 is card a
        Decide(TDecisionKind::Unlink, plan.at(2).Id, "c", 3),   // the 10:05 line is not card c after all
        Decide(TDecisionKind::MakeGood, plan.at(2).Id),
        Decide(TDecisionKind::Credit, plan.at(3).Id),
        Decide(TDecisionKind::Note, plan.at(3).Id, {}, 0, QStringLiteral("break dropped")),
        Decide(TDecisionKind::Credit, AiringId({QStringLiteral("gone.card"), kDate, At(9, 0, 0), 9, 1})),
    };
    const TFinalDay day = ApplyDecisions(kDate, plan, records, digests, match, decisions);
    ASSERT_EQ(day.Airings.size(), 4);
    EXPECT_EQ(day.Airings.at(0).Status, TAiringStatus::Aired);
    EXPECT_EQ(day.Airings.at(0).Line, 2);
    EXPECT_EQ(day.Airings.at(1).Status, TAiringStatus::Aired);
    EXPECT_EQ(day.Airings.at(1).Line, 0);
    EXPECT_EQ(day.Airings.at(2).Status, TAiringStatus::Missed);
    EXPECT_TRUE(day.Airings.at(2).MakeGood);
    EXPECT_EQ(day.Airings.at(3).Status, TAiringStatus::Missed);
    EXPECT_TRUE(day.Airings.at(3).Credit);
    EXPECT_EQ(day.Airings.at(3).Note, QStringLiteral("break dropped"));
    EXPECT_EQ(day.Lines.at(0).Status, TLineStatus::Matched);
    EXPECT_EQ(day.Lines.at(1).Status, TLineStatus::Unplanned);
    EXPECT_EQ(day.Unapplied.size(), 1);
    EXPECT_TRUE(day.Reconciled());
    EXPECT_EQ(DayState(imported, &day), TDayState::Reconciled);
    // a and b aired and c and d were missed, with one make-good and one credit; the unlinked 10:05
    // line is the one unplanned line.
    const TDayCounts n = CountDay(day);
    EXPECT_EQ(n.Aired, 2);
    EXPECT_EQ(n.Missed, 2);
    EXPECT_EQ(n.MakeGood, 1);
    EXPECT_EQ(n.Credited, 1);
    EXPECT_EQ(n.Unplanned, 1);

    // Ruling a card out of a questionable line leaves it waiting for the other;
    // ruling both out makes it a line outside the plan, and the airings wait on the other line.
    const TDecisionKind unlink = TDecisionKind::Unlink;
    const TFinalDay one = ApplyDecisions(kDate, plan, records, digests, match, {Decide(unlink, plan.at(0).Id, "same", 2)});
    EXPECT_EQ(one.Lines.at(0).Status, TLineStatus::Questionable);
    EXPECT_EQ(one.Lines.at(0).Candidates, QList<qsizetype>{1});
    const TFinalDay both = ApplyDecisions(kDate, plan, records, digests, match,
                                          {Decide(unlink, plan.at(0).Id, "same", 2), Decide(unlink, plan.at(1).Id, "same", 2)});
    EXPECT_EQ(both.Lines.at(0).Status, TLineStatus::Unplanned);
    EXPECT_EQ(both.Lines.at(2).Status, TLineStatus::Questionable);
    EXPECT_EQ(both.Airings.at(0).Status, TAiringStatus::Undecided);

    // Linking a line to another airing takes it from the first one; the later decision wins.
    TDecisions relinked = decisions;
    relinked << Decide(TDecisionKind::Link, plan.at(3).Id, "c", 3);
    const TFinalDay after = ApplyDecisions(kDate, plan, records, digests, match, relinked);
    EXPECT_EQ(after.Airings.at(3).Status, TAiringStatus::AiredEarly);
    EXPECT_EQ(after.Airings.at(3).OffsetSeconds, -55 * 60);
    EXPECT_EQ(after.Lines.at(1).Status, TLineStatus::Matched);
    EXPECT_EQ(after.Lines.at(1).Airing, 3);
}

} // namespace
} // namespace spotrel
