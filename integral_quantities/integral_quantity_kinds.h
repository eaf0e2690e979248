#pragma once

// The kinds of integral quantities the quantity list creates: every accepted type name (older
// stored names included) with how a quantity of it is made. Names compare exactly, letter case
// included. A class writes its own stored type name (type_spec), so an older name such as "Light
// transmittance" is stored again under the class's name.
//
// A name whose class is not built yet has no maker: the list refuses it like an unknown name. A
// class joins by giving its names the maker, e.g. {"Delta E", quantity_maker_of<delta_e>()}; a
// maker that needs the list (sound insulation, virtual tower) takes its step on the made quantity.

#include "integral_quantities/integral_quantity.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class Tint_quant_list;

using quantity_maker = std::function<std::unique_ptr<integral_quantity>(Tint_quant_list& list)>;

struct integral_quantity_kind {
    QString type_text;
    quantity_maker make;
};

// A quantity of class Quantity made with its constructor.
template <class Quantity>
quantity_maker quantity_maker_of()
{
    return [](Tint_quant_list&) -> std::unique_ptr<integral_quantity> { return std::make_unique<Quantity>(); };
}

// The 140 accepted names in the order of the factory's rows.
const std::vector<integral_quantity_kind>& integral_quantity_kind_table();

// The entries of the list window's type selection; empty entries separate groups.
QStringList integral_quantity_type_selection();
