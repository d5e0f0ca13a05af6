// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "export/xmlparser.h"

#include "foundations/textcodec.h"

#include <QFile>

namespace spotrel {

// ---------------------------------------------------------------- attributes

void TXMLAttributeList::Set(const QString &name, const QString &value)
{
    for (TXMLAttribute &a : m_items) {
        if (a.Name == name) {
            a.Value = value;
            return;
        }
    }
    m_items.append({name, value});
}

const TXMLAttribute *TXMLAttributeList::Find(QStringView name) const
{
    for (const TXMLAttribute &a : m_items)
        if (a.Name == name)
            return &a;
    return nullptr;
}

QString TXMLAttributeList::Value(QStringView name, const QString &def) const
{
    const TXMLAttribute *a = Find(name);
    return a ? a->Value : def;
}

// ---------------------------------------------------------------- nodes

const IXMLNode *IXMLNode::FindChild(QStringView name) const
{
    for (const auto &c : Children)
        if (c->Name == name)
            return c.get();
    return nullptr;
}

const IXMLNode *IXMLNode::FindChildNoCase(QStringView name) const
{
    for (const auto &c : Children)
        if (c->Name.compare(name, Qt::CaseInsensitive) == 0)
            return c.get();
    return nullptr;
}

std::vector<const IXMLNode *> IXMLNode::ChildrenNamed(QStringView name, Qt::CaseSensitivity cs) const
{
    std::vector<const IXMLNode *> out;
    for (const auto &c : Children)
        if (c->Name.compare(name, cs) == 0)
            out.push_back(c.get());
    return out;
}

QString DecodeXmlEntities(QStringView text)
{
    if (!text.contains(u'&'))
        return text.toString();
    QString s = text.toString();
    s.replace(QStringLiteral("&apos;"), QStringLiteral("'"));
    s.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    s.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    s.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    s.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return s;
}

// ---------------------------------------------------------------- parser

bool TXMLParser::LoadFromFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        m_root.reset();
        m_error = QStringLiteral("Cannot read \"%1\": %2").arg(path, f.errorString());
        return false;
    }
    return LoadFromBytes(f.readAll());
}

bool TXMLParser::LoadFromBytes(const QByteArray &bytes)
{
    return LoadFromText(FromCp1251(bytes));
}

void TXMLParser::fail(const QString &message, qsizetype position)
{
    const qsizetype from = std::max<qsizetype>(0, position - 20);
    m_error = message + QStringLiteral(" near ") + m_text.mid(from, 50) + QStringLiteral("\r\nError position=")
              + QString::number(position) + QStringLiteral("\r\n") + WriteXml();
}

bool TXMLParser::parseAttributes(QStringView text, qsizetype position, TXMLAttributeList &into)
{
    QStringView rest = text.trimmed();
    while (!rest.isEmpty()) {
        const qsizetype eq = rest.indexOf(u'=');
        if (eq < 0) {
            fail(QStringLiteral("missing = when parsing AttributeList"), position);
            return false;
        }
        const QString name = rest.first(eq).trimmed().toString();
        rest = rest.sliced(eq + 1);
        if (rest.isEmpty() || (rest.front() != u'"' && rest.front() != u'\'')) {
            fail(QStringLiteral("missing Value delimiter when parsing AttributeList"), position);
            return false;
        }
        const QChar mark = rest.front();
        const qsizetype close = rest.indexOf(mark, 1);
        if (close < 0) {
            fail(QStringLiteral("Expected closing ") + mark + QStringLiteral(" when parsing AttributeList"), position);
            return false;
        }
        into.Set(name, DecodeXmlEntities(rest.sliced(1, close - 1)));
        rest = rest.sliced(close + 1).trimmed();
    }
    return true;
}

