// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "asrun/reconcile.h"

#include "foundations/atomicfile.h"
#include "foundations/linefile.h"
#include "foundations/settingsstore.h"
#include "foundations/storedpath.h"
#include "foundations/valueformat.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <cmath>

namespace spotrel {

namespace {

constexpr double kDay = 86400.0;
constexpr QStringView kHeaderSection = u"Reconcile";
constexpr QStringView kLogSection = u"Log";
// Decision sections are written as "Decision 1", "Decision 2" and so on, and are read by this
// prefix alone.
constexpr QStringView kDecisionPrefix = u"Decision ";
// More lines than a year of a busy station's logs in one day is damage, not a log.
constexpr qint64 kMaxStoredLines = 50'000'000;

// One table serves both writing the names and reading them back, where they are compared ignoring
// case.
const QList<QPair<TDecisionKind, QStringView>> &KindNames()
{
    static const QList<QPair<TDecisionKind, QStringView>> names = {
        {TDecisionKind::Link, u"link"},         {TDecisionKind::Unlink, u"unlink"},
        {TDecisionKind::MakeGood, u"makegood"}, {TDecisionKind::Credit, u"credit"},
        {TDecisionKind::Note, u"note"},
    };
    return names;
}

// Only link and unlink decisions carry a line digest and a source line number.
bool NamesLine(TDecisionKind kind)
{
    return kind == TDecisionKind::Link || kind == TDecisionKind::Unlink;
}

// Every line, the last one included, gets a CR LF, so a stored log always ends with one. An empty
// list gives empty bytes.
QByteArray JoinLines(const QList<QByteArray> &lines)
{
    QByteArray bytes;
    for (const QByteArray &l : lines) {
        bytes += l;
        bytes += "\r\n";
    }
    return bytes;
}

// False when the file is missing, is not a plain file, or cannot be read.
bool SameFileBytes(const QString &file, const QByteArray &bytes)
{
    QByteArray old;
    return QFileInfo(file).isFile() && ReadWholeFile(file, &old) && old == bytes;
}

/// Writes @p bytes to @p file unless the file already holds exactly them.
bool WriteIfChanged(const QString &file, const QByteArray &bytes, QString *error)
{
    // Identical content is left alone, so the file is not rewritten.
    if (SameFileBytes(file, bytes))
        return true;
    return WriteFileAtomic(file, bytes, error);
}

/// The line of @p digests a decision names: the one with its digest, the one at
/// its number when several lines are identical; -1 when none.
qsizetype FindLine(const TDecision &d, const QStringList &digests, const QList<qsizetype> &sourceLines)
{
    qsizetype found = -1;
    for (qsizetype i = 0; i < digests.size(); ++i) {
        if (digests.at(i) != d.LineDigest)
            continue;
        if (i < sourceLines.size() && sourceLines.at(i) == d.SourceLine)
            return i;
        if (found < 0)
            found = i;
    }
    return found;
}

} // namespace

QString DayStateName(TDayState state)
{
    switch (state) {
    case TDayState::Planned: return QStringLiteral("planned");
    case TDayState::Exported: return QStringLiteral("exported");
    case TDayState::LogImported: return QStringLiteral("log imported");
    case TDayState::Reconciled: return QStringLiteral("reconciled");
    }
    // Reached only for a value outside the enumerators.
    return {};
}

QString DecisionKindName(TDecisionKind kind)
{
    for (const auto &[k, name] : KindNames())
        if (k == kind)
            return name.toString();
    return {};
}

QString AiringStatusName(TAiringStatus status)
{
    switch (status) {
    case TAiringStatus::Aired: return QStringLiteral("aired");
    case TAiringStatus::AiredLate: return QStringLiteral("late");
    case TAiringStatus::AiredEarly: return QStringLiteral("early");
    case TAiringStatus::AiredShort: return QStringLiteral("short");
    case TAiringStatus::Missed: return QStringLiteral("missed");
    case TAiringStatus::Undecided: return QStringLiteral("undecided");
    }
    return {};
}

QString LineStatusName(TLineStatus status)
{
    switch (status) {
    case TLineStatus::Matched: return QStringLiteral("matched");
    case TLineStatus::Questionable: return QStringLiteral("questionable");
    case TLineStatus::Unplanned: return QStringLiteral("unplanned");
    case TLineStatus::NotASpot: return QStringLiteral("not a spot");
    }
    return {};
}

QString LogLineDigest(QByteArrayView line)
{
    // Lowercase hex of SHA-1, always 40 characters; the reader lowercases stored digests and
    // checks that length.
    return QString::fromLatin1(QCryptographicHash::hash(line, QCryptographicHash::Sha1).toHex());
}

// CR, LF and CR LF each end one line. Empty lines in between are kept, and a final unterminated
// line is kept, but a trailing terminator adds no empty line. Example: "a\r\n\nb" gives "a", "",
// "b". The views point into bytes, which must outlive them.
QList<QByteArrayView> SplitLogLines(QByteArrayView bytes)
{
    QList<QByteArrayView> lines;
    qsizetype start = 0;
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = bytes.at(i);
        if (c != '\r' && c != '\n')
            continue;
        lines.append(bytes.sliced(start, i - start));
        if (c == '\r' && i + 1 < n && bytes.at(i + 1) == '\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines.append(bytes.sliced(start));
    return lines;
}

// Numbers lines from 1 exactly as SplitLogLines does, reading in 1 MiB pieces, and keeps only the
// numbers in wanted (empty lines included).
bool ReadLogLines(const QString &file, const QSet<qsizetype> &wanted, QHash<qsizetype, QByteArray> *lines,
                  QString *error)
{
    lines->clear();
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Cannot read \"%1\": %2").arg(QDir::toNativeSeparators(file), f.errorString());
        return false;
    }
    QByteArray piece(1 << 20, Qt::Uninitialized);
    QByteArray current;
    qsizetype number = 1;
    bool afterCr = false, open = false;
    // Whether a line is kept is decided before its first byte arrives, so unwanted lines are never
    // buffered.
    bool keep = wanted.contains(number);
    const auto endLine = [&] {
        if (keep)
            lines->insert(number, current);
        current.clear();
        ++number;
        keep = wanted.contains(number);
        open = false;
    };
    while (true) {
        const qint64 n = f.read(piece.data(), piece.size());
        if (n < 0) {
            if (error)
                *error = QStringLiteral("Cannot read \"%1\": %2").arg(QDir::toNativeSeparators(file), f.errorString());
            return false;
        }
        if (n == 0)
            break;
        for (qint64 i = 0; i < n; ++i) {
            const char c = piece.at(i);
            // afterCr outlives a piece, so a CR ending one piece and an LF starting the next still
            // count as one ending.
            if (afterCr) {
                afterCr = false;
                if (c == '\n')
                    continue; // the LF of a CR LF
            }
            if (c == '\r' || c == '\n') {
                endLine();
                afterCr = c == '\r';
                continue;
            }
            open = true;
            if (keep)
                current.append(c);
        }
    }
    // Only an unterminated last line needs this. After a final terminator, open is false and no
    // empty line is added.
    if (open)
        endLine();
    return true;
}

