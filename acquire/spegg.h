#pragma once

// The "spegg" device kind: a Tspegg_main window as a device, with script commands for the
// integration time, the averaging and the HDR measurement.

#include "acquire/spegg_main_unit.h"
#include "acquire/window_device.h"

#include <memory>

class spegg : public driver_window_device {
public:
    explicit spegg(QWidget* parent_window = nullptr);
    ~spegg() override;

    std::unique_ptr<Tspegg_main> the_spegg_spectrometer;

    Tmain& driver() const override;
    // The window is ready once loading has connected it.
    void load_config(QIODevice& stream) override;
    QString name_of_spectrum(int32_t recording) const override;
    void import_correction_spectrum(const QString& file_name, int32_t format, int32_t option, float factor) override;
    float count_maximum() override;
    float count_minimum() override;
    float count_average() override;
    // The window's spectrum as buffer n, after the (empty) emission acquisition of the base.
    void acquire_spectrum_buffer(int32_t n) override;
    void set_spectrum_buffer_to_zero(int32_t n) override;
    bool object_command(const QString& object, const QString& command) override;
    int32_t milliseconds_for_data_acquisition() override;
    // The script operations; the channel is ignored.
    void set_integration_time_using_strings(const QString& channel, const QString& number) override;
    void set_averaging_using_strings(const QString& channel, const QString& number) override;
    float get_integration_time_using_strings(const QString& channel) override;
    int32_t get_averaging_using_strings(const QString& channel) override;

private:
    std::vector<float>& buffer(int32_t n);
};

// Gives the kind its maker in the device list.
void provide_spegg_kind();
