#pragma once

// The "Avantes USB2 Vis/NIR comb." device: two Avantes spectrometers on USB joined into one
// reflectance spectrum by its driver window, to which every operation is forwarded.

#include "acquire/avantes_main_usb2_vis_nir_unit.h"
#include "acquire/generic_spectrometer.h"

#include <memory>

class avantes_usb2_vis_nir : public generic_spectrometer {
public:
    explicit avantes_usb2_vis_nir(QWidget* parent_window = nullptr);
    ~avantes_usb2_vis_nir() override;

    std::unique_ptr<Tavantes_main_usb2_vis_nir> the_avantes_spectrometers;

    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;
    void edit() override;
    bool accept_value(int32_t column, const QString& text) override;
    QString name_of_spectrum(int32_t recording) const override;
    bool acquire() override;
    void save_spectrum() override;
    void dark_spectrum() override;
    void reference_spectrum() override;
    void export_spectrum(float& first_x, float& last_x, int32_t& number_of_points, spec_unit_type& unit,
                         std::vector<float>& data, int32_t recording) override;
    float get_value(float wavenumber) override;
    QWidget* get_subobject() override;
    void import_correction_spectrum(const QString& file_name, int32_t format, int32_t option, float factor) override;
};

// Gives the "Avantes USB2 Vis/NIR comb." row of the device kinds its maker (at start-up).
void provide_avantes_usb2_vis_nir_kind();
