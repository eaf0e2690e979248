// The virtual array spectrometer, the device that measures a spectrum's simulation, and the double
// spectrometer as devices of the list.
#include "acquire/tests/acquire_fixture.h"

#include "acquire/double_spectrometer.h"
#include "acquire/virtual_devices.h"
#include "acquire/virtual_r_t.h"
#include "foundation/object_generation.h"
#include "foundation/spectral_unit.h"
#include "spectra/spectrum_simulation.h"

#include <QBuffer>
#include <QLineEdit>
#include <QToolButton>

#include <numeric>

namespace {

float mean_of(const std::vector<float>& values)
{
    return values.empty() ? 0.0f
                          : float(std::accumulate(values.begin(), values.end(), 0.0) / double(values.size()));
}

class virtual_devices_test : public acquire_test {
protected:
    virtual_devices_test()
    {
        scripted_dialogs().clear();
        seed_random_gauss(11);
    }

    static Tvirtual_r_t& window_of(virtual_array_spectrometer& device) { return *device.the_virtual_spectrometer; }

    static void fill_sample(virtual_array_spectrometer& device, float value)
    {
        std::vector<float>& sample = window_of(device).sample_spectrum->y_data;
        std::fill(sample.begin(), sample.end(), value);
    }

    static std::vector<float> recording_1(generic_spectrometer& device, float& first, float& last)
    {
        int32_t points = 0;
        spec_unit_type unit = spec_unit_type::none;
        std::vector<float> data;
        device.export_spectrum(first, last, points, unit, data, 1);
        EXPECT_EQ(size_t(points), data.size());
        return data;
    }

    static float answer(generic_spectrometer& device, const QString& request)
    {
        float number = -1.0f;
        EXPECT_TRUE(device.evaluate_request(request, number)) << request.toStdString();
        return number;
    }
};

TEST_F(virtual_devices_test, the_list_makes_the_three_kinds_ready_named_after_their_kind)
{
    struct expected {
        const char* kind;
        float required;
    };
    for (const expected& e : {expected{"Virtual array spectrometer", 1.0f}, expected{"Get simulated spectrum", 4.87f},
                              expected{"Double spectrometer", 1.0f}}) {
        const QString kind = QString::fromLatin1(e.kind);
        list.grid_row = 0;
        generic_spectrometer* made = list.create_device(kind);
        ASSERT_NE(made, nullptr) << e.kind;
        auto& device = dynamic_cast<window_device&>(*made);
        EXPECT_EQ(device.type_spec.text(), kind);
        EXPECT_EQ(device.name(), kind);
        EXPECT_EQ(device.required_object_generation, e.required);
        EXPECT_EQ(device.no_spectra, 1);
        EXPECT_EQ(device.name_of_spectrum(1), QStringLiteral("Reflectance"));
        EXPECT_EQ(device.name_of_spectrum(2), QString());
        EXPECT_TRUE(dynamic_cast<Tmain&>(device.window()).spectrometer_ready);
        EXPECT_EQ(device.window().windowTitle(), kind);
        EXPECT_EQ(device.get_subobject(), &device.window());
        // Renaming in the grid's name column renames the window too.
        EXPECT_TRUE(device.accept_value(1, QStringLiteral("Renamed")));
        EXPECT_EQ(device.window().windowTitle(), QStringLiteral("Renamed"));
        EXPECT_FALSE(device.accept_value(2, QStringLiteral("Other")));
    }
    // The double's window knows the list before the device entered it.
    EXPECT_EQ(dynamic_cast<two_spectrometer_array&>(*list.device(2)).tandem->the_spectrometer_list, &list);
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());
}

TEST_F(virtual_devices_test, a_virtual_array_spectrometer_measures_its_sample_through_the_device_operations)
{
    auto& device = add<virtual_array_spectrometer>(QStringLiteral("Virtual array spectrometer"), QStringLiteral("V"));
    fill_sample(device, 0.5f);
    device.dark_spectrum();
    device.reference_spectrum();
    device.acquire();
    float first = 0;
    float last = 0;
    const std::vector<float> values = recording_1(device, first, last);
    EXPECT_EQ(first, window_of(device).min);
    EXPECT_EQ(last, window_of(device).max);
    ASSERT_FALSE(values.empty());
    for (float value : values)
        EXPECT_NEAR(value, 0.5f, 0.05f);
    EXPECT_NEAR(device.get_value(window_of(device).wavenumber_from_point(3)), values[3], 1e-6f);
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());

    // A wrong dark formula: the message, nothing measured.
    window_of(device).dark_formula = QStringLiteral("C1*(");
    device.dark_spectrum();
    device.acquire();
    EXPECT_EQ(scripted_dialogs().messages(), (QStringList{QStringLiteral("Dark spectrum formula incorrect: \n\rC1*("),
                                                          QStringLiteral("Dark spectrum formula incorrect: \n\rC1*(")}));
    EXPECT_EQ(recording_1(device, first, last), values);
}

