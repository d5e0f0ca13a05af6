// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "export/exportrun.h"

#include "foundations/atomicfile.h"
#include "foundations/storedpath.h"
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

void TExportRun::clearOld(const QString &folder, const QString &extension)
{
    const QString key = QDir::cleanPath(folder) + u'|' + extension.toLower();
    if (m_foldersCleaned.contains(key))
        return;
    m_foldersCleaned.insert(key);
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo &fi : files)
        if (fi.fileName().endsWith(extension, Qt::CaseInsensitive))
            QFile::remove(fi.filePath());
}

TExportOutcome TExportRun::ExportTimeTable(const QString &timeTableFolder)
{
    TExportOutcome out;
    m_targetsWritten.clear();
    m_foldersCleaned.clear();

    const QString target = TargetFolder();
    if (!QFileInfo(target).isDir()) {
        m_ui.Inform(QStringLiteral("Не удается найти каталог для экспорта:\r\n") + Native(target), TMessageKind::Warning);
        out.TargetMissing = true;
        out.Count = -1;
        return out;
    }
    if (m_formats.isEmpty()) {
        out.Error = QStringLiteral("No export format is installed");
        return out;
    }
    const int formatIndex = m_settings.TypeIndex >= 0 && m_settings.TypeIndex < m_formats.size() ? m_settings.TypeIndex : 0;
    const TExportFormat &format = m_formats.at(formatIndex);
    const QString copy = CopyFolder();

    QStringList files;
    QDirIterator it(timeTableFolder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        if (IsListFile(it.fileName()))
            files.append(it.filePath());
    }
    std::sort(files.begin(), files.end(), [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });

    const auto progress = m_ui.StartProgress(true, false);
    progress->SetStatus(QStringLiteral("Экспорт плейлистов..."));
    progress->SetMax(int(files.size()));

    for (qsizetype i = 0; i < files.size(); ++i) {
        progress->StepBy(1);
        m_ui.ProcessEvents();
        TPlayListRec record;
        QString readError;
        if (!ReadPlayList(files.at(i), record, &readError)) {
            // A value the reader could not take keeps its default; only a file
            // that cannot be read at all ends the run.
            QFile probe(files.at(i));
            if (!probe.open(QIODevice::ReadOnly)) {
                out.Error = readError;
                return out;
            }
            out.Problems.append(readError);
        }
        if (m_settings.ExportNewOnly && m_now >= record.StartDate + record.StartTime)
            continue;
        const QString name = ExportPlayList(record, format, target, m_settings.FileNameIndex, true, true, int(i));
        if (name.isEmpty())
            continue;
        const bool first = !m_targetsWritten.contains(name);
        if (first && m_settings.ClearLists) {
            const QFileInfo fi(name);
            const QString extension = fi.suffix().isEmpty() ? QString() : u'.' + fi.suffix();
            if (!extension.isEmpty()) {
                clearOld(fi.absolutePath(), extension);
                if (!m_settings.CopyDir.trimmed().isEmpty())
                    clearOld(QFileInfo(copy + MakeRelativePath(target, name)).absolutePath(), extension);
            }
        }
        QString writeError;
        const QString written = ExportPlayList(record, format, target, m_settings.FileNameIndex, false, first, int(i), &writeError);
        if (!writeError.isEmpty()) {
            out.Error = writeError;
            return out;
        }
        if (written.isEmpty() || !QFileInfo(written).isFile())
            continue;
        m_targetsWritten.insert(written);
        if (!copy.isEmpty() && QFileInfo(copy).isDir()) {
            const QString copyName = ToNativePath(copy + MakeRelativePath(target, written));
            QDir().mkpath(QFileInfo(copyName).absolutePath());
            QFile source(written);
            QString copyError;
            if (source.open(QIODevice::ReadOnly))
                WriteFileAtomic(copyName, source.readAll(), &copyError);
        }
        out.Written.append(written);
        ++out.Count;
    }
    return out;
}

TExportOutcome TExportRun::ExportTimeTables(const QStringList &folders, bool automatic)
{
    TExportOutcome total;
    for (const QString &folder : folders) {
        const TExportOutcome one = ExportTimeTable(folder);
        if (one.TargetMissing) {
            total.TargetMissing = true;
            return total;
        }
        total.Count += one.Count;
        total.Written += one.Written;
        total.Problems += one.Problems;
        if (!one.Error.isEmpty()) {
            total.Error = one.Error;
            return total;
        }
    }
    if (!automatic)
        m_ui.Inform(QStringLiteral("Экспортировано плейлистов: %1\r\n").arg(total.Count), TMessageKind::Information);
    return total;
}

} // namespace spotrel
