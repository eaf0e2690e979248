/*
 * Holds one named number that can be streamed, edited in a grid, varied by a fit and made to
 * fluctuate. Fluctuation starts from a backup: fl_backup_values has to run first, because the
 * random, high and low values are computed from the backup and not from the current value, so
 * repeated draws do not drift. Afterwards the backup is copied back. store_config and load_config
 * must keep the same fields in the same order under the same generation limits.
 */
#include "fitting/master_parameter.h"

#include "foundation/byte_stream.h"
#include "foundation/fluctuation_dialog.h"
#include "foundation/message_board.h"
#include "foundation/modal_dialog.h"
#include "foundation/number_text.h"
#include "foundation/object_generation.h"
#include "foundation/spectral_unit.h"
#include "foundation/stream_string.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTreeWidgetItem>


namespace {
namespace master_parameter_unit {

constexpr long double colour_above = 2.25L;
constexpr long double fluctuation_above = 2.68L;
constexpr int name_characters = 30;
constexpr int percent_range = 0;
constexpr int absolute_range = 1;
constexpr int equal_distribution = 0;
constexpr int gaussian_distribution = 1;

// A NaN passes through unchanged, because its comparison with 0 is false.
float not_negative(float value)
{
    return value < 0.0f ? 0.0f : value;
}

}  // namespace master_parameter_unit
}  // namespace

void master_parameter::store_config(QIODevice& stream)
{
    using namespace master_parameter_unit;
    write_single(stream, the_value);
    save_short_string(name, stream, name_characters);
    write_int32(stream, decimals);
    // Writing tests the program's generation, while load_config tests that of the file being read.
    if (generation_above(program_object_version, colour_above))
        write_uint32(stream, color_in_list);
    if (generation_above(program_object_version, fluctuation_above)) {
        write_single(stream, fl_variation_range);
        write_int32(stream, fl_type);
        write_int32(stream, fl_range_type);
    }
}

void master_parameter::load_config(QIODevice& stream)
{
    using namespace master_parameter_unit;
    the_value = read_single(stream);
    // Goes through set_name so that an existing tree node gets the loaded name too.
    set_name(load_short_string(stream, name_characters));
    decimals = read_int32(stream);
    // A file of an older generation has no such field. Reading it anyway would shift everything
    // after it, so the member keeps the value it had.
    if (generation_above(file_object_version, colour_above))
        color_in_list = read_uint32(stream);
    if (generation_above(file_object_version, fluctuation_above)) {
        fl_variation_range = read_single(stream);
        fl_type = read_int32(stream);
        fl_range_type = read_int32(stream);
    }
}

bool master_parameter::accept_value(int32_t column, const QString& text)
{
    // The text is converted into a local first, so a failed conversion leaves the_value as it was.
    float number = 0.0f;
    switch (column) {
    case 1:
        if (!number_from_string(text, number))
            return false;
        the_value = number;
        return true;
    case 2:
        set_name(text);
        return true;
    case 3:
        return integer_from_string(text, decimals);
    default:
        return false;
    }
}

bool master_parameter::edit_fluctuation()
{
    Tfluctuation_dial dialog;
    dialog.fill_controls(name, single_to_string(the_value, 0, decimals), single_to_string(fl_variation_range, 6, 2),
                         QString(), fl_type, fl_range_type);
    if (run_modal(dialog) != QDialog::Accepted)
        return false;
    // The list positions are stored directly as codes, so the entries in the dialog must stand in
    // the order of the constants: equal before Gaussian, percent before absolute.
    fl_type = dialog.type_selector->currentIndex();
    fl_range_type = dialog.range_unit_selector->currentIndex();
    // An unreadable range counts as 0, which means the parameter no longer fluctuates.
    if (!number_from_string(dialog.range_editor->text(), fl_variation_range))
        fl_variation_range = 0.0f;
    return true;
}

void master_parameter::fl_backup_values()
{
    fl_current_value_backup = the_value;
}

