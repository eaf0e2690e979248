/*
 * Checks how the values and comments an operator types in become text files for the result intake.
 * The plain tests call the functions that build a file's name, its lines and the refusal message.
 * The fixture tests write entries into the product's measurements/new_results folder, then read
 * back the names and contents found there and the messages shown.
 */
#include "coating_line/operator_entries.h"
#include "coating_line/tests/product_folders_fixture.h"

#include <QDir>

namespace {

class operator_entries_test : public product_folders_test {
protected:
    QString folder() const { return folders.product_folder() + "measurements/new_results/"; }
    QStringList entries() const { return QDir(folder()).entryList(QDir::Files, QDir::Name); }
    void SetUp() override
    {
        product_folders_test::SetUp();
        // The base class makes only the product folder, and write_operator_entry() does not create
        // a missing one, as the last test shows.
        QDir().mkpath(folder());
    }
};

TEST(operator_entries, manual_value_names_carry_the_positions_given_from_x_on)
{
    struct name_case {
        QString x, y, z, name;
    };
    // The name takes positions from x on and stops at the first empty one: with x 10, y empty and
    // z 30 only 10 appears, and with x empty neither 20 nor 30 does.
    const name_case cases[] = {
        {"10", "", "30", "manual___VN1___17______10.txt"},
        {"10", "20", "30", "manual___VN1___17______10___20___30.txt"},
        {"", "20", "30", "manual___VN1___17___.txt"},
        {"10", "20", "", "manual___VN1___17______10___20.txt"},
    };
    for (const name_case& c : cases) {
        manual_value_entries entries{"t", "VN1", "Rs", "1.5", c.x, c.y, c.z, "17"};
        EXPECT_EQ(manual_value_file_name(entries), c.name);
    }
    const manual_value_entries entries{"01.02.2026  10:00:00", "VN1", "Rs", "1.5", "10", "", "30", "17"};
    // Unlike the name, the lines keep all three positions, so the empty y stays as an empty line
    // and z keeps its place.
    EXPECT_EQ(manual_value_file_lines(entries),
              QStringList({"Rs", "1.5", "---", "0.0", "Excellent", "01.02.2026  10:00:00", "VN1", "17", "10", "", "30"}));
    EXPECT_EQ(comment_file_lines("cleaned the rolls", "time"),
              QStringList({"", "", "---", "0.0", "Excellent", "time", "COM", "cleaned the rolls", "-100000", "-100000",
                           "-100000"}));
}

TEST(operator_entries, the_value_must_be_a_decimal_number_and_each_given_position_an_integer)
{
    struct check_case {
        QString value, x, y, z, message;
    };
    // The value is checked first, then x, y and z, and only the first failure is reported: 1,5
    // with x 1.5 names the value, and x 1.5 with a bad y names only x. Empty positions pass, an
    // empty value does not.
    const check_case cases[] = {
        {"1.5", "10", "", "-30", ""},
        {"1,5", "1.5", "", "", "Error: \n\r1,5 is not a floating point number."},
        {"", "", "", "", "Error: \n\r is not a floating point number."},
        {"2", "1.5", "x", "", "Error: \n\r1.5 is not an integer number."},
        {"2", "", "", "z", "Error: \n\rz is not an integer number."},
    };
    for (const check_case& c : cases)
        EXPECT_EQ(manual_value_refusal({"01.01.2020 06:00:00", "VN1", "Rs", c.value, c.x, c.y, c.z, "1"}), c.message)
            << c.value.toStdString();
    // What the intake would reject is refused here, with a message.
    EXPECT_EQ(manual_value_refusal({"01.01.2020 06:00:00", "VN1", "Rs", "2", "", "", "", " "}),
              "Error: \n\rThe pane ID is empty; a value is filed only with it.");
    EXPECT_EQ(manual_value_refusal({"", "VN1", "Rs", "2", "", "", "", "1"}),
              "Error: \n\rThe time is empty; a value is filed only with it.");
    EXPECT_EQ(manual_value_refusal({"01.01.2020 06:00:00", "", "Rs", "2", "", "", "", "1"}),
              "Error: \n\rThe measuring head is empty; a value is filed only with it.");
}

TEST_F(operator_entries_test, an_entry_never_replaces_one_not_taken_in_yet)
{
    const QString first = write_operator_entry(folder(), "0.txt", {"a"});
    const QString second = write_operator_entry(folder(), "0.txt", {"b"});
    const QString third = write_operator_entry(folder(), "manual___VN1___1___.txt", {"c"});
    const QString fourth = write_operator_entry(folder(), "manual___VN1___1___.txt", {"d"});
    // A taken name gets _1 before its extension, so both entries stay side by side until they are
    // taken in.
    EXPECT_EQ(entries(), QStringList({"0.txt", "0_1.txt", "manual___VN1___1___.txt", "manual___VN1___1____1.txt"}));
    EXPECT_EQ(temporary_base_folder::read_lines(first), QStringList{"a"});
    EXPECT_EQ(temporary_base_folder::read_lines(second), QStringList{"b"});
    EXPECT_EQ(temporary_base_folder::read_lines(fourth), QStringList{"d"});
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(operator_entries_test, a_missing_folder_or_a_name_with_a_separator_writes_nothing)
{
    EXPECT_TRUE(write_operator_entry(folder() + "missing/", "0.txt", {"a"}).isEmpty());
    EXPECT_TRUE(write_operator_entry(folder(), "manual___../../x___1___.txt", {"a"}).isEmpty());
    // Each refused write returns an empty path and leaves one message; the size is asserted first
    // because messages()[1] is read next.
    ASSERT_EQ(messages().size(), 2);
    EXPECT_EQ(messages()[1], "Error: manual___../../x___1___.txt is not a valid file name.");
    EXPECT_TRUE(entries().isEmpty());
    EXPECT_TRUE(QDir(folders.product_folder()).entryList(QDir::Files).isEmpty());
}

}  // namespace
