/*
 * Manages one measuring head: its settings, its spectra with their buffers, its measurement
 * folders and its statistics. The settings are read first, because they create the spectra that
 * later calls find by name or by an index starting at 1. Loading a measurement moves data from a
 * file into a spectrum, then into its ring buffer and, at the prediction position, into its
 * prediction buffer. The head's name is part of its folder paths, and the settings, graphics and
 * correction files share fixed name patterns between the methods that write them and those that
 * read them.
 */
#include "coating_line/varnel.h"

#include "coating_line/coating_line_globals.h"
#include "coating_line/object_dialogs.h"
#include "coating_line/object_settings.h"
#include "coating_line/product_folders.h"
#include "foundation/file_listing.h"
#include "foundation/folders.h"
#include "foundation/key_line_settings.h"
#include "foundation/message_board.h"
#include "foundation/modal_dialog.h"
#include "foundation/number_text.h"
#include "foundation/safe_copy.h"
#include "foundation/shell.h"
#include "foundation/string_list_file.h"
#include "foundation/user_dialogs.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>

#include <cmath>

namespace {

// update_statistics compares with this name to decide whether a value enters as its negative
// logarithm.
const QString quality_number = QStringLiteral("Quality_number");

// The key brings its own trailing blank: "Spectrum " and 2 give "Spectrum 2". Reading and saving
// both build their keys here, so they stay in step.
QString numbered(const char* key, int32_t i)
{
    return QLatin1String(key) + integer_to_string(i, 0);
}

// A path that names the root of a file system ("/", "\", "C:\" ...).
bool is_root_folder(const QString& path)
{
    // An empty or blank path and a bare "C:" match too and so count as roots. The pattern
    // recognises drive letters on every platform, while QDir judges by the rules of the running
    // one.
    static const QRegularExpression root(QStringLiteral("^([A-Za-z]:)?[\\\\/]*$"));
    return root.match(path.trimmed()).hasMatch() || QDir(local_path(path)).isRoot();
}

}  // namespace

varnel::varnel()
{
    // The name doubles as the folder name of the head, so the paths below follow it.
    name = QStringLiteral("Varnel");
    bk_color = rgb_color(255, 0, 0);
    left = 20.0f;
    top = 20.0f;
    width = 1.0f;
    height = 5.0f;
}

// An empty relative part yields the head's own folder, which is how callers name the folder they
// create before saving.
QString varnel::head_file(const QString& relative) const
{
    return product_file(name + u'/' + relative);
}

// The result ends with a separator, so callers append a file name directly. For VN5 and "analyzed"
// the relative part is "measurements/VN5/analyzed/".
QString varnel::measurement_folder(const QString& sub) const
{
    return product_file(QStringLiteral("measurements/") + name + u'/' + sub + u'/');
}

// ---- Settings ----

