/*
 * Fits a polynomial to (x, y) points by least squares and hands the result on as numbers, as a
 * formula and as a drawing. re_compute copies the points to double, solves for the coefficients,
 * stores them as float and writes them into the polynome as formula text. Requests read the
 * coefficients, while drawing uses the values the polynome computed from its formula. Adding
 * points or changing the degree does not fit by itself: that waits for re_compute, which
 * evaluate_request calls first while automatic_update is set.
 */
#include "fitting/polynomial_fit.h"

#include "foundation/byte_stream.h"
#include "foundation/message_board.h"
#include "foundation/number_text.h"
#include "foundation/plot/bare_plot.h"
#include "foundation/plot/field_statistics.h"
#include "foundation/plot/page_transform.h"
#include "foundation/text_items.h"
#include "foundation/user_dialogs.h"
#include "objects/fields/generic_xy_field.h"
#include "objects/y_field.h"

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>

// Each point gives one matrix row 1, x, x^2 and so on, so the unknown of column c is the
// coefficient of x^c. QR works on this matrix directly and avoids the normal equations, which
// would square its condition number.
std::vector<double> least_squares_polynomial(std::span<const double> x, std::span<const double> y, int32_t degree)
{
    const Eigen::Index rows = Eigen::Index(std::min(x.size(), y.size()));
    const Eigen::Index columns = degree + 1;
    // Fewer rows than columns leave the coefficients undetermined: degree 2 has 3 columns, so 2
    // points give the empty vector that re_compute tests for.
    if (degree < 0 || rows < columns)
        return {};
    Eigen::MatrixXd vandermonde(rows, columns);
    Eigen::VectorXd values(rows);
    for (Eigen::Index r = 0; r < rows; ++r) {
        // A running product supplies the powers: x = 3 with degree 2 fills the row 1, 3, 9.
        double power = 1.0;
        for (Eigen::Index c = 0; c < columns; ++c) {
            vandermonde(r, c) = power;
            power *= x[size_t(r)];
        }
        values(r) = y[size_t(r)];
    }
    const Eigen::VectorXd solution = vandermonde.householderQr().solve(values);
    return {solution.data(), solution.data() + solution.size()};
}

polynomial_fit::polynomial_fit()
    : the_polynome(std::make_unique<nv_y_field>(QStringLiteral("Result: The obtained polynome"))),
      the_points(std::make_unique<nv_generic_xy_field>(QStringLiteral("The data points")))
{
    type_spec.assign(QStringLiteral("Polynomial fit"));
    required_object_generation = 4.18f;
    automatic_update = true;
    the_points->change_no_points(0);
}

// Defined here, where both field classes are complete; unique_ptr cannot delete the types the
// header only declares.
polynomial_fit::~polynomial_fit() = default;

void polynomial_fit::store_config(QIODevice& stream)
{
    generic_special_computation::store_config(stream);
    // load_config must read these parts in the same order. The coefficients are not written, so
    // after loading they come from the next re_compute.
    write_int32(stream, polynome_degree);
    the_polynome->store_config(stream);
    the_points->store_config(stream);
}

void polynomial_fit::load_config(QIODevice& stream)
{
    generic_special_computation::load_config(stream);
    polynome_degree = read_int32(stream);
    the_polynome->load_config(stream);
    the_points->load_config(stream);
}

void polynomial_fit::re_compute()
{
    const int32_t n = std::min<int32_t>(the_points->no_points, int32_t(the_points->x_data.size()));
    if (n < 2)
        return;
    std::vector<double> x(static_cast<size_t>(n)), y(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        x[size_t(i)] = the_points->x_data[size_t(i)];
        y[size_t(i)] = the_points->y_data[size_t(i)];
    }
    // One infinite or NaN x would spread through its powers into the whole solution, so it is
    // refused before the solver runs.
    if (!std::all_of(x.begin(), x.end(), [](double v) { return std::isfinite(v); })) {
        message_board_message(name.text() +
                              QStringLiteral(": a data point's x is not a number; no polynomial fitted."));
        return;
    }
    const std::vector<double> solution = least_squares_polynomial(x, y, polynome_degree);
    if (solution.empty()) {
        message_board_message(name.text() + QStringLiteral(": ") + QString::number(n) +
                              QStringLiteral(" points cannot determine a polynomial of degree ") +
                              QString::number(polynome_degree) + QStringLiteral("; no polynomial fitted."));
        return;
    }
    // The formula below is printed from these narrowed values, so requests and the drawn curve
    // rest on the same float coefficients.
    coefficient.assign(solution.begin(), solution.end());
    QStringList terms;
    // The brackets keep a negative coefficient apart from the joining plus sign: 3, -4, 1 become
    // (3)*x^0+(-4)*x^1+(1)*x^2.
    for (size_t k = 0; k < coefficient.size(); ++k)
        terms << u'(' + float_to_text_general(coefficient[k], 15) + QStringLiteral(")*x^") + QString::number(k);
    the_polynome->set_formula(terms.join(u'+'));
    the_polynome->recalc();
}

