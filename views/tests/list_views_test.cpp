// List views as drawn on a recording target (1000 x 1000 pixels: F = 25, H = 38, R = 28 for the
// default text size 250): the backgrounds of the four styles, the bands, the cells by alignment,
// the selection height, the item under the mouse; the stream without the engine main window; the
// configuration list folded and unfolded, its stream and its damaged word table.
#include "views/tests/view_runtime_fixture.h"

#include "foundation/byte_stream.h"
#include "foundation/folders.h"
#include "foundation/object_generation.h"
#include "foundation/sprachen.h"
#include "integral_quantities/int_quant_list.h"
#include "integral_quantities/integral_quantity.h"
#include "objects/nv_generic_list.h"
#include "views/jump_views.h"
#include "views/list_views.h"

#include <QBuffer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace view_tests;

namespace {

// A list of four columns whose table is made up: cells "r<row>c<column>", alignments left,
// centred, right and one that is none of them.
struct table_list : nv_generic_list {
    table_list() : nv_generic_list(QStringLiteral("Table")) {}
    // The tests set this between drawings to vary the table's length.
    int32_t rows = 0;
    int32_t list_view_no_rows() override { return rows; }
    int32_t list_view_no_columns() override { return 4; }
    QString list_view_header(int32_t column) override { return QStringLiteral("H") + QString::number(column); }
    QString list_view_content(int32_t row, int32_t column) override
    {
        return QStringLiteral("r%1c%2").arg(row).arg(column);
    }
    // Columns count from 1, hence the subtraction. The 7 in the fourth column is neither left,
    // centred nor right, to see what the view does with such a value.
    int32_t list_view_column_alignment(int32_t column) override { return std::array{-1, 0, 1, 7}[column - 1]; }
    // Four equal columns, starting at 0, 0.25, 0.5 and 0.75 of the width, each 0.25 wide.
    float list_view_column_offset_fraction(int32_t column) override { return float(column - 1) / 4; }
    float list_view_column_width_fraction(int32_t) override { return 0.25f; }
};

// A quantity with a fixed value; one that gives no number is left out of the table.
class fixed_quantity : public integral_quantity {
public:
    fixed_quantity()
    {
        type_spec.assign(QStringLiteral("Light transmittance"));
        thevalue = 0.75f;
        target_value = 0.8f;
        valid_result = true;
    }
    // Left empty so that a recalculation keeps the values set in the constructor.
    void compute() override {}
};
class wordless_quantity : public fixed_quantity {
public:
    bool gives_numerical_value() const override { return false; }
};

class list_views : public view_runtime {
protected:
    // X(f) of an element at left 100, 3000 wide, with the factor of a 1000-pixel surface.
    static int32_t x_of(long double fraction)
    {
        // The fraction is taken along the element's width and the result rounded to a whole pixel.
        // With ten units to a pixel, 0.5 gives (100 + 1500) x 0.1 = 160. The factor is global, so
        // it must be set by a drawing or by set_pixel_factors before this is called.
        return int32_t(std::nearbyint((100 + fraction * 3000) * pixel_factor_x));
    }
    // Built from two corner points, so right() and bottom() return the recorded edge itself, with
    // nothing taken off.
    static QRect rect_of(const recorded_primitive& r) { return QRect(r.points[0], r.points[1]); }
    static std::vector<QRect> rectangles(const std::vector<recorded_primitive>& log)
    {
        std::vector<QRect> found;
        for (const recorded_primitive& r : of_kind(log, recorded_primitive::kind::rectangle))
            found.push_back(rect_of(r));
        return found;
    }
    static std::map<QString, QPoint> text_places(const std::vector<recorded_primitive>& log)
    {
        std::map<QString, QPoint> found;
        // Keyed by the text, so of two equal texts the later one remains. The tests use it where
        // the texts differ.
        for (const recorded_primitive& r : of_kind(log, recorded_primitive::kind::text))
            found[r.text] = r.points[0];
        return found;
    }
    table_list table;
};

TEST_F(list_views, an_empty_list_draws_title_and_header_on_the_background_of_its_style)
{
    auto& list = add<list_view>("List view", "Stock");
    EXPECT_EQ(list.required_object_generation, 3.66f);
    EXPECT_EQ(list.the_text, (QStringList{"Header", "object 1", "object 2"}));
    // A list view with no list bound draws nothing, not even its title.
    EXPECT_TRUE(drawn(list).empty()) << "unbound: nothing";
    list.my_list = &table;
    struct style_case {
        int32_t style;
        std::vector<QRect> backgrounds;
        bool texts;
    };
    // The background is 3 line heights for an empty table, 10 + 3 x 28 = 94. Style 3 draws just a
    // strip of 3 pixels at the left edge, and styles outside 0 to 3 draw nothing at all.
    const style_case cases[] = {
        {0, {}, true},
        {1, {QRect(QPoint(10, 10), QPoint(310, 94))}, true},
        {2, {QRect(QPoint(10, 10), QPoint(310, 94))}, true},
        {3, {QRect(QPoint(10, 10), QPoint(13, 94))}, true},
        {-1, {}, false},
        {4, {}, false},
    };
    for (const style_case& c : cases) {
        SCOPED_TRACE(c.style);
        list.display_mode = c.style;
        const auto log = drawn(list);
        EXPECT_EQ(rectangles(log), c.backgrounds);
        if (!c.texts) {
            EXPECT_TRUE(texts_of(log).isEmpty());
            continue;
        }
        const auto places = text_places(log);
        EXPECT_EQ(texts_of(log), (QStringList{"Stock", "H1", "H2", "H3", "H4"}));
        // The title sits one row above the header: 10 + 38 - 28 = 20. Across, the text starts 0.02
        // of the width inside the frame, (100 + 60) x 0.1 = 16.
        EXPECT_EQ(places.at(QStringLiteral("Stock")), QPoint(16, 20));
        // The header lies H = 38 pixels below the top, 10 + 38 = 48. The first row of the table
        // follows one R lower, at 76.
        EXPECT_EQ(places.at(QStringLiteral("H1")).y(), 48);
        EXPECT_EQ(list.select_height, 560) << "round(2 R / py)";
    }
}

TEST_F(list_views, the_bands_of_style_2_lie_on_odd_rows_and_cells_follow_their_alignment)
{
    auto& list = add<list_view>("List view", "Stock");
    list.my_list = &table;
    list.display_mode = 2;
    // x_of is used before the first drawing in this test, so the factors have to be set by hand.
    set_pixel_factors(1000, 1000);
    // The band of row 1 takes the full row, 76 to 76 + 28 = 104. It begins at 0.015 of the width,
    // a little left of the text at 0.02.
    const QRect first_band(QPoint(x_of(0.015L), 76), QPoint(x_of(0.985L), 104));
    for (const int32_t rows : {1, 2, 3}) {
        SCOPED_TRACE(rows);
        table.rows = rows;
        const auto found = rectangles(drawn(list));
        // One rectangle is the background. Rows 1 and 3 get a band and row 2 does not, so one or
        // two rows give two rectangles and three rows give three.
        ASSERT_EQ(found.size(), rows == 3 ? 3u : 2u);
        // The background covers the rows and three more line heights; with three rows it ends at
        // 10 + 6 x 28 = 178.
        EXPECT_EQ(found[0], QRect(QPoint(10, 10), QPoint(310, 10 + (rows + 3) * 28)));
        EXPECT_EQ(found[1], first_band);
        if (rows == 3) {
            // Row 3 starts two rows below the first, 76 + 2 x 28 = 132.
            EXPECT_EQ(found[2], QRect(QPoint(x_of(0.015L), 132), QPoint(x_of(0.985L), 160)));
        }
    }
    // The loop leaves the table with three rows, which the checks from here on rely on.
    const auto log = drawn(list);
    const auto places = text_places(log);
    EXPECT_FALSE(texts_of(log).contains(QStringLiteral("r1c4"))) << "an alignment that is none leaves the cell out";
    EXPECT_EQ(places.at(QStringLiteral("r1c1")), QPoint(16, 76)) << "left-aligned at the column's offset";
    EXPECT_EQ(places.at(QStringLiteral("r3c1")).y(), 132);
    EXPECT_GT(places.at(QStringLiteral("r1c2")).x(), places.at(QStringLiteral("H1")).x());
    // Column 3 starts at 0.5, is 0.25 wide and is shifted by the 0.02 of the text, so its right
    // edge is at 0.77 of the width, pixel 241. The cell must start before that edge, and after the
    // column's own start.
    EXPECT_LT(places.at(QStringLiteral("r1c3")).x(), x_of(0.5L + 0.02L + 0.25L)) << "right-aligned ends at the edge";
    EXPECT_GT(places.at(QStringLiteral("r1c3")).x(), x_of(0.5L + 0.02L));
    // The hit height counts the title, the header and three rows: 5 x 28 pixels, or 1400 units.
    EXPECT_EQ(list.select_height, int32_t(std::nearbyint(5 * 28 / 0.1)));
}

TEST_F(list_views, the_row_under_the_mouse_counts_from_the_header_line)
{
    auto& list = add<list_view>("List view", "L");
    auto& configurations = add<jump_to_configuration_list>("Jump to configuration list", "C");
    set_pixel_factors(1000, 1000);
    struct row_case {
        int32_t y;
        int32_t list_index, configuration_index;
    };
    // Lines are 28 pixels apart from 48 on. In the list view 48 is the header and row index 0
    // starts at 76. The configuration list has no header line, so its entries begin at 48 and its
    // index is one higher at each of these points.
    for (const row_case& c : {row_case{15, -2, -1}, row_case{48, -1, 0}, row_case{76, 0, 1}, row_case{104, 1, 2}}) {
        EXPECT_EQ(list.object_index(c.y), c.list_index) << c.y;
        EXPECT_EQ(configurations.object_index(c.y), c.configuration_index) << c.y;
    }
    list.height = 0;
    // A height of 0 leaves no line height to count with; the result must then be negative, as it
    // is for the title, and not the index of some row.
    EXPECT_LT(list.object_index(50), 0) << "no text size: no item";
}

TEST_F(list_views, without_the_engine_main_window_the_name_is_neither_written_nor_read)
{
    QWidget stranger;
    auto& list = add<list_view>("List view", "L");
    list.the_boss = &stranger;
    list.my_list_name = QStringLiteral("Materials");
    list.display_mode = 3;
    const QByteArray bytes = stored_bytes(list);
    // Saving under such an owner reports the error but still writes a stream that can be read
    // back.
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{QStringLiteral("Error: KELDO not found as owner of this list view object!")});
    // A plain lines view with the same name, lines and flags writes the part both kinds share, so
    // the difference in size is what the list view adds.
    lines_view plain;
    plain.object_name = list.object_name;
    plain.the_text = list.the_text;
    plain.auto_word_wrap = false;
    plain.first_line_bold = true;
    // The four bytes are the style as a 32-bit number. The list's name, "Materials", must not be
    // among them.
    EXPECT_EQ(bytes.size(), stored_bytes(plain).size() + 4) << "only the style follows the lines";
    list_view back;
    // The reader needs the same kind of owner as the writer, because the stream holds no name for
    // it to read.
    back.the_boss = &stranger;
    load_bytes(back, bytes, program_object_version);
    EXPECT_EQ(back.display_mode, 3);
    EXPECT_TRUE(back.my_list_name.isEmpty());
    back.take_source(&table);
    // A source can be taken without an engine; the view is bound to it, but no name is entered.
    EXPECT_EQ(back.my_list, &table);
    EXPECT_TRUE(back.my_list_name.isEmpty());
}

