#pragma once

// Edit boxes whose text shows whole: the box's least width follows the text it holds (typed or
// set), up to the width of its window, beyond which it scrolls as any edit box does. The layout
// the box is in gives it that width and moves or folds what follows it.

class QLineEdit;

void widen_with_text(QLineEdit& box);
