#pragma once

// The word table: rows of words in several languages. Column 0 holds the nickname of a word (the
// program's own identifier of a visible text), columns 1 and up one language each; row 0 holds the
// column titles and takes part in every lookup. One process-wide table, translations, translates the
// user interface; further tables serve as small editable multi-column lists.

#include <QFileDevice>
#include <QIODevice>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

using vokabel = QStringList;
using vokabel_liste = std::vector<vokabel>;

class sprachen {
public:
    // 3 columns, 1 row: "Nickname", "English", "Deutsch".
    sprachen();

    // 2 columns, 1 row: "Nickname", "English".
    void clear();

    // The first row, from row 0, whose entry in the column equals the word exactly; -1 when none.
    int32_t get_index(const QString& word, int32_t column) const;
    // The entry; empty when the row or the column lies outside the table.
    QString wort(int32_t row, int32_t column) const;
    // The entry in the column of the nickname's row; default_text when the nickname is unknown or
    // that entry is empty.
    QString translation(const QString& nickname, int32_t column, const QString& default_text) const;
    QString translation_nickname_as_default(const QString& nickname, int32_t column) const;
    // The column-0 entry of the first row whose entry in the column equals the word; empty when none.
    QString nickname(const QString& word, int32_t column) const;
    bool word_known(const QString& word) const;

    // Appends a row for the word when it is not known yet.
    void new_word(const QString& word);
    // Appends a row of empty entries.
    void anzahl_vokabeln_plus();
    // Append a column titled name (empty in every other row).
    void neue_sprache(const QString& name);
    void new_language(const QString& name);
    // Asks for the name of the new column ("Esperanto" when the user cancels) and appends it.
    void anzahl_sprachen_plus();
    // Sorts rows 1 to the last by their nicknames in upper case (stable); row 0 stays first.
    void sort();

    // Columns, rows and entries; strings in the layout of the stream's generation. A stream that ends
    // early leaves the rows read so far (the last one filled up with empty entries); a row wider than
    // the bytes that remain raises stream_read_error and leaves the table as it was.
    void save_to_stream(QIODevice& stream) const;
    void load_from_stream(QIODevice& stream);

    // Word-list files (*.bin): the mark "UNICODE" and the generation, then the stream section.
    // Files without the mark are read as generation 3.17. Read errors are swallowed: an unreadable
    // or damaged file leaves the table as far as it was read; file_object_version keeps the file's
    // generation. A save replaces the file in one step; one that fails is reported, leaves the old
    // file as it was and gives false.
    bool save_to_file(const QString& file_name) const;
    // The bytes of such a file, for a writer that must choose how the file is made.
    QByteArray file_bytes() const;
    void load_from_file(const QString& file_name);

    // Tab-separated text, one line per row. Export writes UTF-16LE with a byte-order mark; import
    // replaces the table (false, table unchanged, for a missing or empty file); append adds every
    // line as a row when the first line has as many columns as the table (else a message, false).
    bool export_to_textfile(const QString& file_name) const;
    bool import_from_textfile(const QString& file_name);
    bool append_from_textfile(const QString& file_name);

    // Shows the table in the language editor, modally, titled my_title (when set); the table stays
    // the caller's.
    void edit();

    int32_t anzahl_sprachen = 0;
    int32_t anzahl_vokabeln = 0;
    vokabel_liste meine_liste;
    QString my_title;

private:
    void append_text_lines(const QStringList& lines);
};

// The word table of the user interface (exists between create_translations and release_translations),
// the column of the current language (1 English, 2 German) and the switch of translation.
extern std::unique_ptr<sprachen> translations;
extern uint8_t language;
extern bool use_translations;

// translations := a new table; release_translations frees it.
void create_translations();
void release_translations();

// The nickname in the current language when translation is on and the table exists; otherwise the
// nickname itself.
QString translate(const QString& nickname);
