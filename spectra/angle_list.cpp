/*
 * Keeps a table of angles with weights and hands them out one by one, either as stored or spread
 * around a centre angle. The stored angle is what the table shows, edits and streams; only
 * get_angle() applies the factor and the centre. Entries and table rows count from 1 while the
 * vector counts from 0, so the accessors check the index and subtract one. The menu's check mark
 * mirrors center_option and is brought back in step after a toggle or a load. The stream layout
 * depends on the generation, and storing and loading must test the same limits.
 */
#include "spectra/angle_list.h"

#include "foundation/byte_stream.h"
#include "foundation/number_text.h"
#include "foundation/object_generation.h"

#include <QComboBox>
#include <QMenuBar>
#include <QToolButton>

#include <algorithm>

namespace {
namespace angle_list_unit {

// Streams from this generation on hold the column widths.
constexpr long double column_widths_from = 2.13L;
// Streams above this generation hold the centre option and the factor behind every entry.
constexpr long double list_values_above = 5.11L;
// A stored width has to be below this limit: 499 is taken, while 500 leaves the column at its
// current width.
constexpr int32_t widest_stored_column = 500;

}  // namespace angle_list_unit
}  // namespace

Tangle_list::Tangle_list(QWidget* owner) : entry_list(owner)
{
    setWindowTitle(QStringLiteral("Angle distribution"));
    type_spec = type_name(QStringLiteral("Angle distribution"));
    set_columns({20, 100, 100});
    // The step runs when the window is built, which may be long after construction. It therefore
    // reads center_option at that moment, including a value loaded in between.
    add_window_step([this] {
        Type_selection->hide();
        edit_button->hide();
        Edit1->setVisible(false);
        Update1->setVisible(false);
        QMenu* options = MainMenu1->addMenu(QStringLiteral("Options"));
        center_item = options->addAction(QStringLiteral("Center around angle of parent"));
        center_item->setCheckable(true);
        center_item->setChecked(center_option);
        // Qt has already flipped the check mark when triggered arrives. toggle_center_option()
        // flips the field and then sets the mark from it, so both agree. setChecked() does not
        // emit triggered, so this does not call itself again.
        connect(center_item, &QAction::triggered, this, [this] { toggle_center_option(); });
        QMenu* actions = MainMenu1->addMenu(QStringLiteral("Actions"));
        normalize_item = actions->addAction(QStringLiteral("Normalize"));
        connect(normalize_item, &QAction::triggered, this, [this] { normalize_weights(); });
    });
}

float Tangle_list::get_weight(int32_t j)
{
    return valid(j) ? entries[size_t(j - 1)].weight : 0.0f;
}

float Tangle_list::get_angle(int32_t j)
{
    if (!valid(j))
        return 0.0f;
    const float angle = entries[size_t(j - 1)].angle;
    // With the option on, an entry of 2 degrees, a factor of 1.5 and a centre of 60 give 1.5 x 2 +
    // 60 = 63. With it off the result is 2 and the factor has no effect.
    return center_option ? angle_range_factor * angle + center_angle : angle;
}

void Tangle_list::set_weight(int32_t j, float value)
{
    if (valid(j))
        entries[size_t(j - 1)].weight = value;
}

// Stores the raw entry without a range check or repaint. With the centre option on, get_angle()
// then returns the transformed angle and not the value set here.
void Tangle_list::set_angle(int32_t j, float value)
{
    if (valid(j))
        entries[size_t(j - 1)].angle = value;
}

void Tangle_list::normalize_weights()
{
    if (entries.empty())
        return;
    // Weights 1 and 3 add up to 4 and become 0.25 and 0.75.
    float sum = 0.0f;
    for (const tangle_entry& entry : entries)
        sum += entry.weight;
    if (!(sum > 0.0f))
        sum = 1.0f / float(no_entries());
    for (tangle_entry& entry : entries)
        entry.weight /= sum;
    repaint_table();
}

void Tangle_list::show_center_option()
{
    // An unbuilt menu takes the option as it is built.
    if (window_built())
        center_item->setChecked(center_option);
}

void Tangle_list::toggle_center_option()
{
    center_option = !center_option;
    show_center_option();
}

