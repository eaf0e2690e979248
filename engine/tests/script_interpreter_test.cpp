/*
 * Checks the script language of the main window: how a line is split and matched to its row in the
 * command tables, and what the words for flow, sample, temporary texts and files do when run. A
 * recording window counts updates and redraws and notes object commands with their time, while
 * ticks moved by the waits themselves let delays be compared to the millisecond. Most tests pass
 * lines through execute_script and then read the window, the message board, the dialog log or the
 * global temporary string. That string, the busy flag and the modal runner are shared between
 * tests, so the fixture resets them.
 */
#include "engine/tests/engine_window_fixture.h"

#include "engine/instruction_dialog.h"
#include "engine/script_interpreter.h"
#include "foundation/foundation_startup.h"
#include "foundation/input_dialogs.h"
#include "foundation/message_board.h"
#include "foundation/modal_dialog.h"
#include "foundation/timing.h"
#include "test_support/manual_ticks.h"
#include "views/action_views.h"

#include <QPlainTextEdit>

#include <stdexcept>
#include <string>

namespace {

// A window that notes its recomputations, the objects sent commands (with the time), and whose
// devices are due for calibration when listed.
class script_window : public TKELDO_98_main {
public:
    void update_data() override
    {
        // Throws before counting, so a failed update does not show in updates.
        if (throw_on_update)
            throw std::runtime_error("update failed");
        ++updates;
        TKELDO_98_main::update_data();
    }
    void update_plot() override
    {
        ++plots;
        TKELDO_98_main::update_plot();
    }
    bool object_command(const QString& object_name, const QString& command) override
    {
        // The time is relative to started, so an entry reads like "1000 B:execute". The command is
        // then passed on to the real method, whose result is returned.
        commands << QString::number(my_gettickcount() - started) + u' ' + object_name + u':' + command;
        return TKELDO_98_main::object_command(object_name, command);
    }
    bool device_calibration_needed(const QString& device_name) override
    {
        // Case is ignored, so a script may write spectrometer for the listed Spectrometer. With
        // the list empty, no device is due.
        return due_devices.contains(device_name, Qt::CaseInsensitive);
    }
    int updates = 0;
    int plots = 0;
    bool throw_on_update = false;
    int64_t started = 0;
    QStringList commands;
    QStringList due_devices;
};

// Builds the recording window, the message board and clean globals for each test, and offers run
// and elapsed as short cuts.
class script_test : public engine_window_test {
protected:
    void SetUp() override
    {
        engine_window_test::SetUp();
        window.reset();
        scripted = new script_window;
        window.reset(scripted);
        window->FormCreate();
        // Taken after FormCreate, so time spent building the window is not part of elapsed().
        scripted->started = my_gettickcount();
        create_message_board();
        // Lines written while the window and the board were set up would otherwise disturb tests
        // that count lines.
        message_board->clear();
        view_dialog_temporary_string.clear();
        // A flag left set by an earlier test would make the window refuse scripts as busy.
        doing_something = false;
    }
    void TearDown() override
    {
        // Tests install runners that capture their own local variables by reference, and those
        // variables are gone by now.
        install_modal_runner({});
        destroy_message_board();
        doing_something = false;
        engine_window_test::TearDown();
    }
    void run(const QStringList& script) { window->execute_script(script); }
    int64_t elapsed() const { return my_gettickcount() - scripted->started; }

