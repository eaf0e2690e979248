/*
 * Clicks through the analog, digital and EEPROM windows of the Avantes spectrometers against a
 * simulated device, and checks the library calls, the messages and the shown texts. The fixture
 * creates the windows anew for each test; they reach the device through the global m_DeviceHandle,
 * which stays unset until use_device activates a spectrometer. Tests then compare
 * simulator->call_log and the scripted dialogs, clearing them between steps so that each
 * expectation covers one action. Errors are injected under the name of a library function.
 */
#include "acquire/avantes_eeprom_window.h"
#include "acquire/avantes_io_windows.h"
#include "acquire/device_kinds.h"
#include "acquire/tests/avaspec_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

class avantes_io_test : public avaspec_test {
protected:
    void SetUp() override
    {
        avaspec_test::SetUp();
        // Comes before the call through create_avantes_auxiliary_windows, a pointer that TearDown
        // sets to null after each test.
        provide_avantes_auxiliary_windows();
        create_avantes_auxiliary_windows();
        // Drops messages from the set-up, so tests can compare the complete list.
        scripted_dialogs().clear();
    }
    void TearDown() override
    {
        // The windows go before the base fixture is torn down. The handle returns to 0 because it
        // is global, and the first test relies on finding it unset.
        release_avantes_auxiliary_windows();
        create_avantes_auxiliary_windows = nullptr;
        m_DeviceHandle = 0;
        avaspec_test::TearDown();
    }
    // An activated spectrometer whose handle the windows then use.
    void use_device()
    {
        add_device(avs_port_usb, QStringLiteral("USB0000001"), 64);
        ASSERT_GT(AVS_Init(avs_port_usb), 0);
        // One entry is enough for the single device added above, and AVS_GetList must report
        // exactly 1.
        std::array<AvsIdentityType, 1> list{};
        uint32_t required = 0;
        ASSERT_EQ(AVS_GetList(avs_identity_size, required, list), 1);
        m_DeviceHandle = AVS_Activate(list[0]);
        ASSERT_NE(m_DeviceHandle, avs_no_device);
        // Removes the calls of the activation, so a test's log begins with its own first click.
        simulator->call_log.clear();
    }
};

TEST_F(avantes_io_test, the_windows_exist_once_and_report_what_the_unset_handle_gets)
{
    TfrmAnIO* analog = frmAnIO();
    ASSERT_NE(analog, nullptr);
    ASSERT_NE(frmDigIO(), nullptr);
    EXPECT_FALSE(analog->isVisible());
    // A second call must keep the existing windows, hence the same pointer below.
    create_avantes_auxiliary_windows();
    EXPECT_EQ(frmAnIO(), analog);

    // With the handle at 0 the library answers -1. Setting the outputs gives up after the first
    // error, while reading the inputs goes on and reports both IDs, which makes three messages
    // from two clicks.
    analog->btnSetAnalogOut->click();
    analog->btnGetAnalogIn->click();
    EXPECT_EQ(scripted_dialogs().messages(),
              (QStringList{QStringLiteral("error in AVS_SetAnalogOut, code -1"),
                           QStringLiteral("Error ID=5 (pin 9), code -1"), QStringLiteral("Error ID=4 (pin 18), code -1")}));
    EXPECT_EQ(simulator->call_log.filter(QStringLiteral("AVS_SetAnalogOut")).size(), 1) << "stops at the first error";
    analog->btnGetOnboardAI->click();
    for (QLineEdit* field : analog->onboard)
        EXPECT_EQ(field->text(), QStringLiteral("Not Available"));
}

