// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "foundations/settingsstore.h"

#include "foundations/atomicfile.h"
#include "foundations/linefile.h"
#include "foundations/storedpath.h"
#include "foundations/textcodec.h"
#include "foundations/translation.h"
#include "foundations/valueformat.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace spotrel {

// ---------------------------------------------------------------- line classes

bool IsSectionLine(QStringView line)
{
    // Trimmed, so "  [Main]" still counts as a section line and ends the section above it,
    // although IsExactHeader rejects it and no lookup can find it.
    const QStringView t = line.trimmed();
    return t.size() >= 2 && t.front() == u'[' && t.back() == u']';
}

QStringView KeyOfLine(QStringView line)
{
    // eq <= 0 covers lines with no "=" and lines that start with it; neither has a key. " Volume
    // =5" gives the key "Volume".
    const qsizetype eq = line.indexOf(u'=');
    if (eq <= 0)
        return {};
    return line.first(eq).trimmed();
}

namespace {

// A header is found only when the whole line is "[name]", no blanks around.
bool IsExactHeader(QStringView line)
{
    return line.size() >= 2 && line.front() == u'[' && line.back() == u']';
}

QString FoldCase(QStringView s)
{
    // Section names are compared through case folding, so "[Main]" and "[MAIN]" are indexed under
    // one name.
    return s.toString().toCaseFolded();
}

QString ValueOfLine(QStringView line)
{
    const qsizetype eq = line.indexOf(u'=');
    // Trimmed text after the first "=". A line with no "=" gives a null string, which ReadString
    // turns into the default.
    return eq < 0 ? QString() : line.sliced(eq + 1).trimmed().toString();
}

bool EnsureFolderOf(const QString &file)
{
    // A path of another system names no folder here; made as it stands it would
    // land in the current folder under a literal name.
    if (!PathCanExistHere(file))
        return false;
    const QString folder = QFileInfo(file).absolutePath();
    return QDir().mkpath(folder) && QFileInfo(folder).isDir();
}

} // namespace

// ---------------------------------------------------------------- TSPStringList