TEST_F(list_views, a_configuration_list_folds_at_its_title_and_comes_back_folded)
{
    auto& configurations = add<jump_to_configuration_list>("Jump to configuration list", "Jumps");
    EXPECT_EQ(configurations.required_object_generation, 3.95f);
    // A new table holds one row, the titles of its three columns. It is stored with the entries
    // and counted with them, but not drawn.
    EXPECT_EQ(configurations.targets->meine_liste, (vokabel_liste{{"Nickname", "English", "Deutsch"}}));
    configurations.targets->meine_liste.push_back({"", "First", "a.kq2"});
    configurations.targets->meine_liste.push_back({"", "Second", "b.kq2"});
    // The rows were added to the list directly, so the count has to be set by hand: the title row
    // and two entries.
    configurations.targets->anzahl_vokabeln = 3;
    configurations.display_mode = 2;
    // F = 26, H = 39, R = 29; styles 2 and 3 take H = round(1.5 x 26.5) = 40 from the unrounded size.
    configurations.height = 265;

    auto log = drawn(configurations);
    auto places = text_places(log);
    // The line below the last entry is empty and draws nothing visible.
    EXPECT_EQ(texts_of(log), (QStringList{"Jumps   \u25B2", "First", "Second"}));
    // The title follows the same rule as in the list view, H - R below the top, here 10 + 40 - 29
    // = 21. The arrow after the name shows that the list is unfolded.
    EXPECT_EQ(places.at(QStringLiteral("Jumps   \u25B2")), QPoint(16, 10 + 40 - 29));
    // With no header line the first entry is already at 10 + 40 = 50 and the second one R lower,
    // at 79.
    EXPECT_EQ(places.at(QStringLiteral("Second")).y(), 10 + 40 + 29);
    // Title and two entries, 3 x 29 pixels, make 870 units; the empty line at the end is not
    // counted.
    EXPECT_EQ(configurations.select_height, 870);
    configurations.display_mode = 1;
    // Style 1 takes H from the rounded text size, 1.5 x 26 = 39, so everything lies one pixel
    // higher than in style 2.
    EXPECT_EQ(text_places(drawn(configurations)).at(QStringLiteral("Second")).y(), 10 + 39 + 29);

    configurations.display_mode = 2;
    // Row 20 is within the title line, where a click folds the list instead of following an entry.
    configurations.click(0, 20, false);
    // The fold is kept in the style itself, as a negative value, which is how it gets into the
    // stream.
    EXPECT_EQ(configurations.display_mode, -1);
    log = drawn(configurations);
    EXPECT_EQ(texts_of(log), QStringList{"Jumps   \u25BC"});
    // Folded, the background shrinks to two line heights and the hit height to one, 29 pixels or
    // 290 units. The area of the hidden entries thus no longer takes the mouse.
    EXPECT_EQ(rectangles(log), (std::vector<QRect>{QRect(QPoint(10, 10), QPoint(310, 10 + 2 * 29))}));
    EXPECT_EQ(configurations.select_height, 290);

    // Stored folded, it comes back folded and unfolds to style 0.
    auto& back = add<jump_to_configuration_list>("Jump to configuration list", "B");
    load_bytes(back, stored_bytes(configurations), program_object_version);
    EXPECT_EQ(back.display_mode, -1);
    EXPECT_EQ(back.targets->meine_liste, configurations.targets->meine_liste);
    back.click(0, 20, false);
    EXPECT_EQ(back.display_mode, 0);
    // An entry line with an owner that is no engine main window: nothing, no fold.
    QWidget stranger;
    back.the_boss = &stranger;
    // Row 50 is beyond the title line, so the click goes to an entry and not to the fold. An entry
    // needs the engine as owner, hence nothing happens.
    back.click(0, 50, false);
    EXPECT_EQ(back.display_mode, 0);
}

