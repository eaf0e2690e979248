// The older Eta-Optik driver window and its two device kinds on our simulated spec32 device:
// initialization by detector, the grid table, averaged reads with failures, the scattering share,
// single wavelengths, the settings dialog, the stream and the raw-data export.

#include "acquire/eta_2005_unit.h"
#include "acquire/eta_devices.h"
#include "acquire/eta_parameter_dialog.h"
#include "acquire/tests/acquire_fixture.h"

#include "foundation/modal_dialog.h"
#include "platform/eta/spec32_simulator.h"
#include "platform/eta/specdrv_simulator.h"
#include "views/report_w.h"

#include <QComboBox>
#include <QLineEdit>

#include <numeric>

namespace {

class eta_test : public acquire_test {
protected:
    eta_test()
    {
        scripted_dialogs().clear();
        provide_eta_kinds();
        auto made = std::make_unique<spec32_simulator>();
        made->simulator.detector.gain = 0.0;
        made->simulator.detector.read_noise = 0.0;
        simulator = made.get();
        install_spec32_library(std::move(made));
    }
    ~eta_test() override
    {
        install_spec32_library(nullptr);
        install_modal_runner(nullptr);
    }
    eta_spectrometer& made(const char* kind = "Eta-Optik reflectance")
    {
        return add<eta_spectrometer>(QLatin1String(kind), QStringLiteral("eta"));
    }

    spec32_simulator* simulator = nullptr;
};

TEST_F(eta_test, the_detector_decides_pixels_start_pixel_and_compression)
{
    Teta_main& w = *made().the_eta_spectrometer;
    EXPECT_EQ(w.dev_nop, 100);
    w.detector = 1;
    ASSERT_TRUE(w.Initialize_spectrometer());
    EXPECT_EQ(w.dev_nop, 1024);
    EXPECT_EQ(simulator->call_log,
              (QStringList{"eta_init(1, 3, , 1, 1024, 18, 1, 0)", "eta_get_no_pixels(7)", "eta_setstartpixel(7, 512)",
                           "eta_setcompression(7, 1)", "eta_getwavelengths(7)"}));
    EXPECT_EQ(w.dev_min, 380.0f);
    EXPECT_EQ(w.dev_max, 1000.0f);

    simulator->call_log.clear();
    w.detector = 2;
    w.the_com_port = QStringLiteral("COM2");
    ASSERT_TRUE(w.Initialize_spectrometer());
    EXPECT_EQ(w.dev_nop, 512);
    EXPECT_EQ(simulator->call_log, (QStringList{"eta_close(7)", "eta_init(2, 3, COM2, 1, 512, 18, 1, 0)",
                                                "eta_get_no_pixels(7)", "eta_loadparameterseprom(7)",
                                                "eta_getwavelengths(7)"}));
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());
}

TEST_F(eta_test, a_device_that_fails_or_reports_too_many_pixels_stays_unready)
{
    Teta_main& w = *made().the_eta_spectrometer;
    simulator->init_fails = true;
    EXPECT_FALSE(w.Initialize_spectrometer());
    EXPECT_EQ(scripted_dialogs().messages(),
              (QStringList{"Call eta_init failed!", "Initialization of spectrometer failed!"}));
    scripted_dialogs().clear();
    w.record_data();
    EXPECT_EQ(scripted_dialogs().messages().last(),
              QStringLiteral("Initialization of spectrometer eta not successful. Try again!"));

    simulator->init_fails = false;
    simulator->reported_pixels = 2048;
    scripted_dialogs().clear();
    EXPECT_FALSE(w.Initialize_spectrometer());
    EXPECT_FALSE(w.spectrometer_ready);
    EXPECT_EQ(w.eta_handle, 0);
    EXPECT_EQ(scripted_dialogs().messages().size(), 2);
}

TEST_F(eta_test, pixels_on_the_grid_keep_their_values_and_scattering_lowers_by_a_share_of_the_mean)
{
    Teta_main& w = *made().the_eta_spectrometer;
    simulator->wavelengths.resize(512);
    std::iota(simulator->wavelengths.begin(), simulator->wavelengths.end(), 400.0);
    simulator->fixed_counts.resize(512);
    for (size_t i = 0; i < 512; ++i)
        simulator->fixed_counts[i] = 1000.0 + double(i % 7) * 100.0;
    ASSERT_TRUE(w.Initialize_spectrometer());
    w.scattering_factor = 0.0f;
    w.raw_spectrum();
    for (size_t i = 0; i < 512; ++i)
        ASSERT_EQ(w.raw->y_data[i], float(simulator->fixed_counts[i])) << i;

    w.scattering_factor = 0.004f;
    w.raw_spectrum();
    const double mean =
        std::accumulate(simulator->fixed_counts.begin(), simulator->fixed_counts.end(), 0.0) / 512.0;
    for (size_t i : {size_t(0), size_t(100), size_t(511)})
        EXPECT_FLOAT_EQ(w.raw->y_data[i], float(simulator->fixed_counts[i] - 0.004 * mean));
}