    manual_ticks ticks;
    script_window* scripted = nullptr;
};

TEST(script_line, decomposes_into_trimmed_word_and_arguments_with_the_rest_as_written)
{
    // The line has more than three arguments on purpose: what follows the fourth comma is kept as
    // one piece, blanks and commas included.
    const script_line line = decompose_script_line(QStringLiteral("  Show Message Dialog , A b , c,D , e, F "));
    EXPECT_EQ(line.word, QStringLiteral("show message dialog"));
    EXPECT_EQ(line.argument1, QStringLiteral("A b"));
    EXPECT_EQ(line.argument2, QStringLiteral("c"));
    EXPECT_EQ(line.argument3, QStringLiteral("D"));
    EXPECT_EQ(line.rest, QStringLiteral(" e, F "));
    // Items count from 1 with the word itself first, so item 2 is the first argument.
    EXPECT_EQ(line.lower_item(2), QStringLiteral("a b"));
    // The lower-cased line keeps its blanks, which is why a word compared by whole line does not
    // match with a blank before or after it.
    EXPECT_EQ(line.lower_line, QStringLiteral("  show message dialog , a b , c,d , e, f "));
    // A word with exactly three arguments leaves nothing for the rest.
    EXPECT_TRUE(decompose_script_line(QStringLiteral("delay,1,2,3")).rest.isEmpty());
}

// The words of the language by how they are compared: the whole lower-cased line, or item 1.
const char16_t* const whole_line_words[] = {
    u"set time marker", u"show time since last time marker", u"exit program", u"generate temporary filename",
    u"delete temporary file", u"edit sample description", u"edit sample description exit script after cancel",
    u"edit username", u"set sample orientation to normal", u"set sample orientation to reversed",
    u"reset sample index", u"increase sample index", u"get sample index from workbook",
    u"ignore invalid data warning", u"do not ignore invalid data warning", u"edit climate",
    u"edit window tilt angle", u"update data", u"update_data", u"update plot", u"update special computations",
    u"use current model for computation of confidence limits", u"start fit", u"stop fit",
    u"delete all fit parameters", u"flip target and measured spectra", u"flip measured and target spectra",
    u"save simulated as measured spectra", u"save simulated as target spectra", u"select database",
    u"update database lists", u"select material from database", u"acquire", u"data acquisition: do it",
    u"data acquisition: edit delay", u"data acquisition: edit number of measurements", u"start automation timer",
    u"stop automation timer", u"toggle automation timer", u"reset automation step", u"increase automation step",
    u"set automation log file", u"write logging header", u"write logging line", u"start clock", u"stop clock",
    u"automatic export of measured spectra", u"automatic export of measured spectra to csv files",
    u"automatic export of measured spectra to excel files", u"automatic export of simulated spectra to csv files",
    u"automatic import of measured spectra", u"automatic import of measured spectra from csv files",
    u"automatic import of measured spectra from excel files", u"extract single spectra from optoplex csv files",
    u"extract single spectra from single optoplex csv file", u"search path containing optoplex csv files",
    u"do not search path containing optoplex csv files", u"import all spectra from an optoplex ngq exsitu file",
    u"devuriraded connect", u"devuriraded database select sample",
    u"import all spectra from a zeiss devuriraded database", u"import all spectra from a von ardenne exsitu file",
    u"clear workbook", u"save workbook", u"export data acquisition results to workbook", u"save as",
    u"copy to clipboard", u"copy to bitmap", u"export measurement report to excel", u"update measurement report",
    u"prepare new batch fit", u"start batch fit", u"stop batch fit", u"loop through batch results",
    u"load data acquisition file and generate batch fit", u"prepare von ardenne exsitu batch fit",
    u"prepare optoplex ngq batch fit", u"prepare batch fit using optoplex csv files", u"connect to ado database",
    u"connect to first mysql database", u"connect to second mysql database", u"export results to sql database",
    u"generate sql table for fit results", u"bulk analysis do one fit",
};
// Words found by their first item, trimmed and in lower case, so they may carry arguments. A new
// word of the language must be added to this list or the one above, according to how its row is
// compared.
const char16_t* const by_word_words[] = {
    u"loop", u"delay", u"delay since last time marker", u"continue if fit stopped", u"show message dialog",
    u"accept instruction", u"check if calibration needed", u"exit if calibration needed", u"verify function value",
    u"verify function value exit script when false", u"set temporary string", u"edit temporary string",
    u"edit temporary string exit script after cancel", u"compose temporary string", u"copy file",
    u"open explorer and show file", u"edit sample description using small dialog", u"set sample description",
    u"set sample position x", u"set sample position y", u"set sample position z", u"set main window dimensions",
    u"enable pre-fit", u"disable pre-fit", u"create fit parameter", u"create fit parameter by name",
    u"edit fit parameter", u"create master parameter", u"edit master parameter", u"set master parameter",
    u"move master parameter", u"parameter variation", u"repeat parameter variation",
    u"set number of spectral points", u"set global spectral range minimum", u"set global spectral range maximum",
    u"set emissivity", u"assign layer stack to spectrum simulation object", u"show pane wizard",
    u"generate new substrate", u"generate new substrate correction range",
    u"generate new substrate reset correction range", u"assign selected database material to layer",
    u"rename material", u"rename material dialog", u"save material to database", u"append material to excel file",
    u"object command", u"simple object command", u"view object command", u"go to view", u"set label", u"edit label",
    u"store angle dependent reference", u"load angle dependent reference", u"take sample position y from traverse",
    u"take sample position from x_y_table", u"set automation time interval",
    u"set path for automatic spectrum export", u"thin process database get spectra from position",
    u"set devuriraded spectrum nickname", u"select spectra from a zeiss devuriraded database",
    u"import pane wizard spectra from window text file", u"load workbook from file", u"save workbook to file",
    u"save workbook to measurement report folder", u"rename worksheet", u"show workbook as modal dialog",
    u"workbook command", u"excel command", u"export fit results to workbook",
    u"copy measurement report to transfer folder", u"set measurement report folder",
    u"load configuration from sql database", u"bulk analysis command", u"bulk analysis write report",
};

// The word of the row that the line finds; empty when none does.
std::string word_found(const QString& line)
{
    // The lookup gives null when no row fits; an empty string stands for that, so expectations can
    // compare plain text.
    const script_command* found = find_script_command(decompose_script_line(line));
    return found ? QString::fromUtf16(found->word).toStdString() : std::string();
}

TEST(script_line, every_word_matches_as_its_kind_and_the_table_holds_nothing_else)
{
    QStringList listed;
    for (const char16_t* each : whole_line_words) {
        const QString word = QString::fromUtf16(each);
        listed << word;
        EXPECT_EQ(word_found(word.toUpper()), word.toStdString());
        // An argument, a blank behind and a blank in front must each spoil the match, as the whole
        // line is compared.
        for (const QString& line : {word + QStringLiteral(", x"), word + u' ', u' ' + word})
            EXPECT_EQ(word_found(line), "") << line.toStdString();
    }
    for (const char16_t* each : by_word_words) {
        const QString word = QString::fromUtf16(each);
        listed << word;
        EXPECT_EQ(word_found(word.toUpper()), word.toStdString());
        // Blanks around the word and more arguments than it takes must not matter, as in "  DELAY
        // , A, b, c, d, e".
        EXPECT_EQ(word_found(QStringLiteral("  ") + word.toUpper() + QStringLiteral(" , A, b, c, d, e")),
                  word.toStdString());
    }

    QStringList table;
    // Gathers the rows of the six command families, so a word added to one of them without being
    // listed above fails the comparison below.
    for (const auto family : {
             flow_and_sample_script_commands(),
             model_script_commands(),
             parameter_and_object_script_commands(),
             bulk_analysis_script_commands(),
             device_and_exchange_script_commands(),
             outputs_script_commands(),
         })
        for (const script_command& row : family)
            table << QString::fromUtf16(row.word);
    // Both lists are sorted because the tables keep their own order. Duplicates stay in, so a word
    // with two rows is noticed as well.
    listed.sort();
    table.sort();
    EXPECT_EQ(table.join(u'|').toStdString(), listed.join(u'|').toStdString());
}

TEST_F(script_test, comments_case_and_blanks_decide_what_matches)
{
    struct line_case {
        const char* line;
        int updates;
    };
    // A blank is enough to keep a whole-line word from matching, so "update data " does nothing
    // while "UPDATE DATA" updates once.
    const line_case cases[] = {
        {"/update data", 0}, {" /update data", 0}, {"", 0}, {"UPDATE DATA", 1},
        {"update data ", 0}, {" update data", 0}, {"Update_Data", 1}, {"update data, 1", 0},
    };
    for (const line_case& each : cases) {
        scripted->updates = 0;
        // True means that the script goes on, also for comments, empty lines and lines that no row
        // fits.
        EXPECT_TRUE(window->process_script_line(QString::fromLatin1(each.line))) << each.line;
        EXPECT_EQ(scripted->updates, each.updates) << each.line;
    }
    // Lines that match nothing are passed over without telling the user.
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());
}

