// The engine main window's configuration stream: one table of items, each with its generation gate,
// its writer and what the reader sets when the gate is closed. Writer and reader walk the same table.

#include "engine/keldo_98_main.h"

#include "engine/config_db_window.h"
#include "fitting/final_number_list.h"
#include "fitting/fit_parameter.h"
#include "fitting/fit_parameter_list.h"
#include "fitting/fp_set_list.h"
#include "fitting/function_list.h"
#include "fitting/master_parameters.h"
#include "fitting/slider.h"
#include "fitting/special_computations_list.h"
#include "foundation/ansi_charset.h"
#include "foundation/byte_stream.h"
#include "foundation/database_folder.h"
#include "foundation/default_values.h"
#include "foundation/folders.h"
#include "foundation/foundation_startup.h"
#include "foundation/message_board.h"
#include "foundation/number_text.h"
#include "foundation/object_generation.h"
#include "foundation/plot/page_transform.h"
#include "foundation/sql_connection_string.h"
#include "foundation/stream_string.h"
#include "foundation/user_dialogs.h"
#include "layers/layer_controller.h"
#include "layers/layer_stack_list.h"
#include "materials/df_list.h"
#include "materials/susceptibility.h"
#include "objects/fields/spectrum_processing.h"
#include "objects/model_flags.h"
#include "objects/nv_generic_list.h"
#include "spectra/distribution_list.h"
#include "spectra/spectra_list.h"
#include "views/batch_control_window.h"
#include "views/report_w.h"
#include "views/views_list.h"

#include <QLabel>

#include <stdexcept>