// Writes the header section. The log section follows only when a log was imported, and then one
// section per decision, numbered from 1 in list order.
QStringList ReconcileFileLines(const TReconcileStore &s)
{
    QStringList lines;
    lines << u'[' + kHeaderSection.toString() + u']';
    lines << QStringLiteral("Date=") + DateToText(s.Date);
    lines << QStringLiteral("Exported=") + (s.Exported ? u'1' : u'0');
    if (s.HasLog()) {
        lines << u'[' + kLogSection.toString() + u']';
        lines << QStringLiteral("File=") + OneLineValue(s.SourceFile);
        lines << QStringLiteral("Format=") + OneLineValue(s.Format);
        lines << QStringLiteral("Lines=") + QString::number(s.SourceLines.size());
        // Runs of consecutive numbers as "first-last": a log of a busy day is
        // mostly one run, and the line stays short.
        QStringList runs;
        for (qsizetype i = 0; i < s.SourceLines.size();) {
            qsizetype j = i;
            while (j + 1 < s.SourceLines.size() && s.SourceLines.at(j + 1) == s.SourceLines.at(j) + 1)
                ++j;
            runs << (j > i ? QStringLiteral("%1-%2").arg(s.SourceLines.at(i)).arg(s.SourceLines.at(j))
                           : QString::number(s.SourceLines.at(i)));
            i = j + 1;
        }
        lines << QStringLiteral("Source=") + runs.join(u',');
        lines << QStringLiteral("Digest=") + s.LogDigest;
    }
    for (qsizetype i = 0; i < s.Decisions.size(); ++i) {
        const TDecision &d = s.Decisions.at(i);
        lines << u'[' + kDecisionPrefix.toString() + QString::number(i + 1) + u']';
        lines << QStringLiteral("Kind=") + DecisionKindName(d.Kind);
        lines << QStringLiteral("Airing=") + d.Airing;
        // Only link and unlink decisions write the Line and SourceLine keys that finishDecision
        // requires of them.
        if (NamesLine(d.Kind)) {
            lines << QStringLiteral("Line=") + d.LineDigest;
            lines << QStringLiteral("SourceLine=") + QString::number(d.SourceLine);
        }
        if (!d.Note.isEmpty())
            lines << QStringLiteral("Note=") + OneLineValue(d.Note);
    }
    return lines;
}

