/*
 * Runs the collector window, which gathers spectra from files, the clipboard, workbooks, scan
 * files and other objects into its list and handles their display settings. File, clipboard and
 * scan imports pass through the collector's own grid and y_data: the data lands there, is copied
 * into a list spectrum, and the saved grid is put back after a series. Spectra of simulated
 * objects enter as names without data, to be filled when they are requested. Menus and buttons are
 * built in window steps, so code that touches them must allow for a window not built yet. The
 * stream functions write and read the list between the base field and the view settings.
 */
#include "spectra/collector_main.h"

#include "foundation/byte_stream.h"
#include "foundation/foundation_startup.h"
#include "foundation/number_text.h"
#include "foundation/object_generation.h"
#include "foundation/plot/legend_stream.h"
#include "foundation/plot/page_transform.h"
#include "foundation/scan_data.h"
#include "foundation/stream_string.h"
#include "foundation/user_dialogs.h"
#include "materials/dielectric_function.h"
#include "objects/fields/generic_complex_field.h"
#include "objects/fields/spectrum_clipboard.h"
#include "objects/formats/spectrum_import_export.h"
#include "objects/report_window_service.h"
#include "spectra/spectrum_simulation.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>

#include <cmath>
#include <exception>

namespace {
namespace collector_main_unit {

const QString spectrum_type = QStringLiteral("Spectrum");
const QString no_name = QStringLiteral("no name");
const QString reading_error = QStringLiteral("Error occured during reading file !");
const QString no_worksheet = QStringLiteral("Cannot read from workbook - no worksheet defined.");
const QString no_cell_origin = QStringLiteral("Cannot read from workbook - no cell origin defined.");
// These limits are used with a strict comparison: a file of exactly this generation has no legend
// pen. Writing compares them with the program's generation, reading with the file's.
constexpr long double legend_pen_above = 5.21L;
constexpr long double view_state_above = 1.655L;
constexpr long double control_chars_above = 3.34L;
constexpr long double read_options_above = 3.83L;
constexpr uint8_t end_mark = 1;
// Converts degrees to radians for std::cos and std::sin, as phi_i is kept in whole degrees.
constexpr double degree = 3.14159265358979323846 / 180.0;

void write_vector(QIODevice& stream, const vector_3& v)
{
    write_single(stream, v.x);
    write_single(stream, v.y);
    write_single(stream, v.z);
}

// One statement per component fixes the reading order; as arguments of a function call the three
// reads could run in a different order.
vector_3 read_vector(QIODevice& stream)
{
    vector_3 v;
    v.x = read_single(stream);
    v.y = read_single(stream);
    v.z = read_single(stream);
    return v;
}

}  // namespace collector_main_unit
}  // namespace

// Gives the collector a complete set of defaults before a window exists: legend, grid, plot
// parameters, parameter axis and view point. Menu work is registered as steps to run when the
// windows are built.
Tcollector_main::Tcollector_main(QWidget* owner) : Ty_field(owner), list(new Tcollector_list(this))
{
    using namespace collector_main_unit;
    setWindowTitle(QStringLiteral("Collector"));
    type_spec = type_name(QStringLiteral("Collector"));
    OpenDialog1.filter = ObjectSaveDialog.filter = QStringLiteral("Collector object|*.col");
    OpenDialog1.default_extension = ObjectSaveDialog.default_extension = QStringLiteral("col");
    parameter.top = 200;
    parameter.left = 205;
    parameter.height = 4;
    parameter.mode = 1;
    parameter.width = 85;
    // Sets the grid and the x axis limits together. The qualified name shows that this class's
    // version runs, since an override in a derived class is not reachable from a constructor.
    Tcollector_main::set_range(500.0f, 5000.0f, 200, spec_unit_type::nanometer);
    plotpara.title.clear();
    plotpara.title_height = 7.0f;
    plotpara.frame_mode = 1;
    plotpara.line_mode = 1;
    plotpara.grid_line_mode = 3;
    plotpara.pen_data = 4;
    plotpara.pen_frame = 1;
    plotpara.pen_grid = 2;
    set_default_axis(plotpara.x_axis, QStringLiteral("Wavelength"), QStringLiteral("Wavelength"), 0, 500.0f, 5000.0f,
             1000.0f, 50.0f, 150.0f);
    set_default_axis(plotpara.y_axis, QStringLiteral("Data"), QStringLiteral("Data"), 1, 0.0f, 1.0f, 0.2f, 40.0f, 140.0f);
    set_default_axis(p_axis, QStringLiteral("Parameter"), QStringLiteral("p-axis"), 1, 0.0f, 1.0f, 0.2f, 35.0f, 150.0f);
    backup_plotparas();
    // Places the view point on a circle of radius abstand around the vertical axis at height 2: an
    // angle of 0 gives (abstand, 0, 2), an angle of 90 gives about (0, abstand, 2).
    beobachter = {float(std::cos(phi_i * degree) * abstand), float(std::sin(phi_i * degree) * abstand), 2.0f};
    f_mode_bu = plotpara.frame_mode;
    // The menus come first because set_option_checks() sets ticks on actions created there.
    add_window_step([this] {
        build_collector_menus();
        set_option_checks();
    });
    // These actions are created by the step the list registered in its own constructor, so
    // connecting has to wait for the list's window rather than happen here.
    list->add_window_step([this] {
        connect(list->Import1, &QAction::triggered, this, [this] { import_into_selected(); });
        connect(list->New_and_import1, &QAction::triggered, this, [this] { new_and_import(); });
    });
}

