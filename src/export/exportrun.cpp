// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "export/exportrun.h"

#include "foundations/atomicfile.h"
#include "foundations/storedpath.h"
#include "foundations/translation.h"
#include "foundations/userinteraction.h"
#include "foundations/valueformat.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace spotrel {

namespace {

const QStringList kListExtensions = {QStringLiteral(".spl"), QStringLiteral(".fpl"), QStringLiteral(".mpl"),
                                     QStringLiteral(".ppl"), QStringLiteral(".jpl"), QStringLiteral(".npl"),
                                     QStringLiteral(".hpl")};

bool IsListFile(const QString &name)
{
    for (const QString &ext : kListExtensions)
        if (name.endsWith(ext, Qt::CaseInsensitive))
            return true;
    return false;
}

QString Native(const QString &p)
{
    return QDir::toNativeSeparators(p);
}

} // namespace

TExportRun::TExportRun(const TExportFormats &formats, const TExportSettings &settings, const QString &programFolder,
                       TUserInteraction &ui)
    : m_formats(formats), m_settings(settings), m_programFolder(programFolder), m_ui(ui), m_now(NowDays())
{
}

QString TExportRun::TargetFolder() const
{
    return WithTrailingSeparator(ToNativePath(MakeAbsolutePath(m_programFolder, WithTrailingSeparator(m_settings.ProDir))));
}

QString TExportRun::CopyFolder() const
{
    if (m_settings.CopyDir.trimmed().isEmpty())
        return {};
    return WithTrailingSeparator(ToNativePath(MakeAbsolutePath(m_programFolder, WithTrailingSeparator(m_settings.CopyDir))));
}

namespace {

// A folder as compared for overlaps: absolute, resolved through links where it
// exists, with a trailing "/".
QString Comparable(const QString &folder)
{
    const QFileInfo fi(folder);
    QString p = fi.exists() ? fi.canonicalFilePath() : QString();
    if (p.isEmpty())
        p = QDir::cleanPath(fi.absoluteFilePath());
    return p.endsWith(u'/') ? p : p + u'/';
}

// Equal, or one inside the other; names compared without regard to case, as the
// folders a base came from did.
bool Overlap(const QString &a, const QString &b)
{
    const QString x = Comparable(a);
    const QString y = Comparable(b);
    return x.startsWith(y, Qt::CaseInsensitive) || y.startsWith(x, Qt::CaseInsensitive);
}

} // namespace

bool TExportRun::clearOld(const QString &folder, const QString &extension, QString *error)
{
    const QString key = Comparable(folder) + u'|' + extension.toLower();
    if (m_foldersCleaned.contains(key))
        return true;
    m_foldersCleaned.insert(key);
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo &fi : files) {
        if (!fi.fileName().endsWith(extension, Qt::CaseInsensitive))
            continue;
        QFile f(fi.filePath());
        if (!f.remove()) {
            *error = TranslateFormat(u"Не удается удалить старый лист «%s»: %s", {Native(fi.filePath()), f.errorString()});
            return false;
        }
    }
    return true;
}

QString TExportRun::overlapOf(const QStringList &timeTables) const
{
    // Exporting into the time tables themselves (or copying there) would clear
    // and overwrite the very lists being exported.
    QList<QPair<QString, QString>> named = {{Translate(u"папка экспорта"), TargetFolder()}};
    if (!CopyFolder().isEmpty())
        named.append({Translate(u"папка копий"), CopyFolder()});
    const qsizetype written = named.size();
    if (!m_settings.TimeTableFolder.isEmpty())
        named.append({Translate(u"папка расписаний"), m_settings.TimeTableFolder});
    for (const QString &t : timeTables)
        named.append({Translate(u"расписание"), t});
    for (qsizetype i = 0; i < written; ++i) {
        for (qsizetype j = i + 1; j < named.size(); ++j) {
            if (Overlap(named[i].second, named[j].second))
                return TranslateFormat(u"Ничего не экспортировано: %s «%s» и %s «%s» не должны быть вложены друг в друга",
                                       {named[i].first, Native(named[i].second), named[j].first, Native(named[j].second)});
        }
    }
    return {};
}

TExportOutcome TExportRun::ExportTimeTable(const QString &timeTableFolder)
{
    return ExportTimeTables({timeTableFolder}, true);
}

