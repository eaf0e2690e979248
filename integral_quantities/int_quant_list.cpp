/*
 * Runs the grid window in which integral quantities are made, edited, dragged, copied, stored and
 * added up for a fit. The constructor fills item_kinds from the kind table; new_item makes a
 * quantity through it, ties it to the list and a spectrum and hands it to the base list, and
 * duplicate_item builds on new_item with a temporary file. Grid rows count from 1 and list indexes
 * from 0, so the cell methods ask for quantity(row - 1). Edits reach a quantity through
 * gridSetEditText or gridKeyDown, which then set data_changed and repaint.
 */
#include "integral_quantities/int_quant_list.h"

#include "foundation/folders.h"
#include "foundation/input_dialogs.h"
#include "foundation/number_text.h"
#include "foundation/object_generation.h"
#include "foundation/user_dialogs.h"
#include "integral_quantities/integral_quantity_kinds.h"
#include "objects/grid_drag.h"
#include "objects/model_flags.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTableView>
#include <QToolButton>

#include <exception>

namespace {
namespace int_quant_list_unit {

// One width per grid column, indexed from column 0, so the order must follow
// integral_quantity::grid_column.
const std::vector<int32_t> column_widths{20, 85, 166, 83, 61, 56, 77, 20};

// Streams from these generations on hold the word tables.
constexpr long double foil_and_stack_tables_from = 3.21L;
// The gases came one generation after the foils and stacks: a 3.21 stream carries two tables, a
// 3.22 stream three.
constexpr long double gas_table_from = 3.22L;

// The shortest stream of a quantity: value, target, spectrum index, sim/exp, flag, weight.
constexpr qint64 least_quantity_bytes = 4 + 4 + 4 + 4 + 1 + 4;

// Red sits in the lowest byte of a color_ref, so 0x000000FF is pure red and not blue.
constexpr color_ref optimize_on_colour = 0x000000FF;
constexpr color_ref optimize_off_colour = 0x00FFFFFF;

// Both the constructor and load_config start from such a table, so a stream without the table
// still leaves one with its title.
sprachen titled_table(const QString& title)
{
    sprachen table;
    table.my_title = title;
    return table;
}

// Deletes the file when it goes out of scope.
class file_remover {
public:
    explicit file_remover(QString path) : path_(std::move(path)) {}
    // A file that was never created does no harm here: QFile::remove then just returns false.
    ~file_remover() { QFile::remove(path_); }
    // Not copyable, because the first copy to go out of scope would delete the file under the
    // other.
    file_remover(const file_remover&) = delete;
    file_remover& operator=(const file_remover&) = delete;

private:
    QString path_;
};

}  // namespace int_quant_list_unit
}  // namespace

Tint_quant_list::Tint_quant_list(QWidget* owner)
    : Tgeneric_list(owner),
      sound_insulation_foils(int_quant_list_unit::titled_table(QStringLiteral("Sound insulation foils"))),
      sound_insulation_gases(int_quant_list_unit::titled_table(QStringLiteral("Gases"))),
      sound_insulation_stacks(int_quant_list_unit::titled_table(QStringLiteral("Sound insulation values")))
{
    // The list offers just the kinds of its own table, so whatever the base put there goes first.
    item_kinds.clear();
    // A kind without a make function is left out of the factory; asking new_item for it ends in
    // the warning.
    for (const integral_quantity_kind& kind : integral_quantity_kind_table())
        if (kind.make)
            item_kinds.push_back({kind.type_text, [make = kind.make](generic_keldo_object& list) {
                                      // The cast is to a reference, so a list of another class
                                      // raises std::bad_cast instead of passing a null list on.
                                      return std::unique_ptr<generic_keldo_object>(
                                          make(dynamic_cast<Tint_quant_list&>(list)));
                                  }});
    type_selection_texts = integral_quantity_type_selection();
    setWindowTitle(QStringLiteral("Integral quantities"));
    set_columns(int_quant_list_unit::column_widths);
    build_menus();
    // The grid is set up last, when the kinds, column widths and menus are in place.
    set_grid();
}