TEST_F(avantes_io_test, outputs_switch_plain_or_modulated_and_inputs_stop_at_a_failure)
{
    use_device();
    const QString h = QString::number(m_DeviceHandle);
    TfrmDigIO& digital = *frmDigIO();
    // The arrays count from 0, so index 3 is DO4 and index 1, used next, is DO2.
    EXPECT_EQ(digital.pwm[3], nullptr) << "DO4 does not modulate";
    digital.pwm[1]->setChecked(true);
    digital.duty_cycle[1]->setText(QStringLiteral("25"));
    digital.frequency_1_3->setText(QStringLiteral("2000"));
    // Output 1 has its modulation box checked, so it goes out with 2000 and 25 through
    // AVS_SetPwmOut. Outputs 3 and 5 are switched plainly, and the second click on 3 turns it off
    // again, giving 1 and then 0.
    digital.digital_out[1]->click();
    digital.digital_out[3]->click();
    digital.digital_out[5]->click();
    digital.digital_out[3]->click();
    EXPECT_EQ(simulator->call_log,
              (QStringList{QStringLiteral("AVS_SetPwmOut(%1,1,2000,25)").arg(h), QStringLiteral("AVS_SetDigOut(%1,3,1)").arg(h),
                           QStringLiteral("AVS_SetDigOut(%1,5,1)").arg(h), QStringLiteral("AVS_SetDigOut(%1,3,0)").arg(h)}));
    simulator->call_log.clear();
    digital.frequency_5_7->setText(QStringLiteral("100"));
    // Output 5 is still on from the clicks above when its modulation is asked for. The 100 Hz are
    // turned down with one message and without a library call.
    digital.pwm[5]->click();
    EXPECT_TRUE(simulator->call_log.isEmpty()) << "a frequency below 500 Hz is refused";
    EXPECT_EQ(scripted_dialogs().messages().size(), 1);

    // The single logged call shows that reading stops at the first failing input, unlike the
    // analog inputs, which report each error.
    simulator->injected_errors[QStringLiteral("AVS_GetDigIn")] = avs_error_timeout;
    scripted_dialogs().clear();
    digital.btnGetDigitalInputs->click();
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{QStringLiteral("error in AVS_GetDigIn")});
    EXPECT_EQ(simulator->call_log.filter(QStringLiteral("AVS_GetDigIn")).size(), 1);

    TfrmAnIO& analog = *frmAnIO();
    analog.edtAO1->setText(QStringLiteral("2.5"));
    simulator->call_log.clear();
    analog.btnSetAnalogOut->click();
    analog.btnGetAnalogIn->click();
    // The value is padded to seven characters, so the leading spaces belong to the expected text.
    EXPECT_EQ(analog.edtAI1->text(), QStringLiteral("   0.00"));
    // Just the first four calls are compared: both outputs, the second with 0, then inputs 5 and 4
    // in that order.
    EXPECT_EQ(simulator->call_log.mid(0, 4),
              (QStringList{QStringLiteral("AVS_SetAnalogOut(%1,0,2.5)").arg(h), QStringLiteral("AVS_SetAnalogOut(%1,1,0)").arg(h),
                           QStringLiteral("AVS_GetAnalogIn(%1,5)").arg(h), QStringLiteral("AVS_GetAnalogIn(%1,4)").arg(h)}));
}

