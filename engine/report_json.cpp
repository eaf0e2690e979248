/*
 * Parses a JSON object by recursive descent into a tree of members, then converts that tree to an
 * ordered object on request. The reader moves a single position through the text, and each parsing
 * method leaves it behind what it has consumed. Values other than objects are kept as slices of
 * the source text, so numbers keep their spelling. Escapes stay unresolved in the tree until the
 * conversion, which resolves them in names and string values.
 */
#include "engine/report_json.h"

#include "foundation/ordered_json.h"
#include "foundation/text_items.h"

namespace {
namespace report_json_unit {

// Reads JSON objects keeping the order of their members and the text of every value.
class json_reader {
public:
    explicit json_reader(const QString& text) : text_(text) {}

    // The members of the one object the text holds; empty when the text is anything else.
    std::optional<std::vector<json_member>> document()
    {
        std::vector<json_member> members;
        skip_blanks();
        if (!object(members, 0))
            return std::nullopt;
        skip_blanks();
        // Text after the closing brace makes the whole input invalid: "{} x" gives no result.
        if (at_ != text_.size())
            return std::nullopt;
        return members;
    }

private:
    // The outermost object has depth 0; one at depth 64 is still read, and one at 65 is refused,
    // which bounds the recursion through objects.
    static constexpr int deepest = 64;

    void skip_blanks()
    {
        while (at_ < text_.size() && (text_[at_] == u' ' || text_[at_] == u'\t' || text_[at_] == u'\n' ||
                                      text_[at_] == u'\r'))
            ++at_;
    }

    bool take(QChar c)
    {
        // Blanks are consumed even when the character does not match, which is harmless to a
        // caller that then tries another one.
        skip_blanks();
        if (at_ >= text_.size() || text_[at_] != c)
            return false;
        ++at_;
        return true;
    }

    // A string with its quotes.
    bool string(QString& raw)
    {
        skip_blanks();
        const qsizetype start = at_;
        if (at_ >= text_.size() || text_[at_] != u'"')
            return false;
        for (++at_; at_ < text_.size(); ++at_) {
            // The character behind a backslash is skipped unseen, so the inner quote in "a\"b"
            // does not end the string. Text that runs out first gives false.
            if (text_[at_] == u'\\')
                ++at_;
            else if (text_[at_] == u'"') {
                ++at_;
                raw = text_.mid(start, at_ - start);
                return true;
            }
        }
        return false;
    }

    // Any value other than an object, as its text: a string, a number or word, or an array.
    bool plain_value(QString& raw, int depth)
    {
        skip_blanks();
        if (at_ >= text_.size())
            return false;
        if (text_[at_] == u'"')
            return string(raw);
        const qsizetype start = at_;
        if (text_[at_] == u'[') {
            ++at_;
            // The empty array is handled ahead of the loop, which expects an element in each
            // round.
            if (take(u']')) {
                raw = text_.mid(start, at_ - start);
                return true;
            }
            do {
                QString item;
                std::vector<json_member> ignored;
                skip_blanks();
                // Elements are parsed just to check them and to find the closing bracket; their
                // results are dropped, because the array is kept as one piece of text.
                if (at_ < text_.size() && text_[at_] == u'{' ? !object(ignored, depth + 1) : !plain_value(item, depth + 1))
                    return false;
            } while (take(u','));
            if (!take(u']'))
                return false;
            raw = text_.mid(start, at_ - start);
            return true;
        }
        // Takes numbers as well as true, false and null, without checking their form.
        while (at_ < text_.size() && (text_[at_].isLetterOrNumber() || text_[at_] == u'.' || text_[at_] == u'-' ||
                                      text_[at_] == u'+'))
            ++at_;
        raw = text_.mid(start, at_ - start);
        // An empty token means that no value starts here, so {"a":,} is refused.
        return !raw.isEmpty();
    }

    bool object(std::vector<json_member>& members, int depth)
    {
        if (depth > deepest || !take(u'{'))
            return false;
        if (take(u'}'))
            return true;
        do {
            json_member member;
            QString name;
            if (!string(name) || !take(u':'))
                return false;
            member.name = json_string_to_text(name);
            skip_blanks();
            // For an object value_text stays empty, which is the mark to_ordered_json goes by.
            if (at_ < text_.size() && text_[at_] == u'{') {
                if (!object(member.members, depth + 1))
                    return false;
            } else if (!plain_value(member.value_text, depth)) {
                return false;
            }
            members.push_back(std::move(member));
        } while (take(u','));
        // A comma must be followed by another name, so {"a":1,} fails in the loop before this line
        // is reached.
        return take(u'}');
    }

    QString text_;
    qsizetype at_ = 0;
};

}  // namespace report_json_unit
}  // namespace

std::optional<std::vector<json_member>> read_json_object(const QString& text)
{
    return report_json_unit::json_reader(text).document();
}

QString json_member_text(const json_member& member)
{
    return member.value_text.startsWith(u'"') ? json_string_to_text(member.value_text) : member.value_text;
}

QString json_unescaped(const QString& text)
{
    QString plain;
    plain.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A lone backslash at the end has nothing to escape and is copied as it is.
        if (text[i] != u'\\' || i + 1 >= text.size()) {
            plain += text[i];
            continue;
        }
        const QChar code = text[++i];
        if (code == u'n')
            plain += u'\n';
        else if (code == u'r')
            plain += u'\r';
        else if (code == u't')
            plain += u'\t';
        else if (code == u'b')
            plain += u'\b';
        else if (code == u'f')
            plain += u'\f';
        else if (code == u'u' && i + 4 < text.size()) {
            bool ok = false;
            const ushort unit = text.mid(i + 1, 4).toUShort(&ok, 16);
            if (ok) {
                plain += QChar(unit);
                i += 4;
            } else {
                // Without four hex digits the "u" is kept and the characters behind it follow as
                // ordinary text.
                plain += code;
            }
        } else {
            // Covers the quote, the backslash and the slash, which stand for themselves.
            plain += code;
        }
    }
    return plain;
}

ordered_json_object to_ordered_json(const std::vector<json_member>& members)
{
    ordered_json_object object;
    for (const json_member& member : members) {
        const QString name = json_unescaped(member.name);
        // An empty string cannot be mistaken for an object here, since its value_text still holds
        // the two quotes.
        if (member.value_text.isEmpty())
            object.add(name, to_ordered_json(member.members));
        else
            object.add(name, member.value_text.startsWith(u'"') ? json_unescaped(json_member_text(member))
                                                                 : member.value_text);
    }
    return object;
}