void varnel::initialize(const QString& product_name)
{
    base_object::initialize(product_name);
    // Stays -1 when the file or its key is absent. A count of values cannot equal it, so
    // finalize_statistics_check then reports false.
    max_no_positions = -1;
    const QString path = product_file(name + QStringLiteral("/info.txt"), product_name);
    QStringList lines;
    if (exist(path) && load_string_list(path, lines)) {
        read_geometry_from_strings(*this, lines, 10.0f, 10.0f, 8.0f, 5.0f);
        // The list owns its spectra, so pointers obtained earlier from spectrum_by_name or
        // get_graphics_by_name are invalid after this.
        the_spectra.clear();
        // No more spectra than the file has lines for (a key line and a value line each).
        const int32_t n = std::min(get_integer_from_strings(QStringLiteral("Number of spectra"), lines, 0),
                                   int32_t(lines.size() / 2));
        // Keys count from 1. A count of 50 in a file of 14 lines is cut to 7, and a zero or
        // negative count gives no spectrum.
        for (int32_t i = 1; i <= n; ++i) {
            auto s = std::make_unique<a_tovra_spectrum>();
            get_string_from_strings(numbered("Spectrum ", i), lines, QString(), s->name);
            s->option = get_integer_from_strings(numbered("Spectrum option ", i), lines, 1);
            get_string_from_strings(QStringLiteral("Remote path"), lines, QString(), remote_path);
            get_string_from_strings(QStringLiteral("Default extension"), lines, QStringLiteral("dat"),
                                    default_extension);
            // The names match those of get_reference_filename and save_graphics_by_name, but the
            // product comes from the argument. The correction file is not read here;
            // load_correction_data does that.
            s->import_reference(product_file(name + QStringLiteral("/reference___") + s->name + QStringLiteral(".spc"),
                                             product_name));
            s->import_plotpara(
                product_file(name + QStringLiteral("/plotpara___") + s->name + QStringLiteral(".2d"), product_name));
            the_spectra.push_back(std::move(s));
        }
        // Done after the loop so that the new spectra are in the list when the size is passed on.
        change_ring_buffer_size(get_integer_from_strings(QStringLiteral("Buffer size"), lines, 1));
        max_no_positions = get_integer_from_strings(QStringLiteral("Maximum number of positions"), lines, -1);
    } else {
        show_message(QStringLiteral("File ") + path + QStringLiteral(" not found!"));
    }

    // A head without a positions file counts as having one position.
    no_positions = 1;
    QStringList positions;
    if (!load_string_list(product_file(name + QStringLiteral("/measuring_head_positions.txt"), product_name),
                          positions))
        return;
    // The count is limited by the number of key and value pairs, so a damaged count cannot blow up
    // the three arrays. Two positions take 2 + 12 = 14 lines, and the limit of 7 leaves the count
    // at 2.
    no_positions = std::min(get_integer_from_strings(QStringLiteral("Number of positions"), positions, 1),
                            int32_t(positions.size() / 2));
    if (no_positions <= 1)
        return;
    // All three arrays are sized before the loop writes to them by index, and values from an
    // earlier read are dropped.
    position_x.assign(size_t(no_positions), 0);
    position_y.assign(size_t(no_positions), 0);
    position_z.assign(size_t(no_positions), 0);
    for (int32_t i = 1; i <= no_positions; ++i) {
        // Keys run from 1 and the arrays from 0, so "Pos_x 1" goes to element 0. A coordinate
        // without a key becomes 0.
        position_x[size_t(i - 1)] = get_integer_from_strings(numbered("Pos_x ", i), positions, 0);
        position_y[size_t(i - 1)] = get_integer_from_strings(numbered("Pos_y ", i), positions, 0);
        position_z[size_t(i - 1)] = get_integer_from_strings(numbered("Pos_z ", i), positions, 0);
    }
}

// The keys must stay the same as those initialize reads, or a saved value falls back to its
// default at the next start. The position list has its own file and is not written here.
void varnel::save_settings(const QString& info)
{
    base_object::save_settings(info);
    QStringList lines;
    write_geometry_to_strings(*this, lines);
    write_colours_to_strings(*this, lines);
    write_integer_to_strings(QStringLiteral("Number of spectra"), lines, int32_t(the_spectra.size()));
    int32_t i = 0;
    for (const auto& s : the_spectra) {
        // Raised before use, so the first spectrum is written as "Spectrum 1", the numbering that
        // initialize expects.
        ++i;
        write_string_to_strings(numbered("Spectrum ", i), lines, s->name);
        write_integer_to_strings(numbered("Spectrum option ", i), lines, s->option);
    }
    write_string_to_strings(QStringLiteral("Remote path"), lines, remote_path);
    write_string_to_strings(QStringLiteral("Default extension"), lines, default_extension);
    write_integer_to_strings(QStringLiteral("Buffer size"), lines, ring_buffer_size);
    write_integer_to_strings(QStringLiteral("Maximum number of positions"), lines, max_no_positions);
    save_settings_file(lines, head_file(QStringLiteral("info.txt")));
}

