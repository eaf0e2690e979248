/*
 * Checks how spectra group settings are read, laid out as tiles and shown on the operator window's
 * spectra page. The first tests work on plain lines and on tile_grid alone. The fixture tests
 * write product files first, then create the window, draw it at 600 x 400 and send clicks at fixed
 * pixels, so their coordinates depend on that size. version_2_file() supplies the same two groups
 * to both kinds of test. Tiles count from 0 in tile_grid, while selected_spectrum counts from 1
 * and is -1 when nothing is selected.
 */
#include "frontend/tests/frontend_fixture.h"

#include "coating_line/line_image.h"
#include "frontend/spectra_dialog.h"
#include "frontend/spectra_settings.h"

#include <QComboBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace {

// Positional "spectra.ini" lines, written as the dialog writes them.
QStringList version_2_file()
{
    // The group without channels comes first, so reading by position has to pass an empty channel
    // block before it reaches the second name.
    spectra_group_texts empty{"Empty", rgb_color(10, 20, 30), {}};
    spectra_group_texts second{"Second", rgb_color(200, 210, 220), {}};
    // Each channel holds the head, the spectrum and the display mode as text; reading turns the
    // mode into a number.
    second.channels.push_back({"VN1", "R", "-1"});
    second.channels.push_back({"VN2", "T", "0"});
    return spectra_settings_lines({empty, second});
}

TEST(spectra_settings, the_file_is_read_by_position_with_its_defaults)
{
    spectra_groups groups;
    read_spectra_settings(version_2_file(), groups);
    ASSERT_EQ(groups.spectra_no_groups, 2);
    EXPECT_EQ(groups.spectra_file_version, 2);
    EXPECT_EQ(groups.spectra_group_names, (std::vector<QString>{"Empty", "Second"}));
    EXPECT_EQ(groups.spectra_bk_color[0], rgb_color(10, 20, 30));
    EXPECT_EQ(groups.channels(0), 0);
    ASSERT_EQ(groups.channels(1), 2);
    EXPECT_EQ(groups.spectra_vn[1], (std::vector<QString>{"VN1", "VN2"}));
    EXPECT_EQ(groups.spectra_name[1], (std::vector<QString>{"R", "T"}));
    EXPECT_EQ(groups.spectra_display_mode[1], (std::vector<int32_t>{-1, 0}));

    // Lower-case "version", a colour that is no number, version 1 without display modes, a count
    // that is no number keeping the group's previous count.
    QStringList v1 = {"version", "1", "Number of groups", "1", "Name group 1", "G", "R", "abc", "G", "7", "B", "300",
                      "Number of channels group 1", "1", "-------------", "VN 1", "VN1", "Spectrum 1", "R",
                      "-------------"};
    // The same groups object still holds the two groups read above, so a count of 1 also shows
    // that a new read replaces the old one.
    read_spectra_settings(v1, groups);
    ASSERT_EQ(groups.spectra_no_groups, 1);
    EXPECT_EQ(groups.spectra_bk_color[0], rgb_color(255, 7, 255)) << "abc gives 255, 300 is limited";
    EXPECT_EQ(groups.spectra_display_mode[0], std::vector<int32_t>{-1});
    // Index 13 is the value after "Number of channels group 1"; inserting a line earlier in v1
    // would make this change hit another field.
    v1[13] = "two";
    // The fallback is the count already stored for the group, so it is set here to 1, which
    // matches the one channel block in the lines.
    groups.spectra_no_spectra[0] = 1;
    read_spectra_settings(v1, groups);
    EXPECT_EQ(groups.channels(0), 1) << "the previous count stays";

    struct no_groups_case {
        const char* what;
        QStringList lines;
    };
    // Reading goes by position, so a missing version line spoils the whole file even though valid
    // lines follow it.
    const no_groups_case cases[] = {
        {"version 0", {"Version", "0", "Number of groups", "3"}},
        {"version 3", {"Version", "3", "Number of groups", "1", "Name group 1", "G"}},
        {"no version line", QStringList{"Number of groups", "1"} + version_2_file()},
        {"no file", {}},
        {"no groups", {"Version", "2", "Number of groups", "0"}},
    };
    for (const no_groups_case& c : cases) {
        // Two valid groups are loaded before each case; otherwise groups left empty by the
        // previous case would hide a read that fails to clear them.
        read_spectra_settings(version_2_file(), groups);
        read_spectra_settings(c.lines, groups);
        EXPECT_FALSE(groups.has_groups()) << c.what;
        // Asking for the channels of group 0 has to work without any group and give 0.
        EXPECT_EQ(groups.channels(0), 0) << c.what;
    }

    // An announced count beyond the file is limited to what its lines hold.
    read_spectra_settings({"Version", "2", "Number of groups", "2000000000", "Name group 1", "Only"}, groups);
    EXPECT_EQ(groups.spectra_no_groups, 1);
    EXPECT_EQ(groups.spectra_group_names[0], "Only");
}

