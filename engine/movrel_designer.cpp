/*
 * Extends the engine window by a list of integral quantities, a report list and a presentation.
 * Many methods let the engine do its part and then do the same for the quantity list, so loading,
 * storing, deletion, name lookup and the object tree follow one pattern. A configuration is the
 * engine's stream followed by further blocks, whose presence depends on the file generation and
 * whose order the writer and the reader share. The deviation for a fit comes from the spectra, the
 * quantities or both, as two stored flags decide. FormCreate must run first, because it creates
 * the quantity list that most methods use without a test.
 */
#include "engine/movrel_designer.h"

#include "engine/quality_check_window.h"
#include "fitting/fit_parameter.h"
#include "fitting/fit_parameter_list.h"
#include "fitting/slider.h"
#include "foundation/byte_stream.h"
#include "foundation/default_values.h"
#include "foundation/folders.h"
#include "foundation/foundation_startup.h"
#include "foundation/key_line_settings.h"
#include "foundation/message_board.h"
#include "foundation/object_generation.h"
#include "foundation/running_work.h"
#include "foundation/string_list_file.h"
#include "foundation/timing.h"
#include "foundation/user_dialogs.h"
#include "integral_quantities/int_quant_list.h"
#include "objects/fields/color_factors.h"
#include "objects/model_flags.h"
#include "platform/outside_instances/keldo_server_creator.h"
#include "spectra/spectra_list.h"
#include "views/report_w.h"
#include "views/views_list.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QTreeWidgetItem>

namespace {
namespace movrel_designer_unit {

const QString caption = QStringLiteral("ZUNA");

// The generations from which the blocks after the engine's stream are written and read.
constexpr long double illuminants_above = 3.93L;
// An upper limit, unlike the other three: the block of slider windows belongs to generations below
// it. Generation 1.7 has that block and neither flag, generation 3 has the combine flag alone, and
// generation 4 has the illuminants and both flags.
constexpr long double fit_parameter_windows_below = 1.8L;
constexpr long double combine_flag_from = 2.88L;
constexpr long double ignore_flag_from = 3.55L;

// What the reader of protected layer-stack files compares against.
constexpr float protection_number = 3.71f;
const QString protection_password = QStringLiteral("k7q2m9x4p1");

// Sizes below these limits in "wanted_window_dimensions.ini" are ignored.
constexpr int32_t least_position = 0;
// The limits are inclusive: a position of 0 or a size of 20 is applied, a position of -1 or a size
// of 19 is not.
constexpr int32_t least_size = 20;

}  // namespace movrel_designer_unit
}  // namespace

// Sets up dialogs and menus only; the quantity list does not exist until FormCreate has run.
TMovrel_designer::TMovrel_designer(QWidget* owner) : TKELDO_98_main(owner)
{
    setWindowTitle(movrel_designer_unit::caption);
    OpenDialog1.filter = QStringLiteral("ZUNA configuration|*.mvd|KELDO 2 configuration|*.kq2|KELDO_98 "
                                        "configuration|*.q98|ZUNA project|*.zqp|All files|*.*");
    OpenDialog1.default_extension = QStringLiteral("mvd");
    ObjectSaveDialog.filter = QStringLiteral("Latest file format (this version)|*.mvd|ZUNA 2.2|*.mvd|ZUNA "
                                             "2.0|*.mvd|User-defined ZUNA version|*.mvd");
    ObjectSaveDialog.default_extension = QStringLiteral("mvd");
    OpenDialog1.file_name = QStringLiteral("*.mvd");
    ObjectSaveDialog.file_name = QStringLiteral("*.mvd");
    create_presentation_menus();
    create_design_menus();
}

// A running fit ends while the quantity list still exists; the list then goes before the engine's
// lists.
TMovrel_designer::~TMovrel_designer()
{
    stop_fit_and_wait();
    quality_check_window.reset();
}

// ---- Lifecycle ----

