// Devices of the program's engine window that wait with the event loop running: a brick daemon
// device for its daemon's answer, an AvaSpec spectrometer through a library file for its scans.
// What the user does meanwhile (delete the device, a new or opened configuration, Exit) is refused
// naming the wait, and the wait ends as it would have; a spectrometer measuring endlessly is
// stopped before it goes.

#include "acquire/avantes_main_usb2_unit.h"
#include "acquire/avantes_usb2.h"
#include "acquire/avaspec_window.h"
#include "acquire/device_kinds.h"
#include "acquire/keldo_main_window.h"
#include "foundation/object_generation.h"
#include "foundation/running_work.h"
#include "foundation/tests/dialog_test_support.h"
#include "hardware/hardware_kinds.h"
#include "hardware/tests/hardware_fixture.h"
#include "hardware/qarn_shutter.h"
#include "platform/avaspec/avaspec_library.h"
#include "platform/tinkerforge/ip_connection.h"
#include "test_support/fake_brick_daemon.h"
#include "test_support/instrument_library_files.h"
#include "test_support/scripted_user_dialogs.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

#include <dlfcn.h>

namespace {

// What the user may try while a device waits, and the words its refusal starts with.
struct user_action {
    const char* name;
    QString refused;
    std::function<void(Tkeldo_main_window&)> run;
};

std::vector<user_action> actions_during_a_wait()
{
    return {
        {"Delete", QStringLiteral("Delete"),
         [](Tkeldo_main_window& window) {
             window.the_spectrometers().grid_row = 1;
             window.the_spectrometers().delete_item();
         }},
        {"File > New", QStringLiteral("A new configuration"), [](Tkeldo_main_window& window) { window.Startconfiguration1Click(); }},
        {"File > Open", QStringLiteral("Opening a configuration"), [](Tkeldo_main_window& window) { window.Open1Click(); }},
        {"Exit", QStringLiteral("Closing the program"), [](Tkeldo_main_window& window) { window.Exit1Click(); }},
    };
}

class device_waits_test : public testing::Test {
protected:
    device_waits_test()
    {
        scripted_dialogs().clear();
        provide_hardware_kinds();
        provide_avantes_usb2_kind();
        window = started_engine_window();
    }
    ~device_waits_test() override
    {
        window.reset();
        reset_device_kind_table();
        install_avaspec_library(nullptr);
        program_object_version = current_program_object_version;
        file_object_version = current_program_object_version;
    }

    nv_spectrometer_list& devices() { return window->the_spectrometers(); }
    generic_spectrometer& add_device(const QString& kind)
    {
        devices().grid_row = 0;
        generic_spectrometer* made = devices().create_device(kind);
        EXPECT_NE(made, nullptr) << kind.toStdString();
        return *made;
    }
    static QStringList messages() { return scripted_dialogs().messages(); }

    // Runs the action at the first turn of the event loop inside the work named wait, however long
    // the work takes to get there; ran tells whether it did.
    class action_during_the_wait {
    public:
        action_during_the_wait(const user_action& action, Tkeldo_main_window& window, const QString& wait)
        {
            poll.callOnTimeout([this, &action, &window, wait] {
                if (running_work_name() != wait)
                    return;
                poll.stop();
                action.run(window);
                ran = true;
            });
            poll.start(0);
        }
        bool ran = false;

    private:
        QTimer poll;
    };