void varnel::give_info(QStringList& lines)
{
    lines << name << QStringLiteral("Remote path: ") + remote_path
          << QStringLiteral("Default extension: ") + default_extension;
    for (const auto& s : the_spectra)
        lines << QStringLiteral("   ") + s->name;
    lines << QStringLiteral("Buffer size: ") + integer_to_string(ring_buffer_size, 0);
}

// ---- Files of a measurement ----

QString varnel::results_filename(const QString& pane, const QString& x, const QString& y, const QString& z) const
{
    // Empty positions are left out together with their separator: pane 7 with x 0, y 250 and no z
    // ends in "7___0___250.txt".
    QString file = measurement_folder(QStringLiteral("analyzed")) + pane;
    for (const QString* position : {&x, &y, &z})
        if (!position->isEmpty())
            file += QStringLiteral("___") + *position;
    return file + QStringLiteral(".txt");
}

// The design window asks for its stored spectra through this name, so a change of pattern cuts it
// off from files already written. Pane 9, spectrum R at 0, 250, 0 gives "9___R___0___250___0.xy".
QString varnel::spectrum_filename(const QString& pane, const QString& spectrum, const QString& x, const QString& y,
                                  const QString& z) const
{
    QString file = measurement_folder(QStringLiteral("analyzed")) + pane + QStringLiteral("___") + spectrum;
    for (const QString* position : {&x, &y, &z})
        if (!position->isEmpty())
            file += QStringLiteral("___") + *position;
    return file + QStringLiteral(".xy");
}

void varnel::load_spectra(const QString& pane, const QString& x, const QString& y, const QString& z,
                          const QString& prediction_x, const QString& prediction_y, const QString& prediction_z)
{
    // Positions are compared as text, so "0" and "0.0" are different places.
    const bool at_prediction_position = x == prediction_x && y == prediction_y && z == prediction_z;
    // The comparison is case-sensitive; any other extension means one file per spectrum.
    if (default_extension == QStringLiteral("scn"))
        load_spectra_from_scan(pane, y, at_prediction_position);
    else
        load_spectra_from_files(pane, x, y, z, at_prediction_position);
    // The display methods pass this pane on to the spectra they draw.
    last_pane = pane;
}

void varnel::load_spectra_from_files(const QString& pane, const QString& x, const QString& y, const QString& z,
                                     bool at_prediction_position)
{
    const QString extension = u'.' + default_extension;
    for (const auto& s : the_spectra) {
        const QString base = measurement_folder(QStringLiteral("analyzed")) + pane + QStringLiteral("___") + s->name;
        // Ordered from the shortest name to the longest, and the first existing file wins. A file
        // "7___R.dat" is therefore taken before "7___R___-100000___1000___-100000.dat", whatever
        // the position.
        const QString candidates[] = {
            base + extension,
            base + QStringLiteral("___") + x + extension,
            base + QStringLiteral("___") + x + QStringLiteral("___") + y + extension,
            base + QStringLiteral("___") + x + QStringLiteral("___") + y + QStringLiteral("___") + z + extension,
        };
        const QString* found = std::find_if(std::begin(candidates), std::end(candidates), exist);
        if (found != std::end(candidates) && !s->import_measured_data(*found)) {
            message_board_message(name + QStringLiteral(": ") + *found +
                                  QStringLiteral(" could not be read - spectrum not updated."));
            // Going on to the next spectrum keeps data from an earlier measurement out of the
            // buffers under this pane.
            continue;
        }
        // The ring buffer receives spectra from every position, the prediction buffer only those
        // from the one position that the prediction uses.
        s->save_to_ring_buffer(pane, x, y, z);
        if (at_prediction_position)
            s->save_to_prediction_buffer();
    }
}

