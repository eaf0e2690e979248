// Field views, x-y charts and multiple spectra views: bindings stored by list number and index,
// drawing into the frame (inspected in rendered pictures), their commands and the cursor text.
#include "views/tests/view_runtime_fixture.h"

#include "foundation/input_dialogs.h"
#include "foundation/plot/page_transform.h"
#include "materials/df_list.h"
#include "materials/df_model.h"
#include "materials/kkr_suscept.h"
#include "objects/fields/generic_xy_field.h"
#include "objects/model_flags.h"
#include "spectra/collector_list.h"
#include "spectra/collector_main.h"
#include "spectra/spectrum_object.h"
#include "views/field_view.h"
#include "views/multiple_spectra_view.h"
#include "views/view_devices.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

using namespace view_tests;

namespace {

// An engine object that notes its plots and answers cursor texts with the relative position.
struct recording_object : nv_generic_keldo_object {
    // The name matters: the page finds the object by it when a selected field is modified.
    recording_object() : nv_generic_keldo_object(QStringLiteral("Recorder")) {}
    int plots = 0;
    int autoscales = 0;
    // Ignores the target and only counts, so a test can tell whether a view passed the plot on
    // even though nothing is drawn.
    void do_plot(drawing_target&) override { ++plots; }
    void auto_scale_graphics(bool, bool) override { ++autoscales; }
    // Echoes its arguments, so a test reads back exactly which position the view computed from the
    // pixels.
    QString cursor_position(float x, float y) override
    {
        return QString::number(double(x)) + QLatin1Char(',') + QString::number(double(y));
    }
};

// A special computation that shows an average spectrum, and one that does not.
struct colour_box : recording_object, view_average_spectrum_source {
    // A separate object, so a view bound to the average can be told from one bound to the box
    // itself.
    recording_object average;
    generic_keldo_object* average_spectrum() override { return &average; }
};

// Adds two helpers to the page and engine of the base fixture: a list that lends out objects it
// does not own, and a store-and-load round trip.
class field_views : public view_runtime {
protected:
    // A list holding the objects (not owned by it: released before the list goes).
    struct borrowed_list : Tgeneric_list {
        // The derived destructor runs before the base one frees its entries. Releasing them here
        // keeps the list from deleting objects that live on a test's stack.
        ~borrowed_list() override
        {
            for (auto& held : the_list)
                (void)held.release();
        }
    };
    // Appends in the given order, which fixes the index a stored binding uses: in {&plain, &box}
    // the box is number 1.
    static void hold(borrowed_list& list, std::initializer_list<generic_keldo_object*> objects)
    {
        for (generic_keldo_object* object : objects)
            list.the_list.emplace_back(object);
    }

    // Stores the view, loads the bytes into a new one on the same page and resolves its binding.
    // Loading brings back the list number and index; update_pointers looks them up in the engine's
    // lists, so those must be registered first.
    field_view& reloaded(field_view& original)
    {
        const QByteArray bytes = stored_bytes(original);
        field_view& copy = add<field_view>("Field view", "copy");
        load_bytes(copy, bytes, program_object_version);
        copy.update_pointers();
        return copy;
    }
};

// A view showing a term's inner material keeps that material and the model whose term list holds
// it: deleting either would free what the view draws.
TEST_F(field_views, the_owners_of_the_shown_material_are_not_deleted)
{
    // Builds a chain of owners: the list holds the model, the model's term list holds the term,
    // and the term holds the material that gets shown.
    Tdf_list materials;
    materials.grid_row = 0;
    materials.new_item(QStringLiteral("Dielectric function model"));
    auto& model = dynamic_cast<nv_df_model&>(*materials.item(materials.count() - 1));
    materials.new_item(QStringLiteral("Imported dielectric function"));
    generic_keldo_object* other = materials.item(materials.count() - 1);
    model.suscept_list->grid_row = 0;
    model.suscept_list->new_item(QStringLiteral("KKR susceptibility"));
    auto& term = dynamic_cast<KKR_suscept&>(*model.suscept_list->term(model.suscept_list->count() - 1));
    auto& shown = add<field_view>("Field view", "x");
    // The term keeps ownership and the view only gets the pointer, which is why the view has to
    // object when an owner is to be deleted.
    shown.take_source(term.the_kkr_df.get());
    ASSERT_EQ(shown.the_field, term.the_kkr_df.get());

    EXPECT_FALSE(shown.delete_ok(term.the_kkr_df.get()));
    // The model is not what the view shows, but deleting it would take the term and its material
    // along. The check therefore has to look inside the model's term list.
    EXPECT_FALSE(shown.delete_ok(&model));
    EXPECT_TRUE(shown.delete_ok(other));
    // Exactly two messages: one for each refusal and none for the unrelated material.
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList(2, QStringLiteral("Object used in view - delete operation not allowed!")));
}

