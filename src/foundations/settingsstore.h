// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>

namespace spotrel {

/// A plain list of lines over which the card, playlist and fade-type formats
/// parse their own layout. Loaded and saved whole, as Windows-1251 with CR LF.
class TSPStringList : public QStringList
{
public:
    using QStringList::QStringList;
    TSPStringList() = default;
    TSPStringList(const QStringList &other) : QStringList(other) {}

    /// Index of the line equal to @p line ignoring case, or -1.
    qsizetype IndexOfLine(QStringView line) const;
    /// Index of the first line whose part before "=" equals @p name ignoring case, or -1.
    qsizetype IndexOfName(QStringView name) const;
    /// The text after the first "=" of the line named @p name (untrimmed), or empty.
    QString ValueOf(QStringView name) const;

    /// Replaces the content with the lines of @p file. False with @p error when it cannot be read.
    bool LoadFromFile(const QString &file, QString *error = nullptr);
    /// Replaces @p file atomically with the lines, each followed by CR LF. A line
    /// holding a character Windows-1251 cannot store is refused, the file left as it was.
    bool SaveToFile(const QString &file, QString *error = nullptr) const;
    /// The bytes of the lines, with "?" for what the code page cannot hold (for
    /// logs and comparisons; files are written through SaveToFile).
    QByteArray ToBytes() const;
    void SetFromBytes(const QByteArray &bytes);
};

/// Clears @p list; loads @p file into it when it exists and returns true, else false.
bool LoadIfExists(TSPStringList &list, const QString &file);
/// Creates the file's folder when missing, then writes the list (replacing the file).
/// False when the folder could not be made, a line cannot be stored in
/// Windows-1251 (nothing is written then) or the write failed.
bool SaveEnsuringFolder(const TSPStringList &list, const QString &file, QString *error = nullptr);
/// Appends the lines (each followed by CR LF) to @p file, creating folder and file when
/// missing. Errors are swallowed unless @p raiseErrors; then false and @p error say why.
bool AppendToFile(const TSPStringList &list, const QString &file, bool raiseErrors = false,
                  QString *error = nullptr);

struct NameValue
{
    QString name;
    QString value;
};
/// The trimmed text before the first @p separator and the trimmed text after it;
/// without a separator the whole trimmed text is the name and the value is empty.
NameValue SplitNameValue(QStringView text, QChar separator = QLatin1Char('='));

/// The sectioned key=value store every settings and reference-list file is built on.
/// The whole file is kept as lines, so comments, blank lines and unknown keys survive
/// a rewrite untouched. Sections are matched ignoring case, keys exactly.
class TIniFile32
{
public:
    /// Loads @p fileName when it exists; a missing file gives an empty store.
    /// An unreadable file also gives an empty store, with LoadError() set.
    explicit TIniFile32(const QString &fileName, bool autoSave = false);
    /// Saves first when the store was modified and auto-save is off.
    ~TIniFile32();
    TIniFile32(const TIniFile32 &) = delete;
    TIniFile32 &operator=(const TIniFile32 &) = delete;

    const QString &FileName() const { return m_fileName; }
    bool Modified() const { return m_modified; }
    /// Why the file could not be read at construction, empty when it was fine or missing.
    const QString &LoadError() const { return m_loadError; }
    /// Why the last UpdateFile failed.
    const QString &ErrorString() const { return m_error; }

    QString ReadString(QStringView section, QStringView key, const QString &def) const;
    /// Decimal, or hexadecimal written "0x…"/"0X…"; @p def when empty or not a number.
    int ReadInteger(QStringView section, QStringView key, int def) const;
    /// "TRUE" in any case is true; anything else false; @p def only when the value is missing.
    bool ReadBool(QStringView section, QStringView key, bool def) const;
    /// A fractional number written with either decimal separator; @p def when unreadable.
    double ReadFloat(QStringView section, QStringView key, double def) const;

    /// The value is kept on its line: line breaks inside it become blanks.
    void WriteString(QStringView section, QStringView key, const QString &value);
    void WriteInteger(QStringView section, QStringView key, int value);
    /// Writes "TRUE" or "FALSE".
    void WriteBool(QStringView section, QStringView key, bool value);
    /// Writes the general 15-digit form with a decimal comma.
    void WriteFloat(QStringView section, QStringView key, double value);

    /// Keys of the key lines of @p section, in file order.
    QStringList ReadSection(QStringView section) const;
    /// Values (trimmed, not whole lines) of the key lines of @p section, in file order.
    QStringList ReadSectionValues(QStringView section) const;
    /// Section names of every header line, in file order.
    QStringList ReadSections() const;
    bool SectionExists(QStringView section) const;
    bool ValueExists(QStringView section, QStringView key) const;
    void DeleteKey(QStringView section, QStringView key);
    void EraseSection(QStringView section);

    /// Folds runs of identical blank lines, creates the folder, and replaces the file
    /// atomically. On failure (a text Windows-1251 cannot store among them) nothing is
    /// written, Modified() stays set and false is returned.
    bool UpdateFile();

    /// The lines as they would be written (for tests and for callers that copy a store).
    const QStringList &Lines() const { return m_lines; }

private:
    qsizetype findSection(QStringView section) const;
    qsizetype findKey(qsizetype header, QStringView key) const;
    void changed(bool linesMoved);

    QString m_fileName;
    bool m_autoSave = false;
    bool m_modified = false;
    QString m_loadError;
    QString m_error;
    QStringList m_lines;

    // Lookup indexes, built on first use and dropped when lines move: with them a
    // caller that reads every key of a big file pays per key, not per line.
    struct Index;
    mutable std::unique_ptr<Index> m_index;
};

/// True for a line that, trimmed, begins with "[" and ends with "]".
bool IsSectionLine(QStringView line);
/// The key of a key line (the trimmed text before the first "="), empty for other lines.
QStringView KeyOfLine(QStringView line);

} // namespace spotrel
