/*
 * Shows one word table, reached through my_words, and changes it by command. The methods share
 * word_index, language1 and language2, which say which entries the two text fields stand for.
 * Typed text reaches the table through save_vocabulary, and refresh_display fills labels, fields
 * and grid size back from the table, so text still in the fields has to be saved before
 * refresh_display runs or one of the three moves. The grid reports its selections, edits and drops
 * in its own coordinates, which are turned into table coordinates here. Files are written from the
 * copy that written_words makes.
 */
#include "foundation/language_editor_form.h"

#include "foundation/file_listing.h"
#include "foundation/language_grid.h"
#include "foundation/number_text.h"
#include "foundation/object_generation.h"
#include "foundation/user_dialogs.h"

#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {
namespace language_editor_unit {

constexpr uint32_t fixed_colour = 0xC8C8C8;
constexpr uint32_t title_colour = 0xAAAAAA;
constexpr uint32_t plain_colour = 0xFFFFFF;
// Room for the vertical scroll bar and the cell borders in the column widths.
constexpr int scroll_bar_room = 16;
constexpr int cell_border_room = 3;

const QString text_filter_import = QStringLiteral("Testfile|*.txt");
const QString text_filter_export = QStringLiteral("Textfile|*.txt");
const QString word_list_filter = QStringLiteral("Word list|*.bin");

// The dialog's default extension for a name typed without one.
QString with_default_extension(const QString& file_name, const QString& extension)
{
    // An empty name stays empty, so callers can still test for it. With "txt", "words" becomes
    // "words.txt", while "words.csv" already has a suffix and is kept.
    if (file_name.isEmpty() || !QFileInfo(file_name).suffix().isEmpty())
        return file_name;
    return file_name + u'.' + extension;
}

QString open_text_file(const QString& start)
{
    int filter_index = 1;
    return dialogs().open_file_name(QStringLiteral("Import from textfile"), start, text_filter_import, filter_index);
}

QPushButton* button(const QString& caption, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    // Push buttons in a dialog are auto-default, so Enter pressed elsewhere in the dialog could
    // click one of them.
    b->setAutoDefault(false);
    return b;
}

}  // namespace language_editor_unit
}  // namespace

