#include "hardware/hardware_kinds.h"

#include "acquire/device_kinds.h"
#include "hardware/basler_camera.h"
#include "hardware/camera_webcam_window.h"
#include "hardware/grbl_actuator.h"
#include "hardware/maestro_shutter.h"
#include "hardware/micos_corvus_x_y_table.h"
#include "hardware/mint_traverse.h"
#include "hardware/qarn_color_sensor.h"
#include "hardware/qarn_linear_actuator.h"
#include "hardware/qarn_microscope_controller.h"
#include "hardware/qarn_relays.h"
#include "hardware/qarn_sensors.h"
#include "hardware/qarn_shutter.h"
#include "hardware/qarn_x_y_table.h"
#include "hardware/qarn_camera.h"
#include "hardware/opc_client.h"
#include "hardware/qarn_traverse.h"
#include "hardware/speech_reader.h"
#include "hardware/trinamic_traverse.h"

#include <memory>

namespace {
namespace hardware_kinds_unit {

// A kind whose window gets the device list after the device entered the list.
template <class Device>
void provide_listed_kind(const QString& class_name)
{
    provide_device_kind(
        class_name, [] { return std::make_unique<Device>(); },
        [](generic_spectrometer& device, nv_spectrometer_list& list) {
            if (auto* made = dynamic_cast<Device*>(&device))
                made->set_spectrometer_list(list);
        });
}

}  // namespace hardware_kinds_unit
}  // namespace

void provide_hardware_kinds()
{
    using hardware_kinds_unit::provide_listed_kind;
    provide_device_kind(QStringLiteral("qarn_shutter"), [] { return std::make_unique<qarn_shutter>(); });
    provide_listed_kind<qarn_traverse>(QStringLiteral("qarn_traverse"));
    provide_device_kind(QStringLiteral("qarn_camera"), [] { return std::make_unique<qarn_camera>(); });
    provide_device_kind(QStringLiteral("basler_camera"), [] { return std::make_unique<basler_camera>(); });
    provide_device_kind(QStringLiteral("qarn_color_sensor"), [] { return std::make_unique<qarn_color_sensor>(); });
    provide_device_kind(QStringLiteral("qarn_dual_relay"), [] { return std::make_unique<qarn_dual_relay>(); });
    provide_device_kind(QStringLiteral("qarn_solid_state_relay"), [] { return std::make_unique<qarn_solid_state_relay>(); });
    provide_device_kind(QStringLiteral("qarn_temperature_sensor"), [] { return std::make_unique<qarn_temperature_sensor>(); });
    provide_device_kind(QStringLiteral("qarn_RGB_button"), [] { return std::make_unique<qarn_RGB_button>(); });
    provide_listed_kind<GRBL_actuator>(QStringLiteral("GRBL_actuator"));
    provide_listed_kind<QARN_x_y_table>(QStringLiteral("QARN_x_y_table"));
    provide_listed_kind<QARN_linear_actuator>(QStringLiteral("QARN_linear_actuator"));
    provide_listed_kind<micos_corvus_x_y_table>(QStringLiteral("micos_corvus_x_y_table"));
    provide_listed_kind<qarn_microscope_controller>(QStringLiteral("qarn_microscope_controller"));
    provide_device_kind(QStringLiteral("maestro_shutter"), [] { return std::make_unique<maestro_shutter>(); });
    provide_listed_kind<trinamic_traverse>(QStringLiteral("trinamic_traverse"));
    provide_device_kind(QStringLiteral("mint_traverse"), [] { return std::make_unique<mint_traverse>(); });
    provide_device_kind(QStringLiteral("opc_client"), [] { return std::make_unique<opc_client>(); });
    provide_device_kind(QStringLiteral("speech_reader"), [] { return std::make_unique<speech_reader>(); });
    install_webcam_window_maker(make_camera_webcam_window);
}
