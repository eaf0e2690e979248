/*
 * Keeps a readable log of simulated calls and answers an injected code once, erasing it so the
 * following call finds none.
 */
#include "platform/spectrometer_simulator/simulated_calls.h"

std::optional<int32_t> simulated_calls::log_call(const QString& call, const QString& arguments)
{
    call_log.append(call + QLatin1Char('(') + arguments + QLatin1Char(')'));
    const auto injected = injected_errors.find(call);
    if (injected == injected_errors.end())
        return std::nullopt;
    const int32_t code = injected->second;
    injected_errors.erase(injected);
    return code;
}