void master_parameter::fl_random_values()
{
    using namespace master_parameter_unit;
    const float b = fl_current_value_backup;
    const float r = fl_variation_range;
    // The span is twice the range, hence the division by 50. With backup 200, range 10 percent and
    // a draw of 0.75 the factor is 1 - 0.1 + 0.15 = 1.05, giving 210; an absolute range of 10
    // gives 190 + 15 = 205. The Gaussian cases pass the range as second argument, in percent mode
    // as 200 * 10 / 100 = 20.
    if (fl_type == equal_distribution && fl_range_type == percent_range)
        the_value = b * (1.0f - r / 100.0f + random_uniform() * r / 50.0f);
    else if (fl_type == equal_distribution && fl_range_type == absolute_range)
        the_value = (b - r) + 2.0f * random_uniform() * r;
    else if (fl_type == gaussian_distribution && fl_range_type == percent_range)
        the_value = random_gauss(b, b * r / 100.0f);
    else if (fl_type == gaussian_distribution && fl_range_type == absolute_range)
        the_value = random_gauss(b, r);
    // Only computed values are cut at 0; restoring brings back even a negative backup.
    the_value = not_negative(the_value);
}

// The distribution type plays no part here. From backup 50, a range of 20 percent gives 60 and 40,
// an absolute range of 20 gives 70 and 30. From backup 5, the absolute step down gives -15, which
// becomes 0.
void master_parameter::step_from_backup(float direction)
{
    using namespace master_parameter_unit;
    const float b = fl_current_value_backup;
    if (fl_range_type == percent_range)
        the_value = b * (1.0f + direction * fl_variation_range / 100.0f);
    else if (fl_range_type == absolute_range)
        the_value = b + direction * fl_variation_range;
    the_value = not_negative(the_value);
}

void master_parameter::fl_hi_value()
{
    step_from_backup(1.0f);
}

void master_parameter::fl_lo_value()
{
    step_from_backup(-1.0f);
}

void master_parameter::fl_original_value()
{
    the_value = fl_current_value_backup;
}

// The backup itself stays, so restoring can be repeated.
void master_parameter::fl_restore_values()
{
    the_value = fl_current_value_backup;
}

void master_parameter::get_fit_parameter(int32_t number, int32_t& digits, float& value) const
{
    // The range has a fixed 2 digits, whatever the parameter's own decimals are.
    if (number == 2) {
        digits = 2;
        value = fl_variation_range;
    } else {
        digits = decimals;
        value = the_value;
    }
}

void master_parameter::set_fit_parameter(int32_t number, float value)
{
    (number == 2 ? fl_variation_range : the_value) = value;
}

QString master_parameter::get_name(int32_t number) const
{
    // The suffix is added on each call and never stored, so it does not count towards the 30
    // characters.
    return number == 2 ? name + QStringLiteral(" (fluctuation)") : name;
}

void master_parameter::set_name(const QString& new_name)
{
    name = new_name.left(master_parameter_unit::name_characters);
    if (use_treeview && my_tree_node)
        my_tree_node->setText(0, name);
}

void master_parameter::create_treeview_item(QTreeWidgetItem* parent)
{
    // The parent must already belong to a tree widget. The new node becomes its child and is
    // deleted with it.
    if (!use_treeview || !parent || !parent->treeWidget())
        return;
    my_tree_node = new QTreeWidgetItem(parent, QStringList{name});
}

QString master_parameter::fluctuation_info_string() const
{
    QString info = QStringLiteral("Master parameter ") + name + QStringLiteral("  Current value: ") +
                   single_to_string(the_value, 0, decimals) + QStringLiteral("   Fluctuation range: ") +
                   single_to_string(fl_variation_range, 6, 2);
    if (fl_range_type == master_parameter_unit::percent_range)
        info += u'%';
    // Any type code other than 1 is reported as equal distribution.
    info += fl_type == master_parameter_unit::gaussian_distribution ? QStringLiteral("   Gaussian distribution")
                                                                      : QStringLiteral("   Equal distribution");
    return info;
}
