/*
 * Checks small text helpers that read numbers from a line, cut it at tabs, strip comments, shorten
 * numbers and take file names apart. The line readers return a count and overwrite the container
 * passed to them, so the tests pass one container repeatedly to show that no old content survives.
 * Reports about unreadable items are read back from the scripted dialogs.
 */
#include "foundation/basics_extension.h"

#include "test_support/scripted_user_dialogs.h"

#include <gtest/gtest.h>

TEST(BasicsExtension, EvaluateLineReadsNumbersAndSkipsComments)
{
    line_values values;
    // The 7.0 makes leftovers visible: slots behind the three numbers must come back as 0.0. The
    // comma in "2,5" is a decimal sign, not a separator.
    values.fill(7.0);
    EXPECT_EQ(evaluate_line("1.5 2,5\t3 # comment 4", values), 3);
    EXPECT_EQ(values[0], 1.5);
    EXPECT_EQ(values[1], 2.5);
    EXPECT_EQ(values[2], 3.0);
    EXPECT_EQ(values[3], 0.0);
    EXPECT_EQ(values[500], 0.0);

    EXPECT_EQ(evaluate_line("# only a comment", values), 0);
    EXPECT_EQ(evaluate_line("", values), 0);
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());
}

TEST(BasicsExtension, EvaluateLineReportsEachUnreadableItem)
{
    line_values values;
    // The unreadable x takes no slot, so 2 lands in values[1].
    EXPECT_EQ(evaluate_line("1 x 2", values), 2);
    EXPECT_EQ(values[0], 1.0);
    EXPECT_EQ(values[1], 2.0);
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{QString("Not able to read line!\n\rx")});
}

TEST(BasicsExtension, SplitLineAtTabs)
{
    QStringList list{"old"};
    EXPECT_EQ(split_line("a b\tc", list), 2);
    // The list ends with an extra empty entry that the count leaves out.
    EXPECT_EQ(list, (QStringList{"a b", "c", ""}));

    // Leading blanks and empty items vanish, but the blank behind a stays.
    EXPECT_EQ(split_line("  a \t\t  b\t", list), 2);
    EXPECT_EQ(list, (QStringList{"a ", "b", ""}));

    EXPECT_EQ(split_line("", list), 0);
    EXPECT_EQ(list, QStringList{""});
}

TEST(BasicsExtension, RemoveComment)
{
    QString line = "abc # def";
    EXPECT_TRUE(remove_comment(line));
    EXPECT_EQ(line, "abc ");
    line = "#x";
    EXPECT_FALSE(remove_comment(line));
    EXPECT_EQ(line, "");
    line = "no comment";
    EXPECT_TRUE(remove_comment(line));
    EXPECT_EQ(line, "no comment");
}

TEST(BasicsExtension, ReduceValidDigits)
{
    EXPECT_DOUBLE_EQ(reduce_valid_digits(4, 3.14159), 3.14);
    // The limit counts characters, sign and point included: "-2." is read as -2, and a lone "-"
    // throws.
    EXPECT_DOUBLE_EQ(reduce_valid_digits(3, -2.75), -2.0);
    EXPECT_DOUBLE_EQ(reduce_valid_digits(3, 1.5e20), 1.5);  // the exponent is cut with the rest
    EXPECT_THROW(reduce_valid_digits(1, -2.5), conversion_error);
}

TEST(BasicsExtension, FileNameParts)
{
    EXPECT_EQ(get_extension("spectrum.std"), ".std");
    EXPECT_EQ(get_extension("spectrum"), "");
    EXPECT_EQ(remove_extension("a.b.c"), "a.b");
    // The last dot counts even inside a folder name.
    EXPECT_EQ(remove_extension("C:\\data.old\\file"), "C:\\data");
    EXPECT_EQ(extract_drive("D:\\x\\y.txt"), QChar('D'));
    EXPECT_EQ(extract_drive("\\x\\y.txt"), QChar('-'));
    EXPECT_EQ(extract_drive(""), QChar(0));
    EXPECT_EQ(extract_directory("D:\\x\\y"), "x\\y");
    EXPECT_EQ(extract_directory("x\\y"), "x\\y");
    EXPECT_EQ(extract_filename("D:\\x\\y.txt"), "y.txt");
    EXPECT_EQ(extract_filename("/home/u/y.txt"), "y.txt");
    EXPECT_EQ(convert_to_complete_filename('D', "x", "y.txt"), "D:\\x\\y.txt");
    EXPECT_EQ(convert_to_complete_filename('-', "", "y.txt"), "y.txt");
    EXPECT_EQ(convert_to_complete_filename('-', "x\\", "y.txt"), "x\\y.txt");
    EXPECT_TRUE(legal_filename("a.txt"));
    EXPECT_FALSE(legal_filename("a\\b.txt"));
}
