/*
 * Runs script lines through process_script_line and execute_script on a demo window and checks
 * what each of them reaches. A recording subclass takes the window's place: it logs the virtual
 * operations and, apart from fitting and the material picker, hands them on to the base class.
 * Dialogs are answered by scripted_dialogs or a modal runner, so no user is needed. The big table
 * test joins dialogs, logged calls and a state probe into one string per line, and its rows share
 * one window, so order matters. The other tests cover stepwise moves, an unknown name and the
 * material database folder.
 */
#include "engine/tests/engine_window_fixture.h"

#include "engine/script_interpreter.h"
#include "fitting/fit_parameter.h"
#include "fitting/fit_parameter_list.h"
#include "fitting/master_parameter.h"
#include "fitting/master_parameters.h"
#include "fitting/special_computations_list.h"
#include "foundation/default_values.h"
#include "foundation/foundation_startup.h"
#include "foundation/input_dialogs.h"
#include "foundation/modal_dialog.h"
#include "integral_quantities/u_value.h"
#include "layers/layer.h"
#include "layers/layer_controller.h"
#include "layers/layer_stack_list.h"
#include "materials/df_list.h"
#include "materials/df_model.h"
#include "materials/material_database_browser.h"
#include "materials/material_folder_database.h"
#include "spectra/spectra_list.h"
#include "spectra/spectrum_simulation.h"
#include "views/generic_view.h"
#include "views/view_list.h"
#include "views/views_list.h"

#include <QCoreApplication>
#include <QDialog>

#include <cmath>
#include <functional>

namespace {

// A window that notes the operations the script words reach, in order, and otherwise does what
// the window does; the fit is neither started nor stopped and no database window opens.
class script_word_window : public TKELDO_98_main {
public:
    // The call is logged first, then the hook runs, and only then does the base class recompute. A
    // hook therefore reads the values as the script has just set them.
    void update_data() override
    {
        calls << QStringLiteral("update data");
        if (on_update)
            on_update();
        TKELDO_98_main::update_data();
    }
    void update_plot() override
    {
        calls << QStringLiteral("update plot");
        TKELDO_98_main::update_plot();
    }
    // Logging without calling the base class lets a row run "start fit" without a running fit that
    // would change the parameters the later rows read.
    void global_start() override { calls << QStringLiteral("global start"); }
    void global_stop() override { calls << QStringLiteral("global stop"); }
    void set_model_errors() override
    {
        calls << QStringLiteral("model errors");
        TKELDO_98_main::set_model_errors();
    }
    // The empty name is the same answer a cancelled pick gives, so the row for this word checks
    // only that the word arrives here.
    QString select_material_from_database() override
    {
        calls << QStringLiteral("material database");
        return {};
    }
    // The bar between name and command makes the split of the line visible. "object command, A, x,
    // y, z" is logged as "object A|x,y, z": what follows the name stays one command, with its
    // later commas kept.
    bool object_command(const QString& object_name, const QString& command) override
    {
        calls << QStringLiteral("object ") + object_name + u'|' + command;
        return TKELDO_98_main::object_command(object_name, command);
    }
    void select_view_page(const QString& caption) override
    {
        calls << QStringLiteral("view ") + caption;
        TKELDO_98_main::select_view_page(caption);
    }
    void set_view_label(const QString& label, const QString& text) override
    {
        calls << QStringLiteral("label ") + label + u'=' + text;
        TKELDO_98_main::set_view_label(label, text);
    }
    // The value arrives already evaluated: "2*3" is logged as 6. The name of another master
    // parameter counts as an expression too, so "Light, MASS" logs 6 once mass has been set to 6.
    bool set_master_parameter_by_name(const QString& name, float value) override
    {
        calls << QStringLiteral("master ") + name + u'=' + QString::number(value);
        return TKELDO_98_main::set_master_parameter_by_name(name, value);
    }