void TMovrel_designer::FormCreate(const QStringList& arguments)
{
    KELDO_98_main = this;
    update_zuna_signature();
    combine_intquant_spectra_deviation = false;
    // Created before the engine's FormCreate, since that may call methods overridden here, and
    // several of them use the list without testing for null.
    int_quants = std::make_unique<Tint_quant_list>(this);
    position_update = false;
    Ignoremainwindowsettings->setChecked(true);
    TKELDO_98_main::FormCreate(arguments);
    // Linked after the engine's FormCreate, when its spectra list and tree node are ready, and
    // before the start file is loaded, so that loaded quantities find their spectra.
    int_quants->the_spectra = the_spectra.get();
    int_quants->create_treeview_item(my_tree_node);
    the_report = std::make_unique<Treport_list>(this);
    the_report->create_treeview_item(my_tree_node);
    the_report->new_report();
    {
        // The window is drawn before the start file is read.
        const running_work starting(QStringLiteral("the start of the designer"), {this});
        handle_pending_events(starting);
    }
    // Comes after all lists and the first report exist, because loading a configuration fills and
    // clears them.
    load_start_file_or_command_line(arguments);
    show_rating_flag = true;
    update_database_path();
    layer_controller_magic_number = movrel_designer_unit::protection_number;
    layer_controller_password = movrel_designer_unit::protection_password;
    // Applied last, so the wanted position and size prevail over what the start file may have set.
    apply_wanted_window_dimensions();
}

std::unique_ptr<outside_engine_instance> TMovrel_designer::new_ole_server_instance()
{
    return Cokeldoole::Create(zuna_colors_class_name);
}

// Without arguments the default start file is loaded if it exists; otherwise the first argument
// decides. Files named on the command line are accepted as mvd or kq2.
void TMovrel_designer::load_start_file_or_command_line(const QStringList& arguments)
{
    const QString folder = check_path_for_backslash(program_folder());
    if (arguments.isEmpty()) {
        const QString file = folder + (default_start_configuration.isEmpty() ? QStringLiteral("start.mvd")
                                                                             : default_start_configuration);
        // A window inside another program's window loads nothing of its own.
        if (!parentWidget() && QFileInfo::exists(local_path(file)))
            load_old_configuration(file);
        return;
    }
    // COM passes this switch when it starts the program as a server for another one, which then
    // gives its own orders, so no file is loaded.
    if (arguments.front() == QStringLiteral("-Embedding"))
        return;
    load_file_of_command_line(arguments, {QStringLiteral("mvd"), QStringLiteral("kq2")});
}

void TMovrel_designer::apply_wanted_window_dimensions()
{
    using namespace movrel_designer_unit;
    const QString file = check_path_for_backslash(program_folder()) + QStringLiteral("wanted_window_dimensions.ini");
    QStringList lines;
    if (!QFileInfo::exists(local_path(file)) || !load_string_list(file, lines))
        return;
    const int32_t left = get_integer_from_strings(QStringLiteral("left"), lines, 0);
    const int32_t top = get_integer_from_strings(QStringLiteral("top"), lines, 0);
    const int32_t width = get_integer_from_strings(QStringLiteral("width"), lines, least_size);
    const int32_t height = get_integer_from_strings(QStringLiteral("height"), lines, least_size);
    // Starts from the present geometry and changes each value by itself. Moving keeps the size and
    // resizing keeps the top left corner, so one ignored value does not disturb the others: width
    // 10 with height 600 changes the height alone.
    QRect frame = geometry();
    if (left >= least_position)
        frame.moveLeft(left);
    if (top >= least_position)
        frame.moveTop(top);
    if (width >= least_size)
        frame.setWidth(width);
    if (height >= least_size)
        frame.setHeight(height);
    setGeometry(frame);
}

// Resets the window by loading an empty configuration from the program folder. If that file is
// missing, everything stays as it is.
void TMovrel_designer::go_back_to_start()
{
    const QString file = check_path_for_backslash(program_folder()) + QStringLiteral("empty.mvd");
    if (QFileInfo::exists(local_path(file)))
        load_old_configuration(file);
}

// Refused as a whole during a fit, before anything is removed. The quantities go before the
// engine's lists because they hold a pointer to the spectra list.
void TMovrel_designer::clean_up()
{
    if (refused_during_fit())
        return;
    int_quants->clear();
    TKELDO_98_main::clean_up();
}