TEST_F(field_views, a_binding_is_stored_as_list_number_and_index)
{
    Tdf_list materials;
    for (int k = 0; k < 3; ++k) {
        materials.grid_row = 0;
        materials.new_item(QStringLiteral("Imported dielectric function"));
    }
    // Makes the list known to the engine, where update_pointers looks for it.
    engine.lists[view_source_list::materials] = &materials;
    auto& shown = add<field_view>("Field view", "x");
    // A material dropped on the field view's row of the page's grid binds it; other rows refuse.
    add<filled_box>("Rectangle", "box");
    // Row 1 is the rectangle and row 7 does not exist; only row 0, the field view, accepts the
    // material.
    EXPECT_FALSE(page.set_field_view_source(1, *materials.item(1)));
    EXPECT_FALSE(page.set_field_view_source(7, *materials.item(1)));
    EXPECT_TRUE(page.set_field_view_source(0, *materials.item(1)));
    EXPECT_EQ(shown.the_field, materials.item(1));
    // Replaces the binding to item 1, so the stored index has to be 2 and not the first choice.
    shown.take_source(materials.item(2));
    EXPECT_EQ(shown.name(), materials.item(2)->name());
    EXPECT_EQ(shown.column_name(6), materials.item(2)->name());
    field_view& copy = reloaded(shown);
    EXPECT_EQ(copy.list_index, 1);
    EXPECT_EQ(copy.object_index, 2);
    EXPECT_EQ(copy.the_field, materials.item(2));
    // Only the current source is protected: item 1 was bound earlier and may go again.
    EXPECT_FALSE(copy.delete_ok(materials.item(2)));
    EXPECT_TRUE(copy.delete_ok(materials.item(1)));
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{"Object used in view - delete operation not allowed!"});

    // Special computations: a colour box shows its average spectrum, any other computation nothing.
    borrowed_list computations;
    recording_object plain;
    colour_box box;
    // The plain computation becomes index 0 and the box index 1 in list 4.
    hold(computations, {&plain, &box});
    engine.lists[view_source_list::special_computations] = &computations;
    struct stored_binding {
        int32_t list, index;
        generic_keldo_object* expected;
    };
    // Besides the two computations, the table tries an index past the three materials, a negative
    // index and list numbers 2 and 6; those must all end without a binding.
    for (const stored_binding& b : {stored_binding{4, 1, &box.average}, stored_binding{4, 0, nullptr},
                                    stored_binding{1, 9, nullptr}, stored_binding{2, 0, nullptr},
                                    stored_binding{6, 0, nullptr}, stored_binding{1, -1, nullptr}}) {
        copy.list_index = b.list;
        copy.object_index = b.index;
        // The view is reused for all rows. After the first row has bound the average, the second
        // must come back as null, so a failed lookup has to clear the old pointer too.
        copy.update_pointers();
        EXPECT_EQ(copy.the_field, b.expected) << b.list << " " << b.index;
    }
    // The average is in no list itself, so the view also needs the computation it comes from.
    // Storing writes the box's place, list 4 and index 1, and loading asks the box for its average
    // again.
    copy.special_computation_object = &box;
    copy.the_field = &box.average;
    field_view& again = reloaded(copy);
    EXPECT_EQ(again.list_index, 4);
    EXPECT_EQ(again.the_field, &box.average);

    // Without the engine as owner: a message and no binding.
    scripted_dialogs().clear();
    // Without an owner there is no way to number the source, so the last eight stored bytes, the
    // two 32-bit values of list and index, are zero.
    again.the_boss = nullptr;
    EXPECT_EQ(stored_bytes(again).right(8), QByteArray(8, '\0'));
    again.update_pointers();
    // The binding that was valid before must be dropped, not kept from the earlier lookup.
    EXPECT_EQ(again.the_field, nullptr);
    EXPECT_EQ(scripted_dialogs().messages(), (QStringList{"Error: KELDO not found as owner of this object!",
                                                          "Error: KELDO not found as owner of this list!"}));
}

