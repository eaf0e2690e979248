// The AS161 layer: the library without a device, and the simulated device's EEPROM, write
// password, scans with saturation, scripted opening results and injected errors.

#include "platform/as161/as161.h"
#include "platform/as161/as161_library.h"
#include "platform/as161/as161_simulator.h"
#include "platform/spectrometer_simulator/instrument_backend.h"

#include <QCoreApplication>
#include <QObject>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Stands in for the window a scan is announced to and records the w_param of each data-ready
// message in order of arrival. Other events go on to QObject, so normal event handling still
// works.
class message_catcher final : public QObject {
public:
    std::vector<int32_t> w_params;
    bool event(QEvent* e) override
    {
        if (e->type() != as161::message::event_type())
            return QObject::event(e);
        const auto* m = static_cast<as161::message*>(e);
        EXPECT_EQ(m->number, as161::message_data_ready);
        w_params.push_back(m->w_param);
        return true;
    }
};

class as161_layer_test : public testing::Test {
protected:
    // The installed library outlives a test, so it is removed here; otherwise the next test would
    // start with this one's EEPROM and scripts.
    void TearDown() override { install_as161_library(nullptr); }
    // The reference is taken before ownership moves to the layer, because made is null afterwards.
    // It stays usable until another library is installed, at the latest in TearDown.
    as161_simulator& install_simulator()
    {
        auto made = std::make_unique<as161_simulator>();
        as161_simulator& simulator = *made;
        install_as161_library(std::move(made));
        return simulator;
    }
};

TEST_F(as161_layer_test, without_the_simulator_no_device_is_found_and_every_call_refuses)
{
    const instrument_backend before = instrument_backend_choice();
    // The backend choice is shared beyond this test, so it is restored at the end. The checks in
    // between are EXPECT, not ASSERT, because a failing ASSERT would leave the function before the
    // restoring line.
    set_instrument_backend_choice(instrument_backend::none);
    install_as161_library(nullptr);
    EXPECT_LT(as161::AVS_Init(0), 0);
    uint16_t pixels = 7;
    EXPECT_EQ(as161::AVS_GetNumPixels(pixels), as161::error_no_device);
    // A refused call must leave its output argument alone, which is why pixels starts at a
    // recognisable 7.
    EXPECT_EQ(pixels, 7);
    EXPECT_EQ(as161::AVS_Measure(100, 1, nullptr), as161::error_no_device);
    set_instrument_backend_choice(before);
}

TEST_F(as161_layer_test, opening_answers_the_scripted_results_and_may_throw)
{
    as161_simulator& simulator = install_simulator();
    simulator.thrown_inits = 1;
    simulator.init_results = {-1, 3};
    // The throwing call takes nothing from init_results, so the next two calls still see -1 and 3.
    EXPECT_THROW(as161::AVS_Init(0), std::runtime_error);
    EXPECT_EQ(as161::AVS_Init(0), -1);
    EXPECT_FALSE(simulator.opened);
    EXPECT_EQ(as161::AVS_Init(0), 3);
    EXPECT_TRUE(simulator.opened);
    EXPECT_EQ(as161::AVS_Init(0), 0);
    // Four, because the call that threw was logged before it threw.
    EXPECT_EQ(simulator.call_log.count(QStringLiteral("AVS_Init(0)")), 4);
}

