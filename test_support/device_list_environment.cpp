// Linked into the test programs whose engine windows read configurations holding devices (the
// demonstration): every engine window gets the device layer's list, as in the programs.
#include "acquire/spectrometer_list.h"
#include "engine/keldo_98_main.h"

#include <gtest/gtest.h>

namespace {

class device_list_environment : public testing::Environment {
    void SetUp() override { provide_spectrometer_list(); }
    void TearDown() override { install_device_list_maker({}); }
};

const testing::Environment* const device_list_installed =
    testing::AddGlobalTestEnvironment(new device_list_environment);

}  // namespace