void Tangle_list::new_item(const QString&)
{
    entries.push_back(tangle_entry{});
    entries_changed();
}

QString Tangle_list::column_name(int32_t column)
{
    switch (column) {
    case 1:
        return QStringLiteral("Angle");
    case 2:
        return QStringLiteral("Weight");
    default:
        return QString();
    }
}

QString Tangle_list::cell_name(int32_t row, int32_t column)
{
    if (!valid(row))
        return QString();
    const tangle_entry& entry = entries[size_t(row - 1)];
    switch (column) {
    case 1:
        // Shows the stored angle, not the result of get_angle(), so what the user reads is also
        // what an edit replaces.
        return single_to_string(entry.angle, 10, 4);
    case 2:
        return single_to_string(entry.weight, 10, 4);
    default:
        return QString();
    }
}

void Tangle_list::gridSetEditText(int32_t column, int32_t row, const QString& text)
{
    float value = 0.0f;
    if (!valid(row) || !number_from_string(text, value))
        return;
    tangle_entry& entry = entries[size_t(row - 1)];
    // A value outside its column's range matches neither branch and leaves through the return
    // without a repaint. For example, 200 in column 1 is dropped, and so is -1 in column 2.
    if (column == 1 && value >= -180.0f && value <= 180.0f)
        entry.angle = value;
    else if (column == 2 && value >= 0.0f)
        entry.weight = value;
    else
        return;
    repaint_table();
}

QString Tangle_list::name_of_fit_parameter(int32_t)
{
    return QStringLiteral("Scaling factor of angle range");
}

void Tangle_list::get_fit_parameter(int32_t, int32_t& decimals, float& value)
{
    decimals = 3;
    value = angle_range_factor;
}

void Tangle_list::store_config(QIODevice& stream)
{
    using namespace angle_list_unit;
    Tgeneric_keldo_object::store_config(stream);
    // Brings the number of widths to col_count, because load_config() reads exactly that many and
    // no count is written.
    col_widths.resize(size_t(std::max(col_count, 0)), 0);
    if (generation_at_least(program_object_version, column_widths_from))
        for (const int32_t width : col_widths)
            write_int32(stream, width);
    write_int16(stream, static_cast<int16_t>(no_entries()));
    const bool list_values = generation_above(program_object_version, list_values_above);
    for (const tangle_entry& entry : entries) {
        write_single(stream, entry.angle);
        write_single(stream, entry.weight);
        // Both values belong to the whole list but are repeated behind each entry. An empty list
        // therefore writes neither of them.
        if (list_values) {
            write_bool(stream, center_option);
            write_single(stream, angle_range_factor);
        }
    }
}

void Tangle_list::load_config(QIODevice& stream)
{
    using namespace angle_list_unit;
    Tgeneric_keldo_object::load_config(stream);
    // Everything after the base part is read into locals and assigned at the end, so a read that
    // throws leaves the entries, widths and option as they were.
    std::vector<int32_t> widths = col_widths;
    widths.resize(size_t(std::max(col_count, 0)), 0);
    if (generation_at_least(file_object_version, column_widths_from))
        for (int32_t& width : widths)
            if (const int32_t stored = read_int32(stream); stored < widest_stored_column)
                width = stored;
    const int16_t n = read_int16(stream);
    const bool list_values = generation_above(file_object_version, list_values_above);
    // A negative count is treated as an empty list.
    std::vector<tangle_entry> read(size_t(std::max<int16_t>(n, 0)));
    bool centred = center_option;
    float factor = angle_range_factor;
    for (tangle_entry& entry : read) {
        entry.angle = read_single(stream);
        entry.weight = read_single(stream);
        // The test of list_values comes first, so nothing is read from older streams; they get no
        // centring and a factor of 1. The last entry's values win, and with no entries the current
        // ones stay.
        centred = list_values && read_bool(stream);
        factor = list_values ? read_single(stream) : 1.0f;
    }
    col_widths = std::move(widths);
    entries = std::move(read);
    center_option = centred;
    angle_range_factor = factor;
    show_center_option();
    // The old cell may lie beyond the new list, so the selection returns to the first one before
    // the table is told of the change.
    grid_row = 1;
    grid_col = 1;
    entries_changed();
}
