/*
 * Checks how the window reads its settings and dimensions at creation, what it writes back when it
 * closes, and how menu entries change settings in between. Settings files hold a key line followed
 * by a value line, and the tests write them before creating the window. The window writes its file
 * at the close, so the contents are compared after end_window. Dialog answers are queued before
 * the click that asks for them.
 */
#include "frontend/tests/frontend_fixture.h"

#include "coating_line/coating_line_globals.h"
#include "frontend/external_image.h"

#include <QFile>
#include <QLabel>
#include <QMenuBar>

namespace {

// A file that cannot be opened gives an empty array, the same as an empty file.
QByteArray settings_file_bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST_F(operator_window_test, without_settings_file_it_starts_offline_in_silver_and_closing_writes_the_whole_file)
{
    Tfrontend_tovra& w = create_window();
    EXPECT_FALSE(w.is_online());
    EXPECT_EQ(w.online_panel2->text(), QStringLiteral("Offline"));
    EXPECT_EQ(w.online_panel2->palette().color(QPalette::Window), QColor(192, 192, 192));
    EXPECT_FALSE(QFile::exists(ini_file()));
    end_window();

    // Keys and values alternate, and the order counts, since the whole list is compared.
    const QStringList expected = {
        "Last product ID", "0", "Shift x", "0", "Shift y", "0", "Zoom factor", "1", "Color scheme", "1",
        "Online color R", "255", "Online color G", "0", "Online color B", "0",
        "Offline color R", "192", "Offline color G", "192", "Offline color B", "192",
        "Start online", "0", "Operator page only", "0", "Automatic database backup", "0",
        "Maximum number of database records", "10000", "Database backup format", "1",
        "Index start display", "0", "Number of monitors", "1", "Show profiles reverse", "0",
        "Show history reverse", "0", "Automatic tick selection", "0", "Archive using date of measurement", "0",
        "TOVRA OLE server", "zuna.colors", "Use always global averaging", "0", "Ignore remote path", "0",
        "SQL time format string", "mm\"/\"dd\"/\"yyyy hh:mm:ss AM/PM", "Maximum number of imported records", "20",
        "External archive directory", "", "Save database history to archive", "0",
        "Save scan files to archive", "1", "Save result files to archive", "1",
        "TOVRA viewer timer events skipped between exports", "4", "TOVRA viewer number of exported records", "100",
        "TOVRA viewer path", ""};
    EXPECT_EQ(temporary_base_folder::read_lines(ini_file()), expected);
    EXPECT_TRUE(QFile::exists(folders.base() + "tovra_pswd.bin"));

    // Read back and closed again, the file comes out byte for byte the same.
    const QByteArray first = settings_file_bytes(ini_file());
    create_window();
    end_window();
    EXPECT_EQ(settings_file_bytes(ini_file()), first);
}

TEST_F(operator_window_test, settings_are_read_by_the_first_match_with_defaults_for_bad_values)
{
    // Key names match without regard to case and the first match wins, so SHIFT X with 70 is used
    // and the later Shift x with 90 is not.
    folders.write_settings("tovra.ini", {{"Zoom factor", "abc"},
                                         {"SHIFT X", "70"},
                                         {"Shift x", "90"},
                                         {"Online color R", "300"},
                                         {"Online color G", "-5"},
                                         {"Number of monitors", "3"},
                                         {"External image 1 width", "800"},
                                         {"Watch modules", "1"},
                                         {"TOVRA viewer path", "/tmp/viewer"},
                                         {"Start online", "1"}});
    Tfrontend_tovra& w = create_window();
    EXPECT_FLOAT_EQ(line_scale.zoom_factor, 1.0f);
    // A value that cannot be read as a number is reported as not found, and the default of 1 is
    // used.
    EXPECT_TRUE(messages().contains("Error: Zoom factor not found in ini-file!"));
    EXPECT_EQ(line_scale.shift_x, 70);
    // 300 is limited to 255 and -5 to 0; blue is not in the file and takes its default 0.
    EXPECT_EQ(w.online_color, rgb_color(255, 0, 0));
    // Three monitors give two external images, as the main window takes one. The width key counts
    // from 0, so External image 1 is the second entry; the first keeps 600 by 400.
    ASSERT_EQ(w.external_images.size(), 2u);
    EXPECT_EQ(w.external_images[0]->size(), QSize(600, 400));
    EXPECT_EQ(w.external_images[1]->size(), QSize(800, 400));
    EXPECT_EQ(w.watch_modules_flag, 1);
    EXPECT_TRUE(w.is_online());
    EXPECT_EQ(w.online_panel2->text(), QStringLiteral("Online"));
    end_window();

    const QStringList lines = temporary_base_folder::read_lines(ini_file());
    // mid takes the key line and the value line after it. indexOf is case-sensitive, so the two
    // spellings of the shift key are checked separately.
    EXPECT_EQ(lines.mid(lines.indexOf("Watch modules"), 2), QStringList({"Watch modules", "1"}))
        << "a key the window does not write stays in the file";
    EXPECT_EQ(lines.mid(lines.indexOf("SHIFT X"), 2), QStringList({"SHIFT X", "70"}));
    EXPECT_EQ(lines.mid(lines.indexOf("Shift x"), 2), QStringList({"Shift x", "70"}))
        << "every key line of a key written is updated where the file has it";
    EXPECT_EQ(lines.mid(lines.indexOf("External image 1 width"), 2), QStringList({"External image 1 width", "800"}));
    EXPECT_EQ(lines.mid(lines.indexOf("TOVRA viewer path"), 2), QStringList({"TOVRA viewer path", "/tmp/viewer"}));
}

TEST_F(operator_window_test, an_empty_settings_file_reads_as_missing_keys)
{
    folders.write("tovra.ini", {});
    Tfrontend_tovra& w = create_window();
    // Differs from the start without a file, where offline is 192 grey: here the file exists and
    // the missing key has a default of 120.
    EXPECT_EQ(w.offline_color, rgb_color(120, 120, 120));
    EXPECT_FALSE(w.is_online());
    for (const QString& message : messages())
        EXPECT_FALSE(message.startsWith("Error:")) << message.toStdString();
}

TEST_F(operator_window_test, window_dimensions_apply_within_their_lower_bounds)
{
    // Here the last match wins, the reverse of tovra.ini: LEFT 40 replaces left 30. The width of
    // 10 is below its bound and gives 1303, while the height of 300 is accepted.
    folders.write_settings("wanted_window_dimensions.ini",
                           {{"left", "30"}, {"top", "-4"}, {"width", "10"}, {"height", "300"}, {"LEFT", "40"}});
    Tfrontend_tovra& w = create_window();
    EXPECT_EQ(w.geometry().left(), 40);
    EXPECT_EQ(w.geometry().height(), 300);
    EXPECT_EQ(w.geometry().width(), 1303);
}

TEST_F(operator_window_test, menu_settings_repeat_until_the_answer_fits)
{
    Tfrontend_tovra& w = create_window();
    // 3 and x are refused and the question is asked again until 2 fits, so one click uses up three
    // answers.
    scripted_dialogs().queue_text("3");
    scripted_dialogs().queue_text("x");
    scripted_dialogs().queue_text("2");
    w.color_scheme_click();
    EXPECT_EQ(color_scheme, 2);

    scripted_dialogs().queue_text("-1");
    scripted_dialogs().queue_text("0");
    // Set away from 0 first, so that the accepted answer 0 makes a visible difference; -1 is
    // refused before it.
    w.index_start_display = 4;
    w.index_start_display_click();
    EXPECT_EQ(w.index_start_display, 0);

    // A cancel ends the question instead of repeating it.
    scripted_dialogs().queue_cancel();
    w.cursor_mode_click();
    EXPECT_EQ(cursor_mode, 2);

    w.automatic_tick_selection_click();
    EXPECT_EQ(w.automatic_tick_selection, 1);
    EXPECT_TRUE(w.menu_entry("Settings/Automatic tick selection")->isChecked());
}

TEST_F(operator_window_test, the_database_path_entry_has_no_action)
{
    Tfrontend_tovra& w = create_window();
    const QString ini_before = temporary_base_folder::read_lines(ini_file()).join('\n');
    const QString path_before = tovra_path;
    const QStringList board_before = board_lines();
    const QStringList messages_before = messages();
    QAction* entry = w.menu_entry("Settings/Set TOVRA database path");
    ASSERT_NE(entry, nullptr);
    entry->trigger();
    EXPECT_EQ(messages(), messages_before);
    EXPECT_EQ(tovra_path, path_before);
    EXPECT_EQ(temporary_base_folder::read_lines(ini_file()).join('\n'), ini_before);
    EXPECT_EQ(board_lines(), board_before);
    QStringList top_level;
    for (QAction* action : w.menuBar()->actions())
        if (action->isVisible())
            top_level << action->text();
    // Settings is absent because the menu is hidden before a login, yet menu_entry still finds the
    // entries below inside it.
    EXPECT_EQ(top_level, QStringList({"File", "Update", "Help", "Actions", "Copy graph", "Print"}));
    for (const char* path : {"File/Setup printer", "Actions/Database backup", "Copy graph", "Print",
                             "Settings/Separate operator display/Number of monitors to be used",
                             "Settings/Ignore remote path settings", "Help/About ..."})
        EXPECT_NE(w.menu_entry(path), nullptr) << path;
}

}  // namespace
