#include "layers/stack_file_commands.h"

#include "foundation/number_text.h"
#include "foundation/user_dialogs.h"
#include "layers/deposition_sequence.h"
#include "layers/layer_controller.h"
#include "layers/stack_binary_file.h"
#include "layers/stack_import.h"
#include "layers/stack_text_file.h"

namespace {

const QString save_filters =
    QStringLiteral("Layer stack (text file)|*.ls|Layer stack (binary file)|*.lsb|Depositon sequence|*.dns");
const QString open_filters = QStringLiteral(
    "Layer Stack (text file)|*.ls|Layer Stack (binary file)|*.lsb|DNS file|*.dns|Customer format 1|*.txt");

enum stack_filter { text_filter = 1, binary_filter = 2, dns_filter = 3, customer_filter = 4 };

// The file chosen in the save dialog (opened in the stack folder with an empty name); empty when
// cancelled.
QString chosen_save_file(int& filter)
{
    return dialogs().save_file_name(QStringLiteral("Save layer stack definition"), filepath_layerstacks(),
                                    save_filters, filter);
}

bool yes(const QString& question)
{
    return dialogs().message_box(question, QString(), dialog_buttons::yes_no, dialog_icon::question)
           == dialog_answer::yes;
}

// Loads the file the open dialog gives, by its filter.
bool import_chosen_file(Tlayer_controller& stack, bool inverse, bool clear, bool with_deposition_formats)
{
    int filter = text_filter;
    const QString file = dialogs().open_file_name(QStringLiteral("Import layer stack definition"),
                                                  filepath_layerstacks(), open_filters, filter);
    if (file.isEmpty())
        return false;
    switch (filter) {
    case text_filter:
        return import_text_as_stack(stack, file, inverse, clear, false, 1.0f);
    case binary_filter:
        return import_binary_as_stack(stack, file, inverse, clear, false, 1.0f);
    case dns_filter:
        if (with_deposition_formats)
            return import_dns(stack, file);
        break;
    case customer_filter:
        if (with_deposition_formats)
            return import_customer_format_1(stack, file);
        break;
    }
    show_message(QStringLiteral("Please select a layer stack file (*.ls or *.lsb)."));
    return false;
}

}  // namespace

void save_layer_stack_definition(Tlayer_controller& stack)
{
    int filter = text_filter;
    const QString file = chosen_save_file(filter);
    if (file.isEmpty())
        return;
    if (filter == text_filter)
        export_stack_as_text(stack, file, false);
    else if (filter == binary_filter)
        export_stack_as_binary(stack, file, false, QString());
}

void save_as_text_including_halfspaces(Tlayer_controller& stack)
{
    int filter = text_filter;
    const QString file = chosen_save_file(filter);
    if (!file.isEmpty())
        export_stack_as_text(stack, file, true);
}

void save_turning_superlattices_into_thin_films(Tlayer_controller& stack)
{
    int filter = text_filter;
    const QString file = chosen_save_file(filter);
    if (!file.isEmpty())
        export_simple_layer_list_as_text(stack, file, false, false);
}

void import_layer_stack_definition(Tlayer_controller& stack)
{
    const bool clear = yes(QStringLiteral("Clear Stack before loading?"));
    const bool inverse = yes(QStringLiteral("Inverse?"));
    import_chosen_file(stack, inverse, clear, true);
}

bool load_coating_between_existing_halfspaces(Tlayer_controller& stack)
{
    const bool inverse = yes(QStringLiteral("Inverse?"));
    return import_chosen_file(stack, inverse, false, false);
}

void export_dns(Tlayer_controller& stack)
{
    int filter = dns_filter;
    const QString file = chosen_save_file(filter);
    if (file.isEmpty())
        return;
    if (filter == dns_filter)
        save_dns(stack, file);
    else
        show_message(
            QStringLiteral("Error - you must select the DNS export filter to properly save the deposition sequence."));
}

void flip_part_of_layer_stack(Tlayer_controller& stack)
{
    QString top;
    QString bottom;
    if (!dialogs().input_box(QStringLiteral("Flip layerstack"), QStringLiteral("top layer"), top)
        || !dialogs().input_box(QStringLiteral("Flip layerstack"), QStringLiteral("bottom layer"), bottom))
        return;
    int32_t top_row = 0;
    int32_t bottom_row = 0;
    if (integer_from_string(top.trimmed(), top_row) && integer_from_string(bottom.trimmed(), bottom_row))
        flip_layerstack(stack, top_row - 1, bottom_row - 1);
    stack.set_grid();
}

bool import_coating_with_user_interaction(Tlayer_controller& stack)
{
    check_for_halfspaces(stack);
    return import_through_scratch(stack, stack_import_place::between_the_halfspaces,
                                  [](Tlayer_controller& scratch) { return load_coating_between_existing_halfspaces(scratch); });
}
