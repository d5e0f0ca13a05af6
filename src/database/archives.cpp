// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "database/archives.h"

#include "foundations/atomicfile.h"
#include "foundations/storedpath.h"
#include "foundations/textcodec.h"
#include "foundations/translation.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QScopeGuard>
#include <QSet>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <zip.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

namespace spotrel {

namespace {

QString Native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

QString ZipError(zip_error_t *error)
{
    return QString::fromLocal8Bit(zip_error_strerror(error));
}

QString ZipError(zip_t *archive)
{
    return QString::fromLocal8Bit(zip_strerror(archive));
}

// One thing to put into an archive: a file (with its bytes read at packing
// time) or a folder entry.
struct Entry
{
    QString Name;   // relative, "/"-separated; folders end with "/"
    QString Source; // file on disk; empty for a folder
};

// Adds every folder below @p root, and every file that @p wanted accepts, as
// entries named @p prefix + their path relative to @p root.
void Collect(const QString &root, const QString &prefix, const std::function<bool(const QFileInfo &)> &wanted,
             QList<Entry> &entries, const std::function<bool(const QString &)> &foreignFolder = {})
{
    if (!QFileInfo(root).isDir())
        return;
    const QDir base(root);
    QDirIterator it(root, QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    QList<Entry> found;
    while (it.hasNext()) {
        it.next();
        const QFileInfo fi = it.fileInfo();
        if (fi.isSymLink())
            continue; // a link could lead anywhere; the base is made of plain files
        if (foreignFolder && foreignFolder(fi.filePath()))
            continue;
        const QString rel = prefix + base.relativeFilePath(fi.filePath());
        if (fi.isDir())
            found.append({rel + u'/', QString()});
        else if (fi.isFile() && wanted(fi))
            found.append({rel, fi.filePath()});
    }
    std::sort(found.begin(), found.end(), [](const Entry &a, const Entry &b) { return a.Name < b.Name; });
    entries.append(found);
}

// The 22 bytes of a zip file without entries. libzip removes an archive left
// empty, but the archive of an empty base must still exist.
QByteArray EmptyZip()
{
    QByteArray bytes(22, '\0');
    bytes[0] = 'P';
    bytes[1] = 'K';
    bytes[2] = 5;
    bytes[3] = 6;
    return bytes;
}

// Builds the archive in memory, then replaces @p zipPath atomically, so a failed
// or interrupted archive never destroys the previous one.
TArchiveResult WriteArchive(const QList<Entry> &entries, const QString &zipPath)
{
    TArchiveResult result;
    if (!QDir().mkpath(QFileInfo(zipPath).absolutePath())) {
        result.Error = TranslateFormat(u"Не удается создать папку для «%s»", {Native(zipPath)});
        return result;
    }

    QByteArray bytes;
    if (entries.isEmpty()) {
        bytes = EmptyZip();
    } else {
        zip_error_t error;
        zip_error_init(&error);
        zip_source_t *buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
        if (!buffer) {
            result.Error = ZipError(&error);
            zip_error_fini(&error);
            return result;
        }
        zip_source_keep(buffer);
        zip_t *archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
        if (!archive) {
            result.Error = ZipError(&error);
            zip_source_free(buffer);
            zip_error_fini(&error);
            return result;
        }
        // Keeps the bytes of the files alive until zip_close has compressed them.
        std::vector<QByteArray> contents;
        contents.reserve(size_t(entries.size()));
        for (const Entry &e : entries) {
            const QByteArray name = e.Name.toUtf8();
            zip_int64_t index = -1;
            if (e.Source.isEmpty()) {
                index = zip_dir_add(archive, name.constData(), ZIP_FL_ENC_UTF_8);
            } else {
                QFile f(e.Source);
                if (!f.open(QIODevice::ReadOnly)) {
                    result.Error = TranslateFormat(u"Не удается прочитать «%s»: %s", {Native(e.Source), f.errorString()});
                    break;
                }
                contents.push_back(f.readAll());
                const QByteArray &data = contents.back();
                zip_source_t *src = zip_source_buffer(archive, data.constData(), zip_uint64_t(data.size()), 0);
                index = src ? zip_file_add(archive, name.constData(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) : -1;
                if (index < 0 && src)
                    zip_source_free(src);
                if (index >= 0) {
                    zip_file_set_mtime(archive, zip_uint64_t(index),
                                       time_t(QFileInfo(e.Source).lastModified().toSecsSinceEpoch()), 0);
                    ++result.Files;
                }
            }
            if (index < 0) {
                result.Error = TranslateFormat(u"Не удается добавить «%s» в архив «%s»: %s",
                                               {e.Name, Native(zipPath), ZipError(archive)});
                break;
            }
        }
        if (!result.Error.isEmpty()) {
            zip_discard(archive);
            zip_source_free(buffer);
            zip_error_fini(&error);
            return result;
        }
        if (zip_close(archive) != 0) {
            result.Error = TranslateFormat(u"Не удается записать «%s»: %s", {Native(zipPath), ZipError(archive)});
            zip_discard(archive);
            zip_source_free(buffer);
            zip_error_fini(&error);
            return result;
        }
        zip_stat_t st;
        if (zip_source_open(buffer) == 0 && zip_source_stat(buffer, &st) == 0) {
            bytes.resize(qsizetype(st.size));
            const zip_int64_t n = zip_source_read(buffer, bytes.data(), st.size);
            if (n != zip_int64_t(st.size))
                bytes.clear();
            zip_source_close(buffer);
        }
        zip_source_free(buffer);
        zip_error_fini(&error);
        if (bytes.isEmpty()) {
            result.Error = TranslateFormat(u"Не удается записать «%s»", {Native(zipPath)});
            return result;
        }
    }
    if (!WriteFileAtomic(zipPath, bytes, &result.Error))
        return result;
    result.Ok = true;
    return result;
}

QString EntryName(zip_t *archive, zip_uint64_t index)
{
    const char *raw = zip_get_name(archive, index, ZIP_FL_ENC_RAW);
    if (!raw)
        return {};
    const QByteArray bytes(raw);
    // Names are UTF-8 when the archive says so or when they decode cleanly;
    // older archives from Windows carry the ANSI code page.
    auto decoder = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString utf8 = decoder(bytes);
    if (!decoder.hasError())
        return utf8;
    return FromCp1251(bytes);
}

bool IsLink(zip_t *archive, zip_uint64_t index)
{
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &opsys, &attributes) != 0)
        return false;
    if (opsys != ZIP_OPSYS_UNIX)
        return false;
    return ((attributes >> 16) & 0170000u) == 0120000u; // S_IFLNK
}

// Where a restored entry goes: a destination folder and the entry's path below it.
struct Target
{
    QString Folder;
    QString Relative;
};
using Mapper = std::function<std::optional<Target>(const QString &entryName)>;

struct Staged
{
    QString StagedPath;
    QString Destination;
    QDateTime Modified;
};

// Sizes no file of a base or a configuration comes near: an entry beyond them
// is a damaged or hostile archive (a few megabytes of zip once unpacked into a
// card of gigabytes), refused before a byte of it is unpacked.
constexpr zip_uint64_t kMaxEntrySize = zip_uint64_t(256) << 20;
constexpr zip_uint64_t kMaxTotalSize = zip_uint64_t(2) << 30;
constexpr zip_uint64_t kMaxRatio = 200;                    // unpacked : packed
constexpr zip_uint64_t kRatioFloor = zip_uint64_t(1) << 20; // small entries may pack better

// Why an entry may not be unpacked, or empty.
QString AbsurdSize(const zip_stat_t &st, zip_uint64_t unpackedSoFar)
{
    if (!(st.valid & ZIP_STAT_SIZE) || !(st.valid & ZIP_STAT_COMP_SIZE))
        return Translate(u"его размер не записан");
    if (st.size > kMaxEntrySize)
        return TranslateFormat(u"распакованный, он занял бы %d байт, больше %d", {qulonglong(st.size), qulonglong(kMaxEntrySize)});
    if (st.size > kRatioFloor && st.size / std::max<zip_uint64_t>(st.comp_size, 1) > kMaxRatio)
        return TranslateFormat(u"из %d байт он распаковался бы в %d, больше чем в %d раз",
                               {qulonglong(st.comp_size), qulonglong(st.size), qulonglong(kMaxRatio)});
    if (unpackedSoFar + st.size > kMaxTotalSize)
        return TranslateFormat(u"распакованный архив занял бы больше %d байт", {qulonglong(kMaxTotalSize)});
    return {};
}

// What a restore changed in the live folders, so that a failure half way can
// put everything back: files moved aside (deleted first, or replaced) and files
// that did not exist before.
class TUndo
{
public:
    explicit TUndo(QString folder) : m_folder(std::move(folder)) {}

