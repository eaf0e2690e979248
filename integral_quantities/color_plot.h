#pragma once

// The colour plot ("Color plot"): the CIE 1931 x-y chart with the spectral locus of the 2-degree
// observer from 380 to 700 nm, and two circle markers that the dominant-wavelength and purity
// quantities place: the sample's chromaticity (c_film) and the white point of the illuminant
// chosen in illu_choice (c_white).

#include "foundation/plot/vector_graphics.h"
#include "objects/fields/generic_xy_field.h"

#include <QPointF>

class QComboBox;

class Tcolor_plot : public Tgeneric_xy_field {
    Q_OBJECT

public:
    // The 65 locus points, the chart's axes (0 to 0.9 on both) and "D65" selected.
    explicit Tcolor_plot(QWidget* owner = nullptr);

    // "A", "D65", "C": its position is the illuminant index.
    QComboBox* illu_choice;
    tcircle c_film{100, 100, 2, 4};
    tcircle c_white{150, 150, 2, 1};

    // The locus as every x-y field draws it, then both markers.
    void do_plot(drawing_target& canvas) override;

    // The page position (millimetres) of a chromaticity by the offsets, lengths and ranges of the axes.
    QPointF page_position(float x, float y) const;
};
