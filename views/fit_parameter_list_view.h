#pragma once

// Every fit parameter of the engine as one row of a slider panel ("Fit parameters"): a box for the
// variation mode, a box for each limit and between them a slider whose bar shows where the value
// lies between the limits, with the value and the name written over it. A press or drag on the
// slider sets the value, a press on a limit box edits that limit, a press on the mode box steps
// the mode (up in its upper half, down in its lower half). The element reads the engine's
// fit-parameter list at every draw and click and stores nothing of its own.

#include "views/text_view.h"

#include <optional>

class Tfit_parameter_list;
class fit_parameter;

class fit_parameter_list_view : public text_view {
public:
    // "Current fit parameters", 4000 x 4000.
    fit_parameter_list_view();

    // The pixel geometry, computed alike for drawing and clicking.
    struct geometry {
        int32_t np = 0;
        int32_t hei = 0;
        // 0 for an element too low for its rows: then no row can be pressed.
        int32_t cell_hei = 0;
        int32_t l = 0;
        int32_t t = 0;
        int32_t r = 0;
        int32_t ll = 0;
        // The slider's width.
        int32_t slider_width() const { return r - l - 3 * ll; }
    };
    geometry layout(int32_t parameters) const;

    // Set by a press on a row; a drag moves it whatever row the mouse is over. Not owned.
    fit_parameter* the_parameter = nullptr;
    float font_scaling = 1.0f;

    // Only with the engine main window as owner; the hit area becomes the frame in any case.
    void draw(drawing_target& canvas) override;
    // Only with the engine main window as owner.
    void click(int32_t x, int32_t y, bool move_flag) override;
    // Shows the engine's fit-parameter list window.
    void edit() override;

private:
    // The engine's list; null without the engine main window as owner.
    Tfit_parameter_list* fit_parameters() const;
    // The action on the_parameter at x (press: y picks the mode step in the row).
    void parameter_action(const geometry& g, int32_t x, int32_t y, int32_t row, bool move_flag);
    // The limit asked in an input box; an answer that is no number keeps it, with a message.
    static void edit_limit(const QString& prompt, float& limit);
};
