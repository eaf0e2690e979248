#pragma once

// The call log of a simulated instrument library and the error codes a test injects into it.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>
#include <optional>

struct simulated_calls {
    QStringList call_log;
    // The next call of that name (e.g. "AVS_PrepareMeasure") answers the code instead.
    std::map<QString, int32_t> injected_errors;

    // Logs "call(arguments)" and hands out the code injected for the call, once.
    std::optional<int32_t> log_call(const QString& call, const QString& arguments);
};
