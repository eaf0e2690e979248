/*
 * Exercises a fit parameter list against a small model of materials, layers, spectra, layer stacks
 * and master parameters. The fixture's add appends a parameter bound by kind, object, sub-object
 * and parameter number, and last gives the newest one. A value then travels from target to
 * best_value by reading and back by sending, and the tests look at both ends as well as at the
 * change flags. Streams, formulas, fit order, keys and menus are checked on the same list.
 * Formulas also use a master table outside the list, which tests empty with set_no_masters(0) when
 * they finish.
 */
#include "fitting/fit_parameter_list.h"

#include "fitting/tests/fitting_fixture.h"
#include "foundation/numerics/equation.h"
#include "objects/tests/quiet_report_window.h"

#include <QBuffer>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>

#include <limits>

namespace fit_parameter_list_test {

using namespace fitting_test_support;

// Keeps every cell written, as "row,column=text".
class recording_sheet final : public quiet_report_window {
public:
    QStringList cells;
    // The sheet name is dropped, so tests compare positions and texts alone.
    void write_cell_text(const QString&, int row, int col, const QString& text) override
    {
        cells << QString::number(row) + u',' + QString::number(col) + u'=' + text;
    }
    void write_cell_number(const QString&, int row, int col, long double number) override
    {
        // QString::number has no overload for long double, hence the cast. Its default of six
        // significant digits shows 0.125 in full but would shorten a longer number.
        cells << QString::number(row) + u',' + QString::number(col) + u'=' + QString::number(double(number));
    }
};

class FitParameterListTest : public fitting_test {
protected:
    // Reads the target afresh and overwrites best_value with what it finds. A number seen through
    // this helper therefore comes from the target, but a best value set before the call is lost.
    static float value_of(fit_parameter& fp)
    {
        fp.get_initial_value();
        return fp.best_value;
    }
};

TEST_F(FitParameterListTest, every_kind_binds_reads_names_and_sends)
{
    // The layer holds its thickness in centimetres and the fit parameter gives nanometres:
    // 1.234e-5 times 1e7 is 123.4.
    thin_film->thickness = 1.234e-5f;  // 123.4 nm
    // kind, object, sub-object, parameter; the target's value; the name built.
    fit_parameter& film_material = add(target_material, 2, -1, 1);
    fit_parameter& term = add(target_term, 2, 0, 1);
    // Sub-object 1 is the Kramers-Kronig term, and its parameter 5 belongs to a term of the model
    // inside it.
    fit_parameter& inner = add(target_term, 2, 1, 5);
    fit_parameter& layer = add(target_layer, 1, -1, 1);
    fit_parameter& spectrum = add(target_spectrum, 0, -1, 1);
    fit_parameter& master = add(target_master, 1, -1, 2);
    fit_parameter& stack = add(target_layer_stack, 0, -1, 1);
    fit_parameter& unbound = add(target_unbound, -1, -1, -1);
    ASSERT_EQ(fits.no_fit_parameters(), 8);
    // Eight parameters and the header row.
    EXPECT_EQ(fits.row_count, 9);

    EXPECT_EQ(film_material.original_name(), QStringLiteral("Film:") + film->name_of_fit_parameter(1));
    EXPECT_EQ(term.original_name(), QStringLiteral("Film:") + background->name_of_fit_parameter(1));
    EXPECT_EQ(inner.suscept, kkr);
    EXPECT_EQ(inner.my_kkr_suscept, drude);
    // The outer number 5 is split in two: 3 parameters are counted before those of the inner term,
    // which leaves 5 - 3 = 2 as the inner term's own number.
    EXPECT_EQ(std::pair(inner.parameter, inner.my_kkr_suscept_parameter_offset), std::pair(2, 3));
    EXPECT_EQ(inner.original_name(), QStringLiteral("Film:") + drude->name_of_fit_parameter(2));
    // Nothing has been read explicitly so far: add already took the value from the target.
    EXPECT_EQ(inner.best_value, 100.0f);
    EXPECT_EQ(layer.original_name(), thin_film->name_of_fit_parameter(1));
    EXPECT_FLOAT_EQ(layer.best_value, 123.4f);
    EXPECT_EQ(spectrum.original_name(), spectra.spectrum(0)->name() + QStringLiteral(":Angle of incidence"));
    // Object 1 is the second master, B, and its parameter 2 is the variation range that the
    // sending below changes.
    EXPECT_EQ(master.original_name(), QStringLiteral("B (fluctuation)"));
    EXPECT_EQ(master.decimals, 2);
    EXPECT_EQ(stack.original_name(), stacks.stack(0)->name() + u':' + stacks.stack(0)->name_of_fit_parameter(1));
    EXPECT_EQ(unbound.name(), QStringLiteral("Noname"));

    // Sending sets values and change flags; nothing recomputes but the inner Kramers-Kronig model.
    film->suscept_list->data_changed = false;
    // Flags are cleared before each send they are to witness, so that one found set afterwards
    // comes from that send.
    film->data_changed = false;
    film_material.best_value = 3.0f;
    film_material.send_best_value();
    // The material's parameter 1 and parameter 1 of its first term are the same quantity, so a
    // value sent through one is read back through the other. The reverse direction follows with
    // 2.5.
    EXPECT_EQ(value_of(term), 3.0f);
    EXPECT_TRUE(film->data_changed);
    term.best_value = 2.5f;
    film->data_changed = false;
    term.send_best_value();
    // A term marks the material's list of terms as changed and leaves the material's own flag
    // alone, whereas the material parameter above set the material's flag.
    EXPECT_TRUE(film->suscept_list->data_changed);
    EXPECT_FALSE(film->data_changed);
    EXPECT_EQ(value_of(film_material), 2.5f);
    kkr->the_kkr_df->suscept_list->data_changed = false;
    inner.best_value = 250.0f;
    inner.send_best_value();
    int32_t digits = 0;
    float read = 0.0f;
    // Asks the inner term directly under its own number 2, not the outer 5, to show that the value
    // arrived there.
    drude->get_fit_parameter(2, digits, read);
    EXPECT_EQ(read, 250.0f);
    EXPECT_FALSE(kkr->the_kkr_df->suscept_list->data_changed);  // recomputed at once
    layer.best_value = 150.0f;
    layer.send_best_value();
    EXPECT_FLOAT_EQ(thin_film->thickness, 1.5e-5f);
    spectrum.best_value = 45.0f;
    spectra.spectrum(0)->data_changed = false;
    spectrum.send_best_value();
    EXPECT_TRUE(spectra.spectrum(0)->data_changed);
    EXPECT_EQ(value_of(spectrum), 45.0f);
    master.best_value = 20.0f;
    master.send_best_value();
    EXPECT_EQ(masters.items[1]->fl_variation_range, 20.0f);
    EXPECT_TRUE(masters.items[1]->data_changed);
    stack.best_value = 0.25f;
    stacks.stack(0)->data_changed = false;
    stack.send_best_value();
    EXPECT_TRUE(stacks.stack(0)->data_changed);
    EXPECT_EQ(value_of(stack), 0.25f);

    // Test values go to the term and to the material behind it; best values stay.
    term.var_mode = 3;
    term.best_value = 10.0f;
    fits.send_test_data(0.0f);
    // This check has to come before value_of, which replaces best_value by the test value in the
    // target. That test value lies within 0.5 of the best value 10 but differs from it.
    EXPECT_EQ(term.best_value, 10.0f);
    EXPECT_NEAR(value_of(term), 10.0f, 0.5f);
    EXPECT_NE(value_of(term), 10.0f);

    // Colours: silver without target; the master's row colour; the term's colour off column 1.
    EXPECT_EQ(unbound.draw_color(2), missing_target_colour);
    masters.items[1]->color_in_list = 0x445566;
    // Row 6 is the sixth parameter added, the one bound to master B, so it shows the colour just
    // given to B.
    EXPECT_EQ(fits.cell_color(6, 2), 0x445566u);
    // Column 1 takes the colour of the material, the other column that of the term; for the inner
    // parameter it is the inner term's colour, not that of the Kramers-Kronig term around it.
    EXPECT_EQ(term.draw_color(1), film->color_in_list);
    EXPECT_EQ(term.draw_color(2), background->color_in_list);
    EXPECT_EQ(inner.draw_color(2), drude->color_in_list);
    // The first and last numbers are the sub-object and the parameter number given to add; a layer
    // has no sub-object and shows -1.
    EXPECT_EQ(term.subobject_fitparameter_string(), QStringLiteral("0,-1,1"));
    EXPECT_EQ(layer.subobject_fitparameter_string(), QStringLiteral("-1,-1,1"));

    // Targets in use cannot be deleted.
    EXPECT_FALSE(fits.delete_ok(drude));
    // The refused term sits inside the Kramers-Kronig term, so the check has to look through to
    // the inner target as well.
    EXPECT_EQ(scripted_dialogs().messages().last(),
              QStringLiteral("Object cannot be deleted - it is used by a fit parameter!"));
    EXPECT_FALSE(fits.delete_ok(masters.items[1].get()));
    EXPECT_TRUE(fits.delete_ok(masters.items[0].get()));
    EXPECT_TRUE(fits.delete_ok(materials.item(1)));

    // The master list asks the engine's fit-parameter list before it deletes a row.
    masters.grid_row = 2;
    // Row 2 is B, which a fit parameter uses: both masters stay. Row 1 is A, which is free: it
    // goes, and B moves up to item 0.
    masters.delete_item();
    EXPECT_EQ(masters.no_items(), 2);
    masters.grid_row = 1;
    masters.delete_item();
    ASSERT_EQ(masters.no_items(), 1);
    EXPECT_EQ(masters.items[0]->name, QStringLiteral("B"));
}

TEST_F(FitParameterListTest, dialog_bindings_check_their_ranges)
{
    fit_parameter fp;
    // One choice in the dialog, with the kind and the target state it has to lead to.
    struct binding {
        int32_t kind;
        int32_t object;
        int32_t subobject;
        int32_t kind_after;
        bool has_target;
    };
    // An object index out of range turns the kind into target_missing. A term index out of range
    // in a material that has terms, as in 2 and 5, keeps target_term but has no target. The two
    // valid rows come last, and as fp is reused they also show that a missing binding is replaced
    // cleanly by a good one.
    const binding bindings[] = {
        {target_material, 7, -1, target_missing, false}, {target_material, -1, -1, target_missing, false},
        {target_term, 1, 0, target_missing, false},      {target_term, 2, 5, target_term, false},
        {target_layer, 9, -1, target_missing, false},    {target_spectrum, 1, -1, target_missing, false},
        {target_master, 2, -1, target_missing, false},   {target_layer_stack, 1, -1, target_missing, false},
        {target_layer, 1, -1, target_layer, true},       {target_term, 2, 1, target_term, true},
    };
    for (const binding& b : bindings) {
        fits.set_dialog_fit_parameter(fp, b.kind, b.object, b.subobject, -1, 1);
        EXPECT_EQ(fp.mode, b.kind_after) << b.kind << " " << b.object;
        EXPECT_EQ(fp.has_target(), b.has_target) << b.kind << " " << b.object;
    }
    // A term outside the list is left alone: never read nor written, named "-".
    fits.set_dialog_fit_parameter(fp, target_term, 2, 5, -1, 1);
    fp.best_value = 99.0f;
    // With no target, sending does nothing and reading leaves best_value alone, so the 99 set by
    // hand survives both calls.
    fp.send_best_value();
    fp.get_original_value();
    EXPECT_EQ(fp.best_value, 99.0f);
    EXPECT_EQ(fp.original_name(), QStringLiteral("-"));
    EXPECT_EQ(fp.draw_color(1), missing_target_colour);
    // None of the bindings out of range above shows a message; the kind and has_target are the
    // only signs.
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());

