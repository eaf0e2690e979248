/*
 * Drives Tlanguage_editor_form with clicks, key presses, hand-made drag events and queued dialog
 * answers, and checks what arrives in the sprachen table behind it. The form works on the caller's
 * table, so changes are looked for in the table as well as in the fields and the grid. A word lies
 * one row and one column further in the grid than in the table, because row 0 and column 0 of the
 * grid are fixed titles and numbers. Answers for a dialog have to be queued before the click that
 * opens it.
 */
#include "foundation/language_editor_form.h"
#include "foundation/language_grid.h"
#include "foundation/modal_dialog.h"
#include "foundation/sprachen.h"
#include "foundation/tests/file_fixture.h"
#include "test_support/scripted_user_dialogs.h"

#include <QDir>
#include <QDropEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Nickname, English, Deutsch and four rows: the titles and three words.
void fill(sprachen& table)
{
    // new_word appends a row holding just the nickname. Row 0 already holds the titles, so the
    // three words become rows 1 to 3 and anzahl_vokabeln, which counts the titles too, becomes 4.
    for (const char* nickname : {"yes", "no", "maybe"})
        table.new_word(QString::fromLatin1(nickname));
    table.meine_liste[1][1] = QStringLiteral("Yes");
    table.meine_liste[1][2] = QStringLiteral("Ja");
    table.meine_liste[2][1] = QStringLiteral("No");
    table.meine_liste[2][2] = QStringLiteral("Nein");
    table.meine_liste[3][1] = QStringLiteral("Maybe");
    table.meine_liste[3][2] = QStringLiteral("Vielleicht");
}

class language_editor_test : public ::testing::Test {
protected:
    // The window must be on screen before a test asks for cell rectangles or sends mouse events. A
    // failed ASSERT here keeps the test body from running.
    void SetUp() override
    {
        fill(table);
        form.use_table(table);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    }

