// Grids: cells selected by clicks, key commands, colour schemes and formulas, the stream with its
// generation gate and its checked counts, the script grid's scripts and the text grid's texts.
#include "views/tests/view_runtime_fixture.h"

#include "foundation/byte_stream.h"
#include "foundation/object_generation.h"
#include "foundation/tests/dialog_test_support.h"
#include "views/view_grid_dialog.h"
#include "views/view_grids.h"
#include "views/workbook_owner.h"

#include <QBuffer>

#include <climits>
#include <memory>

#include <gtest/gtest.h>

using namespace view_tests;

namespace {

// The engine as the script and text grids use it besides the view services.
class script_engine : public engine_window, public view_engine_services, public workbook_owner {
public:
    // Every call appends its lines, so a test can check both how often a script ran and what it
    // held.
    std::vector<QStringList> scripts;
    void execute_script(const QStringList& script) override { scripts.push_back(script); }
    QString select_material_from_database() override { return {}; }
    bool object_command(const QString&, const QString&) override { return false; }
    QString text_function(const QString& text) override
    {
        // Just this exact text is replaced; any other text comes back unchanged, which lets the
        // text grid test tell evaluated texts from plain ones.
        return text == QLatin1String("_function now") ? QStringLiteral("12:00") : text;
    }
    int32_t workbook_value_count(workbook_values) const override { return 0; }
    QString workbook_value_name(workbook_values, int32_t) const override { return {}; }
    float workbook_value(workbook_values, int32_t) const override { return 0; }
    int32_t workbook_value_decimals(workbook_values, int32_t) const override { return 0; }
    bool function_evaluation(const QString&, float&) override { return false; }
    int32_t measurement_series_count() const override { return 0; }
    int32_t measurement_series_n() const override { return 0; }
    QString measurement_series_product() const override { return {}; }
    QString measurement_series_sample() const override { return {}; }
};

class view_grids : public view_runtime {
protected:
    // Writes the element as a program of the given generation would. The generation is a global
    // that the stream code reads, so it is swapped for the call and put back afterwards, or later
    // streams in the same test would be written at the wrong generation.
    QByteArray stored(generic_view& element, float generation)
    {
        const float saved = program_object_version;
        program_object_version = generation;
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        element.store_config(buffer);
        program_object_version = saved;
        return buffer.data();
    }
    // The counterpart of stored(): the generation passed here must be the one the bytes were
    // written with, because the reader decides by it which blocks to expect. The global is left
    // set, so code that loads by hand sets it again first.
    static void read(generic_view& element, const QByteArray& bytes, float generation)
    {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        file_object_version = generation;
        element.load_config(buffer);
        // A reader that skips or adds a field leaves bytes over or runs short, so an empty rest
        // shows that writer and reader agree on the layout.
        EXPECT_EQ(buffer.bytesAvailable(), 0);
    }
    script_engine host;
};

TEST_F(view_grids, a_click_selects_the_cell_and_makes_the_grid_the_active_element)
{
    active_view_grid grid;
    grid.the_boss = &engine;
    set_frame(grid, 1000, 0, 2000, 2000);
    pixel_factor_x = 0.5f;
    pixel_factor_y = 0.5f;
    // With a factor of 0.5 the frame runs from 500 to 1500 pixels across and ten columns are 100
    // pixels wide each. Pixel 999 is 499 into the frame, which is the last pixel of column 5;
    // pixel 10 down lies in row 1.
    grid.click(999, 10, false);
    EXPECT_EQ(grid.selected_sector_x, 5);
    EXPECT_EQ(grid.selected_sector_y, 1);
    EXPECT_EQ(engine.active_view_object(), &grid);
    // The click also carries out the "return" action of the new cell, so the message already names
    // the sectors just selected.
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{QStringLiteral("Return key pressed\n\rSector x: 5\n\rSector y: 1")});

    // No cells: no click.
    grid.sectors_x = 0;
    // Pixel 600 would be column 2 of ten, so a selection still at 5 shows that the click was
    // dropped and not just repeated. It also must not divide by the zero count.
    grid.click(600, 10, false);
    EXPECT_EQ(grid.selected_sector_x, 5);
}