    // activate_fit_parameter keeps a layer beyond the stacks as a layer kind without target.
    fit_parameter& lost = add(target_layer, 9, -1, 1);
    // The same layer index 9 became target_missing through the dialog path; here the kind is kept.
    EXPECT_EQ(lost.mode, target_layer);
    EXPECT_FALSE(lost.has_target());

    // The layer limits follow thickness_slider_range when set, for new bindings only.
    thin_film->thickness = 1e-5f;
    // The range is a percentage of the present thickness: 1e-5 cm is 100 nm, and 10 percent either
    // way gives 90 to 110.
    thickness_slider_range = 10.0f;
    fit_parameter& ranged = add(target_layer, 1, -1, 1);
    EXPECT_FLOAT_EQ(ranged.range_min, 90.0f);
    EXPECT_FLOAT_EQ(ranged.range_max, 110.0f);
    fit_parameter other;
    // The dialog path does not set the limits: both stay 0 although the range is switched on.
    fits.set_dialog_fit_parameter(other, target_layer, 1, -1, -1, 1);
    EXPECT_EQ(std::pair(other.range_min, other.range_max), std::pair(0.0f, 0.0f));
}

TEST_F(FitParameterListTest, list_stream_round_trip_with_bindings_and_prefit_block)
{
    add(target_unbound, -1, -1, -1).var_mode = var_formula;
    last().formula = QStringLiteral("A+1");
    add(target_term, 2, 1, 5).short_name = QStringLiteral("inner");
    add(target_layer, 1, -1, 1);
    add(target_master, 0, -1, 1);
    fits.prefit_use_in_fit = true;
    fits.prefit_include_current_parameters = true;
    fits.no_prefit_sets = 2;
    fits.no_prefit_set_parameters = 2;
    // Two sets of two parameters take six values, (2 + 1) * 2, because the block has a leading
    // pair in front of the numbered sets.
    fits.prefit_set_parameter_value = {0, 0, 1, 2, 3, 4};
    fits.prefit_set_parameter_name = {QStringLiteral("p"), QStringLiteral("q")};
    fits.prefit_set_index = 2;

    const QByteArray bytes = stored(fits, current_program_object_version);
    // Bindings are stored as numbers, so the lists they point into must be set before loading;
    // otherwise the items could not find their targets.
    Tfit_parameter_list copy;
    copy.the_df_list = &materials;
    copy.the_layer_stacks = &stacks;
    copy.the_spectra_list = &spectra;
    copy.the_master_list = &masters;
    EXPECT_EQ(load(copy, bytes, current_program_object_version), 0);
    ASSERT_EQ(copy.no_items(), 4);
    EXPECT_TRUE(copy.data_changed);
    const fit_parameter& unbound = *copy.items[0];
    EXPECT_EQ(std::tuple(unbound.mode, unbound.var_mode, unbound.formula),
              std::tuple(int32_t(target_unbound), int32_t(var_formula), QStringLiteral("A+1")));
    const fit_parameter& inner = *copy.items[1];
    // The stream holds the outer number 5, and loading splits it into 2 and 3 again.
    EXPECT_EQ(std::tuple(inner.my_kkr_suscept, inner.parameter, inner.my_kkr_suscept_parameter_offset),
              std::tuple(drude, 2, 3));
    EXPECT_EQ(inner.name(), QStringLiteral("inner"));
    EXPECT_EQ(copy.items[2]->layer, thin_film);
    EXPECT_EQ(copy.items[3]->master, masters.items[0].get());
    EXPECT_EQ(copy.prefit_set_parameter_value, fits.prefit_set_parameter_value);
    EXPECT_EQ(copy.prefit_set_parameter_name, fits.prefit_set_parameter_name);
    // The chosen set was 2 when the list was stored and comes back as 0: the choice is not
    // restored.
    EXPECT_EQ(std::tuple(copy.prefit_use_in_fit, copy.prefit_include_current_parameters, copy.prefit_set_index),
              std::tuple(true, true, 0));
    // Storing the copy gives the same bytes, which covers the fields not compared one by one
    // above.
    EXPECT_EQ(stored(copy, current_program_object_version), bytes);

    // The binding numbers of each item: unbound -1 x4, the inner parameter counted through the
    // inner model (5).
    const QByteArray unbound_item = stored(*fits.items[0], current_program_object_version);
    // Each item follows its binding of five four-byte numbers, 20 bytes, so the list's head ends
    // 20 bytes before the first item.
    const QByteArray list_head = bytes.left(bytes.indexOf(unbound_item) - 20);
    const QByteArray binding = bytes.mid(list_head.size(), 20);
    // Twenty bytes of 0xff are five numbers of -1.
    EXPECT_EQ(binding, QByteArray("\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff", 20));
    const QByteArray inner_item = stored(*fits.items[1], current_program_object_version);
    // The search starts behind the first item, so a chance match in earlier bytes is not taken;
    // going back 20 bytes then reaches the binding.
    const qsizetype inner_at = bytes.indexOf(inner_item, list_head.size() + 20 + unbound_item.size()) - 20;
    // Lowest byte first: kind 1, material 2, term 1, then -1, then parameter 5, the outer number
    // and not the inner 2.
    EXPECT_EQ(bytes.mid(inner_at, 20), QByteArray("\x01\0\0\0\x02\0\0\0\x01\0\0\0\xff\xff\xff\xff\x05\0\0\0", 20));

    // Generation 3.8: no pre-fit block; saving with sets warns, loading deletes the sets.
    show_error_message_popups = true;
    // The warning does not stop the saving: the bytes are complete for this generation, and the
    // four items load from them below.
    const QByteArray old = stored(fits, 3.8f);
    EXPECT_EQ(scripted_dialogs().messages().last(),
              QStringLiteral("You are going to save the configuration in a format which does not suupport saving of "
                             "pre-fit sets.\n\rThe configuration may not work properly if re-loaded.\n\r\n\rYou must "
                             "save using version 3.88 or higher to store pre-fit sets."));
    // The copy still holds the two sets from the load before, so the zeros show that loading an
    // old stream clears them and does not merely skip them.
    EXPECT_EQ(load(copy, old, 3.8f), 0);
    EXPECT_EQ(std::tuple(copy.no_prefit_sets, copy.no_prefit_set_parameters, copy.prefit_use_in_fit),
              std::tuple(0, 0, false));
    EXPECT_EQ(copy.no_items(), 4);

    // A stream cut short or with impossible pre-fit counts leaves the list's items as they were.
    const fit_parameter* kept = copy.items[0].get();
    // Without its last 40 bytes the stream ends too early and the read raises.
    EXPECT_THROW(load(copy, bytes.left(bytes.size() - 40), current_program_object_version), stream_read_error);
    QByteArray huge = bytes;
    // The four bytes are the largest int32, written over a count in the pre-fit block. It must be
    // refused before anything of that size is allocated or read.
    huge.replace(huge.size() - 1 - 4 * 5 - 2 * 4 - 4, 4, QByteArray("\xff\xff\xff\x7f", 4));
    EXPECT_THROW(load(copy, huge, current_program_object_version), stream_read_error);
    ASSERT_EQ(copy.no_items(), 4);
    // Comparing the pointer shows that the old items themselves are still there, not equal ones
    // made anew, so a failed load has not replaced them.
    EXPECT_EQ(copy.items[0].get(), kept);
}

