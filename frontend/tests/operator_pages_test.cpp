/*
 * Checks operator pages from their settings files to the drawn picture. Settings lists that
 * alternate key and value fill an operator_page_data; latest_value finds the newest matching
 * results, and draw_number_layout turns them into texts on a recording canvas, where the tests
 * read them back. Window tests go the whole way: they put a line and results into a real window,
 * write page files to the product folder, call load_product_settings and then draw, click or open
 * dialogs. Modal dialogs are answered by scripts, so each answer must be queued before the command
 * that asks for it.
 */
#include "frontend/tests/frontend_fixture.h"

#include "coating_line/coating_line.h"
#include "coating_line/line_image.h"
#include "foundation/number_text.h"
#include "foundation/plot/page_transform.h"
#include "foundation/string_list_file.h"
#include "frontend/external_image.h"
#include "frontend/latest_value.h"
#include "frontend/operator_dialog.h"
#include "frontend/operator_number_layouts.h"
#include "frontend/operator_page_clicks.h"
#include "objects/exchange/poi_tovra_results.h"
#include "test_support/recording_drawing_target.h"
#include "views/report_w.h"

#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <cmath>

namespace {

// ---- Page settings files ----

class operator_page_file_test : public product_folders_test {};

// The list passed to read_settings alternates a key and its value, so these two entries hold
// nothing but the count. One item must still come out complete, and the keys it lacks must not
// raise a message.
TEST_F(operator_page_file_test, a_count_alone_gives_items_with_every_default)
{
    operator_page_data page;
    page.read_settings({"Number of numbers", "1"});
    ASSERT_EQ(page.operator_page_no_numbers, 1);
    EXPECT_EQ(page.operator_page_vn[0], "");
    EXPECT_EQ(page.operator_page_parameter[0], "");
    const text_info& info = page.operator_page_number_position[0];
    EXPECT_EQ(info.x, 50.0f);
    EXPECT_EQ(info.y, 50.0f);
    EXPECT_EQ(info.height, 10.0f);
    EXPECT_EQ(info.r + info.g + info.b, 0);
    EXPECT_EQ(info.digits, 0);
    EXPECT_EQ(page.operator_page_number_display_mode[0], 1);
    // The value -100000 in both limits is what an item holds when its file gives no position; the
    // drawing test further down stores results at this same position so that such items find them.
    EXPECT_EQ(page.operator_page_number_vn_position_min[0], -100000);
    EXPECT_EQ(page.operator_page_number_vn_position_max[0], -100000);
    EXPECT_EQ(page.operator_page_no_labels, 0);
    EXPECT_TRUE(messages().isEmpty());
}

// Each item in the list takes another path. Keys match whatever their case, a decimal comma is
// read as a point, and digits of -1 are replaced by the parameter's entry in the decimals table,
// here 3 for "Rs", or by 8 without an entry. Text that does not convert is reported by its key.
TEST_F(operator_page_file_test, keys_fall_back_and_convert_as_the_format_says)
{
    decimals_lookup.add_vocabulary("Rs", "3");
    operator_page_data page;
    // One pane id stands here before the read brings the count to 3, which shows that the list
    // grows from 1 to 3 entries without losing the first.
    page.operator_page_number_last_pane_id = {"P7"};
    page.read_settings({"NUMBER OF NUMBERS", "3",
                        "Number 1 parameter", "Rs", "Number 1 digits", "-1", "Number 1 position", "150",
                        "Number 2 parameter", "Haze", "Number 2 digits", "-1",
                        "Number 2 position minimum", "100", "Number 2 position maximum", "200", "Number 2 x", "12,5",
                        "Number 3 r", "abc",
                        "Number of labels", "-3",
                        "Number of spectra", "1", "Spectrum 1 width", "30",
                        "Number of history plots", "1", "History plot 1 scan position", "700"});
    ASSERT_EQ(page.operator_page_no_numbers, 3);
    EXPECT_EQ(page.operator_page_number_position[0].digits, 3) << "from the decimals table";
    EXPECT_EQ(page.operator_page_number_position[1].digits, 8) << "a parameter the table lacks";
    // A lone "position" key fills only the minimum, 150, and leaves the maximum at -100000, which
    // marks a single position. The second number gives both keys and becomes the range 100 to 200.
    EXPECT_EQ(page.operator_page_number_vn_position_min[0], 150);
    EXPECT_EQ(page.operator_page_number_vn_position_max[0], -100000);
    EXPECT_EQ(page.operator_page_number_vn_position_min[1], 100);
    EXPECT_EQ(page.operator_page_number_vn_position_max[1], 200);
    EXPECT_EQ(page.operator_page_number_position[1].x, 12.5f);
    EXPECT_EQ(page.operator_page_number_last_pane_id, (std::vector<QString>{"P7", "", ""})) << "survivors keep theirs";
    EXPECT_EQ(messages(), QStringList{"Error: Number 3 r not found in ini-file!"});
    EXPECT_EQ(page.operator_page_no_labels, 0) << "a negative count";
    EXPECT_TRUE(page.operator_page_label.empty());
    // Defaults differ by kind of item: without its key a spectrum's height is 0, while a history
    // plot's width is 20.
    EXPECT_EQ(page.operator_page_spectrum_position[0].height, 0.0f);
    EXPECT_EQ(page.operator_page_spectrum_position[0].width, 30.0f);
    EXPECT_EQ(page.operator_page_history_scan_position_min[0], 700);
    EXPECT_EQ(page.operator_page_history_y_factor[0], 1);
    EXPECT_EQ(page.operator_page_history_position[0].width, 20.0f);
}

// The count is cut from 5000 to 1000 before the items are read. "Label 1" is the beginning of
// "Label 10", "Label 100" and "Label 1000", so a search by prefix alone would hand their values to
// the wrong item. Items count from 1 in the file and from 0 in the vectors: "Label 100 y" lands in
// element 99.
TEST_F(operator_page_file_test, a_count_beyond_the_limit_reads_1000_items_and_each_finds_only_its_own_keys)
{
    operator_page_data page;
    page.read_settings({"Number of labels", "5000", "label 1 X", "7", "Label 10 text", "ten", "Label 1000 text", "last",
                        "Label 100 y", "3,5"});
    ASSERT_EQ(page.operator_page_no_labels, 1000);
    EXPECT_EQ(page.operator_page_label[0], "") << "Label 10's text is not Label 1's";
    EXPECT_EQ(page.operator_page_label_position[0].x, 7.0f);
    EXPECT_EQ(page.operator_page_label[9], "ten");
    EXPECT_EQ(page.operator_page_label_position[9].x, 50.0f);
    EXPECT_EQ(page.operator_page_label_position[99].y, 3.5f);
    EXPECT_EQ(page.operator_page_label[999], "last");
    EXPECT_EQ(page.operator_page_label[499], "");
    EXPECT_EQ(page.operator_page_label_position[499].height, 10.0f);
    EXPECT_TRUE(messages().isEmpty());
}

// A missing file and an empty one mean different things. A missing settings file leaves the whole
// page alone, even though the picture file beside it exists and is empty; once the settings file
// is there, the empty picture file clears the background. A missing picture file later keeps the
// bytes read last.
TEST_F(operator_page_file_test, a_missing_file_keeps_the_page_and_an_empty_picture_clears_it)
{
    operator_page_data page;
    page.operator_page_no_labels = 1;
    page.operator_page_label = {"kept"};
    page.operator_page_label_position.resize(1);
    page.operator_page_background.bytes = "picture";
    const QString ini = folders.product_folder() + "operator_page.ini";
    const QString emf = folders.product_folder() + "operator_page_background.emf";
    folders.write_bytes(emf, "");
    read_operator_page_inifile(ini, emf, page);
    EXPECT_EQ(page.operator_page_label[0], "kept");
    EXPECT_EQ(page.operator_page_background.bytes, "picture") << "the settings file is missing";

    // The label contains a character outside ASCII, so it also proves that the reader decodes the
    // UTF-16 file that the writer makes.
    ASSERT_TRUE(save_string_list({"Number of labels", "1", "Label 1 text", "Dicke µm"}, ini,
                                 string_list_encoding::utf16le_with_bom));
    read_operator_page_inifile(ini, emf, page);
    EXPECT_EQ(page.operator_page_label[0], "Dicke µm");
    EXPECT_TRUE(page.operator_page_background.empty());
    folders.write_bytes(emf, "EMF bytes");
    read_background_emf_file(emf, page);
    EXPECT_EQ(page.operator_page_background.bytes, "EMF bytes");
    QFile::remove(emf);
    read_background_emf_file(emf, page);
    EXPECT_EQ(page.operator_page_background.bytes, "EMF bytes");
}

// ---- The value search ----

struct record {
    const char* vn;
    const char* pane;
    int32_t y;
    float t;  // NaN: no value
};

// A table with the parameters "d" and "t", records given newest first.
poi_tovra_results table_of(std::initializer_list<record> newest_first)
{
    poi_tovra_results table;
    table.add_parameter("d");
    table.add_parameter("t");
    std::vector<record> records(newest_first);
    // Walks the list backwards, because the record appended last counts as the newest. The tests
    // can then list the records in the order in which the search meets them.
    for (auto it = records.rbegin(); it != records.rend(); ++it) {
        table.append_result();
        table.set_VN(it->vn);
        table.set_Pane_index(it->pane);
        table.set_Position_y(it->y);
        // NAN is stored like a number here; the search has to skip it as "no value". Parameter "d"
        // gets no value from this helper.
        table.set_parameter_value_by_name("t", it->t);
    }
    return table;
}

TEST(latest_value_search, single_positions_and_ranges)
{
    // For VN1 and "0 ... 500" the search takes 4.0 at 300, skips the record without a value at 250
    // and the one of VN2, takes 2.0 at 100 and stops at pane P8: (4 + 2) / 2 = 3. The single
    // position "250" fails although VN2 has 6.0 there, since the VN has to match too.
    poi_tovra_results table = table_of({{"VN1", "P9", 300, 4.0f},
                                        {"VN1", "P9", 250, NAN},
                                        {"VN2", "P9", 250, 6.0f},
                                        {"VN1", "P9", 100, 2.0f},
                                        {"VN1", "P8", 200, 8.0f}});
    struct search_case {
        const char* position;
        bool global;
        bool found;
        float value;
        const char* pane;
    };
    const search_case cases[] = {
        {"0 ... 500", false, true, 3.0f, "P9"},   // P9 in range without t passed over
        {"200", false, true, 8.0f, "P8"},
        {"250", false, false, -1.0f, "old"},      // found nothing: the pane id stays
        {"150 ... 250", false, true, 8.0f, "P8"}, // the newest pane with a value in range
        {"600 ... 700", false, false, -1.0f, ""}, // averaging empties the pane id first
        {"200", true, true, 3.0f, "P9"},          // global averaging over 0 to 5000
        {"abc", false, false, -1.0f, "old"},
    };
    for (const search_case& c : cases) {
        // Both outputs start with marks that no record contains, so a case that finds nothing
        // shows whether the search wrote to them: the value must stay -1, and the pane id tells a
        // single position from a range.
        float value = -1.0f;
        QString pane = "old";
        EXPECT_EQ(latest_value(table, {c.global, 0, 5000}, "t", "VN1", c.position, value, pane), c.found)
            << c.position;
        EXPECT_EQ(value, c.value) << c.position;
        EXPECT_EQ(pane, c.pane) << c.position;
    }
    float value = 0.0f;
    QString pane;
    EXPECT_FALSE(latest_value(table, {}, "t", "vn1", "200", value, pane)) << "heads compare with their case";
    // With no records at all even a range leaves the pane id alone, unlike the range 600 to 700
    // above, which empties it.
    poi_tovra_results empty;
    pane = "old";
    EXPECT_FALSE(latest_value(empty, {}, "t", "VN1", "0 ... 500", value, pane));
    EXPECT_EQ(pane, "old");
}

TEST(latest_value_search, averaging_ends_at_another_pane_and_looks_at_10000_records_at_most)
{
    // The record of pane C lies outside 0 to 100 and is passed over, so averaging starts in pane
    // B: (5 + 7) / 2 = 6. Had it run on into pane A, the 9 would have made it 7. The single
    // position "15" has no such end: it skips the empty records of B and A and takes the 9.
    poi_tovra_results table = table_of({{"VN2", "C", 500, 1.0f},
                                        {"VN2", "B", 10, 5.0f},
                                        {"VN2", "B", 15, NAN},
                                        {"VN2", "B", 20, 7.0f},
                                        {"VN2", "A", 15, NAN},
                                        {"VN2", "A", 15, 9.0f}});
    float value = 0.0f;
    QString pane;
    ASSERT_TRUE(latest_value(table, {}, "t", "VN2", "0 ... 100", value, pane));
    EXPECT_EQ(value, 6.0f);
    EXPECT_EQ(pane, "B");
    ASSERT_TRUE(latest_value(table, {}, "t", "VN2", "15", value, pane));
    EXPECT_EQ(value, 9.0f);
    EXPECT_EQ(pane, "A");

    // The loop appends 10001 records, and only the very first has VN1. Ten thousand newer records
    // of VN3 lie on top of it, which uses up the number of records the search looks at.
    poi_tovra_results deep = table_of({});
    for (int i = 0; i < 10001; ++i) {
        deep.append_result();
        deep.set_VN(i == 0 ? "VN1" : "VN3");
        deep.set_parameter_value_by_name("t", 1.0f);
    }
    EXPECT_FALSE(latest_value(deep, {}, "t", "VN1", "0", value, pane)) << "the oldest record is the 10001st";
}

// ---- Clicks on plots ----

TEST(operator_page_clicks, factors_run_through_the_sequence_and_stop_at_their_bounds)
{
    // The plot covers x 10 to 60 and y 10 to 50. The clicks below use x = 35, its middle, and give
    // y as a percentage of its height: 25 becomes 10 + 25 * 40 / 100 = 20.
    const spectrum_position plot{10.0f, 10.0f, 40.0f, 50.0f};  // x, y, height, width
    int32_t factor = 1;
    const auto click = [&](long double ry) { apply_plot_click(plot, 35.0L, 10.0L + ry * 40 / 100, factor); };
    std::vector<int32_t> seen;
    for (long double ry : {25.0L, 25.0L, 75.0L, 50.0L, 75.0L, 75.0L, 25.0L, 25.0L}) {
        click(ry);
        seen.push_back(factor);
    }
    // The upper half zooms in and the lower half zooms out, and a click at exactly 50 belongs to
    // the lower half. The factor doubles or halves, but passes straight between 1 and -2, so
    // clicks never bring it to 0 or -1.
    EXPECT_EQ(seen, (std::vector<int32_t>{2, 4, 2, 1, -2, -4, -2, 1}));
    click(100.0L);
    EXPECT_EQ(factor, 1) << "below the plot";
    // The left edge itself does not belong to the plot. The height of this click, 25 percent,
    // would otherwise have zoomed in to 2.
    apply_plot_click(plot, 10.0L, 20.0L, factor);
    EXPECT_EQ(factor, 1) << "rx = 0";
    apply_plot_click({10.0f, 10.0f, 40.0f, 0.0f}, 10.0L, 20.0L, factor);
    EXPECT_EQ(factor, 1) << "a plot of no width";
    // At a million in either direction a further click changes nothing, which bounds the doubling.
    // A factor of 0 stays 0 both ways.
    EXPECT_EQ(zoom_in_factor(1000000), 1000000);
    EXPECT_EQ(zoom_in_factor(0), 0);
    EXPECT_EQ(zoom_out_factor(0), 0);
    EXPECT_EQ(zoom_out_factor(-1000000), -1000000);
    // Halving cuts towards zero: -1.5 becomes -1, not -2.
    EXPECT_EQ(divide_by_2(-3), -1);
}

// ---- Number layouts ----

class number_layouts_test : public testing::Test {
protected:
    // Keeps what it has recorded until it is cleared, so texts and places both clear it before
    // they draw; otherwise a second call would return the items of the first one too.
    recording_drawing_target canvas;

