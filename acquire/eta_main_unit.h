#pragma once

// Teta_main: the driver window of an Eta-Optik diode-array spectrometer on the older library
// (platform/eta/spec32.h). It resamples the detector's pixels onto an even wavelength grid from the
// first to the last pixel, averages several read-outs and subtracts a share of the mean signal as
// scattered light. The detector buffers are allocated once and reused for every read.

#include "acquire/main_unit.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QDialog;
class QLineEdit;
class Teta_parameter_dialog;

class Teta_main : public Tmain {
    Q_OBJECT

public:
    // The most pixels the detector buffers hold.
    static constexpr int32_t buffer_pixels = 1024;

    explicit Teta_main(QWidget* owner = nullptr);
    ~Teta_main() override;

    QAction* N10;
    QAction* Exportlastrawdata1;
    int16_t eta_handle = 0;
    std::vector<double> the_data;
    std::vector<float> wl_array;
    std::vector<double> wavelengths;
    // Up to 11 characters.
    QString the_com_port;
    uint16_t integration_time = 18;
    uint16_t spectrum_averaging = 1;
    uint16_t scan_averaging = 1;
    uint16_t controller = 3;
    uint16_t detector = 2;
    uint16_t baudrate = 57600;
    float scattering_factor = 0.004f;
    std::unique_ptr<Teta_parameter_dialog> eta_parameter_dialog;

    // Opens the device and computes the grid; true when ready.
    virtual bool Initialize_spectrometer();
    // Reads one detector spectrum into the_data; 0 on success, otherwise the library's error code
    // with the failure's text.
    virtual int32_t read_detector(QString& failure);
    // wl_array for the grid of dev_nop points from dev_min to dev_max over the pixel wavelengths.
    void compute_grid_table();

    void edit_parameters() override;
    // Not ready: a new initialization first; when that fails the cycle is refused.
    void record_data() override;
    // The average of spectrum_averaging reads over the successful ones, less the scattering share;
    // raw keeps its data when no read succeeds. A failed read sets type_of_error; its message is
    // shown unless the read before failed with the same code.
    void raw_spectrum() override;
    float single_wavelength(int32_t kind, float wavelength, bool update) override;
    // Pixel wavelengths and the last read-out into the active sheet of the workbook window.
    void Exportlastrawdata1Click();

    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;

protected:
    // The editors shared by both settings dialogs: filled from the settings, and taken over with
    // every failed check shown; true when all four are acceptable.
    void fill_common_inputs(QLineEdit& int_time, QLineEdit& averaging, QLineEdit& scans, QLineEdit& scattering) const;
    bool take_common_inputs(const QLineEdit& int_time, const QLineEdit& averaging, const QLineEdit& scans,
                            const QLineEdit& scattering);
    // Shows the dialog again (Cancel too) until it is closed with OK and take accepts the inputs.
    static bool shown_until_acceptable(QDialog& dialog, const std::function<bool()>& take);
    // "Initialization of spectrometer <caption> not successful. Try again!" after a new try failed.
    bool ready_or_say_so();

private:
    // The sums of the successful reads, one per grid point.
    std::vector<double> sums_;
};
