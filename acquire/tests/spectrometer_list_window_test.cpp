// The device list's window: kind menu, automation keys, renaming, the buffer export, and device
// recordings dropped on spectra, spectrometer views and a double spectrometer.
#include "acquire/tests/acquire_fixture.h"

#include "acquire/double_spectrometer.h"
#include "acquire/spectrometer_list_window.h"
#include "acquire/virtual_devices.h"
#include "foundation/message_board.h"
#include "spectra/spectra_list.h"
#include "spectra/spectrum_simulation.h"
#include "views/generic_view.h"
#include "views/report_w.h"
#include "views/view_devices.h"
#include "views/view_element_factory.h"
#include "views/view_list.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// A spectrometer view: it records the device it is to show.
class device_view_stand_in : public generic_view, public view_device_element {
public:
    generic_keldo_object* shown = nullptr;
    void show_device(generic_keldo_object& device) override { shown = &device; }
};

class spectrometer_list_window_test : public acquire_test {
protected:
    spectrometer_list_window_test()
    {
        scripted_dialogs().clear();
        list.show();
        window = dynamic_cast<Tv_spectrometer_list*>(list.v_object.data());
    }
    ~spectrometer_list_window_test() override { list.hide(); }

    // Makes the grid cell (row and column from 1) current.
    void select(int32_t row, int32_t column)
    {
        window->grid->setCurrentIndex(window->grid->model()->index(row - 1, column - 1));
        window->store_cell();
    }

    // The middle of a row (0-based) of a grid, in the pixels of its cell area.
    static QPoint middle_of_row(QTableView& grid, int row)
    {
        return {5, grid.rowViewportPosition(row) + grid.rowHeight(row) / 2};
    }

    Tv_spectrometer_list* window = nullptr;
};

TEST_F(spectrometer_list_window_test, the_kind_menu_offers_fifteen_groups_and_refuses_what_it_cannot_make)
{
    ASSERT_NE(window, nullptr);
    const QStringList menu = list.type_selection_texts;
    ASSERT_EQ(window->Type_selection->count(), menu.size());
    EXPECT_EQ(menu.count(QString()), 14);
    EXPECT_EQ(menu.mid(0, 6), (QStringList{QStringLiteral("OceanOptics ADC1000USB"), QStringLiteral("OceanOptics USB2000"),
                                           QStringLiteral("OceanOptics USB4000"), QStringLiteral("OceanOptics NIR512"),
                                           QStringLiteral("OceanOptics Omnidriver"), QString()}));
    const qsizetype virtual_kinds = menu.indexOf(QStringLiteral("Virtual array spectrometer"));
    EXPECT_EQ(menu.mid(virtual_kinds - 2, 5),
              (QStringList{QStringLiteral("Public Lab DIY spectrometer"), QString(),
                           QStringLiteral("Virtual array spectrometer"), QStringLiteral("Get simulated spectrum"), QString()}));
    const qsizetype trigger = menu.indexOf(QStringLiteral("Trigger"));
    EXPECT_EQ(menu.mid(trigger - 1, 3),
              (QStringList{QStringLiteral("QARN microscope controller"), QStringLiteral("Trigger"), QString()}));
    EXPECT_EQ(menu.mid(menu.size() - 3),
              (QStringList{QString(), QStringLiteral("Speech reader"), QStringLiteral("OPC client")}));
    EXPECT_EQ(menu.size(), 5 + 14 + 48);

    window->Type_selection->setCurrentIndex(int(menu.indexOf(QStringLiteral("OceanOptics USB2000"))));
    window->New_button->click();
    window->Type_selection->setCurrentIndex(5);
    window->New_button->click();
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(scripted_dialogs().messages(),
              (QStringList{QStringLiteral("Warning: Object of type OceanOptics USB2000 could not be created!"),
                           QStringLiteral("Warning: Object of type  could not be created!")}));
    window->Type_selection->setCurrentIndex(int(virtual_kinds));
    window->New_button->click();
    ASSERT_EQ(list.count(), 1);
    EXPECT_EQ(list.device(0)->type_spec.text(), QStringLiteral("Virtual array spectrometer"));
}