TEST_F(view_grids, key_commands_move_the_selection_and_stop_at_the_edges)
{
    active_view_grid grid;
    grid.the_boss = &engine;
    struct step {
        const char* command;
        int32_t x, y;
    };
    // The steps build on each other: the selection starts at 1, 1 and is not reset between them.
    // Left and up come first and find it at the edge already, then right and down move it to 2, 2.
    for (const step& s : {step{"cursor left", 1, 1}, step{"cursor up", 1, 1}, step{"cursor right", 2, 1},
                          step{"cursor down", 2, 2}}) {
        const size_t redraws = engine.plots.size();
        EXPECT_TRUE(grid.execute_command(QString::fromLatin1(s.command)));
        EXPECT_EQ(grid.selected_sector_x, s.x) << s.command;
        EXPECT_EQ(grid.selected_sector_y, s.y) << s.command;
        // One redraw is asked for per accepted command, even where the edge kept the selection in
        // place.
        EXPECT_EQ(engine.plots.size(), redraws + 1) << s.command;
    }
    // Row 10 is the last row of the grid as created, so the next step down has nowhere to go. The
    // command still counts as handled and returns true.
    grid.selected_sector_y = 10;
    EXPECT_TRUE(grid.execute_command(QStringLiteral("cursor down")));
    EXPECT_EQ(grid.selected_sector_y, 10);
    // Commands are compared exactly; "0" is none.
    for (const char* other : {"Cursor left", "0", "return "})
        EXPECT_FALSE(grid.execute_command(QString::fromLatin1(other))) << other;
    // Unlike the cursor commands, this one is taken in capitals.
    EXPECT_TRUE(grid.execute_command(QStringLiteral("HIDE")));
    EXPECT_FALSE(grid.visible);
}

TEST_F(view_grids, colour_schemes_and_formula_colours)
{
    view_grid grid;
    grid.sectors_x = 10;
    grid.sectors_y = 10;
    grid.color_scheme = 2;
    // The cell numbers of scheme_fill start at 0, so 9, 9 is the last cell of a 10 by 10 grid. The
    // text() calls of the script and text grids count from 1 instead.
    EXPECT_EQ(grid.scheme_fill(0, 0), rgb_color(153, 153, 153));
    EXPECT_EQ(grid.scheme_fill(9, 9), rgb_color(244, 244, 244));
    EXPECT_EQ(grid.scheme_line(), rgb_color(180, 180, 180));
    grid.color_scheme = 3;
    // (0/10 - 1) * 200 * (0/10 - 1) = 200.
    EXPECT_EQ(grid.scheme_fill(0, 0), rgb_color(0, 0, 200));
    grid.color_scheme = 17;
    EXPECT_EQ(grid.scheme_fill(4, 4), rgb_color(220, 220, 220));
    EXPECT_EQ(grid.scheme_line(), 0u);

    // Formulas of the cell centre; one that does not parse gives 0 in its channel.
    grid.sectors_x = 2;
    grid.sectors_y = 1;
    // A created grid has its formulas switched on, so these decide the fills drawn below and the
    // scheme 17 left from above does not show.
    grid.fill_r = QStringLiteral("X*400");
    grid.fill_g = QStringLiteral("300+");
    grid.fill_b = QStringLiteral("Y*100");
    set_frame(grid, 0, 0, 1000, 1000);
    // One brush is set per cell, in drawing order, so the list gives the fill of the left cell and
    // then of the right one.
    std::vector<color_ref> fills;
    for (const recorded_primitive& entry : drawn(grid))
        if (entry.what == recorded_primitive::kind::brush)
            fills.push_back(entry.brush.color);
    // X = 0.25 and 0.75: 100 and 300, whose low byte is 44; Y = 0.5 gives 50.
    EXPECT_EQ(fills, (std::vector<color_ref>{rgb_color(100, 0, 50), rgb_color(44, 0, 50)}));

    // With no rows there is no cell height to work out, and drawing has to end without a
    // rectangle.
    grid.sectors_y = 0;
    EXPECT_TRUE(of_kind(drawn(grid), recorded_primitive::kind::rectangle).empty());
}