bool WriteReconcileStore(const QString &folder, const TReconcileStore &store, QString *error)
{
    const QString file = WithTrailingSeparator(folder) + kReconcileFileName.toString();
    QByteArray bytes;
    if (!EncodeFileLines(file, ReconcileFileLines(store), &bytes, error))
        return false;
    // The file is left untouched when its content would not change.
    return WriteIfChanged(file, bytes, error);
}

// Starts from an empty store, and a missing file is an empty store, not an error. Damaged entries
// are reported in problems and left out, and only a file that cannot be read makes it fail.
bool ReadReconcileStore(const QString &folder, TReconcileStore *out, QStringList *problems, QString *error)
{
    *out = {};
    const QString file = WithTrailingSeparator(folder) + kReconcileFileName.toString();
    if (!QFileInfo::exists(file))
        return true;
    QStringList lines;
    if (!ReadFileLines(file, &lines, error))
        return false;
    TReadProblems found(file);
    enum class Kind { None, Header, Log, Decision };
    Kind kind = Kind::None;
    TDecision current;
    bool kindKnown = false;
    qsizetype sectionLine = 0;
    qsizetype declaredLines = -1;
    // A decision is kept only with a known kind and a valid airing id, plus a 40-character digest
    // for link and unlink. Anything less is reported at its section's line.
    const auto finishDecision = [&] {
        if (kind != Kind::Decision)
            return;
        if (!kindKnown || !IsAiringIdText(current.Airing)
            || (NamesLine(current.Kind) && current.LineDigest.size() != 40)) {
            found.Add(sectionLine, QStringLiteral("the decision is incomplete: left out"));
            return;
        }
        out->Decisions.append(current);
    };
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString &raw = lines.at(i);
        const qsizetype number = i + 1;
        // A new section ends the decision being gathered, so each decision is finished here or
        // after the last line.
        if (IsSectionLine(raw)) {
            finishDecision();
            const QString name = raw.trimmed().mid(1).chopped(1).trimmed();
            sectionLine = number;
            current = {};
            kindKnown = false;
            if (name.compare(kHeaderSection, Qt::CaseInsensitive) == 0)
                kind = Kind::Header;
            else if (name.compare(kLogSection, Qt::CaseInsensitive) == 0)
                kind = Kind::Log;
            else if (name.startsWith(kDecisionPrefix, Qt::CaseInsensitive))
                kind = Kind::Decision;
            else
                kind = Kind::None; // another program's section: skipped
            continue;
        }
        const QStringView key = KeyOfLine(raw);
        // Lines without a key, or in sections of no known kind, are passed over.
        if (key.isEmpty() || kind == Kind::None)
            continue;
        // The value starts after the first '=', so values may themselves hold '='.
        const QString value = raw.mid(raw.indexOf(u'=') + 1).trimmed();
        const auto bad = [&](const char *what) {
            // Only the first 64 characters of the value go into the message.
            found.Add(number, QStringLiteral("%1 \"%2\" cannot be read").arg(QLatin1String(what), value.left(64)));
        };
        if (kind == Kind::Header) {
            if (key == u"Date") {
                if (const auto d = TextToDate(value))
                    out->Date = *d;
                else
                    bad("date");
            } else if (key == u"Exported") {
                // Any value but "1" reads as not exported.
                out->Exported = value == u"1";
            }
        } else if (kind == Kind::Log) {
            if (key == u"File") {
                out->SourceFile = value;
            } else if (key == u"Format") {
                out->Format = value;
            } else if (key == u"Lines") {
                if (const auto n = TextToInteger(value); n && *n >= 0)
                    declaredLines = *n;
                else
                    bad("line count");
            } else if (key == u"Source") {
                // A later Source key replaces an earlier one.
                out->SourceLines.clear();
                for (const QStringView part : QStringView(value).split(u',', Qt::SkipEmptyParts)) {
                    const qsizetype dash = part.indexOf(u'-');
                    const auto first = TextToInteger(dash < 0 ? part : part.left(dash));
                    const auto last = dash < 0 ? first : TextToInteger(part.mid(dash + 1));
                    const qsizetype before = out->SourceLines.isEmpty() ? 0 : out->SourceLines.last();
                    // Numbers rise through the file; anything else is damage, not a log.
                    if (!first || !last || *first <= before || *last < *first
                        || *last - *first > kMaxStoredLines - out->SourceLines.size()) {
                        bad("line numbers");
                        out->SourceLines.clear();
                        break;
                    }
                    for (qint64 n = *first; n <= *last; ++n)
                        out->SourceLines.append(n);
                }
            } else if (key == u"Digest") {
                out->LogDigest = value;
            }
        } else {
            if (key == u"Kind") {
                for (const auto &[k, name] : KindNames())
                    if (value.compare(name, Qt::CaseInsensitive) == 0) {
                        current.Kind = k;
                        kindKnown = true;
                    }
                // An unknown kind leaves kindKnown false, so the decision is dropped when its
                // section ends.
                if (!kindKnown)
                    bad("decision");
            } else if (key == u"Airing") {
                current.Airing = value;
            } else if (key == u"Line") {
                // Lowercased to compare with LogLineDigest, which yields lowercase hex.
                current.LineDigest = value.toLower();
            } else if (key == u"SourceLine") {
                if (const auto n = TextToInteger(value); n && *n >= 0)
                    current.SourceLine = *n;
                else
                    bad("line number");
            } else if (key == u"Note") {
                current.Note = value;
            }
        }
    }
    finishDecision();
    if (declaredLines >= 0 && declaredLines != out->SourceLines.size())
        found.Add(1, QStringLiteral("the file says %1 log lines, %2 line numbers were read")
                         .arg(declaredLines)
                         .arg(out->SourceLines.size()));
    found.AppendTo(problems);
    return true;
}