// One scan file covers all positions of a pane. The call that finds it loads and finally deletes
// it; later calls, for the other positions, take their data from the scan held in memory.
void varnel::load_spectra_from_scan(const QString& pane, const QString& y, bool at_prediction_position)
{
    const QString scan_file = measurement_folder(QStringLiteral("in progress")) + pane + QStringLiteral(".scn");
    const bool new_scan = exist(scan_file);
    if (new_scan) {
        // Returning here leaves the file in place, because it is deleted only at the end, so the
        // next call tries it again.
        if (!sc_data.loadfromfile(scan_file))
            return;
        scan_loaded = true;
    } else if (!scan_loaded) {
        message_board_message(name + QStringLiteral(": no scan file loaded yet for pane ") + pane +
                              QStringLiteral(" - spectra not updated."));
        return;
    }
    // Without a match for y the first position is used, and among equal positions the last one
    // counts.
    int32_t position = 0;
    for (int32_t k = 0; k < sc_data.no_positions; ++k)
        if (integer_to_string(sc_data.positions[size_t(k)], 0) == y)
            position = k;
    // Spectra are paired with the scan by their order, not by name, so the order in info.txt has
    // to follow that of the scan. Surplus entries on either side are ignored.
    for (int32_t i = 0; i < int32_t(the_spectra.size()) && i < sc_data.no_spectra; ++i) {
        a_tovra_spectrum& s = *the_spectra[size_t(i)];
        // Keeps the count within the room the scan has per spectrum: with a maximum of 256, a
        // stated 300 becomes 256 and a negative number 0.
        const int32_t points = std::clamp(sc_data.no_points[size_t(i)], 0, sc_data.max_no_points);
        s.no_points_measured_data = points;
        s.min_measured = sc_data.x_min[size_t(i)];
        s.max_measured = sc_data.x_max[size_t(i)];
        // The ring takes over the whole scan at once, so this happens only for a newly read file.
        // Otherwise each further position would enter the same scan again.
        if (new_scan && s.my_ring_buffer)
            s.my_ring_buffer->fill_with_scan_data(sc_data, pane, i, 2);
        s.measured_data.resize(size_t(points));
        // A scan without positions has no values to index, so nothing is copied from it.
        for (int32_t c = 0; c < points && sc_data.no_positions > 0; ++c)
            s.measured_data[size_t(c)] = sc_data.spectral_data[size_t(sc_data.the_index(position, i, c))];
        if (at_prediction_position)
            s.save_to_prediction_buffer();
    }
    if (new_scan) {
        // Deleted only after every spectrum has taken its data. The missing file is also what
        // tells the next call to use the scan in memory.
        QFile::remove(local_path(scan_file));
        QFile::remove(local_path(measurement_folder(QStringLiteral("analyzed")) + pane + QStringLiteral(".scn")));
    }
}

void varnel::re_run_pane(const QString& pane_id)
{
    // The whole "or" expression is the condition: the local folder "new" is used when the remote
    // path is to be ignored or is not set.
    const QString destination =
        ignore_remote_path || remote_path.isEmpty() ? measurement_folder(QStringLiteral("new")) : remote_path;
    const QString analyzed = measurement_folder(QStringLiteral("analyzed"));
    QStringList files;
    // A scan has a single file per pane. For the others the mask includes the separator, so pane 7
    // finds "7___R.dat" but not "70___R.dat".
    if (default_extension == QStringLiteral("scn"))
        files << pane_id + QStringLiteral(".scn");
    else
        get_filenames_of_closed_files_only(analyzed, pane_id + QStringLiteral("___*.*"), files);
    // A path read from info.txt may lack the trailing separator, and without it the file name
    // would merge with the last folder name.
    QString target = destination;
    add_backslash_if_nececcary(target);
    for (const QString& file : files)
        safe_filecopy(analyzed + file, target + file);
    show_message(name + QStringLiteral(" files copied for pane ") + pane_id);
}

