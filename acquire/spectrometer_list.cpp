#include "acquire/spectrometer_list.h"

#include "acquire/device_kinds.h"
#include "acquire/device_roles.h"
#include "acquire/engine_main_window.h"
#include "acquire/generic_spectrometer.h"
#include "acquire/spectrometer_list_window.h"
#include "engine/keldo_98_main.h"
#include "foundation/byte_stream.h"
#include "foundation/message_board.h"
#include "foundation/number_text.h"
#include "foundation/running_work.h"
#include "foundation/user_dialogs.h"
#include "objects/type_name.h"
#include "platform/spectrometer_simulator/maker_library.h"

#include <cmath>
#include <stdexcept>

namespace {
namespace spectrometer_list_unit {

constexpr qint64 kind_bytes = 31;
// Columns 3 and up show the recordings 1 to 8.
constexpr int32_t first_recording_column = 3;
constexpr int32_t last_recording_column = 10;

std::vector<int32_t> column_widths()
{
    std::vector<int32_t> widths(10, 100);
    widths.front() = 30;
    return widths;
}

QString line_break()
{
    return QStringLiteral("\n\r");
}

}  // namespace spectrometer_list_unit
}  // namespace

nv_spectrometer_list::nv_spectrometer_list(const QString& name) : nv_generic_list(name)
{
    set_columns(spectrometer_list_unit::column_widths());
    type_selection_texts = device_kind_menu_texts();
}

generic_spectrometer* nv_spectrometer_list::device(int32_t index) const
{
    return dynamic_cast<generic_spectrometer*>(item(index));
}

Tv_generic_keldo_object* nv_spectrometer_list::create_view()
{
    auto* view = new Tv_spectrometer_list();
    view->attach(this);
    return view;
}

// ---- Items ----

generic_spectrometer* nv_spectrometer_list::create_device(const QString& kind_name)
{
    const device_kind_row* kind = device_kind_for(kind_name);
    if (kind && kind->step == device_kind_step::jeti_library && !(jeti_library_loaded && jeti_library_loaded())) {
        // A refused library file told why already.
        if (library_refused(QStringLiteral("jeti")))
            return nullptr;
        show_message(QStringLiteral("Jeti DLL missing - no spectrometer object created."));
        kind = nullptr;
    } else if (kind && !kind->make) {
        show_message(QStringLiteral("Devices of type ") + kind_name +
                     QStringLiteral(" are not available in this version of the program."));
        kind = nullptr;
    }
    std::unique_ptr<generic_spectrometer> made = kind ? kind->make() : nullptr;
    if (!made) {
        show_message(QStringLiteral("Warning: Object of type ") + kind_name + QStringLiteral(" could not be created!"));
        return nullptr;
    }
    made->owner = this;
    if (the_engine_main_window && owner == &the_engine_main_window->window_object())
        made->the_boss = the_engine_main_window;
    if (kind->step == device_kind_step::list_before_insertion && kind->take_list)
        kind->take_list(*made, *this);
    generic_spectrometer* const placed = made.get();
    insert_item(std::move(made));
    if (kind->step == device_kind_step::list_after_insertion && kind->take_list)
        kind->take_list(*placed, *this);
    if (kind->step == device_kind_step::avantes_auxiliary_windows && create_avantes_auxiliary_windows)
        create_avantes_auxiliary_windows();
    return placed;
}

void nv_spectrometer_list::new_item(const QString& kind_name)
{
    create_device(kind_name);
}

void nv_spectrometer_list::edit_item()
{
    if (generic_spectrometer* edited = device(grid_row - 1))
        edited->edit();
    data_changed = true;
}

bool nv_spectrometer_list::item_may_go(int32_t index, const QString& action)
{
    // A device may be in the middle of a call that waits (for its daemon, its library, a Delay of
    // its own window), and not every wait names the device it holds.
    if (!refuse_while_work_runs(action) || !nv_generic_list::item_may_go(index, action))
        return false;
    // A view may show the device's recorded spectrum.
    auto* device = dynamic_cast<spectrometer_device*>(item(index));
    generic_keldo_object* field = device ? device->default_field() : nullptr;
    return !field || can_this_object_be_deleted(field);
}