    QStringList calls;
    // Optional hook for update_data; while it is empty, updates are only logged. Whatever it
    // captures must live as long as updates can still happen.
    std::function<void()> on_update;
};

// A special computation that counts its recomputations.
class counted_computation : public generic_special_computation {
public:
    // The count is held by reference because the object itself moves into the window's list, which
    // then owns it; the test goes on reading its own int.
    explicit counted_computation(int& count) : count(count) {}
    void re_compute() override { ++count; }
    int& count;
};

// Fixture whose window is the recorder. The base class keeps the window in its owning pointer, and
// recorder is a second, typed pointer to the same object for reaching calls and on_update.
class script_words_test : public engine_window_test {
protected:
    void SetUp() override
    {
        engine_window_test::SetUp();
        // The window made by the base class is destroyed before the recorder is constructed. A
        // single reset(new ...) would build the second window while the first one still existed.
        window.reset();
        recorder = new script_word_window;
        window.reset(recorder);
        window->FormCreate();
        build_demo_configuration(*window);
        // Building the window and its demo configuration may already log calls, so the log is
        // emptied to let a test count only its own.
        recorder->calls.clear();
        view_dialog_temporary_string.clear();
    }
    void TearDown() override
    {
        // The runner installed by a test captures that test's locals by reference. They are gone
        // by now, so it is removed before the base class takes the window down.
        install_modal_runner({});
        engine_window_test::TearDown();
    }

    // The operations reached by the line, the dialogs it showed, and what the probe reads then.
    QString trace_of(const QString& line, bool& goes_on, const std::function<QString()>& probe)
    {
        recorder->calls.clear();
        // The dialog log grows over the whole test. Remembering its size lets the loop below pick
        // out just the dialogs this line opened, without clearing answers that are queued.
        const size_t shown_before = scripted_dialogs().log.size();
        goes_on = window->process_script_line(line);
        QStringList trace;
        for (size_t i = shown_before; i < scripted_dialogs().log.size(); ++i) {
            const auto& shown = scripted_dialogs().log[i];
            // A message is told by its text, other dialogs by their caption. An input box thus
            // reads "input New material name", a message box "message " followed by what it says.
            trace << shown.kind + u' ' + (shown.kind == u"message" ? shown.text : shown.caption);
        }
        // Dialogs come first: the operations show them before they recompute.
        trace << recorder->calls;
        // The probe runs after the line, so it reads the resulting state, and its text always
        // comes last. Without dialogs, calls and probe the trace is an empty string, which is how
        // a row states that a line does nothing.
        if (probe)
            trace << probe();
        return trace.join(QStringLiteral("; "));
    }

    // The pointer is dereferenced unchecked, so i must be the index of an existing spectrum,
    // counted from 0.
    TSpectrum_simulation& spectrum(int32_t i) const { return *window->the_spectra->spectrum(i); }
    QString fit_parameter_count() const
    {
        return QString::number(window->fit_parameters->no_items()) + QStringLiteral(" fit parameters");
    }
    // Reads the newest entry as "name value decimals", for example "Mass 2.5 2". The list must not
    // be empty, since the index is the count minus one.
    QString last_master() const
    {
        const master_parameter& last = *window->masters->item_at(window->masters->no_items() - 1);
        return last.name + u' ' + QString::number(last.the_value) + u' ' + QString::number(last.decimals);
    }
    // Whether measured and target data of the first spectrum are its simulation, else their first value.
    QString spectrum_data() const
    {
        const TSpectrum_simulation& first = spectrum(0);
        // Equality is tested over the whole vector, so a curve that differs in one point already
        // shows as its first value. After filling the measured data with 0.5 the text is "measured
        // 0.5". The data must not be empty, because front() needs an element.
        const auto shown = [&first](const std::vector<float>& data) {
            return data == first.y_data ? QStringLiteral("simulated") : QString::number(data.front());
        };
        return QStringLiteral("measured ") + shown(first.experiment->y_data) + QStringLiteral(", target ") +
               shown(first.target_spectrum->y_data);
    }
    QString range() const
    {
        return QString::number(spectrum(0).no_points) + QStringLiteral(" points from ") +
               QString::number(spectrum(0).min) + QStringLiteral(" to ") + QString::number(spectrum(0).max);
    }