    // Builds the values of one item on an image of 1000 by 500 pixels. The position is in percent
    // of the image, so x = 30 and y = 20 put it at pixel (300, 100), which the placement test
    // expects. With found false only the text turns to "---", while the value itself is still
    // passed on.
    number_item_values item(float value, float target, int32_t digits, bool found = true)
    {
        number_item_values v;
        v.info.digits = digits;
        v.info.x = 30.0f;
        v.info.y = 20.0f;
        v.name = "Ag";
        v.found = found;
        v.value = value;
        v.value_string = found ? single_to_string(value, 10, digits).trimmed() : QStringLiteral("---");
        v.target = target;
        v.pane_id = "P3";
        v.width = 1000;
        v.height = 500;
        return v;
    }
    // Returns the drawn texts in drawing order, which lets a test compare a layout's parts and
    // their sequence without regard to where they stand.
    QStringList texts(int32_t mode, const number_item_values& v)
    {
        canvas.clear();
        draw_number_layout(canvas, mode, v);
        QStringList result;
        for (const recorded_primitive& text : canvas.entries(recorded_primitive::kind::text))
            result << text.text;
        return result;
    }
    // Returns the first point of each drawn text, in the same order as texts does, so index k
    // means the same part in both.
    std::vector<QPoint> places(int32_t mode, const number_item_values& v)
    {
        canvas.clear();
        draw_number_layout(canvas, mode, v);
        std::vector<QPoint> result;
        for (const recorded_primitive& text : canvas.entries(recorded_primitive::kind::text))
            result.push_back(text.points.value(0));
        return result;
    }
};

TEST_F(number_layouts_test, parts_and_percentages_of_each_layout)
{
    // The value is 80 and the target 100. Mode 4 relates the change to the target, (100 - 80) /
    // 100 = 20 %, while modes 5, 7 and 8 relate it to the current value, (100 - 80) / 80 = 25 %.
    // Mode 3 shows the plain difference, 20.00, and pads the target and the difference to ten
    // characters.
    const number_item_values v = item(80.0f, 100.0f, 2);
    EXPECT_EQ(texts(4, v), (QStringList{"Ag", "80.00", "100.00", "20"}));
    EXPECT_EQ(texts(5, v), (QStringList{"Ag", "80.00", "100.00", "25.0"}));
    EXPECT_EQ(texts(7, v), (QStringList{"Ag", "80.00", "100.00", "25", "P3"}));
    EXPECT_EQ(texts(8, v), (QStringList{"Ag", "25"}));
    EXPECT_EQ(texts(3, v), (QStringList{"80.00", "    100.00", "     20.00"}));
    EXPECT_EQ(texts(-7, v), (QStringList{"Parameter", "Current", "Target", "Change [%]", "Pane ID"}));
    // A value above its target gives a negative change: (100 - 110) / 100 is -10 %, and measured
    // against the current value, as in mode 105, (100 - 110) / 110 is -9.1 %.
    EXPECT_EQ(texts(4, item(110.0f, 100.0f, 0)).back(), "-10");
    EXPECT_EQ(texts(105, item(110.0f, 100.0f, 0)).back(), "-9.1");
    // Mode 5 divides by the current value, so a value of 0 shows dashes even though it was found;
    // mode 4 below does the same for its own divisor, the target.
    EXPECT_EQ(texts(5, item(0.0f, 5.0f, 1)).back(), "---");
    EXPECT_EQ(texts(4, item(7.0f, 0.0f, 1)).back(), "---") << "no percentage of a target of 0";
    EXPECT_EQ(texts(2, item(0.0f, 5.0f, 1, false)), (QStringList{"---", "       5.0"}));
    EXPECT_EQ(texts(7, item(0.0f, 5.0f, 1, false)), (QStringList{"Ag", "---", "5.0"})) << "no percent or pane";
    // Modes without a layout draw nothing at all. That a number has a layout does not mean that
    // its negative has titles: 5 draws, -5 does not.
    for (int32_t mode : {0, 9, 102, -5, -1})
        EXPECT_TRUE(texts(mode, v).isEmpty()) << mode;
}

TEST_F(number_layouts_test, columns_lines_and_captions_are_placed_in_the_font)
{
    const number_item_values v = item(80.0f, 100.0f, 2);
    // The expected distances are measured on the canvas and not written as pixels, so the test
    // holds in whatever font the machine supplies. A column is 15 dashes wide, a line as high as
    // an "M".
    const int32_t d = canvas.text_extent("---------------").width();
    const int32_t l = canvas.text_extent("M").height();
    const std::vector<QPoint> row = places(2, v);
    ASSERT_EQ(row.size(), 2u);
    EXPECT_EQ(row[0], QPoint(300, 100));
    EXPECT_EQ(row[1], QPoint(300 + d, 100));
    const std::vector<QPoint> centred = places(4, v);
    // Mode 4 centres its parts on the column, where mode 2 starts them there. The text's left edge
    // is therefore half its own width before 300 + d.
    EXPECT_EQ(centred[1].x(), 300 + d - canvas.text_extent("80.00").width() / 2);

    // The titles get their own x of 10 percent, pixel 100, but keep the y of the values. In modes
    // 104 and -104 the parts stand below one another, and each title must share the line of its
    // value, or the two would not read as a table.
    number_item_values captions = v;
    captions.info.x = 10.0f;
    const std::vector<QPoint> titles = places(-104, captions);
    const std::vector<QPoint> lines = places(104, v);
    ASSERT_EQ(titles.size(), 4u);
    ASSERT_EQ(lines.size(), 4u);
    const int32_t c = canvas.text_extent("------------------").width() / 2;
    for (size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(titles[k].x(), 100 - c);
        EXPECT_EQ(titles[k].y(), lines[k].y());
        EXPECT_EQ(lines[k].y(), 100 + int32_t(k) * l);
    }
}

// ---- The window's pages ----

class operator_pages_test : public operator_window_test {
protected:
    // A line with the device DD1 and its parameters "Ag" (target 10) and "Rs" (target 5), a store
    // with the same parameters.
    Tfrontend_tovra& window_with_line()
    {
        // The product name is set here because page files are written to, and loaded from, the
        // folder of the current product. Tests that start from create_window alone have to set it
        // themselves before they write a page.
        Tfrontend_tovra& w = create_window();
        product = QStringLiteral("glass_a");
        auto device = std::make_unique<deposition_device>();
        device->name = "DD1";
        for (const auto& [name, target] : {std::pair{"Ag", 10.0f}, std::pair{"Rs", 5.0f}}) {
            auto p = std::make_unique<a_parameter>();
            p->name = name;
            p->permanent_target_value = target;
            p->temporary_target_value = target;
            device->the_parameters.push_back(std::move(p));
        }
        w.the_coating_line->the_objects.emplace_back("DD1", std::move(device));
        w.store.poi_results.clear();
        w.store.poi_results.add_parameter("Ag");
        w.store.poi_results.add_parameter("Rs");
        return w;
    }
    // Appends one record and fills it, so a later call makes a newer result. "Rs" gets no value,
    // and the quality text names the pane so that a drawn string reveals which record it came
    // from.
    static void add_result(Tfrontend_tovra& w, const QString& vn, const QString& pane, int32_t y, float ag)
    {
        poi_tovra_results& r = w.store.poi_results;
        r.append_result();
        r.set_VN(vn);
        r.set_Pane_index(pane);
        r.set_Position_y(y);
        r.set_Quality_string("quality of " + pane);
        r.set_parameter_value_by_name("Ag", ag);
    }
    // Takes the last object of the line and expects it to be a deposition device. Call it before
    // another object is appended; the reference stays good afterwards, because the line holds its
    // objects through pointers.
    static deposition_device& device(Tfrontend_tovra& w)
    {
        return *dynamic_cast<deposition_device*>(w.the_coating_line->the_objects.back().second.get());
    }
};

TEST_F(operator_pages_test, a_page_draws_its_items_with_the_newest_values)
{
    Tfrontend_tovra& w = window_with_line();
    // Both results lie at -100000, the position an item has when its file names none, so the
    // numbers on this page match them. P2 is added last and must win over P1.
    add_result(w, "VN1", "P1", -100000, 9.5f);
    add_result(w, "VN1", "P2", -100000, 9.0f);
    // Page 1 has no number in its file name, while the files of the other pages carry theirs.
    // Number 3 asks for a parameter the store lacks and must draw nothing, without stopping the
    // items after it.
    folders.write_in_product("operator_page.ini",
                             {"Number of labels", "1", "Label 1 text", "Line 3", "Label 1 x", "5", "Label 1 y", "5",
                              "Label 1 height", "8", "Label 1 r", "300",
                              "Number of numbers", "3",
                              "Number 1 VN", "VN1", "Number 1 parameter", "Ag", "Number 1 display mode", "4",
                              "Number 1 digits", "1", "Number 1 y", "40",
                              "Number 2 VN", "VN1", "Number 2 parameter", "Ag", "Number 2 display mode", "-4",
                              "Number 3 VN", "VN1", "Number 3 parameter", "unknown",
                              "Number of quality strings", "1", "Quality string 1 VN", "VN1",
                              "Number of history plots", "1", "History plot 1 x", "60"});
    w.load_product_settings();
    ASSERT_EQ(w.operator_page_1.operator_page_no_numbers, 3);

    recording_drawing_target canvas;
    // draw_operator_page receives only the canvas and the size, so the page to draw has to be
    // chosen through this member first.
    w.this_operator_page = &w.operator_page_1;
    w.draw_operator_page(canvas, 800, 400);
    QStringList texts;
    for (const recorded_primitive& text : canvas.entries(recorded_primitive::kind::text))
        texts << text.text;
    // The newest value, 9.0, against the target 10.0 gives (10 - 9) / 10 = 10 %, the last text of
    // number 1. Number 2 has mode -4 and adds only the four titles.
    EXPECT_EQ(texts, (QStringList{"Line 3", "Ag", "9.0", "10.0", "10", "Parameter", "Current", "Target",
                                  "Change [%]", "quality of P2"}));
    EXPECT_EQ(w.operator_page_1.operator_page_number_last_pane_id[0], "P2");
    const recorded_primitive label = canvas.entries(recorded_primitive::kind::text).front();
    EXPECT_EQ(label.text_color, rgb_color(255, 0, 0)) << "a component above 255 clamps";
    EXPECT_TRUE(label.background_transparent);
    EXPECT_NEAR(canvas.text_extent("H").height(), 40, 1) << "10 % of the image height, carried to the last item";
    // The history plot starts at x = 60 percent, and 60 percent of 800 pixels is 480.
    EXPECT_EQ(pixel_offset_x, 480) << "the frame of the last plot stays";

    // On the tab, the picture is drawn on every update.
    w.PageControl->setCurrentWidget(w.operator_pages[0]);
    w.op_image1->resize(400, 200);
    w.update_graph();
    EXPECT_EQ(w.op_image1->picture.size(), QSize(400, 200));
    EXPECT_EQ(w.get_screenshot(), &w.op_image1->picture);
}

TEST_F(operator_pages_test, clicks_on_an_image_zoom_the_plots_of_its_page)
{
    Tfrontend_tovra& w = window_with_line();
    folders.write_in_product("operator_page_3.ini", {"Number of history plots", "1", "History plot 1 x", "0",
                                                     "History plot 1 y", "0", "History plot 1 width", "100",
                                                     "History plot 1 height", "100", "Number of profile plots", "1",
                                                     "Profile plot 1 scaling factor", "4"});
    w.load_product_settings();
    // The history plot fills the page, so pixel (50, 10) of a 100 by 100 image lies in its upper
    // half and doubles the factor from 1 to 2. The click at (50, 50) below is on the middle line,
    // which zooms out again.
    w.process_operator_image_mousedown(50, 10, 100, 100, 3);
    EXPECT_EQ(w.operator_page_3.operator_page_history_y_factor[0], 2);
    EXPECT_EQ(w.operator_page_3.operator_page_profile_y_factor[0], 4) << "outside the profile plot";
    w.process_operator_image_mousedown(50, 50, 100, 100, 3);
    EXPECT_EQ(w.operator_page_3.operator_page_history_y_factor[0], 1);
    w.process_operator_image_mousedown(50, 10, 0, 100, 3);
    EXPECT_EQ(w.operator_page_3.operator_page_history_y_factor[0], 1) << "an image of no width";
    w.load_product_settings();
    EXPECT_EQ(w.operator_page_3.operator_page_history_y_factor[0], 1);
}

TEST_F(operator_pages_test, the_dialog_writes_the_grid_as_utf16_and_reloads)
{
    Tfrontend_tovra& w = window_with_line();
    folders.write_in_product("operator_page_2.ini",
                             {"Number of labels", "3", "Label 1 text", "A", "Label 2 text", "B", "Label 3 text", "C",
                              "Number of numbers", "1", "Number 1 VN", "VN1", "Number 1 parameter", "Ag",
                              "Number 1 position minimum", "100", "Number 1 position maximum", "200",
                              "Number of history plots", "1", "History plot 1 VN", "VN5"});
    w.load_product_settings();
    // This object answers the dialog while the menu command is still blocked in it, so it must
    // exist before the trigger. The checks inside see the grid as it was filled from the file;
    // returning Accepted makes the command write the file.
    scoped_modal_answers answers([](QDialog& dialog) {
        auto& grid = dynamic_cast<TOperator_dialog&>(dialog);
        EXPECT_EQ(grid.windowTitle(), "Operator display dialog");
        EXPECT_EQ(grid.cell_name(14, 0), "Numbers");
        EXPECT_EQ(grid.cell_name(59, 1), "Time interval [min]");
        EXPECT_EQ(grid.cell_name(61, 1), "Display mode");
        EXPECT_EQ(grid.text_at(2, 2), "     50.00");
        // The grid shows a range in one cell, while the file keeps its two limits under separate
        // keys. Saving has to split the cell again, which the checks on the written lines confirm.
        EXPECT_EQ(grid.text_at(25, 2), "100 ... 200");
        EXPECT_EQ(grid.text_at(66, 2), "   -100000");
        // Column 2 holds the first item, so this empties the text of label 2. The list ends at the
        // first empty label, and label 3 goes with it although its cell is still filled.
        grid.set_text(1, 3, "");
        return int(QDialog::Accepted);
    });
    w.menu_entry("Settings/Operator display/2")->trigger();
    const QString file = folders.product_folder() + "operator_page_2.ini";
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    EXPECT_TRUE(bytes.startsWith("\xFF\xFE")) << "UTF-16LE with its byte-order mark";
    QStringList lines;
    ASSERT_TRUE(load_string_list(file, lines));
    EXPECT_EQ(lines.mid(0, 4), (QStringList{"Version", "1", "Number of labels", "1"}));
    EXPECT_TRUE(lines.contains("Number 1 position minimum"));
    // A value stands on the line after its key. If the key were absent, indexOf would give -1 and
    // the comparison would meet the first line, "Version", and fail cleanly.
    EXPECT_EQ(lines[lines.indexOf("Number 1 position maximum") + 1], "200");
    EXPECT_EQ(lines[lines.indexOf("History plot 1 scan position") + 1], "   -100000");
    EXPECT_EQ(w.operator_page_2.operator_page_no_labels, 1) << "labels 2 and 3 dropped";
    EXPECT_EQ(w.operator_page_2.operator_page_number_vn_position_max[0], 200);
}

TEST_F(operator_pages_test, cloning_copies_the_files_and_keeps_a_background_the_source_lacks)
{
    // Page 1 has no background file and page 3 has one. The clone must replace the settings of
    // page 3 but leave its picture. The answers are used in the order queued: source page, target
    // page, then the confirmation.
    Tfrontend_tovra& w = window_with_line();
    folders.write_in_product("operator_page.ini", {"Number of labels", "1", "Label 1 text", "copied"});
    folders.write_in_product("operator_page_3.ini", {"Number of labels", "0"});
    folders.write_bytes(folders.product_folder() + "operator_page_background_3.emf", "kept");
    scripted_dialogs().queue_text("1");
    scripted_dialogs().queue_text("3");
    scripted_dialogs().queue_button(dialog_answer::yes);
    w.menu_entry("Settings/Operator display/Clone operator page")->trigger();
    EXPECT_EQ(scripted_dialogs().log.back().caption, "Clone operator poage");
    EXPECT_EQ(scripted_dialogs().log.back().text, "Do you really want to copy operator page 1 to operator page 3?");
    EXPECT_EQ(w.operator_page_3.operator_page_label, std::vector<QString>{"copied"});
    EXPECT_EQ(w.operator_page_3.operator_page_background.bytes, "kept");

    scripted_dialogs().queue_text("one");
    w.clone_operator_page();
    EXPECT_EQ(messages().back(), "one could not be converted to a number.");
}

TEST_F(operator_pages_test, temporary_targets_come_from_the_newest_results)
{
    Tfrontend_tovra& w = window_with_line();
    scripted_dialogs().clear();
    add_result(w, "VN1", "P1", 500, 9.0f);
    deposition_device& dd = device(w);
    // Both spellings, with and without blanks around the position, have to be understood. Only the
    // first leads to a result, the 9.0 at position 500.
    dd.the_parameters[0]->temporary_target_set2_vn = "VN1 ( 500 )";
    dd.the_parameters[1]->temporary_target_set2_vn = "VN1(600)";
    w.show_temporary_target_selection();
    EXPECT_EQ(w.Permanent_target_panel->text(), "Permanent targets");
    EXPECT_EQ(w.temporary_target_panel->text(), "Temporary target values");

    w.set_permanent_targets();
    EXPECT_TRUE(scripted_dialogs().log.empty()) << "permanent targets in use: no question";
    scripted_dialogs().queue_button(dialog_answer::yes);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // sendEvent delivers the press at once, so the question has been asked and answered when the
    // next line runs.
    QCoreApplication::sendEvent(w.temporary_target_panel, &press);
    EXPECT_EQ(scripted_dialogs().log.back().text, "Use current color values as temporary target values?");
    EXPECT_EQ(scripted_dialogs().log.back().caption, "Attention!");
    // Only set 2 has entries on this line, so the window picks it without asking which set is
    // meant.
    EXPECT_EQ(w.temporary_target_selection, 2);
    EXPECT_TRUE(use_temporary_target_values);
    EXPECT_EQ(dd.the_parameters[0]->temporary_target_value, 9.0f);
    EXPECT_EQ(dd.the_parameters[1]->temporary_target_value, 5.0f) << "nothing found at 600";
    EXPECT_EQ(w.temporary_target_panel->text(), "Temporary targets set 2");

    scripted_dialogs().queue_button(dialog_answer::yes);
    w.set_permanent_targets();
    EXPECT_EQ(scripted_dialogs().log.back().text, "Go back to permanent target values?");
    EXPECT_FALSE(use_temporary_target_values);
    EXPECT_EQ(w.temporary_target_selection, 0);

    // DD1 now has an entry in set 1 and the new DD2 one in set 3, with set 2 empty. No single set
    // serves the whole line, so the command reports this and leaves the selection at 0.
    dd.the_parameters[0]->temporary_target_set1_vn = "VN1(500)";
    dd.the_parameters[0]->temporary_target_set2_vn.clear();
    dd.the_parameters[1]->temporary_target_set2_vn.clear();
    auto other = std::make_unique<deposition_device>();
    auto p = std::make_unique<a_parameter>();
    p->temporary_target_set3_vn = "VN1(500)";
    other->the_parameters.push_back(std::move(p));
    w.the_coating_line->the_objects.emplace_back("DD2", std::move(other));
    scripted_dialogs().clear();
    w.set_temporary_targets();
    EXPECT_EQ(messages(), QStringList{"No unique temporary target selection possible with current settings. Ask your "
                                      "TOVRA administrator for help!"});
    EXPECT_EQ(w.temporary_target_selection, 0);
}

TEST_F(operator_pages_test, target_values_are_edited_in_the_workbook_as_a_modal_dialog)
{
    Tfrontend_tovra& w = window_with_line();
    scripted_dialogs().queue_text("wrong");
    w.menu_entry("Actions/Set target values")->trigger();
    EXPECT_EQ(engine_report_window(), nullptr) << "no workbook without the password";

    scripted_dialogs().queue_text(w.tovra_password);
    QString hint;
    // The command blocks in the modal workbook, so the edit is queued beforehand and runs from the
    // workbook's own event loop. Clicking Ok is what lets the trigger below return; the hint is
    // copied out because it is checked only afterwards.
    QTimer::singleShot(0, [&] {
        Treport_window* book = engine_report_window();
        ASSERT_NE(book, nullptr);
        hint = book->hints->toPlainText();
        book->write_cell_number("Deposition devices", 5, 2, 12.5);
        book->ok_button->click();
    });
    w.menu_entry("Actions/Set target values")->trigger();
    EXPECT_EQ(hint, "Edit target values and press Ok ...");
    EXPECT_EQ(device(w).the_parameters[0]->permanent_target_value, 12.5f);
    // The null check at the top of this test relies on no workbook being left over from earlier,
    // so the window is taken away at the end.
    remove_report_window();
}

TEST_F(operator_pages_test, separate_windows_show_their_own_pages_and_pass_clicks_on)
{
    // The main window counts as one monitor, so 3 monitors give two separate windows. Their keys
    // in the file count from 0: "External image 1" is the second window, and the first keeps the
    // default place and size.
    folders.write_settings("tovra.ini", {{"Number of monitors", "3"}, {"External image 1 left", "700"}});
    Tfrontend_tovra& w = create_window();
    ASSERT_EQ(w.external_images.size(), 2u);
    Texternal_image& first = *w.external_images[0];
    EXPECT_EQ(first.active_page(), 1);
    EXPECT_EQ(w.external_images[1]->active_page(), 2);
    EXPECT_EQ(first.pos(), QPoint(0, 0));
    EXPECT_EQ(first.size(), QSize(600, 400));
    EXPECT_EQ(w.external_images[1]->pos().x(), 700);
    EXPECT_TRUE(first.isVisible());
    EXPECT_EQ(first.PageControl1->tabText(3), "Operator display 4 ");
    EXPECT_EQ(first.PageControl1->tabText(4), "operator_display5");

    product = QStringLiteral("glass_a");
    folders.write_in_product("operator_page_5.ini", {"Number of labels", "1", "Label 1 text", "page five",
                                                     "Number of history plots", "1", "History plot 1 x", "0",
                                                     "History plot 1 y", "0", "History plot 1 width", "100",
                                                     "History plot 1 height", "100"});
    w.load_product_settings();
    // Pages count from 1 and images from 0, so page 5 is drawn on images[4]. The click at (100,
    // 10) on its 200 by 100 pixels is at 50 and 10 percent, in the upper half of the plot.
    first.show_page(5);
    first.images[4]->resize(200, 100);
    w.update_graph();
    EXPECT_EQ(first.images[4]->picture.size(), QSize(200, 100));
    first.images[4]->on_mouse_down(100, 10);
    EXPECT_EQ(w.operator_page_5.operator_page_history_y_factor[0], 2);

    // One command uses up both answers: 0 is not accepted as a number of monitors, and the
    // question comes again. The 2 then leaves a single separate window, which the test fetches
    // anew from the list.
    scripted_dialogs().queue_text("0");
    scripted_dialogs().queue_text("2");
    w.menu_entry("Settings/Separate operator display/Number of monitors to be used")->trigger();
    ASSERT_EQ(w.external_images.size(), 1u);
    EXPECT_FALSE(w.external_images[0]->isVisible()) << "hidden until Show";
    w.menu_entry("Settings/Separate operator display/Show")->trigger();
    EXPECT_TRUE(w.external_images[0]->isVisible());
    // The settings are read back only after the window has ended, when the new number of monitors
    // and the window places are in the file.
    end_window();
    const QStringList lines = temporary_base_folder::read_lines(ini_file());
    EXPECT_EQ(lines.mid(lines.indexOf("Number of monitors"), 2), (QStringList{"Number of monitors", "2"}));
    EXPECT_TRUE(lines.contains("External image 0 width"));
}

TEST_F(operator_pages_test, separate_windows_are_drawn_before_the_main_page)
{
    folders.write_settings("tovra.ini", {{"Number of monitors", "2"}});
    Tfrontend_tovra& w = create_window();
    ASSERT_EQ(w.external_images.size(), 1u);
    Texternal_image& separate = *w.external_images[0];
    separate.show_page(3);
    separate.images[2]->resize(120, 80);
    w.PageControl->setCurrentWidget(w.operator_pages[0]);
    w.operator_image(1)->resize(160, 90);
    // One update draws both windows, and each drawing sets the shared this_operator_page. With the
    // main window last it ends on page 1; in the other order, it would be left on page 3 of the
    // separate window.
    w.update_graph();
    EXPECT_EQ(separate.images[2]->picture.size(), QSize(120, 80));
    EXPECT_EQ(w.operator_image(1)->picture.size(), QSize(160, 90));
    EXPECT_EQ(w.this_operator_page, &w.operator_page(1)) << "the main window's page is drawn last";
}

TEST_F(operator_pages_test, more_monitors_than_windows_are_reported_on_the_board)
{
    // 33 monitors are the main window and 32 separate ones, exactly the limit, so nothing is
    // reported. The 40 entered below would need 39; the number is held at 32 and one line goes to
    // the board.
    folders.write_settings("tovra.ini", {{"Number of monitors", "33"}});
    Tfrontend_tovra& w = create_window();
    EXPECT_EQ(w.external_images.size(), 32u);
    EXPECT_TRUE(board_lines().filter("Number of monitors to be used").isEmpty());
    scripted_dialogs().queue_text("40");
    w.menu_entry("Settings/Separate operator display/Number of monitors to be used")->trigger();
    EXPECT_EQ(w.external_images.size(), 32u);
    EXPECT_EQ(board_lines().filter("Number of monitors to be used: 40; only 32 separate operator displays").size(), 1);
}

}  // namespace
