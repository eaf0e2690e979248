// The coating-design window's integral-quantity list as the user meets it: quantities made from
// the type selection, recomputed by "&Update", their Value cells, tooltips and edit dialogs, and
// the sound insulation tables edited through the menu.

#include "engine/tests/movrel_designer_fixture.h"

#include "foundation/language_editor_form.h"
#include "foundation/language_grid.h"
#include "foundation/message_board.h"
#include "foundation/tests/dialog_test_support.h"
#include "integral_quantities/integral_quantity_dialog.h"
#include "integral_quantities/iq_function.h"
#include "integral_quantities/uv_transmission.h"
#include "layers/layer.h"
#include "layers/layer_controller.h"
#include "layers/layer_stack_list.h"
#include "materials/df_list.h"
#include "test_support/recording_drawing_target.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace {

// The Value cell of a quantity whose table is not installed.
QString table_missing(weighting_table table)
{
    // The name comes as a string_view, which need not end in a zero byte, so its length is passed
    // along with the pointer.
    const std::string_view file = weighting_table_file(table);
    return QStringLiteral("table missing: ") + QString::fromUtf8(file.data(), qsizetype(file.size()));
}

// Each test works on the demo configuration with the list window really on screen, because
// right_click aims at cell positions in the grid. The tests share the global the_color_factors:
// some point it at tables of their own or rebuild it, and shipped_tables is what TearDown puts
// back.
class integral_quantity_window_test : public movrel_designer_test {
protected:
    void SetUp() override
    {
        movrel_designer_test::SetUp();
        shipped_tables = the_color_factors;
        build_demo_configuration(*designer);
        list().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&list()));
    }
    void TearDown() override
    {
        // Restored before the base class tears down, since a test may have left the global
        // pointing at a table on its own stack, which no longer exists here.
        the_color_factors = shipped_tables;
        movrel_designer_test::TearDown();
    }

    Tint_quant_list& list() { return *designer->int_quants; }
    TSpectrum_simulation& spectrum() { return *designer->the_spectra->spectrum(0); }

    // The user picks the type and presses New; the quantity goes to the end of the list.
    integral_quantity& new_quantity(const QString& type)
    {
        // The row is set one past the last quantity, for instance 3 in a list of two, so that New
        // appends; the return below relies on this by taking the last quantity.
        list().grid_row = list().count() + 1;
        list().set_grid();
        list().Type_selection->setCurrentText(type);
        list().New_button->click();
        // Catches a type text the selection does not offer. It is an EXPECT because the ASSERT
        // macros return without a value and cannot stand in a function that returns a reference.
        EXPECT_EQ(list().Type_selection->currentText(), type);
        return *list().quantity(list().count() - 1);
    }
    void update() { list().Update1->trigger(); }
    // The row is the position in the list, found by address; value_column counts from 1 and the
    // model from 0. A quantity of another designer gives an invalid index, whose data is empty, so
    // shown then returns an empty string.
    QModelIndex value_cell(const integral_quantity& q) const
    {
        for (int32_t i = 0; i < designer->int_quants->count(); ++i)
            if (designer->int_quants->quantity(i) == &q)
                return designer->int_quants->grid->model()->index(i, integral_quantity::value_column - 1);
        return {};
    }
    QString shown(const integral_quantity& q, int role = Qt::DisplayRole) const
    {
        return value_cell(q).data(role).toString();
    }
    // A right click on the quantity's row; the dialog it opens is handed to the step.
    void right_click(const integral_quantity& q, scripted_modal_runner::step step)
    {
        // The dialog opens and closes while mouseClick is still running, so the step must be
        // queued before the click and has to end the dialog itself with accept or reject. The last
        // check fails if no dialog came up to take the step.
        scripted_modal_runner runner;
        runner.queue(std::move(step));
        const QRect cell = list().grid->visualRect(value_cell(q));
        QTest::mouseClick(list().grid->viewport(), Qt::RightButton, {}, cell.center());
        EXPECT_TRUE(runner.all_steps_taken());
    }
    // On a flat spectrum a weighted mean with weights that add up to 1 is the constant itself, so
    // the tests can expect 0.5 from 0.5 without knowing the weighting table.
    void set_constant(float value) { std::fill(spectrum().y_data.begin(), spectrum().y_data.end(), value); }

    // The tables TearDown restores. Whoever frees and recreates the global tables must renew this
    // pointer too, or TearDown would bring back freed memory.
    color_factors* shipped_tables = nullptr;
};

