// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "foundations/textcodec.h"
#include "foundations/translation.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

using namespace spotrel;
using namespace Qt::Literals::StringLiterals;

namespace {

// Creates the parent folder first because some files go into a subfolder such as Lang/. Lines are
// joined with CRLF and encoded as CP1251 before writing. An ASSERT failure here returns only from
// this helper, not from the calling test.
void writeCp1251(const QString &path, const QStringList &lines)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(ToCp1251(JoinLinesCrLf(lines)));
}

// Translation state is global (GlobalTranslator), so it is reset both before and after each test;
// otherwise one test's table would leak into the next.
class TranslationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetTranslation();
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override { ResetTranslation(); }

    QString path(const QString &name) const { return dir.filePath(name); }

    // A program folder with a settings file whose language entry is @p stored.
    void initWith(const QString &stored)
    {
        // The settings file holds only the [Language] entry. InitTranslation is given the
        // temporary folder as the program folder, so a relative stored path resolves inside it.
        writeCp1251(path(u"SpotrelSet.ini"_s), {u"[Language]"_s, u"Language="_s + stored});
        InitTranslation(dir.path(), path(u"SpotrelSet.ini"_s));
    }

    // QTemporaryDir deletes the folder and everything written into it when the fixture is
    // destroyed.
    QTemporaryDir dir;
};

// Before any InitTranslation, every lookup returns its key. Initialising with a settings file that
// does not exist still loads the built-in table. Lookup ignores case, unknown keys come back
// unchanged, and no language file is reported.
TEST_F(TranslationTest, LookupsAnswerWithTheKeyUntilTheTableIsSetUp)
{
    EXPECT_EQ(Translate(u"Question"), u"Question"_s);
    EXPECT_EQ(MessageKindCaption(TMessageKind::Question), u"Question"_s);

    InitTranslation(dir.path(), path(u"missing.ini"_s));
    EXPECT_EQ(Translate(u"Question"), QString::fromUtf16(u"Вопрос"));
    EXPECT_EQ(Translate(u"qUESTION"), QString::fromUtf16(u"Вопрос"));
    EXPECT_EQ(Translate(u"NoSuchKey.Anywhere"), u"NoSuchKey.Anywhere"_s);
    // Keys without built-in text show themselves.
    EXPECT_EQ(Translate(u"Ok"), u"Ok"_s);
    EXPECT_EQ(Translate(u"WarningExport"), u"WarningExport"_s);
    EXPECT_TRUE(CurrentLanguageFile().isEmpty());
}

TEST_F(TranslationTest, BuiltInTableKeepsOrderLineBreaksAndQuotes)
{
    InitTranslation(dir.path(), QString());
    const TMessageValues &table = GlobalTranslator().Messages();
    // The original texts come first in their order; texts of later windows follow them.
    ASSERT_GE(table.Count(), 59 + 21);
    EXPECT_EQ(table.At(0).Key, u"Question"_s);
    EXPECT_EQ(table.At(59 + 20).Key, u"AirGrid"_s);

    // The 21 column keys sit directly after BlockHasContrAgent, and DeleteTimeTable comes right
    // after them.
    const qsizetype agent = table.IndexOf(u"BlockHasContrAgent");
    ASSERT_GE(agent, 0);
    EXPECT_EQ(table.At(agent + 1).Key, u"Column_Number"_s);
    EXPECT_EQ(table.At(agent + 21).Key, u"Column_Contract"_s);
    EXPECT_EQ(table.At(agent + 22).Key, u"DeleteTimeTable"_s);
    EXPECT_EQ(Translate(u"Column_P_Price_Payed"), QString::fromUtf16(u"Оплачено"));

    // Built-in texts keep CRLF breaks and quote characters. Their %d and %s placeholders are
    // filled later by FormatText.
    EXPECT_EQ(Translate(u"AddResult"),
              QString::fromUtf16(u"Всего файлов: %d\r\n\r\nИз них:\r\nДобавлено в список: %d\r\n"
                                 u"НЕ добавлено дубликатов: %d"));
    EXPECT_EQ(Translate(u"UnableDelete"),
              QString::fromUtf16(u"Невозможно удалить тип \"По умолчанию\""));
    EXPECT_EQ(Translate(u"ServerUpdate"),
              QString::fromUtf16(u"Доступно обновление программы.\r\nНовая  версия: %s\r\n"
                                 u"Прейти на страницу программы в Интренет?"));
    // Two spellings of the same key are both looked up.
    EXPECT_EQ(Translate(u"WinampPls"), Translate(u"WinapmPls"));
    // Rules out the case where both spellings simply fall back to their keys and compare equal.
    EXPECT_NE(Translate(u"WinapmPls"), u"WinapmPls"_s);
}

