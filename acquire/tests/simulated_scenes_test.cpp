// The simulated instruments the program finds with TOVRA_INSTRUMENTS=simulator, measured as a user
// does: dark, reference and sample through the engine's acquisition, or the measurement steps of the
// kinds that record all their channels at once. The reflectance that comes back is the simulated
// sample's, because each recording counts the scene it names. Real time: the
// simulators deliver their scans on the program's tick source.

#include "acquire/avantes_nir.h"
#include "acquire/avantes_spectrometer.h"
#include "acquire/avantes_spectrometer.h"
#include "acquire/avantes_usb2.h"
#include "acquire/device_kinds.h"
#include "acquire/eta_devices.h"
#include "acquire/eta_main_unit.h"
#include "acquire/jeti_devices.h"
#include "acquire/main_unit.h"
#include "acquire/omt_devices.h"
#include "acquire/tec5_devices.h"
#include "acquire/tests/acquire_fixture.h"
#include "foundation/error_messages.h"
#include "foundation/folders.h"
#include "foundation/message_board.h"
#include "platform/as161/as161_library.h"
#include "platform/avaspec/avaspec_library.h"
#include "platform/eta/spec32.h"
#include "platform/eta/specdrv.h"
#include "platform/jeti/jeti_library.h"
#include "platform/nir_instrument/nir_instrument.h"
#include "platform/omt/omt.h"
#include "platform/spectrometer_simulator/instrument_backend.h"
#include "platform/spectrometer_simulator/measured_scene.h"
#include "platform/tec5/tec5_library.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

class simulated_scenes_test : public testing::Test {
protected:
    void SetUp() override
    {
        backend_before_ = instrument_backend_choice();
        set_instrument_backend_choice(instrument_backend::simulator);
        choose_libraries_again();
        the_simulated_bench() = simulated_bench{};
        scripted_dialogs().clear();
        error_messages_clear();
        // The AS161 window hands its scans over in a file of the per-user folder the program makes at start.
        ASSERT_TRUE(create_startup_folders());
        create_message_board();
        reset_device_kind_table();
        provide_avantes_usb2_kind();
        provide_older_avantes_kinds();
        provide_tec5_kinds();
        provide_omt_kind();
        provide_eta_kinds();
    }
    void TearDown() override
    {
        reset_device_kind_table();
        the_simulated_bench() = simulated_bench{};
        set_instrument_backend_choice(backend_before_);
        choose_libraries_again();
        error_messages_clear();
    }
    // Every layer makes its library anew at its next use, from the backend chosen.
    static void choose_libraries_again()
    {
        install_avaspec_library(nullptr);
        install_as161_library(nullptr);
        install_tec5_library(nullptr);
        install_omt_library(nullptr);
        install_jeti_library(nullptr);
        install_spec32_library(nullptr);
        install_specdrv_library(nullptr);
        install_nir_instrument_maker(nullptr);
    }

    engine_stand_in engine;

private:
    instrument_backend backend_before_ = instrument_backend::none;
};

// A mirror whose reflectance falls from 95 % in the blue to 85 % in the near infrared.
double mirror(double wavelength_nm)
{
    return 0.95 - 0.1 * std::clamp((wavelength_nm - 300.0) / 2200.0, 0.0, 1.0);
}

// A simulated instrument kind and how the user measures dark, reference and sample with it.
struct instrument_kind {
    const char* kind;
    // The driver window of a recording that holds the sample's reflectance, made ready as the user
    // makes it; null when it is not.
    std::function<Tmain*(generic_spectrometer&, int32_t recording)> window;
    std::vector<int32_t> recordings = {1};
    // Dark, reference and sample as the user records them; the engine's when empty.
    std::function<void(generic_spectrometer&)> measure = nullptr;
    // Whether the reflectance is taken against the reference's in the correction spectrum, so that
    // a mirror serves as reference; a reflectance only against the white standard otherwise.
    bool corrected = true;
    // The reference signal that tells the lit points; the window's reference spectrum when empty.
    std::function<std::vector<float>(generic_spectrometer&)> reference_signal = nullptr;
};

Tmain* driver_of(generic_spectrometer& device, int32_t)
{
    auto* with_window = dynamic_cast<driver_window_device*>(&device);
    return with_window ? &with_window->driver() : nullptr;
}

Tmain* tec5_channel(generic_spectrometer& device, int32_t recording)
{
    return &dynamic_cast<tec5_multichannel&>(device).channel(recording);
}