TEST_F(spectrometer_list_window_test, only_recording_cells_of_a_device_offer_a_drag)
{
    add<generic_spectrometer>(QStringLiteral("Dummy spectrometer"), QStringLiteral("Two"));
    add_recorder(QStringLiteral("Three"));
    struct cell {
        int32_t row;
        int32_t column;
        int32_t recording;
    };
    for (const cell& c : {cell{1, 1, 0}, cell{1, 2, 0}, cell{1, 3, 1}, cell{1, 4, 2}, cell{1, 5, 0}, cell{2, 5, 3},
                          cell{2, 6, 0}, cell{0, 3, 0}, cell{3, 3, 0}})
        EXPECT_EQ(window->recording_at(c.row, c.column), c.recording) << c.row << ", " << c.column;
}

TEST_F(spectrometer_list_window_test, f4_and_f5_switch_the_automation_flag_of_the_current_device)
{
    recording_device& device = add_recorder(QStringLiteral("Lamp"));
    window->set_grid();
    select(1, 2);
    QTest::keyClick(window, Qt::Key_F4);
    EXPECT_FALSE(device.acquire_at_automation_steps);
    EXPECT_EQ(list.cell_color(1, 1), device_colour_automation_off);
    QTest::keyClick(window, Qt::Key_F5);
    EXPECT_TRUE(device.acquire_at_automation_steps);
    EXPECT_EQ(list.cell_color(1, 1), device_colour_automation_on);

    // Without a current device row nothing changes.
    window->grid->setCurrentIndex(QModelIndex());
    list.grid_row = 0;
    window->vk_f4_action();
    EXPECT_TRUE(device.acquire_at_automation_steps);
}

TEST_F(spectrometer_list_window_test, editing_the_name_cell_renames_device_window_and_tree_node)
{
    use_treeview = true;
    QTreeWidget tree;
    auto* root = new QTreeWidgetItem(&tree, QStringList{QStringLiteral("Spectrometer list")});
    auto& device = add<virtual_array_spectrometer>(QStringLiteral("Virtual array spectrometer"), QStringLiteral("V"));
    device.create_treeview_item(root);
    window->set_grid();
    list.data_changed = false;
    QAbstractItemModel& cells = *window->grid->model();
    cells.setData(cells.index(0, 1), QStringLiteral("Another kind"));
    EXPECT_FALSE(list.data_changed);
    cells.setData(cells.index(0, 0), QStringLiteral("Lamp"));
    EXPECT_TRUE(list.data_changed);
    EXPECT_EQ(device.name(), QStringLiteral("Lamp"));
    EXPECT_EQ(device.window().windowTitle(), QStringLiteral("Lamp"));
    EXPECT_EQ(root->child(0)->text(0), QStringLiteral("Lamp"));
    EXPECT_EQ(device.type_spec.text(), QStringLiteral("Virtual array spectrometer"));
    use_treeview = false;
}

TEST_F(spectrometer_list_window_test, the_buffer_export_writes_the_current_devices_sheet)
{
    Treport_window* workbook = install_report_window();
    add_recorder(QStringLiteral("Lamp")).spectrum_buffer = {{}, {1.5f}};
    window->set_grid();
    select(1, 1);
    window->Exportspectrumbufferdatatoworkbook1->trigger();
    EXPECT_EQ(workbook->active_sheet_name(), QStringLiteral("Lamp"));
    EXPECT_EQ(workbook->read_cell_number(QStringLiteral("Lamp"), 2, 2), 1.5L);
    remove_report_window();
}