Tcollector_main::~Tcollector_main()
{
    // Deletes the list while the collector still exists. A QObject deleted early removes itself
    // from its parent's children, so it is not deleted a second time.
    delete list;
}

void Tcollector_main::build_collector_menus()
{
    const auto on = [this](QAction* action, auto command) { connect(action, &QAction::triggered, this, command); };
    // Takes over an action of the base class. Its connections to this object are cut first;
    // otherwise one click would run the base command as well as the new one.
    const auto rewire = [this, &on](QAction* action, const QString& caption, auto command) {
        action->disconnect(this);
        action->setText(caption);
        on(action, command);
    };

    // The base action is hidden but kept, and it marks the place where the submenu of the same
    // caption goes.
    Options->setVisible(false);
    QMenu* options = new QMenu(QStringLiteral("Options"), File1);
    File1->insertMenu(Options, options);
    // A click flips the tick of a checkable action by itself. The commands therefore change the
    // flag and then set the ticks from the flags, so that both agree.
    const auto check_item = [&](const QString& caption, auto command) {
        QAction* item = options->addAction(caption);
        item->setCheckable(true);
        on(item, command);
        return item;
    };
    Read_from_workbook1 = check_item(QStringLiteral("Read data from workbook"), [this] { toggle_read_from_workbook(); });
    Read_from_batch_control1 =
        check_item(QStringLiteral("Read data from batch control window"), [this] { toggle_read_from_batch_control(); });
    Update_after_variation1 = check_item(QStringLiteral("Update data after parameter variation"), [this] {
        update_data_after_parameter_variation = !update_data_after_parameter_variation;
        set_option_checks();
    });
    Update_after_fluctuation1 = check_item(QStringLiteral("Update data after parameter fluctuation"), [this] {
        update_data_after_parameter_fluctuation = !update_data_after_parameter_fluctuation;
        set_option_checks();
    });
    Read_from_worksheet1 = options->addAction(QStringLiteral("Read from worksheet ..."));
    on(Read_from_worksheet1, [this] {
        dialogs().input_box(QStringLiteral("Worksheet selection"), QStringLiteral("Read data from this workbook: "),
                            worksheet);
    });
    Read_from_cell1 = options->addAction(QStringLiteral("Read from cell ..."));
    // The text goes into cell_origin unchecked; read_from_workbook() takes it apart when the data
    // is read.
    on(Read_from_cell1, [this] {
        dialogs().input_box(QStringLiteral("Worksheet cell selection"),
                            QStringLiteral("Start to read data from this cell: "), cell_origin);
    });
    Use_control_characters1 =
        check_item(QStringLiteral("Use control characters when drawing text"), [this] { toggle_control_characters(); });

    Show_list1 = MainMenu1->addAction(QStringLiteral("&Show List"));
    on(Show_list1, [this] { list->show(); });
    Autocolor1 = MainMenu1->addAction(QStringLiteral("Autocolor"));
    on(Autocolor1, [this] {
        list->autocolor();
        redraw();
    });
    Clear_list1 = MainMenu1->addAction(QStringLiteral("Clear list"));
    on(Clear_list1, [this] {
        clearlist();
        redraw();
    });

    // The base entry is hidden and serves as the insertion point, so the new entry takes its place
    // at that position.
    fromfile1->setVisible(false);
    New_and_import1 = new QAction(QStringLiteral("New and import"), Import1);
    Import1->insertAction(fromfile1, New_and_import1);
    on(New_and_import1, [this] { new_and_import(); });
    rewire(fromclipboard1, fromclipboard1->text(), [this] { import_from_clipboard(); });
    from_scan_file1 = Import1->addAction(QStringLiteral("from scan file"));
    on(from_scan_file1, [this] {
        int filter_index = 1;
        const QString file = dialogs().open_file_name(QStringLiteral("Import scan file"), QString(),
                                                      QStringLiteral("Scan file|*.scn"), filter_index);
        // An empty name means the dialog was cancelled.
        if (!file.isEmpty())
            import_scan_file(file);
    });

    rewire(Importxy1, QStringLiteral("Import xy downwards"),
           [this] { import_xy_from_workbook(workbook_block_layout::downwards); });
    rewire(Importxyfromlefttoright1, QStringLiteral("Import xy from left to right"),
           [this] { import_xy_from_workbook(workbook_block_layout::left_to_right); });
    rewire(Openworkbook1, Openworkbook1->text(), [this] { open_workbook(); });
    Exportxy1->setVisible(false);
    Exportxyfromlefttoright1->setVisible(false);
    // Each item is inserted directly above Openworkbook1, so the items appear in the order in
    // which they are created here.
    const auto block_item = [&](const QString& caption, auto command) {
        QAction* item = new QAction(caption, Workbook1);
        Workbook1->insertAction(Openworkbook1, item);
        on(item, command);
        return item;
    };
    // The second argument tells whether the block starts with a row or column of parameters: false
    // for x y1 y2 ..., true for the layouts with p1 p2 ... in front.
    Import_block_downwards1 = block_item(QStringLiteral("Import x y1 y2 ... downwards"), [this] {
        import_block_at_selection(workbook_block_layout::downwards, false);
    });
    Import_p_block_downwards1 = block_item(QStringLiteral("Import _ p1 p2 ... x y1 y2 ... downwards"), [this] {
        import_block_at_selection(workbook_block_layout::downwards, true);
    });
    Import_block_left_to_right1 = block_item(QStringLiteral("Import x y1 y2 ... from left to right"), [this] {
        import_block_at_selection(workbook_block_layout::left_to_right, false);
    });
    Import_p_block_left_to_right1 =
        block_item(QStringLiteral("Import _ p1 p2 ... x y1 y2 ... from left to right"),
                   [this] { import_block_at_selection(workbook_block_layout::left_to_right, true); });
    Export_p_block_downwards1 =
        block_item(QStringLiteral("Export _ p1 p2 ... x y1 y2 ... downwards"), [this] { export_workbook(); });
    Export_p_block_left_to_right1 = block_item(QStringLiteral("Export _ p1 p2 ... x y1 y2 ... from left to right"),
                                               [this] { export_workbook_row(); });

    // The range dialog sets the collector grid only; the formula is applied by its own button.
    Range1->disconnect(this);
    on(Range1, [this] {
        do_range_dialog(0);
        redraw();
    });

    Edit_legend1 = graphics1->addAction(QStringLiteral("Edit legend parameters"));
    on(Edit_legend1, [this] { edit_legend_parameters(); });
    // Pairs each caption with a member function, so one loop can create and connect the buttons. A
    // further view command needs a new entry here and no other wiring.
    const std::pair<const char*, void (Tcollector_main::*)()> buttons[] = {
        {"Up", &Tcollector_main::view_up},           {"Down", &Tcollector_main::view_down},
        {"Right", &Tcollector_main::view_right},     {"Left", &Tcollector_main::view_left},
        {"Forw.", &Tcollector_main::view_forward},   {"Backw.", &Tcollector_main::view_backward},
        {"2-D", &Tcollector_main::view_2d},
    };
    for (const auto& [caption, command] : buttons) {
        QToolButton* button = add_speed_button(QString::fromLatin1(caption), QIcon(), QString::fromLatin1(caption));
        // The member pointer is captured by value because the table is local and gone by the time
        // a button is pressed.
        connect(button, &QToolButton::clicked, this, [this, command] { (this->*command)(); });
        view_buttons.push_back(button);
    }
    const std::pair<const char*, int16_t> pictures[] = {
        {"Grid", grid_frame_mode}, {"Crosshatch", crosshatch_frame_mode}, {"Gray scale", gray_scale_frame_mode}};
    // These buttons share one command and differ in the frame mode handed to view_3d().
    for (const auto& [caption, mode] : pictures) {
        QToolButton* button = add_speed_button(QString::fromLatin1(caption), QIcon(), QString::fromLatin1(caption));
        connect(button, &QToolButton::clicked, this, [this, mode] { view_3d(mode); });
        view_buttons.push_back(button);
    }
}

