#pragma once

// The driver window of the "Avantes USB2 Vis/NIR comb." device: a Tmain that joins the scans of
// two Avantes spectrometers on USB, one visible and one near infrared, into one spectrum on its
// equidistant grid. Points at or below the transition wavelength come from the spectrometer whose
// scan starts lower, the others from the second one.

#include "acquire/avsmain_hv_usb2_multi.h"
#include "acquire/main_unit.h"

class Tavantes_main_usb2_vis_nir : public Tmain {
    Q_OBJECT

public:
    explicit Tavantes_main_usb2_vis_nir(QWidget* owner = nullptr);
    ~Tavantes_main_usb2_vis_nir() override;

    int32_t the_time = 0;
    float threshold_wavelength = 1050.0f;
    float it_vis = 1.0f;
    float it_nir = 20.0f;
    int32_t avg_vis = 1;
    int32_t avg_nir = 1;
    int32_t scans = 1;
    // Owned: a child window of this one.
    Tavsmain_hv_5216_multi* the_parameters = nullptr;

    void load_config(QIODevice& stream) override;
    void store_config(QIODevice& stream) override;
    // Shows the device window.
    void Parameters1Click() override;
    // The settings dialog.
    void edit_parameters() override;
    void record_data() override;
    void raw_spectrum() override;
    // Opens the USB communication and activates the spectrometers; false with a message when
    // none is found.
    virtual bool Initialize_spectrometer();
    // Waits for the run and makes the spectrum of the measurement kind from the two kept scans.
    virtual void take_avantes_data();
    // The settings into rows 1 and 2 of the device window's grid and its "Nr Of Scans".
    virtual void send_acq_parameters();

private:
    // The joined raw spectrum; false with a message when a spectrometer delivered no scan.
    bool join_scans();
    void evaluate_kind();
};