// A set of no parameters holds nothing: whatever count of them a file gives, the list reads none and
// reads on behind them.
TEST_F(FitParameterListTest, prefit_sets_of_no_parameters_are_read_as_none)
{
    const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("sets.bin"));
    fits.prefit_use_in_fit = true;
    fits.prefit_include_current_parameters = true;
    QByteArray written;
    {
        // The generation applies to this block only. Leaving the block also ends the buffer before
        // the bytes are searched and changed.
        const program_generation_scope scope(current_program_object_version);
        QBuffer buffer(&written);
        buffer.open(QIODevice::WriteOnly);
        fits.store_config(buffer);
    }
    // The flag, the counts of sets and parameters, the flag of the current parameters.
    const QByteArray counts("\x01\0\0\0\0\0\0\0\0\x01", 10);
    const qsizetype at = written.lastIndexOf(counts);
    // Pins the ten bytes, 1 + 4 + 4 + 1, to the very end of the stream. Only then is at + 1 sure
    // to be the count of sets that is replaced below.
    ASSERT_EQ(at, written.size() - counts.size());
    // The count of parameters stays 0 in both rounds. Three sets are a believable number; the
    // largest int32 would show up any loop or allocation that goes by the count of sets alone.
    for (const int32_t sets : {3, std::numeric_limits<int32_t>::max()}) {
        SCOPED_TRACE(sets);
        QByteArray bytes = written;
        bytes.replace(at + 1, 4, QByteArray(reinterpret_cast<const char*>(&sets), 4));
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(bytes);
        }
        // The version is set by hand because load_config is called directly here, without the
        // fixture's load.
        file_object_version = current_program_object_version;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        Tfit_parameter_list copy;
        copy.load_config(file);
        // Nothing is left over and nothing was missing: no values were looked for behind the
        // counts.
        EXPECT_EQ(file.size() - file.pos(), 0);
        // The false count of sets becomes 0, while both flags keep their stored values.
        EXPECT_EQ(std::tuple(copy.no_prefit_sets, copy.no_prefit_set_parameters, copy.prefit_use_in_fit,
                             copy.prefit_include_current_parameters),
                  std::tuple(0, 0, true, true));
        EXPECT_TRUE(copy.prefit_set_parameter_value.empty());
        EXPECT_EQ(copy.prefit_text(), QStringLiteral("Pre-fit set (0/0)"));
    }
}

