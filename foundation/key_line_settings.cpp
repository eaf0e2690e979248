/*
 * Stores settings as pairs of lines in a string list and reads them back by one of two rules.
 * Readers of the last match walk the whole list, while readers of the first match get a pointer to
 * the value line, either from the free function that scans the list or from key_line_index, which
 * searches sorted texts. Both pointer sources feed integer_value and single_value, so defaults and
 * messages come out the same. Writers append without looking for an existing key;
 * update_key_line_file loads a file, merges the pairs into it and saves the result.
 */
#include "foundation/key_line_settings.h"

#include "foundation/folders.h"
#include "foundation/number_text.h"
#include "foundation/string_list_file.h"
#include "foundation/text_items.h"
#include "foundation/user_dialogs.h"

#include <QFileInfo>

#include <algorithm>

namespace {

class key_matcher {
public:
    // The key is converted once here, so a scan converts only the lines it compares.
    explicit key_matcher(const QString& key) : upper_key_(key.toUpper()) {}
    bool operator()(const QString& line) const { return line.toUpper() == upper_key_; }

private:
    QString upper_key_;
};

// Calls found (value line) for every key line that has a value line, from the top; the value line is
// skipped by the search.
template <class Found>
void for_each_key_value(const QString& key, const QStringList& list, Found found)
{
    const key_matcher matches(key);
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (matches(list.at(i)) && i + 1 < list.size()) {
            // Stepping onto the value line keeps it from being tested as a key: with key "A" the
            // lines "A", "A", "5" give one call, with the second "A".
            ++i;
            found(list.at(i));
        }
    }
}

// The value line of the first key line; nullptr when there is none or it is the last line.
const QString* first_value_line(const QString& key, const QStringList& list)
{
    const key_matcher matches(key);
    const auto it = std::find_if(list.begin(), list.end(), matches);
    if (it == list.end() || it + 1 == list.end())
        return nullptr;
    // Points into the list itself, so it is valid only while the list lives and is not modified.
    return &*(it + 1);
}

// Appends the text in capitals as QString::toUpper makes them; a text of ASCII letters alone is
// converted in place, without a string of its own.
void append_in_capitals(QString& to, const QString& text)
{
    // Beyond ASCII the conversion needs toUpper and may change the length, as "ß" becomes "SS".
    const bool ascii = std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
    if (!ascii) {
        to.append(text.toUpper());
        return;
    }
    // Taken before the append, so that the loop converts only the new text and not what the string
    // already held.
    const qsizetype start = to.size();
    to.append(text);
    for (auto c = to.begin() + start; c != to.end(); ++c)
        if (c->unicode() >= 'a' && c->unicode() <= 'z')
            *c = QChar(c->unicode() - ('a' - 'A'));
}

void show_not_found_in_ini_file(const QString& key)
{
    show_message(QStringLiteral("Error: ") + key + QStringLiteral(" not found in ini-file!"));
}

void integer_value(const QString* line, const QString& key, int32_t& value, int32_t default_value)
{
    // A missing key is an ordinary case and stays silent; only a value line that cannot be read
    // leads to the message below.
    if (line == nullptr) {
        value = default_value;
        return;
    }
    if (!integer_from_string(*line, value)) {
        value = default_value;
        show_not_found_in_ini_file(key);
    }
}

void single_value(const QString* line, const QString& key, float& value, float default_value)
{
    if (line == nullptr) {
        value = default_value;
        return;
    }
    if (!number_from_string(replace_comma_by_point(*line), value)) {
        value = default_value;
        show_not_found_in_ini_file(key);
    }
}

}  // namespace

void write_integer_to_strings(const QString& key, QStringList& list, int32_t value)
{
    list << key << QString::number(value);
}

void write_single_to_strings(const QString& key, QStringList& list, float value)
{
    list << key << float_to_text_general(value, 15, program_format_settings);
}

void write_string_to_strings(const QString& key, QStringList& list, const QString& text)
{
    list << key << text;
}

int32_t get_integer_from_strings(const QString& key, const QStringList& list, int32_t default_value)
{
    int32_t result = default_value;
    for_each_key_value(key, list, [&](const QString& value) { integer_from_string(value, result); });
    return result;
}

float get_single_from_strings(const QString& key, const QStringList& list, float default_value)
{
    float result = default_value;
    for_each_key_value(key, list, [&](const QString& value) {
        // Parsed into a local, so a line that is no number cannot disturb an earlier result: "1,5"
        // followed by "x" under the same key gives 1.5.
        float x = 0.0f;
        if (number_from_string(replace_comma_by_point(value), x))
            result = x;
    });
    return result;
}

void get_string_from_strings(const QString& key, const QStringList& list, const QString& default_value,
                             QString& result)
{
    result = default_value;
    for_each_key_value(key, list, [&](const QString& value) { result = value; });
}

void get_name_and_numbers_from_strings(const QString& key, const QStringList& list, float default1,
                                       float default2, float default3, QString& name, float& a, float& b,
                                       float& c)
{
    b = default2;
    const key_matcher matches(key);
    const auto number_or_default = [&](qsizetype line, float default_value, float& out) {
        if (line >= list.size())
            return;
        if (!number_from_string(list.at(line), out))
            out = default_value;
    };
    for (qsizetype i = 0; i < list.size();) {
        if (!matches(list.at(i))) {
            ++i;
            continue;
        }
        if (i + 1 < list.size())
            name = list.at(i + 1);
        number_or_default(i + 2, default1, a);
        number_or_default(i + 3, default2, b);
        number_or_default(i + 4, default3, c);
        // The whole block is skipped, so a name equal to the key starts no block of its own. In a
        // list of six lines with the key at index 3, the name comes from 4 and a from 5, while b
        // and c keep what they had.
        i += 5;
    }
}

