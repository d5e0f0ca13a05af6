// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "playlists/minibase.h"

#include "foundations/foldernames.h"
#include "foundations/translation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace spotrel {

namespace {

// Written sections wait under this suffix until every one of them is on disk;
// LoadBase does not see them, since they do not end in ".pro".
const QString kStagedSuffix = QStringLiteral(".saving");

std::filesystem::path FsPath(const QString &path)
{
#ifdef Q_OS_WIN
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

bool IsProName(const QString &name)
{
    return name.size() > 4 && name.endsWith(u".pro", Qt::CaseInsensitive);
}

QStringList FilesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort);
}

struct SectionFile
{
    QString name;
    bool numeric = false;
    quint64 number = 0;
};

bool SectionOrder(const SectionFile &a, const SectionFile &b)
{
    if (a.numeric != b.numeric)
        return a.numeric;
    if (a.numeric && a.number != b.number)
        return a.number < b.number;
    const int ci = a.name.compare(b.name, Qt::CaseInsensitive);
    return ci != 0 ? ci < 0 : a.name < b.name;
}

QString Native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

QString SectionFileName(const QString &folder, qsizetype index)
{
    return QDir(folder).filePath(QString::number(index) + QStringLiteral(".pro"));
}

bool LoadBase(const QString &folder, TMiniBase &base, const TFileArray &fadeTypes, QString *error)
{
    base.clear();
    if (!QFileInfo(folder).isDir())
        return true;

    // A list named in another case is the same section on the file systems bases
    // come from. With two such names one is read, and the base is reported as not
    // read completely, so that no save replaces the other one.
    QStringList twins;
    QList<SectionFile> files;
    for (const QString &name : FilesMatchingIgnoringCase(folder, {QStringLiteral("?*.pro")}, &twins)) {
        SectionFile f;
        f.name = name;
        const QStringView stem = QStringView(name).chopped(4);
        // Only plain digits count as a section number ("+1" or " 1" are names).
        if (!stem.isEmpty() && std::all_of(stem.begin(), stem.end(),
                                           [](QChar c) { return c >= u'0' && c <= u'9'; }))
            f.number = stem.toULongLong(&f.numeric);
        files.append(f);
    }
    std::sort(files.begin(), files.end(), SectionOrder);

    bool ok = twins.isEmpty();
    if (!ok && error)
        *error = twins.first();
    const QDir dir(folder);
    for (const SectionFile &f : files) {
        TProListRec rec;
        QString why;
        if (!ReadProList(dir.filePath(f.name), rec, fadeTypes, &why) && ok) {
            ok = false;
            if (error)
                *error = why;
        }
        base.append(std::move(rec));
    }
    return ok;
}

bool SaveBase(const QString &folder, const TMiniBase &base, QString *error)
{
    if (!QDir().mkpath(folder) || !QFileInfo(folder).isDir()) {
        if (error)
            *error = TranslateFormat(u"Не удается создать папку «%s»", {Native(folder)});
        return false;
    }

    QStringList finals;
    QStringList staged;
    auto dropStaged = [&]() {
        for (const QString &s : std::as_const(staged))
            QFile::remove(s);
    };

    // 1. Every section goes to disk beside the old base.
    for (qsizetype i = 0; i < base.size(); ++i) {
        const QString target = SectionFileName(folder, i + 1);
        const QString stage = target + kStagedSuffix;
        if (!WriteProList(stage, base.at(i), error)) {
            QFile::remove(stage);
            dropStaged();
            return false;
        }
        finals.append(target);
        staged.append(stage);
    }

    // 2. Each one replaces its old file in a single step.
    for (qsizetype i = 0; i < staged.size(); ++i) {
        std::error_code ec;
        std::filesystem::rename(FsPath(staged.at(i)), FsPath(finals.at(i)), ec);
        if (ec) {
            if (error)
                *error = TranslateFormat(u"Не удается заменить «%s»: %s",
                                          {Native(finals.at(i)), QString::fromStdString(ec.message())});
            for (qsizetype j = i; j < staged.size(); ++j)
                QFile::remove(staged.at(j));
            return false;
        }
    }

    // 3. Only now the files of sections that no longer exist go, with what an
    // interrupted save may have left. A name that differs from a section file's only
    // in case is that file on a case-blind file system and a stray one elsewhere.
    QHash<QString, QString> written;
    for (const QString &f : std::as_const(finals))
        written.insert(QFileInfo(f).fileName().toLower(), f);
    const QDir dir(folder);
    bool ok = true;
    for (const QString &name : FilesOf(folder)) {
        const bool stale = name.endsWith(QStringLiteral(".pro") + kStagedSuffix, Qt::CaseInsensitive);
        if (!stale && !IsProName(name))
            continue;
        const QString path = dir.filePath(name);
        if (!stale) {
            const auto it = written.constFind(name.toLower());
            if (it != written.constEnd()) {
                if (QFileInfo(*it).fileName() == name)
                    continue;
                std::error_code ec;
                if (std::filesystem::equivalent(FsPath(path), FsPath(*it), ec) && !ec)
                    continue;
            }
        }
        if (!QFile::remove(path) && ok) {
            ok = false;
            if (error)
                *error = TranslateFormat(u"Не удается удалить «%s»", {Native(path)});
        }
    }
    return ok;
}

int FindSection(const TMiniBase &base, QStringView name)
{
    if (name.isEmpty())
        return 0;
    for (qsizetype i = 0; i < base.size(); ++i)
        if (base.at(i).Description.compare(name, Qt::CaseInsensitive) == 0)
            return int(i + 1);
    return -1;
}

} // namespace spotrel
