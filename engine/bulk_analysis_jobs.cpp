// The bulk analysis: starting the outside instances on a sample, taking in new spectra, doing one
// job and writing its results file.

#include "engine/keldo_98_main.h"
#include "fitting/fit_parameter.h"
#include "fitting/fit_parameter_list.h"
#include "foundation/bulk_analysis.h"
#include "foundation/default_values.h"
#include "foundation/file_listing.h"
#include "foundation/folders.h"
#include "foundation/foundation_startup.h"
#include "foundation/message_board.h"
#include "foundation/number_text.h"
#include "foundation/safe_copy.h"
#include "foundation/string_list_file.h"
#include "foundation/timing.h"
#include "foundation/user_dialogs.h"
#include "objects/fields/generic_y_field.h"
#include "objects/formats/spectrum_import_export.h"
#include "spectra/spectra_list.h"
#include "spectra/spectrum_simulation.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

namespace {
namespace bulk_analysis_jobs_unit {

// Runs samples through folders in which files act as the work queue. A new spectrum is moved to
// its sample folder, then an empty job file appears in the method folder; an engine claims the job
// by renaming it, loads the spectrum, fits, and writes the results to both folders. Outside
// instances are driven by calls to external_ole_servers, which is used from index 1. The folder
// functions take no arguments, so sample and method must be set before they are asked. The
// processing mode decides which files are jobs, which spectrum is read and what a results file
// holds.
const QString invalid_data = QStringLiteral("Invalid data");

void make_folder(const QString& folder)
{
    QDir().mkdir(local_path(folder));
}

// The sample folder and its method folder.
void make_sample_folders()
{
    // The order counts: QDir::mkdir makes a single level and fails when the parent folder is
    // missing. It fails on an existing folder too, which does no harm here.
    make_folder(bulk_analysis_sample_folder());
    make_folder(bulk_analysis_sample_method_folder());
}

// The mask serves to find jobs and, through mid(1), to name them. In mode 1000 the spectrum is a
// .csv file while its job is a .txt file.
QString job_mask()
{
    return bulk_analysis_file_processing_mode == 2 ? QStringLiteral("*.fit") : QStringLiteral("*.txt");
}

// The name with its last four characters (the extension) replaced.
QString with_extension(const QString& name, const QString& extension)
{
    return name.left(name.size() - 4) + extension;
}

// The tab is what bulk_analysis_read_results_file looks for; it takes everything after the first
// one as the value.
QString results_line(const QString& name, float value, int32_t decimals)
{
    return name + QStringLiteral(": \t") + single_to_string(value, 10, decimals);
}

// Save mode 0 is the full list of results, which can be read back; 13 to 15 all give the same four
// lines. An unknown processing mode keeps the previous choice.
int32_t save_mode_of_processing_mode(int32_t mode, int32_t previous)
{
    switch (mode) {
    case 0:
    case 1:
        return 13;
    case 2:
    case 1000:
        return 0;
    case 3:
        return 14;
    case 4:
        return 15;
    default:
        return previous;
    }
}

}  // namespace bulk_analysis_jobs_unit
}  // namespace

using namespace bulk_analysis_jobs_unit;

QString bulk_analysis_custom_sample_name(const QString& product_id, const QString& position_id, int32_t year,
                                         int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second)
{
    const auto two = [](int32_t part) { return part < 10 ? QStringLiteral("0") + QString::number(part) : QString::number(part); };
    // Cuts at the first underscore: "A_B_7" becomes "B_7", and with position "P3" the name ends in
    // "_B_7___P3". Without an underscore the whole id is kept.
    const qsizetype underscore = product_id.indexOf(u'_');
    const QString product = underscore < 0 ? product_id : product_id.mid(underscore + 1);
    return QString::number(year) + two(month) + two(day) + two(hour) + two(minute) + two(second) + u'_' + product +
           QStringLiteral("___") + position_id;
}

// Sends the method before the sample, since the call for the sample starts the remote fit, and
// remembers both so that a repeated call sends nothing twice. The folders are made even when there
// are no servers.
void TKELDO_98_main::bulk_analysis_start_analysis(const QString& product_id, const QString& method_id)
{
    bulk_analysis_method = method_id;
    bulk_analysis_sample = product_id;
    make_sample_folders();
    if (external_ole_servers_number_of < 1)
        return;
    if (method_id != bulk_analysis_last_method_sent_to_servers) {
        external_ole_servers_load_method(bulk_analysis_method_folder() + method_id);
        bulk_analysis_last_method_sent_to_servers = method_id;
    }
    if (product_id != bulk_analysis_last_product_id_sent_to_servers) {
        bulk_analysis_start_analysis_using_current_method(product_id);
        bulk_analysis_last_product_id_sent_to_servers = product_id;
    }
}

