/*
 * Exercises the coating-design window as a whole: creation, streams and files, start-up,
 * recomputation, fitting, closing, and its services to formulas, views and the operator program.
 * Most tests fill the fixture's designer with the demonstration model and one quantity, then
 * change flags or values and watch the result through the window's own methods or the process-wide
 * pointers. Those pointers name the window created last, or the one that last recomputed, and
 * become null when that window is destroyed. Global flags set by a test outlive its window, so the
 * tests put them back.
 */
#include "engine/tests/movrel_designer_fixture.h"

namespace {

TEST_F(movrel_designer_test, form_create_makes_a_coating_design_window_with_its_quantity_list)
{
    EXPECT_EQ(KELDO_98_main, designer.get());
    EXPECT_EQ(designer->zuna_signature, 1);
    EXPECT_TRUE(designer->is_coating_design_window());
    EXPECT_FALSE(designer->combine_intquant_spectra_deviation);
    ASSERT_TRUE(designer->int_quants);
    EXPECT_EQ(designer->int_quants->the_spectra, designer->the_spectra.get());
    EXPECT_EQ(designer->object_list(engine_list::integral_quantities), designer->int_quants.get());
    EXPECT_TRUE(designer->owns(static_cast<const generic_list&>(*designer->int_quants)));
    EXPECT_TRUE(designer->show_rating_flag);
    EXPECT_EQ(designer->windowTitle(), QStringLiteral("ZUNA"));
    EXPECT_EQ(designer->OpenDialog1.default_extension, QStringLiteral("mvd"));

    // The lookup ignores case, and the reverse lookup gives the list's standard spelling. No
    // presentation exists yet, so both of its names give null.
    EXPECT_EQ(designer->object_from_name(QStringLiteral("Integral QUANTITIES")), designer->int_quants.get());
    EXPECT_EQ(designer->object_from_name(QStringLiteral("project")), nullptr);
    EXPECT_EQ(designer->object_from_name(QStringLiteral("presentation")), nullptr);
    EXPECT_EQ(designer->object_from_name(QStringLiteral("Materials")), designer->the_df_list.get());
    EXPECT_EQ(designer->name_from_object(designer->int_quants.get()), QStringLiteral("Integral quantities"));
    EXPECT_EQ(designer->name_from_object(designer->the_spectra.get()), QStringLiteral("Spectra"));

    bool in_tree = false;
    for (QTreeWidgetItemIterator node(designer->object_treeview); *node; ++node)
        in_tree = in_tree || (*node)->text(0) == QStringLiteral("Integral quantities");
    EXPECT_TRUE(in_tree);
}

// The expected stream is the engine's part, then the illuminants if the generation has them, the
// quantity list, the window block and the flags. Building it from separately stored parts pins the
// order of the blocks without fixing the bytes inside them.
TEST_F(movrel_designer_test, the_stream_appends_its_blocks_by_generation)
{
    add_model_and_quantity(*designer);
    // The two flags differ so that their order shows: combine_intquant_spectra_deviation comes
    // first as 01, the other follows as 00.
    designer->combine_intquant_spectra_deviation = true;
    designer->fit_spectra_ignoring_int_quant_optimization = false;
    QByteArray illuminants;
    {
        QBuffer buffer(&illuminants);
        buffer.open(QIODevice::WriteOnly);
        the_color_factors->save_illuminants_to_stream(buffer);
    }
    // Below 1.8 a configuration of its own holds one 0 per fit parameter whose window is hidden.
    const QByteArray hidden_windows(2 * 4, '\0');
    const struct {
        float generation;
        const char* file;
        bool illuminants;
        QByteArray windows;
        QByteArray flags;
    } cases[] = {
        {3.9f, "design.mvd", false, {}, QByteArray("\x01\x00", 2)},
        {2.9f, "design.mvd", false, {}, QByteArray("\x01", 1)},
        {3.28f + 1e-5f, "design.mvd", false, {}, QByteArray("\x01", 1)},
        {3.94f, "design.mvd", true, {}, QByteArray("\x01\x00", 2)},
        {1.7f, "design.mvd", false, hidden_windows, {}},
        {1.7f, "design.KQ2", false, {}, {}},
    };
    ASSERT_EQ(designer->no_fit_parameters(), 2);
    for (const auto& step : cases) {
        // The file name is set before either stream is stored because it has a say in the content:
        // the two 1.7 cases differ in the name alone, and just the .mvd one has the window block.
        designer->ObjectSaveDialog.file_name = path(QString::fromLatin1(step.file));
        const QByteArray engine_part = stored(*designer, step.generation, true);
        const QByteArray expected = engine_part + (step.illuminants ? illuminants : QByteArray()) +
                                    list_stream(*designer, step.generation) + step.windows + step.flags;
        EXPECT_EQ(stored(*designer, step.generation), expected) << step.generation << step.file;
    }
}

// One window goes through a chain of loads, and each step relies on the state left by the one
// before: own file, cut file, engine file, undo, damaged project.
TEST_F(movrel_designer_test, own_files_bring_the_list_and_flags_back_and_engine_files_leave_it_empty)
{
    add_model_and_quantity(*designer);
    designer->fit_spectra_ignoring_int_quant_optimization = true;
    const float value = designer->int_quants->quantity(0)->thevalue;
    save_as(*designer, path("design.mvd"));
    EXPECT_EQ(designer->windowTitle(), QStringLiteral("ZUNA ") + path("design.mvd"));

    auto read = make_designer();
    ASSERT_TRUE(read->load_old_configuration(path("design.mvd")));
    ASSERT_EQ(read->int_quants->count(), 1);
    EXPECT_EQ(read->int_quants->quantity(0)->thevalue, value);
    EXPECT_TRUE(read->fit_spectra_ignoring_int_quant_optimization);
    EXPECT_FALSE(read->combine_intquant_spectra_deviation);
    // Everything after the first blank is taken, so a path that itself holds blanks is compared
    // whole.
    EXPECT_EQ(read->windowTitle().section(u' ', 1), path("design.mvd"));
    EXPECT_EQ(read->ObjectSaveDialog.file_name, path("design.mvd"));

    // A block after the engine's stream that ends early fails the load.
    QByteArray cut = file_bytes(path("design.mvd"));
    cut.chop(1);
    write_file_bytes(path("cut.mvd"), cut);
    EXPECT_FALSE(read->load_old_configuration(path("cut.mvd")));
    // The failed load adds no entry to the history, so the own file's snapshot is still the one
    // entry there.
    EXPECT_EQ(read->configuration_history_list.size(), 1);

    // An engine configuration ends after the engine's stream.
    write_file_bytes(path("demo.kq2"), file_bytes(shipped_demo_path()));
    ASSERT_TRUE(read->load_old_configuration(path("demo.kq2")));
    // Loading an engine file empties the list and resets the flag, so nothing of the earlier
    // design is carried over.
    EXPECT_EQ(read->int_quants->count(), 0);
    EXPECT_FALSE(read->fit_spectra_ignoring_int_quant_optimization);
    EXPECT_EQ(read->the_spectra->count(), 2);

    // The snapshot of the own file, which has no extension, brings the list back.
    ASSERT_TRUE(read->undo_configuration_change());
    EXPECT_EQ(read->int_quants->count(), 1);
    EXPECT_TRUE(read->fit_spectra_ignoring_int_quant_optimization);
    // Undo restores the configuration but leaves the open dialog's file name at the file loaded
    // last.
    EXPECT_EQ(read->OpenDialog1.file_name, path("demo.kq2"));

    // A damaged project makes the presentation, which stays empty, and loads no configuration.
    write_file_bytes(path("show.zqp"), "project");
    // The answer is queued before the load because the message box appears during the call.
    scripted_dialogs().queue_button(dialog_answer::ok);
    EXPECT_FALSE(read->load_old_configuration(path("show.zqp")));
    EXPECT_EQ(read->object_from_name(QStringLiteral("Project")), read->the_presentation.get());
    EXPECT_EQ(read->presentation().count(), 0);
    // The two spectra of the engine file are still there, so the failed project did not disturb
    // the loaded configuration.
    EXPECT_EQ(read->the_spectra->count(), 2);
}

// The files are saved into the test's folder, which is also the program folder, so a window
// created without arguments finds start.mvd there.
TEST_F(movrel_designer_test, start_file_command_line_and_window_dimensions)
{
    add_model_and_quantity(*designer);
    save_as(*designer, path("start.mvd"));
    save_as(*designer, path("with blank.mvd"));
    designer.reset();

    // Owned by another form: no start file.
    QWidget owner;
    auto owned = make_designer({}, &owner);
    EXPECT_EQ(owned->int_quants->count(), 0);
    EXPECT_EQ(owned->undo_count, 0);
    owned.reset();

    // Names and values stand on alternate lines. Left 30 and width 640 are taken over, while top
    // -5 and height 19 are ignored, each entry being judged by itself.
    write_file_bytes(path("wanted_window_dimensions.ini"), "left\n30\ntop\n-5\nwidth\n640\nheight\n19\n");
    auto started = make_designer({});
    EXPECT_EQ(started->int_quants->count(), 1);
    // Loading the start file counts as one undo step, so undo_count tells below whether a file was
    // loaded at all.
    EXPECT_EQ(started->undo_count, 1);
    EXPECT_EQ(started->configuration_history_list.size(), 1);
    EXPECT_EQ(started->geometry().left(), 30);
    EXPECT_EQ(started->geometry().width(), 640);
    EXPECT_GE(started->geometry().top(), 0);
    EXPECT_NE(started->geometry().height(), 19);
    started.reset();

    // A start file of the settings that does not exist is skipped without a word.
    default_start_configuration = QStringLiteral("missing.mvd");
    auto plain = make_designer({});
    EXPECT_EQ(plain->int_quants->count(), 0);
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());
    plain.reset();
    default_start_configuration.clear();

