/*
 * Pins down the arithmetic and the lookups behind the pane statistics, without files or an intake.
 * a_parameter collects sums in its average and deviation fields and turns them into results in a
 * finishing call, so the same fields mean different things before and after it. statistics_test
 * holds specifications with their limits and is asked by name, where the first match decides.
 */
#include "coating_line/a_parameter.h"
#include "coating_line/coating_line_globals.h"
#include "coating_line/statistics_test.h"

#include <gtest/gtest.h>

namespace {

TEST(a_parameter, statistics_of_a_pane)
{
    a_parameter p;
    for (float v : {1.0f, 3.0f, 2.0f})
        p.add_statistics_value(v);
    EXPECT_EQ(p.statistics_minimum, 1.0f);
    EXPECT_EQ(p.statistics_maximum, 3.0f);
    EXPECT_EQ(p.statistics_average, 6.0f) << "the sum while collecting";
    EXPECT_EQ(p.statistics_stddev, 14.0f) << "the sum of squares while collecting";
    // The average is 6 / 3 = 2, and the deviation is the root of (14 - 6 * 6 / 3) / (3 - 1) = 1,
    // so it divides by n - 1.
    ASSERT_TRUE(p.finalize_statistics());
    EXPECT_EQ(p.statistics_average, 2.0f);
    EXPECT_EQ(p.statistics_stddev, 1.0f);
    // The count stays at 3, so the second call takes the average 2 for a sum and gives 2 / 3.
    // Finish once, then reset before collecting again.
    EXPECT_TRUE(p.finalize_statistics()) << "a second call divides again";
    EXPECT_FLOAT_EQ(p.statistics_average, 2.0f / 3.0f);

    // Equal values whose rounded sums give a slightly negative variance: no NaN.
    p.reset_statistics();
    for (int i = 0; i < 3; ++i)
        p.add_statistics_value(0.1f);
    // The root of a negative variance would be NaN. The bound below is loose because rounding may
    // also leave a small positive rest.
    ASSERT_TRUE(p.finalize_statistics());
    EXPECT_FALSE(std::isnan(p.statistics_stddev));
    EXPECT_LT(p.statistics_stddev, 1e-3f);

    p.reset_statistics();
    p.add_statistics_value(-4.0f);
    // With one value n - 1 is 0, so the call returns false and leaves the fields as collected: 16
    // is still the square of -4.
    EXPECT_FALSE(p.finalize_statistics());
    EXPECT_EQ(p.statistics_minimum, -4.0f);
    EXPECT_EQ(p.statistics_maximum, -4.0f);
    EXPECT_EQ(p.statistics_average, -4.0f);
    EXPECT_EQ(p.statistics_stddev, 16.0f);
}

TEST(a_parameter, targets_copies_and_decimals)
{
    // target_value() depends on the global use_temporary_target_values, so a setting left from
    // elsewhere would change the results.
    reset_coating_line_globals();
    a_parameter p;
    EXPECT_EQ(p.target_value(), 1.0f);
    EXPECT_EQ(p.decimals, 8);
    p.name = QStringLiteral("Rs");
    // The numbers all differ, so a copy into the wrong field shows.
    p.permanent_target_value = 10.0f;
    p.temporary_target_value = 11.0f;
    p.optical_value = 3.0f;
    p.production_value = 4.0f;
    p.tolerated_max = 12.0f;
    p.tolerated_min = 8.0f;
    p.statistics_minimum = 5.0f;
    p.statistics_maximum = 6.0f;
    p.statistics_average = 7.0f;
    p.statistics_stddev = 9.0f;
    p.statistics_no_values = 13;
    p.decimals = 2;
    p.value_assigned = true;
    p.value_measured = true;
    p.temporary_target_set1_vn = QStringLiteral("VN1");
    p.temporary_target_set2_vn = QStringLiteral("VN2");
    p.temporary_target_set3_vn = QStringLiteral("VN3");
    EXPECT_EQ(p.target_value(), 10.0f);
    use_temporary_target_values = true;
    EXPECT_EQ(p.target_value(), 11.0f);

    a_parameter copy;
    p.copy_to(copy);
    EXPECT_EQ(copy.name, p.name);
    // A number field added to a_parameter is checked for copying only when it is listed here too.
    const float a_parameter::*numbers[] = {&a_parameter::permanent_target_value, &a_parameter::temporary_target_value,
                                           &a_parameter::optical_value,          &a_parameter::production_value,
                                           &a_parameter::tolerated_max,          &a_parameter::tolerated_min,
                                           &a_parameter::statistics_minimum,     &a_parameter::statistics_maximum,
                                           &a_parameter::statistics_average,     &a_parameter::statistics_stddev};
    for (auto field : numbers)
        EXPECT_EQ(copy.*field, p.*field);
    EXPECT_EQ(copy.statistics_no_values, 13);
    EXPECT_EQ(copy.decimals, 2);
    EXPECT_TRUE(copy.value_assigned && copy.value_measured);
    EXPECT_EQ(copy.temporary_target_set1_vn + copy.temporary_target_set2_vn + copy.temporary_target_set3_vn,
              QStringLiteral("VN1VN2VN3"));

    // The key RS serves the parameter Rs, so letter case does not matter here, unlike in
    // statistics_test::target_index().
    decimals_lookup.add_vocabulary(QStringLiteral("RS"), QStringLiteral("3"));
    p.update_decimals();
    EXPECT_EQ(p.decimals, 3);
    reset_coating_line_globals();
}

TEST(statistics_test, specifications_by_name)
{
    statistics_target fresh;
    EXPECT_EQ(fresh.target_name, QStringLiteral("---"));
    EXPECT_EQ(fresh.vn, QStringLiteral("not specified"));

    statistics_test specs;
    specs.set_new_length(3);
    ASSERT_EQ(specs.no_target_checks, 3);
    specs.target_checks[0].target_name = QStringLiteral("avg_rs");
    specs.target_checks[0].tolerated_min = 0.5f;
    specs.target_checks[0].tolerated_max = 1.5f;
    specs.target_checks[0].decimals = 2;
    // Same name as the first target, but with wide limits, critical and with 5 decimals, so the
    // answers below show which of the two was taken.
    specs.target_checks[1].target_name = QStringLiteral("avg_rs");
    specs.target_checks[1].tolerated_min = -100.0f;
    specs.target_checks[1].tolerated_max = 100.0f;
    specs.target_checks[1].parameter_critical_for_rejection = true;
    specs.target_checks[1].decimals = 5;

    EXPECT_FALSE(specs.good(QStringLiteral("avg_rs"), 0.5f)) << "limits are excluded";
    EXPECT_FALSE(specs.good(QStringLiteral("avg_rs"), 1.5f));
    EXPECT_TRUE(specs.good(QStringLiteral("avg_rs"), 1.0f));
    EXPECT_FALSE(specs.good(QStringLiteral("avg_rs"), 50.0f)) << "only the first of a name counts";
    EXPECT_FALSE(specs.critical_parameter(QStringLiteral("avg_rs")));
    EXPECT_EQ(specs.get_decimals(QStringLiteral("avg_rs")), 2);
    EXPECT_EQ(specs.target_index(QStringLiteral("avg_rs")), 0);
    EXPECT_EQ(specs.target_index(QStringLiteral("AVG_RS")), -1) << "letter case counts";
    // An unknown name gets an answer rather than an error: not good, and 8 decimals, as a fresh
    // a_parameter has.
    EXPECT_FALSE(specs.good(QStringLiteral("unknown"), 1.0f));
    EXPECT_EQ(specs.get_decimals(QStringLiteral("unknown")), 8);
    // The third target was never named and is found under its default name, so a search for that
    // text can succeed.
    EXPECT_EQ(specs.target_index(QStringLiteral("---")), 2);

    specs.set_new_length(1);
    EXPECT_EQ(specs.no_target_checks, 1);
    EXPECT_EQ(specs.target_checks[0].target_name, QStringLiteral("---")) << "fresh targets after a new length";
}

}  // namespace
