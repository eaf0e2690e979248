// The complex, x-y and spline fields build their windows when first needed: made, read, saved and
// recomputed they stay unbuilt, and every way to a window never shown builds it, with the menus of
// the field's kind and what the field holds then, and the same stream where it is not shown.
#include "foundation/plot/page_transform.h"
#include "objects/fields/generic_complex_field.h"
#include "objects/fields/generic_xy_field.h"
#include "objects/fields/spline_field.h"
#include "objects/tests/field_test_support.h"
#include "test_support/window_reach.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace field_window_build_test {

using namespace field_test_support;

// One row of the table for each kind of field. The test works through the base class, and whatever
// differs between the kinds sits in the functions: prepare runs while no window exists, check
// after it has been built.
struct field_kind {
    const char* name;
    std::function<std::unique_ptr<Tgeneric_field>()> make;
    // Gives the field what its window shows beyond the values.
    std::function<void(Tgeneric_field&)> prepare;
    // Looks at the built window.
    std::function<void(Tgeneric_field&)> check;
};

const field_kind kinds[] = {
    {"complex field", [] { return std::make_unique<Tgeneric_complex_field>(); }, [](Tgeneric_field&) {},
     [](Tgeneric_field& field) {
         // The cast to a reference throws if make returned another kind, so a wrong row cannot
         // pass unnoticed.
         auto& complex = dynamic_cast<Tgeneric_complex_field&>(field);
         const QStringList captions = bar_captions(*field.MainMenu1);
         for (const char* caption : {"Graphics", "Import", "Export", "Workbook"})
             EXPECT_TRUE(captions.contains(QLatin1String(caption))) << caption;
         // Both names must lead to the same menu object: the field's own entries go into the
         // base's Graphics menu, not into a second one.
         EXPECT_EQ(complex.menus.graphics.get(), field.graphics1.get());
         EXPECT_EQ(complex.menus.real_plot_parameters->text(), QStringLiteral("Real part plot parameters"));
         EXPECT_EQ(complex.menus.automatic_scaling->text(), QStringLiteral("Automatic scaling"));
         EXPECT_EQ(complex.menus.open_workbook->text(), QStringLiteral("Open workbook"));
     }},
    {"x-y field", [] { return std::make_unique<Tgeneric_xy_field>(); }, [](Tgeneric_field&) {},
     [](Tgeneric_field& field) {
         auto& xy = dynamic_cast<Tgeneric_xy_field&>(field);
         const QStringList captions = bar_captions(*field.MainMenu1);
         for (const char* caption : {"Graphics", "Import", "Export"})
             EXPECT_TRUE(captions.contains(QLatin1String(caption))) << caption;
         EXPECT_EQ(xy.Import1->statusTip(), QStringLiteral("Import data from a file"));
     }},
    {"spline field", [] { return std::make_unique<Tspline_field>(); },
     [](Tgeneric_field& field) { dynamic_cast<Tspline_field&>(field).set_action(3); },
     [](Tgeneric_field& field) {
         auto& spline = dynamic_cast<Tspline_field&>(field);
         EXPECT_TRUE(bar_captions(*field.MainMenu1).contains(QStringLiteral("Points")));
         // Action 3 was set before the window existed. The built menu must take it over, with
         // deletion checked and the other two point actions unchecked.
         EXPECT_FALSE(spline.AddPoint1->isChecked());
         EXPECT_FALSE(spline.MovePoint1->isChecked());
         EXPECT_TRUE(spline.DeletePoint1->isChecked());
         EXPECT_TRUE(spline.ContinuusUpdate1->isChecked());
     }},
};


TEST(field_window_build, every_way_to_a_field_window_never_shown_builds_it_first)
{
    const generation_guard restore;
    initialize_drawing_globals();
    for (const field_kind& kind : kinds) {
        // The source serves as the origin of the stream and is never shown; every field under test
        // is loaded from its bytes.
        const std::unique_ptr<Tgeneric_field> source = kind.make();
        source->set_range(400.0f, 800.0f, 41, spec_unit_type::nanometer);
        const QByteArray saved = stored(*source, current_program_object_version);
        for (const window_reach<Tgeneric_field>& w : ways_to_a_window<Tgeneric_field>()) {
            SCOPED_TRACE(std::string(kind.name) + ", " + w.name);
            // Declared before the field and so destroyed after it: if the assertion below leaves
            // the function early, the field goes first and removes itself from the host, and is
            // not deleted twice.
            QWidget host;
            std::unique_ptr<Tgeneric_field> field = kind.make();
            EXPECT_EQ(load(*field, saved, current_program_object_version), 0);
            kind.prepare(*field);
            field->recalc();
            field->update_plot();
            // Delivers what recalc and update_plot may have posted, so that a build merely put off
            // to the event loop would be noticed by the check below.
            QCoreApplication::sendPostedEvents();
            // Written before the window is built, for comparison with the stream after it; storing
            // must not build the window either, as the next line checks.
            const QByteArray unbuilt = stored(*field, current_program_object_version);
            EXPECT_FALSE(field->window_built());

            w.reach(*field, host);
            ASSERT_TRUE(field->window_built());
            kind.check(*field);
            // A shown window stores where it is shown.
            if (!field->isVisible()) {
                EXPECT_EQ(stored(*field, current_program_object_version), unbuilt);
            }
            EXPECT_FALSE(source->window_built());
            // Some ways may have made the host the parent. Detaching the field leaves the
            // unique_ptr as its one owner.
            field->setParent(nullptr);
        }
    }
}

}  // namespace field_window_build_test