TEST_F(FitParameterListTest, values_by_index_name_and_search)
{
    // The two names differ only in letter case, so the searches below show which of two matches
    // wins.
    add(target_master, 0, -1, 1).short_name = QStringLiteral("thickness");
    add(target_master, 1, -1, 1).short_name = QStringLiteral("Thickness");
    last().factor = 10.0f;
    add(target_master, 1, -1, 2);
    EXPECT_EQ(fits.fit_parameter_name(1), QStringLiteral("Thickness"));
    EXPECT_EQ(fits.fit_parameter_name(3), QString());
    // Indexes count from 0 here. B's value is 5, and the factor 10 makes it 50.
    EXPECT_EQ(fits.fit_parameter_value(1), 50.0f);
    EXPECT_EQ(fits.fit_parameter_value(-1), 0.0f);
    fits.set_fit_parameter_value_by_index(0, 7.0f);
    EXPECT_EQ(masters.items[0]->the_value, 7.0f);
    // An index behind the end is ignored.
    fits.set_fit_parameter_value_by_index(5, 1.0f);

    // The search by name ignores letter case and takes the first match, so A's 7 is found and not
    // B's value.
    EXPECT_EQ(fits.fit_parameter_value_by_name(QStringLiteral("THICKNESS")), 7.0f);
    EXPECT_EQ(fits.fit_parameter_value_by_name(QStringLiteral("none")), 0.0f);
    float value = 0.0f;
    // The value found is 0, the same as for an unknown name above; only the returned bool tells
    // the two cases apart.
    EXPECT_TRUE(fits.get_fit_parameter_value_by_name(QStringLiteral("b (FLUCTUATION)"), value));
    EXPECT_EQ(value, 0.0f);
    EXPECT_FALSE(fits.get_fit_parameter_value_by_name(QStringLiteral("x"), value));
    EXPECT_TRUE(fits.set_fit_parameter_value_by_name(QStringLiteral("ThicknesS"), 3.0f));
    EXPECT_EQ(masters.items[0]->the_value, 3.0f);
    EXPECT_FALSE(fits.set_fit_parameter_value_by_name(QStringLiteral("x"), 3.0f));

    bool found = false;
    // Part of a name is enough and letter case is ignored. Both names match, and the result is B's
    // 5 without its factor, not A's 3: the later match wins, unlike in the search by name.
    EXPECT_EQ(fits.get_number_from_search_string(QStringLiteral("HICK"), found), 5.0f);
    EXPECT_TRUE(found);
    // Cleared by hand first, so the check below shows only that a search without a match does not
    // set it.
    found = false;
    EXPECT_EQ(fits.get_number_from_search_string(QStringLiteral("zz"), found), 0.0f);
    EXPECT_FALSE(found);

    fits.set_all_to_honey_mode();
    EXPECT_EQ(last().var_mode, var_honey);
    fits.freeze_all();
    EXPECT_EQ(last().var_mode, var_frozen);
    fits.set_all_to_downhill_simplex();
    EXPECT_EQ(last().var_mode, var_downhill);

    // The report: the table, then the deviation below the title.
    boss.deviation = 0.125f;
    recording_sheet sheet;
    // Starting at row 1, the title stands in row 1, the deviation's label in row 2 and its number
    // in row 3. The number is also the last cell written, after the table.
    fits.write_report(&sheet, 1);
    EXPECT_TRUE(sheet.cells.contains(QStringLiteral("1,1=Fit parameters")));
    EXPECT_TRUE(sheet.cells.contains(QStringLiteral("2,1=Deviation:")));
    EXPECT_EQ(sheet.cells.last(), QStringLiteral("3,1=0.125"));
    EXPECT_GT(sheet.cells.filter(QStringLiteral("=Thickness")).size(), 0);

    // Grid texts and the list-view protocol.
    EXPECT_EQ(fits.column_name(5), QStringLiteral("High limit"));
    EXPECT_EQ(fits.row_name(2), QStringLiteral("  2"));
    EXPECT_EQ(fits.cell_name(2, 1), QStringLiteral("50.0"));
    EXPECT_EQ(fits.cell_name(2, 6), QStringLiteral("10.0000"));
    EXPECT_EQ(fits.cell_name(2, 7), QStringLiteral("  1"));
    // Row 4 lies behind the three parameters and gives an empty text.
    EXPECT_EQ(fits.cell_name(4, 1), QString());
    EXPECT_EQ(fits.list_view_no_columns(), 2);
    EXPECT_EQ(fits.list_view_header(1), QStringLiteral("Fit parameter"));
    EXPECT_EQ(fits.list_view_content(2, 2), QStringLiteral("50.0"));
    EXPECT_EQ(fits.list_view_column_offset_fraction(2), 0.6f);
    EXPECT_EQ(fits.list_view_column_alignment(1), -1);
}

