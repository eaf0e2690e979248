#pragma once

// Key-line settings: every setting takes two lines of a list, the key line and the value line
// directly below it. A key line matches a key when the whole line equals it without regard to letter
// case (nothing is trimmed). Lists are read from and written to files with string_list_file.h.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

// ---- Writers: each appends the key line and the value line ----

void write_integer_to_strings(const QString& key, QStringList& list, int32_t value);
// The value with up to 15 significant digits of the single's exact value and "." as decimal point
// (0.1 is written as 0.100000001490116).
void write_single_to_strings(const QString& key, QStringList& list, float value);
void write_string_to_strings(const QString& key, QStringList& list, const QString& text);

// ---- Key by key ----

// The existing lines with the key and value lines of `written` put in: the value line of every key
// line of a written key is replaced (a key line on the last line gets its value line), a key the
// lines lack is appended with its value, and every other line stays as it was.
QStringList merge_key_lines(QStringList existing, const QStringList& written);
// Updates the key-line file key by key with the key and value lines of `written` (merge_key_lines);
// a missing file is created with them. false when it cannot be written or an existing file cannot
// be read; the file then stays as it was.
bool update_key_line_file(const QStringList& written, const QString& file_name);

// ---- Readers of the last match (silent) ----
// Every key line that has a value line counts, the last one wins; the value line itself is never
// taken for a key line.

// The last value line that is an integer; default_value when there is none.
int32_t get_integer_from_strings(const QString& key, const QStringList& list, int32_t default_value);
// The last value line that is a number, "," read as "."; default_value when there is none.
float get_single_from_strings(const QString& key, const QStringList& list, float default_value);
// result := default_value, then the last value line of the key.
void get_string_from_strings(const QString& key, const QStringList& list, const QString& default_value,
                             QString& result);
// Blocks of key, name and three numbers: b := default2 first; then for every key line name, a, b
// and c from the four lines below (a line that is not a number gives its default, a missing line
// leaves its output unchanged; "," is not read as "."). The last block wins.
void get_name_and_numbers_from_strings(const QString& key, const QStringList& list, float default1,
                                       float default2, float default3, QString& name, float& a, float& b,
                                       float& c);

// ---- Readers of the first match ----
// The first key line counts. Without one (or with it on the last line) the default, silently; a
// value line that is no number gives the default and the message "Error: <key> not found in
// ini-file!".

void get_integer(const QStringList& list, const QString& key, int32_t& value, int32_t default_value);
// "," in the value line read as ".".
void get_single(const QStringList& list, const QString& key, float& value, float default_value);
void get_string(const QStringList& list, const QString& key, QString& value, const QString& default_value);

// The first line of every text of a list, made in one pass, for readers that ask one list for many
// keys: each read then takes the time of its key, not of the list. The list must outlive the index
// and stay unchanged.
class key_line_index {
public:
    explicit key_line_index(const QStringList& list);
    // The value line of the first key line; nullptr when there is none or it is the last line.
    const QString* first_value_line(const QString& key) const;
    // Whether a line starts with the text, without regard to letter case: a reader of keys that all
    // start so need not look for any of them when none does.
    bool has_line_starting_with(const QString& text) const;

private:
    struct text_entry {
        qsizetype start = 0;
        qsizetype length = 0;
        qsizetype line = 0;
    };
    QStringView upper_text(const text_entry& entry) const;
    // The first entry whose text is not below the text in capitals.
    std::vector<text_entry>::const_iterator lower_bound_of(const QString& text) const;

    const QStringList& list_;
    // Every line in capitals, one after the other: one block of memory instead of one per line.
    QString upper_lines_;
    // One entry per distinct text, sorted by it, with the first line that holds it.
    std::vector<text_entry> entries_;
    // The text of the last read in capitals: reused, so that a read allocates nothing once it has
    // grown to the longest key.
    mutable QString upper_key_;
};

void get_integer(const key_line_index& index, const QString& key, int32_t& value, int32_t default_value);
void get_single(const key_line_index& index, const QString& key, float& value, float default_value);
void get_string(const key_line_index& index, const QString& key, QString& value, const QString& default_value);

// ---- List search helpers ----

// The first line at or after start whose leading characters equal the prefix (letter case counts);
// -1 when there is none or start lies outside the list.
int32_t find_line_starting_with(const QString& prefix, const QStringList& list, int32_t start);
// Inserts the text as a new line at index (kept inside 0..size) and moves index behind it, so that
// successive calls insert their lines in order.
void insert_text_before_line(int32_t& index, QStringList& list, const QString& text);