// ---- Spectra ----

Tspectrum_object* Tcollector_main::new_object_from_y_field(const QString& name, const QString& file, float parameter)
{
    // The list accepts this type text, so the pointer is not null. The object goes in front of a
    // selected data row, or to the end without one.
    Tspectrum_object* item = list->new_item_and_pointer(collector_main_unit::spectrum_type);
    // Copies the collector's present grid and values, so whoever filled y_data must have set the
    // number of points, limits and unit to match.
    item->take_data(no_points, spectral_unit, min, max, y_data);
    item->comment = comment;
    item->name = name;
    item->filename = file;
    item->parameter = parameter;
    item->line_type = 1;
    item->active = true;
    // Pens run from 1 to 8 and then start again: a count of 1 gives pen 1, 8 gives pen 8 and 9
    // gives pen 1.
    item->color = int16_t((count() - 1) % 8 + 1);
    list->update_lists();
    return item;
}

Tspectrum_object* Tcollector_main::copy_to_new_object(const QString& file)
{
    // The file goes into the filename column, while the name stays a placeholder; the list's menu
    // can later turn file names into names.
    return new_object_from_y_field(collector_main_unit::no_name, file, 0.0f);
}

Tspectrum_object* Tcollector_main::copy_to_new_object_4(const QString& file, const QString& nickname)
{
    return new_object_from_y_field(nickname, file, 0.0f);
}