    // Moves @p path out of the way, keeping it to put back.
    bool MoveAside(const QString &path, QString *error)
    {
        const QString aside = m_folder + QStringLiteral("/%1").arg(m_moved.size());
        QDir().mkpath(m_folder);
        if (!QFile::rename(path, aside) && !(QFile::copy(path, aside) && QFile::remove(path))) {
            QFile::remove(aside);
            *error = TranslateFormat(u"Не удается временно переместить «%s»", {Native(path)});
            return false;
        }
        m_moved.append({path, aside});
        return true;
    }
    void Created(const QString &path) { m_created.append(path); }

    void Rollback()
    {
        for (const QString &path : std::as_const(m_created))
            QFile::remove(path);
        for (auto it = m_moved.crbegin(); it != m_moved.crend(); ++it) {
            QDir().mkpath(QFileInfo(it->first).absolutePath());
            QFile::remove(it->first);
            if (!QFile::rename(it->second, it->first))
                QFile::copy(it->second, it->first);
        }
    }

private:
    QString m_folder;
    QList<QPair<QString, QString>> m_moved;
    QStringList m_created;
};

// Moves a staged file into place; across file systems it is copied atomically.
bool Place(const Staged &s, QString *error)
{
    if (!QDir().mkpath(QFileInfo(s.Destination).absolutePath())) {
        *error = TranslateFormat(u"Не удается создать папку для «%s»", {Native(s.Destination)});
        return false;
    }
    std::error_code ec;
    std::filesystem::rename(QFile::encodeName(s.StagedPath).toStdString(),
                            QFile::encodeName(s.Destination).toStdString(), ec);
    if (ec) {
        QFile staged(s.StagedPath);
        if (!staged.open(QIODevice::ReadOnly) || !WriteFileAtomic(s.Destination, staged.readAll(), error)) {
            if (error->isEmpty())
                *error = TranslateFormat(u"Не удается записать «%s»", {Native(s.Destination)});
            return false;
        }
    }
    QFile placed(s.Destination);
    if (s.Modified.isValid() && placed.open(QIODevice::ReadWrite))
        placed.setFileTime(s.Modified, QFileDevice::FileModificationTime);
    return true;
}

// @p deleteFirst lists the live files to delete before unpacking (only files
// the archive kind owns); they are deleted only once the whole archive has been
// staged, and put back when the restore fails after that.
TArchiveResult Restore(const QString &zipPath, const QString &stagingParent, const Mapper &map,
                       const std::function<QStringList()> &deleteFirst)
{
    TArchiveResult result;
    int code = 0;
    zip_t *archive = zip_open(QFile::encodeName(zipPath).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!archive) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        result.Error = TranslateFormat(u"Не удается открыть архив «%s»: %s", {Native(zipPath), ZipError(&error)});
        zip_error_fini(&error);
        return result;
    }
    const auto closeArchive = qScopeGuard([archive] { zip_discard(archive); });

