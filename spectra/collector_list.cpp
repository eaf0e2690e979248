/*
 * Keeps a collector's spectra in one ordered vector, presents them as editable grid rows,
 * interpolates between them and writes or reads them as one stream section. Code that changes the
 * number of spectra goes on to refresh the row count, while code that changes values ends in a
 * plain repaint. New objects come from one factory, which the menus, the collector and the loader
 * share. Interpolation walks the vector in its present order and expects ascending parameters, so
 * sorting or renumbering has to come first. Loading collects everything in local variables and
 * replaces the members after the last read.
 */
#include "spectra/collector_list.h"

#include "foundation/byte_stream.h"
#include "foundation/message_board.h"
#include "foundation/number_text.h"
#include "foundation/object_generation.h"
#include "foundation/plot/xy_plotparameter_object.h"
#include "foundation/stream_string.h"
#include "foundation/user_dialogs.h"

#include <QComboBox>
#include <QFileInfo>
#include <QMenuBar>
#include <QToolButton>

#include <algorithm>
#include <utility>

namespace {
namespace collector_list_unit {

const QString spectrum_type = QStringLiteral("Spectrum");
// These numbers tie together the captions, cell texts, edit rules and mouse changes below, and
// they must stay in step with the width list in the constructor.
constexpr int32_t parameter_column = 1;
constexpr int32_t color_column = 2;
constexpr int32_t line_type_column = 3;
constexpr int32_t active_column = 4;
constexpr int32_t name_column = 5;
constexpr int32_t filename_column = 6;
constexpr int32_t unit_column = 7;
// Captions below this generation are short strings of 100 characters.
constexpr long double stream_caption_from = 3.19L;
// Writer and reader pass the same capacity; a change on one side would shift the fields that
// follow the caption.
constexpr int caption_capacity = 100;
// The section has no count or flag for the widths, so the generation alone tells the reader
// whether they are present.
constexpr long double column_widths_from = 2.13L;
// The reader takes this byte without comparing it, which leaves the stream directly behind the
// section.
constexpr uint8_t end_mark = 1;
// The length of this table also sets when the line type advances in autocolor(), so adding a pen
// makes each round longer.
constexpr int32_t autocolor_pens[] = {1, 2, 3, 4, 6, 7};

// Writes the whole name buffer without a length in front. The reader depends on a fresh type_name
// having a buffer of the same size.
void write_type_name(QIODevice& stream, const type_name& name)
{
    write_bytes(stream, name.bytes.data(), qint64(name.bytes.size()));
}

QString read_type_name(QIODevice& stream)
{
    type_name name;
    read_bytes(stream, name.bytes.data(), qint64(name.bytes.size()));
    return name.text();
}

}  // namespace collector_list_unit
}  // namespace

Tcollector_list::Tcollector_list(QWidget* owner) : Tgeneric_list(owner)
{
    setWindowTitle(QStringLiteral("List of spectra"));
    type_spec = type_name(QStringLiteral("Collector list"));
    OpenDialog1.filter = QStringLiteral("Collector spectra list|*.csl");
    ObjectSaveDialog.filter = QStringLiteral("Collector spectra list|*.csl");
    OpenDialog1.default_extension = ObjectSaveDialog.default_extension = QStringLiteral("csl");
    item_kinds.clear();
    set_columns({20, 51, 46, 56, 48, 120, 190, 166});
    // The menu code runs as a step of building the window, because the buttons and actions it
    // touches belong to that window.
    add_window_step([this] { build_list_menus(); });
}