    script_word_window* recorder = nullptr;
};

// Each row gives a script line and the full trace expected from it. The rows run in order on the
// same window, so moving, adding or removing one can change what later rows must expect.
TEST_F(script_words_test, every_word_reaches_its_operation_with_its_arguments)
{
    Tdf_list& materials = *window->the_df_list;
    // Script lines count materials from 1 while object_index counts from 0, hence the added 1. The
    // probes of the rename rows subtract it again before they call item.
    const QString glass = QString::number(materials.object_index(demo_glass_name) + 1);
    // The first fit parameter has the number 1 here but the index 0 in item_at, which is where the
    // edit row looks for the typed 70.
    const QString thickness = window->fitparameter_name(1);
    const auto& ito = dynamic_cast<nv_df_model&>(*materials.item(materials.object_index(demo_ito_name)));
    // The term's name goes into the line in capitals, so the by-name word has to find the term
    // whatever its own spelling. A demo material of another model would make the reference cast
    // above throw.
    const QString drude = ito.suscept_list->term(1)->name().toUpper();
    // The label the view rows work on. They address it as "STATUS" and as "Status", and the hide
    // row reads its visible flag directly.
    generic_view& label = *window->views->selected_page()->create_element(QStringLiteral("Label"));
    label.object_name = QStringLiteral("Status");
    // Lower-case arguments would not find a folder with capitals.
    const QString workbook_folder =
        QDir::temp().filePath(QStringLiteral("script_words_") + QString::number(QCoreApplication::applicationPid()));
    // The process id in the folder name keeps test runs that happen at the same time from writing
    // into each other's workbook.
    QDir().mkpath(workbook_folder);
    const QString workbook = workbook_folder + QStringLiteral("/nk.xlsx");
    QStringList modal_titles;
    // Modal dialogs are closed at once as cancelled and leave just their title. The list keeps
    // growing over the rows, so the pane wizard row looks at its last entry.
    install_modal_runner([&modal_titles](QDialog& dialog) {
        modal_titles << dialog.windowTitle();
        return int(QDialog::Rejected);
    });
    // The two calls that end many of the lines, in this order: the plot is drawn from data that
    // has been brought up to date first.
    const QString updated = QStringLiteral("update data; update plot");
    int recomputed = 0;
    const auto fit_parameters = [this] { return fit_parameter_count(); };
    const auto points = [this] { return range(); };
    const auto data = [this] { return spectrum_data(); };
    // The text is exactly 40 characters long. The row that creates a master parameter with it
    // expects the first 30, "Forty characters are more than", as the stored name.
    const QString forty_characters = QStringLiteral("Forty characters are more than thirty!!!");

    // One row of the table. The defaults let a row stop after expected: then there is no probe, no
    // preparation, and the script is expected to go on after the line.
    struct word_case {
        QString line;
        QString expected;
        std::function<QString()> probe = {};
        std::function<void()> prepare = {};
        bool goes_on = true;
    };
    // State carries over between the rows. The demo's fit parameters become 3, stay 3 when
    // "spectra" stands in place of a number although the updates still run, become 4 by name, drop
    // to 0 and end at 1. In the same way the 51 points set by one row are still there when the
    // next ones move the range from 300 to 400 and from 2500 to 2000.
    const std::vector<word_case> cases{
        // Model and fit; whole-line words match nothing but the whole line.
        {"Update Data", "update data"},
        {"update_data", "update data"},
        {"update plot", "update plot"},
        {"update plot ", ""},
        {"update special computations", "recomputed 1",
         [&recomputed] { return "recomputed " + QString::number(recomputed); },
         [this, &recomputed] {
             // The list takes ownership of the computation. It is added just before the line runs,
             // so the count of 1 comes from that line alone.
             window->special_computations()->items.push_back(std::make_unique<counted_computation>(recomputed));
         }},
        {"Use current model for computation of confidence limits", "model errors"},
        {"start fit", "global start"},
        {"start fit, now", ""},
        {"STOP FIT", "global stop"},
        {"enable pre-fit, ignored, items", updated + "; on",
         [this] { return QString::fromLatin1(window->fit_parameters->prefit_use_in_fit ? "on" : "off"); }},
        {"Disable Pre-Fit", updated + "; off",
         [this] { return QString::fromLatin1(window->fit_parameters->prefit_use_in_fit ? "on" : "off"); }},

        // Fit and master parameters.
        {"create fit parameter, 3, 1, 0, 0, 2", updated + "; 3 fit parameters", fit_parameters},
        {"create fit parameter, spectra, 1, 0, 0, 2", updated + "; 3 fit parameters",
         fit_parameters},
        {"Create Fit Parameter By Name, MATERIAL, ITO, " + drude + ", , omega", updated + "; 4 fit parameters",
         fit_parameters},
        {"edit fit parameter, " + thickness, "input Fit parameter value; " + updated + "; 70",
         [this] { return QString::number(window->fit_parameters->item_at(0)->best_value); },
         [] { scripted_dialogs().queue_text(QStringLiteral("70")); }},
        {"delete all fit parameters", "update plot; 0 fit parameters", fit_parameters},
        {"create master parameter, Mass, 2.5, 2", "Mass 2.5 2", [this] { return last_master(); }},
        {"create master parameter, light, abc, 1.5", "light nan 0", [this] { return last_master(); }},
        {"create master parameter, " + forty_characters + ", 1, 1", forty_characters.left(30) + " 1 1",
         [this] { return last_master(); }},
        {"edit master parameter, MASS", "input Master parameter value; master MASS=7; " + updated, {},
         [] { scripted_dialogs().queue_text(QStringLiteral("7")); }},
        {"set master parameter, mass, 2*3", "master mass=6"},
        {"set master parameter, Light, MASS", "master Light=6"},
        {"create fit parameter, 4, 1, 0, 0, 0", updated + "; 1 fit parameters", fit_parameters},
        {"parameter variation", "Parameter variation", [&modal_titles] { return modal_titles.join(u','); }},
        {"repeat parameter variation", "update data; update data; update data; update plot", {},
         [this] {
             // The variation is aimed at the master parameter with index 0, the one created as
             // "Mass" further up. With 2 in parameter_variation_np the line updates the data three
             // times and draws the plot once, at the end.
             window->fit_parameters->set_dialog_fit_parameter(*window->parameter_variation_the_parameter,
                                                              target_master, 0, -1, -1, 1);
             window->parameter_variation_np = 2;
         }},

        // Spectra, layer stacks and substrate.
        {"set number of spectral points, 51", updated + "; 51 points from 300 to 2500", points},
        {"set number of spectral points, Many", "message Warning: many could not be converted to a number.; 51 points "
                                                "from 300 to 2500",
         points},
        {"set global spectral range minimum, 400", updated + "; 51 points from 400 to 2500", points},
        {"set global spectral range maximum, 2000", updated + "; 51 points from 400 to 2000", points},
        {"set emissivity, R, 2, 0.1+0.2", updated + "; 0.3",
         [this] { return QString::number(dynamic_cast<u&>(*spectrum(0).my_u_value).eps[1]); }},
        {"assign layer stack to spectrum simulation object, Front, T", "front",
         [this] { return spectrum(1).layer_stack ? spectrum(1).layer_stack->name() : QStringLiteral("none"); },
         [this] {
             // Both names are given in lower case because the line's "Front, T" reaches the
             // assignment as "front" and "t", and the assignment compares names exactly. The
             // pointer is cleared so that an old link cannot pass for a new one.
             rename_object(*window->stacks->stack(0), QStringLiteral("front"));
             rename_object(spectrum(1), QStringLiteral("t"));
             spectrum(1).layer_stack = nullptr;
         }},
        {"show pane wizard, 1, 2", "message Pane wizard only applicable to incoherent layers"},
        {"show pane wizard, 1, 3", "Pane wizard", [&modal_titles] { return modal_titles.last(); }},
        {"show pane wizard, 1, 5", ""},
        {"show pane wizard, x, 2", ""},
        {"save simulated as target spectra", "update plot; measured 0.5, target simulated", data,
         [this] { spectrum(0).experiment->y_data.assign(spectrum(0).y_data.size(), 0.5f); }},
        {"flip measured and target spectra", "measured simulated, target 0.5", data},
        {"flip target and measured spectra", "measured 0.5, target simulated", data},
        {"save simulated as measured spectra", "measured simulated, target simulated", data},
        {"generate new substrate, Nothing, T, 4, 300, 2500, 100, nm",
         "message Reflectance spectrum could not be copied - no action!"},
        {"generate new substrate correction range, 400, 800", "400 to 800 on",
         [this] {
             // Shows both limits and the switch together, since the line has to store 400 and 800
             // and also turn the correction on.
             return QString::number(window->automatic_substrate_update_correction_range_min) + QStringLiteral(" to ") +
                    QString::number(window->automatic_substrate_update_correction_range_max) +
                    QString::fromLatin1(window->automatic_substrate_update_do_correction ? " on" : " off");
         }},
        {"generate new substrate reset correction range, x", "off",
         [this] { return QString::fromLatin1(window->automatic_substrate_update_do_correction ? "on" : "off"); }},

        // Materials.
        {"select database", "folder Select database"},
        {"update database lists", ""},
        {"select material from database", "material database"},
        {"assign selected database material to layer, 1, 2",
         "message Select a material in the optical constant database first.; " + demo_ito_name,
         [this] { return dynamic_cast<simple_layer&>(*window->stacks->stack(0)->entry(1)).df_ptr->name(); }},
        {"rename material, " + glass + ", NewName", "newname",
         [&materials, &glass] { return materials.item(glass.toInt() - 1)->name(); }},
        {"rename material dialog, " + glass, "input New material name; Quartz",
         [&materials, &glass] { return materials.item(glass.toInt() - 1)->name(); },
         [] { scripted_dialogs().queue_text(QStringLiteral("Quartz")); }},
        {"save material to database, 99", ""},
        {"append material to excel file, QUARTZ, " + workbook, updated + "; written",
         [&workbook] { return QString::fromLatin1(QFileInfo::exists(workbook) ? "written" : "missing"); }},

        // Objects and views.
        {"object command, A, x", "object A|x"},
        {"Object Command, A, X, y", "object A|X,y"},
        {"object command, A, x,y", "object A|x,y"},
        {"object command, A, x, y, z", "object A|x,y, z"},
        {"simple object command, A, x, y", "object A|x"},
        {"view object command, STATUS, Hide", "hidden",
         [&label] { return QString::fromLatin1(label.visible ? "shown" : "hidden"); }},
        {"go to view, Spectrum View", "view Spectrum View; " + updated},
        {"set label, Status, Hello World", "label Status=Hello World; " + updated},
        {"edit label, Status, Label text, Enter it", "input Label text; " + updated, {},
         [] { scripted_dialogs().queue_text(QStringLiteral("Typed")); }},
        {"edit label, Nobody, Label text, Enter it", updated, {}, {}, false},
    };
    for (const word_case& each : cases) {
        // Preparation runs before trace_of, which empties the call log and notes the dialog count
        // first. Calls made while preparing therefore stay out of the trace.
        if (each.prepare)
            each.prepare();
        // Starts as false, so a line expected to go on has to report it. The one row that expects
        // false edits a label that does not exist.
        bool goes_on = false;
        EXPECT_EQ(trace_of(each.line, goes_on, each.probe).toStdString(), each.expected.toStdString())
            << each.line.toStdString();
        EXPECT_EQ(goes_on, each.goes_on) << each.line.toStdString();
    }
    QDir(workbook_folder).removeRecursively();
}

// A move from 0 to 1 in 4 steps sets 0.25, 0.5, 0.75 and 1, with an update after each. The start
// value 0 itself is not shown.
TEST_F(script_words_test, moving_a_master_parameter_updates_after_each_step)
{
    window->create_master_parameter_by_name(QStringLiteral("m"), 5.0f, 2);
    const master_parameter& moved = *window->masters->item_at(window->masters->no_items() - 1);
    QStringList values;
    // Notes the value at each data update. It is installed after the parameter was created, so the
    // initial 5 does not appear in the list.
    recorder->on_update = [&] { values << QString::number(moved.the_value); };
    window->execute_script({QStringLiteral("move master parameter, m, 0, 1, 4")});
    EXPECT_EQ(values, (QStringList{"0.25", "0.5", "0.75", "1", "1"}));
    // Four steps plus the update that closes the script make five, which is also why the value 1
    // stands twice in the list above.
    EXPECT_EQ(recorder->calls.count(QStringLiteral("update plot")), 5);

    // A step count that is no number moves nothing; the closing update still runs.
    values.clear();
    window->execute_script({QStringLiteral("move master parameter, m, 3, 4, many")});
    // The single entry comes from the closing update. It is still the 1 reached by the first move,
    // neither the start 3 nor the end 4 of this line.
    EXPECT_EQ(values, QStringList{"1"});
}

TEST_F(script_words_test, an_unknown_master_parameter_changes_nothing_and_the_script_goes_on)
{
    window->create_master_parameter_by_name(QStringLiteral("m"), 5.0f, 2);
    // The second line is there to prove that the first did not end the script: its text can reach
    // view_dialog_temporary_string, emptied in SetUp, only if it runs.
    window->execute_script({QStringLiteral("set master parameter, nobody, 3"),
                            QStringLiteral("set temporary string, after")});
    // The unknown name must not be added as a new parameter, must not change "m", and must not
    // open a message.
    EXPECT_EQ(window->masters->no_items(), 1);
    EXPECT_EQ(window->masters->item_at(0)->the_value, 5.0f);
    EXPECT_EQ(view_dialog_temporary_string, QStringLiteral("after"));
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());
}

