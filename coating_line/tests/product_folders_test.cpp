#include "coating_line/product_folders.h"
#include "coating_line/tests/product_folders_fixture.h"

#include "foundation/folders.h"

#include <QDir>

#include <cmath>

namespace {

TEST(position_ranges, membership)
{
    struct range_case {
        const char* range;
        float x;
        bool inside;
    };
    const range_case cases[] = {
        {"100...200", 100.0f, true},   {"100...200", 150.0f, true},  {"100...200", 200.0f, true},
        {"100...200", 99.9f, false},   {"100...200", 200.1f, false}, {" 100 ... 200 ", 150.0f, true},
        {"150", 140.5f, true},         {"150", 159.9f, true},        {"150", 140.0f, false},
        {"150", 160.0f, false},        {"abc", 0.0f, false},         {"", 0.0f, false},
        {"100...", 150.0f, false},     {"...200", 150.0f, false},    {"-5.5...5", -5.5f, true},
    };
    for (const range_case& c : cases)
        EXPECT_EQ(position_in_position_range(QString::fromLatin1(c.range), c.x), c.inside)
            << c.range << " with " << c.x;
}

TEST(position_ranges, integer_positions_and_their_text)
{
    struct parse_case {
        const char* text;
        bool ok;
        int32_t min;
        int32_t max;
    };
    const parse_case cases[] = {
        {"100 ... 200", true, 100, 200},    {"150", true, 150, -100000},      {"   150", true, 150, -100000},
        {"150 ", false, -100000, -100000},  {"100...", false, 100, -100000},  {"x...200", false, -100000, -100000},
        {"", false, -100000, -100000},      {"1.5", false, -100000, -100000},
    };
    for (const parse_case& c : cases) {
        int32_t min = 7;
        int32_t max = 7;
        EXPECT_EQ(positions_from_position_string(QString::fromLatin1(c.text), min, max), c.ok) << c.text;
        EXPECT_EQ(min, c.min) << c.text;
        EXPECT_EQ(max, c.max) << c.text;
    }
    EXPECT_EQ(position_info_string_from_positions(150, -100000), QStringLiteral("       150"));
    EXPECT_EQ(position_info_string_from_positions(100, 200), QStringLiteral("100 ... 200"));
}

TEST(product_helpers, colour_ramp)
{
    EXPECT_EQ(color_fading(1), rgb_color(255, 255, 255));
    EXPECT_EQ(color_fading(2), rgb_color(0, 128, 0));
    EXPECT_EQ(color_fading(3), rgb_color(0, 0, 0));
    EXPECT_EQ(color_fading(4), rgb_color(255, 255, 63));
    EXPECT_EQ(color_fading(255), rgb_color(255, 255, 1));
    EXPECT_EQ(color_fading(0), rgb_color(255, 255, 255));
    EXPECT_EQ(color_fading(-3), rgb_color(255, 255, 255));
}

TEST(product_helpers, decimals_table)
{
    reset_coating_line_globals();
    decimals_lookup.add_vocabulary(QStringLiteral("Thickness"), QStringLiteral("two"));
    decimals_lookup.add_vocabulary(QStringLiteral("thickness"), QStringLiteral("3"));
    decimals_lookup.add_vocabulary(QStringLiteral("Rs"), QStringLiteral("4"));
    EXPECT_EQ(get_decimals_from_parameter_name(QStringLiteral("RS")), 4);
    EXPECT_EQ(get_decimals_from_parameter_name(QStringLiteral("THICKNESS")), 8)
        << "the first entry decides, even when its value is no integer";
    EXPECT_EQ(get_decimals_from_parameter_name(QStringLiteral("unknown")), 8);
    reset_coating_line_globals();
}

class base_folder_test : public product_folders_test {};

TEST_F(base_folder_test, paths_below_the_base_folder_find_names_in_other_case)
{
    folders.write_in_product(QStringLiteral("Measurements/VN1/Analyzed/last.TXT"), {QStringLiteral("x")});
    EXPECT_EQ(results_file(), folders.product_folder() + QStringLiteral("results.brs"));
    EXPECT_EQ(product_file(QStringLiteral("measurements\\VN1\\analyzed\\last.txt")),
              folders.product_folder() + QStringLiteral("Measurements/VN1/Analyzed/last.TXT"));
    EXPECT_EQ(product_file(QStringLiteral("measurements/VN2/new/a.txt")),
              folders.product_folder() + QStringLiteral("Measurements/VN2/new/a.txt"))
        << "missing parts keep their spelling";

    tovra_path = folders.base();
    tovra_path.replace(u'/', u'\\');
    EXPECT_EQ(results_file(), folders.product_folder() + QStringLiteral("results.brs")) << "\"\\\" in the base folder";
}

TEST_F(base_folder_test, base_folder_settings_files)
{
    const QString program_folder = folders.base() + QStringLiteral("program/");
    QDir().mkpath(program_folder);

    get_tovra_path(program_folder + QStringLiteral("tovra"));
    EXPECT_EQ(tovra_path, program_folder) << "no settings file: the program folder";

    folders.write(QStringLiteral("program/tovra_path.ini"), {QString()});
    get_tovra_path(program_folder + QStringLiteral("tovra"));
    EXPECT_EQ(tovra_path, program_folder) << "an empty line is ignored";

    folders.write(QStringLiteral("program/tovra_path.ini"), {QStringLiteral("D:\\data"), QStringLiteral("other")});
    get_tovra_path(program_folder + QStringLiteral("tovra"));
    EXPECT_EQ(tovra_path, QStringLiteral("D:\\data\\")) << "the line gets its closing separator";

    folders.write(QStringLiteral("program/tovra_path_demo_production.ini"), {QStringLiteral("/srv/demo/")});
    get_tovra_path(program_folder + QStringLiteral("tovra_demo_production"));
    EXPECT_EQ(tovra_path, QStringLiteral("/srv/demo/"));
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Demo production tovra path: /srv/demo/")});

    QFile::remove(program_folder + QStringLiteral("tovra_path_demo_production.ini"));
    get_tovra_path(program_folder + QStringLiteral("tovra_demo_production"));
    EXPECT_EQ(tovra_path, program_folder) << "the demo program never reads tovra_path.ini";
}

}  // namespace
