// Options > "Hardware settings" of the engine main window: serial port devices saved on "Ok" and
// used by the next port opened, instrument libraries written for the next start (only the layers
// set), each layer's source shown with where it comes from, nothing written on "Cancel".

#include "engine/tests/engine_window_fixture.h"
#include "foundation/string_list_file.h"
#include "foundation/tests/dialog_test_support.h"
#include "platform/hardware_settings/hardware_settings_dialog.h"
#include "platform/serial/serial_port.h"
#include "platform/spectrometer_simulator/instrument_backend.h"
#include "platform/spectrometer_simulator/instrument_libraries.h"
#include "test_support/pty_peer.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <optional>

namespace {

// Drives the settings dialog as a user would and checks what reaches the serial port map, the
// instrument libraries file and the sources the layers then use. A test sets the environment with
// use_environment(), works the dialog through open_settings(), then reads the files back. Because
// the layer sources are held by the process once read, a test calls use_environment() again to
// play the next program start. The two files and the environment variable outlive a test, so
// TearDown() puts them back.
class hardware_settings_test : public engine_window_test {
protected:
    // The files go before the environment is reset, so whatever the layers read anew afterwards
    // finds none of this test's settings.
    void TearDown() override
    {
        QFile::remove(serial_port::map_file());
        QFile::remove(instrument_libraries_file());
        use_environment(environment_before);
        engine_window_test::TearDown();
    }

    // Starts the instrument layers anew under that value of TOVRA_INSTRUMENTS (null: unset).
    static void use_environment(const std::optional<QByteArray>& value)
    {
        if (value)
            qputenv("TOVRA_INSTRUMENTS", *value);
        else
            qunsetenv("TOVRA_INSTRUMENTS");
        // Changing the variable alone would leave the backend choice and the sources read earlier
        // in force; both are dropped so that the next query reads environment and file again.
        reset_instrument_backend_choice();
        reset_instrument_sources();
    }
    // The dialog keeps its boxes in the order of instrument_layers(), so a layer's index there
    // picks its box. A misspelt layer gives -1, which as size_t lies beyond the last element, and
    // the checked at() refuses it.
    static QComboBox& choice_of(hardware_settings_dialog& dialog, const QString& layer)
    {
        return *dialog.library_choices.at(size_t(instrument_layers().indexOf(layer)));
    }
    static QString source_shown(hardware_settings_dialog& dialog, const QString& layer)
    {
        return dialog.library_sources.at(size_t(instrument_layers().indexOf(layer)))->text();
    }

    // Chooses Options > "Hardware settings"; the step works the dialog while it is shown.
    void open_settings(const std::function<void(hardware_settings_dialog&)>& step)
    {
        // Stays false if no dialog comes up or another kind does, since an ASSERT inside the step
        // leaves only the lambda; the check after the trigger then reports it.
        bool shown = false;
        // Queued before the action is triggered, because the step has to be waiting when the modal
        // dialog opens. It captures locals by reference, so it must run before open_settings()
        // returns.
        runner.queue([&](QDialog& dialog) {
            auto* settings = dynamic_cast<hardware_settings_dialog*>(&dialog);
            ASSERT_NE(settings, nullptr);
            shown = true;
            step(*settings);
        });
        QAction* item = nullptr;
        // The search is recursive, so the item is found in whichever submenu it sits. The text has
        // to match exactly; a mnemonic "&" in the caption would break the match.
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
                // Leaving at the first match keeps the failure below for the case where no caption
                // fits.
                return;
            }
        ADD_FAILURE() << "no button " << caption.toStdString();
    }

    scripted_modal_runner runner;
    // Taken when the fixture is constructed, before a test changes the variable. Unset and empty
    // are kept apart, as qgetenv() returns an empty array for both.
    const std::optional<QByteArray> environment_before =
        qEnvironmentVariableIsSet("TOVRA_INSTRUMENTS") ? std::optional(qgetenv("TOVRA_INSTRUMENTS")) : std::nullopt;
};

