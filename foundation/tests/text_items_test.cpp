#include "foundation/number_text.h"
#include "foundation/text_items.h"

#include <gtest/gtest.h>

#include <functional>

namespace text_items_test {

struct split_case {
    const char* text;
    int n;
    const char* expected;
};

void expect_items(const std::function<QString(const QString&, int32_t)>& split, std::initializer_list<split_case> cases)
{
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.text << "\" item " << c.n);
        EXPECT_EQ(split(QString::fromLatin1(c.text), c.n), QString::fromLatin1(c.expected));
    }
}

TEST(TextItemsSplitters, SeparatedItemsCountEmptyItems)
{
    expect_items(item_from_string_comma, {
        {"a , b", 2, "b"},
        {"a,b", 3, ""},
        {"a,b", 0, "a"},
        {"a,b", -4, "a"},
        {"a,,b", 3, "b"},
        {"a,,b", 2, ""},
        {",a", 1, ""},
        {"a,b,", 3, ""},
        {"a,b,", 4, ""},
        {"a,b c ,d", 2, "b c"},
        {" \tx\r\n", 1, "x"},
        {"", 1, ""},
    });
    expect_items(item_from_string_semicolon, {{"1;2;3", 3, "3"}, {"1;2;3", 4, ""}, {"1,2;3", 1, "1,2"}});
    expect_items(item_from_string_slash, {{"a/b/c", 2, "b"}, {"a//c", 3, "c"}});
    expect_items(item_from_string_tab, {
        {"a\tb c\td", 2, "b c"},
        {"a\t\tc", 2, ""},
        {"a\t\tc", 3, "c"},
        {" a \t b ", 2, "b"},
        {"a b", 2, ""},
    });
}

TEST(TextItemsSplitters, UserSeparatorOfAnyLength)
{
    const auto by = [](const char* separator) {
        return [separator](const QString& text, int32_t n) {
            return item_from_string_user_separator(text, QString::fromLatin1(separator), n);
        };
    };
    expect_items(by("::"), {{"a::b::c", 2, "b"}, {"a::b::c", 3, "c"}, {"a:b::c", 1, "a:b"}, {"a::::c", 2, ""}});
    expect_items(by("|"), {{"x|y", 2, "y"}, {"x|y", 5, ""}});
    expect_items(by(""), {{" x,y ", 1, "x,y"}, {"x,y", 2, ""}});
}

TEST(TextItemsSplitters, BlankSeparatedItemsJoinRunsOfBlanks)
{
    expect_items(item_from_string_blank, {
        {"  x   y  z", 2, "y"},
        {"  x   y  z", 3, "z"},
        {"  x   y  z", 4, ""},
        {"  x   y  z", 0, "x"},
        {"a\tb c", 1, "a\tb"},
        {"a \t b", 2, "b"},
        {"   ", 1, ""},
        {"", 2, ""},
    });
    expect_items(item_from_string, {
        {"x\ty", 2, "y"},
        {"a b\tc", 2, "b"},
        {"a b\tc", 3, "c"},
        {"a\tb c", 1, "a\tb"},
        {"a\tb c", 2, "c"},
        {"a\t\t\tb", 2, "b"},
        {" \tx \t y\t", 2, "y"},
        {"  x   y  z", 3, "z"},
        {"x\ty", 3, ""},
    });
}

TEST(TextItemsSplitters, RemainingTextAfterTheNthComma)
{
    EXPECT_EQ(remaining_string_after_comma(QStringLiteral("a,b,c"), 1), QStringLiteral("b,c"));
    EXPECT_EQ(remaining_string_after_comma(QStringLiteral("a,b,c"), 2), QStringLiteral("c"));
    EXPECT_EQ(remaining_string_after_comma(QStringLiteral("a,b,c"), 3), QString());
    EXPECT_EQ(remaining_string_after_comma(QStringLiteral("a,b,c"), 0), QString());
    EXPECT_EQ(remaining_string_after_comma(QStringLiteral("a, b ,"), 1), QStringLiteral(" b ,"));
    EXPECT_EQ(remaining_string_after_comma(QStringLiteral("a, b ,"), 2), QString());
}

