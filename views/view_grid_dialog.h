#pragma once

// The properties of a grid element: its columns and rows, line and fill colours (fixed or by
// formulas) and a colour scheme. The grid element fills and reads the controls.

#include "foundation/ok_bottom_dlg.h"
#include "foundation/plot/drawing_target.h"

#include <cstdint>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

class Tview_grid_dialog : public TOKBottomDlg {
    Q_OBJECT

public:
    explicit Tview_grid_dialog(QWidget* owner = nullptr);

    QLineEdit* sectors_x_editor;
    QCheckBox* draw_lines_check_box;
    QLineEdit* sectors_y_editor;
    QLineEdit* fill_color_red_editor;
    QLineEdit* fill_color_green_editor;
    QLineEdit* fill_color_blue_editor;
    QLineEdit* line_color_blue_editor;
    QLineEdit* line_color_green_editor;
    QLineEdit* line_color_red_editor;
    QCheckBox* use_functions_checkbox;
    QPushButton* line_color_button;
    // "Light gray filling with dark gray lines" ... "Dark gray", in this order.
    QComboBox* color_scheme_selection;
    QCheckBox* color_scheme_checkbox;
    // The line colour in and out.
    color_ref my_line_color = 0;
    int32_t my_color_scheme = 0;

    // "Set line color": the colour dialog preset with my_line_color.
    void line_color_buttonClick();
};
