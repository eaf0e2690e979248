#pragma once

// Tavantes_parameters: the window that serves one AS161 spectrometer (platform/as161) with a master
// channel and up to seven slave channels. It opens the library, reads every channel's parameters and
// pixel wavelengths, runs single measurements, receives the library's data-ready message, shows the
// master spectrum and the counts of every channel at one pixel, and writes the master spectrum to
// "____last_spectrum.txt" in the per-user folder, from which the AS161 driver takes its raw data.
// Without a device a measurement makes simulated data instead.

#include "platform/as161/as161.h"

#include <QWidget>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QLineSeries;
class QPlainTextEdit;
class QPushButton;
class TAVS_HardwareF;

class Tavantes_parameters : public QWidget {
    Q_OBJECT

public:
    // The name of the last-spectrum file in the per-user folder.
    static const QString last_spectrum_file_name;
    static constexpr int32_t wait_step_ms = 100;
    static constexpr int32_t wait_steps = 500;

    explicit Tavantes_parameters(QWidget* owner = nullptr);
    ~Tavantes_parameters() override;

    bool hardware_check = false;
    bool measurement_in_progress = false;
    // Per channel: counts and saturation flags from the start pixel on, wavelengths by pixel number.
    std::vector<std::vector<double>> ScopeData;
    std::vector<std::vector<uint32_t>> SaturatedData;
    std::vector<std::vector<double>> wlarray;
    uint16_t TotalPixels = 0;
    uint8_t TotalChannels = 0;
    std::array<float, as161::max_channels> gain{};
    std::array<float, as161::max_channels> offset{};
    std::array<uint16_t, as161::max_channels> startpix{};
    std::array<uint16_t, as161::max_channels> stoppix{};
    QString detectorname;
    QString serialnr;
    std::array<as161::wavelength_coefficients, as161::max_channels> XFit{};
    int32_t inttime = 100;
    int32_t avg = 1;
    std::unique_ptr<TAVS_HardwareF> my_hardware_access;

    // ---- Controls ----
    QLineEdit* edtInttime;
    QLineEdit* edtAvg;
    QLineEdit* edtPixnr;
    QLineEdit* edtM;
    std::array<QLineEdit*, 7> edtS;
    QLineEdit* edtMwav;
    std::array<QLineEdit*, 7> edtSwav;
    QLineEdit* firmware_version;
    QLineEdit* dll_version;
    QCheckBox* dynamic_dark_check;
    QLabel* forget_label;
    QLineEdit* forget_percentage;
    QLabel* delay_label;
    QLabel* delay_unit;
    QLineEdit* delay_edit;
    QLineSeries* series;
    QLabel* saturated_label;
    QPlainTextEdit* spectrum_table;
    QPushButton* measure_button;
    QPushButton* Button1;

    // One measurement: started, waited for, processed (or reported as no response).
    void do_a_measurement();
    // Shows the last scan and writes the last-spectrum file.
    void processdata();
    // The wavelengths at the pixel of "Show Counts at Pixelnr"; slave fields beyond the channel
    // count are emptied.
    void show_wavelengths();
    // Sizes the three data arrays to TotalChannels by TotalPixels.
    void size_arrays();
    // Converts a number typed with ',' or '.' as decimal mark; false after a warning otherwise.
    static bool StringToFloat(const QString& text, float& value);
    // A channel count the window can serve (1 to 8); false after a message otherwise.
    static bool channel_count_accepted(int32_t count);
    // The number in a field; false after the conversion error otherwise.
    static bool whole_number_of(const QLineEdit& field, int32_t& value);
    // The menu "&Configure Hardware".
    void configure_hardware();

protected:
    bool event(QEvent* e) override;

private:
    void build_window();
    void open_library();
    void read_device();
    void simulated_data();
    void take_scan(int32_t result);
};
