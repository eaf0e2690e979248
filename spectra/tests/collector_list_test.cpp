/*
 * Exercises the collector list, a table of spectra each filed under a parameter: grid clicks and
 * edits, inserting, deleting and sorting, interpolation between neighbours, menu actions and the
 * stream. add_spectra fills the lists; the tests then act through the grid, the menus or direct
 * calls and read the items back. Grid rows count from 1 below the header, while spectra and the
 * calls that take a spectrum's index count from 0. Messages and prepared answers pass through the
 * shared scripted_dialogs(), so a test that checks messages clears it first.
 */
#include "spectra/collector_list.h"

#include "foundation/byte_stream.h"
#include "foundation/plot/xy_plotparameter_object.h"
#include "objects/fields/generic_y_field.h"
#include "objects/tests/field_test_support.h"
#include "test_support/scripted_user_dialogs.h"

#include <gtest/gtest.h>

namespace collector_list_test {

using field_test_support::generation_guard;
using field_test_support::load;
using field_test_support::stored;

// Appends spectra filed at the parameters; each holds the nm values 400 ... 800 given.
void add_spectra(Tcollector_list& list, std::initializer_list<std::pair<float, std::vector<float>>> spectra)
{
    // Works only while no data row is selected: a new object would otherwise go in front of that
    // row, and back() would be an older spectrum.
    for (const auto& [parameter, values] : spectra) {
        list.new_item(QStringLiteral("Spectrum"));
        Tspectrum_object& item = *list.spectra.back();
        // An empty vector gives a spectrum without points that still has the limits 400 and 800.
        item.take_data(int32_t(values.size()), spec_unit_type::nanometer, 400.0f, 800.0f, values);
        item.parameter = parameter;
        item.name = QStringLiteral("p") + QString::number(parameter);
    }
}

TEST(CollectorList, RightButtonCyclesTheCells)
{
    Tcollector_list list;
    add_spectra(list, {{1.0f, {}}});
    Tspectrum_object& item = *list.spectra[0];
    struct cycle_case {
        int32_t column;
        std::function<void()> prepare;
        std::function<bool()> expected;
    };
    // Each case sets its own start value, so their order does not matter. Line types jump from 8
    // to 11 and wrap from 16 to 1, colours wrap from 8 to 0, and the unit wraps from terahertz to
    // wavenumber. The parameter has no end to wrap at and grows by 1.
    const cycle_case cases[] = {
        {3, [&] { item.line_type = 8; }, [&] { return item.line_type == 11; }},
        {3, [&] { item.line_type = 16; }, [&] { return item.line_type == 1; }},
        {3, [&] { item.line_type = 3; }, [&] { return item.line_type == 4; }},
        {2, [&] { item.color = 8; }, [&] { return item.color == 0; }},
        {2, [&] { item.color = 0; }, [&] { return item.color == 1; }},
        {7, [&] { item.spectral_unit = spec_unit_type::terahertz; },
         [&] { return item.spectral_unit == spec_unit_type::wavenumber; }},
        {1, [&] { item.parameter = 2.5f; }, [&] { return item.parameter == 3.5f; }},
        {4, [&] { item.active = true; }, [&] { return !item.active; }},
        // Name and file name do not cycle.
        {5, [&] { item.name = QStringLiteral("kept"); }, [&] { return item.name == QStringLiteral("kept"); }},
    };
    for (const cycle_case& c : cases) {
        c.prepare();
        list.gridMouseDown(1, c.column, Qt::RightButton);
        EXPECT_TRUE(c.expected()) << c.column;
    }
    // The left button only selects.
    item.color = 3;
    list.gridMouseDown(1, 2, Qt::LeftButton);
    EXPECT_EQ(item.color, 3);
    EXPECT_EQ(list.grid_row, 1);
    EXPECT_EQ(list.grid_col, 2);
    // F4 and F5 toggle only in the "Active" column.
    list.gridMouseDown(1, 4, Qt::LeftButton);
    const bool before = item.active;
    list.vk_f4_action();
    EXPECT_NE(item.active, before);
    list.vk_f5_action();
    EXPECT_EQ(item.active, before);
}

TEST(CollectorList, GridTextsAndEdits)
{
    Tcollector_list list;
    add_spectra(list, {{2.5f, {1, 2}}});
    Tspectrum_object& item = *list.spectra[0];
    item.filename = QStringLiteral("C:\\data\\a.std");
    const QStringList headers{"", "Parameter", "Color", "Line Type", "Active", "Name", "Filename", "Spectral Unit"};
    for (int32_t c = 0; c < 8; ++c)
        EXPECT_EQ(list.column_name(c), headers[c]);
    EXPECT_EQ(list.col_widths, (std::vector<int32_t>{20, 51, 46, 56, 48, 120, 190, 166}));
    EXPECT_EQ(list.cell_name(1, 1), QStringLiteral("2.5000000000"));
    EXPECT_EQ(list.cell_name(1, 4), QStringLiteral("active"));
    EXPECT_EQ(list.cell_name(1, 7), QStringLiteral("nm"));
    // There is one spectrum, so row 2 has no data and its text is empty.
    EXPECT_EQ(list.cell_name(2, 1), QString());
    struct edit_case {
        int32_t column;
        const char* text;
        float parameter;
        int16_t color;
        int16_t line_type;
        const char* name;
    };
    // The cases build on each other, and each row lists the full state after its edit. Refused are
    // "x" as a parameter, "5.5" as a colour, which must be an integer, and any text for the file
    // name.
    const edit_case cases[] = {
        {1, "7.25", 7.25f, 1, 1, "p2.5"}, {1, "x", 7.25f, 1, 1, "p2.5"},   {2, "5", 7.25f, 5, 1, "p2.5"},
        {2, "5.5", 7.25f, 5, 1, "p2.5"},  {3, "12", 7.25f, 5, 12, "p2.5"}, {5, "new", 7.25f, 5, 12, "new"},
        {6, "other", 7.25f, 5, 12, "new"},
    };
    for (const edit_case& c : cases) {
        list.gridSetEditText(c.column, 1, QString::fromLatin1(c.text));
        EXPECT_EQ(item.parameter, c.parameter) << c.column << c.text;
        EXPECT_EQ(item.color, c.color) << c.column << c.text;
        EXPECT_EQ(item.line_type, c.line_type) << c.column << c.text;
        EXPECT_EQ(item.name, QString::fromLatin1(c.name)) << c.column << c.text;
    }
    EXPECT_EQ(item.filename, QStringLiteral("C:\\data\\a.std"));
    EXPECT_FALSE(list.cell_editable(1, 6));
    EXPECT_TRUE(list.cell_editable(1, 5));
}

TEST(CollectorList, AutocolorSkipsPenFiveAndStepsTheLineType)
{
    Tcollector_list list;
    for (int i = 0; i < 8; ++i)
        list.new_item(QStringLiteral("Spectrum"));
    list.autocolor();
    std::vector<int16_t> pens;
    std::vector<int16_t> line_types;
    for (const auto& item : list.spectra) {
        pens.push_back(item->color);
        line_types.push_back(item->line_type);
    }
    // A round has six pens, 1 to 7 without 5. The seventh spectrum starts the next round with pen
    // 1 and line type 3, so line type 2 is passed over as well.
    EXPECT_EQ(pens, (std::vector<int16_t>{1, 2, 3, 4, 6, 7, 1, 2}));
    EXPECT_EQ(line_types, (std::vector<int16_t>{1, 1, 1, 1, 1, 1, 3, 3}));
}

TEST(CollectorList, ItemsInsertedDeletedAndRefused)
{
    scripted_dialogs().clear();
    Tcollector_list list;
    list.new_item(QStringLiteral("Spectrum"));
    EXPECT_EQ(list.no_spectra(), 1);
    EXPECT_EQ(list.spectra[0]->no_points, 0);
    list.new_item(QStringLiteral("Layer"));
    // A type the list cannot make adds nothing: new_item reports it, and new_item_and_pointer
    // returns null, which callers have to check.
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{"Warning: Object of type Layer could not be created!"});
    EXPECT_EQ(list.new_item_and_pointer(QStringLiteral("Layer")), nullptr);
    EXPECT_EQ(list.no_spectra(), 1);
    // With a data row selected a new object goes in front of it.
    add_spectra(list, {{1.0f, {}}, {2.0f, {}}});
    EXPECT_EQ(list.spectra[2]->parameter, 2.0f);
    // Grid row 3 is the spectrum at index 2. The new one takes that index and the old one moves to
    // 3.
    list.gridMouseDown(3, 5, Qt::LeftButton);
    Tspectrum_object* made = list.new_item_and_pointer(QStringLiteral("Spectrum"));
    EXPECT_EQ(list.spectra[2].get(), made);
    EXPECT_EQ(list.spectra[3]->parameter, 2.0f);
    // The header and four spectra.
    EXPECT_EQ(list.row_count, 5);
    // Deleting down to nothing leaves the header and one empty row.
    while (list.no_spectra() > 0) {
        // The row is set again on each pass, so the loop does not depend on where a deletion
        // leaves the selection.
        list.grid_row = 1;
        list.delete_item();
    }
    EXPECT_EQ(list.row_count, 2);
    // With no spectrum left, deleting changes nothing.
    list.delete_item();
    EXPECT_EQ(list.row_count, 2);
}