void Tint_quant_list::build_menus()
{
    // Gives the action an object name equal to its member name, by which Qt can find it.
    const auto named = [](QAction* action, const char* name) {
        action->setObjectName(QLatin1String(name));
        return action;
    };

    openbutton->hide();
    savebutton->hide();
    Color1->setVisible(false);
    Duplicate1->setVisible(true);
    Type_selection->setMaxVisibleItems(25);

    auto* options = new QMenu(this);
    Options->setMenu(options);
    // Adds a named item and connects it with the list as context object, so the connection ends
    // with the list. The action is copied into the connection and may outlive this method, so it
    // must not hold references to locals.
    const auto acting = [this, &named](QMenu* menu, const QString& caption, const char* name, auto action) {
        QAction* item = named(menu->addAction(caption), name);
        connect(item, &QAction::triggered, this, action);
        return item;
    };
    Importadditionalilluminantsforcolorcomputations1 =
        acting(options, QStringLiteral("Import additional illuminants for color computations"),
               "Importadditionalilluminantsforcolorcomputations1", [this] { import_illuminants(); });
    Windowtiltangle1 =
        acting(options, QStringLiteral("Window tilt angle"), "Windowtiltangle1", [this] { edit_window_tilt_angle(); });
    Climatesettings1 = acting(options, QStringLiteral("Climate settings"), "Climatesettings1", [this] { edit_climate(); });

    QMenu* export_menu = MainMenu1->addMenu(QStringLiteral("Export data"));
    Exportdata1 = named(export_menu->menuAction(), "Exportdata1");
    toworkbook1 = named(export_menu->addAction(QStringLiteral("to workbook")), "toworkbook1");
    tocsvfile1 = named(export_menu->addAction(QStringLiteral("to *.csv file")), "tocsvfile1");
    connect(toworkbook1, &QAction::triggered, this, [this] { export_selected(true); });
    connect(tocsvfile1, &QAction::triggered, this, [this] { export_selected(false); });

    Penaltyshape1 = named(MainMenu1->addAction(QStringLiteral("Penalty shape")), "Penaltyshape1");
    connect(Penaltyshape1, &QAction::triggered, this, [this] {
        edit_penalty_function();
        repaint_table();
    });

    QMenu* tables = MainMenu1->addMenu(QStringLiteral("Tables"));
    Tables1 = named(tables->menuAction(), "Tables1");
    // The inner lambda holds which by value, as this helper is gone by the time the menu item is
    // chosen.
    const auto table = [this, &acting, tables](const QString& caption, const char* name, table_export which) {
        return acting(tables, caption, name, [this, which] { export_table(which); });
    };
    S1 = table(QStringLiteral("S"), "S1", table_export::s);
    SV1 = table(QStringLiteral("S*V"), "SV1", table_export::s_v);
    Colormatchingfunctions1 =
        table(QStringLiteral("Color-matching functions (2°)"), "Colormatchingfunctions1", table_export::cmf_2deg);
    Colormatchingfunctions101 =
        table(QStringLiteral("Color-matching functions (10°)"), "Colormatchingfunctions101", table_export::cmf_10deg);
    Aspectrum1 = table(QStringLiteral("A spectrum"), "Aspectrum1", table_export::a);
    D65spectrum1 = table(QStringLiteral("D65 spectrum"), "D65spectrum1", table_export::d65);
    Cspectrum1 = table(QStringLiteral("C spectrum"), "Cspectrum1", table_export::c);
    Est1 = named(tables->addAction(QStringLiteral("Test")), "Est1");
    Est1->setVisible(false);

    Climate1 = named(MainMenu1->addAction(QStringLiteral("Climate")), "Climate1");
    connect(Climate1, &QAction::triggered, this, [this] { edit_climate(); });

    QMenu* sound = MainMenu1->addMenu(QStringLiteral("Sound insulation"));
    Soundinsulation1 = named(sound->menuAction(), "Soundinsulation1");
    // The table is held by reference. That is sound for the three members, which live as long as
    // the list and which load_config assigns to in place; a local table must not be passed.
    const auto table_editor = [this, &acting, sound](const QString& caption, const char* name, sprachen& table) {
        return acting(sound, caption, name, [this, &table] {
            table.edit();
            data_changed = true;
        });
    };
    Editfoillist1 = table_editor(QStringLiteral("Edit foil list"), "Editfoillist1", sound_insulation_foils);
    Editgaslist1 = table_editor(QStringLiteral("Edit gas list"), "Editgaslist1", sound_insulation_gases);
    Editstacklist1 = table_editor(QStringLiteral("Edit stack list"), "Editstacklist1", sound_insulation_stacks);

    // Mouse events of an item view arrive at its viewport, the other events at the view itself, so
    // the filter has to sit on both.
    grid->installEventFilter(this);
    grid->viewport()->installEventFilter(this);
}

