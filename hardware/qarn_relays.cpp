#include "hardware/qarn_relays.h"

#include <functional>
#include <utility>
#include <vector>

qarn_dual_relay::qarn_dual_relay(QWidget* parent_window)
    : qarn_settings_device(QStringLiteral("QARN dual relay"), 4.40f, false, parent_window)
{
}

bool qarn_dual_relay::acquire()
{
    return run([this] { the_control->acquire(); });
}

bool qarn_dual_relay::object_command(const QString& object, const QString& command)
{
    if (!addressed(object))
        return false;
    Tdual_relay_control& c = *the_control;
    const std::vector<std::pair<const char*, std::function<void()>>> commands{
        {"open 1", [&c] { c.open_1(); }},     {"open 2", [&c] { c.open_2(); }},
        {"close 1", [&c] { c.close_1(); }},   {"close 2", [&c] { c.close_2(); }},
        {"open", [&c] { c.open_shutter(); }}, {"close", [&c] { c.close_shutter(); }},
    };
    const QString word = command.trimmed().toLower();
    for (const auto& [known, action] : commands)
        if (word == QLatin1String(known))
            return run(action);
    return false;
}

qarn_solid_state_relay::qarn_solid_state_relay(QWidget* parent_window)
    : qarn_settings_device(QStringLiteral("QARN solid state relay"), 4.39f, false, parent_window)
{
}

void qarn_solid_state_relay::edit()
{
    acquire();
    qarn_settings_device::edit();
}

bool qarn_solid_state_relay::acquire()
{
    return run([this] { the_control->acquire(); });
}

bool qarn_solid_state_relay::object_command(const QString& object, const QString& command)
{
    if (!addressed(object))
        return false;
    const QString word = command.trimmed().toLower();
    if (word == u"open")
        return run([this] { the_control->open_shutter(); });
    if (word == u"close")
        return run([this] { the_control->close_shutter(); });
    return false;
}