    QDir().mkpath(stagingParent);
    QTemporaryDir staging(stagingParent + QStringLiteral("/.restore-XXXXXX"));
    if (!staging.isValid()) {
        result.Error = TranslateFormat(u"Не удается создать временную папку в «%s»", {Native(stagingParent)});
        return result;
    }

    // First pass: read and check everything, write nothing live.
    QList<Staged> staged;
    QStringList folders;
    zip_uint64_t unpacked = 0;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = zip_uint64_t(i);
        QString name = EntryName(archive, index);
        const QString shown = name;
        name.replace(u'\\', u'/');
        if (IsLink(archive, index)) {
            result.Refused.append(shown);
            continue;
        }
        const std::optional<Target> target = map(name);
        if (!target) {
            result.Refused.append(shown);
            continue;
        }
        if (name.endsWith(u'/')) {
            folders.append(target->Folder + target->Relative);
            continue;
        }
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(archive, index, 0, &st) != 0) {
            result.Error = TranslateFormat(u"«%s»: не удается прочитать элемент «%s»: %s", {Native(zipPath), shown, ZipError(archive)});
            return result;
        }
        if (const QString absurd = AbsurdSize(st, unpacked); !absurd.isEmpty()) {
            result.Error = TranslateFormat(u"«%s» не восстановлен: элемент «%s» отклонен: %s", {Native(zipPath), shown, absurd});
            return result;
        }
        unpacked += st.size;
        zip_file_t *file = zip_fopen_index(archive, index, 0);
        if (!file) {
            result.Error = TranslateFormat(u"«%s»: не удается прочитать элемент «%s»: %s", {Native(zipPath), shown, ZipError(archive)});
            return result;
        }
        const QString stagedPath = staging.path() + QStringLiteral("/%1").arg(staged.size());
        QFile out(stagedPath);
        if (!out.open(QIODevice::WriteOnly)) {
            zip_fclose(file);
            result.Error = TranslateFormat(u"Не удается записать «%s»: %s", {Native(stagedPath), out.errorString()});
            return result;
        }
        // The bytes are counted while inflating: a size that disagrees with the
        // directory, like a bad CRC (which libzip checks at the end), stops the restore.
        char chunk[65536];
        zip_uint64_t total = 0;
        zip_int64_t n = 0;
        QString writeError;
        while ((n = zip_fread(file, chunk, sizeof chunk)) > 0) {
            total += zip_uint64_t(n);
            if (total > st.size)
                break;
            if (out.write(chunk, n) != n) {
                writeError = out.errorString();
                break;
            }
        }
        const QString readError = n < 0 ? QString::fromLocal8Bit(zip_file_strerror(file)) : QString();
        zip_fclose(file);
        if (writeError.isEmpty() && !out.flush())
            writeError = out.errorString();
        out.close();
        if (!writeError.isEmpty()) {
            // The staging disk, not the archive, failed (a full disk, say).
            result.Error = TranslateFormat(u"«%s» не восстановлен: не удается распаковать элемент «%s» в «%s»: %s",
                                           {Native(zipPath), shown, Native(stagedPath), writeError});
            return result;
        }
        if (n < 0 || total != st.size) {
            result.Error = TranslateFormat(u"«%s» поврежден: элемент «%s» не читается (%s)",
                                           {Native(zipPath), shown, readError.isEmpty() ? Translate(u"размер") : readError});
            return result;
        }
        QDateTime modified;
        if (st.valid & ZIP_STAT_MTIME)
            modified = QDateTime::fromSecsSinceEpoch(qint64(st.mtime));
        staged.append({stagedPath, target->Folder + target->Relative, modified});
    }

    // Second pass: the archive is whole; now the live folders change, and a
    // failure puts back what was there.
    TUndo undo(staging.path() + QStringLiteral("/undo"));
    const auto failed = [&] {
        undo.Rollback();
        return result;
    };
    if (deleteFirst) {
        for (const QString &path : deleteFirst())
            if (!undo.MoveAside(path, &result.Error))
                return failed();
    }
    for (const QString &folder : folders)
        QDir().mkpath(folder);
    for (const Staged &s : staged) {
        const QFileInfo existing(s.Destination);
        if (existing.exists() && s.Modified.isValid() && existing.lastModified() >= s.Modified) {
            ++result.Skipped;
            continue;
        }
        if (existing.exists()) {
            if (!undo.MoveAside(s.Destination, &result.Error))
                return failed();
        } else {
            undo.Created(s.Destination);
        }
        if (!Place(s, &result.Error))
            return failed();
        ++result.Files;
    }
    result.Ok = true;
    return result;
}

