// The automatic substrate update: the new-substrate wizard inverts a measured reflectance and
// transmittance of the bare substrate into an n,k table, kept as the next numbered ".nk" file of
// the substrate folder; a global fit starts by loading the newest table into the substrate
// material, each table once.

#include "engine/keldo_98_main.h"

#include "foundation/folders.h"
#include "foundation/message_board.h"
#include "foundation/number_text.h"
#include "foundation/spectral_unit.h"
#include "foundation/string_list_file.h"
#include "foundation/user_dialogs.h"
#include "layers/layer_wizards.h"
#include "materials/df_list.h"
#include "materials/dielectric_function.h"
#include "materials/direct_nk_window.h"
#include "objects/y_field.h"
#include "spectra/spectra_list.h"
#include "spectra/spectrum_simulation.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {
namespace substrate_update_unit {

QString last_index_file(const QString& folder)
{
    return check_path_for_backslash(folder) + QStringLiteral("last_index.txt");
}

// Table 7 is "7.nk". The path is still in its stored form here; callers pass it through local_path
// before they touch the disk, while messages show it as stored.
QString table_file(const QString& folder, int32_t index)
{
    return check_path_for_backslash(folder) + QString::number(index) + QStringLiteral(".nk");
}

// The measured data of the first spectrum whose caption equals the name in any letter case.
bool copy_measured_spectrum(const Tspectra_list& spectra, const QString& caption, measured_spectrum_form& target)
{
    for (int32_t i = 0; i < spectra.count(); ++i) {
        const TSpectrum_simulation* spectrum = spectra.spectrum(i);
        if (!spectrum || spectrum->name().compare(caption, Qt::CaseInsensitive) != 0)
            continue;
        // The grid goes over together with the values, because y_data alone does not say which
        // position a value belongs to.
        const Tgeneric_y_field& measured = *spectrum->experiment;
        target.set_range(measured.min, measured.max, measured.no_points, measured.spectral_unit);
        target.y_data = measured.y_data;
        return true;
    }
    return false;
}

// A failure is reported here, so callers only have to stop.
bool converted(const QString& text, float& value)
{
    if (number_from_string(text, value))
        return true;
    show_message(text + QStringLiteral(" could not be converted to a number."));
    return false;
}

// One line per point: position, n and k of the complex square root (k not negative).
QStringList nk_table_lines(TDielectric_function& material)
{
    QStringList lines;
    for (int32_t j = 0; j < material.no_points; ++j) {
        float n = 0, k = 0;
        // The stored dielectric function is the square of n + ik: a real part of 2.25 with an
        // imaginary part of 0 gives n 1.5 and k 0.
        c_sqrt(material.real_data[size_t(j)], material.imag_data[size_t(j)], n, k);
        lines << single_to_string(material.xval(j), 12, 4) + u' ' + single_to_string(n, 12, 6) + u' '
                     + single_to_string(k, 12, 9) + u' ';
    }
    return lines;
}

}  // namespace substrate_update_unit
}  // namespace

using namespace substrate_update_unit;

// The answer 0 stands for "no table yet" and for every failure alike: no folder set, no file, an
// unreadable or empty one, or a first line that is no whole number. The tests run in that order,
// so lines[0] is touched only when a line exists.
int32_t TKELDO_98_main::automatic_substrate_update_last_index()
{
    generate_folders_for_automatic_actions();
    const QString file = local_path(last_index_file(path_for_automatic_substrate_update));
    QStringList lines;
    int32_t index = 0;
    if (path_for_automatic_substrate_update.isEmpty() || !QFileInfo::exists(file) || !load_string_list(file, lines)
        || lines.isEmpty() || !integer_from_string(lines[0].trimmed(), index))
        return 0;
    return index;
}

bool TKELDO_98_main::automatic_substrate_update_set_last_index(int32_t value)
{
    generate_folders_for_automatic_actions();
    const QString file = last_index_file(path_for_automatic_substrate_update);
    if (path_for_automatic_substrate_update.isEmpty() || !save_string_list({QString::number(value)}, local_path(file))) {
        show_message(QStringLiteral("The file ") + file + QStringLiteral(" could not be written."));
        return false;
    }
    return true;
}

QString TKELDO_98_main::automatic_substrate_update_file()
{
    const int32_t index = automatic_substrate_update_last_index();
    // With no table yet this names "0.nk", a file that generate_new_substrate does not write,
    // since its numbers begin at 1.
    return table_file(path_for_automatic_substrate_update, index);
}

// With index 10 and three files to keep, tables 10, 9 and 8 stay and the deletion runs down from
// 7.
void TKELDO_98_main::automatic_substrate_update_delete_files(int32_t index)
{
    if (!automatic_substrate_file_delete || path_for_automatic_substrate_update.isEmpty())
        return;
    // The table just written stays, however few are to be kept.
    for (int32_t old = index - std::max(automatic_substrate_update_no_files_to_keep, 1); old > 0; --old) {
        QFile table(local_path(table_file(path_for_automatic_substrate_update, old)));
        // The first missing number ends the loop: earlier calls have normally removed what lies
        // below it, so the numbers are not tried down to 1 each time. A table left below a gap
        // stays.
        if (!table.exists())
            break;
        table.remove();
    }
}

