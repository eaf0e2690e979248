#pragma once

// What the tests of the older driver window share: a window on a seeded generator with the
// scripted dialogs emptied, a driver whose raw spectrum the test writes, and a message board.

#include "acquire/main_unit.h"
#include "foundation/message_board.h"
#include "foundation/spectral_unit.h"
#include "test_support/scripted_user_dialogs.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <vector>

// A driver that hands out the raw counts the test sets, or runs what the test gives it.
class scripted_driver : public Tmain {
public:
    scripted_driver() { spectrometer_ready = true; }

    std::vector<float> counts;
    std::function<void()> during_raw_spectrum;
    int raw_spectrum_calls = 0;
    std::vector<int32_t> integration_times;
    std::vector<int32_t> averagings;

    void raw_spectrum() override
    {
        ++raw_spectrum_calls;
        if (during_raw_spectrum)
            during_raw_spectrum();
        raw->set_range(dev_min, dev_max, int32_t(counts.size()), dev_spec);
        raw->y_data = counts;
        min_signal = 0;
        max_signal = 0;
        for (float c : counts) {
            min_signal = std::min(min_signal, int32_t(c));
            max_signal = std::max(max_signal, int32_t(c));
        }
    }
    void set_integration_time(int32_t ms) override { integration_times.push_back(ms); }
    void set_averaging(int32_t scans) override { averagings.push_back(scans); }
};

class main_unit_test : public testing::Test {
protected:
    main_unit_test()
    {
        scripted_dialogs().clear();
        seed_random_gauss(7);
        create_message_board();
        message_board->clear();
    }
    ~main_unit_test() override { destroy_message_board(); }

    QStringList board_lines() const { return message_board->lines(); }
};