bool TExportRun::exportOne(const QString &timeTableFolder, const TExportFormat &format, bool wholeTargets,
                           TExportOutcome &out)
{
    const QString target = TargetFolder();
    const QString copy = CopyFolder();

    QStringList files;
    QDirIterator it(timeTableFolder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        if (IsListFile(it.fileName()))
            files.append(it.filePath());
    }
    std::sort(files.begin(), files.end(), [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });

    // Every list of the time table is read before anything is written: a list
    // with a value that cannot be read stops the time table as it stands,
    // instead of going out with default values.
    const TPlayListEnv env{m_settings.FadeTypes, m_settings.TimeTableFolder};
    QList<TPlayListRec> records(files.size());
    for (qsizetype i = 0; i < files.size(); ++i) {
        QString readError;
        if (!ReadPlayList(files.at(i), records[i], env, &readError)) {
            out.Error = readError.isEmpty() ? TranslateFormat(u"Не удается прочитать «%s»", {Native(files.at(i))}) : readError;
            return false;
        }
    }

    // The airing file beside the lists gives their spot entries' airing fields.
    // A day without one exports as before; one that cannot be read is said, and
    // the lists still go out, without ids. The player's own lists have no such
    // fields and never depend on it.
    QHash<QString, TDayAirings> airingsIn; // folder -> its airings
    QList<TEntryAirings> airings(files.size());
    for (qsizetype i = 0; i < files.size() && !wholeTargets; ++i) {
        const QFileInfo list(files.at(i));
        const QString folder = list.absolutePath();
        if (!airingsIn.contains(folder)) {
            QString problem;
            if (!airingsIn[folder].Read(folder, &problem))
                out.Problems.append(problem);
        }
        airings[i] = airingsIn.value(folder).ForList(list.fileName(), records.at(i));
    }

    const auto progress = m_ui.StartProgress(true, false);
    progress->SetStatus(QStringLiteral("Экспорт плейлистов..."));
    progress->SetMax(int(files.size()));

    for (qsizetype i = 0; i < files.size(); ++i) {
        progress->StepBy(1);
        m_ui.ProcessEvents();
        const TPlayListRec &record = records.at(i);
        if (m_settings.ExportNewOnly && m_now >= record.StartDate + record.StartTime)
            continue;
        QString skipped;
        const QString name = ExportPlayList(record, env, format, target, m_settings.FileNameIndex, true, true, int(i), &out.Error,
                                            &skipped);
        if (!out.Error.isEmpty())
            return false;
        if (name.isEmpty()) {
            if (!skipped.isEmpty())
                out.Problems.append(skipped);
            continue;
        }
        const bool first = !m_listsIn.contains(name);
        if (first && m_settings.ClearLists) {
            const QFileInfo fi(name);
            const QString extension = fi.suffix().isEmpty() ? QString() : u'.' + fi.suffix();
            if (!extension.isEmpty()) {
                if (!clearOld(fi.absolutePath(), extension, &out.Error))
                    return false;
                if (!copy.isEmpty() && !clearOld(QFileInfo(copy + MakeRelativePath(target, name)).absolutePath(), extension, &out.Error))
                    return false;
            }
        }
        const QString written = ExportPlayList(record, env, format, target, m_settings.FileNameIndex, false, first, int(i),
                                               &out.Error, &skipped, airings.at(i));
        if (!out.Error.isEmpty())
            return false;
        if (written.isEmpty() || !QFileInfo(written).isFile()) {
            if (!skipped.isEmpty())
                out.Problems.append(skipped);
            continue;
        }
        // A player list replaces its target whole; a text target collects its lists.
        int &held = m_listsIn[written];
        held = wholeTargets ? 1 : held + 1;
        if (!out.Written.contains(written))
            out.Written.append(written);
        if (!copy.isEmpty() && QFileInfo(copy).isDir()) {
            const QString copyName = ToNativePath(copy + MakeRelativePath(target, written));
            QFile source(written);
            if (!QDir().mkpath(QFileInfo(copyName).absolutePath()))
                out.Error = TranslateFormat(u"Не удается создать папку для «%s»", {Native(copyName)});
            else if (!source.open(QIODevice::ReadOnly))
                out.Error = TranslateFormat(u"Не удается прочитать «%s»: %s", {Native(written), source.errorString()});
            else
                WriteFileAtomic(copyName, source.readAll(), &out.Error);
            if (!out.Error.isEmpty())
                return false;
        }
    }
    return true;
}

TExportOutcome TExportRun::ExportTimeTables(const QStringList &folders, bool automatic)
{
    TExportOutcome out;
    m_foldersCleaned.clear();
    m_listsIn.clear();

    const QString target = TargetFolder();
    if (!QFileInfo(target).isDir()) {
        m_ui.Inform(QStringLiteral("Не удается найти каталог для экспорта:\r\n") + Native(target), TMessageKind::Warning);
        out.TargetMissing = true;
        return out;
    }
    out.Error = overlapOf(folders);
    if (!out.Error.isEmpty())
        return out;

    if (m_formats.isEmpty()) {
        // Without a template there is nothing to export with: no list goes out.
        out.Problems.append(Translate(u"Не установлен ни один формат экспорта: листы не экспортированы"));
    } else {
        // No valid choice: the first format.
        const int formatIndex = m_settings.TypeIndex >= 0 && m_settings.TypeIndex < m_formats.size() ? m_settings.TypeIndex : 0;
        const TExportFormat &format = m_formats.at(formatIndex);
        const bool wholeTargets = ReplacesWholeTarget(format);
        for (const QString &folder : folders)
            if (!exportOne(folder, format, wholeTargets, out))
                break;
    }

    // What the targets hold at the end: a later list of the same name replaced an
    // earlier one, and a target deleted meanwhile holds nothing.
    for (auto it = m_listsIn.cbegin(); it != m_listsIn.cend(); ++it)
        if (QFileInfo(it.key()).isFile())
            out.Count += it.value();
    if (!automatic && out.Error.isEmpty())
        m_ui.Inform(QStringLiteral("Экспортировано плейлистов: %1\r\n").arg(out.Count), TMessageKind::Information);
    return out;
}

} // namespace spotrel