// Goes through the same quantity twice, first without its table and then with one, so that each
// place that named the missing table is also seen to drop the message.
TEST_F(integral_quantity_window_test, a_missing_licensed_table_is_named_in_the_cell_its_tooltip_and_the_dialog)
{
    integral_quantity& q = new_quantity(QStringLiteral("Solar transmittance (DIN 67507)"));
    set_constant(0.5f);
    // The board has to exist before the update for the message to be found on it; clearing it
    // keeps lines from the setup out of the check.
    create_message_board();
    message_board->clear();
    update();
    EXPECT_FALSE(q.valid_result);
    const QString message = missing_weighting_table_message(weighting_table::solar_din67507);
    // The full wording is spelled out here; the later checks compare with the function's result
    // and so depend on this one.
    EXPECT_EQ(message, QStringLiteral("din67507_solar.csv (a licensed table of DIN 67507) is not installed; put it in ") +
                           user_weighting_table_folder() + QStringLiteral(" and restart"));
    EXPECT_EQ(shown(q), QStringLiteral("table missing: din67507_solar.csv"));
    EXPECT_EQ(shown(q, Qt::ToolTipRole), message);
    EXPECT_TRUE(message_board->lines().contains(message)) << message_board->lines().join('|').toStdString();

    // The column widens from the width it opens with until the cell's text is whole.
    QTableView& grid = *list().grid;
    const QModelIndex cell = value_cell(q);
    EXPECT_GT(grid.columnWidth(cell.column()), 85);
    QStyleOptionViewItem option;
    option.initFrom(&grid);
    option.rect = grid.visualRect(cell);
    // The style insets the text of an item by this margin on the left and on the right, so the
    // text is whole only if its width plus twice the margin fits: with a margin of 3, a text of
    // 150 pixels needs 156.
    const int margin = grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, &option, &grid) + 1;
    // The model may give the cell a font of its own; without one the view draws with the grid's
    // font, and the width must be measured in the font really used.
    const QFontMetrics metrics(cell.data(Qt::FontRole).isValid() ? cell.data(Qt::FontRole).value<QFont>() : grid.font());
    EXPECT_LE(metrics.horizontalAdvance(shown(q)) + 2 * margin, option.rect.width());

    QString note;
    right_click(q, [&note](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Change integral quantity parameters"));
        auto* label = dialog.findChild<QLabel*>(QStringLiteral("missing_table_label"));
        ASSERT_NE(label, nullptr);
        // A child widget counts as visible only while its dialog is shown, so this has to be asked
        // inside the step; the text is copied out for the comparison after the dialog is gone.
        EXPECT_TRUE(label->isVisible());
        note = label->text();
        dialog.reject();
    });
    EXPECT_EQ(note, message);

    // An element of the page that shows the quantity has no value to show.
    designer->create_view_element(QStringLiteral("Integral quantity view"), &q, 10, 10);
    // The new element is taken to be the last one of the selected page; the cast below fails the
    // test if something else stands there.
    TView_list* page = designer->views->selected_page();
    ASSERT_NE(page, nullptr);
    auto* element = dynamic_cast<int_quant_view*>(page->element(page->count() - 1));
    ASSERT_NE(element, nullptr);
    // Draws afresh at each call and collects the texts, so the same element can be asked again
    // after the next update.
    const auto drawn_texts = [element] {
        recording_drawing_target canvas;
        element->draw(canvas);
        QStringList texts;
        for (const recorded_primitive& text : canvas.entries(recorded_primitive::kind::text))
            texts << text.text;
        return texts;
    };
    EXPECT_TRUE(drawn_texts().contains(QStringLiteral("---"))) << drawn_texts().join('|').toStdString();

    // A licensee's table: the cell shows the number, and the dialog no note.
    color_factors licensed = *shipped_tables;
    // All points lie at 500 nm (1e7 / 500 = 20000 per cm) and carry equal weights that add up to
    // 1, which turns the flat spectrum of 0.5 into a result of 0.5. Filling the arrays goes
    // together with mark_filled, which sets the table apart from one not installed.
    licensed.s_wavenumber_67507.fill(1e7f / 500.0f);
    licensed.sol_67507.fill(1.0f / color_factors::din67507_points);
    licensed.mark_filled(weighting_table::solar_din67507);
    // The global now points at a local object. It lives to the end of the test body, and TearDown
    // resets the pointer before anything else is torn down.
    the_color_factors = &licensed;
    update();
    EXPECT_TRUE(q.valid_result);
    // The weights are rounded floats, so their sum may miss 1 by a little; hence a tolerance
    // instead of equality.
    EXPECT_NEAR(q.thevalue, 0.5, 1e-5);
    EXPECT_EQ(shown(q), q.value_string());
    EXPECT_TRUE(shown(q).contains(QStringLiteral("0.5000"))) << shown(q).toStdString();
    EXPECT_TRUE(drawn_texts().contains(q.value_string())) << drawn_texts().join('|').toStdString();
    // An invalid variant, not an empty string, is what makes the view show no tooltip.
    EXPECT_FALSE(value_cell(q).data(Qt::ToolTipRole).isValid());
    right_click(q, [](QDialog& dialog) {
        // The label is part of the dialog in both cases; whether it is visible tells if the table
        // is missing.
        EXPECT_FALSE(dialog.findChild<QLabel*>(QStringLiteral("missing_table_label"))->isVisible());
        dialog.reject();
    });
}