// The second text decides its own use. With a.dat and 300 the spectrum is called a.dat and has
// parameter 300; with a.dat and Sample it is called Sample, keeps a.dat as its file and gets
// parameter 0.
Tspectrum_object* Tcollector_main::copy_to_new_object_3(const QString& name, const QString& par)
{
    float value = 0.0f;
    if (number_from_string(par, value))
        return new_object_from_y_field(name, name, value);
    return new_object_from_y_field(par, name, 0.0f);
}

void Tcollector_main::copy_to_selected_object(int32_t index, const QString& file)
{
    // Replaces data, comment and file name; name, parameter, pen, line type and active flag
    // survive, so a spectrum can be reloaded without losing its settings. An index outside the
    // list does nothing.
    if (Tspectrum_object* item = list->spectrum(index)) {
        item->take_data(no_points, spectral_unit, min, max, y_data);
        item->comment = comment;
        item->filename = file;
        list->update_lists();
    }
}

// Adds an entry without points. Its name is the key with which the list later asks the_boss for
// the values, so the caller's text, including an ending such as (n), has to be one the engine
// knows.
Tspectrum_object* Tcollector_main::add_data_less(const QString& name, int16_t pen, int16_t line_type)
{
    Tspectrum_object* item = list->new_item_and_pointer(collector_main_unit::spectrum_type);
    item->name = name;
    item->filename = name;
    item->color = pen;
    item->line_type = line_type;
    list->update_lists();
    return item;
}

void Tcollector_main::add_external_spectrum(TSpectrum_simulation& spectrum)
{
    const QString caption = spectrum.name();
    // Ellipsometry gives two quantities, hence four entries: the pen separates simulated (1) from
    // measured (2), the line type separates psi (1) from delta (3). Other spectra need the
    // simulated and measured pair alone.
    if (spectrum.type_spec.text() == QStringLiteral("Ellipsometry spectrum")) {
        add_data_less(caption + QStringLiteral(" (psi, simulated)"), 1, 1);
        add_data_less(caption + QStringLiteral(" (psi, measured)"), 2, 1);
        add_data_less(caption + QStringLiteral(" (delta, simulated)"), 1, 3);
        add_data_less(caption + QStringLiteral(" (delta, measured)"), 2, 3);
        return;
    }
    add_data_less(caption + QStringLiteral(" (simulated)"), 1, 1);
    add_data_less(caption + QStringLiteral(" (measured)"), 2, 1);
}

