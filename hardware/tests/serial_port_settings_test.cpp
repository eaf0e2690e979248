// Serial devices and the machine's ports: a device window's "Serial ports..." opens the hardware
// settings on their page and a port mapped there opens at once; a configuration naming a port
// without a device still loads, with one message naming the port.

#include "hardware/grbl_actuator.h"
#include "hardware/micos_corvus_x_y_table.h"
#include "hardware/tests/grbl_fixture.h"
#include "platform/hardware_settings/hardware_settings_dialog.h"
#include "platform/serial/serial_port.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace {

using serial_port_settings_test = grbl_test;

QPushButton* button_captioned(QWidget& window, const QString& caption)
{
    for (QPushButton* b : window.findChildren<QPushButton*>())
        if (b->text() == caption)
            return b;
    return nullptr;
}

TEST_F(serial_port_settings_test, a_port_mapped_from_the_device_window_opens_its_device)
{
    QFile::remove(serial_port::map_file());
    auto& actuator = add<GRBL_actuator>(QStringLiteral("GRBL actuator"), QStringLiteral("drive"));
    Tgrbl_actuator_form& window = *actuator.grbl_control;
    window.port_list->setCurrentIndex(5);
    QTest::mouseClick(button_captioned(window, QStringLiteral("Initialize")), Qt::LeftButton);
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages().front().contains(QStringLiteral("\"COM6\" has no device")));
    EXPECT_TRUE(messages().front().contains(QStringLiteral("Options > Hardware settings > Serial ports")));
    EXPECT_FALSE(window.my_comport.connected());

    runner.queue([&](QDialog& dialog) {
        auto& settings = dynamic_cast<hardware_settings_dialog&>(dialog);
        EXPECT_EQ(settings.pages->currentIndex(), 1) << "the page of the serial ports";
        settings.port_devices[5]->setCurrentText(peer.slave_path());
        QTest::mouseClick(button_captioned(settings, QStringLiteral("Ok")), Qt::LeftButton);
    });
    QTest::mouseClick(button_captioned(window, QStringLiteral("Serial ports...")), Qt::LeftButton);
    EXPECT_TRUE(runner.all_steps_taken());
    EXPECT_EQ(serial_port::device_of_entry(QStringLiteral("COM6")), peer.slave_path());
    QTest::mouseClick(button_captioned(window, QStringLiteral("Initialize")), Qt::LeftButton);
    EXPECT_TRUE(window.my_comport.connected());
    EXPECT_EQ(messages().size(), 1);
}

TEST_F(serial_port_settings_test, a_corvus_on_an_unmapped_port_leaves_the_configuration_loading)
{
    auto& table = add<micos_corvus_x_y_table>(QStringLiteral("Micos corvus x-y-table"), QStringLiteral("corvus"));
    table.corvus_control->comm_port_index = 2;
    table.corvus_control->port_list->setCurrentIndex(2);
    auto& actuator = add<GRBL_actuator>(QStringLiteral("GRBL actuator"), QStringLiteral("drive"));
    actuator.grbl_control->comm_port_index = 5;
    actuator.grbl_control->port_list->setCurrentIndex(5);
    add_recorder(QStringLiteral("after"));
    QBuffer stored;
    stored.open(QIODevice::ReadWrite);
    list.store_config(stored);
    stored.seek(0);
    scripted_dialogs().clear();

    list.load_config(stored);
    EXPECT_TRUE(stored.atEnd());
    ASSERT_EQ(list.count(), 3);
    EXPECT_EQ(list.device(2)->name(), QStringLiteral("after"));
    ASSERT_EQ(messages().size(), 1) << messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(messages().front().contains(QStringLiteral("\"COM3\" has no device")));
    auto* loaded_table = dynamic_cast<micos_corvus_x_y_table*>(list.device(0));
    ASSERT_NE(loaded_table, nullptr);
    EXPECT_FALSE(loaded_table->corvus_control->my_comport.connected());
    EXPECT_TRUE(loaded_table->corvus_control->initialize_button->isEnabled());
    auto* loaded_actuator = dynamic_cast<GRBL_actuator*>(list.device(1));
    ASSERT_NE(loaded_actuator, nullptr);
    EXPECT_EQ(loaded_actuator->grbl_control->comm_port_index, 5);
}

}  // namespace
