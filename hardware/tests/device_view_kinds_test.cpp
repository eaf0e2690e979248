// The kinds the spectrometer view tells from spectrometers.
#include "hardware/tests/hardware_fixture.h"

#include <gtest/gtest.h>

namespace {

using device_view_kinds = hardware_test;

// One failing kind does not hide the others: EXPECT_EQ lets the loop run on, and the streamed kind
// says which row failed.
TEST_F(device_view_kinds, triggers_cameras_shutters_colour_sensors_and_traverses_are_no_spectrometers)
{
    struct kind_case {
        const char* kind;
        bool spectrometer;
    };
    // The expected answer does not follow from the prefix: "QARN shutter" is false while "QARN
    // dual relay" is true, so a rule that tested only for "QARN" would fail here.
    for (const kind_case& c : {kind_case{"Trigger", false}, kind_case{"QARN camera", false},
                               kind_case{"QARN shutter", false}, kind_case{"QARN color sensor", false},
                               kind_case{"MINT traverse", false}, kind_case{"Trinamic traverse", false},
                               kind_case{"QARN traverse", false}, kind_case{"QARN dual relay", true},
                               kind_case{"Dummy spectrometer", true}}) {
        const view_device& device = add(QString::fromLatin1(c.kind), QString::fromLatin1(c.kind));
        EXPECT_EQ(device.counts_as_spectrometer(), c.spectrometer) << c.kind;
    }
}

}  // namespace