TEST_F(script_test, delay_waits_the_whole_milliseconds_of_its_lower_case_item)
{
    // The blank before the comma belongs to the first item and is trimmed away, so the word is
    // still found.
    run({QStringLiteral("delay ,500")});
    EXPECT_EQ(elapsed(), 500);
    // Neither abc nor 1.5 is a whole number, so both wait not at all and the total stays at 500.
    run({QStringLiteral("delay, abc"), QStringLiteral("DELAY, 1.5")});
    EXPECT_EQ(elapsed(), 500);
    // The marker is set at 500 and the plain delay leads to 700. The second delay counts from the
    // marker, so it waits the missing 100 of its 300 and ends at 800.
    run({QStringLiteral("set time marker"), QStringLiteral("delay, 200"),
         QStringLiteral("delay since last time marker, 300"), QStringLiteral("show time since last time marker")});
    EXPECT_EQ(elapsed(), 800);
    EXPECT_EQ(message_board->lines().last(), QStringLiteral("Time since last time marker [ms]: 300"));
}

TEST_F(script_test, waiting_for_the_fit_takes_half_second_steps_up_to_its_lower_case_seconds)
{
    window->global_fitting = true;
    // Seconds that are no number wait not at all.
    run({QStringLiteral("Continue If Fit Stopped, 1.2"), QStringLiteral("continue if fit stopped, one")});
    EXPECT_EQ(elapsed(), 1500);
    window->global_fitting = false;
    // With no fit running the word returns at once, whatever limit it is given.
    run({QStringLiteral("continue if fit stopped, 60")});
    EXPECT_EQ(elapsed(), 1500);
}

