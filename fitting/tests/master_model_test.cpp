// The master model: fit-parameter numbering around its slaves, slaves computed from the master
// values at every recomputation, its stream through the materials list and its fit parameters
// stored by the number counted through the model.

#include "fitting/master_model.h"

#include "fitting/fit_parameter_selector.h"
#include "fitting/master_model_views.h"
#include "fitting/tests/fitting_fixture.h"
#include "foundation/tests/dialog_test_support.h"
#include "materials/material_kinds.h"
#include "objects/tests/quiet_report_window.h"

#include <QListWidget>
#include <QMap>

namespace master_model_test {

using fitting_test_support::fitting_test;

// Tests a material made of six master values and two oscillator terms, where one term parameter is
// a slave computed from the masters. Fit parameters are numbered through the whole model: 0, then
// 1 to 6 for the masters, then the term parameters without the slaves, which gives 6 + 3 + 3 - 1 =
// 11. After a master value changes, update_data computes the slaves, passes them to their terms
// and recalculates the data. SetUp builds this model inside kinds_list and lets fits refer to that
// list, so the tests on numbering, colours, streams, dialogs and workbook tables share one layout.
class MasterModelTest : public fitting_test {
protected:
    void SetUp() override
    {
        fitting_test::SetUp();
        // A list takes the kinds registered when it is made.
        register_master_model_kind();
        kinds_list = std::make_unique<Tdf_list>();
        // Fit parameters find their material through this list; material 1 in the tests is the
        // master model, as item() counts from 1.
        fits.the_df_list = kinds_list.get();
        kinds_list->new_item(QStringLiteral("Master model"));
        model = dynamic_cast<nv_master_model*>(kinds_list->item(1));
        ASSERT_NE(model, nullptr);
        rename_object(*model, QStringLiteral("Alloy model"));
        first = &add_term<susceptibility>(*model, "Harmonic oscillator");
        second = &add_term<susceptibility>(*model, "Harmonic oscillator");
        // The numbers 7 to 11 used in the tests rest on three parameters per oscillator.
        ASSERT_EQ(first->no_of_fit_parameters(), 3);
        // Term 0, parameter 2: terms count from 0 and their parameters from 1. This parameter of
        // the first oscillator drops out of the numbering.
        model->slave_parameters->new_slave_parameter(0, 2);
        model->names[0] = QStringLiteral("x");
    }
    void TearDown() override
    {
        // Fit parameters hold pointers to terms of the model, so they go before the list that owns
        // it.
        fits.clear();
        kinds_list.reset();
        // The registration outlives the fixture, so the maker is replaced by an empty one before
        // the base class is torn down.
        set_material_kind_maker(QStringLiteral("Master model"), {});
        fitting_test::TearDown();
    }