// Only one port is touched and no layer, so the port map must gain exactly one line and the
// libraries file none.
TEST_F(hardware_settings_test, a_port_mapped_with_ok_is_saved_and_opens_and_the_layers_keep_the_environment)
{
    use_environment("simulator");
    // A pseudo terminal stands in for the device, giving a path that can really be opened. It is
    // declared before the port and so outlives it.
    pty_peer peer([](const QByteArray&) { return QByteArray("ok\r\n"); });
    open_settings([&](hardware_settings_dialog& dialog) {
        ASSERT_EQ(dialog.port_devices.size(), 20u);
        dialog.pages->setCurrentIndex(1);
        // The boxes count from 0 and the ports from 1: index 5 is COM6.
        QComboBox& com6 = *dialog.port_devices[5];
        com6.setFocus();
        // With the old text selected, the typed path replaces it instead of being added to it.
        com6.lineEdit()->selectAll();
        QTest::keyClicks(com6.lineEdit(), peer.slave_path());
        click(dialog, QStringLiteral("Ok"));
    });
    QStringList lines;
    ASSERT_TRUE(load_string_list(serial_port::map_file(), lines));
    EXPECT_EQ(lines, QStringList{QStringLiteral("COM6=") + peer.slave_path()});
    // No layer was set, so none gets a line, and from the next start every one still follows the
    // environment.
    EXPECT_EQ(file_bytes(instrument_libraries_file()), QByteArray());
    use_environment("simulator");
    for (const QString& layer : instrument_layers())
        EXPECT_EQ(instrument_source_of(layer).kind, instrument_source_kind::simulator) << layer.toStdString();

    serial_port port;
    // The port knows only the name COM6; the device behind it comes from the map the dialog has
    // just saved.
    port.set_name(QStringLiteral("COM6"));
    EXPECT_NO_THROW(port.open());
    EXPECT_TRUE(port.connected());
}

TEST_F(hardware_settings_test, libraries_chosen_with_ok_apply_from_the_next_start_and_cancel_writes_nothing)
{
    use_environment(std::nullopt);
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
        // One bad entry holds back the whole save: tec5 and avaspec are already set to valid
        // values, yet no file appears. The dialog stays open, so the same step can correct mint
        // and press "Ok" again.
        click(dialog, QStringLiteral("Ok"));
        EXPECT_EQ(scripted_dialogs().messages(),
                  QStringList{QStringLiteral(
                      "The layer mint has no library: choose \"simulator\", \"none\" or nothing.")});
        EXPECT_FALSE(QFile::exists(instrument_libraries_file()));
        mint.setCurrentText(QStringLiteral("simulator"));
        choice_of(dialog, QStringLiteral("jeti")).setCurrentText(QStringLiteral("none"));
        click(dialog, QStringLiteral("Ok"));
    });
    const std::map<QString, QString> written{{QStringLiteral("avaspec"), QStringLiteral("simulator")},
                                             {QStringLiteral("jeti"), QStringLiteral("none")},
                                             {QStringLiteral("mint"), QStringLiteral("simulator")},
                                             {QStringLiteral("tec5"), QStringLiteral("/opt/tec5/libtec5.so")}};
    // Comparing the whole map also shows that layers left empty in the dialog got no entry.
    EXPECT_EQ(read_instrument_libraries(), written);
    // The process keeps what it read at its start; the next start reads the file.
    use_environment("simulator");
    const instrument_source tec5 = instrument_source_of(QStringLiteral("tec5"));
    EXPECT_EQ(tec5.kind, instrument_source_kind::library);
    EXPECT_EQ(tec5.file, QStringLiteral("/opt/tec5/libtec5.so"));
    EXPECT_EQ(instrument_source_of(QStringLiteral("avaspec")).kind, instrument_source_kind::simulator);
    EXPECT_EQ(instrument_source_of(QStringLiteral("jeti")).kind, instrument_source_kind::none);
    // omt has no line in the file and so follows the environment, while jeti above stays at none
    // although the environment says simulator.
    EXPECT_EQ(instrument_source_of(QStringLiteral("omt")).kind, instrument_source_kind::simulator);

    const QByteArray libraries_before = file_bytes(instrument_libraries_file());
    const QByteArray ports_before = file_bytes(serial_port::map_file());
    open_settings([&](hardware_settings_dialog& dialog) {
        // Both pages are changed before "Cancel", so that either file would differ if something
        // were written.
        dialog.port_devices[1]->setCurrentText(QStringLiteral("/dev/ttyS0"));
        dialog.library_choices[0]->setCurrentText(QString());
        click(dialog, QStringLiteral("Cancel"));
    });
    EXPECT_EQ(file_bytes(instrument_libraries_file()), libraries_before);
    EXPECT_EQ(file_bytes(serial_port::map_file()), ports_before);
}

