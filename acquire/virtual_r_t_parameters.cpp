/*
 * Builds the dialog and wires its two buttons to accept and reject, and does no more: the editors
 * start empty and are public, so filling them, reading them back and checking the numbers is left
 * to the code that opens the dialog.
 */
#include "acquire/virtual_r_t_parameters.h"

#include "foundation/modal_dialog.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

Tvirtual_r_t_parameters::Tvirtual_r_t_parameters(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Virtual spectrometer parameters"));
    auto* layout = new QGridLayout(this);
    const std::array<QString, quantities> captions{QStringLiteral("Dark spectrum"), QStringLiteral("Light source spectrum"),
                                                   QStringLiteral("Detector sensitivity"), QStringLiteral("Alignment factor")};
    for (int k = 0; k < quantities; ++k) {
        auto* box = new QGroupBox(captions[size_t(k)], this);
        auto* grid = new QGridLayout(box);
        // Label and editor become children of the group box, so Qt deletes them together with the
        // dialog; the pointers kept in the arrays do not own them.
        const auto editor = [box, grid](int row, const QString& label) {
            grid->addWidget(new QLabel(label, box), row, 0);
            auto* edit = new QLineEdit(box);
            grid->addWidget(edit, row, 1);
            return edit;
        };
        formula_edits[size_t(k)] = editor(0, QStringLiteral("Formula:"));
        mean_edits[size_t(k)] = editor(1, QStringLiteral("Mean value parameter C1:"));
        sigma_edits[size_t(k)] = editor(2, QStringLiteral("Standard deviation parameter C1:"));
        // Two columns, filled row by row: k = 2, the detector sensitivity, lands in row 1, column
        // 0. Four quantities take rows 0 and 1, which leaves row 2 for the buttons.
        layout->addWidget(box, k / 2, k % 2);
    }
    ok_button = new QPushButton(QStringLiteral("OK"), this);
    cancel_button = new QPushButton(QStringLiteral("Cancel"), this);
    layout->addWidget(ok_button, 2, 0);
    layout->addWidget(cancel_button, 2, 1);
    connect(ok_button, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_button, &QPushButton::clicked, this, &QDialog::reject);
    centre_on_screen(*this);
}