TEST_F(avantes_io_test, the_eeprom_record_is_shown_and_written_back_unchanged)
{
    use_device();
    const QString h = QString::number(m_DeviceHandle);
    // A reference into the simulator, so what the window saves can be read here directly. The copy
    // in before keeps the starting values for comparison.
    DeviceConfigType& stored = simulator->devices[0].config;
    stored.m_StandAlone_Meas.m_IntegrationDelay = 1;
    stored.m_StandAlone_Meas.m_Control_LaserDelay = 0;
    stored.m_StandAlone_Meas.m_Control_LaserWidth = 480;
    // The first part of the address sits in the lowest byte: 192, 168, 1 and 10 from low to high
    // read as 192.168.1.10.
    stored.m_EthernetSettings_IpAddr = 192u | (168u << 8) | (1u << 16) | (10u << 24);
    stored.m_Detector_SensorType = 19;
    stored.m_Detector_DefectivePixels[0] = 17;
    stored.m_Irradiance_IntensityCalib.m_aCalibConvers[1] = 2.5f;
    const DeviceConfigType before = stored;

    TfrmEEprom& window = *frmEEprom();
    // Selected before the record is shown: sensor type 19 is not in the list, so entry 4 must
    // survive FormShow, and the save later writes its code instead of 19.
    window.sensor_list->setCurrentIndex(4);
    window.FormShow();
    // Delays and widths are shown converted. A stored width of 480 reads 10000, about 20.83 per
    // count; a stored delay of 1 reads 0, and a stored 0 reads -21, one rounded step lower.
    EXPECT_EQ(window.edit(QStringLiteral("Integration Delay"))->text().trimmed(), QStringLiteral("0"));
    EXPECT_EQ(window.edit(QStringLiteral("Laser width"))->text().trimmed(), QStringLiteral("10000"));
    EXPECT_EQ(window.edit(QStringLiteral("IP Address"))->text(), QStringLiteral("192.168.1.10"));
    EXPECT_EQ(window.sensor_list->currentIndex(), 4) << "an unlisted sensor keeps the selection";
    EXPECT_EQ(window.edit(QStringLiteral("Structure Length"))->text(), QString::number(avs_device_config_size));

    stored.m_StandAlone_Meas.m_IntegrationDelay = 0;
    window.FormShow();
    EXPECT_EQ(window.edit(QStringLiteral("Integration Delay"))->text().trimmed(), QStringLiteral("-21"));
    // Back to the first value and shown again, so the save below starts from the original record.
    stored.m_StandAlone_Meas.m_IntegrationDelay = 1;
    window.FormShow();

    // Unchanged controls write the record unchanged (the sensor as selected).
    simulator->call_log.clear();
    // Saving reads the record again before it writes: one call with size 0, one with the full
    // size, then AVS_SetParameter.
    window.SaveToEEPromClick();
    EXPECT_EQ(simulator->call_log.mid(0, 3),
              (QStringList{QStringLiteral("AVS_GetParameter(%1,0)").arg(h), QStringLiteral("AVS_GetParameter(%1,%2)").arg(h).arg(avs_device_config_size),
                           QStringLiteral("AVS_SetParameter(%1)").arg(h)}));
    // The converted texts must lead back to the exact counts, 0 to 1 and 10000 to 480, or each
    // save would shift the stored values.
    EXPECT_EQ(stored.m_StandAlone_Meas.m_IntegrationDelay, 1u);
    EXPECT_EQ(stored.m_StandAlone_Meas.m_Control_LaserWidth, 480u);
    EXPECT_EQ(stored.m_EthernetSettings_IpAddr, before.m_EthernetSettings_IpAddr);
    EXPECT_EQ(stored.m_Detector_SensorType, TfrmEEprom::sensor_code(4));
    EXPECT_EQ(stored.m_Detector_DefectivePixels, before.m_Detector_DefectivePixels);
    EXPECT_EQ(stored.m_Irradiance_IntensityCalib.m_aCalibConvers[1], 2.5f);

    // Refused entries stop the save before anything is written.
    const struct {
        const char* caption;
        QString text;
    } refused[] = {{"Nr Of Pixels", QStringLiteral("70000")},
                   {"IP Address", QStringLiteral("192.168.1")},
                   {"Gain1", QStringLiteral("abc")}};
    // FormShow reloads the record in each round and so removes the previous bad entry. The one
    // message then belongs to the entry under test: a pixel count that is too large, an address
    // with three parts, or text in place of a number.
    for (const auto& r : refused) {
        window.FormShow();
        window.edit(QString::fromLatin1(r.caption))->setText(r.text);
        simulator->call_log.clear();
        scripted_dialogs().clear();
        window.SaveToEEPromClick();
        EXPECT_EQ(simulator->call_log.filter(QStringLiteral("AVS_SetParameter")).size(), 0) << r.caption;
        EXPECT_EQ(scripted_dialogs().messages().size(), 1) << r.caption;
    }
    window.FormShow();
    QStringList lines;
    // The loop includes its upper bound, so the memo gets one line more than avs_defective_pixels
    // allows.
    for (int i = 0; i <= avs_defective_pixels; ++i)
        lines << QString::number(i);
    window.memo(QStringLiteral("Defective Pixels"))->setPlainText(lines.join(QLatin1Char('\n')));
    simulator->call_log.clear();
    window.SaveToEEPromClick();
    EXPECT_EQ(simulator->call_log.filter(QStringLiteral("AVS_SetParameter")).size(), 0) << "31 defective pixels";

    // Set last, since a failing read would also stop the earlier steps, which need the record
    // shown.
    simulator->injected_errors[QStringLiteral("AVS_GetParameter")] = avs_error_timeout;
    scripted_dialogs().clear();
    window.FormShow();
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{QStringLiteral("Error in AVS_GetParameter, code -6")});
}

}  // namespace
