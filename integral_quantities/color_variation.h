#pragma once

// The colour variation ("Color angle variation"): sweeps the angle of incidence of a spectrum
// simulation over a range, computes a colour set (L*, a*, b* or another) at every angle and gives
// the weighted mean squared deviation from wanted courses, formulas of the angle X. The spectrum's
// angle, editor text and computation are restored after the sweep, also after a failure. The
// per-angle results are exported as a text file or to the workbook window.

#include "foundation/plot/xy_plotparameter_object.h"
#include "integral_quantities/integral_quantity.h"

#include <QIODevice>
#include <QString>

#include <cstdint>
#include <vector>

class TSpectrum_simulation;
class Tcolor_angle_variation_dialog;

class color_variation : public integral_quantity {
public:
    color_variation();

    int32_t illu = 1;
    int32_t observation_angle = 0;
    int32_t pen_lstar = 1;
    int32_t pen_astar = 2;
    int32_t pen_bstar = 4;
    // 1 L*, a*, b*; 2 X, Y, Z; 3 x, y, z; 4 Hunter L, a, b; 5 L*, C*, h.
    int32_t color_set = 1;
    float angle_min = 0;
    float angle_max = 80;
    int32_t no_points = 9;
    // The first, second and third value of the colour set at each angle, the wanted values and the
    // weight of each angle (this array is not the fit weight of the base). no_points entries each.
    std::vector<float> l_star_field;
    std::vector<float> a_star_field;
    std::vector<float> b_star_field;
    std::vector<float> l_star_wanted;
    std::vector<float> a_star_wanted;
    std::vector<float> b_star_wanted;
    std::vector<float> weight;
    QString l_star_formula = QStringLiteral("100");
    QString a_star_formula = QStringLiteral("0");
    QString b_star_formula = QStringLiteral("0");
    QString weight_formula = QStringLiteral("1.0");
    bool use_l_star = false;
    bool use_a_star = true;
    bool use_b_star = true;
    bool plot_l_star = true;
    bool plot_a_star = true;
    bool plot_b_star = true;
    bool plot_weight = false;
    // The spectrum gets 180 degrees minus each angle.
    bool reverse_plot = false;
    xy_plotparameter_object plotpara;
    xy_plotparameter_object plotpara_mode_3;
    QString last_export_filename = QStringLiteral("*.csv");

    // The sweep and the deviation. Nothing without a spectrum; measured data: value 0, invalid.
    // Fewer than two points, a colour set outside 1 ... 5, an illuminant or observer outside the
    // tables, a failing step or evaluation: value unchanged, invalid.
    void compute() override;
    void store_config(QIODevice& stream) override;
    // Reading sizes the arrays to the number of points read.
    void load_config(QIODevice& stream) override;
    // Base dialog, both plot parameter dialogs, then the colour angle variation dialog.
    void edit() override;
    // The sheet "Color variation with angle", without computing first.
    void export_data_to_workbook() override;
    // A ";"-separated text file of the per-angle results, after computing.
    void export_data_to_csv_file() override;

    // min + i x step, the step (max - min) / (no_points - 1), all in single precision; the minimum
    // for fewer than two points.
    float angle_of_point(int32_t i) const;
    // The seven arrays to no_points entries (none for a count below 1); new entries 0.
    void set_fields();

protected:
    // Whatever the sweep needs that can be missing; false makes the result invalid before anything
    // is changed.
    virtual bool prepare_sweep();
    // The wanted values and weights; false when a formula fails to evaluate.
    virtual bool compute_wanted_fields();
    // The value(s) at point i with the spectrum at its angle; false on failure.
    virtual bool values_at_point(TSpectrum_simulation& spectrum, int32_t i);
    // The sum of the weighted squared deviations of the values in use.
    virtual float deviation_sum() const;

    // The angle into the spectrum (180 minus it for reverse_plot), its editor text, a recomputation.
    void compute_spectrum(TSpectrum_simulation& spectrum, float angle) const;
    // The wanted array from the formula (upper-cased) at every angle: zeros when it does not parse;
    // false when an evaluation fails.
    bool fill_wanted(const QString& formula, std::vector<float>& wanted) const;

    // The dialog's controls from the fields; the checked angle range taken from it (false: "Error in
    // dialog parameters" is due).
    void preset_dialog(Tcolor_angle_variation_dialog& dialog) const;
    bool read_range(const Tcolor_angle_variation_dialog& dialog, float& minimum, float& maximum, int32_t& points) const;
    static bool parses(const QString& formula);
};