TEST(spectra_settings, tiles_rows_from_the_square_root_filled_row_by_row)
{
    struct grid_case {
        int32_t n, rows, columns;
    };
    // The expected values are the square root rounded down for the rows, and n divided by the
    // rows, rounded up, for the columns: 7 gives 2 rows and 4 columns. The first element names its
    // type so that the list's type can be deduced.
    for (const grid_case c : {grid_case{1, 1, 1}, {2, 1, 2}, {3, 1, 3}, {4, 2, 2}, {5, 2, 3}, {7, 2, 4}, {9, 3, 3}}) {
        const tile_grid grid(c.n, 600, 400);
        EXPECT_EQ(grid.rows, c.rows) << c.n;
        EXPECT_EQ(grid.columns, c.columns) << c.n;
    }
    const tile_grid five(5, 600, 400);
    // Each tile is 200 x 200, so this point is in column 2 of row 1: 1 * 3 + 2 = 5. With five
    // spectra the valid indices are 0 to 4, so tile_at can return a cell that holds no spectrum.
    EXPECT_EQ(five.tile_at(500, 300), 5);
    EXPECT_EQ(five.tile_at(200, 100), -1) << "on an edge: in no tile";
    EXPECT_EQ(five.left(4), 200);
    EXPECT_EQ(five.top(4), 200);
}

// Product glass_a with heads VN1 (R, T, A) and VN2 (R, T): five spectra.
class spectra_page_test : public operator_window_test {
protected:
    void SetUp() override
    {
        operator_window_test::SetUp();
        folders.write_objects({"VN1", "VN2"});
        // Writes a head's info.txt as alternating names and values: the number of spectra, then
        // each spectrum numbered from 1.
        const auto head = [&](const QString& name, const QStringList& spectra) {
            QStringList info = {"Number of spectra", QString::number(spectra.size())};
            for (int i = 0; i < spectra.size(); ++i)
                info << QString("Spectrum %1").arg(i + 1) << spectra[i];
            folders.write_in_product(name + "/info.txt", info);
        };
        head("VN1", {"R", "T", "A"});
        head("VN2", {"R", "T"});
        folders.write("database/current_product/glass_a", {"glass_a"});
    }

    // The image gets its size before update_graph() draws, because the picture takes the image's
    // size and the tests' pixel positions assume 600 x 400.
    Tfrontend_tovra& spectra_window()
    {
        Tfrontend_tovra& w = create_window();
        w.PageControl->setCurrentWidget(w.spectra);
        w.spectra_image->resize(600, 400);
        w.update_graph();
        return w;
    }
    // Compares colours without their alpha byte. The region must lie within the picture, and an
    // empty region counts as matching.
    static bool all_of_region(const QImage& picture, QRect region, QRgb colour)
    {
        // QRect's bottom() and right() are the last pixels inside the rectangle, hence the
        // inclusive bounds.
        for (int y = region.top(); y <= region.bottom(); ++y)
            for (int x = region.left(); x <= region.right(); ++x)
                if ((picture.pixel(x, y) & 0xFFFFFF) != (colour & 0xFFFFFF))
                    return false;
        return true;
    }
};

