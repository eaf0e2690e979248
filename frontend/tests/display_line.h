#pragma once

// The coating line and results store of the display tests: the device DD1 with parameters of the
// given targets and tolerances, and a store with a column for each.

#include "coating_line/coating_line.h"
#include "coating_line/deposition_device.h"
#include "objects/exchange/poi_tovra_results.h"

#include <initializer_list>
#include <memory>
#include <tuple>

// Each parameter as (name, target, tolerated minimum, tolerated maximum).
inline void add_display_parameters(coating_line& line, poi_tovra_results& results,
                                   std::initializer_list<std::tuple<const char*, float, float, float>> parameters)
{
    auto device = std::make_unique<deposition_device>();
    device->name = "DD1";
    for (const auto& [name, target, lo, hi] : parameters) {
        auto p = std::make_unique<a_parameter>();
        p->name = name;
        p->permanent_target_value = target;
        p->tolerated_min = lo;
        p->tolerated_max = hi;
        device->the_parameters.push_back(std::move(p));
        results.add_parameter(name);
    }
    line.the_objects.emplace_back("DD1", std::move(device));
}