// Members are initialised in the order of the class declaration: own_words_ stands before
// my_words, which takes its pointer from it. The grid is declared before both, so its constructor
// must not ask the form for texts; the table does not exist yet.
Tlanguage_editor_form::Tlanguage_editor_form(QWidget* owner)
    : QDialog(owner),
      word_index_label(new QLabel(QStringLiteral("---"), this)),
      title_label(new QLabel(QStringLiteral("Language editor"), this)),
      word_label(new QLabel(QStringLiteral("Word"), this)),
      language1_label(new QLabel(this)),
      language2_label(new QLabel(this)),
      language1_edit(new QPlainTextEdit(this)),
      language2_edit(new QPlainTextEdit(this)),
      language1_previous_button(language_editor_unit::button(QStringLiteral("<"), this)),
      language1_next_button(language_editor_unit::button(QStringLiteral(">"), this)),
      language2_previous_button(language_editor_unit::button(QStringLiteral("<"), this)),
      language2_next_button(language_editor_unit::button(QStringLiteral(">"), this)),
      prev_button(language_editor_unit::button(QStringLiteral("Prev"), this)),
      next_button(language_editor_unit::button(QStringLiteral("Next"), this)),
      new_word_button(language_editor_unit::button(QStringLiteral("New word"), this)),
      new_language_button(language_editor_unit::button(QStringLiteral("New language"), this)),
      import_button(language_editor_unit::button(QStringLiteral("Import from textfile (tab separated)"), this)),
      export_button(language_editor_unit::button(QStringLiteral("Export to textfile (tab separated)"), this)),
      append_button(language_editor_unit::button(QStringLiteral("Append from textfile (tab separated)"), this)),
      translation_test_button(language_editor_unit::button(QStringLiteral("Translation test"), this)),
      delete_word_button(language_editor_unit::button(QStringLiteral("Delete word"), this)),
      duplicate_word_button(language_editor_unit::button(QStringLiteral("Duplicate word"), this)),
      file_label(new QLabel(this)),
      load_button(language_editor_unit::button(QStringLiteral("Load"), this)),
      save_button(language_editor_unit::button(QStringLiteral("Save"), this)),
      save_as_button(language_editor_unit::button(QStringLiteral("Save as"), this)),
      sort_button(language_editor_unit::button(QStringLiteral("Sort"), this)),
      grid(new language_grid(*this)),
      own_words_(std::make_unique<sprachen>()),
      my_words(own_words_.get())
{
    setWindowTitle(QStringLiteral("Language editor"));
    setSizeGripEnabled(true);
    QFont title_font = title_label->font();
    title_font.setBold(true);
    title_font.setPointSizeF(title_font.pointSizeF() * 1.4);
    title_label->setFont(title_font);
    for (QPlainTextEdit* edit : {language1_edit, language2_edit}) {
        edit->setFixedHeight(52);
        // Focus leaving a field is what puts its text into the table, see eventFilter.
        edit->installEventFilter(this);
    }
    file_label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    file_label->setMinimumWidth(200);

    // The current word in both languages, each with its column buttons.
    auto* word_layout = new QGridLayout;
    word_layout->addWidget(word_label, 0, 0);
    word_layout->addWidget(word_index_label, 0, 1);
    struct language_row {
        QLabel* label;
        QPushButton* previous;
        QPushButton* next;
        QPlainTextEdit* edit;
    };
    const language_row language_rows[] = {
        {language1_label, language1_previous_button, language1_next_button, language1_edit},
        {language2_label, language2_previous_button, language2_next_button, language2_edit}};
    int row = 1;
    for (const language_row& r : language_rows) {
        r.label->setMinimumWidth(90);
        word_layout->addWidget(r.label, row, 0, Qt::AlignTop);
        auto* arrows = new QHBoxLayout;
        for (QPushButton* arrow : {r.previous, r.next}) {
            arrow->setFixedWidth(28);
            arrows->addWidget(arrow);
        }
        word_layout->addLayout(arrows, row, 1, Qt::AlignTop);
        word_layout->addWidget(r.edit, row, 2);
        ++row;
    }
    word_layout->setColumnStretch(2, 1);

    auto* word_buttons = new QGridLayout;
    QPushButton* const placed[] = {prev_button,        next_button,         new_word_button,
                                   duplicate_word_button, delete_word_button, new_language_button,
                                   translation_test_button};
    // Four buttons to a row: new_language_button has i = 5 and lands in row 1, column 1.
    for (int i = 0; i < int(std::size(placed)); ++i)
        word_buttons->addWidget(placed[i], i / 4, i % 4);

    auto* text_buttons = new QVBoxLayout;
    for (QPushButton* b : {import_button, export_button, append_button})
        text_buttons->addWidget(b);

    auto* file_panel = new QFrame(this);
    file_panel->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    auto* file_layout = new QHBoxLayout(file_panel);
    file_layout->addWidget(new QLabel(QStringLiteral("File:"), file_panel));
    file_layout->addWidget(file_label, 1);
    for (QPushButton* b : {load_button, save_button, save_as_button, sort_button})
        file_layout->addWidget(b);

    auto* commands = new QHBoxLayout;
    commands->addLayout(word_buttons);
    commands->addSpacing(12);
    commands->addLayout(text_buttons);
    commands->addStretch(1);

    auto* top = new QVBoxLayout;
    top->addWidget(title_label);
    top->addLayout(word_layout);
    top->addLayout(commands);
    top->addWidget(file_panel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    // The grid was created without a parent; being added to the dialog's layout makes it a child
    // that the dialog deletes.
    layout->addWidget(grid, 1);
    resize(760, 600);

    connect(prev_button, &QPushButton::clicked, this, [this] { step_word(-1); });
    connect(next_button, &QPushButton::clicked, this, [this] { step_word(1); });
    // step_language takes the member by reference, so one method serves the arrows of both
    // languages.
    connect(language1_previous_button, &QPushButton::clicked, this, [this] { step_language(language1, -1); });
    connect(language1_next_button, &QPushButton::clicked, this, [this] { step_language(language1, 1); });
    connect(language2_previous_button, &QPushButton::clicked, this, [this] { step_language(language2, -1); });
    connect(language2_next_button, &QPushButton::clicked, this, [this] { step_language(language2, 1); });
    connect(new_word_button, &QPushButton::clicked, this, &Tlanguage_editor_form::new_word);
    connect(duplicate_word_button, &QPushButton::clicked, this, &Tlanguage_editor_form::duplicate_word);
    connect(new_language_button, &QPushButton::clicked, this, &Tlanguage_editor_form::new_language);
    connect(delete_word_button, &QPushButton::clicked, this, &Tlanguage_editor_form::delete_word);
    connect(sort_button, &QPushButton::clicked, this, &Tlanguage_editor_form::sort_words);
    connect(import_button, &QPushButton::clicked, this, &Tlanguage_editor_form::import_text);
    connect(export_button, &QPushButton::clicked, this, &Tlanguage_editor_form::export_text);
    connect(append_button, &QPushButton::clicked, this, &Tlanguage_editor_form::append_text);
    connect(load_button, &QPushButton::clicked, this, &Tlanguage_editor_form::load_word_list);
    connect(save_button, &QPushButton::clicked, this, &Tlanguage_editor_form::save_word_list);
    connect(save_as_button, &QPushButton::clicked, this, &Tlanguage_editor_form::save_word_list_as);
    connect(translation_test_button, &QPushButton::clicked, this, &Tlanguage_editor_form::translation_test);

    // Needs the widgets and my_words in place, and gives the grid, whose model starts with one row
    // and one column, the size of the table.
    refresh_display();
}

Tlanguage_editor_form::~Tlanguage_editor_form() = default;

void Tlanguage_editor_form::use_table(sprachen& table)
{
    // The pointer moves to the caller's table before the own one is freed, so my_words never
    // points to a deleted table. From here on the form does not own what it shows, and the
    // caller's table has to outlive its use by the form.
    my_words = &table;
    own_words_.reset();
    refresh_display();
}

void Tlanguage_editor_form::set_title(const QString& title)
{
    setWindowTitle(title);
    title_label->setText(title);
}

bool Tlanguage_editor_form::inside_table(int32_t table_row, int32_t table_column) const
{
    return table_row >= 0 && table_row < my_words->anzahl_vokabeln && table_column >= 0 &&
           table_column < my_words->anzahl_sprachen;
}

// Every change of a single entry, from the text fields, the grid or a drop, goes through here.
// Positions outside the table are ignored without a message, which callers rely on for fixed cells
// and for drops beside the cells.
void Tlanguage_editor_form::set_entry(int32_t table_row, int32_t table_column, const QString& text)
{
    if (!inside_table(table_row, table_column) || size_t(table_row) >= my_words->meine_liste.size())
        return;
    vokabel& row = my_words->meine_liste[size_t(table_row)];
    // A row can hold fewer entries than the table has languages. It is widened to the full count
    // first; inside_table has already shown that table_column is below that count, so the
    // assignment stays in range.
    if (row.size() <= table_column)
        row.resize(my_words->anzahl_sprachen);
    row[table_column] = text;
}

QString Tlanguage_editor_form::column_name(int32_t column)
{
    return column >= 1 && column <= my_words->anzahl_sprachen ? my_words->wort(0, column - 1) : QString();
}

// Grid row 1 shows table row 0 and so gets the number 0. The numbers therefore agree with
// word_index as word_index_label shows it.
QString Tlanguage_editor_form::row_name(int32_t row)
{
    return row > grid->grid_model().rowCount() ? QString() : integer_to_string(row - 1, 3);
}

QString Tlanguage_editor_form::cell_name(int32_t row, int32_t column)
{
    return inside_table(row - 1, column - 1) ? my_words->wort(row - 1, column - 1) : QString();
}

// The fixed cells are tested first, so the corner and the cells where row 0 meets column 1 count
// as fixed and not as titles.
uint32_t Tlanguage_editor_form::cell_color(int32_t row, int32_t column)
{
    using namespace language_editor_unit;
    if (row == 0 || column == 0)
        return fixed_colour;
    if (row == 1 || column == 1)
        return title_colour;
    return plain_colour;
}

QString Tlanguage_editor_form::cell_shown(int32_t row, int32_t column)
{
    const QString name = cell_name(row, column);
    // Grid row 1 holds the column titles.
    if (row < 2 || !secret_column(column - 1))
        return name;
    // The text keeps its length and loses its characters: a four-letter entry shows four bullets.
    // Editing does not start from this text but from cell_name, otherwise the bullets would be
    // stored as the entry.
    return QString(name.size(), QChar(0x2022));
}

// When both languages are the same column, the second field is written last and its text stays.
// With an empty table both calls do nothing.
void Tlanguage_editor_form::save_vocabulary()
{
    set_entry(word_index, language1, language1_edit->toPlainText());
    set_entry(word_index, language2, language2_edit->toPlainText());
}

// Setting the fields discards whatever was typed and not yet saved. The grid gets one row and one
// column more than the table for the fixed cells; if that changes its size, the model is reset and
// the grid loses its current cell, so methods that add or delete words set it again afterwards.
void Tlanguage_editor_form::refresh_display()
{
    word_index_label->setText(QString::number(word_index));
    language1_label->setText(my_words->wort(0, language1));
    language2_label->setText(my_words->wort(0, language2));
    language1_edit->setPlainText(my_words->wort(word_index, language1));
    language2_edit->setPlainText(my_words->wort(word_index, language2));

    const int columns = my_words->anzahl_sprachen + 1;
    grid->grid_model().set_size(my_words->anzahl_vokabeln + 1, columns);
    grid->setColumnWidth(0, language_grid::fixed_column_width);
    if (columns > 1) {
        // The width left beside the number column and scroll bar is shared equally. With a grid
        // 700 pixels wide and two languages, (700 - 30 - 16) / 2 - 3 gives 324 for each. With many
        // languages the result can get tiny or negative, hence the lower limit of 8 below.
        const int width = (grid->width() - language_grid::fixed_column_width - language_editor_unit::scroll_bar_room) /
                              (columns - 1) -
                          language_editor_unit::cell_border_room;
        for (int column = 1; column < columns; ++column)
            grid->setColumnWidth(column, std::max(width, 8));
    }
    grid->viewport()->update();
}

void Tlanguage_editor_form::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // The column widths depend on the grid's width and are worked out in refresh_display.
    refresh_display();
}