// The files below @p root that @p owned accepts, for deleting first.
QStringList OwnedFiles(const QString &root, const std::function<bool(const QFileInfo &)> &owned)
{
    QStringList files;
    if (!QFileInfo(root).isDir())
        return files;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        if (!it.fileInfo().isSymLink() && owned(it.fileInfo()))
            files.append(it.filePath());
    }
    return files;
}

// True when @p path is @p folder or lies inside it.
bool Within(const QString &path, const QString &folder)
{
    if (folder.isEmpty())
        return false;
    const QString p = QDir::cleanPath(QFileInfo(path).absoluteFilePath()) + u'/';
    const QString f = QDir::cleanPath(QFileInfo(folder).absoluteFilePath()) + u'/';
    return p.startsWith(f);
}

// Names in the live folders as a restore must match them: ignoring letter case,
// as on the systems bases come from. An entry "spotrelset.ini" replaces
// "SpotrelSet.ini" rather than add a twin that nothing reads, and two entries
// that differ only in case are one file.
class TCaseResolver
{
public:
    // @p relative ("a/b.ini", or "a/b/" for a folder) below @p folder, each part
    // spelled as it already exists there: the exact spelling when present, else
    // the first in code-point order; a new name is kept as the archive spells it,
    // and later entries follow that spelling.
    QString Resolve(const QString &folder, const QString &relative)
    {
        QStringList parts = relative.split(u'/');
        QString current = folder.endsWith(u'/') ? folder : folder + u'/';
        for (QString &part : parts) {
            if (part.isEmpty())
                continue;
            Names &names = namesIn(current);
            if (!names.exact.contains(part)) {
                const QString folded = part.toCaseFolded();
                if (const auto it = names.byFolded.constFind(folded); it != names.byFolded.cend()) {
                    part = *it;
                } else {
                    names.exact.insert(part);
                    names.byFolded.insert(folded, part);
                }
            }
            current += part + u'/';
        }
        return parts.join(u'/');
    }

private:
    struct Names
    {
        QSet<QString> exact;
        QHash<QString, QString> byFolded;
    };

