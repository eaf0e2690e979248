#include "acquire/qarn_trigger_dialog.h"

#include "foundation/modal_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

Tqarn_trigger_dialog::Tqarn_trigger_dialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("QARN trigger"));
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Formula to compute value:"), this), 0, 0, 1, 2);
    formula_edit = new QLineEdit(this);
    grid->addWidget(formula_edit, 1, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Treshold"), this), 2, 0);
    threshold_edit = new QLineEdit(this);
    grid->addWidget(threshold_edit, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Script to be executed if value is below threshold:"), this), 3, 0, 1, 2);
    below_memo = new QPlainTextEdit(this);
    grid->addWidget(below_memo, 4, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Script to be executed if value is above threshold:"), this), 5, 0, 1, 2);
    above_memo = new QPlainTextEdit(this);
    grid->addWidget(above_memo, 6, 0, 1, 2);
    active_box = new QCheckBox(QStringLiteral("Active"), this);
    grid->addWidget(active_box, 7, 0);
    ok_button = new QPushButton(QStringLiteral("Ok"), this);
    cancel_button = new QPushButton(QStringLiteral("Cancel"), this);
    grid->addWidget(ok_button, 8, 0);
    grid->addWidget(cancel_button, 8, 1);
    connect(ok_button, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_button, &QPushButton::clicked, this, &QDialog::reject);
    centre_on_screen(*this);
}
