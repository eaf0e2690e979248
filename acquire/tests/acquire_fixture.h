/*
 * Lets a test drive spectrometer devices without hardware and compare, as plain strings, what they
 * were asked to do. acquire_test registers recording_device as a device kind, add() has the list
 * create devices of a kind, and the test then calls the engine or the list. Device operations land
 * in each recorder's calls and the engine's own steps in engine.log, so neither list shows the
 * order between the two. The engine pointer, the kind table and the object versions are global, so
 * one fixture must be gone before the next is built.
 */
#pragma once

// What the tests of the devices share: a device kind that records what it is asked ("Test
// device"), an engine main window stand-in that drives the devices in the engine's order, and a
// fixture with a device list owned by that window.

#include "acquire/device_kinds.h"
#include "acquire/device_roles.h"
#include "acquire/engine_main_window.h"
#include "acquire/generic_spectrometer.h"
#include "acquire/spectrometer_list.h"
#include "foundation/object_generation.h"
#include "foundation/user_dialogs.h"
#include "objects/nv_generic_keldo_object.h"
#include "objects/tests/field_test_support.h"
#include "test_support/scripted_user_dialogs.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

using field_test_support::load;
using field_test_support::stored;

// Serves as the key for list.create_device and as the recorder's first name, which add() then
// replaces.
inline const QString test_kind = QStringLiteral("Test device");

// Records every operation the engine, the list and the scripts reach, in order.
class recording_device : public generic_spectrometer, public trigger_device, public opc_client_device {
public:
    recording_device()
    {
        type_spec.assign(test_kind);
        set_new_name(test_kind);
        no_spectra = 3;
    }

    // Each entry is the operation's word, followed by its arguments where it has some, as in
    // "buffer 2". The failure counters below count entries in this list, so clearing it also
    // restarts their numbering.
    QStringList calls;
    // The answer to "position_mm", "user_position_x_mm" and "user_position_y_mm"; none while unset.
    std::optional<float> position;

    // The acquisition, counted from 1, that delivers no spectrum; 0 for none.
    int32_t failing_acquisition = 0;

    bool acquire() override
    {
        // Logged before the check, so the count includes the running call: with
        // failing_acquisition = 2 the first call finds 1 and succeeds, the second finds 2 and
        // fails. The count is at least 1 here, which is why 0 never fails.
        calls << QStringLiteral("acquire");
        if (calls.count(QStringLiteral("acquire")) != failing_acquisition)
            return true;
        show_message(QStringLiteral("No response from the test device."));
        return false;
    }
    void dark_spectrum() override { calls << QStringLiteral("dark"); }
    void reference_spectrum() override { calls << QStringLiteral("reference"); }
    // The save, counted from 1, that fails with a message; 0 for none.
    int32_t failing_save = 0;
    void save_spectrum() override
    {
        // Counted like acquire, and logged even when the save fails. There is no return value, so
        // the message is the only sign of the failure.
        calls << QStringLiteral("save");
        if (calls.count(QStringLiteral("save")) == failing_save)
            show_message(QStringLiteral("The test device's spectrum could not be written."));
    }
    void edit() override { calls << QStringLiteral("edit"); }
    void acquire_spectrum_buffer(int32_t n) override { calls << QStringLiteral("buffer %1").arg(n); }
    void set_spectrum_buffer_to_zero(int32_t n) override { calls << QStringLiteral("zero %1").arg(n); }
    void compute_integrating_sphere_reflectance() override { calls << QStringLiteral("sphere R"); }
    void compute_integrating_sphere_reflectance_subtract_straylight() override
    {
        calls << QStringLiteral("sphere R straylight");
    }
    void compute_5_9_6_9() override { calls << QStringLiteral("5-9/6-9"); }
    void finalize_sample_spectrum_accumulation() override { calls << QStringLiteral("finalize sample"); }
    void import_dark_spectrum(const QString& file, int32_t format, int32_t option, float factor) override
    {
        // Widening to double lets QString format the factor with its default of six significant
        // digits, so 0.1f still reads "0.1" in the log.
        calls << QStringLiteral("import dark %1 %2 %3 %4").arg(file).arg(format).arg(option).arg(double(factor));
    }
    void import_correction_spectrum(const QString& file, int32_t format, int32_t option, float factor) override
    {
        calls << QStringLiteral("import correction %1 %2 %3 %4").arg(file).arg(format).arg(option).arg(double(factor));
    }
    void export_background_spectrum(const QString& file, int32_t format) override
    {
        calls << QStringLiteral("export background %1 %2").arg(file).arg(format);
    }
    void store_position_dependent_reference(int32_t channel, float x, float y, float z) override
    {
        calls << QStringLiteral("store reference %1 %2 %3 %4").arg(channel).arg(double(x)).arg(double(y)).arg(double(z));
    }
    void load_position_dependent_reference(int32_t channel, float x, float y, float z) override
    {
        calls << QStringLiteral("load reference %1 %2 %3 %4").arg(channel).arg(double(x)).arg(double(y)).arg(double(z));
    }
    QString status() override { return QStringLiteral("ready ") + name(); }
    bool evaluate_request(const QString& request, float& number) override
    {
        // Matches the suffix, not the three names, so any request ending in "_mm" is logged and
        // answered from position. While position is unset the answer is false and number stays
        // untouched. Other requests go to the base class and leave no entry in calls.
        if (request.endsWith(QStringLiteral("_mm"))) {
            calls << request;
            if (position)
                number = *position;
            return position.has_value();
        }
        return generic_spectrometer::evaluate_request(request, number);
    }
    void trigger() override { calls << QStringLiteral("trigger"); }
    void send_integer(const QString& tag, int32_t value) override
    {
        calls << QStringLiteral("opc %1 %2").arg(tag).arg(value);
    }
    void send_boolean(const QString& tag, bool value) override
    {
        // The value is spelled out, so a boolean sent to a tag cannot be mistaken for the integer
        // 0 or 1 in calls.
        calls << QStringLiteral("opc %1 %2").arg(tag, value ? QStringLiteral("true") : QStringLiteral("false"));
    }
};

