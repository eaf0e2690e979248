/*
 * Keeps a named formula with its last result, which evaluate() computes and value_text() formats.
 * Table input and the two prompts change only the settings, so the_value stays as it was until
 * evaluate() runs again. The stream carries the result as well, so a loaded number can be shown
 * before its first evaluation.
 */
#include "fitting/final_number.h"

#include "foundation/byte_stream.h"
#include "foundation/message_board.h"
#include "foundation/number_text.h"
#include "foundation/numerics/equation.h"
#include "foundation/object_generation.h"
#include "foundation/stream_string.h"
#include "foundation/user_dialogs.h"

#include <QTreeWidgetItem>

namespace {
namespace final_number_unit {

constexpr long double colour_above = 2.26L;
constexpr long double formula_above = 2.4L;
const QString caption = QStringLiteral("Final number");

}  // namespace final_number_unit
}  // namespace

// The order and widths of the fields must match load_config, as the stream holds no field markers.
void final_number::store_config(QIODevice& stream)
{
    using namespace final_number_unit;
    write_single(stream, the_value);
    save_string_to_stream(name, stream);
    write_uint32(stream, decimals);
    if (generation_above(program_object_version, colour_above))
        write_uint32(stream, color_in_list);
    if (generation_above(program_object_version, formula_above))
        save_string_to_stream(formula, stream);
}

void final_number::load_config(QIODevice& stream)
{
    using namespace final_number_unit;
    the_value = read_single(stream);
    load_string_from_stream(name, stream);
    decimals = read_uint32(stream);
    // Tests the file's generation, not the program's: a 2.3 file holds a colour but no formula, so
    // formula keeps its current value.
    if (generation_above(file_object_version, colour_above))
        color_in_list = read_uint32(stream);
    if (generation_above(file_object_version, formula_above))
        load_string_from_stream(formula, stream);
}

bool final_number::accept_value(int32_t column, const QString& text)
{
    switch (column) {
    case 2:
        name = text;
        if (use_treeview && my_tree_node)
            my_tree_node->setText(0, name);
        return true;
    case 3:
        formula = text;
        return true;
    case 4: {
        int32_t value = 0;
        // Rejecting negatives before the cast matters: -1 would become 4294967295 decimals. On
        // failure the old setting stays.
        if (!integer_from_string(text, value) || value < 0)
            return false;
        decimals = uint32_t(value);
        return true;
    }
    default:
        return false;
    }
}

void final_number::edit()
{
    using final_number_unit::caption;
    QString answer = name;
    // The prompts are independent: declining the name keeps it and still asks for the formula.
    if (dialogs().input_box(caption, QStringLiteral("Enter name: "), answer))
        name = answer;
    answer = formula;
    if (dialogs().input_box(caption, QStringLiteral("Enter formula: "), answer))
        formula = answer;
}

void final_number::create_treeview_item(QTreeWidgetItem* parent)
{
    if (!use_treeview || !parent || !parent->treeWidget())
        return;
    my_tree_node = new QTreeWidgetItem(parent, QStringList{name});
}

void final_number::evaluate()
{
    // Parsed afresh on each call, so a changed formula needs no other update.
    formula_tree my_func = FunktionsAnalyse(formula);
    // 1e3000 (a formula that fails) becomes +infinity in the single.
    the_value = float(FunktionsBerechnung(my_func.get(), 0, 0, 0, 0, 0));
    delete_function(my_func);
}

QString final_number::value_text() const
{
    // Capped while still unsigned, since a loaded count can exceed the int32_t range; 45 decimals
    // are shown as 30.
    return single_to_string(the_value, 10, int32_t(std::min<uint32_t>(decimals, 30)));
}
