// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "asrun/airings.h"

#include "database/startup.h"
#include "foundations/atomicfile.h"
#include "foundations/linefile.h"
#include "foundations/settingsstore.h"
#include "foundations/storedpath.h"
#include "foundations/timetext.h"
#include "foundations/valueformat.h"

#include <QCryptographicHash>
#include <QDate>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <cmath>

namespace spotrel {

namespace {

// A constant, not built at start-up: globals of other files may make ids while
// the program starts.
constexpr QDate kEpoch = QDate::fromJulianDay(2415019); // 30.12.1899

// Zero-padded to at least width digits, and a wider value is not cut: 7 with width 2 gives 07, and
// 123 gives 123.
QString DigitsOf(qint64 value, int width)
{
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

/// Whole seconds of a moment or time of day, rounded to the nearest second.
qint64 RoundSeconds(double days)
{
    // Halves round away from zero; a quarter day, 0.25, gives 21600 seconds.
    return qint64(std::llround(days * 86400.0));
}

// Backslashes become slashes and the letter case is folded, so Ads\Spot.wav and ads/spot.wav give
// one key text and hence one digest.
QString NormalCardName(const QString &card)
{
    QString n = card;
    n.replace(u'\\', u'/');
    return n.toCaseFolded();
}

constexpr QStringView kHeaderSection = u"Airings";

} // namespace

QString AiringId(const TAiringKey &key)
{
    // Every check returns an empty id before anything is built, so callers only test for empty.
    // The widths add up to the limit: 8 + 8 + 6 + 3 + 3 + four dashes = 32.
    if (!std::isfinite(key.Date) || !std::isfinite(key.BreakStart))
        return {};
    if (key.Order < 1 || key.Order > 999 || key.FileIndex < 1 || key.FileIndex > 999)
        return {};
    // The small tolerance keeps a date stored just below its whole number from falling to the
    // previous day: 44999.9999999999 gives day 45000, and a Date of 1 gives 31.12.1899.
    const QDate date = kEpoch.addDays(qint64(std::floor(key.Date + 1e-9)));
    if (!date.isValid() || date.year() < 1 || date.year() > 9999)
        return {};
    const qint64 start = RoundSeconds(key.BreakStart);
    // The start must stay under 100 hours so the hours fit two digits; a break start of 0.5 days
    // rounds to 43200 seconds and prints as 120000.
    if (start < 0 || start >= 100 * 3600)
        return {};
    const QString dateText = DigitsOf(date.year(), 4) + DigitsOf(date.month(), 2) + DigitsOf(date.day(), 2);
    const QString startText = DigitsOf(start / 3600, 2) + DigitsOf(start / 60 % 60, 2) + DigitsOf(start % 60, 2);
    // The unit separator marks where each field ends in the hashed text, and the card part is the
    // normalised name, so slash and case variants hash alike.
    const QString whole = NormalCardName(key.Card) + u'\x1f' + dateText + u'\x1f' + startText + u'\x1f'
                          + QString::number(key.Order) + u'\x1f' + QString::number(key.FileIndex);
    const QByteArray digest = QCryptographicHash::hash(whole.toUtf8(), QCryptographicHash::Sha1);
    const QString hash = QString::fromLatin1(digest.left(4).toHex().toUpper());
    return hash + u'-' + dateText + u'-' + startText + u'-' + QString::number(key.Order) + u'-'
           + QString::number(key.FileIndex);
}

bool IsAiringIdText(QStringView text)
{
    // Built once, the pattern mirrors AiringId's layout: upper-case hex only, and order and file
    // index without leading zeros, as QString::number writes them. The length check runs before
    // the match.
    static const QRegularExpression re(
        QStringLiteral("^[0-9A-F]{8}-\\d{8}-\\d{6}-[1-9]\\d{0,2}-[1-9]\\d{0,2}$"));
    return text.size() <= kAiringIdMax && re.match(text.toString()).hasMatch();
}

QString MomentText(double moment)
{
    const qint64 seconds = RoundSeconds(moment);
    // Floor division, so a negative moment lands on the previous day with a non-negative rest: -1
    // second gives day -1 and rest 86399, printed 29.12.1899 23:59:59.
    const qint64 days = seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
    const qint64 rest = seconds - days * 86400;
    return kEpoch.addDays(days).toString(QStringLiteral("dd.MM.yyyy")) + u' ' + DigitsOf(rest / 3600, 2) + u':'
           + DigitsOf(rest / 60 % 60, 2) + u':' + DigitsOf(rest % 60, 2);
}

std::optional<double> ParseMomentText(QStringView text)
{
    static const QRegularExpression re(
        QStringLiteral("^(\\d{2})\\.(\\d{2})\\.(\\d{4}) (\\d{2}):(\\d{2}):(\\d{2})$"));
    // Surrounding spaces are trimmed, but every field must have its exact digit count; QDate
    // rejects days like 31.02, and the time fields are capped by hand.
    const auto m = re.match(text.trimmed().toString());
    if (!m.hasMatch())
        return std::nullopt;
    const QDate date(m.capturedView(3).toInt(), m.capturedView(2).toInt(), m.capturedView(1).toInt());
    const int h = m.capturedView(4).toInt(), n = m.capturedView(5).toInt(), s = m.capturedView(6).toInt();
    if (!date.isValid() || h > 23 || n > 59 || s > 59)
        return std::nullopt;
    // Days since the epoch plus the fraction of the day, so 31.12.1899 12:00:00 reads back as 1.5,
    // the value MomentText printed.
    return double(kEpoch.daysTo(date)) + (h * 3600 + n * 60 + s) / 86400.0;
}

TAiringArray MakeDayAirings(const QList<TPlayListRec> &lists, const QList<TSpotEntrySources> &spots,
                            const TFileArray &fadeTypes, QStringList *problems)
{
    TAiringArray airings;
    // Lists and spot sources are paired by index; extra items in the longer of the two are
    // ignored.
    for (qsizetype l = 0; l < lists.size() && l < spots.size(); ++l) {
        TPlayListRec list = lists.at(l);
        // PlanTimes works on this local copy, so the caller's lists stay as given; the plan start
        // and end read below come from it.
        PlanTimes(list, fadeTypes);
        for (const TSpotEntrySource &source : spots.at(l)) {
            // A source naming an entry outside the list is skipped without recording a problem,
            // unlike a missing id.
            if (source.Entry < 0 || source.Entry >= list.Files.size())
                continue;
            const TFileItem &entry = list.Files.at(source.Entry);
            TAiring a;
            a.Card = source.CardName;
            a.Description = source.Description;
            a.Client = source.Client;
            a.BreakStart = list.StartTime;
            a.Order = source.Order;
            a.FileIndex = source.FileIndex;
            a.Id = AiringId({a.Card, list.StartDate, a.BreakStart, a.Order, a.FileIndex});
            if (a.Id.isEmpty()) {
                if (problems)
                    problems->append(QStringLiteral("no airing id for \"%1\" in the break of %2 %3 (place %4, file %5)")
                                         .arg(source.Description, DateToText(list.StartDate), TimeText(list.StartTime))
                                         .arg(source.Order)
                                         .arg(source.FileIndex));
                continue;
            }
            // The moment is rounded to the whole second of date plus planned start, so it prints
            // and reads back unchanged: StartDate 45000 with PlanStart 0.5 gives 45000.5.
            a.Planned = double(RoundSeconds(list.StartDate + entry.PlanStart)) / 86400.0;
            a.List = QFileInfo(list.FileName).fileName();
            a.Entry = int(source.Entry);
            a.File = entry.Path;
            a.Length = entry.PlanEnd - entry.PlanStart;
            airings.append(a);
        }
    }
    return airings;
}

QStringList AiringsFileLines(double date, const TAiringArray &airings)
{
    QStringList lines;
    // Three header lines, then twelve lines per airing: its section line and eleven keys.
    lines.reserve(3 + airings.size() * 12);
    lines << u'[' + kHeaderSection.toString() + u']';
    lines << QStringLiteral("Date=") + DateToText(date);
    lines << QStringLiteral("Count=") + QString::number(airings.size());
    for (const TAiring &a : airings) {
        lines << u'[' + a.Id + u']';
        lines << QStringLiteral("Card=") + OneLineValue(a.Card);
        lines << QStringLiteral("Description=") + OneLineValue(a.Description);
        lines << QStringLiteral("Client=") + OneLineValue(a.Client);
        lines << QStringLiteral("Planned=") + MomentText(a.Planned);
        lines << QStringLiteral("Break=") + TimeText(a.BreakStart);
        lines << QStringLiteral("Order=") + QString::number(a.Order);
        lines << QStringLiteral("FileIndex=") + QString::number(a.FileIndex);
        lines << QStringLiteral("List=") + OneLineValue(a.List);
        lines << QStringLiteral("Entry=") + QString::number(a.Entry);
        lines << QStringLiteral("File=") + OneLineValue(a.File);
        lines << QStringLiteral("Length=") + DurationText(a.Length, 3);
    }
    return lines;
}

bool WriteAiringsFile(const QString &folder, double date, const TAiringArray &airings, QString *error)
{
    const QString file = WithTrailingSeparator(folder) + kAiringsFileName.toString();
    QByteArray bytes;
    if (!EncodeFileLines(file, AiringsFileLines(date, airings), &bytes, error))
        return false;
    return WriteFileAtomic(file, bytes, error);
}

bool ReadAiringsFile(const QString &file, TAiringsFile *out, QStringList *problems, QString *error)
{
    *out = {};
    QStringList lines;
    if (!ReadFileLines(file, &lines, error))
        return false;
    TReadProblems found(file);
    QSet<QString> ids;
    qsizetype declared = -1;

    // The section being read: the header, an airing, or one to skip.
    enum class Kind { None, Header, Airing };
    Kind kind = Kind::None;
    TAiring current;
    qsizetype sectionLine = 0;
    bool usable = false;
    // This runs at every new section and once after the last line, so the last airing is kept too.
    // With a repeated id the first one read wins; Planned still at 0 means no Planned line could
    // be read.
    const auto finishAiring = [&] {
        if (kind != Kind::Airing || !usable)
            return;
        if (ids.contains(current.Id)) {
            found.Add(sectionLine, QStringLiteral("airing %1 is listed twice: the later one is left out").arg(current.Id));
            return;
        }
        if (current.Planned == 0) {
            found.Add(sectionLine, QStringLiteral("airing %1 has no readable planned moment: left out").arg(current.Id));
            return;
        }
        ids.insert(current.Id);
        out->Airings.append(current);
    };

    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString &raw = lines.at(i);
        const qsizetype number = i + 1;
        if (IsSectionLine(raw)) {
            finishAiring();
            const QString name = raw.trimmed().mid(1).chopped(1).trimmed();
            sectionLine = number;
            current = {};
            usable = false;
            if (name.compare(kHeaderSection, Qt::CaseInsensitive) == 0) {
                kind = Kind::Header;
            } else if (IsAiringIdText(name)) {
                kind = Kind::Airing;
                current.Id = name;
                usable = true;
            } else {
                kind = Kind::None;
                // This section's keys are skipped until the next section line, because kind None
                // stops key handling below.
                found.Add(number, QStringLiteral("\"%1\" is no airing id: the section is left out").arg(name.left(64)));
            }
            continue;
        }
        const QStringView key = KeyOfLine(raw);
        if (key.isEmpty() || kind == Kind::None)
            continue;
        const qsizetype eq = raw.indexOf(u'=');
        const QString value = raw.mid(eq + 1).trimmed();
        const auto bad = [&](const char *what) {
            found.Add(number, QStringLiteral("%1 \"%2\" cannot be read").arg(QLatin1String(what), value.left(64)));
        };
        // Header keys other than Date and Count are ignored; an unreadable value keeps its default
        // and is reported.
        if (kind == Kind::Header) {
            if (key == u"Date") {
                if (const auto d = TextToDate(value))
                    out->Date = *d;
                else
                    bad("date");
            } else if (key == u"Count") {
                if (const auto n = TextToInteger(value); n && *n >= 0)
                    declared = *n;
                else
                    bad("count");
            }
            continue;
        }
        // Unknown keys fall through silently. A bad number or time keeps the field's default and
        // is reported, but the airing is still kept; only Planned decides that.
        if (key == u"Card") {
            current.Card = value;
        } else if (key == u"Description") {
            current.Description = value;
        } else if (key == u"Client") {
            current.Client = value;
        } else if (key == u"Planned") {
            if (const auto m = ParseMomentText(value))
                current.Planned = *m;
            else
                bad("planned moment");
        } else if (key == u"Break") {
            if (const auto t = ParseTimeText(value))
                current.BreakStart = *t;
            else
                bad("break start");
        } else if (key == u"Order") {
            if (const auto n = TextToInteger(value); n && *n >= 1 && *n <= 999)
                current.Order = int(*n);
            else
                bad("order");
        } else if (key == u"FileIndex") {
            if (const auto n = TextToInteger(value); n && *n >= 1 && *n <= 999)
                current.FileIndex = int(*n);
            else
                bad("file index");
        } else if (key == u"List") {
            current.List = value;
        } else if (key == u"Entry") {
            if (const auto n = TextToInteger(value); n && *n >= -1 && *n < 1000000)
                current.Entry = int(*n);
            else
                bad("entry");
        } else if (key == u"File") {
            current.File = value;
        } else if (key == u"Length") {
            if (const auto t = ParseTimeText(value); t && *t >= 0)
                current.Length = *t;
            else
                bad("length");
        }
    }
    finishAiring();
    if (declared >= 0 && declared != out->Airings.size())
        found.Add(1, QStringLiteral("the file says %1 airings, %2 were read").arg(declared).arg(out->Airings.size()));
    found.AppendTo(problems);
    return true;
}

bool WriteDayAirings(const TTimeTableRec &day, const QList<TPlayListRec> &lists,
                     const QList<TSpotEntrySources> &spots, const TFileArray &fadeTypes, QString *error)
{
    QStringList problems;
    // The file is written with the airings that did get ids, and only then are the id problems
    // returned as the error, so false can mean a written but incomplete file. A failed write
    // returns its own error instead.
    const TAiringArray airings = MakeDayAirings(lists, spots, fadeTypes, &problems);
    if (!WriteAiringsFile(day.Folder, day.Date, airings, error))
        return false;
    if (!problems.isEmpty()) {
        if (error)
            *error = problems.join(QStringLiteral("; "));
        return false;
    }
    return true;
}

} // namespace spotrel

namespace spotrel {

TDayWrittenHook AiringsHook(const TProgramContext &context)
{
    // The context is captured by reference, so it must outlive the hook and every copy of it.
    return [&context](const TTimeTableRec &day, const QList<TPlayListRec> &lists,
                      const QList<TSpotEntrySources> &spots, QString *error) {
        return WriteDayAirings(day, lists, spots, context.FadeTypes, error);
    };
}

} // namespace spotrel