// The user puts the file the message names into the folder it names and starts again: the
// quantity computes on it.
TEST_F(integral_quantity_window_test, a_table_put_into_the_named_folder_is_taken_at_the_next_start)
{
    integral_quantity& q = new_quantity(QStringLiteral("Solar transmittance (DIN 67507)"));
    set_constant(0.5f);
    update();
    ASSERT_EQ(shown(q), table_missing(weighting_table::solar_din67507));

    const QString folder = user_weighting_table_folder();
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile table(folder + QStringLiteral("/din67507_solar.csv"));
    ASSERT_TRUE(table.open(QIODevice::WriteOnly));
    table.write("wavelength_nm,s_dlambda\n");
    // One row for each point the table holds, starting with 300,0.05 and 340,0.05. Equal weights
    // on a flat spectrum are enough to get the 0.5 back.
    for (int k = 0; k < color_factors::din67507_points; ++k)
        table.write(QByteArray::number(300 + 40 * k) + ",0.05\n");
    // Closing writes out what is still buffered; the restart below would otherwise read a file
    // that is cut short.
    table.close();
    // Stands for leaving and starting the program as far as the tables go: they are freed and read
    // again. The old address is dead afterwards, so shipped_tables takes the new one for TearDown.
    const auto restart_colour_unit = [this] {
        free_the_color_factors();
        create_the_color_factors();
        shipped_tables = the_color_factors;
    };
    restart_colour_unit();
    update();
    EXPECT_TRUE(q.valid_result);
    EXPECT_NEAR(q.thevalue, 0.5, 1e-5);
    EXPECT_EQ(shown(q), q.value_string());

    // The way back: with the file gone the next start reports the table as missing again, and the
    // tables handed to TearDown hold nothing of this test's file.
    ASSERT_TRUE(table.remove());
    restart_colour_unit();
    update();
    EXPECT_EQ(shown(q), table_missing(weighting_table::solar_din67507));
}

// Every kind of value a computation could not give reads "---" in the list as on the page; only a
// missing table says more in the list, where its tooltip names it.
TEST_F(integral_quantity_window_test, the_list_and_the_page_show_no_number_for_an_invalid_value)
{
    set_constant(0.5f);
    integral_quantity& valid = new_quantity(QStringLiteral("Light transmittance (D65)"));
    // A cast to a reference throws if the list made another class, so a wrong type ends the test
    // here instead of at a later, less clear check.
    auto& formula = dynamic_cast<iq_function&>(new_quantity(QStringLiteral("Function of int. quant.")));
    formula.the_function = QStringLiteral("1/0");
    integral_quantity& sound = new_quantity(QStringLiteral("Sound insulation Rw"));
    integral_quantity& table = new_quantity(QStringLiteral("Solar transmittance (DIN 67507)"));
    integral_quantity& unbound = new_quantity(QStringLiteral("Light transmittance (A)"));
    // Cut off from its spectrum after creation, the quantity has nothing to compute on at the
    // update.
    unbound.the_spectrum_object = nullptr;
    // Zero is the value that would show as 0.0000 if a cell printed the number without looking at
    // valid_result; the loop below searches for exactly that text.
    for (integral_quantity* q : std::initializer_list<integral_quantity*>{&formula, &sound, &table, &unbound})
        q->thevalue = 0.0f;
    update();
    ASSERT_TRUE(valid.valid_result);

    // Built after the update because the first case copies value_string() at this point. The
    // quantities are held by reference, so the address comparison in the loop can tell the valid
    // one from the others.
    const struct {
        const char* kind;
        integral_quantity& quantity;
        QString cell;
        QString drawn;
    } cases[] = {
        {"valid", valid, valid.value_string(), valid.value_string()},
        {"failed formula", formula, QStringLiteral("---"), QStringLiteral("---")},
        {"unmatched sound-insulation stack", sound, QStringLiteral("---"), QStringLiteral("---")},
        {"missing table", table, table_missing(weighting_table::solar_din67507), QStringLiteral("---")},
        {"no spectrum", unbound, QStringLiteral("---"), QStringLiteral("---")},
    };
    int32_t y = 10;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(c.quantity.valid_result, &c.quantity == &valid);
        EXPECT_EQ(shown(c.quantity), c.cell);
        EXPECT_FALSE(shown(c.quantity).contains(QStringLiteral("0.0000")));
        // Each element goes 40 further down, at 50, 90 and so on to 210, so the five do not share
        // a place.
        designer->create_view_element(QStringLiteral("Integral quantity view"), &c.quantity, 10, y += 40);
        TView_list* page = designer->views->selected_page();
        ASSERT_NE(page, nullptr);
        auto* element = dynamic_cast<int_quant_view*>(page->element(page->count() - 1));
        ASSERT_NE(element, nullptr);
        recording_drawing_target canvas;
        element->draw(canvas);
        QStringList texts;
        for (const recorded_primitive& text : canvas.entries(recorded_primitive::kind::text))
            texts << text.text;
        EXPECT_TRUE(texts.contains(c.drawn)) << texts.join('|').toStdString();
    }
}