TEST_F(hardware_settings_test, ok_changes_only_the_line_of_what_was_changed_in_both_files)
{
    use_environment(std::nullopt);
    // The lines around COM6 are ones a careless rewrite could lose or confuse: a comment, COM10
    // beginning like COM1, spaces around the equals sign, and a name that is no COM port.
    const QStringList ports{QStringLiteral("# the line's serial devices"), QStringLiteral("COM1=/dev/ttyS0"),
                            QStringLiteral("COM10=/dev/ttyUSB9"), QStringLiteral("COM6 = /dev/ttyUSB0"),
                            QStringLiteral("traverse=/dev/ttyACM0")};
    const QStringList libraries{QStringLiteral("; set by the service engineer"), QStringLiteral("tec5=/opt/tec5/libtec5.so"),
                                QStringLiteral("spectrograph=/opt/other.so"), QStringLiteral("omt=none")};
    ASSERT_TRUE(save_string_list(ports, serial_port::map_file()));
    ASSERT_TRUE(save_string_list(libraries, instrument_libraries_file()));
    open_settings([&](hardware_settings_dialog& dialog) {
        QComboBox& omt = choice_of(dialog, QStringLiteral("omt"));
        EXPECT_EQ(omt.currentText(), QStringLiteral("none"));
        omt.setFocus();
        omt.lineEdit()->selectAll();
        QTest::keyClicks(omt.lineEdit(), QStringLiteral("simulator"));
        dialog.pages->setCurrentIndex(1);
        QComboBox& com6 = *dialog.port_devices[5];
        EXPECT_EQ(com6.currentText(), QStringLiteral("/dev/ttyUSB0"));
        com6.setFocus();
        com6.lineEdit()->selectAll();
        QTest::keyClicks(com6.lineEdit(), QStringLiteral("/dev/ttyUSB3"));
        click(dialog, QStringLiteral("Ok"));
    });
    QStringList expected_ports = ports;
    // Only the value is exchanged: the spaces around the equals sign and the line's place stay.
    expected_ports[3] = QStringLiteral("COM6 = /dev/ttyUSB3");
    QStringList expected_libraries = libraries;
    expected_libraries[3] = QStringLiteral("omt=simulator");
    QStringList lines;
    ASSERT_TRUE(load_string_list(serial_port::map_file(), lines));
    EXPECT_EQ(lines, expected_ports);
    ASSERT_TRUE(load_string_list(instrument_libraries_file(), lines));
    EXPECT_EQ(lines, expected_libraries);
}

TEST_F(hardware_settings_test, each_layer_shows_its_source_and_where_it_comes_from)
{
    // Covers a file name, a source in another letter case, an explicit none and an empty value.
    // The file stays the same while the environment changes from case to case.
    write_file_bytes(instrument_libraries_file(), "tec5=/opt/tec5/libtec5.so\r\navaspec=Simulator\r\nomt=none\r\njeti=\r\n");
    const struct {
        std::optional<QByteArray> environment;
        // The text expected for a layer the file does not set; "hardware" yields none just as the
        // default does, but names another origin.
        const char* unset;
    } cases[] = {{std::nullopt, "none, from the default"},
                 {QByteArray("simulator"), "simulator, from the environment"},
                 {QByteArray("hardware"), "none, from the environment"}};
    for (const auto& c : cases) {
        use_environment(c.environment);
        open_settings([&](hardware_settings_dialog& dialog) {
            EXPECT_EQ(source_shown(dialog, QStringLiteral("tec5")),
                      QStringLiteral("the file /opt/tec5/libtec5.so, from this dialog"));
            EXPECT_EQ(source_shown(dialog, QStringLiteral("avaspec")), QStringLiteral("simulator, from this dialog"));
            EXPECT_EQ(source_shown(dialog, QStringLiteral("omt")), QStringLiteral("none, from this dialog"));
            // An empty line leaves the layer unset, as no line does.
            EXPECT_EQ(choice_of(dialog, QStringLiteral("jeti")).currentText(), QString());
            EXPECT_EQ(source_shown(dialog, QStringLiteral("jeti")), QLatin1String(c.unset));
            EXPECT_EQ(source_shown(dialog, QStringLiteral("pylon")), QLatin1String(c.unset));
            // The text follows the choice as the user types it.
            QComboBox& pylon = choice_of(dialog, QStringLiteral("pylon"));
            pylon.setFocus();
            QTest::keyClicks(pylon.lineEdit(), QStringLiteral("none"));
            EXPECT_EQ(source_shown(dialog, QStringLiteral("pylon")), QStringLiteral("none, from this dialog"));
            // Emptying the box takes the choice back, so the text returns to what the environment
            // or the default gives.
            pylon.lineEdit()->clear();
            EXPECT_EQ(source_shown(dialog, QStringLiteral("pylon")), QLatin1String(c.unset));
            click(dialog, QStringLiteral("Cancel"));
        });
        const instrument_source jeti = instrument_source_of(QStringLiteral("jeti"));
        // An unset environment compares unequal to the byte array, so of the three cases only the
        // second expects the simulator.
        EXPECT_EQ(jeti.kind, c.environment == QByteArray("simulator") ? instrument_source_kind::simulator
                                                                       : instrument_source_kind::none);
        // A line in the file outranks the environment both ways: avaspec stays the simulator under
        // "hardware", and omt stays none under "simulator".
        EXPECT_EQ(instrument_source_of(QStringLiteral("avaspec")).kind, instrument_source_kind::simulator);
        EXPECT_EQ(instrument_source_of(QStringLiteral("omt")).kind, instrument_source_kind::none);
    }
}

}  // namespace
