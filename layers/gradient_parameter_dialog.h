#pragma once

// The formula dialog of the rough interface and of the gradient profile: a formula, six constants
// C1 .. C6 with their values and names, and four lines explaining the formula.

#include <QDialog>
#include <QString>

#include <array>

class QLabel;
class QLineEdit;

class Tgradient_parameter_dialog : public QDialog {
    Q_OBJECT

public:
    explicit Tgradient_parameter_dialog(QWidget* owner = nullptr);

    // Above the formula, left of it, and the two lines below it.
    QLabel* explanation1;
    QLabel* formula_label;
    QLabel* explanation2;
    QLabel* explanation3;
    QLineEdit* formula_editor;
    std::array<QLineEdit*, 6> value_edits{};
    std::array<QLineEdit*, 6> name_edits{};
};

// What the dialog edits.
struct formula_parameters {
    QString formula;
    std::array<float, 6> values{};
    std::array<QString, 6> names;
};

// Fills the dialog (values as single_to_string(12, 6)) and shows it modally until every value
// reads as a number or it is cancelled. On OK the parameters take formula, values and names and
// the result is true; a value that was no number keeps its previous value while the dialog comes
// back. Names are cut to name_length characters when it is positive.
bool edit_formula_parameters(Tgradient_parameter_dialog& dialog, formula_parameters& parameters,
                             int name_length = 0);