// A quantity whose first dialog is its own (the iteration limit of the glazing solvers) tells of
// the missing table there, before the dialogs that follow.
TEST_F(integral_quantity_window_test, the_first_dialog_of_a_quantity_without_its_table_carries_the_note)
{
    for (const char* type : {"g_tot (ISO52022-3)", "g_tot (ISO52022-3, summer)", "Temperature pane 1 (ISO52022)",
                             "Temperature pane 6 (ISO52022)"}) {
        SCOPED_TRACE(type);
        integral_quantity& q = new_quantity(QString::fromLatin1(type));
        update();
        ASSERT_EQ(shown(q), table_missing(weighting_table::iso9050_solar));
        // The log is emptied for each type, so its front entry is the first dialog of this right
        // click and not one left from the previous round.
        scripted_dialogs().clear();
        // Two kinds of dialog follow one click: the input for delta t is recorded by
        // scripted_dialogs, and the parameter dialog after it is what the queued step rejects.
        right_click(q, [](QDialog& dialog) { dialog.reject(); });
        ASSERT_FALSE(scripted_dialogs().log.empty());
        const auto& first = scripted_dialogs().log.front();
        EXPECT_EQ(first.caption, QStringLiteral("Delta t"));
        EXPECT_EQ(first.text, missing_weighting_table_message(weighting_table::iso9050_solar) +
                                  QStringLiteral("\n\nInput new value for delta T: "));
    }
}

// Follows the choice of table through three states: a new quantity, its copy read from a saved
// file, and the first one again after the user has answered the question with no.
TEST_F(integral_quantity_window_test, uv_transmission_computes_on_the_older_table_until_the_user_declines_it)
{
    auto& q = dynamic_cast<uv_t&>(new_quantity(QStringLiteral("UV transmission (EN 410)")));
    set_constant(1.0f);
    update();
    EXPECT_TRUE(q.valid_result);
    EXPECT_NEAR(q.thevalue, 1, 1e-5);
    EXPECT_EQ(shown(q), q.value_string());

    save_as(*designer, path("uv.mvd"));
    auto read = make_designer();
    ASSERT_TRUE(read->load_old_configuration(path("uv.mvd")));
    ASSERT_EQ(read->int_quants->count(), 1);
    auto& back = dynamic_cast<uv_t&>(*read->int_quants->quantity(0));
    // set_constant and update reach the fixture's own designer; the one read from the file needs
    // its spectrum filled and its update triggered by hand.
    TSpectrum_simulation& read_spectrum = *read->the_spectra->spectrum(0);
    std::fill(read_spectrum.y_data.begin(), read_spectrum.y_data.end(), 1.0f);
    read->int_quants->Update1->trigger();
    EXPECT_TRUE(back.valid_result);
    EXPECT_NEAR(back.thevalue, 1, 1e-5);
    read.reset();

    // Declining the older table turns to the table of 2011, which is not installed.
    scripted_dialogs().clear();
    // The answer must be waiting before the click, since the question comes up while right_click
    // is still running.
    scripted_dialogs().queue_button(dialog_answer::no);
    right_click(q, [](QDialog& dialog) { dialog.accept(); });
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{QStringLiteral("Changes of EN410 in 2011 are ignored in the computation. Is that OK?")});
    update();
    EXPECT_FALSE(q.valid_result);
    EXPECT_EQ(shown(q), table_missing(weighting_table::uv_en410_2011));
    EXPECT_EQ(shown(q, Qt::ToolTipRole), missing_weighting_table_message(weighting_table::uv_en410_2011));
}

