/*
 * Builds a small form of three drop-down lists and an "Ok" button and gives it a valid starting
 * selection. The lists are plain index pickers: the owner sets their positions before showing the
 * window and reads them afterwards.
 */
#include "integral_quantities/color_coordinate_window.h"

#include "integral_quantities/colour_selections.h"

#include <QComboBox>
#include <QFormLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The object name is set along with the items, so that each list can be built directly in the
// constructor's initialiser list.
QComboBox* selection(QWidget* owner, const char* name, const QStringList& items)
{
    auto* box = new QComboBox(owner);
    box->setObjectName(QString::fromLatin1(name));
    box->addItems(items);
    return box;
}

}  // namespace

Tcolor_coordinate_window::Tcolor_coordinate_window(QWidget* owner)
    : QDialog(owner),
      select_type(selection(this, "select_type", colour_coordinate_names())),
      select_spectrum(selection(this, "select_spectrum", design_time_illuminants())),
      select_observation_angle(selection(this, "select_observation_angle", observer_names())),
      Button1(new QPushButton(QStringLiteral("Ok"), this))
{
    setWindowTitle(QStringLiteral("Color coordinate"));
    Button1->setObjectName(QStringLiteral("Button1"));
    // Makes the Enter key press "Ok".
    Button1->setDefault(true);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Type"), select_type);
    form->addRow(QStringLiteral("Illuminant"), select_spectrum);
    form->addRow(QStringLiteral("Observation angle"), select_observation_angle);
    auto* column = new QVBoxLayout(this);
    column->addLayout(form);
    column->addWidget(Button1, 0, Qt::AlignHCenter);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);

    // Runs before the positions are set, because changing a list's items can move its current
    // position.
    fill_illuminant_selection(*select_spectrum);
    select_type->setCurrentIndex(0);
    // Matches the default illu = 1 of color_coordinate; with the list "A", "D65", "C" this is D65.
    select_spectrum->setCurrentIndex(1);
    select_observation_angle->setCurrentIndex(0);
}
