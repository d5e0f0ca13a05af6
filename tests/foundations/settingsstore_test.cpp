// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "foundations/settingsstore.h"
#include "foundations/textcodec.h"
#include "foundations/valueformat.h"

#include "numberforms.h"
#include "testfiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace spotrel;

namespace {

// Each test gets its own temporary folder. fixture always writes the same t.ini, so repeated calls
// overwrite the previous contents.
class IniFileTest : public ::testing::Test
{
protected:
    // Removed with its contents when the fixture is destroyed, after each test.
    QTemporaryDir dir;
    QString file(const QString &name = QStringLiteral("t.ini")) const { return dir.filePath(name); }
    // Writes @p text (UTF-8 in the source) as cp1251 bytes and returns the path.
    QString fixture(const QString &text)
    {
        const QString path = file();
        test::PutBytes(path, ToCp1251(text));
        return path;
    }
};

} // namespace

// Section names match regardless of case ("main" finds [Main]), but key names must match exactly
// ("key" misses Key).
TEST_F(IniFileTest, SectionMatchIgnoresCaseButNotBlanksAndKeysAreExact)
{
    TIniFile32 ini(fixture(QStringLiteral("[Main]\r\nKey=1\r\n [Other]\r\nKey=2\r\n")));
    EXPECT_EQ(ini.ReadString(u"main", u"Key", QStringLiteral("d")), u"1");
    EXPECT_EQ(ini.ReadString(u"main", u"key", QStringLiteral("d")), u"d");
    // A header with a blank in front is not found, but still ends the section above.
    EXPECT_EQ(ini.ReadString(u"Other", u"Key", QStringLiteral("d")), u"d");
    EXPECT_EQ(ini.ReadSection(u"Main"), QStringList{QStringLiteral("Key")});
}

// Names and values are trimmed, and an empty value gives the default. Lines without '=' and lines
// with an empty name are not keys.
TEST_F(IniFileTest, ValuesAreTrimmedAndEmptyGivesDefault)
{
    TIniFile32 ini(fixture(QStringLiteral("[S]\r\n  A  =  x y  \r\nB=\r\nnoequals\r\n=v\r\nA=second\r\n")));
    EXPECT_EQ(ini.ReadString(u"S", u"A", {}), u"x y");
    EXPECT_EQ(ini.ReadString(u"S", u"B", QStringLiteral("def")), u"def");
    // Duplicate keys are all listed by ReadSection, but ReadString returns the first one.
    EXPECT_EQ(ini.ReadSection(u"S"), (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("A")}));
    EXPECT_EQ(ini.ReadSectionValues(u"S"), (QStringList{QStringLiteral("x y"), QString(), QStringLiteral("second")}));
    // ValueExists is true for a key whose value is empty.
    EXPECT_TRUE(ini.ValueExists(u"S", u"B"));
    EXPECT_FALSE(ini.ValueExists(u"S", u"noequals"));
}

// ReadInteger accepts a 0x hex prefix and a minus sign, and trailing junk such as "12a" gives the
// default. ReadFloat takes a dot or a comma.
TEST_F(IniFileTest, NumbersAndFlags)
{
    TIniFile32 ini(fixture(QStringLiteral(
        "[S]\r\nhex=0x1F\r\nbad=12a\r\nneg=-5\r\nf1=12.5\r\nf2=12,5\r\nb1=true\r\nb2=True\r\nb3=TRUE\r\nb4=1\r\nb5=Yes\r\n")));
    EXPECT_EQ(ini.ReadInteger(u"S", u"hex", 0), 31);
    EXPECT_EQ(ini.ReadInteger(u"S", u"bad", 7), 7);
    EXPECT_EQ(ini.ReadInteger(u"S", u"neg", 7), -5);
    EXPECT_EQ(ini.ReadInteger(u"S", u"missing", 7), 7);
    EXPECT_DOUBLE_EQ(ini.ReadFloat(u"S", u"f1", 0), 12.5);
    EXPECT_DOUBLE_EQ(ini.ReadFloat(u"S", u"f2", 0), 12.5);
    // Only "true" in any letter case reads as true; "1" and "Yes" read as false even when the
    // default is true.
    for (const auto *k : {u"b1", u"b2", u"b3"})
        EXPECT_TRUE(ini.ReadBool(u"S", QStringView(k), false)) << QStringView(k).toString().toStdString();
    for (const auto *k : {u"b4", u"b5"})
        EXPECT_FALSE(ini.ReadBool(u"S", QStringView(k), true)) << QStringView(k).toString().toStdString();
    ini.WriteFloat(u"S", u"f3", 12.5);
    // WriteFloat stores a decimal comma: 12.5 is written as "12,5".
    EXPECT_EQ(ini.ReadString(u"S", u"f3", {}), u"12,5");
}

