// The optimiser's heap allocations, counted by the replaced operator new of this executable alone.
#include "bench/allocation_counter.h"
#include "fitting/levenberg_marquardt.h"

#include <gtest/gtest.h>

#include <array>

namespace levenberg_marquardt_allocations_test {

double rosenbrock(const Eigen::Vector2d& p, std::span<const double>)
{
    return 100 * (p(1) - p(0) * p(0)) * (p(1) - p(0) * p(0)) + (1 - p(0)) * (1 - p(0));
}

// Once the objective is made, a whole minimisation of many iterations (and every rejected trial
// step in them) allocates nothing, with constants handed through or without.
TEST(levenberg_marquardt, allocates_nothing_per_iteration)
{
    levenberg_marquardt optimiser;
    const levenberg_marquardt::objective function = rosenbrock;
    const std::array<double, 3> shape{0.5, 10.0, 1.0};
    // A function object too large for std::function's own storage: its copy lives on the heap.
    const levenberg_marquardt::objective shifted = [shape](const Eigen::Vector2d& p, std::span<const double> c) {
        const double x = p(0) - c[0], y = p(1) - c[1];
        return shape[2] * (x - shape[0]) * (x - shape[0]) + shape[1] * (y - x * x) * (y - x * x);
    };
    const std::array<double, 2> centre{0.25, -0.75};
    // The count sees what the function objects' copies take.
    long before = heap_allocations();
    const levenberg_marquardt::objective copy = shifted;
    EXPECT_EQ(heap_allocations() - before, 1);

    Eigen::Vector2d p(-1.2, 1.0);
    before = heap_allocations();
    optimiser.minimize(function, p, {});
    EXPECT_EQ(heap_allocations() - before, 0);
    EXPECT_GT(optimiser.iterations, 10);
    EXPECT_NEAR(p(0), 1.0, 1e-4);

    p = {3.0, 3.0};
    before = heap_allocations();
    optimiser.minimize(copy, p, centre);
    EXPECT_EQ(heap_allocations() - before, 0);
    EXPECT_GT(optimiser.iterations, 2);
    EXPECT_NEAR(p(0), 0.75, 1e-4);
    EXPECT_NEAR(p(1), -0.5, 1e-4);
}

}  // namespace levenberg_marquardt_allocations_test
