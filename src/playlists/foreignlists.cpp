// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "playlists/foreignlists.h"

#include "foundations/linefile.h"
#include "foundations/storedpath.h"
#include "foundations/textcodec.h"
#include "foundations/translation.h"
#include "foundations/userinteraction.h"
#include "playlists/fadetypes.h"
#include "playlists/mp3tags.h"
#include "playlists/playlist.h"
#include "playlists/prolist.h"
#include "media/playtime.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QUrl>

#include <cmath>
#include <limits>

namespace spotrel {

namespace {

constexpr double kSecondsPerDay = 86400.0;

// The extension of the file name part of @p path, with its dot; empty without one.
QString ExtensionOf(QStringView path)
{
    const qsizetype sep = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    const QStringView name = path.sliced(sep + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.sliced(dot).toString();
}

bool ExtIs(QStringView ext, QStringView wanted)
{
    return ext.compare(wanted, Qt::CaseInsensitive) == 0;
}

// Lists made by other programs are often UTF-8 with a byte order mark; read as
// Windows-1251 the mark would become part of the first path.
QStringList DecodeListLines(const QByteArray &bytes)
{
    static const QByteArray bom("\xEF\xBB\xBF");
    if (bytes.startsWith(bom))
        return SplitLines(QString::fromUtf8(bytes.sliced(bom.size())));
    return SplitLines(FromCp1251(bytes));
}

// "http://…" and the like; a one-letter scheme would be a drive letter.
bool IsUrl(QStringView text)
{
    const qsizetype colon = text.indexOf(u"://");
    if (colon < 2)
        return false;
    if (!text.front().isLetter() || text.front().unicode() > 127)
        return false;
    for (qsizetype i = 1; i < colon; ++i) {
        const QChar c = text.at(i);
        if (c.unicode() > 127
            || !(c.isLetterOrNumber() || c == u'+' || c == u'-' || c == u'.'))
            return false;
    }
    return true;
}

// A path named by a foreign list: relative paths are taken from the list's folder;
// local file URLs become paths, other URLs stay as written (made "absolute" they
// would become nonsense).
QString ResolveListPath(const QString &listFile, const QString &text)
{
    if (IsUrl(text)) {
        if (text.startsWith(u"file://", Qt::CaseInsensitive)) {
            const QString local = QUrl(text).toLocalFile();
            if (!local.isEmpty())
                return ToNativePath(local); // "\" separates as in every stored path
        }
        return text;
    }
    return MakeAbsolutePath(listFile, text);
}

// Whole seconds as a length; negative ("-1" marks an unknown length in these
// formats), unreadable and out-of-range values give 0.
double SecondsText(QStringView text)
{
    bool ok = false;
    const qint64 seconds = text.trimmed().toLongLong(&ok);
    if (!ok || seconds < 0 || seconds > std::numeric_limits<qint32>::max())
        return 0;
    return double(seconds) / kSecondsPerDay;
}

// The file line of @p path in an M3U list at @p listFile. Other players on this
// machine read the list, so the separators are its own. The line must read back to
// the same path: a relative form that a reader would take for a comment, trim, or
// take for a drive ("c:name") gets "./" in front; failing that the path is written
// whole, and as a last resort as a file URL.
QString M3UPath(const QString &listFile, const QString &path)
{
    if (IsUrl(path))
        return path;
    const QString native = ToNativePath(path);
    const QString relative = ToNativePath(MakeRelativePath(listFile, path));
    const QString candidates[] = {relative, u'.' + QDir::separator() + relative, native};
    // The exact path first; a path held untidy in memory ("a/../b") may come back
    // tidied, which names the same file.
    for (const bool tidy : {false, true}) {
        for (const QString &line : candidates) {
            if (line.isEmpty() || line != line.trimmed() || line.startsWith(u'#'))
                continue;
            const QString back = ResolveListPath(listFile, line);
            if (tidy ? QDir::cleanPath(back) == QDir::cleanPath(native) : back == native)
                return line;
        }
    }
    return QUrl::fromLocalFile(native).toString(QUrl::FullyEncoded);
}

TFileItem NewListEntry(const TFileItem &proto, const QString &path)
{
    TFileItem e = proto;
    e.Time = 0;
    e.Path = path;
    return e;
}

QString TitleOf(const TTitleOf &titleOf, const QString &path)
{
    return (titleOf ? titleOf(path) : TitleFromFile(path)).left(kFileTitleMax);
}

bool IsPlayerListExtension(const QString &ext)
{
    // Exact lower case: the player itself only writes these.
    static const QStringList exts = {
        QStringLiteral(".mpl"), QStringLiteral(".jpl"), QStringLiteral(".ppl"),
        QStringLiteral(".npl"), QStringLiteral(".fpl"), QStringLiteral(".hpl"),
    };
    return exts.contains(ext);
}

} // namespace

// ---------------------------------------------------------------- filters

const QStringList &MusicFilePatterns()
{
    static const QStringList patterns = {
        QStringLiteral("*.mp3"), QStringLiteral("*.wav"), QStringLiteral("*.wma"),
        QStringLiteral("*.wmf"), QStringLiteral("*.voc"), QStringLiteral("*.mid"),
        QStringLiteral("*.au"),  QStringLiteral("*.ogg"), QStringLiteral("*.aif"),
        QStringLiteral("*.cda"), QStringLiteral("*.asf"), QStringLiteral("*.ape"),
    };
    return patterns;
}

bool IsMusicFileName(QStringView fileName)
{
    const QString ext = ExtensionOf(fileName);
    if (ext.isEmpty())
        return false;
    for (const QString &p : MusicFilePatterns())
        if (ExtIs(QStringView(p).sliced(1), ext))
            return true;
    return false;
}

QList<TFileFilter> OpenListFilters()
{
    return {
        {Translate(u"MusFiles"), MusicFilePatterns()},
        {QStringLiteral("VIDEO (*.mpg)"), {QStringLiteral("*.mpg")}},
        {Translate(u"WinampPls"), {QStringLiteral("*.pls"), QStringLiteral("*.m3u")}},
        {Translate(u"CastrelPls"), {QStringLiteral("*.pro")}},
        {Translate(u"TxtFiles"),
         {QStringLiteral("*.txt"), QStringLiteral("*.doc"), QStringLiteral("*.rtf")}},
        {Translate(u"AllFiles"), {QStringLiteral("*.*")}},
    };
}

QList<TFileFilter> SaveListFilters()
{
    return {
        {Translate(u"WinampPls"), {QStringLiteral("*.m3u")}},
        {Translate(u"CastrelPls"), {QStringLiteral("*.pro")}},
    };
}

// ---------------------------------------------------------------- titles

QString TitleFromFile(const QString &fileName)
{
    QString title = TagArtistTitle(fileName);
    // A tag in another script than the lists can store would make every list
    // holding the entry unwritable; the file's name serves then.
    if (title.isEmpty() || !FitsCp1251(title)) {
        const qsizetype sep = std::max(fileName.lastIndexOf(u'/'), fileName.lastIndexOf(u'\\'));
        title = fileName.sliced(sep + 1);
        const qsizetype dot = title.lastIndexOf(u'.');
        if (dot >= 0)
            title.truncate(dot);
    }
    return title.left(kFileTitleMax);
}

// ---------------------------------------------------------------- M3U

bool M3ULines(const QString &fileName, const TFileArray &entries, TSPStringList &lines,
              QString *error)
{
    TSPStringList out;
    out << QStringLiteral("#EXTM3U");
    for (const TFileItem &e : entries) {
        if (e.Path.isEmpty())
            continue;
        // A path that cannot be stored exactly would name another file on reading.
        if (!IsWritableText(e.Path)) {
            if (error)
                *error = TranslateFormat(
                    u"Не удается записать «%s»: имя файла «%s» содержит перевод строки или символ, который нельзя сохранить в списке этого формата",
                    {QDir::toNativeSeparators(fileName), OneLineValue(e.Path)});
            return false;
        }
        const double seconds = e.Time * kSecondsPerDay;
        const qint64 whole = std::isfinite(seconds) && std::fabs(seconds) < 1e15
                                 ? std::llround(seconds)
                                 : 0;
        out << QStringLiteral("#EXTINF:") + QString::number(whole) + u',' + OneLineValue(e.Title);
        out << M3UPath(fileName, e.Path);
    }
    lines = std::move(out);
    return true;
}

bool WriteM3U(const QString &fileName, const TFileArray &entries, QString *error)
{
    TSPStringList lines;
    if (!M3ULines(fileName, entries, lines, error))
        return false;
    return lines.SaveToFile(fileName, error);
}

TFileArray ParseM3U(const QByteArray &bytes, const QString &listFile, const TFileItem &proto,
                    const TTitleOf &titleOf)
{
    TFileArray out;
    bool pending = false;
    QString pendingTitle;
    double pendingTime = 0;
    for (const QString &line : DecodeListLines(bytes)) {
        if (line.startsWith(u"#EXTINF")) {
            const qsizetype colon = line.indexOf(u':');
            const qsizetype comma = line.indexOf(u',');
            QStringView number;
            if (colon >= 0 && (comma < 0 || colon < comma))
                number = QStringView(line).sliced(colon + 1, (comma < 0 ? line.size() : comma) - colon - 1);
            pendingTime = SecondsText(number);
            pendingTitle = comma < 0 ? QString() : line.sliced(comma + 1).left(kFileTitleMax);
            pending = true;
            continue;
        }
        const QString text = line.trimmed();
        // "#EXTM3U", other directives and comments name no file, and a blank line
        // would otherwise name the list's own folder.
        if (text.isEmpty() || text.startsWith(u'#'))
            continue;
        TFileItem e = NewListEntry(proto, ResolveListPath(listFile, text));
        if (pending) {
            e.Title = pendingTitle;
            e.Time = pendingTime;
            pending = false;
        } else {
            e.Title = TitleOf(titleOf, e.Path);
        }
        out.append(std::move(e));
    }
    return out;
}

// ---------------------------------------------------------------- PLS

TFileArray ParsePls(const QByteArray &bytes, const QString &listFile, const TFileItem &proto,
                    const TTitleOf &titleOf)
{
    TFileArray out;
    // Entries follow the order of the "File" lines. A "Title" or "Length" line
    // goes to the entry of the "File" line with the same number when there is one
    // (some players write all file lines first), else to the last entry made.
    QHash<QString, qsizetype> byNumber;
    auto target = [&](QStringView key, qsizetype prefix) -> TFileItem * {
        if (out.isEmpty())
            return nullptr;
        const auto it = byNumber.constFind(key.sliced(prefix).trimmed().toString());
        return &out[it != byNumber.constEnd() ? *it : out.size() - 1];
    };
    for (const QString &raw : DecodeListLines(bytes)) {
        const QString line = raw.trimmed();
        const qsizetype eq = line.indexOf(u'=');
        const QStringView key = eq < 0 ? QStringView(line) : QStringView(line).first(eq);
        const QString value = eq < 0 ? QString() : line.sliced(eq + 1).trimmed();
        if (key.startsWith(u"File")) {
            if (value.isEmpty())
                continue; // names no file
            TFileItem e = NewListEntry(proto, ResolveListPath(listFile, value));
            e.Title = TitleOf(titleOf, e.Path);
            out.append(std::move(e));
            byNumber.insert(key.sliced(4).trimmed().toString(), out.size() - 1);
        } else if (key.startsWith(u"Title")) {
            if (TFileItem *e = target(key, 5))
                e->Title = value.left(kFileTitleMax);
        } else if (key.startsWith(u"Length")) {
            if (TFileItem *e = target(key, 6))
                e->Time = SecondsText(value);
        }
    }
    return out;
}

bool ReadForeignList(const TFileItem &listEntry, TFileArray &entries, QString *error)
{
    entries.clear();
    const QString &file = listEntry.Path;
    const QString ext = ExtensionOf(file).toLower();
    if (ext != u".m3u" && ext != u".pls")
        return true;
    if (!QFileInfo(file).isFile())
        return true;
    QByteArray bytes;
    if (!ReadWholeFile(file, &bytes, error))
        return false;
    entries = ext == u".m3u" ? ParseM3U(bytes, file, listEntry) : ParsePls(bytes, file, listEntry);
    return true;
}

// ---------------------------------------------------------------- adding files

bool AddFileToList(const TFileItem &entry, int mode, bool refreshLengths, bool applyFadeTypes,
                   const TPlayListEnv &env, TUserInteraction &ui, TFileArray &result, QString *error)
{
    const QString &path = entry.Path;
    const QString ext = ExtensionOf(path);
    const bool playerList = IsPlayerListExtension(ext) && GetPlayListVersion(path) == kPlayListVersion;
    const bool proList = ExtIs(ext, u".pro");
    const bool foreignList = ExtIs(ext, u".m3u") || ExtIs(ext, u".pls");

    auto withTitle = [](TFileItem e) {
        if (e.Title.isEmpty())
            e.Title = TitleFromFile(e.Path);
        return e;
    };

    bool ok = true;
    TFileArray out;
    if (playerList || proList || foreignList) {
        if (mode == almAsk) {
            const QString text = Translate(u"PlayListRead") + QStringLiteral("\r\n")
                                 + QDir::toNativeSeparators(path);
            mode = ui.Ask(text, TMessageKind::Question, mbYes | mbNo) == mrYes ? almExpand
                                                                              : almSingle;
        }
        if (mode == almExpand) {
            if (foreignList) {
                ok = ReadForeignList(entry, out, error);
            } else if (proList) {
                TProListRec list;
                ok = ReadProList(path, list, env.FadeTypes, error);
                out = std::move(list.Files);
            } else {
                TPlayListRec list;
                ok = ReadPlayList(path, list, env, error);
                out = std::move(list.Files);
            }
        } else {
            out = {withTitle(entry)};
        }
    } else if (IsTextFileName(path)) {
        TFileItem e = withTitle(entry);
        e.TxtFile = e.Path;
        e.Path.clear();
        out = {std::move(e)};
    } else {
        out = {withTitle(entry)};
    }

    // Every kind of file is finished alike: a plain audio file needs its length
    // and fade type as much as the entries of an expanded list.
    for (TFileItem &e : out) {
        if (refreshLengths)
            e.Time = PlayTimeSafe(e.Path);
        if (applyFadeTypes) {
            const QString type = e.FilePropType; // ApplyFadeType rewrites the field
            ApplyFadeType(env.FadeTypes, e, type, true);
        }
    }
    result = std::move(out);
    return ok;
}

bool SaveFileList(const QString &fileName, const TFileArray &entries, QString *error)
{
    const QString ext = ExtensionOf(fileName);
    if (ExtIs(ext, u".pro")) {
        TProListRec list;
        list.Files = entries;
        return WriteProList(fileName, list, error);
    }
    if (ExtIs(ext, u".m3u"))
        return WriteM3U(fileName, entries, error);
    if (error)
        *error = TranslateFormat(u"Не удается сохранить «%s»: список файлов сохраняется только в формате «.m3u» или «.pro»",
                                 {QDir::toNativeSeparators(fileName)});
    return false;
}

} // namespace spotrel