TEST_F(FitParameterListTest, formulas_compute_slaves_from_master_values)
{
    // Bound to B and computed from A, so a result in B can only come through the formula.
    fit_parameter& slave = add(target_master, 1, -1, 1);
    slave.var_mode = var_formula;
    slave.formula = QStringLiteral("A*3+1");
    fit_parameter& broken = add(target_master, 1, -1, 2);
    broken.var_mode = var_formula;
    // The bracket is left open, so the formula cannot be parsed and my_function stays null.
    broken.formula = QStringLiteral("A*(");
    broken.best_value = 4.0f;
    // A is 2.5 while the formulas are prepared and 3 when they are computed. The slave's 3*3+1 =
    // 10, and not 2.5*3+1 = 8.5, shows that compute_slaves takes the masters' present values.
    masters.items[0]->the_value = 2.5f;
    read_debug_info = true;
    fits.prepare_formulas();
    // Both masters are entered in the table, and their names are numbered from 1: A is entry 1.
    EXPECT_EQ(no_masters, 2);
    EXPECT_EQ(master_name[1], QStringLiteral("A"));
    EXPECT_EQ(broken.my_function, nullptr);
    masters.items[0]->the_value = 3.0f;
    fits.compute_slaves();
    read_debug_info = false;
    EXPECT_EQ(slave.best_value, 10.0f);
    EXPECT_EQ(masters.items[1]->the_value, 10.0f);
    // Without a parsed formula the value is sent as it is.
    EXPECT_EQ(masters.items[1]->fl_variation_range, 4.0f);
    EXPECT_EQ(message_board->lines().last(), QStringLiteral("computing slaves finished."));
    // Empties the master table, which does not belong to the list, so that its names do not reach
    // another test.
    set_no_masters(0);
}

