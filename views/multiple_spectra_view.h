#pragma once

// An element that shows a collector of many spectra ("Multiple spectra view"). The element owns the
// collector window; scripts fill and export it by commands, and the collector's list fetches the
// spectra its items name from the owner main window.

#include "views/generic_view.h"
#include "views/view_element_factory.h"
#include "views/view_element_roles.h"

#include <memory>

class Tcollector_main;

class multiple_spectra_view : public generic_view,
                              public view_element_wiring,
                              public view_named_on_click,
                              public view_chart_element {
public:
    // "Multiple spectra" at (100, 100), 5000 x 5000, generation 3.64; an empty collector whose list
    // offers "New", in parameter mode 21.
    multiple_spectra_view();
    ~multiple_spectra_view() override;

    std::unique_ptr<Tcollector_main> the_collector_object;

    // The collector's list fetches spectra from the owner.
    void wire_on_creation(QWidget* boss) override;
    void edit() override;
    void rescale(int32_t x_scale, int32_t x_move, int32_t y_scale, int32_t y_move) override;
    // The collector plots into the frame (visible or not); nothing while the display is blocked.
    void draw(drawing_target& canvas) override;
    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;
    // "show"/"hide", then the collector's commands, compared exactly.
    bool execute_command(const QString& the_command) override;
    // "parameter variation finished" reaches the collector.
    void handle_broadcast_message(const QString& message) override;
    void modify_plot(int32_t action) override;
};
