// The collector and its list of spectra build their windows when first needed: made, read, stored
// and recomputed they stay unbuilt, and every way to a collector window never shown builds it, with
// the collector's menus, the options it was read with checked and the same stream where it is not
// shown; the list's window has its own menus working.
#include "foundation/foundation_startup.h"
#include "objects/tests/field_test_support.h"
#include "spectra/collector_main.h"
#include "test_support/window_reach.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenuBar>

#include <gtest/gtest.h>

#include <memory>

namespace collector_window_build_test {

using namespace field_test_support;

QStringList spectrum_names(const Tcollector_list& list)
{
    QStringList names;
    for (const std::unique_ptr<Tspectrum_object>& spectrum : list.spectra)
        names << spectrum->name;
    return names;
}


// Restores the drawing option the collectors show.
struct control_characters_guard {
    const bool saved = use_subscript_superscript_control_chars;
    ~control_characters_guard() { use_subscript_superscript_control_chars = saved; }
};

}  // namespace collector_window_build_test

using namespace collector_window_build_test;

TEST(collector_window_build, every_way_to_a_collector_window_never_shown_builds_it_first)
{
    const generation_guard restore;
    const control_characters_guard restore_option;
    Tcollector_main source;
    source.set_range(400.0f, 800.0f, 41, spec_unit_type::nanometer);
    source.copy_to_new_object_3(QStringLiteral("second"), QStringLiteral("2"));
    source.copy_to_new_object_3(QStringLiteral("first"), QStringLiteral("1"));
    source.read_data_from_workbook = true;
    source.update_data_after_parameter_variation = true;
    use_subscript_superscript_control_chars = true;
    const QByteArray saved = stored(source, current_program_object_version);

    for (const window_reach<Tcollector_main>& w : ways_to_a_window<Tcollector_main>()) {
        SCOPED_TRACE(w.name);
        QWidget host;
        auto collector = std::make_unique<Tcollector_main>();
        EXPECT_EQ(load(*collector, saved, current_program_object_version), 0);
        collector->recalc();
        collector->update_plot();
        QCoreApplication::sendPostedEvents();
        const QByteArray unbuilt = stored(*collector, current_program_object_version);
        EXPECT_FALSE(collector->window_built());
        EXPECT_FALSE(collector->list->window_built());

        w.reach(*collector, host);
        ASSERT_TRUE(collector->window_built());
        const QStringList captions = bar_captions(*collector->MainMenu1);
        for (const char* caption : {"Show List", "Autocolor", "Clear list"})
            EXPECT_TRUE(captions.contains(QLatin1String(caption))) << caption;
        EXPECT_TRUE(collector->Read_from_workbook1->isChecked());
        EXPECT_FALSE(collector->Read_from_batch_control1->isChecked());
        EXPECT_TRUE(collector->Update_after_variation1->isChecked());
        EXPECT_FALSE(collector->Update_after_fluctuation1->isChecked());
        EXPECT_TRUE(collector->Use_control_characters1->isChecked());
        // A shown window stores where it is shown.
        if (!collector->isVisible()) {
            EXPECT_EQ(stored(*collector, current_program_object_version), unbuilt);
        }

        // The list's own menus.
        Tcollector_list& list = *collector->list;
        EXPECT_EQ(spectrum_names(list), (QStringList{"second", "first"}));
        list.Sort1->trigger();
        EXPECT_EQ(spectrum_names(list), (QStringList{"first", "second"}));
        ASSERT_TRUE(list.window_built());
        for (const char* caption : {"Import", "New and import", "Autocolor", "Sort", "Parameters", "Actions"})
            EXPECT_TRUE(bar_captions(*list.MainMenu1).contains(QLatin1String(caption))) << caption;
        collector->Show_list1->trigger();
        EXPECT_TRUE(list.isVisible());
        list.hide();
        collector->setParent(nullptr);
    }
    EXPECT_FALSE(source.window_built());
}
