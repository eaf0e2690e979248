// The colour windows: the coordinate picker, the colour view window, the colour plot and the
// angle variation dialog, shown offscreen and, where they paint a colour, rendered and inspected.

#include "foundation/plot/page_transform.h"
#include "foundation/tests/dialog_test_support.h"
#include "integral_quantities/color_angle_variation_dialog.h"
#include "integral_quantities/color_coordinate_window.h"
#include "integral_quantities/color_plot.h"
#include "integral_quantities/color_window.h"
#include "integral_quantities/tests/colour_fixture.h"

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QScrollBar>

namespace colour_windows_test {

// Returns all entries in order, so one comparison covers their number, sequence and wording.
QStringList items(const QComboBox& box)
{
    QStringList texts;
    for (int i = 0; i < box.count(); ++i)
        texts << box.itemText(i);
    return texts;
}

// The colour the window shows near the top left corner of one of its panels (clear of its controls).
QColor shown_colour(QWidget& window, QWidget& panel)
{
    // grab renders the window with its children, so it works offscreen. Picture pixels match
    // widget coordinates at a device pixel ratio of 1, and mapTo converts the panel's point into
    // the window's coordinates.
    const QImage picture = window.grab().toImage();
    return picture.pixelColor(panel.mapTo(&window, QPoint(2, 2)));
}

// Adds nothing to the fixture. Each test creates its windows locally, so they are built after
// SetUp has installed the tables.
class ColourWindowsTest : public colour_quantity_test {};

TEST_F(ColourWindowsTest, CoordinateWindowListsNamesInIndexOrder)
{
    {
        Tcolor_coordinate_window window;
        EXPECT_EQ(window.windowTitle(), QStringLiteral("Color coordinate"));
        // The position in this list is what identifies a coordinate: 15 is v' and 16 is sR, the
        // same numbers the delta colour tests use for colcord. An entry inserted in the middle
        // would shift all those after it.
        EXPECT_EQ(items(*window.select_type),
                  (QStringList{"L*", "a*", "b*", "X", "Y", "Z", "x", "y", "z", "L", "a", "b", "C*", "h", "u'", "v'",
                               "sR", "sG", "sB"}));
        EXPECT_EQ(items(*window.select_observation_angle), (QStringList{QStringLiteral("2°"), QStringLiteral("10°")}));
        EXPECT_EQ(window.select_spectrum->count(), 18);
        EXPECT_EQ(window.select_spectrum->itemText(17), QStringLiteral("F12"));
        EXPECT_EQ(window.select_type->currentIndex(), 0);
        EXPECT_EQ(window.select_spectrum->currentIndex(), 1);
        EXPECT_EQ(window.select_observation_angle->currentIndex(), 0);
        EXPECT_EQ(window.Button1->text(), QStringLiteral("Ok"));
    }
    // With no tables installed the window must still open, offering three fixed illuminant names
    // instead of the 18 from the tables.
    the_color_factors = nullptr;
    Tcolor_coordinate_window without_tables;
    EXPECT_EQ(items(*without_tables.select_spectrum), (QStringList{"A", "D65", "C"}));
}

// A colour view stand-in: its computation writes the window's colours, the bottom one from the
// lightness bar, and the film's values.
class colour_view_stand_in : public integral_quantity {
public:
    explicit colour_view_stand_in(Tcolor_window& window) : window_(window) {}
    // Lets a test tell a real recomputation from a mere refresh of the controls.
    int computations = 0;
    void compute() override
    {
        ++computations;
        window_.r_normal = 200;
        window_.g_normal = 30;
        window_.b_normal = 60;
        const int lightness = window_.new_lstar->value();
        // Twice the lightness stays within 0 to 255 for the whole bar and gives a grey that is
        // easy to predict: 70 becomes 140 and 40 becomes 80.
        window_.r_bright = window_.g_bright = window_.b_bright = lightness * 2;
        window_.x_value->setText(QStringLiteral("41.2"));
        window_.spec = QStringLiteral("Color of Sim A");
        // Comes last so that the colours and the caption text are all set when the window
        // refreshes.
        window_.Update();
    }

private:
    Tcolor_window& window_;
};

TEST_F(ColourWindowsTest, ColourWindowPaintsBothColoursAndTheLightnessBarChangesOnlyTheBottom)
{
    Tcolor_window window;
    colour_view_stand_in owner(window);
    // The window recomputes through this pointer, so it has to be set before recompute_data is
    // called or the bar is moved.
    window.my_owner = &owner;
    EXPECT_EQ(window.size(), QSize(449, 303));
    EXPECT_EQ(window.new_lstar->minimum(), 0);
    EXPECT_EQ(window.new_lstar->maximum(), 100);
    EXPECT_EQ(window.new_lstar->value(), 70);
    EXPECT_EQ(window.illu, 1);
    EXPECT_EQ(window.spectrum_selector->currentIndex(), 1);
    EXPECT_EQ(window.bright->height(), 67);
    window.show();
    window.recompute_data();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Color of Sim A"));
    // Numbers are padded with spaces to four characters, so 200 gets one leading space and 30 gets
    // two.
    EXPECT_EQ(window.r_value->text(), QStringLiteral(" 200"));
    EXPECT_EQ(window.g_value->text(), QStringLiteral("  30"));
    EXPECT_EQ(window.LStar_User_label->text(), QStringLiteral("L*: 70"));
    EXPECT_EQ(shown_colour(window, *window.color_area), QColor(200, 30, 60));
    EXPECT_EQ(shown_colour(window, *window.bright), QColor(140, 140, 140));

    window.x_value->setText(QStringLiteral("unchanged"));
    window.new_lstar->setValue(40);
    // One computation came from recompute_data and one from the bar's change signal.
    EXPECT_EQ(owner.computations, 2);
    EXPECT_EQ(window.LStar_User_label->text(), QStringLiteral("L*: 40"));
    EXPECT_EQ(shown_colour(window, *window.bright), QColor(80, 80, 80));
    EXPECT_EQ(shown_colour(window, *window.color_area), QColor(200, 30, 60));
    EXPECT_EQ(window.r_value->text(), QStringLiteral(" 200"));
}

TEST_F(ColourWindowsTest, ColourWindowSelectorsAndIlluminantUpdates)
{
    Tcolor_window window;
    colour_view_stand_in owner(window);
    window.my_owner = &owner;
    ASSERT_TRUE(tables.import_illuminants(write_equal_energy_file()));
    // The window was built before the import and still lists 18 entries; only this call brings in
    // the nineteenth, keeping the current position.
    window.update_illuminants();
    EXPECT_EQ(window.spectrum_selector->count(), 19);
    EXPECT_EQ(window.spectrum_selector->currentIndex(), 1);

    window.spectrum_selector->setCurrentIndex(18);
    // setCurrentIndex does not emit activated, the signal that stands for a user's choice, so it
    // is emitted by hand here and for the observer.
    emit window.spectrum_selector->activated(18);
    EXPECT_EQ(window.illu, 18);
    window.observation_angle_selector->setCurrentIndex(1);
    emit window.observation_angle_selector->activated(1);
    EXPECT_EQ(window.angle, 1);
    // One computation for each selection; refreshing the illuminant list added none.
    EXPECT_EQ(owner.computations, 2);

    // The position stays while the list still holds it, else falls back to 0.
    window.update_illuminants();
    EXPECT_EQ(window.spectrum_selector->currentIndex(), 18);
    // Importing a path that does not exist still returns true and removes the imported illuminant,
    // which leaves the 18 shipped ones.
    ASSERT_TRUE(tables.import_illuminants(dir.filePath(QStringLiteral("missing.csv"))));
    window.update_illuminants();
    EXPECT_EQ(window.spectrum_selector->count(), 18);
    // Position 18 is gone, and the fallback is the first entry, not the starting choice 1.
    EXPECT_EQ(window.spectrum_selector->currentIndex(), 0);

    // update_controls sets both selectors from the fields, without computing.
    window.illu = 2;
    window.angle = 0;
    window.update_controls();
    EXPECT_EQ(window.spectrum_selector->currentIndex(), 2);
    EXPECT_EQ(window.observation_angle_selector->currentIndex(), 0);
    EXPECT_EQ(owner.computations, 2);
}

TEST_F(ColourWindowsTest, ColourPlotHoldsTheLocusAndDrawsTheMarkers)
{
    Tcolor_plot plot;
    EXPECT_EQ(plot.windowTitle(), QStringLiteral("Color plot"));
    EXPECT_EQ(plot.width(), 400);
    ASSERT_EQ(plot.no_points, 65);
    const struct {
        int index;
        float x, y;
    } points[] = {{0, 0.1741f, 0.0050f}, {34, 0.3016f, 0.6923f}, {64, 0.7347f, 0.2653f}};
    // The first, a middle and the last point together fix where the locus starts, how it runs and
    // where it ends.
    for (const auto& p : points) {
        EXPECT_FLOAT_EQ(plot.x_data[static_cast<size_t>(p.index)], p.x) << p.index;
        EXPECT_FLOAT_EQ(plot.y_data[static_cast<size_t>(p.index)], p.y) << p.index;
    }
    EXPECT_EQ(plot.plotpara.frame_mode, 3);
    EXPECT_TRUE(plot.plotpara.title.isEmpty());
    EXPECT_FLOAT_EQ(plot.plotpara.x_axis.data_max, 0.9f);
    EXPECT_FLOAT_EQ(plot.plotpara.y_axis.offset, 35);
    EXPECT_EQ(plot.plotpara.x_axis.text, QStringLiteral("x"));
    EXPECT_EQ(plot.plotpara.y_axis.text, QStringLiteral("y"));
    EXPECT_EQ(items(*plot.illu_choice), (QStringList{"A", "D65", "C"}));
    EXPECT_EQ(plot.illu_choice->currentText(), QStringLiteral("D65"));
    EXPECT_EQ(plot.c_film.radius, 2);
    EXPECT_EQ(plot.c_film.color, 4);
    EXPECT_EQ(plot.c_white.color, 1);

    // The page position of a chromaticity follows the axes: x from 70 mm over 150 mm for 0.9.
    const QPointF white = plot.page_position(0.3127f, 0.3290f);
    // Worked through, x is 70 + 150 * 0.3127 / 0.9 = 122.12 mm, and y is 35 + 150 * 0.3290 / 0.9 =
    // 89.83 mm.
    EXPECT_NEAR(white.x(), 70 + 150 * 0.3127 / 0.9, 1e-3);
    EXPECT_NEAR(white.y(), 35 + 150 * 0.3290 / 0.9, 1e-3);

    // The film marker (pen 4, blue) drawn at the white point of the chart.
    plot.c_film.x = static_cast<float>(white.x());
    plot.c_film.y = static_cast<float>(white.y());
    // Moves the other marker off the page so that it cannot cover the film marker under
    // inspection.
    plot.c_white.x = plot.c_white.y = -100;
    plot.show();
    const QString path = dir.filePath(QStringLiteral("plot.png"));
    ASSERT_TRUE(plot.save_png(path));
    const QImage picture(path);
    ASSERT_FALSE(picture.isNull());
    const int cx = static_cast<int>(xs(plot.c_film.x));
    const int cy = static_cast<int>(ys(plot.c_film.y));
    // The radius is given in page units, so its pixel length is taken as the difference of two
    // converted positions.
    const int r = static_cast<int>(xs(plot.c_film.x + plot.c_film.radius)) - cx;
    // In a smaller circle the outline and the centre would run together and the centre check below
    // would mean nothing.
    ASSERT_GT(r, 1);
    int blue = 0;
    // The searched square reaches 2 pixels beyond the radius to allow for line width and rounding;
    // valid skips positions outside the picture.
    for (int dx = -r - 2; dx <= r + 2; ++dx)
        for (int dy = -r - 2; dy <= r + 2; ++dy)
            if (picture.valid(cx + dx, cy + dy) && picture.pixelColor(cx + dx, cy + dy) == QColor(0, 0, 255))
                ++blue;
    // A circle's outline covers roughly six times r pixels, so more than r is a loose bound that
    // tolerates gaps and blended edges but not a few stray pixels.
    EXPECT_GT(blue, r);
    // The marker is an outline, so its centre must not be filled with the pen colour.
    EXPECT_NE(picture.pixelColor(cx, cy), QColor(0, 0, 255));
}

TEST_F(ColourWindowsTest, AngleVariationDialogLabelsFollowTheColourSet)
{
    // Imported before the dialog is built, so its list has 19 entries without a separate update.
    ASSERT_TRUE(tables.import_illuminants(write_equal_energy_file()));
    Tcolor_angle_variation_dialog dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Color: Angle variation"));
    EXPECT_EQ(dialog.select_spectrum->count(), 19);
    EXPECT_EQ(items(*dialog.select_observation_angle), (QStringList{QStringLiteral("2°"), QStringLiteral("10°")}));
    EXPECT_EQ(dialog.color_set_selector->currentIndex(), 0);
    EXPECT_EQ(dialog.reverse_checkbox->text(), QStringLiteral("Count angles from backside normal"));
    const QStringList expected[] = {{"L*", "a*", "b*"}, {"X", "Y", "Z"}, {"x", "y", "z"}, {"L", "a", "b"},
                                    {"L*", "C*", "h"}};
    // Counts down because the selector starts at 0: selecting 0 first would change nothing and
    // emit no signal, whereas this way every step is a real change.
    for (int set = 4; set >= 0; --set) {
        dialog.color_set_selector->setCurrentIndex(set);
        EXPECT_EQ((QStringList{dialog.Label6->text(), dialog.Label7->text(), dialog.Label8->text()}),
                  expected[set]);
    }
    dialog.color_set_selector->setCurrentIndex(4);
    // An index of -1 means no selection. update_labels must then keep the last valid labels, here
    // those of set 4, rather than look up a set that does not exist.
    dialog.color_set_selector->setCurrentIndex(-1);
    dialog.update_labels();
    EXPECT_EQ(dialog.Label7->text(), QStringLiteral("C*"));
    dialog.show();
    // Checked after show, when the layout has been applied; the problems found are printed if the
    // check fails.
    EXPECT_TRUE(layout_problems(dialog).isEmpty()) << layout_problems(dialog).join('\n').toStdString();
}

}  // namespace colour_windows_test
