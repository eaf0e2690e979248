#include "acquire/eta_2005_unit.h"

#include "acquire/eta_parameter_dialog.h"
#include "foundation/byte_stream.h"
#include "foundation/stream_string.h"
#include "foundation/user_dialogs.h"
#include "platform/eta/specdrv.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>

#include <algorithm>
#include <array>

Teta_parameter_2005_dialog::Teta_parameter_2005_dialog(QWidget* parent) : QDialog(parent)
{
    eta_dialog_rows rows(*this);
    serial_number_editor = new QLineEdit(this);
    port_selector = new QComboBox(this);
    port_selector->addItems({QStringLiteral("USB port"), QStringLiteral("Serial port"), QString(),
                             QStringLiteral("No hardware")});
    int_time_editor = new QLineEdit(this);
    averaging_editor = new QLineEdit(this);
    scan_editor = new QLineEdit(this);
    scat_fac_edit = new QLineEdit(this);
    rows.add(QStringLiteral("Spectrometer with serial number"), serial_number_editor);
    rows.add(QStringLiteral("connected to"), port_selector);
    rows.add(QStringLiteral("Integration time [ms]"), int_time_editor);
    rows.add(QStringLiteral("Averaging over "), averaging_editor, QStringLiteral("spectra"));
    rows.add(QString(), scan_editor, QStringLiteral("scans"));
    rows.add(QStringLiteral("Scattering correction"), scat_fac_edit);
    rows.add_buttons(ok_button, cancel_button, help_button);
}

Teta_2005::Teta_2005(QWidget* owner) : Teta_main(owner)
{
    eta_handle = 0;
}

Teta_2005::~Teta_2005()
{
    if (eta_handle > 0)
        ETASpec_Close(eta_handle);
}

bool Teta_2005::Initialize_spectrometer()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (eta_handle != 0)
        ETASpec_Close(eta_handle);
    spectrometer_ready = false;
    ETASpec_ScanDevices(connection_port);
    ETASpec_GetNumDevices();
    std::array<char16_t, 101> serial{};
    for (qsizetype i = 0; i < std::min<qsizetype>(serial_number.size(), 100); ++i)
        serial[size_t(i)] = serial_number[i].unicode();
    eta_handle = ETASpec_InitParams2(connection_port, serial.data());
    const auto steps = [this] {
        if (eta_handle < 1) {
            eta_handle = 0;
            show_message(QStringLiteral("Error! Spectrometer not identified."));
            return;
        }
        if (ETASpec_LoadParametersEEPROM(eta_handle) != 0)
            show_message(QStringLiteral("Error! Parameter from spectrometer EPROM could not be loaded."));
        int32_t pixels = 0;
        if (ETASpec_GetNumberOfPixel(eta_handle, pixels) != 0) {
            show_message(QStringLiteral("Error! Number of pixels undetermined."));
            return;
        }
        if (pixels < 2 || pixels > buffer_pixels) {
            show_message(QStringLiteral("The spectrometer reports ") + QString::number(pixels) +
                         QStringLiteral(" pixels; at most 1024 can be read."));
            ETASpec_Close(eta_handle);
            eta_handle = 0;
            return;
        }
        dev_nop = pixels;
        if (ETASpec_GetWavelengths(eta_handle, wavelengths) != 0) {
            show_message(QStringLiteral("Error getting wavelengths information!"));
            return;
        }
        dev_min = float(wavelengths[0]);
        dev_max = float(wavelengths[size_t(dev_nop - 1)]);
        dev_spec = spec_unit_type::nanometer;
        compute_grid_table();
        initialize_subobjects();
        if (ETASpec_SetIntegrationTime(eta_handle, double(integration_time)) != 0) {
            show_message(QStringLiteral("Error! Integration time could not be passed to spectrometer."));
            return;
        }
        if (ETASpec_SetAveraging(eta_handle, scan_averaging) != 0)
            show_message(QStringLiteral("Error! Scan averaging could not be passed to spectrometer."));
    };
    steps();
    spectrometer_ready = eta_handle != 0;
    if (!spectrometer_ready)
        show_message(QStringLiteral("Initialization of spectrometer failed!"));
    QApplication::restoreOverrideCursor();
    return spectrometer_ready;
}

int32_t Teta_2005::read_detector(QString& failure)
{
    if (const int32_t code = ETASpec_Measurement(eta_handle, 1)) {
        type_of_error = code;
        failure = QStringLiteral("Error recording a spectrum. Code: ") + QString::number(code);
        return code;
    }
    if (const int32_t code = ETASpec_GetSpectrum(eta_handle, 1, the_data)) {
        failure = QStringLiteral("Error! No valid data received. Code: ") + QString::number(code);
        return code;
    }
    return 0;
}

void Teta_2005::edit_parameters()
{
    Teta_parameter_2005_dialog dialog(this);
    dialog.serial_number_editor->setText(serial_number);
    dialog.port_selector->setCurrentIndex(connection_port == usb_port      ? 0
                                          : connection_port == serial_port ? 1
                                          : connection_port == 0           ? 3
                                                                           : 2);
    fill_common_inputs(*dialog.int_time_editor, *dialog.averaging_editor, *dialog.scan_editor, *dialog.scat_fac_edit);
    const bool taken = shown_until_acceptable(dialog, [this, &dialog] {
        const bool acceptable = take_common_inputs(*dialog.int_time_editor, *dialog.averaging_editor,
                                                   *dialog.scan_editor, *dialog.scat_fac_edit);
        serial_number = dialog.serial_number_editor->text();
        const QString port = dialog.port_selector->currentText();
        if (port == QStringLiteral("USB port"))
            connection_port = usb_port;
        else if (port == QStringLiteral("Serial port"))
            connection_port = serial_port;
        else if (port == QStringLiteral("No hardware"))
            connection_port = no_hardware;
        return acceptable;
    });
    if (taken)
        Initialize_spectrometer();
}

void Teta_2005::store_config(QIODevice& stream)
{
    Teta_main::store_config(stream);
    save_string_to_stream(serial_number, stream);
    write_int32(stream, connection_port);
}

void Teta_2005::load_config(QIODevice& stream)
{
    Teta_main::load_config(stream);
    load_string_from_stream(serial_number, stream);
    connection_port = read_int32(stream);
}