TEST_F(list_views, a_word_table_whose_counts_exceed_the_bytes_left_fails_the_read)
{
    auto& configurations = add<jump_to_configuration_list>("Jump to configuration list", "Jumps");
    const QByteArray bytes = stored_bytes(configurations);
    // The table's counts are the last two numbers before its three title entries.
    QBuffer table_bytes;
    table_bytes.open(QIODevice::WriteOnly);
    configurations.targets->save_to_stream(table_bytes);
    // The table is the last thing in the stream and starts with its two counts, so its own size,
    // taken off the total, gives their place.
    const qsizetype counts_at = bytes.size() - table_bytes.data().size();
    // In turn: more rows than there are bytes, rows without columns, a negative number of rows,
    // and 2^30 x 4 = 2^32, a product that comes out as 0 in 32 bits and would pass a check made in
    // that width.
    for (const auto& [columns, rows] : {std::pair{3, 1000}, std::pair{0, 1}, std::pair{3, -1}, std::pair{1 << 30, 4}}) {
        QByteArray damaged = bytes;
        qToLittleEndian<int32_t>(columns, damaged.data() + counts_at);
        qToLittleEndian<int32_t>(rows, damaged.data() + counts_at + 4);
        QBuffer buffer(&damaged);
        buffer.open(QIODevice::ReadOnly);
        file_object_version = program_object_version;
        jump_to_configuration_list reader;
        reader.the_boss = &engine;
        EXPECT_THROW(reader.load_config(buffer), stream_read_error) << columns << " x " << rows;
        // The counts must be checked before the table is touched: after the failed read the reader
        // still has its title row.
        EXPECT_EQ(reader.targets->anzahl_vokabeln, 1) << "the table stays as it was";
    }
}

