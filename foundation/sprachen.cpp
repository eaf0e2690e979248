/*
 * Holds a table of words by language, looks words up in it, and moves it to and from binary
 * streams, word-list files and tab-separated text. Lookups combine get_index, which finds a row,
 * with wort, which turns a missing row or column into an empty text; translate reaches them
 * through the process-wide table. The row and column counts are kept beside the rows, so code that
 * changes one must change the other. The column count has to be set before rows are added, since
 * new rows take their width from it.
 */
#include "foundation/sprachen.h"

#include "foundation/byte_stream.h"
#include "foundation/folders.h"
#include "foundation/language_editor_form.h"
#include "foundation/message_board.h"
#include "foundation/modal_dialog.h"
#include "foundation/object_generation.h"
#include "foundation/stream_string.h"
#include "foundation/string_list_file.h"
#include "foundation/text_items.h"
#include "foundation/user_dialogs.h"
#include "foundation/wait_cursor.h"

#include <QBuffer>
#include <QFile>
#include <QSaveFile>

#include <algorithm>

std::unique_ptr<sprachen> translations;
// Used directly as the column number in translate, so 0 would select the nicknames themselves.
uint8_t language = 1;
bool use_translations = false;

namespace {

// Stands as seven raw bytes at the start of a file, followed by the generation as a single: 11
// bytes before the table.
const QByteArray word_list_mark = QByteArrayLiteral("UNICODE");
// Word-list files without the mark were written by this generation.
constexpr float word_list_generation_without_mark = 3.17f;
// Files this short hold no table.
constexpr qint64 word_list_least_size = 12;

}  // namespace

sprachen::sprachen()
    : anzahl_sprachen(3),
      anzahl_vokabeln(1),
      meine_liste{{QStringLiteral("Nickname"), QStringLiteral("English"), QStringLiteral("Deutsch")}}
{
}

void sprachen::clear()
{
    // Both counts are set together with the rows they describe; my_title is left alone.
    anzahl_sprachen = 2;
    anzahl_vokabeln = 1;
    meine_liste = {{QStringLiteral("Nickname"), QStringLiteral("English")}};
}

int32_t sprachen::get_index(const QString& word, int32_t column) const
{
    if (column < 0)
        return -1;
    // A linear search, so the first of several equal entries wins. The width is checked row by row
    // because at() requires a valid index.
    for (std::size_t row = 0; row < meine_liste.size(); ++row)
        if (column < meine_liste[row].size() && meine_liste[row].at(column) == word)
            return static_cast<int32_t>(row);
    return -1;
}

QString sprachen::wort(int32_t row, int32_t column) const
{
    // Rows need this check because the vector's operator[] has none, while value() itself returns
    // an empty text for a column out of range. The -1 of get_index may therefore be passed in
    // directly.
    if (row < 0 || static_cast<std::size_t>(row) >= meine_liste.size())
        return QString();
    return meine_liste[static_cast<std::size_t>(row)].value(column);
}

QString sprachen::translation(const QString& nickname, int32_t column, const QString& default_text) const
{
    const int32_t row = get_index(nickname, 0);
    const QString entry = wort(row, column);
    // An unknown nickname gives row -1 and thus an empty entry, so one test covers both a missing
    // word and a missing translation.
    return entry.isEmpty() ? default_text : entry;
}

QString sprachen::translation_nickname_as_default(const QString& nickname, int32_t column) const
{
    return translation(nickname, column, nickname);
}

QString sprachen::nickname(const QString& word, int32_t column) const
{
    return wort(get_index(word, column), 0);
}

bool sprachen::word_known(const QString& word) const
{
    // The title row is searched too, so in a new table "Nickname" counts as known and new_word
    // adds no row for it.
    return get_index(word, 0) >= 0;
}

void sprachen::new_word(const QString& word)
{
    if (word_known(word))
        return;
    anzahl_vokabeln_plus();
    meine_liste.back()[0] = word;
}

