#include "platform/spectrometer_simulator/instrument_backend.h"

#include <QString>
#include <QtGlobal>

#include <optional>

namespace {

std::optional<instrument_backend>& chosen()
{
    static std::optional<instrument_backend> choice;
    return choice;
}

bool& chosen_explicitly()
{
    static bool is_explicit = false;
    return is_explicit;
}

}  // namespace

instrument_backend instrument_backend_choice()
{
    if (!chosen()) {
        const QString setting = QString::fromLocal8Bit(qgetenv("TOVRA_INSTRUMENTS")).trimmed();
        chosen_explicitly() = !setting.isEmpty();
        chosen() = setting.compare(QStringLiteral("simulator"), Qt::CaseInsensitive) == 0 ? instrument_backend::simulator
                                                                                           : instrument_backend::none;
    }
    return *chosen();
}

void set_instrument_backend_choice(instrument_backend choice)
{
    chosen() = choice;
    chosen_explicitly() = true;
}

bool instrument_backend_chosen_explicitly()
{
    instrument_backend_choice();
    return chosen_explicitly();
}

void reset_instrument_backend_choice()
{
    chosen().reset();
}