TEST_F(view_grids, stream_gate_and_checked_counts)
{
    view_grid grid;
    grid.sectors_x = 3;
    grid.sectors_y = 2;
    grid.use_functions = false;
    grid.color_scheme = 1;
    // The colour lists must have the size of the current sector counts before a cell is written.
    // They are indexed by column and then row from 0, so [2][1] is the last cell of 3 by 2.
    grid.resize_colors(true);
    grid.fill_color[2][1] = 0x123456;
    view_grid back;
    read(back, stored(grid, program_object_version), program_object_version);
    EXPECT_EQ(back.sectors_x, 3);
    EXPECT_FALSE(back.use_functions);
    EXPECT_EQ(back.color_scheme, 1);
    // No line here assigns this colour, and an untouched grid has 0 as seen below, so the grey
    // shows that the value travelled through the stream.
    EXPECT_EQ(back.line_color, rgb_color(200, 200, 200));
    EXPECT_EQ(back.fill_color, grid.fill_color);

    // Below generation 3.4 the colour block is not there: the created values stay. (3.4 held as a
    // single lies above the decimal, so a stream of exactly 3.4 has the block.)
    view_grid old;
    // Writer and reader both get 3.39. The writer leaves the colour block out and the reader must
    // not look for it, or read() would find the stream short.
    read(old, stored(grid, 3.39f), 3.39f);
    EXPECT_TRUE(old.use_functions);
    EXPECT_EQ(old.color_scheme, 0);
    EXPECT_EQ(old.line_color, 0u);

    // A count of cells the rest of the stream cannot hold is refused before anything is sized.
    script_grid scripts;
    QByteArray script_bytes = stored(scripts, program_object_version);
    // The sector numbers follow the rectangle's part, which a plain rectangle of the same name and
    // frame writes alike.
    rectangle plain;
    const qint64 sectors_at = stored(plain, program_object_version).size();
    // Guards the offset: if the four bytes there were not the column count, the damage below would
    // hit some other field and the test would prove nothing.
    ASSERT_EQ(std::memcmp(script_bytes.data() + sectors_at, &scripts.sectors_x, 4), 0);
    const int32_t huge = 1 << 30;
    std::memcpy(script_bytes.data() + sectors_at, &huge, 4);
    QBuffer buffer;
    buffer.setData(script_bytes);
    buffer.open(QIODevice::ReadOnly);
    // The stream is loaded by hand because read() expects a load that uses up all bytes, and this
    // one has to throw.
    file_object_version = program_object_version;
    script_grid damaged;
    EXPECT_THROW(damaged.load_config(buffer), stream_read_error);

    // Counts whose product overflows, or a grid larger than any drawn (also one of no rows, which
    // still keeps a list per column), are refused before they are multiplied or taken: the grid keeps
    // its size.
    struct counts_case {
        bool scripts;
        int32_t columns, rows;
    };
    // Each pair gets past a simpler check. 2^30 x 2^30 is 2^60 and does not fit 32 bits; 4096 x
    // 4096 is 16777216, which fits but is too large; INT32_MAX x 0 has the harmless product 0; -1
    // x INT32_MAX is negative and so below any upper limit.
    for (const counts_case& c : {counts_case{true, 1 << 30, 1 << 30}, counts_case{false, INT32_MAX, INT32_MAX},
                                 counts_case{false, 4096, 4096}, counts_case{true, INT32_MAX, 0},
                                 counts_case{false, -1, INT32_MAX}}) {
        script_grid script_source;
        view_grid plain_source;
        QByteArray bytes = c.scripts ? stored(script_source, program_object_version)
                                     : stored(plain_source, program_object_version);
        // The row count follows the column count directly, four bytes further on. The offset found
        // above holds for both kinds of grid, since both begin with the rectangle's part.
        std::memcpy(bytes.data() + sectors_at, &c.columns, 4);
        std::memcpy(bytes.data() + sectors_at + 4, &c.rows, 4);
        QBuffer damaged_counts;
        damaged_counts.setData(bytes);
        damaged_counts.open(QIODevice::ReadOnly);
        file_object_version = program_object_version;
        // The element is held by its base class, so load_config runs the reader of the class made
        // here. The local name hides the helper read() inside the loop.
        std::unique_ptr<view_grid> read = c.scripts ? std::make_unique<script_grid>() : std::make_unique<view_grid>();
        const int32_t columns_before = read->sectors_x;
        EXPECT_THROW(read->load_config(damaged_counts), stream_read_error) << c.columns << " x " << c.rows;
        EXPECT_EQ(read->sectors_x, columns_before);
    }
}

