/*
 * Sends keys and menu clicks to the main window and checks what they change: panels, window flags,
 * stored switches, templates, fonts and rating levels. Keys take two routes: straight into the
 * window's key table, or as full keyboard events with a physical key code, which matters for
 * digits typed with Shift. Questions are answered from a queue filled beforehand, and an
 * unanswered one counts as cancelled. Several settings are globals shared by all tests, so many
 * tests save a value first and put it back.
 */
#include "engine/font_choice.h"
#include "engine/tests/engine_window_fixture.h"
#include "engine/tests/main_view_probe.h"
#include "foundation/default_values.h"
#include "foundation/folders.h"
#include "foundation/foundation_startup.h"
#include "foundation/plot/page_transform.h"
#include "foundation/sprachen.h"
#include "layers/layer_stack_list.h"
#include "test_support/transfer_servers.h"
#include "views/batch_control_window.h"
#include "views/view_list.h"
#include "views/views_list.h"

#include <QAction>
#include <QBuffer>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>

namespace {

// A view element that keeps the commands it is sent.
class command_probe final : public generic_view {
public:
    QStringList commands;
    bool execute_command(const QString& the_command) override
    {
        commands << the_command;
        return true;
    }
};

// Works on the counting window, so F can be checked by its counters without running a fit. The
// helpers below send keys, read the dialog log and find menu items.
class main_window_keys_test : public counting_window_test {
protected:
    void TearDown() override
    {
        // The active element may be a local object of the test, which is gone by now. The window
        // must not enter its teardown still pointing to it.
        window->set_active_view_object(nullptr);
        counting_window_test::TearDown();
    }

    // Enters the key table directly, with no physical key and no text; enough for keys whose code
    // is the same on each keyboard layout.
    void key(int code, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { window->process_key_input(code, modifiers); }

    // A key pressed on the keyboard: the event with its physical key (X keyboard code) and text,
    // sent where the window's keys go.
    void press(int code, Qt::KeyboardModifiers modifiers, quint32 scan_code, const QString& text)
    {
        // The two zeros are the native virtual key and native modifiers; only the scan code is
        // given, since it identifies the digit keys.
        QKeyEvent event(QEvent::KeyPress, code, modifiers, scan_code, 0, 0, text);
        // Keys go to the child that has the focus, or to the window itself when no child has it.
        QWidget* receiver = window->focusWidget() ? window->focusWidget() : window.get();
        QCoreApplication::sendEvent(receiver, &event);
    }

    // How often the password was asked since the last call.
    static int password_questions()
    {
        // Counts only boxes with the caption of the user lock; other dialogs in the log do not
        // disturb the number. The log is cleared afterwards, so the next count starts from 0.
        int asked = 0;
        for (const auto& shown : scripted_dialogs().log)
            asked += shown.caption == QStringLiteral("Password Dialog") ? 1 : 0;
        scripted_dialogs().clear();
        return asked;
    }

    // Like the question count, this empties the log: a test reads the messages or counts the
    // questions of a step, not one after the other.
    static QStringList take_messages()
    {
        const QStringList shown = scripted_dialogs().messages();
        scripted_dialogs().clear();
        return shown;
    }

    // The item of the main menu, or of one of its submenus, with that caption.
    QAction* menu_item(const QString& caption) const
    {
        // findChildren searches all levels, so submenus are covered. The caption must match
        // exactly, the first match wins, and nullptr means there is none, which the callers check
        // before using the item.
        for (QMenu* menu : window->MainMenu1->findChildren<QMenu*>())
            for (QAction* action : menu->actions())
                if (action->text() == caption)
                    return action;
        return nullptr;
    }

    // The pages are empty and unnamed. The first one becomes the current page whatever was current
    // before, so paging tests know where they start.
    void add_pages(int count)
    {
        for (int k = 0; k < count; ++k) {
            auto page = std::make_unique<TView_list>();
            page->the_boss = window.get();
            window->views->the_list.push_back(std::move(page));
        }
        window->views->grid_row = 1;
    }
};

TEST_F(main_window_keys_test, locked_keys_ask_for_the_password_each_time_and_the_others_never)
{
    window->keldo_password = QStringLiteral("pw");
    const bool status_shown = window->Statusbar->isChecked();
    // The name only labels a failure, since a bare key code would be hard to read in the output.
    struct locked_case {
        int key;
        const char* name;
    };
    // The password box is cancelled: the step does nothing.
    for (const locked_case& c : {locked_case{Qt::Key_B, "B"}, {Qt::Key_E, "E"}, {Qt::Key_G, "G"}, {Qt::Key_H, "H"},
                                 {Qt::Key_M, "M"}, {Qt::Key_O, "O"}, {Qt::Key_P, "P"}, {Qt::Key_S, "S"},
                                 {Qt::Key_V, "V"}, {Qt::Key_F7, "F7"}}) {
        // Pressed twice, because one question must not unlock the key for the next press.
        for (int time = 0; time < 2; ++time) {
            key(c.key);
            EXPECT_EQ(password_questions(), 1) << c.name;
        }
    }
    // One visible effect for each of S, M and P: status bar, menu and window frame are unchanged
    // after twenty cancelled questions.
    EXPECT_EQ(window->Statusbar->isChecked(), status_shown);
    EXPECT_FALSE(window->MainMenu1->isHidden());
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::FramelessWindowHint));