// Every form through the shared readers, alone and as a stored value: the comma
// is the fraction's, whatever follows it.
TEST_F(IniFileTest, NumberFormsReadAlikeEverywhere)
{
    QString text = QStringLiteral("[S]\r\n");
    // Each form is stored under k plus its index in the table, the index being the pointer
    // difference from the table's start.
    for (const test::TNumberForm &f : test::kNumberForms)
        text += QStringLiteral("k%1=%2\r\n").arg(&f - test::kNumberForms).arg(QStringView(f.Text));
    TIniFile32 ini(fixture(text));
    for (const test::TNumberForm &f : test::kNumberForms) {
        const QString form = QString::fromUtf16(f.Text);
        const QString key = QStringLiteral("k%1").arg(&f - test::kNumberForms);
        SCOPED_TRACE(form.toStdString());
        EXPECT_EQ(TextToFloat(form), f.Fraction);
        EXPECT_EQ(TextToInteger(form), f.Whole);
        // An empty optional in the table means the form is not a number, so the ini readers must
        // return the default 7.
        EXPECT_DOUBLE_EQ(ini.ReadFloat(u"S", key, 7), f.Fraction.value_or(7));
        EXPECT_EQ(ini.ReadInteger(u"S", key, 7), f.Whole.value_or(7));
    }
}

