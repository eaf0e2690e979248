#include "hardware/comm32_exchange.h"

#include "foundation/timing.h"
#include "foundation/user_dialogs.h"
#include "platform/serial/serial_port.h"

#include <cstring>

bool comm32_open_entry(TComm32& port, const QString& entry)
{
    int32_t error = 0;
    port.OnOpen = [&error](TCustomComm32&, int32_t, int32_t code) { error = code; };
    port.SetDeviceName(entry);
    port.Open();
    port.OnOpen = nullptr;
    if (port.Enabled())
        return true;
    const QString device = comm32_device_of(entry);
    show_message(device.isEmpty() ? serial_port::unmapped_message(entry)
                                  : serial_port::unopenable_message(entry, device,
                                                                    QString::fromLocal8Bit(std::strerror(error))));
    return false;
}

bool comm32_output_drained(TComm32& port, const QString& window_caption)
{
    const int64_t start = my_gettickcount();
    while (port.OutQueCount() > 0) {
        if (my_gettickcount() - start >= comm32_drain_limit_ms) {
            port.PurgeOut();
            port.PurgeIn();
            show_message(QStringLiteral("%1: the serial port did not send its output within %2 ms; "
                                        "the command was not sent.")
                             .arg(window_caption)
                             .arg(comm32_drain_limit_ms));
            return false;
        }
        Delay(1);
    }
    return true;
}

bool comm32_wait_for_input(TComm32& port, int32_t count, int32_t limit_ms, int32_t poll_ms)
{
    const int64_t start = my_gettickcount();
    while (port.Enabled() && port.InQueCount() < count && my_gettickcount() - start < limit_ms)
        Delay(poll_ms);
    return port.InQueCount() >= count;
}
