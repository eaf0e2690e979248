/*
 * Builds the controls of a fit option dialog in a grid on Bevel1: a variation mode box, a tick box
 * for the limits and two text fields. It neither fills in nor checks values; the caller does both
 * through the public controls.
 */
#include "fitting/fitparameter_options_dialog.h"

#include "fitting/fit_parameter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

TFitparameter_options_dialog::TFitparameter_options_dialog(QWidget* owner) : TOKBottomDlg(owner)
{
    setWindowTitle(QStringLiteral("Fit parameter"));
    auto* grid = new QGridLayout(Bevel1);
    grid->addWidget(new QLabel(QStringLiteral("Parameter variation options:"), Bevel1), 0, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Variation mode:"), Bevel1), 1, 0);
    mode_box = new QComboBox(Bevel1);
    // The modes are consecutive integers and go in by rising number, so a row converts to a mode
    // by adding var_frozen: with -1, row 3 is mode 2.
    for (int32_t mode = var_frozen; mode <= var_honey; ++mode)
        mode_box->addItem(fitparameter_var_mode_text_for_dialog(mode));
    grid->addWidget(mode_box, 1, 1);
    use_limits = new QCheckBox(QStringLiteral("Use the limits below"), Bevel1);
    grid->addWidget(use_limits, 2, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Minimum:"), Bevel1), 3, 0);
    minimum_editor = new QLineEdit(Bevel1);
    grid->addWidget(minimum_editor, 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("Maximum:"), Bevel1), 4, 0);
    maximum_editor = new QLineEdit(Bevel1);
    grid->addWidget(maximum_editor, 4, 1);
}
