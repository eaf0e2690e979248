// Device list files: the engine's acquisition devices, each a kind field followed by the device's
// stream.
#include "acquire/generic_spectrometer.h"
#include "acquire/spectrometer_list.h"
#include "fuzz/object_files.h"

#include <memory>

namespace {

std::unique_ptr<nv_spectrometer_list> list_of(int32_t devices)
{
    auto list = std::make_unique<nv_spectrometer_list>(QStringLiteral("Spectrometer list"));
    for (int32_t i = 0; i < devices; ++i) {
        list->grid_row = 0;
        generic_spectrometer* device = list->create_device(QStringLiteral("Dummy spectrometer"));
        device->set_new_name(QStringLiteral("Device %1").arg(i + 1));
        // The device at index i gets i rows of i + 1 values: with three devices the buffers hold
        // no row, one row of 2 values and two rows of 3, so the seeds cover empty and filled
        // buffers.
        device->spectrum_buffer.assign(size_t(i), std::vector<float>(size_t(i + 1), 0.5f));
        device->tolerated_number_of_seconds_after_calibration = 60 * i;
    }
    return list;
}

}  // namespace

FUZZ_TARGET(device_list)
{
    // Built anew for each input, so the load starts from one device and carries nothing over from
    // an earlier input.
    const std::unique_ptr<nv_spectrometer_list> list = list_of(1);
    load_object_from_bytes(*list, data, size);
}

FUZZ_SEEDS(device_list)
{
    for (const int32_t devices : {0, 1, 3})
        seeds.add(QStringLiteral("devices_%1.q98").arg(devices), saved_object_file(*list_of(devices)));
}
