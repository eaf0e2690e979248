#include "hardware/comm32_exchange.h"

#include "foundation/timing.h"
#include "foundation/user_dialogs.h"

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
    while (port.InQueCount() < count && my_gettickcount() - start < limit_ms)
        Delay(poll_ms);
    return port.InQueCount() >= count;
}
