// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
// The export template reader on arbitrary bytes: it ends (no crash, no deep
// recursion), keeps to its bounds, finds every attribute it stored, and writes
// back whatever it read.
#include "export/xmlparser.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

using namespace spotrel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TXMLParser xml;
    const bool ok = xml.LoadFromBytes(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (ok != xml.ErrorText().isEmpty())
        std::abort();
    if (xml.ErrorText().size() > TXMLParser::kXmlErrorDocumentChars + 200)
        std::abort();

    int elements = 0;
    std::vector<std::pair<const IXMLNode *, int>> todo;
    if (xml.Root())
        todo.emplace_back(xml.Root(), 1);
    while (!todo.empty()) {
        const auto [node, depth] = todo.back();
        todo.pop_back();
        if (++elements > kXmlMaxElements || depth > kXmlMaxDepth)
            std::abort();
        const TXMLAttributeList &attributes = node->Attributes;
        if (attributes.Count() > kXmlMaxAttributes)
            std::abort();
        for (const TXMLAttribute &a : attributes.Items())
            if (attributes.Find(a.Name) != &a)
                std::abort();
        for (const auto &child : node->Children) {
            if (child->Parent != node)
                std::abort();
            todo.emplace_back(child.get(), depth + 1);
        }
    }
    if (!xml.WriteXml().startsWith(QStringLiteral("<?xml")))
        std::abort();
    return 0;
}
