// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
// The air block file on arbitrary lines: the blocks read are normalised, and
// their lines read back to the same blocks.
#include "foundations/settingsstore.h"
#include "foundations/textcodec.h"
#include "scheduling/blocks.h"

#include <cstdint>
#include <cstdlib>

using namespace spotrel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = FromCp1251(QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)));
    const QStringList lines = SplitLines(text);
    TBlockRecArray blocks;
    QStringList problems;
    ParseBlocks(lines, blocks, QStringLiteral("BlockSettings.Ini"), &problems);
    if (blocks.isEmpty())
        std::abort();
    const QStringList written = BlockLines(blocks);
    TBlockRecArray back;
    ParseBlocks(written, back);
    if (back.size() != blocks.size())
        std::abort();
    const QStringList again = BlockLines(back);
    for (qsizetype i = 0; i < std::min(again.size(), written.size()); ++i) {
        if (again.at(i) != written.at(i)) {
            qWarning("line %lld \"%s\" reads back as \"%s\"", qint64(i + 1), qPrintable(written.at(i)),
                     qPrintable(again.at(i)));
            std::abort();
        }
    }
    if (again.size() != written.size())
        std::abort();
    return 0;
}