TEST_F(FitParameterListTest, fit_order_commands_keys_and_refusals)
{
    add(target_unbound, -1, -1, -1).var_mode = 3;
    add(target_master, 0, -1, 1).var_mode = var_frozen;
    add(target_master, 1, -1, 1).var_mode = var_honey;
    add(target_unbound, -1, -1, -1).var_mode = var_formula;
    add(target_unbound, -1, -1, -1);
    std::vector<int32_t> order;
    EXPECT_TRUE(fits.fit_order(order));
    // The honey-mode parameter moves to the front, and the others follow in list order. The frozen
    // one and the one with a formula are left out.
    EXPECT_EQ(order, (std::vector<int32_t>{2, 0, 4}));
    // Of 502 parameters, the frozen one and the formula one do not count, which leaves 500, one
    // more than the limit of 499.
    while (fits.no_items() < 502)
        add(target_unbound, -1, -1, -1);
    EXPECT_FALSE(fits.fit_order(order));
    // A refusal also clears the order found before, so a caller that ignores the result has
    // nothing to fit.
    EXPECT_TRUE(order.empty());
    EXPECT_EQ(scripted_dialogs().messages().last(), QStringLiteral("Too many fit parameters: at most 499 can be fitted."));

    // The object name is compared with its lower-case form, so a caller must pass it in lower
    // case.
    EXPECT_FALSE(fits.object_command(QStringLiteral("Fit parameter list"), QStringLiteral("delete all")));
    EXPECT_TRUE(fits.object_command(QStringLiteral("fit parameter list"), QStringLiteral("set active material,Film")));
    EXPECT_EQ(fits.active_material, QStringLiteral("Film"));
    // An unknown command still returns true: the result says that the object was recognised, not
    // that something was done.
    EXPECT_TRUE(fits.object_command(QStringLiteral("fit parameter list"), QStringLiteral("unknown")));
    EXPECT_TRUE(fits.object_command(QStringLiteral("fit parameter list"), QStringLiteral("delete all")));
    EXPECT_EQ(fits.no_items(), 0);
    // An empty list keeps the header and one row.
    EXPECT_EQ(fits.row_count, 2);

    // Keys act on the current row in column 3 only.
    add(target_unbound, -1, -1, -1);
    fits.grid_row = 1;
    fits.grid_col = 2;
    EXPECT_FALSE(fits.grid_key(Qt::Key_H, Qt::ControlModifier, false));
    fits.grid_col = 3;
    struct key {
        int code;
        Qt::KeyboardModifiers modifiers;
        bool editing;
        bool used;
        int32_t mode_after;
    };
    // The rows run in order on one parameter, so each starts from the mode the row before left. F4
    // while a cell is being edited is not used and the mode stays frozen, Ctrl+D works even then,
    // and Alt makes H and F5 ineffective.
    const key keys[] = {{Qt::Key_H, Qt::ControlModifier, false, true, var_honey},
                        {Qt::Key_F4, Qt::NoModifier, false, true, var_frozen},
                        {Qt::Key_F4, Qt::NoModifier, true, false, var_frozen},
                        {Qt::Key_F5, Qt::NoModifier, false, true, var_honey},
                        {Qt::Key_D, Qt::ControlModifier, true, true, var_downhill},
                        {Qt::Key_H, Qt::AltModifier, false, false, var_downhill},
                        {Qt::Key_F5, Qt::AltModifier, false, false, var_downhill}};
    for (const key& k : keys) {
        EXPECT_EQ(fits.grid_key(k.code, k.modifiers, k.editing), k.used) << k.code;
        EXPECT_EQ(last().var_mode, k.mode_after) << k.code;
    }

    // The honey-mode mobility is asked for until it is a positive number.
    scripted_dialogs().clear();
    // The answers are queued in the order the dialogs open: a text for the input, then an OK for
    // the error message it causes. The third text is accepted, so no button follows it.
    scripted_dialogs().queue_text(QStringLiteral("abc"));
    scripted_dialogs().queue_button(dialog_answer::ok);
    scripted_dialogs().queue_text(QStringLiteral("-1"));
    scripted_dialogs().queue_button(dialog_answer::ok);
    scripted_dialogs().queue_text(QStringLiteral("0.05"));
    fits.edit_honey_mode_mobility();
    EXPECT_EQ(last().honey_mode_mobility, 0.05f);
    EXPECT_EQ(scripted_dialogs().messages(), (QStringList{"Error: abc could not be converted to a number.",
                                                          "Error: The value must be positive!"}));
}

