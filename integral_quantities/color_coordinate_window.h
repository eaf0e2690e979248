#pragma once

// The coordinate picker of the colour coordinate ("Color coordinate"): coordinate, illuminant and
// observer, each a drop-down list whose position is the index. Only "Ok" closes it; the owner reads
// the three positions back whatever closed it.

#include <QDialog>

class QComboBox;
class QPushButton;

class Tcolor_coordinate_window : public QDialog {
    Q_OBJECT

public:
    // Lists every illuminant of the_color_factors (without tables "A", "D65", "C") and selects
    // coordinate 0, illuminant 1 and observer 0.
    explicit Tcolor_coordinate_window(QWidget* owner = nullptr);

    QComboBox* select_type;
    QComboBox* select_spectrum;
    QComboBox* select_observation_angle;
    QPushButton* Button1;
};