    // Each folder is listed once, however many entries land in it.
    Names &namesIn(const QString &folder)
    {
        auto it = m_folders.find(folder);
        if (it != m_folders.end())
            return *it;
        QStringList entries = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                                         | QDir::NoDotAndDotDot,
                                                     QDir::Unsorted);
        std::sort(entries.begin(), entries.end());
        Names names;
        for (const QString &entry : std::as_const(entries)) {
            names.exact.insert(entry);
            const QString folded = entry.toCaseFolded();
            if (!names.byFolded.contains(folded))
                names.byFolded.insert(folded, entry);
        }
        return *m_folders.insert(folder, std::move(names));
    }

    QHash<QString, Names> m_folders;
};

// What a configuration archive owns: the files of the settings folder, except
// where another role lives in it (the program's own files, the card base, the
// time tables, the archives...), and the report forms beside the program. When
// the settings folder is the program folder (or above it), only the settings
// files directly in it, "*.ini", belong to the configuration.
class TConfigOwnership
{
public:
    explicit TConfigOwnership(const TFolderTable &f)
        : m_settings(f.SettingsFolder), m_forms(f.ProgramFolder + QStringLiteral("ReportForms/")),
          m_settingsHoldsProgram(Within(f.ProgramFolder, f.SettingsFolder))
    {
        for (const QString &other : {f.DefinitionFile, f.DefaultSettings, f.ExportFormats, f.ImportFormats, f.LanguageFolder, f.ProgramTemp,
                                     f.DefaultReportForms, f.CardFolder, f.TrashFolder, f.TimeTableFolder, f.ReportFolder,
                                     f.ArchiveFolder, f.MiniBaseFolder, f.ReportFormsFolder})
            if (!Within(m_settings, other) && !Within(m_forms, other))
                m_foreign.append(other);
    }