// A null item gives a null cast, so one test by the caller covers both an index outside the list
// and an item of another class.
integral_quantity* Tint_quant_list::quantity(int32_t index) const
{
    return dynamic_cast<integral_quantity*>(item(index));
}

integral_quantity* Tint_quant_list::selected_quantity() const
{
    // Grid row 0 holds the headings: row 1 is index 0, and the heading row gives index -1 and so
    // null.
    return quantity(grid_row - 1);
}

// ---- The stream ----

void Tint_quant_list::store_config(QIODevice& stream)
{
    using namespace int_quant_list_unit;
    // The order is fixed by the stream: list, foils, stacks, gases. load_config must read in the
    // same order, and a new table can go in only at the end, behind a generation test of its own.
    Tgeneric_list::store_config(stream);
    if (generation_at_least(program_object_version, foil_and_stack_tables_from)) {
        sound_insulation_foils.save_to_stream(stream);
        sound_insulation_stacks.save_to_stream(stream);
    }
    if (generation_at_least(program_object_version, gas_table_from))
        sound_insulation_gases.save_to_stream(stream);
}

void Tint_quant_list::load_config(QIODevice& stream)
{
    using namespace int_quant_list_unit;
    // The tables are read into locals and moved to the members at the end, so an exception in a
    // read leaves the members' old words in place.
    sprachen foils = titled_table(sound_insulation_foils.my_title);
    sprachen stacks = titled_table(sound_insulation_stacks.my_title);
    sprachen gases = titled_table(sound_insulation_gases.my_title);
    Tgeneric_list::load_config(stream);
    // Here the generation of the stream counts, in store_config that of the program; the limits
    // must be the same in both.
    if (generation_at_least(file_object_version, foil_and_stack_tables_from)) {
        foils.load_from_stream(stream);
        stacks.load_from_stream(stream);
    }
    if (generation_at_least(file_object_version, gas_table_from))
        gases.load_from_stream(stream);
    // Runs for old streams too: with a stream before 3.21 the three fresh tables replace the words
    // of the configuration held before, so none of them leak into the new one.
    sound_insulation_foils = std::move(foils);
    sound_insulation_stacks = std::move(stacks);
    sound_insulation_gases = std::move(gases);
}

void Tint_quant_list::load_action(int32_t index, QIODevice& stream)
{
    Tgeneric_list::load_action(index, stream);
    data_changed = true;
}

// A lower bound for one item: the base's bytes plus 4 + 4 + 4 + 4 + 1 + 4 = 21. It has to stay a
// minimum, so a field that just some quantities write does not belong in it.
qint64 Tint_quant_list::least_item_bytes() const
{
    return Tgeneric_list::least_item_bytes() + int_quant_list_unit::least_quantity_bytes;
}

// ---- The grid ----

QString Tint_quant_list::column_name(int32_t column)
{
    using enum integral_quantity::grid_column;
    switch (column) {
    case value_column:
        return QStringLiteral("Value");
    case type_column:
        return QStringLiteral("Type (or nickname)");
    case spectrum_column:
        return QStringLiteral("Spectrum");
    case sim_exp_column:
        return QStringLiteral("sim/exp");
    case optimize_column:
        return QStringLiteral("Optimize");
    case target_column:
        return QStringLiteral("Target value");
    case weight_column:
        return QStringLiteral("Weight");
    default:
        return QString();
    }
}