void get_integer(const QStringList& list, const QString& key, int32_t& value, int32_t default_value)
{
    integer_value(first_value_line(key, list), key, value, default_value);
}

void get_single(const QStringList& list, const QString& key, float& value, float default_value)
{
    single_value(first_value_line(key, list), key, value, default_value);
}

void get_string(const QStringList& list, const QString& key, QString& value, const QString& default_value)
{
    const QString* line = first_value_line(key, list);
    // The test is for the line, not its content: an empty value line gives an empty string and not
    // the default.
    value = line != nullptr ? *line : default_value;
}

key_line_index::key_line_index(const QStringList& list) : list_(list)
{
    entries_.reserve(size_t(list.size()));
    for (qsizetype i = 0; i < list.size(); ++i) {
        // Entries hold offsets rather than views because upper_lines_ may move in memory while it
        // grows. The length is measured on the capitals, which can differ from the length of the
        // line.
        const qsizetype start = upper_lines_.size();
        append_in_capitals(upper_lines_, list.at(i));
        entries_.push_back({start, upper_lines_.size() - start, i});
    }
    // Stable: of equal texts the first line stays first, and is the one kept.
    std::stable_sort(entries_.begin(), entries_.end(), [this](const text_entry& a, const text_entry& b) {
        return upper_text(a) < upper_text(b);
    });
    entries_.erase(std::unique(entries_.begin(), entries_.end(),
                               [this](const text_entry& a, const text_entry& b) {
                                   return upper_text(a) == upper_text(b);
                               }),
                   entries_.end());
}

QStringView key_line_index::upper_text(const text_entry& entry) const
{
    return QStringView(upper_lines_).mid(entry.start, entry.length);
}

// Leaves the text in capitals in upper_key_, which the callers compare with the entry found. As
// this const method writes that member, one index must not be read from two threads at once.
std::vector<key_line_index::text_entry>::const_iterator key_line_index::lower_bound_of(const QString& text) const
{
    upper_key_.resize(0);
    append_in_capitals(upper_key_, text);
    return std::lower_bound(entries_.cbegin(), entries_.cend(), QStringView(upper_key_),
                            [this](const text_entry& entry, QStringView upper) { return upper_text(entry) < upper; });
}

const QString* key_line_index::first_value_line(const QString& key) const
{
    const auto it = lower_bound_of(key);
    // The lower bound may be a greater text when the key is absent, so equality is checked before
    // its line is used.
    if (it == entries_.cend() || upper_text(*it) != QStringView(upper_key_) || it->line + 1 == list_.size())
        return nullptr;
    return &list_.at(it->line + 1);
}

bool key_line_index::has_line_starting_with(const QString& text) const
{
    const auto it = lower_bound_of(text);
    // Texts with a common prefix stand together in the sorted entries, beginning at the lower
    // bound, so one entry decides: for "plot_" among "AXIS", "PLOT_X" and "ZOOM" it is "PLOT_X".
    // An empty text matches as soon as the list has a line.
    return it != entries_.cend() && upper_text(*it).startsWith(QStringView(upper_key_));
}

void get_integer(const key_line_index& index, const QString& key, int32_t& value, int32_t default_value)
{
    integer_value(index.first_value_line(key), key, value, default_value);
}

void get_single(const key_line_index& index, const QString& key, float& value, float default_value)
{
    single_value(index.first_value_line(key), key, value, default_value);
}

void get_string(const key_line_index& index, const QString& key, QString& value, const QString& default_value)
{
    const QString* line = index.first_value_line(key);
    value = line != nullptr ? *line : default_value;
}

int32_t find_line_starting_with(const QString& prefix, const QStringList& list, int32_t start)
{
    if (start < 0)
        return -1;
    for (qsizetype i = start; i < list.size(); ++i)
        if (list.at(i).startsWith(prefix))
            return static_cast<int32_t>(i);
    return -1;
}

void insert_text_before_line(int32_t& index, QStringList& list, const QString& text)
{
    // An index of 9 in a list of three lines inserts at 3 and comes back as 4.
    const auto at = std::clamp<qsizetype>(index, 0, list.size());
    list.insert(at, text);
    index = static_cast<int32_t>(at + 1);
}

QStringList merge_key_lines(QStringList existing, const QStringList& written)
{
    // Keys the lines lack go after every line there is, so that a key on the last line gets its
    // own value line first.
    QStringList appended;
    // Takes whole pairs only; a last key without a value line is ignored.
    for (qsizetype k = 0; k + 1 < written.size(); k += 2) {
        const key_matcher matches(written[k]);
        bool found = false;
        for (qsizetype i = 0; i < existing.size(); ++i) {
            if (!matches(existing[i]))
                continue;
            found = true;
            // Makes room for the value line that the assignment below fills: "A" merged with "a",
            // "5" becomes "A", "5", and the key line keeps its spelling.
            if (i + 1 == existing.size())
                existing << QString();
            // Moves onto the value line before replacing it, so the loop never tests a value as a
            // key, even if it equals one.
            existing[++i] = written[k + 1];
        }
        if (!found)
            appended << written[k] << written[k + 1];
    }
    return existing + appended;
}

bool update_key_line_file(const QStringList& written, const QString& file_name)
{
    QStringList existing;
    // Stops before saving when an existing file cannot be loaded; merging into the empty list
    // would replace its contents with the written pairs alone. A missing file passes with an empty
    // list.
    if (QFileInfo::exists(local_path(file_name)) && !load_string_list(file_name, existing))
        return false;
    return save_string_list(merge_key_lines(existing, written), file_name);
}
