#include "acquire/avantes_usb2_vis_nir.h"
#include "acquire/avantes_vis_nir_dialog_unit.h"
#include "acquire/device_kinds.h"
#include "acquire/spectrometer_list.h"
#include "acquire/tests/acquire_fixture.h"
#include "acquire/tests/avaspec_fixture.h"
#include "foundation/object_generation.h"

#include <QApplication>
#include <QBuffer>
#include <QLineEdit>
#include <QTableWidget>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

class avantes_vis_nir_test : public as5216_test {
protected:
    void SetUp() override
    {
        as5216_test::SetUp();
        reset_device_kind_table();
        provide_avantes_usb2_vis_nir_kind();
        scripted_dialogs().clear();
    }
    void TearDown() override
    {
        reset_device_kind_table();
        as5216_test::TearDown();
    }
    avantes_usb2_vis_nir& make_device()
    {
        engine.list.grid_row = 0;
        generic_spectrometer* made = engine.list.create_device(QStringLiteral("Avantes USB2 Vis/NIR comb."));
        EXPECT_NE(made, nullptr);
        return dynamic_cast<avantes_usb2_vis_nir&>(*made);
    }
    void add_spectrometer(const QString& serial, int32_t pixels, double first_nm, double last_nm)
    {
        simulated_avaspec_device device = simulated_avaspec_device::make(avs_port_usb, serial, pixels, first_nm, last_nm);
        device.simulator.detector.gain = 0.0;
        device.simulator.detector.read_noise = 0.0;
        simulator->add_device(std::move(device));
    }
    // Point k of the output grid of the window.
    static double grid_x(const Tavantes_main_usb2_vis_nir& window, int32_t k)
    {
        return double(window.min) + (double(window.max) - double(window.min)) * k / (window.no_points - 1);
    }
    engine_stand_in engine;
};

TEST_F(avantes_vis_nir_test, without_a_spectrometer_the_window_stays_unready)
{
    avantes_usb2_vis_nir& device = make_device();
    EXPECT_FALSE(device.the_avantes_spectrometers->spectrometer_ready);
    EXPECT_TRUE(scripted_dialogs().messages().contains(
        QStringLiteral("Initialization of spectrometer failed! No spectrometer detected.")));
    scripted_dialogs().clear();
    device.acquire();
    ASSERT_EQ(scripted_dialogs().messages().size(), 1);
    EXPECT_TRUE(scripted_dialogs().messages()[0].endsWith(QStringLiteral(" not initialized!")));
}

TEST_F(avantes_vis_nir_test, the_lower_starting_spectrometer_gives_the_points_up_to_the_transition)
{
    // Listed first: the near infrared one, so the visible one sits in row 2.
    add_spectrometer(QStringLiteral("NIR0000001"), 64, 900.0, 1700.0);
    add_spectrometer(QStringLiteral("VIS0000002"), 128, 400.0, 1000.0);
    avantes_usb2_vis_nir& device = make_device();
    Tavantes_main_usb2_vis_nir& window = *device.the_avantes_spectrometers;
    ASSERT_TRUE(window.spectrometer_ready);
    window.time_out_check_ms = 10;
    window.time_out_check_repetitions = 500;
    // The grid reaches past the NIR end (1700 nm) and steps exactly onto the transition.
    window.threshold_wavelength = 850.0f;
    for (Tgeneric_y_field* field : {static_cast<Tgeneric_y_field*>(&window), window.raw.get()})
        field->set_range(450.0f, 1800.0f, 28, spec_unit_type::nanometer);
    window.typ = measurement_kind::dark;
    window.record_data();
    ASSERT_TRUE(window.data_ready);
    EXPECT_EQ(window.the_parameters->settings_grid->item(2, avaspec_column::integration_time)->text().trimmed(),
              QStringLiteral("20.00"));
    const Tavsmain_hv_5216_multi& parameters = *window.the_parameters;
    const std::vector<double>& vis_w = parameters.my_wavelengths[1];
    const std::vector<double>& vis_s = parameters.my_spectral_data[1];
    const std::vector<double>& nir_w = parameters.my_wavelengths[0];
    const std::vector<double>& nir_s = parameters.my_spectral_data[0];
    ASSERT_EQ(vis_w.size(), size_t(128));
    ASSERT_EQ(nir_w.size(), size_t(64));
    const auto linear = [](const std::vector<double>& w, const std::vector<double>& s, size_t j, double x) {
        return s[j - 1] + (s[j] - s[j - 1]) * (x - w[j - 1]) / (w[j] - w[j - 1]);
    };
    for (int32_t k = 0; k < window.no_points; ++k) {
        const double x = grid_x(window, k);
        double expected = 0.0;
        if (x <= 850.0) {
            const size_t j = size_t(std::lower_bound(vis_w.begin(), vis_w.end(), x) - vis_w.begin());
            expected = j == 0 ? vis_s[0] : linear(vis_w, vis_s, std::min(j, vis_w.size() - 1), x);
        } else {
            const size_t j = size_t(std::lower_bound(nir_w.begin(), nir_w.end(), x) - nir_w.begin());
            expected = j == 0 ? nir_s[0] : linear(nir_w, nir_s, std::min(j, nir_w.size() - 1), x);
        }
        EXPECT_NEAR(window.dark->y_data[size_t(k)], expected, 1e-3 * std::max(1.0, std::fabs(expected))) << "x " << x;
    }
    EXPECT_DOUBLE_EQ(grid_x(window, 8), 850.0) << "the grid steps onto the transition";

    // A background below 0.01 counts divides as 0.01.
    window.ref->set_range(450.0f, 1800.0f, 28, spec_unit_type::nanometer);
    std::fill(window.ref->y_data.begin(), window.ref->y_data.end(), 0.005f);
    window.typ = measurement_kind::transmittance;
    window.record_data();
    ASSERT_TRUE(window.data_ready);
    for (size_t k = 0; k < window.y_data.size(); ++k)
        EXPECT_NEAR(window.y_data[k], (window.raw->y_data[k] - window.dark->y_data[k]) / 0.01f,
                    1e-3f * std::max(1.0f, std::fabs(window.y_data[k])));
}

