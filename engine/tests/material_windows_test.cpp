// The material windows and the page of optical constants of the demonstration, with one material of
// every kind added: each opens from the object tree on its curves inside the frame (a point on the
// frame's edge is hidden by it), with the axis ranges the material starts with, and with tick labels
// that stand apart. The windows of a spectrum's reference and power spectrum show their constants
// inside the frame too.

#include "engine/tests/engine_window_fixture.h"

#include "materials/df_list.h"
#include "materials/dielectric_function.h"
#include "materials/material_kinds.h"
#include "objects/y_field.h"
#include "spectra/collector_main.h"
#include "spectra/spectra_list.h"
#include "spectra/spectrum_simulation.h"
#include "test_support/placed_texts.h"
#include "test_support/recording_drawing_target.h"
#include "views/generic_view.h"
#include "views/views_list.h"

#include <QApplication>
#include <QLabel>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

namespace {

// The curves a material shows, or none for an object that is no material.
template <class Material>
std::vector<std::span<const float>> curves_of(Material& material)
{
    material.update_extra_fields();
    switch (material.display_quantity) {
    case display_dielectric_function:
        return {material.real_data, material.imag_data};
    case display_refractive_index:
        return {material.ri_n, material.ri_k};
    case display_absorption_coefficient:
        return {material.alpha};
    case display_energy_loss:
        return {material.loss};
    default:
        return {};
    }
}

struct material_picture {
    const xy_plotparameter_object* plot = nullptr;
    float min = 0;
    float max = 0;
    std::vector<std::span<const float>> curves;
};

material_picture picture_of(generic_keldo_object* object)
{
    if (auto* older = dynamic_cast<TDielectric_function*>(object))
        return {&older->plotpara_real, older->min, older->max, curves_of(*older)};
    if (auto* newer = dynamic_cast<nv_dielectric_function*>(object))
        return {&newer->plotpara_real, newer->min, newer->max, curves_of(*newer)};
    return {};
}

// Within the limits, give or take the rounding of single-precision grid positions.
bool between(float value, float a, float b)
{
    const float slack = 1e-6f * std::abs(b - a);
    return value >= std::min(a, b) - slack && value <= std::max(a, b) + slack;
}

// Strictly between the limits: a value on either limit is drawn on the frame's edge, hidden by it.
bool strictly_between(float value, float a, float b)
{
    return value > std::min(a, b) && value < std::max(a, b);
}

// How many of the curve points lie outside the axis ranges or on the frame's top or bottom edge
// (the grid's ends lie on the left and right edges of the wavelength range).
int points_outside(const material_picture& picture, int32_t no_points)
{
    const axis_object& x = picture.plot->x_axis;
    const axis_object& y = picture.plot->y_axis;
    int outside = 0;
    for (std::span<const float> curve : picture.curves)
        for (int32_t i = 0; i < no_points && i < int32_t(curve.size()); ++i) {
            const float at = no_points > 1 ? picture.min + (picture.max - picture.min) * float(i) / float(no_points - 1)
                                           : picture.min;
            if (!between(at, x.data_min, x.data_max) || !strictly_between(curve[size_t(i)], y.data_min, y.data_max))
                ++outside;
        }
    return outside;
}

// What a plot shows wrongly: points off the frame, axes off the ranges given, texts that run into
// each other; empty when it shows its material as it should.
QStringList faults_of(generic_keldo_object& material, const recording_drawing_target& canvas)
{
    QStringList faults;
    const material_picture picture = picture_of(&material);
    if (!picture.plot)
        return {QStringLiteral("no material")};
    const int32_t points = int32_t(picture.curves.empty() ? 0 : picture.curves.front().size());
    if (const int outside = points_outside(picture, points); outside > 0)
        faults << QStringLiteral("%1 points outside the frame (y from %2 to %3)")
                      .arg(outside)
                      .arg(picture.plot->y_axis.data_min)
                      .arg(picture.plot->y_axis.data_max);
    const axis_object& x = picture.plot->x_axis;
    const axis_object& y = picture.plot->y_axis;
    // A grid of wavelengths opens on the wavelength range materials start with; other grids on themselves.
    const bool wavelengths = picture.min >= 200 && picture.max <= 2500;
    if (wavelengths && (x.data_min != 200 || x.data_max != 2500))
        faults << QStringLiteral("x from %1 to %2").arg(x.data_min).arg(x.data_max);
    // The y axis keeps the range the material starts with; a limit that a curve lay on has moved out
    // by the margin of automatic scaling.
    const float y_top = dynamic_cast<TDielectric_function*>(&material) ? 3 : 5;
    const float margin = 0.05f * y_top;
    const auto one_of = [](float value, float a, float b) {
        return std::abs(value - a) <= 1e-6f || std::abs(value - b) <= 1e-6f;
    };
    if (!one_of(y.data_min, 0, -margin) || !one_of(y.data_max, y_top, y_top + margin))
        faults << QStringLiteral("y from %1 to %2").arg(y.data_min).arg(y.data_max);
    if (const QStringList overlaps = overlapping_texts(canvas); !overlaps.isEmpty())
        faults << QStringLiteral("texts run together: ") + overlaps.join(QStringLiteral(", "));
    return faults;
}

class material_windows_test : public engine_window_test {
protected:
    // Interpolated tables keep their tables in collectors, registered as the program does at its start.
    static void SetUpTestSuite()
    {
        engine_window_test::SetUpTestSuite();
        register_collector_service();
    }
    static void TearDownTestSuite() { make_collector = nullptr; }

