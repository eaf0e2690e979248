// Serial devices and the machine's ports: a device window's "Serial ports..." opens the hardware
// settings on their page and a port mapped there opens at once; a port without a device, or whose
// device does not open, is named in one message; a configuration naming a port without a device
// still loads, with one message naming the port.

#include "hardware/grbl_actuator.h"
#include "hardware/maestro_control_form.h"
#include "hardware/maestro_shutter.h"
#include "hardware/micos_corvus_x_y_table.h"
#include "hardware/tests/grbl_fixture.h"
#include "hardware/trinamic_control_form.h"
#include "hardware/trinamic_traverse.h"
#include "platform/hardware_settings/hardware_settings_dialog.h"
#include "platform/avaspec/avaspec_library.h"
#include "platform/serial/serial_port.h"
#include "platform/spectrometer_simulator/instrument_backend.h"
#include "platform/spectrometer_simulator/instrument_libraries.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace {

using serial_port_settings_test = grbl_test;

TEST_F(serial_port_settings_test, a_port_mapped_from_the_device_window_opens_its_device)
{
    // Without the map no entry has a device, so the first Initialize below must fail with a
    // message instead of opening a port left over from an earlier run.
    QFile::remove(serial_port::map_file());
    auto& actuator = add<GRBL_actuator>(QStringLiteral("GRBL actuator"), QStringLiteral("drive"));
    Tgrbl_actuator_form& window = *actuator.grbl_control;
    // The list counts from COM1 at index 0, so index 5 is COM6. The same index picks the row in
    // the settings dialog below.
    window.port_list->setCurrentIndex(5);
    QTest::mouseClick(button_captioned(window, QStringLiteral("Initialize")), Qt::LeftButton);
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages().front().contains(QStringLiteral("\"COM6\" has no device")));
    EXPECT_TRUE(messages().front().contains(QStringLiteral("Options > Hardware settings > Serial ports")));
    EXPECT_FALSE(window.my_comport.connected());

    // The step has to be queued before the button is clicked: the click opens the settings dialog
    // and comes back only once that dialog has closed.
    runner.queue([&](QDialog& dialog) {
        auto& settings = dynamic_cast<hardware_settings_dialog&>(dialog);
        EXPECT_EQ(settings.pages->currentIndex(), 1) << "the page of the serial ports";
        settings.port_devices[5]->setCurrentText(peer.slave_path());
        QTest::mouseClick(button_captioned(settings, QStringLiteral("Ok")), Qt::LeftButton);
    });
    // The choice belongs to the whole process, so it is kept here and put back at the end of the
    // test. The simulator is chosen before "Ok" is pressed, so that the checks on the AvaSpec
    // layer can show the dialog left that choice alone.
    const instrument_backend backend_before = instrument_backend_choice();
    set_instrument_backend_choice(instrument_backend::simulator);
    QTest::mouseClick(button_captioned(window, QStringLiteral("Serial ports...")), Qt::LeftButton);
    EXPECT_TRUE(runner.all_steps_taken());
    // The dialog must have written the map itself, and the next Initialize finds the device
    // through it without a restart or a reopened window.
    EXPECT_EQ(serial_port::device_of_entry(QStringLiteral("COM6")), peer.slave_path());
    QTest::mouseClick(button_captioned(window, QStringLiteral("Initialize")), Qt::LeftButton);
    EXPECT_TRUE(window.my_comport.connected());
    // The count is still the one message of the first attempt, so the successful Initialize
    // reported nothing.
    EXPECT_EQ(messages().size(), 1);

    // "Ok" set no instrument layer: from the next start the AvaSpec layer still answers from the
    // simulator the process asks for.
    reset_instrument_sources();
    // With the sources reset and no library installed, AVS_Init has to pick its layer anew, as it
    // would in a fresh process. A result above zero means that it found at least one instrument.
    install_avaspec_library(nullptr);
    EXPECT_GT(AVS_Init(avs_port_usb), 0);
    AVS_Done();
    install_avaspec_library(nullptr);
    // Choice, library file and sources are all put back, because later tests in the same process
    // would otherwise start from the state left here.
    set_instrument_backend_choice(backend_before);
    QFile::remove(instrument_libraries_file());
    reset_instrument_sources();
}

