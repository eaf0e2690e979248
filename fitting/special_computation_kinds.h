#pragma once

// The kinds of special computation by type name, as the list's factory makes them.

#include "fitting/generic_special_computation.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

struct special_computation_kind {
    QString type_name;
    std::function<std::unique_ptr<generic_special_computation>()> make;
};

// Every kind, in the order of the type names' table.
const std::vector<special_computation_kind>& special_computation_kinds();
// The kind of exactly that type name (letter case counts); null for none.
const special_computation_kind* special_computation_kind_for(const QString& type_name);
