#pragma once

// "Function of int. quant.": the value of a formula typed by the user, with the names the formula
// parser knows (masters, spectra, other named values of the configuration).

#include "integral_quantities/integral_quantity.h"

#include <QString>

class iq_function : public integral_quantity {
public:
    iq_function();

    QString the_function = QStringLiteral("1.0");

    // The formula with the constants and X at 0. A formula that does not parse, fails in evaluation
    // (a division by zero, an overflowing power) or leaves the single range gives 0, invalid.
    void compute() override;
    // The base dialog, then the formula prompt until the text parses (Cancel keeps the formula).
    void edit() override;
    // The base stream, then the formula as a stream string.
    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;
};
