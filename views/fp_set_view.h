#pragma once

// "Fit parameter set view": a status text showing the fit-parameter set of the engine main
// window's selected set row, "---" without one or under another owner. The text is drawn as it
// stands (never translated) and the element's name is left as it is.

#include "views/text_view.h"

class fp_set_view : public text_view {
public:
    // "---" at (100, 600), 2000 x 500.
    fp_set_view();
    void draw(drawing_target& canvas) override;
};