// Sixteen scans averaged on every channel, by script, as the sphere's products of four signals want.
void average_16_scans(generic_spectrometer& device)
{
    for (int32_t k = 1; k <= device.no_spectra; ++k)
        device.object_command(device.name(), QStringLiteral("set averaging, %1, 16").arg(k));
}

void steps_1_to_4(generic_spectrometer& device)
{
    device.acquire_1();
    device.acquire_2();
    device.acquire_3();
    device.acquire_4();
}

const instrument_kind instrument_kinds[] = {
    {"Avantes USB2", [](generic_spectrometer& d, int32_t) -> Tmain* {
         return dynamic_cast<avantes_usb2&>(d).the_avantes_spectrometer.get();
     }},
    {"Avantes Vis", [](generic_spectrometer& d, int32_t) -> Tmain* {
         return dynamic_cast<avantes_vis&>(d).the_avantes_spectrometer.get();
     }},
    {"Avantes NIR",
     [](generic_spectrometer& d, int32_t) -> Tmain* {
         Tavantes_nir_main& window = *dynamic_cast<avantes_nir&>(d).the_avantes_spectrometer;
         return window.Initialize_spectrometer() ? &window : nullptr;
     }},
    {"tec5 USB (single)", [](generic_spectrometer& d, int32_t) -> Tmain* {
         return dynamic_cast<tec5_USB_single&>(d).the_tec5_spectrometer.get();
     }},
    {"omt USB (single)", driver_of},
    {"Jeti spectrometer", driver_of},
    {"Eta-Optik reflectance",
     [](generic_spectrometer& d, int32_t) -> Tmain* {
         Teta_main& window = *dynamic_cast<eta_spectrometer&>(d).the_eta_spectrometer;
         return window.Initialize_spectrometer() ? &window : nullptr;
     }},
    {"Eta 2005",
     [](generic_spectrometer& d, int32_t) -> Tmain* {
         Teta_main& window = *dynamic_cast<eta_spectrometer&>(d).the_eta_spectrometer;
         return window.Initialize_spectrometer() ? &window : nullptr;
     }},
    // Each channel's dark, reference and sample a recording of its own.
    {"tec5 USB (double)", tec5_channel, {1, 2}},
    // Steps 1 and 2 the darks, 2 and 3 the references, 4 the samples, one recording of all
    // channels each; channel 3 measures transmittance.
    {"tec5 USB (triple)", tec5_channel, {1, 2}, steps_1_to_4},
    // Channel 3's reflectance from the spectrum buffers of the four steps.
    {"tec5 (integrating sphere)", tec5_channel, {3},
     [](generic_spectrometer& d) {
         average_16_scans(d);
         steps_1_to_4(d);
         d.compute_integrating_sphere_reflectance();
     },
     false, [](generic_spectrometer& d) { return d.spectrum_buffer.at(5); }},
    // Channel 2's reflectance, the straylight subtracted.
    {"tec5 (integrating sphere, R)", tec5_channel, {2},
     [](generic_spectrometer& d) {
         average_16_scans(d);
         d.acquire_1();
         d.acquire_3();
         d.acquire_4();
         d.acquire_9();
         d.compute_integrating_sphere_reflectance_subtract_straylight();
     },
     false, [](generic_spectrometer& d) { return d.spectrum_buffer.at(5); }},
};

struct comparison {
    int32_t compared = 0;
    double mean_deviation = 0.0;
    double largest_deviation = 0.0;
};

// The measured reflectance against the bench's sample at every point where the reference gave a
// signal well above the noise (a quarter of its largest), as an operator would read it.
comparison compare_with_the_sample(const std::vector<float>& reference, const std::vector<float>& measured,
                                   float first, float last, int32_t points)
{
    comparison c;
    if (points < 2 || measured.size() != size_t(points) || reference.size() != size_t(points))
        return c;
    const float strongest = *std::max_element(reference.begin(), reference.end());
    for (int32_t i = 0; i < points; ++i) {
        if (reference[size_t(i)] < 0.25f * strongest)
            continue;
        const double wavelength = double(first) + (double(last) - double(first)) * i / (points - 1);
        const double deviation = std::fabs(double(measured[size_t(i)]) - the_simulated_bench().sample(wavelength));
        c.mean_deviation += deviation;
        c.largest_deviation = std::max(c.largest_deviation, deviation);
        ++c.compared;
    }
    if (c.compared > 0)
        c.mean_deviation /= c.compared;
    return c;
}

