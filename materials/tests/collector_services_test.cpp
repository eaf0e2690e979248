/*
 * Checks the collector made through the registered factory: it takes materials at parameter values
 * and interpolates their index linearly between neighbours, holding the end value outside the
 * covered range.
 */
#include "materials/collector_services.h"

#include "materials/dielectric_function.h"
#include "materials/tests/stand_in_collector.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace collector_services_test {

// A material with eps = n^2 everywhere.
std::unique_ptr<nv_dielectric_function> material_of_index(float n)
{
    auto material = std::make_unique<nv_dielectric_function>(QStringLiteral("m"));
    material->set_range(1000, 2000, 11, spec_unit_type::nanometer);
    std::fill(material->real_data.begin(), material->real_data.end(), n * n);
    std::fill(material->imag_data.begin(), material->imag_data.end(), 0.0f);
    return material;
}

TEST(CollectorServiceTest, RegisteredCollectorInterpolatesMaterialsInTheParameter)
{
    const stand_in_collector_registration registered;
    std::unique_ptr<collector_service> collector = make_collector();
    // The wavenumber of 1500 nm, the middle of the materials' range.
    const float nu = 1e7f / 1500.0f;
    // An empty collector gives 0.
    EXPECT_EQ(collector->get_interpolated_value(nu, 1), 0.0f);

    const auto high = material_of_index(3);
    const auto low = material_of_index(2);
    collector->add_external_nv_dielectric_function_n_only(*high, QStringLiteral("high"), 20);
    EXPECT_FLOAT_EQ(collector->get_interpolated_value(nu, -100), 3.0f);
    collector->add_external_nv_dielectric_function_n_only(*low, QStringLiteral("low"), 10);
    // The entries were added in falling order, 20 before 10, so they are sorted before a value
    // between them is asked for.
    collector->sort();
    EXPECT_FLOAT_EQ(collector->get_interpolated_value(nu, 5), 2.0f);
    EXPECT_FLOAT_EQ(collector->get_interpolated_value(nu, 15), 2.5f);
    EXPECT_FLOAT_EQ(collector->get_interpolated_value(nu, 20), 3.0f);
    collector->add_external_nv_dielectric_function_k_only(*low, QStringLiteral("k"), 30);
    // A k-only entry has n = 0: halfway from 3 at 20 to 0 at 30 gives 1.5.
    EXPECT_FLOAT_EQ(collector->get_interpolated_value(nu, 25), 1.5f);
    collector->clearlist();
    EXPECT_EQ(collector->get_interpolated_value(nu, 25), 0.0f);
}

}  // namespace collector_services_test
