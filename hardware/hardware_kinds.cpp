#include "hardware/hardware_kinds.h"

#include "acquire/device_kinds.h"
#include "hardware/qarn_shutter.h"

#include <memory>

void provide_hardware_kinds()
{
    provide_device_kind(QStringLiteral("qarn_shutter"), [] { return std::make_unique<qarn_shutter>(); });
}
