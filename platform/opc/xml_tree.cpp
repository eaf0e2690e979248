/*
 * Builds a tree of elements from XML text and looks elements and attributes up in it by local
 * name. parse_xml first scans the raw bytes for an overloaded tag, then lets QXmlStreamReader walk
 * the text while a stack holds the elements still open. A finished element moves into its parent,
 * and the outermost one becomes the root. The lookups return pointers into the tree, valid only
 * while it stays unchanged.
 */
#include "platform/opc/xml_tree.h"

#include <QByteArrayView>
#include <QXmlStreamReader>

#include <algorithm>

namespace {
namespace xml_tree_unit {

// Whether a start tag holds more than `limit` attributes, counted by the "=" outside quoted values
// in one pass over the text that ends at the first such tag; quoted values, comments, CDATA
// sections, processing instructions and declarations are passed over whole.
bool has_tag_with_more_attributes(const QByteArray& text, qsizetype limit)
{
    // A missing end mark gives the text's size, so the next search for "<" finds nothing and the
    // scan ends with false.
    const auto skip_to = [&text](qsizetype from, const char* end) {
        const qsizetype found = text.indexOf(end, from);
        return found < 0 ? text.size() : found + qsizetype(qstrlen(end));
    };
    qsizetype at = 0;
    while ((at = text.indexOf('<', at)) >= 0) {
        const QByteArrayView rest(text.constData() + at, text.size() - at);
        const char next = rest.size() > 1 ? rest[1] : 0;
        if (next == '!' && rest.startsWith("<!--")) {
            at = skip_to(at, "-->");
        } else if (next == '!' && rest.startsWith("<![CDATA[")) {
            at = skip_to(at, "]]>");
        } else if (next == '?') {
            at = skip_to(at, "?>");
        } else if (next == '!') {
            at = skip_to(at, ">");
        } else {
            qsizetype count = 0;
            for (++at; at < text.size() && text[at] != '>'; ++at) {
                const char c = text[at];
                if (c == '"' || c == '\'') {
                    // Lands on the closing quote, which the loop then steps over, so ">" and "="
                    // inside a value have no effect: a="x>y=1" counts as one attribute.
                    at = text.indexOf(c, at + 1);
                    if (at < 0)
                        return false;
                } else if (c == '=' && ++count > limit) {
                    return true;
                }
            }
        }
    }
    return false;
}

}  // namespace xml_tree_unit
}  // namespace

const xml_element* xml_element::child(const QString& local_name) const
{
    for (const xml_element& c : children)
        if (c.name == local_name)
            return &c;
    return nullptr;
}

std::vector<const xml_element*> xml_element::children_named(const QString& local_name) const
{
    std::vector<const xml_element*> found;
    for (const xml_element& c : children)
        if (c.name == local_name)
            found.push_back(&c);
    return found;
}

QString xml_element::attribute(const QString& local_name, const QString& fallback) const
{
    const auto found = attributes.find(local_name);
    return found == attributes.end() ? fallback : found->second;
}

const xml_element* xml_element::find(const QString& local_name) const
{
    if (name == local_name)
        return this;
    // Goes depth first in document order: a match deep inside the first child wins over the second
    // child itself.
    for (const xml_element& c : children)
        if (const xml_element* found = c.find(local_name))
            return found;
    return nullptr;
}

bool parse_xml(const QByteArray& text, xml_element& root, QString* problem)
{
    const auto refused = [problem](const QString& reason) {
        if (problem)
            *problem = reason;
        return false;
    };
    // Has to run before the reader gets the text, because the reader compares a tag's attributes
    // before it hands the tag over.
    if (xml_tree_unit::has_tag_with_more_attributes(text, xml_attribute_limit))
        return refused(QStringLiteral("an element with more than %1 attributes").arg(xml_attribute_limit));
    QXmlStreamReader reader(text);
    std::vector<xml_element> open;
    bool have_root = false;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            if (have_root)
                return refused(QStringLiteral("a second root element"));
            // The stack holds the ancestors of the new element, so with 100 of them open the
            // element at level 101 is refused.
            if (open.size() >= size_t(xml_depth_limit))
                return refused(QStringLiteral("elements nested deeper than %1").arg(xml_depth_limit));
            xml_element element;
            element.name = reader.name().toString();
            // With the prefixes dropped, a:type and b:type share the key "type" and the later
            // value stays.
            for (const QXmlStreamAttribute& a : reader.attributes())
                element.attributes[a.name().toString()] = a.value().toString();
            open.push_back(std::move(element));
            break;
        }
        case QXmlStreamReader::Characters:
            if (!open.empty())
                open.back().text += reader.text();
            break;
        case QXmlStreamReader::EndElement: {
            xml_element done = std::move(open.back());
            open.pop_back();
            if (open.empty()) {
                // Set before the rest of the text is read, so the caller may find root changed
                // although the result is false.
                root = std::move(done);
                have_root = true;
            } else
                open.back().children.push_back(std::move(done));
            break;
        }
        default:
            break;
        }
    }
    if (reader.hasError())
        return refused(reader.errorString());
    return have_root || refused(QStringLiteral("no root element"));
}

QString xml_escaped(const QString& text)
{
    // An apostrophe is left as it is, so attribute values made with this must stand in double
    // quotes.
    return text.toHtmlEscaped();
}