TEST_F(spectra_page_test, five_spectra_tile_two_by_three_and_ctrl_click_shows_one_alone)
{
    Tfrontend_tovra& w = spectra_window();
    ASSERT_EQ(w.the_coating_line->no_spectra(), 5);
    ASSERT_EQ(w.spectra_image->picture.size(), QSize(600, 400));
    // The last tile, but for the few pixels the strip of the tile before reaches into.
    const QRect last_tile(410, 200, 190, 200);
    EXPECT_TRUE(all_of_region(w.spectra_image->picture, last_tile, qRgb(255, 255, 255)));
    // The first tile must contain something drawn; a picture left blank would pass the check of
    // the last tile too.
    EXPECT_FALSE(all_of_region(w.spectra_image->picture, QRect(0, 0, 200, 200), qRgb(255, 255, 255)));

    w.spectra_imageMouseDown(500, 300, false, false);
    EXPECT_EQ(w.selected_spectrum, -1) << "the empty last tile selects nothing";
    // Column 0 of row 1 is tile 3, which is spectrum 4.
    w.spectra_imageMouseDown(100, 300, false, false);
    EXPECT_EQ(w.selected_spectrum, 4);

    // Ctrl and a click on the third tile, through the image's own mouse handling.
    QTest::mouseClick(w.spectra_image, Qt::LeftButton, Qt::ControlModifier, QPoint(500, 100));
    EXPECT_EQ(w.selected_spectrum, 3);
    EXPECT_EQ(w.show_spectra_mode, 2);
    EXPECT_FALSE(w.next_spectra_group->isEnabled());
    EXPECT_FALSE(all_of_region(w.spectra_image->picture, last_tile, qRgb(255, 255, 255)))
        << "the one spectrum fills the image";

    // With one spectrum filling the image, a click no longer picks a tile: this point would be in
    // the first tile, yet spectrum 3 stays selected when the tiles return.
    QTest::mouseClick(w.spectra_image, Qt::LeftButton, Qt::ControlModifier, QPoint(50, 50));
    EXPECT_EQ(w.show_spectra_mode, 1);
    EXPECT_EQ(w.selected_spectrum, 3);
    EXPECT_TRUE(w.spectra_group_selection_box->isEnabled());
    EXPECT_TRUE(all_of_region(w.spectra_image->picture, last_tile, qRgb(255, 255, 255)));
}

TEST_F(spectra_page_test, alt_or_the_middle_button_opens_the_plot_settings_of_the_spectrum)
{
    Tfrontend_tovra& w = spectra_window();
    QStringList opened;
    // Answers each modal dialog while it is in scope, so the clicks below return instead of
    // waiting for a user; the recorded titles count the openings.
    const scoped_modal_answers answers([&](QDialog& dialog) {
        opened << dialog.windowTitle();
        return int(QDialog::Rejected);
    });
    QTest::mouseClick(w.spectra_image, Qt::MiddleButton, {}, QPoint(300, 300));
    EXPECT_EQ(w.selected_spectrum, 5);
    EXPECT_EQ(opened.size(), 1);
    QTest::mouseClick(w.spectra_image, Qt::LeftButton, Qt::AltModifier, QPoint(500, 100));
    EXPECT_EQ(w.selected_spectrum, 3);
    EXPECT_EQ(opened.size(), 2);
    QTest::mouseClick(w.spectra_image, Qt::LeftButton, {}, QPoint(100, 100));
    EXPECT_EQ(opened.size(), 2) << "a plain click only selects";
    EXPECT_EQ(w.selected_spectrum, 1);
}

TEST_F(spectra_page_test, groups_fill_their_colour_and_navigation_stops_at_the_ends)
{
    // The file has to exist before the window is created, since the window reads the product's
    // settings as it starts.
    folders.write_in_product("spectra.ini", version_2_file());
    Tfrontend_tovra& w = spectra_window();
    ASSERT_EQ(w.spectra_group_selection_box->count(), 2);
    EXPECT_EQ(w.spectra_current_group, 0);
    EXPECT_TRUE(all_of_region(w.spectra_image->picture, QRect(0, 0, 600, 400), qRgb(10, 20, 30)))
        << "a group without channels shows only its colour";

    w.previous_spectra_group->click();
    EXPECT_EQ(w.spectra_current_group, 0);
    // The first click moves from group 0 to 1 and the second finds no further group.
    w.next_spectra_group->click();
    w.next_spectra_group->click();
    EXPECT_EQ(w.spectra_current_group, 1);
    EXPECT_EQ(w.spectra_group_selection_box->currentIndex(), 1);
    // Two channels in the 19/20 of the image: the right margin keeps the group's colour (the strip
    // below a plot reaches a little beyond its tile).
    const QImage& picture = w.spectra_image->picture;
    // 19/20 of 600 x 400 is 570 x 380, so the two tiles are 285 pixels wide and the margin starts
    // at x = 570.
    EXPECT_TRUE(all_of_region(picture, QRect(580, 0, 20, 400), qRgb(200, 210, 220)));
    EXPECT_FALSE(all_of_region(picture, QRect(0, 0, 285, 380), qRgb(200, 210, 220)));
    w.spectra_imageMouseDown(400, 200, false, false);
    EXPECT_EQ(w.selected_spectrum, 2);
    w.spectra_imageMouseDown(590, 200, false, false);
    EXPECT_EQ(w.selected_spectrum, 2) << "the margin holds no tile";

    // Numbers outside the range go to the nearest group: 7 to the last and -3 to the first.
    w.Change_spectra_group(7);
    EXPECT_EQ(w.spectra_current_group, 1);
    w.Change_spectra_group(-3);
    EXPECT_EQ(w.spectra_current_group, 0);

    // A product without the file has no groups any more.
    QFile::remove(folders.product_folder() + "spectra.ini");
    w.load_product_settings();
    EXPECT_FALSE(w.spectra_settings.has_groups());
    EXPECT_EQ(w.spectra_group_selection_box->count(), 0);
}