void varnel::clean_folders()
{
    const QString mask = QStringLiteral("*.*");
    delete_all_Files_in_folder(measurement_folder(QStringLiteral("analyzed")), mask);
    delete_all_Files_in_folder(measurement_folder(QStringLiteral("new")), mask);
    // The remote folder is not part of the product, so it is emptied only if it is set, exists and
    // is no root. In the other cases a message is posted and the local cleaning goes on.
    if (remote_path.isEmpty())
        message_board_message(name + QStringLiteral(": no remote path set - no files deleted there."));
    else if (is_root_folder(remote_path) || !QDir(local_path(remote_path)).exists())
        message_board_message(name + QStringLiteral(": remote path ") + remote_path +
                              QStringLiteral(" is a root folder or missing - its files are not deleted."));
    else
        delete_all_Files_in_folder(remote_path, mask);
    delete_all_Files_in_folder(measurement_folder(QStringLiteral("in progress")), mask);
    // This folder lies beside the head folders and carries no head name, so cleaning one head
    // empties it for the others too.
    delete_all_Files_in_folder(product_file(QStringLiteral("measurements/new_results/")), mask);
}

// ---- Ring buffers and user settings ----

void varnel::activate_ring_buffers()
{
    // Has to follow initialize, which creates the spectra. A later initialize makes new spectra,
    // and this call is then needed again.
    for (const auto& s : the_spectra) {
        s->activate_ring_buffer();
        s->my_ring_buffer->set_no_spectra(ring_buffer_size);
    }
}

void varnel::change_ring_buffer_size(int32_t n)
{
    // The number is kept for spectra without a ring buffer so far; activate_ring_buffers hands it
    // to them later.
    ring_buffer_size = n;
    for (const auto& s : the_spectra)
        if (s->my_ring_buffer)
            s->my_ring_buffer->set_no_spectra(n);
}

// Asks until the input is valid or the user cancels, and changes the value only in the first case.
// A rejected text stays in the box for correction. With must_be_positive "0" is refused, without
// it "-1" is accepted.
bool varnel::ask_integer(const QString& prompt, int32_t& value, bool must_be_positive, const QString& what,
                         const QString& rule) const
{
    QString answer = integer_to_string(value, 0);
    while (dialogs().input_box(name, prompt, answer)) {
        int32_t number = 0;
        if (integer_from_string(answer, number) && (!must_be_positive || number > 0)) {
            value = number;
            return true;
        }
        show_message(answer + QStringLiteral(" cannot be converted to a valid number for ") + what +
                     QStringLiteral(".\n\r") + rule);
    }
    return false;
}

void varnel::set_ring_buffer_size()
{
    // The dialog works on a copy, since the new size has to go through change_ring_buffer_size.
    // Written straight to the field, it would not reach the existing ring buffers.
    int32_t size = ring_buffer_size;
    if (ask_integer(QStringLiteral("Set size of spectrum buffer: "), size, true,
                    QStringLiteral("the size of the spectrum buffer"),
                    QStringLiteral("The number must be an integer and larger than 0. Please try again!")))
        change_ring_buffer_size(size);
}

void varnel::set_maximum_number_of_positions()
{
    // No ring buffer depends on this number, so the field is changed directly. Negative input is
    // allowed, which permits a return to -1.
    ask_integer(QStringLiteral("Set maximum number of positions: "), max_no_positions, false,
                QStringLiteral("the maximum number of positions"),
                QStringLiteral("The number must be an integer. Please try again!"));
}

void varnel::set_remote_path()
{
    QString folder = BrowseForFolder(name + QStringLiteral(": Select remote path for spectra"), remote_path, true);
    // An empty answer keeps the present path, so this dialog cannot clear it.
    if (folder.isEmpty())
        return;
    add_backslash_if_nececcary(folder);
    // Changed in memory only; save_settings writes it to info.txt.
    remote_path = folder;
}

void varnel::set_default_extension()
{
    // The loop stores each input before checking it, so the old value is needed to undo a refused
    // one when the user then cancels.
    const QString previous = default_extension;
    QString answer = default_extension;
    while (dialogs().input_box(name, QStringLiteral("Set default extension for spectra: "), answer)) {
        default_extension = answer;
        // The period is added when file names are built, so ".dat" would lead to names with two.
        if (!answer.contains(u'.'))
            return;
        show_message(QStringLiteral("The default extension must not contain a period!\n\rYour input: ") + answer);
    }
    default_extension = previous;
}

// ---- Statistics ----

