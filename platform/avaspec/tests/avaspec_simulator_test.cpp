/*
 * Drives the simulated spectrometers through the public AVS_* calls, as a program would, and adds
 * devices and faults through the simulator object itself. The fixture installs a manual tick
 * source and a fresh simulator without devices for each test, then puts the previous ones back.
 * Time moves only when a test passes it, so scan counts and time stamps can be checked exactly.
 * Messages arrive as posted Qt events, which a test must let the event loop handle before it looks
 * at the sink.
 */
#include "platform/avaspec/avaspec_library.h"
#include "platform/avaspec/avaspec_simulator.h"
#include "platform/spectrometer_simulator/instrument_backend.h"
#include "foundation/timing.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

namespace {

// Collects the library's messages as they are handled.
class message_sink : public QObject {
public:
    struct received {
        int32_t message, w_param;
        int64_t l_param;
    };
    // Kept in the order of handling, which the tests rely on when they check who reported first.
    std::vector<received> messages;
    bool event(QEvent* e) override
    {
        // The type check must come before the cast, since QObject receives other events here too,
        // and those go on to the base class.
        if (e->type() != avaspec_message::event_type())
            return QObject::event(e);
        const auto* m = static_cast<avaspec_message*>(e);
        messages.push_back({m->message, m->w_param, m->l_param});
        return true;
    }
};

// Waits on the manual ticks, then lets the scans found due at the end arrive (the library posts
// them while the events are handled, so they are handled in the next pass).
void pass_time(int32_t ms)
{
    Delay(ms);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

class avaspec_simulator_test : public testing::Test {
protected:
    void SetUp() override
    {
        // The simulator times its scans on the tick source, so the manual ticks are in place
        // before it is made.
        previous_ticks = install_tick_source(std::make_unique<manual_tick_source>());
        auto made = std::make_unique<avaspec_simulator>();
        // Ownership moves to the installed library two lines on, so the plain pointer is taken
        // while the object is still at hand.
        simulator = made.get();
        previous_library = install_avaspec_library(std::move(made));
    }
    void TearDown() override
    {
        // The simulator that this call hands back is dropped and destroyed here, before the tick
        // source it reads is replaced.
        install_avaspec_library(std::move(previous_library));
        install_tick_source(std::move(previous_ticks));
    }
    int32_t activate_first()
    {
        // Holds at least one entry even when no device is found. The count check then fails the
        // test, and at(0) does not throw on an empty list. AVS_Init must have run first, because
        // it decides which devices are seen.
        std::vector<AvsIdentityType> list(size_t(std::max(AVS_GetNrOfDevices(), 1)));
        uint32_t required = 0;
        EXPECT_EQ(AVS_GetList(int32_t(list.size()) * avs_identity_size, required, list), int32_t(list.size()));
        return AVS_Activate(list.at(0));
    }
    static MeasConfigType settings(uint16_t start, uint16_t stop, float integration, uint32_t averages)
    {
        MeasConfigType m;
        m.m_StartPixel = start;
        m.m_StopPixel = stop;
        m.m_IntegrationTime = integration;
        m.m_NrAverages = averages;
        return m;
    }
    std::unique_ptr<tick_source> previous_ticks;
    std::unique_ptr<avaspec_library> previous_library;
    // Borrowed from the installed library and valid until TearDown, or as long as a test that
    // swaps the library keeps the old one.
    avaspec_simulator* simulator = nullptr;
};

TEST_F(avaspec_simulator_test, ports_list_and_two_step_sizes)
{
    simulator->add_device(simulated_avaspec_device::make(avs_port_usb, QStringLiteral("USB0000001XYZ"), 64, 400, 800));
    simulator->add_device(simulated_avaspec_device::make(avs_port_ethernet, QStringLiteral("ETH0000002"), 64, 400, 800));
    struct port_case {
        int32_t port;
        int32_t seen;
    };
    for (const port_case& c : {port_case{avs_port_usb, 1}, {avs_port_ethernet, 1}, {avs_port_both, 2}}) {
        // Ends the session of the previous pass so that each port is counted afresh. In the first
        // pass it runs before any AVS_Init.
        AVS_Done();
        EXPECT_EQ(AVS_Init(c.port), c.seen) << c.port;
        EXPECT_EQ(AVS_GetNrOfDevices(), c.seen);
    }
    std::vector<AvsIdentityType> list(2);
    uint32_t required = 0;
    // Room for one identity while two are seen: the call fails but still reports 2 x 75 = 150
    // bytes, the size the next call passes.
    EXPECT_EQ(AVS_GetList(avs_identity_size, required, list), avs_error_invalid_size);
    EXPECT_EQ(required, 150u);
    ASSERT_EQ(AVS_GetList(150, required, list), 2);
    // The device was made with 13 characters; the record keeps the first ten and no terminating
    // zero, hence the explicit length.
    EXPECT_EQ(std::string(list[0].SerialNumber.data(), 10), "USB0000001");
    EXPECT_EQ(list[1].Status, ETH_AVAILABLE);

    const int32_t handle = AVS_Activate(list[1]);
    ASSERT_NE(handle, avs_no_device);
    EXPECT_EQ(AVS_Activate(list[1]), avs_no_device) << "already in use";
    avs_ip_config ip;
    ASSERT_EQ(AVS_GetIpConfig(handle, ip), 0);
    EXPECT_EQ(ip.m_IpAddr & 0xFF, 0xC0u) << "lowest byte first: 192";

    DeviceConfigType config;
    EXPECT_EQ(AVS_GetParameter(handle, 0, required, config), avs_error_invalid_size);
    EXPECT_EQ(required, uint32_t(avs_device_config_size));
    // The failed call above left the needed size in required, which now serves as the size
    // offered.
    EXPECT_EQ(AVS_GetParameter(handle, required, required, config), 0);
    EXPECT_EQ(config.m_Detector_NrPixels, 64);
    EXPECT_EQ(AVS_GetParameter(avs_no_device, required, required, config), avs_error_invalid_device_id);
}

TEST_F(avaspec_simulator_test, scans_come_due_on_the_tick_source_and_slaves_follow_the_master)
{
    simulator->add_device(simulated_avaspec_device::make(avs_port_usb, QStringLiteral("MASTER0001"), 32, 400, 800));
    simulator->add_device(simulated_avaspec_device::make(avs_port_usb, QStringLiteral("SLAVE00002"), 32, 400, 800));
    ASSERT_EQ(AVS_Init(avs_port_usb), 2);
    std::vector<AvsIdentityType> list(2);
    uint32_t required = 0;
    AVS_GetList(150, required, list);
    const int32_t master = AVS_Activate(list[0]);
    const int32_t slave = AVS_Activate(list[1]);
    MeasConfigType triggered = settings(0, 31, 5.0f, 4);
    // Makes this device wait for the master's scans instead of running on its own time, so it can
    // be started first without delivering anything.
    triggered.m_Trigger_Mode = 1;
    ASSERT_EQ(AVS_PrepareMeasure(master, settings(0, 31, 5.0f, 4)), 0);
    ASSERT_EQ(AVS_PrepareMeasure(slave, triggered), 0);
    AVS_SetSyncMode(master, 1);
    message_sink sink;
    ASSERT_EQ(AVS_Measure(slave, &sink, 3), 0);
    ASSERT_EQ(AVS_Measure(master, &sink, 3), 0);

    // A scan takes 5 ms x 4 averages = 20 ms, so at 19 ms none is due.
    pass_time(19);
    EXPECT_TRUE(sink.messages.empty());
    // Now at 119 ms, past the scans due at 20, 40 and 60 ms. Both runs end after three scans,
    // which makes six messages and no more.
    pass_time(100);
    ASSERT_EQ(sink.messages.size(), 6u);
    for (size_t k = 0; k < 6; ++k) {
        EXPECT_EQ(sink.messages[k].message, avs_message_data_ready);
        EXPECT_EQ(sink.messages[k].l_param, k % 2 == 0 ? master : slave) << "the master's scan first";
    }
    std::vector<double> scope(32);
    uint32_t stamp = 0;
    // 20 ms is 2000 ticks of 10 us. All three scans were waiting unread, so the reads also show
    // that a later scan does not overwrite an earlier one.
    for (const uint32_t expected : {2000u, 4000u, 6000u}) {
        ASSERT_EQ(AVS_GetScopeData(master, stamp, scope), 0);
        EXPECT_EQ(stamp, expected) << "every 20 ms, in 10 us ticks, oldest first";
    }
    EXPECT_EQ(AVS_GetScopeData(master, stamp, scope), avs_error_invalid_measurement_data) << "each scan is read once";
    // One value short of the 32 pixels prepared. The slave's scans are still unread, so the size
    // is the reason for the refusal.
    std::vector<double> too_short(31);
    EXPECT_EQ(AVS_GetScopeData(slave, stamp, too_short), avs_error_invalid_size);
}

TEST_F(avaspec_simulator_test, endless_runs_until_stopped_and_injected_faults_arrive)
{
    simulator->add_device(simulated_avaspec_device::make(avs_port_usb, QStringLiteral("DEV0000001"), 16, 400, 800));
    AVS_Init(avs_port_usb);
    message_sink sink;
    AVS_Register(&sink);
    const int32_t handle = activate_first();
    // Pixel 16 lies just past the last one, 15. The refused settings also leave the device
    // unprepared, which the next call shows.
    EXPECT_EQ(AVS_PrepareMeasure(handle, settings(0, 16, 1.0f, 1)), avs_error_invalid_measurement_data);
    EXPECT_EQ(AVS_Measure(handle, &sink, 1), avs_error_invalid_parameter) << "not prepared";
    ASSERT_EQ(AVS_PrepareMeasure(handle, settings(0, 15, 1.0f, 1)), 0);
    // A scan count of -1 runs until AVS_StopMeasure.
    ASSERT_EQ(AVS_Measure(handle, &sink, -1), 0);
    pass_time(1000);
    // One scan falls due each millisecond; the bound leaves room for one that is not yet delivered
    // at the end.
    EXPECT_GE(sink.messages.size(), 999u);
    AVS_StopMeasure(handle);
    sink.messages.clear();
    pass_time(100);
    EXPECT_TRUE(sink.messages.empty());

    // Keyed by the name of the call, and used up by the first call that meets it.
    simulator->injected_errors[QStringLiteral("AVS_Measure")] = avs_error_timeout;
    EXPECT_EQ(AVS_Measure(handle, &sink, 1), avs_error_timeout);
    EXPECT_EQ(AVS_Measure(handle, &sink, 1), 0) << "an injected error answers once";
    // The reset goes to the receiver of the run just started and the device change to the
    // registered window. Both are the sink, so the two arrive in the order they were posted.
    simulator->inject_reset(0, 0x41);
    simulator->inject_device_change(avs_device_removal, 5);
    QCoreApplication::processEvents();
    // A lower bound, because the run started above may add a scan message of its own.
    ASSERT_GE(sink.messages.size(), 2u);
    EXPECT_EQ(sink.messages[0].message, avs_message_device_reset);
    EXPECT_EQ(sink.messages[0].w_param, 0x41);
    EXPECT_EQ(sink.messages[1].message, avs_message_device_change);
    // The log text holds the handle and the scan count but not the window. The handle is 0 here,
    // so zero is a valid handle and must not be taken for a failure.
    EXPECT_TRUE(simulator->call_log.contains(QStringLiteral("AVS_Measure(0,-1)")));
}

TEST_F(avaspec_simulator_test, no_device_library_when_the_simulator_is_not_chosen)
{
    set_instrument_backend_choice(instrument_backend::none);
    // Installing null takes the simulator out, and the library is then picked by the backend
    // choice. Holding the simulator in mine keeps it alive until it is put back.
    auto mine = install_avaspec_library(nullptr);
    EXPECT_EQ(AVS_Init(avs_port_both), 0);
    EXPECT_EQ(AVS_Activate(AvsIdentityType{}), avs_no_device);
    set_instrument_backend_choice(instrument_backend::simulator);
    // Needed again after the choice has changed, since the library picked for the earlier choice
    // is still installed.
    install_avaspec_library(nullptr);
    EXPECT_EQ(AVS_Init(avs_port_usb), 1) << "the demonstration spectrometer";
    install_avaspec_library(std::move(mine));
}

}  // namespace