TEST_F(as161_layer_test, eeprom_writes_need_the_password_and_keep_to_the_device)
{
    as161_simulator& simulator = install_simulator();
    ASSERT_EQ(as161::AVS_Init(0), 0);
    EXPECT_EQ(as161::AVS_SetGain(0, 2.5f, "wrong"), as161::error_wrong_password);
    EXPECT_EQ(as161::AVS_SetGain(0, 2.5f, as161::write_password), 0);
    EXPECT_EQ(as161::AVS_SetNumChannels(9, as161::write_password), as161::error_invalid_parameter);
    EXPECT_EQ(as161::AVS_SetNumChannels(2, as161::write_password), 0);
    // Stop is inclusive, so 1024 is one past the last of the 1024 pixels.
    EXPECT_EQ(as161::AVS_SetStartStopPixel(1, 10, 1024, as161::write_password), as161::error_invalid_parameter);
    EXPECT_EQ(as161::AVS_SetStartStopPixel(1, 10, 900, as161::write_password), 0);
    EXPECT_EQ(as161::AVS_SetWLCoef(1, {300.0f, 0.6f, 1e-5f, 0.0f, 0.0f}, as161::write_password), 0);
    float gain = 0.0f;
    // Two channels are enabled by now, so index 2 is the first invalid one. This refusal also
    // leaves gain at 0, so the 2.5 read next must come from the EEPROM.
    EXPECT_EQ(as161::AVS_GetGain(2, gain), as161::error_invalid_channel);
    ASSERT_EQ(as161::AVS_GetGain(0, gain), 0);
    EXPECT_EQ(gain, 2.5f);
    uint16_t start = 0, stop = 0;
    ASSERT_EQ(as161::AVS_GetStartStopPixel(1, start, stop), 0);
    EXPECT_EQ(start, 10);
    EXPECT_EQ(stop, 900);
    std::vector<double> lambda(1024);
    ASSERT_EQ(as161::AVS_GetLambda(1, lambda), 0);
    // Pixel 100 gives 300 + 0.6 * 100 + 0.00001 * 100 * 100 = 360.1. The tolerance is needed
    // because the coefficients are stored as floats.
    EXPECT_NEAR(lambda[100], 300.0 + 60.0 + 0.1, 1e-4);
    // An injected error serves one call: the first GetLambda returns it and the second succeeds
    // again.
    simulator.injected_errors[QStringLiteral("AVS_GetLambda")] = -77;
    EXPECT_EQ(as161::AVS_GetLambda(1, lambda), -77);
    EXPECT_EQ(as161::AVS_GetLambda(1, lambda), 0);
}

TEST_F(as161_layer_test, a_scan_delivers_the_selected_range_with_saturation_flags_and_posts_its_message)
{
    as161_simulator& simulator = install_simulator();
    ASSERT_EQ(as161::AVS_Init(0), 0);
    simulator.eeprom.channel[0].saturated_pixels = {105};
    simulator.eeprom.channel[0].simulator.scene = scene_script::reference();
    // Both ends count, so the scan has 100 values, and index i in the buffers is detector pixel
    // 100 + i.
    ASSERT_EQ(as161::AVS_SetPixelSelection(0, 100, 199), 0);
    message_catcher window;
    simulator.hold_scans = true;
    simulator.next_scan_result = 5;
    ASSERT_EQ(as161::AVS_Measure(100, 2, &window), 0);
    // Delivery goes through the event queue, so events are processed before the check that nothing
    // arrived; without this a message posted too early would go unnoticed.
    QCoreApplication::processEvents();
    EXPECT_TRUE(window.w_params.empty());
    EXPECT_TRUE(simulator.deliver_scan());
    EXPECT_FALSE(simulator.deliver_scan());
    QCoreApplication::processEvents();
    EXPECT_EQ(window.w_params, std::vector<int32_t>{5});
    std::vector<double> counts(100);
    std::vector<uint32_t> flags(100);
    ASSERT_EQ(as161::AVS_GetScopeData(0, counts), 0);
    ASSERT_EQ(as161::AVS_GetSaturatedPixels(0, flags), 0);
    // Pixel 105 lies at index 5 of a range starting at 100. The count of one flag below also shows
    // that the scene itself drives no other pixel into saturation.
    EXPECT_EQ(flags[5], 1u);
    EXPECT_EQ(std::count(flags.begin(), flags.end(), 1u), 1);
    EXPECT_EQ(counts[5], simulator.eeprom.channel[0].simulator.detector.adc_maximum());
    // The reference scene at 100 ms lies well above the dark offset.
    EXPECT_GT(counts[50], simulator.eeprom.channel[0].simulator.detector.dark_offset + 1000.0);
    // Ten places can't hold the 100 values, so the call is refused instead of delivering a part.
    std::vector<double> too_short(10);
    EXPECT_EQ(as161::AVS_GetScopeData(0, too_short), as161::error_invalid_size);
}

}  // namespace