void varnel::add_statistics_parameter(const QString& parameter_name)
{
    // The order of adding fixes the index, from 0, by which the results are read later. Of two
    // parameters with the same name only the first would receive values.
    auto p = std::make_unique<a_parameter>();
    p->name = parameter_name;
    the_statistics_parameters.push_back(std::move(p));
}

void varnel::reset_statistics()
{
    for (const auto& p : the_statistics_parameters)
        p->reset_statistics();
}

void varnel::update_statistics(const QString& parameter_name, const QString& value_text)
{
    const auto found = std::find_if(the_statistics_parameters.begin(), the_statistics_parameters.end(),
                                    [&](const auto& p) { return p->name == parameter_name; });
    // An unknown name is passed over without a message, so a caller may offer values that this
    // head does not track.
    if (found == the_statistics_parameters.end())
        return;
    float value = 0.0f;
    if (!number_from_string(value_text, value)) {
        message_board_message(QStringLiteral("Error in update statistics: ") + value_text +
                              QStringLiteral(" could not be converted to a number!"));
        return;
    }
    if (parameter_name == quality_number) {
        // Written as a negation so that a NaN, which fails every comparison, is turned away
        // together with zero and negative numbers.
        if (!(value > 0.0f)) {
            message_board_message(QStringLiteral("Error in update statistics: Quality_number ") + value_text +
                                  QStringLiteral(" is not positive - its logarithm is not taken!"));
            return;
        }
        // Small values become large: 0.001 enters the statistics as 3, and 100 as -2.
        value = float(-std::log10(double(value)));
    }
    (*found)->add_statistics_value(value);
}

bool varnel::finalize_statistics()
{
    bool any = false;
    // The call stands before "any" on purpose. The other way round, the first success would cut
    // the evaluation short and leave the remaining parameters without final results.
    for (const auto& p : the_statistics_parameters)
        any = p->finalize_statistics() || any;
    return any;
}

bool varnel::finalize_statistics_check() const
{
    // Tests for equality, not for "at least": with a maximum of 5 it is true while some parameter
    // has exactly 5 values. Without parameters it is false.
    return std::any_of(the_statistics_parameters.begin(), the_statistics_parameters.end(),
                       [this](const auto& p) { return p->statistics_no_values == max_no_positions; });
}

const a_parameter* varnel::statistics_parameter(int32_t index) const
{
    // Indexes start at 0 here, unlike those of the spectra.
    if (index < 0 || index >= int32_t(the_statistics_parameters.size()))
        return nullptr;
    return the_statistics_parameters[size_t(index)].get();
}

// The pointer to member selects the result to read, so the four getters below share one range
// check. An index out of range gives 0, which a caller cannot tell from a true result of 0.
float varnel::statistics_value(int32_t index, float a_parameter::*field) const
{
    const a_parameter* p = statistics_parameter(index);
    return p ? p->*field : 0.0f;
}

QString varnel::name_of_statistics_parameter(int32_t index) const
{
    const a_parameter* p = statistics_parameter(index);
    return p ? p->name : QString();
}

float varnel::statistics_parameter_min(int32_t index) const
{
    return statistics_value(index, &a_parameter::statistics_minimum);
}

float varnel::statistics_parameter_max(int32_t index) const
{
    return statistics_value(index, &a_parameter::statistics_maximum);
}

float varnel::statistics_parameter_average(int32_t index) const
{
    return statistics_value(index, &a_parameter::statistics_average);
}

float varnel::statistics_parameter_stddev(int32_t index) const
{
    return statistics_value(index, &a_parameter::statistics_stddev);
}

// ---- Spectra ----

a_tovra_spectrum* varnel::spectrum_by_name(const QString& spectrum) const
{
    // The name has to match exactly, including case, and the first match is returned. The head
    // keeps ownership.
    for (const auto& s : the_spectra)
        if (s->name == spectrum)
            return s.get();
    return nullptr;
}

a_tovra_spectrum* varnel::spectrum_by_index(int32_t index) const
{
    // Counts from 1 like the keys in info.txt: with two spectra 1 and 2 are valid, while 0 and 3
    // give null.
    if (index < 1 || index > int32_t(the_spectra.size()))
        return nullptr;
    return the_spectra[size_t(index - 1)].get();
}

