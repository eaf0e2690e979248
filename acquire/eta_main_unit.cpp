#include "acquire/eta_main_unit.h"

#include "acquire/eta_parameter_dialog.h"
#include "acquire/pixel_grid.h"
#include "foundation/byte_stream.h"
#include "foundation/modal_dialog.h"
#include "foundation/number_text.h"
#include "foundation/timing.h"
#include "foundation/user_dialogs.h"
#include "objects/report_window_service.h"
#include "platform/eta/spec32.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QTextStream>

#include <algorithm>
#include <cmath>

namespace {
namespace eta_main_unit {

constexpr int32_t port_characters = 11;
constexpr uint16_t packed_scan_span = 32;

// The text as a whole number from low to high.
bool integer_within(const QString& text, int32_t low, int32_t high, int32_t& value)
{
    int32_t number = 0;
    if (!integer_from_string(text.trimmed(), number) || number < low || number > high)
        return false;
    value = number;
    return true;
}

}  // namespace eta_main_unit
}  // namespace

Teta_main::Teta_main(QWidget* owner)
    : Tmain(owner), the_data(size_t(buffer_pixels)), wl_array(size_t(buffer_pixels)),
      wavelengths(size_t(buffer_pixels)), sums_(size_t(buffer_pixels))
{
    setWindowTitle(QStringLiteral("Eta spectrometer"));
    dev_min = 400.0f;
    dev_max = 900.0f;
    dev_nop = 100;
    dev_spec = spec_unit_type::nanometer;
    set_range(min, max, 100, spectral_unit);
    N10 = Workbook1->addSeparator();
    Exportlastrawdata1 = Workbook1->addAction(QStringLiteral("Export last raw data"));
    connect(Exportlastrawdata1, &QAction::triggered, this, [this] { Exportlastrawdata1Click(); });
    eta_parameter_dialog = std::make_unique<Teta_parameter_dialog>(this);
    Tmain::main = this;
}

Teta_main::~Teta_main()
{
    if (Tmain::main == this)
        Tmain::main = nullptr;
}

bool Teta_main::Initialize_spectrometer()
{
    if (eta_handle != 0)
        eta_close(uint32_t(uint16_t(eta_handle)));
    dev_nop = detector == 1 ? 1024 : 512;
    std::array<char16_t, 12> port{};
    for (qsizetype i = 0; i < std::min<qsizetype>(the_com_port.size(), 11); ++i)
        port[size_t(i)] = the_com_port[i].unicode();
    eta_handle = eta_init(detector, controller, port.data(), 1, uint32_t(dev_nop), integration_time, scan_averaging, 0);
    if (eta_handle == 0)
        show_message(QStringLiteral("Call eta_init failed!"));
    const int32_t reported = eta_handle != 0 ? eta_get_no_pixels(uint32_t(uint16_t(eta_handle))) : 0;
    if (reported > buffer_pixels) {
        show_message(QStringLiteral("The spectrometer reports ") + QString::number(reported) +
                     QStringLiteral(" pixels; at most 1024 can be read."));
        eta_close(uint32_t(uint16_t(eta_handle)));
        eta_handle = 0;
    }
    spectrometer_ready = eta_handle != 0;
    if (!spectrometer_ready) {
        show_message(QStringLiteral("Initialization of spectrometer failed!"));
        return false;
    }
    const auto handle = uint32_t(uint16_t(eta_handle));
    if (!the_com_port.isEmpty() && eta_loadparameterseprom(handle) != 0)
        show_message(QStringLiteral("Reading from controller eprom failed!"));
    if (detector == 1) {
        if (eta_setstartpixel(handle, 512) == 0)
            show_message(QStringLiteral("Setting startpixel failed!"));
        if (eta_setcompression(handle, 1) == 0)
            show_message(QStringLiteral("Setting compression failed!"));
    }
    if (eta_getwavelengths(handle, wavelengths) != 0)
        show_message(QStringLiteral("Error getting wavelengths information!"));
    if (!import_wavelengths_file.isEmpty()) {
        QFile file(import_wavelengths_file);
        if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            QTextStream in(&file);
            for (int32_t i = 0; i < dev_nop && !in.atEnd(); ++i) {
                float value = 0.0f;
                if (number_from_string(in.readLine().trimmed(), value))
                    wavelengths[size_t(i)] = value;
            }
        }
    }
    dev_min = float(wavelengths[0]);
    dev_max = float(wavelengths[size_t(dev_nop - 1)]);
    compute_grid_table();
    return true;
}

void Teta_main::compute_grid_table()
{
    compute_pixel_positions(wavelengths, std::min(dev_nop, buffer_pixels), wl_array);
}

