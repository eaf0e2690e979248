#pragma once

// Tdouble_spectrometer: a driver window without hardware that joins the spectra of two devices of
// the device list into one: points below the transition position come from "Spectrometer 1"
// (s_low), points at or above it from "Spectrometer 2" (s_high). It holds references only; a
// device that left the list counts as unassigned.

#include "acquire/main_unit.h"

class QLabel;
class QLineEdit;
class generic_keldo_object;
class generic_spectrometer;
class nv_spectrometer_list;

class Tdouble_spectrometer : public Tmain {
    Q_OBJECT

public:
    explicit Tdouble_spectrometer(QWidget* owner = nullptr);

    generic_spectrometer* s_low = nullptr;
    generic_spectrometer* s_high = nullptr;
    // The list both devices live in; set by the owning device.
    nv_spectrometer_list* the_spectrometer_list = nullptr;
    // In the window's spectral unit.
    float transition = 800.0f;

    QToolButton* acquire_button;
    QToolButton* spectrometer_1_button;
    QToolButton* spectrometer_2_button;
    QLineEdit* transition_edit;
    QLabel* unit_label;

    // A device becomes the assignment and names its button; anything else is ignored.
    void set_s_low(generic_keldo_object* object);
    void set_s_high(generic_keldo_object* object);
    // The device's index in the list; -1 when unassigned or absent.
    int32_t position_in_list_s_low() const;
    int32_t position_in_list_s_high() const;
    // The editor's text into transition (0 and a message when it is not a number); the editor then
    // shows it with two decimals.
    void compute_transition();

    // The device while it is still in the list (any device when no list is set), else null.
    generic_spectrometer* live(generic_spectrometer* device) const;

    // Joins the two devices' last spectra; nothing unless both are assigned.
    void record_data() override;
    void import_correction_spectrum(const QString&, int32_t, int32_t, float) override {}
    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;

    // Both devices acquire, then the join and a redraw.
    void SpeedButton3Click();
    void spectrometer_1_buttonClick();
    void spectrometer_2_buttonClick();
    // The range dialog, then the unit label and the device range follow the window.
    void Range1Click();

private:
    int32_t position_in_list(generic_spectrometer* device) const;
    void assign(generic_spectrometer*& slot, QToolButton& button, generic_keldo_object* object);
    void open_device(generic_spectrometer* device);
    void assign_stored(generic_spectrometer*& slot, QToolButton& button, int32_t position);
};