    QRect cell_rect(int row, int column) const
    {
        return form.grid->visualRect(form.grid->model()->index(row, column));
    }
    void click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    void click_cell(int row, int column)
    {
        QTest::mouseClick(form.grid->viewport(), Qt::LeftButton, {}, cell_rect(row, column).center());
    }
    // A drag enters the grid and drops; the entry comes from the last press.
    void drop_at(const QPoint& position)
    {
        // No drag loop is run: both events are made by hand and sendEvent delivers them before it
        // returns, so the text and the events may live on the stack.
        QMimeData data;
        data.setText(form.drag_text);
        QDragEnterEvent enter(position, Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(form.grid->viewport(), &enter);
        QDropEvent drop(QPointF(position), Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(form.grid->viewport(), &drop);
    }

    // Declared before the form so that it is destroyed after it; the form refers to this table and
    // does not own it.
    sprachen table;
    Tlanguage_editor_form form;
};

}  // namespace

TEST_F(language_editor_test, prev_and_next_wrap_over_all_rows_and_keep_the_fields)
{
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Language editor"));
    form.word_index = 3;
    form.refresh_display();
    EXPECT_EQ(form.language2_edit->toPlainText(), QStringLiteral("Maybe"));
    form.language2_edit->setPlainText(QStringLiteral("Perhaps"));
    // From the last row, next goes on to row 0. The typed text has to land in row 3, the row being
    // left, and not in the row that is shown afterwards.
    click(form.next_button);
    EXPECT_EQ(form.word_index, 0);
    EXPECT_EQ(table.wort(3, 1), QStringLiteral("Perhaps"));
    EXPECT_EQ(form.language1_edit->toPlainText(), QStringLiteral("Nickname"));
    click(form.prev_button);
    EXPECT_EQ(form.word_index, 3);
    EXPECT_EQ(form.word_index_label->text(), QStringLiteral("3"));

    // Three languages, 0 to 2: language2 starts at 1, so two steps back go 1, 0, 2 and end on
    // Deutsch.
    click(form.language2_previous_button);
    click(form.language2_previous_button);
    EXPECT_EQ(form.language2, 2);
    EXPECT_EQ(form.language2_label->text(), QStringLiteral("Deutsch"));
    EXPECT_EQ(form.language2_edit->toPlainText(), QStringLiteral("Vielleicht"));
    click(form.language1_next_button);
    click(form.language1_next_button);
    click(form.language1_next_button);
    EXPECT_EQ(form.language1, 0);
}

TEST_F(language_editor_test, deleting_row_0_makes_the_former_row_1_the_titles)
{
    // Whatever stands in row 0 serves as titles. Without the old titles the row yes, Yes, Ja moves
    // up, and the grid's columns 1 to 3 are headed by it.
    form.word_index = 0;
    click(form.delete_word_button);
    EXPECT_EQ(table.anzahl_vokabeln, 3);
    EXPECT_EQ(form.column_name(1), QStringLiteral("yes"));
    EXPECT_EQ(form.column_name(3), QStringLiteral("Ja"));
    EXPECT_EQ(form.grid->model()->rowCount(), 4);
    EXPECT_EQ(form.grid->model()->data(form.grid->model()->index(0, 2)).toString(), QStringLiteral("Yes"));

    // The row after the deleted one takes its place and stays the current word.
    form.word_index = 1;
    click(form.delete_word_button);
    EXPECT_EQ(form.word_index, 1);
    EXPECT_EQ(form.language1_edit->toPlainText(), QStringLiteral("maybe"));
    form.word_index = 1;
    // Now the current row is the last one and none follows it, so the index steps back from 1 to 0
    // to stay inside the table.
    click(form.delete_word_button);
    EXPECT_EQ(form.word_index, 0);
    EXPECT_EQ(table.anzahl_vokabeln, 1);
}

TEST_F(language_editor_test, grid_shows_titles_numbers_and_coloured_cells)
{
    struct colour_case {
        int row, column;
        uint32_t colour;
    };
    // Row 1 and column 1 of the grid show the table's titles and nicknames in a darker grey,
    // ordinary words are white, and the fixed row 0 and column 0 have a lighter grey.
    for (const colour_case& c : {colour_case{1, 3, 0xAAAAAA}, colour_case{3, 1, 0xAAAAAA},
                                 colour_case{2, 2, 0xFFFFFF}, colour_case{0, 2, 0xC8C8C8},
                                 colour_case{2, 0, 0xC8C8C8}}) {
        EXPECT_EQ(form.cell_color(c.row, c.column), c.colour) << c.row << "," << c.column;
        if (c.row > 0 && c.column > 0) {
            const QImage picture = form.grid->viewport()->grab().toImage();
            const QRect cell = cell_rect(c.row, c.column);
            // The pixel lies 2 px inside the top right corner of the cell, and the mask drops the
            // alpha byte. In these colours all three bytes are equal, so the order of red and blue
            // plays no part.
            EXPECT_EQ(picture.pixel(cell.right() - 2, cell.top() + 2) & 0xFFFFFF, c.colour) << c.row << "," << c.column;
        }
    }
    EXPECT_EQ(form.column_name(2), QStringLiteral("English"));
    EXPECT_EQ(form.column_name(4), QString());
    EXPECT_EQ(form.row_name(3), QStringLiteral("  2"));
    EXPECT_EQ(form.cell_name(4, 3), QStringLiteral("Vielleicht"));
    EXPECT_EQ(form.cell_name(5, 1), QString());
    EXPECT_EQ(form.grid->rowHeight(2), 18);
    EXPECT_EQ(form.grid->columnWidth(0), 30);
    // The width left beside the fixed column of 30 px and another 16 px is shared by three
    // columns, less 3 px each. A grid 646 px wide gives (646 - 46) / 3 - 3 = 197; the division is
    // whole-numbered.
    EXPECT_EQ(form.grid->columnWidth(1), (form.grid->width() - 30 - 16) / 3 - 3);
}

TEST_F(language_editor_test, selecting_and_editing_cells_write_into_the_table)
{
    click_cell(3, 2);
    EXPECT_EQ(form.word_index, 2);
    EXPECT_EQ(form.language2, 1);
    EXPECT_EQ(form.language2_edit->toPlainText(), QStringLiteral("No"));

    // The key goes to the grid, which opens its editor as a child of the viewport, where the line
    // edit is then found.
    QTest::keyClick(form.grid, Qt::Key_F2);
    auto* editor = form.grid->viewport()->findChild<QLineEdit*>();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->text(), QStringLiteral("No"));
    editor->setText(QStringLiteral("Nope"));
    QTest::keyClick(editor, Qt::Key_Return);
    // The view takes the edit once the key has been handled.
    QCoreApplication::processEvents();
    EXPECT_EQ(table.wort(2, 1), QStringLiteral("Nope"));
    EXPECT_EQ(form.language2_edit->toPlainText(), QStringLiteral("Nope"));

    // Fixed cells are neither selected nor edited.
    click_cell(0, 2);
    EXPECT_EQ(form.language2, 1);
    EXPECT_FALSE(form.grid->model()->flags(form.grid->model()->index(0, 2)) & Qt::ItemIsEditable);
}