QString Tint_quant_list::cell_name(int32_t row, int32_t column)
{
    using enum integral_quantity::grid_column;
    const integral_quantity* q = quantity(row - 1);
    // The heading row and rows past the last quantity end here with an empty text.
    if (!q)
        return QString();
    switch (column) {
    case value_column:
        // The name of the missing table takes the place of the number, since the value shown would
        // be left from an earlier computation.
        return q->missing_table.isEmpty() ? q->shown_value() : QStringLiteral("table missing: ") + q->missing_table;
    case type_column:
        return q->nickname.isEmpty() ? q->quantity() : q->nickname;
    case spectrum_column:
        return q->the_spectrum_object ? q->the_spectrum_object->name() : QStringLiteral("-");
    case sim_exp_column:
        switch (q->spectrum_internal) {
        case integral_quantity::spectrum_simulation:
            return QStringLiteral("Simulation");
        case integral_quantity::spectrum_experiment:
            return QStringLiteral("Experiment");
        default:
            return QStringLiteral("-");
        }
    case optimize_column:
        return q->optimization ? QStringLiteral("On") : QStringLiteral("Off");
    case target_column:
        return q->target_value_definition();
    case weight_column:
        return single_to_string(q->weight, 10, 4);
    default:
        return QString();
    }
}

QString Tint_quant_list::cell_hint(int32_t row, int32_t column)
{
    const integral_quantity* q = quantity(row - 1);
    if (!q || column != integral_quantity::value_column || q->missing_table.isEmpty())
        return QString();
    return missing_table_message(q->missing_table);
}

color_ref Tint_quant_list::cell_color(int32_t row, int32_t column)
{
    using namespace int_quant_list_unit;
    const integral_quantity* q = quantity(row - 1);
    if (!q)
        return button_face_colour;
    // The Optimize column is tested before the spectrum colour, so the flag shows red or white
    // even on a quantity without a spectrum.
    if (column == integral_quantity::optimize_column)
        return q->optimization ? optimize_on_colour : optimize_off_colour;
    return q->the_spectrum_object ? q->the_spectrum_object->color_in_list : button_face_colour;
}

bool Tint_quant_list::cell_editable(int32_t row, int32_t column) const
{
    using enum integral_quantity::grid_column;
    // Relies on the enum keeping the editable columns side by side from type_column to
    // weight_column. The value column lies outside because its number is computed.
    return column >= type_column && column <= weight_column && quantity(row - 1) != nullptr;
}

void Tint_quant_list::gridSetEditText(int32_t column, int32_t row, const QString& text)
{
    integral_quantity* q = quantity(row - 1);
    if (q && q->accept_value(column, text))
        data_changed = true;
    // Repaints after a refused text as well, so the cell goes back to what the quantity really
    // holds.
    repaint_table();
}

// Steps or toggles the cell under the cursor. Unlike a typed text this does not go through
// accept_value, so both the change mark and the repaint are done here.
void Tint_quant_list::gridKeyDown(int key, Qt::KeyboardModifiers shift)
{
    using enum integral_quantity::grid_column;
    integral_quantity* q = selected_quantity();
    // Other modifier bits, such as the keypad's, are masked out so that the comparison with Alt
    // alone is exact. Ctrl with Alt therefore still acts.
    const Qt::KeyboardModifiers held = shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (!q || held == Qt::AltModifier || (key != Qt::Key_F4 && key != Qt::Key_F5))
        return;
    const bool forward = key == Qt::Key_F4;
    switch (grid_col) {
    case spectrum_column:
        q->step_spectrum(forward ? 1 : -1);
        break;
    case sim_exp_column:
        q->step_spectrum_internal(forward ? 1 : -1);
        break;
    case optimize_column:
        // With two states forward and backward are the same, so F4 and F5 both toggle.
        q->optimization = !q->optimization;
        break;
    default:
        // Columns without a step leave before the change mark, so a stray key does not make the
        // configuration count as edited.
        return;
    }
    data_changed = true;
    repaint_table();
}

