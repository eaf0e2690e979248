#include "objects/formats/spectrum_import_export.h"

#include "foundation/plot/page_transform.h"
#include "foundation/timing.h"
#include "foundation/user_dialogs.h"
#include "objects/formats/spectrum_reading.h"

#include <vector>

namespace {
namespace spectrum_import_export_unit {

constexpr int import_attempts = 5;
constexpr int waits_after_failure = 5;
constexpr int32_t wait_ms = 100;
constexpr int32_t last_import_format = 27;

// What a reader may change, kept to be given back when it fails.
template <class Field>
class spectrum_snapshot {
public:
    explicit spectrum_snapshot(const generic_y_field_impl<Field>& spectrum)
        : min_(spectrum.min),
          max_(spectrum.max),
          no_points_(spectrum.no_points),
          y_data_(spectrum.y_data),
          comment_(spectrum.comment),
          spectral_unit_(spectrum.spectral_unit),
          data_changed_(spectrum.data_changed),
          snm_comment_(spectrum.SNM_comment),
          cnm_comment_(spectrum.CNM_comment),
          sfm_comment_(spectrum.SFM_comment),
          wvase32_spectrum_type_(spectrum.wvase32_spectrum_type),
          wvase32_file_angle_(spectrum.wvase32_file_angle),
          wvase32_angle_detected_(spectrum.wvase32_angle_detected)
    {
    }

    void restore(generic_y_field_impl<Field>& spectrum) const
    {
        spectrum.min = min_;
        spectrum.max = max_;
        spectrum.change_no_points(no_points_);
        spectrum.y_data = y_data_;
        spectrum.comment = comment_;
        spectrum.spectral_unit = spectral_unit_;
        spectrum.data_changed = data_changed_;
        spectrum.SNM_comment = snm_comment_;
        spectrum.CNM_comment = cnm_comment_;
        spectrum.SFM_comment = sfm_comment_;
        spectrum.wvase32_spectrum_type = wvase32_spectrum_type_;
        spectrum.wvase32_file_angle = wvase32_file_angle_;
        spectrum.wvase32_angle_detected = wvase32_angle_detected_;
    }

private:
    float min_;
    float max_;
    int32_t no_points_;
    std::vector<float> y_data_;
    QString comment_;
    spec_unit_type spectral_unit_;
    bool data_changed_;
    QString snm_comment_;
    QString cnm_comment_;
    QString sfm_comment_;
    QString wvase32_spectrum_type_;
    float wvase32_file_angle_;
    bool wvase32_angle_detected_;
};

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
    bool read = false;
    return import_with_retries(spectrum, [&spectrum, &import_dialog, &read] {
        read = import_data_from_file(spectrum, import_dialog.file_name, import_dialog.filter_index, 0);
    }) && read;
}

// The newer model remembers a file it read.
bool import_and_remember(nv_generic_y_field& spectrum, const object_file_dialog& import_dialog)
{
    if (!import_named_file(spectrum, import_dialog))
        return false;
    spectrum.last_import_file = import_dialog.file_name;
    spectrum.last_import_filter_index = import_dialog.filter_index;
    return true;
}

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
    if (format < 1 || format > last_import_format)
        return spectrum_import_export_unit::refuse_import(format, !Field::old_model);
    if (!file_opens(file_name))
        return false;
    switch (format) {
    case 1:
        spectrum.import_standard(file_name);
        break;
    case 2:
        spectrum.import_xy(file_name, option);
        break;
    case 3:
        spectrum.import_jcamp(file_name);
        break;
    case 4:
        spectrum.import_spc(file_name);
        break;
    case 5:
        spectrum.import_perkin_elmer(file_name);
        break;
    case 6:
        spectrum.import_zeiss(file_name);
        break;
    case 7:
        spectrum.import_opus(file_name);
        break;
    case 8:
        spectrum.import_special_1(file_name);
        break;
    case 9:
        spectrum.import_pe_ascii(file_name);
        break;
    case 10:
        spectrum.import_nanospec(file_name);
        break;
    case 11:
        spectrum.import_special_2(file_name);
        break;
    case 12:
        spectrum.import_special_3(file_name);
        break;
    case 13:
        spectrum.import_nanocalc(file_name);
        break;
    case 14:
        spectrum.import_ultrascan(file_name, option);
        break;
    case 15:
        spectrum.import_special_4(file_name, option);
        break;
    case 16:
        spectrum.import_jasco(file_name);
        break;
    case 17:
        spectrum.import_wvase32(file_name, spectrum.wvase32_spectrum_type, spectrum.wvase32_search_angle);
        break;
    case 18:
        spectrum.import_hitachi(file_name);
        break;
    case 19:
        spectrum.import_special_5(file_name, option);
        break;
    case 20:
        spectrum.import_minolta(file_name, option);
        break;
    case 21:
    case 22:
    case 23:
        spectrum.import_window(file_name, format - 20);
        break;
    case 24:
        spectrum.import_optoplex_p(file_name);
        break;
    case 25:
        spectrum.import_tec5_textfile(file_name, 3);
        break;
    case 26:
        spectrum.import_wvase32(file_name, QStringLiteral("uR"), -1);
        break;
    case 27:
        spectrum.import_xlsx(file_name);
        break;
    }
    return true;
}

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
        return spectrum_import_export_unit::refuse(QStringLiteral("Export"), QString(), format);
    }
}

bool export_to_file(Tgeneric_y_field& spectrum, const object_file_dialog& export_dialog)
{
    return export_data_to_file(spectrum, export_dialog.file_name, export_dialog.filter_index);
}

// ---- Retrying import ----

template <class Field>
bool import_with_retries(generic_y_field_impl<Field>& spectrum, const std::function<void()>& read_once)
{
    using namespace spectrum_import_export_unit;
    for (int attempts_left = import_attempts; attempts_left > 0;) {
        const spectrum_snapshot<Field> before(spectrum);
        try {
            read_once();
            return true;
        } catch (...) {
            before.restore(spectrum);
        }
        --attempts_left;
        for (int wait = 0; wait < waits_after_failure; ++wait)
            Delay(wait_ms);
    }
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
        spectrum.last_import_file = import_dialog.file_name;
        spectrum.last_importfilterindex = import_dialog.filter_index;
    }
    spectrum_import_export_unit::redraw(spectrum);
    return read;
}

void Import1Click(nv_generic_y_field& spectrum, object_file_dialog& import_dialog)
{
    if (import_dialog.execute_open() && import_action(spectrum, import_dialog))
        spectrum.do_range_dialog(1);
    spectrum_import_export_unit::redraw(spectrum);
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

template bool import_data_from_file(generic_y_field_impl<Tgeneric_field>&, const QString&, int32_t, int32_t);
template bool import_data_from_file(generic_y_field_impl<nv_generic_field>&, const QString&, int32_t, int32_t);
template bool export_data_to_file(generic_y_field_impl<Tgeneric_field>&, const QString&, int32_t);
template bool export_data_to_file(generic_y_field_impl<nv_generic_field>&, const QString&, int32_t);
template bool import_with_retries(generic_y_field_impl<Tgeneric_field>&, const std::function<void()>&);
template bool import_with_retries(generic_y_field_impl<nv_generic_field>&, const std::function<void()>&);
