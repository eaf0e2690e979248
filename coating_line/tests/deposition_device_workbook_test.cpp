/*
 * Writes the deposition devices of a coating line into a worksheet of the report window and reads
 * them back, checking the cells in between. The fixture owns the line and installs a fresh window
 * for each test; add_device fills the line in memory only, so a sheet exists only after
 * write_to_workbook. The other two tests read without a sheet and work without a window, and
 * expect the parameters to stay as they were.
 */
#include "coating_line/tests/product_folders_fixture.h"

#include "coating_line/coating_line.h"
#include "views/report_w.h"

#include <memory>

namespace {

class deposition_device_workbook_test : public product_folders_test {
protected:
    void SetUp() override
    {
        product_folders_test::SetUp();
        book = install_report_window();
    }
    void TearDown() override
    {
        // The last test has already removed the window, so this call must also work when none is
        // installed.
        remove_report_window();
        product_folders_test::TearDown();
    }

    // The line owns the device, and the returned reference stays valid when more are added because
    // each device lives on the heap. Tolerances are the target plus and minus 1, so 30.25 gives
    // 29.25 and 31.25.
    deposition_device& add_device(const QString& name, std::initializer_list<std::pair<QString, float>> targets)
    {
        auto device = std::make_unique<deposition_device>();
        device->name = name;
        for (const auto& [parameter, target] : targets) {
            auto p = std::make_unique<a_parameter>();
            p->name = parameter;
            p->permanent_target_value = target;
            p->tolerated_min = target - 1.0f;
            p->tolerated_max = target + 1.0f;
            p->temporary_target_set2_vn = "VN2";
            device->the_parameters.push_back(std::move(p));
        }
        // Taken before the move below, which leaves the pointer null.
        deposition_device& result = *device;
        line.the_objects.emplace_back(name, std::move(device));
        return result;
    }

    Treport_window* book = nullptr;
    coating_line line;
    const QString sheet = QStringLiteral("Deposition devices");
};

TEST_F(deposition_device_workbook_test, devices_fill_blocks_of_ten_rows_and_read_back_as_written)
{
    deposition_device& first = add_device("DD1", {{"Ag", 10.5f}, {"TiO2", 30.25f}});
    deposition_device& second = add_device("DD2", {{"SnO2", -4.0f}});
    line.write_to_workbook(sheet, 0, 0);

    EXPECT_EQ(book->read_cell_text(sheet, 1, 1), "DD1");
    EXPECT_EQ(book->read_cell_number(sheet, 1, 2), 2);
    EXPECT_EQ(book->read_cell_text(sheet, 1, 3), "Parameters");
    EXPECT_EQ(book->read_cell_text(sheet, 10, 1), "Temporary target value set 3 from ...");
    EXPECT_EQ(book->read_cell_text(sheet, 3, 3), "TiO2");
    EXPECT_EQ(book->read_cell_text(sheet, 11, 1), "DD2");
    // Row 15 is the fifth row of the second block (10 + 5); column 1 holds the labels, so the
    // first parameter is in column 2.
    EXPECT_EQ(book->read_cell_number(sheet, 15, 2), -4.0L);

    // One list is emptied and one name changed, so the read has to rebuild parameters as well as
    // overwrite them, within the same device objects.
    first.the_parameters.clear();
    second.the_parameters.front()->name = "changed";
    line.read_from_workbook(sheet, 0, 0);
    ASSERT_EQ(first.the_parameters.size(), 2u);
    const a_parameter& tio2 = *first.the_parameters[1];
    EXPECT_EQ(tio2.name, "TiO2");
    EXPECT_FLOAT_EQ(tio2.permanent_target_value, 30.25f);
    EXPECT_FLOAT_EQ(tio2.tolerated_min, 29.25f);
    EXPECT_FLOAT_EQ(tio2.tolerated_max, 31.25f);
    EXPECT_EQ(tio2.decimals, 8);
    EXPECT_EQ(tio2.temporary_target_set2_vn, "VN2");
    ASSERT_EQ(second.the_parameters.size(), 1u);
    EXPECT_EQ(second.the_parameters[0]->name, "SnO2");
    EXPECT_TRUE(QFile::exists(folders.product_folder() + "DD2/info.txt"));
}

TEST_F(deposition_device_workbook_test, a_missing_sheet_is_reported_once_per_device_and_changes_nothing)
{
    add_device("DD1", {{"Ag", 10.0f}});
    add_device("DD2", {});
    // Nothing was written, so each of the two devices misses the sheet, even DD2 without
    // parameters.
    line.read_from_workbook(sheet, 0, 0);
    EXPECT_EQ(messages(), QStringList({"Worksheet Deposition devices  not found!",
                                       "Worksheet Deposition devices  not found!"}));
    EXPECT_EQ(dynamic_cast<deposition_device&>(*line.the_objects[0].second).the_parameters.size(), 1u);
}

TEST_F(deposition_device_workbook_test, without_a_workbook_window_nothing_happens)
{
    remove_report_window();
    add_device("DD1", {{"Ag", 10.0f}});
    line.write_to_workbook(sheet, 0, 0);
    line.read_from_workbook(sheet, 0, 0);
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(dynamic_cast<deposition_device&>(*line.the_objects[0].second).the_parameters.size(), 1u);
}

}  // namespace
