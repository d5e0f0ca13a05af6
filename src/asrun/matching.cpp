// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "asrun/matching.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace spotrel {

namespace {

// Turns every backslash into a slash, then drops one slash of each doubled pair found at index 1
// or later, so "D:\Ads\\a.wav" becomes "D:/Ads/a.wav" while "\\srv\x" keeps its leading pair as
// "//srv/x".
QString Slashed(QString path)
{
    path.replace(u'\\', u'/');
    // Doubled separators inside a path name the same file to Windows (a leading
    // pair opens a network name and stays).
    qsizetype at = path.indexOf(QLatin1String("//"), 1);
    while (at >= 0) {
        path.remove(at, 1);
        // The search restarts at the removal point, since removing one slash of "///" leaves
        // another pair there: "a///b" becomes "a//b" and then "a/b".
        at = path.indexOf(QLatin1String("//"), std::max<qsizetype>(at, 1));
    }
    return path;
}

constexpr double kDay = 86400.0;

} // namespace

// The longest matching Player prefix wins. Example with Player "D:\Ads" and Local "/srv/ads":
// "D:\Ads\x.wav" becomes "D:/Ads/x.wav", matches "D:/Ads/" (bestLength 7) and becomes
// "/srv/ads/x.wav" before folding.
QString ComparablePath(const QString &path, const QList<TDriveMapping> &drives)
{
    QString p = Slashed(path.trimmed());
    qsizetype best = -1;
    qsizetype bestLength = 0;
    for (qsizetype i = 0; i < drives.size(); ++i) {
        QString from = Slashed(drives.at(i).Player.trimmed());
        if (from.isEmpty())
            continue;
        if (!from.endsWith(u'/'))
            from += u'/';
        // A path equal to the mapped folder itself, without its trailing slash, also counts as
        // under it.
        if ((p.startsWith(from, Qt::CaseInsensitive) || p.compare(from.chopped(1), Qt::CaseInsensitive) == 0)
            && from.size() > bestLength) {
            best = i;
            bestLength = from.size();
        }
    }
    if (best >= 0) {
        QString to = Slashed(drives.at(best).Local.trimmed());
        if (!to.endsWith(u'/'))
            to += u'/';
        // The min covers that case: the path is one character shorter than bestLength, the
        // remainder is empty, and the result is just the local folder with its slash.
        p = to + p.mid(std::min(bestLength, p.size()));
    }
    // The mapped local part is case-folded too, so every path compared here must pass through this
    // function.
    return p.toCaseFolded();
}