int32_t Teta_main::read_detector(QString& failure)
{
    const int32_t code = eta_measurement(uint32_t(uint16_t(eta_handle)), the_data, 0);
    if (code != 0) {
        type_of_error = code;
        failure = QStringLiteral("Error code ") + QStringLiteral("%1").arg(code, 5);
    }
    return code;
}

bool Teta_main::ready_or_say_so()
{
    if (!spectrometer_ready && !Initialize_spectrometer()) {
        show_message(QStringLiteral("Initialization of spectrometer ") + windowTitle() +
                     QStringLiteral(" not successful. Try again!"));
        return false;
    }
    return true;
}

void Teta_main::record_data()
{
    if (ready_or_say_so())
        Tmain::record_data();
}

void Teta_main::raw_spectrum()
{
    const int32_t n = std::clamp(dev_nop, 0, buffer_pixels);
    std::fill_n(sums_.begin(), n, 0.0);
    int32_t successes = 0;
    int32_t reported = 0;
    for (int32_t read = 0; read < spectrum_averaging; ++read) {
        QString failure;
        if (const int32_t code = read_detector(failure)) {
            // A device that keeps failing the same way says so once per spectrum.
            if (code != reported)
                show_message(failure);
            reported = code;
            continue;
        }
        ++successes;
        for (int32_t j = 0; j < n; ++j)
            sums_[size_t(j)] += value_at_grid_point(the_data, wl_array, n, j);
    }
    if (successes == 0)
        return;
    raw->set_range(dev_min, dev_max, n, dev_spec);
    double mean = 0.0;
    for (int32_t j = 0; j < n; ++j) {
        sums_[size_t(j)] /= successes;
        mean += sums_[size_t(j)];
    }
    mean /= std::max(n, 1);
    const double scattering = mean * scattering_factor;
    for (int32_t j = 0; j < n; ++j)
        raw->y_data[size_t(j)] = float(sums_[size_t(j)] - scattering);
}

float Teta_main::single_wavelength(int32_t kind, float wavelength, bool)
{
    if (!ready_or_say_so())
        return 0.0f;
    if (busy) {
        show_message(QStringLiteral("Spectrometer busy"));
        data_ready = true;
        return 0.0f;
    }
    busy = true;
    data_ready = false;
    const double span = double(dev_max) - double(dev_min);
    const double position = span != 0.0 ? (double(wavelength) - dev_min) / span * dev_nop : 0.0;
    const auto g = int32_t(std::clamp(std::nearbyint(position), 0.0, double(std::max(dev_nop - 1, 0))));
    const auto at = [g](const Tgeneric_y_field& field) {
        return size_t(g) < field.y_data.size() ? field.y_data[size_t(g)] : 0.0f;
    };
    const float s = at(*raw);
    const float d = at(*dark);
    const float b = std::max(at(*ref), 0.1f);
    float result = 0.0f;
    switch (kind) {
    case measurement_kind::reflectance:
        result = corr->interpol(1.0e7f / wavelength) * (s - d) / b;
        break;
    case measurement_kind::transmittance:
        result = (s - d) / b;
        break;
    case measurement_kind::emission:
        result = s - d;
        break;
    case measurement_kind::dark:
        result = s;
        break;
    default:
        break;
    }
    busy = false;
    data_ready = true;
    return result;
}

void Teta_main::fill_common_inputs(QLineEdit& int_time, QLineEdit& averaging, QLineEdit& scans,
                                   QLineEdit& scattering) const
{
    int_time.setText(QStringLiteral("%1").arg(integration_time, 4));
    averaging.setText(QStringLiteral("%1").arg(spectrum_averaging, 4));
    scans.setText(QStringLiteral("%1").arg(scan_averaging, 4));
    scattering.setText(QStringLiteral("%1").arg(double(scattering_factor), 10, 'f', 6));
}

