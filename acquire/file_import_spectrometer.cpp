#include "acquire/file_import_spectrometer.h"

#include "acquire/hand_over_folder.h"
#include "acquire/plot_axis.h"
#include "foundation/byte_stream.h"
#include "foundation/stream_string.h"
#include "objects/exchange/poi.h"
#include "objects/fields/generic_y_field.h"
#include "objects/formats/spectrum_import_export.h"

#include <QFileInfo>

namespace {
namespace file_import_spectrometer_unit {

constexpr int32_t xy_filter_index = 2;
constexpr int32_t first_value_column = 1;

}  // namespace file_import_spectrometer_unit
}  // namespace

file_import_spectrometer::file_import_spectrometer(QWidget* parent_window) : window_device(parent_window)
{
    using namespace file_import_spectrometer_unit;
    type_spec.assign(QStringLiteral("File import"));
    no_spectra = 1;
    ellipsometry = false;
    the_data_field = std::make_unique<Tgeneric_y_field>(parent_window);
    the_data_field->setWindowTitle(name());
    the_data_field->set_range(200, 2500, 100, spec_unit_type::nanometer);
    xy_plotparameter_object& plot = the_data_field->plotpara;
    plot.title = QStringLiteral("Imported spectrum");
    plot.frame_mode = 3;
    plot.grid_line_mode = 1;
    plot.pen_grid = 1;
    plot.pen_data = 2;
    set_axis(plot.x_axis, QStringLiteral("Wavelength"), QStringLiteral("nm"), 200, 2500, 500, 0);
    set_axis(plot.y_axis, QStringLiteral("Reflectance/Transmittance"), QString(), 0, 1, 0.2f, 1);
}

file_import_spectrometer::~file_import_spectrometer() = default;

void file_import_spectrometer::store_config(QIODevice& stream)
{
    window_device::store_config(stream);
    save_string_to_stream(the_data_field->import_dialog.file_name, stream);
    write_int32(stream, the_data_field->import_dialog.filter_index);
    the_data_field->store_config(stream);
}

void file_import_spectrometer::load_config(QIODevice& stream)
{
    window_device::load_config(stream);
    QString file_name;
    load_checked_string(file_name, stream);
    const int32_t filter_index = read_int32(stream);
    // The field's own stream names its remembered import in the dialog; the device's stored one holds.
    the_data_field->load_config(stream);
    the_data_field->import_dialog.file_name = file_name;
    the_data_field->import_dialog.filter_index = filter_index;
}

QString file_import_spectrometer::name_of_spectrum(int32_t recording) const
{
    return recording == 1 ? QStringLiteral("Imported spectrum") : QString();
}

bool file_import_spectrometer::acquire()
{
    return import_action(*the_data_field, the_data_field->import_dialog);
}

void file_import_spectrometer::save_spectrum()
{
    the_data_field->Export1Click();
}

kill_all_and_get_next_file::kill_all_and_get_next_file(QWidget* parent_window) : file_import_spectrometer(parent_window)
{
    type_spec.assign(QStringLiteral("Kill all and get next file"));
}

bool kill_all_and_get_next_file::acquire()
{
    using namespace file_import_spectrometer_unit;
    the_filename = the_data_field->import_dialog.file_name;
    the_filter_index = the_data_field->import_dialog.filter_index;
    // No file chosen yet names no folder (not the current one).
    const QString folder = the_filename.trimmed().isEmpty() ? QString() : QFileInfo(the_filename).absolutePath() + QStringLiteral("/");
    if (!clear_hand_over_folder(folder))
        return false;
    const QString next = wait_for_hand_over_file(folder);
    if (next.isEmpty() || the_filter_index != xy_filter_index)
        return false;
    // A file the reader refuses (it says why) leaves the previous spectrum.
    return import_or_keep(*the_data_field, [this, &folder, &next] {
        return the_data_field->import_xy(folder + next, first_value_column);
    });
}
