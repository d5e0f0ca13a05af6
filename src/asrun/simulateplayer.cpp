// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "asrun/simulateplayer.h"

#include "foundations/textcodec.h"
#include "foundations/valueformat.h"
#include "scheduling/generation.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <random>

namespace spotrel {

namespace {

// Moments in this code are fractional day counts; this converts them to whole seconds.
constexpr double kDaySeconds = 86400.0;

// Rounds to the nearest second, so 0.5 gives 43200. Moments are compared through this, so two
// values that differ only by floating error count as equal.
qint64 Seconds(double days) { return std::llround(days * kDaySeconds); }

/// The generator's own draws only: the standard distributions differ between
/// libraries, and the same seed must give the same log everywhere.
class TDice
{
public:
    // Only the raw Mersenne Twister draws are used, so a given seed yields the same sequence of
    // draws everywhere.
    explicit TDice(quint32 seed) : m_gen(seed) {}
    // A number from 0 to n-1, taken as the remainder of one draw. When n is zero it returns 0 and
    // makes no draw, so the rest of the sequence is not shifted.
    quint32 Pick(quint32 n) { return n == 0 ? 0 : m_gen() % n; }
    // Divides a 32-bit draw by 2^32, which gives a value in [0, 1).
    double Unit() { return m_gen() / 4294967296.0; }
    // True with probability p: never when p is 0, and always when p is 1.
    bool Chance(double p) { return Unit() < p; }
    // Both ends are included, so Between(60, 240) picks one of 181 values.
    qint64 Between(qint64 low, qint64 high) { return low + Pick(quint32(high - low + 1)); }

private:
    std::mt19937 m_gen;
};

QString Clock(qint64 seconds)
{
    // Wraps into one day, both ways: -10 becomes 86390, shown as "23:59:50", and 86410 is shown as
    // "00:00:10".
    seconds = ((seconds % 86400) + 86400) % 86400;
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// Maps a local path to the player's path through the mapping whose Local folder is a prefix of it.
// For Local "D:/Spots" and Player "S:", the path "D:/Spots/a/b.mp3" becomes "S:\a\b.mp3". The
// prefix test is case-sensitive.
QString PlayerPath(const QString &local, const QList<TDriveMapping> &drives)
{
    qsizetype best = -1;
    for (qsizetype i = 0; i < drives.size(); ++i) {
        QString from = drives.at(i).Local;
        if (from.isEmpty())
            continue;
        if (!from.endsWith(u'/'))
            from += u'/';
        // When more than one mapping matches, the one with the longer Local folder wins.
        if (local.startsWith(from) && (best < 0 || from.size() > drives.at(best).Local.size()))
            best = i;
    }
    QString path = local;
    if (best >= 0) {
        QString from = drives.at(best).Local;
        if (!from.endsWith(u'/'))
            from += u'/';
        QString to = drives.at(best).Player;
        if (!to.endsWith(u'\\') && !to.endsWith(u'/'))
            to += u'\\';
        path = to + local.mid(from.size());
    }
    // Every slash becomes a backslash, even when no mapping matched.
    path.replace(u'/', u'\\');
    return path;
}

// One commercial break: indexes into the planned airings, the seconds its start is delayed, and
// whether it is left out of the log.
struct TBreak
{
    QList<qsizetype> Airings; // by planned moment
    qint64 Late = 0;
    bool Dropped = false;
};

QByteArray Encoded(const QString &text, bool cp1251)
{
    return cp1251 ? ToCp1251(text) : text.toUtf8();
}

/// @p text in @p width bytes, cut on a character, padded with blanks.
QByteArray Padded(const QString &text, qsizetype width, bool cp1251)
{
    QByteArray out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A surrogate pair is taken as one character, so a character outside the basic plane is
        // never split across the cut.
        const qsizetype n = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QByteArray piece = Encoded(text.mid(i, n), cp1251);
        // Stops at the first character that does not fit whole. The result never holds a partial
        // multibyte sequence and is exactly width bytes long.
        if (out.size() + piece.size() > width)
            break;
        out += piece;
        i += n - 1;
    }
    return out + QByteArray(width - out.size(), ' ');
}

// Quotes only a field that holds ';' or '"', and doubles the quotes inside: a"b becomes "a""b".
QString CsvField(const QString &text)
{
    if (!text.contains(u';') && !text.contains(u'"'))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return u'"' + quoted + u'"';
}

} // namespace

QString SimLayoutName(TSimLayout layout)
{
    switch (layout) {
    case TSimLayout::Csv: return QStringLiteral("csv");
    case TSimLayout::TimePath: return QStringLiteral("timepath");
    case TSimLayout::Fixed110: return QStringLiteral("fixed110");
    }
    return {};
}

// Case-insensitive lookup among the three layouts; any other name gives nullopt.
std::optional<TSimLayout> SimLayoutByName(QStringView name)
{
    for (const TSimLayout l : {TSimLayout::Csv, TSimLayout::TimePath, TSimLayout::Fixed110})
        if (name.compare(SimLayoutName(l), Qt::CaseInsensitive) == 0)
            return l;
    return std::nullopt;
}

// Lists the entries of the day's playlists that are not planned airings. A spot is known by its
// case-folded list file name and its entry index, so the same file in another slot still counts as
// an other item.
QList<TSimItem> DayOtherItems(double day, const QList<TPlayListRec> &lists, const TAiringArray &airings,
                              const TFileArray &fadeTypes)
{
    QSet<std::pair<QString, int>> spots;
    for (const TAiring &a : airings)
        spots.insert({a.List.toCaseFolded(), a.Entry});
    QList<TSimItem> items;
    for (TPlayListRec list : lists) {
        // The list is a by-value copy, so planning its times leaves the caller's lists as they
        // were.
        PlanTimes(list, fadeTypes);
        const QString name = QFileInfo(list.FileName).fileName().toCaseFolded();
        // An entry starts at its list's start date (or the day), floored to midnight, plus its
        // planned offset within that day.
        const double date = list.StartDate > 0 ? std::floor(list.StartDate) : std::floor(day);
        for (qsizetype e = 0; e < list.Files.size(); ++e) {
            const TFileItem &entry = list.Files.at(e);
            // Entries without a file are skipped, and so are slots that are airings.
            if (entry.Path.isEmpty() || spots.contains({name, int(e)}))
                continue;
            items.append({date + entry.PlanStart, entry.PlanEnd - entry.PlanStart, entry.Path,
                          entry.Title.isEmpty() ? QFileInfo(entry.Path).completeBaseName() : entry.Title});
        }
    }
    return items;
}

// Reads the airings file first. Only folder files whose suffix matches a suffix of the airings'
// list names are read as playlists, in case-insensitive name order. The first list that cannot be
// read fails the whole day.
bool ReadSimDay(const QString &folder, const TPlayListEnv &env, TSimDay *day, QString *error)
{
    const QDir dir(folder);
    TAiringsFile airings;
    if (!ReadAiringsFile(dir.filePath(kAiringsFileName.toString()), &airings, &day->Problems, error))
        return false;
    day->Date = airings.Date;
    day->Planned = airings.Airings;
    QSet<QString> suffixes;
    for (const TAiring &a : std::as_const(airings.Airings))
        suffixes.insert(QFileInfo(a.List).suffix().toCaseFolded());
    QList<TPlayListRec> lists;
    for (const QFileInfo &info : dir.entryInfoList(QDir::Files, QDir::Name | QDir::IgnoreCase)) {
        if (!suffixes.contains(info.suffix().toCaseFolded()))
            continue;
        TPlayListRec list;
        QString readError;
        if (!ReadPlayList(info.filePath(), list, env, &readError)) {
            if (error)
                *error = readError.isEmpty() ? QStringLiteral("Cannot read \"%1\"").arg(QDir::toNativeSeparators(info.filePath()))
                                             : readError;
            return false;
        }
        lists.append(list);
    }
    day->Others = DayOtherItems(day->Date, lists, day->Planned, env.FadeTypes);
    return true;
}

TSimulatedLog SimulatePlayer(double day, const TAiringArray &planned, const QList<TSimItem> &others,
                             TSimLayout layout, quint32 seed, const TSimOptions &options)
{
    // Every random choice below comes from this one generator, in a fixed order. Adding, removing
    // or reordering a draw changes the log that every existing seed produces.
    TDice dice(seed);
    TSimulatedLog log;
    log.Plan = planned;
    log.Airings.resize(planned.size());
    // Midnight of the day in seconds; subtracting it gives times of day.
    const qint64 daySeconds = Seconds(std::floor(day));
    const auto enabled = [&options](unsigned fault) { return (options.Faults & fault) != 0; };

    // The breaks, in air order.
    QMap<std::pair<qint64, qint64>, TBreak> byStart;
    for (qsizetype a = 0; a < planned.size(); ++a) {
        const qint64 date = Seconds(std::floor(planned.at(a).Planned));
        // The key is the airing's date and its break start, so equal break starts on different
        // dates stay separate breaks.
        byStart[{date, Seconds(planned.at(a).BreakStart)}].Airings.append(a);
    }
    // The map's order is by key. Each break is then sorted by its airings' planned moments, and
    // the breaks by their first airing. Every break holds at least one airing, so first() is
    // valid.
    QList<TBreak> breaks = byStart.values();
    for (TBreak &b : breaks)
        std::stable_sort(b.Airings.begin(), b.Airings.end(),
                         [&planned](qsizetype x, qsizetype y) { return planned.at(x).Planned < planned.at(y).Planned; });
    std::stable_sort(breaks.begin(), breaks.end(), [&planned](const TBreak &x, const TBreak &y) {
        return planned.at(x.Airings.first()).Planned < planned.at(y.Airings.first()).Planned;
    });

    if (enabled(SimClockOff)) {
        // The player's clock runs 60 to 240 seconds fast or slow, with the direction chosen by a
        // coin flip.
        log.ClockOffsetSeconds = double(dice.Between(60, 240) * (dice.Chance(0.5) ? 1 : -1));
        log.Occurred |= SimClockOff;
    }
    // One break dropped (never the only one), one certainly late and others by chance.
    qsizetype dropped = -1;
    // Needs at least two breaks, so the day never loses every break.
    if (enabled(SimDroppedBreak) && breaks.size() > 1) {
        dropped = dice.Pick(quint32(breaks.size()));
        breaks[dropped].Dropped = true;
        log.Occurred |= SimDroppedBreak;
    }
    if (enabled(SimLateStart) && breaks.size() > (dropped >= 0 ? 1 : 0)) {
        qsizetype late = dice.Pick(quint32(breaks.size()));
        // If the certain late break is the dropped one, the next break (wrapping around) takes its
        // place. Other breaks are late with probability Rate, each by 120 to 480 seconds.
        if (late == dropped)
            late = (late + 1) % breaks.size();
        for (qsizetype b = 0; b < breaks.size(); ++b)
            if (!breaks.at(b).Dropped && (b == late || dice.Chance(options.Rate)))
                breaks[b].Late = dice.Between(120, 480);
        log.Occurred |= SimLateStart;
    }

    // One airing takes the file another card airs in the same break: the log
    // then cannot tell the two apart by file and time.
    if (enabled(SimSharedFile)) {
        // Takes every ordered pair within a break whose cards and files both differ, so the
        // borrowed file really is another spot's.
        QList<std::pair<qsizetype, qsizetype>> pairs;
        for (const TBreak &b : std::as_const(breaks))
            if (!b.Dropped)
                for (const qsizetype x : b.Airings)
                    for (const qsizetype y : b.Airings)
                        if (x != y && planned.at(x).Card.compare(planned.at(y).Card, Qt::CaseInsensitive) != 0
                            && planned.at(x).File.compare(planned.at(y).File, Qt::CaseInsensitive) != 0)
                            pairs.append({x, y});
        if (!pairs.isEmpty()) {
            const auto [x, y] = pairs.at(dice.Pick(quint32(pairs.size())));
            // Only the log's copy of the plan changes. The line then shows the other airing's
            // file, while the planned airing keeps its own.
            log.Plan[x].File = planned.at(y).File;
            log.Airings[x].Faults |= SimSharedFile;
            log.Occurred |= SimSharedFile;
        }
    }

    // The spot faults: each by chance, and each enabled one at least once.
    QList<qsizetype> onAir;
    for (const TBreak &b : std::as_const(breaks))
        if (!b.Dropped)
            onAir += b.Airings;
    // Each enabled fault strikes each airing on air with probability Rate, and then one more
    // randomly chosen airing for certain, so it occurs at least once.
    for (const unsigned fault : {SimCutShort, SimReplacedFile, SimDuplicate, SimOtherEncoding}) {
        if (!enabled(fault) || onAir.isEmpty())
            continue;
        for (const qsizetype a : std::as_const(onAir))
            if (dice.Chance(options.Rate))
                log.Airings[a].Faults |= fault;
        log.Airings[onAir.at(dice.Pick(quint32(onAir.size())))].Faults |= fault;
        log.Occurred |= fault;
    }
    for (TSimAiring &t : log.Airings) {
        if (t.Faults & SimReplacedFile) // a replaced spot is neither cut nor written twice
            t.Faults &= ~(SimCutShort | SimDuplicate);
    }

    // What an operator plays instead: a file of no card, on the player's first drive.
    QString drive = options.Drives.isEmpty() ? QStringLiteral("C:") : options.Drives.first().Player;
    if (drive.endsWith(u'\\') || drive.endsWith(u'/'))
        drive.chop(1);
    const QString replacement = drive + QStringLiteral("\\Замена\\замена.mp3");
    const qint64 clock = qint64(log.ClockOffsetSeconds);
    for (const TBreak &b : std::as_const(breaks)) {
        // Example: with two 30-second spots where the first is cut to 12 seconds, saved is 18, so
        // the second starts 18 seconds before its plan, plus the break's delay.
        qint64 saved = 0; // seconds the cut spots gave back: the rest of the break moves up
        for (const qsizetype a : b.Airings) {
            TSimAiring &t = log.Airings[a];
            if (b.Dropped) {
                t.Faults |= SimDroppedBreak;
                continue;
            }
            if (b.Late > 0)
                t.Faults |= SimLateStart;
            const qint64 length = Seconds(planned.at(a).Length);
            const qint64 start = Seconds(planned.at(a).Planned) + b.Late - saved;
            qint64 played = length;
            if (t.Faults & SimCutShort) {
                // Plays 30% to 80% of the length, and at least one second. For a 30-second spot
                // with Unit 0.5 the share is 0.55, giving 16.5, which rounds to 17.
                played = std::max<qint64>(1, std::llround(length * (0.3 + 0.5 * dice.Unit())));
                saved += length - played;
            }
            const bool replaced = (t.Faults & SimReplacedFile) != 0;
            // A replaced airing did not air. Its line belongs to no airing, yet it still records
            // the full planned length as played.
            t.Aired = !replaced;
            t.AiredAt = double(start) / kDaySeconds;
            t.PlayedSeconds = replaced ? 0 : double(played);
            TSimLine line;
            line.Airing = replaced ? -1 : a;
            // The logged moment carries the clock error, while AiredAt keeps the true moment.
            line.LoggedAt = double(start + clock) / kDaySeconds;
            line.PlayedSeconds = double(played);
            line.Path = replaced ? replacement : PlayerPath(log.Plan.at(a).File, options.Drives);
            if (!replaced && dice.Chance(0.2)) // the player's own spelling of the name
                line.Path = line.Path.toUpper();
            // A delay or a borrowed file does not show as a fault of the line itself.
            line.Faults = t.Faults & ~(SimLateStart | SimSharedFile);
            log.Lines.append(line);
            if (t.Faults & SimDuplicate) {
                line.Duplicate = true;
                // The copy is marked, so only the first line is linked back to its airing.
                log.Lines.append(line);
            }
        }
    }
    for (const TSimItem &item : others) {
        TSimLine line;
        line.LoggedAt = double(Seconds(item.Start) + clock) / kDaySeconds;
        line.PlayedSeconds = double(Seconds(item.Length));
        line.Path = PlayerPath(item.File, options.Drives);
        log.Lines.append(line);
    }
    // Sorts by whole seconds of the logged time. Ties keep append order, so break lines come
    // before other items at the same second.
    std::stable_sort(log.Lines.begin(), log.Lines.end(),
                     [](const TSimLine &x, const TSimLine &y) { return Seconds(x.LoggedAt) < Seconds(y.LoggedAt); });
    for (qsizetype i = 0; i < log.Lines.size(); ++i) {
        const TSimLine &line = log.Lines.at(i);
        // Each airing that aired gets the index of its single non-duplicate line. Replaced and
        // dropped airings get no index here.
        if (line.Airing >= 0 && !line.Duplicate)
            log.Airings[line.Airing].Line = i;
    }

    // The bytes.
    const QDate date = DaysToDate(day);
    // Filled per line, parallel to log.Lines; -1 marks a line with no scheduled time or length.
    QList<QString> titles(log.Lines.size()), ids(log.Lines.size()), lists(log.Lines.size());
    QList<qint64> scheduled(log.Lines.size(), -1), scheduledLength(log.Lines.size(), -1);
    {
        for (qsizetype i = 0; i < log.Lines.size(); ++i) {
            const TSimLine &line = log.Lines.at(i);
            if (line.Airing >= 0) {
                const TAiring &a = log.Plan.at(line.Airing);
                titles[i] = a.Description;
                lists[i] = a.List;
                if (options.WriteIds)
                    ids[i] = a.Id;
                // Scheduled time of day in seconds, taken from the planned moment and without the
                // clock error.
                scheduled[i] = Seconds(a.Planned) - daySeconds;
                scheduledLength[i] = Seconds(a.Length);
            } else if (line.Faults & SimReplacedFile) {
                titles[i] = QStringLiteral("Замена");
            }
        }
        // The others keep their order in the stable sort: the n-th such line is the n-th item by time.
        QList<TSimItem> sorted = others;
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const TSimItem &x, const TSimItem &y) { return Seconds(x.Start) < Seconds(y.Start); });
        qsizetype next = 0;
        for (qsizetype i = 0; i < log.Lines.size() && next < sorted.size(); ++i)
            if (log.Lines.at(i).Airing < 0 && !(log.Lines.at(i).Faults & SimReplacedFile)) {
                titles[i] = sorted.at(next).Title;
                scheduled[i] = Seconds(sorted.at(next).Start) - daySeconds;
                scheduledLength[i] = Seconds(sorted.at(next).Length);
                ++next;
            }
    }

    switch (layout) {
    case TSimLayout::Csv:
        log.FileName = date.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".csv");
        // Only the CSV layout has a header line, written as UTF-8.
        log.Bytes = QStringLiteral("Дата;Время;Длительность, с;Блок;Название;Исполнитель;Файл;Id выхода\r\n").toUtf8();
        break;
    case TSimLayout::TimePath:
        log.FileName = date.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".log");
        break;
    case TSimLayout::Fixed110:
        log.FileName = options.Station.left(2).leftJustified(2, u'X') + date.toString(QStringLiteral("yyyyMMdd"))
                       + QStringLiteral(".elr");
        break;
    }
    for (qsizetype i = 0; i < log.Lines.size(); ++i) {
        const TSimLine &line = log.Lines.at(i);
        // Can fall outside 0 to 86400 because of the clock error; Clock wraps it into the day.
        const qint64 logged = Seconds(line.LoggedAt) - daySeconds;
        const bool other = (line.Faults & SimOtherEncoding) != 0;
        switch (layout) {
        case TSimLayout::Csv: {
            // The date comes from the logged second itself, so a line pushed past midnight shows
            // the neighbouring date.
            const QDate on = DaysToDate(std::floor(double(Seconds(line.LoggedAt)) / kDaySeconds));
            // One decimal place, with a comma as the separator: 17 seconds becomes "17,0".
            const QString length = QString::number(line.PlayedSeconds, 'f', 1).replace(u'.', u',');
            const QString text = on.toString(QStringLiteral("dd.MM.yyyy")) + u';' + Clock(logged) + u';' + length + u';'
                                 + CsvField(lists.at(i)) + u';' + CsvField(titles.at(i)) + u';' + u';' + line.Path + u';'
                                 + ids.at(i);
            // Lines with the other-encoding fault are written in Windows-1251, and the rest in
            // UTF-8.
            log.Bytes += Encoded(text, other) + "\r\n";
            break;
        }
        case TSimLayout::TimePath:
            log.Bytes += Encoded(Clock(logged) + u' ' + line.Path, other) + "\r\n";
            break;
        case TSimLayout::Fixed110: {
            // A line in the other code page is UTF-8 here, padded by bytes as such
            // a player would; an older player writes a short length "0:00:30".
            const QString schedLength = Clock(std::max<qint64>(0, scheduledLength.at(i)));
            // This draw happens once per line only in this layout, so the same seed gives
            // different later draws here than in the other layouts.
            const bool oldLength = dice.Chance(0.15);
            QByteArray bytes = Clock(std::max<qint64>(0, scheduled.at(i))).toLatin1() + ' ' + Clock(logged).toLatin1()
                               + ' ' + (oldLength ? schedLength.mid(1) : schedLength).toLatin1() + ' '
                               + Clock(qint64(line.PlayedSeconds)).toLatin1() + ' ';
            // The cart number is the airing's index plus 10001, right-aligned in six columns:
            // index 0 gives " 10001". Lines with no airing get blanks.
            const QString cart = line.Airing >= 0 ? QString::number(line.Airing + 10001) : QString();
            bytes += cart.rightJustified(6, u' ').toLatin1() + ' ';
            // The encoding is the reverse of the CSV and time-path layouts: titles are
            // Windows-1251 unless the line has the other-encoding fault. Ids are always
            // Windows-1251.
            bytes += Padded(titles.at(i), 34, !other) + ' ';
            bytes += Padded(ids.at(i), 32, true);
            log.Bytes += bytes + "\r\n";
            break;
        }
        }
    }
    return log;
}

} // namespace spotrel