void TKELDO_98_main::bulk_analysis_start_analysis_using_current_method(const QString& product_id)
{
    bulk_analysis_sample = product_id;
    make_sample_folders();
    for (int32_t i = 1; i <= external_ole_servers_number_of; ++i) {
        external_ole_servers[size_t(i)]->invoke(QStringLiteral("bulk_analysis_start_remote_fit"),
                                                {bulk_analysis_path, bulk_analysis_sample, bulk_analysis_method});
        Delay(200);
    }
}

// Unlike bulk_analysis_start_analysis, sends the method without comparing it with the last one
// sent, and starts no fit.
void TKELDO_98_main::bulk_analysis_send_method_to_all_servers(const QString& method_id)
{
    bulk_analysis_method = method_id;
    make_sample_folders();
    external_ole_servers_load_method(bulk_analysis_method_folder() + method_id);
}

void TKELDO_98_main::bulk_analysis_stop_analysis(const QString&)
{
    if (external_ole_servers_number_of > 0)
        external_ole_servers[1]->invoke(QStringLiteral("bulk_analysis_stop_remote_fit"));
}

// The servers get the mode as a value of their own, so it has to be sent again after a change
// here.
void TKELDO_98_main::bulk_analysis_inform_servers_about_mode()
{
    for (int32_t i = 1; i <= external_ole_servers_number_of; ++i)
        external_ole_servers[size_t(i)]->assign(QStringLiteral("bulk_analysis_file_processing_mode"),
                                                bulk_analysis_file_processing_mode);
}

void TKELDO_98_main::bulk_analysis_broadcast_sample()
{
    for (int32_t i = 1; i <= external_ole_servers_number_of; ++i)
        external_ole_servers[size_t(i)]->invoke(QStringLiteral("bulk_analysis_prepare_new_sample"),
                                                {bulk_analysis_sample});
}

// This and the three methods below set limits on the servers alone; the ranges of this engine stay
// as they are.
void TKELDO_98_main::bulk_analysis_set_global_range_min(float value)
{
    for (int32_t i = 1; i <= external_ole_servers_number_of; ++i)
        external_ole_servers[size_t(i)]->assign(QStringLiteral("global_range_min"), value);
}

void TKELDO_98_main::bulk_analysis_set_global_range_max(float value)
{
    for (int32_t i = 1; i <= external_ole_servers_number_of; ++i)
        external_ole_servers[size_t(i)]->assign(QStringLiteral("global_range_max"), value);
}

void TKELDO_98_main::bulk_analysis_set_fitparameter_range_min(int32_t index, float value)
{
    for (int32_t i = 1; i <= external_ole_servers_number_of; ++i)
        external_ole_servers[size_t(i)]->assign_indexed(QStringLiteral("fit_parameter_value_min"), index, value);
}

void TKELDO_98_main::bulk_analysis_set_fitparameter_range_max(int32_t index, float value)
{
    for (int32_t i = 1; i <= external_ole_servers_number_of; ++i)
        external_ole_servers[size_t(i)]->assign_indexed(QStringLiteral("fit_parameter_value_max"), index, value);
}

// Works in modes 2 and 1000 only. A file leaves the watched folder after its copy has its final
// name, so a failed copy or rename leaves it there for the next call.
void TKELDO_98_main::bulk_analysis_move_new_spectra_to_sample_folder()
{
    const int32_t mode = bulk_analysis_file_processing_mode;
    if (mode != 2 && mode != 1000)
        return;
    const QString watched = bulk_analysis_watched_folder();
    QStringList names;
    get_filenames_of_closed_files_only(watched, mode == 2 ? QStringLiteral("*.asc") : QStringLiteral("*.csv"), names);
    for (const QString& name : names) {
        bulk_analysis_prepare_new_sample(bulk_analysis_sample_ID_from_filename(name));
        make_folder(bulk_analysis_sample_method_folder());
        bulk_analysis_broadcast_sample();
        const QString sample_folder = bulk_analysis_sample_folder();
        // Copied under a temporary name first, so that no half-copied spectrum stands under the
        // real name.
        const QString temporary = temporary_filename(sample_folder);
        if (!copy_file(watched + name, temporary)) {
            QFile::remove(temporary);
            continue;
        }
        QFile::remove(sample_folder + name);
        if (!move_file_replacing(temporary, sample_folder + name)) {
            QFile::remove(temporary);
            continue;
        }
        QFile::remove(watched + name);
        // Comes last because the job file is the signal to fit: by then the spectrum is in place.
        // In mode 2 "S1.asc" gives the empty file "S1.fit", in mode 1000 "S1.csv" gives "S1.txt".
        save_string_list({}, bulk_analysis_sample_method_folder() + with_extension(name, job_mask().mid(1)));
    }
}

