#pragma once

// The optical symbols of a view page: a goniometer with its light source, detector and light cones,
// and a beam of wave fronts, alone, leaving a light source or entering a detector. Their angles,
// sizes and lengths are formulas, evaluated anew at every draw, so that a page can follow the model;
// the fronts and cone dashes move one spacing per second of automation time.
//
// Angles are degrees clockwise from the upward vertical. Sizes and lengths are page units; their
// formulas give hundreds of them (a formula giving 2 means 200).

#include "views/shapes.h"

#include <QString>

#include <initializer_list>

// The animation phase, 0 to below 1: the fraction of the automation clock's current second.
long double automation_phase();

class goniometer : public rectangle {
public:
    // Grey 128 fill, black outline; needs generation 3.77.
    goniometer();

    float detector_angle = 45.0f;
    float light_source_angle = 0.0f;
    QString detector_angle_formula = QStringLiteral("45");
    QString light_source_angle_formula = QStringLiteral("0");
    // One of the set-ups "shiny", "diffuse", "transmittance calibration", "reflectance
    // calibration", "shiny sample only" and "diffuse sample only", in any letter case.
    QString setup_definition = QStringLiteral("Diffuse");

    // The rectangle's stream, then the detector angle and formula, the light-source angle and
    // formula, and the set-up.
    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;
    // The colours, then the two angle formulas and the set-up.
    void edit() override;
    // The angles from their formulas, then (while visible) the pieces of the set-up.
    void draw(drawing_target& canvas) override;
    // "goniometer setup", "detector angle" and "light source angle", in any letter case.
    void set_string(const QString& name, const QString& content) override;

    // Each angle from its formula (0 for a text that does not parse, unchanged for an empty one).
    void evaluate_formulas();
};

class beam : public rectangle {
public:
    // Grey 128 fill, black outline; needs generation 3.77.
    beam();

    float size = 200.0f;
    float angle = 45.0f;
    float beam_length = 5000.0f;
    float wavelength = 400.0f;
    QString size_formula = QStringLiteral("2");
    QString angle_formula = QStringLiteral("45");
    QString beam_length_formula = QStringLiteral("50");
    QString wavelength_formula = QStringLiteral("4");

    // The rectangle's stream, then size, angle, wavelength and beam length, each value followed by
    // its formula.
    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;
    // The colours, then the four formulas.
    void edit() override;
    // The values from their formulas, then (while visible) the wave fronts centred on the frame,
    // running away from the beam's direction.
    void draw(drawing_target& canvas) override;
    // "size", "angle", "beam length" and "wavelength", in any letter case.
    void set_string(const QString& name, const QString& content) override;

    // Each value from its formula (a text that does not parse gives size 1, angle 0, beam length
    // 2000 and wavelength 4; an empty text leaves the value).
    virtual void evaluate_formulas();
    // trunc(beam_length / wavelength); 0 for a wavelength of 0 or below, a value that is no finite
    // single, or more fronts than a page can draw.
    int32_t front_count() const;

protected:
    // The beam's axes on the page: u toward the beam's direction, v across it, both one pixel long.
    struct beam_axes {
        long double cx, cy;
        long double ux, uy;
        long double vx, vy;
        // The pixel at (along, across) from the centre.
        void add_to(pixel_figure& figure, long double along, long double across) const;
    };
    beam_axes axes() const;
    // Front k = 1 ... front_count at the distance (k + shift) x wavelength - back along u, each
    // size long across the beam.
    void draw_wave_fronts(drawing_target& canvas, const beam_axes& frame, long double shift, long double back) const;
};

class light_source : public beam {
public:
    // As the beam, with a housing 300 wide.
    light_source();

    float housing_size = 300.0f;
    QString housing_size_formula = QStringLiteral("3");

    // The beam's stream, then the housing size and its formula.
    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;
    // The beam's dialogs, then the housing size's formula.
    void edit() override;
    // The values from their formulas, then (while visible) the wave fronts leaving the centre away
    // from the direction and the housing toward it.
    void draw(drawing_target& canvas) override;
    // The beam's names and "housing size".
    void set_string(const QString& name, const QString& content) override;

    // The beam's values and the housing size (1 for a text that does not parse).
    void evaluate_formulas() override;

protected:
    // The wave fronts shifted by shift spacings, their last one at the centre, then the housing
    // with these corners in housing halves (along the direction, across it).
    void draw_with_housing(drawing_target& canvas, long double shift,
                           std::initializer_list<std::pair<long double, long double>> housing);
};

class detector : public light_source {
public:
    detector();

    // The values from their formulas, then (while visible) the wave fronts running toward the
    // centre and the cup-shaped housing open toward them.
    void draw(drawing_target& canvas) override;
};