TEST(CollectorList, InterpolationByParameterInListOrder)
{
    Tcollector_list list;
    // 600 nm is the middle of the 400 to 800 grid and so falls on the second of three points.
    const float wn = 1e7f / 600.0f;
    // An empty list answers 0.
    EXPECT_EQ(list.get_interpolated_value(wn, 5.0f), 0.0f);
    add_spectra(list, {{10.0f, {1, 1, 1}}});
    // A single spectrum answers for every parameter, however far from its own.
    EXPECT_EQ(list.get_interpolated_value(wn, 99.0f), 1.0f);
    add_spectra(list, {{20.0f, {2, 2, 2}}, {40.0f, {6, 6, 6}}});
    struct case_ {
        float parameter;
        float expected;
    };
    // Between neighbours the value is linear: 30 lies halfway from 20 to 40, giving 2 + (6 - 2) *
    // 0.5 = 4, and 15 gives 1.5. Outside the stored parameters the end spectrum holds, so 5 gives
    // 1 and 50 gives 6.
    for (const case_& c : {case_{30.0f, 4.0f}, case_{5.0f, 1.0f}, case_{10.0f, 1.0f}, case_{50.0f, 6.0f},
                           case_{40.0f, 6.0f}, case_{20.0f, 2.0f}, case_{15.0f, 1.5f}})
        EXPECT_FLOAT_EQ(list.get_interpolated_value(wn, c.parameter), c.expected) << c.parameter;
    // Neighbours on one grid share the search; on different grids and units each reads its own.
    Tcollector_list mixed;
    add_spectra(mixed, {{0.0f, {1, 2, 3, 4, 5}}, {1.0f, {2, 4, 6, 8, 10}}, {2.0f, {0, 0, 0}}});
    // Gives the third spectrum an energy grid. Parameters below 1 then pair two spectra on the
    // same grid, and those above 1 pair different grids and units.
    mixed.spectra[2]->take_data(3, spec_unit_type::electronvolt, 1.5f, 3.5f, {3, 6, 9});
    // 350 and 900 nm lie outside both grids, so the values beyond the ends are compared too.
    for (const float nm : {350.0f, 400.0f, 512.5f, 640.0f, 800.0f, 900.0f})
        for (const float p : {0.25f, 0.5f, 1.5f, 1.75f}) {
            // The expected value comes from each neighbour's own interpolation. At 400 nm and
            // parameter 0.25 that is 1 + (2 - 1) * 0.25 = 1.25.
            const Tspectrum_object& a = *mixed.spectra[p < 1.0f ? 0 : 1];
            const Tspectrum_object& b = *mixed.spectra[p < 1.0f ? 1 : 2];
            const float va = a.interpol(1e7f / nm);
            const float vb = b.interpol(1e7f / nm);
            EXPECT_FLOAT_EQ(mixed.get_interpolated_value(1e7f / nm, p),
                            va + (vb - va) * (p - a.parameter) / (b.parameter - a.parameter))
                << nm << " " << p;
        }
}