TEST_F(script_test, loop_runs_the_objects_at_a_fixed_pace)
{
    // Each pass runs A, waits until 1000 ms after the pass began and then runs B. B of one pass
    // and A of the next therefore share a time: three passes give A at 0, 1000 and 2000 and B at
    // 1000, 2000 and 3000.
    run({QStringLiteral("loop, A, 3, 1000,B")});
    EXPECT_EQ(scripted->commands, (QStringList{"0 A:execute", "1000 B:execute", "1000 A:execute", "2000 B:execute",
                                               "2000 A:execute", "3000 B:execute"}));

    // The second object is the untrimmed rest.
    scripted->commands.clear();
    // Time keeps running between scripts of one test, so the zero point is moved for the next list
    // of times.
    scripted->started = my_gettickcount();
    run({QStringLiteral("loop, A, 1, 100, B")});
    // The two blanks are one from the note's own format and one kept from the script line, as the
    // object's name here is " B".
    EXPECT_EQ(scripted->commands, (QStringList{"0 A:execute", "100  B:execute"}));

    scripted->commands.clear();
    scripted->started = my_gettickcount();
    // Empty names send no command, but the two passes of 500 ms are still waited out.
    run({QStringLiteral("loop, , 2, 500")});
    EXPECT_TRUE(scripted->commands.isEmpty());
    EXPECT_EQ(elapsed(), 1000);

    // A count or interval that is no whole number: no passes, no wait.
    scripted->started = my_gettickcount();
    run({QStringLiteral("loop, A, 2.5, 500, B"), QStringLiteral("loop, A, 2, x, B")});
    EXPECT_TRUE(scripted->commands.isEmpty());
    EXPECT_EQ(elapsed(), 0);
}

TEST_F(script_test, temporary_string_supplies_the_sample_position)
{
    // The empty argument after the comma is what makes the second line take the 7 from the
    // temporary string.
    run({QStringLiteral("set temporary string, 7"), QStringLiteral("set sample position x,"),
         QStringLiteral("show message dialog, done")});
    EXPECT_EQ(window->sample_x, 7.0f);
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{QStringLiteral("done")});

    // Positions accept expressions, so 2*3+0.5 gives 6.5; the lone bracket cannot be evaluated and
    // leaves z at 0.
    run({QStringLiteral("set sample position y, 2*3+0.5"), QStringLiteral("set sample position z, (")});
    EXPECT_EQ(window->sample_y, 6.5f);
    EXPECT_EQ(window->sample_z, 0.0f);
}