// Returns true when the window may close. With do_not_ask_if_exit the presentation is saved
// without a question and the result of that save does not hold up the exit.
bool TMovrel_designer::extra_close_query()
{
    if (do_not_ask_if_exit) {
        if (the_presentation)
            the_presentation->Save1Click();
        return true;
    }
    if (!ask_yes_no(QStringLiteral("Are you sure to close the program? (All changes will be lost!)")))
        return false;
    // The window stays open when the save the user asked for did not happen.
    return !the_presentation || !ask_yes_no(QStringLiteral("Save presentation changes?")) ||
           the_presentation->Save1Click();
}

// A window embedded in another one is just hidden and the event ignored, so the object and its
// data live on. Otherwise the engine decides, and the display is blocked only once the closing has
// been accepted.
void TMovrel_designer::closeEvent(QCloseEvent* event)
{
    if (parentWidget()) {
        hide_window();
        display_blocked = false;
        event->ignore();
        return;
    }
    TKELDO_98_main::closeEvent(event);
    if (event->isAccepted())
        display_blocked = true;
}

// ---- Configuration files ----

bool TMovrel_designer::engine_configuration(const QString& file_name)
{
    // Judged by the extension alone, in any case of letters: "a.KQ2" counts as an engine
    // configuration, "a.mvd" does not.
    const QString extension = QFileInfo(file_name).suffix().toLower();
    return extension == QStringLiteral("kq2") || extension == QStringLiteral("q98");
}

bool TMovrel_designer::load_configuration()
{
    // Kept as a copy, so that title and save name refer to the file asked for even if the dialog's
    // name changes during loading.
    const QString file = OpenDialog1.file_name;
    if (QFileInfo(file).suffix().toLower() == QStringLiteral("zqp")) {
        if (!refuse_while_work_runs(QStringLiteral("Loading a project")))
            return false;
        load_project();
        // False also after a project was loaded, since no configuration was read here; the window
        // title and the save name are not touched on this path.
        return false;
    }
    if (!TKELDO_98_main::load_configuration())
        return false;
    setWindowTitle(movrel_designer_unit::caption + u' ' + file);
    ObjectSaveDialog.file_name = file;
    return true;
}

bool TMovrel_designer::save_configuration()
{
    const bool saved = TKELDO_98_main::save_configuration();
    setWindowTitle(movrel_designer_unit::caption + u' ' + ObjectSaveDialog.file_name);
    return saved;
}

// Writes the blocks in the order in which load_config reads them: engine, illuminants, quantities,
// slider windows, combine flag, ignore flag. The generation tests must stay the same in both
// methods, or each later block is read from the wrong place.
void TMovrel_designer::store_config(QIODevice& stream)
{
    using namespace movrel_designer_unit;
    TKELDO_98_main::store_config(stream);
    const float generation = program_object_version;
    if (generation_above(generation, illuminants_above)) {
        // The block belongs to the generation whether or not colours were used so far, so the
        // colour factors are created when needed.
        if (!the_color_factors)
            create_the_color_factors();
        the_color_factors->save_illuminants_to_stream(stream);
    }
    int_quants->store_config(stream);
    if (!generation_at_least(generation, fit_parameter_windows_below) &&
        !engine_configuration(ObjectSaveDialog.file_name))
        store_fit_parameter_windows(stream);
    if (generation_at_least(generation, combine_flag_from))
        write_bool(stream, combine_intquant_spectra_deviation);
    if (generation_at_least(generation, ignore_flag_from))
        write_bool(stream, fit_spectra_ignoring_int_quant_optimization);
}

void TMovrel_designer::load_config(QIODevice& stream)
{
    using namespace movrel_designer_unit;
    // Quantities and flags are reset before reading, because engine configurations and older
    // generations lack these blocks. Otherwise values of the configuration loaded before would
    // remain.
    int_quants->clear();
    int_quants->hide();
    combine_intquant_spectra_deviation = false;
    fit_spectra_ignoring_int_quant_optimization = false;
    TKELDO_98_main::load_config(stream);
    read_debug_info_message(QStringLiteral("ZUNA reads additional things ..."));
    // An engine configuration ends after the engine's stream.
    if (!engine_configuration(OpenDialog1.file_name)) {
        // The generation of the file counts here, whereas store_config goes by the generation
        // being written.
        const float generation = file_object_version;
        if (generation_above(generation, illuminants_above)) {
            if (!the_color_factors)
                create_the_color_factors();
            the_color_factors->load_illuminants_from_stream(stream);
        }
        int_quants->load_config(stream);
        if (!generation_at_least(generation, fit_parameter_windows_below))
            load_fit_parameter_windows(stream);
        if (generation_at_least(generation, combine_flag_from))
            combine_intquant_spectra_deviation = read_bool(stream);
        if (generation_at_least(generation, ignore_flag_from))
            fit_spectra_ignoring_int_quant_optimization = read_bool(stream);
    }
    // Done for engine configurations as well: the old quantities were cleared above, so views must
    // not keep pointing to them.
    views->update_int_quant_pointers();
}

