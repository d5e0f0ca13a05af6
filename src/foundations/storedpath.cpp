// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "foundations/storedpath.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace spotrel {

namespace {

bool IsSep(QChar c)
{
    return c == u'\\' || c == u'/';
}

enum class Style { Posix, Windows };

// A path cut into its root ("c:", "\\server", "/"), its folder names and whether
// it ended with a separator.
struct SplitPath
{
    Style style = Style::Posix;
    QString root;       // drive "c:", server "\\server", "/" or empty when relative
    bool unc = false;
    QStringList parts;
    bool trailing = false;
};

bool HasDrive(QStringView p)
{
    return p.size() >= 2 && p.at(1) == u':' && p.at(0).isLetter();
}

bool IsUnc(QStringView p)
{
    return p.size() >= 2 && IsSep(p.at(0)) && IsSep(p.at(1));
}

SplitPath Split(QStringView p)
{
    SplitPath s;
    QStringView rest = p;
    if (HasDrive(p)) {
        s.style = Style::Windows;
        s.root = p.first(2).toString();
        rest = p.sliced(2);
    } else if (IsUnc(p)) {
        s.style = Style::Windows;
        s.unc = true;
        rest = p.sliced(2);
        qsizetype i = 0;
        while (i < rest.size() && !IsSep(rest.at(i)))
            ++i;
        s.root = QStringLiteral("\\\\") + rest.first(i).toString();
        rest = rest.sliced(i);
    } else if (!p.isEmpty() && IsSep(p.front())) {
        s.root = QStringLiteral("/");
    }
    s.trailing = !rest.isEmpty() && IsSep(rest.back());
    qsizetype start = 0;
    for (qsizetype i = 0; i <= rest.size(); ++i) {
        if (i == rest.size() || IsSep(rest.at(i))) {
            if (i > start)
                s.parts.append(rest.sliced(start, i - start).toString());
            start = i + 1;
        }
    }
    return s;
}

// Resolves "." and ".." (never above the root).
QStringList Normalised(const QStringList &parts)
{
    QStringList out;
    for (const QString &p : parts) {
        if (p == u".")
            continue;
        if (p == u"..") {
            if (!out.isEmpty())
                out.removeLast();
            continue;
        }
        out.append(p);
    }
    return out;
}

QString Join(const SplitPath &s)
{
    const QChar sep = s.style == Style::Windows ? QLatin1Char('\\') : QLatin1Char('/');
    QString out;
    if (s.style == Style::Windows) {
        out = s.root;
        if (!s.root.isEmpty() || !s.parts.isEmpty())
            out += sep;
    } else {
        out = s.root;
    }
    out += s.parts.join(sep);
    if (s.trailing && !s.parts.isEmpty())
        out += sep;
    return out;
}

Qt::CaseSensitivity NameCase(Style style)
{
    // Windows names never differ by case alone; on Linux two folders may.
    return style == Style::Windows ? Qt::CaseInsensitive : Qt::CaseSensitive;
}

bool EndsWithSep(QStringView p)
{
    return !p.isEmpty() && IsSep(p.back());
}

// The folder a base names: itself when it ends with a separator or is an
// existing folder, otherwise its folder part.
SplitPath BaseFolder(const QString &base)
{
    SplitPath s = Split(base);
    const bool isFolder = EndsWithSep(base) || (!base.isEmpty() && QFileInfo(ToNativePath(base)).isDir());
    if (!isFolder && !s.parts.isEmpty())
        s.parts.removeLast();
    s.parts = Normalised(s.parts);
    s.trailing = true;
    return s;
}

} // namespace

QString ToStoredSeparators(QString path)
{
    return path.replace(u'/', u'\\');
}

QString ToNativePath(QString path)
{
#ifdef Q_OS_WIN
    return path.replace(u'/', u'\\');
#else
    if (HasDrive(path) || IsUnc(path))
        return path; // a Windows path met here is kept as text
    return path.replace(u'\\', u'/');
#endif
}

bool PathCanExistHere(QStringView path)
{
#ifdef Q_OS_WIN
    Q_UNUSED(path);
    return true;
#else
    // "//x" is the root's folder x here; only the stored server form is foreign.
    return !HasDrive(path) && !path.startsWith(u"\\\\");
#endif
}

QString WithTrailingSeparator(const QString &path)
{
    if (path.isEmpty() || EndsWithSep(path))
        return path;
    const bool windows = HasDrive(path) || IsUnc(path) || path.contains(u'\\');
    return path + (windows ? QLatin1Char('\\') : QLatin1Char('/'));
}

