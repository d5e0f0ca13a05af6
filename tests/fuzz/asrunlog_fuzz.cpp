// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
// The as-run log reader on arbitrary bytes, through a template chosen by the
// first byte: the shipped kinds of layout (delimited with quotes, fixed columns
// with realignment, blank-separated tokens) or, for 3, a template made of the
// input up to its first blank line, which then reads the rest. Every line ends
// as exactly one of a record, a skipped line or a problem, and the records keep
// their line numbers in order. Read in three pieces cut anywhere, the log
// gives the same.
#include "asrun/importformat.h"

#include <cstdint>
#include <cstdlib>

using namespace spotrel;

namespace {

TImportFormat Template(const char *xml)
{
    TImportFormat f;
    QString error;
    if (!ParseImportFormat(QByteArray(xml), QStringLiteral("import_fuzz.xml"), &f, &error))
        std::abort();
    return f;
}

const TImportFormat &Builtin(int which)
{
    static const TImportFormat formats[] = {
        Template("<import encoding=\"auto\" delimiter=\";\" skiplines=\"1\">"
                 "<filename pattern=\"^(\\d{4})(\\d{2})(\\d{2})\" date=\"yyyyMMdd\"/>"
                 "<column field=\"Date\" index=\"1\" format=\"dd.MM.yyyy\"/><column field=\"Time\" index=\"2\"/>"
                 "<column field=\"Length\" index=\"3\" format=\"seconds\"/><column field=\"Path\" index=\"4\" through=\"-3\"/>"
                 "<column field=\"AiringId\" index=\"-2\"/><column field=\"Status\" index=\"-1\"/>"
                 "<status code=\"OK\" as=\"played\"/><ignore pattern=\"^#\"/></import>"),
        Template("<import layout=\"fixed\"><realign token=\"4\" column=\"35\"/>"
                 "<column field=\"ScheduledTime\" token=\"1\"/><column field=\"Time\" token=\"2\"/>"
                 "<column field=\"ScheduledLength\" token=\"3\"/><column field=\"Length\" token=\"4\" format=\"frames\"/>"
                 "<column field=\"Cart\" from=\"37\" to=\"42\"/><column field=\"Title\" from=\"44\" to=\"77\"/>"
                 "<column field=\"AiringId\" from=\"79\" to=\"110\"/></import>"),
        Template("<import layout=\"fixed\" encoding=\"UTF-8\"><column field=\"DateTime\" token=\"1\" format=\"yyyyMMddHHmmss\"/>"
                 "<column field=\"Length\" token=\"2\" format=\"mmss\"/><column field=\"Path\" token=\"3\" rest=\"Y\"/></import>"),
    };
    return formats[which];
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const int which = data[0] % 4;
    QByteArray log(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));
    TImportFormat format;
    if (which == 3) {
        const qsizetype cut = log.indexOf("\n\n");
        QString error;
        if (cut < 0 || !ParseImportFormat(log.left(cut), QStringLiteral("import_fuzz.xml"), &format, &error)) {
            if (error.isEmpty() && cut >= 0)
                std::abort(); // a refused template always says why
            return 0;
        }
        log = log.mid(cut + 2);
    } else {
        format = Builtin(which);
    }
    const TAsRunRead read = ReadAsRun(log, QStringLiteral("20250410.log"), format);
    if (read.Records.size() + read.Skipped + read.ProblemCount != read.Lines)
        std::abort();
    if (read.Problems.size() > read.ProblemCount || read.Problems.size() > kAsRunProblemsKept)
        std::abort();
    qsizetype last = 0;
    for (const TAsRunRecord &r : read.Records) {
        if (r.Line <= last || r.Line > read.Lines)
            std::abort();
        last = r.Line;
    }
    for (const TAsRunProblem &p : read.Problems)
        if (p.Line < 1 || p.Line > read.Lines || p.Reason.isEmpty())
            std::abort();

    const qsizetype cut1 = log.isEmpty() ? 0 : qsizetype(data[0]) * 131 % log.size();
    const qsizetype cut2 = cut1 + (log.size() - cut1) / 2;
    TAsRunReader reader(format, QStringLiteral("20250410.log"));
    reader.Feed(QByteArrayView(log).first(cut1));
    reader.Feed(QByteArrayView(log).sliced(cut1, cut2 - cut1));
    reader.Feed(QByteArrayView(log).sliced(cut2));
    const TAsRunRead pieces = reader.Finish();
    if (pieces.Lines != read.Lines || pieces.Skipped != read.Skipped || pieces.ProblemCount != read.ProblemCount
        || pieces.Records.size() != read.Records.size())
        std::abort();
    for (qsizetype i = 0; i < read.Records.size(); ++i)
        if (pieces.Records.at(i).Line != read.Records.at(i).Line || pieces.Records.at(i).Path != read.Records.at(i).Path)
            std::abort();
    return 0;
}