void varnel::display_spectrum(int32_t index, drawing_target& canvas, const QString&)
{
    // The pane shown is the one from the last load_spectra call; an index out of range draws
    // nothing.
    if (a_tovra_spectrum* s = spectrum_by_index(index))
        s->display_spectrum(canvas, name, last_pane, 0);
}

void varnel::display_spectrum_by_name(const QString& spectrum, int32_t display_mode, drawing_target& canvas,
                                      const QString&)
{
    if (a_tovra_spectrum* s = spectrum_by_name(spectrum))
        s->display_spectrum(canvas, name, last_pane, display_mode);
}

QString varnel::get_cursor_text_spectrum_by_name(const QString& spectrum, int32_t display_mode, int32_t c_mode,
                                                 int32_t& x, int32_t& y)
{
    a_tovra_spectrum* s = spectrum_by_name(spectrum);
    // The spectrum receives x and y by reference and may change them. For an unknown name they
    // stay as they were and the text is empty.
    return s ? s->get_cursor_text_spectrum(x, y, c_mode, display_mode) : QString();
}

QString varnel::get_cursor_text_spectrum_by_index(int32_t index, int32_t display_mode, int32_t c_mode, int32_t& x,
                                                  int32_t& y)
{
    a_tovra_spectrum* s = spectrum_by_index(index);
    return s ? s->get_cursor_text_spectrum(x, y, c_mode, display_mode) : QString();
}

void varnel::edit_graphics(int32_t index)
{
    if (a_tovra_spectrum* s = spectrum_by_index(index))
        s->edit_graphics();
}

void varnel::edit_graphics_by_name(const QString& spectrum)
{
    if (a_tovra_spectrum* s = spectrum_by_name(spectrum))
        s->edit_graphics();
}

void varnel::save_graphics_by_name(const QString& spectrum)
{
    a_tovra_spectrum* s = spectrum_by_name(spectrum);
    if (!s)
        return;
    // The same name that initialize looks for, so the graphics come back at the next start.
    const QString file = head_file(QStringLiteral("plotpara___") + spectrum + QStringLiteral(".2d"));
    // Creates the folder with any missing parents and does no harm if it already exists.
    QDir().mkpath(local_path(head_file(QString())));
    s->export_plotpara(file);
}

xy_plotparameter_object* varnel::get_graphics_by_name(const QString& spectrum) const
{
    a_tovra_spectrum* s = spectrum_by_name(spectrum);
    // Points into the spectrum itself, so changes made through it act at once but reach the disk
    // only with save_graphics_by_name. It is valid until the spectra are rebuilt.
    return s ? &s->plotpara : nullptr;
}

void varnel::edit_option(int32_t index)
{
    a_tovra_spectrum* s = spectrum_by_index(index);
    if (!s)
        return;
    QString answer = integer_to_string(s->option, 0);
    if (dialogs().input_box(s->name, QStringLiteral("Enter file input option: "), answer))
        integer_from_string(answer, s->option);
}

void varnel::edit_option_by_name(const QString& spectrum)
{
    // Turns the name into the index from 1 that edit_option expects and stops at the first match.
    for (int32_t i = 1; i <= int32_t(the_spectra.size()); ++i)
        if (the_spectra[size_t(i - 1)]->name == spectrum) {
            edit_option(i);
            return;
        }
}

// Only composes the path; neither the spectrum nor the file has to exist.
QString varnel::get_reference_filename(const QString& spectrum) const
{
    return head_file(QStringLiteral("reference___") + spectrum + QStringLiteral(".spc"));
}

QString varnel::get_correction_filename(const QString& spectrum) const
{
    return head_file(QStringLiteral("correction___") + spectrum + QStringLiteral(".spc"));
}

void varnel::load_reference_file(const QString& spectrum)
{
    if (a_tovra_spectrum* s = spectrum_by_name(spectrum))
        s->import_reference(get_reference_filename(spectrum));
}

