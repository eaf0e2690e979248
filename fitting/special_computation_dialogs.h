#pragma once

// The dialogs of the parameter studies: the colour box dialog, the fluctuation dialog built on it
// (background and spectrum hidden, two function editors added), and the one- and two-parameter
// variation dialogs built on that. The studies fill the controls and read them back.

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QVBoxLayout;
class engine_main_window_service;
class fit_parameter;

class Tcolor_box_dial : public QDialog {
    Q_OBJECT

public:
    explicit Tcolor_box_dial(QWidget* owner = nullptr);

    QGroupBox* background_group;
    QGroupBox* target_box_group;
    QGroupBox* computation_group;
    QLabel* spectrum_label;
    QComboBox* spectrum_selector;
    QLabel* target_spectrum_label;
    QLineEdit* target_spectrum_editor;
    QCheckBox* systematic_variation_checkbox;
    QLabel* no_fluctuations_label;
    QLineEdit* no_fluctuations_editor;
    QCheckBox* automatic_update_selector;
    QCheckBox* average_spectrum_checkbox;
    QCheckBox* data_display_editor;
    QCheckBox* color_background_editor;
    QLineEdit* intervals_astar_editor;
    QLineEdit* intervals_bstar_editor;
    QCheckBox* target_box_editor;
    QLabel* amin_label;
    QLabel* amax_label;
    QLabel* bmin_label;
    QLabel* bmax_label;
    QLineEdit* amin_editor;
    QLineEdit* amax_editor;
    QLineEdit* bmin_editor;
    QLineEdit* bmax_editor;
    QLineEdit* r_editor;
    QLineEdit* g_editor;
    QLineEdit* b_editor;
    QPushButton* OK_button;
    QPushButton* Cancel_button;

    // The number of fluctuations cannot be edited while the systematic scheme is chosen.
    void check_systematic_variation();

protected:
    // Where derived dialogs add their rows, above the buttons.
    QVBoxLayout* body;
};

// The fluctuations' dialog ("Optical function fluctuation"): no background group, no spectrum, the
// target box limits as x and y ranges, the two function editors.
class TOptical_function_fluctuation_dialog : public Tcolor_box_dial {
    Q_OBJECT

public:
    explicit TOptical_function_fluctuation_dialog(QWidget* owner = nullptr);

    QLabel* optical_function_x_label;
    QLabel* optical_function_y_label;
    QLineEdit* optical_function_x_editor;
    QLineEdit* optical_function_y_editor;
};

// The parameter variation's dialog ("Parameter variation").
class Tparameter_variation_dialog : public TOptical_function_fluctuation_dialog {
    Q_OBJECT

public:
    explicit Tparameter_variation_dialog(QWidget* owner = nullptr);

    engine_main_window_service* the_boss = nullptr;
    fit_parameter* my_fit_parameter = nullptr;

    QGroupBox* parameter_group;
    QLabel* parameter_label;
    QPushButton* parameter_selection_button;
    QLineEdit* parameter_min_editor;
    QLineEdit* parameter_max_editor;
    QRadioButton* RB_absolute;
    QRadioButton* RB_relative;
    QRadioButton* RB_relative_percent;
    QLineEdit* offset_function_x_editor;
    QLineEdit* offset_function_y_editor;
    QWidget* offset_group;
    QWidget* synchronize_group;
    QComboBox* synchronize_selection;

    // The range mode of the three buttons, and back.
    int range_mode() const;
    void set_range_mode(int mode);
    // "Select": the fit-parameter selector in variation mode binds the parameter.
    void parameter_selection_buttonClick();

protected:
    // The selector for that parameter; its name into the label afterwards.
    void select_parameter(fit_parameter* parameter, QLabel* label);
};

// The two-parameter variation's dialog ("Parameter variation"): a second parameter group, one
// function, the automatic export; the target box, y function, offsets, synchronisation, data
// display and automatic re-computation are hidden.
class Ttwo_parameter_variation_dialog : public Tparameter_variation_dialog {
    Q_OBJECT

public:
    explicit Ttwo_parameter_variation_dialog(QWidget* owner = nullptr);

    fit_parameter* my_fit_parameter_1 = nullptr;
    fit_parameter* my_fit_parameter_2 = nullptr;

    QLabel* parameter_2_label;
    QPushButton* Button1;
    QLineEdit* parameter_2_min_editor;
    QLineEdit* parameter_2_max_editor;
    QRadioButton* RB_2_absolute;
    QRadioButton* RB_2_relative;
    QRadioButton* RB_2_relative_percent;
    QLineEdit* no_fluctuations_editor_2;
    QCheckBox* CB_automatic_export;

    int range_mode_2() const;
    void set_range_mode_2(int mode);
};