// What the user was told, less the multi-channel kinds' prompts to prepare each channel's dark and
// reference.
QStringList messages_beyond_prompts()
{
    QStringList told = scripted_dialogs().messages();
    told.removeIf([](const QString& message) { return message.startsWith(QStringLiteral("Prepare ")); });
    return told;
}

TEST_F(simulated_scenes_test, every_simulated_instrument_measures_the_simulated_samples_reflectance)
{
    provide_jeti_kind();  // the program binds the library, here the simulator, at its start
    for (const instrument_kind& row : instrument_kinds) {
        for (const bool with_mirror : {false, true}) {
            if (with_mirror && !row.corrected)
                continue;
            SCOPED_TRACE(std::string(row.kind) + (with_mirror ? " against a mirror" : " against the white standard"));
            engine.list.clear();
            the_simulated_bench() = simulated_bench{};
            engine.list.grid_row = 0;
            generic_spectrometer* device = engine.list.create_device(QLatin1String(row.kind));
            ASSERT_NE(device, nullptr);
            for (const int32_t recording : row.recordings) {
                Tmain* window = row.window(*device, recording);
                ASSERT_NE(window, nullptr);
                ASSERT_TRUE(window->spectrometer_ready) << scripted_dialogs().messages().join(u'|').toStdString();
                if (with_mirror) {
                    // The reference is a mirror whose reflectance the window's correction spectrum holds.
                    the_simulated_bench().reference = mirror;
                    Tgeneric_y_field& correction = *window->corr;
                    correction.set_range(200.0f, 2600.0f, 241, spec_unit_type::nanometer);
                    for (int32_t i = 0; i < correction.no_points; ++i)
                        correction.y_data[size_t(i)] = float(mirror(200.0 + 10.0 * i));
                }
            }
            scripted_dialogs().clear();
            if (row.measure) {
                row.measure(*device);
            } else {
                engine.acquire_dark_spectra();
                engine.acquire_reference_spectra();
                engine.acquire_spectra();
            }
            EXPECT_TRUE(messages_beyond_prompts().isEmpty()) << scripted_dialogs().messages().join(u'|').toStdString();

            for (const int32_t recording : row.recordings) {
                SCOPED_TRACE("recording " + std::to_string(recording));
                float first = 0.0f;
                float last = 0.0f;
                int32_t points = 0;
                spec_unit_type unit = spec_unit_type::none;
                std::vector<float> measured;
                device->export_spectrum(first, last, points, unit, measured, recording);
                EXPECT_EQ(unit, spec_unit_type::nanometer);
                const std::vector<float> reference = row.reference_signal ? row.reference_signal(*device)
                                                                          : row.window(*device, recording)->ref->y_data;
                const comparison c = compare_with_the_sample(reference, measured, first, last, points);
                EXPECT_GE(c.compared, points / 4) << "the reference lit too few points";
                EXPECT_LT(c.mean_deviation, 0.01) << "over " << c.compared << " points, at most " << c.largest_deviation;
            }
        }
    }
}

TEST_F(simulated_scenes_test, the_dark_reference_and_sample_recordings_count_their_own_scenes)
{
    engine.list.grid_row = 0;
    auto& device = dynamic_cast<avantes_usb2&>(*engine.list.create_device(QStringLiteral("Avantes USB2")));
    Tavantes_main_usb2& window = *device.the_avantes_spectrometer;
    ASSERT_TRUE(window.spectrometer_ready);
    the_simulated_bench().sample = [](double) { return 0.5; };
    engine.acquire_dark_spectra();
    engine.acquire_reference_spectra();
    engine.acquire_spectra();
    const size_t middle = window.raw->y_data.size() / 2;
    const float dark = window.dark->y_data[middle];
    const float reference = window.ref->y_data[middle];
    const float sample = window.raw->y_data[middle] - dark;
    // The dark: offset and dark current only; the reference well above it; the sample half of it.
    EXPECT_GT(dark, 0.0f);
    EXPECT_GT(reference, 20.0f * std::sqrt(dark));
    EXPECT_NEAR(sample / reference, 0.5f, 0.02f);
    EXPECT_EQ(current_measured_scene(), measured_scene::sample) << "no recording is running";
}

}  // namespace