// When the same log is imported again, nothing is written and every decision is kept. Otherwise it
// keeps the decisions that still apply, writes the log file and then the store, and reports the
// kept and dropped ones in outcome.
bool ImportDayLog(const QString &folder, double date, const TDayLog &log, const TAiringArray &planned,
                  TDayImportOutcome *outcome, QString *error)
{
    TDayImportOutcome result;
    TReconcileStore store;
    QStringList problems;
    // Problems in the old store are not passed on; only a failed read stops the import.
    if (!ReadReconcileStore(folder, &store, &problems, error))
        return false;
    const QString logFile = WithTrailingSeparator(folder) + kAsRunLogFileName.toString();
    const QByteArray bytes = JoinLines(log.Lines);
    // This digest is of the joined bytes, which are exactly what the stored log file holds.
    const QString digest = LogLineDigest(bytes);

    QStringList digests;
    digests.reserve(log.Lines.size());
    for (const QByteArray &l : log.Lines)
        digests << LogLineDigest(l);
    QSet<QString> ids;
    for (const TAiring &a : planned)
        ids.insert(a.Id);

    // The stored log file's bytes must also match, so a missing or altered file is written again
    // even when the store agrees.
    const bool same = store.HasLog() && store.LogDigest == digest && store.SourceLines == log.SourceLines
                      && store.SourceFile == log.SourceFile && store.Format == log.Format
                      && SameFileBytes(logFile, bytes);
    if (same) {
        result.Kept = store.Decisions;
    } else {
        result.Change = store.HasLog() ? TImportChange::Replaced : TImportChange::New;
        for (const TDecision &d : store.Decisions) {
            // A day whose airing file is missing says nothing about which airings are gone.
            const bool applies = (ids.isEmpty() || ids.contains(d.Airing))
                                 && (!NamesLine(d.Kind) || FindLine(d, digests, log.SourceLines) >= 0);
            (applies ? result.Kept : result.Dropped).append(d);
        }
        store.Date = date;
        store.SourceFile = log.SourceFile;
        store.Format = log.Format;
        store.SourceLines = log.SourceLines;
        store.LogDigest = digest;
        // The store keeps only the decisions that still apply; the dropped ones exist only in the
        // outcome.
        store.Decisions = result.Kept;
        // The proof first: a store naming a log that is not there yet would
        // lose its decisions' lines; a log without its store is read again.
        if (!WriteIfChanged(logFile, bytes, error) || !WriteReconcileStore(folder, store, error))
            return false;
    }
    // outcome may be null.
    if (outcome)
        *outcome = result;
    return true;
}

