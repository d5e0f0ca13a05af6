// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "playlists/mp3tags.h"

#include "foundations/atomicfile.h"
#include "foundations/textcodec.h"
#include "foundations/translation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <taglib/commentsframe.h>
#include <taglib/id3v1genres.h>
#include <taglib/id3v1tag.h>
#include <taglib/id3v2framefactory.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/tbytevectorstream.h>
#include <taglib/textidentificationframe.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace spotrel {

namespace {

// ------------------------------------------------------------ the DATA text

struct DataCode
{
    // Compared unit by unit with the first two characters of a token by CodeIs.
    char16_t code[2];
    // A pointer to member lets one table drive both writing in TagDataText and reading in
    // ApplyTagDataText.
    float TFileSettings::*field;
};

// In the order they are written; the auto-fade codes only with AutoFade on.
constexpr DataCode kSettingsCodes[] = {
    {{u'I', u'S'}, &TFileSettings::InStart},    {{u'I', u'L'}, &TFileSettings::InLength},
    {{u'I', u'V'}, &TFileSettings::InVolume},   {{u'O', u'S'}, &TFileSettings::OutStart},
    {{u'O', u'L'}, &TFileSettings::OutLength},  {{u'O', u'V'}, &TFileSettings::OutVolume},
    {{u'O', u'M'}, &TFileSettings::Mix},        {{u'S', u'L'}, &TFileSettings::StopLength},
    {{u'S', u'V'}, &TFileSettings::StopVolume}, {{u'S', u'M'}, &TFileSettings::StopMix},
};
// AutoFade itself is never stored. ApplyTagDataText turns it back on only when AFadeStart is
// nonzero, so an auto-fade whose start is 0 is read back as off.
constexpr DataCode kAutoFadeCodes[] = {
    {{u'A', u'S'}, &TFileSettings::AFadeStart},
    {{u'A', u'V'}, &TFileSettings::AFadeVolume},
    {{u'A', u'D'}, &TFileSettings::AFadeDelay},
};

// Tenths, cut toward zero. A value that is a whole number of tenths but held
// just below it in single precision (0.7f is 0.699999988) keeps its tenth:
// cutting it would store 0.6 s for a fade the user set to 0.7 s.
QString Token(const char16_t code[2], float value)
{
    // Multiplying in double keeps the single-precision value exactly before it is scaled.
    const double exact = double(value) * 10.0;
    const double nearest = std::round(exact);
    // For example, 0.7f gives exact 6.99999988 and nearest 7; the gap is about 1.2e-7, within 1e-6
    // × 6.99, so the result is 7. By contrast 0.75f gives 7.5, the gap to 8 is 0.5, so it is cut
    // to 7, and -0.25 is cut to -2.
    double tenths = std::abs(exact - nearest) <= 1e-6 * std::max(1.0, std::abs(exact))
                        ? nearest
                        : std::trunc(exact);
    // Only NaN fails a comparison with itself, and it is stored as 0.
    if (!(tenths == tenths))
        tenths = 0;
    // The value is clamped before the cast, because converting an out-of-range double to qint32 is
    // undefined; infinities land on the limits.
    tenths = std::clamp(tenths, double(std::numeric_limits<qint32>::min()),
                        double(std::numeric_limits<qint32>::max()));
    // For example, code "IS" with value 1.5 gives "IS15".
    return QString(QChar(code[0])) + QChar(code[1]) + QString::number(qint32(tenths));
}

// An integer as the tokens hold it; anything else counts as 0.
qint32 TokenNumber(QStringView text)
{
    bool ok = false;
    // toInt reads base 10 and rejects signs it cannot parse, stray characters and overflow. For
    // example, "1x" or "99999999999" give 0.
    const qint32 v = text.toInt(&ok);
    return ok ? v : 0;
}

bool CodeIs(QStringView piece, const char16_t code[2])
{
    // The piece must have at least two characters; ApplyTagDataText skips shorter ones before
    // calling this.
    return piece.at(0) == QChar(code[0]) && piece.at(1) == QChar(code[1]);
}

// ------------------------------------------------------------ text in tags

// Single-byte frames hold the Windows-1251 bytes; TagLib calls that encoding Latin-1,
// so each byte travels as the code point of the same value.
TagLib::String ToTagText(const QString &text)
{
    const QByteArray bytes = ToCp1251(text);
    // Latin-1 keeps each byte as the code point of the same value, so the Windows-1251 bytes reach
    // the frame unchanged.
    return TagLib::String(TagLib::ByteVector(bytes.constData(), uint(bytes.size())),
                          TagLib::String::Latin1);
}

QString FromTagText(const TagLib::String &text, TagLib::String::Type encoding)
{
    // A Latin-1 frame gives back its raw bytes, which are then decoded as Windows-1251. Frames in
    // any other encoding go through UTF-8.
    if (encoding == TagLib::String::Latin1) {
        const TagLib::ByteVector bytes = text.data(TagLib::String::Latin1);
        return FromCp1251(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    }
    const TagLib::ByteVector utf8 = text.data(TagLib::String::UTF8);
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

QString FrameText(const TagLib::ID3v2::Frame *frame)
{
    // Text and comment frames are decoded by their own declared encoding. Any other frame's
    // toString is taken as Unicode text, and a null frame gives an empty string.
    if (const auto *t = dynamic_cast<const TagLib::ID3v2::TextIdentificationFrame *>(frame))
        return FromTagText(t->toString(), t->textEncoding());
    if (const auto *c = dynamic_cast<const TagLib::ID3v2::CommentsFrame *>(frame))
        return FromTagText(c->text(), c->textEncoding());
    return frame ? FromTagText(frame->toString(), TagLib::String::UTF8) : QString();
}

// The comment frame the settings live in: empty description, language "eng"
// preferred over any other.
TagLib::ID3v2::CommentsFrame *SettingsComment(TagLib::ID3v2::Tag *tag)
{
    TagLib::ID3v2::CommentsFrame *any = nullptr;
    // Only comments with an empty description count. The first "eng" one is returned at once;
    // otherwise the first one in another language is returned.
    for (TagLib::ID3v2::Frame *f : tag->frameList("COMM")) {
        auto *c = dynamic_cast<TagLib::ID3v2::CommentsFrame *>(f);
        if (!c || !c->description().isEmpty())
            continue;
        if (c->language() == TagLib::ByteVector("eng", 3))
            return c;
        if (!any)
            any = c;
    }
    return any;
}

QString FirstFrameText(TagLib::ID3v2::Tag *tag, const char *id)
{
    const TagLib::ID3v2::FrameList frames = tag->frameList(id);
    // Only the first of several frames with the same id is read.
    return frames.isEmpty() ? QString() : FrameText(frames.front());
}

// The genre as TagLib reads it: ID3v1 numbers become their names.
QString GenreText(TagLib::ID3v2::Tag *tag)
{
    const TagLib::ID3v2::FrameList frames = tag->frameList("TCON");
    if (frames.isEmpty())
        return QString();
    const auto *t = dynamic_cast<const TagLib::ID3v2::TextIdentificationFrame *>(frames.front());
    if (!t)
        return FrameText(frames.front());
    QStringList parts;
    // Each field that parses as a whole number is looked up in the ID3v1 genre table; a field such
    // as "(17)" does not parse and stays as text. Empty names and repeats are dropped, so a number
    // whose table name equals a text field appears once.
    for (const TagLib::String &field : t->fieldList()) {
        bool number = false;
        const int n = QString::fromUtf8(field.toCString(true)).toInt(&number);
        QString text = number ? QString::fromUtf8(TagLib::ID3v1::genre(n).toCString(true))
                              : FromTagText(field, t->textEncoding());
        if (!text.isEmpty() && !parts.contains(text))
            parts.append(text);
    }
    return parts.join(u' ');
}

QString V1Text(const TagLib::String &text)
{
    // The ID3v1 fields are single-byte as well; TagLib hands them over as Latin-1.
    return FromTagText(text, TagLib::String::Latin1).trimmed();
}

void SetTextFrame(TagLib::ID3v2::Tag *tag, const char *id, const QString &text)
{
    // All old frames go first, so an empty value leaves no frame and repeated writes never pile up
    // duplicates.
    tag->removeFrames(id);
    if (text.isEmpty())
        return;
    // The frame is marked Latin-1 but carries Windows-1251 bytes; FromTagText reverses this on
    // reading.
    auto *frame = new TagLib::ID3v2::TextIdentificationFrame(TagLib::ByteVector(id, 4),
                                                            TagLib::String::Latin1);
    frame->setText(ToTagText(text));
    // The tag takes ownership of the new frame.
    tag->addFrame(frame);
}

// ------------------------------------------------------------ files

bool IsMp3Name(const QString &file)
{
    // Only the extension decides, in any case; for example, "a.MP3" passes.
    return file.endsWith(u".mp3", Qt::CaseInsensitive);
}

QString Native(const QString &file)
{
    return QDir::toNativeSeparators(file);
}

// Always returns false, so callers can return its result directly.
bool Fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

// A file opened for reading its tags only.
struct TagReader
{
    QByteArray name;
    std::unique_ptr<TagLib::MPEG::File> file;

    explicit TagReader(const QString &path)
    {
        if (!IsMp3Name(path) || !QFileInfo(path).isFile())
            return;
        name = QFile::encodeName(path);
        // false means the audio properties are not read, since only the tags are needed here.
        auto f = std::make_unique<TagLib::MPEG::File>(
            name.constData(), false, TagLib::AudioProperties::Fast);
        // If the file cannot be opened or parsed, file stays null and V2 and V1 give nullptr.
        // Every reader then treats the file as having no tags.
        if (f->isOpen() && f->isValid())
            file = std::move(f);
    }
    // Only a tag the file already has is returned; nothing is ever created.
    TagLib::ID3v2::Tag *V2() const { return file && file->hasID3v2Tag() ? file->ID3v2Tag() : nullptr; }
    TagLib::ID3v1::Tag *V1() const { return file && file->hasID3v1Tag() ? file->ID3v1Tag() : nullptr; }
};

// The tag library keeps a file held in memory in a vector with 32-bit sizes and
// signed 32-bit search offsets: a file of 2 GiB or more is refused rather than
// cut. No audio file the program handles comes near it (it is hours of audio).
constexpr qint64 kMaxTaggedFileSize = qint64(1) << 31;

// A file loaded whole, tagged in memory and then replaced at once, so that a
// failure at any point leaves the file on disk as it was. A symbolic link is
// followed: the file it names gets the tag and the link stays a link.
class TagEditor
{
public:
    // Open must succeed before V2 or Save is called, since both dereference m_file, which stays
    // null or invalid after a failed Open.
    bool Open(const QString &path, QString *error)
    {
        m_path = path;
        if (!IsMp3Name(path))
            return Fail(error, TranslateFormat(u"«%s» не является файлом MP3", {Native(path)}));
        const QFileInfo info(path);
        // A broken link has an empty canonical path and is refused just below.
        m_target = info.isSymLink() ? info.canonicalFilePath() : path;
        QFile f(m_target);
        if (!info.isFile() || m_target.isEmpty() || !f.open(QIODevice::ReadOnly))
            return Fail(error, TranslateFormat(u"Не удается открыть «%s»: %s", {Native(path), f.errorString()}));
        const qint64 size = f.size();
        // The limit is 2^31 = 2147483648, so a file of 2147483647 bytes is still accepted.
        if (size >= kMaxTaggedFileSize)
            return Fail(error, TranslateFormat(u"«%s» слишком велик для записи тега (%d байт; предел %d)",
                                               {Native(path), size, qint64(kMaxTaggedFileSize - 1)}));
        // Read straight into the vector the tag library works on: one copy of the file.
        TagLib::ByteVector bytes(uint(size), 0);
        // A zero-byte file reads nothing here and is then refused by the MPEG check.
        const qint64 got = size > 0 ? f.read(bytes.data(), size) : 0;
        if (got != size || f.error() != QFileDevice::NoError)
            return Fail(error, TranslateFormat(u"Не удается прочитать «%s»: %s", {Native(path), f.errorString()}));
        m_stream = std::make_unique<TagLib::ByteVectorStream>(bytes);
        m_file = std::make_unique<TagLib::MPEG::File>(
            m_stream.get(), TagLib::ID3v2::FrameFactory::instance(), false);
        // A tag written into something that is not MPEG audio would damage it.
        if (!m_file->isValid() || m_file->firstFrameOffset() < 0)
            return Fail(error, TranslateFormat(u"В «%s» нет звука MPEG", {Native(path)}));
        return true;
    }

    // With true, an empty tag is created when the file has none, so writers always get a tag to
    // fill.
    TagLib::ID3v2::Tag *V2() { return m_file->ID3v2Tag(true); }

    bool Save(bool stripV1, QString *error)
    {
        // The tag is written as ID3v2.3 into the memory stream only. StripNone leaves an ID3v1 tag
        // in place unless stripV1 asks for its removal.
        if (!m_file->save(TagLib::MPEG::File::ID3v2, TagLib::File::StripNone, TagLib::ID3v2::v3,
                          TagLib::File::DoNotDuplicate))
            return Fail(error, TranslateFormat(u"Не удается записать тег файла «%s»", {Native(m_path)}));
        // Only ClearTagInfo strips ID3v1. HasTagInfo and TagArtistTitle fall back to the ID3v1
        // artist even when an ID3v2 tag exists, so leaving it would keep the old artist visible.
        if (stripV1 && m_file->hasID3v1Tag() && !m_file->strip(TagLib::MPEG::File::ID3v1, true))
            return Fail(error, TranslateFormat(u"Не удается удалить тег ID3v1 файла «%s»", {Native(m_path)}));
        // After the save the stream's buffer holds the whole new file.
        const TagLib::ByteVector *data = m_stream->data();
        if (qint64(data->size()) >= kMaxTaggedFileSize)
            return Fail(error, TranslateFormat(u"«%s» с тегом стал бы слишком велик", {Native(m_path)}));
        // fromRawData does not copy. The buffer stays valid because m_stream lives until the
        // editor is destroyed, after the write.
        return WriteFileAtomic(m_target, QByteArray::fromRawData(data->data(), qsizetype(data->size())),
                               error);
    }

private:
    QString m_path;   // as the caller named it, for the messages
    QString m_target; // the file itself, a link followed
    // Declared before m_file, so it is destroyed after m_file, which reads from it.
    std::unique_ptr<TagLib::ByteVectorStream> m_stream;
    std::unique_ptr<TagLib::MPEG::File> m_file;
};

QString DataFrameText(TagLib::ID3v2::Tag *tag, bool marks)
{
    // Marks live in the TCOP frame and settings in the program's comment.
    if (marks)
        return FirstFrameText(tag, "TCOP");
    const TagLib::ID3v2::CommentsFrame *c = SettingsComment(tag);
    return c ? FromTagText(c->text(), c->textEncoding()) : QString();
}

bool StoreDataText(const QString &file, const QString &text, bool marks, QString *error)
{
    TagEditor editor;
    if (!editor.Open(file, error))
        return false;
    TagLib::ID3v2::Tag *tag = editor.V2();
    if (marks) {
        SetTextFrame(tag, "TCOP", text);
    } else {
        // Only the program's own comment is replaced; comments with a description
        // or in another language belong to other programs.
        while (TagLib::ID3v2::CommentsFrame *c = SettingsComment(tag)) {
            if (c->language() != TagLib::ByteVector("eng", 3))
                break;
            tag->removeFrame(c);
        }
        if (!text.isEmpty()) {
            // The tag takes ownership of the new comment.
            auto *c = new TagLib::ID3v2::CommentsFrame(TagLib::String::Latin1);
            c->setLanguage(TagLib::ByteVector("eng", 3));
            c->setDescription(TagLib::String());
            c->setText(ToTagText(text));
            tag->addFrame(c);
        }
    }
    // Settings writes keep any ID3v1 tag.
    return editor.Save(false, error);
}

} // namespace

// For example, Volume 80 and InLength 1.5 give "DATA TV800 IL15". Volume 100 and zero fields are
// omitted. An item with nothing to store still gives "DATA", because the trailing blank is
// trimmed.
QString TagDataText(const TFileItem &item, bool marks)
{
    QString text = QStringLiteral("DATA ");
    auto add = [&text](const char16_t code[2], float value) {
        text += Token(code, value) + u' ';
    };
    if (marks) {
        if (item.Intro != 0)
            add(u"IT", item.Intro);
        if (item.Outro != 0)
            add(u"OT", item.Outro);
    } else {
        const TFileSettings &s = item.Settings;
        if (s.Volume != 100)
            add(u"TV", s.Volume);
        for (const DataCode &c : kSettingsCodes)
            if (s.*c.field != 0)
                add(c.code, s.*c.field);
        if (s.AutoFade)
            for (const DataCode &c : kAutoFadeCodes)
                if (s.*c.field != 0)
                    add(c.code, s.*c.field);
    }
    return text.trimmed();
}

bool ApplyTagDataText(QStringView text, TFileItem &item, bool marks)
{
    const QList<QStringView> pieces = text.split(u' ');
    // The first piece must be exactly "DATA"; otherwise the item is left untouched.
    if (pieces.isEmpty() || pieces.front() != u"DATA")
        return false;
    TFileSettings &s = item.Settings;
    if (marks) {
        item.Intro = 0;
        item.Outro = 0;
    } else {
        // Resetting first makes every absent code 0 and Volume 100, which matches what TagDataText
        // omits.
        s = TFileSettings();
        s.Volume = 100;
        s.UseFileSettings = true;
    }
    for (QStringView piece : pieces) {
        // Splitting on single blanks yields empty pieces for double blanks. These, like pieces of
        // one or two characters, carry no number and are skipped.
        if (piece.size() <= 2 || piece == u"DATA")
            continue;
        // For example, "IL15" gives 15 / 10.0 = 1.5.
        const float value = float(TokenNumber(piece.sliced(2)) / 10.0);
        if (marks) {
            if (CodeIs(piece, u"IT"))
                item.Intro = value;
            else if (CodeIs(piece, u"OT"))
                item.Outro = value;
            continue;
        }
        if (CodeIs(piece, u"TV")) {
            s.Volume = value;
            continue;
        }
        // Both tables are scanned. An unknown code is ignored, and when a code repeats the last
        // occurrence wins.
        for (const auto *table : {std::begin(kSettingsCodes), std::begin(kAutoFadeCodes)}) {
            const DataCode *end = table == std::begin(kSettingsCodes) ? std::end(kSettingsCodes)
                                                                      : std::end(kAutoFadeCodes);
            for (const DataCode *c = table; c != end; ++c)
                if (CodeIs(piece, c->code))
                    s.*c->field = value;
        }
    }
    if (!marks)
        s.AutoFade = s.AFadeStart != 0;
    return true;
}

bool ReadTagSettings(const QString &file, TFileItem &item, bool marks)
{
    const TagReader reader(file);
    TagLib::ID3v2::Tag *tag = reader.V2();
    // With no ID3v2 tag, or text that does not start with "DATA", the result is false and the item
    // keeps its values.
    return tag && ApplyTagDataText(DataFrameText(tag, marks), item, marks);
}

bool WriteTagSettings(const QString &file, const TFileItem &item, bool marks, QString *error)
{
    return StoreDataText(file, TagDataText(item, marks), marks, error);
}

bool ClearTagSettings(const QString &file, bool marks, QString *error)
{
    return StoreDataText(file, QString(), marks, error);
}

bool HasTagSettings(const QString &file, bool marks)
{
    const TagReader reader(file);
    TagLib::ID3v2::Tag *tag = reader.V2();
    // Any "DATA" anywhere in the frame counts here, a looser test than the one ApplyTagDataText
    // applies.
    return tag && DataFrameText(tag, marks).contains(u"DATA");
}

// The item's five fields are always overwritten, with missing values becoming empty and each value
// cut to kFileTagTextMax. ID3v1 is used only when the file has no ID3v2 tag at all.
bool ReadTagInfo(const QString &file, TFileItem &item)
{
    const TagReader reader(file);
    if (!reader.file)
        return false;
    QString texts[5];
    if (TagLib::ID3v2::Tag *tag = reader.V2()) {
        texts[0] = FirstFrameText(tag, "TIT2");
        texts[1] = FirstFrameText(tag, "TPE1");
        texts[2] = FirstFrameText(tag, "TALB");
        // TagLib reads an ID3v2.3 year into the ID3v2.4 frame.
        texts[3] = FirstFrameText(tag, "TDRC");
        if (texts[3].isEmpty())
            texts[3] = FirstFrameText(tag, "TYER");
        texts[4] = GenreText(tag);
    } else if (TagLib::ID3v1::Tag *v1 = reader.V1()) {
        texts[0] = V1Text(v1->title());
        texts[1] = V1Text(v1->artist());
        texts[2] = V1Text(v1->album());
        // A year of 0 stands for no year.
        texts[3] = v1->year() ? QString::number(v1->year()) : QString();
        texts[4] = V1Text(v1->genre());
    }
    QString *fields[5] = {&item.Song, &item.Artist, &item.Album, &item.Year, &item.Style};
    for (int i = 0; i < 5; ++i)
        *fields[i] = texts[i].left(kFileTagTextMax);
    return true;
}

bool WriteTagInfo(const QString &file, const TFileItem &item, QString *error)
{
    TagEditor editor;
    if (!editor.Open(file, error))
        return false;
    TagLib::ID3v2::Tag *tag = editor.V2();
    SetTextFrame(tag, "TIT2", item.Song.trimmed());
    SetTextFrame(tag, "TPE1", item.Artist.trimmed());
    SetTextFrame(tag, "TALB", item.Album.trimmed());
    // ReadTagInfo prefers TDRC, so a leftover one would hide the year written to TYER.
    tag->removeFrames("TDRC");
    SetTextFrame(tag, "TYER", item.Year.trimmed());
    SetTextFrame(tag, "TCON", item.Style.trimmed());
    // Info writes keep any ID3v1 tag.
    return editor.Save(false, error);
}

bool ClearTagInfo(const QString &file, QString *error)
{
    TagEditor editor;
    if (!editor.Open(file, error))
        return false;
    TagLib::ID3v2::Tag *tag = editor.V2();
    for (const char *id : {"TIT2", "TPE1", "TALB", "TDRC", "TYER", "TCON"})
        tag->removeFrames(id);
    return editor.Save(true, error);
}

bool HasTagInfo(const QString &file)
{
    // Only the artist decides whether info is present; ID3v1 is checked even when an ID3v2 tag
    // exists without an artist.
    const TagReader reader(file);
    if (TagLib::ID3v2::Tag *tag = reader.V2())
        if (!FirstFrameText(tag, "TPE1").isEmpty())
            return true;
    if (TagLib::ID3v1::Tag *v1 = reader.V1())
        return !V1Text(v1->artist()).isEmpty();
    return false;
}

// The result has the form "Artist - Title". The title may be empty, which gives "Artist - ", and
// an empty ID3v2 artist falls back to ID3v1.
QString TagArtistTitle(const QString &file)
{
    const TagReader reader(file);
    if (TagLib::ID3v2::Tag *tag = reader.V2()) {
        const QString artist = FirstFrameText(tag, "TPE1");
        if (!artist.isEmpty())
            return artist + QStringLiteral(" - ") + FirstFrameText(tag, "TIT2");
    }
    if (TagLib::ID3v1::Tag *v1 = reader.V1()) {
        const QString artist = V1Text(v1->artist());
        if (!artist.isEmpty())
            return artist + QStringLiteral(" - ") + V1Text(v1->title());
    }
    return QString();
}

} // namespace spotrel