    for (const locked_case& c : {locked_case{Qt::Key_A, "A"}, {Qt::Key_C, "C"}, {Qt::Key_F, "F"}, {Qt::Key_K, "K"},
                                 {Qt::Key_R, "R"}, {Qt::Key_T, "T"}, {Qt::Key_Return, "Return"},
                                 {Qt::Key_Up, "Up"}, {Qt::Key_5, "5"}, {Qt::Key_F4, "F4"}}) {
        // No answer is queued for these keys either; a question would show up in the count.
        key(c.key);
        EXPECT_EQ(password_questions(), 0) << c.name;
    }
    // F and T are in the list above and were pressed once each, hence one start and a running
    // timer.
    EXPECT_EQ(w().global_starts, 1);
    EXPECT_TRUE(window->automation_timer_is_on());
    // T is a toggle. The second press also stops the timer, so it does not run on during the rest
    // of the test.
    key(Qt::Key_T);
    EXPECT_FALSE(window->automation_timer_is_on());

    // The right password lets the step run.
    scripted_dialogs().queue_text(QStringLiteral("pw"));
    key(Qt::Key_S);
    EXPECT_NE(window->Statusbar->isChecked(), status_shown);
    // Queued again for M: the right answer given for S does not carry over to the next key.
    scripted_dialogs().queue_text(QStringLiteral("pw"));
    key(Qt::Key_M);
    EXPECT_TRUE(window->MainMenu1->isHidden());
}