// Two 4 mm panes around 760 um of PVB: the foil counts twice in its 380 um unit.
TEST_F(integral_quantity_window_test, sound_insulation_tables_edited_through_the_menu_give_the_value)
{
    designer->the_df_list->new_item(QStringLiteral("Dielectric function model"));
    // The layer and the foil table both refer to the material by this name, so it must match the
    // "PVB" of the row entered below.
    rename_object(*designer->the_df_list->item(designer->the_df_list->count() - 1), QStringLiteral("PVB"));
    Tlayer_controller& stack = *designer->stacks->stack(0);
    // Each round puts its layer just before the last entry of the stack, so the PVB comes first
    // and the glass ends up behind it. Thicknesses are in cm: 0.076 is 760 um and 0.4 is 4000 um,
    // the units of the list checked below. The first pane is already in the demo stack.
    for (const auto& [material, thickness_cm] : {std::pair{QStringLiteral("PVB"), 0.076f},
                                                 std::pair{demo_glass_name, 0.4f}}) {
        stack.grid_row = stack.count();
        stack.new_item(QStringLiteral("Thick layer"));
        const int32_t index = stack.count() - 2;
        stack.assign_material_to_layer(material, index);
        auto& layer = dynamic_cast<simple_layer&>(*stack.entry(index));
        layer.thickness = thickness_cm;
        layer.coherent = false;
    }
    QStringList layers;
    stack.build_sound_insulation_stack(layers);
    ASSERT_EQ(layers, (QStringList{demo_glass_name, "4000", "PVB", "760", demo_glass_name, "4000"}));

    integral_quantity& rw = new_quantity(QStringLiteral("Sound insulation Rw"));
    update();
    EXPECT_FALSE(rw.valid_result);

    // Each table gets one row through the editor's New button and its grid.
    const auto edit_through_menu = [](QAction* item, const QStringList& row) {
        scripted_modal_runner runner;
        runner.queue([&row](QDialog& dialog) {
            auto* form = dynamic_cast<Tlanguage_editor_form*>(&dialog);
            ASSERT_NE(form, nullptr);
            form->new_word_button->click();
            QAbstractItemModel& cells = *form->grid->model();
            // The new word is the last one, counted from 0. The grid has a header row and a header
            // column in front, hence the 1 added to both indices: the first word's first text is
            // at cell 1, 1.
            const int table_row = form->words().anzahl_vokabeln - 1;
            for (int column = 0; column < row.size(); ++column)
                EXPECT_TRUE(cells.setData(cells.index(table_row + 1, column + 1), row[column], Qt::EditRole));
            dialog.accept();
        });
        item->trigger();
        EXPECT_TRUE(runner.all_steps_taken());
        // The caption of the dialog that was shown, or an empty entry if there was none, so the
        // comparison outside fails instead of reading past the end.
        return runner.shown.value(0);
    };
    EXPECT_EQ(edit_through_menu(list().Editfoillist1, {"PVB", "F", "380"}), QStringLiteral("Sound insulation foils"));
    // The stack is looked up by its coded form: 760 um at 380 um a unit gives F twice, between two
    // G4 for the panes of 4 mm.
    EXPECT_EQ(edit_through_menu(list().Editstacklist1, {"G4/F/F/G4", "37"}), QStringLiteral("Sound insulation values"));
    update();
    EXPECT_TRUE(rw.valid_result);
    // The value is taken from the table without arithmetic, and 37 has an exact float, so equality
    // holds.
    EXPECT_EQ(rw.thevalue, 37.0f);
    EXPECT_EQ(shown(rw), rw.value_string());

    save_as(*designer, path("sound.mvd"));
    auto read = make_designer();
    ASSERT_TRUE(read->load_old_configuration(path("sound.mvd")));
    EXPECT_EQ(read->int_quants->sound_insulation_foils.meine_liste, list().sound_insulation_foils.meine_liste);
    EXPECT_EQ(read->int_quants->sound_insulation_stacks.meine_liste, list().sound_insulation_stacks.meine_liste);
    // The recomputation shows that the tables, the stack and the material names read from the file
    // still fit each other, not just that the tables are equal.
    read->int_quants->Update1->trigger();
    ASSERT_EQ(read->int_quants->count(), 1);
    EXPECT_TRUE(read->int_quants->quantity(0)->valid_result);
    EXPECT_EQ(read->int_quants->quantity(0)->thevalue, 37.0f);
}

}  // namespace