void Tcollector_main::add_external_nv_generic_complex_field(nv_generic_complex_field& field)
{
    // The endings (n) and (k) are part of the lookup name, not decoration; pens 1 and 2 tell the
    // two curves apart.
    add_data_less(field.name() + QStringLiteral(" (n)"), 1, 1);
    add_data_less(field.name() + QStringLiteral(" (k)"), 2, 1);
}

void Tcollector_main::add_external_tgeneric_complex_field(Tgeneric_complex_field& field)
{
    add_data_less(field.name() + QStringLiteral(" (n)"), 1, 1);
    add_data_less(field.name() + QStringLiteral(" (k)"), 2, 1);
}

// Takes a snapshot of the values, unlike the entries added by name: later changes of the source do
// not reach this spectrum.
void Tcollector_main::add_external_nv_dielectric_function(nv_dielectric_function& source, const QString& name,
                                                          float parameter, bool refractive_index)
{
    Tspectrum_object* item = list->new_item_and_pointer(collector_main_unit::spectrum_type);
    // The number of points is set before the loop, which relies on y_data having that many
    // elements.
    item->change_no_points(source.no_points);
    item->spectral_unit = source.spectral_unit;
    item->min = source.min;
    item->max = source.max;
    item->comment = source.comment;
    for (int32_t i = 0; i < item->no_points; ++i) {
        float n = 0.0f;
        float k = 0.0f;
        // The function is asked by wavenumber, while its grid may be in another unit, so the
        // source converts the point index itself. Both n and k are returned each time and the flag
        // picks one.
        source.get_n_kappa(source.wavenumber_from_point(i), n, k);
        item->y_data[size_t(i)] = refractive_index ? n : k;
    }
    item->name = name;
    item->filename = name;
    item->parameter = parameter;
    item->color = 1;
    item->line_type = 1;
    item->active = true;
    list->update_lists();
}

// This function and the one after it fix the flag, so callers need not remember that true means n
// and false means k.
void Tcollector_main::add_external_nv_dielectric_function_n_only(nv_dielectric_function& source,
                                                                 const QString& name, float parameter)
{
    add_external_nv_dielectric_function(source, name, parameter, true);
}

void Tcollector_main::add_external_nv_dielectric_function_k_only(nv_dielectric_function& source,
                                                                 const QString& name, float parameter)
{
    add_external_nv_dielectric_function(source, name, parameter, false);
}

float Tcollector_main::get_interpolated_value(float wavenumber, float parameter_value)
{
    // Expects a list in ascending order of the parameter; call sort() first if spectra were added
    // in another order.
    return list->get_interpolated_value(wavenumber, parameter_value);
}

// Brings the list into the order that get_interpolated_value() needs and then refreshes the grid,
// which the list's own sort() leaves alone.
void Tcollector_main::sort()
{
    list->sort();
    list->update_lists();
}

// Does not redraw the plot, so a caller that is about to refill the list can redraw once at the
// end.
void Tcollector_main::clearlist()
{
    list->clear();
}

// ---- Imports ----

void Tcollector_main::save_grid()
{
    // There is one set of backup values, so each save needs its restore before the next save. The
    // values in y_data are not part of it.
    backup_np = no_points;
    backup_min = min;
    backup_max = max;
    backup_spectral_unit = spectral_unit;
}

void Tcollector_main::restore_grid()
{
    // Calls the base version on purpose: the collector's own set_range() would also move the x
    // axis limits and redraw.
    Ty_field::set_range(backup_min, backup_max, backup_np, backup_spectral_unit);
}

// Reads a file into the collector's own grid and y_data and returns 0, or -1 when nothing usable
// was read. The grid then belongs to the file, so a caller that wants the former one has to save
// it beforehand.
int32_t Tcollector_main::read_spectrum(const QString& file, int32_t format)
{
    // The readers report a file they cannot open and return; such a file is no spectrum either.
    if (!QFileInfo(file).isFile() || !QFileInfo(file).isReadable()) {
        show_message(collector_main_unit::reading_error);
        return -1;
    }
    // An exception from a reader turns into a message and -1 here, so one unreadable file does not
    // end an import of several.
    try {
        if (import_data_from_file(*this, file, format, 0))
            return 0;
    } catch (const std::exception&) {
        show_message(collector_main_unit::reading_error);
    }
    return -1;
}

