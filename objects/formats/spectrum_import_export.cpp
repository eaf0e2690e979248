/*
 * Maps a format number and a file name to one reader or writer of the spectrum, and gives the
 * spectrum its kept state back when a read fails. An import goes from import_action through
 * import_with_retries and import_or_keep to import_data_from_file, which runs the reader in a
 * second import_or_keep. Failure travels in two ways: false ends the import at once, an exception
 * asks for another attempt. Exports take no copy of the spectrum and are not repeated.
 */
#include "objects/formats/spectrum_import_export.h"

#include "foundation/plot/page_transform.h"
#include "foundation/timing.h"
#include "foundation/user_dialogs.h"
#include "objects/formats/spectrum_reading.h"
#include "objects/formats/spectrum_snapshot.h"

namespace {
namespace spectrum_import_export_unit {

// Five attempts, each followed on failure by five waits of 100 ms, add up to at most 2.5 s of
// waiting; the last 500 ms pass before the final message.
constexpr int import_attempts = 5;
constexpr int waits_after_failure = 5;
constexpr int32_t wait_ms = 100;
// The upper bound checked in import_data_from_file: a new reader needs this number raised as well
// as a case in run_reader, else its format is refused.
constexpr int32_t last_import_format = 27;

// A format without reader or writer says so, by its filter text where the dialogs have one, else by
// its number (a number stored in an older or damaged configuration). Always false.
bool refuse(const QString& what, const QString& filter_text, int32_t format)
{
    show_message(what + QStringLiteral(" format not available: ") +
                 (filter_text.isEmpty() ? QString::number(format) : filter_text));
    return false;
}

bool refuse_import(int32_t format, bool view)
{
    return refuse(QStringLiteral("Import"), spectrum_import_filter_text(format, view), format);
}

bool refuse_export(int32_t format)
{
    return refuse(QStringLiteral("Export"), spectrum_export_filter_text(format), format);
}

template <class Field>
bool import_named_file(generic_y_field_impl<Field>& spectrum, const object_file_dialog& import_dialog)
{
    // The references captured here stay valid because import_with_retries finishes all its
    // attempts before it returns. The option is 0, so formats that take a value column or spectrum
    // number get 0 from the dialogs.
    return import_with_retries(spectrum, [&spectrum, &import_dialog] {
        return import_data_from_file(spectrum, import_dialog.file_name, import_dialog.filter_index, 0);
    });
}

// The newer model remembers a file it read.
bool import_and_remember(nv_generic_y_field& spectrum, const object_file_dialog& import_dialog)
{
    if (!import_named_file(spectrum, import_dialog))
        return false;
    // Reached only after a successful read, so a failed import leaves the earlier name and filter
    // in place.
    spectrum.last_import_file = import_dialog.file_name;
    spectrum.last_import_filter_index = import_dialog.filter_index;
    return true;
}

// The filter index comes in by reference because the two models keep it in members of different
// names. A cancelled dialog returns before a file is written or anything is remembered.
template <class Spectrum>
void export_command(Spectrum& spectrum, object_file_dialog& export_dialog, int32_t& remembered_filter_index,
                    const QString& title)
{
    export_dialog.title = title;
    if (!export_dialog.execute_save())
        return;
    export_data_to_file(spectrum, export_dialog.file_name, export_dialog.filter_index);
    spectrum.last_export_file = export_dialog.file_name;
    remembered_filter_index = export_dialog.filter_index;
}

// The reader of the import format (1 to last_import_format).
template <class Field>
bool run_reader(generic_y_field_impl<Field>& spectrum, const QString& file_name, int32_t format, int32_t option)
{
    switch (format) {
    case 1:
        return spectrum.import_standard(file_name);
    case 2:
        return spectrum.import_xy(file_name, option);
    case 3:
        return spectrum.import_jcamp(file_name);
    case 4:
        return spectrum.import_spc(file_name);
    case 5:
        return spectrum.import_perkin_elmer(file_name);
    case 6:
        return spectrum.import_zeiss(file_name);
    case 7:
        return spectrum.import_opus(file_name);
    case 8:
        return spectrum.import_special_1(file_name);
    case 9:
        return spectrum.import_pe_ascii(file_name);
    case 10:
        return spectrum.import_nanospec(file_name);
    case 11:
        return spectrum.import_special_2(file_name);
    case 12:
        return spectrum.import_special_3(file_name);
    case 13:
        return spectrum.import_nanocalc(file_name);
    case 14:
        return spectrum.import_ultrascan(file_name, option);
    case 15:
        return spectrum.import_special_4(file_name, option);
    case 16:
        return spectrum.import_jasco(file_name);
    case 17:
        return spectrum.import_wvase32(file_name, spectrum.wvase32_spectrum_type, spectrum.wvase32_search_angle);
    case 18:
        return spectrum.import_hitachi(file_name);
    case 19:
        return spectrum.import_special_5(file_name, option);
    case 20:
        return spectrum.import_minolta(file_name, option);
    case 21:
    case 22:
    case 23:
        // Three filters share one reader, told apart by 1 to 3: format 22, for example, passes 2.
        return spectrum.import_window(file_name, format - 20);
    case 24:
        return spectrum.import_optoplex_p(file_name);
    case 25:
        return spectrum.import_tec5_textfile(file_name, 3);
    case 26:
        return spectrum.import_wvase32(file_name, QStringLiteral("uR"), -1);
    case 27:
        return spectrum.import_xlsx(file_name);
    }
    return false;
}

void redraw(generic_keldo_object& spectrum)
{
    paint_mode = 10;
    spectrum.update_plot();
}

}  // namespace spectrum_import_export_unit
}  // namespace