TEST_F(main_window_keys_test, one_of_alt_or_ctrl_alone_suppresses_a_key)
{
    const bool shown = window->Statusbar->isChecked();
    // Ctrl alone and Alt alone both drop the key. If either got through, the status bar would
    // flip; pressing both in a row could hide that only when both failed.
    key(Qt::Key_S, Qt::ControlModifier);
    key(Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(window->Statusbar->isChecked(), shown);
    // Shift does not suppress a key, so this press flips the status bar.
    key(Qt::Key_S, Qt::ShiftModifier);
    EXPECT_NE(window->Statusbar->isChecked(), shown);
    // shown still holds the old state: if the bar was shown before, the panel must be hidden now,
    // and the other way round.
    EXPECT_EQ(window->status_panel->isHidden(), shown);
    // Ctrl and Alt together let the key through, which matters because Windows reports AltGr as
    // this pair. The bar flips back to where it began.
    key(Qt::Key_S, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(window->Statusbar->isChecked(), shown);

    // The tablet button sends the key without modifier.
    key(Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(w().global_starts, 0);
    // send_key takes no modifier, so unlike the Ctrl press above it starts the fit.
    window->send_key(Qt::Key_F);
    EXPECT_EQ(w().global_starts, 1);
    // With the flag set, the same key takes the other branch and stops the fit; the flag is set by
    // hand because the counting window only counts.
    window->global_fitting = true;
    window->send_key(Qt::Key_F);
    EXPECT_EQ(w().global_stops, 1);
}

TEST_F(main_window_keys_test, grid_and_home_keys_do_nothing_during_a_global_fit)
{
    window->keldo_password = QStringLiteral("pw");
    window->global_fitting = true;
    // The right password is ready each time, so the lock cannot be what holds the keys back. A
    // count of 0 then shows that the running fit is checked before any question is asked.
    scripted_dialogs().queue_text(QStringLiteral("pw"));
    key(Qt::Key_G);
    scripted_dialogs().queue_text(QStringLiteral("pw"));
    key(Qt::Key_H);
    EXPECT_EQ(password_questions(), 0);
}

TEST_F(main_window_keys_test, element_keys_go_to_the_focused_element_else_the_views_page)
{
    add_pages(3);
    // Created after the pages and released by hand further down; the window only points to it.
    command_probe element;
    window->set_active_view_object(&element);
    key(Qt::Key_Left);
    key(Qt::Key_Right);
    key(Qt::Key_Up);
    key(Qt::Key_Down);
    key(Qt::Key_Return);
    // The Enter key of the numeric pad gives the same command as Return, which explains the two
    // "return" entries in the list below.
    key(Qt::Key_Enter, Qt::KeypadModifier);
    key(Qt::Key_F5);
    key(Qt::Key_3);
    // Shift gives the symbol the keyboard layout puts on a digit key; the physical key is still the
    // digit: "!" above 1 on a US keyboard, '"' above 2 on a German one.
    constexpr quint32 key_1 = 10;
    // The digit row is numbered without gaps: digit n has the code 10 + n - 1, so 1 is 10, 2 is 11
    // and 8 is 17. The symbol in the event differs from the digit, and the physical key decides.
    press(Qt::Key_Exclam, Qt::ShiftModifier, key_1, QStringLiteral("!"));
    press(Qt::Key_QuoteDbl, Qt::ShiftModifier, key_1 + 1, QStringLiteral("\""));
    press(Qt::Key_8, Qt::NoModifier, key_1 + 7, QStringLiteral("8"));
    // The same symbol from a key off the digit row, and the digits of the numeric pad, are not in
    // the table.
    constexpr quint32 apostrophe_key = 48;
    // A digit by its code and text, but on another key, so it must not count as a digit of the
    // upper row.
    constexpr quint32 keypad_7 = 79;
    press(Qt::Key_QuoteDbl, Qt::ShiftModifier, apostrophe_key, QStringLiteral("\""));
    press(Qt::Key_7, Qt::KeypadModifier, keypad_7, QStringLiteral("7"));
    // Eight entries from the direct route and three from keyboard events. The apostrophe key and
    // keypad 7 leave nothing, as an extra entry would break the comparison.
    EXPECT_EQ(element.commands, (QStringList{"cursor left", "cursor right", "cursor up", "cursor down", "return",
                                             "return", "f5", "3", "1", "2", "8"}));
    // The arrow keys went to the element alone; had they also paged the views, the row could have
    // changed.
    EXPECT_EQ(window->views->grid_row, 1);

    window->set_active_view_object(nullptr);
    // Without an active element, Left and Right page the views. From the first of three pages,
    // Left goes round to 3 and Right comes back to 1.
    key(Qt::Key_Left);
    EXPECT_EQ(window->views->grid_row, 3);
    key(Qt::Key_Right);
    EXPECT_EQ(window->views->grid_row, 1);
}

TEST_F(main_window_keys_test, anything_dragged_over_the_main_view_is_acceptable)
{
    QMimeData data;
    data.setText(QStringLiteral("anything"));
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Sent directly to the image, since a real drag would need the mouse.
    QCoreApplication::sendEvent(window->Image1, &enter);
    EXPECT_TRUE(enter.isAccepted());
    // Checked separately, because Qt asks again with each movement: accepting the entry alone
    // would not make every point acceptable.
    QDragMoveEvent move(QPoint(8, 8), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window->Image1, &move);
    EXPECT_TRUE(move.isAccepted());
}

TEST_F(main_window_keys_test, presentation_key_removes_border_menu_and_button_panel_and_back)
{
    // No password is set in this test, so the step runs without a question.
    key(Qt::Key_P);
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(window->MainMenu1->isHidden());
    EXPECT_TRUE(window->Panel2->isHidden());
    // The menu is not only hidden now; the stored wish to show it at the start and its check mark
    // are turned off as well.
    EXPECT_FALSE(window->menu_visible);
    EXPECT_FALSE(window->Menuvisibleatstart->isChecked());
    key(Qt::Key_P);
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::FramelessWindowHint));
}

TEST_F(main_window_keys_test, language_takes_1_to_255_and_refuses_anything_else)
{
    const uint8_t before = language;
    // One answer for each way to fail: below the range, negative, not a number, and one above the
    // largest value a uint8_t holds. Converted without a check, 256 would turn into 0 and -3 into
    // 253.
    for (const char* answer : {"0", "-3", "abc", "256"}) {
        scripted_dialogs().queue_text(QString::fromLatin1(answer));
        window->Language1Click();
        EXPECT_EQ(take_messages(), QStringList{QStringLiteral("Language: ") + QString::fromLatin1(answer) +
                                               QStringLiteral(".  This value is not accepted. Please try again!")});
        // Compared after each answer, so a refused value cannot slip in and be covered by the next
        // one.
        EXPECT_EQ(language, before);
    }
    scripted_dialogs().queue_text(QStringLiteral("7"));
    window->Language1Click();
    EXPECT_EQ(language, 7);
    EXPECT_TRUE(take_messages().isEmpty());
    // The language is a global used by the whole program and must not stay at 7 for other tests.
    language = before;
}

TEST_F(main_window_keys_test, main_window_dimensions_apply_whole_numbers_above_zero)
{
    // Known values to start from, so it can be told which of the four answers were applied.
    window->resize(900, 600);
    window->move(10, 20);
    for (const char* answer : {"30", "40", "0", "500"})
        scripted_dialogs().queue_text(QString::fromLatin1(answer));
    // Asks for left, top, width and height in turn. The 0 given for the width is refused without a
    // repeat, so the width stays 900 while the height after it still becomes 500.
    window->Mainwindowdimensions1Click();
    // The third question, which ties the refused 0 to the width.
    EXPECT_EQ(scripted_dialogs().log[2].text, QStringLiteral("Width"));
    EXPECT_EQ(window->pos(), QPoint(30, 40));
    EXPECT_EQ(window->width(), 900);
    EXPECT_EQ(window->height(), 500);
}

TEST_F(main_window_keys_test, batch_window_synchronisation_is_right_or_bottom)
{
    // The argument selects the side: false is right, true is bottom. Choosing one side clears the
    // other, together with its check mark.
    window->synchronize_batch_control(false);
    EXPECT_TRUE(window->synchronize_batch_right);
    window->synchronize_batch_control(true);
    EXPECT_TRUE(window->synchronize_batch_bottom);
    EXPECT_FALSE(window->synchronize_batch_right);
    EXPECT_FALSE(window->Synchronizeright1->isChecked());
    EXPECT_TRUE(window->Synchronizebottom1->isChecked());
    // Choosing the active side again turns it off, and the other side does not come back: both are
    // off now.
    window->synchronize_batch_control(true);
    EXPECT_FALSE(window->synchronize_batch_bottom);
    EXPECT_FALSE(window->synchronize_batch_right);
}

TEST_F(main_window_keys_test, batch_control_on_top_keeps_a_shown_window_shown)
{
    QAction* item = menu_item(QStringLiteral("Batch control always on top"));
    ASSERT_NE(item, nullptr);
    window->the_batch_control->show();
    // The item is a toggle, so the first trigger turns the flag on and the second turns it off
    // again.
    for (const bool on_top : {true, false}) {
        item->trigger();
        EXPECT_EQ(window->batch_control_always_on_top, on_top);
        EXPECT_EQ(item->isChecked(), on_top);
        EXPECT_EQ(window->the_batch_control->windowFlags().testFlag(Qt::WindowStaysOnTopHint), on_top);
        // Qt hides a window when its flags are changed, so the step has to show it again. Without
        // that, batch control would vanish with each click.
        EXPECT_TRUE(window->the_batch_control->isVisible());
    }
    // Hidden again, so the window does not stay on screen after the test.
    window->the_batch_control->hide();
}

TEST_F(main_window_keys_test, window_styles_remove_the_frame_and_panels_or_take_the_laptop_size)
{
    struct style_case {
        const char* caption;
        bool presentation;  // no border, status bar or button panel, menu not shown at start
        bool laptop;        // at (1, 1) in 1024 x 768
    };
    for (const style_case& c : {style_case{"Laptop dimensions", false, true}, style_case{"Presentation style", true, false},
                                style_case{"Laptop presentation style", true, true}}) {
        // Every property checked below is first set to the opposite of the presentation style, and
        // the geometry differs from the laptop size. No case can pass on what the one before it
        // left behind.
        window->setWindowFlag(Qt::FramelessWindowHint, false);
        window->Statusbar->setChecked(true);
        window->menu_visible = true;
        window->Menuvisibleatstart->setChecked(true);
        window->Panel2->show();
        window->move(50, 60);
        window->resize(800, 600);
        QAction* item = menu_item(QString::fromLatin1(c.caption));
        ASSERT_NE(item, nullptr) << c.caption;
        item->trigger();
        EXPECT_EQ(window->windowFlags().testFlag(Qt::FramelessWindowHint), c.presentation) << c.caption;
        EXPECT_EQ(window->status_panel->isHidden(), c.presentation) << c.caption;
        EXPECT_EQ(window->Statusbar->isChecked(), !c.presentation) << c.caption;
        EXPECT_EQ(window->Menuvisibleatstart->isChecked(), !c.presentation) << c.caption;
        EXPECT_EQ(window->Panel2->isHidden(), c.presentation) << c.caption;
        // Position and size are joined in one comparison: both must match for the laptop styles,
        // while the plain presentation style must not end up at that place and size.
        EXPECT_EQ(window->pos() == QPoint(1, 1) && window->size() == QSize(1024, 768), c.laptop) << c.caption;
    }
}

TEST_F(main_window_keys_test, database_template_is_asked_for_and_loaded)
{
    // An empty folder used as the database; inside this test it hides the fixture's folder of the
    // same name.
    QTemporaryDir folder;
    const QString saved_database = database_path;
    database_path = folder.path();
    // The folder has no config_templates yet, so the search ends with a message and no question.
    window->Fromdatabasetemplate1Click();
    EXPECT_EQ(take_messages(), QStringList{QStringLiteral("No templates found in database!")});

    QDir().mkpath(folder.filePath("config_templates"));
    const QString file = folder.filePath("config_templates/template_overview.kq2");
    ASSERT_TRUE(QFile::copy(shipped_demo_path(), file));
    const QStringList history = window->configuration_history_list;
    // Declining leaves the history as it was: the question comes before anything is loaded.
    window->Fromdatabasetemplate1Click();  // answered No
    EXPECT_EQ(window->configuration_history_list, history);
    scripted_dialogs().clear();
    scripted_dialogs().queue_button(dialog_answer::yes);
    window->Fromdatabasetemplate1Click();
    // Put back before the checks, since a failing ASSERT leaves the test at once and would skip a
    // later restore.
    database_path = saved_database;
    EXPECT_EQ(window->OpenDialog1.file_name, file);
    EXPECT_GT(window->stacks->count(), 0);
    // The accepted template adds exactly one snapshot to the history.
    ASSERT_EQ(window->configuration_history_list.size(), history.size() + 1);
}

TEST_F(main_window_keys_test, website_template_is_downloaded_then_asked_for_and_loaded)
{
    transfer_servers& servers = transfer_servers::shared();
    ASSERT_TRUE(servers.running()) << servers.failure().toStdString();
    const QString saved_address = configuration_template_address;
    // The address ends with a slash and the program appends the rest, keldo/template_overview.kq2,
    // as the folder created further down shows.
    configuration_template_address = servers.http_address() + QStringLiteral("config_templates/");
    const QString local = file_in_application_directory(QStringLiteral("___configuration_download.kq2"));
    // A file left by an earlier run would look like a successful download, so it is removed first.
    QFile::remove(local);

    // The server runs but does not have the template yet, so the download itself fails.
    window->Fromwebsitetemplate1Click();
    const QStringList failure = take_messages();
    ASSERT_FALSE(failure.isEmpty());
    EXPECT_EQ(failure.last(), QStringLiteral("Error: Download failed ..."));
    // A failed download leaves no file that a later step could take for a template.
    EXPECT_FALSE(QFileInfo::exists(local));

    QDir().mkpath(servers.http_root() + QStringLiteral("/config_templates/keldo"));
    ASSERT_TRUE(QFile::copy(shipped_demo_path(),
                            servers.http_root() + QStringLiteral("/config_templates/keldo/template_overview.kq2")));
    const QStringList history = window->configuration_history_list;
    scripted_dialogs().clear();
    scripted_dialogs().queue_button(dialog_answer::yes);
    // The same address now has the file, so the step gets as far as the question, and the queued
    // Yes loads it.
    window->Fromwebsitetemplate1Click();
    configuration_template_address = saved_address;
    // The window works with the local copy, so this is the name it remembers and not the web
    // address.
    EXPECT_EQ(window->OpenDialog1.file_name, local);
    EXPECT_GT(window->stacks->count(), 0);
    EXPECT_EQ(window->configuration_history_list.size(), history.size() + 1);
    QFile::remove(local);
}

TEST_F(main_window_keys_test, with_no_template_address_set_the_website_template_is_the_one_shipped_with_the_program)
{
    const QString saved_address = configuration_template_address;
    // With no address to ask, no server is needed: the file comes from the templates folder beside
    // the executable.
    configuration_template_address.clear();
    const QString local = file_in_application_directory(QStringLiteral("___configuration_download.kq2"));
    QFile::remove(local);
    scripted_dialogs().clear();
    scripted_dialogs().queue_button(dialog_answer::yes);
    QAction* item = menu_item(QStringLiteral("From Halvik website template"));
    ASSERT_NE(item, nullptr);
    // Started from the menu here, which also shows that the item with this caption is connected to
    // the step.
    item->trigger();
    configuration_template_address = saved_address;
    QFile shipped(file_in_executable_directory(QStringLiteral("templates/keldo/template_overview.kq2")));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    QFile downloaded(local);
    ASSERT_TRUE(downloaded.open(QIODevice::ReadOnly));
    // Both routes end in the same local file; here it must match the shipped template byte for
    // byte.
    EXPECT_EQ(downloaded.readAll(), shipped.readAll());
    EXPECT_EQ(window->OpenDialog1.file_name, local);
    EXPECT_GT(window->stacks->count(), 0);
    // Other messages are allowed, only errors are not, so the loop looks at the beginning of each
    // one.
    for (const QString& shown : scripted_dialogs().messages())
        EXPECT_FALSE(shown.startsWith(QStringLiteral("Error"))) << shown.toStdString();
    QFile::remove(local);
}

// ---- Option menus ----

TEST_F(main_window_keys_test, check_marks_of_stored_switches_follow_a_loaded_configuration)
{
    // Ties a menu item to its flag. Some flags are globals and others belong to the window, so a
    // function returning a reference reaches both kinds; the item is a pointer to member because
    // the window is replaced during the test.
    struct stored_switch {
        const char* caption;
        QAction* TKELDO_98_main::* item;
        bool& (*flag)(TKELDO_98_main&);
    };
    // The lambdas capture nothing, which lets them convert to plain function pointers.
    const stored_switch switches[] = {
        {"Tablet mode", &TKELDO_98_main::Tabletmode1, [](TKELDO_98_main&) -> bool& { return tablet_mode; }},
        {"Suppress material names in layer stack views", &TKELDO_98_main::Suppressmaterialnames1,
         [](TKELDO_98_main&) -> bool& { return suppress_material_information_flag; }},
        {"Suppress thickness information in layer stack views", &TKELDO_98_main::Suppressthickness1,
         [](TKELDO_98_main&) -> bool& { return suppress_thickness_information_flag; }},
        {"Merge sample name and index", &TKELDO_98_main::Mergesamplenameandindex1,
         [](TKELDO_98_main& w) -> bool& { return w.merge_sample_name_and_index; }},
    };
    QByteArray stored;
    {
        // All on while storing, then all off. The globals outlive the window, so without the
        // second loop a flag could still be on after loading without having been read.
        for (const stored_switch& s : switches)
            s.flag(*window) = true;
        QBuffer buffer(&stored);
        buffer.open(QIODevice::WriteOnly);
        window->store_config(buffer);
        for (const stored_switch& s : switches)
            s.flag(*window) = false;
    }
    // A window whose check marks are off loads the configuration with the switches on.
    window = make_window();
    QBuffer buffer(&stored);
    buffer.open(QIODevice::ReadOnly);
    // Created before the load and kept through it: the data was stored a moment ago, so it is read
    // as the current version.
    const file_generation_scope read_as(current_program_object_version);
    window->load_config(buffer);
    for (const stored_switch& s : switches) {
        // Applies the pointer to member to the new window; the old window's items no longer exist.
        QAction& item = *(window.get()->*s.item);
        EXPECT_EQ(item.text(), QString::fromLatin1(s.caption));
        EXPECT_TRUE(s.flag(*window)) << s.caption;
        EXPECT_TRUE(item.isChecked()) << s.caption;
        // One click switches it off.
        item.trigger();
        EXPECT_FALSE(s.flag(*window)) << s.caption;
        EXPECT_FALSE(item.isChecked()) << s.caption;
    }
}

TEST_F(main_window_keys_test, control_character_choices_leave_the_configurations_own_after_always)
{
    // Starts switched off, so the value found at the end comes from the choices made here.
    use_subscript_superscript_control_chars = false;
    window->control_chars_choice(true);
    EXPECT_TRUE(window->Always1->isChecked());
    // The configuration's own choice stops overriding the file setting but keeps the characters
    // on, and it takes over the only check mark of the three.
    window->control_chars_configurationClick();
    EXPECT_FALSE(ignore_control_char_file_setting);
    EXPECT_TRUE(use_subscript_superscript_control_chars);
    EXPECT_TRUE(window->Doitinthisconfiguration->isChecked());
    EXPECT_FALSE(window->Always1->isChecked());
    EXPECT_FALSE(window->Never1->isChecked());
    EXPECT_EQ(take_messages().last(), QStringLiteral("Control characters for superscripts and subscripts are "
                                                     "switched on for this configuration."));
}

TEST_F(main_window_keys_test, switches_show_their_confirmation_and_check_marks)
{
    const bool database_flag = do_not_change_database_when_loading_configuration;
    // Clicked twice, so the flag returns to its starting value whatever that was, and each of the
    // two messages appears once.
    window->do_not_change_database_when_loading_configuration_checkClick();
    window->do_not_change_database_when_loading_configuration_checkClick();
    EXPECT_EQ(do_not_change_database_when_loading_configuration, database_flag);
    const QStringList texts{QStringLiteral("Database is not changed when a new configuration is loaded"),
                            QStringLiteral("Database is eventually changed when a new configuration is loaded")};
    // The order depends on the start: if the flag was on, the first click turns it off and the
    // "eventually changed" text comes first.
    EXPECT_EQ(take_messages(), (database_flag ? QStringList{texts[1], texts[0]} : texts));

    // The flag means skipping, the menu item means generating, so the check mark is the opposite
    // of the flag.
    skip_automatic_graphics_title_generation = true;
    window->Automatic_graphics_title_generation_checkClick();
    EXPECT_FALSE(skip_automatic_graphics_title_generation);
    EXPECT_TRUE(window->Automatic_graphics_title_generation_check->isChecked());
    EXPECT_EQ(take_messages(), QStringList{QStringLiteral("Automatic graphics title generation switched on!")});

    // One choice sets all three fit flags together and the other clears all three; neither leaves
    // a mixture.
    window->Fitspectradonotcomputeopticalfunctionsandintegralquantities1Click();
    EXPECT_TRUE(window->exclude_int_quants_from_fit && window->exclude_optical_functions_from_fit &&
                window->fit_spectra_ignoring_int_quant_optimization);
    window->Optimizeintegralquantitiesignoremeasuredspectra1Click();
    EXPECT_FALSE(window->exclude_int_quants_from_fit || window->exclude_optical_functions_from_fit ||
                 window->fit_spectra_ignoring_int_quant_optimization);
}

TEST_F(main_window_keys_test, user_name_font_and_fit_timing_boxes)
{
    window->username_text = QStringLiteral("Anna");
    // No answer is queued, which counts as cancelling: the name stays.
    window->edit_username();
    EXPECT_EQ(window->username_text, QStringLiteral("Anna"));
    scripted_dialogs().queue_text(QStringLiteral("Ben"));
    window->edit_username();
    EXPECT_EQ(window->username_text, QStringLiteral("Ben"));

    const QString font_before = font_string;
    QStringList offered;
    QString answer = QStringLiteral("Courier New");
    // Replaces the font dialog. It receives the current font name, notes it, and either writes the
    // answer over it or returns false for a cancelled choice.
    const font_chooser program_chooser = install_font_chooser([&](const QString& caption, QString& name) {
        offered << caption + u':' + name;
        if (answer.isEmpty())
            return false;
        name = answer;
        return true;
    });
    window->Font1Click();
    EXPECT_EQ(font_string, QStringLiteral("Courier New"));
    // The font is kept as a name and in font_info; both must follow the choice.
    EXPECT_EQ(font_info.face_name, QStringLiteral("Courier New"));
    answer.clear();
    window->Font1Click();
    EXPECT_EQ(font_string, QStringLiteral("Courier New"));
    // The second offer is the font chosen by the first, so the dialog opens with the current font
    // and not with the one from the start.
    EXPECT_EQ(offered, (QStringList{QStringLiteral("Font:") + font_before, QStringLiteral("Font:Courier New")}));
    // The chooser refers to local variables of this test, so it has to be replaced before they go
    // out of scope.
    install_font_chooser(program_chooser);
    window->set_default_font(font_before);

    // Asked again until the entry is a whole number (a number for the threshold).
    scripted_dialogs().clear();
    for (const char* answer : {"fast", "2.5", "250"})
        scripted_dialogs().queue_text(QString::fromLatin1(answer));
    // Neither "fast" nor "2.5" is a whole number, so the box returns until 250 is given: three
    // boxes in all.
    window->imerintervalforcheckingfitparametersetchange1Click();
    EXPECT_EQ(window->fp_set_interval_ms, 250);
    // The timer takes the new interval at once and not only at the next start.
    EXPECT_EQ(window->fp_set_timer.interval(), 250);
    EXPECT_EQ(scripted_dialogs().log.size(), 3u);
    for (const char* answer : {"x", "2.5"})
        scripted_dialogs().queue_text(QString::fromLatin1(answer));
    window->imethreshold1Click();
    // The threshold may have a fraction: 2.5, refused for the interval, is accepted here after
    // "x".
    EXPECT_FLOAT_EQ(window->time_threshold, 2.5f);
}

TEST_F(main_window_keys_test, rating_levels_take_descriptions_and_thresholds_above_zero)
{
    scripted_dialogs().queue_text(QStringLiteral("6"));
    window->Changeleveldescription1Click();
    // The level is checked before the description is asked for, so one answer is enough here.
    EXPECT_EQ(take_messages(),
              (QStringList{QStringLiteral("Selected level: 6.  This level does not exist. Please try again!")}));
    scripted_dialogs().queue_text(QStringLiteral("2"));
    scripted_dialogs().queue_text(QStringLiteral("Fine"));
    window->Changeleveldescription1Click();
    // Levels count from 1 and the table from 0, so level 2 is entry 1.
    EXPECT_EQ(window->rating_table[1].text, QStringLiteral("Fine"));
    EXPECT_EQ(scripted_dialogs().log[1].text, QStringLiteral("Change description of rating level 2"));

    scripted_dialogs().clear();
    scripted_dialogs().queue_text(QStringLiteral("3"));
    scripted_dialogs().queue_text(QStringLiteral("-1"));
    window->Changelevelthreshold1Click();
    EXPECT_EQ(take_messages(), QStringList{QStringLiteral("Selected level threshold: -1.  This value is not allowed. "
                                                          "Please try again!")});
    // A refused threshold leaves the old value of level 3, 0.001.
    EXPECT_FLOAT_EQ(window->rating_table[2].threshold, 1e-3f);
    scripted_dialogs().queue_text(QStringLiteral("3"));
    scripted_dialogs().queue_text(QStringLiteral("0.002"));
    window->Changelevelthreshold1Click();
    // 0.002 is above zero and replaces it.
    EXPECT_FLOAT_EQ(window->rating_table[2].threshold, 0.002f);

    scripted_dialogs().clear();
    window->Showsettings1Click();
    const QStringList lines = take_messages().first().split(QStringLiteral("\n\r"));
    ASSERT_EQ(lines.size(), 10);
    EXPECT_EQ(lines[2], QStringLiteral("Level  Threshold    Description"));
    EXPECT_EQ(lines[4], QStringLiteral("2        0.0001000  Fine"));
    EXPECT_EQ(lines[9], QStringLiteral("Rating information is displayed"));
}

}  // namespace
