// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "export/xmlparser.h"
#include "listenv.h"

#include "export/exportformat.h"
#include "testfiles.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace spotrel;

// The one document packs in many cases: entities in attribute values, a repeated attribute, text
// beside a child element, a prefixed name, CDATA followed by an element, and a closing tag whose
// name differs from its opening tag, which the load still accepts.
TEST(XmlParser, ReadsElementsAttributesTextAndCdata)
{
    TXMLParser xml;
    ASSERT_TRUE(xml.LoadFromText(QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"Windows-1251\"?>\r\n"
        "<export info=\"Тест &amp; &quot;q&quot;\" type='x' type=\"y\">\r\n"
        "  <filename info=\"A\"> ignored text <str value=\"a&lt;b&gt;\"/></filename>\r\n"
        "  <ns:item/>\r\n"
        "  <file><![CDATA[ <raw> ]]><br/></wrongname>\r\n"
        "</export>\r\n")))
        << xml.ErrorText().toStdString();
    const IXMLNode *root = xml.Root();
    ASSERT_TRUE(root);
    EXPECT_EQ(root->Name, u"export");
    EXPECT_EQ(root->Attributes.Value(u"info"), u"Тест & \"q\"");
    EXPECT_EQ(root->Attributes.Value(u"type"), u"y"); // a repeated name replaces
    // The repeated "type" replaced the earlier value in place, so only "info" and "type" are
    // counted.
    EXPECT_EQ(root->Attributes.Count(), 2);
    // The three children are filename, ns:item and file, in document order.
    ASSERT_EQ(root->Children.size(), 3u);
    const IXMLNode *name = root->FindChild(u"filename");
    ASSERT_TRUE(name);
    // The surrounding blanks of " ignored text " are trimmed, and the str child adds nothing to
    // Text.
    EXPECT_EQ(name->Text, u"ignored text");
    EXPECT_EQ(name->FindChild(u"str")->Attributes.Value(u"value"), u"a<b>");
    // Prefix holds only the part before the colon, while Name keeps the whole qualified name.
    EXPECT_EQ(root->Children[1]->Prefix, u"ns");
    EXPECT_EQ(root->Children[1]->Name, u"ns:item");
    const IXMLNode *file = root->FindChild(u"file");
    // The CDATA body " <raw> " is kept as text, trimmed and unparsed, so the br after it is the
    // only child.
    EXPECT_EQ(file->Text, u"<raw>");
    EXPECT_EQ(file->Children.size(), 1u);
    EXPECT_EQ(root->FindChild(u"FILE"), nullptr);
    // FindChild compares names exactly, while FindChildNoCase finds the same node pointer whatever
    // the case.
    EXPECT_EQ(root->FindChildNoCase(u"FILE"), file);
    EXPECT_EQ(xml.Declaration().Value(u"encoding"), u"Windows-1251");
}

// The error text must start with the expected message and the fixed separator, and it must carry a
// position line.
TEST(XmlParser, ErrorsStopReadingAndKeepWhatWasRead)
{
    const struct
    {
        const char *name;
        const char *text;
        const char *message;
    } cases[] = {
        {"declaration", "<?xml version=\"1.0\"", "Нет «?>» в объявлении XML."},
        {"no element", "just text", "Нет «<»"},
        {"unclosed tag", "<export info=\"a\"", "Нет «>»"},
        {"unclosed element", "<export><file>", "Нет «<»"},
        {"no equals", "<export info>", "Нет знака равенства в списке атрибутов"},
        {"comment", "<export><!-- note --></export>", "Нет знака равенства в списке атрибутов"},
        {"no delimiter", "<export info=a>", "Нет кавычки перед значением в списке атрибутов"},
        {"blank before quote", "<export info= \"a\">", "Нет кавычки перед значением в списке атрибутов"},
        {"no closing quote", "<export info='a>", "Нет закрывающей кавычки ' в списке атрибутов"},
        {"cdata", "<export><file><![CDATA[ abc </file></export>", "Нет «]]>» в конце раздела CDATA"},
    };
    // The "comment" case shows that "<!--" is not treated specially: it is read as a tag whose
    // attribute list lacks "=", so it gets the same message as "no equals".
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TXMLParser xml;
        EXPECT_FALSE(xml.LoadFromText(QString::fromUtf8(c.text)));
        EXPECT_TRUE(xml.ErrorText().startsWith(QString::fromUtf8(c.message) + QStringLiteral(" рядом с: ")))
            << xml.ErrorText().toStdString();
        EXPECT_TRUE(xml.ErrorText().contains(QStringLiteral("\r\nError position=")));
    }
    // Parsing stops at the bad tag, but the nodes built before it stay in the tree. The error text
    // quotes the document text around the error, which here includes the filename element.
    TXMLParser partial;
    EXPECT_FALSE(partial.LoadFromText(QStringLiteral("<export info=\"x\"><filename info=\"A\"/><bad attr></export>")));
    ASSERT_TRUE(partial.Root());
    EXPECT_EQ(partial.Root()->ChildrenNamed(u"filename").size(), 1u);
    EXPECT_TRUE(partial.ErrorText().contains(QStringLiteral("<filename info=\"A\"/>")));
}