TEST_F(field_views, hidden_field_views_set_the_frame_but_do_not_plot_while_hidden_charts_do)
{
    recording_object object;
    auto& shown = add<field_view>("Field view", "f");
    shown.take_source(&object);
    // Frames are given in ten-thousandths of the page as left, top, width and height. On a 400 by
    // 300 picture that makes 40, 60, 120 and 120 pixels.
    set_frame(shown, 1000, 2000, 3000, 4000);
    shown.visible = false;
    render(page, 400, 300);
    // No plot, yet the offsets below are set: the frame is prepared before visibility is looked
    // at.
    EXPECT_EQ(object.plots, 0);
    EXPECT_EQ(pixel_offset_x, 40);
    EXPECT_EQ(pixel_offset_y, 60);
    // This is the frame's width and not its right edge, which would be at 160.
    EXPECT_EQ(pixel_maxx, 120);
    EXPECT_EQ(pixel_maxy, 120);
    shown.visible = true;
    render(page, 400, 300);
    EXPECT_EQ(object.plots, 1);

    // A chart of pairs draws its curve in its frame, hidden or not; nothing outside the frame.
    auto& chart = add<x_y_chart>("x-y chart", "chart");
    // On the 400 by 300 picture the frame starts at (200, 150) and is 160 by 120 pixels, the
    // rectangle inspected below.
    set_frame(chart, 5000, 5000, 4000, 4000);
    for (const char* pair : {"add pair, 1, 1", "add pair, 2, 4", "add pair, 3, 9"})
        EXPECT_TRUE(chart.execute_command(QString::fromLatin1(pair)));
    chart.execute_command(QStringLiteral("autoscale"));
    shown.visible = false;
    for (bool visible : {true, false}) {
        chart.visible = visible;
        const QImage picture = render(page, 400, 300);
        EXPECT_GT(inked(picture, QRect(200, 150, 160, 120)), 50) << visible;
        // The checked area ends ten pixels before the frame on both sides, so curve parts close to
        // the frame's edge cannot count as stray ink.
        EXPECT_EQ(inked(picture, QRect(0, 0, 190, 140)), 0) << visible;
    }
}