TEST_F(FitParameterListTest, menu_commands_act_or_refuse)
{
    // Finds a menu command by its exact caption and triggers the first match. The result tells a
    // missing caption apart from a command that did nothing, so the callers assert it.
    const auto trigger = [this](const QString& caption) {
        fits.object_form::ensure_window_built();
        for (QAction* action : fits.findChildren<QAction*>())
            if (action->text() == caption) {
                action->trigger();
                return true;
            }
        return false;
    };
    add(target_master, 0, -1, 1);
    ASSERT_TRUE(trigger(QStringLiteral("Set all to 'Honey mode'")));
    EXPECT_EQ(last().var_mode, var_honey);
    ASSERT_TRUE(trigger(QStringLiteral("Set all to 'Frozen'")));
    EXPECT_EQ(last().var_mode, var_frozen);
    // The two commands that follow act on the current row, which has to be a parameter's and not
    // the header.
    fits.grid_row = 1;
    ASSERT_TRUE(trigger(QStringLiteral("Show original parameter name")));
    ASSERT_TRUE(trigger(QStringLiteral("with 20 points")));
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{"A"});
    // The last number is the count of points from the menu caption.
    EXPECT_EQ(boss.grid_tests, QStringList{"0 0 1 20"});
    ASSERT_TRUE(trigger(QStringLiteral("&Update")));
    EXPECT_EQ(std::pair(boss.data_updates, boss.plot_updates), std::pair(2, 2));
    ASSERT_TRUE(trigger(QStringLiteral("Delete all")));
    EXPECT_EQ(fits.no_items(), 0);
    set_no_masters(0);
}

}  // namespace fit_parameter_list_test
