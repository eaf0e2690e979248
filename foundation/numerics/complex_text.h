#pragma once

// Complex numbers and 2 x 2 complex matrices as text.

#include "foundation/numerics/complex_numbers.h"

#include <QString>

// "1.5000000000  +2.0000000000 I", "1.5000000000  -2.0000000000 I": both parts fixed with 10
// decimals (5 significant digits), "." as decimal point.
QString comtostr(Tcomplex z);
// A message box: the caption, then one line per matrix row (line breaks are carriage returns),
// the two elements of a row separated by a blank.
void out_matrix2(const complex_matrix2& m, const QString& caption);