TEST(CollectorList, SortIsStableByParameter)
{
    Tcollector_list list;
    add_spectra(list, {{3.0f, {}}, {1.0f, {}}, {2.0f, {}}, {1.0f, {}}});
    // Two spectra share the parameter 1 and differ only in name, which shows whether they keep
    // their order.
    list.spectra[1]->name = QStringLiteral("first one");
    list.spectra[3]->name = QStringLiteral("second one");
    list.sort();
    std::vector<QString> names;
    for (const auto& item : list.spectra)
        names.push_back(item->name);
    EXPECT_EQ(names, (std::vector<QString>{"first one", "second one", "p2", "p3"}));
}

TEST(CollectorList, FieldsOfDataLessSpectraComeFromTheBossByName)
{
    scripted_dialogs().clear();
    Tcollector_list list;
    add_spectra(list, {{0.0f, {}}, {0.0f, {2, 4, 6}}});
    list.spectra[0]->name = QStringLiteral("source");
    // One spectrum without data is enough to make the whole list invalid.
    EXPECT_FALSE(list.data_valid_for_3D());
    std::vector<float> field{7.0f};
    // No boss is set yet, so nothing can supply the data: the call reports it and leaves the
    // caller's field as it was.
    list.give_selected_field(0, 3, 400.0f, 800.0f, spec_unit_type::nanometer, field);
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{"Warning collector list: no valid data!"});
    EXPECT_EQ(field, std::vector<float>{7.0f});
    list.give_selected_field(1, 3, 400.0f, 800.0f, spec_unit_type::nanometer, field);
    EXPECT_EQ(field, (std::vector<float>{2, 4, 6}));

    // An engine spectrum that answers for its own name.
    Tgeneric_y_field engine_spectrum;
    engine_spectrum.change_name(QStringLiteral("source"));
    engine_spectrum.set_range(400.0f, 800.0f, 3, spec_unit_type::nanometer);
    // Three points from 400 to 800 nm, so 5 is the value at 600 and 9 the value at 800, the two
    // points asked for below.
    engine_spectrum.y_data = {5, 5, 9};
    list.the_boss = &engine_spectrum;
    list.give_selected_field(0, 2, 600.0f, 800.0f, spec_unit_type::nanometer, field);
    EXPECT_EQ(field, (std::vector<float>{5, 9}));
    // With a boss set, a name it does not answer for empties the field, unlike the case without a
    // boss, where the old values stay.
    list.spectra[0]->name = QStringLiteral("nobody");
    list.give_selected_field(0, 2, 600.0f, 800.0f, spec_unit_type::nanometer, field);
    EXPECT_TRUE(field.empty());

    // Removes the spectrum without data, so the one that is left moves to index 0.
    list.spectra.erase(list.spectra.begin());
    EXPECT_TRUE(list.data_valid_for_3D());
    xy_plotparameter_object plot_para;
    list.spectra[0]->color = 6;
    list.spectra[0]->line_type = 13;
    list.set_plotpara(0, plot_para);
    EXPECT_EQ(plot_para.pen_data, 6);
    EXPECT_EQ(plot_para.line_mode, 13);
}