    // Owns the model and with it both terms; the three raw pointers below are valid until TearDown
    // resets this list.
    std::unique_ptr<Tdf_list> kinds_list;
    nv_master_model* model = nullptr;
    susceptibility* first = nullptr;
    susceptibility* second = nullptr;
};

TEST_F(MasterModelTest, FitParametersSkipTheSlaves)
{
    EXPECT_EQ(model->type_spec.text(), QStringLiteral("Master model"));
    EXPECT_EQ(model->no_of_fit_parameters(), 11);
    EXPECT_EQ(model->name_of_fit_parameter(0), QStringLiteral("Test"));
    EXPECT_EQ(model->name_of_fit_parameter(1), QStringLiteral("x"));
    EXPECT_EQ(model->name_of_fit_parameter(7), first->name_of_fit_parameter(1));
    // Number 8 is parameter 3 of the first term, because its parameter 2 is the slave and is
    // skipped. The second term therefore starts at 9 and not at 10.
    EXPECT_EQ(model->name_of_fit_parameter(8), first->name_of_fit_parameter(3));
    EXPECT_EQ(model->name_of_fit_parameter(9), second->name_of_fit_parameter(1));
    EXPECT_EQ(model->number_of_fit_parameters_of_susceptibility(0), 2);

    // Term -1 stands for the master values, where the number and the parameter are the same.
    const struct {
        int32_t n;
        int32_t term;
        int32_t parameter;
    } cases[] = {{3, -1, 3}, {7, 0, 1}, {8, 0, 3}, {9, 1, 1}, {11, 1, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        // The start values differ from the results expected below, so a call that left term or
        // inner untouched would be noticed.
        int32_t term = 7, parameter = 0;
        susceptibility* inner = first;
        model->get_subobject_and_parameter_index(c.n, term, parameter, inner);
        EXPECT_EQ(term, c.term);
        EXPECT_EQ(parameter, c.parameter);
        EXPECT_EQ(inner, nullptr);
        // The way back: term and parameter must lead to the number they came from, for example (1,
        // 1) to 9.
        EXPECT_EQ(model->get_parameter_index_counted_through(c.parameter, c.term), c.n);
    }

    model->set_fit_parameter(8, 0.125f);
    int32_t digits = 0;
    float value = 0;
    first->get_fit_parameter(3, digits, value);
    EXPECT_EQ(value, 0.125f);
    // Cleared so that the flag checked below can come from set_fit_parameter alone.
    model->data_changed = false;
    model->set_fit_parameter(2, 7);
    // Master numbers count from 1 and the array from 0, so number 2 is d[1].
    EXPECT_EQ(model->d[1], 7.0f);
    EXPECT_TRUE(model->data_changed);
    model->get_fit_parameter(2, digits, value);
    EXPECT_EQ(std::pair(digits, value), std::pair(4, 7.0f));
    model->get_fit_parameter(0, digits, value);
    EXPECT_EQ(std::pair(digits, value), std::pair(4, 0.0f));
}

TEST_F(MasterModelTest, SlavesFollowTheMasterValues)
{
    slave_parameter& slave = *model->slave_parameters->items[0];
    EXPECT_EQ(slave.name(), first->name_of_fit_parameter(2));
    // Column 3 of a slave is its formula. c1 is the first master value, d[0], in either letter
    // case: 1.5 * 2 = 3.
    slave.accept_value(3, QStringLiteral("c1*2"));
    model->d[0] = 1.5f;
    // Writing to d directly does not raise the flag, so the test does it to make update_data
    // recompute.
    model->data_changed = true;
    model->update_data();
    int32_t digits = 0;
    float value = 0;
    first->get_fit_parameter(2, digits, value);
    EXPECT_FLOAT_EQ(value, 3.0f);
    // A copy, since the next update_data writes new values into real_data.
    const std::vector<float> eps = model->real_data;

    // Without formula the table at d1.
    slave.accept_value(3, QString());
    slave.take_table({0, 1}, {0, 10});
    // The table is read at the first master value and interpolated linearly: 0.25 between (0, 0)
    // and (1, 10) gives 2.5. Setting the value by number needs no extra flag.
    model->set_fit_parameter(1, 0.25f);
    model->update_data();
    first->get_fit_parameter(2, digits, value);
    EXPECT_FLOAT_EQ(value, 2.5f);
    EXPECT_NE(model->real_data, eps);
}

TEST_F(MasterModelTest, ExplicitValueParsesTheSlavesAgainAndEqualsTheGrid)
{
    slave_parameter& slave = *model->slave_parameters->items[0];
    slave.accept_value(3, QStringLiteral("C1*2"));
    model->d[0] = 1.5f;
    model->data_changed = true;
    model->update_data();
    // Taken from grid point 10, so the explicit result can be compared with element 10 of the
    // stored data.
    const float wavenumber = model->wavenumber_from_point(10);
    float real = 0, imag = 0;
    model->calculate_explicitly(wavenumber, real, imag);
    EXPECT_FLOAT_EQ(real, model->real_data[10]);
    EXPECT_FLOAT_EQ(imag, model->imag_data[10]);

    // A formula text changed behind the slave's back counts only when parsed anew.
    slave.the_function = QStringLiteral("C1*4");
    model->calculate_explicitly(wavenumber, real, imag);
    int32_t digits = 0;
    float value = 0;
    first->get_fit_parameter(2, digits, value);
    // 1.5 * 4 = 6. The explicit calculation also writes the slave's value into the term, so it
    // changes the model and is not a mere query.
    EXPECT_FLOAT_EQ(value, 6.0f);
}

TEST_F(MasterModelTest, ParameterColoursFollowTheTermsAndColourTheFitParameters)
{
    model->color_in_list = 0x123456;
    first->color_in_list = 0x0000FF;
    second->color_in_list = 0x00FF00;
    // Numbers up to 0 take the model's colour, masters a fixed grey, term parameters the colour of
    // their term, and 12, one past the last, gives 0.
    const struct {
        int32_t n;
        color_ref colour;
    } cases[] = {{-1, 0x123456}, {0, 0x123456}, {1, 0xC0C0C0}, {6, 0xC0C0C0}, {7, 0x0000FF},
                 {8, 0x0000FF},  {9, 0x00FF00},  {11, 0x00FF00}, {12, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(model->get_parameter_color(c.n), c.colour);
        EXPECT_EQ(model->cell_color(2, c.n), c.colour);
        // Column 1 shows the model's colour whatever the number, even for 12.
        EXPECT_EQ(model->cell_color(1, c.n), color_ref(0x123456));
    }

    fits.new_fit_parameter(target_material, 1, -1, -1, 9);
    // Number 9 belongs to the second term, so column 2 takes that term's colour while column 1
    // takes the material's.
    EXPECT_EQ(last().draw_color(2), color_ref(0x00FF00));
    EXPECT_EQ(last().draw_color(1), color_ref(0x123456));
    fits.new_fit_parameter(target_material, 1, -1, -1, 2);
    EXPECT_EQ(last().draw_color(2), color_ref(0xC0C0C0));
}

TEST_F(MasterModelTest, StreamAndFitParametersCountedThroughTheModel)
{
    // Must come before file_object_version is changed below.
    const field_test_support::generation_guard guard;
    model->d = {1, 2, 3, 4, 5, 6};
    model->dig = {1, 2, 3, 4, 5, 6};
    // Longer than the stream keeps: 40 characters go in and 30 come back.
    model->names[5] = QString(40, u'n');
    slave_parameter& slave = *model->slave_parameters->items[0];
    slave.the_function = QStringLiteral("C3");
    slave.take_table({1, 2}, {3, 4});
    fits.new_fit_parameter(target_material, 1, -1, -1, 9);
    // The number 9 is resolved when the fit parameter is made: it then holds the term and that
    // term's own parameter 1.
    EXPECT_EQ(last().suscept, second);
    EXPECT_EQ(last().parameter, 1);
    EXPECT_TRUE(fits.parameter_is_master_model_parameter(last()));

    // Both lists share one buffer, materials first. They are read in the same order, because the
    // fit parameters need the loaded materials to bind to.
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    kinds_list->store_config(buffer);
    fits.store_config(buffer);
    Tdf_list loaded;
    // The reader goes by this global, so it is set to the generation that was just written.
    file_object_version = program_object_version;
    buffer.seek(0);
    loaded.load_config(buffer);
    auto* copy = dynamic_cast<nv_master_model*>(loaded.item(1));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->d, model->d);
    EXPECT_EQ(copy->dig, model->dig);
    EXPECT_EQ(copy->names[0], QStringLiteral("x"));
    EXPECT_EQ(copy->names[5], QString(30, u'n'));
    ASSERT_EQ(copy->slave_parameters->no_items(), 1);
    const slave_parameter& read = *copy->slave_parameters->items[0];
    // The slave has to point to the term of the loaded copy, not to the one in the original model.
    EXPECT_EQ(read.suscept, copy->suscept_list->term(0));
    EXPECT_EQ(read.parameter, 2);
    EXPECT_EQ(read.the_function, QStringLiteral("C3"));
    EXPECT_EQ(read.lut_y, (std::vector<float>{3, 4}));
    // Still 11, so the loaded slave is left out of the numbering as before.
    EXPECT_EQ(copy->no_of_fit_parameters(), 11);

    // The fit parameter was stored as number 9 and binds to term 2, parameter 1 again.
    Tfit_parameter_list fits_read;
    // Has to be set before loading, since the stored number is turned into a term by way of this
    // list.
    fits_read.the_df_list = &loaded;
    fits_read.load_config(buffer);
    // Reading ends exactly where writing did, so both lists consumed what they had stored.
    EXPECT_EQ(buffer.pos(), buffer.size());
    ASSERT_EQ(fits_read.no_items(), 1);
    EXPECT_EQ(fits_read.items[0]->suscept, copy->suscept_list->term(1));
    EXPECT_EQ(fits_read.items[0]->parameter, 1);
    // Emptied while the loaded materials still exist, in the same order as in TearDown.
    fits_read.clear();
}

TEST_F(MasterModelTest, SelectionListsAMasterModelByItsFitParameters)
{
    std::vector<QString> texts;
    for (const selection_line& line : fits.selection_lines())
        texts.push_back(line.text);
    const auto at = std::find(texts.begin(), texts.end(), QStringLiteral("   Alloy model"));
    ASSERT_NE(at, texts.end());
    // The heading sits at offset 0 and fit parameter n at offset n, so number 0 is not listed.
    // Offset 12 is an empty line that closes the block.
    EXPECT_EQ(*std::next(at), QStringLiteral(">       x"));
    EXPECT_EQ(*(at + 11), QStringLiteral(">       ") + model->name_of_fit_parameter(11));
    EXPECT_EQ(*(at + 12), QString());
}

}  // namespace master_model_test

namespace master_model_views_test {

using master_model_test::MasterModelTest;

// A workbook sheet of cells (row, column from 1) with the top-left selection at (1, 1).
class cell_workbook final : public quiet_report_window {
public:
    QMap<std::pair<int, int>, QString> cells;