// The engine main window: an object that owns the device list and refuses deletions that its
// spectra refuse; acquisitions follow the engine's order.
class engine_stand_in : public engine_main_window {
public:
    class window : public nv_generic_keldo_object {
    public:
        window() : nv_generic_keldo_object(QStringLiteral("Engine")) {}
        // Left empty it allows every deletion. delete_ok tests for that first, because calling an
        // empty std::function throws.
        std::function<bool(generic_keldo_object*)> spectra_allow;
        bool delete_ok(generic_keldo_object* the_object) override
        {
            return !spectra_allow || spectra_allow(the_object);
        }
    };

    // A spectrum's assignment: device and recording, and the data it fetched.
    struct assignment {
        // Not owned: acquire_spectra follows this pointer, so the device has to stay in the list
        // as long as the assignment is in spectra.
        generic_spectrometer* device;
        int32_t recording;
        std::vector<float> data;
    };

    engine_stand_in() : list(QStringLiteral("Spectrometer list"))
    {
        list.owner = &main_window;
        the_engine_main_window = this;
    }
    ~engine_stand_in() override { the_engine_main_window = nullptr; }
    // A copy would leave list.owner and the global pointer aimed at the original object.
    engine_stand_in(const engine_stand_in&) = delete;
    engine_stand_in& operator=(const engine_stand_in&) = delete;

    // Declared before list, so it is destroyed after it and the list's owner outlives the list.
    window main_window;
    nv_spectrometer_list list;
    std::vector<assignment> spectra;
    // While true, acquisitions, dark and reference spectra are skipped without a log entry.
    bool global_fit_running = false;
    bool save_acquired_spectra = false;
    QStringList log;
    // The engine's value of a name; 0 while unset, as for a name the engine cannot resolve.
    std::function<long double(const QString&)> values;

    generic_keldo_object& window_object() override { return main_window; }
    nv_spectrometer_list& the_spectrometers() override { return list; }
    long double value_from_name(const QString& text) override { return values ? values(text) : 0.0L; }
    void execute_script_by_name(const QString& name) override { log << QStringLiteral("script ") + name; }
    void update_data() override { log << QStringLiteral("update data"); }
    void update_plot() override { log << QStringLiteral("update plot"); }
    void opc_send_integer(const QString& device_name, const QString& tag, int32_t value) override
    {
        list.opc_send_integer(device_name, tag, value);
    }
    void opc_send_boolean(const QString& device_name, const QString& tag, bool value) override
    {
        list.opc_send_boolean(device_name, tag, value);
    }

