/*
 * Writes complex numbers and 2 x 2 matrices as text, the matrices into a message box.
 */
#include "foundation/numerics/complex_text.h"

#include "foundation/number_text.h"
#include "foundation/user_dialogs.h"

QString comtostr(Tcomplex z)
{
    // A negative imaginary part brings its own minus sign, so only the plus is added here.
    return float_to_text_fixed(z.real(), 5, 10) + (z.imag() >= 0 ? QStringLiteral("  +") : QStringLiteral("  ")) +
           float_to_text_fixed(z.imag(), 5, 10) + QStringLiteral(" I");
}

void out_matrix2(const complex_matrix2& m, const QString& caption)
{
    const QChar line_break(13);
    show_message(caption + line_break + comtostr(m[0][0]) + QLatin1Char(' ') + comtostr(m[0][1]) + line_break +
                 comtostr(m[1][0]) + QLatin1Char(' ') + comtostr(m[1][1]));
}