// Hides the base controls for creating and editing items, since spectra arrive through imports and
// are edited in their cells, then adds the list's own menus. Import1 and New_and_import1 are left
// without a command here; the owning collector connects them in a step of its own.
void Tcollector_list::build_list_menus()
{
    New_button->hide();
    New2->setVisible(false);
    edit_button->hide();
    Edit1->setVisible(false);
    Type_selection->hide();

    Import1 = MainMenu1->addAction(QStringLiteral("Import"));
    New_and_import1 = MainMenu1->addAction(QStringLiteral("New and import"));
    Autocolor1 = MainMenu1->addAction(QStringLiteral("&Autocolor"));
    connect(Autocolor1, &QAction::triggered, this, [this] { autocolor(); });
    Sort1 = MainMenu1->addAction(QStringLiteral("&Sort"));
    // sort() reorders the vector without touching the grid, so the menu command repaints
    // afterwards.
    connect(Sort1, &QAction::triggered, this, [this] {
        sort();
        repaint_table();
    });
    QMenu* parameters = MainMenu1->addMenu(QStringLiteral("Parameters"));
    Set_to_0_1 = parameters->addAction(QStringLiteral("Set to 0, 1, 2, 3, ..."));
    connect(Set_to_0_1, &QAction::triggered, this, [this] { set_parameters_to_index(0.0f); });
    Set_to_1_1 = parameters->addAction(QStringLiteral("Set to 1, 2, 3, 4, ..."));
    connect(Set_to_1_1, &QAction::triggered, this, [this] { set_parameters_to_index(1.0f); });
    Multiply1 = parameters->addAction(QStringLiteral("Multiply by constant factor"));
    connect(Multiply1, &QAction::triggered, this, [this] { multiply_parameters(); });
    Add_offset1 = parameters->addAction(QStringLiteral("Add offset"));
    connect(Add_offset1, &QAction::triggered, this, [this] { add_offset_to_parameters(); });
    QMenu* units = MainMenu1->addMenu(QStringLiteral("Set all spectral units"));
    const std::pair<const char*, spec_unit_type> unit_entries[] = {
        {"1/cm", spec_unit_type::wavenumber}, {"eV", spec_unit_type::electronvolt}, {"nm", spec_unit_type::nanometer},
        {"micron", spec_unit_type::micron},   {"THz", spec_unit_type::terahertz},
    };
    // Each action captures its unit by value, because the loop variable no longer exists when the
    // menu entry is used.
    for (const auto& [caption, unit] : unit_entries) {
        QAction* item = units->addAction(QString::fromLatin1(caption));
        connect(item, &QAction::triggered, this, [this, unit] { set_all_spectral_units(unit); });
        unit_items.push_back(item);
    }
    QMenu* actions = MainMenu1->addMenu(QStringLiteral("Actions"));
    Set_filenames1 = actions->addAction(QStringLiteral("Set filenames as spectrum names"));
    connect(Set_filenames1, &QAction::triggered, this, [this] { set_filenames_as_spectrum_names(); });
    Activate_all1 = actions->addAction(QStringLiteral("Activate all"));
    connect(Activate_all1, &QAction::triggered, this, [this] { set_all_active(true); });
    Deactivate_all1 = actions->addAction(QStringLiteral("De-activate all"));
    connect(Deactivate_all1, &QAction::triggered, this, [this] { set_all_active(false); });
}

// The sign is tested before the cast to size_t, so callers may pass grid_row - 1 or another
// unchecked index and test the result for null.
Tspectrum_object* Tcollector_list::spectrum(int32_t index) const
{
    return index >= 0 && index < no_spectra() ? spectra[size_t(index)].get() : nullptr;
}

// ---- Items ----

std::unique_ptr<Tspectrum_object> Tcollector_list::make_spectrum(const QString& type_text) const
{
    // The comparison is exact, including case. A null result means an unknown type: the
    // interactive callers then leave the list alone, while load_config gives up the whole stream.
    if (type_text != collector_list_unit::spectrum_type) {
        show_message(QStringLiteral("Warning: Object of type ") + type_text + QStringLiteral(" could not be created!"));
        return nullptr;
    }
    return std::make_unique<Tspectrum_object>();
}

void Tcollector_list::new_item(const QString& type_text)
{
    if (std::unique_ptr<Tspectrum_object> made = make_spectrum(type_text)) {
        spectra.push_back(std::move(made));
        spectra_changed();
    }
}

// With three spectra and row 2 selected, the insertion point is begin() + 1: the new object
// appears in row 2 and the former second spectrum moves to row 3.
Tspectrum_object* Tcollector_list::new_item_and_pointer(const QString& type_text)
{
    std::unique_ptr<Tspectrum_object> made = make_spectrum(type_text);
    if (!made)
        return nullptr;
    // The address is taken before ownership moves into the vector. It stays valid when the vector
    // grows or is sorted, because the unique_ptrs move and the object does not; it ends with the
    // spectrum's removal.
    Tspectrum_object* result = made.get();
    // A click on the blank row of an empty list also sets row_selected, so the row is checked as
    // well; without a data row the object is appended.
    const auto at = row_selected && valid_row(grid_row) ? spectra.begin() + (grid_row - 1) : spectra.end();
    spectra.insert(at, std::move(made));
    spectra_changed();
    return result;
}

