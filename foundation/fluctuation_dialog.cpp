/*
 * Builds the controls once in the constructor and refills them through fill_controls, so one
 * dialog can serve several quantities in turn. The text before the range depends on the selected
 * distribution and is updated by the selector's signal and by fill_controls. The range stays plain
 * text here; OK and Cancel only end the dialog with accept or reject.
 */
#include "foundation/fluctuation_dialog.h"

#include "foundation/modal_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

Tfluctuation_dial::Tfluctuation_dial(QWidget* owner) : QDialog(owner)
{
    setWindowTitle(QStringLiteral("Parameter fluctuation"));
    auto* grid = new QGridLayout(this);
    title_label = new QLabel(this);
    grid->addWidget(title_label, 0, 0, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("Current value:"), this), 1, 0);
    current_value_label = new QLabel(this);
    grid->addWidget(current_value_label, 1, 1);
    unit_label = new QLabel(this);
    grid->addWidget(unit_label, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Fluctuation type:"), this), 2, 0);
    type_selector = new QComboBox(this);
    type_selector->addItems({QStringLiteral("Equal distribution"), QStringLiteral("Gaussian distribution")});
    grid->addWidget(type_selector, 2, 1, 1, 3);
    range_label = new QLabel(this);
    grid->addWidget(range_label, 3, 0);
    range_editor = new QLineEdit(this);
    grid->addWidget(range_editor, 3, 1);
    range_unit_selector = new QComboBox(this);
    grid->addWidget(range_unit_selector, 3, 2);
    for_all = new QCheckBox(QStringLiteral("Apply these settings to all thin films"), this);
    grid->addWidget(for_all, 4, 0, 1, 4);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    ok->setDefault(true);
    grid->addWidget(ok, 5, 1);
    grid->addWidget(cancel, 5, 2);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Connected after the items were added, because adding the first item already selects index 0
    // and emits this signal. The direct call below sets the first label text instead.
    connect(type_selector, &QComboBox::currentIndexChanged, this, &Tfluctuation_dial::update_range_label);
    update_range_label();
    // Ties the window to its layout's size hint: it adapts when fill_controls puts in longer
    // texts, and the user cannot resize it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    centre_on_screen(*this);
}

void Tfluctuation_dial::fill_controls(const QString& title, const QString& current_value, const QString& range,
                                      const QString& unit, int distribution_type, int range_type)
{
    title_label->setText(title);
    current_value_label->setText(current_value);
    unit_label->setText(unit);
    type_selector->setCurrentIndex(distribution_type < type_selector->count() ? distribution_type : -1);
    range_editor->setText(range);
    // The second entry is the unit of the quantity at hand. Without the clearing, a second call
    // would append two more entries and indices 0 and 1 would still mean the old ones.
    range_unit_selector->clear();
    range_unit_selector->addItems({QStringLiteral("%"), unit});
    range_unit_selector->setCurrentIndex(range_type < range_unit_selector->count() ? range_type : -1);
    update_range_label();
}

void Tfluctuation_dial::update_range_label()
{
    // With nothing selected the index is -1, which also shows "+/-".
    range_label->setText(type_selector->currentIndex() == 1 ? QStringLiteral("Sigma: ") : QStringLiteral("+/-"));
}
