#include "acquire/file_import_raw_data.h"

#include "acquire/hand_over_folder.h"
#include "foundation/byte_stream.h"
#include "foundation/stream_string.h"
#include "foundation/user_dialogs.h"
#include "objects/exchange/poi.h"
#include "objects/formats/spectrum_import_export.h"

#include <QFileInfo>

Tfile_import_raw_data_spectrometer::Tfile_import_raw_data_spectrometer(QWidget* owner) : Tmain(owner)
{
    setWindowTitle(QStringLiteral("File scan spectrometer"));
}

void Tfile_import_raw_data_spectrometer::show_deletion_warning()
{
    const QString line_break = QStringLiteral("\n\r");
    show_message(QStringLiteral("      !!! Attention !!!") + line_break + line_break +
                 QStringLiteral("Acquiring a new spectrum will delete all files in the folder ") + the_path +
                 QStringLiteral("!"));
}

bool Tfile_import_raw_data_spectrometer::Initialize_spectrometer()
{
    if (!::Import1Click(*this, import_dialog))
        return false;
    take_window_range_as_device_range();
    initialize_subobjects();
    the_path = QFileInfo(import_dialog.file_name).absolutePath() + QStringLiteral("/");
    the_filter_index = import_dialog.filter_index;
    show_deletion_warning();
    return true;
}

void Tfile_import_raw_data_spectrometer::edit_parameters()
{
    spectrometer_ready = Initialize_spectrometer();
}

void Tfile_import_raw_data_spectrometer::raw_spectrum()
{
    if (!clear_hand_over_folder(the_path))
        return;
    const QString first = wait_for_hand_over_file(the_path);
    if (first.isEmpty())
        return;
    the_filename = the_path + first;
    raw->import_dialog.file_name = the_filename;
    raw->import_dialog.filter_index = the_filter_index;
    import_action(*raw, raw->import_dialog);
}

void Tfile_import_raw_data_spectrometer::store_config(QIODevice& stream)
{
    Tmain::store_config(stream);
    save_string_to_stream(the_path, stream);
    save_string_to_stream(the_filename, stream);
    write_int32(stream, the_filter_index);
}

void Tfile_import_raw_data_spectrometer::load_config(QIODevice& stream)
{
    Tmain::load_config(stream);
    load_checked_string(the_path, stream);
    load_checked_string(the_filename, stream);
    the_filter_index = read_int32(stream);
    import_dialog.file_name = the_path + QStringLiteral("*.*");
    import_dialog.filter_index = the_filter_index;
    show_deletion_warning();
    spectrometer_ready = true;
}