TEST_F(language_editor_test, dragging_copies_one_entry_onto_another_cell)
{
    // The press at table (1, 2) already picks up Ja. The release follows at the same spot, so the
    // mouse has not moved and no drag starts by itself.
    QTest::mousePress(form.grid->viewport(), Qt::LeftButton, {}, cell_rect(2, 3).center());
    QTest::mouseRelease(form.grid->viewport(), Qt::LeftButton, {}, cell_rect(2, 3).center());
    EXPECT_EQ(form.drag_text, QStringLiteral("Ja"));
    drop_at(cell_rect(4, 2).center());
    EXPECT_EQ(table.wort(3, 1), QStringLiteral("Ja"));

    const vokabel_liste before = table.meine_liste;
    const QRect last = cell_rect(4, 3);
    for (const QPoint& outside : {cell_rect(0, 2).center(), cell_rect(3, 0).center(),
                                  QPoint(last.center().x(), last.bottom() + 40), QPoint(last.right() + 300, 5)}) {
        drop_at(outside);
        EXPECT_EQ(table.meine_liste, before);
    }
    // A press outside the table picks up nothing.
    QTest::mousePress(form.grid->viewport(), Qt::LeftButton, {}, QPoint(last.center().x(), last.bottom() + 40));
    EXPECT_EQ(form.drag_text, QString());
}

TEST_F(language_editor_test, new_duplicate_and_new_language_extend_the_table)
{
    form.word_index = 2;
    form.language2 = 2;
    form.refresh_display();
    // The copy goes to the end, as row 4, and becomes the current word. The language stays 2,
    // hence the grid's current cell (5, 3).
    click(form.duplicate_word_button);
    ASSERT_EQ(table.anzahl_vokabeln, 5);
    EXPECT_EQ(table.meine_liste[4], (QStringList{"no", "No", "Nein"}));
    EXPECT_EQ(form.word_index, 4);
    EXPECT_EQ(form.grid->currentIndex(), form.grid->model()->index(5, 3));

    click(form.new_word_button);
    EXPECT_EQ(table.anzahl_vokabeln, 6);
    EXPECT_EQ(form.word_index, 5);
    EXPECT_EQ(form.grid->model()->rowCount(), 7);

    // The name is asked for in a dialog. The new language is appended as column 3 and becomes
    // language2; with the fixed column the grid then has five.
    scripted_dialogs().queue_text(QStringLiteral("Français"));
    click(form.new_language_button);
    EXPECT_EQ(table.anzahl_sprachen, 4);
    EXPECT_EQ(form.language2, 3);
    EXPECT_EQ(form.language2_label->text(), QStringLiteral("Français"));
    EXPECT_EQ(form.grid->model()->columnCount(), 5);

    form.word_index = 0;
    click(form.sort_button);
    // Sorted by nickname with the titles kept in row 0: the empty one of the new word, maybe, no,
    // no, yes.
    EXPECT_EQ(table.wort(1, 0), QString());
    EXPECT_EQ(table.wort(3, 0), QStringLiteral("no"));
}

TEST_F(language_editor_test, word_lists_load_and_save_and_failures_are_reported)
{
    file_fixture::scratch_folder folder;
    const QString file = folder.file(QStringLiteral("words.bin"));
    // Save without a file name asks for one.
    scripted_dialogs().queue_file(file);
    click(form.save_button);
    EXPECT_EQ(form.file_label->text(), file);
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());

    sprachen loaded;
    Tlanguage_editor_form other;
    other.use_table(loaded);
    scripted_dialogs().queue_file(file);
    // This form is not shown, so the button is clicked by its own method and not by mouse events.
    other.load_button->click();
    EXPECT_EQ(loaded.meine_liste, table.meine_liste);
    EXPECT_EQ(other.file_label->text(), file);

    table.meine_liste[1][1] = QStringLiteral("Yeah");
    click(form.save_button);
    other.load_file(file);
    EXPECT_EQ(loaded.wort(1, 1), QStringLiteral("Yeah"));

    const QString missing = folder.file(QStringLiteral("missing.bin"));
    other.load_file(missing);
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{QStringLiteral("Error: File not found!\n\r") + missing});

    // A folder in the way of the file: the word list cannot be written.
    const QString blocked = folder.file(QStringLiteral("blocked.bin"));
    ASSERT_TRUE(QDir().mkdir(blocked));
    scripted_dialogs().clear();
    scripted_dialogs().queue_file(blocked);
    click(form.save_as_button);
    ASSERT_EQ(scripted_dialogs().messages().size(), 1);
    EXPECT_TRUE(scripted_dialogs().messages().first().startsWith(
        QStringLiteral("Error: The word list could not be saved to ") + blocked));
    EXPECT_EQ(form.file_label->text(), file);
}

