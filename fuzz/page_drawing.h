#pragma once

// The page the drawing targets draw on: the program's drawing code runs in full into a target that
// keeps nothing, as logging every primitive of a gray map (tens of thousands of cells) cost more
// than the reading and the drawing together. Only the sizes of the texts it measured are kept.

#include <functional>

class drawing_target;

// Sets up the drawing globals for a page of 2970 x 2100 pixels, runs draw with this page as the
// current device and as the one that measures texts, and leaves no current device behind.
void draw_on_fuzz_page(const std::function<void(drawing_target&)>& draw);
