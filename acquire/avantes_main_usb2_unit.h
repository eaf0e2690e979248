#pragma once

// The driver window of the "Avantes USB2" device: a Tmain that measures with one AvaSpec
// spectrometer over USB or, when no USB device answers, over Ethernet, through its own AvaSpec
// device window. Each scan becomes an equidistant raw spectrum, evaluated by the measurement kind
// against Tmain's dark, background and correction spectra. On a coating line the window also
// trains the glass-gap signal and finds the next gap (background) and pane (sample).

#include "acquire/avantes_avaspec_multichannel_unit.h"
#include "acquire/main_unit.h"

class QAction;

class Tavantes_main_usb2 : public Tmain {
    Q_OBJECT

public:
    explicit Tavantes_main_usb2(QWidget* owner = nullptr);
    ~Tavantes_main_usb2() override;

    int32_t the_time = 0;
    int32_t integration_time = 50;
    int32_t no_averages = 10;
    int32_t no_smoothing_pixels = 10;
    int32_t spectrometer_index = -1;
    // Owned: a child window of this one.
    Tavantes_avaspec_multichannel_form* my_avantes = nullptr;
    bool no_spectral_range_info = true;
    int32_t average_pixel_range_min = 1000;
    int32_t average_pixel_range_max = 1200;

    QAction* Initialize1;
    QAction* scanfornextsample1;
    QAction* Recomputespectrum1;
    QAction* Recomputebackgroundspectrum1;

    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;
    // Shows the device window.
    void edit_parameters() override;
    void record_data() override;
    void raw_spectrum() override;
    virtual bool Initialize_spectrometer(bool silent);

    // Fields into row 1 of the device window's settings grid ("Nr Of Scans" to "1"), and back.
    void set_dialog_editor_text();
    void get_dialog_editor_text();
    // The kept scan of the device window's first device onto the equidistant raw spectrum, then
    // evaluated by the measurement kind.
    void take_avantes_data();
    // Evaluates the current raw spectrum again as kind 1 or 5.
    void recompute_from_stored_spectra(int32_t kind);
    // Training with glass_gap_training_scans; measuring mode again on success.
    bool learn_glass_gap();
    // Gap search; on success the found scan becomes the background.
    bool scan_for_gap();
    // Gap, then pane search; on success the background and then the reflectance are taken from
    // the scans found.
    bool find_next_sample();
    // Pane search only, then the reflectance.
    bool scan_for_next_sample();
    // The device's measurement: "Measure Reflectance", or with the stability check on a cycle
    // whose spectrum becomes the result only for a sample classification.
    void acquire_for_device();
    // The mean of the kept scan over the average pixel range, 0 when the range reaches the end.
    float avantes_average() const;
    QString status_text() const;

    // Operation mode 0 and one scan before a measurement of Tmain's.
    void plain_measurement();

private:
    void evaluate_raw(bool with_corrections);
    void take_found_scan(int32_t kind);
};