namespace {
namespace keldo_98_stream_unit {

using window = TKELDO_98_main;

// Four ways to tie a block to a generation. `above` leaves out the threshold itself, `at_least`
// includes it, and `below` is the exact opposite of `at_least`. `always` ignores the threshold,
// which is why those entries of the table carry 0.
enum class gate { always, above, at_least, below };

// Whether a block of that gate belongs to a stream of the generation.
bool open(gate kind, long double threshold, float generation)
{
    // The comparisons go through the two generation helpers instead of plain operators because the
    // generation is a float and the thresholds are long double. 2.1 as a float is not the same
    // number as 2.1L, so a direct comparison could go wrong exactly at a threshold.
    switch (kind) {
    case gate::always:
        return true;
    case gate::above:
        return generation_above(generation, threshold);
    case gate::at_least:
        return generation_at_least(generation, threshold);
    case gate::below:
        // Defined as the negation of `at_least`, so for one threshold exactly one of the two gates
        // is open, whatever the generation.
        return !generation_at_least(generation, threshold);
    }
    // Reached only by a value outside the enumeration; such a block counts as closed.
    return false;
}

// The writer's side of a gate, judged by the generation the program is set to write. Each gate
// inside a writer needs a `reading` call with the same kind and threshold in its reader, or the
// two disagree about which bytes exist.
bool writing(gate kind, long double threshold)
{
    return open(kind, threshold, program_object_version);
}

// The reader's side, judged by the generation of the stream being read. `file_object_version` must
// therefore hold that generation before `load_config` starts.
bool reading(gate kind, long double threshold)
{
    return open(kind, threshold, file_object_version);
}

// One block of the stream. The place in the table is the place in the stream, so moving an entry
// changes the format. The thresholds do not rise along the table: item 8 opens above 2.61, while
// item 10 after it opens above 1.6399. A block with a later gate may therefore stand in the
// middle, and older streams simply lack it there.
struct stream_item {
    // Kind and threshold are shared by writer and reader; only the generation they are compared
    // with differs.
    gate kind;
    long double threshold;
    // Plain function pointers, so a lambda in the table can't capture anything. Window state
    // arrives through the first argument, and process-wide settings are reached directly.
    void (*write)(window&, QIODevice&);
    // Has to consume exactly the bytes its writer produced. The stream has no block lengths or
    // markers here, so one byte too many or too few shifts all items behind it.
    void (*read)(window&, QIODevice&);
    // What the reader sets when the gate is closed; null: nothing.
    void (*absent)(window&);
};

// Returns the text by value so that it can be assigned directly to a member. Readers that only
// need to get past a string call it and drop the result.
QString read_string(QIODevice& stream)
{
    QString text;
    load_string_from_stream(text, stream);
    return text;
}

void write_string(QIODevice& stream, const QString& text)
{
    save_string_to_stream(text, stream);
}

// Raises when fewer bytes are left than the count needs.
void check_room(const QIODevice& stream, int64_t count, int64_t bytes_each)
{
    // The product is formed in 64 bits, so a large 32-bit count can't overflow it. With 12 bytes
    // each, a count of 1000 needs 12000 bytes left. Zero and negative counts pass, and the callers
    // have to cope with them. Checking first stops a damaged count from causing a huge allocation
    // or a long loop.
    if (count > 0 && bytes_left(stream) < count * bytes_each)
        throw stream_read_error();
}

// ---- Parameter descriptors (variation and animation parameters) ----

void write_descriptor(window& w, QIODevice& stream, fit_parameter& parameter)
{
    // These stay -1 for an unbound or missing target, so the record has the same size in each
    // case.
    int32_t object = -1;
    int32_t sub = -1;
    int32_t sub_sub = -1;
    // A parameter whose object was deleted is stored as missing, as it reads back.
    const int32_t mode = parameter.mode != target_unbound && parameter.target_gone() ? target_missing : parameter.mode;
    // The list can turn the pointer into indices only while the target exists, hence the test on
    // the adjusted mode and not on `parameter.mode`.
    if (mode != target_unbound && mode != target_missing)
        w.fit_parameters->fit_parameter_pointer_to_numbers(parameter, mode, object, sub, sub_sub);
    // Five 32-bit numbers, 20 bytes, come ahead of the parameter's own block: mode, object, sub,
    // sub-sub and parameter number. `read_descriptor` takes them in this order.
    write_int32(stream, mode);
    write_int32(stream, object);
    write_int32(stream, sub);
    write_int32(stream, sub_sub);
    write_int32(stream, parameter.parameter);
    parameter.store_config(stream);
}

// Counterpart of `write_descriptor`. It resolves indices back to an object, so the lists those
// indices refer to must have been loaded by earlier items.
void read_descriptor(window& w, QIODevice& stream, fit_parameter& parameter)
{
    // The numbers go into locals first because C++ leaves the evaluation order of function
    // arguments open. With the reads placed inside the call below, the values could be taken from
    // the stream in a different order.
    const int32_t mode = read_int32(stream);
    const int32_t object = read_int32(stream);
    const int32_t sub = read_int32(stream);
    const int32_t sub_sub = read_int32(stream);
    const int32_t number = read_int32(stream);
    w.fit_parameters->set_dialog_fit_parameter(parameter, mode, object, sub, sub_sub, number);
    // The parameter's own block comes after the binding, so what it loads is applied to the
    // parameter as already bound.
    parameter.load_config(stream);
}

// Used where a stream has no descriptor. Without it the parameter would keep its binding from the
// previous configuration, whose objects have been replaced by then.
void default_descriptor(window& w, fit_parameter& parameter)
{
    w.fit_parameters->set_dialog_fit_parameter(parameter, -1, 1, 1, 1, 1);
}

// ---- The items ----

void write_reserved_string(window&, QIODevice& stream)
{
    write_string(stream, QString());
}

// The text is read and dropped; the read itself is needed to move the stream to the next item.
void skip_string(window&, QIODevice& stream)
{
    read_string(stream);
}

// Generations below 1.63 get one stack without a list around it, so only the first stack is stored
// here.
void write_single_stack(window& w, QIODevice& stream)
{
    // Without a stack there is nothing that the old layout could hold. The user is told and the
    // exception ends the whole save; what earlier items wrote is already in the stream.
    if (w.stacks->count() == 0) {
        show_message(QStringLiteral("Error exporting old file: No default layer stack found"));
        throw std::runtime_error("no layer stack");
    }
    w.stacks->stack(0)->store_config(stream);
}

// Adds one stack to the list, which `load_config` has emptied beforehand. The updating after the
// load is not done here but by item 5, through its reader or its absent function.
void read_single_stack(window& w, QIODevice& stream)
{
    Tlayer_controller* stack = w.stacks->new_layer_stack();
    if (!stack)
        throw stream_read_error();
    // The old block is given a fixed name here, before the stack's own data are loaded.
    stack->change_name(QStringLiteral("Standard"));
    // The tree view flag is process-wide. It is switched off for this load only and put back on
    // both ways out, so a failed read does not leave the program with the tree view disabled.
    const bool tree = use_treeview;
    use_treeview = false;
    try {
        stack->load_config(stream);
    } catch (...) {
        use_treeview = tree;
        throw;
    }
    use_treeview = tree;
}

void write_lists_5(window& w, QIODevice& stream)
{
    w.masters->store_config(stream);
    w.views->store_config(stream);
    w.stacks->store_config(stream);
}

// Same order as the writer: masters, views, stacks. The update comes last, when the stacks are
// complete.
void read_lists_5(window& w, QIODevice& stream)
{
    w.masters->load_config(stream);
    w.views->load_config(stream);
    w.stacks->load_config(stream);
    w.stacks->update_after_loading();
}

// Runs for streams below 1.5. For those, item 4 has just created the single stack, and it needs
// the same update as stacks read from a list. A generation of 1.4 thus takes item 4's reader and
// then this function, while 2.0 skips item 4 and takes `read_lists_5`.
void stacks_after_loading(window& w)
{
    w.stacks->update_after_loading();
}

void write_fp_sets(window& w, QIODevice& stream)
{
    w.fp_sets->store_config(stream);
    // The pool lies between the sets and the interval, so this gate must match the one in
    // `read_fp_sets`. Otherwise the interval would be read from the pool's bytes.
    if (writing(gate::above, 5.12L))
        w.fp_sets->fp_set_pool->store_config(stream);
    write_int32(stream, w.fp_set_interval_ms);
}

void read_fp_sets(window& w, QIODevice& stream)
{
    w.fp_sets->load_config(stream);
    // A stream without the pool empties it, so sets from the previous configuration do not survive
    // the load.
    if (reading(gate::above, 5.12L))
        w.fp_sets->fp_set_pool->load_config(stream);
    else
        w.fp_sets->fp_set_pool->clear();
    w.fp_set_interval_ms = read_int32(stream);
}

void write_toolbar(window& w, QIODevice& stream)
{
    // A length byte, then 30 one-byte characters; the bytes behind the text stay as held.
    const QByteArray text = to_ansi(w.keldo_password).left(30);
    // The record is a counted string: a text of 3 characters puts 3 in byte 0 and the characters
    // in bytes 1 to 3. Cutting to 30 beforehand keeps both the count and the copy within the
    // record.
    w.keldo_password_record[0] = char(text.size());
    std::copy(text.begin(), text.end(), w.keldo_password_record.begin() + 1);
    write_bytes(stream, w.keldo_password_record.data(), qint64(w.keldo_password_record.size()));
    // The menu item is the source when saving; the member is brought in line with it before it is
    // written at the end of this block.
    w.menu_visible = w.Menuvisibleatstart->isChecked();
    // The order in this list is the byte order in the stream, and `read_toolbar` repeats it with
    // pointers to the same members.
    for (bool flag : {w.toolbar_method, w.toolbar_acquire, w.toolbar_import, w.toolbar_start, w.toolbar_export,
                      w.toolbar_workbook, w.toolbar_view})
        write_bool(stream, flag);
    // The autoscale flag was put before the menu flag, not at the end, so a stream at or below
    // 1.69 has one byte less in the middle of the block.
    if (writing(gate::above, 1.69L))
        write_bool(stream, w.toolbar_autoscale);
    write_bool(stream, w.menu_visible);
}

void read_toolbar(window& w, QIODevice& stream)
{
    read_bytes(stream, w.keldo_password_record.data(), qint64(w.keldo_password_record.size()));
    // The cast to an unsigned byte comes first, because a plain char may be signed and a length of
    // 200 would turn into -56. The limit then reduces 200 to 30, so the text never reaches beyond
    // the record's 30 characters.
    const int length = std::min(int(uint8_t(w.keldo_password_record[0])), 30);
    w.keldo_password = from_ansi(w.keldo_password_record.data() + 1, length);
    for (bool* flag : {&w.toolbar_method, &w.toolbar_acquire, &w.toolbar_import, &w.toolbar_start, &w.toolbar_export,
                       &w.toolbar_workbook, &w.toolbar_view})
        *flag = read_bool(stream);
    if (reading(gate::above, 1.69L))
        w.toolbar_autoscale = read_bool(stream);
    w.menu_visible = read_bool(stream);
    // The loaded flag goes to the menu item as well as to the menu, since `write_toolbar` takes
    // its value from the item at the next save.
    w.Menuvisibleatstart->setChecked(w.menu_visible);
    w.MainMenu1->setVisible(w.menu_visible);
}

void default_toolbar(window& w)
{
    w.keldo_password.clear();
    w.keldo_password_record.fill(0);
    w.toolbar_method = true;
    w.toolbar_acquire = false;
    w.toolbar_import = w.toolbar_start = w.toolbar_export = w.toolbar_workbook = w.toolbar_view =
        w.toolbar_autoscale = w.toolbar_menu = true;
}

void write_show_flags(window& w, QIODevice& stream)
{
    write_bool(stream, w.show_sliders_after_loading);
    write_bool(stream, w.show_spectra_after_loading);
}

// Both flags steer `read_sliders`, which is the next item, so they have to be read before it.
void read_show_flags(window& w, QIODevice& stream)
{
    w.show_sliders_after_loading = read_bool(stream);
    w.show_spectra_after_loading = read_bool(stream);
}

// One number per fit parameter, without a count in front: 1 for a slider on screen, followed by
// its position, else 0. A parameter thus takes 12 or 4 bytes. The reader relies on the fit
// parameter list, loaded by item 7, for the number of entries.
void write_sliders(window& w, QIODevice& stream)
{
    for (int32_t i = 0; i < w.fit_parameters->no_items(); ++i) {
        const fit_parameter* parameter = w.fit_parameters->item_at(i);
        const Tslider* slider = parameter ? parameter->the_slider.get() : nullptr;
        const bool shown = slider && slider->isVisible();
        write_int32(stream, shown ? 1 : 0);
        if (shown) {
            write_int32(stream, slider->x());
            write_int32(stream, slider->y());
        }
    }
    // The distributions belong to this item and follow directly behind the last slider entry.
    w.distributions->store_config(stream);
}

void read_sliders(window& w, QIODevice& stream)
{
    // Uses the flag from item 12, or the value the window already held if the stream was too old
    // to contain it.
    if (w.show_spectra_after_loading)
        w.show_spectra();
    // Four bytes is the least an entry can take, so 10 parameters need 40 bytes. Entries with a
    // position need more, and those are left to the single reads.
    check_room(stream, w.fit_parameters->no_items(), 4);
    for (int32_t i = 0; i < w.fit_parameters->no_items(); ++i) {
        if (read_int32(stream) != 1)
            continue;
        // The position is read before the parameter is looked up, so an empty entry in the list
        // still uses up its 8 bytes and the next entry starts in the right place.
        const int32_t left = read_int32(stream);
        const int32_t top = read_int32(stream);
        fit_parameter* parameter = w.fit_parameters->item_at(i);
        if (!parameter)
            continue;
        // The slider must exist before it can be moved. It is created and placed even when sliders
        // are not to be shown, so the stored position is not lost.
        parameter->create_slider(w.fit_parameters.get());
        parameter->the_slider->move(left, top);
        if (w.show_sliders_after_loading)
            parameter->the_slider->show();
    }
    w.distributions->load_config(stream);
}

void write_one(window&, QIODevice& stream)
{
    write_uint8(stream, 1);
}

void skip_byte(window&, QIODevice& stream)
{
    read_uint8(stream);
}

// Writes the variation settings, the rating table, the texts, the status bar state and the two
// optional window blocks. It has a gate of its own for the descriptor, because streams from 2.1 up
// to 2.101 have this block without one.
void write_block_15(window& w, QIODevice& stream)
{
    write_single(stream, w.parameter_variation_min);
    write_single(stream, w.parameter_variation_max);
    write_int32(stream, w.parameter_variation_np);
    if (writing(gate::at_least, 2.101L))
        write_descriptor(w, stream, *w.parameter_variation_the_parameter);
    // A placeholder number; the reader takes it and drops it.
    write_int32(stream, 0);
    write_int32(stream, w.parameter_fluctuation_np);
    // All thresholds come first and then all texts, so the table takes two passes here and in the
    // reader. No count is stored, which makes the size of `rating_table` part of the format.
    for (const rating_step& step : w.rating_table)
        write_single(stream, step.threshold);
    for (const rating_step& step : w.rating_table)
        write_string(stream, step.text);
    write_bool(stream, w.show_rating_flag);
    write_string(stream, w.sample_description_text);
    write_string(stream, w.rating_text);
    write_string(stream, w.username_text);
    // The status bar state travels in a float: 0 for visible, -1 for hidden. The reader tests for
    // 0 or more.
    w.dummy1 = w.Statusbar->isChecked() ? 0.0f : -1.0f;
    write_single(stream, w.dummy1);
    write_int32(stream, w.dummy2);
    write_int32(stream, w.dummy3);
    write_int32(stream, w.dummy4);
    // The workbook blocks of generations below 3.2 have no writer: both flags go as 0.
    if (!writing(gate::at_least, 3.2L) && (w.save_workbook || w.save_batch_window)) {
        // The two zero bytes keep the layout complete, so the reader finds both flags and goes on
        // with item 16. The user is told because the contents of these windows are left out of the
        // file.
        show_message(workbook_old_generation_message());
        write_bool(stream, false);
        write_bool(stream, false);
        return;
    }
    write_bool(stream, w.save_workbook);
    // The flag is already in the stream at this point and promises a block. If the block can't be
    // written, the save has to end, or the reader would look for data that are not there.
    if (w.save_workbook && !engine_report_window()->store_config(stream))
        throw std::runtime_error("workbook block");
    write_bool(stream, w.save_batch_window);
    if (w.save_batch_window && !w.the_batch_control->store_config(stream))
        throw std::runtime_error("batch block");
}

void read_block_15(window& w, QIODevice& stream)
{
    w.parameter_variation_min = read_single(stream);
    w.parameter_variation_max = read_single(stream);
    w.parameter_variation_np = read_int32(stream);
    if (reading(gate::at_least, 2.101L))
        read_descriptor(w, stream, *w.parameter_variation_the_parameter);
    else
        default_descriptor(w, *w.parameter_variation_the_parameter);
    // Takes the placeholder number that the writer puts between the descriptor and the fluctuation
    // count.
    read_int32(stream);
    w.parameter_fluctuation_np = read_int32(stream);
    for (rating_step& step : w.rating_table)
        step.threshold = read_single(stream);
    for (rating_step& step : w.rating_table)
        step.text = read_string(stream);
    w.show_rating_flag = read_bool(stream);
    w.sample_description_text = read_string(stream);
    w.rating_text = read_string(stream);
    w.username_text = read_string(stream);
    w.dummy1 = read_single(stream);
    w.dummy2 = read_int32(stream);
    w.dummy3 = read_int32(stream);
    w.dummy4 = read_int32(stream);
    // The check mark and the panel are both set from the stored float, and the next save reads the
    // check mark again.
    w.Statusbar->setChecked(w.dummy1 >= 0.0f);
    w.status_panel->setVisible(w.dummy1 >= 0.0f);
    w.save_workbook = read_bool(stream);
    // The flag decides whether a workbook block follows; the batch flag stands behind that block,
    // so it can be read only after the workbook has been loaded.
    if (w.save_workbook)
        engine_report_window()->load_config(stream);
    w.save_batch_window = read_bool(stream);
    if (w.save_batch_window)
        w.the_batch_control->load_config(stream);
}

// For a stream without this block only the binding is replaced; the numbers and texts keep the
// values the window holds.
void default_block_15(window& w)
{
    default_descriptor(w, *w.parameter_variation_the_parameter);
}

void write_database_folder(window& w, QIODevice& stream)
{
    // The program's and the user's own database are written as none: a reader takes its own.
    const bool standard = database_path.compare(program_database_folder(w.program_folder()), Qt::CaseInsensitive) == 0
                          || database_path.compare(user_database_folder(), Qt::CaseInsensitive) == 0;
    write_string(stream, standard ? QString() : database_path);
}

void read_database_folder(window&, QIODevice& stream)
{
    // The string is read even if the present folder is to be kept, because its bytes have to be
    // consumed either way.
    const QString folder = read_string(stream);
    if (!do_not_change_database_when_loading_configuration)
        database_path = folder;
}

void no_database_folder(window&)
{
    database_path.clear();
}

void write_block_17(window& w, QIODevice& stream)
{
    write_int32(stream, w.parameter_animation_interval_ms);
    write_single(stream, w.parameter_animation_min);
    write_single(stream, w.parameter_animation_max);
    write_int32(stream, w.parameter_animation_np);
    write_descriptor(w, stream, *w.parameter_animation_the_parameter);
    w.the_spectrometers_list->store_config(stream);
}

void read_block_17(window& w, QIODevice& stream)
{
    w.parameter_animation_interval_ms = read_int32(stream);
    w.parameter_animation_min = read_single(stream);
    w.parameter_animation_max = read_single(stream);
    w.parameter_animation_np = read_int32(stream);
    read_descriptor(w, stream, *w.parameter_animation_the_parameter);
    w.the_spectrometers_list->load_config(stream);
}

// Sets the interval to 200 ms and removes the old binding. The range and the number of points stay
// as they are.
void default_block_17(window& w)
{
    w.parameter_animation_interval_ms = 200;
    default_descriptor(w, *w.parameter_animation_the_parameter);
}

// Byte flags of the window, one after the other (or a process-wide flag).
template <bool window::*... flags>
void write_flags(window& w, QIODevice& stream)
{
    (write_bool(stream, w.*flags), ...);
}

// The comma fold runs from left to right, so the order of the template arguments is the order of
// the bytes. An entry of the table must name the same members in the same order for writing and
// reading.
template <bool window::*... flags>
void read_flags(window& w, QIODevice& stream)
{
    ((w.*flags = read_bool(stream)), ...);
}

// The value comes first among the template arguments because a parameter pack takes up the rest.
// One instance gives all its flags the same value.
template <bool value, bool window::*... flags>
void default_flags(window& w)
{
    ((w.*flags = value), ...);
}

// The address is a template argument, which gives a function without captures that fits the table.
// This works only for variables with static storage, so window members need the versions above.
template <bool* flag>
void write_global_flag(window&, QIODevice& stream)
{
    write_bool(stream, *flag);
}

template <bool* flag>
void read_global_flag(window&, QIODevice& stream)
{
    *flag = read_bool(stream);
}

template <bool* flag, bool value>
void default_global_flag(window&)
{
    *flag = value;
}

template <QString window::*... texts>
void write_texts(window& w, QIODevice& stream)
{
    (write_string(stream, w.*texts), ...);
}

// As with the flags, the argument order is the stream order. Swapping two names in just one of the
// table's lists would exchange the texts without any read error.
template <QString window::*... texts>
void read_texts(window& w, QIODevice& stream)
{
    ((w.*texts = read_string(stream)), ...);
}

template <QString window::*... texts>
void default_texts(window& w)
{
    ((w.*texts).clear(), ...);
}

// A sub-stream of one of the window's nv lists.
template <auto list>
void write_list(window& w, QIODevice& stream)
{
    (w.*list)->store_config(stream);
}

// The list is emptied before its load, so the stream's entries start from an empty list.
template <auto list>
void read_list(window& w, QIODevice& stream)
{
    (w.*list)->clear();
    (w.*list)->load_config(stream);
}

// With the gate closed the list ends up empty, so entries of the previous configuration do not mix
// with the one being loaded.
template <auto list>
void clear_list(window& w)
{
    (w.*list)->clear();
}

void write_reserved_23(window&, QIODevice& stream)
{
    write_string(stream, QString());
    write_int32(stream, 0);
}

// Consumes a string and a number, the pair the writer puts there, and keeps neither.
void skip_reserved_23(window&, QIODevice& stream)
{
    read_string(stream);
    read_int32(stream);
}

void write_automation(window& w, QIODevice& stream)
{
    write_bool(stream, w.automation_acquire);
    write_int32(stream, w.automation_time_interval);
    write_int32(stream, w.automation_maximum_time);
    write_bool(stream, w.automation_autostart);
    write_bool(stream, w.automation_logging);
}

void read_automation(window& w, QIODevice& stream)
{
    w.automation_acquire = read_bool(stream);
    w.automation_time_interval = read_int32(stream);
    w.automation_maximum_time = read_int32(stream);
    w.automation_autostart = read_bool(stream);
    w.automation_logging = read_bool(stream);
    // The step is not part of the stream. It goes back to 0 so that a loaded sequence begins at
    // its start, not where the previous one stood.
    w.automation_step = 0;
}

void default_automation(window& w)
{
    w.automation_acquire = false;
    w.automation_time_interval = 1000;
    w.automation_maximum_time = 0;
    w.automation_autostart = w.automation_logging = false;
    w.automation_step = 0;
}

void write_font(window&, QIODevice& stream)
{
    write_string(stream, font_string);
}

void read_font(window&, QIODevice& stream)
{
    font_string = read_string(stream);
}

void default_font(window&)
{
    font_string = QStringLiteral("Times New Roman");
}

// Pens are counted from 1, so slot 0 is neither stored nor loaded. Each pen takes 8 bytes and no
// count is written, which makes `highest_pen` part of the format: changing it would shift all
// items behind this one.
void write_pens(window&, QIODevice& stream)
{
    for (int32_t pen = 1; pen <= highest_pen; ++pen) {
        write_int32(stream, int32_t(pen_info[size_t(pen)].style));
        write_int32(stream, int32_t(pen_info[size_t(pen)].color));
    }
}

void read_pens(window&, QIODevice& stream)
{
    for (int32_t pen = 1; pen <= highest_pen; ++pen) {
        // The stream holds signed numbers while style and color are unsigned. The casts keep the
        // bit pattern, so a value with the top bit set is written as a negative number and comes
        // back unchanged.
        pen_info[size_t(pen)].style = uint32_t(read_int32(stream));
        pen_info[size_t(pen)].color = color_ref(read_int32(stream));
    }
}

void default_pens(window&)
{
    set_default_pen_values();
}

// Finds a stack by identity, not by name, and gives its position in the list or -1. A stack
// created for some other purpose and not in the list yields -1 too.
int32_t stack_position(window& w, const generic_keldo_object* stack)
{
    for (int32_t i = 0; i < w.stacks->count(); ++i)
        if (w.stacks->stack(i) == stack)
            return i;
    return -1;
}

// A layer pointer can't be stored, so the layer is written as two positions: its stack in the
// stack list and its entry in that stack. `read_km` turns them back into a pointer.
void write_km(window& w, QIODevice& stream)
{
    for (float value : {w.km_fit_min, w.km_fit_max, w.km_fit_s_min, w.km_fit_s_max, w.km_fit_k_min, w.km_fit_k_max})
        write_single(stream, value);
    write_int32(stream, w.km_fit_np);
    write_int32(stream, w.km_grid_k);
    write_int32(stream, w.km_grid_s);
    write_uint8(stream, w.km_fit_unit);
    // The owner is looked up only if a layer is chosen; without one both positions are written as
    // -1.
    const generic_keldo_object* stack = w.km_fit_layer ? w.layer_controller(w.km_fit_layer) : nullptr;
    int32_t layer = -1;
    // If the owner is not a layer stack the cast gives null, the loop is skipped and the layer
    // position stays -1, which the reader takes as no layer.
    if (const auto* controller = dynamic_cast<const Tlayer_controller*>(stack))
        for (int32_t k = 0; k < controller->count(); ++k)
            if (controller->entry(k) == w.km_fit_layer)
                layer = k;
    write_int32(stream, stack ? stack_position(w, stack) : -1);
    write_int32(stream, stack ? layer : -1);
    write_bool(stream, w.km_fit_grid);
    write_bool(stream, w.km_fit_incl_nb);
}

void read_km(window& w, QIODevice& stream)
{
    for (float* value :
         {&w.km_fit_min, &w.km_fit_max, &w.km_fit_s_min, &w.km_fit_s_max, &w.km_fit_k_min, &w.km_fit_k_max})
        *value = read_single(stream);
    w.km_fit_np = read_int32(stream);
    w.km_grid_k = read_int32(stream);
    w.km_grid_s = read_int32(stream);
    w.km_fit_unit = read_uint8(stream);
    // Both positions are read before they are tested, so the two flags behind them are found even
    // if the positions are unusable.
    const int32_t stack_index = read_int32(stream);
    const int32_t layer_index = read_int32(stream);
    // Starting from null means that any position out of range leaves no layer chosen, instead of a
    // pointer into the previous configuration.
    w.km_fit_layer = nullptr;
    // The stacks have to be loaded by now, which items 4 and 5 take care of. With two stacks, a
    // stack position of 2 is already out of range and the layer stays null.
    if (stack_index >= 0 && layer_index >= 0 && stack_index < w.stacks->count()) {
        Tlayer_controller* stack = w.stacks->stack(stack_index);
        if (stack && layer_index < stack->count())
            w.km_fit_layer = stack->entry(layer_index);
    }
    w.km_fit_grid = read_bool(stream);
    w.km_fit_incl_nb = read_bool(stream);
}

void default_km(window& w)
{
    w.initialize_km_fit_parameters();
}

void write_grid_points(window& w, QIODevice& stream)
{
    write_int32(stream, w.fit_parameters->user_defined_number_of_grid_points);
}

void read_grid_points(window& w, QIODevice& stream)
{
    w.fit_parameters->user_defined_number_of_grid_points = read_int32(stream);
}

// 200 points for streams without the number. It is set in the fit parameter list, so it has to
// happen after item 7 has loaded that list.
void default_grid_points(window& w)
{
    w.fit_parameters->user_defined_number_of_grid_points = 200;
}

// The member pointer is a template argument, so a single number needs no function of its own in
// the table. The value always takes 4 bytes.
template <int32_t window::*number>
void write_number(window& w, QIODevice& stream)
{
    write_int32(stream, w.*number);
}

template <int32_t window::*number>
void read_number(window& w, QIODevice& stream)
{
    w.*number = read_int32(stream);
}

// The default is an integer template argument. The float members have separate default functions,
// since a float can't be a template argument before C++20.
template <int32_t window::*number, int32_t value>
void default_number(window& w)
{
    w.*number = value;
}

template <float window::*number>
void write_float(window& w, QIODevice& stream)
{
    write_single(stream, w.*number);
}

template <float window::*number>
void read_float(window& w, QIODevice& stream)
{
    w.*number = read_single(stream);
}

void default_time_threshold(window& w)
{
    w.time_threshold = 0.0f;
}

void default_tolerance(window& w)
{
    w.tolerance = 1e-5f;
}

void write_gridfit_flag(window& w, QIODevice& stream)
{
    write_bool(stream, w.fit_parameters->gridfit_multidimensional);
}

// The flag is an item behind the fit parameter list, not a part of the list's own block. It is
// applied after that list has been loaded.
void read_gridfit_flag(window& w, QIODevice& stream)
{
    w.fit_parameters->gridfit_multidimensional = read_bool(stream);
}

void default_gridfit_flag(window& w)
{
    w.fit_parameters->gridfit_multidimensional = false;
}

void write_gridfit_export(window& w, QIODevice& stream)
{
    write_bool(stream, w.fit_parameters->gridfit_export_to_file);
    write_string(stream, w.fit_parameters->gridfit_filename);
}

void read_gridfit_export(window& w, QIODevice& stream)
{
    w.fit_parameters->gridfit_export_to_file = read_bool(stream);
    w.fit_parameters->gridfit_filename = read_string(stream);
}

// Switching the export off is enough; the file name is left as it was.
void default_gridfit_export(window& w)
{
    w.fit_parameters->gridfit_export_to_file = false;
}

void write_honey(window&, QIODevice& stream)
{
    write_single(stream, honey_mode_global_mobility);
    write_bool(stream, honey_mode_use_global_mobility);
}

void read_honey(window&, QIODevice& stream)
{
    honey_mode_global_mobility = read_single(stream);
    honey_mode_use_global_mobility = read_bool(stream);
}

// Both values are process-wide and outlive a single configuration, so a stream without them has to
// set them back.
void default_honey(window&)
{
    honey_mode_global_mobility = 0.02f;
    honey_mode_use_global_mobility = true;
}

void write_substrate_update(window& w, QIODevice& stream)
{
    write_bool(stream, w.automatic_substrate_update);
    write_string(stream, w.automatic_substrate_update_material);
    write_bool(stream, w.automatic_substrate_file_delete);
    write_int32(stream, w.automatic_substrate_update_no_files_to_keep);
}

void read_substrate_update(window& w, QIODevice& stream)
{
    w.automatic_substrate_update = read_bool(stream);
    w.automatic_substrate_update_material = read_string(stream);
    w.automatic_substrate_file_delete = read_bool(stream);
    w.automatic_substrate_update_no_files_to_keep = read_int32(stream);
}

// Updating is off by default, while the settings that apply once it is switched on get usable
// values: old files are deleted and 100 are kept.
void default_substrate_update(window& w)
{
    w.automatic_substrate_update = false;
    w.automatic_substrate_update_material.clear();
    w.automatic_substrate_file_delete = true;
    w.automatic_substrate_update_no_files_to_keep = 100;
}

void write_acquisition_series(window& w, QIODevice& stream)
{
    write_int32(stream, w.data_acquisition_series_no_points);
    write_int32(stream, w.data_acquisition_series_delay_ms);
}

void read_acquisition_series(window& w, QIODevice& stream)
{
    w.data_acquisition_series_no_points = read_int32(stream);
    w.data_acquisition_series_delay_ms = read_int32(stream);
}

// One point without delay, which amounts to a single acquisition.
void default_acquisition_series(window& w)
{
    w.data_acquisition_series_no_points = 1;
    w.data_acquisition_series_delay_ms = 0;
}

void write_ojl(window&, QIODevice& stream)
{
    write_single(stream, ojl_model_minimum_gamma);
}

void read_ojl(window&, QIODevice& stream)
{
    ojl_model_minimum_gamma = read_single(stream);
}

void default_ojl(window&)
{
    ojl_model_set_default_values();
}

void write_optoplex_51(window& w, QIODevice& stream)
{
    write_string(stream, w.optoplex_51_path);
    write_int32(stream, w.optoplex_51_pane_id);
}

void read_optoplex_51(window& w, QIODevice& stream)
{
    w.optoplex_51_path = read_string(stream);
    w.optoplex_51_pane_id = read_int32(stream);
}

void default_optoplex_51(window& w)
{
    w.optoplex_51_path.clear();
    w.optoplex_51_pane_id = 0;
}

void write_sql_parameters(window& w, QIODevice& stream)
{
    // A configuration travels: the connection string goes without its password.
    QStringList texts = w.sql_window_texts();
    // The split is made on a local copy of the texts, so the connection string in use keeps its
    // password.
    texts[0] = split_connection_password(texts[0]).shown;
    for (const QString& text : texts)
        write_string(stream, text);
}

void read_sql_parameters(window& w, QIODevice& stream)
{
    // Both strings are held in locals so that they are read in stream order and then handed over
    // together. Empty ones change nothing in `take_sql_window_connection`.
    const QString connection = read_string(stream);
    const QString database = read_string(stream);
    w.take_sql_window_connection(connection, database);
    // The results query keeps the start-up file's text.
    read_string(stream);
}

void write_tec5(window&, QIODevice& stream)
{
    write_string(stream, tec5_specific_ini_file);
}

void read_tec5(window&, QIODevice& stream)
{
    tec5_specific_ini_file = read_string(stream);
}

void default_tec5(window&)
{
    tec5_specific_ini_file.clear();
}

void write_series(window& w, QIODevice& stream)
{
    write_string(stream, w.series_product);
    write_string(stream, w.series_sample);
    write_int32(stream, w.series_n);
    write_int32(stream, w.series_count);
}

void read_series(window& w, QIODevice& stream)
{
    w.series_product = read_string(stream);
    w.series_sample = read_string(stream);
    w.series_n = read_int32(stream);
    w.series_count = read_int32(stream);
}

// The product and sample names get a visible placeholder and not an empty text; both counters go
// to 0.
void default_series(window& w)
{
    w.series_product = w.series_sample = QStringLiteral("---");
    w.series_n = w.series_count = 0;
}

// The script, the number of peaks and then three floats for each peak: position, height and
// averaged position.
void write_prefit_and_peaks(window& w, QIODevice& stream)
{
    write_string(stream, w.pre_fit_script);
    write_int32(stream, global_peak_number_of);
    for (int32_t i = 0; i < global_peak_number_of; ++i) {
        const auto k = size_t(i);
        // The arrays may be shorter than the peak count. Missing values go out as 0, so each peak
        // still takes 12 bytes and the reader's count stays right.
        write_single(stream, k < global_peak_position.size() ? global_peak_position[k] : 0.0f);
        write_single(stream, k < global_peak_height.size() ? global_peak_height[k] : 0.0f);
        write_single(stream, k < w.global_peak_position_averaged.size() ? w.global_peak_position_averaged[k] : 0.0f);
    }
}

void read_prefit_and_peaks(window& w, QIODevice& stream)
{
    w.pre_fit_script = read_string(stream);
    const int32_t count = read_int32(stream);
    // Three floats of 4 bytes make 12 per peak, so a count of 5 needs 60 bytes. The check comes
    // before the old peaks are dropped and before memory is requested for the new ones.
    check_room(stream, count, 12);
    reset_global_peaks();
    w.global_peak_position_averaged.clear();
    // Zero or a negative count means no peaks: the old ones are gone and there is nothing more to
    // read. It also keeps a negative number from becoming a huge size in the conversion below.
    if (count <= 0)
        return;
    const auto n = size_t(count);
    // The three arrays get the same length before the loop, so one index is valid in each of them.
    global_peak_position.assign(n, 0.0f);
    global_peak_height.assign(n, 0.0f);
    w.global_peak_position_averaged.assign(n, 0.0f);
    for (size_t k = 0; k < n; ++k) {
        global_peak_position[k] = read_single(stream);
        global_peak_height[k] = read_single(stream);
        w.global_peak_position_averaged[k] = read_single(stream);
    }
    // The count is set last, when the arrays are filled. If a read fails in the loop, the number
    // does not announce peaks that were never read.
    global_peak_number_of = count;
}

void default_prefit_and_peaks(window& w)
{
    w.pre_fit_script.clear();
    reset_global_peaks();
    w.global_peak_position_averaged.clear();
}

// Stores how many instances exist now. The reader puts that number into the wanted count, and
// `after_stream_read` creates them later.
void write_outside_instances(window& w, QIODevice& stream)
{
    write_int32(stream, w.external_ole_servers_number_of);
    write_string(stream, w.external_ole_servers_method);
    message_board_message(QStringLiteral("Number of external OLE servers: ") +
                          integer_to_string(w.external_ole_servers_number_of, 0));
}

void read_outside_instances(window& w, QIODevice& stream)
{
    const int32_t wanted = read_int32(stream);
    // More than 1000 instances is taken as a damaged value and becomes none: 1000 is accepted,
    // 1001 gives 0.
    w.external_ole_servers_wanted_number_of = wanted > 1000 ? 0 : wanted;
    w.external_ole_servers_method = read_string(stream);
}

// A wanted count of 0 still goes through `after_stream_read`, which calls the same generating
// function with 0.
void default_outside_instances(window& w)
{
    w.external_ole_servers_wanted_number_of = 0;
    w.external_ole_servers_method.clear();
}

// The 58 items in stream order.
const stream_item items[] = {
    /* 1 */ {gate::always, 0, [](window& w, QIODevice& s) { w.store_base_section(s); },
             [](window& w, QIODevice& s) { w.load_base_section(s); }, nullptr},
    /* 2 */ {gate::above, 4.44L, write_reserved_string, skip_string, nullptr},
    /* 3 */
    {gate::always, 0, [](window& w, QIODevice& s) { w.the_df_list->store_config(s); },
     [](window& w, QIODevice& s) { w.the_df_list->load_config(s); }, nullptr},
    /* 4 */ {gate::below, 1.63L, write_single_stack, read_single_stack, nullptr},
    /* 5 */ {gate::at_least, 1.5L, write_lists_5, read_lists_5, stacks_after_loading},
    /* 6 */
    {gate::always, 0, [](window& w, QIODevice& s) { w.the_spectra->store_config(s); },
     [](window& w, QIODevice& s) { w.the_spectra->load_config(s); }, nullptr},
    /* 7 */
    {gate::always, 0, [](window& w, QIODevice& s) { w.fit_parameters->store_config(s); },
     [](window& w, QIODevice& s) { w.fit_parameters->load_config(s); }, nullptr},
    /* 8 */ {gate::above, 2.61L, write_gridfit_flag, read_gridfit_flag, default_gridfit_flag},
    /* 9 */ {gate::above, 3.27L, write_gridfit_export, read_gridfit_export, default_gridfit_export},
    /* 10 */ {gate::above, 1.6399L, write_fp_sets, read_fp_sets, nullptr},
    /* 11 */ {gate::above, 1.68L, write_toolbar, read_toolbar, default_toolbar},
    /* 12 */ {gate::above, 1.9L, write_show_flags, read_show_flags, nullptr},
    /* 13 */ {gate::above, 1.8L, write_sliders, read_sliders, nullptr},
    /* 14 */ {gate::always, 0, write_one, skip_byte, nullptr},
    /* 15 */ {gate::at_least, 2.1L, write_block_15, read_block_15, default_block_15},
    /* 16 */ {gate::at_least, 2.11L, write_database_folder, read_database_folder, no_database_folder},
    /* 17 */ {gate::at_least, 2.18L, write_block_17, read_block_17, default_block_17},
    /* 18 */
    {gate::at_least, 2.2L, write_flags<&window::save_acquired_spectra>, read_flags<&window::save_acquired_spectra>,
     default_flags<false, &window::save_acquired_spectra>},
    /* 19 */
    {gate::at_least, 2.65L, write_flags<&window::start_fit_after_acquire>, read_flags<&window::start_fit_after_acquire>,
     default_flags<false, &window::start_fit_after_acquire>},
    /* 20 */
    {gate::at_least, 2.21L, write_list<&window::the_functions>, read_list<&window::the_functions>,
     clear_list<&window::the_functions>},
    /* 21 */
    {gate::at_least, 3.46L, write_list<&window::final_numbers>, read_list<&window::final_numbers>,
     clear_list<&window::final_numbers>},
    /* 22 */
    {gate::at_least, 2.31L,
     write_flags<&window::synchronize_batch_right, &window::synchronize_batch_bottom,
                 &window::batch_control_always_on_top>,
     read_flags<&window::synchronize_batch_right, &window::synchronize_batch_bottom,
                &window::batch_control_always_on_top>,
     default_flags<false, &window::synchronize_batch_right, &window::synchronize_batch_bottom,
                   &window::batch_control_always_on_top>},
    /* 23 */ {gate::at_least, 2.33L, write_reserved_23, skip_reserved_23, nullptr},
    /* 24 */
    {gate::at_least, 2.48L, write_list<&window::the_special_computations>, read_list<&window::the_special_computations>,
     clear_list<&window::the_special_computations>},
    /* 25 */ {gate::at_least, 2.62L, write_automation, read_automation, default_automation},
    /* 26 */
    {gate::at_least, 2.63L, write_flags<&window::automation_cycle>, read_flags<&window::automation_cycle>,
     default_flags<false, &window::automation_cycle>},
    /* 27 */ {gate::at_least, 2.85L, write_font, read_font, default_font},
    /* 28 */
    {gate::at_least, 3.28L, write_global_flag<&suppress_thickness_information_flag>,
     read_global_flag<&suppress_thickness_information_flag>,
     default_global_flag<&suppress_thickness_information_flag, false>},
    /* 29 */
    {gate::at_least, 3.62L, write_global_flag<&suppress_material_information_flag>,
     read_global_flag<&suppress_material_information_flag>,
     default_global_flag<&suppress_material_information_flag, false>},
    /* 30 */
    {gate::at_least, 3.34L, write_global_flag<&use_subscript_superscript_control_chars>,
     read_global_flag<&use_subscript_superscript_control_chars>,
     default_global_flag<&use_subscript_superscript_control_chars, true>},
    /* 31 */ {gate::at_least, 3.37L, write_pens, read_pens, default_pens},
    /* 32 */
    {gate::at_least, 3.42L,
     write_flags<&window::exclude_optical_functions_from_fit, &window::exclude_int_quants_from_fit>,
     read_flags<&window::exclude_optical_functions_from_fit, &window::exclude_int_quants_from_fit>,
     default_flags<false, &window::exclude_optical_functions_from_fit, &window::exclude_int_quants_from_fit>},
    /* 33 */
    {gate::at_least, 3.45L, write_flags<&window::export_rounded_values_in_ole>,
     read_flags<&window::export_rounded_values_in_ole>, default_flags<false, &window::export_rounded_values_in_ole>},
    /* 34 */
    {gate::at_least, 3.55L,
     write_texts<&window::von_ardenne_import_path, &window::wvase32_import_path,
                 &window::sentech_import_path, &window::scan_import_path>,
     read_texts<&window::von_ardenne_import_path, &window::wvase32_import_path,
                &window::sentech_import_path, &window::scan_import_path>,
     default_texts<&window::von_ardenne_import_path, &window::wvase32_import_path,
                   &window::sentech_import_path, &window::scan_import_path>},
    /* 35 */
    {gate::at_least, 3.69L, write_texts<&window::optoplex_ngq_import_path>,
     read_texts<&window::optoplex_ngq_import_path>,
     default_texts<&window::optoplex_ngq_import_path>},
    /* 36 */
    {gate::at_least, 4.0L, write_texts<&window::tohospec_import_path>, read_texts<&window::tohospec_import_path>,
     default_texts<&window::tohospec_import_path>},
    /* 37 */ {gate::at_least, 3.74L, write_km, read_km, default_km},
    /* 38 */ {gate::at_least, 3.76L, write_grid_points, read_grid_points, default_grid_points},
    /* 39 */
    {gate::at_least, 3.8L, write_float<&window::time_threshold>, read_float<&window::time_threshold>,
     default_time_threshold},
    /* 40 */
    {gate::at_least, 4.19L, write_number<&window::max_fit_iterations>, read_number<&window::max_fit_iterations>,
     default_number<&window::max_fit_iterations, 0>},
    /* 41 */
    {gate::at_least, 3.84L, write_float<&window::tolerance>, read_float<&window::tolerance>, default_tolerance},
    /* 42 */ {gate::at_least, 3.92L, write_honey, read_honey, default_honey},
    /* 43 */
    {gate::at_least, 4.0L, write_number<&window::no_fit_restarts>, read_number<&window::no_fit_restarts>,
     default_number<&window::no_fit_restarts, 0>},
    /* 44 */
    {gate::at_least, 4.06L, write_flags<&window::merge_sample_name_and_index>,
     read_flags<&window::merge_sample_name_and_index>, default_flags<false, &window::merge_sample_name_and_index>},
    /* 45 */
    {gate::at_least, 4.13L,
     write_texts<&window::sql_database_name, &window::sql_database_description,
                 &window::sql_database_tags, &window::sql_database_materials>,
     read_texts<&window::sql_database_name, &window::sql_database_description,
                &window::sql_database_tags, &window::sql_database_materials>,
     default_texts<&window::sql_database_name, &window::sql_database_description,
                   &window::sql_database_tags, &window::sql_database_materials>},
    /* 46 */ {gate::at_least, 4.3L, write_substrate_update, read_substrate_update, default_substrate_update},
    /* 47 */ {gate::at_least, 4.47L, write_acquisition_series, read_acquisition_series, default_acquisition_series},
    /* 48 */ {gate::at_least, 4.49L, write_ojl, read_ojl, default_ojl},
    /* 49 */ {gate::at_least, 4.53L, write_optoplex_51, read_optoplex_51, default_optoplex_51},
    /* 50 */ {gate::at_least, 4.58L, write_sql_parameters, read_sql_parameters, nullptr},
    /* 51 */ {gate::at_least, 4.59L, write_tec5, read_tec5, default_tec5},
    /* 52 */ {gate::at_least, 4.72L, write_series, read_series, default_series},
    /* 53 */ {gate::at_least, 4.76L, write_prefit_and_peaks, read_prefit_and_peaks, default_prefit_and_peaks},
    /* 54 */
    {gate::at_least, 4.79L, write_flags<&window::skip_window_update_during_fit>,
     read_flags<&window::skip_window_update_during_fit>, default_flags<false, &window::skip_window_update_during_fit>},
    /* 55 */ {gate::at_least, 4.83L, write_outside_instances, read_outside_instances, default_outside_instances},
    /* 56 */
    {gate::at_least, 4.93L, write_texts<&window::after_loading_script>, read_texts<&window::after_loading_script>,
     default_texts<&window::after_loading_script>},
    /* 57 */
    {gate::at_least, 5.0L, write_flags<&window::ignore_invalid_data_warning>,
     read_flags<&window::ignore_invalid_data_warning>, default_flags<false, &window::ignore_invalid_data_warning>},
    /* 58 */
    {gate::at_least, 5.14L, write_global_flag<&tablet_mode>, read_global_flag<&tablet_mode>,
     default_global_flag<&tablet_mode, false>},
};

}  // namespace keldo_98_stream_unit
}  // namespace

