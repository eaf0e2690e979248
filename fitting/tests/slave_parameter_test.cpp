// Slave parameters of master models: the lookup table, formulas in the master values and the
// stream gates of formula and table.

#include "fitting/slave_parameter.h"

#include "foundation/object_generation.h"
#include "objects/tests/field_test_support.h"
#include "test_support/scripted_user_dialogs.h"

#include <gtest/gtest.h>

namespace slave_parameter_test {

using field_test_support::generation_guard;
using field_test_support::load;
using field_test_support::stored;

TEST(SlaveParameter, LookupTableInterpolatesAndHoldsItsEnds)
{
    scripted_dialogs().clear();
    slave_parameter s;
    EXPECT_EQ(s.lut(1), 0.0f);
    ASSERT_TRUE(s.take_table({3, 2, 1}, {40, 20, 10}));
    EXPECT_EQ(s.lut_x, (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(s.lut_y, (std::vector<float>{10, 20, 40}));
    const std::pair<float, float> cases[] = {{2.5f, 30}, {0, 10}, {5, 40}, {2, 20}, {1, 10}, {3, 40}, {1.5f, 15}};
    for (const auto& [x, y] : cases)
        EXPECT_FLOAT_EQ(s.lut(x), y) << x;

    // One point warns and keeps the table.
    EXPECT_FALSE(s.take_table({7}, {70}));
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{"Warning: not enough data points to create lookup table!"});
    EXPECT_EQ(s.lut_n, 3);

    // Repeated x values step there instead of dividing by a zero width.
    ASSERT_TRUE(s.take_table({1, 2, 2, 3}, {0, 10, 20, 30}));
    EXPECT_FLOAT_EQ(s.lut(1.5f), 5.0f);
    EXPECT_FLOAT_EQ(s.lut(2.0f), 20.0f);
    EXPECT_FLOAT_EQ(s.lut(2.5f), 25.0f);

    // y values alone only for as many points as the table has.
    scripted_dialogs().clear();
    EXPECT_FALSE(s.take_y_only({1, 2}, true));
    EXPECT_FALSE(s.take_y_only({1, 2}, false));
    EXPECT_EQ(scripted_dialogs().messages(),
              (QStringList{"Warning: Incorrect number of data points in workbook.\n\r4 required, but 2 found.\n\r"
                           "Lookup table has not been changed!",
                           "Warning: Incorrect number of data points. Lookup table has not been changed!"}));
    EXPECT_TRUE(s.take_y_only({1, 2, 3, 4}, false));
    EXPECT_EQ(s.lut_y, (std::vector<float>{1, 2, 3, 4}));
}

TEST(SlaveParameter, FormulasInTheMasterValuesFallBackToTheTable)
{
    slave_parameter s;
    EXPECT_FALSE(s.accept_value(1, QStringLiteral("5")));
    EXPECT_TRUE(s.accept_value(3, QStringLiteral("c1*2")));
    EXPECT_EQ(s.the_function, QStringLiteral("C1*2"));
    const float d[6] = {1.5f, 0, 0, 0, 0, 0};
    EXPECT_FLOAT_EQ(s.slave_value(d), 3.0f);
    EXPECT_FALSE(s.function_changed);

    // A formula that does not parse: the table, and without one 0.
    s.accept_value(3, QStringLiteral("C1*("));
    EXPECT_EQ(s.slave_value(d), 0.0f);
    EXPECT_EQ(s.func, nullptr);
    s.accept_value(3, QString());
    s.take_table({0, 1}, {0, 10});
    const float quarter[6] = {0.25f, 0, 0, 0, 0, 0};
    EXPECT_FLOAT_EQ(s.slave_value(quarter), 2.5f);
}

TEST(SlaveParameter, StreamGatesOfFormulaAndTable)
{
    const generation_guard guard;
    slave_parameter s;
    s.the_function = QStringLiteral("C2+1");
    s.take_table({0, 1, 2}, {5, 6, 8});
    s.best_value = 3;

    for (const float generation : {current_program_object_version, 2.0f, 1.5f}) {
        SCOPED_TRACE(generation);
        const QByteArray bytes = stored(s, generation);
        slave_parameter copy;
        copy.function_changed = false;
        copy.take_table({9, 10}, {1, 1});
        EXPECT_EQ(load(copy, bytes, generation), 0);
        EXPECT_EQ(copy.the_function, QStringLiteral("C2+1"));
        EXPECT_TRUE(copy.function_changed);
        EXPECT_EQ(copy.best_value, 3.0f);
        if (generation >= 2.59f) {
            EXPECT_EQ(copy.lut_x, s.lut_x);
            EXPECT_EQ(copy.lut_y, s.lut_y);
        } else {
            EXPECT_EQ(copy.lut_n, 0);
            EXPECT_EQ(copy.lut(1), 0.0f);
        }
    }

    // A table count the stream cannot hold is refused.
    QByteArray bytes = stored(s, current_program_object_version);
    bytes.chop(20);
    slave_parameter damaged;
    EXPECT_THROW(load(damaged, bytes, current_program_object_version), stream_read_error);
}

}  // namespace slave_parameter_test