void Tcollector_list::delete_item()
{
    if (!valid_row(grid_row))
        return;
    spectra.erase(spectra.begin() + (grid_row - 1));
    // Deleting row 3 of 3 leaves two spectra and moves the selection to row 2. The upper bound is
    // at least 1 because std::clamp needs its lower bound not to exceed the upper one, even when
    // the last spectrum has gone.
    grid_row = std::clamp(grid_row, 1, std::max(no_spectra(), 1));
    spectra_changed();
}

void Tcollector_list::delete_last_item_no_question()
{
    if (spectra.empty())
        return;
    spectra.pop_back();
    spectra_changed();
}

void Tcollector_list::clear()
{
    // The vector is emptied before the base class clears, so a cell text requested from then on
    // finds no spectrum.
    spectra.clear();
    row_selected = false;
    Tgeneric_list::clear();
}

void Tcollector_list::spectra_changed()
{
    // Row 0 takes one row besides the spectra: 3 spectra give 4 rows. None and one both give 2, so
    // an empty list still shows a blank row 1.
    row_count = std::max(no_spectra() + 1, 2);
    table_changed();
}

// Addresses the back of the vector, which is not the latest addition if that went in front of a
// selected row or the list was sorted since. An empty list is repainted without a change; the
// other first and last setters work alike.
void Tcollector_list::set_last_name_to(const QString& text)
{
    if (!spectra.empty())
        spectra.back()->name = text;
    repaint_table();
}

void Tcollector_list::set_first_name_to(const QString& text)
{
    if (!spectra.empty())
        spectra.front()->name = text;
    repaint_table();
}

void Tcollector_list::set_last_pen_to(int16_t pen)
{
    if (!spectra.empty())
        spectra.back()->color = pen;
    repaint_table();
}

void Tcollector_list::set_first_pen_to(int16_t pen)
{
    if (!spectra.empty())
        spectra.front()->color = pen;
    repaint_table();
}

void Tcollector_list::set_last_line_type_to(int16_t line_type)
{
    if (!spectra.empty())
        spectra.back()->line_type = line_type;
    repaint_table();
}

void Tcollector_list::set_first_line_type_to(int16_t line_type)
{
    if (!spectra.empty())
        spectra.front()->line_type = line_type;
    repaint_table();
}

// An index outside the list counts as inactive, so loops over indexes need no check of their own.
bool Tcollector_list::active(int32_t index) const
{
    const Tspectrum_object* item = spectrum(index);
    return item && item->active;
}

// For an index outside the list plot_para keeps the line mode and pen it came with.
void Tcollector_list::set_plotpara(int32_t index, xy_plotparameter_object& plot_para) const
{
    if (const Tspectrum_object* item = spectrum(index)) {
        plot_para.line_mode = item->line_type;
        plot_para.pen_data = item->color;
    }
}

bool Tcollector_list::data_valid_for_3D() const
{
    // Inactive spectra are tested too, so one data-less entry makes the answer false even when it
    // is not active.
    return std::all_of(spectra.begin(), spectra.end(), [](const auto& item) { return item->has_data(); });
}

void Tcollector_list::give_selected_field(int32_t index, int32_t points, float minimum, float maximum,
                                          spec_unit_type unit, std::vector<float>& field) const
{
    // An index outside the list leaves the caller's field as it is, without a message.
    const Tspectrum_object* item = spectrum(index);
    if (!item)
        return;
    if (item->has_data()) {
        item->give_field(points, minimum, maximum, unit, field);
        return;
    }
    if (!the_boss) {
        show_message(QStringLiteral("Warning collector list: no valid data!"));
        return;
    }
    // The engine fills a separate vector, so the caller receives either a complete field or an
    // empty one, not a partly filled one.
    std::vector<float> filled;
    if (the_boss->fill_field(item->name, points, minimum, maximum, unit, filled))
        field = std::move(filled);
    else
        field.clear();
}