    // Arguments joined by one blank name the file.
    const QStringList parts = path("with blank.mvd").split(u' ');
    auto from_command_line = make_designer(parts);
    EXPECT_EQ(from_command_line->int_quants->count(), 1);
    EXPECT_EQ(from_command_line->OpenDialog1.file_name, path("with blank.mvd"));
    from_command_line.reset();

    scripted_dialogs().queue_button(dialog_answer::ok);
    auto missing = make_designer({path("nothing.mvd")});
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{QStringLiteral("File doesn´t exist!")});
    // A wrong file on the command line gives a message and an empty window, even though start.mvd
    // exists.
    EXPECT_EQ(missing->undo_count, 0);
}

// Without an optimized quantity the spectra alone count, with one the quantities alone. The
// combine flag adds the two, and the flag that ignores the quantities wins over it.
TEST_F(movrel_designer_test, fit_deviation_chooses_spectra_quantities_or_both)
{
    add_model_and_quantity(*designer);
    integral_quantity& quantity = *designer->int_quants->quantity(0);
    const float spectra = designer->the_spectra->deviation();
    ASSERT_GT(spectra, 0.0f);
    EXPECT_EQ(designer->fit_deviation(), spectra);

    quantity.optimization = true;
    // A target 3 away from the current value gives the quantities a deviation above zero, so the
    // different choices can be told apart.
    quantity.target_value = quantity.thevalue + 3.0f;
    const float quantities = designer->int_quants->fit_deviation();
    ASSERT_GT(quantities, 0.0f);
    EXPECT_EQ(designer->fit_deviation(), quantities);
    designer->combine_intquant_spectra_deviation = true;
    EXPECT_EQ(designer->fit_deviation(), spectra + quantities);
    designer->fit_spectra_ignoring_int_quant_optimization = true;
    EXPECT_EQ(designer->fit_deviation(), spectra);

    // The recomputation ends with the deviation and the final numbers, and runs the quantities.
    designer->fit_spectra_ignoring_int_quant_optimization = false;
    // The value -1 is a marker: if it is still there after update_data, the recomputation did not
    // write the variable.
    quantity.thevalue = -1.0f;
    master_deviation = -1.0f;
    designer->update_data();
    EXPECT_NE(quantity.thevalue, -1.0f);
    EXPECT_EQ(master_deviation, designer->fit_deviation());
    // int_value counts from 1 and includes the quantity's factor. With one quantity, index 2 is
    // past the end and gives 0, and index 0 has an empty name.
    EXPECT_EQ(designer->int_value(1), quantity.thevalue * quantity.factor);
    EXPECT_EQ(designer->int_value(2), 0.0L);
    EXPECT_EQ(designer->int_value_name(1), designer->int_quants->cell_name(1, 2));
    EXPECT_EQ(designer->int_value_name(0), QString());
    // IQ(1) in a formula uses the same numbering and factor as int_value(1).
    const formula_tree formula = FunktionsAnalyse(QStringLiteral("IQ(1)"));
    ASSERT_TRUE(formula);
    EXPECT_EQ(float(FunktionsBerechnung(formula.get(), 0, 0, 0, 0, 0)), quantity.thevalue * quantity.factor);

    // A global fit that leaves the quantities out does not recompute them.
    designer->global_fitting = true;
    designer->exclude_int_quants_from_fit = true;
    quantity.thevalue = -1.0f;
    designer->update_data();
    EXPECT_EQ(quantity.thevalue, -1.0f);
    designer->global_fitting = false;
}