TEST_F(script_test, message_and_temporary_string_join_up_to_the_last_filled_part)
{
    struct join_case {
        const char* line;
        const char* joined;
    };
    // An empty part between filled ones keeps its line break, so a, nothing and c give two breaks
    // in a row, while empty parts at the end add none. The last part is the rest of the line and
    // keeps its leading blank.
    const join_case messages[] = {
        {"show message dialog, a, , c", "a\n\r\n\rc"},
        {"show message dialog, a", "a"},
        {"show message dialog, a, b, c, d,e", "a\n\rb\n\rc\n\r d,e"},
    };
    for (const join_case& each : messages) {
        scripted_dialogs().clear();
        run({QString::fromLatin1(each.line)});
        EXPECT_EQ(scripted_dialogs().messages(), QStringList{QString::fromLatin1(each.joined)}) << each.line;
    }
    scripted_dialogs().clear();
    // The first part decides whether there is a message at all: with it empty, the filled second
    // part is not shown.
    run({QStringLiteral("show message dialog, , b")});
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());

    run({QStringLiteral("set temporary string, x, y")});
    EXPECT_EQ(view_dialog_temporary_string, QStringLiteral("x,y"));
    // Here the parts are joined with commas. The middle one is a single blank that is trimmed to
    // nothing, which leaves two commas side by side.
    run({QStringLiteral("set temporary string, Glass, ,A")});
    EXPECT_EQ(view_dialog_temporary_string, QStringLiteral("Glass,,A"));
    // As with the position, an empty argument takes the temporary string.
    run({QStringLiteral("set sample description,")});
    EXPECT_EQ(window->sample_description_text, QStringLiteral("Glass,,A"));
}

TEST_F(script_test, the_eight_stopping_words_stop_only_on_their_condition)
{
    scripted->due_devices << QStringLiteral("Spectrometer");
    // Puts the word under test between two lines that set the temporary string. It ends as "after"
    // only if the middle line let the script go on; clearing it first keeps an earlier result from
    // counting.
    const auto runs_last_line = [this](const QString& middle) {
        view_dialog_temporary_string.clear();
        run({QStringLiteral("set temporary string, before"), middle, QStringLiteral("set temporary string, after")});
        return view_dialog_temporary_string == QStringLiteral("after");
    };
    // The device is due, so the script stops after showing the given text; the same word for a
    // device that is not due lets the last line run.
    EXPECT_FALSE(runs_last_line(QStringLiteral("exit if calibration needed, spectrometer, Calibrate first")));
    EXPECT_EQ(scripted_dialogs().messages().last(), QStringLiteral("Calibrate first"));
    EXPECT_TRUE(runs_last_line(QStringLiteral("exit if calibration needed, other, Calibrate first")));
    EXPECT_TRUE(runs_last_line(QStringLiteral("check if calibration needed, other, hint, text")));

    // The instruction dialog: OK goes on, Cancel stops.
    QStringList shown;
    int answer = QDialog::Accepted;
    // Answers in place of a user and notes what the dialog would show as title, hint and text. The
    // cast to a reference throws if some other dialog turns up.
    install_modal_runner([&](QDialog& dialog) {
        auto& instruction = dynamic_cast<Tinstruction_dialog&>(dialog);
        shown << instruction.windowTitle() + u'|' + instruction.description_label->text() + u'|' +
                     instruction.instruction->toPlainText();
        return answer;
    });
    // The comma inside the text splits it into argument and rest, and the dialog must show it
    // joined again as "in,place".
    EXPECT_TRUE(runs_last_line(QStringLiteral("check if calibration needed, Spectrometer, Put the mirror, in,place")));
    answer = QDialog::Rejected;
    EXPECT_FALSE(runs_last_line(QStringLiteral("accept instruction, Step 2, Hint, Turn the sample,now")));
    EXPECT_EQ(shown, (QStringList{"Spectrometer|Put the mirror|in,place", "Step 2|Hint|Turn the sample,now"}));

    // A program writing generation 5.16 says so and goes on.
    {
        const program_generation_scope older(5.16f);
        EXPECT_TRUE(runs_last_line(QStringLiteral("accept instruction, Step 2, Hint, Turn")));
    }
    // Still two, so under the older generation the dialog was not opened and the script went on
    // with a message instead.
    EXPECT_EQ(shown.size(), 2);
    EXPECT_EQ(scripted_dialogs().messages().last(),
              QStringLiteral("The script command \"accept instruction\" does not work in your program version. "
                             "\n\rThe logical flow of the script you are running might not be ok now ..."));

    // 2+2 gives 4, which lies outside 5 to 6. The plain word carries on regardless, the exit
    // variant stops.
    EXPECT_TRUE(runs_last_line(QStringLiteral("verify function value, 2+2, 5, 6, Sum")));
    EXPECT_FALSE(runs_last_line(QStringLiteral("verify function value exit script when false, 2+2, 5, 6, Sum")));
    // A value equal to the lower limit passes: 4 lies within 4 to 6.
    EXPECT_TRUE(runs_last_line(QStringLiteral("verify function value exit script when false, 2+2, 4, 6, Sum")));

    // One cancel is queued for each dialog. It stops the script for the exit variant, while the
    // plain word below goes on.
    scripted_dialogs().queue_cancel();
    EXPECT_FALSE(runs_last_line(QStringLiteral("edit temporary string exit script after cancel, Name, Enter,")));
    scripted_dialogs().queue_cancel();
    EXPECT_TRUE(runs_last_line(QStringLiteral("edit temporary string, Name, Enter,")));
}