TEST_F(eta_test, failed_reads_are_left_out_of_the_average)
{
    Teta_main& w = *made().the_eta_spectrometer;
    simulator->fixed_counts.assign(512, 3000.0);
    ASSERT_TRUE(w.Initialize_spectrometer());
    w.scattering_factor = 0.0f;
    w.spectrum_averaging = 3;
    simulator->read_results = {0, 42, 0};
    w.raw_spectrum();
    EXPECT_EQ(w.raw->y_data[10], 3000.0f);
    EXPECT_EQ(w.type_of_error, 42);
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{"Error code    42"});

    // No read succeeds: raw keeps what it had, and the repeated failure is told once.
    scripted_dialogs().clear();
    simulator->read_results = {5, 5, 5};
    w.raw->y_data[10] = 17.0f;
    w.raw_spectrum();
    EXPECT_EQ(w.raw->y_data[10], 17.0f);
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{"Error code     5"});
}

TEST_F(eta_test, a_single_wavelength_uses_the_nearest_grid_point_of_the_last_spectrum)
{
    Teta_main& w = *made().the_eta_spectrometer;
    simulator->wavelengths.resize(512);
    std::iota(simulator->wavelengths.begin(), simulator->wavelengths.end(), 400.0);
    ASSERT_TRUE(w.Initialize_spectrometer());
    w.initialize_subobjects();
    w.raw->y_data.assign(512, 0.0f);
    w.raw->y_data[100] = 900.0f;
    w.raw->y_data[101] = 500.0f;
    std::fill(w.dark->y_data.begin(), w.dark->y_data.end(), 100.0f);
    std::fill(w.ref->y_data.begin(), w.ref->y_data.end(), 1600.0f);
    // (λ - 400) / 511 × 512 = 100.5 at λ = 499.8027...: the even neighbour 100.
    const float half = float(400.0 + 100.5 * 511.0 / 512.0);
    EXPECT_FLOAT_EQ(w.single_wavelength(measurement_kind::transmittance, half, false), 0.5f);
    EXPECT_FLOAT_EQ(w.single_wavelength(measurement_kind::emission, half, false), 800.0f);
    EXPECT_FLOAT_EQ(w.single_wavelength(measurement_kind::dark, half, false), 900.0f);
    EXPECT_EQ(w.single_wavelength(measurement_kind::raw, half, false), 0.0f);
    w.busy = true;
    EXPECT_EQ(w.single_wavelength(measurement_kind::dark, half, false), 0.0f);
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{"Spectrometer busy"});
    EXPECT_TRUE(w.data_ready);
}

TEST_F(eta_test, the_dialog_checks_every_input_and_shows_itself_again_until_ok_is_acceptable)
{
    Teta_main& w = *made().the_eta_spectrometer;
    int shown = 0;
    install_modal_runner([&shown](QDialog& dialog) {
        auto& d = dynamic_cast<Teta_parameter_dialog&>(dialog);
        ++shown;
        if (shown == 1) {
            EXPECT_EQ(d.int_time_editor->text(), QStringLiteral("  18"));
            EXPECT_EQ(d.scat_fac_edit->text(), QStringLiteral("  0.004000"));
            EXPECT_EQ(d.detector_editor->currentText(), QStringLiteral("ETA_CSD"));
            return int(QDialog::Rejected);
        }
        if (shown == 2) {
            d.averaging_editor->setText(QStringLiteral("2000"));
            d.scan_editor->setText(QStringLiteral("x"));
            d.scat_fac_edit->setText(QStringLiteral("1.5"));
            d.int_time_editor->setText(QStringLiteral("25"));
            d.port_selector->setCurrentText(QStringLiteral("Com 3"));
            return int(QDialog::Accepted);
        }
        d.averaging_editor->setText(QStringLiteral("3"));
        d.scan_editor->setText(QStringLiteral("5"));
        d.scat_fac_edit->setText(QStringLiteral("0.01"));
        return int(QDialog::Accepted);
    });
    w.edit_parameters();
    EXPECT_EQ(shown, 3);
    EXPECT_EQ(scripted_dialogs().messages(),
              (QStringList{"Error: Check spectrum aveaging input! Allowed range: 1 ... 1000",
                           "Error: Check scan aveaging input!",
                           "Error: Check scattering factor input! Allowed range: 0 ... 1"}));
    EXPECT_EQ(w.integration_time, 25);
    EXPECT_EQ(w.spectrum_averaging, 3);
    EXPECT_EQ(w.scan_averaging, 5);
    EXPECT_EQ(w.scattering_factor, 0.01f);
    EXPECT_EQ(w.the_com_port, QStringLiteral("COM3"));
    EXPECT_TRUE(w.spectrometer_ready);
}

