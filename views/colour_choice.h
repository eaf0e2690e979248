#pragma once

#include "foundation/plot/drawing_target.h"

class QWidget;

// The colour dialog of the element dialogs, preset with the colour; a colour chosen with OK
// replaces it (true), Cancel leaves it (false).
bool choose_colour(color_ref& colour, QWidget* parent);