void Tint_quant_list::process_key_input(int& key, Qt::KeyboardModifiers shift)
{
    if (key != Qt::Key_F4 && key != Qt::Key_F5) {
        Tgeneric_list::process_key_input(key, shift);
        return;
    }
    // The cell is stored before the step; stored afterwards, its older text could overwrite the
    // new choice.
    store_cell();
    gridKeyDown(key, shift);
    // The key comes in by reference, so the caller finds 0 instead of F4 or F5 and has nothing
    // left to handle.
    key = 0;
}

// Tells a click from a drag on the viewport. A press remembers row and position, a move far enough
// with the left button held starts the drag, and a release forgets the row. Except for the move
// that starts a drag, events go on to the base, so a press still reaches the grid. That matters
// because gridEndDrag asks for the current row, not for the pressed one.
bool Tint_quant_list::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != grid->viewport())
        return Tgeneric_list::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonPress) {
        const auto* press = static_cast<QMouseEvent*>(event);
        const QModelIndex cell = grid->indexAt(press->position().toPoint());
        // indexAt counts rows from 0; adding 1 gives the grid row and leaves 0 free for no drag. A
        // press on the third quantity stores 3, a press beside the cells or with another button 0.
        drag_row_ = press->button() == Qt::LeftButton && cell.isValid() ? cell.row() + 1 : 0;
        drag_start_ = press->position().toPoint();
    } else if (event->type() == QEvent::MouseMove && drag_row_ > 0) {
        const auto* move = static_cast<QMouseEvent*>(event);
        // The distance is horizontal plus vertical: with a start distance of 10, a move of 6 right
        // and 5 down gives 11 and starts the drag, 6 and 3 does not.
        if (move->buttons().testFlag(Qt::LeftButton) &&
            (move->position().toPoint() - drag_start_).manhattanLength() >= QApplication::startDragDistance()) {
            const int32_t row = drag_row_;
            // Cleared before the drag runs, so moves arriving meanwhile cannot start a second one.
            drag_row_ = 0;
            start_drag(row);
            return true;
        }
    } else if (event->type() == QEvent::MouseButtonRelease) {
        drag_row_ = 0;
    }
    return Tgeneric_list::eventFilter(watched, event);
}

void Tint_quant_list::start_drag(int32_t row)
{
    if (!quantity(row - 1))
        return;
    store_cell();
    // The payload is the list index, not the grid row: row 3 travels as the text 2. The drop is
    // handled after run_drag has returned with the target and position.
    const drag_end end = run_drag(*grid, integral_quantity_drag_format, QByteArray::number(row - 1));
    gridEndDrag(end.target, end.x, end.y);
}

// ---- Quantities ----

void Tint_quant_list::new_item(const QString& type_text)
{
    // Null for an unknown type; the cast below then gives null as well, so one test covers that
    // and an object of a wrong class. Nothing has been inserted at that point.
    std::unique_ptr<generic_keldo_object> made = make_item(type_text);
    auto* q = dynamic_cast<integral_quantity*>(made.get());
    if (!q) {
        show_message(QStringLiteral("Warning: Object of type ") + type_text + QStringLiteral(" could not be created!"));
        return;
    }
    // Owner and spectra are set before the insertion, so the quantity is already complete when the
    // base list takes it over.
    q->owner = this;
    q->spec_list = the_spectra;
    if (the_spectra && the_spectra->count() > 0) {
        q->the_spectrum_object = the_spectra->item(0);
        q->spectrum_internal = integral_quantity::spectrum_simulation;
    }
    // The list becomes the owner; q still points to the same object, as the move hands over just
    // the pointer.
    insert_item(std::move(made));
    last_created_object = q;
}

void Tint_quant_list::edit_item()
{
    if (integral_quantity* q = selected_quantity()) {
        q->edit();
        data_changed = true;
    }
    // Looks at the flag as a whole, so changes made earlier in the grid also rebuild the tree
    // items, even when no quantity is selected now.
    if (data_changed)
        update_my_tree_node();
}

