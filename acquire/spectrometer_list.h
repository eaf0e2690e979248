#pragma once

// The engine's list of acquisition devices ("Spectrometer list"): it makes devices from their kind
// names (device_kinds.h), stores them with the engine configuration as a 31-byte kind field
// followed by each device's stream, and routes by device name what the engine, scripts, formulas
// and views want of a device. Device names need not differ; every lookup takes the first match
// in list order.

#include "acquire/generic_spectrometer.h"
#include "objects/nv_generic_list.h"

#include <QIODevice>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <utility>

class nv_spectrometer_list : public nv_generic_list, public view_device_list {
public:
    // Ten grid columns: the row numbers 30 pixels wide, the others 100.
    explicit nv_spectrometer_list(const QString& name);

    // The device at the 0-based position; null outside the list.
    generic_spectrometer* device(int32_t index) const;

    // ---- Items ----
    // The factory: makes the device the kind name asks for and places it before the device of the
    // current row, or last. Unknown kinds, and kinds this build does not provide, are refused with
    // a message; the result is then null.
    generic_spectrometer* create_device(const QString& kind_name);
    void new_item(const QString& kind_name) override;
    // The current row's device edits itself; the list counts as changed.
    void edit_item() override;
    // Reads one device: its kind field, a device of that kind placed last, then the device's
    // stream. A kind the list cannot make ends the read (raises), naming kind and position: the
    // device's stream has no length to skip it by.
    void load_action(int32_t index, QIODevice& stream) override;

    // ---- The table: 1 "Name", 2 "Type", 3 to 10 the recordings ----
    QString cell_name(int32_t row, int32_t column) override;
    // The device's my_color_in_list.
    color_ref cell_color(int32_t row, int32_t column) override;
    // The edited cell goes to the device's accept_value; the list is changed when it accepts.
    void gridSetEditText(int32_t column, int32_t row, const QString& text) override;

    // ---- Lookups ----
    // A device named exactly so (letter case counts).
    bool object_exists(const QString& name) override;
    // The first device of that name, letter case aside.
    generic_keldo_object* object_by_name(const QString& name) override;
    generic_spectrometer* device_by_name(const QString& name) const;

    // ---- Routing ----
    // Offered to every device in list order until one accepts.
    bool object_command(const QString& object, const QString& command, list_operation = {}) override;
    // The request goes to the first device named exactly so; the answer is the device's, false
    // when no device has that name.
    bool evaluate_string(const QString& object, const QString& request, float& number) override;
    // trigger on every trigger device, in list order.
    void execute_triggers();
    // "Spectrometer status", then one line per device.
    QString status_text() const override;
    generic_keldo_object* the_field_of_object_by_index(int32_t index) const override;
    // False when no device has that name.
    bool calibration_needed(const QString& device_name) const;
    // The device's answer to "position_mm" ("user_position_x_mm", "user_position_y_mm") rounded
    // to a whole number, halves to the even neighbour; 0 when no device has that name or it does
    // not answer.
    float traverse_position(const QString& device_name) const;
    float table_position_x(const QString& device_name) const;
    float table_position_y(const QString& device_name) const;
    void load_angle_dependent_reference(const QString& device_name, int32_t channel, float x, float y, float z);
    void store_angle_dependent_reference(const QString& device_name, int32_t channel, float x, float y, float z);
    // To the OPC client device named exactly so; nothing when there is none.
    void opc_send_integer(const QString& device_name, const QString& tag, int32_t value);
    void opc_send_boolean(const QString& device_name, const QString& tag, bool value);
    void all_import_the_same_correction_spectrum(const QString& file_name, int32_t format, int32_t option,
                                                 float tuning_factor);

    // ---- Per-device settings by device name and channel ----
    // Setters hand the value as text with up to 15 significant digits; getters answer 0 and the
    // others do nothing when no device has that name (letter case aside).
    void set_integration_time(const QString& name, int32_t channel, float value);
    float get_integration_time(const QString& name, int32_t channel) const;
    void set_averaging(const QString& name, int32_t channel, float value);
    int32_t get_averaging(const QString& name, int32_t channel) const;
    void set_tolerated_minimum_dark_average(const QString& name, int32_t channel, float value);
    float get_tolerated_minimum_dark_average(const QString& name, int32_t channel) const;
    void set_tolerated_maximum_dark_average(const QString& name, int32_t channel, float value);
    float get_tolerated_maximum_dark_average(const QString& name, int32_t channel) const;
    void set_tolerated_minimum_background_average(const QString& name, int32_t channel, float value);
    float get_tolerated_minimum_background_average(const QString& name, int32_t channel) const;
    void set_tolerated_maximum_background_average(const QString& name, int32_t channel, float value);
    float get_tolerated_maximum_background_average(const QString& name, int32_t channel) const;
    void set_check_range_minimum(const QString& name, int32_t channel, float value);
    float get_check_range_minimum(const QString& name, int32_t channel) const;
    void set_check_range_maximum(const QString& name, int32_t channel, float value);
    float get_check_range_maximum(const QString& name, int32_t channel) const;
    void set_overload_threshold(const QString& name, int32_t channel, float value);
    float get_overload_threshold(const QString& name, int32_t channel) const;
    void acquire_dark(const QString& name, int32_t channel);
    void acquire_background(const QString& name, int32_t channel);
    void acquire_sample(const QString& name, int32_t channel);
    int32_t dark_signal_check(const QString& name, int32_t channel);
    int32_t background_signal_check(const QString& name, int32_t channel);
    int32_t raw_signal_check(const QString& name, int32_t channel);
    void sample_logging_on(const QString& name, int32_t channel);
    void sample_logging_off(const QString& name, int32_t channel);
    // A variant holding the integer 0 when no device has that name.
    QVariant raw_data(const QString& name, int32_t channel);
    QVariant spectral_positions(const QString& name, int32_t channel);

protected:
    // The device list's window.
    Tv_generic_keldo_object* create_view() override;
    // A device goes as any item does, and only when its recorded spectrum, which goes with it, may
    // go too.
    bool item_may_go(int32_t index, const QString& action) override;
    // The spectrum that keeps a device says so itself.
    QString deletion_refused_text() const override { return QString(); }

private:
    // The first device whose lower-cased name is the lower-cased text.
    generic_spectrometer* device_lower_case(const QString& name) const;
    float rounded_position(const QString& device_name, const QString& request) const;
    using text_setter = void (generic_spectrometer::*)(const QString&, const QString&);
    using number_getter = float (generic_spectrometer::*)(const QString&);
    void set_by_channel(text_setter setter, const QString& name, int32_t channel, float value);
    float get_by_channel(number_getter getter, const QString& name, int32_t channel) const;
    // The operation of the device the name matches in lower case; nothing (none) without one.
    template <class... Parameters, class... Arguments>
    void tell(const QString& name, void (generic_spectrometer::*operation)(Parameters...), Arguments&&... arguments)
    {
        if (generic_spectrometer* asked = device_lower_case(name))
            (asked->*operation)(std::forward<Arguments>(arguments)...);
    }
    template <class Result, class... Parameters, class... Arguments>
    Result ask(const QString& name, Result (generic_spectrometer::*operation)(Parameters...), Result none,
               Arguments&&... arguments) const
    {
        generic_spectrometer* asked = device_lower_case(name);
        return asked ? (asked->*operation)(std::forward<Arguments>(arguments)...) : none;
    }
};

// Every engine window made from now on holds this list (install_device_list_maker), so that a
// coating-design window too reads the devices of a configuration.
void provide_spectrometer_list();
