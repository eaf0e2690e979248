#pragma once

// The modal "Parameter fluctuation" dialog of a quantity that fluctuates in parameter studies:
// the distribution (equal or Gaussian), its range as a percentage or in the quantity's unit, and
// whether the settings go to all thin films. The caller fills it, runs it and reads the controls
// after OK.

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

class Tfluctuation_dial : public QDialog {
    Q_OBJECT

public:
    explicit Tfluctuation_dial(QWidget* owner = nullptr);

    QLabel* title_label;
    QLabel* current_value_label;
    // 0 "Equal distribution", 1 "Gaussian distribution".
    QComboBox* type_selector;
    // "+/-" before the range of an equal distribution, "Sigma: " before that of a Gaussian one.
    QLabel* range_label;
    QLineEdit* range_editor;
    // 0 "%", 1 the quantity's unit.
    QComboBox* range_unit_selector;
    QLabel* unit_label;
    QCheckBox* for_all;

    // Selector indices outside their lists select nothing.
    void fill_controls(const QString& title, const QString& current_value, const QString& range,
                       const QString& unit, int distribution_type, int range_type);

private:
    void update_range_label();
};