    void acquire_spectra() override
    {
        // Leaves before the updates too, so a blocked acquisition adds nothing to the log.
        if (global_fit_running)
            return;
        // All devices acquire before the first spectrum is fetched, so no assignment reads data
        // from before this step. The result of acquire is not looked at: after a failure the other
        // devices and the fetches still follow.
        for_each_device([](generic_spectrometer& d) {
            if (d.acquire_at_automation_steps)
                d.acquire();
        });
        for (assignment& spectrum : spectra) {
            // Required by export_spectrum but not kept; the test sees the data and the log line,
            // for example "fetched 2 of A".
            float first = 0.0f;
            float last = 0.0f;
            int32_t points = 0;
            spec_unit_type unit = spec_unit_type::none;
            spectrum.device->export_spectrum(first, last, points, unit, spectrum.data, spectrum.recording);
            log << QStringLiteral("fetched %1 of %2").arg(spectrum.recording).arg(spectrum.device->name());
        }
        // Saving follows the fetches and takes the same devices as the acquisition, those with
        // acquire_at_automation_steps set.
        if (save_acquired_spectra)
            for_each_device([](generic_spectrometer& d) {
                if (d.acquire_at_automation_steps)
                    d.save_spectrum();
            });
        update_data();
        update_plot();
    }
    void acquire_dark_spectra() override
    {
        // Unlike acquire_spectra, this asks every device in the list, whatever its
        // acquire_at_automation_steps says. Reference spectra work the same way.
        if (!global_fit_running)
            for_each_device([](generic_spectrometer& d) { d.dark_spectrum(); });
    }
    void acquire_reference_spectra() override
    {
        if (!global_fit_running)
            for_each_device([](generic_spectrometer& d) { d.reference_spectrum(); });
    }
    void process_automation_step() override
    {
        // Triggers come after the acquisition, and they also fire when a running global fit made
        // acquire_spectra return at once.
        acquire_spectra();
        list.execute_triggers();
    }

private:
    void for_each_device(const std::function<void(generic_spectrometer&)>& action)
    {
        for (int32_t i = 0; i < list.count(); ++i)
            action(*list.device(i));
    }
};

// The device kind table holds the recording device alone.
inline void register_recording_device_kind()
{
    reset_device_kind_table();
    device_kind_row row;
    row.kind_names = {test_kind};
    row.class_name = QStringLiteral("recording_device");
    // Each call makes a new recorder, so devices of this kind share no calls or failure settings.
    row.make = [] { return std::make_unique<recording_device>(); };
    device_kind_table().push_back(row);
}

class acquire_test : public testing::Test {
protected:
    acquire_test()
    {
        // The engine member already exists when this body runs, but its list asks for the kind
        // only once a test calls add().
        register_recording_device_kind();
        // Whichever test ran before, devices store and read in the program's own generation.
        program_object_version = current_program_object_version;
        file_object_version = current_program_object_version;
    }
    ~acquire_test() override
    {
        // Runs while the engine and its devices still exist, as members are destroyed after this
        // body. The versions are put back because a test may have changed them to read or write
        // another generation.
        reset_device_kind_table();
        program_object_version = current_program_object_version;
        file_object_version = current_program_object_version;
    }

    // Must stay above list, which is a reference into it.
    engine_stand_in engine;
    nv_spectrometer_list& list = engine.list;

    // Appends a device of the kind, named so.
    template <class Device = generic_spectrometer>
    Device& add(const QString& kind, const QString& name)
    {
        list.grid_row = 0;
        generic_spectrometer* made = list.create_device(kind);
        EXPECT_NE(made, nullptr) << kind.toStdString();
        made->set_new_name(name);
        // A cast to a reference throws std::bad_cast when the kind made a device of another class,
        // so a wrong pairing fails the test here and not later.
        return dynamic_cast<Device&>(*made);
    }
    recording_device& add_recorder(const QString& name) { return add<recording_device>(test_kind, name); }

    QStringList names() const
    {
        QStringList all;
        for (int32_t i = 0; i < list.count(); ++i)
            all << list.device(i)->name();
        return all;
    }
};
