#pragma once

// "Virtual spectrometer parameters": per simulated quantity (dark spectrum, light source,
// detector sensitivity, alignment factor) a formula and the mean and standard deviation of its
// random parameter C1.

#include <QDialog>

#include <array>

class QLineEdit;
class QPushButton;

class Tvirtual_r_t_parameters : public QDialog {
    Q_OBJECT

public:
    // The quantities in the order of the group boxes.
    static constexpr int quantities = 4;

    explicit Tvirtual_r_t_parameters(QWidget* parent = nullptr);

    std::array<QLineEdit*, quantities> formula_edits{};
    std::array<QLineEdit*, quantities> mean_edits{};
    std::array<QLineEdit*, quantities> sigma_edits{};
    QPushButton* ok_button;
    QPushButton* cancel_button;
};