    // One less than the highest row in use: cells in rows 1 to 3 give 2 and an empty sheet gives
    // -1. Columns work the same way.
    int last_row() const override { return max_of(true) - 1; }
    int last_col() const override { return max_of(false) - 1; }
    void write_cell_text(const QString&, int r, int c, const QString& text) override { cells[{r, c}] = text; }
    void write_cell_number(const QString&, int r, int c, long double number) override
    {
        cells[{r, c}] = QString::number(double(number));
    }
    // value() does not insert missing keys, so reading a cell cannot enlarge the range that
    // last_row and last_col report.
    bool cell_is_empty(const QString&, int r, int c) override { return cells.value({r, c}).isEmpty(); }
    long double read_cell_number(const QString&, int r, int c) override { return cells.value({r, c}).toDouble(); }

private:
    // Counts keys and not contents: a cell that was written with an empty text still extends the
    // range.
    int max_of(bool rows) const
    {
        int m = 0;
        for (const auto& key : cells.keys())
            m = std::max(m, rows ? key.first : key.second);
        return m;
    }
};

TEST_F(MasterModelTest, MasterDialogOpensAgainUntilEveryFieldConverts)
{
    scripted_modal_runner runner;
    // One script per opening, queued before the menu action because the dialog is modal. "abc"
    // does not convert, so accepting makes the dialog open a second time.
    runner.queue([](QDialog& dialog) {
        auto& d = dynamic_cast<Tmaster_parameter_dialog&>(dialog);
        type_into(d.value_editors[0], QStringLiteral("abc"));
        type_into(d.digit_editors[1], QStringLiteral("3"));
        type_into(d.name_editors[2], QString(40, u'z'));
        d.accept();
    });
    runner.queue([](QDialog& dialog) {
        auto& d = dynamic_cast<Tmaster_parameter_dialog&>(dialog);
        // The valid entry of the first round is still there; just the failing field has to be
        // typed again.
        EXPECT_EQ(d.digit_editors[1]->text(), QStringLiteral("3"));
        type_into(d.value_editors[0], QStringLiteral("2.5"));
        d.accept();
    });
    model->d[0] = 1;
    auto* view_model = model;
    view_model->show();
    auto* view = dynamic_cast<Tv_master_model*>(view_model->object_window());
    ASSERT_NE(view, nullptr);
    view->Masters1->trigger();
    // Two openings, one for each queued script.
    EXPECT_EQ(runner.shown, (QStringList{"Master parameters", "Master parameters"}));
    EXPECT_EQ(model->d[0], 2.5f);
    EXPECT_EQ(model->dig[1], 3);
    EXPECT_EQ(model->names[2], QString(30, u'z'));

    // Cancel keeps what was taken.
    runner.queue([](QDialog& dialog) {
        type_into(dynamic_cast<Tmaster_parameter_dialog&>(dialog).value_editors[0], QStringLiteral("9"));
        dialog.reject();
    });
    model->show_master_parameter_dialog();
    EXPECT_EQ(model->d[0], 2.5f);

    view->Slaves1->trigger();
    ASSERT_NE(model->slave_parameters->object_window(), nullptr);
    EXPECT_TRUE(model->slave_parameters->object_window()->isVisible());
    model->slave_parameters->hide();
    model->hide();
}

TEST_F(MasterModelTest, SlaveListMovesTablesThroughTheWorkbookAndAddsSlaves)
{
    cell_workbook book;
    // This global points to a local object, so it is set back to null before the test ends.
    report_window = &book;
    nv_slave_parameter_list& slaves = *model->slave_parameters;
    slaves.show();
    auto* view = dynamic_cast<Tv_slave_parameter_list*>(slaves.object_window());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->Readfromworkboookcolumns1->text(), QStringLiteral("Read from workboook columns"));
    EXPECT_EQ(slaves.cell_name(1, 2), first->name_of_fit_parameter(2));