void sprachen::anzahl_vokabeln_plus()
{
    // The row gets its full width of empty entries at once, so callers can assign to its columns
    // by index.
    meine_liste.emplace_back(anzahl_sprachen);
    ++anzahl_vokabeln;
}

void sprachen::neue_sprache(const QString& name)
{
    // Every row is widened before the count goes up, which keeps all rows as long as
    // anzahl_sprachen says.
    for (vokabel& row : meine_liste)
        row.append(QString());
    if (!meine_liste.empty())
        meine_liste.front().back() = name;
    ++anzahl_sprachen;
}

void sprachen::new_language(const QString& name)
{
    neue_sprache(name);
}

void sprachen::anzahl_sprachen_plus()
{
    QString name = QStringLiteral("Esperanto");
    // The dialog's result is not consulted: the column is appended either way, with whatever name
    // then holds.
    dialogs().input_box(QStringLiteral("New language"), QStringLiteral("Enter name of new language: "), name);
    neue_sprache(name);
}

void sprachen::sort()
{
    // With fewer than three rows there is at most one word below the titles. This also keeps
    // begin() + 1 valid for an empty table.
    if (meine_liste.size() < 3)
        return;
    // Nicknames that differ only in case keep their order: b, A, a becomes A, a, b. Row numbers
    // obtained earlier from get_index no longer apply afterwards.
    std::stable_sort(meine_liste.begin() + 1, meine_liste.end(), [](const vokabel& a, const vokabel& b) {
        return a.value(0).toUpper() < b.value(0).toUpper();
    });
}

void sprachen::save_to_stream(QIODevice& stream) const
{
    write_int32(stream, anzahl_sprachen);
    write_int32(stream, anzahl_vokabeln);
    // Runs over the counts, and wort fills gaps with empty texts, so the number of strings always
    // matches the two counts written first.
    for (int32_t row = 0; row < anzahl_vokabeln; ++row)
        for (int32_t column = 0; column < anzahl_sprachen; ++column)
            save_string_to_stream(wort(row, column), stream);
}

void sprachen::load_from_stream(QIODevice& stream)
{
    const int32_t columns = read_int32(stream);
    const int32_t rows = read_int32(stream);
    // Every entry takes at least its 4-byte count. A row wider than the bytes left is damage, not a
    // stream that ended early: the table stays as it was. Rows are added as they are read, so a
    // damaged row count never allocates more than is there.
    constexpr qint64 least_entry_size = 4;
    // With 16 bytes left, at most 16 / 4 = 4 columns are accepted. The test comes before the table
    // is touched.
    if (columns < 1 || rows < 0 || (rows > 0 && columns > bytes_left(stream) / least_entry_size))
        throw stream_read_error();
    anzahl_sprachen = columns;
    anzahl_vokabeln = 0;
    meine_liste.clear();
    for (int32_t row = 0; row < rows && bytes_left(stream) >= least_entry_size; ++row) {
        meine_liste.emplace_back(columns);
        // Counted before its entries are read, so the count still matches the rows if reading a
        // string throws.
        ++anzahl_vokabeln;
        for (int32_t column = 0; column < columns && bytes_left(stream) >= least_entry_size; ++column)
            load_string_from_stream(meine_liste.back()[column], stream);
    }
}

QByteArray sprachen::file_bytes() const
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    write_bytes(buffer, word_list_mark.constData(), word_list_mark.size());
    write_single(buffer, program_object_version);
    save_to_stream(buffer);
    return bytes;
}

bool sprachen::save_to_file(const QString& file_name) const
{
    const wait_cursor busy;
    QSaveFile file(local_path(file_name));
    bool saved = false;
    if (file.open(QIODevice::WriteOnly)) {
        const QByteArray bytes = file_bytes();
        // commit() runs only after a complete write and puts the new file in place of the old one.
        // Without it, QSaveFile discards what was written.
        saved = file.write(bytes) == bytes.size() && file.commit();
    }
    if (!saved)
        show_error_message(QStringLiteral("Error: The word list could not be saved to ") + file_name +
                           QStringLiteral(": ") + file.errorString());
    return saved;
}