TEST_F(field_views, chart_commands_are_exact_and_queries_set_master_parameters)
{
    auto& chart = add<x_y_chart>("x-y chart", "chart");
    // The start value -1 is no result of the queries below, so a parameter that was not written
    // can be recognised.
    engine.masters = {{QStringLiteral("Peak"), -1.0f}, {QStringLiteral("Where"), -1.0f}, {QStringLiteral("Low"), -1.0f}};
    chart.visible = false;
    EXPECT_TRUE(chart.execute_command(QStringLiteral("SHOW")));
    EXPECT_TRUE(chart.visible);
    // Capitals and a trailing blank both make this command unknown, whereas show is accepted in
    // capitals; the two are compared differently.
    EXPECT_FALSE(chart.execute_command(QStringLiteral("Autoscale")));
    EXPECT_FALSE(chart.execute_command(QStringLiteral("autoscale ")));
    for (const char* line : {"add pair, 3, 0", "add pair, 1, 2", "add pair, 2, 1"})
        chart.execute_command(QString::fromLatin1(line));
    // Sorting goes by x and moves y along: the pairs become (1, 2), (2, 1) and (3, 0).
    EXPECT_TRUE(chart.execute_command(QStringLiteral("sort data")));
    EXPECT_EQ(chart.the_data->x_data, (std::vector<float>{1, 2, 3}));
    // The parameter is called Peak, so the name is looked up without regard to case. The largest y
    // is 2, found at x = 1.
    EXPECT_TRUE(chart.execute_command(QStringLiteral("get maximum, peak")));
    EXPECT_TRUE(chart.execute_command(QStringLiteral("get maximum position, Where")));
    EXPECT_EQ(engine.masters[QStringLiteral("Peak")], 2.0f);
    EXPECT_EQ(engine.masters[QStringLiteral("Where")], 1.0f);
    // Level 1.5 lies between (1, 2) and (2, 1), so interpolation gives x = 1.5.
    chart.execute_command(QStringLiteral("get cross point, 1.5, Low"));
    EXPECT_EQ(engine.masters[QStringLiteral("Low")], 1.5f);
    // Level 5 is above the whole curve and abc is no number; in both cases the parameter keeps its
    // last value.
    for (const char* level : {"get cross point, 5, Low", "get cross point, abc, Low"}) {
        chart.execute_command(QString::fromLatin1(level));
        EXPECT_EQ(engine.masters[QStringLiteral("Low")], 1.5f) << level;
    }
    chart.execute_command(QStringLiteral("get minimum, Nobody"));
    // An unknown name must not add an entry to the map, as a plain access by key would.
    EXPECT_EQ(engine.masters.size(), 3u);
    EXPECT_TRUE(chart.execute_command(QStringLiteral("clear data")));
    EXPECT_TRUE(chart.the_data->x_data.empty());

    // The table is stored with the page.
    chart.execute_command(QStringLiteral("add pair, 7, 8"));
    x_y_chart& copy = add<x_y_chart>("x-y chart", "copy");
    load_bytes(copy, stored_bytes(chart), program_object_version);
    EXPECT_EQ(copy.the_data->x_data, std::vector<float>{7});
    EXPECT_EQ(copy.the_data->y_data, std::vector<float>{8});

    // Queries need the engine as owner.
    chart.the_boss = nullptr;
    // The refused query must not write either: the table's maximum is now 8, but Peak still holds
    // 2.
    EXPECT_FALSE(chart.execute_command(QStringLiteral("get maximum, Peak")));
    EXPECT_EQ(engine.masters[QStringLiteral("Peak")], 2.0f);
}

TEST_F(field_views, the_cursor_text_is_the_objects_text_at_the_relative_position)
{
    recording_object object;
    auto& shown = add<field_view>("Field view", "f");
    shown.take_source(&object);
    set_frame(shown, 0, 0, 5000, 4000);
    // Sets the page to 1000 by 500 pixels, so the frame covers 500 by 200 and the pixel (250, 100)
    // is its middle.
    set_pixel_factors(1000, 500);
    EXPECT_EQ(shown.cursor_position(0, 0), QStringLiteral("0,0"));
    page.cursor(250, 100);
    const QStringList middle = engine.cursor_text.split(QLatin1Char(','));
    ASSERT_EQ(middle.size(), 2);
    EXPECT_NEAR(middle[0].toDouble(), 0.5, 1e-6);
    EXPECT_NEAR(middle[1].toDouble(), 0.5, 1e-6);
    page.cursor(999, 499);
    // Outside every frame the text is emptied, so the position from the middle does not linger.
    EXPECT_EQ(engine.cursor_text, QString());
    page.autoscale_fields();
    page.modify_selected_field(QStringLiteral("Recorder"), 1);
    page.modify_selected_field(QStringLiteral("recorder"), 1);
    // Three calls, but only two autoscales arrive. The two names differ in nothing but the case of
    // the first letter.
    EXPECT_EQ(object.autoscales, 2);
}