TEST(CollectorList, MenuActionsOnAllSpectra)
{
    scripted_dialogs().clear();
    Tcollector_list list;
    add_spectra(list, {{1.0f, {}}, {2.0f, {}}});
    // One path has backslashes and the other slashes; the name is what follows the last separator
    // of either kind.
    list.spectra[0]->filename = QStringLiteral("C:\\data\\first.std");
    list.spectra[1]->filename = QStringLiteral("/home/u/second.xy");
    list.set_filenames_as_spectrum_names();
    EXPECT_EQ(list.spectra[0]->name, QStringLiteral("first.std"));
    EXPECT_EQ(list.spectra[1]->name, QStringLiteral("second.xy"));
    // Only the unit changes: the limits keep their numbers 400 and 800 and are not converted.
    list.set_all_spectral_units(spec_unit_type::electronvolt);
    EXPECT_EQ(list.spectra[1]->spectral_unit, spec_unit_type::electronvolt);
    EXPECT_EQ(list.spectra[1]->min, 400.0f);
    EXPECT_EQ(list.spectra[1]->max, 800.0f);
    list.Set_to_1_1->trigger();
    EXPECT_EQ(list.spectra[1]->parameter, 2.0f);
    // The answer must be queued before the action is triggered, as the action asks for it at once.
    // The parameters 1 and 2 become 2.5 and 5.
    scripted_dialogs().queue_text(QStringLiteral("2.5"));
    list.Multiply1->trigger();
    EXPECT_EQ(list.spectra[1]->parameter, 5.0f);
    // Text that is no number must leave the parameters alone, so only the -1 queued next counts:
    // 2.5 - 1 = 1.5.
    scripted_dialogs().queue_text(QStringLiteral("abc"));
    list.Add_offset1->trigger();
    scripted_dialogs().queue_text(QStringLiteral("-1"));
    list.Add_offset1->trigger();
    EXPECT_EQ(list.spectra[0]->parameter, 1.5f);
    EXPECT_EQ(scripted_dialogs().log.back().caption, QStringLiteral("Add offset to parameters"));
    list.Deactivate_all1->trigger();
    EXPECT_FALSE(list.active(0) || list.active(1));
    // An index behind the last spectrum counts as not active.
    EXPECT_FALSE(list.active(7));
}