TEST_F(movrel_designer_test, the_recomputation_reports_its_steps_only_when_asked_for_debug_information)
{
    add_model_and_quantity(*designer);
    create_message_board();
    // Keeps the lines of the designer's own chain and drops whatever else the board has received.
    const auto zuna_lines = [] {
        QStringList found;
        for (const QString& line : message_board->lines())
            if (line.startsWith(QStringLiteral("ZUNA ")))
                found << line;
        return found;
    };
    message_board->clear();
    designer->update_data();
    EXPECT_TRUE(zuna_lines().isEmpty());

    // The flag is global, so it is switched off right after the one update it is meant for.
    read_debug_info = true;
    designer->update_data();
    read_debug_info = false;
    // The order matters as well as the wording: quantities follow the spectra they are computed
    // from, and precede the functions and final numbers.
    EXPECT_EQ(zuna_lines(), (QStringList{"ZUNA prepare formulas ok", "ZUNA compute slaves", "ZUNA update df ok",
                                         "ZUNA spectra ok", "ZUNA distributions ok", "ZUNA integral quantities ok",
                                         "ZUNA functions ok", "ZUNA final numbers updated"}));

    // The engine's own chain stays silent.
    message_board->clear();
    const auto engine = make_window();
    build_demo_configuration(*engine);
    read_debug_info = true;
    engine->update_data();
    read_debug_info = false;
    EXPECT_TRUE(zuna_lines().isEmpty());
}

