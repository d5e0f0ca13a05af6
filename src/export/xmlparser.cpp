// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "export/xmlparser.h"

#include "foundations/textcodec.h"
#include "foundations/translation.h"

#include <QFile>

#include <limits>
#include <utility>

namespace spotrel {

// ---------------------------------------------------------------- attributes

namespace {
// Short lists (nearly every element) are searched in place; longer ones get an index.
constexpr qsizetype kIndexFrom = 8;
} // namespace

// Replacing keeps the attribute at its first position, so a name repeated in a tag keeps its first
// place and its last value. The hash index is built the moment an append takes the list past
// kIndexFrom: the ninth distinct name indexes positions 0 to 8 at once, and each later append is
// added to it directly.
void TXMLAttributeList::Set(const QString &name, const QString &value)
{
    if (const qsizetype i = indexOf(name); i >= 0) {
        m_items[i].Value = value; // detaches a shared list before writing
        return;
    }
    m_items.append({name, value});
    // A non-empty m_index means indexing has started, and from then on it must cover every item or
    // indexOf would miss names.
    if (!m_index.isEmpty()) {
        m_index.insert(name, m_items.size() - 1);
    } else if (m_items.size() > kIndexFrom) {
        for (qsizetype i = 0; i < m_items.size(); ++i)
            m_index.insert(m_items.at(i).Name, i);
    }
}

// Looks names up in the hash once it exists; otherwise scans the short list linearly, returning
// the first exact match or -1.
qsizetype TXMLAttributeList::indexOf(QStringView name) const
{
    if (!m_index.isEmpty())
        return m_index.value(name.toString(), -1);
    for (qsizetype i = 0; i < m_items.size(); ++i)
        if (m_items.at(i).Name == name)
            return i;
    return -1;
}

const TXMLAttribute *TXMLAttributeList::Find(QStringView name) const
{
    const qsizetype i = indexOf(name);
    // The pointer refers into m_items, and a later Set that appends may reallocate the list.
    return i < 0 ? nullptr : &m_items.at(i);
}

QString TXMLAttributeList::Value(QStringView name, const QString &def) const
{
    const TXMLAttribute *a = Find(name);
    return a ? a->Value : def;
}

// ---------------------------------------------------------------- nodes

IXMLNode::~IXMLNode()
{
    // Moves each subtree's children onto an explicit stack before the node is freed. Each node
    // therefore dies with no children, and destruction never recurses deeper than one level,
    // however deep the document is.
    TXMLNodeList pending = std::move(Children);
    while (!pending.empty()) {
        std::unique_ptr<IXMLNode> node = std::move(pending.back());
        pending.pop_back();
        for (auto &child : node->Children)
            pending.push_back(std::move(child));
        node->Children.clear(); // node now dies without descendants
    }
}

// Linear scan in document order; the first match wins when names repeat.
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

// Decodes only the five named entities; numeric and other entities stay as written.
QString DecodeXmlEntities(QStringView text)
{
    if (!text.contains(u'&'))
        return text.toString();
    QString s = text.toString();
    s.replace(QStringLiteral("&apos;"), QStringLiteral("'"));
    s.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    s.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    s.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    // "&amp;" is replaced last so that "&amp;lt;" yields the text "&lt;" rather than "<".
    s.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return s;
}

// ---------------------------------------------------------------- parser

bool TXMLParser::LoadFromFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        refuse(TranslateFormat(u"Не удается прочитать «%s»: %s", {path, f.errorString()}));
        return false;
    }
    // The size is checked before reading. Reading at most one byte past the bound lets
    // LoadFromBytes still refuse a file that grew after the check.
    if (f.size() > kXmlMaxBytes) {
        refuse(TranslateFormat(u"Файл «%s» больше %d байт", {path, kXmlMaxBytes}));
        return false;
    }
    return LoadFromBytes(f.read(kXmlMaxBytes + 1));
}

bool TXMLParser::LoadFromBytes(const QByteArray &bytes)
{
    if (bytes.size() > kXmlMaxBytes) {
        refuse(TranslateFormat(u"Документ больше %d байт", {kXmlMaxBytes}));
        return false;
    }
    return LoadFromText(FromCp1251(bytes));
}

// Unlike fail, refuse discards everything, so Root() is nullptr and the declaration is empty
// afterwards.
void TXMLParser::refuse(const QString &message)
{
    m_text.clear();
    m_root.reset();
    m_declaration = TXMLAttributeList();
    m_error = message;
}

void TXMLParser::fail(const QString &message, qsizetype position)
{
    // The quoted snippet starts 20 characters before the position and is 50 long. At position 100
    // it shows characters 80 to 129; at position 5 it starts at 0. The partial tree stays in
    // m_root and is appended, cut to kXmlErrorDocumentChars.
    const qsizetype from = std::max<qsizetype>(0, position - 20);
    m_error = TranslateFormat(u"%s рядом с: %s", {message, m_text.mid(from, 50)}) + QStringLiteral("\r\nError position=")
              + QString::number(position) + QStringLiteral("\r\n") + writeDocument(kXmlErrorDocumentChars);
}