// A store without a log gives no records and true. The stored file must match both the recorded
// digest and the recorded line count, and the records come back with their original source line
// numbers and with each line's digest, in step with each other.
bool ReadDayLog(const QString &folder, const TReconcileStore &store, const TImportFormat &format,
                TAsRunRecords *records, QStringList *lineDigests, QString *error)
{
    records->clear();
    lineDigests->clear();
    if (!store.HasLog())
        return true;
    const QString logFile = WithTrailingSeparator(folder) + kAsRunLogFileName.toString();
    QByteArray bytes;
    if (!ReadWholeFile(logFile, &bytes, error))
        return false;
    const QList<QByteArrayView> lines = SplitLogLines(bytes);
    if (LogLineDigest(bytes) != store.LogDigest || lines.size() != store.SourceLines.size()) {
        if (error)
            *error = QStringLiteral("\"%1\" is not the log \"%2\" recorded: import the log again")
                         .arg(QDir::toNativeSeparators(logFile), store.SourceFile);
        return false;
    }
    // The stored lines are all lines the template read: no header to skip.
    TImportFormat f = format;
    f.SkipLines = 0;
    // Record lines here are 1-based indexes into the stored file.
    TAsRunRead read = ReadAsRun(bytes, store.SourceFile, f);
    for (TAsRunRecord &r : read.Records) {
        const qsizetype index = r.Line - 1;
        if (index < 0 || index >= lines.size())
            continue;
        r.File = store.SourceFile;
        // The index is turned back into the line's number in the player's original file, which is
        // what decisions and FindLine compare.
        r.Line = store.SourceLines.at(index);
        records->append(r);
        lineDigests->append(LogLineDigest(lines.at(index)));
    }
    // Unreadable lines do not fail the call: it returns true with error set, so a caller must look
    // at error even on success.
    if (read.ProblemCount > 0 && error)
        *error = QStringLiteral("%1 lines of \"%2\" cannot be read with \"%3\"")
                     .arg(read.ProblemCount)
                     .arg(QDir::toNativeSeparators(logFile), store.Format);
    return true;
}

bool TFinalAiring::Decided() const
{
    // An undecided airing is never decided, and a missed one only with a make-good or a credit.
    // Every other status counts as decided.
    if (Status == TAiringStatus::Undecided)
        return false;
    return Status != TAiringStatus::Missed || MakeGood || Credit;
}

bool TFinalDay::Reconciled() const
{
    // A day is reconciled only when every airing is decided and no line is questionable.
    for (const TFinalAiring &a : Airings)
        if (!a.Decided())
            return false;
    for (const TLineOutcome &l : Lines)
        if (l.Status == TLineStatus::Questionable)
            return false;
    return true;
}