void Tcollector_main::new_and_import()
{
    // The index of the chosen file filter doubles as the format number for the reader, so the
    // order of the filters is significant.
    int filter_index = import_dialog.filter_index;
    const QStringList files = dialogs().open_file_names(QStringLiteral("Import spectra"), import_dialog.initial_dir,
                                                        import_dialog.filter, filter_index);
    // Cancelling leaves before the remembered filter and the grid backup are touched.
    if (files.isEmpty())
        return;
    import_dialog.filter_index = filter_index;
    save_grid();
    // Each file stands for itself: one that fails is passed over and the others are still added.
    for (const QString& file : files)
        if (read_spectrum(file, filter_index) == 0)
            copy_to_new_object(file);
    // Follows the whole loop, because each file read may leave its own range in the collector's
    // grid.
    restore_grid();
    if (list->isVisible())
        list->update_lists();
    redraw();
}

void Tcollector_main::import_into_selected()
{
    // Grid rows count from 1 and spectra from 0. A row without a spectrum ends the command before
    // a dialog appears.
    const int32_t index = list->grid_row - 1;
    if (!list->spectrum(index))
        return;
    int filter_index = import_dialog.filter_index;
    const QString file = dialogs().open_file_name(QStringLiteral("Import spectrum"), import_dialog.initial_dir,
                                                  import_dialog.filter, filter_index);
    if (file.isEmpty())
        return;
    import_dialog.filter_index = filter_index;
    if (read_spectrum(file, filter_index) == 0)
        copy_to_selected_object(index, file);
    redraw();
}

void Tcollector_main::import_from_clipboard()
{
    save_grid();
    // The leading :: selects the free function, which fills this field.
    if (::data_from_clipboard(*this))
        copy_to_new_object(QStringLiteral("from clipboard"));
    restore_grid();
    redraw();
}

bool Tcollector_main::import_scan_file(const QString& file)
{
    scan_data scan;
    if (!scan.loadfromfile(file)) {
        show_message(collector_main_unit::reading_error);
        return false;
    }
    save_grid();
    // Adds one spectrum for each pair of position and spectrum, position by position: 2 positions
    // with 3 spectra each give 6 entries.
    for (int32_t p = 0; p < scan.no_positions; ++p)
        for (int32_t k = 0; k < scan.no_spectra; ++k) {
            // Limits the stored count to the range from 0 to max_no_points, so j stays below the
            // scan's maximum and a negative count gives an empty spectrum.
            const int32_t points = std::clamp(scan.no_points[size_t(k)], 0, scan.max_no_points);
            // Limits and count come from the scan, while the unit stays the one the collector has
            // at the moment. The base version avoids a redraw for each spectrum.
            Ty_field::set_range(scan.x_min[size_t(k)], scan.x_max[size_t(k)], points, spectral_unit);
            // Brings y_data to exactly the number of points just set, which take_data() receives
            // next to it.
            y_data.resize(size_t(points));
            for (int32_t j = 0; j < points; ++j)
                y_data[size_t(j)] = scan.spectral_data[size_t(scan.the_index(p, k, j))];
            // The text names the source of the curve: file run.scn, position 50 and spectrum index
            // 2 give "run.scn  50  2". It goes into the filename column.
            copy_to_new_object(QFileInfo(file).fileName() + QStringLiteral("  ") +
                               longint_to_string(scan.positions[size_t(p)], 0) + QStringLiteral("  ") +
                               longint_to_string(k, 0));
        }
    restore_grid();
    redraw();
    return true;
}

// ---- Update and options ----

void Tcollector_main::Update1Click()
{
    using namespace collector_main_unit;
    // The two sources exclude each other through their toggle functions, so the order of the tests
    // does not matter.
    if (read_data_from_workbook) {
        read_from_workbook();
    } else if (read_data_from_batch_control) {
        if (worksheet.isEmpty())
            show_message(no_worksheet);
        else if (cell_origin.isEmpty())
            show_message(no_cell_origin);
        else
            show_message(QStringLiteral("Sorry - not yet implemented!"));
    }
    // Runs even when the workbook could not be read, so a formula or plot update is not held up by
    // a missing worksheet.
    Ty_field::Update1Click();
    redraw();
}

