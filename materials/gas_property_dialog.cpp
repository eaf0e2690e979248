/*
 * Builds the gas dialog and moves numbers between its texts and its own copy of gas_values. The
 * caller fills the copy and the name, then calls values_to_controls and compute; from then on the
 * texts are the source, and compute parses them anew each time. Update and OK both go through
 * compute, and OK closes the dialog only when it succeeds, so an accepted dialog holds values and
 * results that belong together. The reduced dialog hides rows but keeps their editors, so the same
 * reading code serves both.
 */
#include "materials/gas_property_dialog.h"

#include "foundation/modal_dialog.h"
#include "foundation/number_text.h"
#include "foundation/sprachen.h"
#include "foundation/user_dialogs.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
namespace gas_property_dialog_unit {

// A row of a caption and a control in the parent's vertical layout.
template <class Control>
Control* add_row(QWidget& parent, const QString& caption, QWidget** row = nullptr, QLabel** label = nullptr)
{
    // Caption and control share one container widget, so a caller that asks for the row can hide
    // both at once.
    auto* line = new QWidget(&parent);
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* text = new QLabel(translate(caption), line);
    auto* control = new Control(line);
    control->setMinimumWidth(90);
    layout->addWidget(text, 1);
    layout->addWidget(control);
    // The parent must already have its layout; the dialog and add_group create one before their
    // first row.
    parent.layout()->addWidget(line);
    if (row)
        *row = line;
    if (label)
        *label = text;
    return control;
}

QGroupBox* add_group(QWidget& parent, const QString& caption)
{
    auto* group = new QGroupBox(translate(caption), &parent);
    // Passing the group to the constructor installs the layout, which add_row looks up through
    // layout().
    new QVBoxLayout(group);
    parent.layout()->addWidget(group);
    return group;
}

// Parses into a local, so value is untouched when the text is no number. The scale turns the
// displayed unit into the stored one: 1.734 with scale 0.01 gives 0.01734.
bool read(QLineEdit* editor, float scale, float& value)
{
    float number = 0;
    if (!number_from_string(editor->text(), number))
        return false;
    value = number * scale;
    return true;
}

}  // namespace gas_property_dialog_unit
}  // namespace

using namespace gas_property_dialog_unit;

Tgas_property_dialog::Tgas_property_dialog(QWidget* owner) : QDialog(owner)
{
    setWindowTitle(translate(QStringLiteral("Gas properties")));
    // Must exist before the first add_row or add_group, since both append to the parent's layout.
    auto* layout = new QVBoxLayout(this);
    name_editor = add_row<QLineEdit>(*this, QStringLiteral("Name:"), &name_row, &name_label);
    temperature_editor = add_row<QLineEdit>(*this, QStringLiteral("Temperature [°C]"));
    air_editor = add_row<QLineEdit>(*this, QStringLiteral("Air volume fraction [%]"));
    argon_editor = add_row<QLineEdit>(*this, QStringLiteral("Argon volume fraction [%]"));
    sf6_editor = add_row<QLineEdit>(*this, QStringLiteral("SF6 volume fraction [%]"), &sf6_row);
    krypton_editor = add_row<QLineEdit>(*this, QStringLiteral("Krypton volume fraction [%]"));
    xenon_editor = add_row<QLineEdit>(*this, QStringLiteral("Xenon volume fraction [%]"));
    user_defined_editor =
        add_row<QLineEdit>(*this, QStringLiteral("User-defined gas volume fraction [%]"), &user_defined_row);

    user_group = add_group(*this, QStringLiteral("User-defined gas properties"));
    density_editor = add_row<QLineEdit>(*user_group, QStringLiteral("Density [kg/m^3]"));
    viscosity_editor = add_row<QLineEdit>(*user_group, QStringLiteral("Dynamic viscosity [10^(-5) kg/(m s)]"));
    conductivity_editor = add_row<QLineEdit>(*user_group, QStringLiteral("Thermal conductivity [10^(-2) W/(m K)]"));
    specific_heat_editor = add_row<QLineEdit>(*user_group, QStringLiteral("Specific heat [10^3 J/(kg K)]"));

    final_group = add_group(*this, QStringLiteral("Final gas properties"));
    density_label = add_row<QLabel>(*final_group, QStringLiteral("Density [kg/m^3]"));
    dynamic_viscosity_label = add_row<QLabel>(*final_group, QStringLiteral("Dynamic viscosity [10^(-5) kg/(m s)]"));
    thermal_conductivity_label =
        add_row<QLabel>(*final_group, QStringLiteral("Thermal conductivity [10^(-2) W/(m K)]"));
    specific_heat_label = add_row<QLabel>(*final_group, QStringLiteral("Specific heat [10^3 J/(kg K)]"));
    // Placeholders until the first successful compute puts numbers here.
    for (QLabel* result : {density_label, dynamic_viscosity_label, thermal_conductivity_label, specific_heat_label})
        result->setText(QStringLiteral("---"));

    auto* buttons = new QHBoxLayout();
    update_button = new QPushButton(translate(QStringLiteral("Update properties")), this);
    Button1 = new QPushButton(translate(QStringLiteral("OK")), this);
    Button3 = new QPushButton(translate(QStringLiteral("Cancel")), this);
    buttons->addWidget(update_button);
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    buttons->addWidget(Button3);
    layout->addLayout(buttons);

    connect(update_button, &QPushButton::clicked, this, [this] { compute(); });
    // With a failed compute the dialog stays open for correction; compute has already shown the
    // message.
    connect(Button1, &QPushButton::clicked, this, [this] {
        if (compute())
            accept();
    });
    connect(Button3, &QPushButton::clicked, this, &QDialog::reject);
    centre_on_screen(*this);
}

