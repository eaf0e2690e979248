// The serial-line spectrometers and the machine's ports: a port without a device is named, with
// the way to map it, when the window opens it; "Serial ports..." (on the spegg window, in the port
// dialog of the MiniScan and Minolta windows) opens the hardware settings on the page of the serial
// ports, and the port mapped there opens at once.

#include "acquire/miniscan_devices.h"
#include "acquire/minolta_devices.h"
#include "acquire/spegg.h"
#include "acquire/tests/serial_line_fixture.h"
#include "platform/hardware_settings/hardware_settings_dialog.h"
#include "platform/serial/serial_port.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QTabWidget>
#include <QToolButton>

namespace {

// Opens the port, answering a refusal's Abort/Retry with Abort.
bool opened(T_QCCom32& port)
{
    scripted_dialogs().queue_button(dialog_answer::abort);
    return port.Open();
}

class serial_spectrometer_ports_test : public serial_line_test {
protected:
    serial_spectrometer_ports_test()
    {
        provide_miniscan_kinds();
        provide_minolta_kinds();
        provide_spegg_kind();
        answer("get_flash c", "a1.5b2.25c900sf1\r\n");
    }
    ~serial_spectrometer_ports_test() override { QFile::remove(serial_port::map_file()); }

public:

    // Clicks "Serial ports..." and maps COM1 to the instrument in the dialog it opens.
    void map_with(QPushButton* serial_ports)
    {
        ASSERT_NE(serial_ports, nullptr);
        runner.queue([this](QDialog& dialog) {
            auto& settings = dynamic_cast<hardware_settings_dialog&>(dialog);
            EXPECT_EQ(settings.pages->currentIndex(), 1) << "the page of the serial ports";
            settings.port_devices[0]->setCurrentText(peer.slave_path());
            click(button_captioned(settings, QStringLiteral("Ok")));
        });
        click(serial_ports);
    }
    // The port dialog the window opens: "Serial ports..." there, then OK.
    void map_in_port_dialog(const std::function<void()>& open_dialog)
    {
        runner.queue([this](QDialog& dialog) {
            auto& form = dynamic_cast<TformPickCom&>(dialog);
            map_with(button_captioned(form, QStringLiteral("Serial ports...")));
            click(form.buttons->button(QDialogButtonBox::Ok));
        });
        open_dialog();
    }
};

TEST_F(serial_spectrometer_ports_test, each_window_names_an_unmapped_port_and_maps_it_through_serial_ports)
{
    const QString unmapped = serial_port::unmapped_message(QStringLiteral("COM1"));
    const struct {
        const char* kind;
        // Opens the window's port; false when it did not open.
        std::function<bool(generic_spectrometer&)> open;
        QString refusal;
        // Maps COM1 as the user does from the window.
        std::function<void(serial_spectrometer_ports_test&, generic_spectrometer&)> map;
    } windows[] = {
        {"spegg",
         [](generic_spectrometer& d) {
             Tspegg_main& w = *dynamic_cast<spegg&>(d).the_spegg_spectrometer;
             w.spegg_com.set_name(QStringLiteral("COM1"));
             w.connect();
             return w.spegg_com.connected();
         },
         QStringLiteral("not connected\n\r") + unmapped,
         [](serial_spectrometer_ports_test& t, generic_spectrometer& d) {
             t.map_with(button_captioned(*dynamic_cast<spegg&>(d).the_spegg_spectrometer,
                                         QStringLiteral("Serial ports...")));
         }},
        {"MiniScan",
         [](generic_spectrometer& d) { return opened(dynamic_cast<miniscan_spectrometer&>(d).the_spectrometer->serial_port); },
         QStringLiteral("Error opening COM1: ") + unmapped,
         [](serial_spectrometer_ports_test& t, generic_spectrometer& d) {
             Tminiscan_data& w = *dynamic_cast<miniscan_spectrometer&>(d).the_spectrometer;
             t.map_in_port_dialog([&w] { w.Connectionparameters1->trigger(); });
         }},
        {"Minolta CM-2600d",
         [](generic_spectrometer& d) { return opened(dynamic_cast<minolta_spectrometer&>(d).the_spectrometer->serial_port); },
         QStringLiteral("Error opening COM1: ") + unmapped,
         [](serial_spectrometer_ports_test& t, generic_spectrometer& d) {
             Tminolta_main& w = *dynamic_cast<minolta_spectrometer&>(d).the_spectrometer;
             t.map_in_port_dialog([&w] { click(w.conf_button); });
         }},
    };
    for (const auto& w : windows) {
        SCOPED_TRACE(w.kind);
        QFile::remove(serial_port::map_file());
        generic_spectrometer& device = add(QString::fromLatin1(w.kind), QString::fromLatin1(w.kind));
        scripted_dialogs().clear();
        EXPECT_FALSE(w.open(device));
        EXPECT_EQ(messages(), QStringList{w.refusal});

        w.map(*this, device);
        EXPECT_TRUE(runner.all_steps_taken());
        EXPECT_EQ(serial_port::device_of_entry(QStringLiteral("COM1")), peer.slave_path());
        scripted_dialogs().clear();
        EXPECT_TRUE(w.open(device));
        EXPECT_TRUE(messages().isEmpty()) << messages().join(u'|').toStdString();
        list.clear();  // closes the port for the next window
    }
}

}  // namespace