void sprachen::load_from_file(const QString& file_name)
{
    const wait_cursor busy;
    QFile file(local_path(file_name));
    // Returns without a message, leaving the table and file_object_version as they were. The
    // minimum size also ensures that the 11 bytes read below are there.
    if (!file.open(QIODevice::ReadOnly) || file.size() < word_list_least_size)
        return;
    try {
        QByteArray mark(word_list_mark.size(), '\0');
        read_bytes(file, mark.data(), mark.size());
        const float generation = read_single(file);
        if (mark == word_list_mark) {
            // Has to be set before load_from_stream, because the layout of the strings depends on
            // the generation.
            file_object_version = generation;
        } else {
            // Older files begin with the table itself.
            file_object_version = word_list_generation_without_mark;
            // The 11 bytes just read belong to the table here, so reading starts again from the
            // beginning.
            file.seek(0);
        }
        load_from_stream(file);
    } catch (const std::exception&) {
        // A damaged file leaves the table as far as it was read.
    }
}

bool sprachen::export_to_textfile(const QString& file_name) const
{
    QStringList lines;
    for (int32_t row = 0; row < anzahl_vokabeln; ++row) {
        QStringList entries;
        for (int32_t column = 0; column < anzahl_sprachen; ++column)
            entries << wort(row, column);
        lines << entries.join(QLatin1Char('\t'));
    }
    return save_string_list(lines, file_name, string_list_encoding::utf16le_with_bom);
}

bool sprachen::import_from_textfile(const QString& file_name)
{
    QStringList lines;
    // Lines go into a local list first, so a failed read leaves the table untouched.
    if (!load_string_list(file_name, lines) || lines.isEmpty())
        return false;
    // Two tabs in the first line mean three columns. This must precede append_text_lines, which
    // sizes its rows by the count.
    anzahl_sprachen = number_of_tabs(lines.first()) + 1;
    anzahl_vokabeln = 0;
    meine_liste.clear();
    append_text_lines(lines);
    return true;
}

bool sprachen::append_from_textfile(const QString& file_name)
{
    QStringList lines;
    if (!load_string_list(file_name, lines) || lines.isEmpty())
        return false;
    // Only the first line is compared; later lines are fitted to the table's width by
    // append_text_lines.
    if (number_of_tabs(lines.first()) + 1 != anzahl_sprachen) {
        show_message(QStringLiteral("Error: Number of languages in file does not match current number in program"));
        return false;
    }
    append_text_lines(lines);
    return true;
}

void sprachen::edit()
{
    Tlanguage_editor_form form;
    // The form works on this very table, not on one of its own, and is gone when edit returns.
    form.use_table(*this);
    if (!my_title.isEmpty())
        form.set_title(my_title);
    run_modal(form);
    form.save_question = false;
}

void sprachen::append_text_lines(const QStringList& lines)
{
    for (const QString& line : lines) {
        anzahl_vokabeln_plus();
        // Items are counted from 1, columns from 0. Items beyond the table's last column are
        // dropped.
        for (int32_t column = 0; column < anzahl_sprachen; ++column)
            meine_liste.back()[column] = item_from_string_tab(line, column + 1);
    }
}

void create_translations()
{
    // A table that already exists is destroyed by the assignment, so pointers to it must not be
    // kept.
    translations = std::make_unique<sprachen>();
}

void release_translations()
{
    translations.reset();
}

QString translate(const QString& nickname)
{
    // The pointer is tested as well as the switch, so calls before create_translations or after
    // release_translations return the nickname.
    if (use_translations && translations)
        return translations->translation_nickname_as_default(nickname, language);
    return nickname;
}