// Copies through the quantity's own stream methods, so a field they store is copied without being
// named here, and a field they leave out keeps the value new_item gave it.
void Tint_quant_list::duplicate_item()
{
    integral_quantity* source = selected_quantity();
    if (!source)
        return;
    const QString path = local_path(temporary_filename(application_directory()));
    // Declared before the QFile, so it is destroyed after it: the file is closed by the time it is
    // deleted, which Windows requires.
    const int_quant_list_unit::file_remover remove_afterwards(path);
    const QString failure = QStringLiteral("Error: ") + source->name() + QStringLiteral(" could not be duplicated!");
    QFile file(path);
    try {
        if (!file.open(QIODevice::WriteOnly))
            throw std::runtime_error("temporary file not written");
        source->store_config(file);
        file.close();
    } catch (const std::exception&) {
        show_message(failure);
        return;
    }

    // new_item inserts before the selected row, so the copy takes the index of the source. With
    // the source at 2 of 5 quantities, the copy is at 2, the source at 3 and the count 6.
    const int32_t at = grid_row - 1;
    const int32_t before = count();
    new_item(source->type_spec.text());
    // An unchanged count is how a failure of new_item shows; it has already told the user.
    if (count() == before)
        return;
    // Loads decode by the global file_object_version, which still holds the generation of the
    // configuration read last. The temporary file is in the program's generation, so the global is
    // switched for this one read and put back on success and in the handler; left switched, later
    // reads would go by the wrong layout.
    const float read_generation = file_object_version;
    file_object_version = program_object_version;
    try {
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error("temporary file not read");
        quantity(at)->load_config(file);
        file_object_version = read_generation;
    } catch (const std::exception&) {
        file_object_version = read_generation;
        // Takes the half-read copy out of the list again before the failure is reported.
        delete_item_no_question();
        show_message(failure);
        return;
    }
    update_my_tree_node();
}

void Tint_quant_list::edit_penalty_function()
{
    integral_quantity* q = selected_quantity();
    if (!q)
        return;
    QString formula = q->penalty_shape_function;
    my_inputbox(QStringLiteral("Penalty shape"), QStringLiteral("Enter function to define the penalty shape: "), formula);
    // The text is kept even when it does not parse, so the next call offers it again for
    // correction.
    q->penalty_shape_function = formula;
    q->build_penalty_shape_func();
    data_changed = true;
    // An empty formula means no penalty shape and gets no warning; a text that leaves the function
    // null does.
    if (!formula.isEmpty() && !q->penalty_shape_func)
        show_message(QStringLiteral("Warning: ") + formula +
                     QStringLiteral(" is not a valid formula; the quantity counts without a penalty shape."));
}

void Tint_quant_list::export_selected(bool to_workbook)
{
    integral_quantity* q = selected_quantity();
    if (!q)
        return;
    if (to_workbook)
        q->export_data_to_workbook();
    else
        q->export_data_to_csv_file();
}

void Tint_quant_list::Update1Click()
{
    // The flag is tested before every computation: when the third of five quantities clears it,
    // the last two keep their old values. The repaint follows either way.
    for (int32_t i = 0; i < count() && configuration_still_ok; ++i)
        quantity(i)->compute();
    repaint_table();
}

// ---- The fit ----

bool Tint_quant_list::fit_target() const
{
    // The loops over count() use quantity(i) without a null test. They rely on the list holding
    // nothing but integral quantities, as new_item makes sure for those it creates.
    for (int32_t i = 0; i < count(); ++i)
        if (quantity(i)->optimization)
            return true;
    return false;
}

float Tint_quant_list::fit_deviation() const
{
    // The sum is rounded to float after every addition, so the result depends on the list order.
    // Without an optimised quantity it is 0.
    float sum = 0.0f;
    for (int32_t i = 0; i < count(); ++i)
        if (const integral_quantity* q = quantity(i); q->optimization)
            sum = float(sum + q->fit_contribution());
    return sum;
}