TEST(TextItemsSplitters, FunctionTexts)
{
    EXPECT_EQ(object_from_function_string(QStringLiteral("scale(spectrum(1))")), QStringLiteral("scale(spectrum"));
    EXPECT_EQ(object_from_function_string(QStringLiteral(" layer 1 (2)")), QStringLiteral("layer 1"));
    EXPECT_EQ(object_from_function_string(QStringLiteral("no brackets")), QString());
    EXPECT_EQ(argument_from_function_string(QStringLiteral("scale( 2.5 )")), QStringLiteral("2.5"));
    EXPECT_EQ(argument_from_function_string(QStringLiteral("scale(spectrum(1))")), QStringLiteral("1"));
    EXPECT_EQ(argument_from_function_string(QStringLiteral("f(a) + g(b")), QString());
    EXPECT_EQ(argument_from_function_string(QStringLiteral("f)x(")), QString());
    EXPECT_EQ(argument_from_function_string(QStringLiteral("f()")), QString());
    EXPECT_EQ(argument_from_function_string(QStringLiteral("plain")), QString());
}

TEST(TextItemsCounts, CharactersAreCounted)
{
    const QString text = QStringLiteral("a,b;c/d\te f,,g;\t/ ");
    EXPECT_EQ(number_of_commas(text), 3);
    EXPECT_EQ(number_of_semicolons(text), 2);
    EXPECT_EQ(number_of_slashes(text), 2);
    EXPECT_EQ(number_of_tabs(text), 2);
    EXPECT_EQ(number_of_blanks(text), 2);
    EXPECT_EQ(number_of_commas(QString()), 0);
}

TEST(TextItemsRewriting, SeparatorsBlanksAndLineEnds)
{
    EXPECT_EQ(replace_comma_by_point(QStringLiteral("1,5,6")), QStringLiteral("1.5.6"));
    EXPECT_EQ(replace_commas_by_periods(QStringLiteral(",a,")), QStringLiteral(".a."));
    EXPECT_EQ(remove_commas(QStringLiteral("1,000,000")), QStringLiteral("1000000"));
    EXPECT_EQ(remove_double_blanks(QStringLiteral("  a   b \t c ")), QStringLiteral(" a b \t c "));
    EXPECT_EQ(replace_blanks_by_underscores(QStringLiteral(" a b ")), QStringLiteral("_a_b_"));
    EXPECT_EQ(strip_carriage_returns(QStringLiteral("a\r\nb\n")), QStringLiteral("a\rb"));
    EXPECT_EQ(strip_line_feeds(QStringLiteral("a\r\nb\r")), QStringLiteral("a\nb"));
    EXPECT_EQ(strip_curly_brackets(QStringLiteral("{a{b}}c")), QStringLiteral("abc"));
    EXPECT_EQ(json_string_to_text(QStringLiteral("\"a\\\"b\"")), QStringLiteral("a\\\"b"));
    EXPECT_EQ(json_string_to_text(QStringLiteral("\"\"")), QString());
    EXPECT_EQ(json_string_to_text(QStringLiteral("x")), QString());
    EXPECT_EQ(json_string_to_text(QString()), QString());
}

TEST(TextItemsRewriting, YesNo)
{
    for (const char* text : {"Yes", "JA", "10", "maybe 1", "nyes", "Jawohl"})
        EXPECT_TRUE(yesno(QString::fromLatin1(text))) << text;
    for (const char* text : {"no", "nein", "true", "0", "", "y e s"})
        EXPECT_FALSE(yesno(QString::fromLatin1(text))) << text;
}

class TextItemsDecimalSeparator : public testing::Test {
protected:
    void SetUp() override { windows_decimalseparator = QLatin1Char(','); }
    void TearDown() override { windows_decimalseparator = saved_; }

private:
    QChar saved_ = windows_decimalseparator;
};

TEST_F(TextItemsDecimalSeparator, UsToLocalOnlyForNumbers)
{
    struct {
        const char* text;
        const char* expected;
    } const cases[] = {
        {"1.5", "1,5"},
        {" -2.5e3", " -2,5e3"},
        {"15", "15"},
        {"1.5 ", "1.5 "},
        {"a.b", "a.b"},
        {"1.2.3", "1.2.3"},
    };
    for (const auto& c : cases) {
        QString text = QString::fromLatin1(c.text);
        change_number_format_us_to_local(text);
        EXPECT_EQ(text, QString::fromLatin1(c.expected)) << c.text;
    }
}

TEST_F(TextItemsDecimalSeparator, LocalToUsOnlyWhenTheResultIsANumber)
{
    struct {
        const char* text;
        const char* expected;
    } const cases[] = {
        {"1,5", "1.5"},
        {"-0,25e-2", "-0.25e-2"},
        {"1,5,6", "1,5,6"},
        {"a,b", "a,b"},
        {"1.5", "1.5"},
        {"1,5 ", "1,5 "},
    };
    for (const auto& c : cases) {
        QString text = QString::fromLatin1(c.text);
        change_number_format_local_to_us(text);
        EXPECT_EQ(text, QString::fromLatin1(c.expected)) << c.text;
    }
}

}  // namespace text_items_test
