// The lines kinds: the touch field's click on the automation, its stream and edit; the lines the
// spectrometer status, the error messages view and the external fit view take from the engine.
#include "views/tests/view_runtime_fixture.h"

#include "foundation/bulk_analysis.h"
#include "foundation/error_messages.h"
#include "foundation/modal_dialog.h"
#include "foundation/object_generation.h"
#include "objects/nv_generic_list.h"
#include "views/engine_automation.h"
#include "views/lines_kinds.h"
#include "views/stringlist_editor.h"
#include "views/view_devices.h"

#include <QPlainTextEdit>

#include <gtest/gtest.h>

#include <map>

using namespace view_tests;

namespace {

// The engine main window with its automation timer, noting what is asked of it.
class automated_engine : public engine_window, public view_automation {
public:
    // This flag is what the touch field's click branches on. The start and stop calls below change
    // it, so two clicks in a row take both branches without the test touching it.
    bool running = false;
    QStringList calls;
    bool automation_timer_running() const override { return running; }
    void stop_automation_timer() override
    {
        calls << QStringLiteral("stop");
        running = false;
    }
    void start_automation_timer() override
    {
        calls << QStringLiteral("start");
        running = true;
    }
    void switch_off_slider_action() override { calls << QStringLiteral("slider off"); }
    // Logged as object name, blank, command, so a script named "warm up" that is told to execute
    // appears as "warm up execute".
    void execute_object_command(const QString& object_name, const QString& command) override
    {
        calls << object_name + QLatin1Char(' ') + command;
    }
};

// Being both kinds of list, one object can be entered in the engine's list table as a generic list
// and still supply the status text.
struct device_list_double : nv_generic_list, view_device_list {
    device_list_double() : nv_generic_list(QStringLiteral("Devices")) {}
    generic_keldo_object* the_field_of_object_by_index(int32_t) const override { return nullptr; }
    // The mixed line ends are deliberate input: they read as \n, \r\n and \r, three breaks, so the
    // text splits into four lines with two empty ones in the middle.
    QString status_text() const override { return QStringLiteral("Spectrometer status\n\r\n\rDummy: ready"); }
};

// The engine main window driving outside instances.
struct instances_engine : engine_window, external_engine_instances {
    std::vector<std::map<QString, QVariant>> members;
    int32_t external_instance_count() const override { return static_cast<int32_t>(members.size()); }
    // Instances are numbered from 1, hence the subtraction. Both at() calls throw for an unknown
    // instance or member, so a view that asks for something the test did not enter fails instead
    // of getting an empty value.
    QVariant external_instance_member(int32_t instance, const QString& member_name) override
    {
        return members.at(static_cast<size_t>(instance - 1)).at(member_name);
    }
};

using lines_kinds = view_runtime;

// Clicks twice to go through start and stop, then changes the owner to see the click ignored and
// refused, and last checks the stream and the edit of the two scripts.
TEST_F(lines_kinds, a_touch_field_stops_a_running_timer_before_its_after_stop_script)
{
    automated_engine automated;
    page.the_boss = &automated;
    auto& touch = add<touch_field>("Touch field", "T");
    EXPECT_EQ(touch.required_object_generation, 5.06f);
    touch.before_timer_start_script = QStringLiteral("warm up");
    touch.after_timer_stop_script = QStringLiteral("cool down");
    touch.click(0, 0, false);
    // The timer stands still at first, so the click runs the before script, switches the slider
    // action off and then starts the timer. Comparing the whole list fixes the order as well as
    // the calls.
    EXPECT_EQ(automated.calls, (QStringList{"warm up execute", "slider off", "start"}));
    automated.calls.clear();
    touch.click(0, 0, false);
    // The first click left running set, so this one stops. The stop must come before the script,
    // as the script is meant to run with the timer already at rest.
    EXPECT_EQ(automated.calls, (QStringList{"stop", "cool down execute"}));

    // Another owner: nothing; an engine without automation refuses.
    automated.calls.clear();
    QWidget stranger;
    touch.the_boss = &stranger;
    touch.click(0, 0, false);
    EXPECT_TRUE(automated.calls.isEmpty());
    // The fixture's own engine window has no automation interface, so the click ends in a message,
    // unlike the silent return under an owner that is no engine at all.
    touch.the_boss = &engine;
    scripted_dialogs().clear();
    touch.click(0, 0, false);
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{QStringLiteral("The automation timer is not available in this version.")});

    // The scripts follow the lines view's stream; the edit asks for both after the editor.
    auto& back = add<touch_field>("Touch field", "B");
    load_bytes(back, stored_bytes(touch), program_object_version);
    EXPECT_EQ(back.before_timer_start_script, QStringLiteral("warm up"));
    EXPECT_EQ(back.after_timer_stop_script, QStringLiteral("cool down"));
    // The runner stands in for showing the editor and rejects it at once. The script questions
    // must still follow, so they do not depend on the editor being accepted.
    const modal_runner former = install_modal_runner([](QDialog&) { return int(QDialog::Rejected); });
    scripted_dialogs().clear();
    scripted_dialogs().queue_text(QStringLiteral("begin"));
    // The two answers are used in order: "begin" goes to the before script, the cancel to the
    // after script, which therefore keeps the loaded "cool down".
    scripted_dialogs().queue_cancel();
    back.edit();
    // The former runner goes back in before the checks, so that later edits do not meet this
    // lambda.
    install_modal_runner(former);
    EXPECT_EQ(back.before_timer_start_script, QStringLiteral("begin"));
    EXPECT_EQ(back.after_timer_stop_script, QStringLiteral("cool down"));
}

