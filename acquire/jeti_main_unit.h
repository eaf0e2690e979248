#pragma once

// Tjeti_main: the driver window of a JETI spectrometer (acquire/jeti/). A light measurement is
// started, waited for in 10 ms steps up to integration time x 5 x averages (1 s at least), and
// read resampled by the library from 200 to 1000 nm in 5 nm steps; the window evaluates it by the
// measurement kind itself, the background with the floating background, without signal checks.

#include "acquire/main_unit.h"

#include <QString>

#include <cstdint>
#include <vector>

class QLineEdit;

class Tjeti_main : public Tmain {
    Q_OBJECT

public:
    static constexpr int32_t shortest_time_out_ms = 1000;
    static constexpr int32_t poll_interval_ms = 10;
    static constexpr int32_t grid_first_nm = 200;
    static constexpr int32_t grid_last_nm = 1000;
    static constexpr int32_t grid_points = 161;

    explicit Tjeti_main(QWidget* owner = nullptr);
    ~Tjeti_main() override;

    int32_t integration_time = 100;
    int32_t no_averages = 10;
    int32_t no_smoothing_pixels = 100;
    uint32_t device_handle = 0;
    QLineEdit* integration_time_editor;
    QLineEdit* averaging_editor;
    QLineEdit* smooth_pixels_editor;

    // How long a measurement of the current settings may take, ms.
    int64_t time_out_ms() const;
    // Not ready: the error list; busy: the placeholder spectrum; otherwise one measurement.
    void record_data() override;
    void raw_spectrum() override;
    // The line-broken stability state for the device status; empty while the check is off.
    QString status_text() const;
    void set_dialog_editor_text();
    // The editors' numbers into the fields; a text that is not a number leaves its field and
    // reports to the error list.
    void get_dialog_editor_text();
    // The range dialog, then the device range follows the window.
    void Range1Click();

    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;

private:
    // The pixel counts and the resampled spectrum into raw; false after an error.
    bool pick_up();
    void evaluate();
    // The point of a spectrum at raw's point i (interpolated when it lies on another grid).
    float on_raw_grid(const Tgeneric_y_field& field, int32_t i) const;

    std::vector<int32_t> pixel_counts_;
    std::vector<float> wave_buffer_;
};
