// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "foundations/foldernames.h"

#include "foundations/storedpath.h"
#include "foundations/translation.h"

#include <QDir>
#include <QHash>
#include <QRegularExpression>

#include <algorithm>

namespace spotrel {

namespace {

// Case folding rather than lower-casing, so names that are equal under Unicode case folding share
// one key.
QString CaseKey(const QString &name)
{
    return name.toCaseFolded();
}

// Builds one warning from the folder with native separators, the names left out (each in «…»,
// joined by commas) and the name taken.
QString Twins(const QString &folder, const QString &taken, const QStringList &others)
{
    QStringList quoted;
    for (const QString &o : others)
        quoted.append(u'«' + o + u'»');
    return TranslateFormat(u"«%s»: %s отличаются от «%s» только регистром букв и не используются",
                           {QDir::toNativeSeparators(folder), quoted.join(QStringLiteral(", ")), taken});
}

} // namespace

TFolderNames::TFolderNames(const QString &folder) : m_folder(WithTrailingSeparator(folder))
{
    // An empty path is skipped because QDir treats it as the current directory. The listing then
    // stays empty, and every lookup falls back to the folder plus the asked name.
    if (!folder.isEmpty())
        m_names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    // Code-point order, whatever the locale, so the same name wins on every run.
    std::sort(m_names.begin(), m_names.end());
}

QString TFolderNames::Find(const QString &name, QStringList *warnings) const
{
    const QString key = CaseKey(name);
    QStringList same;
    for (const QString &n : m_names)
        if (CaseKey(n) == key)
            same.append(n);
    if (same.isEmpty())
        return m_folder + name;
    // The exact spelling wins, else the first in code-point order. With "Spot.CARD" and
    // "spot.card" listed, asking for "SPOT.card" takes "Spot.CARD" ('S' sorts before 's') and
    // warns about "spot.card".
    const QString taken = same.contains(name) ? name : same.first();
    // No warning for a single match or when the caller passes no list.
    if (same.size() > 1 && warnings) {
        same.removeOne(taken);
        warnings->append(Twins(m_folder, taken, same));
    }
    return m_folder + taken;
}

QStringList TFolderNames::Matching(const QStringList &masks, QStringList *warnings) const
{
    QList<QRegularExpression> patterns;
    for (const QString &mask : masks)
        patterns.append(QRegularExpression(
            QRegularExpression::wildcardToRegularExpression(mask),
            QRegularExpression::CaseInsensitiveOption));

    QStringList result;
    QHash<QString, QStringList> twins; // case key → the names left out
    QHash<QString, qsizetype> takenAt;
    // Names arrive in code-point order, so the first name of each case key is kept and later twins
    // are only collected for the warning.
    for (const QString &n : m_names) {
        if (!std::any_of(patterns.begin(), patterns.end(),
                         [&](const QRegularExpression &p) { return p.match(n).hasMatch(); }))
            continue;
        const QString key = CaseKey(n);
        if (takenAt.contains(key)) {
            twins[key].append(n);
            continue;
        }
        takenAt.insert(key, result.size());
        result.append(n);
    }
    if (warnings) {
        // Warnings follow the code-point order of the kept names, before the re-sort below.
        for (const QString &n : std::as_const(result)) {
            const auto it = twins.constFind(CaseKey(n));
            if (it != twins.constEnd())
                warnings->append(Twins(m_folder, n, *it));
        }
    }
    // Case-insensitive order for the caller: "B.card" and "a.card" come out as "a.card", "B.card".
    std::stable_sort(result.begin(), result.end(),
                     [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return result;
}

// Each call lists the folder anew.
QString FindFileIgnoringCase(const QString &folder, const QString &name, QStringList *warnings)
{
    return TFolderNames(folder).Find(name, warnings);
}

QStringList FilesMatchingIgnoringCase(const QString &folder, const QStringList &masks, QStringList *warnings)
{
    return TFolderNames(folder).Matching(masks, warnings);
}

} // namespace spotrel