TEST_F(spectra_page_test, the_mouse_over_a_tile_shows_its_coordinates)
{
    Tfrontend_tovra& w = spectra_window();
    cursor_mode = 1;
    w.show();
    // Inside the plot of the first tile (its frame lies within the tile's 200 x 200 pixels).
    w.spectra_imageMouseMove(120, 100);
    // isVisibleTo() asks whether the label itself is shown within the image, whatever the state of
    // the windows around it.
    EXPECT_TRUE(w.cursor_label->isVisibleTo(w.spectra_image));
    EXPECT_FALSE(w.cursor_label->text().isEmpty());
}

TEST_F(spectra_page_test, the_dialog_writes_version_2_and_the_groups_are_read_again)
{
    folders.write_in_product("spectra.ini", version_2_file());
    Tfrontend_tovra& w = spectra_window();
    QStringList shown;
    {
        const scoped_modal_answers answers([&](QDialog& dialog) {
            auto& d = dynamic_cast<Tspectra_dialog&>(dialog);
            // A group takes four rows: name, head, spectrum and display mode. The second group
            // therefore starts at row 4, and its second channel is in column 3.
            shown << d.windowTitle() << d.text_at(4, 0) << d.text_at(5, 3) << d.text_at(6, 3) << d.text_at(7, 3)
                  << d.item_names[1] << d.item_names[3];
            EXPECT_EQ(d.group_rows, 4);
            EXPECT_EQ(d.grid_rows(), 30);
            // Row 8 starts a third group, and column 2 is its first channel. Only that column is
            // filled, so the group is read back with one channel.
            d.set_text(8, 0, "Third");
            d.set_text(9, 2, "VN2");
            d.set_text(10, 2, "R");
            d.set_text(11, 2, "x");
            return int(QDialog::Accepted);
        });
        w.Spectra1Click();
    }
    EXPECT_EQ(shown, (QStringList{"Spectrum display dialog", "Second", "VN2", "T", "0", "VN", "Display mode"}));
    const QStringList file = temporary_base_folder::read_lines(folders.product_folder() + "spectra.ini");
    ASSERT_GE(file.size(), 4);
    EXPECT_EQ(file.mid(0, 4), (QStringList{"Version", "2", "Number of groups", "3"}));
    ASSERT_EQ(w.spectra_settings.spectra_no_groups, 3);
    EXPECT_EQ(w.spectra_settings.spectra_group_names[2], "Third");
    EXPECT_EQ(w.spectra_settings.spectra_vn[2], std::vector<QString>{"VN2"});
    EXPECT_EQ(w.spectra_settings.spectra_display_mode[2], std::vector<int32_t>{-1}) << "x is no number";
    EXPECT_EQ(w.spectra_settings.spectra_bk_color[1], rgb_color(200, 210, 220));

    const scoped_modal_answers cancel([](QDialog&) { return int(QDialog::Rejected); });
    // With the file removed first, its absence after the dialog proves that cancelling did not
    // write it.
    QFile::remove(folders.product_folder() + "spectra.ini");
    w.Spectra1Click();
    EXPECT_FALSE(QFile::exists(folders.product_folder() + "spectra.ini")) << "Cancel writes nothing";
}

}  // namespace