TEST_F(list_views, the_integral_quantity_list_is_drawn_as_its_own_table)
{
    Tint_quant_list quantities;
    // The pointer handed in serves just to name the class. The quantity that ends up in the list
    // is made anew by the factory below, as items come into being through the list's own new_item.
    const auto add_quantity = [&](auto made) -> integral_quantity& {
        using kind = typename decltype(made)::element_type;
        quantities.item_kinds.push_back({QStringLiteral("Test kind"), [](generic_keldo_object&) {
                                             return std::unique_ptr<generic_keldo_object>(std::make_unique<kind>());
                                         }});
        quantities.grid_row = 0;
        quantities.new_item(QStringLiteral("Test kind"));
        // The kind is taken out again at once. Both classes are entered under the same name, so a
        // kind left behind could be found in place of the next one.
        quantities.item_kinds.pop_back();
        return dynamic_cast<integral_quantity&>(*quantities.item(quantities.count() - 1));
    };
    integral_quantity& optimised = add_quantity(std::make_unique<fixed_quantity>());
    // Only an optimised quantity shows its target. The third one is left as it is, so its row ends
    // after the current value.
    optimised.optimization = true;
    add_quantity(std::make_unique<wordless_quantity>());
    integral_quantity& plain = add_quantity(std::make_unique<fixed_quantity>());
    auto& list = add<list_view>("List view", "Quantities");
    list.my_list = &quantities;
    list.display_mode = 2;
    const auto log = drawn(list);
    // The names and values are asked from the quantities themselves, so the test does not fix
    // their wording or number format. The second quantity gives no number and is missing here.
    const QStringList expected{"Quantities",
                               "Integral quantity",
                               "Current value",
                               "Target value",
                               optimised.name_plus_unit(),
                               optimised.value_string_no_unit(),
                               optimised.target_value_string(),
                               plain.name_plus_unit(),
                               plain.value_string_no_unit()};
    EXPECT_EQ(texts_of(log), expected);
    const auto entries = of_kind(log, recorded_primitive::kind::text);
    EXPECT_EQ(entries[1].points[0], QPoint(16, 48));
    EXPECT_EQ(entries[2].points[0], QPoint(x_of(0.5L), 48));
    EXPECT_EQ(entries[6].points[0], QPoint(x_of(0.75L), 76));
    // The second row drawn is the third quantity, directly at 76 + 28 = 104: the one left out
    // leaves no gap.
    EXPECT_EQ(entries[7].points[0].y(), 104);
    const auto found = rectangles(log);
    ASSERT_EQ(found.size(), 2u) << "the background and the band of the first shown row";
    // Rows are counted as shown, two and not three, so the background is (2 + 3) x 28 = 140 pixels
    // high and the hit height below is made of 2 + 2 lines.
    EXPECT_EQ(found[0].bottom(), 10 + 5 * 28);
    EXPECT_EQ(list.select_height, int32_t(std::nearbyint(4 * 28 / pixel_factor_y)));
}

