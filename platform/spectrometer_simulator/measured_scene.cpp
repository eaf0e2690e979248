#include "platform/spectrometer_simulator/measured_scene.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

namespace {

// One announcement: a scene for every channel, or scenes for the channels it names.
struct announcement {
    std::optional<measured_scene> everywhere;
    std::map<QString, measured_scene> channels;
};

// Innermost last.
std::vector<announcement>& announcements()
{
    static std::vector<announcement> stack;
    return stack;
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
    return current_measured_scene(QString());
}

measured_scene current_measured_scene(const QString& channel)
{
    const std::vector<announcement>& stack = announcements();
    for (auto a = stack.rbegin(); a != stack.rend(); ++a) {
        if (a->everywhere)
            return *a->everywhere;
        if (const auto named = a->channels.find(channel); named != a->channels.end())
            return named->second;
    }
    return measured_scene::sample;
}

measuring_scene::measuring_scene(measured_scene scene)
{
    announcements().push_back({scene, {}});
}

measuring_scene::~measuring_scene()
{
    announcements().pop_back();
}

measuring_channel_scenes::measuring_channel_scenes(std::map<QString, measured_scene> scenes)
{
    announcements().push_back({std::nullopt, std::move(scenes)});
}

measuring_channel_scenes::~measuring_channel_scenes()
{
    announcements().pop_back();
}
