// The NIR instrument layer: creation by name, the simulated instrument's scan time, busy state and
// arrays.

#include "platform/nir_instrument/nir_instrument.h"
#include "platform/nir_instrument/nir_instrument_simulator.h"
#include "platform/spectrometer_simulator/instrument_backend.h"
#include "test_support/manual_ticks.h"

#include <gtest/gtest.h>

namespace {

TEST(nir_instrument_layer, creation_needs_the_program_or_the_simulator_and_the_right_name)
{
    // The choice outlives this test, so it is saved here and put back at the end. The checks are
    // non-fatal EXPECTs, so a failed one still reaches the restore.
    const instrument_backend before = instrument_backend_choice();
    set_instrument_backend_choice(instrument_backend::none);
    EXPECT_THROW(create_automation_object(nir_instrument_programmatic_name), automation_object_error);
    set_instrument_backend_choice(instrument_backend::simulator);
    EXPECT_NE(create_automation_object(QStringLiteral("CDIMyInstrumentControl.CDIMyInstrument")), nullptr);
    EXPECT_THROW(create_automation_object(QStringLiteral("other.program")), automation_object_error);
    set_instrument_backend_choice(before);
}

TEST(nir_instrument_layer, a_scan_completes_after_its_time_unless_busy_and_spans_its_range)
{
    manual_ticks ticks;
    nir_instrument_simulator instrument;
    instrument.scan_ms = 500;
    instrument.points = 5;
    instrument.first_nm = 1000.0;
    instrument.last_nm = 1400.0;
    instrument.Scan();
    // One tick short of scan_ms: 499 >= 500 is false, so the scan still runs; the next tick makes
    // it 500 and complete.
    ticks.source().now += 499;
    EXPECT_NE(instrument.status(), 0);
    ticks.source().now += 1;
    EXPECT_EQ(instrument.status(), 0);
    std::vector<double> wavelengths, counts;
    ASSERT_EQ(instrument.getarrays(wavelengths, counts), 5);
    // Exact comparison works because each value, such as 1000 + 400 * 1 / 4 = 1100, has no
    // rounding in a double.
    EXPECT_EQ(wavelengths, (std::vector<double>{1000.0, 1100.0, 1200.0, 1300.0, 1400.0}));
    ASSERT_EQ(counts.size(), 5u);
    EXPECT_GT(counts[2], instrument.simulator.detector.dark_offset);
    instrument.busy = true;
    instrument.Scan();
    // Far beyond the 500 ms scan time, so a nonzero status can come from busy alone.
    ticks.source().now += 100000;
    EXPECT_NE(instrument.status(), 0);
    QString file;
    instrument.CDefaults(file);
    EXPECT_EQ(file, QStringLiteral("nir_standard.stp"));
}

}  // namespace