void Tcollector_main::parameter_variation_finished_action()
{
    // With the option off, a finished variation leaves the collected spectra as they are.
    if (update_data_after_parameter_variation)
        Update1Click();
}

// Reads a block starting at the configured cell and replaces the list with it. Each check comes
// before the list is cleared, so a missing worksheet, cell or report window leaves the present
// spectra in place.
bool Tcollector_main::read_from_workbook()
{
    using namespace collector_main_unit;
    if (worksheet.isEmpty()) {
        show_message(no_worksheet);
        return false;
    }
    if (cell_origin.isEmpty()) {
        show_message(no_cell_origin);
        return false;
    }
    if (!report_window)
        return false;
    // The first cell of a range text such as "B3" or "B3:F20".
    const QString first_cell = cell_origin.section(u':', 0, 0).trimmed().toUpper();
    int32_t col = 0;
    qsizetype i = 0;
    // Reads the letters as a number in base 26 with A = 1: B gives 2, Z gives 26, and AB gives 1 *
    // 26 + 2 = 28. The index i then stands on the first character of the row number.
    while (i < first_cell.size() && first_cell[i] >= u'A' && first_cell[i] <= u'Z')
        col = col * 26 + (first_cell[i++].unicode() - u'A' + 1);
    int32_t row = 0;
    // Refuses text without leading letters, such as 3B, text whose rest is no integer, and row 0.
    if (col < 1 || !integer_from_string(first_cell.mid(i), row) || row < 1) {
        show_message(QStringLiteral("Cannot read from workbook - cell origin ") + cell_origin +
                     QStringLiteral(" is no cell."));
        return false;
    }
    clearlist();
    // A number in the first cell means that the x values start there. Any other content is taken
    // as the corner of a block with parameters in its first row, so the flag is passed on
    // inverted.
    const bool plain = report_window->cell_contains_number(worksheet, row, col);
    import_block(worksheet, row, col, workbook_block_layout::downwards, !plain);
    return true;
}

void Tcollector_main::toggle_read_from_workbook()
{
    read_data_from_workbook = !read_data_from_workbook;
    // Switching this source on switches the other off. Switching it off does not bring the other
    // back, so both may be off.
    if (read_data_from_workbook)
        read_data_from_batch_control = false;
    set_option_checks();
}

void Tcollector_main::toggle_read_from_batch_control()
{
    read_data_from_batch_control = !read_data_from_batch_control;
    if (read_data_from_batch_control)
        read_data_from_workbook = false;
    set_option_checks();
}

void Tcollector_main::toggle_control_characters()
{
    use_subscript_superscript_control_chars = !use_subscript_superscript_control_chars;
    set_option_checks();
    // The option changes how text in the plot is drawn, so the picture is renewed at once.
    redraw();
}

void Tcollector_main::set_option_checks()
{
    // The window's steps show the options when they build the menu.
    if (!window_built())
        return;
    // setChecked() does not emit triggered, so setting the ticks from the flags does not start the
    // menu commands again.
    Read_from_workbook1->setChecked(read_data_from_workbook);
    Read_from_batch_control1->setChecked(read_data_from_batch_control);
    Update_after_variation1->setChecked(update_data_after_parameter_variation);
    Update_after_fluctuation1->setChecked(update_data_after_parameter_fluctuation);
    Use_control_characters1->setChecked(use_subscript_superscript_control_chars);
}

// ---- Formula and range ----

void Tcollector_main::recalc()
{
    // The former function is released before its successor is built. If the formula does not
    // parse, func stays empty and the spectra keep their values.
    delete_function(func);
    func = FunktionsAnalyse(formula());
    if (!func) {
        show_message(QStringLiteral("Error in formula"));
        return;
    }
    for (const auto& item : list->spectra) {
        // Each spectrum is evaluated on its own grid, in its own unit, whatever range the
        // collector has.
        const equidistant_grid points{item->min, item->max, item->no_points};
        for (int32_t i = 0; i < item->no_points; ++i) {
            float& value = item->y_data[size_t(i)];
            // The old value goes in as the second argument and the result overwrites it, so
            // repeating the command builds on the changed data: a formula that doubles the value
            // gives four times the original after two runs.
            value = static_cast<float>(FunktionsBerechnung(func.get(), points.x(i), value, 0, 0, 0));
        }
    }
    data_changed = true;
}