// Starts from the automatic match and applies decisions in list order, so a later decision
// overrides an earlier one. A decision naming an unknown airing, or a line that is not found, goes
// to Unapplied.
TFinalDay ApplyDecisions(double day, const TAiringArray &planned, const TAsRunRecords &records,
                         const QStringList &lineDigests, const TMatchResult &match, const TDecisions &decisions,
                         const TMatchOptions &options)
{
    TFinalDay out;
    out.Lines = match.Lines;
    out.Airings.resize(planned.size());
    QHash<QString, qsizetype> byId;
    for (qsizetype a = 0; a < planned.size(); ++a) {
        // Ids are looked up exactly here, with case kept, unlike the uppercased lookup in
        // MatchDay.
        byId.insert(planned.at(a).Id, a);
        if (a < match.Airings.size()) {
            const TAiringOutcome &o = match.Airings.at(a);
            TFinalAiring &f = out.Airings[a];
            f.Status = o.Status;
            f.Reason = o.Reason;
            f.Line = o.Line;
            f.OffsetSeconds = o.OffsetSeconds;
            f.PlayedSeconds = o.PlayedSeconds;
        }
    }
    // These are the original source numbers that ReadDayLog puts in each record, parallel to
    // lineDigests.
    QList<qsizetype> sourceLines;
    sourceLines.reserve(records.size());
    for (const TAsRunRecord &r : records)
        sourceLines << r.Line;

    // Frees a line. The airing holding it becomes missed with no line, marked as a person's doing,
    // and the line becomes unplanned with no reason.
    const auto release = [&](qsizetype line) {
        if (line < 0 || line >= out.Lines.size())
            return;
        TLineOutcome &l = out.Lines[line];
        if (l.Airing >= 0 && l.Airing < out.Airings.size() && out.Airings.at(l.Airing).Line == line) {
            TFinalAiring &was = out.Airings[l.Airing];
            was.Line = -1;
            was.Status = TAiringStatus::Missed;
            was.Reason = TMatchReason::NoLine;
            was.ByPerson = true;
        }
        l.Status = TLineStatus::Unplanned;
        l.Reason = TMatchReason::None;
        l.By = TMatchedBy::None;
        l.Airing = -1;
    };

    for (const TDecision &d : decisions) {
        const qsizetype a = byId.value(d.Airing, -1);
        const qsizetype line = NamesLine(d.Kind) ? FindLine(d, lineDigests, sourceLines) : -1;
        if (a < 0 || (NamesLine(d.Kind) && line < 0)) {
            out.Unapplied.append(d);
            continue;
        }
        TFinalAiring &f = out.Airings[a];
        switch (d.Kind) {
        case TDecisionKind::Link: {
            if (f.Line != line)
                release(f.Line);
            release(line);
            TLineOutcome &l = out.Lines[line];
            l.Status = TLineStatus::Matched;
            l.Reason = TMatchReason::None;
            l.Airing = a;
            l.Candidates.clear();
            const TAsRunRecord &r = records.at(line);
            // Moment, offset and status follow the same rules as the last loop of MatchDay. A line
            // saying the spot did not air leaves the airing missed, though linked.
            const double moment = r.AirDate > 0 ? r.Start : day + r.Start;
            f.Line = line;
            f.ByPerson = true;
            f.Reason = TMatchReason::None;
            f.OffsetSeconds = std::round((moment - planned.at(a).Planned) * kDay * 1000) / 1000;
            f.PlayedSeconds = r.PlayedLength >= 0 ? r.PlayedLength * kDay : -1;
            const double plannedSeconds = planned.at(a).Length * kDay;
            const double slack = options.OnTimeSeconds + std::max(0.0, r.Precision);
            if (!WentOnAir(r.Status))
                f.Status = TAiringStatus::Missed;
            else if (r.Status == TAsRunStatus::Short
                     || (f.PlayedSeconds >= 0 && plannedSeconds > 0 && f.PlayedSeconds < options.ShortShare * plannedSeconds))
                f.Status = TAiringStatus::AiredShort;
            else if (f.OffsetSeconds > slack)
                f.Status = TAiringStatus::AiredLate;
            else if (f.OffsetSeconds < -slack)
                f.Status = TAiringStatus::AiredEarly;
            else
                f.Status = TAiringStatus::Aired;
            break;
        }
        case TDecisionKind::Unlink:
            // Unlinking the airing's own line frees it. Otherwise the airing only stops being a
            // candidate of that line.
            if (f.Line == line) {
                release(line);
            } else {
                // The line is not this airing: it no longer waits on it. With one
                // candidate left it still waits for a person: ruling one card out
                // does not make the other one right.
                TLineOutcome &l = out.Lines[line];
                l.Candidates.removeAll(a);
                // Only when no candidate remains does a questionable line become unplanned.
                if (l.Status == TLineStatus::Questionable && l.Candidates.isEmpty())
                    l.Status = TLineStatus::Unplanned;
            }
            break;
        case TDecisionKind::MakeGood:
            // Make-good and credit exclude each other; the later decision wins.
            f.MakeGood = true;
            f.Credit = false;
            break;
        case TDecisionKind::Credit:
            f.Credit = true;
            f.MakeGood = false;
            break;
        case TDecisionKind::Note:
            f.Note = d.Note;
            break;
        }
    }
    // An airing that waited on questionable lines is missed once none of them waits any more.
    for (qsizetype a = 0; a < out.Airings.size(); ++a) {
        TFinalAiring &f = out.Airings[a];
        // Airings freed by release are already missed, so only airings that still wait, with no
        // line, are looked at here.
        if (f.Status != TAiringStatus::Undecided || f.Line >= 0)
            continue;
        bool waits = false;
        if (a < match.Airings.size())
            for (const qsizetype line : match.Airings.at(a).QuestionableLines)
                if (line < out.Lines.size() && out.Lines.at(line).Status == TLineStatus::Questionable
                    && out.Lines.at(line).Candidates.contains(a))
                    waits = true;
        if (!waits) {
            f.Status = TAiringStatus::Missed;
            f.Reason = TMatchReason::NoLine;
        }
    }
    return out;
}

