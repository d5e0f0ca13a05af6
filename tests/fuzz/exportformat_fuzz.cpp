// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
// An arbitrary export template found in the formats folder and used for a small
// list: it is offered or named as a problem, and every export through it either
// writes inside the target folder or fails, never crashing or running away.
#include "export/exportformat.h"
#include "listenv.h"
#include "fuzzfile.h"
#include "playlists/fadetypes.h"

#include <QDir>
#include <QFileInfo>

#include <cstdint>
#include <cstdlib>

using namespace spotrel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString formats = fuzz::Folder() + QStringLiteral("formats/");
    const QString target = fuzz::Folder() + QStringLiteral("target/");
    QDir(target).removeRecursively();
    QDir().mkpath(formats);
    QDir().mkpath(target);
    fuzz::PutInput(QStringLiteral("formats/export_fuzz.xml"), data, size);

    static const TPlayListRec list = [] {
        TPlayListRec r;
        r.Description = QStringLiteral("Утро & <вечер>");
        r.StartDate = 45000;
        r.StartTime = 0.375;
        for (int i = 0; i < 2; ++i) {
            TFileItem item;
            item.Path = fuzz::Folder() + QStringLiteral("audio/ролик %1.mp3").arg(i);
            item.Title = QStringLiteral("Ролик;\"%1\"").arg(i);
            item.Time = 30.0 / 86400;
            item.Intro = 2;
            r.Files.append(item);
        }
        r.FilesCount = int(r.Files.size());
        return r;
    }();

    QStringList problems;
    const TExportFormats found = LoadExportFormats(formats, &problems);
    for (const TExportFormat &format : found) {
        for (int variant = 0; variant < std::min<int>(3, int(format.NameVariants.size())); ++variant) {
            for (const bool first : {true, false}) {
                QString error;
                const QString written = ExportPlayList(list, ListEnv(), format, target, variant, false, first, 1, &error);
                if (!written.isEmpty()
                    && !QFileInfo(written).absoluteFilePath().startsWith(QDir(target).absolutePath() + u'/')) {
                    qWarning("outside: %s", qPrintable(written));
                    std::abort();
                }
            }
        }
    }
    return 0;
}