bool Teta_main::take_common_inputs(const QLineEdit& int_time, const QLineEdit& averaging, const QLineEdit& scans,
                                   const QLineEdit& scattering)
{
    using eta_main_unit::integer_within;
    bool acceptable = true;
    const auto refuse = [&acceptable](const char* text) {
        show_message(QLatin1String(text));
        acceptable = false;
    };
    int32_t value = 0;
    if (integer_within(int_time.text(), 0, 65535, value))
        integration_time = uint16_t(value);
    else
        refuse("Error: Check integration time input!");
    if (!integer_within(averaging.text(), INT32_MIN, INT32_MAX, value))
        refuse("Error: Check spectrum aveaging input!");
    else if (value < 1 || value > 1000)
        refuse("Error: Check spectrum aveaging input! Allowed range: 1 ... 1000");
    else
        spectrum_averaging = uint16_t(value);
    if (!integer_within(scans.text(), INT32_MIN, INT32_MAX, value))
        refuse("Error: Check scan aveaging input!");
    else if (value < 1 || value > 32)
        refuse("Error: Check scan aveaging input! Allowed range: 1 ... 32");
    else
        scan_averaging = uint16_t(value);
    float factor = 0.0f;
    if (!number_from_string(scattering.text().trimmed(), factor))
        refuse("Error: Check scattering factor input!");
    else if (factor < 0.0f || factor > 1.0f)
        refuse("Error: Check scattering factor input! Allowed range: 0 ... 1");
    else
        scattering_factor = factor;
    return acceptable;
}

bool Teta_main::shown_until_acceptable(QDialog& dialog, const std::function<bool()>& take)
{
    for (;;) {
        if (run_modal(dialog) == QDialog::Accepted && take())
            return true;
        if (application_terminated)
            return false;
    }
}

void Teta_main::edit_parameters()
{
    Teta_parameter_dialog& dialog = *eta_parameter_dialog;
    dialog.detector_editor->setCurrentIndex(detector);
    dialog.Controller_editor->setCurrentIndex(controller);
    fill_common_inputs(*dialog.int_time_editor, *dialog.averaging_editor, *dialog.scan_editor, *dialog.scat_fac_edit);
    dialog.port_selector->setCurrentText(the_com_port);
    dialog.baudrate_selector->setCurrentText(QString::number(baudrate));
    const bool taken = shown_until_acceptable(dialog, [this, &dialog] {
        const bool acceptable = take_common_inputs(*dialog.int_time_editor, *dialog.averaging_editor,
                                                   *dialog.scan_editor, *dialog.scat_fac_edit);
        detector = uint16_t(std::max(dialog.detector_editor->currentIndex(), 0));
        controller = uint16_t(std::max(dialog.Controller_editor->currentIndex(), 0));
        baudrate = uint16_t(dialog.baudrate_selector->currentText().toUInt());
        const QString port = dialog.port_selector->currentText();
        for (int k = 1; k <= 6; ++k)
            if (port == QStringLiteral("Com %1").arg(k))
                the_com_port = QStringLiteral("COM%1").arg(k);
        if (port.isEmpty())
            the_com_port.clear();
        return acceptable;
    });
    if (taken)
        Initialize_spectrometer();
}

void Teta_main::Exportlastrawdata1Click()
{
    if (!report_window) {
        show_message(QStringLiteral("No workbook window to export the raw data to."));
        return;
    }
    const QString sheet = report_window->active_sheet_name();
    // The selected cell, counted from 0, in the sheet's rows and columns, counted from 1.
    const int row = report_window->row() + 1;
    const int col = report_window->col() + 1;
    for (int32_t i = 0; i < std::min(dev_nop, buffer_pixels); ++i) {
        report_window->write_cell_number(sheet, row + i, col, wavelengths[size_t(i)]);
        report_window->write_cell_number(sheet, row + i, col + 1, the_data[size_t(i)]);
    }
}

void Teta_main::store_config(QIODevice& stream)
{
    using namespace eta_main_unit;
    Tmain::store_config(stream);
    write_uint16(stream, integration_time);
    write_uint16(stream, uint16_t((spectrum_averaging - 1) * packed_scan_span + (scan_averaging - 1)));
    write_uint16(stream, baudrate);
    write_uint16(stream, detector);
    write_uint16(stream, controller);
    QByteArray port(port_characters, '\0');
    for (qsizetype i = 0; i < std::min<qsizetype>(the_com_port.size(), port_characters); ++i)
        port[i] = char(the_com_port[i].unicode() & 0xFF);
    stream.write(port);
}

void Teta_main::load_config(QIODevice& stream)
{
    using namespace eta_main_unit;
    Tmain::load_config(stream);
    integration_time = read_uint16(stream);
    const uint16_t packed = read_uint16(stream);
    spectrum_averaging = uint16_t(packed / packed_scan_span + 1);
    scan_averaging = uint16_t((packed & (packed_scan_span - 1)) + 1);
    baudrate = read_uint16(stream);
    detector = read_uint16(stream);
    controller = read_uint16(stream);
    QByteArray port(port_characters, '\0');
    read_bytes(stream, port.data(), port_characters);
    the_com_port.clear();
    for (char c : port) {
        if (c == '\0')
            break;
        the_com_port.append(QChar(uint8_t(c)));
    }
}