// Walks the table and writes the blocks that belong to `program_object_version`. A writer's
// exception is not caught here, so the caller has to deal with a stream that ends after the last
// completed write.
void TKELDO_98_main::store_config(QIODevice& stream)
{
    using namespace keldo_98_stream_unit;
    // Closed items leave no trace in the stream, not even a marker. The reader can tell what is
    // missing only from the generation.
    for (const stream_item& item : items)
        if (writing(item.kind, item.threshold))
            item.write(*this, stream);
}

// Clears the window's lists, walks the same table as `store_config` and finishes with
// `after_stream_read`, on failure too. The old configuration is gone as soon as the read begins,
// so a failed load does not bring it back.
void TKELDO_98_main::load_config(QIODevice& stream)
{
    using namespace keldo_98_stream_unit;
    if (read_debug_info && message_board)
        message_board->show();
    read_debug_info_message(QStringLiteral("Object version of file: ") + single_to_string(file_object_version, 10, 7));
    last_file_object_version = file_object_version;
    // The views are emptied first, before the stacks and other objects are replaced, and
    // `after_stream_read` renews the pointers of those loaded from the stream.
    views->clear();
    distributions->clear();
    the_df_list->hide();
    stacks->hide();
    the_spectra->hide();
    fit_parameters->hide();
    masters->clear();
    masters->hide();
    // The stacks have to be empty here because `read_single_stack` adds to the list. Otherwise a
    // stack from an old stream would end up behind those of the previous configuration.
    stacks->clear();
    try {
        for (const stream_item& item : items) {
            // An item is either read or set to its absent state. With a null `absent`, the members
            // keep what they held before the load.
            if (reading(item.kind, item.threshold))
                item.read(*this, stream);
            else if (item.absent)
                item.absent(*this);
        }
    } catch (...) {
        // The window needs valid pointers and a view even after a broken read, so the closing
        // steps run before the exception goes on to the caller.
        after_stream_read(false);
        throw;
    }
    after_stream_read(true);
}

