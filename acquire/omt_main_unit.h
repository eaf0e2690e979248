#pragma once

// Tomt_main: the driver window of the OMT array spectrometer, reached through the osp_* calls of
// platform/omt/. The device gives counts at unevenly spaced pixel wavelengths; the window resamples
// them onto an even wavelength axis from the first to the last pixel. Without a library the window
// works without hardware and makes up counts.

#include "acquire/main_unit.h"

#include <QDialog>
#include <QString>

#include <cstdint>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;

// "Dialog": device name, integration time and averaging, OK and Cancel.
class Tomt_parameters : public QDialog {
    Q_OBJECT

public:
    explicit Tomt_parameters(QWidget* parent = nullptr);

    QLineEdit* device_id_edit;
    QLineEdit* integration_time_edit;
    QLineEdit* averaging_edit;
    QPushButton* ok_button;
    QPushButton* cancel_button;
};

class Tomt_main : public Tmain {
    Q_OBJECT

public:
    // Longest wait for an acquisition to finish, ms.
    static constexpr int64_t osp_timeout_period = 6000;
    // Counts above this are too strong; a kind's flag needs its maximum below it.
    static constexpr int32_t signal_limit = 65500;

    explicit Tomt_main(QWidget* owner = nullptr);

    QLabel* spectrometer_info;
    QString device_name;
    uint32_t device = 0;
    uint32_t integration_time = 100;
    uint32_t averaging = 1;
    bool hardware_check = false;
    // Whether the osp_* calls reach a library; false works without hardware.
    bool hardware_present;
    // Per pixel, dev_nop + 1 entries.
    std::vector<double> wavelengths;
    std::vector<double> spectral_data;
    // For output point j (1 to dev_nop - 2) the fractional pixel index of its wavelength.
    std::vector<float> wl_array;

    // The four initialization steps; ready when they succeed. Without hardware ready at once.
    virtual void hardware_initialization();
    // dev_min, dev_max and wl_array from the pixel wavelengths.
    void compute_wavelength_grid();

    void raw_spectrum() override;
    void get_OK() override;
    // The base's cycle, then each kind's flag from its maximum.
    void record_data() override;
    // The "Conf." button: the parameter dialog, then a new initialization; Cancel changes nothing.
    void edit_parameters() override;

private:
    void size_arrays();
    void take_signal_extremes();
    QString signal_text() const;
    bool last_spectrum_ok_ = true;
};
