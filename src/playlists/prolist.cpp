// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "playlists/prolist.h"

#include "foundations/linefile.h"
#include "foundations/settingsstore.h"
#include "foundations/textcodec.h"
#include "playlists/fadetypes.h"

#include <QFileInfo>

namespace spotrel {

// ItemIndex is left alone, so the row the mini base shows survives a clear.
void ClearProList(TProListRec &rec)
{
    rec.Description.clear();
    rec.Count = 0;
    rec.Files.clear();
}

bool ParseProList(const QByteArray &bytes, const QString &fileName, TProListRec &rec,
                  const TFileArray &fadeTypes, QString *error)
{
    const QStringList lines = SplitLines(FromCp1251(bytes));
    static const QString filesLine = QStringLiteral("[Files]");
    TReadProblems problems(fileName);

    qsizetype i = 0;
    // Every line before the first "[Files]" (any case) is split as name=value. Only Description is
    // kept, cut to 128 characters, and a repeated one overwrites the earlier value.
    for (; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        if (line.compare(filesLine, Qt::CaseInsensitive) == 0)
            break;
        const NameValue nv = SplitNameValue(line);
        if (nv.name.compare(u"Description", Qt::CaseInsensitive) == 0)
            rec.Description = nv.value.left(kProListDescriptionMax);
    }

    // This is reached only when a "[Files]" line was found. Without it, Files and Count keep
    // whatever the caller left in them.
    if (i < lines.size()) {
        TFileArray files;
        TFileItem *entry = nullptr;
        for (++i; i < lines.size(); ++i) {
            const NameValue nv = SplitNameValue(lines.at(i));
            // Each "Path" line starts a new entry, initialised before its keys are applied. The
            // Path line itself is then applied to that entry. Lines before the first Path have no
            // entry and are skipped.
            if (nv.name.compare(u"Path", Qt::CaseInsensitive) == 0) {
                files.append(TFileItem());
                // The pointer is taken again after every append, because appending can move the
                // list's elements.
                entry = &files.back();
                InitFileItem(*entry);
            }
            if (!entry)
                continue;
            QString why;
            if (!ApplyFileItemKey(*entry, nv.name, nv.value, fileName, &why))
                problems.Add(i + 1, why);
        }
        rec.Files = std::move(files);
        rec.Count = qint32(rec.Files.size());
    }

    // This runs even without a "[Files]" section, so entries already in the record take the given
    // fade types again.
    for (TFileItem &f : rec.Files)
        FinishFileItem(f, fadeTypes);

    return problems.Report(error);
}

bool ReadProList(const QString &fileName, TProListRec &rec, const TFileArray &fadeTypes,
                 QString *error)
{
    // A missing path or a folder returns success and leaves the record untouched.
    if (!QFileInfo(fileName).isFile())
        return true;
    QByteArray bytes;
    if (!ReadWholeFile(fileName, &bytes, error))
        return false;
    return ParseProList(bytes, fileName, rec, fadeTypes, error);
}

TSPStringList ProListLines(const QString &fileName, const TProListRec &rec)
{
    TSPStringList lines;
    // This reserves four header lines plus roughly eight lines per entry.
    lines.reserve(4 + rec.Files.size() * 8);
    lines << QStringLiteral("[Header]");
    // The description is cut to 128 characters before it is made into one line. When the result is
    // empty, no Description line is written.
    const QString description = OneLineValue(rec.Description.left(kProListDescriptionMax));
    if (!description.isEmpty())
        lines << QStringLiteral("Description=") + description;
    // Count is written from the number of entries in Files, not from rec.Count.
    lines << QStringLiteral("Count=") + QString::number(rec.Files.size());
    lines << QStringLiteral("[Files]");
    for (const TFileItem &f : rec.Files)
        WriteFileItem(lines, fileName, f);
    return lines;
}

bool WriteProList(const QString &fileName, const TProListRec &rec, QString *error)
{
    return SaveEnsuringFolder(ProListLines(fileName, rec), fileName, error);
}

} // namespace spotrel