// Takes just the name from file_name and looks in the folder of the current sample, so
// bulk_analysis_sample must be right beforehand. The data go to the first spectrum; the result is
// false without one or when reading fails.
bool TKELDO_98_main::bulk_analysis_load_measured_spectra(const QString& file_name)
{
    TSpectrum_simulation* first = the_spectra->spectrum(0);
    if (!first || !first->experiment)
        return false;
    const QString name = QFileInfo(local_path(file_name)).fileName();
    const QString folder = bulk_analysis_sample_folder();
    auto& measured = *first->experiment;
    const bool read = import_or_keep(measured, [&] {
        switch (bulk_analysis_file_processing_mode) {
        case 2:
            return measured.import_pe_ascii(folder + with_extension(name, QStringLiteral(".asc")));
        case 1000:
            return measured.import_xy(folder + with_extension(name, QStringLiteral(".csv")), 0);
        default:
            // Replaces the last five characters, the digit before the extension included: "X
            // 3.txt" leads to "X 1.txt".
            return measured.import_xy(folder + name.left(name.size() - 5) + QStringLiteral("1.txt"), 0);
        }
    });
    if (read)
        first->after_import_action();
    return read;
}

// Does at most one job and returns when its fit has ended. The automation timer rests meanwhile
// and is started again only if it ran before.
void TKELDO_98_main::bulk_analysis_fit_first_sample()
{
    const bool timer_was_on = automation_timer.isActive();
    automation_timer.stop();
    bulk_analysis_busy = true;
    const QString folder = bulk_analysis_sample_method_folder();
    const QString temporary = temporary_filename(folder);
    int count = 0;
    const QString job = get_first_File_in_folder(folder, job_mask(), count);
    // Renaming the job to a private name claims it: of several engines only one succeeds.
    if (job.isEmpty() || !move_file_without_replacing(folder + job, temporary)) {
        QFile::remove(temporary);
    } else {
        set_sample_description(job.left(job.size() - 4));
        const bool loaded = bulk_analysis_load_measured_spectra(job);
        // The claimed file is gone before the fit, so a job whose spectrum cannot be read is not
        // offered again.
        QFile::remove(temporary);
        if (!loaded) {
            message_board_message(QStringLiteral("Bulk analysis: the measured spectrum of ") + job +
                                  QStringLiteral(" could not be read - the job is not fitted."));
        } else {
            global_start();
            // global_start does not wait for the fit; the results are final only when fitting()
            // turns false.
            while (fitting())
                Delay(200);
            const QString sample_folder = bulk_analysis_sample_folder();
            if (bulk_analysis_file_processing_mode == 2 || bulk_analysis_file_processing_mode == 1000) {
                const QString results = with_extension(job, QStringLiteral(".res"));
                bulk_analysis_write_results_file(folder + results, false);
                bulk_analysis_write_results_file(sample_folder + results, false);
                // With the warning ignored, an invalid result is still written and an empty .inv
                // file marks it in the method folder; otherwise bulk_analysis_write_results_file
                // writes nothing for it.
                if (ignore_invalid_data_warning && rating() == invalid_data)
                    save_string_list({}, folder + with_extension(job, QStringLiteral(".inv")));
            } else {
                for (const QString& ending : {QStringLiteral("_FFT.res"), QStringLiteral("_Fit.res")}) {
                    bulk_analysis_write_results_file(folder + with_extension(job, ending), false);
                    bulk_analysis_write_results_file(sample_folder + with_extension(job, ending), false);
                }
            }
        }
    }
    bulk_analysis_busy = false;
    if (timer_was_on)
        automation_timer.start();
}