bool Tlanguage_editor_form::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut && (watched == language1_edit || watched == language2_edit)) {
        // Saved first, because refresh_display fills the field from the table. The event is then
        // passed on, so the field still handles its loss of focus itself.
        save_vocabulary();
        refresh_display();
    }
    return QDialog::eventFilter(watched, event);
}

void Tlanguage_editor_form::store_cell_text(int32_t row, int32_t column, const QString& text)
{
    set_entry(row - 1, column - 1, text);
    refresh_display();
}

// Called for each new valid current cell of the grid, whether the user or setCurrentIndex moved
// it. Row and column are checked separately: a cell in a secret column still changes the word but
// leaves language2 alone, so its entry does not appear in the second field. language1 changes only
// through its arrows.
void Tlanguage_editor_form::select_cell(int32_t row, int32_t column)
{
    if (row - 1 >= 0 && row - 1 < my_words->anzahl_vokabeln)
        word_index = row - 1;
    if (column - 1 >= 0 && column - 1 < my_words->anzahl_sprachen && !secret_column(column - 1))
        language2 = column - 1;
    refresh_display();
}

void Tlanguage_editor_form::pick_up(int32_t row, int32_t column)
{
    // A press in the number column asks secret_column about column -1, so an override has to cope
    // with that. For a secret entry the text is emptied, which also removes what an earlier press
    // had picked up.
    drag_text = secret_column(column - 1) ? QString() : my_words->wort(row - 1, column - 1);
}

