#include "platform/spectrometer_simulator/measured_scene.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

measured_scene& announced()
{
    static measured_scene scene = measured_scene::sample;
    return scene;
}

}  // namespace

double simulated_bench::default_sample(double wavelength_nm)
{
    constexpr double optical_thickness_nm = 450.0;
    return 0.2 + 0.12 * std::cos(4.0 * std::numbers::pi * optical_thickness_nm / std::max(wavelength_nm, 1.0));
}

simulated_bench& the_simulated_bench()
{
    static simulated_bench bench;
    return bench;
}

measured_scene current_measured_scene()
{
    return announced();
}

measuring_scene::measuring_scene(measured_scene scene) : before_(announced())
{
    announced() = scene;
}

measuring_scene::~measuring_scene()
{
    announced() = before_;
}