TEST(XmlParser, ReadsCp1251BytesWithoutConversion)
{
    TXMLParser xml;
    // LoadFromBytes gets raw single-byte text with no declaration, and the expected value shows it
    // is read as Windows-1251 rather than UTF-8.
    ASSERT_TRUE(xml.LoadFromBytes(QByteArray("<export info=\"\xcf\xf0\xe8\xec\xe5\xf0\"/>")));
    EXPECT_EQ(xml.Root()->Attributes.Value(u"info"), u"Пример");
}

// Templates are read at every start: a hostile one must end in a message, fast,
// never in a crash or a hang.
TEST(XmlParser, RefusesHostileDocumentsWithAMessage)
{
    const auto repeat = [](const char *piece, int times) { return QString::fromLatin1(piece).repeated(times); };
    QString manyAttributes = QStringLiteral("<export");
    for (int i = 0; i < 60000; ++i)
        manyAttributes += QStringLiteral(" a%1=\"v\"").arg(i);
    manyAttributes += QStringLiteral("/>");
    // The two closed-levels cases differ only in size. 200000 pairs reach the nesting limit of
    // 100, while 2000000 pairs (14 million characters) are refused first by the document-size
    // check.
    const struct
    {
        const char *name;
        QString text;
        const char *message;
    } cases[] = {
        {"30000 unclosed levels", QStringLiteral("<export>") + repeat("<a>", 30000),
         "Элементы вложены глубже 100 уровней рядом с: "},
        {"closed levels", repeat("<a>", 200000) + repeat("</a>", 200000), "Элементы вложены глубже 100 уровней рядом с: "},
        {"2 million closed levels", repeat("<a>", 2000000) + repeat("</a>", 2000000), "Документ больше"},
        {"many elements", QStringLiteral("<export>") + repeat("<br/>", 20000) + QStringLiteral("</export>"),
         "Больше 10000 элементов рядом с: "},
        {"60000 attributes", manyAttributes, "Больше 100 атрибутов в одном элементе рядом с: "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TXMLParser xml;
        EXPECT_FALSE(xml.LoadFromText(c.text));
        EXPECT_TRUE(xml.ErrorText().startsWith(QString::fromUtf8(c.message))) << xml.ErrorText().left(200).toStdString();
        // However large the input, the message quotes at most kXmlErrorDocumentChars characters of
        // it, with 1000 allowed for the rest of the text.
        EXPECT_LE(xml.ErrorText().size(), TXMLParser::kXmlErrorDocumentChars + 1000);
    }

    // The limits name the file they refused.
    QTemporaryDir tmp;
    const QString big = tmp.filePath(QStringLiteral("export_big.xml"));
    // One byte over kXmlMaxBytes is enough for LoadFromFile to refuse the file before parsing: no
    // root is built and the path is named.
    test::PutBytes(big, QByteArray(kXmlMaxBytes + 1, ' '));
    TXMLParser xml;
    EXPECT_FALSE(xml.LoadFromFile(big));
    EXPECT_TRUE(xml.ErrorText().contains(big)) << xml.ErrorText().toStdString();
    EXPECT_EQ(xml.Root(), nullptr);
}

// Forty attributes go past the length the test name calls indexed. Overwriting a3 and a39 must
// change their values, not add entries, and copying then writing must not reach the copy.
TEST(XmlParser, AttributesStayExactPastTheIndexedLength)
{
    TXMLAttributeList list;
    for (int i = 0; i < 40; ++i)
        list.Set(QStringLiteral("a%1").arg(i), QString::number(i));
    list.Set(QStringLiteral("a3"), QStringLiteral("again"));
    list.Set(QStringLiteral("a39"), QStringLiteral("last"));
    const TXMLAttributeList copy = list; // shares its data until written
    list.Set(QStringLiteral("a0"), QStringLiteral("changed"));
    EXPECT_EQ(list.Count(), 40);
    EXPECT_EQ(list.Value(u"a3"), u"again");
    EXPECT_EQ(list.Value(u"a39"), u"last");
    EXPECT_EQ(list.Items().at(3).Value, u"again"); // the first place is kept
    // Lookups are case-sensitive, and the second argument is returned when the name is absent.
    EXPECT_EQ(list.Value(u"A3", QStringLiteral("none")), u"none");
    EXPECT_EQ(copy.Value(u"a0"), u"0");
    EXPECT_EQ(list.Value(u"a0"), u"changed");
}

TEST(XmlParser, DeepTreesAreReleasedWithoutRecursion)
{
    // Far deeper than the call stack allows one frame per level.
    auto root = std::make_unique<IXMLNode>();
    IXMLNode *last = root.get();
    for (int i = 0; i < 200000; ++i) {
        last->Children.push_back(std::make_unique<IXMLNode>());
        last->Children.back()->Parent = last;
        last = last->Children.back().get();
    }
    root.reset(); // crashed here once, one destructor frame per level
}

// Templates a, b and c each carry one value that loading refuses. Template d combines width 4096
// with increment -1000000 and is accepted, so both lie inside the allowed ranges.
TEST(XmlParser, TemplatesAskingForAbsurdValuesAreRefused)
{
    QTemporaryDir tmp;
    const QString folder = tmp.filePath(QStringLiteral("formats"));
    const auto field = [](const char *attribute) {
        return QStringLiteral("<export info=\"T\"><filename><str value=\"x.txt\"/></filename>"
                              "<file><field id=\"FileTitle\" %1/></file></export>")
            .arg(QString::fromLatin1(attribute));
    };
    test::PutText(folder + QStringLiteral("/export_a.xml"), field("width=\"1500000000\""));
    test::PutText(folder + QStringLiteral("/export_b.xml"), field("backwidth=\"4097\""));
    test::PutText(folder + QStringLiteral("/export_c.xml"), field("increment=\"2147483647\""));
    test::PutText(folder + QStringLiteral("/export_d.xml"), field("width=\"4096\" increment=\"-1000000\""));
    QStringList problems;
    const TExportFormats formats = LoadExportFormats(folder, &problems);
    ASSERT_EQ(formats.size(), 1);
    EXPECT_TRUE(formats[0].TemplateFile.endsWith(QStringLiteral("export_d.xml")));
    // The problems come in file order: the first names its file and the value, and the others name
    // the attribute followed by the value.
    ASSERT_EQ(problems.size(), 3);
    EXPECT_TRUE(problems[0].contains(QStringLiteral("export_a.xml")) && problems[0].contains(QStringLiteral("1500000000")))
        << problems[0].toStdString();
    EXPECT_TRUE(problems[1].contains(QStringLiteral("backwidth 4097")));
    EXPECT_TRUE(problems[2].contains(QStringLiteral("increment 2147483647")));

    // A template changed after start is checked again when it is used.
    test::PutText(formats[0].TemplateFile, field("width=\"1500000000\""));
    TPlayListRec list;
    list.Files.append(TFileItem());
    QString error;
    // The template was rewritten after loading, so ExportPlayList checks it again. It returns an
    // empty result, fills error with the file name and the bad value, and writes no output file.
    EXPECT_TRUE(ExportPlayList(list, ListEnv(), formats[0], tmp.filePath(QStringLiteral("out")), 0, false, true, 0, &error).isEmpty());
    EXPECT_TRUE(error.contains(QStringLiteral("export_d.xml")) && error.contains(QStringLiteral("1500000000")))
        << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(tmp.filePath(QStringLiteral("out/x.txt"))));
}
