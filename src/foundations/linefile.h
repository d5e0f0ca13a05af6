// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include <cstring>

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

// What every reader and writer of the program's line files shares: reading a
// whole file, cutting text into lines, making a value fit on one line, encoding
// the lines as Windows-1251 (or refusing to), and collecting the lines a reader
// could not use. A new file kind built on these cannot write a value that
// breaks its layout or silently turns a character into "?".

namespace spotrel {

/// Reads the whole of @p file. False, with a message naming the file and the
/// reason, when it cannot be opened or read.
bool ReadWholeFile(const QString &file, QByteArray *bytes, QString *error = nullptr);

/// Reads @p file as Windows-1251 text cut into lines (see SplitLines).
bool ReadFileLines(const QString &file, QStringList *lines, QString *error = nullptr);

/// Reads @p file as lines when it exists. False for a missing file (no problem)
/// and for one that cannot be read (its message appended to @p problems).
bool ReadLinesIfExists(const QString &file, QStringList *lines, QStringList *problems);

/// A cursor over the lines of a text: CR LF, a lone CR and a lone LF each end a
/// line, and a line end after the last line makes no empty last line.
class TLineCursor
{
public:
    explicit TLineCursor(QStringView text) : m_text(text) {}
    bool Next(QStringView *line);
    /// 1-based number of the line Next gave last.
    qsizetype Number() const { return m_number; }

private:
    QStringView m_text;
    qsizetype m_pos = 0;
    qsizetype m_number = 0;
};

/// The same over raw bytes, for readers that decode only the values they keep.
/// An aggregate: start it as {begin, end}.
/// The first CR or LF at or after @p p, else @p end. Eight bytes at a time while
/// none of them is a control byte up to CR (most lines hold none before their end).
inline const char *FindLineEnd(const char *p, const char *end)
{
    constexpr quint64 kOnes = 0x0101010101010101ULL;
    constexpr quint64 kHighs = 0x8080808080808080ULL;
    while (end - p >= 8) {
        quint64 w;
        std::memcpy(&w, p, 8);
        if (((w - kOnes * ('\r' + 1)) & ~w & kHighs) != 0)
            break; // some byte is below CR + 1: look at them one by one
        p += 8;
    }
    while (p < end && (static_cast<unsigned char>(*p) > '\r' || (*p != '\r' && *p != '\n')))
        ++p;
    return p;
}

struct TByteLineCursor
{
    const char *p;
    const char *end;
    int number = 0; // 1-based number of the line Next gave last

    bool Next(QByteArrayView &line)
    {
        if (p >= end)
            return false;
        const char *s = p;
        p = FindLineEnd(p, end);
        line = QByteArrayView(s, p - s);
        if (p < end) {
            if (*p == '\r' && p + 1 < end && p[1] == '\n')
                p += 2;
            else
                ++p;
        }
        ++number;
        return true;
    }
};

/// @p value as it may stand in one line of a file: every CR and LF becomes a
/// blank, and the other control characters but the tab (which no dialog can
/// enter and some readers take for the end of the text) are dropped. Any other
/// text comes back unchanged.
QString OneLineValue(QString value);
/// True when OneLineValue would change nothing.
bool IsOneLineValue(QStringView value);

/// True when @p text can be written into a file exactly: one line, and every
/// character held by Windows-1251.
bool IsWritableText(QStringView text);

/// Encodes @p text as Windows-1251 for @p file. False, with a message naming
/// the file and the text, when a character has no byte in the code page:
/// writing "?" instead would store another name or text without a word.
bool EncodeForFile(const QString &file, QStringView text, QByteArray *bytes, QString *error = nullptr);

/// The bytes of @p lines, each followed by CR LF, for @p file; refuses as EncodeForFile.
bool EncodeFileLines(const QString &file, const QStringList &lines, QByteArray *bytes,
                     QString *error = nullptr);

/// Creates the file's folder when missing, encodes the lines (refusing what
/// cannot be stored) and replaces @p file atomically. On any failure the old
/// file stays as it was.
bool WriteFileLines(const QString &file, const QStringList &lines, QString *error = nullptr);

/// One problem of a reader: "FILE", line N: reason.
QString LineProblemText(const QString &file, qsizetype lineNumber, const QString &reason);

/// The lines of one file that a reader could not use. Reading goes on after
/// them, so one bad value costs that value, not the rest of the file.
class TReadProblems
{
public:
    explicit TReadProblems(QString file) : m_file(std::move(file)) {}

    void Add(qsizetype lineNumber, const QString &reason);
    bool IsEmpty() const { return m_count == 0; }
    qsizetype Count() const { return m_count; }
    /// The problems in the order found; a file damaged throughout keeps the
    /// first hundred, and Count() says how many there were.
    const QStringList &Messages() const { return m_messages; }
    /// Appends the messages to @p list when it is given, and a line saying how
    /// many more there were when not all were kept.
    void AppendTo(QStringList *list) const;
    /// True when there was none; otherwise false with the first message in @p error,
    /// followed by how many more there were.
    bool Report(QString *error) const;

private:
    QString m_file;
    QStringList m_messages;
    qsizetype m_count = 0;
};

} // namespace spotrel