bool TXMLParser::LoadFromText(const QString &text)
{
    m_text = text;
    m_root.reset();
    m_error.clear();
    m_declaration = TXMLAttributeList();

    qsizetype pos = 0;
    const qsizetype first = m_text.indexOf(u'<');
    if (first >= 0 && QStringView(m_text).sliced(first).startsWith(u"<?xml")) {
        const qsizetype end = m_text.indexOf(QStringLiteral("?>"), first);
        if (end < 0) {
            fail(QStringLiteral("Missing ?> in XML declaration."), first);
            return false;
        }
        if (!parseAttributes(QStringView(m_text).sliced(first + 5, end - first - 5), first, m_declaration))
            return false;
        pos = end + 2;
    }
    if (!m_declaration.Find(u"version"))
        m_declaration.Set(QStringLiteral("version"), QStringLiteral("1.0"));
    if (!m_declaration.Find(u"encoding"))
        m_declaration.Set(QStringLiteral("encoding"), QStringLiteral("Windows-1251"));

    IXMLNode *current = nullptr;
    for (;;) {
        const qsizetype open = m_text.indexOf(u'<', pos);
        if (open < 0) {
            if (m_root && !current)
                return true; // the root is closed; what follows is blank
            fail(QStringLiteral("Missing <"), pos);
            return false;
        }
        const qsizetype close = m_text.indexOf(u'>', open);
        if (close < 0) {
            fail(QStringLiteral("Missing >"), open);
            return false;
        }
        QStringView tag = QStringView(m_text).sliced(open + 1, close - open - 1);
        pos = close + 1;
        if (tag.startsWith(u'/')) {
            // A closing tag closes the current element whatever its name.
            if (current)
                current = current->Parent;
            if (!current && m_root)
                return true;
            continue;
        }
        const bool empty = tag.endsWith(u'/');
        if (empty)
            tag.chop(1);
        qsizetype nameEnd = 0;
        while (nameEnd < tag.size() && !tag.at(nameEnd).isSpace())
            ++nameEnd;
        auto node = std::make_unique<IXMLNode>();
        node->Name = tag.first(nameEnd).toString();
        if (const qsizetype colon = node->Name.indexOf(u':'); colon >= 0)
            node->Prefix = node->Name.left(colon);
        IXMLNode *raw = node.get();
        if (current) {
            node->Parent = current;
            current->Children.push_back(std::move(node));
        } else if (!m_root) {
            m_root = std::move(node);
        } else {
            return true; // a second top-level element: the document has ended
        }
        if (!parseAttributes(tag.sliced(nameEnd), open, raw->Attributes))
            return false;
        if (empty)
            continue;
        const qsizetype next = m_text.indexOf(u'<', pos);
        const qsizetype textEnd = next < 0 ? m_text.size() : next;
        if (next >= 0 && QStringView(m_text).sliced(next).startsWith(u"<![CDATA[")) {
            const qsizetype cdataEnd = m_text.indexOf(QStringLiteral("]]>"), next);
            if (cdataEnd < 0) {
                fail(QStringLiteral("Expected ]]> when parsing CDATA section"), next);
                return false;
            }
            raw->Text = QStringView(m_text).sliced(next + 9, cdataEnd - next - 9).trimmed().toString();
            pos = cdataEnd + 3;
        } else {
            raw->Text = QStringView(m_text).sliced(pos, textEnd - pos).trimmed().toString();
            pos = textEnd;
        }
        current = raw;
    }
}

namespace {

QString Escape(const QString &value)
{
    QString s = value;
    s.replace(u'&', QStringLiteral("&amp;"));
    s.replace(u'<', QStringLiteral("&lt;"));
    s.replace(u'>', QStringLiteral("&gt;"));
    s.replace(u'"', QStringLiteral("&quot;"));
    return s;
}

void WriteNode(const IXMLNode &node, int depth, QString &out)
{
    const QString indent(depth * 2, u' ');
    out += indent + u'<' + node.Name;
    for (const TXMLAttribute &a : node.Attributes.Items())
        out += u' ' + a.Name + QStringLiteral("=\"") + Escape(a.Value) + u'"';
    if (node.Children.empty() && node.Text.isEmpty()) {
        out += QStringLiteral("/>\r\n");
        return;
    }
    out += u'>';
    if (!node.Text.isEmpty()) {
        if (node.Text.contains(u'<') || node.Text.contains(u'>'))
            out += QStringLiteral("<![CDATA[") + node.Text + QStringLiteral("]]>");
        else
            out += node.Text;
    }
    if (!node.Children.empty()) {
        out += QStringLiteral("\r\n");
        for (const auto &c : node.Children)
            WriteNode(*c, depth + 1, out);
        out += indent;
    }
    out += QStringLiteral("</") + node.Name + QStringLiteral(">\r\n");
}

} // namespace

QString TXMLParser::WriteXml() const
{
    QString out = QStringLiteral("<?xml");
    for (const TXMLAttribute &a : m_declaration.Items())
        out += u' ' + a.Name + QStringLiteral("=\"") + Escape(a.Value) + u'"';
    out += QStringLiteral("?>\r\n");
    if (m_root)
        WriteNode(*m_root, 0, out);
    return out;
}

} // namespace spotrel
