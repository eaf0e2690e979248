#pragma once

// The colour view window ("Color View"): the colour of a spectrum painted as an area, its X, Y, Z,
// L*, a*, b* and screen R, G, B, the illuminant and observer it is seen under, and at the bottom
// the same a* and b* at a lightness chosen with a scroll bar. The window computes nothing: its
// owner (the colour view quantity) fills the labels and the colour fields and calls Update.

#include <QDialog>
#include <QString>

#include <cstdint>

class QComboBox;
class QLabel;
class QScrollBar;
class QWidget;
class integral_quantity;

class Tcolor_window : public QDialog {
    Q_OBJECT

public:
    // 449 x 303 pixels; illuminant 1, observer 0, the lightness bar at 70.
    explicit Tcolor_window(QWidget* owner = nullptr);

    QComboBox* spectrum_selector;
    QComboBox* observation_angle_selector;
    QLabel* x_value;
    QLabel* y_value;
    QLabel* z_value;
    QLabel* l_star_label;
    QLabel* a_star_label;
    QLabel* b_star_label;
    QLabel* r_value;
    QLabel* g_value;
    QLabel* b_value;
    QWidget* color_area;
    QWidget* bright;
    QScrollBar* new_lstar;
    QLabel* LStar_User_label;

    int32_t illu = 1;
    int32_t angle = 0;
    int32_t r_normal = 0;
    int32_t g_normal = 0;
    int32_t b_normal = 0;
    int32_t r_bright = 0;
    int32_t g_bright = 0;
    int32_t b_bright = 0;
    QString spec;
    // The quantity whose computation fills the window; not owned.
    integral_quantity* my_owner = nullptr;

    // Lists every illuminant of the_color_factors and selects the former position again while it
    // is below the new count, else position 0.
    void update_illuminants();
    // The selectors from illu and angle.
    void update_controls();
    // The owner's computation, which fills the window.
    void recompute_data();
    // The lightness label, the R, G, B labels, both colour areas and the caption from the fields.
    void Update();

    // The user's choices.
    void spectrum_selectorChange();
    void observation_angle_selectorChange();
    void new_lstarChange();
};
