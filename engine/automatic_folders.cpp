// The fixed folders below the material database folder through which spectra and the current
// sample are exported and imported automatically.

#include "engine/keldo_98_main.h"

#include "foundation/default_values.h"
#include "foundation/folders.h"
#include "foundation/message_board.h"
#include "foundation/number_text.h"
#include "foundation/string_list_file.h"
#include "foundation/user_dialogs.h"
#include "spectra/spectra_list.h"

#include <QFileInfo>

#include <charconv>

namespace {

// The shortest decimal text that reads back as the same single.
QString shortest_text(float value)
{
    // The buffer holds the longest shortest-form single, such as "-1.1754944e-38". to_chars writes
    // no terminating zero, so the length has to come from the returned pointer. Its output ignores
    // the locale: the decimal sign is a point everywhere.
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return QString::fromLatin1(text, int(result.ptr - text));
}

// Text that is no number counts as 0, which includes the empty lines that pad a short sample file.
float number_or_zero(const QString& line)
{
    float value = 0.0f;
    return number_from_string(line.trimmed(), value) ? value : 0.0f;
}

}  // namespace

// Without a database path both folder members keep their values. automatic_export relies on this:
// a folder name still empty after the call tells it that no database is set.
void TKELDO_98_main::generate_folders_for_automatic_actions()
{
    if (database_path.isEmpty())
        return;
    const QString base = check_path_for_backslash(database_path);
    const QString spectra = base + QStringLiteral("spectra");
    const QString automatic = check_path_for_backslash(spectra) + QStringLiteral("automatic");
    const QString substrate = base + QStringLiteral("automatic_substrate_update");
    // The order matters: "spectra" is made before the "automatic" folder inside it.
    for (const QString& folder : {spectra, automatic, substrate})
        create_folder(local_path(folder));
    // The members keep the path as composed, not the result of local_path; the code that opens a
    // file below them converts at that moment.
    automatic_spectrum_folder = automatic;
    path_for_automatic_substrate_update = substrate;
}

namespace {

// Storing and loading both take the name from here, so they cannot drift apart to different files.
QString sample_info_file(const QString& folder)
{
    return check_path_for_backslash(folder) + QStringLiteral("_____last_sample_info.txt");
}

}  // namespace

// Writes four lines: description, x, y, z. The loading method reads them by position, so the order
// must change in both places together. The shortest text form lets a coordinate such as 0.1 return
// as exactly the same single. The automatic folder must be set beforehand, which automatic_export
// ensures.
void TKELDO_98_main::store_sample_description_in_automatic_folder()
{
    save_string_list({sample_description_text, shortest_text(sample_x), shortest_text(sample_y),
                      shortest_text(sample_z)},
                     local_path(sample_info_file(automatic_spectrum_folder)));
}

void TKELDO_98_main::load_sample_description_from_automatic_folder()
{
    QStringList lines;
    const QString file = local_path(sample_info_file(automatic_spectrum_folder));
    // If there is no folder, no file or no readable content, the sample becomes "---" at 0, 0, 0,
    // so that the description and position of an earlier sample do not stay in force.
    if (automatic_spectrum_folder.isEmpty() || !QFileInfo::exists(file) || !load_string_list(file, lines)) {
        sample_description_text = QStringLiteral("---");
        sample_x = sample_y = sample_z = 0.0f;
        return;
    }
    // Padding makes the four indexes below valid for a short file: with only "A" and "1.5"
    // present, x becomes 1.5 while y and z become 0. Lines after the fourth are ignored.
    while (lines.size() < 4)
        lines << QString();
    sample_description_text = lines[0];
    sample_x = number_or_zero(lines[1]);
    sample_y = number_or_zero(lines[2]);
    sample_z = number_or_zero(lines[3]);
}

namespace {

using spectra_operation = void (Tspectra_list::*)(const QString&, const QString&, float, float, float);

// The folders when not yet made, the sample stored, then the spectra list's export; without a
// database folder there is no automatic folder to write to.
void automatic_export(TKELDO_98_main& window, spectra_operation operation)
{
    // Folders are generated only while the name is empty; one already set is used as it is.
    if (window.automatic_spectrum_folder.isEmpty())
        window.generate_folders_for_automatic_actions();
    if (window.automatic_spectrum_folder.isEmpty()) {
        message_board_message(QStringLiteral("No database folder: the automatic export is not possible."));
        return;
    }
    // Stored before the export runs, so the sample file in the folder describes the same sample
    // whose values are handed to the spectra list.
    window.store_sample_description_in_automatic_folder();
    (window.the_spectra.get()->*operation)(window.automatic_spectrum_folder, window.sample_description_text,
                                           window.sample_x, window.sample_y, window.sample_z);
}

// The sample loaded, then the spectra list's import.
void automatic_import(TKELDO_98_main& window, spectra_operation operation)
{
    // Loading comes before the folder test, so an import without a folder still resets the sample
    // to "---" and zeros before the message appears. Unlike the export, an import does not
    // generate the folders.
    window.load_sample_description_from_automatic_folder();
    if (window.automatic_spectrum_folder.isEmpty()) {
        message_board_message(QStringLiteral("No automatic folder: the automatic import is not possible."));
        return;
    }
    (window.the_spectra.get()->*operation)(window.automatic_spectrum_folder, window.sample_description_text,
                                           window.sample_x, window.sample_y, window.sample_z);
}

}  // namespace

// This method and the six after it differ only in the spectra list method they pass on. A further
// format needs a list method with the same five parameters and a wrapper like this one.
void TKELDO_98_main::automatic_export_of_measured_spectra()
{
    automatic_export(*this, &Tspectra_list::automatic_export_of_measured_spectra);
}

void TKELDO_98_main::automatic_export_of_measured_spectra_to_csv_files()
{
    automatic_export(*this, &Tspectra_list::automatic_export_of_measured_spectra_to_csv_files);
}

void TKELDO_98_main::automatic_export_of_measured_spectra_to_excel_files()
{
    automatic_export(*this, &Tspectra_list::automatic_export_of_measured_spectra_to_excel_files);
}

void TKELDO_98_main::automatic_export_of_simulated_spectra_to_csv_files()
{
    automatic_export(*this, &Tspectra_list::automatic_export_of_simulated_spectra_to_csv_files);
}

void TKELDO_98_main::automatic_import_of_measured_spectra()
{
    automatic_import(*this, &Tspectra_list::automatic_import_of_measured_spectra);
}

void TKELDO_98_main::automatic_import_of_measured_spectra_from_csv_files()
{
    automatic_import(*this, &Tspectra_list::automatic_import_of_measured_spectra_from_csv_files);
}

void TKELDO_98_main::automatic_import_of_measured_spectra_from_excel_files()
{
    automatic_import(*this, &Tspectra_list::automatic_import_of_measured_spectra_from_excel_files);
}

void TKELDO_98_main::set_automation_log_file()
{
    int filter_index = 1;
    const QString chosen = dialogs().open_file_name(QString(), QString(), QStringLiteral("All file types|*.*"), filter_index);
    // An empty answer leaves the present log file in place.
    if (!chosen.isEmpty())
        automation_log_file = chosen;
}