TEST_F(serial_port_settings_test, the_trinamic_and_maestro_windows_name_a_port_they_cannot_open_and_map_it)
{
    // A controller window with its port list and its port.
    struct controller {
        // The members are references into the device's own form, so a controller may be used only
        // while its device exists.
        QDialog& window;
        QComboBox& entries;
        TComm32& port;
    };
    // The kind text also serves as the device's name. The casts are to references, so a kind that
    // creates another class throws instead of yielding a null form.
    const struct {
        const char* kind;
        std::function<controller(generic_spectrometer&)> of;
    } kinds[] = {
        {"Trinamic traverse",
         [](generic_spectrometer& d) {
             Ttrinamic_control_form& w = *dynamic_cast<trinamic_traverse&>(d).control();
             return controller{w, *w.CbCOM, w.Comm32_control};
         }},
        {"Maestro shutter controller",
         [](generic_spectrometer& d) {
             Tmaestro_control_form& w = *dynamic_cast<maestro_shutter&>(d).control();
             return controller{w, *w.CbCOM, w.Comm32_control};
         }},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.kind);
        QFile::remove(serial_port::map_file());
        // This also empties the message list, so the counts of 1 and 2 below start afresh for the
        // second controller.
        scripted_dialogs().clear();
        generic_spectrometer& device = add(QString::fromLatin1(k.kind), QString::fromLatin1(k.kind));
        const controller c = k.of(device);
        QDialog& window = c.window;
        // Index 2 stands for COM3, counted from COM1 at 0.
        c.entries.setCurrentIndex(2);
        QTest::mouseClick(button_captioned(window, QStringLiteral("Initialize")), Qt::LeftButton);
        ASSERT_EQ(messages().size(), 1);
        EXPECT_EQ(messages().front(), serial_port::unmapped_message(QStringLiteral("COM3")));
        EXPECT_TRUE(messages().front().contains(QStringLiteral("Options > Hardware settings > Serial ports")));
        EXPECT_FALSE(c.port.Enabled());

        const QString missing = QStringLiteral("/dev/no-such-tty");
        // COM3 now has a device, but one that does not exist. The failure therefore moves from the
        // missing mapping to the open call, and the message has to give the entry, the path and
        // the system's reason.
        ASSERT_TRUE(serial_port::set_devices_of_entries({{QStringLiteral("COM3"), missing}}));
        QTest::mouseClick(button_captioned(window, QStringLiteral("Initialize")), Qt::LeftButton);
        ASSERT_EQ(messages().size(), 2);
        EXPECT_EQ(messages().back(), QStringLiteral("Serial port \"COM3\" (") + missing +
                                         QStringLiteral(") could not be opened: No such file or directory"));

        runner.queue([&](QDialog& dialog) {
            auto& settings = dynamic_cast<hardware_settings_dialog&>(dialog);
            EXPECT_EQ(settings.pages->currentIndex(), 1) << "the page of the serial ports";
            settings.port_devices[2]->setCurrentText(peer.slave_path());
            QTest::mouseClick(button_captioned(settings, QStringLiteral("Ok")), Qt::LeftButton);
        });
        QPushButton* ports = button_captioned(window, QStringLiteral("Serial ports..."));
        // A window without this button stops the test here, before a click is sent to a null
        // widget.
        ASSERT_NE(ports, nullptr);
        QTest::mouseClick(ports, Qt::LeftButton);
        EXPECT_TRUE(runner.all_steps_taken());
        QTest::mouseClick(button_captioned(window, QStringLiteral("Initialize")), Qt::LeftButton);
        EXPECT_TRUE(c.port.Enabled());
        // Two messages came from the two failed attempts; opening the mapped port must not add a
        // third.
        EXPECT_EQ(messages().size(), 2) << messages().join(u'|').toStdString();
        // Both controllers are mapped to the same pty in turn, so the port is released before the
        // next pass opens it.
        c.port.Close();
    }
    QFile::remove(serial_port::map_file());
}

TEST_F(serial_port_settings_test, a_corvus_on_an_unmapped_port_leaves_the_configuration_loading)
{
    auto& table = add<micos_corvus_x_y_table>(QStringLiteral("Micos corvus x-y-table"), QStringLiteral("corvus"));
    // The index and the list entry are set to the same port, so the stored configuration names
    // COM3 whichever of the two is written.
    table.corvus_control->comm_port_index = 2;
    table.corvus_control->port_list->setCurrentIndex(2);
    auto& actuator = add<GRBL_actuator>(QStringLiteral("GRBL actuator"), QStringLiteral("drive"));
    actuator.grbl_control->comm_port_index = 5;
    actuator.grbl_control->port_list->setCurrentIndex(5);
    // The recorder comes last as a marker: if either device before it read too many or too few
    // bytes, its name would not come back intact.
    add_recorder(QStringLiteral("after"));
    QBuffer stored;
    stored.open(QIODevice::ReadWrite);
    list.store_config(stored);
    stored.seek(0);
    // Messages from setting up the devices are dropped, so that the count below covers loading
    // alone.
    scripted_dialogs().clear();

    list.load_config(stored);
    EXPECT_TRUE(stored.atEnd());
    ASSERT_EQ(list.count(), 3);
    EXPECT_EQ(list.device(2)->name(), QStringLiteral("after"));
    // The actuator on COM6 loads without a message, so the single one belongs to the table on
    // COM3.
    ASSERT_EQ(messages().size(), 1) << messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(messages().front().contains(QStringLiteral("\"COM3\" has no device")));
    auto* loaded_table = dynamic_cast<micos_corvus_x_y_table*>(list.device(0));
    ASSERT_NE(loaded_table, nullptr);
    EXPECT_FALSE(loaded_table->corvus_control->my_comport.connected());
    // The button stays usable after the failed opening, so the user can map the port and try again
    // in the loaded window.
    EXPECT_TRUE(loaded_table->corvus_control->initialize_button->isEnabled());
    auto* loaded_actuator = dynamic_cast<GRBL_actuator*>(list.device(1));
    ASSERT_NE(loaded_actuator, nullptr);
    EXPECT_EQ(loaded_actuator->grbl_control->comm_port_index, 5);
}

}  // namespace
