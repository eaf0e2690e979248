// Options > "Hardware settings" of the engine main window: serial port devices saved on "Ok" and
// used by the next port opened, instrument libraries written for the next start, nothing written
// on "Cancel".

#include "engine/tests/engine_window_fixture.h"
#include "foundation/string_list_file.h"
#include "foundation/tests/dialog_test_support.h"
#include "platform/hardware_settings/hardware_settings_dialog.h"
#include "platform/serial/serial_port.h"
#include "platform/spectrometer_simulator/instrument_libraries.h"
#include "test_support/pty_peer.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QDialogButtonBox>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace {

class hardware_settings_test : public engine_window_test {
protected:
    void TearDown() override
    {
        QFile::remove(serial_port::map_file());
        QFile::remove(instrument_libraries_file());
        reset_instrument_sources();
        engine_window_test::TearDown();
    }

    // Chooses Options > "Hardware settings"; the step works the dialog while it is shown.
    void open_settings(const std::function<void(hardware_settings_dialog&)>& step)
    {
        bool shown = false;
        runner.queue([&](QDialog& dialog) {
            auto* settings = dynamic_cast<hardware_settings_dialog*>(&dialog);
            ASSERT_NE(settings, nullptr);
            shown = true;
            step(*settings);
        });
        QAction* item = nullptr;
        for (QMenu* menu : window->MainMenu1->findChildren<QMenu*>())
            for (QAction* action : menu->actions())
                if (action->text() == QStringLiteral("Hardware settings"))
                    item = action;
        ASSERT_NE(item, nullptr);
        item->trigger();
        EXPECT_TRUE(shown);
    }
    static void click(hardware_settings_dialog& dialog, const QString& caption)
    {
        for (QPushButton* button : dialog.findChildren<QPushButton*>())
            if (button->text() == caption) {
                QTest::mouseClick(button, Qt::LeftButton);
                return;
            }
        ADD_FAILURE() << "no button " << caption.toStdString();
    }

    scripted_modal_runner runner;
};

TEST_F(hardware_settings_test, a_port_mapped_with_ok_is_saved_and_opens)
{
    pty_peer peer([](const QByteArray&) { return QByteArray("ok\r\n"); });
    open_settings([&](hardware_settings_dialog& dialog) {
        ASSERT_EQ(dialog.port_devices.size(), 20u);
        dialog.pages->setCurrentIndex(1);
        QComboBox& com6 = *dialog.port_devices[5];
        com6.setFocus();
        com6.lineEdit()->selectAll();
        QTest::keyClicks(com6.lineEdit(), peer.slave_path());
        click(dialog, QStringLiteral("Ok"));
    });
    QStringList lines;
    ASSERT_TRUE(load_string_list(serial_port::map_file(), lines));
    EXPECT_EQ(lines, QStringList{QStringLiteral("COM6=") + peer.slave_path()});
    // Every layer's line is written; those left empty choose no device.
    const std::map<QString, QString> libraries = read_instrument_libraries();
    EXPECT_EQ(libraries.size(), size_t(instrument_layers().size()));
    EXPECT_EQ(libraries.at(QStringLiteral("tec5")), QString());

    serial_port port;
    port.set_name(QStringLiteral("COM6"));
    EXPECT_NO_THROW(port.open());
    EXPECT_TRUE(port.connected());
}

TEST_F(hardware_settings_test, libraries_chosen_with_ok_apply_from_the_next_start_and_cancel_writes_nothing)
{
    write_file_bytes(serial_port::map_file(), "COM2=/dev/ttyUSB7\r\n");
    open_settings([&](hardware_settings_dialog& dialog) {
        EXPECT_EQ(dialog.port_devices[1]->currentText(), QStringLiteral("/dev/ttyUSB7"));
        dialog.library_choices[size_t(instrument_layers().indexOf(QStringLiteral("tec5")))]->setCurrentText(
            QStringLiteral("/opt/tec5/libtec5.so"));
        dialog.library_choices[size_t(instrument_layers().indexOf(QStringLiteral("avaspec")))]->setCurrentText(
            QStringLiteral("simulator"));
        // The MINT controller has no library: a file is refused and nothing is written.
        QComboBox& mint = *dialog.library_choices[size_t(instrument_layers().indexOf(QStringLiteral("mint")))];
        mint.setCurrentText(QStringLiteral("/opt/mint.so"));
        click(dialog, QStringLiteral("Ok"));
        EXPECT_EQ(scripted_dialogs().messages(),
                  QStringList{QStringLiteral("The layer mint has no library: choose \"simulator\" or nothing.")});
        EXPECT_FALSE(QFile::exists(instrument_libraries_file()));
        mint.setCurrentText(QStringLiteral("simulator"));
        click(dialog, QStringLiteral("Ok"));
    });
    EXPECT_EQ(read_instrument_libraries().at(QStringLiteral("tec5")), QStringLiteral("/opt/tec5/libtec5.so"));
    // The process keeps what it read at its start.
    reset_instrument_sources();
    const instrument_source tec5 = instrument_source_of(QStringLiteral("tec5"));
    EXPECT_EQ(tec5.kind, instrument_source_kind::library);
    EXPECT_EQ(tec5.file, QStringLiteral("/opt/tec5/libtec5.so"));
    EXPECT_EQ(instrument_source_of(QStringLiteral("avaspec")).kind, instrument_source_kind::simulator);
    EXPECT_EQ(instrument_source_of(QStringLiteral("omt")).kind, instrument_source_kind::none);

    const QByteArray libraries_before = file_bytes(instrument_libraries_file());
    const QByteArray ports_before = file_bytes(serial_port::map_file());
    open_settings([&](hardware_settings_dialog& dialog) {
        dialog.port_devices[1]->setCurrentText(QStringLiteral("/dev/ttyS0"));
        dialog.library_choices[0]->setCurrentText(QString());
        click(dialog, QStringLiteral("Cancel"));
    });
    EXPECT_EQ(file_bytes(instrument_libraries_file()), libraries_before);
    EXPECT_EQ(file_bytes(serial_port::map_file()), ports_before);
}

}  // namespace