TEST_F(virtual_devices_test, requests_of_the_virtual_array_spectrometer_try_the_longer_words_first)
{
    auto& device = add<virtual_array_spectrometer>(QStringLiteral("Virtual array spectrometer"), QStringLiteral("V"));
    Tvirtual_r_t& window = window_of(device);
    window.dark->y_data = {1, 2, 3};
    window.ref->y_data = {10, 30};
    window.raw->y_data = {4, 8, 6};
    EXPECT_EQ(answer(device, QStringLiteral("Count average dark signal")), 2.0f);
    EXPECT_EQ(answer(device, QStringLiteral("count average background")), 20.0f);
    EXPECT_EQ(answer(device, QStringLiteral("count average of the dark")), 6.0f);
    EXPECT_EQ(answer(device, QStringLiteral("count maximum")), 8.0f);
    EXPECT_EQ(answer(device, QStringLiteral("count minimum")), 4.0f);
    EXPECT_EQ(answer(device, QStringLiteral("spectrum accumulation counter")), 0.0f);
    EXPECT_EQ(answer(device, QStringLiteral("seconds to next calibration")), 0.0f);
    float untouched = -7.0f;
    for (const char* declined : {"calibration needed", "milliseconds for data acquisition",
                                 "minutes since last calibration", " count average"})
        EXPECT_FALSE(device.evaluate_request(QString::fromLatin1(declined), untouched)) << declined;
    EXPECT_EQ(untouched, -7.0f);
}

TEST_F(virtual_devices_test, accumulation_averages_in_the_windows_store)
{
    auto& device = add<virtual_array_spectrometer>(QStringLiteral("Virtual array spectrometer"), QStringLiteral("V"));
    Tvirtual_r_t& window = window_of(device);
    window.dark->y_data = {1, 2};
    device.accumulate_dark_spectrum();
    window.dark->y_data = {3, 6};
    device.accumulate_dark_spectrum();
    EXPECT_EQ(device.spectrum_accumulation_count(), 2);
    EXPECT_TRUE(device.object_command(QStringLiteral("V"), QStringLiteral("finalize dark spectrum accumulation")));
    EXPECT_EQ(window.dark->y_data, (std::vector<float>{2, 4}));

    // A store of another length starts again from zeros.
    device.reset_spectrum_accumulation();
    EXPECT_EQ(device.spectrum_accumulation_count(), 0);
    window.ref->y_data = {8, 8, 8};
    device.accumulate_background_spectrum();
    device.finalize_background_spectrum_accumulation();
    EXPECT_EQ(window.ref->y_data, (std::vector<float>{8, 8, 8}));
    window.y_data.assign(window.y_data.size(), 0.25f);
    device.reset_spectrum_accumulation();
    device.accumulate_sample_spectrum();
    window.y_data.assign(window.y_data.size(), 0.75f);
    device.accumulate_sample_spectrum();
    device.finalize_sample_spectrum_accumulation();
    EXPECT_EQ(window.accumulated_spectral_data.size(), window.y_data.size());
    EXPECT_EQ(window.y_data.front(), 0.5f);
    EXPECT_EQ(window.y_data.back(), 0.5f);
}

TEST_F(virtual_devices_test, a_spectrum_hands_its_simulation_to_get_simulated_spectrum)
{
    auto& device = add<get_simulated_spectrum>(QStringLiteral("Get simulated spectrum"), QStringLiteral("Sim"));
    Tvirtual_r_t& window = window_of(device);
    for (float* sigma : {&window.dark_parameter_sigma, &window.light_source_parameter_sigma,
                         &window.detector_parameter_sigma, &window.alignment_parameter_sigma})
        *sigma = 0;
    device.dark_spectrum();
    device.reference_spectrum();

    // The engine spectrum's path: its simulation becomes the sample, the device measures it, the
    // spectrum takes recording 1 as its measurement.
    TSpectrum_simulation spectrum;
    spectrum.set_range(500, 700, 21, spec_unit_type::nanometer);
    spectrum.y_data.assign(21, 0.4f);
    spectrum.my_spectrometer = &device;
    spectrum.spectrometer_spectrum_index = 1;
    ASSERT_TRUE(device.returns_given_spectrum());
    spectrum.get_acquired_spectrum();

    const Tgeneric_y_field& sample = *window.sample_spectrum;
    EXPECT_EQ(sample.no_points, 21);
    EXPECT_EQ(sample.min, 500.0f);
    EXPECT_EQ(sample.max, 700.0f);
    EXPECT_EQ(sample.spectral_unit, spec_unit_type::nanometer);
    EXPECT_EQ(sample.y_data, std::vector<float>(21, 0.4f));
    EXPECT_EQ(spectrum.experiment->no_points, window.no_points);
    ASSERT_FALSE(spectrum.experiment->y_data.empty());
    EXPECT_NEAR(mean_of(spectrum.experiment->y_data), 0.4f, 1e-4f);
    EXPECT_FALSE(add<virtual_array_spectrometer>(QStringLiteral("Virtual array spectrometer"), QStringLiteral("V"))
                     .returns_given_spectrum());
}