void varnel::load_correction_file(const QString& spectrum)
{
    if (a_tovra_spectrum* s = spectrum_by_name(spectrum))
        s->import_correction(get_correction_filename(spectrum));
}

// Works on the file alone. A reference already loaded stays in the spectrum.
void varnel::delete_reference_file(const QString& spectrum)
{
    QFile::remove(local_path(get_reference_filename(spectrum)));
}

void varnel::delete_correction_file(const QString& spectrum)
{
    QFile::remove(local_path(get_correction_filename(spectrum)));
}

// Needed after update_correction_data, which writes files but does not load them into the spectra.
void varnel::load_correction_data()
{
    for (const auto& s : the_spectra)
        load_correction_file(s->name);
}

void varnel::reset_correction_data()
{
    for (const auto& s : the_spectra)
        delete_correction_file(s->name);
}

// Makes a correction file for each spectrum with a usable sample, dividing the target by the
// measured curve. A spectrum whose sample is absent or unreadable is skipped and keeps its present
// correction file.
void varnel::update_correction_data(const QString& target_file, const QString& sample_id, const QString& extension)
{
    const QString analyzed = measurement_folder(QStringLiteral("analyzed"));
    const QString lower_extension = extension.toLower();
    nv_generic_y_field target(QStringLiteral("target"));
    // Set before the import, and passed on below so that the correction shares the unit of its
    // target.
    target.spectral_unit = spec_unit_type::nanometer;
    // Read once for all spectra, and before anything is written, so an unreadable target leaves
    // the existing corrections alone.
    if (!target.import_spc(target_file)) {
        message_board_message(name + QStringLiteral(": the target ") + target_file +
                              QStringLiteral(" could not be read - no correction made."));
        return;
    }
    for (const auto& s : the_spectra) {
        int count = 0;
        // For sample S1, spectrum R and extension "xy" the mask is "S1___R*.xy".
        const QString sample = get_first_File_in_folder(
            analyzed, sample_id + QStringLiteral("___") + s->name + QStringLiteral("*.") + extension, count);
        if (sample.isEmpty())
            continue;
        // The sample is read as x-y text, so other formats stop here. The lower-case copy lets
        // "XY" pass as well.
        if (lower_extension != QStringLiteral("csv") && lower_extension != QStringLiteral("xy")) {
            message_board_message(name + QStringLiteral(": ") + sample +
                                  QStringLiteral(" is no x-y text file - no correction made for ") + s->name);
            continue;
        }
        nv_generic_y_field measured(QStringLiteral("measured"));
        measured.spectral_unit = spec_unit_type::nanometer;
        if (!measured.import_xy(analyzed + sample, 0)) {
            message_board_message(name + QStringLiteral(": ") + sample +
                                  QStringLiteral(" could not be read - no correction made for ") + s->name);
            continue;
        }
        nv_generic_y_field correction(QStringLiteral("correction"));
        // The correction takes over the target's points, so both share one index. The measured
        // curve has its own points and is interpolated at each position: a target of 0.9 over a
        // measured 0.6 gives a factor of 1.5.
        correction.set_range(target.min, target.max, target.no_points, target.spectral_unit);
        for (int32_t i = 0; i < correction.no_points; ++i)
            correction.y_data[size_t(i)] =
                target.y_data[size_t(i)] / measured.interpol(correction.wavenumber_from_point(i));
        QDir().mkpath(local_path(head_file(QString())));
        correction.export_spc(get_correction_filename(s->name));
    }
}

void varnel::draw(drawing_target& canvas)
{
    // The base draws first so that the name label lies on top.
    base_object::draw(canvas);
    draw_name_label(canvas);
}

void varnel::edit()
{
    Tvn_dialog dialog(*this);
    // Leaving the dialog in any other way skips both the transfer and the saving, so the settings
    // file changes only on acceptance.
    if (run_modal(dialog) != QDialog::Accepted)
        return;
    dialog.give_to(*this);
    save_settings(info_file);
}
