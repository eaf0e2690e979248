#pragma once

// The function fit ("Function fit"): one number turned into a deviation. The value of a formula
// text is compared with a target value or interval, and the deviation is the distance outside
// the target raised to an exponent; in the spectra list it pulls any quantity a formula can
// express towards its target. The spectrum's own values are not touched.

#include "spectra/spectrum_simulation.h"

class QLabel;
class QLineEdit;

class Tfunction_fit : public TSpectrum_simulation {
    Q_OBJECT

public:
    explicit Tfunction_fit(QWidget* owner = nullptr);

    // The texts of the window's three edit boxes.
    QString function_text;
    QString target_text;
    QString exponent_text;
    // The last value of the function text.
    float function_value = 0.0f;

    // The window's boxes of the three texts and the labels of the value and its deviation (fixed
    // point, 5 decimals), in the head panel in place of the settings of a computed spectrum.
    window_part<QLineEdit> function_editor{parts_builder()};
    window_part<QLineEdit> target_editor{parts_builder()};
    window_part<QLineEdit> exponent_editor{parts_builder()};
    window_part<QLabel> value_label{parts_builder()};
    window_part<QLabel> deviation_label{parts_builder()};

    // The function's value and its deviation from the target: 0 inside, the distance to the
    // nearer bound raised to the exponent outside. A target or exponent text that does not
    // convert gives a board line and the deviation 0.
    void recalc() override;

    // The spectrum window's settings, then the three texts.
    void show_settings() override;

    // Only the spectrum's own node.
    void create_treeview_item(QTreeWidgetItem* parent) override;
    // The simulated spectrum's stream, then the three texts; loading always leaves the measured
    // data alone.
    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;

private:
    void build_function_controls();
    // The deviation of the value; false (after a board line) when the texts do not convert.
    bool deviation_of(float value, float& deviation) const;

    // What the value and deviation labels show: empty before the first recalc.
    QString value_text_;
    QString deviation_text_;
};
