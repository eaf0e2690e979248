#include "foundation/timing.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Resets the counter globals and, while it lives, replaces the platform's counter by a manual one.
class Timing : public testing::Test {
protected:
    void SetUp() override { reset_counter(); }
    void TearDown() override
    {
        if (previous_)
            install_tick_source(std::move(previous_));
        reset_counter();
    }

    manual_tick_source& manual_ticks()
    {
        auto source = std::make_unique<manual_tick_source>();
        manual_tick_source& result = *source;
        previous_ = install_tick_source(std::move(source));
        return result;
    }

    static void reset_counter()
    {
        last_gettickcount_value = 0;
        total_system_ticks = 0;
        time_marker = 0;
        application_terminated = false;
    }

private:
    std::unique_ptr<tick_source> previous_;
};

TEST_F(Timing, CounterFollowsThePlatformCounterAcrossItsWrap)
{
    manual_tick_source& platform = manual_ticks();
    struct step {
        uint32_t platform;
        int64_t count;
    };
    const std::vector<step> steps = {
        {1000, 1000},                       // the first call gives the platform's count itself
        {1000, 1000},
        {4294967290u, 4294967290},          // 2^32 - 6
        {5, 4294967301},                    // wrapped: 11 more
        {4294967295u, 4294967290 + 11 + 4294967290},
        {0, 4294967290 + 11 + 4294967290 + 1},
    };
    int64_t previous = 0;
    for (const step& s : steps) {
        platform.now = s.platform;
        const int64_t count = my_gettickcount();
        EXPECT_EQ(count, s.count) << "platform " << s.platform;
        EXPECT_GE(count, previous);
        EXPECT_EQ(last_gettickcount_value, s.platform);
        previous = count;
    }
}

TEST_F(Timing, PlatformCounterRunsInMilliseconds)
{
    const int64_t start = my_gettickcount();
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 100) {
    }
    const int64_t passed = my_gettickcount() - start;
    EXPECT_GE(passed, 99);
    EXPECT_LE(passed, 500);  // generous: a loaded machine may preempt the test
}

TEST_F(Timing, DelayKeepsEventsFlowingForItsTime)
{
    int timer_shots = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++timer_shots; });
    timer.start(20);

    QElapsedTimer clock;
    clock.start();
    const int64_t start = my_gettickcount();
    Delay(500);
    const qint64 waited = clock.elapsed();

    EXPECT_GE(my_gettickcount() - start, 500);
    EXPECT_GE(waited, 495);
    EXPECT_LT(waited, 2000);
    EXPECT_GE(timer_shots, 10);
    EXPECT_FALSE(application_terminated);
}

TEST_F(Timing, DelayOfNothingReturnsAtOnce)
{
    manual_tick_source& platform = manual_ticks();
    platform.now = 100;
    bool handled = false;
    QTimer::singleShot(0, [&] { handled = true; });
    Delay(0);
    Delay(-5);
    EXPECT_EQ(my_gettickcount(), 100);
    EXPECT_FALSE(handled);
    QCoreApplication::processEvents();
}

TEST_F(Timing, ManualCounterMakesLongWaitsExactAndInstant)
{
    manual_tick_source& platform = manual_ticks();
    platform.now = 50;
    bool handled = false;
    QTimer::singleShot(0, [&] { handled = true; });

    QElapsedTimer clock;
    clock.start();
    Delay(20000);
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_EQ(my_gettickcount(), 20050);
    EXPECT_TRUE(handled);
}

TEST_F(Timing, SleepingBlocksWithoutHandlingEvents)
{
    bool handled = false;
    QTimer::singleShot(0, [&] { handled = true; });
    QElapsedTimer clock;
    clock.start();
    sleep_without_events(30);
    EXPECT_GE(clock.elapsed(), 29);
    EXPECT_FALSE(handled);

    // The manual counter moves by the full time and tells its hook each time.
    manual_tick_source& platform = manual_ticks();
    platform.now = 10;
    std::vector<uint32_t> seen;
    platform.moved = [&] { seen.push_back(platform.now); };
    sleep_without_events(1000);
    sleep_without_events(0);
    Delay(5);
    EXPECT_EQ(seen, (std::vector<uint32_t>{1010, 1015}));
    EXPECT_EQ(my_gettickcount(), 1015);
    EXPECT_TRUE(handled);
}

TEST_F(Timing, DelaySinceTheTimeMarker)
{
    manual_tick_source& platform = manual_ticks();
    platform.now = 10000;
    time_marker = my_gettickcount();

    platform.now += 1500;
    EXPECT_EQ(ms_since_last_time_marker(), 1500);
    Delay_since_last_time_marker(1000);  // the moment has passed
    EXPECT_EQ(my_gettickcount(), 11500);

    Delay_since_last_time_marker(2000);
    EXPECT_EQ(my_gettickcount(), 12000);
    EXPECT_EQ(ms_since_last_time_marker(), 2000);
}

// The application is told to quit while a long wait runs inside its event loop, as a shutdown
// does in the program. Its loop returns afterwards, and the test executable carries on with it.
TEST_F(Timing, QuittingTheApplicationEndsALongWait)
{
    qint64 waited = -1;
    QElapsedTimer clock;
    QTimer::singleShot(0, [&] {
        clock.start();
        Delay(10000);
        waited = clock.elapsed();
    });
    QTimer::singleShot(300, qApp, &QCoreApplication::quit);
    QApplication::exec();

    EXPECT_GE(waited, 250);
    EXPECT_LT(waited, 2000);
    EXPECT_TRUE(application_terminated);

    // Once told to quit, further waits return at once.
    clock.start();
    Delay(1000);
    EXPECT_LT(clock.elapsed(), 500);

    // Reset, the waits run their time again and the application's event loops still work.
    application_terminated = false;
    clock.start();
    Delay(100);
    EXPECT_GE(clock.elapsed(), 95);
    QEventLoop loop;
    QTimer::singleShot(10, &loop, &QEventLoop::quit);
    EXPECT_EQ(loop.exec(), 0);
}

TEST_F(Timing, AnApplicationThatHasQuitEndsLaterWaitsAtOnce)
{
    Delay(1);  // the first wait starts watching the application
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QApplication::exec();
    EXPECT_TRUE(application_terminated);
    QElapsedTimer clock;
    clock.start();
    Delay(1000);
    EXPECT_LT(clock.elapsed(), 500);
}

TEST_F(Timing, SettingTheTerminatedFlagEndsALongWait)
{
    QTimer::singleShot(200, [] { application_terminated = true; });
    QElapsedTimer clock;
    clock.start();
    Delay(10000);
    EXPECT_GE(clock.elapsed(), 150);
    EXPECT_LT(clock.elapsed(), 2000);
}

}  // namespace