TEST_F(view_grids, the_dialog_refuses_sectors_that_would_ask_for_gigabytes)
{
    view_grid grid;
    grid.sectors_x = 4;
    grid.sectors_y = 3;
    struct sectors_case {
        const char* x;
        const char* y;
        int32_t kept_x, kept_y;
        bool refused;
    };
    // The cases run in order on one grid, so the refused ones must leave 4 x 3 for the next. 1 x
    // 2000000000 still fits 32 bits and is refused for its size alone, while 100000 x 100000 is
    // 10^10 and does not fit.
    const sectors_case cases[] = {
        {"100000", "100000", 4, 3, true},
        {"1", "2000000000", 4, 3, true},
        {"5", "6", 5, 6, false},
    };
    scripted_modal_runner runner;
    for (const sectors_case& c : cases) {
        SCOPED_TRACE(std::string(c.x) + " x " + c.y);
        scripted_dialogs().clear();
        // The step is queued before edit(), which shows the dialog and waits for it. It runs
        // within the same pass of the loop, so the reference to the case is still valid.
        runner.queue([&c](QDialog& shown) {
            auto& dialog = dynamic_cast<Tview_grid_dialog&>(shown);
            type_into(dialog.sectors_x_editor, QString::fromLatin1(c.x));
            type_into(dialog.sectors_y_editor, QString::fromLatin1(c.y));
            click(dialog.OKBtn);
        });
        grid.edit();
        EXPECT_EQ(std::pair(grid.sectors_x, grid.sectors_y), std::pair(c.kept_x, c.kept_y));
        // A refusal is told to the user once; accepted sectors raise no message.
        EXPECT_EQ(scripted_dialogs().messages().size(), c.refused ? 1 : 0);
    }
}

TEST_F(view_grids, script_grid_keeps_remaining_cells_and_runs_the_selected_script)
{
    script_grid grid;
    grid.the_boss = &host;
    grid.caption_array[0][0] = QStringLiteral("Start");
    grid.script_array[0][0] = QStringLiteral("update\nsave");
    // Column 10 is cut off by the narrower grid below, so its script shows whether cut cells are
    // really dropped.
    grid.script_array[9][0] = QStringLiteral("gone");
    grid.sectors_x = 4;
    // The arrays follow the sector counts only when this is called, so it has to come after each
    // change of sectors_x and before the arrays are used.
    grid.adapt_arrays();
    EXPECT_EQ(grid.script_array.size(), 4u);
    EXPECT_EQ(grid.text(1, 1), QStringLiteral("Start"));
    grid.sectors_x = 10;
    grid.adapt_arrays();
    // Growing again gives an empty cell: the script cut off before does not come back, while
    // column 1 kept its own.
    EXPECT_EQ(grid.script_array[9][0], QString());

    // The selection is still at 1, 1, so script_array[0][0] runs. It is handed over as one script
    // split at the line break, hence one entry of two lines.
    grid.execute_command(QStringLiteral("return"));
    ASSERT_EQ(host.scripts.size(), 1u);
    EXPECT_EQ(host.scripts[0], (QStringList{"update", "save"}));

    script_grid back;
    read(back, stored(grid, program_object_version), program_object_version);
    EXPECT_EQ(back.caption_array, grid.caption_array);
    EXPECT_EQ(back.script_array, grid.script_array);

    // Without the engine as owner nothing runs.
    back.execute_command(QStringLiteral("return"));
    EXPECT_EQ(host.scripts.size(), 1u);
}

TEST_F(view_grids, text_grid_shows_its_texts_through_the_text_functions)
{
    text_grid grid;
    grid.the_boss = &host;
    grid.text_array[0][0] = QStringLiteral("plain");
    grid.text_array[1][0] = QStringLiteral("_function now");
    EXPECT_EQ(grid.text(1, 1), QStringLiteral("plain"));
    EXPECT_EQ(grid.text(2, 1), QStringLiteral("12:00"));
    // Column 11 lies beyond the ten columns and gives an empty text instead of an access past the
    // array.
    EXPECT_EQ(grid.text(11, 1), QString());
    // The answer has to be waiting before "return", which asks for the text of the selected cell
    // at once. Column 3, row 1 is text_array[2][0], as the array counts from 0.
    scripted_dialogs().queue_text(QStringLiteral("typed"));
    grid.selected_sector_x = 3;
    grid.execute_command(QStringLiteral("return"));
    EXPECT_EQ(grid.text_array[2][0], QStringLiteral("typed"));
    grid.the_boss = nullptr;
    // The cell still holds "plain", but texts are shown through the owner's text function, so
    // without an owner even a plain one stays empty.
    EXPECT_EQ(grid.text(1, 1), QString());
}

}  // namespace
