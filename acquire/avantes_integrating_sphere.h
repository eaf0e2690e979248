#pragma once

// The integrating-sphere members of the Avantes multi-spectrometer family. One spectrometer
// watches the lamp and corrects every ratio for lamp drift between reference and sample. The
// three-channel kinds measure transmittance on channel 1, the lamp on channel 2 and reflectance on
// channel 3; the two-channel kinds measure reflectance only, the spectrometer with the larger
// serial number text being the lamp monitor. A measurement is the script steps acquire_1 ..
// acquire_9, each filling numbered spectrum buffers, and the sphere computations combining them.

#include "acquire/avantes_multi_spectrometer.h"

class avantes_ethernet_integrating_sphere : public avantes_ethernet_triple {
public:
    explicit avantes_ethernet_integrating_sphere(QWidget* parent_window = nullptr);

    void acquire_1() override;
    void acquire_2() override;
    void acquire_3() override;
    void acquire_4() override;
    void compute_integrating_sphere_transmittance() override;
    void compute_integrating_sphere_reflectance() override;
    void compute_integrating_sphere_reflectance_subtract_straylight() override;

protected:
    avantes_ethernet_integrating_sphere(const avantes_member& member, QWidget* parent_window);
};

class avantes_avaspec_usb_integrating_sphere : public avantes_ethernet_integrating_sphere {
public:
    explicit avantes_avaspec_usb_integrating_sphere(QWidget* parent_window = nullptr);
};

class avantes_ethernet_integrating_sphere_R_only : public avantes_ethernet_double {
public:
    explicit avantes_ethernet_integrating_sphere_R_only(QWidget* parent_window = nullptr);

    // Refused while the device window's run is still on; otherwise acquire_4 and the reflectance
    // with straylight. False when no spectra came (the buffers and the reflectance stay).
    bool acquire() override;
    void acquire_1() override;
    void acquire_3() override;
    void acquire_4() override;
    void acquire_9() override;
    void compute_integrating_sphere_reflectance() override;
    void compute_integrating_sphere_reflectance_subtract_straylight() override;
    void acquire_dark_by_channel(int32_t channel) override;
    void acquire_background_by_channel(int32_t channel) override;
    void acquire_sample_by_channel(int32_t channel) override;

    // Whether the first listed spectrometer's serial number text sorts before the second's: the
    // monitor is then channel window 2.
    bool reverse_spectrometer_order() const;
    int32_t monitor_channel() const;
    int32_t sample_channel() const;
    Tavantes_slave& monitor() const;
    Tavantes_slave& sample_spectrometer() const;

protected:
    avantes_ethernet_integrating_sphere_R_only(const avantes_member& member, QWidget* parent_window);
    int32_t settings_row(int32_t channel) const override;

private:
    // With dynamic dark correction on in channel window 1 the per-channel steps run the device's.
    bool dynamic_dark() const;
    // Step 4: both spectrometers' emission into buffers 4 (monitor) and 6 (sample); false, with the
    // buffers as they were, when no spectra came.
    bool monitor_and_sample();
};

class avantes_avaspec_usb_integrating_sphere_r_only : public avantes_ethernet_integrating_sphere_R_only {
public:
    explicit avantes_avaspec_usb_integrating_sphere_r_only(QWidget* parent_window = nullptr);
};