TEST_F(script_test, words_update_or_redraw_where_their_rows_say)
{
    scripted->due_devices << QStringLiteral("Spectrometer");
    int modal = 0;
    // Counts dialogs that go through the modal runner instead of the scripted log and answers each
    // with a cancel.
    install_modal_runner([&modal](QDialog&) {
        ++modal;
        return int(QDialog::Rejected);
    });
    struct redraw_case {
        const char* line;
        int updates;
        int plots;
        int dialogs;
    };
    // A word that finds nothing to do does not refresh: the calibration check for a device that is
    // not due expects zeros, while the due one shows its text and refreshes. Resetting or
    // increasing the sample index redraws the plot without recomputing.
    const redraw_case cases[] = {
        {"show message dialog, a", 1, 1, 1},
        {"accept instruction, Step, Hint, Text", 1, 1, 1},
        {"check if calibration needed, other, hint, text", 0, 0, 0},
        {"exit if calibration needed, spectrometer, Calibrate", 1, 1, 1},
        {"verify function value, 1, 0, 2, t", 0, 0, 0},
        {"set temporary string, a", 0, 0, 0},
        {"edit temporary string, a, b, c", 1, 1, 1},
        {"edit temporary string exit script after cancel, a, b, c", 1, 1, 1},
        {"compose temporary string, a, 1, b", 0, 0, 0},
        {"edit sample description", 1, 1, 1},
        {"edit sample description exit script after cancel", 1, 1, 1},
        {"edit sample description using small dialog, a, b, c", 1, 1, 1},
        {"edit username", 1, 1, 1},
        {"set sample description, Pane", 1, 1, 0},
        {"set sample position x, 1", 1, 1, 0},
        {"set sample position y, 2", 1, 1, 0},
        {"set sample position z, 3", 1, 1, 0},
        {"set sample orientation to reversed", 0, 0, 0},
        {"reset sample index", 0, 1, 0},
        {"increase sample index", 0, 1, 0},
        {"get sample index from workbook", 0, 0, 0},
        {"ignore invalid data warning", 0, 0, 0},
        {"set main window dimensions, 10, 20, 300, 200", 0, 0, 0},
        // The coating-design window's settings: nothing here.
        {"edit climate", 0, 0, 0},
        {"edit window tilt angle", 0, 0, 0},
    };
    for (const redraw_case& each : cases) {
        scripted->updates = 0;
        scripted->plots = 0;
        modal = 0;
        scripted_dialogs().clear();
        // The result is not checked, as some rows are meant to stop a script, such as the
        // calibration exit for a due device.
        window->process_script_line(QString::fromLatin1(each.line));
        EXPECT_EQ(scripted->updates, each.updates) << each.line;
        EXPECT_EQ(scripted->plots, each.plots) << each.line;
        // A dialog reaches either the scripted log or the modal runner, so both are added up.
        EXPECT_EQ(int(scripted_dialogs().log.size()) + modal, each.dialogs) << each.line;
    }
}

