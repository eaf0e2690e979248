/*
 * Drives a real engine window through its parameter studies and checks the report workbook, the
 * parameter values and the messages that result. The study tests share a fixture that loads the
 * demo configuration and adds one master parameter, P, at 2.0; a study is bound to P, its range is
 * set on the window, and the menu handler is then called directly. Variation and fluctuation write
 * spectra into sheets named after the spectrum, while animation moves P from a timer handler. A
 * recurring check is that a study leaves the parameters at the values they had before. Dialogs are
 * scripted: answers are queued before the call that asks for them, and messages accumulate until
 * cleared. The last test uses the plain window fixture and follows a modal window and then a
 * non-modal one through simulated clicks.
 */
#include "engine/tests/engine_window_fixture.h"

#include "fitting/fit_parameter.h"
#include "fitting/fit_parameter_list.h"
#include "fitting/master_parameter.h"
#include "fitting/master_parameters.h"
#include "fitting/polynomial_fit.h"
#include "fitting/special_computations_list.h"
#include "layers/layer.h"
#include "layers/layer_controller.h"
#include "layers/layer_stack_list.h"
#include "objects/fields/generic_xy_field.h"
#include "objects/list_window.h"
#include "spectra/ellipsometry.h"
#include "spectra/spectra_list.h"
#include "test_support/manual_ticks.h"
#include "views/report_w.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

// Holds borrowed pointers only: the book and P are reached through the window and are not deleted
// here.
class parameter_studies_test : public engine_window_test {
protected:
    void SetUp() override
    {
        // The base set-up has to come first, because the lines below already use the window.
        engine_window_test::SetUp();
        build_demo_configuration(*window);
        book = engine_report_window();
        master = &window->masters->create_master_parameter(QStringLiteral("P"), 2.0f, 2);
    }

    // The study parameter bound to the master parameter P.
    void bind(fit_parameter& parameter)
    {
        // P was the last master created in SetUp, so its index is no_items() - 1. Creating another
        // master before calling bind would bind that one instead.
        window->fit_parameters->set_dialog_fit_parameter(parameter, target_master, window->masters->no_items() - 1,
                                                         -1, -1, 1);
        // The study parameter keeps its own copy of the value. It must start equal to P, since the
        // tests expect both to read 2.0 after a run.
        parameter.best_value = master->the_value;
    }

    QString spectrum_name(int i) const { return window->the_spectra->spectrum(i)->name(); }

    Treport_window* book = nullptr;
    master_parameter* master = nullptr;
};

TEST_F(parameter_studies_test, variation_writes_one_column_per_step_and_restores_the_value)
{
    // Nothing chosen yet: said, nothing written.
    window->Repeatparametervariation1Click();
    EXPECT_FALSE(book->select_sheet(spectrum_name(0)));
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{"There is no parameter variation to repeat: choose one with \"Parameter variation\" first."});
    // Messages pile up across calls; without this the empty check further down would still see the
    // first one.
    scripted_dialogs().clear();

    bind(*window->parameter_variation_the_parameter);
    window->parameter_variation_min = 1.0f;
    window->parameter_variation_max = 3.0f;
    // Two steps include both ends of the range, so the columns are headed 1 and 3 and a fourth
    // column must stay empty.
    window->parameter_variation_np = 2;
    window->Repeatparametervariation1Click();
    EXPECT_EQ(master->the_value, 2.0f);
    EXPECT_EQ(window->parameter_variation_the_parameter->best_value, 2.0f);
    for (int i = 0; i < 2; ++i) {
        const QString sheet = spectrum_name(i);
        const TSpectrum_simulation& spectrum = *window->the_spectra->spectrum(i);
        EXPECT_EQ(book->read_cell_text(sheet, 1, 1), window->parameter_variation_the_parameter->name());
        EXPECT_EQ(book->read_cell_number(sheet, 1, 2), 1.0L);
        EXPECT_EQ(book->read_cell_number(sheet, 1, 3), 3.0L);
        EXPECT_TRUE(book->cell_is_empty(sheet, 1, 4));
        // Row 1 is the header, so point i sits in row i + 2: the first point in row 2, the last in
        // row no_points + 1. The unit follows after one more row, in no_points + 3.
        EXPECT_FLOAT_EQ(float(book->read_cell_number(sheet, 2, 1)), spectrum.min);
        EXPECT_FLOAT_EQ(float(book->read_cell_number(sheet, spectrum.no_points + 1, 1)), spectrum.max);
        EXPECT_EQ(book->read_cell_text(sheet, spectrum.no_points + 3, 1), QStringLiteral("nm"));
        EXPECT_FLOAT_EQ(float(book->read_cell_number(sheet, 2, 3)), spectrum.y_data[0]);
    }

    // The view command "Variation" (exact case) repeats it.
    book->write_cell_text(spectrum_name(0), 1, 3, QStringLiteral("gone"));
    window->view_command = QStringLiteral("variation");
    window->process_view_command();
    // The marker text survives, which shows that the lower-case command did not rewrite the sheet.
    // The exact spelling below replaces it with 3 again.
    EXPECT_EQ(book->read_cell_text(spectrum_name(0), 1, 3), QStringLiteral("gone"));
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());
    window->view_command = QStringLiteral("Variation");
    window->process_view_command();
    EXPECT_EQ(book->read_cell_number(spectrum_name(0), 1, 3), 3.0L);
}

