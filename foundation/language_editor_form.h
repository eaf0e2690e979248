#pragma once

// The language editor: a word table in a grid, the current word in two languages side by side,
// and the commands that add, duplicate, delete and sort words, add languages, load and save word
// lists and exchange tab-separated text. sprachen::edit shows it modally on a caller's table.
//
// Grid row r >= 1 shows table row r - 1 and grid column c >= 1 table column c - 1; grid row 0
// holds the column titles (the table's row 0) and grid column 0 the row numbers.

#include "foundation/sprachen.h"

#include <QDialog>

#include <cstdint>
#include <memory>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class language_grid;

class Tlanguage_editor_form : public QDialog {
    Q_OBJECT

public:
    // Caption "Language editor", on a new table of its own, word 0 in columns 0 and 1.
    explicit Tlanguage_editor_form(QWidget* owner = nullptr);
    ~Tlanguage_editor_form() override;

    // The table shown: the form's own unless use_table gave it another.
    sprachen& words() { return *my_words; }
    // Shows a table the caller owns and keeps; the form's own table is freed.
    void use_table(sprachen& table);

    int32_t word_index = 0;
    int32_t language1 = 0;
    int32_t language2 = 1;
    bool save_question = true;
    QString drag_text;

    QLabel* word_index_label;
    QLabel* title_label;
    QLabel* word_label;
    QLabel* language1_label;
    QLabel* language2_label;
    QPlainTextEdit* language1_edit;
    QPlainTextEdit* language2_edit;
    QPushButton* language1_previous_button;
    QPushButton* language1_next_button;
    QPushButton* language2_previous_button;
    QPushButton* language2_next_button;
    QPushButton* prev_button;
    QPushButton* next_button;
    QPushButton* new_word_button;
    QPushButton* new_language_button;
    QPushButton* import_button;
    QPushButton* export_button;
    QPushButton* append_button;
    QPushButton* translation_test_button;
    QPushButton* delete_word_button;
    QPushButton* duplicate_word_button;
    QLabel* file_label;
    QPushButton* load_button;
    QPushButton* save_button;
    QPushButton* save_as_button;
    QPushButton* sort_button;
    language_grid* grid;

    void set_title(const QString& title);

    // What the grid shows; a derived dialog replaces them to show other contents.
    virtual QString column_name(int32_t column);
    virtual QString row_name(int32_t row);
    virtual QString cell_name(int32_t row, int32_t column);
    // A table column of secrets (passwords): the grid shows its entries as one bullet per character
    // and edits them with an editor that echoes bullets; the two word editors never take it, and its
    // entries are not dragged.
    virtual bool secret_column(int32_t) const { return false; }
    // What the grid displays in a cell that is not being edited.
    QString cell_shown(int32_t row, int32_t column);
    // 0xRRGGBB.
    virtual uint32_t cell_color(int32_t row, int32_t column);

    // The two text fields into the entries of the current word.
    void save_vocabulary();
    void refresh_display();
    // "Error: File not found!" with the name when the file does not exist.
    void load_file(const QString& file_name);
    // A word list that could not be written is reported, and the file label keeps its name. What is
    // saved or exported holds the secret columns' titles but none of their entries.
    void save_file(const QString& file_name);

    // The grid's edits, selections, pick-ups and drops, in grid coordinates.
    void store_cell_text(int32_t row, int32_t column, const QString& text);
    void select_cell(int32_t row, int32_t column);
    void pick_up(int32_t row, int32_t column);
    void drop_on(int32_t row, int32_t column);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool inside_table(int32_t table_row, int32_t table_column) const;
    // A copy of the table for files: the entries of the secret columns are empty.
    sprachen written_words() const;
    void set_entry(int32_t table_row, int32_t table_column, const QString& text);
    // Moves the grid's current cell to the last row in the column of language2.
    void select_last_row();
    void step_word(int32_t step);
    void step_language(int32_t& language, int32_t step);
    void new_word();
    void duplicate_word();
    void new_language();
    void delete_word();
    void sort_words();
    void import_text();
    void export_text();
    void append_text();
    void load_word_list();
    void save_word_list();
    void save_word_list_as();
    void translation_test();

    std::unique_ptr<sprachen> own_words_;
    sprachen* my_words;
    // The names the file dialogs propose.
    QString import_name_;
    QString save_name_;
};