TEST_F(script_test, an_exception_ends_the_script_with_one_board_line)
{
    // The busy flag starts out set, so finding it cleared below proves that the flag is reset even
    // when a line throws.
    doing_something = true;
    scripted->throw_on_update = true;
    // The exception must not leave execute_script: it becomes a board line naming the script line,
    // and the second line is not run.
    run({QStringLiteral("update data"), QStringLiteral("set temporary string, after")});
    EXPECT_TRUE(view_dialog_temporary_string.isEmpty());
    EXPECT_FALSE(doing_something);
    EXPECT_EQ(message_board->lines().filter(QStringLiteral("Error: script stopped at line \"update data\": update failed")).size(), 1);

    scripted->throw_on_update = false;
    doing_something = true;
    // With the flag set the script is refused as a whole, which the false result and the untouched
    // string show.
    EXPECT_FALSE(window->execute_script_unless_busy({QStringLiteral("set temporary string, busy")}));
    EXPECT_TRUE(view_dialog_temporary_string.isEmpty());
    // Clears the flag, after which the same call is accepted and leaves the flag clear again when
    // it has finished.
    window->recover_script_execution();
    EXPECT_TRUE(window->execute_script_unless_busy({QStringLiteral("set temporary string, free")}));
    EXPECT_EQ(view_dialog_temporary_string, QStringLiteral("free"));
    EXPECT_FALSE(doing_something);
}


TEST_F(script_test, a_script_element_run_by_its_command_reports_a_failing_line_and_stops_there)
{
    script_view element;
    element.object_name = QStringLiteral("Warm up");
    // The element borrows the window. It is a local of the test and so is destroyed before
    // TearDown takes the window away.
    element.the_boss = window.get();
    element.the_script = QStringList{QStringLiteral("update data"), QStringLiteral("set temporary string, after")};
    scripted->throw_on_update = true;
    // The error is caught inside the element and reported under its object name, so whoever sent
    // the command does not have to handle an exception.
    EXPECT_NO_THROW(element.execute_command(QStringLiteral("execute")));
    EXPECT_TRUE(view_dialog_temporary_string.isEmpty());
    EXPECT_EQ(message_board->lines().filter(QStringLiteral("Script Warm up: update failed")).size(), 1);
}
TEST_F(script_test, sample_and_operator_words_set_the_window)
{
    // Needed for the index words, which leave the description alone while merging is off.
    window->merge_sample_name_and_index = true;
    window->sample_description_text = QStringLiteral("Glass000041");
    // Queued ahead of the run because the username word opens its input dialog in the middle of
    // the script.
    scripted_dialogs().queue_text(QStringLiteral("Miller"));
    run({QStringLiteral("increase sample index"), QStringLiteral("set sample orientation to reversed"),
         QStringLiteral("ignore invalid data warning"), QStringLiteral("edit username"),
         QStringLiteral("set main window dimensions, 10, 20, 640, 480")});
    EXPECT_EQ(window->sample_description_text, QStringLiteral("Glass000042"));
    EXPECT_TRUE(window->sample_reversed_orientation);
    EXPECT_TRUE(window->ignore_invalid_data_warning);
    EXPECT_EQ(window->username_text, QStringLiteral("Miller"));
    EXPECT_EQ(scripted_dialogs().log.back().caption, QStringLiteral("Username"));
    // The last two of the four numbers are width and height.
    EXPECT_EQ(window->size(), QSize(640, 480));
    run({QStringLiteral("reset sample index"), QStringLiteral("set sample orientation to normal"),
         QStringLiteral("do not ignore invalid data warning")});
    // The reset keeps the name and sets the six digits back to zero.
    EXPECT_EQ(window->sample_description_text, QStringLiteral("Glass000000"));
    EXPECT_FALSE(window->sample_reversed_orientation);
    EXPECT_FALSE(window->ignore_invalid_data_warning);
}

