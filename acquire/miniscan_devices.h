#pragma once

// The MiniScan device kinds: "MiniScan" (one reflectance spectrum per acquisition) and "MiniScan
// (customer 1)" (the three guided measurements; recordings RF, T and RG).

#include "acquire/miniscan_keldo.h"
#include "acquire/miniscan_special1_unit.h"
#include "acquire/serial_line_device.h"

class miniscan_spectrometer : public serial_line_device<Tminiscan_data> {
public:
    explicit miniscan_spectrometer(QWidget* parent_window = nullptr);

    bool acquire() override;

protected:
    template <class Make>
    miniscan_spectrometer(QWidget* parent_window, const QString& kind, int32_t recordings, Make make_window)
        : serial_line_device(parent_window, kind, recordings, make_window)
    {
    }
};

class miniscan_spectrometer_c1 : public miniscan_spectrometer {
public:
    explicit miniscan_spectrometer_c1(QWidget* parent_window = nullptr);

    Tminiscan_special1& customer_window() const;

    QString name_of_spectrum(int32_t recording) const override;
    void save_spectrum() override;
    // The window's range; RF, T and RG for recordings 1, 2 and 3.
    void export_spectrum(float& first_x, float& last_x, int32_t& number_of_points, spec_unit_type& unit,
                         std::vector<float>& data, int32_t recording) override;
};

// Gives both kinds their makers in the device list.
void provide_miniscan_kinds();