void nv_spectrometer_list::load_action(int32_t index, QIODevice& stream)
{
    type_name stored_kind;
    read_bytes(stream, stored_kind.bytes.data(), spectrometer_list_unit::kind_bytes);
    grid_row = 0;
    generic_spectrometer* loaded = create_device(stored_kind.text());
    if (!loaded) {
        const QString failure = QStringLiteral("Error: Device list could not be loaded: device ") +
                                QString::number(index + 1) + QStringLiteral(" is of type ") + stored_kind.text() +
                                QStringLiteral(", which this program cannot create!");
        message_board_message(failure);
        throw std::runtime_error(failure.toStdString());
    }
    if (read_debug_info)
        message_board_message(QStringLiteral("Element called: ") + QString::number(index) + QStringLiteral(" name:") +
                              loaded->name());
    loaded->load_config(stream);
    data_changed = true;
}

// ---- The table ----

QString nv_spectrometer_list::cell_name(int32_t row, int32_t column)
{
    using namespace spectrometer_list_unit;
    generic_spectrometer* shown = device(row - 1);
    if (!shown)
        return QString();
    if (column < first_recording_column || column > last_recording_column)
        return nv_generic_list::cell_name(row, column);
    const int32_t recording = column - first_recording_column + 1;
    return recording <= shown->no_spectra ? shown->name_of_spectrum(recording) : QString();
}

color_ref nv_spectrometer_list::cell_color(int32_t row, int32_t column)
{
    const generic_spectrometer* shown = device(row - 1);
    return shown ? shown->my_color_in_list() : nv_generic_list::cell_color(row, column);
}

void nv_spectrometer_list::gridSetEditText(int32_t column, int32_t row, const QString& text)
{
    if (generic_spectrometer* edited = device(row - 1)) {
        if (edited->accept_value(column, text))
            data_changed = true;
        repaint_table();
    }
}

// ---- Lookups ----

bool nv_spectrometer_list::object_exists(const QString& name)
{
    for (int32_t i = 0; i < count(); ++i)
        if (item(i)->name() == name)
            return true;
    return false;
}

generic_keldo_object* nv_spectrometer_list::object_by_name(const QString& name)
{
    return device_by_name(name);
}

generic_spectrometer* nv_spectrometer_list::device_by_name(const QString& name) const
{
    const QString wanted = name.toUpper();
    for (int32_t i = 0; i < count(); ++i)
        if (item(i)->name().toUpper() == wanted)
            return device(i);
    return nullptr;
}

generic_spectrometer* nv_spectrometer_list::device_lower_case(const QString& name) const
{
    const QString wanted = name.toLower();
    for (int32_t i = 0; i < count(); ++i)
        if (item(i)->name().toLower() == wanted)
            return device(i);
    return nullptr;
}

// ---- Routing ----

bool nv_spectrometer_list::object_command(const QString& object, const QString& command, list_operation)
{
    for (int32_t i = 0; i < count(); ++i)
        if (device(i)->object_command(object, command))
            return true;
    return false;
}

bool nv_spectrometer_list::evaluate_string(const QString& object, const QString& request, float& number)
{
    for (int32_t i = 0; i < count(); ++i)
        if (item(i)->name() == object)
            return device(i)->evaluate_request(request, number);
    return false;
}

void nv_spectrometer_list::execute_triggers()
{
    for (int32_t i = 0; i < count(); ++i)
        if (auto* trigger = dynamic_cast<trigger_device*>(item(i)))
            trigger->trigger();
}

QString nv_spectrometer_list::status_text() const
{
    using spectrometer_list_unit::line_break;
    QString text = QStringLiteral("Spectrometer status") + line_break();
    for (int32_t i = 0; i < count(); ++i)
        text += line_break() + device(i)->status();
    return text;
}

generic_keldo_object* nv_spectrometer_list::the_field_of_object_by_index(int32_t index) const
{
    generic_spectrometer* shown = device(index);
    return shown ? shown->default_field() : nullptr;
}

bool nv_spectrometer_list::calibration_needed(const QString& device_name) const
{
    const generic_spectrometer* asked = device_by_name(device_name);
    return asked && asked->calibration_needed();
}

