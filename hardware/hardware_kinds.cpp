#include "hardware/hardware_kinds.h"

#include "acquire/device_kinds.h"
#include "hardware/grbl_actuator.h"
#include "hardware/micos_corvus_x_y_table.h"
#include "hardware/qarn_color_sensor.h"
#include "hardware/qarn_linear_actuator.h"
#include "hardware/qarn_microscope_controller.h"
#include "hardware/qarn_relays.h"
#include "hardware/qarn_sensors.h"
#include "hardware/qarn_shutter.h"
#include "hardware/qarn_x_y_table.h"
#include "hardware/qarn_traverse.h"

#include <memory>

void provide_hardware_kinds()
{
    provide_device_kind(QStringLiteral("qarn_shutter"), [] { return std::make_unique<qarn_shutter>(); });
    provide_device_kind(
        QStringLiteral("qarn_traverse"), [] { return std::make_unique<qarn_traverse>(); },
        [](generic_spectrometer& device, nv_spectrometer_list& list) {
            if (auto* traverse = dynamic_cast<qarn_traverse*>(&device))
                traverse->set_spectrometer_list(list);
        });
    provide_device_kind(QStringLiteral("qarn_color_sensor"), [] { return std::make_unique<qarn_color_sensor>(); });
    provide_device_kind(QStringLiteral("qarn_dual_relay"), [] { return std::make_unique<qarn_dual_relay>(); });
    provide_device_kind(QStringLiteral("qarn_solid_state_relay"), [] { return std::make_unique<qarn_solid_state_relay>(); });
    provide_device_kind(QStringLiteral("qarn_temperature_sensor"), [] { return std::make_unique<qarn_temperature_sensor>(); });
    provide_device_kind(QStringLiteral("qarn_RGB_button"), [] { return std::make_unique<qarn_RGB_button>(); });
    provide_device_kind(
        QStringLiteral("GRBL_actuator"), [] { return std::make_unique<GRBL_actuator>(); },
        [](generic_spectrometer& device, nv_spectrometer_list& list) {
            if (auto* actuator = dynamic_cast<GRBL_actuator*>(&device))
                actuator->set_spectrometer_list(list);
        });
    provide_device_kind(
        QStringLiteral("QARN_x_y_table"), [] { return std::make_unique<QARN_x_y_table>(); },
        [](generic_spectrometer& device, nv_spectrometer_list& list) {
            if (auto* table = dynamic_cast<QARN_x_y_table*>(&device))
                table->set_spectrometer_list(list);
        });
    provide_device_kind(
        QStringLiteral("QARN_linear_actuator"), [] { return std::make_unique<QARN_linear_actuator>(); },
        [](generic_spectrometer& device, nv_spectrometer_list& list) {
            if (auto* actuator = dynamic_cast<QARN_linear_actuator*>(&device))
                actuator->set_spectrometer_list(list);
        });
    provide_device_kind(
        QStringLiteral("micos_corvus_x_y_table"), [] { return std::make_unique<micos_corvus_x_y_table>(); },
        [](generic_spectrometer& device, nv_spectrometer_list& list) {
            if (auto* table = dynamic_cast<micos_corvus_x_y_table*>(&device))
                table->set_spectrometer_list(list);
        });
    provide_device_kind(
        QStringLiteral("qarn_microscope_controller"), [] { return std::make_unique<qarn_microscope_controller>(); },
        [](generic_spectrometer& device, nv_spectrometer_list& list) {
            if (auto* controller = dynamic_cast<qarn_microscope_controller*>(&device))
                controller->set_spectrometer_list(list);
        });
}
