#pragma once

// A Levenberg-Marquardt minimiser of one number (a fit deviation) over two unbounded parameters.
// The function gives no residuals, so the step is a Newton step on the function's numeric gradient
// and Hessian (central differences), damped as (H + lambda I): a rejected trial point multiplies
// lambda by 10, an accepted one divides it by 10. A value that is NaN or infinite counts as larger
// than every finite one and is never accepted. Bounded quantities are mapped onto the real line
// by the caller (finite_to_inf, inf_to_finite).

#include <Eigen/Core>

#include <cstdint>
#include <functional>
#include <span>

class levenberg_marquardt {
public:
    // The function of the two parameters and the constants handed through.
    using objective = std::function<double(const Eigen::Vector2d& parameters, std::span<const double> constants)>;

    int32_t max_iterations = 100;
    // Ends when an accepted step changes no parameter by more than tolerance x (|p| + tolerance),
    // or lowers the value by no more than tolerance x (|value| + tolerance).
    double tolerance = 1e-8;
    // Ends when no component of the gradient exceeds it.
    double gradient_tolerance = 1e-8;
    double initial_lambda = 1.0;
    // The difference step of the derivatives, relative to the parameter (at least to 1); a function
    // computed in single precision wants a larger one.
    double difference_step = 1e-4;

    // The iterations (derivative evaluations) and function evaluations of the last minimize.
    int32_t iterations = 0;
    int32_t evaluations = 0;

    // From the start in parameters to the best point found, left in parameters; the value there.
    // Allocates nothing once the objective is made.
    double minimize(const objective& function, Eigen::Vector2d& parameters, std::span<const double> constants);
};