TEST_F(avantes_vis_nir_test, a_run_ending_at_the_last_check_is_no_answer)
{
    add_device(avs_port_usb, QStringLiteral("VIS0000001"), 64);
    add_device(avs_port_usb, QStringLiteral("NIR0000002"), 64);
    avantes_usb2_vis_nir& device = make_device();
    Tavantes_main_usb2_vis_nir& window = *device.the_avantes_spectrometers;
    ASSERT_TRUE(window.spectrometer_ready);
    window.time_out_check_ms = 2000;
    window.time_out_check_repetitions = 1;
    scripted_dialogs().clear();
    window.typ = measurement_kind::dark;
    window.record_data();
    EXPECT_FALSE(window.the_parameters->measurement_in_progress_flag) << "the run had ended meanwhile";
    EXPECT_FALSE(window.data_ready);
    EXPECT_FALSE(window.busy);
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{QStringLiteral("No response from spectrometer hardware!")});
}

TEST_F(avantes_vis_nir_test, the_dialog_tries_every_edit_and_cancel_changes_nothing)
{
    Tavantes_vis_nir_dialog dialog;
    dialog.my_wl_min = 400.0f;
    dialog.my_it_vis = 1.5f;
    dialog.my_transition_wl = 1050.0f;
    dialog.copy_original_values_to_dialog();
    EXPECT_EQ(dialog.wl_min->text(), QStringLiteral("   400.0"));
    EXPECT_EQ(dialog.it_vis->text(), QStringLiteral("   1.50"));
    EXPECT_EQ(dialog.wl_transition->text(), QStringLiteral(" 1050.00"));
    dialog.wl_max->setText(QStringLiteral("abc"));
    dialog.scans->setText(QStringLiteral("1.5"));
    dialog.done(QDialog::Accepted);
    scripted_dialogs().clear();
    EXPECT_FALSE(dialog.user_values_are_ok());
    EXPECT_EQ(scripted_dialogs().messages(),
              (QStringList{QStringLiteral("Warning: abc could not be converted to a number."),
                           QStringLiteral("Warning: 1.5 could not be converted to a number.")}));

    avantes_usb2_vis_nir& device = make_device();
    Tavantes_main_usb2_vis_nir& window = *device.the_avantes_spectrometers;
    const float threshold = window.threshold_wavelength;
    const int32_t points = window.no_points;
    QTimer::singleShot(0, [] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* shown = qobject_cast<Tavantes_vis_nir_dialog*>(top); shown && shown->isVisible()) {
                shown->wl_transition->setText(QStringLiteral("700"));
                shown->np->setText(QStringLiteral("7"));
                shown->reject();
            }
    });
    window.edit_parameters();
    EXPECT_EQ(window.threshold_wavelength, threshold);
    EXPECT_EQ(window.no_points, points);
}

TEST_F(avantes_vis_nir_test, the_settings_follow_the_window_stream)
{
    avantes_usb2_vis_nir& device = make_device();
    Tavantes_main_usb2_vis_nir& window = *device.the_avantes_spectrometers;
    window.threshold_wavelength = 975.5f;
    window.it_vis = 3.25f;
    window.avg_vis = 4;
    window.it_nir = 40.0f;
    window.avg_nir = 2;
    window.scans = 3;
    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    device.store_config(stream);
    stream.seek(0);
    avantes_usb2_vis_nir& copy = make_device();
    file_object_version = current_program_object_version;
    copy.load_config(stream);
    const Tavantes_main_usb2_vis_nir& loaded = *copy.the_avantes_spectrometers;
    EXPECT_EQ(stream.pos(), stream.size());
    EXPECT_FLOAT_EQ(loaded.threshold_wavelength, 975.5f);
    EXPECT_FLOAT_EQ(loaded.it_vis, 3.25f);
    EXPECT_EQ(loaded.avg_vis, 4);
    EXPECT_FLOAT_EQ(loaded.it_nir, 40.0f);
    EXPECT_EQ(loaded.avg_nir, 2);
    EXPECT_EQ(loaded.scans, 3);
    EXPECT_EQ(loaded.the_parameters->edtNrOfScans->text(), QStringLiteral("3"));
    EXPECT_EQ(loaded.the_parameters->settings_grid->item(1, avaspec_column::averages)->text(), QStringLiteral("   4"));
}

}  // namespace
