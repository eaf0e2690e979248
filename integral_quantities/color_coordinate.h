#pragma once

// The colour coordinate: one of the nineteen colorimetric numbers of a spectrum (CIELAB, CIE XYZ,
// chromaticity, Hunter Lab, chroma and hue, u' v', sRGB) under one illuminant of the_color_factors
// and one observer. The delta quantities derive from it and reuse its computation.

#include "integral_quantities/integral_quantity.h"

#include <QIODevice>
#include <QString>

#include <cstdint>

class Tgeneric_y_field;

class color_coordinate : public integral_quantity {
public:
    color_coordinate();

    // The coordinate index 0 ... 18 (colour_coordinate_number).
    int32_t colcord = 0;
    // The illuminant index into the_color_factors.
    int32_t illu = 1;
    // The observer: 0 for 2 degrees, 1 for 10 degrees.
    int32_t angle = 0;

    // The coordinate of the chosen data into thevalue. Without a spectrum the value stays and is
    // valid; a coordinate outside 0 ... 18, an illuminant or observer outside the tables, missing
    // data or weighting tables, or a coordinate undefined for a black spectrum leave the value and
    // make it invalid.
    void compute() override;
    // The base stream, then colcord, illu and angle as int32.
    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;
    // "L* / D65 / 2°": the coordinate's label, the illuminant's name (left out without tables) and
    // the observer.
    QString quantity() const override;
    // The base dialog, then the colour-coordinate window; its three positions are taken back
    // (an empty coordinate selection as -1; an empty illuminant or observer selection keeps the
    // previous one). The value is not recomputed.
    void edit() override;

protected:
    // The coordinate's name followed by " / " ("L* / "); empty outside 0 ... 18.
    static QString coordinate_label(int32_t coordinate);
};
