#pragma once

// The page's mode dialog: the scaling mode, the page dimensions and the comments switch. The third
// mode ("Absolute coordinates") exists but is not offered, so a page in that mode opens with the
// second choice selected.

#include "foundation/ok_bottom_dlg.h"

#include <QString>

#include <cstdint>

class QCheckBox;
class QLineEdit;
class QRadioButton;

class Tview_mode_dialog : public TOKBottomDlg {
    Q_OBJECT

public:
    explicit Tview_mode_dialog(QWidget* owner = nullptr);

    QRadioButton* stretched_button;
    QRadioButton* preserved_button;
    QRadioButton* absolute_button;
    QLineEdit* x_size_edit;
    QLineEdit* y_size_edit;
    QCheckBox* comments_check;

    void set_values(int32_t scaling_mode, float x_size, float y_size, bool draw_with_comments);
    // The mode and both dimensions when both are numbers other than 0; otherwise false, the
    // outputs unchanged, and the message for the user in problem.
    bool take_values(int32_t& scaling_mode, float& x_size, float& y_size, QString& problem) const;
    bool draw_with_comments() const;
};