// The text comes from the last pick_up, not from the dropped data. Cells of the fixed row or
// column, and the -1 the grid passes for a drop beside the cells, fall outside the table and
// change nothing.
void Tlanguage_editor_form::drop_on(int32_t row, int32_t column)
{
    set_entry(row - 1, column - 1, drag_text);
    refresh_display();
}

// Table row n - 1 is grid row n, so the count itself is the grid row. refresh_display must have
// run before, as the model has no index for a row it does not know yet. Setting the current cell
// leads to select_cell, which makes the last word the current one.
void Tlanguage_editor_form::select_last_row()
{
    grid->setCurrentIndex(grid->grid_model().index(my_words->anzahl_vokabeln, language2 + 1));
}

void Tlanguage_editor_form::step_word(int32_t step)
{
    save_vocabulary();
    // At least 1, so that an empty table does not lead to a division by zero.
    const int32_t rows = std::max(my_words->anzahl_vokabeln, 1);
    // The remainder of a negative number is negative in C++, so rows is added before the second
    // remainder: with 5 rows, going back from 0 gives (-1 + 5) % 5 = 4.
    word_index = ((word_index + step) % rows + rows) % rows;
    refresh_display();
}

void Tlanguage_editor_form::step_language(int32_t& language, int32_t step)
{
    save_vocabulary();
    const int32_t columns = std::max(my_words->anzahl_sprachen, 1);
    // Secret columns are passed over; with nothing else the language stays.
    for (int32_t tried = 0; tried < columns; ++tried) {
        // Each try looks one column further in the direction of step. With four columns of which
        // column 1 is secret, stepping forward from 0 tries 1, passes it over and takes 2. The
        // last try comes round to the starting column, so the loop ends in every case.
        const int32_t next = ((language + step * (tried + 1)) % columns + columns) % columns;
        if (!secret_column(next)) {
            language = next;
            break;
        }
    }
    refresh_display();
}

