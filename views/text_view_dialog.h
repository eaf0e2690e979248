#pragma once

// The parameters of a text element: its text, colour, rotation angle and alignment. The caller
// fills the controls and this_color and reads them back after OK.

#include "foundation/ok_bottom_dlg.h"
#include "foundation/plot/drawing_target.h"

class QLineEdit;
class QPushButton;
class QRadioButton;

class Ttext_view_dialog : public TOKBottomDlg {
    Q_OBJECT

public:
    explicit Ttext_view_dialog(QWidget* owner = nullptr);

    QLineEdit* text_editor;
    QPushButton* Button1;
    QLineEdit* angle_editor;
    QRadioButton* ta_vert_bottom;
    QRadioButton* ta_vert_center;
    QRadioButton* ta_vert_top;
    QRadioButton* ta_horiz_left;
    QRadioButton* ta_horiz_center;
    QRadioButton* ta_horiz_right;
    // The text colour in and out.
    color_ref this_color = 0;

    // "Select text color": the colour dialog preset with this_color; a chosen colour replaces it.
    void Button1Click();
};