// Writes the lines to a temporary file in the target's folder and renames it at the end, so an
// unfinished file never stands under the target's name. With an unknown save mode, or in save mode
// 0 with invalid data that is not ignored, it returns early and an older file stays.
void TKELDO_98_main::bulk_analysis_write_results_file(const QString& file_name, bool fit_modified)
{
    bulk_analysis_save_results_mode =
        save_mode_of_processing_mode(bulk_analysis_file_processing_mode, bulk_analysis_save_results_mode);
    QStringList lines;
    if (bulk_analysis_save_results_mode == 0) {
        if (!ignore_invalid_data_warning && rating() == invalid_data)
            return;
        // The deviation must stay the single first line: reading back takes parameter i from line
        // index i.
        lines << results_line(QStringLiteral("fit deviation"), fit_deviation(), 6);
        for (int32_t i = 1; i <= no_fit_parameters(); ++i)
            lines << results_line(fitparameter_name(i), fitparameter(i), fitparameter_decimals(i));
        for (int32_t i = 1; i <= workbook_value_count(workbook_values::final_numbers); ++i)
            lines << results_line(workbook_value_name(workbook_values::final_numbers, i),
                                  workbook_value(workbook_values::final_numbers, i),
                                  workbook_value_decimals(workbook_values::final_numbers, i));
    } else if (bulk_analysis_save_results_mode >= 13 && bulk_analysis_save_results_mode <= 15) {
        const auto formula = [this](const QString& name) {
            // Written as 0 if function_evaluation leaves the value alone.
            float value = 0.0f;
            function_evaluation(name, value);
            return value;
        };
        lines << results_line(QStringLiteral("fitdeviatie"), fit_deviation(), 6)
              << results_line(QStringLiteral("TL"), formula(QStringLiteral("TL")), 3)
              << results_line(QStringLiteral("GL"), formula(QStringLiteral("GL")), 1)
              << results_line(QStringLiteral("BL"), formula(QStringLiteral("BL")), 1);
    } else {
        return;
    }
    const QString target = local_path(file_name);
    const QString temporary = temporary_filename(QFileInfo(target).path());
    if (!save_string_list(lines, temporary)) {
        QFile::remove(temporary);
        message_board_message(QStringLiteral("The results file ") + target + QStringLiteral(" could not be written."));
        return;
    }
    if (QFile::exists(target)) {
        // A modified fit keeps the earlier results under another extension, "S1.res" as "S1.rem".
        // If that rename fails, or the fit was not modified, the old file is deleted to free the
        // name.
        if (!fit_modified || !move_file_replacing(target, target.left(target.size() - 3) + QStringLiteral("rem")))
            QFile::remove(target);
    }
    // A result that cannot take its name is kept under the temporary one.
    if (!move_file_replacing(temporary, target))
        message_board_message(QStringLiteral("The results file ") + target +
                              QStringLiteral(" could not be renamed; the result is kept in ") + temporary);
}

// Rewrites the file last read with the present values of the model; does nothing before a first
// read.
void TKELDO_98_main::bulk_analysis_write_modified_results_file()
{
    if (!bulk_analysis_interactive_last_result_file.isEmpty())
        bulk_analysis_write_results_file(bulk_analysis_interactive_last_result_file, true);
}

// Brings a stored fit back into the model: parameters, sample, description, spectrum, then one
// update. Works only for the full list of save mode 0.
void TKELDO_98_main::bulk_analysis_read_results_file(const QString& file_name)
{
    if (save_mode_of_processing_mode(bulk_analysis_file_processing_mode, bulk_analysis_save_results_mode) != 0)
        return;
    bulk_analysis_interactive_last_result_file = file_name;
    QStringList lines;
    load_string_list(local_path(file_name), lines);
    // Index 0 is the deviation, so parameters start at 1; a shorter file leaves the remaining ones
    // unchanged. From "d: \t 12.5" the trimmed text after the tab is "12.5".
    for (int32_t i = 1; i <= no_fit_parameters() && i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        const qsizetype tab = line.indexOf(u'\t');
        set_fit_parameter(i, single_from_string_nan(tab < 0 ? QString() : line.mid(tab + 1).trimmed()));
    }
    // Set before the spectrum is loaded, since the sample decides the folder it is read from.
    bulk_analysis_sample = bulk_analysis_sample_ID_from_results_file(file_name);
    const QString name = QFileInfo(local_path(file_name)).fileName();
    set_sample_description(bulk_analysis_sample + QStringLiteral(": ") + name.left(name.size() - 4));
    bulk_analysis_load_measured_spectra(name);
    update_data();
    update_plot();
}

void TKELDO_98_main::bulk_analysis_select_and_read_results_file()
{
    int filter_index = 1;
    const QString chosen =
        dialogs().open_file_name(QString(), QString(), QStringLiteral("All file types|*.*"), filter_index);
    if (!chosen.isEmpty())
        bulk_analysis_read_results_file(chosen);
}