// The starting values of the km settings, also used by `default_km` for streams below 3.74. The
// layer has to be null here, since a kept pointer would refer to a stack that the load has
// removed.
void TKELDO_98_main::initialize_km_fit_parameters()
{
    km_fit_min = 300.0f;
    km_fit_max = 2500.0f;
    km_fit_np = 20;
    km_grid_k = 10;
    km_grid_s = 10;
    km_fit_unit = 1;
    km_fit_layer = nullptr;
    km_fit_grid = false;
    km_fit_incl_nb = false;
    km_fit_s_min = 0.1f;
    km_fit_s_max = 200.0f;
    km_fit_k_min = 0.1f;
    km_fit_k_max = 200.0f;
}

// Gives connection string, default database and results query, in that order; callers rely on
// index 0 being the connection. While the database window exists its editors count, since they may
// hold text not yet taken over into the members.
QStringList TKELDO_98_main::sql_window_texts() const
{
    if (!sql_database_window_)
        return {ado_connection_string, ado_default_database, ado_results_query};
    const Tconfig_db_window& database = *sql_database_window_;
    return {database.ado_connection_string_editor->connection_string(), database.ado_default_database_editor->text(),
            database.ADO_results_query.statement()};
}

void TKELDO_98_main::take_sql_window_connection(const QString& connection, const QString& database)
{
    // An empty string stands for "nothing given", so the present connection stays.
    if (!connection.isEmpty()) {
        // Saved configurations carry no password, so the one from the connection in use is handed
        // on to the new string. The present text has to be fetched before the member is
        // overwritten, which the call order ensures.
        ado_connection_string = connection_string_keeping_password(connection, sql_window_texts()[0]);
        // The open window must get the merged string too, because `sql_window_texts` prefers the
        // editor and would otherwise go on returning the old connection.
        if (sql_database_window_)
            sql_database_window_->ado_connection_string_editor->set_connection_string(ado_connection_string);
    }
    if (!database.isEmpty()) {
        ado_default_database = database;
        if (sql_database_window_)
            sql_database_window_->ado_default_database_editor->setText(database);
    }
}

