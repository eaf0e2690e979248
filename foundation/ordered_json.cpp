#include "foundation/ordered_json.h"

#include <utility>

void ordered_json_object::add(const QString& name, const QString& text)
{
    pairs_.push_back({name, text});
}

void ordered_json_object::add(const QString& name, ordered_json_object object)
{
    pairs_.push_back({name, std::make_unique<ordered_json_object>(std::move(object))});
}

const QString* ordered_json_object::text(const QString& name) const
{
    for (const pair& entry : pairs_)
        if (entry.name == name)
            return std::get_if<QString>(&entry.value);
    return nullptr;
}

const ordered_json_object* ordered_json_object::object(const QString& name) const
{
    for (const pair& entry : pairs_)
        if (entry.name == name) {
            const auto* held = std::get_if<std::unique_ptr<ordered_json_object>>(&entry.value);
            return held ? held->get() : nullptr;
        }
    return nullptr;
}

QByteArray ordered_json_object::to_json(bool indented) const
{
    QByteArray out;
    write(out, indented, 0);
    return out;
}

void ordered_json_object::write(QByteArray& out, bool indented, int level) const
{
    if (pairs_.empty()) {
        out += "{}";
        return;
    }
    const QByteArray inner = indented ? QByteArray(2 * (level + 1), ' ') : QByteArray();
    out += '{';
    for (size_t i = 0; i < pairs_.size(); ++i) {
        if (i > 0)
            out += ',';
        if (indented)
            out += '\n' + inner;
        out += json_string_literal(pairs_[i].name);
        out += indented ? ": " : ":";
        if (const auto* text = std::get_if<QString>(&pairs_[i].value))
            out += json_string_literal(*text);
        else
            std::get<std::unique_ptr<ordered_json_object>>(pairs_[i].value)->write(out, indented, level + 1);
    }
    if (indented)
        out += '\n' + QByteArray(2 * level, ' ');
    out += '}';
}

QByteArray json_string_literal(const QString& text)
{
    QByteArray out = "\"";
    for (const char c : text.toUtf8()) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20)
                out += QByteArray("\\u00") + QByteArray::number(static_cast<unsigned char>(c), 16).rightJustified(2, '0');
            else
                out += c;
        }
    }
    out += '"';
    return out;
}