TEST_F(virtual_devices_test, get_simulated_spectrum_saved_below_its_generation_warns_and_is_written)
{
    auto& device = add<get_simulated_spectrum>(QStringLiteral("Get simulated spectrum"), QStringLiteral("Sim"));
    window_of(device).dark_formula = QStringLiteral("C1+1");
    const QByteArray old_stream = stored(device, 4.80f);
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{QStringLiteral("Sim\n\rSpectrometer object reports error!!\n\rObject generation of file is "
                                         "too low to save the object.\n\rRequired object generation: 4.8700")});
    get_simulated_spectrum copy;
    window_of(copy).spectrometer_ready = false;
    load(copy, old_stream, 4.80f);
    EXPECT_EQ(copy.name(), QStringLiteral("Sim"));
    EXPECT_EQ(window_of(copy).dark_formula, QStringLiteral("C1+1"));
    EXPECT_TRUE(window_of(copy).spectrometer_ready);
}

TEST_F(virtual_devices_test, the_double_spectrometer_passes_dark_and_reference_to_its_assigned_devices)
{
    recording_device& lower = add_recorder(QStringLiteral("Vis"));
    recording_device& upper = add_recorder(QStringLiteral("NIR"));
    auto& device = add<two_spectrometer_array>(QStringLiteral("Double spectrometer"), QStringLiteral("Both"));
    device.tandem->set_s_low(&lower);
    device.dark_spectrum();
    EXPECT_EQ(lower.calls, QStringList{QStringLiteral("dark")});
    EXPECT_TRUE(upper.calls.isEmpty());

    device.tandem->set_s_high(&upper);
    device.reference_spectrum();
    EXPECT_EQ(lower.calls, (QStringList{QStringLiteral("dark"), QStringLiteral("reference")}));
    EXPECT_EQ(upper.calls, QStringList{QStringLiteral("reference")});
    for (float x : {400.0f, 12500.0f, 25000.0f})
        EXPECT_EQ(device.get_value(x), 0.0f);

    // Acquiring joins the devices' last spectra without making them measure; the join is
    // recording 1 over the window's range.
    device.tandem->set_range(400, 1000, 7, spec_unit_type::nanometer);
    device.tandem->take_window_range_as_device_range();
    device.tandem->y_data.assign(7, -1.0f);
    device.acquire();
    EXPECT_EQ(upper.calls, QStringList{QStringLiteral("reference")});
    float first = 0;
    float last = 0;
    EXPECT_EQ(recording_1(device, first, last), std::vector<float>(7, 0.0f));
    EXPECT_EQ(first, 400.0f);
    EXPECT_EQ(last, 1000.0f);
}

TEST_F(virtual_devices_test, a_double_spectrometer_comes_back_from_the_list_stream_with_its_devices)
{
    add_recorder(QStringLiteral("Vis"));
    add_recorder(QStringLiteral("NIR"));
    auto& device = add<two_spectrometer_array>(QStringLiteral("Double spectrometer"), QStringLiteral("Both"));
    device.tandem->set_s_low(list.device(1));
    device.tandem->transition_edit->setText(QStringLiteral("650"));
    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    list.store_config(stream);
    stream.seek(0);
    list.load_config(stream);
    ASSERT_EQ(list.count(), 3);
    auto& copy = dynamic_cast<two_spectrometer_array&>(*list.device(2));
    EXPECT_EQ(copy.tandem->the_spectrometer_list, &list);
    EXPECT_EQ(copy.tandem->s_low, list.device(1));
    EXPECT_EQ(copy.tandem->s_high, nullptr);
    EXPECT_EQ(copy.tandem->transition, 650.0f);
    EXPECT_TRUE(copy.tandem->spectrometer_ready);
    EXPECT_EQ(copy.tandem->spectrometer_2_button->text(), QStringLiteral("Spectrometer 2"));
}

}  // namespace