    fake_brick_daemon daemon;
    scripted_modal_runner runner;
    std::unique_ptr<Tkeldo_main_window> window;
};

TEST_F(device_waits_test, a_brick_daemon_device_waiting_for_its_answer_keeps_itself_and_the_configuration)
{
    daemon.add_servo(QStringLiteral("sv1"));
    daemon.set_silent(true);
    // Each wait runs to its time-out, the action coming at its first turn of the event loop.
    const int32_t timeout = tinkerforge_default_timeout_ms;
    tinkerforge_default_timeout_ms = 1000;
    auto& shutter = dynamic_cast<qarn_shutter&>(add_device(QStringLiteral("QARN shutter")));
    Tshutter_control& control = *shutter.the_control;
    control.host_edit->setText(QStringLiteral("127.0.0.1"));
    control.port_edit->setText(QString::number(daemon.port()));
    control.uid_edit->setText(QStringLiteral("sv1"));
    const QString wait = QStringLiteral("the wait for the brick daemon (host 127.0.0.1, port %1, UID \"sv1\")").arg(daemon.port());

    for (const user_action& action : actions_during_a_wait()) {
        scripted_dialogs().clear();
        const action_during_the_wait during(action, *window, wait);
        runner.queue([](QDialog& dialog) { static_cast<Tshutter_control&>(dialog).ok_button->click(); });
        // "Ok" sets the servo up, which waits for the silent daemon.
        shutter.edit();
        EXPECT_TRUE(during.ran) << action.name;
        ASSERT_EQ(messages().size(), 2) << action.name << ": " << messages().join(u'|').toStdString();
        EXPECT_EQ(messages().front(), refused_while_running_text(action.refused, wait)) << action.name;
        EXPECT_TRUE(messages().back().contains(QStringLiteral("No answer from UID sv1"))) << messages().back().toStdString();
        ASSERT_EQ(devices().count(), 1) << action.name;
        EXPECT_EQ(devices().device(0), &shutter);
        EXPECT_TRUE(running_work_name().isEmpty());
    }
    // Once the wait is over the device goes.
    scripted_dialogs().clear();
    devices().grid_row = 1;
    devices().delete_item();
    EXPECT_EQ(devices().count(), 0);
    tinkerforge_default_timeout_ms = timeout;
}

// An entry point of the tiny library the layer has loaded.
template <class function>
function* control_of(const char* name)
{
    void* handle = dlopen(QFile::encodeName(instrument_library_file(QStringLiteral("tiny_avaspec"))).constData(),
                          RTLD_NOW | RTLD_NOLOAD);
    if (!handle)
        return nullptr;
    auto* found = reinterpret_cast<function*>(dlsym(handle, name));
    dlclose(handle);
    return found;
}

class library_spectrometer_waits_test : public device_waits_test {
protected:
    library_spectrometer_waits_test()
        : library(QStringLiteral("avaspec"), instrument_library_file(QStringLiteral("tiny_avaspec")))
    {
        install_avaspec_library(nullptr);
    }
    avantes_usb2& add_spectrometer()
    {
        auto& device = dynamic_cast<avantes_usb2&>(add_device(QStringLiteral("Avantes USB2")));
        EXPECT_TRUE(device.the_avantes_spectrometer->spectrometer_ready);
        return device;
    }
    instrument_library_setting library;
};

TEST_F(library_spectrometer_waits_test, a_measurement_under_way_keeps_its_device_and_the_configuration)
{
    avantes_usb2& device = add_spectrometer();
    avaspec_window& spectrometer = *device.the_avantes_spectrometer->my_avantes;
    // Each scan of the library takes 2 ms or more: a run of a second or so.
    spectrometer.edtNrOfScans->setText(QStringLiteral("400"));
    spectrometer.chkDisableGraphics->setChecked(true);
    const QString measurement = QStringLiteral("the spectrometer's measurement");
    for (const user_action& action : actions_during_a_wait()) {
        scripted_dialogs().clear();
        const action_during_the_wait during(action, *window, measurement);
        EXPECT_TRUE(spectrometer.do_a_measurement()) << action.name << ": the run ended with every scan";
        EXPECT_TRUE(during.ran) << action.name;
        ASSERT_EQ(messages().size(), 1) << action.name << ": " << messages().join(u'|').toStdString();
        EXPECT_EQ(messages().front(), refused_while_running_text(action.refused, measurement))
            << action.name;
        EXPECT_EQ(spectrometer.records.m_Device[0].NrMeas, 400) << action.name;
        ASSERT_EQ(devices().count(), 1) << action.name;
        EXPECT_EQ(devices().device(0), &device);
    }
}

TEST_F(library_spectrometer_waits_test, a_spectrometer_deleted_while_it_measures_endlessly_stops_its_library_first)
{
    avantes_usb2& device = add_spectrometer();
    auto* measuring = control_of<int32_t()>("tiny_avaspec_measuring");
    ASSERT_NE(measuring, nullptr);
    avaspec_window& spectrometer = *device.the_avantes_spectrometer->my_avantes;
    spectrometer.edtNrOfScans->setText(QStringLiteral("-1"));
    spectrometer.chkDisableGraphics->setChecked(true);
    spectrometer.btnStartMeasurement->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return spectrometer.records.m_Device[0].NrMeas >= 5; }, 20000));
    ASSERT_EQ(measuring(), 1);

    // "Delete" in the device list: nothing waits, so the device goes.
    devices().grid_row = 1;
    devices().delete_item();
    EXPECT_EQ(devices().count(), 0);
    EXPECT_EQ(measuring(), 0) << "the library was told to stop before the window went";
    // What the library sent before it stopped finds no window: nothing is handled for it.
    QTest::qWait(100);
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'|').toStdString();
}

}  // namespace
