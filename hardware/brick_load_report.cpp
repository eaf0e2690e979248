/*
 * Collects failure lines during a load and shows them in one message. The first line opens the
 * report, turns on the memory of silent daemons and queues show_when_loaded, which runs once the
 * event loop is back and checks again every 20 ms while a daemon wait is under way.
 */
#include "hardware/brick_load_report.h"

#include "foundation/user_dialogs.h"
#include "platform/tinkerforge/ip_connection.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTimer>

#include <utility>

namespace {
namespace brick_load_report_unit {

// How long the report waits again while a daemon wait holds up the load, ms.
constexpr int retry_ms = 20;

struct report {
    bool open = false;
    QStringList failures;
};

report& the_report()
{
    static report one;
    return one;
}

void show_when_loaded()
{
    if (ip_connection::gui_waits_under_way() > 0) {
        QTimer::singleShot(retry_ms, QCoreApplication::instance(), show_when_loaded);
        return;
    }
    // The report is closed and its lines are moved out before the message appears, so a report
    // opened while the message is up starts empty.
    report& r = the_report();
    r.open = false;
    ip_connection::remember_silent_daemons(false);
    const QStringList failures = std::exchange(r.failures, {});
    if (!failures.isEmpty())
        show_message(QStringLiteral("These devices could not reach their brick daemon while the configuration was loaded:\n\r")
                     + failures.join(QStringLiteral("\n\r")));
}

}  // namespace brick_load_report_unit
}  // namespace

void open_brick_load_report()
{
    using namespace brick_load_report_unit;
    report& r = the_report();
    if (r.open)
        return;
    r.open = true;
    ip_connection::remember_silent_daemons(true);
    QTimer::singleShot(0, QCoreApplication::instance(), show_when_loaded);
}

void add_to_brick_load_report(const QString& failure)
{
    open_brick_load_report();
    brick_load_report_unit::the_report().failures << failure;
}