// Runs in a fixed order: id matches, then nearest-first file-and-time pairs over the whole day,
// then the leftover lines, then the questionable lines recorded on their airings, and finally each
// airing's status. Each line and each airing ends up matched at most once.
TMatchResult MatchDay(double day, const TAiringArray &planned, const TAsRunRecords &lines,
                      const QStringList &cardFiles, const TMatchOptions &options)
{
    TMatchResult result;
    result.Airings.resize(planned.size());
    result.Lines.resize(lines.size());

    QList<QString> plannedPaths(planned.size());
    QHash<QString, QList<qsizetype>> byPath;
    QHash<QString, qsizetype> byId;
    for (qsizetype a = 0; a < planned.size(); ++a) {
        // Planned files are mapped with no drive mappings, while log paths are mapped with
        // options.Drives.
        plannedPaths[a] = ComparablePath(planned.at(a).File);
        byPath[plannedPaths.at(a)].append(a);
        // With duplicate ids, the last airing holding the id is the one found.
        byId.insert(planned.at(a).Id.toUpper(), a);
        result.Airings[a].PlannedSeconds = planned.at(a).Length * kDay;
    }
    QSet<QString> knownFiles;
    for (const QString &f : cardFiles)
        knownFiles.insert(ComparablePath(f));

    // Times are fractions of a day. A record with an AirDate carries its full moment in Start;
    // otherwise Start is a time of day added to day.
    const auto moment = [day](const TAsRunRecord &r) { return r.AirDate > 0 ? r.Start : day + r.Start; };
    const auto take = [&](qsizetype line, qsizetype airing, TMatchedBy by, TMatchReason reason) {
        TLineOutcome &l = result.Lines[line];
        l.Status = TLineStatus::Matched;
        l.Reason = reason;
        l.By = by;
        l.Airing = airing;
        TAiringOutcome &o = result.Airings[airing];
        o.Line = line;
        o.By = by;
        o.Reason = reason;
    };

    // The ids first: a line that names its airing needs nothing else.
    QList<qsizetype> byFile;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString id = lines.at(i).AiringId.trimmed().toUpper();
        if (id.isEmpty()) {
            byFile.append(i);
            continue;
        }
        qsizetype airing = byId.value(id, -1);
        TMatchReason reason = TMatchReason::IdMatched;
        QList<qsizetype> prefixed;
        // A prefix search is made only for ids of 8 characters or more that are shorter than
        // kAiringIdMax. A single airing that starts with the id matches it; more than one makes
        // the line questionable.
        if (airing < 0 && id.size() >= 8 && id.size() < kAiringIdMax) {
            for (qsizetype a = 0; a < planned.size(); ++a)
                if (planned.at(a).Id.startsWith(id, Qt::CaseInsensitive))
                    prefixed.append(a);
            if (prefixed.size() == 1) {
                airing = prefixed.first();
                reason = TMatchReason::IdPrefixMatched;
            }
        }
        if (prefixed.size() > 1) {
            TLineOutcome &l = result.Lines[i];
            l.Status = TLineStatus::Questionable;
            l.Reason = TMatchReason::TwoCards;
            l.Candidates = prefixed;
            continue;
        }
        if (airing < 0) {
            byFile.append(i); // an id of no airing of this day: the file and time may still tell
            continue;
        }
        // An airing already taken by an earlier line's id leaves this line Unplanned, pointing to
        // that earlier line.
        if (result.Airings.at(airing).Line >= 0) {
            TLineOutcome &l = result.Lines[i];
            l.Status = TLineStatus::Unplanned;
            l.Reason = TMatchReason::AlreadyMatched;
            l.Candidates = {airing};
            l.OtherLine = result.Airings.at(airing).Line;
            continue;
        }
        take(i, airing, TMatchedBy::Id, reason);
    }

    // Then file and time, nearest first over the whole day, so that a line does
    // not take the airing a nearer line belongs to.
    struct Pair
    {
        double Distance;
        qsizetype Line;
        qsizetype Airing;
    };
    QList<Pair> pairs;
    for (const qsizetype i : std::as_const(byFile)) {
        const TAsRunRecord &r = lines.at(i);
        const double at = moment(r);
        // A negative precision adds nothing. With the default 1800 s tolerance and a precision of
        // 5 s, the window is 1805 s on either side.
        const double window = options.ToleranceSeconds + std::max(0.0, r.Precision);
        QList<qsizetype> candidates;
        QSet<QString> cards;
        for (const qsizetype a : byPath.value(ComparablePath(r.Path, options.Drives))) {
            // Only id matches exist yet, so this leaves out airings already claimed by id.
            if (result.Airings.at(a).By == TMatchedBy::Id)
                continue;
            if (std::abs(at - planned.at(a).Planned) * kDay <= window) {
                candidates.append(a);
                cards.insert(planned.at(a).Card.toCaseFolded());
            }
        }
        TLineOutcome &l = result.Lines[i];
        l.Candidates = candidates;
        // Candidates are grouped by case-folded card name. Several airings of one card stay
        // candidates, but two different cards make the line wait for a person, and it adds no
        // pairs.
        if (cards.size() > 1) {
            l.Status = TLineStatus::Questionable;
            l.Reason = TMatchReason::TwoCards;
            continue;
        }
        for (const qsizetype a : std::as_const(candidates))
            pairs.append({std::abs(at - planned.at(a).Planned) * kDay, i, a});
    }
    std::stable_sort(pairs.begin(), pairs.end(), [](const Pair &x, const Pair &y) {
        if (x.Distance != y.Distance)
            return x.Distance < y.Distance;
        return x.Line < y.Line;
    });
    for (const Pair &p : std::as_const(pairs))
        if (result.Lines.at(p.Line).Status != TLineStatus::Matched && result.Airings.at(p.Airing).Line < 0)
            take(p.Line, p.Airing, TMatchedBy::File, TMatchReason::FileAndTime);

    // What is left of the lines.
    for (const qsizetype i : std::as_const(byFile)) {
        TLineOutcome &l = result.Lines[i];
        if (l.Status == TLineStatus::Matched || l.Status == TLineStatus::Questionable)
            continue;
        // A leftover line with candidates lost every one of them to other lines in the file pass,
        // so the first candidate's line is always set.
        if (!l.Candidates.isEmpty()) {
            l.Status = TLineStatus::Unplanned;
            l.Reason = TMatchReason::AlreadyMatched;
            l.OtherLine = result.Airings.at(l.Candidates.first()).Line;
            continue;
        }
        const QString path = ComparablePath(lines.at(i).Path, options.Drives);
        // An empty path is never a card's file. A path known from any card, or from any planned
        // airing, counts as a card's file.
        const bool cardFile = !path.isEmpty() && (knownFiles.contains(path) || byPath.contains(path));
        l.Status = cardFile ? TLineStatus::Unplanned : TLineStatus::NotASpot;
        l.Reason = cardFile ? TMatchReason::OutsideWindow : TMatchReason::UnknownFile;
    }
    // Each airing lists the questionable lines naming it, in line order.
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (result.Lines.at(i).Status == TLineStatus::Questionable)
            for (const qsizetype a : result.Lines.at(i).Candidates)
                result.Airings[a].QuestionableLines.append(i);

    // The airings' statuses.
    for (qsizetype a = 0; a < planned.size(); ++a) {
        TAiringOutcome &o = result.Airings[a];
        if (o.Line < 0) {
            o.Status = o.QuestionableLines.isEmpty() ? TAiringStatus::Missed : TAiringStatus::Undecided;
            o.Reason = o.QuestionableLines.isEmpty() ? TMatchReason::NoLine : TMatchReason::WaitsForDecision;
            continue;
        }
        const TAsRunRecord &r = lines.at(o.Line);
        o.RawStatus = r.RawStatus;
        // The offset is rounded to milliseconds. Example: 0.0005 day late gives 43.2 s.
        o.OffsetSeconds = std::round((moment(r) - planned.at(a).Planned) * kDay * 1000) / 1000;
        o.PlayedSeconds = r.PlayedLength >= 0 ? r.PlayedLength * kDay : -1;
        // The line stays linked to the airing, but an airing the log says did not go out is
        // missed.
        if (!WentOnAir(r.Status)) {
            o.Status = TAiringStatus::Missed;
            o.Reason = TMatchReason::LogSaysNotAired;
            continue;
        }
        const double slack = options.OnTimeSeconds + std::max(0.0, r.Precision);
        // Short takes precedence over late or early. With ShortShare 0.9 and 30 s planned, less
        // than 27 s played is short. An unknown length (-1) or a zero planned length never makes
        // an airing short.
        const bool cut = r.Status == TAsRunStatus::Short
                         || (o.PlayedSeconds >= 0 && o.PlannedSeconds > 0
                             && o.PlayedSeconds < options.ShortShare * o.PlannedSeconds);
        if (cut)
            o.Status = TAiringStatus::AiredShort;
        else if (o.OffsetSeconds > slack)
            o.Status = TAiringStatus::AiredLate;
        else if (o.OffsetSeconds < -slack)
            o.Status = TAiringStatus::AiredEarly;
        else
            o.Status = TAiringStatus::Aired;
    }
    return result;
}

} // namespace spotrel
