#pragma once

// Ttec5_main: the driver window of one channel of a tec5 spectrometer system. Each cycle reads the
// channel's spectrum through the tec5 library onto raw's equidistant grid, optionally through the
// nonlinearity correction, and Tmain evaluates it. Ttec5_slave is the same window for the
// multi-channel controllers, which own the library's initialization and setup dialogs.

#include "acquire/main_unit.h"
#include "platform/tec5/tec5.h"

#include <array>

class Ttec5_main : public Tmain {
    Q_OBJECT

public:
    explicit Ttec5_main(QWidget* owner = nullptr);

    double wl_min = 0.0;
    double wl_max = 0.0;
    std::array<double, tec5_max_data_amount> wl_array{};
    std::array<double, tec5_max_data_amount> spectrum_array{};
    int32_t my_channel = 1;
    // As last set through the controllers or loaded; the library keeps its own.
    int32_t int_time = 10;
    int32_t averaging = 1;

    // Loads and initializes the library; the channel starts at 1 with 10 ms and one scan.
    virtual void tec5_init();
    virtual void tec5_de_init();

    // The library's two setup dialogs; ready when either reports the system set up.
    void edit_parameters() override;
    // A new recording of every channel, then this channel's read-out.
    void raw_spectrum() override;
    // The read-out of the library's last recording, without a new one; false (after a message)
    // when the library lacks the read-out.
    bool extract_raw_spectrum();
    // Counts after the nonlinearity correction, from counts / 10000 at a wavelength in nm.
    float signal_after_nonlinearity_correction(float counts_1e4, float wavelength_nm) const;
    // The ring buffer of the stability check is set up for the channel's range as the library gives
    // it now, not for the range of the last read-out (none yet, or another channel's).
    void start_continuous_recording() override;
    // These reach the library only: int_time and averaging stay.
    void set_integration_time(int32_t milliseconds) override;
    void set_averaging(int32_t scans) override;

    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;

private:
    bool read_out(bool new_recording);
    // The channel's wavelength area and number of values become the device range and raw's grid.
    void take_channel_range();
};

class Ttec5_slave : public Ttec5_main {
    Q_OBJECT

public:
    explicit Ttec5_slave(QWidget* owner = nullptr);

    // Channel 1, 8 ms, one scan; the library is the controller's.
    void tec5_init() override;
    void tec5_de_init() override;
    void edit_parameters() override;
    // Also brings the loaded integration time and averaging back to the library.
    void load_config(QIODevice& stream) override;
};