TEST_F(spectrometer_list_window_test, a_recording_dropped_on_the_spectra_grid_or_a_spectrum_window_is_assigned)
{
    recording_device& device = add_recorder(QStringLiteral("Lamp"));
    Tspectra_list spectra;
    spectra.new_item(QStringLiteral("R,T,ATR"));
    spectra.new_item(QStringLiteral("R,T,ATR"));
    spectra.spectrum(1)->change_name(QStringLiteral("Sample R"));
    spectra.set_grid();
    window->set_grid();

    // Dragged from the "Type" column: nothing is assigned.
    select(1, 2);
    window->gridEndDrag(spectra.grid->viewport(), middle_of_row(*spectra.grid, 1).x(), middle_of_row(*spectra.grid, 1).y());
    EXPECT_EQ(spectra.spectrum(1)->my_spectrometer, nullptr);

    select(1, 4);
    const QPoint second = middle_of_row(*spectra.grid, 1);
    window->gridEndDrag(spectra.grid->viewport(), second.x(), second.y());
    EXPECT_EQ(spectra.spectrum(1)->my_spectrometer, &device);
    EXPECT_EQ(spectra.spectrum(1)->spectrometer_spectrum_index, 2);
    EXPECT_EQ(spectra.spectrum(0)->my_spectrometer, nullptr);
    // Below the last row no spectrum is there.
    window->gridEndDrag(spectra.grid->viewport(), 5, spectra.grid->rowViewportPosition(1) + 200);

    TSpectrum_simulation spectrum_window;
    spectrum_window.change_name(QStringLiteral("Window"));
    select(1, 3);
    window->gridEndDrag(&spectrum_window, 10, 10);
    EXPECT_EQ(spectrum_window.my_spectrometer, &device);
    EXPECT_EQ(spectrum_window.spectrometer_spectrum_index, 1);
    EXPECT_EQ(scripted_dialogs().messages(),
              (QStringList{QStringLiteral("Spectrometer Lamp (recording Second) assigned to spectrum Sample R!"),
                           QStringLiteral("Spectrometer Lamp (recording First) assigned to spectrum Window!")}));
}

TEST_F(spectrometer_list_window_test, a_device_dropped_on_a_views_grid_row_binds_that_spectrometer_view)
{
    register_view_element_class(QStringLiteral("spectrometer_view"),
                                [] { return std::make_unique<device_view_stand_in>(); });
    recording_device& device = add_recorder(QStringLiteral("Lamp"));
    TView_list page;
    page.create_element(QStringLiteral("Spectrometer view"));
    page.create_element(QStringLiteral("Spectrometer view"));
    page.set_grid();
    window->set_grid();
    select(1, 3);
    const QPoint second = middle_of_row(*page.grid, 1);
    window->gridEndDrag(page.grid->viewport(), second.x(), second.y());
    EXPECT_EQ(dynamic_cast<device_view_stand_in&>(*page.element(0)).shown, nullptr);
    EXPECT_EQ(dynamic_cast<device_view_stand_in&>(*page.element(1)).shown, &device);
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());
    unregister_view_element_class(QStringLiteral("spectrometer_view"));
}

TEST_F(spectrometer_list_window_test, a_device_dropped_on_a_double_spectrometers_buttons_becomes_its_device)
{
    recording_device& vis = add_recorder(QStringLiteral("Vis"));
    recording_device& nir = add_recorder(QStringLiteral("NIR"));
    auto& both = add<two_spectrometer_array>(QStringLiteral("Double spectrometer"), QStringLiteral("Both"));
    Tdouble_spectrometer& tandem = *both.tandem;
    window->set_grid();
    select(2, 3);
    window->gridEndDrag(tandem.transition_edit, 1, 1);
    EXPECT_EQ(tandem.s_low, nullptr);
    window->gridEndDrag(tandem.spectrometer_2_button, 1, 1);
    select(1, 3);
    window->gridEndDrag(tandem.spectrometer_1_button, 1, 1);
    EXPECT_EQ(tandem.s_low, &vis);
    EXPECT_EQ(tandem.s_high, &nir);
    EXPECT_EQ(tandem.spectrometer_1_button->text(), QStringLiteral("Vis"));
    EXPECT_TRUE(tandem.spectrometer_1_button->acceptDrops());
}

}  // namespace
