// Layer stacks edited by number, the configuration overview and the smoothing of measured spectra
// with the batch control's settings.

#include "engine/tests/engine_window_fixture.h"

#include "layers/layer.h"
#include "layers/layer_controller.h"
#include "layers/layer_stack_list.h"
#include "objects/fields/generic_y_field.h"
#include "objects/tests/quiet_report_window.h"
#include "spectra/spectra_list.h"
#include "spectra/spectrum_simulation.h"
#include "views/batch_control_window.h"

#include <cmath>

namespace {

class layer_stack_commands_test : public engine_window_test {
protected:
    void SetUp() override
    {
        engine_window_test::SetUp();
        build_demo_configuration(*window);
    }
    Tlayer_controller& stack() { return *window->stacks->stack(0); }
};

// Keeps the report lines and has the one sheet it was asked to make.
class lines_book : public quiet_report_window {
public:
    QStringList sheets;
    bool select_sheet(const QString& name) override { return sheets.contains(name); }
    void create_sheet(const QString& name) override { sheets << name; }
};

TEST_F(layer_stack_commands_test, a_layer_on_top_takes_its_thickness_in_centimetres_by_the_unit)
{
    struct thickness_case {
        float thickness;
        const char* unit;
        float centimetres;
    };
    // The line holds 10 decimals after a known unit (0.5 nm is 0.0000000500 cm, not 0.0000001) and
    // 7 for centimetres; a number that rounds to zero is written without a minus.
    for (const thickness_case& c : {thickness_case{100.0f, "nm", 1e-5f}, thickness_case{0.5f, "nm", 5e-8f},
                                    thickness_case{2.0f, "micron", 2e-4f}, thickness_case{5.0f, "mm", 0.5f},
                                    thickness_case{0.25f, "m", 25.0f}, thickness_case{100.0f, "NM", 100.0f},
                                    thickness_case{1e-8f, "cm", 0.0f}, thickness_case{-0.0f, "cm", 0.0f},
                                    thickness_case{-1e-5f, "nm", 0.0f}}) {
        const int32_t entries = stack().count();
        window->add_layer_on_top(1, QStringLiteral("Thin film"), demo_glass_name, c.thickness,
                                 QLatin1String(c.unit));
        ASSERT_EQ(stack().count(), entries + 1) << c.unit;
        auto& added = dynamic_cast<simple_layer&>(*stack().entry(1));
        EXPECT_FLOAT_EQ(added.thickness, c.centimetres) << c.thickness << " " << c.unit;
        EXPECT_FALSE(std::signbit(added.thickness)) << c.thickness << " " << c.unit;
        EXPECT_EQ(added.df_ptr->name(), demo_glass_name);
    }
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());

    // Stack numbers count from 1; others do nothing.
    const int32_t entries = stack().count();
    for (int32_t number : {0, 2, -1}) {
        window->add_layer_on_top(number, QStringLiteral("Thin film"), demo_glass_name, 1.0f, QStringLiteral("nm"));
        window->clear_layer_stack(number);
        window->select_layer(number, 3);
    }
    EXPECT_EQ(stack().count(), entries);

    window->insert_layer_definition_on_top(1, 2, QStringLiteral("Thin film\tITO\t0.0000050000"), 1.0f);
    EXPECT_FLOAT_EQ(dynamic_cast<simple_layer&>(*stack().entry(2)).thickness, 5e-6f);
    window->clear_layer_stack(1);
    EXPECT_EQ(stack().count(), 2);
    EXPECT_EQ(stack().grid_row, 2);
    window->select_layer(1, 1);
    EXPECT_EQ(stack().grid_row, 1);
}

TEST_F(layer_stack_commands_test, the_configuration_overview_lists_the_rating_settings_at_level_one_only)
{
    lines_book book;
    report_window_service* before = report_window;
    report_window = &book;
    window->write_report(&book, 2);
    EXPECT_EQ(book.sheets, QStringList{QStringLiteral("Object info")});
    EXPECT_TRUE(book.lines.isEmpty());
    window->show_rating_flag = false;
    window->write_report(&book, 1);
    report_window = before;
    EXPECT_EQ(book.sheets.size(), 1);
    EXPECT_EQ(book.lines, (QStringList{QStringLiteral("_____ KELDO configuration overview _____"), QString(),
                                       QStringLiteral("Rating settings:"),
                                       QStringLiteral("Level  Threshold    Description"),
                                       QStringLiteral("1        0.0000100  Excellent"),
                                       QStringLiteral("2        0.0001000  Good"),
                                       QStringLiteral("3        0.0010000  Acceptible"),
                                       QStringLiteral("4        0.0100000  Bad"),
                                       QStringLiteral("5        0.1000000  Rejected"),
                                       QStringLiteral("Rating information is not displayed")}));

    quiet_report_window no_sheets;
    window->write_report(&no_sheets, 1);
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{QStringLiteral("Worksheet Object info not found")});
}

TEST_F(layer_stack_commands_test, measured_spectra_are_smoothed_row_by_row_from_the_input_options)
{
    Tbatch_control& batch = *window->the_batch_control;
    const QString options = QStringLiteral("Input options");
    batch.create_sheet(options);
    // R's row starts empty; T's row holds two operations.
    for (int32_t column = 6; const long double value : {1000.0L, 20000.0L, 2.5L, 5000.0L, 9000.0L, 3.0L})
        batch.write_cell_number(options, 3, column++, value);
    TSpectrum_simulation& r = *window->the_spectra->spectrum(0);
    TSpectrum_simulation& t = *window->the_spectra->spectrum(1);
    const std::vector<float> r_data = r.experiment->y_data;
    const std::vector<float> t_data = t.experiment->y_data;
    window->smooth_data_like_batch_control();
    EXPECT_EQ(r.experiment->y_data, r_data);
    EXPECT_FLOAT_EQ(r.smooth_wn_min, 500.0f);
    EXPECT_NE(t.experiment->y_data, t_data);
    EXPECT_FLOAT_EQ(t.smooth_wn_min, 5000.0f);
    EXPECT_FLOAT_EQ(t.smooth_wn_max, 9000.0f);
    EXPECT_EQ(t.smooth_times, 3);

    // A spectrum that takes no part gives its row to the next one.
    r.import_measured_data = false;
    batch.write_cell_number(options, 2, 6, 1000.0L);
    batch.write_cell_number(options, 2, 7, 2000.0L);
    batch.write_cell_number(options, 2, 8, 2.5L);
    window->smooth_data_like_batch_control();
    EXPECT_FLOAT_EQ(t.smooth_wn_max, 2000.0f);
    EXPECT_EQ(t.smooth_times, 2);
    EXPECT_EQ(r.experiment->y_data, r_data);
}

}  // namespace
