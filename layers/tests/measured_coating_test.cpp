#include "layers/measured_coating_data.h"
#include "layers/measured_layers.h"

#include "foundation/byte_stream.h"
#include "foundation/modal_dialog.h"
#include "foundation/object_generation.h"
#include "layers/tests/controller_fixture.h"
#include "objects/tests/quiet_report_window.h"
#include "objects/tests/field_test_support.h"
#include "test_support/scripted_user_dialogs.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <utility>

namespace {

constexpr float at_550_nm = static_cast<float>(1e7 / 550.0);

// An x-y table in nm from 300 to 2600 with three value columns of constant values.
QString write_table(const QTemporaryDir& dir, float first, float second, float third)
{
    const QString path = dir.filePath(QStringLiteral("table.txt"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    for (int x = 300; x <= 2600; x += 100)
        file.write(QStringLiteral("%1\t%2\t%3\t%4\r\n").arg(x).arg(first).arg(second).arg(third).toLatin1());
    return path;
}

void fill_spectra(Tmeasured_coating_data& data, float t, float r_top, float r_bottom)
{
    std::fill(data.transmittance.begin(), data.transmittance.end(), t);
    std::fill(data.reflectance_top.begin(), data.reflectance_top.end(), r_top);
    std::fill(data.reflectance_bottom.begin(), data.reflectance_bottom.end(), r_bottom);
}

// Every modal dialog (the unit question after an import) is cancelled while it lives.
class cancelled_modal_dialogs {
public:
    cancelled_modal_dialogs()
        : previous_(install_modal_runner([this](QDialog& dialog) {
              titles << dialog.windowTitle();
              return int(QDialog::Rejected);
          }))
    {
    }
    ~cancelled_modal_dialogs() { install_modal_runner(previous_); }
    QStringList titles;

private:
    modal_runner previous_;
};

TEST(MeasuredCoatingData, CreationAndClampedInterpolation)
{
    Tmeasured_coating_data data;
    EXPECT_EQ(data.type_spec.text(), "Measured coating data");
    EXPECT_EQ(data.no_points, 500);
    EXPECT_FLOAT_EQ(data.min, 320);
    EXPECT_FLOAT_EQ(data.max, 2500);
    EXPECT_EQ(data.last_importfilterindex, -1);
    EXPECT_EQ(data.plotpara.y_axis.text, "R / T");
    EXPECT_EQ(data.transmittance.size(), 500u);

    data.change_no_points(3);
    data.max = 2000;  // 320, 1160, 2000 nm
    data.transmittance = {0.2f, 0.4f, 0.8f};
    EXPECT_FLOAT_EQ(data.interpol_transmittance(1e7f / 320), 0.2f);
    EXPECT_FLOAT_EQ(data.interpol_transmittance(1e7f / 740), 0.3f);
    EXPECT_FLOAT_EQ(data.interpol_transmittance(1e7f / 1580), 0.6f);
    // Beyond either end: the end values, never an extrapolation.
    EXPECT_FLOAT_EQ(data.interpol_transmittance(1e7f / 250), 0.2f);
    EXPECT_FLOAT_EQ(data.interpol_transmittance(1e7f / 3000), 0.8f);

    data.reflectance_top = {50, 60, 70};
    data.divide_by_100();
    EXPECT_FLOAT_EQ(data.reflectance_top[2], 0.7f);
    EXPECT_FLOAT_EQ(data.transmittance[0], 0.002f);
}

TEST(MeasuredCoatingData, StreamInterleavesThePointsAndRoundTrips)
{
    Tmeasured_coating_data data;
    data.change_no_points(2);
    data.transmittance = {0.1f, 0.2f};
    data.reflectance_top = {0.3f, 0.4f};
    data.reflectance_bottom = {0.5f, 0.6f};
    const QByteArray bytes = field_test_support::stored(data, 5.24001f);

    QByteArray tail = bytes.right(24);
    QBuffer buffer(&tail);
    buffer.open(QIODevice::ReadOnly);
    for (float expected : {0.1f, 0.3f, 0.5f, 0.2f, 0.4f, 0.6f})
        EXPECT_FLOAT_EQ(read_single(buffer), expected);

    Tmeasured_coating_data back;
    field_test_support::load(back, bytes, 5.24001f);
    EXPECT_EQ(back.no_points, 2);
    EXPECT_EQ(back.reflectance_bottom, data.reflectance_bottom);
    EXPECT_EQ(back.transmittance, data.transmittance);
}

TEST(MeasuredCoatingData, ImportCommandTakesTitleFilterAndDivision)
{
    cancelled_modal_dialogs dialogs;
    QTemporaryDir dir;
    const QString table = write_table(dir, 50, 20, 30);
    Tmeasured_coating_data data;
    scripted_dialogs().clear();
    scripted_dialogs().queue_file(table);
    EXPECT_TRUE(data.process_command(QStringLiteral("import transmittance,My title,2,divide by 100")));
    ASSERT_FALSE(scripted_dialogs().log.empty());
    EXPECT_EQ(scripted_dialogs().log.front().caption, "My title");
    EXPECT_EQ(data.last_importfilterindex, 2);
    EXPECT_EQ(data.input_path, table);
    EXPECT_FLOAT_EQ(data.interpol_transmittance(at_550_nm), 0.5f);
    EXPECT_FLOAT_EQ(data.reflectance_top[10], 0);

    // Without further items: the default title, the remembered filter, no division.
    scripted_dialogs().clear();
    scripted_dialogs().queue_file(table);
    EXPECT_TRUE(data.process_command(QStringLiteral("import reflectance bottom")));
    EXPECT_EQ(scripted_dialogs().log.front().caption, "Import reflectance bottom side");
    EXPECT_FLOAT_EQ(data.interpol_reflectance_bottom(at_550_nm), 50);

    // A cancelled dialog changes nothing; an unknown word is not taken.
    scripted_dialogs().clear();
    EXPECT_TRUE(data.process_command(QStringLiteral("import reflectance top")));
    EXPECT_FLOAT_EQ(data.interpol_reflectance_top(at_550_nm), 0);
    EXPECT_FALSE(data.process_command(QStringLiteral("import absorbance,x")));
}

TEST(MeasuredCoatingData, DataTableImportsNeedTheXyFormat)
{
    cancelled_modal_dialogs dialogs;
    QTemporaryDir dir;
    const QString table = write_table(dir, 0.7f, 0.2f, 0.1f);
    Tmeasured_coating_data data;
    scripted_dialogs().clear();
    scripted_dialogs().queue_file(table);
    data.import_from_data_table(Tmeasured_coating_data::column_order::rtop_t_rbottom);
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{});
    EXPECT_FLOAT_EQ(data.interpol_reflectance_top(at_550_nm), 0.7f);
    EXPECT_FLOAT_EQ(data.interpol_transmittance(at_550_nm), 0.2f);
    EXPECT_FLOAT_EQ(data.interpol_reflectance_bottom(at_550_nm), 0.1f);

    Tmeasured_coating_data other;
    scripted_dialogs().clear();
    scripted_dialogs().queue_file(table, 1);
    other.import_from_data_table(Tmeasured_coating_data::column_order::t_rtop_rbottom);
    EXPECT_EQ(scripted_dialogs().messages().value(scripted_dialogs().messages().size() - 1),
              "Error!\n\rFile format must be xy-format for this action!");
    EXPECT_FLOAT_EQ(other.interpol_reflectance_top(at_550_nm), 0);
}

// A workbook of number cells on one sheet, the selected cell A1.
class cell_workbook : public quiet_report_window {
public:
    std::map<std::pair<int, int>, long double> cells;

    void write_cell_number(const QString&, int row, int col, long double number) override
    {
        cells[{row, col}] = number;
    }
    bool cell_is_empty(const QString&, int row, int col) override { return !cells.contains({row, col}); }
    bool cell_contains_number(const QString&, int row, int col) override { return cells.contains({row, col}); }
    long double read_cell_number(const QString&, int row, int col) override
    {
        const auto found = cells.find({row, col});
        return found == cells.end() ? 0.0L : found->second;
    }
};

TEST(MeasuredCoatingData, WorkbookColumnsInTheNamedOrder)
{
    cell_workbook book;
    report_window = &book;
    Tmeasured_coating_data data;
    data.change_no_points(3);
    data.max = 1000;  // 320, 660, 1000 nm
    fill_spectra(data, 0.7f, 0.2f, 0.1f);
    data.export_to_workbook_columns(Tmeasured_coating_data::column_order::t_rtop_rbottom);
    EXPECT_DOUBLE_EQ(double(book.cells[{3, 1}]), 1000.0);
    EXPECT_FLOAT_EQ(float(book.cells[{2, 2}]), 0.7f);
    EXPECT_FLOAT_EQ(float(book.cells[{2, 4}]), 0.1f);

    // Read back as R top, T, R bottom: the first two columns change places.
    Tmeasured_coating_data back;
    back.change_no_points(3);
    back.max = 1000;
    back.import_from_workbook_columns(Tmeasured_coating_data::column_order::rtop_t_rbottom);
    report_window = nullptr;
    EXPECT_FLOAT_EQ(back.reflectance_top[1], 0.7f);
    EXPECT_FLOAT_EQ(back.transmittance[1], 0.2f);
    EXPECT_FLOAT_EQ(back.reflectance_bottom[2], 0.1f);
}

class MeasuredKinds : public controller_test {};

TEST_F(MeasuredKinds, GridTextsNamesAndTheTwin)
{
    auto stack = stack_of({"Halfspace", "Measured coating", "Plate (measured spectra)", "Glass coating (measured)",
                           "Halfspace"});
    auto& coating = dynamic_cast<measured_coating&>(*stack->entry(1));
    EXPECT_EQ(coating.string_out(2), "- no name yet -");
    EXPECT_EQ(coating.string_out(3), "-- unknown --");
    EXPECT_EQ(coating.df_ptr, nullptr);
    EXPECT_TRUE(coating.accept_value(2, QStringLiteral("Low-E")));
    EXPECT_EQ(coating.my_data->windowTitle(), "Low-E");
    EXPECT_EQ(coating.myself_inverted->string_out(2), "Low-E");
    EXPECT_EQ(coating.myself_inverted->string_out(3), "-- unknown --");
    EXPECT_EQ(coating.no_of_fit_parameters(), 0);

    auto& plate = dynamic_cast<Plate_measured&>(*stack->entry(2));
    EXPECT_EQ(plate.string_out(3), "      3.0000 mm");
    EXPECT_EQ(plate.thickness_to_string(plate.thickness), "       3.000");
    EXPECT_EQ(plate.string_out(5), "Normal orientation");
    plate.accept_value(5, QString());
    EXPECT_EQ(plate.string_out(5), "Upside down");
    plate.accept_value(5, QStringLiteral("whatever"));
    EXPECT_EQ(plate.string_out(5), "Normal orientation");
    plate.accept_value(3, QStringLiteral("4"));
    EXPECT_FLOAT_EQ(plate.thickness, 0.4f);
    EXPECT_FLOAT_EQ(plate.myself_inverted->thickness, 0.4f);
    plate.accept_value(3, QStringLiteral("abc"));
    EXPECT_FLOAT_EQ(plate.thickness, 0.4f);
    EXPECT_EQ(plate.color_in_list(), 0xC0C0C0u);

    auto& glass = dynamic_cast<Glass_coating&>(*stack->entry(3));
    EXPECT_FLOAT_EQ(glass.thickness, 0.01f);
    EXPECT_EQ(glass.string_out(3), "");
    EXPECT_EQ(glass.string_out(5), "");
    EXPECT_EQ(glass.string_out(1), "Glass coating (measured)");
}

TEST_F(MeasuredKinds, StreamKeepsSpectraNameAndOrientationFromItsGeneration)
{
    auto stack = stack_of({"Halfspace", "Plate (measured spectra)", "Halfspace"});
    auto& plate = dynamic_cast<Plate_measured&>(*stack->entry(1));
    plate.accept_value(2, QStringLiteral("Pane"));
    plate.accept_value(3, QStringLiteral("6"));
    plate.accept_value(5, QString());
    fill_spectra(*plate.my_data, 0.8f, 0.1f, 0.05f);

    for (const auto& [generation, flipped] : {std::pair{5.24001f, true}, std::pair{2.95f, true},
                                              std::pair{2.9f, false}}) {
        SCOPED_TRACE(generation);
        auto back = stack_of({});
        field_test_support::load(*back, field_test_support::stored(*stack, generation), generation);
        auto& read = dynamic_cast<Plate_measured&>(*back->entry(1));
        EXPECT_EQ(read.flipped, flipped);
        EXPECT_EQ(read.string_out(2), "Pane");
        EXPECT_EQ(read.my_data->windowTitle(), "Pane");
        EXPECT_FLOAT_EQ(read.myself_inverted->thickness, 0.6f);
        EXPECT_FLOAT_EQ(read.interpol_transmittance(at_550_nm), 0.8f);
    }
}

TEST_F(MeasuredKinds, ComputationReadsTheSpectraOfEitherSide)
{
    auto stack = stack_of({"Halfspace", "Plate (measured spectra)", "Halfspace"});
    auto& plate = dynamic_cast<Plate_measured&>(*stack->entry(1));
    fill_spectra(*plate.my_data, 0.6f, 0.3f, 0.1f);

    const auto computed = [&stack](float angle) {
        float r = -1;
        float t = -1;
        EXPECT_TRUE(stack->prepare_layer_list_new());
        stack->prepare_wavenumber_new(at_550_nm, angle);
        EXPECT_EQ(stack->compute_r_t(at_550_nm, angle, 0, r, t), 0);
        return std::pair{r, t};
    };
    const auto [r_top, t_top] = computed(0);
    const auto [r_bottom, t_bottom] = computed(180);
    EXPECT_NEAR(r_top, 0.3f, 1e-6);
    EXPECT_NEAR(r_bottom, 0.1f, 1e-6);
    EXPECT_NEAR(t_top, 0.6f, 1e-6);
    EXPECT_NEAR(t_bottom, t_top, 1e-6);
    // The measured coating takes the first material once computed.
    EXPECT_TRUE(plate.ok());

    plate.accept_value(5, QString());
    EXPECT_NEAR(computed(0).first, 0.1f, 1e-6);
    EXPECT_NEAR(computed(180).first, 0.3f, 1e-6);
}

TEST_F(MeasuredKinds, CommandsReachTheSpectraByTheCoatingsName)
{
    cancelled_modal_dialogs dialogs;
    QTemporaryDir dir;
    const QString table = write_table(dir, 40, 0, 0);
    auto stack = stack_of({"Halfspace", "Measured coating", "Halfspace"});
    auto& coating = dynamic_cast<measured_coating&>(*stack->entry(1));
    coating.accept_value(2, QStringLiteral("Sun Guard"));
    scripted_dialogs().clear();
    scripted_dialogs().queue_file(table);
    EXPECT_TRUE(stack->object_command(QStringLiteral("sun guard"), QStringLiteral("import transmittance,,2,divide by 100")));
    EXPECT_FLOAT_EQ(coating.interpol_transmittance(at_550_nm), 0.4f);
    EXPECT_FALSE(stack->object_command(QStringLiteral("other"), QStringLiteral("import transmittance")));
}

}  // namespace
