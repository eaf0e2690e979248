#pragma once

// The lines views that only change where their lines come from or what a click does: the touch
// field (start and stop of the automation timer with a script before the start and one after the
// stop), the spectrometer status, the process-wide error messages and the state of the outside
// engine instances and of the bulk analysis.

#include "views/lines_view.h"

class touch_field : public lines_view {
public:
    touch_field();

    QString before_timer_start_script;
    QString after_timer_stop_script;

    // The lines view's stream, then the two script names.
    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;
    // With the engine main window as owner: a running automation timer is stopped and then the
    // after-stop script executed; otherwise the before-start script is executed, the slider action
    // switched off and the timer started.
    void click(int32_t x, int32_t y, bool shift) override;
    // The lines view's edit, then the two script names.
    void edit() override;
};

class spectrometer_status : public lines_view {
public:
    spectrometer_status();
    // With the engine main window as owner the lines become the device list's status text.
    void draw(drawing_target& canvas) override;
};

class error_messages_view : public lines_view {
public:
    error_messages_view();
    // The lines become the process-wide error messages.
    void draw(drawing_target& canvas) override;
    // The editor without the lines.
    void edit() override;
};

class external_fit_view : public lines_view {
public:
    external_fit_view();
    // With the engine main window as owner: the number of outside instances, the bulk-analysis
    // settings and one line per instance on what it does. Without outside instances a line says
    // that they are not available.
    void update_data_before_drawing() override;
    // The editor without the lines.
    void edit() override;
};