// Finds the neighbours of the wanted parameter and weights their values linearly. With parameters
// 1, 2, 4 and a request for 3, b stops at 2; the weight is (3 - 2) / (4 - 2) = 0.5, so values 10
// and 20 give 15.
float Tcollector_list::get_interpolated_value(float wavenumber, float parameter) const
{
    if (spectra.empty())
        return 0.0f;
    const Tspectrum_object& first = *spectra.front();
    const Tspectrum_object& last = *spectra.back();
    // Written as a negated comparison so that a NaN parameter ends here as well and yields the
    // first spectrum's value instead of entering the search.
    if (spectra.size() == 1 || !(parameter > first.parameter))
        return first.interpol(wavenumber);
    if (parameter >= last.parameter)
        return last.interpol(wavenumber);
    size_t b = 1;
    // The bound b + 1 keeps b on an existing spectrum. When the loop ends, the lower parameter is
    // below the wanted one and the upper is not, so the division further down has a positive
    // denominator.
    while (b + 1 < spectra.size() && spectra[b]->parameter < parameter)
        ++b;
    const Tspectrum_object& lower = *spectra[b - 1];
    const Tspectrum_object& upper = *spectra[b];
    float lower_value = 0.0f;
    float upper_value = 0.0f;
    // Both values are fetched at the same wavenumber in one call, and the blend is then computed
    // in long double before rounding to float.
    Tspectrum_object::interpol_pair(lower, upper, wavenumber, lower_value, upper_value);
    const long double va = lower_value;
    const long double vb = upper_value;
    return static_cast<float>(va + (vb - va) * (static_cast<long double>(parameter) - lower.parameter) /
                                       (static_cast<long double>(upper.parameter) - lower.parameter));
}

// Each pass carries the largest remaining parameter to the end, which is why the inner range
// shrinks: 3, 1, 2 becomes 1, 2, 3 in the first pass. Pointers to spectra stay valid, but their
// indexes change, and repainting is left to the caller.
void Tcollector_list::sort()
{
    // Exchanges neighbours only when the first parameter is larger, so equal ones keep their order.
    for (size_t pass = 1; pass < spectra.size(); ++pass)
        for (size_t i = 0; i + pass < spectra.size(); ++i)
            if (spectra[i]->parameter > spectra[i + 1]->parameter)
                std::swap(spectra[i], spectra[i + 1]);
}

// ---- Grid ----

QString Tcollector_list::column_name(int32_t column)
{
    using namespace collector_list_unit;
    switch (column) {
    case parameter_column: return QStringLiteral("Parameter");
    case color_column: return QStringLiteral("Color");
    case line_type_column: return QStringLiteral("Line Type");
    case active_column: return QStringLiteral("Active");
    case name_column: return QStringLiteral("Name");
    case filename_column: return QStringLiteral("Filename");
    case unit_column: return QStringLiteral("Spectral Unit");
    default: return QString();
    }
}

QString Tcollector_list::cell_name(int32_t row, int32_t column)
{
    using namespace collector_list_unit;
    // The blank row of an empty list ends here and shows empty text.
    if (!valid_row(row))
        return QString();
    const Tspectrum_object& item = *spectra[size_t(row - 1)];
    switch (column) {
    case parameter_column: return single_to_string(item.parameter, 7, 10);
    case color_column: return longint_to_string(item.color, 0);
    case line_type_column: return longint_to_string(item.line_type, 0);
    case active_column: return item.active ? QStringLiteral("active") : QStringLiteral("inactive");
    case name_column: return item.name;
    case filename_column: return item.filename;
    case unit_column: return unitstring_from_unit(item.spectral_unit);
    default: return QString();
    }
}

// The columns allowed here have to match those handled in gridSetEditText(). The active flag and
// the unit change through cycle_cell() instead, and the file name is for display.
bool Tcollector_list::cell_editable(int32_t row, int32_t column) const
{
    using namespace collector_list_unit;
    return valid_row(row) &&
           (column == parameter_column || column == color_column || column == line_type_column || column == name_column);
}

void Tcollector_list::gridSetEditText(int32_t column, int32_t row, const QString& text)
{
    using namespace collector_list_unit;
    if (!valid_row(row))
        return;
    Tspectrum_object& item = *spectra[size_t(row - 1)];
    float number = 0.0f;
    int32_t whole = 0;
    switch (column) {
    case parameter_column:
        if (number_from_string(text, number))
            item.parameter = number;
        break;
    case color_column:
        if (integer_from_string(text, whole))
            item.color = int16_t(whole);
        break;
    case line_type_column:
        if (integer_from_string(text, whole))
            item.line_type = int16_t(whole);
        break;
    case name_column: item.name = text; break;
    default: return;
    }
    // Also reached after text that did not convert, so the cell is drawn from the stored value
    // again.
    repaint_table();
}

