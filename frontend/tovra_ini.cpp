// The window's settings file "tovra.ini" and its position file "wanted_window_dimensions.ini".

#include "coating_line/coating_line_globals.h"
#include "coating_line/product_folders.h"
#include "coating_line/results_tab.h"
#include "foundation/key_line_settings.h"
#include "foundation/message_board.h"
#include "foundation/string_list_file.h"
#include "frontend/external_image.h"
#include "frontend/tovra_main.h"

#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QTabWidget>

#include <algorithm>
#include <charconv>

namespace {

QString tovra_ini_file()
{
    return tovra_file(QStringLiteral("tovra.ini"));
}

// Reads one colour from three keys, the name followed by " R", " G" and " B". Each component is
// looked up separately, with the matching component of the current colour as its default, so a
// file that holds just "Online color G" changes the green part and keeps the other two.
color_ref read_color(const QStringList& list, const QString& name, color_ref current)
{
    // A color_ref keeps red in the lowest byte, green in the next and blue in the third. Red 255,
    // green 128, blue 0 is therefore 0x0080FF, which splits here into 255, 128 and 0.
    const int32_t defaults[] = {int32_t(current & 0xFF), int32_t(current >> 8 & 0xFF), int32_t(current >> 16 & 0xFF)};
    const char* components[] = {" R", " G", " B"};
    int32_t value[3];
    for (int i = 0; i < 3; ++i) {
        get_integer(list, name + QString::fromLatin1(components[i]), value[i], defaults[i]);
        // The file can be edited by hand, so the value is limited before the cast to a byte.
        // Without this 300 would wrap to 44 and -1 to 255; now they give 255 and 0.
        value[i] = std::clamp(value[i], 0, 255);
    }
    return rgb_color(uint8_t(value[0]), uint8_t(value[1]), uint8_t(value[2]));
}

// Counterpart of read_color: the same key endings and the same byte order, so both must be changed
// together.
void write_color(QStringList& list, const QString& name, color_ref color)
{
    write_integer_to_strings(name + QStringLiteral(" R"), list, int32_t(color & 0xFF));
    write_integer_to_strings(name + QStringLiteral(" G"), list, int32_t(color >> 8 & 0xFF));
    write_integer_to_strings(name + QStringLiteral(" B"), list, int32_t(color >> 16 & 0xFF));
}

// Flags are stored as "1" or "0" because read_ini_file reads them as integers and takes exactly 1
// as true.
void write_flag(QStringList& list, const QString& key, bool flag)
{
    write_string_to_strings(key, list, flag ? QStringLiteral("1") : QStringLiteral("0"));
}

// The shortest text that reads back as the same single, with "." as decimal point.
QString shortest_single_text(float value)
{
    // The shortest form of a single has well under 32 characters even with sign and exponent, so
    // the conversion cannot run out of room. to_chars writes no terminating zero, hence the length
    // is taken from the returned end pointer. For example 0.1f gives "0.1".
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

// Gives keys such as "External image 0 left"; the index counts from zero.
QString external_image_key(int32_t i, const char* what)
{
    return QStringLiteral("External image ") + QString::number(i) + u' ' + QString::fromLatin1(what);
}

}  // namespace

// Loads the settings into the members and brings the widgets that depend on them in line. Without
// a readable file it returns at once and the values set earlier stay in force. The pages and the
// menu must already be built, since tabs, child widgets and menu ticks are changed here.
void Tfrontend_tovra::read_ini_file()
{
    QStringList list;
    if (!load_string_list(tovra_ini_file(), list))
        return;

    get_integer(list, QStringLiteral("Last product ID"), product_id, 1);
    get_integer(list, QStringLiteral("Shift x"), line_scale.shift_x, 0);
    get_integer(list, QStringLiteral("Shift y"), line_scale.shift_y, 0);
    get_single(list, QStringLiteral("Zoom factor"), line_scale.zoom_factor, 1.0f);
    get_integer(list, QStringLiteral("Color scheme"), color_scheme, 1);

    const std::pair<const char*, int32_t> contents[] = {{"Results", 1}, {"Insitu", 1}, {"Spectra", 1}, {"Profiles", 0}};
    QWidget* const pages[] = {results, History, spectra, profiles};
    // Emptied first, so that reading the file a second time does not list a page twice.
    hidden_until_activated_.clear();
    // A page is switched off by hiding its direct children, not its tab, so the user can still
    // open it. Such a page is noted in hidden_until_activated_, and show_hidden_content brings its
    // children back when the tab is first selected. If the "Profiles" key is missing, its default
    // 0 applies and that page starts empty.
    for (int i = 0; i < 4; ++i) {
        int32_t shown = 1;
        get_integer(list, QString::fromLatin1(contents[i].first), shown, contents[i].second);
        const bool show_content = shown == 1;
        for (QWidget* child : pages[i]->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            child->setVisible(show_content);
        if (!show_content)
            hidden_until_activated_.push_back(pages[i]);
    }

    online_color = read_color(list, QStringLiteral("Online color"), rgb_color(255, 0, 0));
    offline_color = read_color(list, QStringLiteral("Offline color"), rgb_color(120, 120, 120));

    // One variable serves several switches in turn; each read passes its own default 0, so the
    // value of the previous key is not carried over.
    int32_t flag = 0;
    get_integer(list, QStringLiteral("Start online"), flag, 0);
    start_online = flag == 1;
    get_integer(list, QStringLiteral("Operator page only"), flag, 0);
    operator_page_only = flag == 1;
    get_integer(list, QStringLiteral("Automatic database backup"), automatic_database_backup, 0);
    get_integer(list, QStringLiteral("Database backup format"), database_backup_format, 2);
    get_integer(list, QStringLiteral("Maximum number of database records"), maximum_number_of_database_records, 10000);
    get_integer(list, QStringLiteral("Index start display"), index_start_display, 0);
    // The stored index counts visible tabs only, because hidden ones still occupy a position in
    // PageControl. If tab 0 is hidden and tabs 1 and 2 are visible, index 1 selects tab 2. The
    // counter advances just for visible tabs, as the second condition is not evaluated for the
    // others. An index beyond the last visible tab leaves the current page unchanged.
    for (int page = 0, visible = 0; page < PageControl->count(); ++page)
        if (PageControl->isTabVisible(page) && visible++ == index_start_display) {
            PageControl->setCurrentIndex(page);
            break;
        }

    int32_t monitors = 1;
    get_integer(list, QStringLiteral("Number of monitors"), monitors, 1);
    // Has to precede the loop, which runs over external_images as this call leaves it.
    update_number_of_monitors(monitors);
    for (int32_t i = 0; size_t(i) < external_images.size(); ++i) {
        int32_t left = 0, top = 0, width = 600, height = 400;
        get_integer(list, external_image_key(i, "left"), left, 0);
        get_integer(list, external_image_key(i, "top"), top, 0);
        get_integer(list, external_image_key(i, "width"), width, 600);
        get_integer(list, external_image_key(i, "height"), height, 400);
        external_images[size_t(i)]->move(left, top);
        external_images[size_t(i)]->resize(width, height);
        external_images[size_t(i)]->show();
    }

    get_integer(list, QStringLiteral("Show profiles reverse"), show_profiles_reverse, 0);
    get_integer(list, QStringLiteral("Show history reverse"), show_history_reverse, 0);
    get_integer(list, QStringLiteral("Automatic tick selection"), automatic_tick_selection, 0);
    menu_entry(QStringLiteral("Settings/Automatic tick selection"))->setChecked(automatic_tick_selection == 1);
    get_integer(list, QStringLiteral("Archive using date of measurement"), flag, 0);
    archive_using_date_of_measurement = flag == 1;
    // From here on many settings pass their present value as the default, so a missing key keeps
    // what FormCreate or an earlier step has set instead of resetting it.
    get_string(list, QStringLiteral("TOVRA OLE server"), tovra_ole_server, tovra_ole_server);
    get_string(list, QStringLiteral("SQL time format string"), sql_time_format_string, sql_time_format_string);
    get_integer(list, QStringLiteral("Use always global averaging"), always_global_averaging, 0);
    set_always_global_averaging();
    get_integer(list, QStringLiteral("Ignore remote path"), flag, 0);
    if (flag == 1)
        ignore_remote_path = true;
    get_integer(list, QStringLiteral("Maximum number of imported records"), max_number_of_imported_records,
                max_number_of_imported_records);
    get_string(list, QStringLiteral("External archive directory"), external_archive_directory,
               external_archive_directory);
    get_integer(list, QStringLiteral("Save database history to archive"), save_database_history_to_archive,
                save_database_history_to_archive);
    get_integer(list, QStringLiteral("Save scan files to archive"), save_scan_files_to_archive,
                save_scan_files_to_archive);
    get_integer(list, QStringLiteral("Save result files to archive"), save_result_files_to_archive,
                save_result_files_to_archive);
    get_integer(list, QStringLiteral("Watch modules"), watch_modules_flag, watch_modules_flag);
    get_integer(list, QStringLiteral("TOVRA viewer timer events skipped between exports"),
                tovra_viewer_timer_events_skipped, tovra_viewer_timer_events_skipped);
    get_integer(list, QStringLiteral("TOVRA viewer number of exported records"),
                tovra_viewer_number_of_exported_records, tovra_viewer_number_of_exported_records);
    get_string(list, QStringLiteral("TOVRA viewer path"), tovra_viewer_path, tovra_viewer_path);
    // These two calls come last because the remote path flag and the archive values must have been
    // read before they are applied and shown.
    set_ignore_remote_path();
    show_archive_switches();
}

// Collects the settings as key lines under the names that read_ini_file looks up, then merges them
// into the existing file. A new setting needs an entry in both methods, with the same spelling.
// The page switches "Results", "Insitu", "Spectra" and "Profiles" are read there but are not in
// this list.
void Tfrontend_tovra::write_ini_file()
{
    QStringList list;
    write_integer_to_strings(QStringLiteral("Last product ID"), list, product_id);
    write_integer_to_strings(QStringLiteral("Shift x"), list, line_scale.shift_x);
    write_integer_to_strings(QStringLiteral("Shift y"), list, line_scale.shift_y);
    write_string_to_strings(QStringLiteral("Zoom factor"), list, shortest_single_text(line_scale.zoom_factor));
    write_integer_to_strings(QStringLiteral("Color scheme"), list, color_scheme);
    write_color(list, QStringLiteral("Online color"), online_color);
    write_color(list, QStringLiteral("Offline color"), offline_color);
    write_flag(list, QStringLiteral("Start online"), start_online);
    write_flag(list, QStringLiteral("Operator page only"), operator_page_only);
    write_integer_to_strings(QStringLiteral("Automatic database backup"), list, automatic_database_backup);
    write_integer_to_strings(QStringLiteral("Maximum number of database records"), list,
                             maximum_number_of_database_records);
    write_integer_to_strings(QStringLiteral("Database backup format"), list, database_backup_format);
    write_integer_to_strings(QStringLiteral("Index start display"), list, index_start_display);
    write_integer_to_strings(QStringLiteral("Number of monitors"), list, number_of_monitors);
    for (int32_t i = 0; size_t(i) < external_images.size(); ++i) {
        // pos() is used rather than geometry() because reading restores the place with move(),
        // which also counts from the outer frame. With geometry() the window would shift by the
        // width of its border and title bar at each save and load.
        const QRect r(external_images[size_t(i)]->pos(), external_images[size_t(i)]->size());
        write_integer_to_strings(external_image_key(i, "left"), list, r.left());
        write_integer_to_strings(external_image_key(i, "top"), list, r.top());
        write_integer_to_strings(external_image_key(i, "width"), list, r.width());
        write_integer_to_strings(external_image_key(i, "height"), list, r.height());
    }
    write_integer_to_strings(QStringLiteral("Show profiles reverse"), list, show_profiles_reverse);
    write_integer_to_strings(QStringLiteral("Show history reverse"), list, show_history_reverse);
    write_integer_to_strings(QStringLiteral("Automatic tick selection"), list, automatic_tick_selection);
    write_flag(list, QStringLiteral("Archive using date of measurement"), archive_using_date_of_measurement);
    write_string_to_strings(QStringLiteral("TOVRA OLE server"), list, tovra_ole_server);
    write_integer_to_strings(QStringLiteral("Use always global averaging"), list, always_global_averaging);
    write_flag(list, QStringLiteral("Ignore remote path"), ignore_remote_path);
    write_string_to_strings(QStringLiteral("SQL time format string"), list, sql_time_format_string);
    write_integer_to_strings(QStringLiteral("Maximum number of imported records"), list,
                             max_number_of_imported_records);
    write_string_to_strings(QStringLiteral("External archive directory"), list, external_archive_directory);
    // These integers are stored as switches: 1 is written as "1", whatever else they hold as "0".
    write_flag(list, QStringLiteral("Save database history to archive"), save_database_history_to_archive == 1);
    write_flag(list, QStringLiteral("Save scan files to archive"), save_scan_files_to_archive == 1);
    write_flag(list, QStringLiteral("Save result files to archive"), save_result_files_to_archive == 1);
    write_integer_to_strings(QStringLiteral("TOVRA viewer timer events skipped between exports"), list,
                             tovra_viewer_timer_events_skipped);
    write_integer_to_strings(QStringLiteral("TOVRA viewer number of exported records"), list,
                             tovra_viewer_number_of_exported_records);
    write_string_to_strings(QStringLiteral("TOVRA viewer path"), list, tovra_viewer_path);
    // Keys this window does not write ("Watch modules" and those of other programs) stay as they are.
    if (!update_key_line_file(list, tovra_ini_file()))
        message_board_message(QStringLiteral("The settings file ") + tovra_ini_file() +
                              QStringLiteral(" could not be written."));
}

// Places the window as the position file asks, or over the whole primary screen when that file
// cannot be loaded. The values are checked one by one, so the file can set some of them and leave
// the others alone.
void Tfrontend_tovra::apply_window_dimensions()
{
    QStringList list;
    if (!load_string_list(program_file(QStringLiteral("wanted_window_dimensions.ini")), list)) {
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            setGeometry(screen->geometry());
        return;
    }
    QRect r = geometry();
    // Negative positions and sizes under 20 mean "leave as it is". With left -1, top 0, width 1000
    // and height 10 the window moves to the upper edge and becomes 1000 wide, while its left edge
    // and height stay.
    const int32_t left = get_integer_from_strings(QStringLiteral("left"), list, 0);
    const int32_t top = get_integer_from_strings(QStringLiteral("top"), list, 0);
    const int32_t width = get_integer_from_strings(QStringLiteral("width"), list, 20);
    const int32_t height = get_integer_from_strings(QStringLiteral("height"), list, 20);
    // moveLeft and moveTop shift the rectangle without changing its size; setLeft or setTop would
    // move one edge and stretch it.
    if (left >= 0)
        r.moveLeft(left);
    if (top >= 0)
        r.moveTop(top);
    if (width >= 20)
        r.setWidth(width);
    if (height >= 20)
        r.setHeight(height);
    setGeometry(r);
}
