#pragma once

// The modal dialog "Gas properties" on a gas material: name, temperature, the six volume fractions
// and the user-defined gas, with the mixture's density, viscosity, conductivity and specific heat
// computed from the table of pure gases. "OK" takes the values only when they compute.

#include "materials/gas.h"

#include <QDialog>
#include <QString>

#include <array>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class Tgas_property_dialog : public QDialog {
    Q_OBJECT

public:
    explicit Tgas_property_dialog(QWidget* owner = nullptr);

    // The dialog's copies: the eleven stored values and the four results.
    gas_values values;
    gas_properties results;

    QLabel* name_label;
    QLineEdit* name_editor;
    QLineEdit* temperature_editor;
    QLineEdit* air_editor;
    QLineEdit* argon_editor;
    QLineEdit* sf6_editor;
    QLineEdit* krypton_editor;
    QLineEdit* xenon_editor;
    QLineEdit* user_defined_editor;
    QGroupBox* user_group;
    QLineEdit* density_editor;
    QLineEdit* viscosity_editor;
    QLineEdit* conductivity_editor;
    QLineEdit* specific_heat_editor;
    QGroupBox* final_group;
    QLabel* density_label;
    QLabel* dynamic_viscosity_label;
    QLabel* thermal_conductivity_label;
    QLabel* specific_heat_label;
    QPushButton* update_button;
    QPushButton* Button1;
    QPushButton* Button3;

    // The copies into the controls.
    void values_to_controls();
    // Reads the controls in order (temperature, fractions, user gas; stopping at the first text
    // that is no number), normalises the fractions, computes the results at the temperature and
    // writes everything back. False after "Volume fractions wrong!" or an unreadable field, with
    // "Error in gas parameters - check values and try again!"; the results and the controls then
    // stay as they were.
    bool compute();

protected:
    // The rows of the fractions and the name, for the reduced dialog.
    QWidget* sf6_row;
    QWidget* user_defined_row;
    QWidget* name_row;

private:
    bool read_controls();
};

// The dialog without the SF6 row, the user-defined gas and the name.
class Tgas_property_dialog2 : public Tgas_property_dialog {
    Q_OBJECT

public:
    explicit Tgas_property_dialog2(QWidget* owner = nullptr);
};