TEST_F(eta_test, the_stream_packs_the_averaging_and_keeps_eleven_port_bytes)
{
    eta_spectrometer& device = made("Eta-Optik transmittance");
    Teta_main& w = *device.the_eta_spectrometer;
    EXPECT_EQ(device.name_of_spectrum(1), QStringLiteral("Transmittance"));
    w.spectrum_averaging = 3;
    w.scan_averaging = 5;
    w.the_com_port = QStringLiteral("COM4");
    w.detector = 1;
    const QByteArray bytes = stored(w, current_program_object_version);
    const QByteArray tail = bytes.right(21);
    EXPECT_EQ(uint8_t(tail[2]), 68);
    EXPECT_EQ(tail.right(11), QByteArray("COM4\0\0\0\0\0\0\0", 11));
    Teta_main copy;
    EXPECT_EQ(load(copy, bytes, current_program_object_version), 0);
    EXPECT_EQ(copy.spectrum_averaging, 3);
    EXPECT_EQ(copy.scan_averaging, 5);
    EXPECT_EQ(copy.the_com_port, QStringLiteral("COM4"));
    EXPECT_EQ(copy.detector, 1);
}

TEST_F(eta_test, the_last_raw_data_go_into_the_workbook)
{
    Treport_window* workbook = install_report_window();
    Teta_main& w = *made().the_eta_spectrometer;
    simulator->fixed_counts.assign(512, 250.0);
    ASSERT_TRUE(w.Initialize_spectrometer());
    w.raw_spectrum();
    w.Exportlastrawdata1Click();
    const QString sheet = workbook->active_sheet_name();
    const int row = workbook->row() + 1;
    const int col = workbook->col() + 1;
    EXPECT_EQ(double(workbook->read_cell_number(sheet, row, col)), w.wavelengths[0]);
    EXPECT_EQ(double(workbook->read_cell_number(sheet, row + 511, col + 1)), 250.0);
    remove_report_window();
}

class eta_2005_test : public eta_test {
protected:
    eta_2005_test()
    {
        auto made = std::make_unique<specdrv_simulator>();
        made->fixed_counts.assign(512, 1000.0);
        device = made.get();
        install_specdrv_library(std::move(made));
    }
    ~eta_2005_test() override { install_specdrv_library(nullptr); }
    specdrv_simulator* device = nullptr;
};

TEST_F(eta_2005_test, the_newer_library_finds_the_serial_number_and_reads_with_its_own_messages)
{
    eta_spectrometer& made_device = made("Eta-Optik 2005");
    EXPECT_EQ(made_device.name_of_spectrum(1), QStringLiteral("Corrected spectrum"));
    auto& w = dynamic_cast<Teta_2005&>(*made_device.the_eta_spectrometer);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("eta"));
    ASSERT_TRUE(w.Initialize_spectrometer());
    EXPECT_EQ(device->call_log.mid(0, 3), (QStringList{"ETASpec_ScanDevices(1)", "ETASpec_GetNumDevices()",
                                                       "ETASpec_InitParams2(1, 000000)"}));
    EXPECT_EQ(w.dev_nop, 512);
    w.scattering_factor = 0.0f;
    w.spectrum_averaging = 3;
    device->injected_errors = {{"ETASpec_GetSpectrum", 6}};
    w.raw_spectrum();
    EXPECT_EQ(w.raw->y_data[5], 1000.0f);
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{"Error! No valid data received. Code: 6"});

    // An unknown serial number: no device, the window stays unready.
    scripted_dialogs().clear();
    w.serial_number = QStringLiteral("123456");
    EXPECT_FALSE(w.Initialize_spectrometer());
    EXPECT_EQ(scripted_dialogs().messages(),
              (QStringList{"Error! Spectrometer not identified.", "Initialization of spectrometer failed!"}));

    // The settings stream appends the serial number and the port; "No hardware" is stored as 3.
    install_modal_runner([](QDialog& dialog) {
        auto& d = dynamic_cast<Teta_parameter_2005_dialog&>(dialog);
        d.serial_number_editor->setText(QStringLiteral("000000"));
        d.port_selector->setCurrentText(QStringLiteral("No hardware"));
        return int(QDialog::Accepted);
    });
    w.edit_parameters();
    EXPECT_EQ(w.connection_port, Teta_2005::no_hardware);
    Teta_2005 copy;
    EXPECT_EQ(load(copy, stored(w, current_program_object_version), current_program_object_version), 0);
    EXPECT_EQ(copy.serial_number, QStringLiteral("000000"));
    EXPECT_EQ(copy.connection_port, 3);
}

}  // namespace