// The newest window takes over the global pointers. When it is destroyed they become null and do
// not fall back to the first window, which has to set them again when it recomputes.
TEST_F(movrel_designer_test, several_windows_in_one_process_point_only_at_living_ones)
{
    add_model_and_quantity(*designer);
    auto second = make_designer();
    EXPECT_EQ(KELDO_98_main, second.get());
    EXPECT_EQ(function_server, static_cast<engine_services*>(second.get()));
    EXPECT_EQ(the_main_window, static_cast<main_window_service*>(second.get()));
    Treport_window& book = *engine_report_window();
    // After the reset this address serves for comparison alone and must not be dereferenced, since
    // the tree is gone with its window.
    QTreeWidget* second_tree = second->object_treeview;
    second.reset();

    EXPECT_EQ(KELDO_98_main, nullptr);
    EXPECT_EQ(function_server, nullptr);
    EXPECT_EQ(the_main_window, nullptr);
    EXPECT_EQ(the_boss, nullptr);
    EXPECT_EQ(the_spectra_main_window, nullptr);
    // The workbook window is shared by the designers and outlives them. Its tree node must no
    // longer point into the destroyed tree.
    EXPECT_EQ(engine_report_window(), &book);
    EXPECT_TRUE(!book.my_tree_node || book.my_tree_node->treeWidget() != second_tree);
    if (message_board) {
        EXPECT_TRUE(!message_board->my_tree_node || message_board->my_tree_node->treeWidget() != second_tree);
    }

    // The first window recomputes with its own lists and writes cells through the workbook window.
    designer->int_quants->quantity(0)->thevalue = -1.0f;
    designer->update_data();
    EXPECT_EQ(function_server, static_cast<engine_services*>(designer.get()));
    EXPECT_NE(designer->int_quants->quantity(0)->thevalue, -1.0f);
    // Two equal cells have exactly that value as their average, so the formula over rows 1 to 2 of
    // column 1 can be compared without a tolerance.
    book.write_cell_number(book.active_sheet_name(), 1, 1, designer->fit_deviation());
    book.write_cell_number(book.active_sheet_name(), 2, 1, designer->fit_deviation());
    float value = 0.0f;
    ASSERT_TRUE(designer->function_evaluation(
        QStringLiteral("workbook(average,") + book.active_sheet_name() + QStringLiteral(",1,1,2,1)"), value));
    EXPECT_EQ(value, designer->fit_deviation());
    designer->update_object_tree();
}