bool TXMLParser::parseAttributes(QStringView text, qsizetype position, TXMLAttributeList &into)
{
    QStringView rest = text.trimmed();
    while (!rest.isEmpty()) {
        // Checked before each new attribute, so the 101st attribute fails. A repeated name
        // replaces an existing entry and does not raise the count.
        if (into.Count() >= kXmlMaxAttributes) {
            fail(TranslateFormat(u"Больше %d атрибутов в одном элементе", {kXmlMaxAttributes}), position);
            return false;
        }
        const qsizetype eq = rest.indexOf(u'=');
        if (eq < 0) {
            fail(Translate(u"Нет знака равенства в списке атрибутов"), position);
            return false;
        }
        const QString name = rest.first(eq).trimmed().toString();
        rest = rest.sliced(eq + 1);
        // The value must start with a quotation mark right after "=", so a blank between them
        // fails. For `a = "x" b='y'` the name is "a", the value "x", and parsing goes on with
        // "b='y'".
        if (rest.isEmpty() || (rest.front() != u'"' && rest.front() != u'\'')) {
            fail(Translate(u"Нет кавычки перед значением в списке атрибутов"), position);
            return false;
        }
        const QChar mark = rest.front();
        const qsizetype close = rest.indexOf(mark, 1);
        if (close < 0) {
            fail(TranslateFormat(u"Нет закрывающей кавычки %s в списке атрибутов", {QString(mark)}), position);
            return false;
        }
        // The value runs to the next quotation mark of the same kind, is not trimmed, and has its
        // entities decoded here.
        into.Set(name, DecodeXmlEntities(rest.sliced(1, close - 1)));
        rest = rest.sliced(close + 1).trimmed();
    }
    return true;
}

bool TXMLParser::LoadFromText(const QString &text)
{
    if (text.size() > kXmlMaxBytes) {
        refuse(TranslateFormat(u"Документ больше %d символов", {kXmlMaxBytes}));
        return false;
    }
    m_text = text;
    m_root.reset();
    m_error.clear();
    m_declaration = TXMLAttributeList();

    qsizetype pos = 0;
    const qsizetype first = m_text.indexOf(u'<');
    if (first >= 0 && QStringView(m_text).sliced(first).startsWith(u"<?xml")) {
        const qsizetype end = m_text.indexOf(QStringLiteral("?>"), first);
        if (end < 0) {
            fail(Translate(u"Нет «?>» в объявлении XML."), first);
            return false;
        }
        // Skips the five characters of "<?xml". For `<?xml version="1.0"?>` the attribute text is
        // ` version="1.0"`, and parsing of elements resumes after "?>".
        if (!parseAttributes(QStringView(m_text).sliced(first + 5, end - first - 5), first, m_declaration))
            return false;
        pos = end + 2;
    }
    // The defaults are filled in also when a declaration exists but lacks these attributes.
    if (!m_declaration.Find(u"version"))
        m_declaration.Set(QStringLiteral("version"), QStringLiteral("1.0"));
    if (!m_declaration.Find(u"encoding"))
        m_declaration.Set(QStringLiteral("encoding"), QStringLiteral("Windows-1251"));

    IXMLNode *current = nullptr;
    int depth = 0; // of current, the root being 1
    int elements = 0;
    for (;;) {
        const qsizetype open = m_text.indexOf(u'<', pos);
        // Running out of tags is a success only once a root has been read and closed.
        if (open < 0) {
            if (m_root && !current)
                return true; // the root is closed; what follows is blank
            fail(Translate(u"Нет «<»"), pos);
            return false;
        }
        const qsizetype close = m_text.indexOf(u'>', open);
        if (close < 0) {
            fail(Translate(u"Нет «>»"), open);
            return false;
        }
        QStringView tag = QStringView(m_text).sliced(open + 1, close - open - 1);
        pos = close + 1;
        // The closing tag's name is never compared; it pops one level. A closing tag seen before
        // any root is skipped.
        if (tag.startsWith(u'/')) {
            // A closing tag closes the current element whatever its name.
            if (current) {
                current = current->Parent;
                --depth;
            }
            // Closing the root ends the read, and whatever follows is not parsed.
            if (!current && m_root)
                return true;
            continue;
        }
        const bool empty = tag.endsWith(u'/');
        if (empty)
            tag.chop(1);
        if (++elements > kXmlMaxElements) {
            fail(TranslateFormat(u"Больше %d элементов", {kXmlMaxElements}), open);
            return false;
        }
        // The root has depth 1, so elements may nest at most kXmlMaxDepth levels.
        if (current && depth >= kXmlMaxDepth) {
            fail(TranslateFormat(u"Элементы вложены глубже %d уровней", {kXmlMaxDepth}), open);
            return false;
        }
        // The name ends at the first blank: in "a x='1'" the name is "a" and " x='1'" goes to
        // parseAttributes.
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
            // This is reached after a self-closing root such as "<a/>", which never becomes
            // current.
            return true; // a second top-level element: the document has ended
        }
        // The node is already attached, so on failure the error dump shows it.
        if (!parseAttributes(tag.sliced(nameEnd), open, raw->Attributes))
            return false;
        if (empty)
            continue;
        // Only text directly after the start tag is kept; text after a child is dropped. Element
        // text is not entity-decoded. A CDATA section counts only when it comes first, and 9 is
        // the length of "<![CDATA[".
        const qsizetype next = m_text.indexOf(u'<', pos);
        const qsizetype textEnd = next < 0 ? m_text.size() : next;
        if (next >= 0 && QStringView(m_text).sliced(next).startsWith(u"<![CDATA[")) {
            const qsizetype cdataEnd = m_text.indexOf(QStringLiteral("]]>"), next);
            if (cdataEnd < 0) {
                fail(Translate(u"Нет «]]>» в конце раздела CDATA"), next);
                return false;
            }
            raw->Text = QStringView(m_text).sliced(next + 9, cdataEnd - next - 9).trimmed().toString();
            pos = cdataEnd + 3;
        } else {
            raw->Text = QStringView(m_text).sliced(pos, textEnd - pos).trimmed().toString();
            pos = textEnd;
        }
        current = raw;
        ++depth;
    }
}