TEST(jump_links, files_beside_the_program_go_to_the_user_folder_when_the_program_folder_is_not_writable)
{
    QTemporaryDir program;
    const QString folder = program.path() + u'/';
    EXPECT_EQ(file_beside_program(folder, QStringLiteral("a.mvd")), folder + QStringLiteral("a.mvd"));
    // A folder that does not exist cannot be written to, so the same name is placed in the
    // application directory.
    EXPECT_EQ(file_beside_program(folder + QStringLiteral("missing/"), QStringLiteral("a.mvd")),
              file_in_application_directory(QStringLiteral("a.mvd")));
    // The folder part keeps its closing backslash, so a file name can be put right behind it.
    EXPECT_EQ(link_folder_part(QStringLiteral("c:\\x\\y.kq2")), QStringLiteral("c:\\x\\"));
    EXPECT_EQ(link_folder_part(QStringLiteral("y.kq2")), QString());
    // The dot belongs to the folder "a.b", not to the file "c", which has no extension. The first
    // path therefore loses its own extension and gets none.
    EXPECT_EQ(with_extension_of(QStringLiteral("/u/___d.mvd"), QStringLiteral("a.b/c")), QStringLiteral("/u/___d"));
    // The extension is taken over as written, capitals included.
    EXPECT_EQ(with_extension_of(QStringLiteral("/u/___d.mvd"), QStringLiteral("x.KQ2")), QStringLiteral("/u/___d.KQ2"));
}

}  // namespace