TEST_F(language_editor_test, tab_separated_text_exports_imports_and_appends)
{
    file_fixture::scratch_folder folder;
    scripted_dialogs().queue_file(folder.file(QStringLiteral("words")));
    click(form.export_button);
    const QString text_file = folder.file(QStringLiteral("words.txt"));
    ASSERT_TRUE(QFileInfo::exists(text_file));

    sprachen imported;
    imported.clear();
    Tlanguage_editor_form other;
    other.use_table(imported);
    scripted_dialogs().queue_file(text_file);
    other.import_button->click();
    EXPECT_EQ(imported.meine_liste, table.meine_liste);
    EXPECT_EQ(other.grid->model()->rowCount(), 5);

    scripted_dialogs().queue_file(text_file);
    // Append adds every line of the text, its titles included: 4 rows and 4 more make 8, and 9 in
    // the grid.
    other.append_button->click();
    EXPECT_EQ(imported.anzahl_vokabeln, 8);
    EXPECT_EQ(other.grid->model()->rowCount(), 9);

    // Cancelled dialogs change nothing.
    other.import_button->click();
    other.append_button->click();
    EXPECT_EQ(imported.anzahl_vokabeln, 8);
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());

    // A folder in the way of the file: the text cannot be written.
    const QString blocked = folder.file(QStringLiteral("blocked.txt"));
    ASSERT_TRUE(QDir().mkdir(blocked));
    scripted_dialogs().queue_file(blocked);
    click(form.export_button);
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{QStringLiteral("Error: File could not be written!\n\r") + blocked});
}

TEST_F(language_editor_test, translation_test_looks_up_both_ways)
{
    // One click runs two lookups, German to English and then English to German, and each takes a
    // text and an OK for its answer. So two clicks use up the four inputs in order; the last two
    // give an empty answer and ---.
    for (const char* input : {"Nein", "maybe", "Nicht", "unknown"}) {
        scripted_dialogs().queue_text(QString::fromLatin1(input));
        scripted_dialogs().queue_button(dialog_answer::ok);
    }
    click(form.translation_test_button);
    click(form.translation_test_button);
    EXPECT_EQ(scripted_dialogs().messages(),
              (QStringList{QStringLiteral("No"), QStringLiteral("Vielleicht"), QString(), QStringLiteral("---")}));
    ASSERT_GE(scripted_dialogs().log.size(), 2u);
    EXPECT_EQ(scripted_dialogs().log[0].caption, QStringLiteral("Translation test German-English"));
    EXPECT_EQ(scripted_dialogs().log[0].text, QStringLiteral("Enter german word: "));
}

TEST(language_editor, edit_shows_the_callers_table_modally_and_leaves_it_to_the_caller)
{
    sprachen table;
    fill(table);
    table.my_title = QStringLiteral("Gases");
    bool shown = false;
    // edit() would wait in a modal dialog. The runner put in its place gets the dialog, works on
    // it and returns the result; the former runner is kept to be put back afterwards.
    const modal_runner previous = install_modal_runner([&](QDialog& dialog) {
        auto* form = dynamic_cast<Tlanguage_editor_form*>(&dialog);
        EXPECT_TRUE(form);
        if (!form)
            return int(QDialog::Rejected);
        shown = true;
        EXPECT_EQ(&form->words(), &table);
        EXPECT_EQ(form->windowTitle(), QStringLiteral("Gases"));
        EXPECT_EQ(form->title_label->text(), QStringLiteral("Gases"));
        form->new_word_button->click();
        return int(QDialog::Accepted);
    });
    table.edit();
    install_modal_runner(previous);
    EXPECT_TRUE(shown);
    EXPECT_EQ(table.anzahl_vokabeln, 5);
    table.new_word(QStringLiteral("still here"));
    EXPECT_EQ(table.anzahl_vokabeln, 6);
}

namespace {

// Another content in the same window, as a derived dialog shows it.
class square_form : public Tlanguage_editor_form {
public:
    // Both overrides replace what the grid asks for, without a table being handed over. Cell (1,
    // 3) shows 1 * 3 = 3, so the grid's own indices arrive unshifted.
    QString cell_name(int32_t row, int32_t column) override { return QString::number(row * column); }
    uint32_t cell_color(int32_t, int32_t) override { return 0x00FF00; }
};

}  // namespace

TEST(language_editor, grid_operations_can_be_replaced)
{
    square_form form;
    const QAbstractItemModel* model = form.grid->model();
    EXPECT_EQ(model->data(model->index(1, 3)).toString(), QStringLiteral("3"));
    EXPECT_EQ(model->data(model->index(1, 3), Qt::BackgroundRole).value<QColor>(), QColor(0x00FF00));
}
