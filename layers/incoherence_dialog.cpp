/*
 * Builds the dialog for the strengths of an incoherent layer's reflection orders and keeps its
 * edit fields in step with the check box. It neither fills in nor checks values: the caller sets
 * the controls, calls update_all once, runs the dialog and reads the controls after OK.
 */
#include "layers/incoherence_dialog.h"

#include "foundation/modal_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TIncoherence::TIncoherence(QWidget* owner) : QDialog(owner)
{
    setWindowTitle(QStringLiteral("Incoherence"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    auto* grid = new QGridLayout(this);
    all_orders = new QCheckBox(QStringLiteral("Use all orders"), this);
    grid->addWidget(all_orders, 0, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Order"), this), 1, 0);
    grid->addWidget(new QLabel(QStringLiteral("Strength"), this), 1, 1);
    // Rows 0 and 1 hold the check box and the headings, so order 0 is in row 2 and order 6 in row
    // 8, with the buttons below in row 9.
    for (int order = 0; order < int(edits.size()); ++order) {
        grid->addWidget(new QLabel(QString::number(order), this), order + 2, 0);
        edits[size_t(order)] = new QLineEdit(this);
        grid->addWidget(edits[size_t(order)], order + 2, 1);
    }
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    ok->setDefault(true);
    grid->addWidget(ok, 9, 0);
    grid->addWidget(cancel, 9, 1);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Qt sends clicked for user actions but not for setChecked, so code that sets the box has to
    // call update_all itself.
    connect(all_orders, &QCheckBox::clicked, this, &TIncoherence::update_all);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    centre_on_screen(*this);
}

void TIncoherence::update_all()
{
    // Disabled fields keep their text, so the strengths can still be read while all orders are in
    // use.
    for (QLineEdit* edit : edits)
        edit->setEnabled(!all_orders->isChecked());
}