TEST_F(IniFileTest, WriteStringInsertionRules)
{
    struct Case
    {
        const char *name;
        QString before;
        QString section, key, value;
        QString after;
    };
    // Rules shown by the cases: a new section after content gets a blank line before it. A new key
    // goes at the end of its section but before the blank line that separates it from the next
    // header. A replaced key takes the first match after trimming and is rewritten in normal form.
    // Written values keep their spaces.
    const Case cases[] = {
        {"new section in empty file: no blank line", QString(), QStringLiteral("S"), QStringLiteral("K"),
         QStringLiteral("v"), QStringLiteral("[S]\r\nK=v\r\n")},
        {"new section after content gets a blank line", QStringLiteral("[A]\r\nx=1\r\n"), QStringLiteral("B"),
         QStringLiteral("K"), QStringLiteral("v"), QStringLiteral("[A]\r\nx=1\r\n\r\n[B]\r\nK=v\r\n")},
        {"new key goes before the separating blank line", QStringLiteral("[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n"),
         QStringLiteral("a"), QStringLiteral("z"), QStringLiteral("3"),
         QStringLiteral("[A]\r\nx=1\r\nz=3\r\n\r\n[B]\r\ny=2\r\n")},
        {"empty section directly followed by a header", QStringLiteral("[A]\r\n[B]\r\ny=2\r\n"), QStringLiteral("A"),
         QStringLiteral("z"), QStringLiteral("3"), QStringLiteral("[A]\r\nz=3\r\n[B]\r\ny=2\r\n")},
        {"existing key replaced in place, first occurrence", QStringLiteral("[A]\r\n x = 1\r\nx=2\r\n"),
         QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("9"), QStringLiteral("[A]\r\nx=9\r\nx=2\r\n")},
        {"last section appends at the end", QStringLiteral("[A]\r\nx=1\r\n"), QStringLiteral("A"),
         QStringLiteral("y"), QStringLiteral(" 2 "), QStringLiteral("[A]\r\nx=1\r\ny= 2 \r\n")},
        {"comments and unknown lines survive", QStringLiteral("; note\r\n[A]\r\njunk\r\n"), QStringLiteral("A"),
         QStringLiteral("y"), QStringLiteral("2"), QStringLiteral("; note\r\n[A]\r\njunk\r\ny=2\r\n")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = fixture(c.before);
        // An empty starting text is turned into no file at all, so the first case covers creating
        // the file.
        if (c.before.isEmpty())
            QFile::remove(path);
        {
            TIniFile32 ini(path);
            ini.WriteString(c.section, c.key, c.value);
            ASSERT_TRUE(ini.UpdateFile()) << ini.ErrorString().toStdString();
        }
        EXPECT_EQ(FromCp1251(test::FileBytes(path)), c.after);
    }
}

TEST_F(IniFileTest, EraseSectionLeavesOneBlankLine)
{
    // EraseSection finds [B] regardless of case and removes its lines and one of the blank lines
    // around it. Deleting the only key leaves an empty [C], and deleting a missing key changes
    // nothing.
    const QString path = fixture(QStringLiteral("[A]\r\na=1\r\n\r\n[B]\r\nb=1\r\n\r\n[C]\r\nc=1\r\n"));
    {
        TIniFile32 ini(path);
        ini.EraseSection(u"b");
        ini.DeleteKey(u"C", u"c");
        ini.DeleteKey(u"C", u"missing");
    } // saved by the destructor because it was modified
    EXPECT_EQ(FromCp1251(test::FileBytes(path)), QStringLiteral("[A]\r\na=1\r\n\r\n[C]\r\n"));
}

TEST_F(IniFileTest, OddInputNeverBreaksReading)
{
    const QByteArray huge(200000, 'x');
    // The value holds raw bytes, NUL included, next to a 200000-byte unbroken line and mixed line
    // ends.
    const QByteArray junk = huge + "\n[S]\rA=1\nB=2\r\n\r\r\nC=" + QByteArray("\xff\x98\x00z", 4) + "\n[S\nD=4";
    const QString path = file();
    test::PutBytes(path, junk);
    TIniFile32 ini(path);
    EXPECT_EQ(ini.ReadString(u"S", u"A", {}), u"1");
    EXPECT_EQ(ini.ReadString(u"S", u"B", {}), u"2");
    EXPECT_EQ(ini.ReadString(u"S", u"D", {}), u"4"); // "[S" is no header
    // Every byte survives a rewrite; only the doubled blank line is folded.
    ini.WriteString(u"S", u"A", QStringLiteral("1"));
    ASSERT_TRUE(ini.UpdateFile());
    // The rewrite gives every line a CRLF end, the final one included, and keeps the unreadable
    // value's bytes untouched.
    const QByteArray expected = huge + "\r\n[S]\r\nA=1\r\nB=2\r\n\r\nC=" + QByteArray("\xff\x98\x00z", 4)
                                + "\r\n[S\r\nD=4\r\n";
    EXPECT_EQ(test::FileBytes(path), expected);

    test::PutBytes(path, QByteArray());
    // A zero-length file yields no lines, and every read falls back to its default.
    TIniFile32 empty(path);
    EXPECT_TRUE(empty.Lines().isEmpty());
    EXPECT_EQ(empty.ReadInteger(u"S", u"A", 3), 3);
}

TEST_F(IniFileTest, CyrillicRoundTripAndLossyCharacters)
{
    const QString path = file();
    {
        TIniFile32 ini(path);
        ini.WriteString(u"Раздел", u"Ключ", QStringLiteral("Значение ёЁ №"));
        ASSERT_TRUE(ini.UpdateFile());
    }
    EXPECT_EQ(test::FileBytes(path), QByteArray("[\xd0\xe0\xe7\xe4\xe5\xeb]\r\n\xca\xeb\xfe\xf7=\xc7\xed\xe0\xf7\xe5\xed\xe8\xe5 \xb8\xa8 \xb9\r\n"));
    TIniFile32 again(path);
    // Case-insensitive section matching holds for Cyrillic too, and the value round-trips through
    // cp1251 unchanged.
    EXPECT_EQ(again.ReadString(u"раздел", u"Ключ", {}), u"Значение ёЁ №");

    bool lossy = false;
    // ToCp1251 puts '?' in place of each character the code page lacks and sets the lossy flag.
    EXPECT_EQ(ToCp1251(u"a\u4e2db", &lossy), QByteArray("a?b"));
    EXPECT_TRUE(lossy);
}

TEST_F(IniFileTest, UpdateFileCreatesFolderAndReportsFailure)
{
    const QString nested = dir.filePath(QStringLiteral("a/b/c.ini"));
    TIniFile32 ini(nested);
    ini.WriteInteger(u"S", u"K", 5);
    // UpdateFile creates the missing folders a and b, and a successful save clears Modified.
    ASSERT_TRUE(ini.UpdateFile());
    EXPECT_FALSE(ini.Modified());
    EXPECT_EQ(test::FileBytes(nested), QByteArray("[S]\r\nK=5\r\n"));

    // A folder path standing where the file's folder should be: nothing written.
    test::PutBytes(dir.filePath(QStringLiteral("blocker")), "x");
    TIniFile32 blocked(dir.filePath(QStringLiteral("blocker/x.ini")));
    blocked.WriteInteger(u"S", u"K", 1);
    EXPECT_FALSE(blocked.UpdateFile());
    EXPECT_TRUE(blocked.Modified());
    EXPECT_FALSE(blocked.ErrorString().isEmpty());
}

TEST(StringList, LineEndsHelpersAndAppend)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sub/l.txt"));
    TSPStringList list;
    // LoadIfExists is false for a missing file, and SaveEnsuringFolder creates the missing sub
    // folder.
    EXPECT_FALSE(LoadIfExists(list, path));
    list << QStringLiteral("Name=Value") << QStringLiteral("x");
    ASSERT_TRUE(SaveEnsuringFolder(list, path));
    // Name and line lookups ignore letter case.
    EXPECT_EQ(list.IndexOfName(u"name"), 0);
    EXPECT_EQ(list.IndexOfLine(u"X"), 1);
    EXPECT_EQ(list.ValueOf(u"NAME"), u"Value");
    ASSERT_TRUE(AppendToFile(TSPStringList{QStringLiteral("more")}, path, true));
    TSPStringList back;
    ASSERT_TRUE(LoadIfExists(back, path));
    EXPECT_EQ(back, (QStringList{QStringLiteral("Name=Value"), QStringLiteral("x"), QStringLiteral("more")}));

    // SplitLines accepts all three line ends. A final terminator adds no empty entry, but a blank
    // line inside is kept: "a\n\n" gives "a" and "".
    const QStringList split = SplitLines(QStringLiteral("a\r\nb\rc\nd\r\n"));
    EXPECT_EQ(split, (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")}));
    EXPECT_EQ(SplitLines(QStringLiteral("a\n\n")), (QStringList{QStringLiteral("a"), QString()}));

    // The split is at the first '=' only, with both sides trimmed. Text without '=' becomes a
    // trimmed name.
    const NameValue nv = SplitNameValue(u"  key = a=b ");
    EXPECT_EQ(nv.name, u"key");
    EXPECT_EQ(nv.value, u"a=b");
    EXPECT_EQ(SplitNameValue(u" alone ").name, u"alone");
}