// ---- Formats by number ----

template <class Field>
bool import_data_from_file(generic_y_field_impl<Field>& spectrum, const QString& file_name, int32_t format,
                           int32_t option)
{
    using spectrum_import_export_unit::last_import_format;
    // Checked before the file is touched: for format 30 and a missing file the user sees only
    // "Import format not available: 30".
    if (format < 1 || format > last_import_format)
        return spectrum_import_export_unit::refuse_import(format, !Field::old_model);
    // A file that does not open ends here with false, before the spectrum is copied; as this is no
    // exception, import_with_retries does not try again. The import_or_keep here also covers
    // callers that come without the retries.
    return file_opens(file_name) && import_or_keep(spectrum, [&spectrum, &file_name, format, option] {
               return spectrum_import_export_unit::run_reader(spectrum, file_name, format, option);
           });
}

template <class Field>
bool import_or_keep(generic_y_field_impl<Field>& spectrum, const std::function<bool()>& read)
{
    // The copy must be made before the reader runs; it duplicates all values of the spectrum on
    // every call.
    const spectrum_snapshot<Field> before(spectrum);
    try {
        if (read())
            return true;
    } catch (...) {
        // Restored before the exception goes on, so the next attempt of import_with_retries starts
        // from the original state.
        before.restore(spectrum);
        throw;
    }
    // A reader may have changed fields before it found the file unusable, so false needs the same
    // restoring as an exception.
    before.restore(spectrum);
    return false;
}

// True tells that the format has a writer and that it returned without raising; an exception of
// the writer passes to the caller.
template <class Field>
bool export_data_to_file(generic_y_field_impl<Field>& spectrum, const QString& file_name, int32_t format)
{
    switch (format) {
    case 1:
        spectrum.export_standard(file_name);
        return true;
    case 2:
        spectrum.export_xy(file_name);
        return true;
    case 3:
        spectrum.export_spc(file_name);
        return true;
    case 4:
        spectrum.export_sp(file_name);
        return true;
    case 5:
        spectrum.export_csv(file_name);
        return true;
    case 6:
        spectrum.export_wvase32(file_name, spectrum.wvase32_spectrum_type, spectrum.wvase32_file_angle);
        return true;
    case 7:
        spectrum.export_xlsx(file_name);
        return true;
    default:
        return spectrum_import_export_unit::refuse_export(format);
    }
}

// Translates import numbers into export numbers: 4 becomes 3, 5 becomes 4 and 27 becomes 7, while
// 1 and 2 are the same in both.
bool export_to_file_2(Tgeneric_y_field& spectrum, const QString& file_name, int32_t format)
{
    switch (format) {
    case 1:
    case 2:
        return export_data_to_file(spectrum, file_name, format);
    case 4:
        return export_data_to_file(spectrum, file_name, 3);
    case 5:
        return export_data_to_file(spectrum, file_name, 4);
    case 27:
        return export_data_to_file(spectrum, file_name, 7);
    default:
        // An export filter text would name the wrong format here: 3 is JCAMP-DX in this numbering
        // but SPC among the export filters. The empty text makes refuse show the number.
        return spectrum_import_export_unit::refuse(QStringLiteral("Export"), QString(), format);
    }
}