// Make-goods and credits are counted only among missed airings. Matched lines are not counted at
// all.
TDayCounts CountDay(const TFinalDay &day)
{
    TDayCounts c;
    c.Planned = int(day.Airings.size());
    for (const TFinalAiring &a : day.Airings) {
        switch (a.Status) {
        case TAiringStatus::Aired: ++c.Aired; break;
        case TAiringStatus::AiredLate: ++c.Late; break;
        case TAiringStatus::AiredEarly: ++c.Early; break;
        case TAiringStatus::AiredShort: ++c.Short; break;
        case TAiringStatus::Missed:
            ++c.Missed;
            c.MakeGood += a.MakeGood ? 1 : 0;
            c.Credited += a.Credit ? 1 : 0;
            break;
        case TAiringStatus::Undecided: ++c.Undecided; break;
        }
    }
    for (const TLineOutcome &l : day.Lines) {
        if (l.Status == TLineStatus::Questionable)
            ++c.Questionable;
        else if (l.Status == TLineStatus::Unplanned)
            ++c.Unplanned;
        else if (l.Status == TLineStatus::NotASpot)
            ++c.NotASpot;
    }
    return c;
}

bool MarkDayExported(const QString &folder, double date, QString *error)
{
    TReconcileStore store;
    QStringList problems;
    // Problems in the store are ignored here. An already exported day is not written again.
    if (!ReadReconcileStore(folder, &store, &problems, error))
        return false;
    if (store.Exported)
        return true;
    store.Date = date;
    store.Exported = true;
    return WriteReconcileStore(folder, store, error);
}

TDayState DayState(const TReconcileStore &store, const TFinalDay *day)
{
    // With a log, a day is reconciled only when its final day is given and reconciled; a null day
    // gives LogImported.
    if (store.HasLog())
        return day && day->Reconciled() ? TDayState::Reconciled : TDayState::LogImported;
    return store.Exported ? TDayState::Exported : TDayState::Planned;
}

} // namespace spotrel
