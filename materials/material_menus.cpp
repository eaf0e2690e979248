#include "materials/material_menus.h"

#include "foundation/number_text.h"
#include "materials/dielectric_function.h"
#include "foundation/sprachen.h"
#include "foundation/user_dialogs.h"
#include "materials/material_exchange.h"
#include "materials/material_kinds.h"
#include "objects/fields/complex_field_view.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

namespace {
namespace material_menus_unit {

// How a property is asked for and kept: shown value = stored value * shown_per_stored.
struct property_row {
    const char* prompt;
    int32_t decimals;
    long double shown_per_stored;
    const char* error_text;
};

constexpr property_row property_rows[] = {
    {"Thermal conductivity [W/(m*K)]", 6, 1.0L, "Illegal thermal conductivity value: "},
    {"Density [kg/m^3]", 3, 1.0L, "Illegal density value: "},
    {"Dynamic viscosity [10^-5 kg/(m*s)]", 3, 1e5L, "Illegal dynamic viscosity value: "},
    {"Specific heat [10^3 J/(kg*K)]", 3, 1e-3L, "Illegal specific heat value: "},
    {"Etch rate [nm/s]", 5, 1.0L, "Illegal etch rate value: "},
    {"Deposition rate [nm/s]", 5, 1.0L, "Illegal deposition rate value: "},
    {"Electrical conductivity [1/Ohm cm]", 6, 1.0L, "Invalid electrical conductivity value: "},
};

template <class CF>
float& property_field(dielectric_function_impl<CF>& m, material_property property)
{
    switch (property) {
    case material_property::thermal_conductivity:
        return m.thermal_conductivity;
    case material_property::density:
        return m.density;
    case material_property::dynamic_viscosity:
        return m.dynamic_viscosity;
    case material_property::specific_heat:
        return m.specific_heat;
    case material_property::etch_rate:
        return m.etch_rate;
    case material_property::deposition_rate:
        return m.deposition_rate;
    case material_property::electrical_conductivity:
        break;
    }
    return m.electrical_conductivity;
}

// Calls f with the material as its twin; false for objects that are no material.
template <class F>
bool with_material(generic_keldo_object* object, F&& f)
{
    if (auto* older = dynamic_cast<TDielectric_function*>(object)) {
        f(*older);
        return true;
    }
    if (auto* newer = dynamic_cast<nv_dielectric_function*>(object)) {
        f(*newer);
        return true;
    }
    return false;
}

QAction* item(QMenu* menu, const char* caption)
{
    return menu->addAction(translate(QLatin1String(caption)));
}

}  // namespace material_menus_unit
}  // namespace

void add_material_menus(QMenuBar& bar, QAction* before, const complex_field_menus& field_menus, material_menus& m)
{
    using material_menus_unit::item;
    m.views1 = new QMenu(translate(QStringLiteral("Property")), &bar);
    bar.insertMenu(before, m.views1);
    m.Dielectricfunction1 = item(m.views1, "Dielectric function");
    m.Refractiveindex1 = item(m.views1, "Refractive index");
    m.Absorptioncoefficient1 = item(m.views1, "Absorption coefficient");
    m.Energylossfunction1 = item(m.views1, "Energy loss function");
    for (QAction* quantity : m.display_quantity_items())
        quantity->setCheckable(true);
    m.vdf_n1 = m.views1->addSeparator();
    m.hermalconductivity1 = item(m.views1, "Thermal conductivity");
    m.Density1 = item(m.views1, "Density");
    m.Dynamicviscosity1 = item(m.views1, "Dynamic viscosity");
    m.Heatcapacity1 = item(m.views1, "Specific heat");
    m.Electricalconductivity1 = item(m.views1, "Electrical conductivity");
    m.N6 = m.views1->addSeparator();
    m.Depositionrate1 = item(m.views1, "Deposition rate");
    m.Etchingrate1 = item(m.views1, "Etching rate");
    QMenu* workbook = field_menus.workbook;
    QAction* first = workbook->actions().value(0);
    m.Exportxe1e2nkalphaenergyloss1 = new QAction(translate(QStringLiteral("Export x, e1, e2, n, k, alpha, energy loss")), workbook);
    m.Exportxnk1 = new QAction(translate(QStringLiteral("Export x, n, k")), workbook);
    m.Importxnk1 = new QAction(translate(QStringLiteral("Import x, n, k")), workbook);
    workbook->insertActions(first, {m.Exportxe1e2nkalphaenergyloss1, m.Exportxnk1, m.Importxnk1});
    m.vdf_n2 = workbook->insertSeparator(first);
}