void TKELDO_98_main::automatic_substrate_update_do_it()
{
    const int32_t last = automatic_substrate_update_last_index();
    // The member holds the number of the table loaded last. With 4 loaded and 6 recorded in the
    // folder, 6.nk is loaded and 5 is skipped; with 6 loaded nothing happens.
    if (automatic_substrate_update_index >= last)
        return;
    const QString file = table_file(path_for_automatic_substrate_update, last);
    if (!the_df_list->substrate_update(automatic_substrate_update_material, local_path(file))) {
        message_board_message(QStringLiteral("Automatic substrate update: ") + file
                              + QStringLiteral(" could not be loaded into the material ")
                              + automatic_substrate_update_material + u'.');
        // The member stays as it was, so the next call tries the same table again.
        return;
    }
    automatic_substrate_update_index = last;
}

// Checks all inputs first, then inverts, then writes. A failure before the writing shows a
// message, answers false and leaves the tables and the recorded index as they were. True means
// that both the new table and last_index.txt were written.
bool TKELDO_98_main::generate_new_substrate(const QString& reflectance, const QString& transmittance,
                                            const QString& thickness, const QString& range_min,
                                            const QString& range_max, const QString& points, const QString& unit)
{
    Tpane_wizard wizard;
    TMainWindow& inversion = *wizard.my_permivo;
    if (!copy_measured_spectrum(*the_spectra, reflectance, *inversion.refl)) {
        show_message(QStringLiteral("Reflectance spectrum could not be copied - no action!"));
        return false;
    }
    if (!copy_measured_spectrum(*the_spectra, transmittance, *inversion.trans)) {
        show_message(QStringLiteral("Transmittance spectrum could not be copied - no action!"));
        return false;
    }
    float d = 0, minimum = 0, maximum = 0;
    int32_t no_points = 0;
    if (!converted(thickness, d) || !converted(range_min, minimum) || !converted(range_max, maximum))
        return false;
    // A grid needs two points; fewer count as a text that does not convert.
    if (!integer_from_string(points.trimmed(), no_points) || no_points < 2) {
        show_message(points + QStringLiteral(" could not be converted to a number."));
        return false;
    }
    const spec_unit_type the_unit = unit_from_string(unit.trimmed());
    if (the_unit == spec_unit_type::none) {
        show_message(unit + QStringLiteral(" could not be converted to a number."));
        return false;
    }
    inversion.thickness = d;
    inversion.min = minimum;
    inversion.max = maximum;
    inversion.change_no_points(no_points);
    inversion.spectral_unit = the_unit;
    if (automatic_substrate_update_do_correction)
        inversion.set_reflectance_correction(automatic_substrate_update_correction_range_min,
                                             automatic_substrate_update_correction_range_max);
    else
        inversion.reset_reflectance_correction();
    // The inversion works from the spectra and fields set above, so they all have to be in place
    // before this call; failed_points and the_df are read only after it.
    inversion.Update1Click();
    // A table with points at 0 would replace the substrate's good one: the last table stays.
    if (inversion.failed_points > 0) {
        show_message(QStringLiteral("No new substrate table written: the inversion failed at ") +
                     QString::number(inversion.failed_points) + QStringLiteral(" points."));
        return false;
    }
    wizard.valid_result = true;

    const int32_t index = automatic_substrate_update_last_index() + 1;
    const QString file = table_file(path_for_automatic_substrate_update, index);
    if (path_for_automatic_substrate_update.isEmpty()
        || !save_string_list(nk_table_lines(*inversion.the_df), local_path(file))) {
        show_message(QStringLiteral("The file ") + file + QStringLiteral(" could not be written."));
        return false;
    }
    // The table is written before its number is recorded, so last_index.txt does not point to a
    // table still to be written. If recording 5 fails, the index still reads 4 and the next run
    // writes 5.nk again.
    if (!automatic_substrate_update_set_last_index(index))
        return false;
    // Old tables go only after the new one is complete and recorded.
    automatic_substrate_update_delete_files(index);
    return true;
}

void TKELDO_98_main::generate_new_substrate_correction_range(const QString& range_min, const QString& range_max)
{
    // The correction is switched on before the limits are read and stays on if one does not
    // convert; that limit becomes 0 and the other is still set.
    automatic_substrate_update_do_correction = true;
    for (auto [text, value] : {std::pair{&range_min, &automatic_substrate_update_correction_range_min},
                               std::pair{&range_max, &automatic_substrate_update_correction_range_max}}) {
        if (!number_from_string(*text, *value)) {
            show_message(QStringLiteral("Error in setting correction range: ") + *text
                         + QStringLiteral(" could not be converted to a number."));
            *value = 0;
        }
    }
}

void TKELDO_98_main::generate_new_substrate_reset_correction_range()
{
    // The limits keep their numbers; generate_new_substrate reads them only while the flag is set,
    // and switching the correction on again sets both anew.
    automatic_substrate_update_do_correction = false;
}
