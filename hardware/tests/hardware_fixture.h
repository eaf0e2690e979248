#pragma once

// The hardware tests run their devices in a device list owned by an engine stand-in or by the
// program's engine main window, against one fake brick daemon on 127.0.0.1 shared by the whole test
// program. Waits run on manual ticks; modal windows are worked by a scripted runner.

#include "acquire/keldo_main_window.h"
#include "acquire/tests/acquire_fixture.h"
#include "fitting/master_model.h"
#include "foundation/folders.h"
#include "foundation/tests/dialog_test_support.h"
#include "hardware/hardware_kinds.h"
#include "hardware/shutter_control.h"
#include "integral_quantities/u_value.h"
#include "platform/tinkerforge/ip_connection.h"
#include "test_support/fake_brick_daemon.h"
#include "test_support/manual_ticks.h"
#include "views/view_elements.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QTemporaryDir>

#include <functional>
#include <memory>

// An engine main window as the engine program starts it (with what the program registers first), for
// the devices of a test to live in.
inline std::unique_ptr<Tkeldo_main_window> started_engine_window()
{
    EXPECT_TRUE(create_startup_folders());
    register_view_elements();
    register_master_model_kind();
    register_u_value_factory();
    auto window = std::make_unique<Tkeldo_main_window>();
    window->FormCreate({QStringLiteral("-Embedding")});
    return window;
}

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

    // The configuration file saved by an engine main window of the program once set_up has given it
    // its devices; the file goes away with the test.
    QString saved_configuration(const std::function<void(Tkeldo_main_window&)>& set_up)
    {
        const QString file = configurations_.filePath(QStringLiteral("devices.kq2"));
        const std::unique_ptr<Tkeldo_main_window> window = started_engine_window();
        set_up(*window);
        window->ObjectSaveDialog.take(file);
        EXPECT_TRUE(window->save_configuration()) << messages().join(u'|').toStdString();
        return file;
    }

    static fake_brick_daemon& the_daemon()
    {
        static fake_brick_daemon one;
        return one;
    }
    fake_brick_daemon* daemon = &the_daemon();
    manual_ticks ticks;
    scripted_modal_runner runner;

private:
    QTemporaryDir configurations_;
};
