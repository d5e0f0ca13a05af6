// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "export/exportformat.h"

#include "export/xmlparser.h"
#include "foundations/foldernames.h"
#include "foundations/atomicfile.h"
#include "foundations/linefile.h"
#include "foundations/formatpattern.h"
#include "foundations/settingsstore.h"
#include "foundations/storedpath.h"
#include "foundations/textcodec.h"
#include "foundations/translation.h"
#include "foundations/valueformat.h"
#include "playlists/fadetypes.h"
#include "playlists/fileitem.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

namespace spotrel {

namespace {

QString Native(const QString &p)
{
    return QDir::toNativeSeparators(p);
}

// Everything a "field" may draw on while one list is written.
struct FieldSource
{
    const TPlayListRec *List = nullptr;
    const TFileItem *File = nullptr;
    const TEntryAiring *Airing = nullptr; // the entry's planned airing, when it is one
    TEntryTimes Times;
    int ListIndex = 0;
    int FileIndex = 0;
    QString TargetFile;
};

QString FormatDate(const QString &pattern, double value)
{
    return FormatDateTimePattern(pattern, value, TDateNames::System);
}

QString FormatNumber(const QString &pattern, double value)
{
    return pattern.isEmpty() ? FloatToText(value) : FormatFloatPattern(pattern, value, QLatin1Char(','));
}

QString FolderOf(const QString &path)
{
    // Both separator kinds are searched, so mixed paths split at the last one of either; the
    // folder keeps its trailing separator, and a path with none gives an empty folder.
    const qsizetype cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return cut < 0 ? QString() : path.left(cut + 1);
}

QString NameOf(const QString &path)
{
    const qsizetype cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    // With no separator, cut is -1 and mid(0) returns the whole path as the name.
    return path.mid(cut + 1);
}

// Keeps values from breaking the syntax of the file they go into: a title with
// "<" or "&" must not end an XSPF element, nor a ";" split a CSV row.
QString Escaped(const QString &value, QStringView how)
{
    // "&" is replaced first so the "&" of the entities added afterwards is not escaped again;
    // "a<b" becomes "a&lt;b", not "a&amp;lt;b".
    if (how.compare(u"xml", Qt::CaseInsensitive) == 0) {
        QString s = value;
        s.replace(u'&', QStringLiteral("&amp;"));
        s.replace(u'<', QStringLiteral("&lt;"));
        s.replace(u'>', QStringLiteral("&gt;"));
        s.replace(u'"', QStringLiteral("&quot;"));
        s.replace(u'\'', QStringLiteral("&apos;"));
        return s;
    }
    // A CSV value is quoted only when it holds ";", a quote or a line break; inner quotes are
    // doubled, so a"b becomes "a""b".
    if (how.compare(u"csv", Qt::CaseInsensitive) == 0) {
        if (!value.contains(u';') && !value.contains(u'"') && !value.contains(u'\n') && !value.contains(u'\r'))
            return value;
        QString s = value;
        s.replace(u'"', QStringLiteral("\"\""));
        return u'"' + s + u'"';
    }
    // Backslashes become slashes and everything except "/" and ":" is percent-encoded, so "C:\My
    // Music\a.mp3" becomes "C:/My%20Music/a.mp3".
    if (how.compare(u"uri", Qt::CaseInsensitive) == 0) {
        QString s = value;
        s.replace(u'\\', u'/');
        return QString::fromLatin1(QUrl::toPercentEncoding(s, "/:"));
    }
    // Any other escape name leaves the value as it is.
    return value;
}

QString FieldValue(const IXMLNode &field, const FieldSource &src)
{
    const TXMLAttributeList &a = field.Attributes;
    const QString id = a.Value(u"id");
    const QString format = a.Value(u"format");
    // Times are kept in days, so "timechange", given in seconds, is divided by 86400:
    // timechange="3600" adds 1/24 of a day to every time this field prints. A missing or
    // unreadable value counts as 0.
    const double tc = TextToFloat(a.Value(u"timechange", QStringLiteral("0"))).value_or(0) / 86400.0;
    const qint64 increment = TextToInteger(a.Value(u"increment")).value_or(0); // bounded by CheckExportTemplate
    // Field ids match without regard to case, so id="filename" works like "FileName".
    const auto is = [&](const char16_t *name) { return id.compare(QStringView(name), Qt::CaseInsensitive) == 0; };

    QString value;
    const TPlayListRec *l = src.List;
    const TFileItem *f = src.File;
    // List ids are tried first and file ids after; an id that matches neither, or a file id in a
    // source without a file, leaves the value empty.
    if (l) {
        if (is(u"ListDescription"))
            value = l->Description;
        else if (is(u"ListStartTime"))
            value = FormatDate(format, l->StartDate + l->StartTime + tc);
        else if (is(u"ListStopTime"))
            value = l->UseStopTime ? FormatDate(format, l->StopDate + l->StopTime + tc)
                                   : FormatDate(format, l->StartDate + l->StartTime + l->FilesTime + tc);
        else if (is(u"ListTime"))
            value = FormatDate(format, l->FilesTime + tc);
        else if (is(u"ListTimeSec"))
            value = FormatNumber(format, (l->FilesTime + tc) * 86400.0);
        else if (is(u"ListFilesCount"))
            value = QString::number(l->FilesCount);
        else if (is(u"ListFixedStart"))
            value = l->StartMode == 2 ? QStringLiteral("True") : QStringLiteral("False");
        else if (is(u"ListIndex"))
            value = QString::number(increment + src.ListIndex);
    }
    // File is set only for the per-entry sources built in ExportPlayList's entry loop, so these
    // ids print nothing in a header, bottom, mark or file name.
    if (f) {
        if (is(u"FileName"))
            value = NameOf(f->Path);
        else if (is(u"FileNameNoExt")) {
            const QString name = NameOf(f->Path);
            // The last dot is cut, so "a.b.mp3" gives "a.b"; a name without a dot is kept whole.
            const qsizetype dot = name.lastIndexOf(u'.');
            value = dot < 0 ? name : name.left(dot);
        } else if (is(u"FileFolder"))
            value = FolderOf(f->Path);
        else if (is(u"FileRelativeFolder")) {
            // The path goes from the target file's folder to the entry's folder; an entry in the
            // target's own folder yields an empty path, which is printed as "\".
            const QString rel = MakeRelativePath(FolderOf(src.TargetFile), FolderOf(f->Path));
            value = rel.isEmpty() ? QStringLiteral("\\") : WithTrailingSeparator(rel);
        } else if (is(u"FileTime"))
            value = FormatDate(format, f->Time + tc);
        else if (is(u"FileTimeSec"))
            value = FormatNumber(format, (f->Time + tc) * 86400.0);
        else if (is(u"FileStartTime"))
            value = FormatDate(format, src.Times.Start + tc);
        else if (is(u"FileStopTime"))
            value = FormatDate(format, src.Times.Stop + tc);
        else if (is(u"FileIntro"))
            value = FormatDate(format, double(f->Intro) / 86400.0 + tc);
        else if (is(u"FileOutro"))
            value = FormatDate(format, double(f->Outro) / 86400.0 + tc);
        else if (is(u"FileIntroSec"))
            value = FormatNumber(format, tc * 86400.0 + double(f->Intro));
        else if (is(u"FileOutroSec"))
            value = FormatNumber(format, tc * 86400.0 + double(f->Outro));
        else if (is(u"FileTitle"))
            value = f->Title;
        else if (is(u"FileCDLabel"))
            value = f->CDLabel;
        else if (is(u"FileArtist"))
            value = f->Artist;
        else if (is(u"FileAlbum"))
            value = f->Album;
        else if (is(u"FileSong"))
            value = f->Song;
        else if (is(u"FileIndex"))
            value = QString::number(increment + src.FileIndex);
        else if (src.Airing && is(u"AiringId"))
            value = src.Airing->AiringId;
        else if (src.Airing && is(u"CardNumber"))
            value = src.Airing->CardNumber;
        else if (src.Airing && is(u"ClientName"))
            value = src.Airing->ClientName;
        else if (src.Airing && is(u"CardDescription"))
            value = src.Airing->CardDescription;
    }
    // A field that only some entries have (an airing id) may stand on a line or
    // in an element of its own: "skipempty" drops the whole field, its before
    // and after texts included, where the value is empty.
    if (value.isEmpty() && a.Value(u"skipempty").compare(u"Y", Qt::CaseInsensitive) == 0)
        return {};

    // Escaping covers only the value: strbefore and strafter are template text and are added after
    // it, unescaped.
    if (const TXMLAttribute *escape = a.Find(u"escape"))
        value = Escaped(value, escape->Value);
    // Steps run in a fixed order: escaping, then the before and after texts, then width, backwidth
    // and case. Widths therefore count those texts, and case changes them too.
    QString text = DecodeExportEscapes(a.Value(u"strbefore")) + value + DecodeExportEscapes(a.Value(u"strafter"));
    // A width pads on the right or cuts off the end: with width="5", "abcdefg" becomes "abcde" and
    // "ab" becomes "ab   ". A negative or unreadable width is ignored.
    if (const auto width = TextToInteger(a.Value(u"width")); width && *width >= 0)
        text = text.size() > *width ? text.left(*width) : text.leftJustified(int(*width), u' ');
    // A backwidth keeps the last characters of a longer text ("abcdefg" with 5 gives "cdefg") but
    // still pads a shorter one on the right. It applies after width when both are given.
    if (const auto back = TextToInteger(a.Value(u"backwidth")); back && *back >= 0)
        text = text.size() > *back ? text.right(*back) : text.leftJustified(int(*back), u' ');
    const QString caseMode = a.Value(u"case");
    if (caseMode.compare(u"upper", Qt::CaseInsensitive) == 0)
        text = text.toUpper();
    else if (caseMode.compare(u"lower", Qt::CaseInsensitive) == 0)
        text = text.toLower();
    return text;
}

// Only the element's direct children are read, in order; unknown child names add nothing, and a
// null element gives an empty text. CheckExportTemplate checks fields at this same depth.
QString Content(const IXMLNode *element, const FieldSource &src)
{
    QString out;
    if (!element)
        return out;
    for (const auto &child : element->Children) {
        const QString &n = child->Name;
        if (n == u"br")
            out += QStringLiteral("\r\n");
        else if (n == u"tab")
            out += u'\t';
        else if (n == u"gt")
            out += u'>';
        else if (n == u"lt")
            out += u'<';
        else if (n == u"str")
            out += DecodeExportEscapes(child->Attributes.Value(u"value"));
        else if (n == u"field")
            out += FieldValue(*child, src);
    }
    return out;
}

// A text that ends in one line break loses it; the rest becomes lines.
QStringList TextLines(QString text)
{
    // For example, "a\r\nb\r\n" gives "a" and "b", and an empty text gives one empty line.
    if (text.endsWith(QStringLiteral("\r\n")))
        text.chop(2);
    return text.split(QStringLiteral("\r\n"));
}

} // namespace

QString DecodeExportEscapes(const QString &value)
{
    static const QRegularExpression escape(QStringLiteral("(?i)(\\\\u|\\\\c)[\\da-f][\\da-f][\\da-f][\\da-f]"));
    // Text without a backslash cannot hold an escape and is returned at once.
    if (!value.contains(u'\\'))
        return value;
    QString out;
    qsizetype last = 0;
    auto it = escape.globalMatch(value);
    while (it.hasNext()) {
        const auto m = it.next();
        out += QStringView(value).sliced(last, m.capturedStart() - last);
        const uint code = m.captured(0).mid(2).toUInt(nullptr, 16);
        // The second character of the prefix, "u" or "c" in either case, picks the decoding.
        if (m.captured(1).at(1).toLower() == u'u') {
            // Four hex digits reach at most 0xFFFF, so the code is always one UCS-4 unit.
            out += QString::fromUcs4(reinterpret_cast<const char32_t *>(&code), 1);
        } else {
            // A code of the Windows-1251 page; only its low byte names a character.
            const char byte = char(code & 0xFF);
            out += FromCp1251(QByteArrayView(&byte, 1));
        }
        // The text between matches and after the last one is copied unchanged.
        last = m.capturedEnd();
    }
    out += QStringView(value).sliced(last);
    return out;
}

// Entries follow one another from StartTime, without StartDate. For example, StartTime 0.5 with
// lengths 0.01 and 0.02 gives [0.5, 0.51] and [0.51, 0.53], FilesTime 0.03 and StopTime 0.53. The
// entries themselves are changed, since their fade types are applied first.
QList<TEntryTimes> ComputeListTimes(TPlayListRec &record, const TFileArray &fadeTypes)
{
    QList<TEntryTimes> times;
    double t = record.StartTime;
    double total = 0;
    for (TFileItem &item : record.Files) {
        ApplyFadeType(fadeTypes, item, item.FilePropType, false);
        const double length = EffectiveLength(item);
        times.append({t, t + length});
        t += length;
        total += length;
    }
    record.FilesTime = total;
    record.StopTime = record.StartTime + total;
    return times;
}

// Only the first problem found is returned. Values that cannot be read as integers pass here and
// are ignored later by FieldValue.
QString CheckExportTemplate(const IXMLNode &root)
{
    // Content is built from the direct children of the root's elements only.
    for (const auto &element : root.Children) {
        for (const IXMLNode *field : element->ChildrenNamed(u"field")) {
            const TXMLAttributeList &a = field->Attributes;
            for (const QStringView name : {QStringView(u"width"), QStringView(u"backwidth")}) {
                if (const auto width = TextToInteger(a.Value(name)); width && *width > kExportFieldWidthMax)
                    return TranslateFormat(u"поле «%s» в «%s» задает %s %d, больше допустимых %d",
                                           {a.Value(u"id"), element->Name, name.toString(), *width, kExportFieldWidthMax});
            }
            if (const auto increment = TextToInteger(a.Value(u"increment"));
                increment && (*increment > kExportIncrementMax || *increment < -kExportIncrementMax))
                return TranslateFormat(u"поле «%s» в «%s» задает increment %d, а допускается не больше %d в любую сторону",
                                       {a.Value(u"id"), element->Name, *increment, kExportIncrementMax});
        }
    }
    return {};
}

TExportFormats LoadExportFormats(const QString &folder, QStringList *problems)
{
    TExportFormats formats;
    // The names are listed with problems passed through, so a folder that cannot be read is
    // reported the same way as a bad template.
    const QStringList names = FilesMatchingIgnoringCase(folder, {QStringLiteral("export*.xml")}, problems);
    for (const QString &name : names) {
        const QString path = QDir(folder).filePath(name);
        TXMLParser xml;
        if (!xml.LoadFromFile(path) && problems)
            problems->append(QStringLiteral("«%1»: %2").arg(Native(path), xml.ErrorText().section(u'\r', 0, 0)));
        const IXMLNode *root = xml.Root();
        if (!root || root->Name.compare(u"export", Qt::CaseInsensitive) != 0)
            continue;
        // A template over the limits is reported and left out of the list, so it can never be
        // chosen.
        if (const QString problem = CheckExportTemplate(*root); !problem.isEmpty()) {
            if (problems)
                problems->append(QStringLiteral("«%1»: %2").arg(Native(path), problem));
            continue;
        }
        TExportFormat f;
        f.TemplateFile = path;
        f.Caption = root->Attributes.Value(u"info");
        // A filename element without "info" is offered as "Default". The variants keep document
        // order, which ExportPlayList's nameVariant index also uses.
        for (const IXMLNode *n : root->ChildrenNamed(u"filename", Qt::CaseInsensitive))
            f.NameVariants.append(n->Attributes.Value(u"info", QStringLiteral("Default")));
        // A template without a filename element could not name a target, so it is dropped without
        // a problem being reported.
        if (!f.NameVariants.isEmpty())
            formats.append(f);
    }
    return formats;
}

namespace {

// Reads a template for one export. A template that cannot be read whole is never
// applied: what it yields up to the error would replace the target with a part of
// the text (a stray ">" once turned a log into an empty file).
const IXMLNode *ReadTemplate(const TExportFormat &format, TXMLParser &xml, QString *error)
{
    // The lambda fills the error only when one was asked for, and returns null, so each check
    // below can return through it directly.
    const auto fail = [&](const QString &why) -> const IXMLNode * {
        if (error)
            *error = TranslateFormat(u"Шаблон экспорта «%s» нельзя использовать: %s", {Native(format.TemplateFile), why});
        return nullptr;
    };
    // A missing file is caught before parsing, so its message says that the file is missing rather
    // than giving a parser error.
    if (!QFileInfo(format.TemplateFile).isFile())
        return fail(Translate(u"файл не существует"));
    if (!xml.LoadFromFile(format.TemplateFile))
        return fail(xml.ErrorText().section(u'\r', 0, 0));
    const IXMLNode *root = xml.Root();
    if (!root || root->Name.compare(u"export", Qt::CaseInsensitive) != 0)
        return fail(Translate(u"его корневой элемент не «export»"));
    if (const QString problem = CheckExportTemplate(*root); !problem.isEmpty())
        return fail(problem);
    return root;
}

bool IsPlayerType(const QString &type)
{
    return type.compare(kPlayerType, Qt::CaseInsensitive) == 0 || type.compare(kPlayerDemoType, Qt::CaseInsensitive) == 0;
}

} // namespace

bool ReplacesWholeTarget(const TExportFormat &format)
{
    // The template is parsed again on each call, and its reasons for failure are not kept.
    TXMLParser xml;
    const IXMLNode *root = ReadTemplate(format, xml, nullptr);
    return root && IsPlayerType(root->Attributes.Value(u"type"));
}

QString ExportPlayList(const TPlayListRec &original, const TPlayListEnv &env, const TExportFormat &format,
                       const QString &targetFolder,
                       int nameVariant, bool nameOnly, bool firstTime, int listIndex, QString *error, QString *skipped,
                       const TEntryAirings &airings)
{
    // The record is copied because ComputeListTimes and the demo branch change it, while the
    // caller's record must stay as it was.
    TPlayListRec record = original;
    const QList<TEntryTimes> times = ComputeListTimes(record, env.FadeTypes);

    TXMLParser xml;
    const IXMLNode *root = ReadTemplate(format, xml, error);
    if (!root)
        return {};

    FieldSource listSource;
    listSource.List = &record;
    listSource.ListIndex = listIndex;

    const QString type = root->Attributes.Value(u"type");
    const auto variants = root->ChildrenNamed(u"filename", Qt::CaseInsensitive);
    // Checked before the name is built, since variants is indexed with the caller's number.
    if (nameVariant < 0 || size_t(nameVariant) >= variants.size()) {
        if (error)
            *error = TranslateFormat(u"В шаблоне экспорта «%s» нет варианта имени файла %d",
                                     {Native(format.TemplateFile), nameVariant});
        return {};
    }
    const IXMLNode *nameElement = variants[size_t(nameVariant)];
    // The name is built from the list-only source, so entry and airing fields in it come out
    // empty.
    const QString relativeName = Content(nameElement, listSource);
    // The name comes from list data (descriptions, dates): it must stay inside the
    // target folder and be one line ("<br/>" or a tab would make a name no one can type).
    static const QRegularExpression separators(QStringLiteral("[\\\\/]"));
    static const QRegularExpression controls(QStringLiteral("[\\x00-\\x1f\\x7f]"));
    // Control characters are shown as spaces in the message, so the error itself stays on one
    // line.
    if (relativeName.contains(controls)) {
        if (error)
            *error = TranslateFormat(u"«%s»: имя файла «%s» содержит перевод строки или другой управляющий символ",
                                     {Native(format.TemplateFile), QString(relativeName).replace(controls, QStringLiteral(" "))});
        return {};
    }
    // The name is refused if it is empty, has a ".." component, starts at a root, or has a drive
    // letter: "out/../x.txt" splits into "out", ".." and "x.txt" and is refused.
    if (relativeName.isEmpty() || relativeName.split(separators).contains(QStringLiteral(".."))
        || relativeName.startsWith(u'/') || relativeName.startsWith(u'\\')
        || (relativeName.size() > 1 && relativeName.at(1) == u':')) {
        if (error)
            *error = TranslateFormat(u"«%s»: имя файла «%s» выводит за пределы папки экспорта",
                                     {Native(format.TemplateFile), relativeName});
        return {};
    }
    QString target = WithTrailingSeparator(targetFolder) + ToNativePath(relativeName);
    // autocreate defaults to "Y"; with anything else, the template only adds to a file that
    // already exists.
    const bool autoCreate = nameElement->Attributes.Value(u"autocreate", QStringLiteral("Y")).compare(u"Y", Qt::CaseInsensitive) == 0;

    QString marker;
    bool autoDelete = false;
    // With a mark, lists go after the first line equal to the mark's text; with autodelete="Y",
    // that line is removed and the lists take its place.
    if (const IXMLNode *mark = root->FindChild(u"mark")) {
        marker = Content(mark, listSource);
        autoDelete = mark->Attributes.Value(u"autodelete", QStringLiteral("N")).compare(u"Y", Qt::CaseInsensitive) == 0;
    }

    const bool playerDemo = type.compare(kPlayerDemoType, Qt::CaseInsensitive) == 0;
    // The player's types write the whole list in the player's own format under the list type's
    // extension, and ignore the mark, header and entry elements.
    if (IsPlayerType(type)) {
        target += ListTypeExt(record.ListType);
        if (!nameOnly) {
            if (playerDemo) {
                // The demo type writes the list with its start date and day cleared.
                record.StartDate = 0;
                record.StartDay = 0;
            }
            QString writeError;
            if (!WritePlayList(target, record, env.TimeTableRoot, &writeError)) {
                if (error)
                    *error = writeError;
                return {};
            }
        }
        return target;
    }

    const bool exists = QFileInfo(target).isFile();
    // A missing target is reported through skipped, not error, so the run goes on with the next
    // list.
    if ((!marker.isEmpty() || !autoCreate) && !exists) {
        if (skipped)
            *skipped = TranslateFormat(u"«%s» не существует, а шаблон экспорта «%s» только дописывает существующий файл",
                                       {Native(target), Native(format.TemplateFile)});
        return {};
    }
    if (nameOnly)
        return target;

    QString loaded;
    // The existing text is dropped only for a target's first list in a run when there is no mark:
    // that list rewrites the file. With a mark, the file is always read, since the mark line must
    // be found.
    if (exists && !(marker.isEmpty() && firstTime)) {
        TSPStringList lines;
        if (!lines.LoadFromFile(target, error))
            return {};
        loaded = JoinLinesCrLf(lines);
    }
    const QString header = Content(root->FindChild(u"file_header"), listSource);
    const QString bottom = Content(root->FindChild(u"file_bottom"), listSource);
    // The header and bottom are taken off the loaded text so they appear only once, around all
    // lists collected so far. The bottom must be followed by one line break to match.
    if (!header.isEmpty() && loaded.startsWith(header))
        loaded.remove(0, header.size());
    if (!bottom.isEmpty() && loaded.endsWith(bottom + QStringLiteral("\r\n")))
        loaded.chop(bottom.size() + 2);
    // An empty text gives no lines, rather than one empty line.
    QStringList lines = loaded.isEmpty() ? QStringList() : SplitLines(loaded);

    // Without a mark, lists are added after the existing lines.
    qsizetype at = lines.size();
    if (!marker.isEmpty()) {
        qsizetype found = -1;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (lines.at(i).compare(marker, Qt::CaseInsensitive) == 0) {
                found = i;
                break;
            }
        }
        if (found < 0) {
            if (skipped)
                *skipped = TranslateFormat(u"В «%s» нет строки «%s» (метки шаблона экспорта «%s»)",
                                           {Native(target), marker, Native(format.TemplateFile)});
            return {};
        }
        if (autoDelete) {
            lines.removeAt(found);
            at = found;
        } else {
            at = found + 1;
        }
    }
    // Each insertion moves "at" forward, so the header, the entries and the bottom stay in this
    // order, all at the chosen place.
    const auto insert = [&](const QString &text) {
        for (const QString &line : TextLines(text))
            lines.insert(at++, line);
    };
    if (const IXMLNode *h = root->FindChild(u"header"))
        insert(Content(h, listSource));
    if (const IXMLNode *fileElement = root->FindChild(u"file")) {
        for (qsizetype i = 0; i < record.Files.size(); ++i) {
            FieldSource src = listSource;
            src.File = &record.Files.at(i);
            // airings may be shorter than the entry list or empty; entries past its end get no
            // airing, and their airing fields print nothing.
            if (i < airings.size())
                src.Airing = &airings.at(i);
            src.Times = times.at(i);
            src.FileIndex = int(i);
            // The target is needed here so FileRelativeFolder can be worked out from it.
            src.TargetFile = target;
            insert(Content(fileElement, src));
        }
    }
    if (const IXMLNode *b = root->FindChild(u"bottom"))
        insert(Content(b, listSource));

    const QString text = header + JoinLinesCrLf(lines) + bottom;
    // The relative name may contain subfolders, so the folder is created before writing.
    if (!QDir().mkpath(QFileInfo(target).absolutePath())) {
        if (error)
            *error = TranslateFormat(u"Не удается создать папку для «%s»", {Native(target)});
        return {};
    }
    QByteArray bytes;
    // Encoding and writing each report their own error through error; if either fails, nothing is
    // returned as written.
    if (!EncodeForFile(target, text, &bytes, error) || !WriteFileAtomic(target, bytes, error))
        return {};
    return target;
}

} // namespace spotrel
