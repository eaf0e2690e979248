#include "fitting/levenberg_marquardt.h"

#include "foundation/spectral_unit.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

namespace levenberg_marquardt_test {

double bowl(const Eigen::Vector2d& p, std::span<const double> c)
{
    return 3 * (p(0) - c[0]) * (p(0) - c[0]) + (p(0) - c[0]) * (p(1) - c[1]) + 2 * (p(1) - c[1]) * (p(1) - c[1]) + 5;
}

double rosenbrock(const Eigen::Vector2d& p, std::span<const double>)
{
    return 100 * std::pow(p(1) - p(0) * p(0), 2) + std::pow(1 - p(0), 2);
}

TEST(levenberg_marquardt, reaches_the_minimum_of_a_quadratic_bowl_and_of_the_rosenbrock_function)
{
    levenberg_marquardt optimiser;
    const std::array<double, 2> centre{0.75, -2.5};
    Eigen::Vector2d p(10.0, 7.0);
    const double value = optimiser.minimize(bowl, p, centre);
    EXPECT_NEAR(p(0), 0.75, 1e-7);
    EXPECT_NEAR(p(1), -2.5, 1e-7);
    EXPECT_NEAR(value, 5.0, 1e-12);
    EXPECT_LE(optimiser.iterations, 100);

    p = {-1.2, 1.0};
    optimiser.minimize(rosenbrock, p, {});
    EXPECT_NEAR(p(0), 1.0, 1e-4);
    EXPECT_NEAR(p(1), 1.0, 1e-4);
    EXPECT_LE(optimiser.iterations, 100);
    EXPECT_GT(optimiser.iterations, 1);
}

// A value that is not finite is never taken for a better one: a function that is NaN on half of
// the plane and infinite on a strip keeps the optimiser on the finite side.
TEST(levenberg_marquardt, never_accepts_a_value_that_is_not_finite)
{
    const auto guarded = [](const Eigen::Vector2d& p, std::span<const double>) {
        if (p(0) > 2)
            return std::numeric_limits<double>::quiet_NaN();
        if (p(1) < -1)
            return std::numeric_limits<double>::infinity();
        return (p(0) - 3) * (p(0) - 3) + (p(1) + 2) * (p(1) + 2);
    };
    levenberg_marquardt optimiser;
    Eigen::Vector2d p(0.0, 0.0);
    const double value = optimiser.minimize(guarded, p, {});
    EXPECT_TRUE(std::isfinite(value));
    EXPECT_LE(p(0), 2.0);
    EXPECT_GE(p(1), -1.0);
    EXPECT_LT(value, guarded(Eigen::Vector2d(0.0, 0.0), {}));

    // A start without a finite value stays where it is.
    p = {5.0, 0.0};
    EXPECT_FALSE(std::isfinite(optimiser.minimize(guarded, p, {})));
    EXPECT_EQ(p, Eigen::Vector2d(5.0, 0.0));
}

// Bounded parameters: the optimiser works on the real line while the quantity stays inside.
TEST(levenberg_marquardt, finds_a_minimum_inside_bounds_through_the_mapping)
{
    const std::array<double, 4> bounds{0.001, 3.6, 0.0, 0.5};
    const auto deviation = [](const Eigen::Vector2d& p, std::span<const double> c) {
        const double n = inf_to_finite(p(0), c[0], c[1]);
        const double k = inf_to_finite(p(1), c[2], c[3]);
        return std::pow(n * n - k * k - 3.96, 2) + std::pow(2 * n * k - 0.8, 2);
    };
    levenberg_marquardt optimiser;
    optimiser.difference_step = 1e-3;
    Eigen::Vector2d p(finite_to_inf(1.8, bounds[0], bounds[1]), finite_to_inf(0.25, bounds[2], bounds[3]));
    optimiser.minimize(deviation, p, bounds);
    EXPECT_NEAR(inf_to_finite(p(0), bounds[0], bounds[1]), 2.0, 1e-6);
    EXPECT_NEAR(inf_to_finite(p(1), bounds[2], bounds[3]), 0.2, 1e-6);
}

}  // namespace levenberg_marquardt_test