float nv_spectrometer_list::rounded_position(const QString& device_name, const QString& request) const
{
    float position = 0.0f;
    if (generic_spectrometer* asked = device_lower_case(device_name))
        asked->evaluate_request(request, position);
    return std::nearbyint(position);
}

float nv_spectrometer_list::traverse_position(const QString& device_name) const
{
    return rounded_position(device_name, QStringLiteral("position_mm"));
}

float nv_spectrometer_list::table_position_x(const QString& device_name) const
{
    return rounded_position(device_name, QStringLiteral("user_position_x_mm"));
}

float nv_spectrometer_list::table_position_y(const QString& device_name) const
{
    return rounded_position(device_name, QStringLiteral("user_position_y_mm"));
}

void nv_spectrometer_list::load_angle_dependent_reference(const QString& device_name, int32_t channel, float x,
                                                          float y, float z)
{
    if (generic_spectrometer* asked = device_by_name(device_name))
        asked->load_position_dependent_reference(channel, x, y, z);
}

void nv_spectrometer_list::store_angle_dependent_reference(const QString& device_name, int32_t channel, float x,
                                                           float y, float z)
{
    if (generic_spectrometer* asked = device_by_name(device_name))
        asked->store_position_dependent_reference(channel, x, y, z);
}

void nv_spectrometer_list::opc_send_integer(const QString& device_name, const QString& tag, int32_t value)
{
    if (!object_exists(device_name))
        return;
    if (auto* client = dynamic_cast<opc_client_device*>(device_by_name(device_name)))
        client->send_integer(tag, value);
}

void nv_spectrometer_list::opc_send_boolean(const QString& device_name, const QString& tag, bool value)
{
    if (!object_exists(device_name))
        return;
    if (auto* client = dynamic_cast<opc_client_device*>(device_by_name(device_name)))
        client->send_boolean(tag, value);
}

void nv_spectrometer_list::all_import_the_same_correction_spectrum(const QString& file_name, int32_t format,
                                                                   int32_t option, float tuning_factor)
{
    for (int32_t i = 0; i < count(); ++i)
        device(i)->import_correction_spectrum(file_name, format, option, tuning_factor);
}

// ---- Per-device settings ----

void nv_spectrometer_list::set_by_channel(text_setter setter, const QString& name, int32_t channel, float value)
{
    tell(name, setter, QString::number(channel), float_to_text_general(value, 15));
}

float nv_spectrometer_list::get_by_channel(number_getter getter, const QString& name, int32_t channel) const
{
    return ask(name, getter, 0.0f, QString::number(channel));
}

void nv_spectrometer_list::set_integration_time(const QString& name, int32_t channel, float value)
{
    set_by_channel(&generic_spectrometer::set_integration_time_using_strings, name, channel, value);
}

float nv_spectrometer_list::get_integration_time(const QString& name, int32_t channel) const
{
    return get_by_channel(&generic_spectrometer::get_integration_time_using_strings, name, channel);
}

void nv_spectrometer_list::set_averaging(const QString& name, int32_t channel, float value)
{
    set_by_channel(&generic_spectrometer::set_averaging_using_strings, name, channel, value);
}

int32_t nv_spectrometer_list::get_averaging(const QString& name, int32_t channel) const
{
    return ask(name, &generic_spectrometer::get_averaging_using_strings, 0, QString::number(channel));
}

void nv_spectrometer_list::set_tolerated_minimum_dark_average(const QString& name, int32_t channel, float value)
{
    set_by_channel(&generic_spectrometer::set_tolerated_minimum_dark_average, name, channel, value);
}

float nv_spectrometer_list::get_tolerated_minimum_dark_average(const QString& name, int32_t channel) const
{
    return get_by_channel(&generic_spectrometer::get_tolerated_minimum_dark_average, name, channel);
}

void nv_spectrometer_list::set_tolerated_maximum_dark_average(const QString& name, int32_t channel, float value)
{
    set_by_channel(&generic_spectrometer::set_tolerated_maximum_dark_average, name, channel, value);
}

