// The simulated instruments the program finds with TOVRA_INSTRUMENTS=simulator, measured as a user
// does: dark, reference and sample through the engine's acquisition. The reflectance that comes back
// is the simulated sample's, because each recording counts the scene it names. Real time: the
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

// A simulated instrument kind and the window it measures with, made ready as the user makes it.
struct instrument_kind {
    const char* kind;
    std::function<Tmain*(generic_spectrometer&)> ready_window;
};

Tmain* driver_of(generic_spectrometer& device)
{
    auto* with_window = dynamic_cast<driver_window_device*>(&device);
    return with_window ? &with_window->driver() : nullptr;
}

const instrument_kind instrument_kinds[] = {
    {"Avantes USB2", [](generic_spectrometer& d) -> Tmain* {
         return dynamic_cast<avantes_usb2&>(d).the_avantes_spectrometer.get();
     }},
    {"Avantes Vis", [](generic_spectrometer& d) -> Tmain* {
         return dynamic_cast<avantes_vis&>(d).the_avantes_spectrometer.get();
     }},
    {"Avantes NIR",
     [](generic_spectrometer& d) -> Tmain* {
         Tavantes_nir_main& window = *dynamic_cast<avantes_nir&>(d).the_avantes_spectrometer;
         return window.Initialize_spectrometer() ? &window : nullptr;
     }},
    {"tec5 USB (single)", [](generic_spectrometer& d) -> Tmain* {
         return dynamic_cast<tec5_USB_single&>(d).the_tec5_spectrometer.get();
     }},
    {"omt USB (single)", driver_of},
    {"Jeti spectrometer", driver_of},
    {"Eta-Optik reflectance",
     [](generic_spectrometer& d) -> Tmain* {
         Teta_main& window = *dynamic_cast<eta_spectrometer&>(d).the_eta_spectrometer;
         return window.Initialize_spectrometer() ? &window : nullptr;
     }},
    {"Eta 2005",
     [](generic_spectrometer& d) -> Tmain* {
         Teta_main& window = *dynamic_cast<eta_spectrometer&>(d).the_eta_spectrometer;
         return window.Initialize_spectrometer() ? &window : nullptr;
     }},
};

// A mirror whose reflectance falls from 95 % in the blue to 85 % in the near infrared.
double mirror(double wavelength_nm)
{
    return 0.95 - 0.1 * std::clamp((wavelength_nm - 300.0) / 2200.0, 0.0, 1.0);
}

struct comparison {
    int32_t compared = 0;
    double mean_deviation = 0.0;
    double largest_deviation = 0.0;
};

// The measured reflectance against the bench's sample at every point where the reference gave a
// signal well above the noise (a quarter of its largest), as an operator would read it.
comparison compare_with_the_sample(const Tmain& window, const std::vector<float>& measured, float first,
                                   float last, int32_t points)
{
    comparison c;
    const std::vector<float>& reference = window.ref->y_data;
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

TEST_F(simulated_scenes_test, every_simulated_instrument_measures_the_simulated_samples_reflectance)
{
    provide_jeti_kind();  // the program binds the library, here the simulator, at its start
    for (const instrument_kind& row : instrument_kinds) {
        for (const bool with_mirror : {false, true}) {
            SCOPED_TRACE(std::string(row.kind) + (with_mirror ? " against a mirror" : " against the white standard"));
            engine.list.clear();
            the_simulated_bench() = simulated_bench{};
            engine.list.grid_row = 0;
            generic_spectrometer* device = engine.list.create_device(QLatin1String(row.kind));
            ASSERT_NE(device, nullptr);
            Tmain* window = row.ready_window(*device);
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
            scripted_dialogs().clear();
            engine.acquire_dark_spectra();
            engine.acquire_reference_spectra();
            engine.acquire_spectra();
            EXPECT_TRUE(scripted_dialogs().messages().isEmpty()) << scripted_dialogs().messages().join(u'|').toStdString();

            float first = 0.0f;
            float last = 0.0f;
            int32_t points = 0;
            spec_unit_type unit = spec_unit_type::none;
            std::vector<float> measured;
            device->export_spectrum(first, last, points, unit, measured, 1);
            EXPECT_EQ(unit, spec_unit_type::nanometer);
            const comparison c = compare_with_the_sample(*window, measured, first, last, points);
            EXPECT_GE(c.compared, points / 4) << "the reference lit too few points";
            EXPECT_LT(c.mean_deviation, 0.01) << "over " << c.compared << " points, at most " << c.largest_deviation;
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
