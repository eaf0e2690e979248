#pragma once

// A coating line of our own for the demonstration installation: the analysis programs of its
// measuring heads simulated. About once a cycle each head measures its next position of the pane
// passing it: the spectra go into the head's "analyzed" folder, the result file through the
// head's "in progress" folder into the product's "new_results", the current values into
// "analyzed/last.txt"; a heartbeat file every 10 s. It follows the current-product folder.
// "analyzed" also keeps each measurement's result file and its spectra as ".xy" files, named as
// an inspection of the result looks for them, for the newest kept_panes panes.

#include "coating_line/coating_line.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <random>

struct line_simulator_options {
    uint32_t seed = 0;
    // 0: without end.
    int64_t cycles = 0;
    int32_t interval_ms = 1000;
    bool heartbeat = true;
    bool ignore_sigterm = false;
    // Put into the current-product folder after the first cycle.
    QString switch_product;
    // Ends every running instance of the simulator instead.
    bool stop = false;
};

// The options of the command line; false with the reason for an unknown or incomplete one.
bool parse_line_simulator_options(const QStringList& arguments, line_simulator_options& options, QString& reason);

class line_simulator {
public:
    static constexpr int32_t heartbeat_interval_ms = 10000;
    static constexpr int32_t kept_panes = 200;
    // The state file in the base folder: the last pane id given.
    static constexpr const char* state_file_name = "line_simulator.ini";

    // heartbeat_file: the simulator's own heartbeat in "live_signals".
    line_simulator(const line_simulator_options& options, const QString& heartbeat_file);

    // One cycle: the current product followed, each head's measurement of this cycle written.
    void cycle();
    // The heartbeat file, when due.
    void beat(int64_t now_ms);

private:
    line_simulator_options options_;
    QString heartbeat_file_;
    std::mt19937 random_;
    std::unique_ptr<coating_line> line_;
    QString product_;
    QString pane_;
    // Position index within the pane; a new pane passes every (most positions of a head) cycles.
    int32_t position_ = 0;
    bool outlier_pane_ = false;
    int64_t cycles_done_ = 0;
    int64_t last_beat_ms_ = -1;

    void follow_current_product();
    void next_pane();
    // Deletes the files of panes older than the newest kept_panes from every head's "analyzed".
    void forget_old_panes(int32_t newest) const;
    void measure(varnel& head);
    double normal();
    double uniform();
};