// Closing steps of a load. `complete` is false after a failed read: then no outside instances are
// created and the busy and blocked flags are left alone, while pointers, views and menu marks are
// brought up to date in both cases.
void TKELDO_98_main::after_stream_read(bool complete)
{
    if (complete) {
        // An outside instance makes no instances of its own.
        if (!the_instance_server) {
            // A failure to create outside instances is reported but does not undo the load, as the
            // configuration itself is complete by now.
            try {
                generate_ole_servers(external_ole_servers_wanted_number_of, nullptr, 50,
                                     external_ole_servers_wanted_number_of > 0 ? 70 : 50, 20);
            } catch (const outside_instance_error& error) {
                show_error_message(error.text());
            }
        }
        busy_computing = false;
        display_blocked = false;
    }
    // The pointers come before anything that draws or selects, because they may still refer to
    // objects that the load has replaced.
    update_spectrometer_pointers();
    views->update_pointers();
    set_view_object_name(QString());
    // A stream may contain no views, and a failed read may have stopped before them. A view of the
    // spectra is then created, so there is one to select from in the next step.
    if (views->count() == 0)
        views->create_view_of_spectra();
    views->select_first_field();
    // The index of the last substrate update belongs to the previous configuration; -1 marks that
    // none has been handled yet.
    automatic_substrate_update_index = -1;
    update_use_control_characters();
    update_option_check_marks();
    // Drawing comes last, when pointers, views and option marks match the loaded state.
    view_update();
}