namespace {

// "&" goes first so that the "&" of the later replacements is not escaped again. Single quotes
// stay because values are written in double quotes.
QString Escape(const QString &value)
{
    QString s = value;
    s.replace(u'&', QStringLiteral("&amp;"));
    s.replace(u'<', QStringLiteral("&lt;"));
    s.replace(u'>', QStringLiteral("&gt;"));
    s.replace(u'"', QStringLiteral("&quot;"));
    return s;
}

void WriteAttributes(const TXMLAttributeList &list, QString &out)
{
    for (const TXMLAttribute &a : list.Items())
        out += u' ' + a.Name + QStringLiteral("=\"") + Escape(a.Value) + u'"';
}

// Writes the tree with an explicit stack (a document may be deeper than the
// call stack allows), stopping once @p out holds @p limit characters.
void WriteTree(const IXMLNode &root, QString &out, qsizetype limit)
{
    // Each entry pairs an open element with the index of its next child to write, replacing
    // recursion.
    std::vector<std::pair<const IXMLNode *, size_t>> open; // element, next child
    // Writes the start of @p node; true when its children follow.
    const auto start = [&](const IXMLNode &node) {
        // Indentation is two blanks per element still open: none for the root, two for its
        // children.
        out += QString(qsizetype(open.size()) * 2, u' ') + u'<' + node.Name;
        WriteAttributes(node.Attributes, out);
        // An element with neither children nor text is written self-closing.
        if (node.Children.empty() && node.Text.isEmpty()) {
            out += QStringLiteral("/>\r\n");
            return false;
        }
        out += u'>';
        if (!node.Text.isEmpty()) {
            if (node.Text.contains(u'<') || node.Text.contains(u'>'))
                out += QStringLiteral("<![CDATA[") + node.Text + QStringLiteral("]]>");
            else
                out += node.Text;
        }
        if (node.Children.empty()) {
            out += QStringLiteral("</") + node.Name + QStringLiteral(">\r\n");
            return false;
        }
        out += QStringLiteral("\r\n");
        return true;
    };
    // The root goes on the stack only when its children follow.
    if (start(root))
        open.emplace_back(&root, 0);
    // The limit is checked between elements, so out may pass it by one element; writeDocument
    // trims the excess.
    while (!open.empty() && out.size() < limit) {
        const IXMLNode *node = open.back().first;
        // The stored child index is advanced by value before the child is pushed, so reallocation
        // of the stack cannot corrupt it.
        const size_t next = open.back().second++;
        if (next < node->Children.size()) {
            const IXMLNode &child = *node->Children[next];
            if (start(child))
                open.emplace_back(&child, 0);
        } else {
            // Popping first makes the closing tag's indentation match its start tag.
            open.pop_back();
            out += QString(qsizetype(open.size()) * 2, u' ') + QStringLiteral("</") + node->Name + QStringLiteral(">\r\n");
        }
    }
}

} // namespace

QString TXMLParser::WriteXml() const
{
    return writeDocument(std::numeric_limits<qsizetype>::max());
}

// The declaration is always written. Output longer than the limit is cut to it and marked with
// "\r\n...", so with a limit of 65536 a 70000-character text becomes 65536 characters plus the
// marker.
QString TXMLParser::writeDocument(qsizetype limit) const
{
    QString out = QStringLiteral("<?xml");
    WriteAttributes(m_declaration, out);
    out += QStringLiteral("?>\r\n");
    if (m_root)
        WriteTree(*m_root, out, limit);
    if (out.size() > limit) {
        out.truncate(limit);
        out += QStringLiteral("\r\n...");
    }
    return out;
}

} // namespace spotrel
