// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "foundations/linefile.h"

#include "foundations/atomicfile.h"
#include "foundations/storedpath.h"
#include "foundations/textcodec.h"
#include "foundations/translation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace spotrel {

namespace {

// Every message below names the file with the platform's separators, as the user would see the
// path.
QString Native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// True for each C0 control character except the tab. CR and LF count too, so OneLineValue tests
// for them first and turns them into blanks instead of dropping them.
bool IsDropped(QChar c)
{
    return c.unicode() < 0x20 && c != u'\t';
}

// The text a refusal shows: the value of a key line (the key is the program's
// own), cut so that a message stays a message.
QString ShownText(QStringView line)
{
    const qsizetype eq = line.indexOf(u'=');
    // A line with no "=", or one that begins with it, is shown whole. "Title=..." shows only the
    // text after the first "=". Either way at most 200 characters are kept.
    const QStringView text = eq > 0 ? line.sliced(eq + 1) : line;
    return text.left(200).toString();
}

} // namespace

bool ReadWholeFile(const QString &file, QByteArray *bytes, QString *error)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = TranslateFormat(u"Не удается прочитать «%s»: %s", {Native(file), f.errorString()});
        return false;
    }
    *bytes = f.readAll();
    // readAll can stop early on a read error, so the device's error is checked afterwards; a
    // partial file is never handed back as the whole one.
    if (f.error() != QFileDevice::NoError) {
        if (error)
            *error = TranslateFormat(u"Не удается прочитать «%s»: %s", {Native(file), f.errorString()});
        return false;
    }
    return true;
}

bool ReadFileLines(const QString &file, QStringList *lines, QString *error)
{
    QByteArray bytes;
    if (!ReadWholeFile(file, &bytes, error))
        return false;
    *lines = SplitLines(FromCp1251(bytes));
    return true;
}

bool ReadLinesIfExists(const QString &file, QStringList *lines, QStringList *problems)
{
    // Cleared first, so every false return leaves an empty list behind.
    lines->clear();
    // Something else standing where the file should be is a problem, not an absence.
    if (!QFileInfo::exists(file))
        return false;
    QString error;
    if (ReadFileLines(file, lines, &error))
        return true;
    if (problems)
        problems->append(error);
    return false;
}

bool TLineCursor::Next(QStringView *line)
{
    const qsizetype n = m_text.size();
    if (m_pos >= n)
        return false;
    qsizetype end = m_pos;
    while (end < n && m_text[end] != u'\r' && m_text[end] != u'\n')
        ++end;
    *line = m_text.sliced(m_pos, end - m_pos);
    m_pos = end;
    // A last line with no line end leaves m_pos at the end, so the next call returns false. For
    // "a\r\nb\rc\n" the cursor gives "a", "b" and "c", and no empty fourth line.
    if (m_pos < n) {
        if (m_text[m_pos] == u'\r' && m_pos + 1 < n && m_text[m_pos + 1] == u'\n')
            m_pos += 2;
        else
            ++m_pos;
    }
    ++m_number;
    return true;
}

QString OneLineValue(QString value)
{
    // Text whose only control character is the tab comes back as passed, and no new string is
    // built.
    if (IsOneLineValue(value))
        return value;
    QString out;
    out.reserve(value.size());
    // CR and LF each become their own blank: "a\r\nb" turns into "a  b", with two blanks.
    for (const QChar c : std::as_const(value)) {
        if (c == u'\r' || c == u'\n')
            out.append(u' ');
        else if (!IsDropped(c))
            out.append(c);
    }
    return out;
}

bool IsOneLineValue(QStringView value)
{
    for (const QChar c : value)
        if (IsDropped(c))
            return false;
    return true;
}

bool IsWritableText(QStringView text)
{
    return IsOneLineValue(text) && FitsCp1251(text);
}

bool EncodeForFile(const QString &file, QStringView text, QByteArray *bytes, QString *error)
{
    bool lossy = false;
    QByteArray out = ToCp1251(text, &lossy);
    if (lossy) {
        if (error) {
            // Name the line that holds the character, not the whole file.
            QString shown;
            // Text from EncodeFileLines holds CR LF between its lines; the cursor splits it back,
            // so only the offending line is quoted.
            TLineCursor lines(text);
            QStringView line;
            while (lines.Next(&line)) {
                if (!FitsCp1251(line)) {
                    shown = ShownText(line);
                    break;
                }
            }
            // One literal: the key must stay findable as written.
            *error = TranslateFormat(
                u"Не удается записать «%s»: текст «%s» содержит символ, который нельзя сохранить в кодировке Windows-1251",
                {Native(file), shown});
        }
        return false;
    }
    *bytes = std::move(out);
    return true;
}

bool EncodeFileLines(const QString &file, const QStringList &lines, QByteArray *bytes, QString *error)
{
    return EncodeForFile(file, JoinLinesCrLf(lines), bytes, error);
}

bool WriteFileLines(const QString &file, const QStringList &lines, QString *error)
{
    QByteArray bytes;
    // Encoding comes first, so a refused text makes no folder and leaves the old file as it was.
    if (!EncodeFileLines(file, lines, &bytes, error))
        return false;
    // A path of another system names no folder here; the save below says so
    // before a folder of that literal name is made in the current one.
    if (!PathCanExistHere(file))
        return WriteFileAtomic(file, bytes, error);
    const QString folder = QFileInfo(file).absolutePath();
    // mkpath also succeeds for a folder that already exists; the isDir check confirms that a
    // folder stands at that path afterwards.
    if (!QDir().mkpath(folder) || !QFileInfo(folder).isDir()) {
        if (error)
            *error = TranslateFormat(u"Не удается создать папку для «%s»", {Native(file)});
        return false;
    }
    return WriteFileAtomic(file, bytes, error);
}

QString LineProblemText(const QString &file, qsizetype lineNumber, const QString &reason)
{
    return TranslateFormat(u"«%s», строка %d: %s", {Native(file), lineNumber, reason});
}

namespace {
constexpr qsizetype kKeptProblems = 100;
} // namespace

void TReadProblems::Add(qsizetype lineNumber, const QString &reason)
{
    // Every problem is counted, but a message is built only for the first kKeptProblems of them.
    // With 250 bad lines, 100 messages are kept and m_count is 250.
    if (m_count++ < kKeptProblems)
        m_messages.append(LineProblemText(m_file, lineNumber, reason));
}

void TReadProblems::AppendTo(QStringList *list) const
{
    if (!list)
        return;
    list->append(m_messages);
    // The rest are summed up in one line; in the 250-line case it reports 150.
    if (m_count > m_messages.size())
        list->append(TranslateFormat(u"«%s»: еще нечитаемых строк: %d",
                                     {Native(m_file), m_count - m_messages.size()}));
}

bool TReadProblems::Report(QString *error) const
{
    if (m_count == 0)
        return true;
    if (error) {
        *error = m_messages.front();
        if (m_count > 1)
            *error += u' ' + TranslateFormat(u"(и еще нечитаемых строк: %d)", {m_count - 1});
    }
    return false;
}

} // namespace spotrel