bool export_to_file(Tgeneric_y_field& spectrum, const object_file_dialog& export_dialog)
{
    return export_data_to_file(spectrum, export_dialog.file_name, export_dialog.filter_index);
}

// ---- Retrying import ----

template <class Field>
bool import_with_retries(generic_y_field_impl<Field>& spectrum, const std::function<bool()>& read_once)
{
    using namespace spectrum_import_export_unit;
    // Both answers of the read leave the loop through the return; only an exception reaches the
    // countdown, so a reader's own message is not repeated five times.
    for (int attempts_left = import_attempts; attempts_left > 0;) {
        try {
            return import_or_keep(spectrum, read_once);
        } catch (...) {
            // The spectrum is as it was; the next attempt may find the file complete.
        }
        --attempts_left;
        for (int wait = 0; wait < waits_after_failure; ++wait)
            Delay(wait_ms);
    }
    // The count in this text is written out and must change together with import_attempts.
    show_message(QStringLiteral("Importing data failed 5 times - I have given up!"));
    return false;
}

bool import_action(Tgeneric_y_field& spectrum, const object_file_dialog& import_dialog)
{
    return spectrum_import_export_unit::import_named_file(spectrum, import_dialog);
}

bool import_action(nv_generic_y_field& spectrum, const object_file_dialog& import_dialog)
{
    return spectrum_import_export_unit::import_and_remember(spectrum, import_dialog);
}

// ---- Commands of the spectrum windows ----

bool Import1Click(Tgeneric_y_field& spectrum, object_file_dialog& import_dialog)
{
    bool read = false;
    if (import_dialog.execute_open()) {
        read = import_action(spectrum, import_dialog);
        if (read && !spectrum.skip_range_dialog_after_import)
            spectrum.do_range_dialog(1);
        // Inside the dialog's branch but outside the check of the read: a file that failed is
        // remembered too, while a cancelled dialog changes nothing.
        spectrum.last_import_file = import_dialog.file_name;
        spectrum.last_importfilterindex = import_dialog.filter_index;
    }
    spectrum_import_export_unit::redraw(spectrum);
    return read;
}

bool Import1Click(nv_generic_y_field& spectrum, object_file_dialog& import_dialog)
{
    // The && keeps import_action from running after a cancelled dialog. Name and filter are
    // remembered inside import_action, not here as in the older model.
    const bool read = import_dialog.execute_open() && import_action(spectrum, import_dialog);
    if (read)
        spectrum.do_range_dialog(1);
    spectrum_import_export_unit::redraw(spectrum);
    return read;
}

void Export1Click(Tgeneric_y_field& spectrum, object_file_dialog& export_dialog)
{
    export_with_title(spectrum, export_dialog, spectrum.name() + QStringLiteral(": Save spectrum"));
}

void export_with_title(Tgeneric_y_field& spectrum, object_file_dialog& export_dialog, const QString& title)
{
    spectrum_import_export_unit::export_command(spectrum, export_dialog, spectrum.last_exportfilterindex, title);
}

void Export1Click(nv_generic_y_field& spectrum, object_file_dialog& export_dialog)
{
    spectrum_import_export_unit::export_command(spectrum, export_dialog, spectrum.last_export_filter_index,
                                                spectrum.name() + QStringLiteral(": Save spectrum"));
}

// The template bodies stand only in this file, so both models are instantiated here for other
// files to link against. A further field type needs its own lines.
template bool import_data_from_file(generic_y_field_impl<Tgeneric_field>&, const QString&, int32_t, int32_t);
template bool import_data_from_file(generic_y_field_impl<nv_generic_field>&, const QString&, int32_t, int32_t);
template bool import_or_keep(generic_y_field_impl<Tgeneric_field>&, const std::function<bool()>&);
template bool import_or_keep(generic_y_field_impl<nv_generic_field>&, const std::function<bool()>&);
template bool export_data_to_file(generic_y_field_impl<Tgeneric_field>&, const QString&, int32_t);
template bool export_data_to_file(generic_y_field_impl<nv_generic_field>&, const QString&, int32_t);
template bool import_with_retries(generic_y_field_impl<Tgeneric_field>&, const std::function<bool()>&);
template bool import_with_retries(generic_y_field_impl<nv_generic_field>&, const std::function<bool()>&);
