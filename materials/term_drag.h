#pragma once

// Dragging a term from a term-list window: the drag ends over a target widget, and the term (its
// row) and the grid column of the current cell say what the drop does. A label column (odd, or
// below 4) stands for all parameters of the term, a value column (even, from 4) for parameter
// column / 2 - 1. The targets take part through the interfaces of material_drop_targets.h.

#include <QPoint>

#include <cstdint>

class QObject;
class generic_keldo_object;

// The term at term_index (from 0) of the model's term list, dragged from column onto target at
// the point (the target's own pixels). Nothing happens unless the model stands in the materials
// list.
void term_end_drag(generic_keldo_object& model, int32_t term_index, int32_t column, QObject* target, QPoint at);
