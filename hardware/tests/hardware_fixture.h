#pragma once

// The hardware tests run their devices in a device list owned by an engine stand-in, against one
// fake brick daemon on 127.0.0.1 shared by the whole test program. Waits run on manual ticks;
// modal windows are worked by a scripted runner.

#include "acquire/tests/acquire_fixture.h"
#include "foundation/tests/dialog_test_support.h"
#include "hardware/hardware_kinds.h"
#include "hardware/shutter_control.h"
#include "platform/tinkerforge/ip_connection.h"
#include "test_support/fake_brick_daemon.h"
#include "test_support/manual_ticks.h"

#include <QCoreApplication>
#include <QLineEdit>

class hardware_test : public acquire_test {
protected:
    hardware_test()
    {
        provide_hardware_kinds();
        tinkerforge_default_timeout_ms = 500;
        daemon->clear_calls();
        daemon->set_speed_factor(1000.0);
    }
    ~hardware_test() override
    {
        tinkerforge_default_timeout_ms = 2500;
        // A load's report of brick daemon failures is shown now, not in the next test.
        QCoreApplication::processEvents();
    }

    // Points the window's connection edits at the fake daemon.
    void connect_to_daemon(Tshutter_control& window, const QString& uid) const
    {
        window.host_edit->setText(QStringLiteral("127.0.0.1"));
        window.port_edit->setText(QString::number(daemon->port()));
        window.uid_edit->setText(uid);
    }

    QStringList messages() const { return scripted_dialogs().messages(); }

    static fake_brick_daemon& the_daemon()
    {
        static fake_brick_daemon one;
        return one;
    }
    fake_brick_daemon* daemon = &the_daemon();
    manual_ticks ticks;
    scripted_modal_runner runner;
};