TEST_F(parameter_studies_test, one_fluctuation_run_has_no_spread_and_the_values_come_back)
{
    std::vector<float> kept;
    for (const auto& parameter : window->fit_parameters->items)
        kept.push_back(parameter->best_value);
    // With a single run the minimum and the maximum are the same curve, so the difference column
    // must be exactly zero at each point.
    window->parameter_fluctuation_np = 1;
    window->Repeatparameterfluctuation1Click();
    const QString sheet = spectrum_name(1) + QStringLiteral(" fluctuation");
    const TSpectrum_simulation& spectrum = *window->the_spectra->spectrum(1);
    EXPECT_EQ(book->read_cell_text(sheet, 1, 4), QStringLiteral("Difference"));
    // Column 6 belongs to the first run; run n is in column n + 5.
    EXPECT_EQ(book->read_cell_text(sheet, 1, 6), QStringLiteral("1"));
    for (int32_t i = 0; i < spectrum.no_points; ++i)
        ASSERT_EQ(book->read_cell_number(sheet, i + 2, 4), 0.0L) << i;
    // Compared exactly, not within a tolerance: the values have to be put back, not recalculated.
    for (size_t i = 0; i < kept.size(); ++i)
        EXPECT_EQ(window->fit_parameters->items[i]->best_value, kept[i]);
    EXPECT_EQ(window->fit_label->text(), QStringLiteral("Parameter fluctuation finished!"));

    // Three runs: minimum, maximum and their difference over the runs. The generator is seeded
    // from the tick count: the same count draws the same runs, another count others.
    const manual_ticks ticks;
    ticks.source().now = 1000;
    window->parameter_fluctuation_np = 3;
    window->Repeatparameterfluctuation1Click();
    // Column 8 is the third run (3 + 5), row 2 its first point. One cell is enough to tell two
    // draws apart.
    const long double drawn = book->read_cell_number(sheet, 2, 8);
    window->Repeatparameterfluctuation1Click();
    EXPECT_EQ(book->read_cell_number(sheet, 2, 8), drawn);
    ticks.source().now = 2000;
    window->Repeatparameterfluctuation1Click();
    EXPECT_NE(book->read_cell_number(sheet, 2, 8), drawn);
    // Every 40th point is sampled. The extremes are rebuilt from the run columns 6 to 8 and
    // compared with the summary columns 2 to 4.
    for (int32_t i = 0; i < spectrum.no_points; i += 40) {
        float low = 1e30f;
        float high = -1e30f;
        for (int run = 1; run <= 3; ++run) {
            low = std::min(low, float(book->read_cell_number(sheet, i + 2, run + 5)));
            high = std::max(high, float(book->read_cell_number(sheet, i + 2, run + 5)));
        }
        // Minimum and maximum are picked from the run values and must match exactly; the
        // difference is computed again here, so it gets a rounding tolerance.
        EXPECT_EQ(float(book->read_cell_number(sheet, i + 2, 2)), low);
        EXPECT_EQ(float(book->read_cell_number(sheet, i + 2, 3)), high);
        EXPECT_FLOAT_EQ(float(book->read_cell_number(sheet, i + 2, 4)), high - low);
    }
}