void Tcollector_list::gridMouseDown(int32_t row, int32_t column, Qt::MouseButton button)
{
    // Row 0 holds no spectrum, so a click there leaves the current selection alone.
    if (row < 1)
        return;
    grid_row = row;
    grid_col = column;
    // Set for a blank row too; code that uses the selection checks the row number itself.
    row_selected = true;
    if (button == Qt::RightButton)
        cycle_cell(row, column);
    set_grid();
}

void Tcollector_list::cycle_cell(int32_t row, int32_t column)
{
    using namespace collector_list_unit;
    if (!valid_row(row))
        return;
    Tspectrum_object& item = *spectra[size_t(row - 1)];
    switch (column) {
    case parameter_column: item.parameter += 1.0f; break;
    // Testing for 8 or more also brings a larger typed pen back: 7 becomes 8, 8 becomes 0 and 12
    // becomes 0.
    case color_column: item.color = item.color >= 8 ? 0 : int16_t(item.color + 1); break;
    case line_type_column:
        item.line_type = int16_t(item.line_type + 1);
        // The test follows the increment: 8 turns into 9 and is moved on to 11, 16 turns into 17
        // and returns to 1. The values 9 and 17 alone are caught, so a typed 20 simply becomes 21.
        if (item.line_type == 9)
            item.line_type = 11;
        else if (item.line_type == 17)
            item.line_type = 1;
        break;
    case active_column: item.active = !item.active; break;
    case unit_column:
        // The modulus equals the number of units offered in the units menu and must grow with the
        // enumeration; unit 4 is followed by (4 + 1) % 5 = 0.
        item.spectral_unit = static_cast<spec_unit_type>((static_cast<int>(item.spectral_unit) + 1) % 5);
        break;
    default: return;
    }
    repaint_table();
}

void Tcollector_list::toggle_active_of_current_cell()
{
    store_cell();
    if (grid_col == collector_list_unit::active_column && valid_row(grid_row))
        cycle_cell(grid_row, grid_col);
}

void Tcollector_list::vk_f4_action()
{
    toggle_active_of_current_cell();
}

void Tcollector_list::vk_f5_action()
{
    toggle_active_of_current_cell();
}

// ---- Menu actions ----

void Tcollector_list::autocolor()
{
    int16_t line_type = 1;
    size_t pen = 0;
    for (const auto& item : spectra) {
        item->color = int16_t(collector_list_unit::autocolor_pens[pen]);
        item->line_type = line_type;
        // The index wraps before the next spectrum reads the table. The seventh spectrum therefore
        // gets pen 1 with line type 3, the thirteenth pen 1 with line type 5. Inactive spectra
        // take their turn as well.
        if (++pen == std::size(collector_list_unit::autocolor_pens)) {
            pen = 0;
            line_type = int16_t(line_type + 2);
        }
    }
    repaint_table();
}

void Tcollector_list::set_parameters_to_index(float first)
{
    // Numbering follows the displayed order, so afterwards the list is ascending and can be
    // interpolated without sorting.
    for (size_t k = 0; k < spectra.size(); ++k)
        spectra[k]->parameter = first + float(k);
    repaint_table();
}

void Tcollector_list::change_parameters(const QString& caption, const QString& prompt, const QString& default_text,
                                        bool multiply)
{
    QString text = default_text;
    float number = 0.0f;
    // A cancelled box or text that is no number leaves each parameter unchanged. A negative factor
    // reverses the order: 1, 2, 3 times -1 gives -1, -2, -3, so a sorted list must be sorted again
    // before interpolation.
    if (dialogs().input_box(caption, prompt, text) && number_from_string(text, number))
        for (const auto& item : spectra)
            item->parameter = multiply ? item->parameter * number : item->parameter + number;
    repaint_table();
}

void Tcollector_list::multiply_parameters()
{
    change_parameters(QStringLiteral("Multiply parameters by constant factor"), QStringLiteral("Constant factor: "),
                      QStringLiteral("1.0"), true);
}

void Tcollector_list::add_offset_to_parameters()
{
    change_parameters(QStringLiteral("Add offset to parameters"), QStringLiteral("Offset: "), QStringLiteral("0.0"),
                      false);
}

// Relabels without converting: a range of 500 to 5000 in nm that is set to eV then reads 500 to
// 5000 eV.
void Tcollector_list::set_all_spectral_units(spec_unit_type unit)
{
    for (const auto& item : spectra)
        item->spectral_unit = unit;
    repaint_table();
}