// Puts values into the texts in the units of the captions. Each factor here is the inverse of the
// one in read_controls, so a viscosity of 2.228e-5 appears as 2.228 and is read back as 2.228e-5;
// the two have to change together.
void Tgas_property_dialog::values_to_controls()
{
    temperature_editor->setText(single_to_string(values.temperature, 4, 0));
    air_editor->setText(single_to_string(values.c_air, 5, 1));
    argon_editor->setText(single_to_string(values.c_argon, 5, 1));
    sf6_editor->setText(single_to_string(values.c_sf6, 5, 1));
    krypton_editor->setText(single_to_string(values.c_krypton, 5, 1));
    xenon_editor->setText(single_to_string(values.c_xenon, 5, 1));
    user_defined_editor->setText(single_to_string(values.c_userdefined, 5, 1));
    density_editor->setText(single_to_string(values.user_density, 6, 3));
    viscosity_editor->setText(single_to_string(values.user_dynamic_viscosity * 1e5f, 6, 3));
    conductivity_editor->setText(single_to_string(values.user_thermal_conductivity * 1e2f, 6, 3));
    specific_heat_editor->setText(single_to_string(values.user_specific_heat / 1e3f, 6, 3));
}

bool Tgas_property_dialog::read_controls()
{
    gas_values& v = values;
    // Pairs each editor with its target field and its factor to the stored unit. The array order
    // is the reading order, so fields ahead of an unreadable one have already received their new
    // numbers when reading stops.
    const std::array<std::pair<QLineEdit*, std::pair<float*, float>>, 11> fields{{
        {temperature_editor, {&v.temperature, 1.0f}},
        {air_editor, {&v.c_air, 1.0f}},
        {argon_editor, {&v.c_argon, 1.0f}},
        {sf6_editor, {&v.c_sf6, 1.0f}},
        {krypton_editor, {&v.c_krypton, 1.0f}},
        {xenon_editor, {&v.c_xenon, 1.0f}},
        {user_defined_editor, {&v.c_userdefined, 1.0f}},
        {density_editor, {&v.user_density, 1.0f}},
        {viscosity_editor, {&v.user_dynamic_viscosity, 1e-5f}},
        {conductivity_editor, {&v.user_thermal_conductivity, 0.01f}},
        {specific_heat_editor, {&v.user_specific_heat, 1000.0f}},
    }};
    for (const auto& [editor, target] : fields)
        if (!read(editor, target.second, *target.first))
            return false;
    return true;
}

bool Tgas_property_dialog::compute()
{
    // Reading may leave values partly updated on failure. That stays inside the dialog, because
    // the material takes them over only after an accepted OK, which needs a full successful pass.
    bool ok = read_controls();
    // Tried only when all fields were readable. A wrong sum therefore gives two messages, this one
    // and the general one below.
    if (ok && !values.normalise()) {
        show_message(QStringLiteral("Volume fractions wrong!"));
        ok = false;
    }
    if (!ok) {
        show_message(QStringLiteral("Error in gas parameters - check values and try again!"));
        return false;
    }
    // Needs the normalised fractions, because the table function divides by a fixed 100.
    results = tabulated_gas_properties(values.composition(), values.user_gas(), values.temperature);
    // Shows the user what normalising made of the input: argon 45 and air 5 come back as 90 and
    // 10.
    values_to_controls();
    density_label->setText(single_to_string(results.density, 6, 3));
    dynamic_viscosity_label->setText(single_to_string(results.dynamic_viscosity * 1e5f, 6, 3));
    thermal_conductivity_label->setText(single_to_string(results.thermal_conductivity * 1e2f, 6, 3));
    specific_heat_label->setText(single_to_string(results.specific_heat / 1e3f, 6, 3));
    return true;
}

Tgas_property_dialog2::Tgas_property_dialog2(QWidget* owner) : Tgas_property_dialog(owner)
{
    // The hidden editors still hold the texts from values_to_controls and are still read by
    // compute. An SF6 or user-gas fraction already in the material thus keeps its part in the sum,
    // and the name passes through unchanged.
    sf6_row->hide();
    user_defined_row->hide();
    user_group->hide();
    name_row->hide();
}