TEST_F(parameter_studies_test, ellipsometry_spectra_get_psi_and_delta_sheets)
{
    window->the_spectra->new_item(QStringLiteral("Ellipsometry spectrum"));
    // The demo configuration holds two spectra, so the new one has index 2. The cast to a
    // reference throws if the list created another type, which fails the test.
    auto& ellipsometry = dynamic_cast<TEllipsometry&>(*window->the_spectra->spectrum(2));
    window->update_data();
    window->parameter_fluctuation_np = 1;
    window->Repeatparameterfluctuation1Click();
    for (const QString& part : {QStringLiteral(" Psi fluctuation"), QStringLiteral(" Delta fluctuation")}) {
        const QString sheet = ellipsometry.name() + part;
        ASSERT_TRUE(book->select_sheet(sheet)) << sheet.toStdString();
        EXPECT_EQ(book->read_cell_text(sheet, 1, 2), QStringLiteral("Minimum"));
        EXPECT_FLOAT_EQ(float(book->read_cell_number(sheet, 2, 1)), ellipsometry.min);
    }
    EXPECT_FLOAT_EQ(float(book->read_cell_number(ellipsometry.name() + QStringLiteral(" Delta fluctuation"), 2, 6)),
                    ellipsometry.delta_sim[0]);
    // The Psi and Delta sheets replace the plain fluctuation sheet, they do not come in addition
    // to it.
    EXPECT_FALSE(book->select_sheet(ellipsometry.name() + QStringLiteral(" fluctuation")));
}

TEST_F(parameter_studies_test, fluctuation_runs_and_animation_interval_are_checked)
{
    // 0 and 65001 lie just outside the accepted range on either side, and "many" is not a number
    // at all.
    for (const char* entry : {"0", "65001", "many"}) {
        scripted_dialogs().clear();
        scripted_dialogs().queue_text(QLatin1String(entry));
        window->Parameterfluctuation1Click();
        EXPECT_EQ(scripted_dialogs().messages(),
                  QStringList{QStringLiteral("Error in the number of repetitions: ") + QLatin1String(entry) +
                              QStringLiteral("   Please try again.\n\r\n\rThe number must be in the range 1 ... 65000.")});
    }
    // The rejected entries left the number of repetitions as it was.
    EXPECT_EQ(window->parameter_fluctuation_np, 20);

    for (const char* entry : {"0", "fast"}) {
        scripted_dialogs().clear();
        scripted_dialogs().queue_text(QLatin1String(entry));
        window->Parameteranimationinterval1Click();
        EXPECT_EQ(scripted_dialogs().messages(),
                  QStringList{QStringLiteral("Selected refresh interval: ") + QLatin1String(entry) +
                              QStringLiteral(".  This value is not accepted. Please try again!")});
    }
    // Still the interval from before the two rejected entries; only the valid 50 below changes it.
    EXPECT_EQ(window->parameter_animation_timer.interval(), 200);
    scripted_dialogs().queue_text(QStringLiteral("50"));
    window->Parameteranimationinterval1Click();
    EXPECT_EQ(window->parameter_animation_timer.interval(), 50);
}

TEST_F(parameter_studies_test, animation_steps_by_its_timer_and_repeat_stops_it)
{
    window->Repeatparameteranimation1Click();
    EXPECT_FALSE(window->parameter_animation_timer.isActive()) << "nothing chosen yet";
    fit_parameter& parameter = *window->parameter_animation_the_parameter;
    bind(parameter);
    window->parameter_animation_min = 0.0f;
    window->parameter_animation_max = 10.0f;
    // Three steps over 0 to 10 give 0, 5 and 10, so the second tick puts P at 5.
    window->parameter_animation_np = 3;

    window->Repeatparameteranimation1Click();
    EXPECT_TRUE(window->parameter_animation_timer.isActive());
    // The handler is called directly, so the steps do not depend on real time or on a running
    // event loop.
    window->parameter_animation_timerTimer();
    window->parameter_animation_timerTimer();
    EXPECT_EQ(master->the_value, 5.0f);
    // Pressed while running: stopped, the value back.
    window->Repeatparameteranimation1Click();
    EXPECT_FALSE(window->parameter_animation_timer.isActive());
    EXPECT_EQ(master->the_value, 2.0f);

    // Run to its end: the last step, then the value back and the timer off.
    window->Repeatparameteranimation1Click();
    // Three ticks for three steps: the third must both finish the run and put P back to 2.
    for (int step = 0; step < 3; ++step)
        window->parameter_animation_timerTimer();
    EXPECT_FALSE(window->parameter_animation_timer.isActive());
    EXPECT_EQ(master->the_value, 2.0f);

    // The flag is up only during the click, so the start is refused with a message and the timer
    // stays off.
    window->global_fitting = true;
    window->Repeatparameteranimation1Click();
    window->global_fitting = false;
    // Just two messages in the whole test, from the first click and the last; starting, stopping
    // and finishing a run say nothing.
    EXPECT_EQ(scripted_dialogs().messages(),
              (QStringList{"There is no parameter animation to repeat: choose one with \"Parameter animation\" first.",
                           "Animation cannot be started while fitting!"}));
    EXPECT_FALSE(window->parameter_animation_timer.isActive());
}

