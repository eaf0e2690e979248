/*
 * Feeds command and request texts to devices and compares the answer with what the device did.
 * Tables of cases go through object_command, which returns whether the words were accepted, and
 * evaluate_request, which also writes a number. A recording device lists the actions it was asked
 * for, while the calibration tests use a dummy spectrometer and let time pass with Delay. There
 * the order matters: the tolerated time and the last calibration are set first, then the delay
 * follows, then the question.
 */
#include "acquire/tests/acquire_fixture.h"
#include "test_support/manual_ticks.h"

#include <gtest/gtest.h>

namespace {

class DeviceCommands : public acquire_test {};

}  // namespace

TEST_F(DeviceCommands, WordsAndTheirActions)
{
    // The calls are the entries the recording device must hold after the command, in order; a
    // declined command leaves none.
    struct command_case {
        const char* command;
        bool accepted;
        QStringList calls;
    };
    // Case and outer blanks don't matter. A digit picks a buffer, as in "acquire 7", but "acquire
    // 10" is declined. A buffer number that is absent or unreadable becomes 0 where the command
    // has a number, so "zero, x" gives "zero 0" and "dark.spc,x" imports into 0.
    const command_case cases[] = {
        {"  ACQUIRE ", true, {"acquire"}},
        {"acquire sample", true, {"acquire"}},
        {"Acquire Dark", true, {"dark"}},
        {"acquire reference", true, {"reference"}},
        {"acquire 7", true, {"buffer 7"}},
        {"acquire 10", false, {}},
        {"acquire sample now", false, {}},
        {"edit", true, {"edit"}},
        {"compute integrating sphere reflectance", true, {"sphere R"}},
        {"compute integrating sphere reflectance subtract straylight", true, {"sphere R straylight"}},
        {"COMPUTE (5-9)/(6-9)", true, {"5-9/6-9"}},
        {"set spectrum buffer to zero,4", true, {"zero 4"}},
        {"Set Spectrum Buffer To Zero", true, {"zero 0"}},
        {"set spectrum buffer to zero, x", true, {"zero 0"}},
        {"finalize sample spectrum accumulation", true, {"finalize sample"}},
        {"reset accumulation of spectral data", false, {}},
        {"import dark spectrum, dark.spc , 3", true, {"import dark dark.spc 3 1 1"}},
        {"import dark spectrum,dark.spc,x", true, {"import dark dark.spc 0 1 1"}},
        {"Import dark spectrum,f,1", false, {}},
        {"import correction spectrum,c.std", true, {"import correction c.std 0 1 1"}},
        {"export background spectrum,b.xy,2", true, {"export background b.xy 2"}},
        {"unknown word", false, {}},
        {"", false, {}},
    };
    recording_device& device = add_recorder(QStringLiteral("my device"));
    for (const command_case& c : cases) {
        // One device serves all the cases, so the calls of the case before have to be dropped.
        device.calls.clear();
        // The name is given with a leading blank and other capitals than "my device", so each case
        // also shows that names are matched without regard to either.
        EXPECT_EQ(device.object_command(QStringLiteral(" My Device"), QString::fromLatin1(c.command)), c.accepted)
            << c.command;
        EXPECT_EQ(device.calls, c.calls) << c.command;
    }
    // Another object name is declined whatever the command.
    device.calls.clear();
    EXPECT_FALSE(device.object_command(QStringLiteral("my device 2"), QStringLiteral("acquire")));
    EXPECT_TRUE(device.calls.isEmpty());
    // Declined commands are reported by the return value alone, without a message to the user.
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());
}

TEST_F(DeviceCommands, CalibrationWords)
{
    const manual_ticks ticks;
    generic_spectrometer& device = add(QStringLiteral("Dummy spectrometer"), QStringLiteral("Lamp"));
    const QString lamp = QStringLiteral("lamp");

    EXPECT_TRUE(device.object_command(lamp, QStringLiteral("set tolerated calibration time 3600")));
    EXPECT_EQ(device.tolerated_number_of_seconds_after_calibration, 3600);
    EXPECT_TRUE(device.object_command(lamp, QStringLiteral("set tolerated calibration time,3600")));
    // Accepted as a command although "1 hour" is no number; the time set before, 3600, stays.
    EXPECT_TRUE(device.object_command(lamp, QStringLiteral("set tolerated calibration time 1 hour")));
    EXPECT_EQ(device.tolerated_number_of_seconds_after_calibration, 3600);
    EXPECT_TRUE(device.object_command(lamp, QStringLiteral("SET TOLERATED CALIBRATION TIME  60 ")));
    EXPECT_EQ(device.tolerated_number_of_seconds_after_calibration, 60);

    EXPECT_TRUE(device.object_command(lamp, QStringLiteral("store last calibration time")));
    // 61000 ms are 61 s, just over the 60 s set above, so the check has to warn.
    Delay(61000);
    EXPECT_TRUE(device.object_command(lamp, QStringLiteral("check calibration time")));
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{QStringLiteral("Warning: Calibration needs to be re-done")});
    // The base words do nothing further on the base device, yet count as accepted.
    EXPECT_TRUE(device.object_command(lamp, QStringLiteral("acquire 3")));
    // Storing the time again starts the count anew, and the device no longer asks for a
    // calibration.
    EXPECT_TRUE(device.object_command(lamp, QStringLiteral("store last calibration time")));
    EXPECT_FALSE(device.calibration_needed());
}

TEST_F(DeviceCommands, Requests)
{
    const manual_ticks ticks;
    generic_spectrometer& device = add(QStringLiteral("Dummy spectrometer"), QStringLiteral("Lamp"));
    device.tolerated_number_of_seconds_after_calibration = 60;
    device.store_last_calibration_time();
    // 125 s after the calibration, 65 s beyond the tolerated 60.
    Delay(125000);

    // The -7 stands for a number left untouched: a request that isn't answered must not write to
    // it.
    struct request_case {
        const char* request;
        bool answered;
        float number;
    };
    // Words after "calibration needed" are ignored, but a leading blank makes the request unknown.
    // With 125 s gone, the time to the next calibration is 0 rather than -65, and the minutes are
    // whole: 125 / 60 gives 2.
    const request_case cases[] = {
        {"Calibration needed xyz", true, 1.0f},
        {" calibration needed", false, -7.0f},
        {"count maximum", true, 1.0f},
        {"COUNT MINIMUM", true, 0.0f},
        {"count average", true, 0.5f},
        {"milliseconds for data acquisition", true, 0.0f},
        {"seconds since last calibration", true, 125.0f},
        {"seconds to next calibration", true, 0.0f},
        {"minutes since last calibration", true, 2.0f},
        {"minutes to next calibration", true, 0.0f},
        {"spectrum accumulation counter", true, 0.0f},
        {"count", false, -7.0f},
        {"", false, -7.0f},
    };
    for (const request_case& c : cases) {
        float number = -7.0f;
        EXPECT_EQ(device.evaluate_request(QString::fromLatin1(c.request), number), c.answered) << c.request;
        EXPECT_EQ(number, c.number) << c.request;
    }
    // A tolerated time of 0 turns the check off: 125 s have passed and still no calibration is
    // needed.
    device.tolerated_number_of_seconds_after_calibration = 0;
    float number = -7.0f;
    EXPECT_TRUE(device.evaluate_request(QStringLiteral("calibration needed"), number));
    EXPECT_EQ(number, 0.0f);
}