TEST_F(field_views, the_multiple_spectra_view_imports_by_command)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("spectrum.dx"));
    {
        // The inner block closes the file before the import reads it, so all written bytes are on
        // disk by then.
        QFile written(file);
        ASSERT_TRUE(written.open(QIODevice::WriteOnly));
        // Three points from 400 to 404, so the spacing is 2 and the data line holds the y values
        // 1, 2 and 3 after its first x.
        written.write("##TITLE=test\r\n##JCAMP-DX=4.24\r\n##XUNITS=NANOMETERS\r\n##YUNITS=TRANSMITTANCE\r\n"
                      "##FIRSTX=400\r\n##LASTX=404\r\n##NPOINTS=3\r\n##YFACTOR=1\r\n##XYDATA=(X++(Y..Y))\r\n"
                      "400 1 2 3\r\n##END=\r\n");
    }
    auto& spectra = add<multiple_spectra_view>("Multiple spectra view", "many");
    Tcollector_main& collector = *spectra.the_collector_object;
    EXPECT_EQ(multiple_spectra_view().name(), QStringLiteral("Multiple spectra"));
    EXPECT_EQ(collector.parameter.mode, 21);
    // Supplies the file for a command whose file name is left empty, as in the next one.
    view_dialog_temporary_filename = file;
    EXPECT_TRUE(spectra.execute_command(QStringLiteral("import spectrum from file,,3,nick")));
    ASSERT_EQ(collector.count(), 1);
    // The import through the temporary file records this fixed text instead of the path; the
    // import by name below keeps the real path.
    EXPECT_EQ(collector.list->spectrum(0)->filename, QStringLiteral("temporary file"));
    EXPECT_EQ(collector.list->spectrum(0)->name, QStringLiteral("nick"));
    EXPECT_EQ(collector.list->spectrum(0)->y_data, (std::vector<float>{1, 2, 3}));

    EXPECT_TRUE(spectra.execute_command(QStringLiteral("import spectrum from file, ") + file +
                                        QStringLiteral(", 3, second, 5, 2")));
    ASSERT_EQ(collector.count(), 2);
    EXPECT_EQ(collector.list->spectrum(1)->filename, file);
    // Colour and line type come from the last two command arguments, 5 and 2. They are read from
    // spectrum 0 here, the one imported first.
    EXPECT_EQ(collector.list->spectrum(0)->color, 5);
    EXPECT_EQ(collector.list->spectrum(0)->line_type, 2);

    // The command is case-sensitive, so the capital leaves both spectra in place.
    EXPECT_FALSE(spectra.execute_command(QStringLiteral("Clear list")));
    EXPECT_EQ(collector.count(), 2);
    // The collector is stored with the page.
    auto& copy = add<multiple_spectra_view>("Multiple spectra view", "copy");
    load_bytes(copy, stored_bytes(spectra), program_object_version);
    EXPECT_EQ(copy.the_collector_object->count(), 2);
    // Clears the original only. The loaded copy holds its own spectra, which the drawing below
    // relies on.
    EXPECT_TRUE(spectra.execute_command(QStringLiteral("clear list")));
    EXPECT_EQ(collector.count(), 0);

    // Drawing: nothing while the display is blocked, the collector's plot otherwise.
    set_frame(copy, 0, 0, 10000, 10000);
    // Leaves the copy as the one view that can put ink on the page.
    spectra.visible = false;
    // Fits the axes to the loaded data first, so the curves fall inside the frame and leave enough
    // ink to count.
    copy.the_collector_object->auto_scale_graphics(true, true);
    display_blocked = true;
    EXPECT_EQ(inked(render(page), QRect(0, 0, 400, 300)), 0);
    // The flag is global, so it has to be reset before the next render, and later tests would stay
    // blank as well.
    display_blocked = false;
    EXPECT_GT(inked(render(page), QRect(0, 0, 400, 300)), 100);
}

}  // namespace
