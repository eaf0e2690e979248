// The older Avantes USB library's layer: a library file bound by the names of its table, a file
// lacking one of them or no library at all refused with its message, and the layer's other choices.

#include "platform/as5216/as5216_library.h"
#include "platform/avaspec/avaspec.h"
#include "test_support/instrument_library_files.h"
#include "test_support/scripted_user_dialogs.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>

namespace {

// Each test starts with no recorded dialogs, so the messages it counts are its own, and ends by
// passing null to install_as5216_library, so the library it used is not left installed for the
// next test.
class as5216_layer_test : public testing::Test {
protected:
    void SetUp() override { scripted_dialogs().clear(); }
    void TearDown() override { install_as5216_library(nullptr); }

    // The devices the library finds on USB.
    static int32_t devices_found()
    {
        // Done comes before Init so that the count does not rest on a session an earlier call left
        // open.
        as5216().Done();
        // A negative error and a count of zero both become 0, so a test can compare the result
        // with a plain number of devices.
        if (as5216().Init(avs_port_usb) <= 0)
            return 0;
        return as5216().GetNrOfDevices();
    }
};

TEST_F(as5216_layer_test, a_library_file_answers_every_call_of_the_older_library)
{
    // The setting comes first and lives to the end of the test; the library is reset only after
    // it, so that the calls below are answered under this setting.
    const instrument_library_setting file(QStringLiteral("as5216"), instrument_library_file(QStringLiteral("tiny_as5216")));
    install_as5216_library(nullptr);
    ASSERT_EQ(devices_found(), 1);
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());
    std::array<AvsIdentityType, 2> list{};
    uint32_t required = 0;
    // The size goes in as bytes, here room for two identities, while the result counts identities:
    // 1.
    ASSERT_EQ(as5216().GetList(int32_t(list.size()) * avs_identity_size, required, list), 1);
    EXPECT_STREQ(list[0].SerialNumber.data(), "TINY00001");
    const int32_t handle = as5216().Activate(list[0]);
    ASSERT_NE(handle, avs_no_device);
    uint16_t pixels = 0;
    ASSERT_EQ(as5216().GetNumPixels(handle, pixels), 0);
    EXPECT_EQ(pixels, 256);
    std::array<double, 256> wavelengths{};
    ASSERT_EQ(as5216().GetLambda(handle, wavelengths), 0);
    // The last element is pixel 255, so this also shows that the array was filled to its end.
    EXPECT_DOUBLE_EQ(wavelengths.back(), 800.0);
    EXPECT_EQ(as5216().Deactivate(handle), 0);
    EXPECT_EQ(as5216().Done(), 0);
}

TEST_F(as5216_layer_test, what_cannot_be_used_is_refused_with_its_reason_and_finds_no_device)
{
    QTemporaryDir folder;
    const QString text_file = write_file_that_is_no_library(folder.path(), QStringLiteral("as5216.so"));
    const QString lacking = instrument_library_file(QStringLiteral("tiny_as5216_lacking"));
    const struct {
        QString file;
        QString message_start;
    } cases[] = {
        {lacking, QStringLiteral("The library \"") + lacking + QStringLiteral("\" lacks the entry point AVS_GetNumPixels.")},
        {text_file, QStringLiteral("The AS5216 library \"") + text_file + QStringLiteral("\" could not be loaded: ")},
    };
    for (const auto& c : cases) {
        // Cleared for each case, since exactly one message per file is expected below.
        scripted_dialogs().clear();
        const instrument_library_setting file(QStringLiteral("as5216"), c.file);
        install_as5216_library(nullptr);
        EXPECT_EQ(devices_found(), 0) << c.file.toStdString();
        // This has to stop the test on failure, because front() needs a message to be there.
        ASSERT_EQ(scripted_dialogs().messages().size(), 1) << c.file.toStdString();
        const QString message = scripted_dialogs().messages().front();
        EXPECT_TRUE(message.startsWith(c.message_start)) << message.toStdString();
    }
    // The loader's reason follows.
    EXPECT_TRUE(scripted_dialogs().messages().front().contains(text_file + QStringLiteral(": ")))
        << scripted_dialogs().messages().front().toStdString();
}

TEST_F(as5216_layer_test, the_simulator_finds_a_usb_spectrometer_and_none_finds_none)
{
    const struct {
        const char* value;
        int32_t devices;
    } cases[] = {{"simulator", 1}, {"none", 0}};
    // The setting object is made anew in each round, before the library is reset, so each value is
    // in force when the devices are counted.
    for (const auto& c : cases) {
        const instrument_library_setting setting(QStringLiteral("as5216"), QLatin1String(c.value));
        install_as5216_library(nullptr);
        EXPECT_EQ(devices_found(), c.devices) << c.value;
    }
    // Finding no device because "none" was set is a choice and not a failure, so it brings up no
    // message.
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());
}

}  // namespace