// Kinds with built-in text get a translated caption. Kinds without one (None, Warning,
// CriticalError) show their key, as any untranslated key does. Values past 6 give empty text.
TEST_F(TranslationTest, MessageKindCaptions)
{
    InitTranslation(dir.path(), QString());
    const struct
    {
        int kind;
        QString caption;
    } cases[] = {
        {0, u"None"_s},
        {1, QString::fromUtf16(u"По умолчанию")},
        {2, u"Warning"_s},
        {3, QString::fromUtf16(u"Ошибка")},
        {4, QString::fromUtf16(u"Информация")},
        {5, u"CriticalError"_s},
        {6, QString::fromUtf16(u"Вопрос")},
        {7, QString()},
        {255, QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MessageKindCaption(TMessageKind(c.kind)), c.caption) << "kind " << c.kind;
}

// Only [Messages] entries are applied, and keys match regardless of case. Values are trimmed ("YES
// = Jawohl " gives "Jawohl"), and " ## " inside a value becomes CRLF. The "No" under [Other] is
// ignored, so the built-in text stays.
TEST_F(TranslationTest, TranslationFileReplacesAndAddsMessages)
{
    // The stored path is relative to the program folder and uses "\".
    writeCp1251(path(u"Lang/SpotrelTST.lng"_s),
                {u"[Language]"_s, QString::fromUtf16(u"Language=Тестовый"), u"[Messages]"_s,
                 u"YES = Jawohl "_s, u"BrandNew=Fresh text"_s, u"Lines=First ## Second"_s,
                 u"Question="_s, QString::fromUtf16(u"Stop=Стоп ## сейчас"),
                 u"[Other]"_s, u"No=Not from this section"_s});
    initWith(u"Lang\\SpotrelTST.lng"_s);

    // Compared by canonical path, so the form in which CurrentLanguageFile returns the path does
    // not matter.
    EXPECT_EQ(QFileInfo(CurrentLanguageFile()).canonicalFilePath(),
              QFileInfo(path(u"Lang/SpotrelTST.lng"_s)).canonicalFilePath());
    EXPECT_EQ(Translate(u"yes"), u"Jawohl"_s);
    EXPECT_EQ(Translate(u"brandnew"), u"Fresh text"_s);
    EXPECT_EQ(Translate(u"Lines"), u"First\r\nSecond"_s);
    EXPECT_EQ(Translate(u"Stop"), QString::fromUtf16(u"Стоп\r\nсейчас"));
    // An empty value still replaces the built-in text.
    EXPECT_EQ(Translate(u"Question"), QString());
    EXPECT_EQ(Translate(u"No"), QString::fromUtf16(u"Нет"));

    // The replaced entry stays in place; new keys go to the end.
    const TMessageValues &table = GlobalTranslator().Messages();
    // "YES" from the file overwrote the built-in Yes at index 1 rather than adding an entry.
    // BrandNew and Lines, absent from the built-in table, were appended in file order.
    EXPECT_EQ(table.IndexOf(u"Yes"), 1);
    EXPECT_EQ(table.At(table.Count() - 2).Key, u"BrandNew"_s);
    EXPECT_EQ(table.At(table.Count() - 1).Key, u"Lines"_s);
}

// Both a stored file that does not exist and an empty language entry leave the built-in texts in
// use with no file reported. The reset between the two runs makes the second InitTranslation start
// from a clean state.
TEST_F(TranslationTest, LanguageThatIsNotThereGivesBuiltInTexts)
{
    initWith(u"Lang\\Absent.lng"_s);
    EXPECT_TRUE(CurrentLanguageFile().isEmpty());
    EXPECT_EQ(Translate(u"Yes"), QString::fromUtf16(u"Да"));

    ResetTranslation();
    initWith(QString());
    EXPECT_TRUE(CurrentLanguageFile().isEmpty());
    EXPECT_EQ(Translate(u"Yes"), QString::fromUtf16(u"Да"));
}

// Append does not check for duplicates, so "Key" and "KEY" both exist. Text and SetText act only
// on the first case-insensitive match, and a missing key returns the given fallback.
TEST(MessageValuesTest, FirstEntryWinsForLookupAndReplacement)
{
    TMessageValues table;
    table.Append(u"Key"_s, u"first"_s);
    table.Append(u"KEY"_s, u"second"_s);
    EXPECT_EQ(table.Text(u"key", u"fallback"_s), u"first"_s);
    table.SetText(u"kEy"_s, u"replaced"_s);
    EXPECT_EQ(table.At(0).Text, u"replaced"_s);
    EXPECT_EQ(table.At(1).Text, u"second"_s);
    EXPECT_EQ(table.Text(u"other", u"fallback"_s), u"fallback"_s);
}

TEST(LanguageTest, BuiltInLinesSeparatorAndSection)
{
    QTimer window;
    TLanguage language(&window);
    // For a QTimer component the section comes out as "Timer".
    EXPECT_EQ(language.Section(), u"Timer"_s);
    EXPECT_EQ(language.MainComponent(), &window);
    EXPECT_EQ(language.MessagesSection(), u"Messages"_s);
    EXPECT_EQ(language.LineSeparator(), u" ## "_s);

    // Each line is split at its first '=' only, so "A=x=y" gives the text "x=y". A line with no
    // '=' becomes an entry with an empty key holding the whole line, and "=empty key" is kept too,
    // which makes three entries.
    language.SetMessageStrings({u"A=x=y"_s, u"no equals sign"_s, u"=empty key"_s});
    ASSERT_EQ(language.Messages().Count(), 3);
    EXPECT_EQ(language.Translate(u"a"), u"x=y"_s);
    EXPECT_EQ(language.Messages().At(1).Key, QString());
    EXPECT_EQ(language.Messages().At(1).Text, u"no equals sign"_s);

    // A separator of blanks only falls back to ";".
    language.SetSeparator(u"  "_s);
    EXPECT_EQ(language.Separator(), u";"_s);
    language.SetSeparator(u"|"_s);
    EXPECT_EQ(language.Separator(), u"|"_s);
}

// Items are trimmed. A blank piece before the last separator is kept as empty text, but a blank
// piece after it is dropped. So "a;;" gives "a" and "", ";" gives one empty item, and an empty
// value gives no items. An empty separator means ";".
TEST(SplitTranslationListTest, Cases)
{
    const struct
    {
        const char *name;
        QString value;
        QString separator;
        QStringList items;
    } cases[] = {
        {"blankMiddleAndTrailingSeparator", u"first; ;third;"_s, u";"_s,
         {u"first"_s, QString(), u"third"_s}},
        {"noTrailingSeparator", u" a ;b"_s, u";"_s, {u"a"_s, u"b"_s}},
        {"twoTrailingSeparators", u"a;;"_s, u";"_s, {u"a"_s, QString()}},
        {"blankRestDropped", u"a;   "_s, u";"_s, {u"a"_s}},
        {"onlySeparator", u";"_s, u";"_s, {QString()}},
        {"empty", QString(), u";"_s, {}},
        {"longSeparator", u"x || y||"_s, u"||"_s, {u"x"_s, u"y"_s}},
        {"emptySeparatorMeansSemicolon", u"p;q"_s, QString(), {u"p"_s, u"q"_s}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SplitTranslationList(c.value, c.separator), c.items) << c.name;
}

// The part before the first dot is dropped and may be empty, the last part is the property, and
// any parts between are the component path. The key is trimmed first. Without a dot, or with an
// empty property, the key is invalid.
TEST(ParseWindowKeyTest, Cases)
{
    const struct
    {
        QString key;
        bool valid;
        QStringList components;
        QString property;
    } cases[] = {
        {u"AboutForm.Caption"_s, true, {}, u"Caption"_s},
        {u"FileProperty.FileLab.Caption"_s, true, {u"FileLab"_s}, u"Caption"_s},
        {u" Form.Panel.List.Items "_s, true, {u"Panel"_s, u"List"_s}, u"Items"_s},
        {u".Caption"_s, true, {}, u"Caption"_s},
        {u"NoDotAtAll"_s, false, {}, QString()},
        {u"Form."_s, false, {}, QString()},
    };
    for (const auto &c : cases) {
        const TWindowKey key = ParseWindowKey(c.key);
        EXPECT_EQ(key.Valid, c.valid) << c.key.toStdString();
        // Components and property are checked only for valid keys; the table gives no expected
        // contents for invalid ones.
        if (c.valid) {
            EXPECT_EQ(key.Components, c.components) << c.key.toStdString();
            EXPECT_EQ(key.Property, c.property) << c.key.toStdString();
        }
    }
}

// Placeholders take arguments from left to right and %% gives one %. A placeholder without an
// argument stays as written, and %d with non-numeric text shows the text. Unknown sequences and a
// lone trailing % are copied, and surplus arguments are ignored.
TEST(FormatTextTest, Cases)
{
    const struct
    {
        const char *name;
        QString pattern;
        QVariantList args;
        QString result;
    } cases[] = {
        {"number", u"%d files"_s, {5}, u"5 files"_s},
        {"texts", u"%s in %s"_s, {u"a"_s, u"b"_s}, u"a in b"_s},
        {"numberFromText", u"%d"_s, {u"42"_s}, u"42"_s},
        {"percent", u"100%% of %d"_s, {7}, u"100% of 7"_s},
        {"missingArgumentStays", u"%s and %s"_s, {u"x"_s}, u"x and %s"_s},
        {"notANumberShownAsText", u"[%d]"_s, {u"abc"_s}, u"[abc]"_s},
        {"unknownSequenceCopied", u"%x %"_s, {1}, u"%x %"_s},
        {"extraArgumentsIgnored", u"plain"_s, {1, 2}, u"plain"_s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormatText(c.pattern, c.args), c.result) << c.name;
}

// The key is translated first and the result used as the pattern. An unknown key serves as its own
// pattern, so "Unknown %d" with 9 gives "Unknown 9".
TEST_F(TranslationTest, TranslateFormatFillsTheTranslatedPattern)
{
    InitTranslation(dir.path(), QString());
    EXPECT_EQ(TranslateFormat(u"DeadDeleted", {3}),
              QString::fromUtf16(u"Найдено и удалено 3 несуществующих файлов"));
    EXPECT_EQ(TranslateFormat(u"BlockHasGroup", {u"12:00"_s, u"Pop"_s}),
              QString::fromUtf16(u"Блок на 12:00 уже содержит ролики с группой \"Pop\"\r\n"
                                 u"Добавить ролик в блок?"));
    EXPECT_EQ(TranslateFormat(u"Unknown %d", {9}), u"Unknown 9"_s);
}

} // namespace

// 40000 keys are written, then KEY7 again and Yes. The later KEY7 overwrites Key7's text in place
// instead of adding an entry, so the window's table holds 40000 + 1 entries, the extra one being
// Yes.
TEST_F(TranslationTest, AHugeTranslationFileLoadsInLinearTime)
{
    // Tens of thousands of keys, read at every start and again by every window:
    // each key must cost about the same, not a walk over the keys before it.
    QStringList lines{u"[Messages]"_s};
    constexpr int kKeys = 40000;
    for (int i = 0; i < kKeys; ++i)
        lines.append(u"Key%1=Text %1"_s.arg(i));
    lines.append(u"KEY7=a later duplicate"_s);
    lines.append(u"Yes=Ja"_s);
    writeCp1251(path(u"Big.lng"_s), lines);

    QElapsedTimer clock;
    clock.start();
    initWith(u"Big.lng"_s);
    // A TLanguage with no component loads the same file a second time on its own, so the time
    // limit covers both loads.
    TLanguage window;
    window.LoadMessages(path(u"Big.lng"_s));
    // About two seconds under the sanitizers; minutes when each key walks the table.
    EXPECT_LT(clock.elapsed(), 15000);

    EXPECT_EQ(Translate(u"key39999"), u"Text 39999"_s);
    EXPECT_EQ(Translate(u"Key7"), u"a later duplicate"_s); // replaced in place, as any text
    EXPECT_EQ(Translate(u"yes"), u"Ja"_s);
    EXPECT_EQ(window.Messages().Count(), kKeys + 1);
    EXPECT_EQ(window.Translate(u"KEY123"), u"Text 123"_s);
}