// Keeps the x axis in step with the grid, so the plot shows the whole new range. The spectra in
// the list keep their own grids.
void Tcollector_main::set_range(float minimum, float maximum, int32_t points, spec_unit_type unit)
{
    Ty_field::set_range(minimum, maximum, points, unit);
    plotpara.x_axis.data_min = minimum;
    plotpara.x_axis.data_max = maximum;
    redraw();
}

void Tcollector_main::process_key_input(int& key, Qt::KeyboardModifiers shift)
{
    if (key == Qt::Key_F7) {
        show_view();
        // Returns without passing the key on, so the base class does not act on F7 too.
        return;
    }
    Ty_field::process_key_input(key, shift);
}

void Tcollector_main::closeEvent(QCloseEvent* event)
{
    // The list has a window of its own, which would otherwise stay open after the collector
    // closes.
    list->close();
    Ty_field::closeEvent(event);
}

// ---- Streams ----

void Tcollector_main::store_config(QIODevice& stream)
{
    using namespace collector_main_unit;
    // The sequence of these sections is the file format and is mirrored in load_config(). A new
    // field needs a generation limit of its own on both sides.
    Ty_field::store_config(stream);
    list->store_config(stream);
    write_legend(stream, parameter);
    if (generation_above(program_object_version, legend_pen_above))
        write_int32(stream, legend_pen);
    if (generation_above(program_object_version, view_state_above)) {
        write_single(stream, abstand);
        write_vector(stream, beobachter);
        write_int32(stream, phi_i);
        p_axis.store_config(stream);
        write_int32(stream, f_mode_bu);
    }
    // This mark closes the older part of the layout; the fields for higher generations follow
    // behind it, so reading must not stop here.
    write_uint8(stream, end_mark);
    if (generation_above(program_object_version, control_chars_above))
        write_bool(stream, use_subscript_superscript_control_chars);
    if (generation_above(program_object_version, read_options_above)) {
        write_bool(stream, read_data_from_workbook);
        write_bool(stream, read_data_from_batch_control);
        write_bool(stream, update_data_after_parameter_variation);
        write_bool(stream, update_data_after_parameter_fluctuation);
        save_string_to_stream(worksheet, stream);
        save_string_to_stream(cell_origin, stream);
        save_string_to_stream(cell_origin_parameters, stream);
    }
}

void Tcollector_main::load_config(QIODevice& stream)
{
    using namespace collector_main_unit;
    Ty_field::load_config(stream);
    list->load_config(stream);
    parameter = read_legend(stream);
    // Files without a stored pen get pen 1, not the pen the collector had before loading.
    legend_pen = generation_above(file_object_version, legend_pen_above) ? read_int32(stream) : 1;
    // For files without this block the view point, its angle and the parameter axis keep their
    // present values.
    if (generation_above(file_object_version, view_state_above)) {
        abstand = read_single(stream);
        beobachter = read_vector(stream);
        phi_i = read_int32(stream);
        p_axis.load_config(stream);
        f_mode_bu = read_int32(stream);
    }
    read_uint8(stream);
    if (generation_above(file_object_version, control_chars_above))
        use_subscript_superscript_control_chars = read_bool(stream);
    // The options are reset before the generation is tested; otherwise a file without them would
    // inherit the sources and cell texts of the collector it is loaded into.
    read_data_from_workbook = read_data_from_batch_control = false;
    update_data_after_parameter_variation = update_data_after_parameter_fluctuation = false;
    worksheet.clear();
    cell_origin.clear();
    cell_origin_parameters.clear();
    if (generation_above(file_object_version, read_options_above)) {
        read_data_from_workbook = read_bool(stream);
        read_data_from_batch_control = read_bool(stream);
        update_data_after_parameter_variation = read_bool(stream);
        update_data_after_parameter_fluctuation = read_bool(stream);
        load_string_from_stream(worksheet, stream);
        load_string_from_stream(cell_origin, stream);
        load_string_from_stream(cell_origin_parameters, stream);
    }
    // Ticks do not follow the flags by themselves, so they are set once after loading; before the
    // window is built the call does nothing.
    set_option_checks();
}

void register_collector_service()
{
    // Installs the factory through which other code obtains a collector without knowing this
    // class. Each call creates a new collector without an owner window, and the returned pointer
    // owns it.
    make_collector = [] { return std::unique_ptr<collector_service>(new Tcollector_main()); };
}
