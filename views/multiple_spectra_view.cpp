/*
 * Forwards what a page element is asked to do to the collector window it owns: drawing, rescaling,
 * editing, streaming and script commands. Commands are tried on the base class first and then
 * compared with the collector's own. The element keeps no spectra itself, so its configuration is
 * the base part followed by the collector's.
 */
#include "views/multiple_spectra_view.h"

#include "foundation/input_dialogs.h"
#include "foundation/number_text.h"
#include "foundation/text_items.h"
#include "objects/list_window.h"
#include "objects/model_flags.h"
#include "spectra/collector_list.h"
#include "spectra/collector_main.h"

#include <QToolButton>

multiple_spectra_view::multiple_spectra_view() : the_collector_object(std::make_unique<Tcollector_main>())
{
    set_kind("Multiple spectra view", "Multiple spectra", 100, 100, 5000, 5000);
    required_object_generation = 3.64f;
    the_collector_object->clearlist();
    // The list may have no window parts or no such button, so both pointers are tested before use.
    if (list_window* parts = the_collector_object->list->window_parts(); parts && parts->New_button)
        parts->New_button->setVisible(true);
    the_collector_object->parameter.mode = 21;
}

// Defaulted here because the header only declares Tcollector_main, and the unique_ptr needs the
// complete type to delete it.
multiple_spectra_view::~multiple_spectra_view() = default;

void multiple_spectra_view::wire_on_creation(QWidget* boss)
{
    // A boss of another class gives a null pointer, which leaves the list without an owner.
    the_collector_object->list->the_boss = dynamic_cast<generic_keldo_object*>(boss);
}

void multiple_spectra_view::edit()
{
    the_collector_object->show();
}

void multiple_spectra_view::rescale(int32_t x_scale, int32_t x_move, int32_t y_scale, int32_t y_move)
{
    the_collector_object->rescale_graph(x_scale, x_move, y_scale, y_move);
}

void multiple_spectra_view::draw(drawing_target& canvas)
{
    if (!display_blocked)
        plot_object_in_frame(canvas, the_collector_object.get(), false);
}

void multiple_spectra_view::store_config(QIODevice& stream)
{
    generic_view::store_config(stream);
    // The collector's part follows the base part; load_config must read them in the same order.
    the_collector_object->store_config(stream);
}

void multiple_spectra_view::load_config(QIODevice& stream)
{
    generic_view::load_config(stream);
    the_collector_object->load_config(stream);
}

bool multiple_spectra_view::execute_command(const QString& the_command)
{
    // A command the base class handles ends here and does not reach the collector.
    if (generic_view::execute_command(the_command))
        return true;
    Tcollector_main& collector = *the_collector_object;
    if (the_command == QLatin1String("range dialog"))
        collector.do_range_dialog(0);
    else if (the_command == QLatin1String("import spectra"))
        collector.new_and_import();
    else if (the_command == QLatin1String("autoscale"))
        collector.auto_scale_graphics(true, true);
    else if (the_command == QLatin1String("export to workbook"))
        collector.export_workbook();
    else if (the_command == QLatin1String("export to workbook using spectrum names"))
        collector.export_workbook_using_spectrumnames();
    else if (the_command == QLatin1String("clear list"))
        collector.clearlist();
    else if (the_command == QLatin1String("display filenames"))
        collector.list->set_filenames_as_spectrum_names();
    else if (item_from_string_comma(the_command, 1).trimmed() == QLatin1String("import spectrum from file")) {
        // Items count from 1, the command's own name being the first. In "import spectrum from
        // file, a.txt, 2, b, 255, 1" the file is a.txt, the format 2, the text handed on with the
        // copy b, the pen 255 and the line type 1.
        const auto item = [&the_command](int32_t n) { return item_from_string_comma(the_command, n).trimmed(); };
        const int32_t format = get_integer_from_string(item(3));
        const bool named = !item(2).isEmpty();
        // Without a file name the spectrum is read from the shared temporary file, and the copy is
        // labelled "temporary file" instead of its path.
        const QString file = named ? item(2) : view_dialog_temporary_filename;
        // A result of 0 counts as success; after another result nothing is copied into the list.
        if (collector.read_spectrum(file, format) == 0)
            collector.copy_to_new_object_4(named ? file : QStringLiteral("temporary file"), item(4));
        // An empty item leaves the pen as it is; the line type below follows the same rule.
        if (!item(5).isEmpty())
            collector.list->set_first_pen_to(int16_t(get_integer_from_string(item(5))));
        if (!item(6).isEmpty())
            collector.list->set_first_line_type_to(int16_t(get_integer_from_string(item(6))));
    } else {
        // False tells the caller that neither the base class nor the collector knows the command.
        return false;
    }
    return true;
}

void multiple_spectra_view::handle_broadcast_message(const QString& message)
{
    if (message == QLatin1String("parameter variation finished"))
        the_collector_object->parameter_variation_finished_action();
}

void multiple_spectra_view::modify_plot(int32_t action)
{
    // 1 scales both axes automatically, 2 opens the plot parameters, 3 restores the graphics
    // parameters; other numbers do nothing.
    if (action == 1)
        the_collector_object->auto_scale_graphics(true, true);
    else if (action == 2)
        the_collector_object->edit_plotparameters();
    else if (action == 3)
        the_collector_object->restore_graphics_parameters();
}
