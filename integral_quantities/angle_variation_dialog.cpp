/*
 * Adds a caption, the formula editor and a hint below the rows that the base dialog has already
 * laid out.
 */
#include "integral_quantities/angle_variation_dialog.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

Tangle_variation_dialog::Tangle_variation_dialog(QWidget* owner)
    : Tcolor_angle_variation_dialog(owner), formula_editor(new QLineEdit(Bevel1))
{
    setWindowTitle(QStringLiteral("Angle variation"));
    formula_editor->setObjectName(QStringLiteral("formula_editor"));
    // The cast is valid because the base constructor installs a QGridLayout on Bevel1. Its last
    // row is 15, so rowCount gives 16 and the three additions take rows 16 to 18.
    auto* grid = static_cast<QGridLayout*>(Bevel1->layout());
    const int row = grid->rowCount();
    grid->addWidget(new QLabel(QStringLiteral("What is computed? Enter a formula:"), Bevel1), row, 0, 1, 5);
    grid->addWidget(formula_editor, row + 1, 0, 1, 5);
    grid->addWidget(new QLabel(QStringLiteral("Refer to terms like of(1), iq(3) for optical functions or integral quantities"),
                               Bevel1),
                    row + 2, 0, 1, 5);
}
