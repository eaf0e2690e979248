#pragma once

// A small element tree of an XML text, enough for the SOAP messages of the OPC exchange: elements
// and attributes by their local names (namespace prefixes dropped), the text of each element.

#include <QByteArray>
#include <QString>

#include <map>
#include <vector>

struct xml_element {
    QString name;
    std::map<QString, QString> attributes;
    QString text;
    std::vector<xml_element> children;

    // The first child of the local name, else null.
    const xml_element* child(const QString& local_name) const;
    std::vector<const xml_element*> children_named(const QString& local_name) const;
    // The attribute's value, else the fallback.
    QString attribute(const QString& local_name, const QString& fallback = QString()) const;
    // The first element of the name at any depth below (the element itself included), else null.
    const xml_element* find(const QString& local_name) const;
};

// Elements nest no deeper than this: the tree is walked and freed by recursion.
inline constexpr int xml_depth_limit = 100;

// An element carries no more attributes than this: the reader compares each with those before it.
inline constexpr int xml_attribute_limit = 1000;

// The root element; false, with the reason in problem when given, when the text is not well-formed
// XML, nests deeper than xml_depth_limit or has an element with more than xml_attribute_limit
// attributes.
bool parse_xml(const QByteArray& text, xml_element& root, QString* problem = nullptr);

// The text with &, <, >, " escaped for an attribute value or element text.
QString xml_escaped(const QString& text);