// word_index is not set here; it follows when select_last_row moves the grid's current cell.
void Tlanguage_editor_form::new_word()
{
    my_words->anzahl_vokabeln_plus();
    refresh_display();
    select_last_row();
}

void Tlanguage_editor_form::duplicate_word()
{
    // Copied by value before the table grows, since a reference into the list could become invalid
    // when a row is added. Without a current word the copy is empty and the new row gets no
    // entries from it.
    const vokabel copy = inside_table(word_index, 0) ? my_words->meine_liste[size_t(word_index)] : vokabel();
    my_words->anzahl_vokabeln_plus();
    for (int32_t column = 0; column < copy.size(); ++column)
        set_entry(my_words->anzahl_vokabeln - 1, column, copy[column]);
    refresh_display();
    select_last_row();
}

void Tlanguage_editor_form::new_language()
{
    my_words->anzahl_sprachen_plus();
    // Must come before language2 changes, or the text of the old second language would be written
    // into the new column.
    save_vocabulary();
    language2 = my_words->anzahl_sprachen - 1;
    refresh_display();
}

void Tlanguage_editor_form::delete_word()
{
    if (!inside_table(word_index, 0))
        return;
    // The list and its counter are changed together, because inside_table and the grid size go by
    // the counter.
    my_words->meine_liste.erase(my_words->meine_liste.begin() + word_index);
    --my_words->anzahl_vokabeln;
    // Deleting the last of 5 words leaves 4 and moves word_index from 4 to 3. When no word is left
    // it becomes 0.
    word_index = std::clamp(word_index, 0, std::max(my_words->anzahl_vokabeln - 1, 0));
    refresh_display();
    // The grid's current cell goes to the row that took the deleted one's place.
    if (my_words->anzahl_vokabeln > 0)
        grid->setCurrentIndex(grid->grid_model().index(word_index + 1, language2 + 1));
}

