// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <vector>

namespace spotrel {

// Templates are small hand-written files; these bounds keep a broken or hostile
// one from exhausting memory or time while it is read at start-up.
inline constexpr qsizetype kXmlMaxBytes = 4 * 1024 * 1024;
inline constexpr int kXmlMaxDepth = 100;
inline constexpr int kXmlMaxElements = 10000;
inline constexpr int kXmlMaxAttributes = 100;

struct TXMLAttribute
{
    QString Name;
    QString Value; // entities decoded
};

/// Attributes of one element, in the order first met; names are matched exactly.
class TXMLAttributeList
{
public:
    /// Sets @p name, replacing an earlier value of the same name.
    void Set(const QString &name, const QString &value);
    const TXMLAttribute *Find(QStringView name) const;
    QString Value(QStringView name, const QString &def = {}) const;
    const QList<TXMLAttribute> &Items() const { return m_items; }
    qsizetype Count() const { return m_items.size(); }

private:
    qsizetype indexOf(QStringView name) const;

    QList<TXMLAttribute> m_items;
    QHash<QString, qsizetype> m_index; // name -> position, kept once the list is long
};

class IXMLNode;
using TXMLNodeList = std::vector<std::unique_ptr<IXMLNode>>;

/// One element of a template.
class IXMLNode
{
public:
    QString Name;       // the whole tag name, "ns:name" included
    QString Prefix;     // the part before a colon, empty without one
    QString Text;       // trimmed text up to the first child (CDATA content when given)
    TXMLAttributeList Attributes;
    TXMLNodeList Children;
    IXMLNode *Parent = nullptr;

    IXMLNode() = default;
    IXMLNode(const IXMLNode &) = delete;
    IXMLNode &operator=(const IXMLNode &) = delete;
    /// Releases the subtree level by level, so a deep document cannot exhaust the stack.
    ~IXMLNode();

    /// The first child named exactly @p name, or nullptr.
    const IXMLNode *FindChild(QStringView name) const;
    /// The first child whose name equals @p name ignoring case, or nullptr.
    const IXMLNode *FindChildNoCase(QStringView name) const;
    /// Every child named @p name (ignoring case when asked), in document order.
    std::vector<const IXMLNode *> ChildrenNamed(QStringView name, Qt::CaseSensitivity cs = Qt::CaseSensitive) const;
};

/// The small XML reader export templates are read with. It takes the file as
/// single-byte Windows-1251 text without any encoding conversion, supports
/// elements, attributes (with the five standard entities) and CDATA, and stops
/// at the first error, keeping what it read so far. It never recurses over the
/// depth of the document, and refuses documents beyond the kXml* bounds.
class TXMLParser
{
public:
    bool LoadFromFile(const QString &path);
    bool LoadFromBytes(const QByteArray &bytes);
    bool LoadFromText(const QString &text);

    /// The root element, or nullptr when nothing was read.
    const IXMLNode *Root() const { return m_root.get(); }
    /// The attributes of the "<?xml ... ?>" declaration (version "1.0" and
    /// encoding "Windows-1251" when the file has none).
    const TXMLAttributeList &Declaration() const { return m_declaration; }
    /// Empty after a clean read; otherwise the message, the place and the
    /// document read so far (its first kXmlErrorDocumentChars characters).
    const QString &ErrorText() const { return m_error; }

    /// The document written back as XML (two blanks of indentation per level,
    /// CDATA for texts holding "<" or ">").
    QString WriteXml() const;

    static constexpr qsizetype kXmlErrorDocumentChars = 64 * 1024;

private:
    void fail(const QString &message, qsizetype position);
    void refuse(const QString &message);
    QString writeDocument(qsizetype limit) const;
    bool parseAttributes(QStringView text, qsizetype position, TXMLAttributeList &into);

    QString m_text;
    std::unique_ptr<IXMLNode> m_root;
    TXMLAttributeList m_declaration;
    QString m_error;
};

/// The five entities "&apos;", "&quot;", "&gt;", "&lt;", "&amp;" decoded.
QString DecodeXmlEntities(QStringView text);

} // namespace spotrel
