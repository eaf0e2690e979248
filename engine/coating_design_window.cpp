#include "engine/coating_design_window.h"

#include <utility>

namespace {
namespace coating_design_window_unit {

coating_design_window_factory& registered()
{
    static coating_design_window_factory factory;
    return factory;
}

}  // namespace coating_design_window_unit
}  // namespace

void register_coating_design_window_factory(coating_design_window_factory factory)
{
    coating_design_window_unit::registered() = std::move(factory);
}

std::unique_ptr<coating_design_window> create_coating_design_window(QWidget* owner)
{
    const auto& factory = coating_design_window_unit::registered();
    return factory ? factory(owner) : nullptr;
}