    // A second slave through "New": the selection window lists the terms and their parameters.
    scripted_modal_runner runner;
    runner.queue([](QDialog& dialog) {
        auto& selector = dynamic_cast<Tfit_parameter_selector&>(dialog);
        ASSERT_GE(selector.list_box->count(), 8);
        EXPECT_TRUE(selector.list_box->item(1)->text().startsWith(QStringLiteral("> ")));
        selector.list_box->item(5)->setSelected(true);
        selector.accept();
    });
    view->New_buttonClick();
    ASSERT_EQ(slaves.no_items(), 2);
    EXPECT_EQ(slaves.items[1]->suscept, second);
    EXPECT_EQ(slaves.items[1]->parameter, 1);
    // The new slave leaves the numbering too: 11 - 1 = 10.
    EXPECT_EQ(model->no_of_fit_parameters(), 10);

    // x stands in column 1 and y in column 2, unsorted on purpose: the pairs must come out ordered
    // by x, with 30 still belonging to 3.
    book.cells = {{{1, 1}, "3"}, {{2, 1}, "1"}, {{3, 1}, "2"}, {{1, 2}, "30"}, {{2, 2}, "10"}, {{3, 2}, "20"}};
    // The selected row decides which slave receives the table.
    slaves.grid_row = 1;
    view->set_grid();
    view->Readfromworkboookcolumns1->trigger();
    EXPECT_EQ(slaves.items[0]->lut_x, (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(slaves.items[0]->lut_y, (std::vector<float>{10, 20, 30}));

    // Differing x values: nothing written.
    scripted_dialogs().clear();
    book.cells.clear();
    view->Writeallworkbookrows1->trigger();
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{"Warning: For this action all slave parameters must have the same range and number of "
                          "x-values\n\rin their lookup table. This is not the case - output of table interrupted!"});
    EXPECT_TRUE(book.cells.isEmpty());

    // Rows: x along row 1, the i-th slave's y in row 1 + i.
    book.cells = {{{1, 2}, "0"}, {{1, 3}, "1"}, {{2, 2}, "5"}, {{2, 3}, "6"}, {{3, 2}, "7"}, {{3, 3}, "8"}};
    view->Readallfromworkbookrows1->trigger();
    EXPECT_EQ(slaves.items[1]->lut_y, (std::vector<float>{7, 8}));
    book.cells.clear();
    // Reading gave both slaves the x values 0 and 1, so the check that stopped the first attempt
    // now passes.
    view->Writeallworkbookrows1->trigger();
    EXPECT_EQ(book.cells.value({1, 1}), QStringLiteral("Slave parameter lookup table"));
    EXPECT_EQ(book.cells.value({3, 1}), slaves.items[1]->name());
    EXPECT_EQ(book.cells.value({2, 3}), QStringLiteral("6"));
    report_window = nullptr;
    slaves.hide();
}

}  // namespace master_model_views_test