// word_index keeps its number, not its word, so the fields may show a different word after
// sorting.
void Tlanguage_editor_form::sort_words()
{
    my_words->sort();
    refresh_display();
}

void Tlanguage_editor_form::import_text()
{
    const QString name = language_editor_unit::open_text_file(import_name_);
    if (!name.isEmpty())
        my_words->import_from_textfile(name);
    refresh_display();
}

void Tlanguage_editor_form::export_text()
{
    using namespace language_editor_unit;
    int filter_index = 1;
    const QString name = with_default_extension(
        dialogs().save_file_name(QStringLiteral("Export to textfile"), QString(), text_filter_export, filter_index),
        QStringLiteral("txt"));
    if (!name.isEmpty() && !written_words().export_to_textfile(name))
        show_message(QStringLiteral("Error: File could not be written!\n\r") + name);
}

void Tlanguage_editor_form::append_text()
{
    const QString name = language_editor_unit::open_text_file(import_name_);
    if (!name.isEmpty() && my_words->append_from_textfile(name))
        refresh_display();
}

void Tlanguage_editor_form::load_file(const QString& file_name)
{
    if (!exist(file_name)) {
        show_message(QStringLiteral("Error: File not found!\n\r") + file_name);
        return;
    }
    my_words->load_from_file(file_name);
    file_label->setText(file_name);
    import_name_ = file_name;
    refresh_display();
}

// Works on a copy, so the entries stay in the table on screen. Row 0 is skipped to keep the column
// titles, and a row too short to have the column is left as it is. With the base class's
// secret_column the copy equals the table.
sprachen Tlanguage_editor_form::written_words() const
{
    sprachen copy = *my_words;
    for (int32_t column = 0; column < copy.anzahl_sprachen; ++column) {
        if (!secret_column(column))
            continue;
        for (size_t row = 1; row < copy.meine_liste.size(); ++row)
            if (column < copy.meine_liste[row].size())
                copy.meine_liste[row][column].clear();
    }
    return copy;
}

void Tlanguage_editor_form::save_file(const QString& file_name)
{
    // Label and proposed name change only after a successful write, so a failed save under a new
    // name leaves the next plain save aimed at the old file.
    if (!written_words().save_to_file(file_name))
        return;
    file_label->setText(file_name);
    save_name_ = file_name;
}

void Tlanguage_editor_form::load_word_list()
{
    int filter_index = 1;
    const QString name = dialogs().open_file_name(QStringLiteral("Load word list"), import_name_,
                                                  language_editor_unit::word_list_filter, filter_index);
    if (!name.isEmpty())
        load_file(name);
    refresh_display();
}

// The text of file_label is the only record of the current file: load_file and save_file set it,
// and while it is empty a name is asked for.
void Tlanguage_editor_form::save_word_list()
{
    if (file_label->text().isEmpty())
        save_word_list_as();
    else
        save_file(file_label->text());
}

void Tlanguage_editor_form::save_word_list_as()
{
    int filter_index = 1;
    const QString name = dialogs().save_file_name(QStringLiteral("Save word list"), save_name_,
                                                  language_editor_unit::word_list_filter, filter_index);
    if (!name.isEmpty())
        save_file(name);
}

void Tlanguage_editor_form::translation_test()
{
    QString german;
    dialogs().input_box(QStringLiteral("Translation test German-English"), QStringLiteral("Enter german word: "),
                        german);
    const int32_t row = my_words->get_index(german, 2);
    // A negative row from get_index stands for no match and shows an empty message.
    show_message(row >= 0 ? my_words->wort(row, 1) : QString());
    QString nickname;
    dialogs().input_box(QStringLiteral("Translation test Nickname - Deutsch"), QStringLiteral("Enter nickname: "),
                        nickname);
    show_message(my_words->translation(nickname, 2, QStringLiteral("---")));
}