TEST_F(parameter_studies_test, fluctuation_protocol_counts_stack_quantities_first_then_masters_from_one)
{
    auto& film = dynamic_cast<simple_layer&>(*window->stacks->stack(0)->entry(1));
    // A variation range makes the layer thickness count as a fluctuating quantity, and the same
    // goes for P below.
    film.fl_variation_range = 10.0f;  // percent
    master->fl_variation_range = 0.5f;
    master->fl_range_type = 1;
    const int32_t in_stacks = window->stacks->no_fluctuating_quantities();
    // The numbering below rests on this: with one quantity in the stacks, ID 1 is the film
    // thickness and ID 2 is the first master, P.
    ASSERT_EQ(in_stacks, 1);
    ASSERT_EQ(window->no_fluctuating_quantities(), 2);
    EXPECT_EQ(window->fl_variation_ID(2), QStringLiteral("P"));
    EXPECT_EQ(window->fl_variation_ID(1), window->stacks->fl_variation_id(1));

    const float thickness = film.thickness;
    // The backup comes before any change, as it holds the values that the later calls return to.
    window->fl_backup_values();
    window->fl_hi_value(2);
    EXPECT_GT(master->the_value, 2.0f);
    window->fl_lo_value(2);
    EXPECT_LT(master->the_value, 2.0f);
    window->fl_original_value(2);
    EXPECT_EQ(master->the_value, 2.0f);
    // Moving quantity 1 must change the film alone; P stays at 2.
    window->fl_hi_value(1);
    EXPECT_GT(film.thickness, thickness);
    EXPECT_EQ(master->the_value, 2.0f);
    // Random values may move both quantities at once, and a single restore has to bring both back
    // exactly.
    window->fl_random_values();
    window->fl_restore_values();
    EXPECT_EQ(film.thickness, thickness);
    EXPECT_EQ(master->the_value, 2.0f);
}

}  // namespace

namespace {

// The polynomial fit edited from the list of special computations: the degree asked, the points'
// window modal, then the polynome's window, which leaves the main window free.
TEST_F(engine_window_test, the_polynome_window_follows_the_modal_points_window_without_blocking)
{
    nv_special_computations_list& studies = *window->the_special_computations;
    studies.show_in_new_window();
    list_window* parts = studies.window_parts();
    ASSERT_NE(parts, nullptr);
    parts->Type_selection->setCurrentText(QStringLiteral("Polynomial fit"));
    QTest::mouseClick(parts->New_button, Qt::LeftButton);
    ASSERT_EQ(studies.no_items(), 1);
    auto* fit = dynamic_cast<polynomial_fit*>(studies.items[0].get());
    ASSERT_NE(fit, nullptr);
    // visualRect is given in viewport coordinates, so the click goes to the viewport rather than
    // to the grid itself. It picks the row that the edit button acts on.
    const QRect row = parts->grid->visualRect(parts->grid->model()->index(0, 0));
    QTest::mouseClick(parts->grid->viewport(), Qt::LeftButton, {}, row.center());

    // Queued before the click, because the degree is asked for while the click is still being
    // handled.
    scripted_dialogs().queue_text(QStringLiteral("3"));
    QWidget* modal_while_points = nullptr;
    // The edit click does not return while the modal window is open. This zero timer fires inside
    // that window's own event loop, notes which window is modal and closes it; without it the test
    // would hang. Capturing by reference works because the variable outlives the click.
    QTimer::singleShot(0, [&] {
        modal_while_points = QApplication::activeModalWidget();
        if (modal_while_points)
            modal_while_points->close();
    });
    QTest::mouseClick(parts->edit_button, Qt::LeftButton);

    EXPECT_EQ(fit->polynome_degree, 3);
    ASSERT_NE(modal_while_points, nullptr) << "the points' window is modal";
    // The window caught by the timer has to be the one showing the points, not some other dialog.
    EXPECT_EQ(modal_while_points, fit->the_points->v_object.data());
    ASSERT_TRUE(fit->the_polynome->v_object);
    EXPECT_TRUE(fit->the_polynome->v_object->isVisible());
    EXPECT_EQ(fit->the_polynome->v_object->windowModality(), Qt::NonModal);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the main window takes input";
    fit->the_polynome->hide();
}

}  // namespace