float nv_spectrometer_list::get_tolerated_maximum_dark_average(const QString& name, int32_t channel) const
{
    return get_by_channel(&generic_spectrometer::get_tolerated_maximum_dark_average, name, channel);
}

void nv_spectrometer_list::set_tolerated_minimum_background_average(const QString& name, int32_t channel, float value)
{
    set_by_channel(&generic_spectrometer::set_tolerated_minimum_background_average, name, channel, value);
}

float nv_spectrometer_list::get_tolerated_minimum_background_average(const QString& name, int32_t channel) const
{
    return get_by_channel(&generic_spectrometer::get_tolerated_minimum_background_average, name, channel);
}

void nv_spectrometer_list::set_tolerated_maximum_background_average(const QString& name, int32_t channel, float value)
{
    set_by_channel(&generic_spectrometer::set_tolerated_maximum_background_average, name, channel, value);
}

float nv_spectrometer_list::get_tolerated_maximum_background_average(const QString& name, int32_t channel) const
{
    return get_by_channel(&generic_spectrometer::get_tolerated_maximum_background_average, name, channel);
}

void nv_spectrometer_list::set_check_range_minimum(const QString& name, int32_t channel, float value)
{
    set_by_channel(&generic_spectrometer::set_check_range_minimum, name, channel, value);
}

float nv_spectrometer_list::get_check_range_minimum(const QString& name, int32_t channel) const
{
    return get_by_channel(&generic_spectrometer::get_check_range_minimum, name, channel);
}

void nv_spectrometer_list::set_check_range_maximum(const QString& name, int32_t channel, float value)
{
    set_by_channel(&generic_spectrometer::set_check_range_maximum, name, channel, value);
}

float nv_spectrometer_list::get_check_range_maximum(const QString& name, int32_t channel) const
{
    return get_by_channel(&generic_spectrometer::get_check_range_maximum, name, channel);
}

void nv_spectrometer_list::set_overload_threshold(const QString& name, int32_t channel, float value)
{
    set_by_channel(&generic_spectrometer::set_overload_threshold, name, channel, value);
}

float nv_spectrometer_list::get_overload_threshold(const QString& name, int32_t channel) const
{
    return get_by_channel(&generic_spectrometer::get_overload_threshold, name, channel);
}

void nv_spectrometer_list::acquire_dark(const QString& name, int32_t channel)
{
    tell(name, &generic_spectrometer::acquire_dark_by_channel, channel);
}

void nv_spectrometer_list::acquire_background(const QString& name, int32_t channel)
{
    tell(name, &generic_spectrometer::acquire_background_by_channel, channel);
}

void nv_spectrometer_list::acquire_sample(const QString& name, int32_t channel)
{
    tell(name, &generic_spectrometer::acquire_sample_by_channel, channel);
}

void nv_spectrometer_list::sample_logging_on(const QString& name, int32_t channel)
{
    tell(name, &generic_spectrometer::sample_logging_on, channel);
}

void nv_spectrometer_list::sample_logging_off(const QString& name, int32_t channel)
{
    tell(name, &generic_spectrometer::sample_logging_off, channel);
}

int32_t nv_spectrometer_list::dark_signal_check(const QString& name, int32_t channel)
{
    return ask(name, &generic_spectrometer::dark_signal_check, 0, channel);
}

int32_t nv_spectrometer_list::background_signal_check(const QString& name, int32_t channel)
{
    return ask(name, &generic_spectrometer::background_signal_check, 0, channel);
}

int32_t nv_spectrometer_list::raw_signal_check(const QString& name, int32_t channel)
{
    return ask(name, &generic_spectrometer::raw_signal_check, 0, channel);
}

QVariant nv_spectrometer_list::raw_data(const QString& name, int32_t channel)
{
    return ask(name, &generic_spectrometer::raw_data, QVariant(0), channel);
}

QVariant nv_spectrometer_list::spectral_positions(const QString& name, int32_t channel)
{
    return ask(name, &generic_spectrometer::spectral_positions, QVariant(0), channel);
}

void provide_spectrometer_list()
{
    install_device_list_maker([] { return std::make_unique<nv_spectrometer_list>(QStringLiteral("Spectrometer list")); });
}
