#pragma once

// The options of a thermal quantity: a drawing of the glazing's cross-section (outside at the
// top) on which each surface's emissivity is chosen to be computed or fixed, the window tilt angle
// or a formula for it, and three switches. The dialog edits copies; the quantity decides when they
// go back (update_original_values). The extended form adds the climate for the pane temperatures.

#include <QDialog>
#include <QImage>
#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class u;

// The picture of the cross-section; a mouse press is handed to on_press with the point.
class u_cross_section final : public QWidget {
public:
    explicit u_cross_section(QWidget* parent);

    QImage picture;
    std::function<void(int32_t x, int32_t y)> on_press;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
};

class Tu_parameter_dialog : public QDialog {
public:
    explicit Tu_parameter_dialog(QWidget* owner = nullptr);

    QLabel* toutside;
    u_cross_section* Image1;
    QLabel* tinside;
    QLabel* Label5;
    QLineEdit* tilt_angle_editor;
    QLabel* Label6;
    QLineEdit* tilt_angle_formula_editor;
    QCheckBox* take_emissivity_values;
    QCheckBox* take_inner_emissivity_serious;
    QCheckBox* ignore_2011_changes;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;

    // Not owned.
    u* my_u = nullptr;
    std::array<float, 103> my_eps{};
    std::array<bool, 103> my_compute_eps{};

    void copy_original_values();
    void update_original_values();
    // Layout for the quantity's gap count.
    virtual void do_scaling();
    // do_scaling, then the drawing.
    virtual void do_plot();
    // The click on the picture at the point (picture pixels).
    void Image1MouseDown(int32_t x, int32_t y);

    // The U-value quantity's filling of the dialog and its taking over after OK.
    void fill_from(u& quantity);
    void take_into(u& quantity);
    // Shows the dialog modally; true after OK.
    bool show_modally();

protected:
    void showEvent(QShowEvent* event) override;
    static int32_t bottom_of(const QWidget* widget);
    // The three check boxes from y down, the buttons below them and the form's height.
    void place_options_from(int32_t y);
};

class Tu_parameter_dialog_2 : public Tu_parameter_dialog {
public:
    explicit Tu_parameter_dialog_2(QWidget* owner = nullptr);

    QWidget* top_panel;
    QGroupBox* temperature_unit;
    QRadioButton* kelvin_button;
    QRadioButton* celsius_button;
    QLineEdit* power_editor;
    QLineEdit* te_edit;
    QLineEdit* he_Edit;
    QWidget* bottom_panel;
    QLineEdit* ti_Edit;
    QLineEdit* hi_Edit;

    void do_scaling() override;
};

// The four characters the tilt and climate messages carry between their sentences.
QString message_line_break();
