#include "platform/spectrometer_simulator/instrument_backend.h"

#include <QString>

#include <cstdlib>
#include <optional>

namespace {

std::optional<instrument_backend>& chosen()
{
    static std::optional<instrument_backend> choice;
    return choice;
}

}  // namespace

instrument_backend instrument_backend_choice()
{
    if (!chosen()) {
        const char* setting = std::getenv("TOVRA_INSTRUMENTS");
        chosen() = setting && QString::fromLocal8Bit(setting).trimmed().toLower() == QStringLiteral("simulator")
                       ? instrument_backend::simulator
                       : instrument_backend::none;
    }
    return *chosen();
}

void set_instrument_backend_choice(instrument_backend choice)
{
    chosen() = choice;
}