TEST_F(script_test, temporary_files_are_named_copied_and_deleted)
{
    run({QStringLiteral("generate temporary filename")});
    // Copied, as the name lives in a global that a later word may replace.
    const QString scratch = view_dialog_temporary_filename;
    EXPECT_FALSE(scratch.isEmpty());
    // The test writes the file itself, so the delete word is sure to have something to remove.
    write_file_bytes(scratch, "x");
    run({QStringLiteral("delete temporary file")});
    EXPECT_FALSE(QFileInfo::exists(scratch));

    QDir(folder.path()).mkpath(QStringLiteral("from"));
    QDir(folder.path()).mkpath(QStringLiteral("to"));
    write_file_bytes(path(QStringLiteral("from/a.txt")), "a");
    write_file_bytes(path(QStringLiteral("from/b.txt")), "b");
    // The old content in the target tells an overwritten file from an untouched one.
    write_file_bytes(path(QStringLiteral("to/b.txt")), "old");
    const QString from = path(QStringLiteral("from"));
    const QString to = path(QStringLiteral("to"));
    // Nothing for an empty folder or an n outside the matching files.
    run({QStringLiteral("copy file, , ") + to + QStringLiteral(", *.txt, 1"),
         QStringLiteral("copy file, ") + from + QStringLiteral(", ") + to + QStringLiteral(", *.txt, 3"),
         QStringLiteral("copy file, ") + from + QStringLiteral(", ") + to + QStringLiteral(", *.txt, 1e400")});
    // If one of the three lines had copied something, a.txt would exist or b.txt would have lost
    // its old content. The folder has two matching files, so n = 3 is out of range, and 1e400 is
    // too large for a double.
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("to/a.txt"))));
    EXPECT_EQ(file_bytes(path(QStringLiteral("to/b.txt"))), QByteArray("old"));
    // An n of 0.6 is rounded to 1 and picks the first match, b.txt, which replaces the file
    // already in the target.
    run({QStringLiteral("copy file, ") + from + QStringLiteral(", ") + to + QStringLiteral(", b.*, 0.6")});
    EXPECT_EQ(file_bytes(path(QStringLiteral("to/b.txt"))), QByteArray("b"));
}

TEST_F(script_test, exit_program_blocks_drawing_only_when_the_window_closes)
{
    // The window has to be visible first, or the check after the refused exit would say nothing.
    window->show();
    // The word asks before closing. On no the window stays and drawing must remain possible; the
    // yes further down closes it and blocks drawing.
    scripted_dialogs().queue_button(dialog_answer::no);
    run({QStringLiteral("exit program")});
    EXPECT_FALSE(display_blocked);
    EXPECT_TRUE(window->isVisible());
    scripted_dialogs().queue_button(dialog_answer::yes);
    run({QStringLiteral("exit program")});
    EXPECT_TRUE(display_blocked);
    EXPECT_FALSE(window->isVisible());
}

TEST_F(script_test, fit_parameter_generation_is_an_object_command)
{
    // Calls the methods directly, without a script line. Each builds a command text and sends it
    // through object_command, where the recording window notes it; the leading 0 is the time, as
    // nothing waited.
    window->generate_fit_parameters_by_level(QStringLiteral("Coating"), 2, QStringLiteral("thickness"));
    // The subobject comes before the level, so 3 and 1 appear as subobject 3 and level 1.
    window->generate_fit_parameters_of_subobject_by_level(QStringLiteral("Coating"), 3, 1, QStringLiteral("all"));
    EXPECT_EQ(scripted->commands,
              (QStringList{"0 Coating:Generate fit parameters for level 2 with option thickness",
                           "0 Coating:Generate fit parameters of subobject 3 for level 1 with option all"}));
}

}  // namespace
