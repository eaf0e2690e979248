#pragma once

// The connection failures of the brick daemon devices that a configuration load sets up, shown
// together in one message once the load is over: when the event loop is back and no wait on a
// daemon is under way. Until then a daemon that did not answer one device is not waited for again
// by the next ones, so that a load waits once per silent daemon.

#include <QString>

// Opens the report of the load under way, when none is open yet.
void open_brick_load_report();
// A failure line of the open report.
void add_to_brick_load_report(const QString& failure);
