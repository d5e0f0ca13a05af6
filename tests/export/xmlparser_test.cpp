// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "export/xmlparser.h"

#include <gtest/gtest.h>

using namespace spotrel;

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
    EXPECT_EQ(root->Attributes.Count(), 2);
    ASSERT_EQ(root->Children.size(), 3u);
    const IXMLNode *name = root->FindChild(u"filename");
    ASSERT_TRUE(name);
    EXPECT_EQ(name->Text, u"ignored text");
    EXPECT_EQ(name->FindChild(u"str")->Attributes.Value(u"value"), u"a<b>");
    EXPECT_EQ(root->Children[1]->Prefix, u"ns");
    EXPECT_EQ(root->Children[1]->Name, u"ns:item");
    const IXMLNode *file = root->FindChild(u"file");
    EXPECT_EQ(file->Text, u"<raw>");
    EXPECT_EQ(file->Children.size(), 1u);
    EXPECT_EQ(root->FindChild(u"FILE"), nullptr);
    EXPECT_EQ(root->FindChildNoCase(u"FILE"), file);
    EXPECT_EQ(xml.Declaration().Value(u"encoding"), u"Windows-1251");
}

TEST(XmlParser, ErrorsStopReadingAndKeepWhatWasRead)
{
    const struct
    {
        const char *name;
        const char *text;
        const char *message;
    } cases[] = {
        {"declaration", "<?xml version=\"1.0\"", "Missing ?> in XML declaration."},
        {"no element", "just text", "Missing <"},
        {"unclosed tag", "<export info=\"a\"", "Missing >"},
        {"unclosed element", "<export><file>", "Missing <"},
        {"no equals", "<export info>", "missing = when parsing AttributeList"},
        {"comment", "<export><!-- note --></export>", "missing = when parsing AttributeList"},
        {"no delimiter", "<export info=a>", "missing Value delimiter when parsing AttributeList"},
        {"blank before quote", "<export info= \"a\">", "missing Value delimiter when parsing AttributeList"},
        {"no closing quote", "<export info='a>", "Expected closing ' when parsing AttributeList"},
        {"cdata", "<export><file><![CDATA[ abc </file></export>", "Expected ]]> when parsing CDATA section"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TXMLParser xml;
        EXPECT_FALSE(xml.LoadFromText(QString::fromUtf8(c.text)));
        EXPECT_TRUE(xml.ErrorText().startsWith(QString::fromUtf8(c.message) + QStringLiteral(" near ")))
            << xml.ErrorText().toStdString();
        EXPECT_TRUE(xml.ErrorText().contains(QStringLiteral("\r\nError position=")));
    }
    TXMLParser partial;
    EXPECT_FALSE(partial.LoadFromText(QStringLiteral("<export info=\"x\"><filename info=\"A\"/><bad attr></export>")));
    ASSERT_TRUE(partial.Root());
    EXPECT_EQ(partial.Root()->ChildrenNamed(u"filename").size(), 1u);
    EXPECT_TRUE(partial.ErrorText().contains(QStringLiteral("<filename info=\"A\"/>")));
}

TEST(XmlParser, ReadsCp1251BytesWithoutConversion)
{
    TXMLParser xml;
    ASSERT_TRUE(xml.LoadFromBytes(QByteArray("<export info=\"\xcf\xf0\xe8\xec\xe5\xf0\"/>")));
    EXPECT_EQ(xml.Root()->Attributes.Value(u"info"), u"Пример");
}