TEST_F(script_words_test, saved_materials_go_into_the_database_folder_and_its_browser)
{
    // Has to come before make_window, because the window gets its material database while it is
    // built. The registration is undone at the end so that later tests start without it.
    register_material_database();
    QTemporaryDir database;
    for (const char* below : {"materials", "coatings"})
        ASSERT_TRUE(QDir(database.path()).mkpath(QString::fromLatin1(below)));
    // The database path is a global, so its value is kept and put back after the test has worked
    // in a temporary folder.
    const QString kept_database_path = database_path;
    database_path = database.path();
    {
        // The inner block makes this window go away before the path and the registration are
        // reset, so it never runs with the restored settings.
        auto exporting = make_window();
        build_demo_configuration(*exporting);
        exporting->update_database_path();
        const int32_t glass = exporting->the_df_list->object_index(demo_glass_name) + 1;
        const QString line = QStringLiteral("save material to database, ") + QString::number(glass);
        EXPECT_TRUE(exporting->process_script_line(line));
        // The word also moves the grid to the saved material. grid_row counts from 1 like the
        // script, so it equals the number in the line.
        EXPECT_EQ(exporting->the_df_list->grid_row, glass);
        EXPECT_TRUE(QFileInfo::exists(database.filePath(QStringLiteral("materials/") + demo_glass_name + ".oc")));
        // Only the material named by its number is written; the other one checked here leaves no
        // file.
        EXPECT_FALSE(QFileInfo::exists(database.filePath(QStringLiteral("materials/") + demo_ito_name + ".oc")));
        // Not silent: the generation is asked for.
        ASSERT_FALSE(scripted_dialogs().log.empty());
        EXPECT_EQ(scripted_dialogs().log.front().caption, QStringLiteral("Object generation"));

        // The browser sees the new header once it rereads its folder.
        auto& folder_database = dynamic_cast<material_folder_database&>(*exporting->the_df_list->my_DF_Database);
        const TDF_Database& browser = folder_database.browser();
        EXPECT_EQ(browser.count(), 0);
        EXPECT_TRUE(exporting->process_script_line(QStringLiteral("Update Database Lists")));
        EXPECT_EQ(browser.count(), 1);

        // Its selection becomes the material of a layer; a position without a layer changes nothing.
        ASSERT_EQ(browser.selected_entry(), 0);
        // The line "1, 2" means the first stack and its second entry, which is stack(0) and
        // entry(1) here. The dialog log is cleared first, so the check at the end proves that all
        // three assignments run without asking anything.
        Tlayer_controller& stack = *exporting->stacks->stack(0);
        scripted_dialogs().clear();
        EXPECT_TRUE(exporting->process_script_line(QStringLiteral("assign selected database material to layer, 1, 2")));
        EXPECT_EQ(dynamic_cast<simple_layer&>(*stack.entry(1)).df_ptr->name(), demo_glass_name);
        EXPECT_TRUE(exporting->process_script_line(QStringLiteral("assign selected database material to layer, 1, 9")));
        EXPECT_TRUE(exporting->process_script_line(QStringLiteral("assign selected database material to layer, 2, 2")));
        // The stack still has its 4 entries, so position 9 neither failed the script nor added a
        // layer.
        EXPECT_EQ(stack.count(), 4);
        EXPECT_TRUE(scripted_dialogs().log.empty());
    }
    database_path = kept_database_path;
    make_material_database = nullptr;
}

}  // namespace