QString MakeRelativePath(const QString &base, const QString &path)
{
    const SplitPath b = BaseFolder(base);
    SplitPath p = Split(path);
    if (p.root.isEmpty())
        return ToStoredSeparators(path); // already relative
    if (b.style != p.style || b.root.compare(p.root, Qt::CaseInsensitive) != 0)
        return path;

    const Qt::CaseSensitivity cs = NameCase(p.style);
    const QStringList target = Normalised(p.parts);
    qsizetype common = 0;
    while (common < b.parts.size() && common < target.size()
           && b.parts.at(common).compare(target.at(common), cs) == 0)
        ++common;

    QStringList rel;
    for (qsizetype i = common; i < b.parts.size(); ++i)
        rel.append(QStringLiteral(".."));
    for (qsizetype i = common; i < target.size(); ++i)
        rel.append(target.at(i));

    QString out = rel.join(u'\\');
    if (p.trailing && !out.isEmpty())
        out += u'\\';
    if (out.contains(u"..\\..\\..\\..\\")) {
        // So far up that a relative form helps nobody: keep the path from the root
        // of its drive, without the drive.
        QString rooted = u'\\' + target.join(u'\\');
        if (p.trailing && !target.isEmpty())
            rooted += u'\\';
        return rooted;
    }
    return out;
}

// A relative path of plain names: no root, no "." or "..", no empty name but
// after a final separator.
bool PlainRelative(QStringView p)
{
    if (p.isEmpty() || IsSep(p.front()) || HasDrive(p))
        return false;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= p.size(); ++i) {
        if (i < p.size() && !IsSep(p.at(i)))
            continue;
        const QStringView name = p.sliced(start, i - start);
        if ((name.isEmpty() && i < p.size()) || name == u"." || name == u"..")
            return false;
        start = i + 1;
    }
    return true;
}

QString MakeAbsolutePath(const QString &base, const QString &stored)
{
    if (HasDrive(stored) && stored.size() >= 3 && IsSep(stored.at(2)))
        return stored;
    if (IsUnc(stored))
        return stored;

    // The common case, every file of every card: plain names below a folder
    // already in its normal form, or above it by leading "..", are that folder's
    // text (less a name for each "..", never above its root) and theirs, with the
    // folder's separator. What the folder looks like is kept for the last one.
    if (EndsWithSep(base)) {
        qsizetype pos = 0;
        int up = 0;
        while (stored.size() - pos >= 3 && stored.at(pos) == u'.' && stored.at(pos + 1) == u'.'
               && IsSep(stored.at(pos + 2))) {
            pos += 3;
            ++up;
        }
        const QStringView rest = QStringView(stored).sliced(pos);
        if (PlainRelative(rest)) {
            thread_local QString lastBase;
            thread_local bool lastNormal = false;
            thread_local QChar lastSep;
            thread_local qsizetype lastNamesStart = 0; // where the folder names begin
            if (lastBase.isNull() || base != lastBase) {
                const SplitPath b = BaseFolder(base);
                lastNormal = Join(b) == base;
                lastSep = b.style == Style::Windows ? QLatin1Char('\\') : QLatin1Char('/');
                const qsizetype names = b.parts.join(lastSep).size();
                lastNamesStart = base.size() - (b.parts.isEmpty() ? 0 : names + 1);
                lastBase = base;
            }
            if (lastNormal) {
                qsizetype keep = base.size();
                for (int i = 0; i < up && keep > lastNamesStart; ++i) {
                    qsizetype j = keep - 2;
                    while (j >= lastNamesStart && !IsSep(base.at(j)))
                        --j;
                    keep = j + 1;
                }
                QString out = base.first(keep);
                out += rest;
                const QChar other = lastSep == u'/' ? QLatin1Char('\\') : QLatin1Char('/');
                for (qsizetype i = keep; i < out.size(); ++i)
                    if (out.at(i) == other)
                        out[i] = lastSep;
                return out;
            }
        }
    }

    SplitPath b = BaseFolder(base);
    if (stored.isEmpty() || stored == u"\\" || stored == u"/")
        return Join(b);

    SplitPath s = Split(stored);
    SplitPath out = b;
    out.trailing = EndsWithSep(stored);
    if (s.root.isEmpty()) {
        out.parts = Normalised(b.parts + s.parts);
    } else {
        // Begins with a separator: the same path from the root of the base's drive
        // (or server).
        out.parts = Normalised(s.parts);
    }
    return Join(out);
}

} // namespace spotrel
