/*
 * Searches the minimum of a function of two parameters by damped Newton steps. Each round of the
 * outer loop takes the derivatives at the best point; the inner loop raises the damping until a
 * trial point is really lower. The value at the best point therefore falls with every accepted
 * step, and lambda carries over from one round to the next.
 */
#include "fitting/levenberg_marquardt.h"

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double largest_lambda = 1e16;
// The floor keeps lambda above zero, from where multiplying by 10 could not raise it again.
constexpr double smallest_lambda = 1e-12;

struct derivatives {
    Eigen::Vector2d gradient;
    Eigen::Matrix2d hessian;
};

}  // namespace

double levenberg_marquardt::minimize(const objective& function, Eigen::Vector2d& parameters,
                                     std::span<const double> constants)
{
    iterations = 0;
    evaluations = 0;
    const auto value = [&](const Eigen::Vector2d& p) {
        ++evaluations;
        const double v = function(p, constants);
        // Infinity in place of NaN keeps the comparisons below meaningful.
        return std::isfinite(v) ? v : std::numeric_limits<double>::infinity();
    };
    // Central differences on the nine points around p; false when one of them has no finite value.
    const auto differentiate = [&](const Eigen::Vector2d& p, double centre, derivatives& d) {
        const Eigen::Vector2d h(difference_step * std::max(1.0, std::abs(p(0))),
                                difference_step * std::max(1.0, std::abs(p(1))));
        const Eigen::Vector2d e0(h(0), 0.0), e1(0.0, h(1));
        // Eight calls per derivative; the ninth point is the centre, whose value is already known.
        const double f0p = value(p + e0), f0m = value(p - e0);
        const double f1p = value(p + e1), f1m = value(p - e1);
        const double fpp = value(p + e0 + e1), fpm = value(p + e0 - e1);
        const double fmp = value(p - e0 + e1), fmm = value(p - e0 - e1);
        for (double v : {f0p, f0m, f1p, f1m, fpp, fpm, fmp, fmm})
            if (!std::isfinite(v))
                return false;
        d.gradient << (f0p - f0m) / (2 * h(0)), (f1p - f1m) / (2 * h(1));
        const double mixed = (fpp - fpm - fmp + fmm) / (4 * h(0) * h(1));
        d.hessian << (f0p - 2 * centre + f0m) / (h(0) * h(0)), mixed, mixed, (f1p - 2 * centre + f1m) / (h(1) * h(1));
        return true;
    };

    double best = value(parameters);
    double lambda = initial_lambda;
    derivatives d;
    while (std::isfinite(best) && iterations < max_iterations) {
        ++iterations;
        if (!differentiate(parameters, best, d) || d.gradient.cwiseAbs().maxCoeff() <= gradient_tolerance)
            break;
        bool accepted = false;
        Eigen::Vector2d step;
        double trial_value = best;
        // Starting from 1, up to 17 dampings are tried, 1 to 1e16.
        while (!accepted && lambda <= largest_lambda) {
            const Eigen::Matrix2d damped = d.hessian + lambda * Eigen::Matrix2d::Identity();
            // Only a positive definite system gives a step downhill.
            const double determinant = damped.determinant();
            // Both tests together mean positive definite for a symmetric 2 x 2 matrix. With the
            // Hessian diag(-3, 2), lambda 1 gives -2 and is passed over without a function call;
            // lambda 10 gives diag(7, 12).
            if (damped(0, 0) > 0 && determinant > 0) {
                step = -damped.inverse() * d.gradient;
                trial_value = value(parameters + step);
                accepted = trial_value < best;
            }
            lambda = accepted ? std::max(lambda / 10, smallest_lambda) : lambda * 10;
        }
        // No damping gave a lower value: the parameters stay at the best point, and step must not
        // be used.
        if (!accepted)
            break;
        const double decrease = best - trial_value;
        parameters += step;
        best = trial_value;
        const bool small_step = (step.cwiseAbs().array()
                                 <= tolerance * (parameters.cwiseAbs().array() + tolerance)).all();
        if (small_step || decrease <= tolerance * (std::abs(best) + tolerance))
            break;
    }
    return best;
}
