#pragma once

// The dialog of the angle variation ("Angle variation"): the colour angle variation dialog with a
// formula editor for what is computed at each angle.

#include "integral_quantities/color_angle_variation_dialog.h"

class Tangle_variation_dialog : public Tcolor_angle_variation_dialog {
    Q_OBJECT

public:
    explicit Tangle_variation_dialog(QWidget* owner = nullptr);

    QLineEdit* formula_editor;
};
