#pragma once

// JSON objects as the measurement reports read them back: the members of every object in their
// order, repeated names kept, and the text of each value that is no object.

#include <QString>

#include <optional>
#include <vector>

class ordered_json_object;

// One member of a JSON object as the report conversion reads it: its name and either the JSON
// text of its value or, for an object, the members of that object in their order.
struct json_member {
    QString name;
    QString value_text;
    std::vector<json_member> members;
};

// The members of the one object the text holds; empty when the text is anything else (nesting
// deeper than 64 levels included).
std::optional<std::vector<json_member>> read_json_object(const QString& text);

// The value's text: a string without its quotes, anything else as written.
QString json_member_text(const json_member& member);

// A JSON string's text (without its quotes) with its escapes resolved.
QString json_unescaped(const QString& text);

// The members as an ordered JSON object: objects as objects, names and strings unescaped, any
// other value as its text.
ordered_json_object to_ordered_json(const std::vector<json_member>& members);