    bool Foreign(const QString &path) const
    {
        if (Within(path, m_forms))
            return false;
        for (const QString &other : m_foreign)
            if (Within(path, other))
                return true;
        return false;
    }

    bool Owns(const QString &file) const
    {
        if (Within(file, m_forms))
            return true;
        if (!Within(file, m_settings) || Foreign(file))
            return false;
        if (!m_settingsHoldsProgram)
            return true;
        const QFileInfo fi(file);
        return QDir::cleanPath(fi.absolutePath()) == QDir::cleanPath(m_settings)
               && fi.fileName().endsWith(QStringLiteral(".ini"), Qt::CaseInsensitive);
    }

    const QString &Forms() const { return m_forms; }

private:
    QString m_settings;
    QString m_forms;
    bool m_settingsHoldsProgram;
    QStringList m_foreign;
};

QString EntryFolderPrefix(const QString &stored)
{
    // The stored form of a folder as an entry prefix: "/"-separated, no leading
    // separator or drive, ending with "/" (empty for the folder itself).
    QString p = stored;
    p.replace(u'\\', u'/');
    if (p.size() >= 2 && p.at(1) == u':')
        p = p.mid(2);
    while (p.startsWith(u'/'))
        p.remove(0, 1);
    if (!p.isEmpty() && !p.endsWith(u'/'))
        p += u'/';
    return p;
}

} // namespace

bool IsSafeEntryName(const QString &name)
{
    if (name.isEmpty() || name.startsWith(u'/') || name.startsWith(u'\\'))
        return false;
    if (name.size() >= 2 && name.at(1) == u':')
        return false;
    const QStringList parts = QString(name).replace(u'\\', u'/').split(u'/');
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString &p = parts.at(i);
        if (p == u".." || p == u".")
            return false;
        if (p.isEmpty() && i + 1 != parts.size())
            return false;
        for (const QChar c : p)
            if (c.unicode() < 0x20 || c == u':')
                return false;
    }
    return true;
}

TArchiveResult ArchiveBase(const TFolderTable &folders, const QString &zipPath)
{
    if (!QFileInfo(folders.CardFolder).isDir()) {
        TArchiveResult r;
        r.Error = TranslateFormat(u"Не найдена папка с карточками роликов %s.",
                                  {QLatin1Char('"') + Native(folders.CardFolder) + QLatin1Char('"')});
        return r;
    }
    QList<Entry> entries;
    Collect(folders.CardFolder, QString(),
            [](const QFileInfo &fi) { return fi.fileName().endsWith(QStringLiteral(".card"), Qt::CaseInsensitive); },
            entries);
    return WriteArchive(entries, zipPath);
}

TArchiveResult ArchiveConfig(const TFolderTable &folders, const QString &zipPath)
{
    QList<Entry> entries;
    const TConfigOwnership owner(folders);
    const auto owned = [&](const QFileInfo &fi) { return owner.Owns(fi.filePath()); };
    // The report forms are collected on their own below, even inside the settings folder.
    const auto skip = [&](const QString &path) {
        return Within(path, owner.Forms()) || owner.Foreign(path)
               || (QFileInfo(path).isDir() && !owner.Owns(path + QStringLiteral("/x.ini")));
    };
    const QString settingsPrefix = EntryFolderPrefix(MakeRelativePath(folders.ProgramFolder, folders.SettingsFolder));
    if (!settingsPrefix.isEmpty())
        entries.append({settingsPrefix, QString()});
    Collect(folders.SettingsFolder, settingsPrefix, owned, entries, skip);
    const QString forms = owner.Forms();
    if (QFileInfo(forms).isDir()) {
        entries.append({QStringLiteral("ReportForms/"), QString()});
        Collect(forms, QStringLiteral("ReportForms/"), owned, entries);
    }
    return WriteArchive(entries, zipPath);
}