TEST(CollectorList, StreamCarriesCaptionGeometryAndSpectra)
{
    const generation_guard guard;
    Tcollector_list source;
    add_spectra(source, {{1.0f, {1, 2, 3}}, {2.0f, {}}});
    // Longer than the 100 characters that generation 3.1 keeps, so the two generations give
    // different captions.
    source.setWindowTitle(QString(120, u'c'));
    source.set_object_geometry({30, 40, 300, 200});
    source.show();
    // Shown, the window is at least as wide as its menu bar; the stream carries the width it has.
    const int shown_width = source.object_geometry().width;
    EXPECT_GE(shown_width, 300);
    struct generation_case {
        float generation;
        int caption_length;
    };
    for (const generation_case& c : {generation_case{3.1f, 100}, generation_case{5.24f, 120}}) {
        const QByteArray bytes = stored(source, c.generation);
        Tcollector_list read;
        // The spectrum already in the list must be replaced: two are expected after the load, not
        // three.
        add_spectra(read, {{9.0f, {}}});
        EXPECT_EQ(load(read, bytes, c.generation), 0) << c.generation;
        EXPECT_EQ(read.windowTitle(), QString(c.caption_length, u'c'));
        // The source was visible when stored, yet a loaded list stays hidden.
        EXPECT_FALSE(read.isVisible());
        ASSERT_EQ(read.no_spectra(), 2);
        EXPECT_EQ(read.spectra[0]->y_data, (std::vector<float>{1, 2, 3}));
        EXPECT_EQ(read.spectra[1]->parameter, 2.0f);
        EXPECT_EQ(read.row_count, 3);
        EXPECT_EQ(read.object_geometry().width, shown_width);
    }
    // A stored type that the list cannot make fails the read and keeps the list.
    QByteArray bytes = stored(source, 5.24f);
    const qsizetype type_at = bytes.indexOf(QByteArrayLiteral("Spectrum"));
    ASSERT_GT(type_at, 0);
    // The replacement is as long as the original, so the rest of the stream keeps its place and
    // only the type is unknown.
    bytes.replace(type_at, 8, QByteArrayLiteral("Spectrux"));
    Tcollector_list damaged;
    add_spectra(damaged, {{9.0f, {}}});
    scripted_dialogs().clear();
    EXPECT_THROW(load(damaged, bytes, 5.24f), stream_read_error);
    // The spectrum present before the failed read is still there, so the list may give up its
    // items only once the reading has succeeded.
    EXPECT_EQ(damaged.no_spectra(), 1);
    // A stream that breaks off after 60 bytes must fail the same way and leave the old spectrum
    // with its parameter 9.
    EXPECT_THROW(load(damaged, stored(source, 5.24f).left(60), 5.24f), stream_read_error);
    EXPECT_EQ(damaged.spectra[0]->parameter, 9.0f);
}

}  // namespace collector_list_test