qsizetype TSPStringList::IndexOfLine(QStringView line) const
{
    for (qsizetype i = 0; i < size(); ++i)
        if (QStringView(at(i)).compare(line, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

qsizetype TSPStringList::IndexOfName(QStringView name) const
{
    for (qsizetype i = 0; i < size(); ++i) {
        const QString &l = at(i);
        const qsizetype eq = l.indexOf(u'=');
        // Unlike KeyOfLine, the name is not trimmed here. "Name =x" does not match "Name", and a
        // line starting with "=" matches an empty name.
        if (eq >= 0 && QStringView(l).first(eq).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString TSPStringList::ValueOf(QStringView name) const
{
    const qsizetype i = IndexOfName(name);
    if (i < 0)
        return {};
    const QString &l = at(i);
    // Everything after the first "=", blanks kept: "Name= x " gives " x ".
    return l.mid(l.indexOf(u'=') + 1);
}

QByteArray TSPStringList::ToBytes() const
{
    return ToCp1251(JoinLinesCrLf(*this));
}

void TSPStringList::SetFromBytes(const QByteArray &bytes)
{
    QStringList::operator=(SplitLines(FromCp1251(bytes)));
}

bool TSPStringList::LoadFromFile(const QString &file, QString *error)
{
    QByteArray bytes;
    if (!ReadWholeFile(file, &bytes, error))
        return false;
    SetFromBytes(bytes);
    return true;
}

bool TSPStringList::SaveToFile(const QString &file, QString *error) const
{
    QByteArray bytes;
    if (!EncodeFileLines(file, *this, &bytes, error))
        return false;
    return WriteFileAtomic(file, bytes, error);
}

bool LoadIfExists(TSPStringList &list, const QString &file)
{
    list.clear();
    // isFile, not exists: a folder at that path counts as absent. A load error is not passed on;
    // only the return value tells of it.
    if (!QFileInfo(file).isFile())
        return false;
    return list.LoadFromFile(file);
}

bool SaveEnsuringFolder(const TSPStringList &list, const QString &file, QString *error)
{
    return WriteFileLines(file, list, error);
}

bool AppendToFile(const TSPStringList &list, const QString &file, bool raiseErrors, QString *error)
{
    QString why;
    bool ok = EnsureFolderOf(file);
    if (!ok) {
        why = TranslateFormat(u"Не удается создать папку для «%s»", {QDir::toNativeSeparators(file)});
    } else {
        // Appending is the one write that is not a whole-file replacement: the
        // log grows by entries and must never lose the ones already written.
        QFile f(file);
        ok = f.open(QIODevice::WriteOnly | QIODevice::Append);
        if (ok) {
            const QByteArray bytes = list.ToBytes();
            // A short write counts as failure, like a failed open. flush pushes Qt's buffer to the
            // file before success is reported.
            ok = f.write(bytes) == bytes.size() && f.flush();
        }
        if (!ok)
            why = TranslateFormat(u"Не удается записать «%s»: %s", {QDir::toNativeSeparators(file), f.errorString()});
    }
    if (!ok && raiseErrors && error)
        *error = why;
    // With raiseErrors off the result is true whatever happened, and error is left untouched.
    return ok || !raiseErrors;
}

NameValue SplitNameValue(QStringView text, QChar separator)
{
    // Only the first separator splits: " a = b = c " gives the name "a" and the value "b = c".
    const qsizetype at = text.indexOf(separator);
    if (at < 0)
        return {text.trimmed().toString(), {}};
    return {text.first(at).trimmed().toString(), text.sliced(at + 1).trimmed().toString()};
}

// ---------------------------------------------------------------- TIniFile32

struct TIniFile32::Index
{
    // First header line of each section name (case folded).
    QHash<QString, qsizetype> headers;
    // Per header line: where the section ends (next section line or end of file).
    QHash<qsizetype, qsizetype> ends;
    // Per header line: first line of each key, built when a section is first asked.
    QHash<qsizetype, QHash<QString, qsizetype>> keys;
};

TIniFile32::TIniFile32(const QString &fileName, bool autoSave)
    : m_fileName(fileName), m_autoSave(autoSave)
{
    // A missing file is not an error: the store starts empty and LoadError stays empty.
    if (!QFileInfo::exists(fileName))
        return;
    QByteArray bytes;
    // On a read failure m_lines stays empty and the reason goes to m_loadError.
    if (ReadWholeFile(fileName, &bytes, &m_loadError))
        m_lines = SplitLines(FromCp1251(bytes));
}

TIniFile32::~TIniFile32()
{
    // With auto-save on, changed() has already written every modification, so only a store that
    // defers its saves writes here.
    if (!m_autoSave && m_modified)
        UpdateFile();
}

qsizetype TIniFile32::findSection(QStringView section) const
{
    if (!m_index) {
        m_index = std::make_unique<Index>();
        qsizetype lastHeader = -1;
        // Example: "[A]","x=1","[B]","y=2","[a]","z=3" gives the headers a→0 and b→2 and the ends
        // 0→2 and 2→4. "z=3" belongs to no section that a lookup reaches.
        for (qsizetype i = 0; i < m_lines.size(); ++i) {
            const QString &l = m_lines.at(i);
            if (!IsSectionLine(l))
                continue;
            if (lastHeader >= 0)
                m_index->ends.insert(lastHeader, i);
            // Reset at each section line, so the lines under a header that is not exact, or that
            // repeats a name, belong to no section that can be found.
            lastHeader = -1;
            if (IsExactHeader(l)) {
                // Only the first header of a name is ever found; a later one of the
                // same name still ends the section above it.
                const QString name = FoldCase(QStringView(l).sliced(1, l.size() - 2));
                if (!m_index->headers.contains(name)) {
                    m_index->headers.insert(name, i);
                    lastHeader = i;
                }
            }
        }
        if (lastHeader >= 0)
            m_index->ends.insert(lastHeader, m_lines.size());
    }
    return m_index->headers.value(FoldCase(section), -1);
}

qsizetype TIniFile32::findKey(qsizetype header, QStringView key) const
{
    // m_index must exist here; every caller runs findSection first, which builds it. Keys are
    // matched exactly, without case folding.
    auto it = m_index->keys.find(header);
    if (it == m_index->keys.end()) {
        QHash<QString, qsizetype> keys;
        const qsizetype end = m_index->ends.value(header, m_lines.size());
        // Walk backwards so that the first occurrence of a repeated key wins.
        for (qsizetype i = end - 1; i > header; --i) {
            const QStringView k = KeyOfLine(m_lines.at(i));
            if (!k.isEmpty())
                keys.insert(k.toString(), i);
        }
        it = m_index->keys.insert(header, std::move(keys));
    }
    return it->value(key.toString(), -1);
}

void TIniFile32::changed(bool linesMoved)
{
    // Inserted or removed lines shift every stored position, so the whole index is dropped. A line
    // replaced in place keeps its key and position, so the index stays valid.
    if (linesMoved)
        m_index.reset();
    m_modified = true;
    if (m_autoSave)
        UpdateFile();
}

QString TIniFile32::ReadString(QStringView section, QStringView key, const QString &def) const
{
    const qsizetype h = findSection(section);
    if (h < 0)
        return def;
    const qsizetype k = findKey(h, key);
    if (k < 0)
        return def;
    QString v = ValueOfLine(m_lines.at(k));
    // An empty value reads as missing: "Key=" returns def.
    return v.isEmpty() ? def : v;
}

int TIniFile32::ReadInteger(QStringView section, QStringView key, int def) const
{
    const QString text = ReadString(section, key, QString());
    const auto v = TextToInteger(text);
    // A number outside int's range gives def rather than being cut down.
    if (!v || *v < std::numeric_limits<int>::min() || *v > std::numeric_limits<int>::max())
        return def;
    return int(*v);
}

bool TIniFile32::ReadBool(QStringView section, QStringView key, bool def) const
{
    const QString text = ReadString(section, key, QString());
    // Only a missing or empty value gives def; any other text goes to TextToBool.
    return text.isEmpty() ? def : TextToBool(text);
}

double TIniFile32::ReadFloat(QStringView section, QStringView key, double def) const
{
    return TextToFloat(ReadString(section, key, QString())).value_or(def);
}

void TIniFile32::WriteString(QStringView section, QStringView key, const QString &value)
{
    // The key is written as given. The value goes through OneLineValue, so it cannot break the
    // line layout.
    const QString line = key.toString() + u'=' + OneLineValue(value);
    const qsizetype h = findSection(section);
    if (h < 0) {
        // A new section goes at the end, after a blank separator line unless the store is empty.
        // An empty key writes the header alone.
        if (!m_lines.isEmpty())
            m_lines.append(QString());
        m_lines.append(u'[' + section.toString() + u']');
        if (!key.isEmpty())
            m_lines.append(line);
        changed(true);
        return;
    }
    if (!key.isEmpty()) {
        const qsizetype k = findKey(h, key);
        if (k >= 0) {
            m_lines[k] = line;
            changed(false);
            return;
        }
    }
    const qsizetype end = m_index->ends.value(h, m_lines.size());
    // An empty key on an existing section changes no line. It still marks the store modified and,
    // with auto-save on, writes the file.
    if (key.isEmpty()) {
        changed(false);
        return;
    }
    // Example: with "[A]","x=1","","[B]", h is 0 and end is 3, so "y=2" goes in at 2, giving
    // "[A]","x=1","y=2","","[B]". A header with no lines under it gets the key right after it.
    if (end >= m_lines.size()) {
        m_lines.append(line);
    } else if (end - 1 == h) {
        m_lines.insert(h + 1, line);
    } else {
        // In front of the blank line that separates sections written by this store.
        m_lines.insert(end - 1, line);
    }
    changed(true);
}

void TIniFile32::WriteInteger(QStringView section, QStringView key, int value)
{
    WriteString(section, key, QString::number(value));
}

void TIniFile32::WriteBool(QStringView section, QStringView key, bool value)
{
    WriteString(section, key, BoolToText(value));
}

void TIniFile32::WriteFloat(QStringView section, QStringView key, double value)
{
    WriteString(section, key, FloatToText(value));
}

QStringList TIniFile32::ReadSection(QStringView section) const
{
    QStringList out;
    const qsizetype h = findSection(section);
    if (h < 0)
        return out;
    const qsizetype end = m_index->ends.value(h, m_lines.size());
    // Every key line is listed, a repeated key once for each of its lines, although lookups find
    // only the first of them.
    for (qsizetype i = h + 1; i < end; ++i) {
        const QStringView k = KeyOfLine(m_lines.at(i));
        if (!k.isEmpty())
            out.append(k.toString());
    }
    return out;
}

QStringList TIniFile32::ReadSectionValues(QStringView section) const
{
    QStringList out;
    const qsizetype h = findSection(section);
    if (h < 0)
        return out;
    const qsizetype end = m_index->ends.value(h, m_lines.size());
    for (qsizetype i = h + 1; i < end; ++i) {
        if (!KeyOfLine(m_lines.at(i)).isEmpty())
            out.append(ValueOfLine(m_lines.at(i)));
    }
    return out;
}

QStringList TIniFile32::ReadSections() const
{
    QStringList out;
    // Scans the lines rather than the index, so a repeated or differently cased header is listed
    // each time. A header with blanks around it is not listed.
    for (const QString &l : m_lines)
        if (IsExactHeader(l))
            out.append(l.mid(1, l.size() - 2));
    return out;
}

bool TIniFile32::SectionExists(QStringView section) const
{
    return findSection(section) >= 0;
}

bool TIniFile32::ValueExists(QStringView section, QStringView key) const
{
    const qsizetype h = findSection(section);
    return h >= 0 && findKey(h, key) >= 0;
}

void TIniFile32::DeleteKey(QStringView section, QStringView key)
{
    const qsizetype h = findSection(section);
    if (h < 0)
        return;
    const qsizetype k = findKey(h, key);
    if (k < 0)
        return;
    // Only the first line of the key is removed; a later repeat of it becomes the one found next.
    m_lines.removeAt(k);
    changed(true);
}

void TIniFile32::EraseSection(QStringView section)
{
    const qsizetype h = findSection(section);
    if (h < 0)
        return;
    const qsizetype end = m_index->ends.value(h, m_lines.size());
    // Removes the header and every line up to the next section line; the blank inserted afterwards
    // keeps a separator after the content above. Example: "x=1","","[A]","y=2","[B]" becomes
    // "x=1","","","[B]", and UpdateFile later folds the two blanks into one.
    m_lines.remove(h, end - h);
    if (h > 0)
        m_lines.insert(h, QString());
    changed(true);
}

bool TIniFile32::UpdateFile()
{
    bool folded = false;
    // Walks backwards and drops a blank line (empty once trimmed) when the line after it is the
    // same text. "" followed by "  " is not folded, because the texts differ.
    for (qsizetype i = m_lines.size() - 2; i >= 0; --i) {
        const QString &l = m_lines.at(i);
        if (l.trimmed().isEmpty() && l == m_lines.at(i + 1)) {
            m_lines.removeAt(i + 1);
            folded = true;
        }
    }
    if (folded)
        m_index.reset();
    if (!EnsureFolderOf(m_fileName)) {
        m_error = TranslateFormat(u"Не удается создать папку для «%s»", {QDir::toNativeSeparators(m_fileName)});
        // On every failure m_modified stays set, so the destructor of a store without auto-save
        // tries again.
        return false;
    }
    QByteArray bytes;
    if (!EncodeFileLines(m_fileName, m_lines, &bytes, &m_error))
        return false;
    if (!WriteFileAtomic(m_fileName, bytes, &m_error))
        return false;
    m_modified = false;
    return true;
}

} // namespace spotrel
