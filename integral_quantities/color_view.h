#pragma once

// The colour view: an integral quantity that shows a colour rather than a number. It computes the
// colour of one spectrum under the illuminant and observer chosen in its own colour window, paints
// it there, and beside it the colour with the same a* and b* at the lightness of the window's
// scroll bar. The window belongs to the quantity: created hidden with it, shown by edit.

#include "integral_quantities/integral_quantity.h"

#include <QIODevice>
#include <QString>

#include <memory>

class Tcolor_window;

class color_view : public integral_quantity {
public:
    color_view();
    ~color_view() override;

    std::unique_ptr<Tcolor_window> the_window;
    float l_star = 0;
    float a_star = 0;
    float b_star = 0;
    // The scroll bar's lightness at the last computation.
    float l2_star = 0;
    float X = 0;
    float Y = 0;
    float Z = 0;
    float small_x = 0;
    float small_y = 0;
    float u = 0;
    float v = 0;

    // The colour under the window's illuminant and observer into the fields and the window, then
    // the window redrawn. Invalid, fields and window untouched, without a spectrum or its data,
    // for an illuminant or observer outside the tables and for a black spectrum.
    void compute() override;
    // The base stream, then above generation 3.47 the window's illuminant, observer and scroll
    // bar position (int32 each).
    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;
    // The spectrum's caption with ", Simulation" or ", Experiment"; empty without a spectrum.
    QString full_name() const override;
    // The nickname asked in an input box, then the window shown modally between two computations.
    void edit() override;
    bool gives_numerical_value() const override { return false; }
};
