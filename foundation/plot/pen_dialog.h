#pragma once

#include "foundation/basic_dialog.h"
#include "foundation/plot/drawing_target.h"
#include "foundation/plot/page_transform.h"

#include <array>
#include <cstdint>

class QCheckBox;
class QComboBox;
class QFrame;
class QLineEdit;
class QPushButton;

// Colours and widths of pens 1 to 16 and the default pens and line modes of plots of optical
// constants and of simulated and measured spectra. Caption and description come from the opener.
class Tpen_dialog : public TBasic_dialog {
    Q_OBJECT

public:
    explicit Tpen_dialog(QWidget* owner = nullptr);

    // Entries 1 to 16 (0 is not used): widths in hundredths of a millimetre and colours.
    std::array<int32_t, highest_pen + 1> pen_thickness{};
    std::array<color_ref, highest_pen + 1> pen_color{};
    // Pen numbers 1 to 16 and plot line modes.
    int32_t opt_const_pen_real = 1;
    int32_t opt_const_pen_imag = 1;
    int32_t spec_sim_pen = 1;
    int32_t spec_meas_pen = 1;
    int32_t opt_const_line_mode_real = 1;
    int32_t opt_const_line_mode_imag = 1;
    int32_t spec_sim_line_mode = 1;
    int32_t spec_meas_line_mode = 1;
    bool always_default = false;

    // Entries 1 to 16 as for the fields.
    std::array<QLineEdit*, highest_pen + 1> thickness_edits{};
    std::array<QFrame*, highest_pen + 1> color_panels{};
    std::array<QPushButton*, highest_pen + 1> color_buttons{};
    QComboBox* opt_const_pen_real_box;
    QComboBox* opt_const_line_mode_real_box;
    QComboBox* opt_const_pen_imag_box;
    QComboBox* opt_const_line_mode_imag_box;
    QComboBox* spec_sim_pen_box;
    QComboBox* spec_sim_line_mode_box;
    QComboBox* spec_meas_pen_box;
    QComboBox* spec_meas_line_mode_box;
    QCheckBox* always_default_box;

    // Widths, colour panels, the lists (entry value - 1) and the check box.
    void copy_original_values_to_dialog() override;
    // Widths, lists (position + 1) and check box into the fields; every width that is not an
    // integer is reported with "Warning: <text> could not be converted to a number." and keeps the
    // dialog open.
    bool user_values_are_ok() override;

    // The colour dialog on the row's colour; OK stores the chosen colour and paints the panel.
    void set_color_click(int pen);

private:
    void paint_color_panel(int pen);
};

// Runs the pen dialog on pens 1 to 16 of the pen table, the default pens and line modes and the
// switch always_use_default_pens; OK takes the values over, Cancel changes nothing. Pen 0 is never
// touched.
void set_pen_properties();
