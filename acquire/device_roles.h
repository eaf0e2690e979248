#pragma once

// Roles that some device kinds play for the device list, beyond the device base: the list finds
// them among its devices by these interfaces.

#include <QString>
#include <QStringList>

#include <cstdint>

// A device that runs its action at the end of each automation step (the trigger kinds).
class trigger_device {
public:
    virtual ~trigger_device() = default;
    virtual void trigger() = 0;
    // The names of the scripts the action may run.
    virtual QStringList script_names() const { return {}; }
};

// A device that writes values to OPC items (the OPC client kind).
class opc_client_device {
public:
    virtual ~opc_client_device() = default;
    virtual void send_integer(const QString& tag, int32_t value) = 0;
    virtual void send_boolean(const QString& tag, bool value) = 0;
};