// Measures one sample and stores spectra and results directly, without a job file. With
// read_debug_info a file picked by the user takes the place of the measurement. If
// bulk_analysis_stop_running_measurement returns true, the call ends before the mode is touched.
void TKELDO_98_main::bulk_analysis_acquire_custom1(const QString& product_id, const QString& position_id,
                                                   int32_t year, int32_t month, int32_t day, int32_t hour,
                                                   int32_t minute, int32_t second, int32_t)
{
    if (bulk_analysis_stop_running_measurement())
        return;
    bulk_analysis_file_processing_mode = 1;
    bulk_analysis_inform_servers_about_mode();
    const QString name = bulk_analysis_custom_sample_name(product_id, position_id, year, month, day, hour, minute, second);
    set_sample_description(name + QStringLiteral(" 1.txt"));
    if (read_debug_info) {
        int filter_index = 1;
        const QString chosen =
            dialogs().open_file_name(QString(), QString(), QStringLiteral("All file types|*.*"), filter_index);
        set_sample_description(QFileInfo(local_path(chosen)).fileName());
        show_message(QStringLiteral("selected file: ") + sample_description());
        if (TSpectrum_simulation* first = the_spectra->spectrum(0); first && first->experiment && !chosen.isEmpty())
            first->experiment->import_xy(chosen, 0);
    } else {
        acquire_spectra();
    }
    QElapsedTimer watch;
    watch.start();
    update_data();
    update_data();
    update_plot();
    float low_limit = 0.0f, tl = 0.0f;
    function_evaluation(QStringLiteral("low_limit_TL"), low_limit);
    function_evaluation(QStringLiteral("TL"), tl);
    // Nothing is stored unless TL lies above the limit; equal values, such as both staying 0, are
    // not enough.
    if (low_limit < tl) {
        const QString description = sample_description();
        // Further spectra are numbered on from the first one's " 1".
        for (int32_t k = 0; k < the_spectra->count(); ++k)
            if (TSpectrum_simulation* spectrum = the_spectra->spectrum(k); spectrum && spectrum->experiment) {
                const QString file = k == 0 ? description
                                            : name + u' ' + QString::number(k + 1) + QStringLiteral(".txt");
                spectrum->experiment->export_xy_2(bulk_analysis_sample_folder() + file);
            }
        for (const QString& ending : {QStringLiteral("_FFT.res"), QStringLiteral("_Fit.res")}) {
            bulk_analysis_write_results_file(bulk_analysis_sample_method_folder() + with_extension(description, ending), false);
            bulk_analysis_write_results_file(bulk_analysis_sample_folder() + with_extension(description, ending), false);
        }
    }
    if (read_debug_info)
        message_board_message(QStringLiteral("processing time: ") + QString::number(watch.elapsed()));
}

// bulk_analysis_path has to end in its separator, as the product id is appended directly. What
// counts as a job depends on the current mode.
int32_t TKELDO_98_main::bulk_analysis_datasets_to_be_analyzed(const QString& product_id, const QString& method_id)
{
    QString folder = bulk_analysis_path + product_id + separator_of(bulk_analysis_path) + method_id;
    add_backslash_if_nececcary(folder);
    return no_Files_in_folder(folder, job_mask());
}

void TKELDO_98_main::bulk_analysis_data_acquisition_finished(const QString& product_id)
{
    show_message(QStringLiteral("Data acquisition finished for sample ") + product_id);
}

// Shows the message and leaves jobs, folders and settings alone.
void TKELDO_98_main::bulk_analysis_reset()
{
    show_message(QStringLiteral("Bulk analysis reset"));
}

// A second call during a run returns at once, since the flag is set before the jobs begin.
void TKELDO_98_main::bulk_analysis_start_remote_fit()
{
    if (bulk_analysis_remote_fit)
        return;
    bulk_analysis_remote_fit = true;
    // After the reply: the caller is not held while the jobs are done.
    QTimer::singleShot(0, this, [this] {
        // The number of jobs is asked anew each time, so jobs added during the run are done too.
        // Clearing the flag from elsewhere ends the loop after the current job, not within it.
        while (bulk_analysis_remote_fit && bulk_analysis_number_of_fits_to_do() > 0) {
            bulk_analysis_fit_first_sample();
            Delay(1);
        }
        bulk_analysis_remote_fit = false;
    });
}
