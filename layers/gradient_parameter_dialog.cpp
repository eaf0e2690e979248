/*
 * Builds the formula dialog and runs it as an edit loop on a caller's formula_parameters record.
 * The constructor creates, places and connects the controls; edit_formula_parameters fills them
 * from the record, shows the dialog and copies the texts back after OK. The record is the state
 * that carries over from one round to the next, and the loop ends on cancel or once all six value
 * fields read as numbers.
 */
#include "layers/gradient_parameter_dialog.h"

#include "foundation/modal_dialog.h"
#include "foundation/number_text.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

Tgradient_parameter_dialog::Tgradient_parameter_dialog(QWidget* owner) : QDialog(owner)
{
    setWindowTitle(QStringLiteral("Formula parameters"));
    auto* grid = new QGridLayout(this);
    explanation1 = new QLabel(QStringLiteral("Enter your formula here:"), this);
    grid->addWidget(explanation1, 0, 0, 1, 3);
    formula_label = new QLabel(QStringLiteral("Y(X,Y,Z,C1,C2, ...,C6)="), this);
    grid->addWidget(formula_label, 1, 0);
    formula_editor = new QLineEdit(this);
    grid->addWidget(formula_editor, 1, 1, 1, 2);
    explanation2 = new QLabel(QStringLiteral("The symbol X refers to the wavenumber."), this);
    grid->addWidget(explanation2, 2, 0, 1, 3);
    explanation3 = new QLabel(QStringLiteral("Y refers to the current value of the data field."), this);
    grid->addWidget(explanation3, 3, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("You may use up to 6 constants (C1, ..., C6) in your expression. These "
                                              "have the following values and meaning:"),
                               this),
                    4, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Values"), this), 5, 1);
    grid->addWidget(new QLabel(QStringLiteral("Names"), this), 5, 2);
    for (int k = 0; k < 6; ++k) {
        // Rows 0 to 5 hold the explanations, the formula and the column headings, so constant k
        // sits in row k + 6: C1 in row 6 and C6 in row 11, right above the buttons in row 12.
        grid->addWidget(new QLabel(QStringLiteral("C") + QString::number(k + 1), this), k + 6, 0);
        value_edits[size_t(k)] = new QLineEdit(this);
        name_edits[size_t(k)] = new QLineEdit(this);
        grid->addWidget(value_edits[size_t(k)], k + 6, 1);
        grid->addWidget(name_edits[size_t(k)], k + 6, 2);
    }
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    grid->addWidget(ok, 12, 1);
    grid->addWidget(cancel, 12, 2);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool edit_formula_parameters(Tgradient_parameter_dialog& dialog, formula_parameters& parameters, int name_length)
{
    for (;;) {
        // Refilled from the record in each round, so a field whose text was no number shows its
        // previous value again.
        dialog.formula_editor->setText(parameters.formula);
        for (size_t k = 0; k < 6; ++k) {
            dialog.value_edits[k]->setText(single_to_string(parameters.values[k], 12, 6));
            dialog.name_edits[k]->setText(parameters.names[k]);
        }
        if (run_modal(dialog) != QDialog::Accepted)
            return false;
        parameters.formula = dialog.formula_editor->text();
        // One bad field does not end the pass: the remaining fields are still taken over, and only
        // the flag brings the dialog back.
        bool all_numbers = true;
        for (size_t k = 0; k < 6; ++k) {
            float value = 0;
            if (number_from_string(dialog.value_edits[k]->text(), value))
                parameters.values[k] = value;
            else
                all_numbers = false;
            const QString name = dialog.name_edits[k]->text();
            // A limit of 4 turns "offset" into "offs"; 0 or a negative limit keeps the whole name.
            parameters.names[k] = name_length > 0 ? name.left(name_length) : name;
        }
        if (all_numbers)
            return true;
    }
}
