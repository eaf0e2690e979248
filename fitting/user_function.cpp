/*
 * Holds the text, digits, colour and nickname of an optical function, streams them and takes
 * changes from a grid cell or an input box. Saving goes by the generation being written and
 * loading by that of the file, so both must test the same limits in the same order.
 */
#include "fitting/user_function.h"

#include "foundation/byte_stream.h"
#include "foundation/message_board.h"
#include "foundation/number_text.h"
#include "foundation/object_generation.h"
#include "foundation/stream_string.h"
#include "foundation/user_dialogs.h"

#include <QTreeWidgetItem>

namespace {
namespace user_function_unit {

// A stream of generation 2.3 has the colour but no nickname; one of 2.5 has both.
constexpr long double colour_above = 2.26L;
constexpr long double nickname_above = 2.4L;

}  // namespace user_function_unit
}  // namespace

void user_function::store_config(QIODevice& stream)
{
    using namespace user_function_unit;
    write_single(stream, the_value);
    save_string_to_stream(name, stream);
    write_int32(stream, decimals);
    if (generation_above(program_object_version, colour_above))
        write_uint32(stream, color_in_list);
    if (generation_above(program_object_version, nickname_above))
        save_string_to_stream(nickname, stream);
}

void user_function::load_config(QIODevice& stream)
{
    using namespace user_function_unit;
    the_value = read_single(stream);
    load_string_from_stream(name, stream);
    decimals = read_int32(stream);
    // A field the file lacks keeps its present value, which in a new object is the default.
    if (generation_above(file_object_version, colour_above))
        color_in_list = read_uint32(stream);
    if (generation_above(file_object_version, nickname_above))
        load_string_from_stream(nickname, stream);
}

bool user_function::accept_value(int32_t column, const QString& text)
{
    if (column == 2) {
        name = text;
        if (use_treeview && my_tree_node)
            my_tree_node->setText(0, name);
        return true;
    }
    // Other columns are refused before the text is parsed, so decimals stays untouched.
    return column == 3 && integer_from_string(text, decimals);
}

void user_function::edit()
{
    // The box edits a copy, so cancelling leaves the name alone.
    QString answer = name;
    if (dialogs().input_box(QStringLiteral("Optical function"), QStringLiteral("Enter function: "), answer))
        name = answer;
}

QString user_function::output_name() const
{
    return nickname.isEmpty() ? name : nickname;
}

void user_function::create_treeview_item(QTreeWidgetItem* parent)
{
    if (!use_treeview || !parent || !parent->treeWidget())
        return;
    my_tree_node = new QTreeWidgetItem(parent, QStringList{name});
}