bool polynomial_fit::evaluate_request(const QString& argument, float& number)
{
    if (automatic_update)
        re_compute();
    number = 0.0f;
    const QString asked = argument.toLower();
    const int32_t d = polynome_degree;
    // The degree can change after a fit, so the count of coefficients is tested as well as the
    // degree.
    const bool parabola = d == 2 && coefficient.size() == 3;
    if (asked == QStringLiteral("parabola extremum x") && parabola) {
        // The slope c1 + 2*c2*x is zero here: for 3 - 4x + x^2 this gives x = 2, and the extremum
        // y below gives 3 - 16/4 = -1.
        number = -0.5f * coefficient[1] / coefficient[2];
        return true;
    }
    if (asked == QStringLiteral("parabola extremum y") && parabola) {
        number = coefficient[0] - coefficient[1] * coefficient[1] / (4.0f * coefficient[2]);
        return true;
    }
    if (asked.startsWith(u'c')) {
        int32_t k = -1;
        // Comparing with the printed number accepts only the plain spelling: "c1" passes, while
        // "c01" fails because "01" is not "1".
        if (integer_from_string(asked.mid(1), k) && asked.mid(1) == QString::number(k) && k >= 0 && k <= 10 && k <= d &&
            size_t(k) < coefficient.size()) {
            number = coefficient[size_t(k)];
            return true;
        }
    }
    return false;
}

bool polynomial_fit::object_command(const QString& object_name, const QString& command)
{
    // The object name is compared without regard to case, but the commands below must match in
    // lower case.
    if (name.text().compare(object_name, Qt::CaseInsensitive) != 0)
        return false;
    if (command == QStringLiteral("clear points")) {
        the_points->change_no_points(0);
        the_polynome->set_formula(QStringLiteral("1"));
        the_polynome->recalc();
        the_polynome->update_plot();
    } else if (command.startsWith(QStringLiteral("add point"))) {
        // 9 is the length of "add point", so "add point 1.5;3" leaves " 1.5;3", whose items 1 and
        // 2 are x and y.
        const QString rest = command.mid(9);
        float x = 0.0f, y = 0.0f;
        if (number_from_string(item_from_string_semicolon(rest, 1), x) &&
            number_from_string(item_from_string_semicolon(rest, 2), y)) {
            // The old count is the index of the new last point, so it is taken before the field
            // grows.
            const int32_t n = the_points->no_points;
            the_points->change_no_points(n + 1);
            the_points->x_data[size_t(n)] = x;
            the_points->y_data[size_t(n)] = y;
        } else {
            show_message(rest + QStringLiteral(" could not be converted to a floating point number"));
        }
    } else if (command.startsWith(QStringLiteral("automatic range"))) {
        const int32_t n = the_points->no_points;
        the_polynome->set_range(min_of_field(the_points->x_data, n), max_of_field(the_points->x_data, n), 200,
                                spec_unit_type(0));
    } else if (command.startsWith(QStringLiteral("automatic scale"))) {
        the_polynome->auto_scale_graphics(true, true);
        the_points->auto_scale_graphics(true, true);
        axis_object& y = the_polynome->plotpara.y_axis;
        const axis_object& points_y = the_points->plotpara.y_axis;
        // draw_it uses only the polynome's axes, so its y range is widened to hold both: -1 to 8
        // and -2 to 7 become -2 to 8.
        y.data_min = std::min(y.data_min, points_y.data_min);
        y.data_max = std::max(y.data_max, points_y.data_max);
    }
    return true;
}

void polynomial_fit::draw_it(drawing_target& canvas)
{
    const current_dc_scope target(canvas);
    xy_plotparameter_object& plot = the_polynome->plotpara;
    // plot refers to the polynome's own parameters. The points borrow them with their own line
    // mode, and without putting the old mode back the curve would be drawn, and stay, in the
    // points' mode.
    const int16_t line_mode = plot.line_mode;
    plot.line_mode = the_points->plotpara.line_mode;
    bare_plot(the_points->x_data, the_points->y_data, false, 0.0f, 0.0f, the_points->no_points, plot);
    plot.line_mode = line_mode;
    bare_plot(the_polynome->y_data, the_polynome->y_data, true, the_polynome->min, the_polynome->max,
              the_polynome->no_points, plot);
}

void polynomial_fit::edit()
{
    for (;;) {
        QString answer = QString::number(polynome_degree);
        if (!dialogs().input_box(QStringLiteral("Degree of polynome"),
                                 QStringLiteral("Enter degree of the wanted polynome: "), answer))
            break;
        int32_t degree = 0;
        // Text that is no integer, or a degree below 1, asks again with the current degree filled
        // in. Cancelling keeps the degree, and the two windows below open either way.
        if (integer_from_string(answer.trimmed(), degree) && degree > 0) {
            polynome_degree = degree;
            break;
        }
    }
    the_points->showmodal();
    the_polynome->show();
}