TEST_F(lines_kinds, status_and_error_lines_come_from_the_engine)
{
    device_list_double devices;
    engine.lists[view_source_list::devices] = &devices;
    auto& status = add<spectrometer_status>("Spectrometer status", "S");
    EXPECT_EQ(status.name(), QStringLiteral("S"));
    render(page);
    // The lines are fetched while the page is drawn; nothing sets them before the render.
    EXPECT_EQ(status.the_text, (QStringList{"Spectrometer status", "", "", "Dummy: ready"}));
    QWidget stranger;
    status.the_boss = &stranger;
    status.the_text = QStringList{QStringLiteral("kept")};
    render(page);
    // Without an engine as owner the status view leaves its lines alone. The external fit view
    // differs here: it empties them.
    EXPECT_EQ(status.the_text, QStringList{"kept"});

    // The message list is shared by the whole program, so it is emptied first; entries from an
    // earlier test would otherwise show up as extra lines.
    error_messages_clear();
    error_messages_add(1, 1, QStringLiteral("first fault"));
    error_messages_add(2, -1, QStringLiteral("second fault"));
    auto& errors = add<error_messages_view>("Error messages view", "E");
    render(page);
    // Just the texts become lines, in the order they were added; the two numbers given with each
    // message do not appear.
    EXPECT_EQ(errors.the_text, (QStringList{"first fault", "second fault"}));
    error_messages_clear();
    render(page);
    EXPECT_TRUE(errors.the_text.isEmpty());

    // Its editor has no lines to edit, but takes the options back.
    const modal_runner former = install_modal_runner([](QDialog& dialog) {
        // The cast is to a reference, so it throws if the view opens a different dialog.
        auto& editor = dynamic_cast<Tstringlist_editor&>(dialog);
        EXPECT_FALSE(editor.Memo1->isEnabled());
        // Text can still be set from code in a disabled memo. It is put there to show that
        // accepting the editor does not carry it over into the view's lines.
        editor.Memo1->setPlainText(QStringLiteral("typed"));
        editor.back_color = 0x00FFFF;
        return int(QDialog::Accepted);
    });
    errors.edit();
    install_modal_runner(former);
    EXPECT_TRUE(errors.the_text.isEmpty());
    EXPECT_EQ(errors.back_color, 0x00FFFFu);
}

TEST_F(lines_kinds, the_external_fit_view_reports_the_instances_and_the_bulk_analysis)
{
    // The analysis state is global; it is reset here and again at the end so that the sample name
    // reaches no other test.
    reset_bulk_analysis_globals();
    bulk_analysis_sample = QStringLiteral("S-17");
    auto& external = add<external_fit_view>("External fit view", "X");
    EXPECT_EQ(external.required_object_generation, 4.98f);
    external.update_data_before_drawing();
    // Ten fixed lines make up the report when there are no instances. The size is asserted first
    // because the checks below index into them.
    ASSERT_EQ(external.the_text.size(), 10);
    EXPECT_EQ(external.the_text[0], QStringLiteral("External engine instances are not available in this version."));
    EXPECT_EQ(external.the_text[6], QStringLiteral("Current sample: S-17"));
    EXPECT_TRUE(external.the_text[8].startsWith(QStringLiteral("Number of fits to do: ")));

    instances_engine instances;
    // Each instance holds just the members its case needs: the fitting one has a sample but no
    // timer state, the others a timer state but no sample. As a missing member throws, this also
    // fixes which questions the view may ask in each case.
    instances.members = {{{"fitting", 1}, {"sample_description", "pane 4"}},
                         {{"fitting", 0}, {"automation_timer_state", 1}},
                         {{"fitting", 0}, {"automation_timer_state", 0}}};
    external.the_boss = &instances;
    external.update_data_before_drawing();
    EXPECT_EQ(external.the_text.front(), QStringLiteral("Number of external OLE servers: 3"));
    // The instance lines follow the ten fixed ones, hence mid(10). Fitting is reported first; the
    // timer state counts only for an instance that is not fitting.
    EXPECT_EQ(external.the_text.mid(10), (QStringList{"Server 1 is fitting sample pane 4", "Server 2: timer is running",
                                                      "Server 3: timer is not running, server is not fitting"}));
    // Under another owner the lines stay empty.
    QWidget stranger;
    external.the_boss = &stranger;
    external.update_data_before_drawing();
    EXPECT_TRUE(external.the_text.isEmpty());
    reset_bulk_analysis_globals();
}

}  // namespace
