#include "acquire/demonstration_device.h"

#include "acquire/keldo_main_window.h"
#include "acquire/spectrometer_list.h"
#include "acquire/virtual_devices.h"
#include "acquire/virtual_r_t.h"
#include "engine/demo_configuration.h"
#include "foundation/byte_stream.h"
#include "foundation/object_generation.h"
#include "foundation/spectral_unit.h"
#include "spectra/spectra_list.h"
#include "spectra/spectrum_simulation.h"

#include <QBuffer>

namespace {
namespace demonstration_device_unit {

constexpr uint64_t random_seed = 85;

}  // namespace demonstration_device_unit
}  // namespace

void add_demo_device(Tkeldo_main_window& window)
{
    TSpectrum_simulation& reflectance = *window.the_spectra->spectrum(0);
    const Tgeneric_y_field& measured = *reflectance.experiment;
    auto& device = dynamic_cast<virtual_array_spectrometer&>(
        *window.the_spectrometers().create_device(QStringLiteral("Virtual array spectrometer")));
    Tvirtual_r_t& simulator = *device.the_virtual_spectrometer;
    simulator.set_range(measured.min, measured.max, measured.no_points, measured.spectral_unit);
    simulator.take_window_range_as_device_range();
    simulator.sample_spectrum->set_range(measured.min, measured.max, measured.no_points, measured.spectral_unit);
    simulator.sample_spectrum->y_data = measured.y_data;
    // The same file at every run: the recorded dark and background draw from fixed starts.
    seed_random_gauss(demonstration_device_unit::random_seed);
    device.dark_spectrum();
    seed_random_gauss(demonstration_device_unit::random_seed + 1);
    device.reference_spectrum();
    reflectance.my_spectrometer = &device;
    reflectance.spectrometer_spectrum_index = 1;
}

QByteArray demo_configuration_bytes()
{
    Tkeldo_main_window window;
    window.FormCreate({QStringLiteral("-Embedding")});
    build_demo_configuration(window);
    add_demo_device(window);
    // The demonstration measures with its device from the tool bar.
    window.toolbar_acquire = true;
    window.set_object_geometry({0, 0, 1000, 700});
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    const program_generation_scope written(demo_generation);
    write_single(buffer, program_object_version);
    window.store_config(buffer);
    return bytes;
}