// Both must agree; when the engine refuses, the quantity list is not asked.
bool TMovrel_designer::delete_ok(generic_keldo_object* the_object)
{
    return TKELDO_98_main::delete_ok(the_object) && int_quants->delete_ok(the_object);
}

// Writes one flag per fit parameter and adds the position when its slider is visible: a hidden one
// takes one number, a shown one three. A missing parameter or slider writes 0, which keeps the
// entries in step with the list.
void TMovrel_designer::store_fit_parameter_windows(QIODevice& stream)
{
    for (int32_t i = 0; i < fit_parameters->no_items(); ++i) {
        const fit_parameter* parameter = fit_parameters->item_at(i);
        const QWidget* window = parameter ? parameter->the_slider.get() : nullptr;
        const bool shown = window && window->isVisible();
        write_int32(stream, shown ? 1 : 0);
        if (shown) {
            write_int32(stream, window->x());
            write_int32(stream, window->y());
        }
    }
}

void TMovrel_designer::load_fit_parameter_windows(QIODevice& stream)
{
    if (views->count() == 0)
        show_spectra();
    // The number of entries is not stored but taken from the fit parameters, which the engine's
    // stream must therefore have loaded already.
    for (int32_t i = 0; i < fit_parameters->no_items(); ++i) {
        // Any flag other than 1 has no position after it, so nothing more is read for this
        // parameter.
        if (read_int32(stream) != 1)
            continue;
        const int32_t left = read_int32(stream);
        const int32_t top = read_int32(stream);
        fit_parameter* parameter = fit_parameters->item_at(i);
        // A slider is created when missing, then moved before it is shown, so it appears at its
        // stored place.
        if (!parameter->the_slider)
            parameter->create_slider(fit_parameters.get());
        parameter->the_slider->move(left, top);
        parameter->show_slider();
    }
}

// ---- Recomputation and the fit ----

void TMovrel_designer::update_data_without_special_computations()
{
    recompute_model(true, true);
}

void TMovrel_designer::update_objects_depending_on_spectrum(generic_keldo_object* spectrum,
                                                            generic_keldo_object* caller)
{
    // The engine's objects are updated first, so the quantities are computed from a spectrum whose
    // other dependents are current.
    TKELDO_98_main::update_objects_depending_on_spectrum(spectrum, caller);
    int_quants->update_functions_depending_on_spectrum(spectrum, caller);
}

void TMovrel_designer::recompute_integral_quantities()
{
    int_quants->Update1Click();
}

// With 0.2 for the spectra and 0.05 for the quantities the result is 0.2 if the quantities are
// ignored or none is a fit target, 0.25 if both are combined and 0.05 otherwise. The ignore flag
// is tested first and so overrides the combine flag.
float TMovrel_designer::fit_deviation()
{
    const float spectra = the_spectra->deviation();
    if (fit_spectra_ignoring_int_quant_optimization)
        return spectra;
    if (!int_quants)
        return 0.0f;
    if (!int_quants->fit_target())
        return spectra;
    const float quantities = int_quants->fit_deviation();
    return combine_intquant_spectra_deviation ? spectra + quantities : quantities;
}

// ---- The model by name ----

bool TMovrel_designer::evaluate_in_lists(const QString& object, const QString& argument, float& value)
{
    // The quantity list is asked only when the engine's lists have no answer, so an engine object
    // wins when names coincide.
    return TKELDO_98_main::evaluate_in_lists(object, argument, value) ||
           ask_list(*int_quants, object, argument, value);
}

