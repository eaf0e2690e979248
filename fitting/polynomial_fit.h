#pragma once

// The polynomial fit ("Polynomial fit"): a polynomial of a chosen degree fitted by least squares
// to (x, y) points entered in its points window or added by object commands, offered as requests
// (the coefficients, and for a parabola its vertex) and drawn with the points into one graph.

#include "fitting/generic_special_computation.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class nv_generic_xy_field;
class nv_y_field;

class polynomial_fit : public generic_special_computation {
public:
    polynomial_fit();
    ~polynomial_fit() override;

    // The fitted polynomial as a formula in x on its own equidistant range.
    std::unique_ptr<nv_y_field> the_polynome;
    // Empty at creation.
    std::unique_ptr<nv_generic_xy_field> the_points;
    int32_t polynome_degree = 2;
    // coefficient[k] multiplies x^k.
    std::vector<float> coefficient;

    // After the base stream: the degree, the polynome's stream, the points' stream.
    void load_config(QIODevice& stream) override;
    void store_config(QIODevice& stream) override;
    // Asks for the degree, then shows the points' and the polynome's windows modally.
    void edit() override;
    // The least-squares fit of the points; fewer than 2 points change nothing, fewer points than
    // degree + 1 or a point that is not finite give no fit and a line on the message board.
    void re_compute() override;
    // The points in their line mode, then the polynome, into the polynome's plot parameters.
    void draw_it(drawing_target& canvas) override;
    // With automatic update the fit runs first. "parabola extremum x" and "parabola extremum y" (the
    // vertex, degree 2), "c0" to "c10" (up to the degree).
    bool evaluate_request(const QString& argument, float& number) override;
    // Accepts every command addressed to it: "clear points", "add point x;y", "automatic range",
    // "automatic scale".
    bool object_command(const QString& object_name, const QString& command) override;
};

// The least-squares polynomial of the degree through the points (Householder QR of the Vandermonde
// matrix, in double), lowest power first; empty when fewer points than degree + 1 are given.
std::vector<double> least_squares_polynomial(std::span<const double> x, std::span<const double> y, int32_t degree);