// An owned window refuses the close event, hides and releases display_blocked. A window without an
// owner accepts the event and leaves display_blocked set.
TEST_F(movrel_designer_test, an_owned_window_hides_on_close_and_stays)
{
    QWidget owner;
    auto owned = make_designer({QStringLiteral("-Embedding")}, &owner);
    owned->show();
    display_blocked = true;
    QCloseEvent close;
    // sendEvent delivers the event at once, so its accepted state can be read on the next line. A
    // new event starts out accepted, so false means that the window refused it.
    QCoreApplication::sendEvent(owned.get(), &close);
    EXPECT_FALSE(close.isAccepted());
    EXPECT_TRUE(owned->isHidden());
    EXPECT_FALSE(display_blocked);

    // Suppresses the question before closing, which would otherwise need a scripted answer.
    do_not_ask_if_exit = true;
    QCloseEvent own_close;
    QCoreApplication::sendEvent(designer.get(), &own_close);
    EXPECT_TRUE(own_close.isAccepted());
    EXPECT_TRUE(display_blocked);
    display_blocked = false;
    do_not_ask_if_exit = false;
}

}  // namespace

namespace {

TEST_F(movrel_designer_test, the_operator_program_gets_an_owned_designer_through_the_factory)
{
    register_movrel_designer_factory();
    QWidget owner;
    auto prediction = create_coating_design_window(&owner);
    // The empty factory takes the registration back at once, so later tests don't inherit it. The
    // object already made is not affected.
    register_coating_design_window_factory({});
    ASSERT_NE(prediction, nullptr);
    prediction->FormCreate();
    // The fixture's designer exists too, so the parent check below is what shows that the global
    // pointer now names the newly created window.
    auto* window = dynamic_cast<TMovrel_designer*>(KELDO_98_main);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->parentWidget(), &owner);
    EXPECT_EQ(&prediction->the_spectra(), window->the_spectra.get());
    // The accessor returns a reference, and the value written through it arrives in the window
    // itself, not in a copy.
    prediction->sample_position_x() = 150.0f;
    EXPECT_EQ(window->sample_position_x(), 150.0f);
    prediction->set_optoplex_corona_connection_string(QStringLiteral("Server=corona"));
    EXPECT_EQ(window->optoplex_corona_connection_string(), QStringLiteral("Server=corona"));
    window->show();
    prediction->hide();
    EXPECT_TRUE(window->isHidden());
    // Destroying the interface object also destroys its window, which clears the global pointer.
    // This happens before the owner goes out of scope.
    prediction.reset();
    EXPECT_EQ(KELDO_98_main, nullptr);
}

}  // namespace

namespace {

TEST_F(movrel_designer_test, the_fit_thread_fits_to_the_quantities_and_ends_with_the_window)
{
    add_model_and_quantity(*designer);
    integral_quantity& quantity = *designer->int_quants->quantity(0);
    quantity.optimization = true;
    // A target 5 percent above the present value leaves a deviation that the fit can reduce.
    quantity.target_value = quantity.thevalue * 1.05f;
    const float before = designer->fit_deviation();
    ASSERT_GT(before, 0.0f);
    designer->max_fit_iterations = 40;
    designer->start();
    // Events are processed in slices of up to 5 ms while the fit runs, so work queued for this
    // thread gets done. my_fit is tested anew each time because it may be null.
    while (designer->my_fit && !designer->my_fit->isFinished())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_LT(designer->fit_deviation(), before);

    // A window freed while its fit runs ends the fit first.
    designer->max_fit_iterations = 0;
    fit_until_stopped(*designer);
    // The reset follows the start directly, with no events processed in between, so the destructor
    // has to deal with a thread that may still be working.
    designer->start();
    designer.reset();
    EXPECT_EQ(KELDO_98_main, nullptr);
}

}  // namespace

