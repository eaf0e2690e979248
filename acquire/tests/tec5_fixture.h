#pragma once

// Selects our simulated tec5 system on manual ticks, with the initialization mode 1 and noiseless
// channels, so that a scripted scene gives exact signal levels.

#include "platform/tec5/tec5_simulator.h"
#include "foundation/default_values.h"
#include "foundation/message_board.h"
#include "test_support/manual_ticks.h"
#include "test_support/scripted_user_dialogs.h"

#include <gtest/gtest.h>

class tec5_test : public testing::Test {
protected:
    void SetUp() override
    {
        auto made = tec5_simulator::standard_system();
        simulator = made.get();
        for (simulated_tec5_channel& channel : simulator->channels)
            quiet(channel);
        install_tec5_library(std::move(made));
        tec5_default_initialize_mode = 1;
        scripted_dialogs().clear();
        create_message_board();
    }
    void TearDown() override { install_tec5_library(nullptr); }

    static void quiet(simulated_tec5_channel& channel)
    {
        channel.simulator.detector.gain = 0.0;
        channel.simulator.detector.read_noise = 0.0;
    }
    void replace_channel(int32_t k, simulated_tec5_channel channel)
    {
        quiet(channel);
        simulator->channels[size_t(k - 1)] = std::move(channel);
    }

    // The simulator's calls of that entry point.
    int32_t calls_of(const QString& entry_point) const
    {
        return int32_t(simulator->call_log.filter(entry_point + QLatin1Char('(')).size());
    }

    manual_ticks ticks;
    tec5_simulator* simulator = nullptr;
};
