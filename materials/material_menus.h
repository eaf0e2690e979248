#pragma once

// The menus that the material window adds to the complex field's, in both object models: the
// "Property" menu with the display quantities and the property values kept with a material, and
// the exchange of optical constants in the "Workbook" menu; and what each item does to a
// material.

#include "objects/window_part.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;
class generic_keldo_object;
struct complex_field_menus;
template <class ComplexField>
class dielectric_function_impl;

struct material_menus {
    explicit material_menus(window_builder& builder) : menus_builder(builder) {}

    window_builder& menus_builder;
    window_part<QMenu> views1{menus_builder};  // "Property"
    window_part<QAction> Dielectricfunction1{menus_builder};
    window_part<QAction> Refractiveindex1{menus_builder};
    window_part<QAction> Absorptioncoefficient1{menus_builder};
    window_part<QAction> Energylossfunction1{menus_builder};
    window_part<QAction> vdf_n1{menus_builder};
    window_part<QAction> hermalconductivity1{menus_builder};
    window_part<QAction> Density1{menus_builder};
    window_part<QAction> Dynamicviscosity1{menus_builder};
    window_part<QAction> Heatcapacity1{menus_builder};
    window_part<QAction> Electricalconductivity1{menus_builder};
    window_part<QAction> N6{menus_builder};
    window_part<QAction> Depositionrate1{menus_builder};
    window_part<QAction> Etchingrate1{menus_builder};
    // In the "Workbook" menu.
    window_part<QAction> Exportxe1e2nkalphaenergyloss1{menus_builder};
    window_part<QAction> Exportxnk1{menus_builder};
    window_part<QAction> Importxnk1{menus_builder};
    window_part<QAction> vdf_n2{menus_builder};

    std::array<QAction*, 4> display_quantity_items() const
    {
        return {Dielectricfunction1, Refractiveindex1, Absorptioncoefficient1, Energylossfunction1};
    }
};

// Adds "Property" in front of the action before, and the exchange items to the workbook menu;
// captions through the word table.
void add_material_menus(QMenuBar& bar, QAction* before, const complex_field_menus& field_menus, material_menus& m);
// Connects the items to the material that shown gives when they are chosen (nothing when null).
void connect_material_menus(const material_menus& menus, QWidget& window,
                            std::function<generic_keldo_object*()> shown);

// The property values of a material that the Property menu asks for.
enum class material_property {
    thermal_conductivity,
    density,
    dynamic_viscosity,
    specific_heat,
    etch_rate,
    deposition_rate,
    electrical_conductivity,
};

// display_quantity := quantity with only its item checked, the derived values and the axes
// brought up to date, and a redraw.
template <class CF>
void choose_display_quantity(dielectric_function_impl<CF>& material, int32_t quantity);
// The input box for the property, captioned with the material's name: a number greater than 0
// is stored (in the unit the material keeps); anything else is refused with a message and the
// value stays. A model's electrical conductivity is not asked for but shown as the model computes
// it.
template <class CF>
void ask_material_property(dielectric_function_impl<CF>& material, material_property property);
