#pragma once

// The dialog of the colour-versus-angle variation ("Color: Angle variation"): colour set,
// illuminant and observer, the angle range, the three wanted colour courses as formulas of the
// angle with their use, display and pen, and the weight function. The owner fills every control,
// shows it modally and on OK checks and takes the values back.

#include "foundation/ok_bottom_dlg.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

class Tcolor_angle_variation_dialog : public TOKBottomDlg {
    Q_OBJECT

public:
    // Lists every illuminant of the_color_factors, then update_labels.
    explicit Tcolor_angle_variation_dialog(QWidget* owner = nullptr);

    QComboBox* color_set_selector;
    QComboBox* select_spectrum;
    QComboBox* select_observation_angle;
    QLineEdit* angle_min_editor;
    QLineEdit* angle_max_editor;
    QLineEdit* np_editor;
    QCheckBox* reverse_checkbox;
    QLineEdit* L_star_formula_editor;
    QLineEdit* a_star_formula_editor;
    QLineEdit* b_star_formula_editor;
    QLabel* Label6;
    QLabel* Label7;
    QLabel* Label8;
    QCheckBox* fit_l_star;
    QCheckBox* fit_a_star;
    QCheckBox* fit_b_star;
    QCheckBox* plot_l_star;
    QCheckBox* plot_a_star;
    QCheckBox* plot_b_star;
    QCheckBox* plot_weight_editor;
    QLineEdit* pen_lstar_editor;
    QLineEdit* pen_astar_editor;
    QLineEdit* pen_bstar_editor;
    QLineEdit* weight_editor;

    // The row labels of the three formulas: the coordinate names of the chosen colour set; no
    // selection leaves them as they are.
    void update_labels();
    // The colour set was changed or entered.
    void color_set_selectorEnter();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