namespace {

// The integral quantity list's services in the coating-design window: a quantity shown on the
// page may not be deleted, its value answers formula terms, the tilt angle reaches the U values.
TEST_F(movrel_designer_test, quantities_on_pages_in_formulas_and_under_the_tilt_angle)
{
    add_model_and_quantity(*designer);
    integral_quantity& quantity = *designer->int_quants->quantity(0);
    quantity.nickname = QStringLiteral("Lightness");
    designer->create_view_element(QStringLiteral("Integral quantity view"), &quantity, 10, 10);
    TView_list* page = designer->views->selected_page();
    ASSERT_NE(page, nullptr);
    // A new view element is added at the end of the page, hence count() - 1.
    auto* shown = dynamic_cast<int_quant_view*>(page->element(page->count() - 1));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->the_quantity, &quantity);
    EXPECT_EQ(shown->list_index, 0);

    scripted_dialogs().clear();
    // Grid rows count from 1, so row 1 is quantity 0, the one shown on the page.
    designer->int_quants->grid_row = 1;
    designer->int_quants->delete_item();
    EXPECT_EQ(designer->int_quants->count(), 1);
    EXPECT_EQ(scripted_dialogs().messages().value(0), QStringLiteral("Object used in view - delete operation not allowed!"));

    float value = -1;
    const QString caption = quantity.the_spectrum_object->name();
    EXPECT_TRUE(designer->function_evaluation(QStringLiteral("Lightness(") + caption + QStringLiteral(",simulation)"),
                                              value));
    EXPECT_EQ(value, quantity.thevalue);

    // The new quantity goes in before the selected row, so it is at index 0 below and the colour
    // coordinate moves to index 1.
    designer->int_quants->new_item(QStringLiteral("U"));
    designer->set_window_tilt_angle(30);
    const auto* glazing = dynamic_cast<const u*>(designer->int_quants->quantity(0));
    ASSERT_NE(glazing, nullptr);
    EXPECT_EQ(glazing->tilt_angle, 30.0f);
}

// The engine's services reach the integral quantities: a measured sheet resistance becomes the
// target of the fitted one, a quantity's name answers a search string after the engine's lists,
// and the workbook report holds their sheet.
TEST_F(movrel_designer_test, the_engine_services_reach_the_integral_quantities)
{
    add_model_and_quantity(*designer);
    integral_quantity& colour = *designer->int_quants->quantity(0);
    colour.nickname = QStringLiteral("Lightness");
    designer->int_quants->new_item(QStringLiteral("Sheet resistance"));
    ASSERT_EQ(designer->int_quants->count(), 2);
    integral_quantity* resistance = nullptr;
    // The list is searched by type because inserting a quantity shifts the indices of the others.
    for (int32_t i = 0; i < designer->int_quants->count(); ++i)
        if (designer->int_quants->quantity(i)->type_spec.text() == QStringLiteral("Sheet resistance"))
            resistance = designer->int_quants->quantity(i);
    ASSERT_NE(resistance, nullptr);
    resistance->nickname = QStringLiteral("Sheet resistance fit");
    EXPECT_TRUE(designer->import_measured_sheet_resistance(12.5f));
    EXPECT_EQ(resistance->target_value, 12.5f);

    designer->update_data();
    // The nickname is found regardless of case, and the answer includes the factor. An unknown
    // name gives 0, which the caller can't tell from a true zero.
    EXPECT_FLOAT_EQ(designer->get_number_from_search_string(QStringLiteral("lightness")),
                    colour.factor * colour.thevalue);
    EXPECT_EQ(designer->get_number_from_search_string(QStringLiteral("no such thing")), 0.0f);
    EXPECT_EQ(designer->get_number_from_search_string(QStringLiteral("Fit deviation")), designer->fit_deviation());

    // The list's window title names its sheet and is repeated in the first cell.
    const QString sheet = designer->int_quants->windowTitle();
    designer->object_data_to_workbook();
    EXPECT_EQ(designer->the_book->read_cell_text(sheet, 1, 1), sheet);
}

}  // namespace