void Tcollector_list::set_filenames_as_spectrum_names()
{
    for (const auto& item : spectra) {
        QString path = item->filename;
        // QFileInfo splits at backslashes on Windows only, so they become slashes first and
        // C:\data\a.dat yields a.dat on other platforms too. The replacement works on a copy; the
        // stored filename keeps its form.
        path.replace(u'\\', u'/');
        item->name = QFileInfo(path).fileName();
    }
    repaint_table();
}

void Tcollector_list::set_all_active(bool value)
{
    for (const auto& item : spectra)
        item->active = value;
    repaint_table();
}

// ---- Stream ----

void Tcollector_list::store_config(QIODevice& stream)
{
    using namespace collector_list_unit;
    // The order of these writes is the format, and load_config() has to read the same fields in
    // the same order. Optional fields depend on the program's generation here and on the file's
    // generation there.
    write_type_name(stream, type_spec);
    if (generation_at_least(program_object_version, stream_caption_from))
        save_string_to_stream(windowTitle(), stream);
    else
        save_short_string(windowTitle(), stream, caption_capacity);
    const window_geometry geometry = object_geometry();
    write_int16(stream, int16_t(geometry.left));
    write_int16(stream, int16_t(geometry.top));
    write_int16(stream, int16_t(geometry.width));
    write_int16(stream, int16_t(geometry.height));
    write_bool(stream, isVisible());
    write_bool(stream, direct_plot_on_paint);
    save_grid_settings();
    // No count is stored with the widths and the reader expects exactly col_count of them, so the
    // vector is brought to that length before writing.
    col_widths.resize(size_t(std::max(col_count, 0)), 0);
    if (generation_at_least(program_object_version, column_widths_from))
        for (const int32_t width : col_widths)
            write_int32(stream, width);
    write_int16(stream, int16_t(no_spectra()));
    for (const auto& item : spectra) {
        // The type name goes in front of each spectrum because the reader must create the object
        // before it can hand over the stream.
        write_type_name(stream, item->type_spec);
        item->store_config(stream);
    }
    write_uint8(stream, end_mark);
}

void Tcollector_list::load_config(QIODevice& stream)
{
    using namespace collector_list_unit;
    read_type_name(stream);
    QString caption;
    if (generation_at_least(file_object_version, stream_caption_from))
        load_string_from_stream(caption, stream);
    else
        caption = load_short_string(stream, caption_capacity);
    window_geometry geometry;
    geometry.left = read_int16(stream);
    geometry.top = read_int16(stream);
    geometry.width = read_int16(stream);
    geometry.height = read_int16(stream);
    read_bool(stream);
    const bool direct = read_bool(stream);
    // Starts from the present widths, so a file from a generation without stored widths leaves the
    // columns as they are.
    std::vector<int32_t> widths = col_widths;
    widths.resize(size_t(std::max(col_count, 0)), 0);
    if (generation_at_least(file_object_version, column_widths_from))
        for (int32_t& width : widths)
            width = read_int32(stream);
    const int16_t n = read_int16(stream);
    // Spectra collect here while the old list stays in place; an exception destroys just these new
    // objects.
    std::vector<std::unique_ptr<Tspectrum_object>> read;
    for (int16_t k = 0; k < n; ++k) {
        std::unique_ptr<Tspectrum_object> item = make_spectrum(read_type_name(stream));
        // The length of an unknown object's data is not known, so it cannot be skipped and reading
        // has to stop.
        if (!item)
            throw stream_read_error();
        item->load_config(stream);
        read.push_back(std::move(item));
    }
    read_uint8(stream);

    // From here on nothing more is read from the stream, so the members can be replaced together.
    setWindowTitle(caption);
    keep_on_screen(geometry, screen_size());
    set_object_geometry(geometry);
    direct_plot_on_paint = direct;
    col_widths = std::move(widths);
    spectra = std::move(read);
    // The old selection refers to rows of the replaced list; it is reset before the grid is
    // refreshed.
    row_selected = false;
    grid_row = 1;
    grid_col = 1;
    spectra_changed();
    if (read_debug_info)
        read_debug_info_message(make_time_string() + QStringLiteral(" ") + single_to_string(file_object_version, 0, 2) +
                                QStringLiteral("  Collector list:") + caption);
}