// Engine names take precedence; the names added here match in any case of letters. The result is
// null for an unknown name and also while no presentation exists.
generic_keldo_object* TMovrel_designer::object_from_name(const QString& name)
{
    if (generic_keldo_object* found = TKELDO_98_main::object_from_name(name))
        return found;
    const QString lower = name.toLower();
    if (lower == QStringLiteral("integral quantities"))
        return int_quants.get();
    if (lower == QStringLiteral("presentation") || lower == QStringLiteral("project"))
        return the_presentation.get();
    return nullptr;
}

QString TMovrel_designer::name_from_object(generic_keldo_object* object)
{
    // The test for null is needed here and below: without it a null object would equal an absent
    // presentation and be given its name.
    if (object && object == int_quants.get())
        return QStringLiteral("Integral quantities");
    if (object && object == the_presentation.get())
        return QStringLiteral("Presentation");
    return TKELDO_98_main::name_from_object(object);
}

void TMovrel_designer::create_treeview_item(QTreeWidgetItem* node)
{
    TKELDO_98_main::create_treeview_item(node);
    // Quantities, report and presentation are added only below a node that already belongs to a
    // tree widget.
    if (use_treeview && node && node->treeWidget()) {
        int_quants->create_treeview_item(node);
        if (the_report)
            the_report->create_treeview_item(node);
        if (the_presentation)
            the_presentation->create_treeview_item(node);
    }
}

generic_list* TMovrel_designer::object_list(engine_list which)
{
    return which == engine_list::integral_quantities ? int_quants.get() : TKELDO_98_main::object_list(which);
}

bool TMovrel_designer::owns(const generic_list& list) const
{
    return &list == int_quants.get() || TKELDO_98_main::owns(list);
}

long double TMovrel_designer::int_value(int32_t i)
{
    // Takes numbers from 1, the list from 0: number 1 reads quantity 0. The result is the value
    // times its factor, and 0 for a missing quantity, which int_value_name tells apart from a true
    // 0 by an empty name.
    const integral_quantity* quantity = int_quants->quantity(i - 1);
    return quantity ? quantity->thevalue * quantity->factor : 0.0f;
}

QString TMovrel_designer::int_value_name(int32_t i)
{
    // The existence test counts from 0, but cell_name gets the number counted from 1.
    return int_quants->quantity(i - 1) ? int_quants->cell_name(i, 2) : QString();
}

bool TMovrel_designer::batch_integral_quantities(QStringList& names, std::vector<float>& values)
{
    names.clear();
    values.clear();
    // Names and values are filled in step, so the same position in both belongs to one quantity.
    // Without a quantity list both stay empty and the result is still true.
    for (int32_t i = 1; int_quants && i <= int_quants->count(); ++i) {
        names << int_value_name(i);
        values.push_back(float(int_value(i)));
    }
    return true;
}

// Tries the engine's search first and the quantity list second. 0 is returned when neither finds
// the text, so a caller cannot tell that from a value of 0.
float TMovrel_designer::get_number_from_search_string(const QString& text)
{
    float value = 0.0f;
    if (number_from_search_string(text, value))
        return value;
    bool found = false;
    value = int_quants->get_number_from_search_string(text, found);
    return found ? value : 0.0f;
}

void TMovrel_designer::object_data_to_workbook()
{
    TKELDO_98_main::object_data_to_workbook();
    // Older generations get the engine's data alone; the quantities are added to the same workbook
    // after them.
    if (generation_above(program_object_version, 4.94L))
        int_quants->write_report(the_book.get(), 1);
}

bool TMovrel_designer::import_measured_sheet_resistance(float value)
{
    int_quants->import_measured_sheet_resistance(value);
    return true;
}

void TMovrel_designer::edit_climate()
{
    int_quants->edit_climate();
}

void TMovrel_designer::edit_window_tilt_angle()
{
    int_quants->edit_window_tilt_angle();
}

// Sets the angle in the quantity list and then brings the view label of that name up to date, so
// 30 shows as "30".
void TMovrel_designer::set_window_tilt_angle(int32_t angle)
{
    int_quants->set_window_tilt_angle(angle);
    set_view_label(QStringLiteral("window tilt angle"), QString::number(angle));
}
