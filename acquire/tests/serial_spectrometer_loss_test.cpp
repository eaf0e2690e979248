#include "acquire/miniscan_devices.h"
#include "acquire/minolta_devices.h"
#include "acquire/spegg.h"
#include "acquire/tests/serial_line_fixture.h"

#include <QTest>

namespace {

// The serial-line spectrometers whose device goes away (the peer hangs the line up, as a pulled
// cable does): the port closes, the loss is reported once, and a reader waiting on it ends at once.

const QByteArray wake_up("\xAA");
const QByteArray measure_command("\x01\x40\x45\x86");

class serial_spectrometer_loss_test : public serial_line_test {
protected:
    explicit serial_spectrometer_loss_test(const QString& entry = QStringLiteral("COM1")) : serial_line_test(entry)
    {
        provide_miniscan_kinds();
        provide_minolta_kinds();
        provide_spegg_kind();
    }
    qsizetype loss_messages(const QString& entry) const
    {
        return messages().count(QStringLiteral("Serial port %1 disconnected: the device hung up").arg(entry));
    }
};

TEST_F(serial_spectrometer_loss_test, a_miniscan_reading_ends_with_the_loss)
{
    answer(wake_up, wake_up);
    auto& device = add<miniscan_spectrometer>(QStringLiteral("MiniScan"), QStringLiteral("scan"));
    T_QCCom32& port = device.the_spectrometer->serial_port;
    port.SetTimeout(1000);
    during_wait = [this] {
        if (lines().contains(measure_command)) {
            during_wait = nullptr;
            peer.hang_up();
        }
    };
    EXPECT_FALSE(device.acquire());
    EXPECT_FALSE(port.IsOpen());
    EXPECT_EQ(loss_messages(QStringLiteral("COM1")), 1);
    // The reader ended with the loss, not on its timer.
    EXPECT_FALSE(messages().contains(QStringLiteral("Timeout of serial port")));
}

TEST_F(serial_spectrometer_loss_test, a_minolta_measurement_ends_with_the_loss)
{
    answer("CPR", "OK00,0,0\r\n");
    Tminolta_main& w = *add<minolta_spectrometer>(QStringLiteral("Minolta CM-2600d"), QStringLiteral("mino"))
                            .the_spectrometer;
    scripted_dialogs().clear();
    during_wait = [this] {
        if (lines().contains("MES")) {
            during_wait = nullptr;
            peer.hang_up();
        }
    };
    w.raw_spectrum();
    EXPECT_FALSE(w.spectrum_received);
    EXPECT_FALSE(w.serial_port.IsOpen());
    EXPECT_EQ(loss_messages(QStringLiteral("COM1")), 1);
    EXPECT_FALSE(messages().contains(QStringLiteral("Timeout of serial port")));
}

class spegg_loss_test : public serial_spectrometer_loss_test {
protected:
    spegg_loss_test() : serial_spectrometer_loss_test(QStringLiteral("COM5"))
    {
        answer("get_flash c", "a1.5b2.25c900sf1\r\n");
    }
};

TEST_F(spegg_loss_test, an_idle_spegg_reports_the_loss_and_is_no_longer_ready)
{
    auto& device = add<spegg>(QStringLiteral("spegg"), QStringLiteral("nir"));
    Tspegg_main& w = *device.the_spegg_spectrometer;
    w.connect();
    ASSERT_TRUE(w.spectrometer_ready);
    peer.hang_up();
    EXPECT_TRUE(QTest::qWaitFor([&w] { return !w.spegg_com.connected(); }, 20000));
    EXPECT_FALSE(w.spectrometer_ready);
    QTest::qWait(100);
    EXPECT_EQ(loss_messages(QStringLiteral("COM5")), 1);
}

}  // namespace