void connect_material_menus(const material_menus& menus, QWidget& window, std::function<generic_keldo_object*()> shown)
{
    const auto on = [&window, shown](QAction* action, auto command) {
        QObject::connect(action, &QAction::triggered, &window, [shown, command] {
            material_menus_unit::with_material(shown(), command);
        });
    };
    const std::array<QAction*, 4> quantities = menus.display_quantity_items();
    for (int32_t q = 0; q < 4; ++q)
        on(quantities[size_t(q)], [q](auto& m) { choose_display_quantity(m, q); });
    const std::pair<QAction*, material_property> properties[] = {
        {menus.hermalconductivity1, material_property::thermal_conductivity},
        {menus.Density1, material_property::density},
        {menus.Dynamicviscosity1, material_property::dynamic_viscosity},
        {menus.Heatcapacity1, material_property::specific_heat},
        {menus.Electricalconductivity1, material_property::electrical_conductivity},
        {menus.Depositionrate1, material_property::deposition_rate},
        {menus.Etchingrate1, material_property::etch_rate},
    };
    for (const auto& entry : properties) {
        const material_property property = entry.second;
        on(entry.first, [property](auto& m) { ask_material_property(m, property); });
    }
    on(menus.Exportxe1e2nkalphaenergyloss1, [](auto& m) { export_all_to_workbook(m); });
    on(menus.Exportxnk1, [](auto& m) { export_xnk_to_workbook(m); });
    on(menus.Importxnk1, [](auto& m) { import_xnk_from_workbook(m); });
}

template <class CF>
void choose_display_quantity(dielectric_function_impl<CF>& material, int32_t quantity)
{
    material.display_quantity = quantity;
    material.update_display_quantity_checks();
    material.update_extra_fields();
    material.auto_scale_graphics(true, true);
    material.redraw();
}

template <class CF>
void ask_material_property(dielectric_function_impl<CF>& material, material_property property)
{
    if (property == material_property::electrical_conductivity) {
        float computed = 0;
        if (with_model(&material, [&computed](auto& model) { computed = model.conductivity(); })) {
            show_message(QStringLiteral("Electrical conductivity [1/Ohm cm], computed using the current model: ") +
                         single_to_string(computed, 12, 6));
            return;
        }
    }
    const material_menus_unit::property_row& row = material_menus_unit::property_rows[size_t(property)];
    float& field = material_menus_unit::property_field(material, property);
    QString text = single_to_string(static_cast<float>(field * row.shown_per_stored), 12, row.decimals);
    if (!dialogs().input_box(material.name(), QLatin1String(row.prompt), text))
        return;
    float value = 0;
    if (number_from_string(trim_blanks_and_controls(text), value) && value > 0) {
        field = static_cast<float>(value / row.shown_per_stored);
        return;
    }
    show_message(QLatin1String(row.error_text) + text + QStringLiteral("   Current setting is not changed. Try again!"));
}

template void choose_display_quantity(dielectric_function_impl<Tgeneric_complex_field>&, int32_t);
template void choose_display_quantity(dielectric_function_impl<nv_generic_complex_field>&, int32_t);
template void ask_material_property(dielectric_function_impl<Tgeneric_complex_field>&, material_property);
template void ask_material_property(dielectric_function_impl<nv_generic_complex_field>&, material_property);