    void SetUp() override
    {
        engine_window_test::SetUp();
        ASSERT_TRUE(window->load_old_configuration(shipped_demo_path()));
        window->show_object_tree();
    }

    // A new material of the kind, named.
    void add_material(const QString& kind, const QString& name)
    {
        Tdf_list& materials = *window->the_df_list;
        materials.grid_row = 0;
        materials.new_item(kind);
        for (int32_t i = 0; i < materials.count(); ++i)
            if (materials.item(i)->name() == new_item_name)
                rename_object(*materials.item(i), name);
    }

    // One material of every kind the list makes, after the demonstration's own.
    void add_every_kind()
    {
        int n = 0;
        for (const material_kind& kind : material_kind_table())
            if (kind.make)
                add_material(kind.type_text, QStringLiteral("material %1").arg(++n));
        window->update_object_tree();
    }
};

TEST_F(material_windows_test, each_kind_opens_from_the_tree_on_its_curves_with_labels_apart)
{
    add_every_kind();
    Tdf_list& materials = *window->the_df_list;
    ASSERT_GT(materials.count(), 10);
    for (int32_t i = 0; i < materials.count(); ++i) {
        generic_keldo_object& material = *materials.item(i);
        // A gas has no view: its properties have a dialog of their own.
        if (material.type_spec.text() == QStringLiteral("Gas"))
            continue;
        SCOPED_TRACE((material.name() + QStringLiteral(" (") + material.type_spec.text() + u')').toStdString());
        ASSERT_NE(material.my_tree_node, nullptr);
        emit window->object_treeview->itemClicked(material.my_tree_node, 0);
        QApplication::processEvents();
        ASSERT_EQ(window->last_object, &material);
        // The material draws again into a recording what its window drew, on the same area.
        recording_drawing_target canvas;
        material.do_plot(canvas);
        ASSERT_FALSE(canvas.entries(recorded_primitive::kind::text).empty());
        EXPECT_EQ(faults_of(material, canvas).join(QStringLiteral("; ")).toStdString(), "");
    }
}

TEST_F(material_windows_test, the_page_of_optical_constants_shows_every_material_named_with_labels_apart)
{
    // Without tables the material is vacuum, n = 1 and k = 0.
    add_material(QStringLiteral("Interpolate n and k tables"), QStringLiteral("tables"));
    QAction* item = menu_bar_item(*window, {QStringLiteral("View"), QStringLiteral("Create view of optical constants")});
    ASSERT_NE(item, nullptr);
    window->resize(1200, 900);
    window->show();
    QApplication::processEvents();
    item->trigger();
    QApplication::processEvents();
    ASSERT_EQ(window->current_view_name(), QStringLiteral("Optical constant view"));

    set_pixel_factors(window->Image1->width(), window->Image1->height());
    recording_drawing_target canvas;
    window->views->draw(canvas);
    EXPECT_EQ(overlapping_texts(canvas).join(QStringLiteral("; ")).toStdString(), "");
    QStringList texts;
    for (const recorded_primitive& text : canvas.entries(recorded_primitive::kind::text))
        texts << text.text;
    Tdf_list& materials = *window->the_df_list;
    int shown = 0;
    for (int32_t i = 0; i < materials.count(); ++i) {
        generic_keldo_object& material = *materials.item(i);
        if (material.type_spec.text() == QStringLiteral("Vacuum"))
            continue;
        ++shown;
        SCOPED_TRACE(material.name().toStdString());
        // Each graph names its material.
        EXPECT_TRUE(texts.contains(material.name())) << texts.join(u'|').toStdString();
        EXPECT_EQ(faults_of(material, recording_drawing_target()).join(QStringLiteral("; ")).toStdString(), "");
    }
    EXPECT_EQ(shown, 3) << "the demonstration's glass and ITO, and the tables";
    window->hide();
}

// The windows of a spectrum's reference (the constant 1 of the demonstration) and of its power
// spectrum (0 before a transform), opened from the spectrum window's Objects menu and from the
// object tree, show their curves inside the frame, not on its edge.
TEST_F(material_windows_test, a_spectrums_reference_and_power_spectrum_draw_their_constants_inside_the_frame)
{
    TSpectrum_simulation& spectrum = *window->the_spectra->spectrum(0);
    show_object(spectrum);
    QApplication::processEvents();
    spectrum.window_menus.objects_reference->trigger();
    QApplication::processEvents();
    nv_y_field& power = *spectrum.power_spectrum;
    ASSERT_NE(power.my_tree_node, nullptr);
    show_object(power);
    QApplication::processEvents();
    for (nv_y_field* field : {spectrum.reference_field.get(), &power}) {
        SCOPED_TRACE(field->name().toStdString());
        ASSERT_TRUE(field->object_window() && field->object_window()->isVisible());
        const std::span<const float> values = field->stored_points(field->y_data);
        ASSERT_FALSE(values.empty());
        EXPECT_TRUE(std::all_of(values.begin(), values.end(), [&](float v) { return v == values.front(); }));
        const axis_object& x = field->plotpara.x_axis;
        const axis_object& y = field->plotpara.y_axis;
        int outside = 0;
        for (int32_t i = 0; i < int32_t(values.size()); ++i)
            if (!between(field->grid().x(i), x.data_min, x.data_max) ||
                !strictly_between(values[size_t(i)], y.data_min, y.data_max))
                ++outside;
        EXPECT_EQ(outside, 0) << "y from " << y.data_min << " to " << y.data_max;
        field->object_window()->hide();
    }
    spectrum.object_window()->hide();
}

}  // namespace