TArchiveResult RestoreBase(const TFolderTable &folders, const QString &zipPath, bool deleteFirst)
{
    const QString cards = folders.CardFolder;
    QDir().mkpath(cards);
    TCaseResolver names;
    const Mapper map = [&](const QString &name) -> std::optional<Target> {
        if (!IsSafeEntryName(name))
            return std::nullopt;
        return Target{cards, names.Resolve(cards, name)};
    };
    // The base is its cards: deleting first removes "*.card" files of the card
    // folder and its subfolders, and never what other roles keep there.
    const auto owned = [&](const QFileInfo &fi) {
        if (!fi.fileName().endsWith(QStringLiteral(".card"), Qt::CaseInsensitive))
            return false;
        for (const QString &other : {folders.SettingsFolder, folders.TimeTableFolder, folders.ReportFolder,
                                     folders.ArchiveFolder, folders.MiniBaseFolder, folders.ReportFormsFolder,
                                     folders.ProgramFolder})
            if (!Within(cards, other) && Within(fi.filePath(), other))
                return false;
        return true;
    };
    QDir parent(cards);
    parent.cdUp();
    return Restore(zipPath, parent.absolutePath(), map,
                   deleteFirst ? std::function<QStringList()>([&] { return OwnedFiles(cards, owned); })
                               : std::function<QStringList()>());
}

TArchiveResult RestoreConfig(const TFolderTable &folders, const QString &zipPath, bool deleteFirst)
{
    const QString p = folders.ProgramFolder;
    const QString s = folders.SettingsFolder;
    const TConfigOwnership owner(folders);
    // The settings folder may live outside the program folder ("..\Data\Ini\"):
    // its entries are recognised by that exact prefix and go to the settings
    // folder. Only the settings and the report forms come back: an entry for the
    // definition file, the templates or any other folder is refused.
    const QString settingsPrefix = EntryFolderPrefix(MakeRelativePath(p, s));
    TCaseResolver names;
    const Mapper map = [&](const QString &name) -> std::optional<Target> {
        std::optional<Target> target;
        if (name.startsWith(settingsPrefix, Qt::CaseInsensitive)) {
            const QString rest = name.mid(settingsPrefix.size());
            if (rest.isEmpty())
                return Target{s, QString()};
            if (IsSafeEntryName(rest))
                target = Target{s, rest};
        } else if (IsSafeEntryName(name)) {
            target = Target{p, name};
        }
        if (!target)
            return std::nullopt;
        // Owned or not is decided on the name as it exists, not as the archive spells it.
        target->Relative = names.Resolve(target->Folder, target->Relative);
        const QString path = target->Folder + target->Relative;
        if (name.endsWith(u'/')) {
            // A folder entry: the settings folder's own subfolders and the report forms.
            if (owner.Foreign(path) || !owner.Owns(path + QStringLiteral("x.ini")))
                return std::nullopt;
        } else if (!owner.Owns(path)) {
            return std::nullopt;
        }
        return target;
    };
    return Restore(zipPath, p + QStringLiteral("Temp"), map,
                   deleteFirst ? std::function<QStringList()>([&] {
                       const auto owned = [&](const QFileInfo &fi) { return owner.Owns(fi.filePath()); };
                       QStringList files = OwnedFiles(s, owned) + OwnedFiles(owner.Forms(), owned);
                       files.removeDuplicates(); // the forms may lie in the settings folder
                       return files;
                   })
                               : std::function<QStringList()>());
}

QString BaseArchiveName(const TFolderTable &folders, const QDate &date)
{
    return folders.ArchiveFolder + QStringLiteral("Base-") + date.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".zip");
}

QString ConfigArchiveName(const TFolderTable &folders, const QDate &date)
{
    return folders.ArchiveFolder + QStringLiteral("Config-") + date.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".zip");
}

QString BaseAutoSaveName(const TFolderTable &folders)
{
    return folders.ArchiveFolder + QStringLiteral("Base-AutoSave.zip");
}

QString ConfigAutoSaveName(const TFolderTable &folders)
{
    return folders.ArchiveFolder + QStringLiteral("Config-AutoSave.zip");
}

} // namespace spotrel
