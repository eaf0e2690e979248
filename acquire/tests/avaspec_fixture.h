#pragma once

// Selects our simulated AvaSpec spectrometers on manual ticks for the AvaSpec library or the older
// USB library, and scripts their devices and scenes.

#include "platform/as5216/as5216_library.h"
#include "platform/avaspec/avaspec_simulator.h"
#include "test_support/manual_ticks.h"
#include "test_support/scripted_user_dialogs.h"
#include "foundation/error_messages.h"
#include "foundation/message_board.h"

#include <QTableWidget>

#include <gtest/gtest.h>

// The text of a grid cell; empty for a cell never written.
inline QString grid_cell(const QTableWidget* grid, int column, int row)
{
    const QTableWidgetItem* item = grid->item(row, column);
    return item ? item->text() : QString();
}

// The simulator answers for the layer whose library install() sets.
template <class layer_library, std::unique_ptr<layer_library> (*install)(std::unique_ptr<layer_library>)>
class simulated_avs_test : public testing::Test {
protected:
    void SetUp() override
    {
        auto made = std::make_unique<avaspec_simulator>();
        simulator = made.get();
        previous_library_ = install(std::move(made));
        error_messages_clear();
        create_message_board();
    }
    void TearDown() override
    {
        install(std::move(previous_library_));
        error_messages_clear();
    }

    // A noiseless device, so that a scripted scene gives exact signal levels.
    simulated_avaspec_device& add_device(int32_t port, const QString& serial, int32_t pixels = 256,
                                         uint8_t sensor_type = 3)
    {
        simulated_avaspec_device device = simulated_avaspec_device::make(port, serial, pixels, 400.0, 800.0, sensor_type);
        device.simulator.detector.gain = 0.0;
        device.simulator.detector.read_noise = 0.0;
        return simulator->add_device(std::move(device));
    }
    // Scan k of a run (k from 1) at integration x averages = period_ms sees reflectances[k - 1].
    void script_scans(simulated_avaspec_device& device, double period_ms, const std::vector<double>& reflectances)
    {
        scene_script script{{{period_ms / 2, 1.0, true}}, false};
        for (double r : reflectances)
            script.segments.push_back({period_ms, r, true});
        device.simulator.scene = script;
        simulator->restart_scenes();
    }

    manual_ticks ticks;
    avaspec_simulator* simulator = nullptr;

private:
    std::unique_ptr<layer_library> previous_library_;
};

using avaspec_test = simulated_avs_test<avaspec_library, install_avaspec_library>;
using as5216_test = simulated_avs_test<avs_calls, install_as5216_library>;
