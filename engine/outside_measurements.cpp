// The engine main window's imports of outside measurement files into its spectrum objects, the
// Optoplex extractions, the Von Ardenne writer, the JSON exchange of fit-parameter values and the
// way back through the configuration history.
//
// The Von Ardenne imports delete the three measurements of their file only once the operator has
// chosen a position, right before the new data are read: a cancelled dialog or a file without its
// structure leaves every spectrum as it was. The pane-wizard import reads into the wizard and leaves
// the spectra alone.

#include "engine/keldo_98_main.h"

#include "engine/outside_file_dialogs.h"
#include "engine/outside_measurement_files.h"
#include "fitting/fit_parameter_list.h"
#include "foundation/default_values.h"
#include "foundation/folders.h"
#include "foundation/modal_dialog.h"
#include "foundation/number_text.h"
#include "foundation/scan_data.h"
#include "foundation/string_list_file.h"
#include "foundation/text_items.h"
#include "foundation/user_dialogs.h"
#include "foundation/wait_cursor.h"
#include "layers/layer_stack_list.h"
#include "layers/layer_wizards.h"
#include "materials/direct_nk_window.h"
#include "objects/fields/spectra_in_workbooks.h"
#include "objects/formats/spectrum_import_export.h"
#include "objects/report_window_service.h"
#include "objects/y_field.h"
#include "spectra/ellipsometry.h"
#include "spectra/spectra_list.h"
#include "spectra/spectrum_simulation.h"
#include "views/batch_control_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QScopeGuard>
#include <QScopedValueRollback>

#include <exception>

namespace {
namespace outside_measurements_unit {

// Shown by the Optoplex NGQ and IIC, scan file, WVASE32, TohoSpec, Sentech and window text imports
// when the file dialog is cancelled. The Von Ardenne, Woollam and pane-wizard imports and the
// Optoplex csv extraction end without a message in that case.
const QString no_file_selected = QStringLiteral("No file selected - no import action!");

// The file the user picks, the dialog starting in folder when that exists; empty when cancelled.
QString pick_file(const QString& folder, const QString& filters = QStringLiteral("All file types|*.*"))
{
    int filter_index = 1;
    // The folder comes from an earlier import and may have been moved or deleted since; the dialog
    // then gets an empty start folder instead of a path that leads nowhere.
    const QString start = !folder.isEmpty() && QDir(local_path(folder)).exists() ? folder : QString();
    return dialogs().open_file_name(QString(), start, filters, filter_index);
}

// The absolute folder of the picked file. The imports store it in their path members, and
// pick_file offers it again as start folder the next time.
QString folder_of(const QString& file)
{
    return QFileInfo(local_path(file)).absolutePath();
}

// The file name with its extension. The Optoplex import needs the extension, because plate_number
// cuts the name at its first dot.
QString name_of(const QString& file)
{
    return QFileInfo(local_path(file)).fileName();
}

// The name without its last four characters (the extension with its dot).
QString name_without_extension(const QString& file)
{
    // The length is cut down to the size of the name because chopped must not be asked for more
    // characters than there are. "plate7.csv" gives "plate7", "a.b" gives an empty text, and a
    // longer extension is only partly removed: "x.json" gives "x.".
    return name_of(file).chopped(std::min<qsizetype>(4, name_of(file).size()));
}

// Ellipsometry spectra are told apart by their class, since they have import functions of their
// own and do not go through the readers of plain measured data.
bool is_ellipsometry(const TSpectrum_simulation& spectrum)
{
    return dynamic_cast<const TEllipsometry*>(&spectrum) != nullptr;
}

// The spectra whose import switch is on, but ellipsometry spectra, in list order.
std::vector<TSpectrum_simulation*> importing_plain_spectra(const Tspectra_list& spectra)
{
    // Empty places of the list are passed over, so callers may use each pointer without a check.
    // The spectra still belong to the list; the vector must not outlive them.
    std::vector<TSpectrum_simulation*> taking_part;
    for (int32_t i = 0; i < spectra.count(); ++i)
        if (TSpectrum_simulation* spectrum = spectra.spectrum(i);
            spectrum && spectrum->import_measured_data && !is_ellipsometry(*spectrum))
            taking_part.push_back(spectrum);
    return taking_part;
}

// Runs a reader of a spectrum's measured data; a reader that answers false (after its message) or
// raises (its message is shown) counts as failed: the measured data stay as they were, and the
// spectrum's after-import action does not run.
template <class Reader>
bool read_measured(TSpectrum_simulation& spectrum, const Reader& reader)
{
    // The spectrum must have its experiment object here; it is used without a check.
    Tgeneric_y_field& measured = *spectrum.experiment;
    try {
        // The reader works directly on the measured data, and import_or_keep is what puts the
        // former data back when it fails. A reader must therefore report failure by its return
        // value or by an exception, not by leaving half-filled data and answering true.
        if (!import_or_keep(measured, [&reader, &measured] { return reader(measured); }))
            return false;
    } catch (const std::exception& failure) {
        // Only exceptions derived from std::exception end here, as a message; others go on to the
        // caller.
        show_message(QString::fromLocal8Bit(failure.what()));
        return false;
    }
    // Runs after the try block on purpose of order: the new data are in place by now, and an
    // exception from this action is not taken for a failed read but reaches the caller.
    spectrum.after_import_action();
    return true;
}

// The import dialog filled with the position texts and the defaults.
void prepare_position_dialog(Tvonardenne_exsitu_import_dialog& dialog, const QString& file,
                             const QStringList& positions, const QString& sample)
{
    // Shared by the Von Ardenne, Optoplex and scan file imports. The entries are added before the
    // index is set, because a combo box can only select an entry it already holds.
    dialog.Label1->setText(file);
    dialog.position_selector->addItems(positions);
    dialog.sample_edit->setText(sample);
    // The position chosen last is offered again when this file has that many positions. With a
    // remembered index of 4, a file of six positions starts at index 4 and a file of three at
    // index 0; without positions nothing is selected (-1).
    dialog.position_selector->setCurrentIndex(
        vonardenne_exsitu_default_position_index >= 0 && vonardenne_exsitu_default_position_index < positions.size()
            ? vonardenne_exsitu_default_position_index
            : (positions.isEmpty() ? -1 : 0));
    dialog.merge_selection->setChecked(vonardenne_exsitu_default_merge);
}

}  // namespace outside_measurements_unit
}  // namespace

using namespace outside_measurements_unit;

// ---- Optoplex csv files ----

void TKELDO_98_main::extract_single_spectra_from_optoplex_csv_files_by_pane_id(int32_t pane_id)
{
    // The caller has no use for the folder or the result, so both are dropped.
    QString folder;
    extract_optoplex_51_pane(pane_id, folder);
}

bool TKELDO_98_main::extract_optoplex_51_pane(int32_t pane_id, QString& folder)
{
    // The pane id is remembered before the folder dialog, so it is kept even when the operator
    // cancels.
    optoplex_51_pane_id = pane_id;
    // The operator is asked only while optoplex_51_path_search is on; otherwise the path stored
    // earlier is used as it is.
    if (optoplex_51_path_search) {
        const QString chosen = dialogs().folder_name(QStringLiteral("Select Optoplex spectra folder"), optoplex_51_path);
        if (chosen.isEmpty())
            return false;
        optoplex_51_path = chosen;
    }
    // Each pane gets its own folder below the searched one: pane 4711 below "D:/spectra" goes to
    // "D:/spectra/4711". The caller receives this name through the reference parameter, and it is
    // set only when the dialog was not cancelled.
    folder = QDir(local_path(optoplex_51_path)).filePath(QString::number(pane_id));
    // The number of files written is not passed on. True from this method means that the folder
    // was settled, not that the pane was found in a file.
    outside_files::extract_optoplex_csv_folders(local_path(optoplex_51_path), folder, pane_id);
    return true;
}

void TKELDO_98_main::extract_single_spectra_from_optoplex_csv_files()
{
    const QString chosen = dialogs().folder_name(QStringLiteral("Select Optoplex spectra folder"), QString());
    if (chosen.isEmpty())
        return;
    const QString root = local_path(chosen);
    // The target folder lies below the searched root and is thus itself a subfolder in the next
    // run. The files put there are named ".xy" and the search takes "*.csv", so results are not
    // read again as input. Without a pane id the spectra of every pane are written.
    outside_files::extract_optoplex_csv_folders(root, QDir(root).filePath(QStringLiteral("single files")),
                                                std::nullopt);
}

void TKELDO_98_main::extract_single_spectra_from_single_optoplex_csv_file()
{
    const QString file = pick_file(QString());
    if (file.isEmpty())
        return;
    const wait_cursor busy;
    QStringList lines;
    // A file that cannot be loaded ends the extraction here, before the view label or the batch
    // control is touched.
    if (!load_string_list(local_path(file), lines))
        return;
    QString pane_id;
    QString folder;
    // Fills pane_id and folder for the steps below. When it answers false, nothing was written and
    // the label and the scan folder keep their former values.
    if (!outside_files::extract_single_optoplex_csv_lines(lines, folder_of(file), pane_id, folder))
        return;
    set_view_label(QStringLiteral("optoplex pane id"), pane_id);
    // The batch control window may not exist; the extraction is complete without it. Its scan
    // folder is set to the new folder before the scan is started.
    if (the_batch_control) {
        the_batch_control->last_scan_folder = folder;
        the_batch_control->scan_directory(false, true);
    }
}

// ---- Woollam files ----

void TKELDO_98_main::import_all_spectra_from_woollam_dat_file()
{
    // The Woollam import shares its start folder with the Von Ardenne imports, so a file picked
    // here also moves the start of their next file dialog.
    const QString file = pick_file(von_ardenne_import_path);
    if (file.isEmpty())
        return;
    Tvonardenne_exsitu_import_dialog dialog(this);
    dialog.setWindowTitle(QStringLiteral("Woollam import"));
    dialog.resize(750, 200);
    dialog.position_selector->setFixedWidth(140);
    // The Woollam positions are found without any transmittance or reflectance limit, so the
    // limits of this shared dialog have no meaning here.
    dialog.hide_glass_detection();
    von_ardenne_import_path = folder_of(file);
    QStringList lines;
    QStringList positions;
    {
        // The block ends the wait cursor before the dialog opens; without it the operator would
        // choose a position under a busy cursor.
        const wait_cursor busy;
        load_string_list(local_path(file), lines);
        positions = outside_files::woollam_positions(lines);
    }
    dialog.Label1->setText(file);
    // Filled by hand instead of through prepare_position_dialog: the remembered position and merge
    // switch of the other imports are neither offered nor changed by this one.
    dialog.sample_edit->setText(name_without_extension(file));
    dialog.position_selector->addItems(positions);
    if (!positions.isEmpty())
        dialog.position_selector->setCurrentIndex(0);
    if (run_modal(dialog) == QDialog::Accepted) {
        const QString position = dialog.position_selector->currentText();
        QString description = dialog.sample_edit->text();
        // The position is appended in brackets, so sample "plate7" at position "10 20" becomes
        // "plate7 (10 20)". The other position-resolved imports use ", Pos. " instead, see
        // merged_description.
        if (dialog.merge_selection->isChecked())
            description += QStringLiteral(" (") + position + u')';
        set_sample_description(description);
        // The position text is the key here, not its index: the lines are searched again for the
        // same text that woollam_positions built from them. Without a matching line no data are
        // imported.
        const QStringList chosen = outside_files::woollam_ellipsometry_lines(lines, position);
        if (!chosen.isEmpty())
            the_spectra->import_ellipsometry_data_from_woollam_lines(chosen);
    }
    // Reached after a cancelled position dialog as well; only a cancelled file dialog skips the
    // recomputation.
    update_data();
    update_plot();
}

// ---- Position-resolved files ----

namespace {
namespace outside_measurements_unit {

// The sample description from the dialog: the text, then ", Pos. " and the position when merged.
QString merged_description(const QString& sample, const Tvonardenne_exsitu_import_dialog& dialog)
{
    // The sample text is handed over separately because the Optoplex import passes the plate
    // number taken from the edit box, while the others pass its whole text. "plate7" at position 3
    // becomes "plate7, Pos. 3".
    return dialog.merge_selection->isChecked()
               ? sample + QStringLiteral(", Pos. ") + dialog.position_selector->currentText()
               : sample;
}

}  // namespace outside_measurements_unit
}  // namespace

namespace {
namespace outside_measurements_unit {

// The layer stack at the 0-based index with its pane wizard, made when it has none; null, after
// saying so, without that stack.
Tlayer_controller* stack_with_pane_wizard(TKELDO_98_main& window, int32_t index)
{
    // Either the list of stacks or the stack itself may be missing; both cases end in the same
    // message.
    Tlayer_controller* stack = window.stacks ? window.stacks->stack(index) : nullptr;
    if (!stack) {
        show_message(QStringLiteral("Error: No layer stack found. Pane wizard could not be started."));
        return nullptr;
    }
    // The wizard is made once per stack and found again by later imports, so spectra it already
    // holds are still there when a new file is read.
    if (!stack->the_pane_wizard)
        stack->the_pane_wizard = new Tpane_wizard(&window);
    return stack;
}

// The reflectance and transmittance of the pane wizard of the first layer stack from the position
// of the file; the wizard is shown at its first step. False, after saying so, without a layer
// stack or when a block cannot be read (the wizard's spectra then stay as they were).
bool import_into_pane_wizard(TKELDO_98_main& window, const QString& file, int32_t position)
{
    // The Von Ardenne import knows no stack number and takes the first stack; the window text
    // import below lets its caller choose one.
    Tlayer_controller* stack = stack_with_pane_wizard(window, 0);
    if (!stack)
        return false;
    Tpane_wizard& wizard = *stack->the_pane_wizard;
    // Each spectrum of the wizard is paired with the text that names its block in the file. The
    // plain import uses the spectrum's own name for the same purpose.
    const std::pair<measured_spectrum_form*, QString> blocks[] = {
        {wizard.my_permivo->refl, QStringLiteral("Reflectance coating")},
        {wizard.my_permivo->trans, QStringLiteral("Transmittance")}};
    for (const auto& [spectrum, block] : blocks) {
        try {
            if (!import_or_keep(*spectrum, [&] {
                    return spectrum->vonardenne_exsitu_import(local_path(file), block,
                                                              window.von_ardenne_first_position_column, position);
                })) {
                // Leaving here keeps the wizard closed, so that it is not opened on an incomplete
                // pair of reflectance and transmittance.
                show_message(block + QStringLiteral(" could not be read from ") + file +
                             QStringLiteral(" - the pane wizard is not opened."));
                return false;
            }
        } catch (const std::exception& failure) {
            show_message(QString::fromLocal8Bit(failure.what()));
            return false;
        }
        // Scaled only after a successful read, when the new values are there to scale to.
        spectrum->auto_scale_graphics(true, true);
    }
    // The step is set before the window is shown, so a wizard left at a later step by an earlier
    // use opens at its beginning.
    wizard.current_step = 1;
    wizard.show();
    wizard.update();
    return true;
}

// The import of a Von Ardenne ex-situ or in-situ file, into the spectra or into the pane wizard;
// false when nothing was imported. A cancelled file dialog ends it without anything else.
bool import_von_ardenne_file(TKELDO_98_main& window, bool insitu, bool pane_wizard)
{
    const QString file = pick_file(window.von_ardenne_import_path);
    if (file.isEmpty())
        return false;
    // Placed after the check for a cancelled file dialog: from here on every way out, whether an
    // error, a cancelled position dialog, the pane wizard or success, recomputes and redraws. A
    // return added below needs no update calls of its own.
    const auto recompute = qScopeGuard([&window] {
        window.update_data();
        window.update_plot();
    });
    window.von_ardenne_import_path = folder_of(file);
    QStringList lines;
    load_string_list(local_path(file), lines);
    // Uses the limits as they stand from earlier imports. The limits the operator edits in the
    // dialog are stored at the very end, so they decide about positions from the next import on,
    // not in this one.
    const outside_files::von_ardenne_positions found = outside_files::find_von_ardenne_positions(
        lines, insitu, vonardenne_exsitu_YT_maximum, vonardenne_exsitu_YR_minimum);
    // Without positions there is nothing to choose, so the messages are shown one after the other
    // and the import ends before the dialog and before any spectrum is changed.
    if (!found.errors.isEmpty()) {
        for (const QString& error : found.errors)
            show_message(error);
        return false;
    }
    // The first position column and the list of positions are stored before the dialog. They
    // describe the file opened last, even when the operator then cancels.
    window.von_ardenne_first_position_column = found.first_column;
    window.save_von_ardenne_positions(static_cast<int32_t>(found.texts.size()), found.texts);
    Tvonardenne_exsitu_import_dialog dialog(&window);
    prepare_position_dialog(dialog, file, found.texts, name_without_extension(file));
    // Two decimals, filled with blanks on the left to six characters: a limit of 0.5 appears as "
    // 0.50". Because of these blanks the text is trimmed before it is read back below.
    const auto limit_text = [](float limit) {
        return QString::number(static_cast<double>(limit), 'f', 2).rightJustified(6);
    };
    dialog.YT_editor->setText(limit_text(vonardenne_exsitu_YT_maximum));
    dialog.YR_editor->setText(limit_text(vonardenne_exsitu_YR_minimum));
    if (run_modal(dialog) != QDialog::Accepted)
        return false;
    // The choices become the defaults of the next dialog only once it was accepted; a cancelled
    // dialog leaves them alone.
    vonardenne_exsitu_default_samplename = dialog.sample_edit->text();
    vonardenne_exsitu_default_position_index = dialog.position_selector->currentIndex();
    vonardenne_exsitu_default_merge = dialog.merge_selection->isChecked();
    window.von_ardenne_last_file = file;
    // The combo box answers -1 when nothing is selected, which becomes the first position. The
    // index counts position columns from 0, and it fits the file only because rejected positions
    // keep their place in the list as "---"; leaving them out would shift every later position.
    const int32_t position = std::max(dialog.position_selector->currentIndex(), 0);
    // The wizard import branches off before the measurements are deleted. It also leaves the
    // sample description and the two limits as they are.
    if (pane_wizard)
        return import_into_pane_wizard(window, file, position);
    Tspectra_list& spectra = *window.the_spectra;
    // Must stay behind the last point where the operator can cancel and ahead of the reading loop,
    // which would otherwise lose its fresh data.
    spectra.Delete_all_ardenne_r_t_measurements();
    // The spectrum's name selects the block of the file, so a spectrum has to be named like its
    // block, for instance "Transmittance". The result of each read is not collected: one spectrum
    // that fails does not keep the others from being read.
    for (TSpectrum_simulation* spectrum : importing_plain_spectra(spectra)) {
        read_measured(*spectrum, [&](Tgeneric_y_field& measured) {
            return measured.vonardenne_exsitu_import(local_path(file), spectrum->name(),
                                                     window.von_ardenne_first_position_column, position);
        });
    }
    window.set_sample_description(merged_description(dialog.sample_edit->text(), dialog));
    float limit = 0.0f;
    // A text that is no number leaves the limit at its former value. The same variable serves both
    // limits, and it is copied only after a successful conversion.
    if (number_from_string(dialog.YT_editor->text().trimmed(), limit))
        vonardenne_exsitu_YT_maximum = limit;
    if (number_from_string(dialog.YR_editor->text().trimmed(), limit))
        vonardenne_exsitu_YR_minimum = limit;
    return true;
}

// The import of an Optoplex NGQ (or IIC) ex-situ file; false when nothing was imported.
bool import_optoplex_file(TKELDO_98_main& window, bool iic)
{
    // Has no update guard like the Von Ardenne import: both callers run Update1Click after it,
    // whatever the result.
    const QString file = pick_file(window.optoplex_ngq_import_path);
    if (file.isEmpty()) {
        show_message(no_file_selected);
        return false;
    }
    Tvonardenne_exsitu_import_dialog dialog(&window);
    dialog.setWindowTitle(QStringLiteral("Optoplex NGQ import"));
    window.optoplex_ngq_import_path = folder_of(file);
    QStringList lines;
    load_string_list(local_path(file), lines);
    const QStringList positions = outside_files::optoplex_exsitu_positions(lines);
    window.save_von_ardenne_positions(static_cast<int32_t>(positions.size()), positions);
    // The full file name goes into the edit box, not the shortened one, because plate_number needs
    // the dot. "run3_Plate0815.csv" yields "Plate0815"; if the operator removes the dot, the plate
    // number is empty.
    prepare_position_dialog(dialog, file, positions, name_of(file));
    // Overrides the remembered merge switch, which prepare_position_dialog has just set, so each
    // Optoplex import starts without the position in the description.
    dialog.merge_selection->setChecked(false);
    if (run_modal(dialog) != QDialog::Accepted)
        return false;
    // These two defaults are shared with the Von Ardenne and scan file imports, so what is chosen
    // here shows up in their next dialog.
    vonardenne_exsitu_default_merge = dialog.merge_selection->isChecked();
    vonardenne_exsitu_default_position_index = dialog.position_selector->currentIndex();
    window.von_ardenne_last_file = file;
    const int32_t position = std::max(dialog.position_selector->currentIndex(), 0);
    Tspectra_list& spectra = *window.the_spectra;
    bool read = false;
    for (TSpectrum_simulation* spectrum : importing_plain_spectra(spectra)) {
        // The call stands before "|| read" so that it is made for every spectrum. With the
        // operands exchanged, the first success would stop all further reads, since the right-hand
        // side of || is skipped once the left is true.
        read = read_measured(*spectrum, [&](Tgeneric_y_field& measured) {
            if (iic)
                return measured.optoplex_IIC_exsitu_import(local_path(file), spectrum->name(), position);
            return measured.optoplex_exsitu_import(local_path(file), spectrum->name(), position);
        }) || read;
    }
    // The sample keeps its name when no spectrum came from the file.
    if (!read) {
        show_message(QStringLiteral("Error: No spectrum was read from ") + file + u'.');
        return false;
    }
    // Set last, and only when at least one spectrum was read, so the description matches the data
    // shown.
    window.set_sample_description(merged_description(outside_files::plate_number(dialog.sample_edit->text()), dialog));
    return true;
}

}  // namespace outside_measurements_unit
}  // namespace

bool TKELDO_98_main::Import_all_spectra_from_ardenne_exsitu_file(bool pane_wizard)
{
    return import_von_ardenne_file(*this, false, pane_wizard);
}

bool TKELDO_98_main::Import_all_spectra_from_ardenne_insitu_file()
{
    // The second argument selects the in-situ rules for finding positions; the pane wizard is
    // offered for ex-situ files only.
    return import_von_ardenne_file(*this, true, false);
}

bool TKELDO_98_main::optoplex_ngq_import()
{
    const bool imported = import_optoplex_file(*this, false);
    // Runs after a cancelled or failed import too, since import_optoplex_file does not recompute
    // by itself.
    Update1Click();
    return imported;
}

bool TKELDO_98_main::optoplex_IIC_exsitu_import()
{
    const bool imported = import_optoplex_file(*this, true);
    Update1Click();
    return imported;
}

bool TKELDO_98_main::import_outside_positions(outside_file kind, QString& file_name, std::vector<float>& positions)
{
    // Every kind other than optoplex_ngq is handled as a Von Ardenne ex-situ file. Both ways go
    // through the operator's dialogs, and both leave the file name and the positions in the
    // members read below.
    const bool imported = kind == outside_file::optoplex_ngq ? optoplex_ngq_import()
                                                             : Import_all_spectra_from_ardenne_exsitu_file(false);
    if (!imported)
        return false;
    file_name = von_ardenne_last_file;
    // The whole numbers stored by save_von_ardenne_positions are converted to float here. The list
    // covers every position of the file, not just the chosen one. On a failed import neither
    // output parameter is changed.
    positions.assign(von_ardenne_positions.begin(), von_ardenne_positions.end());
    return true;
}

void TKELDO_98_main::export_simulated_spectra_to_von_ardenne_exsitu_file()
{
    int filter_index = 1;
    const QString file =
        dialogs().save_file_name(QString(), QString(), QStringLiteral("CSV file|*.csv|All|*.*"), filter_index);
    if (file.isEmpty())
        return;
    QStringList lines = outside_files::von_ardenne_exsitu_header();
    // The outer loop runs over the blocks, so their order in the file is fixed and does not depend
    // on the order of the spectra. A block without a spectrum of its name is left out, and two
    // spectra of the same name give two blocks.
    for (const QString& block : {QStringLiteral("Reflectance glass"), QStringLiteral("Reflectance coating"),
                                 QStringLiteral("Transmittance")}) {
        for (int32_t i = 0; i < the_spectra->count(); ++i) {
            TSpectrum_simulation* spectrum = the_spectra->spectrum(i);
            // Upper and lower case do not matter for the match, but the file receives the spelling
            // of the block list. The values are asked for by wavenumber: the line for 500 nm takes
            // the simulated value at 10000000 / 500 = 20000.
            if (spectrum && spectrum->name().compare(block, Qt::CaseInsensitive) == 0)
                lines << outside_files::von_ardenne_exsitu_block(
                    block, [spectrum](float wavenumber) { return spectrum->interpol(wavenumber); });
        }
    }
    // The lines are gathered completely before the file is touched, so the target is written in
    // one step.
    if (!save_string_list(lines, local_path(file)))
        show_message(QStringLiteral("Error: file ") + file + QStringLiteral(" could not be written!"));
}

void TKELDO_98_main::Importallspectrafromascanfile1Click()
{
    const QString file = pick_file(scan_import_path);
    if (file.isEmpty()) {
        show_message(no_file_selected);
        Update1Click();
        return;
    }
    scan_import_path = folder_of(file);
    scan_data scan;
    // A file that cannot be loaded goes straight to the update at the end; only the start folder
    // has changed by then.
    if (scan.loadfromfile(local_path(file))) {
        Tvonardenne_exsitu_import_dialog dialog(this);
        dialog.setWindowTitle(QStringLiteral("Import from scan file"));
        QStringList positions;
        for (int32_t position : scan.positions)
            positions.append(QString::number(position));
        prepare_position_dialog(dialog, file, positions, name_without_extension(file));
        // The dialog also appears for a file without positions, but accepting it then does
        // nothing. The check guarantees that p below points to an existing position.
        if (run_modal(dialog) == QDialog::Accepted && !positions.isEmpty()) {
            vonardenne_exsitu_default_samplename = dialog.sample_edit->text();
            const int32_t p = std::max(dialog.position_selector->currentIndex(), 0);
            vonardenne_exsitu_default_position_index = p;
            vonardenne_exsitu_default_merge = dialog.merge_selection->isChecked();
            // Spectra and file are matched by place, not by name: the third spectrum of the list
            // takes the third of the file. The loop therefore runs over the complete list, and a
            // spectrum that is switched off still uses up its place; a filtered list would shift
            // the ones behind it.
            for (int32_t k = 0; k < the_spectra->count(); ++k) {
                TSpectrum_simulation* spectrum = the_spectra->spectrum(k);
                if (!spectrum || !spectrum->import_measured_data)
                    continue;
                // A point count beyond the file's rows of values leaves the spectrum as it was.
                const int32_t points = k < scan.no_spectra ? scan.no_points[static_cast<size_t>(k)] : 0;
                // At least two points are needed to span a range. Spectra beyond the file's count
                // have 0 points from the line above and are thus passed over as well.
                if (!is_ellipsometry(*spectrum) && points >= 2 && points <= scan.max_no_points) {
                    Tgeneric_y_field& measured = *spectrum->experiment;
                    // The range comes first because it settles the number of points; the values
                    // are filled in afterwards. The unit stays that of the spectrum, so the limits
                    // of the file are taken as given in that unit.
                    measured.set_range(scan.x_min[static_cast<size_t>(k)], scan.x_max[static_cast<size_t>(k)], points,
                                       measured.spectral_unit);
                    // The second bound keeps the loop inside the measured data in case they hold
                    // fewer values than the file announces.
                    for (int32_t j = 0; j < points && j < static_cast<int32_t>(measured.y_data.size()); ++j)
                        measured.y_data[static_cast<size_t>(j)] =
                            scan.spectral_data[static_cast<size_t>(scan.the_index(p, k, j))];
                }
                // Also runs for ellipsometry spectra and for those that got no values from the
                // file, unlike in read_measured, where a failed read skips it.
                spectrum->after_import_action();
            }
            // The list of sheet resistances may be shorter than the list of positions; a position
            // without an entry leaves the measured sheet resistance alone.
            if (p < static_cast<int32_t>(scan.sheet_resistance.size()))
                import_measured_sheet_resistance(scan.sheet_resistance[static_cast<size_t>(p)]);
            set_sample_description(merged_description(dialog.sample_edit->text(), dialog));
        }
    }
    Update1Click();
}

// ---- Further imports ----

namespace {
namespace outside_measurements_unit {

// The WVASE32 and TohoSpec imports: the sample box, the file, each spectrum's reader.
void import_wvase32_kind(TKELDO_98_main& window, QString& folder, bool tohospec)
{
    // The sample box comes before the file dialog. Cancelling it keeps the present description and
    // the import goes on; a new description stays even when the file dialog is cancelled
    // afterwards.
    QString sample = window.sample_description();
    if (dialogs().input_box(QStringLiteral("Sample ID"), QStringLiteral("Enter the sample description"), sample))
        window.set_sample_description(sample);
    const QString file = pick_file(folder);
    if (file.isEmpty()) {
        show_message(no_file_selected);
        window.Update1Click();
        return;
    }
    // The reference leads to the member of the calling import, so WVASE32 and TohoSpec files each
    // remember their own folder.
    folder = folder_of(file);
    Tspectra_list& spectra = *window.the_spectra;
    for (int32_t i = 0; i < spectra.count(); ++i) {
        TSpectrum_simulation* spectrum = spectra.spectrum(i);
        if (!spectrum || !spectrum->import_measured_data)
            continue;
        // Ellipsometry spectra read the file by themselves and skip read_measured, including its
        // after-import action.
        if (auto* ellipsometry = dynamic_cast<TEllipsometry*>(spectrum)) {
            ellipsometry->import_wvase32_elli(local_path(file));
            continue;
        }
        // Has to run before the reader below, which takes the spectrum type and the search angle
        // from the measured data. TohoSpec files need neither, as their reader passes fixed
        // values.
        if (!tohospec)
            spectrum->prepare_wvase32_import();
        read_measured(*spectrum, [&](Tgeneric_y_field& measured) {
            if (tohospec)
                return measured.import_wvase32(local_path(file), QStringLiteral("uR"), -1.0f);
            return measured.import_wvase32(local_path(file), measured.wvase32_spectrum_type,
                                           measured.wvase32_search_angle);
        });
    }
    window.Update1Click();
}

}  // namespace outside_measurements_unit
}  // namespace

void TKELDO_98_main::ImportallspectrafromoneWVASE32ASCIIfile1Click()
{
    import_wvase32_kind(*this, wvase32_import_path, false);
}

void TKELDO_98_main::Import_all_spectra_from_tohospec3100_ascii_file()
{
    import_wvase32_kind(*this, tohospec_import_path, true);
}

void TKELDO_98_main::ImportallspectrafromSentechSpectraRayfiles1Click()
{
    const QString file = pick_file(sentech_import_path, QStringLiteral("*.csv|*.csv|All file types|*.*"));
    if (file.isEmpty()) {
        show_message(no_file_selected);
        Update1Click();
        return;
    }
    const QString folder = folder_of(file);
    sentech_import_path = folder;
    // The picked file stands for a whole group. Its first two characters are the kind and an
    // underscore: "R_glass7.csv" gives the sample "glass7", from which the names "R_glass7.csv",
    // "T_glass7.csv" and "E_glass7.spc" in the same folder are built. It does not matter which csv
    // file of the group was picked.
    const QString sample = name_without_extension(file).mid(2);
    set_sample_description(sample);
    const QDir dir(folder);
    for (int32_t i = 0; i < the_spectra->count(); ++i) {
        TSpectrum_simulation* spectrum = the_spectra->spectrum(i);
        if (!spectrum || !spectrum->import_measured_data)
            continue;
        if (auto* ellipsometry = dynamic_cast<TEllipsometry*>(spectrum)) {
            // The after-import action is called here by hand, and only after a successful read,
            // because ellipsometry spectra do not pass through read_measured.
            if (ellipsometry->import_from_spectraray_spc_file(
                    dir.filePath(QStringLiteral("E_") + sample + QStringLiteral(".spc"))))
                ellipsometry->after_import_action();
            continue;
        }
        const QString name = spectrum->name();
        // The name becomes the beginning of the file name, so only exactly "R" and "T", in
        // capitals, have a file to read; other spectra are left as they are.
        if (name != QStringLiteral("R") && name != QStringLiteral("T"))
            continue;
        read_measured(*spectrum, [&](Tgeneric_y_field& measured) {
            return measured.import_xy(dir.filePath(name + u'_' + sample + QStringLiteral(".csv")), 1);
        });
    }
    Update1Click();
}

void TKELDO_98_main::import_all_spectra_from_window_text_file()
{
    const QString file = pick_file(sentech_import_path);
    if (file.isEmpty()) {
        show_message(no_file_selected);
        update_data();
        update_plot();
        return;
    }
    // This start folder is shared with the Sentech import and with the pane-wizard import of
    // window text files.
    sentech_import_path = folder_of(file);
    // The order is that of the spectra in the file: the index in this list plus 1 is the number
    // given to import_window, so "reflectance front" at index 1 reads spectrum 2. The names must
    // be in lower case, since the spectrum's name is converted before the search.
    const QStringList names{QStringLiteral("transmission"), QStringLiteral("reflectance front"),
                            QStringLiteral("reflectance back")};
    // Two flags keep two cases apart: no spectrum had a fitting name, which needs the message
    // below, and a fitting spectrum could not be read.
    bool tried = false;
    bool read = false;
    for (TSpectrum_simulation* spectrum : importing_plain_spectra(*the_spectra)) {
        const qsizetype index = names.indexOf(spectrum->name().toLower());
        if (index < 0)
            continue;
        tried = true;
        read = read_measured(*spectrum, [&](Tgeneric_y_field& measured) {
            return measured.import_window(local_path(file), static_cast<int32_t>(index) + 1);
        }) || read;
    }
    // The sample is named after the file only when a spectrum came from it; a failed read has told why.
    if (read)
        set_sample_description(name_of(file));
    else if (!tried)
        show_message(QStringLiteral("Error: Nothing was read from ") + file +
                     QStringLiteral(": no spectrum that imports measured data is named \"") +
                     names.join(QStringLiteral("\", \"")) + QStringLiteral("\"."));
    update_data();
    update_plot();
}

void TKELDO_98_main::Importallspectrafromworkbookblock1Click()
{
    // Goes over the complete list without looking at the import switch or the kind of spectrum.
    // The spectrum's index is also its offset in the workbook block, so an empty place in the list
    // still counts.
    for (int32_t k = 0; k < the_spectra->count(); ++k)
        if (TSpectrum_simulation* spectrum = the_spectra->spectrum(k))
            read_measured(*spectrum, [k](Tgeneric_y_field& measured) { return import_workbook_offset(measured, k); });
    update_plot();
}

void TKELDO_98_main::Importallspectrafromworkbookcolumn1Click()
{
    // Each block starts in the current column at the row counted from 0; the next one below the
    // first empty cell after the points read (cells counted from 1, so the check at row counter r
    // looks at the row before it).
    if (report_window) {
        const QString sheet = report_window->active_sheet_name();
        // col counts from 0, while the selection and the cell check count from 1.
        const int column = report_window->col() + 1;
        int row = 0;
        for (int32_t k = 0; k < the_spectra->count(); ++k) {
            TSpectrum_simulation* spectrum = the_spectra->spectrum(k);
            if (!spectrum)
                continue;
            // The import reads from the current selection, so the selection has to be moved for
            // each spectrum before the call.
            report_window->set_selection(column, row + 1, column, row + 1);
            read_measured(*spectrum, [](Tgeneric_y_field& measured) { return import_workbook(measured); });
            row += spectrum->experiment->no_points;
            // Example: ten points read from row 1 set the counter to 10. Cell 10 is filled, so it
            // goes to 11; cell 11 is empty and the loop stops. The next block is selected at 11 +
            // 1 = 12, right below the empty cell. The comparison with last_row ends the search
            // when the column is filled down to the last row.
            while (row <= report_window->last_row() + 1 && !report_window->cell_is_empty(sheet, row, column))
                ++row;
        }
    }
    update_plot();
}

// ---- JSON exchange of fit-parameter values ----

QString TKELDO_98_main::json_exchange_file_name()
{
    // Without a configured file, export and import both fall back to the same file in the
    // application directory, so a round trip works without any setting.
    return json_exchange_file.isEmpty() ? file_in_application_directory(QStringLiteral("test_json.json"))
                                        : json_exchange_file;
}

bool TKELDO_98_main::json_export_fit_parameters()
{
    std::vector<std::pair<QString, float>> values;
    for (int32_t i = 0; i < fit_parameters->no_fit_parameters(); ++i)
        values.emplace_back(fit_parameters->fit_parameter_name(i), fit_parameters->fit_parameter_value(i));
    QFile file(local_path(json_exchange_file_name()));
    // An existing exchange file is emptied on opening; the export replaces it and does not merge
    // with former members.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        show_message(QStringLiteral("Error: file ") + json_exchange_file_name() +
                     QStringLiteral(" could not be written!"));
        return false;
    }
    return file.write(outside_files::fit_parameters_to_json(values)) >= 0;
}

bool TKELDO_98_main::json_import_fit_parameters()
{
    QFile file(local_path(json_exchange_file_name()));
    if (!file.open(QIODevice::ReadOnly)) {
        show_message(QStringLiteral("Error: file ") + json_exchange_file_name() +
                     QStringLiteral(" could not be read!"));
        return false;
    }
    const auto members = outside_files::fit_parameters_from_json(file.readAll());
    // Only a text that is no JSON object counts as an error. An object without any readable number
    // gives an empty list, and the import then succeeds without changing a parameter.
    if (!members) {
        show_message(QStringLiteral("Error: file ") + json_exchange_file_name() +
                     QStringLiteral(" holds no fit parameter values!"));
        return false;
    }
    // The match is by exact name, so the order of the members is free. Parameters without a member
    // keep their value, and members without a parameter are ignored. When a name occurs twice
    // among the members, the first one counts because of the break.
    for (int32_t i = 0; i < fit_parameters->no_fit_parameters(); ++i) {
        const QString name = fit_parameters->fit_parameter_name(i);
        for (const auto& [member, value] : *members)
            if (member == name) {
                fit_parameters->set_fit_parameter_value_by_index(i, static_cast<float>(value));
                break;
            }
    }
    return true;
}

void TKELDO_98_main::save_von_ardenne_positions(int32_t n, const QStringList& texts)
{
    von_ardenne_no_positions = n;
    // The list is refilled with zeros first, so nothing of the former file remains and entries
    // without a text are 0. A negative count gives an empty list.
    von_ardenne_positions.assign(static_cast<size_t>(std::max(n, 0)), 0);
    for (int32_t i = 0; i < n && i < texts.size(); ++i)
        integer_from_string(texts[i].trimmed(), von_ardenne_positions[static_cast<size_t>(i)]);
}

// ---- Configuration history ----

void TKELDO_98_main::show_configuration_history()
{
    Tconfiguration_history history(this);
    history.my_keldo = this;
    history.show_lines(configuration_history_list);
    // Selects the last line, the newest entry. With an empty history the row is -1, which selects
    // nothing.
    history.history_list->setCurrentRow(static_cast<int>(configuration_history_list.size()) - 1);
    run_modal(history);
}

bool TKELDO_98_main::load_history_file(const QString& line)
{
    // A history line is the snapshot name, two blanks, further text, then three blanks and the
    // configuration name. "s7.bin  text   job.cfg" gives the snapshot "s7.bin" and the
    // configuration "job.cfg". A line without two blanks names no snapshot and is refused.
    const qsizetype two_blanks = line.indexOf(QStringLiteral("  "));
    if (two_blanks < 0)
        return false;
    // The directory and the name are joined as they are, so undo_directory has to end with a
    // separator.
    const QString snapshot = undo_directory() + line.left(two_blanks);
    // Checked before the dialog's file name is changed, so a missing snapshot leaves the present
    // configuration and its name untouched.
    if (!QFileInfo::exists(local_path(snapshot))) {
        show_message(snapshot + QStringLiteral(" not found."));
        return false;
    }
    OpenDialog1.file_name = snapshot;
    // The switch is on while the snapshot is loaded and returns to its former value when this
    // method is left, by an exception too.
    const QScopedValueRollback asking(load_asks_before_scripts, true);
    const bool loaded = load_configuration();
    const qsizetype three_blanks = line.indexOf(QStringLiteral("   "));
    // A line without three blanks carries no configuration name; the snapshot's own path is used
    // then.
    const QString configuration = three_blanks < 0 ? snapshot : line.mid(three_blanks).trimmed();
    // The file names go back from the snapshot to the configuration it was taken from, so that a
    // later save is offered under that name and not in the undo directory. This has to follow the
    // loading, which needs the snapshot's name.
    ObjectSaveDialog.file_name = configuration;
    OpenDialog1.file_name = configuration;
    setWindowTitle(application_name() + u' ' + line);
    return loaded;
}

bool TKELDO_98_main::back_to_last_snapshot()
{
    // The last entry is the present state, so going back needs a second one before it: of three
    // entries, the one at index 1 is loaded. The list itself is not shortened here.
    if (configuration_history_list.size() < 2)
        return false;
    return load_history_file(configuration_history_list[configuration_history_list.size() - 2]);
}

void TKELDO_98_main::import_pane_wizard_spectra_from_window_text_file(int32_t stack_number, int32_t layer_number)
{
    using namespace outside_measurements_unit;
    // Set up before the file dialog, so data and plot are updated even when that dialog is
    // cancelled, unlike in import_von_ardenne_file.
    const auto update = qScopeGuard([this] {
        update_data();
        update_plot();
    });
    const QString file = pick_file(sentech_import_path);
    if (file.isEmpty())
        return;
    sentech_import_path = folder_of(file);
    // Stack numbers count from 1 here, while stack_with_pane_wizard counts from 0: number 2
    // becomes index 1. Zero or a negative number means the first stack, which is what the menu
    // entry passes.
    Tlayer_controller* stack = stack_with_pane_wizard(*this, stack_number > 0 ? stack_number - 1 : 0);
    if (!stack)
        return;
    Tpane_wizard& wizard = *stack->the_pane_wizard;
    // A window text file holds the transmittance as its first spectrum and the front reflectance
    // as its second.
    const std::pair<measured_spectrum_form*, int32_t> spectra[] = {{wizard.my_permivo->refl, 2},
                                                                   {wizard.my_permivo->trans, 1}};
    for (const auto& [spectrum, index] : spectra) {
        try {
            spectrum->import_window(local_path(file), index);
        } catch (const std::exception& failure) {
            show_message(QString::fromLocal8Bit(failure.what()));
            return;
        }
        // Reached only when the read raised no exception; after one, the method ends with its
        // message and the wizard is not started.
        spectrum->auto_scale_graphics(true, true);
    }
    // The stack shows the wizard from its first step.
    if (layer_number >= 1)
        stack->start_pane_wizard_for_indexed_layer(layer_number);
    else
        stack->start_pane_wizard();
}

// ---- Menus ----

void TKELDO_98_main::create_outside_data_menus()
{
    QMenu* imports = MainMenu1->addMenu(QStringLiteral("Import"));
    // For operations without arguments or result. Those that take arguments or answer a bool do
    // not fit this pointer type and are added with a lambda of their own.
    const auto entry = [this](QMenu* menu, const QString& caption, void (TKELDO_98_main::*operation)()) {
        // The pointer is copied into the action's lambda, since entry and its parameters are gone
        // by the time the operator uses the menu.
        menu->addAction(caption, this, [this, operation] { (this->*operation)(); });
    };
    imports->addAction(QStringLiteral("Import all spectra from a VON ARDENNE exsitu file"), this,
                       [this] { Import_all_spectra_from_ardenne_exsitu_file(false); });
    imports->addAction(QStringLiteral("Import pane wizard spectra from a VON ARDENNE exsitu file"), this,
                       [this] { Import_all_spectra_from_ardenne_exsitu_file(true); });
    imports->addAction(QStringLiteral("Import all spectra from a Von Ardenne insitu file"), this,
                       [this] { Import_all_spectra_from_ardenne_insitu_file(); });
    imports->addAction(QStringLiteral("Import all spectra from an Optoplex NGQ exsitu file"), this,
                       [this] { optoplex_ngq_import(); });
    imports->addAction(QStringLiteral("Import all spectra from an Optoplex IIC exsitu file"), this,
                       [this] { optoplex_IIC_exsitu_import(); });
    entry(imports, QStringLiteral("Import all spectra from a scan file"), &TKELDO_98_main::Importallspectrafromascanfile1Click);
    entry(imports, QStringLiteral("Import all spectra from single WVASE32 ASCII file"),
          &TKELDO_98_main::ImportallspectrafromoneWVASE32ASCIIfile1Click);
    entry(imports, QStringLiteral("Import all spectra from single TohoSpec3100 ASCII file"),
          &TKELDO_98_main::Import_all_spectra_from_tohospec3100_ascii_file);
    entry(imports, QStringLiteral("Import all spectra from Sentech SpectraRay files"),
          &TKELDO_98_main::ImportallspectrafromSentechSpectraRayfiles1Click);
    entry(imports, QStringLiteral("Import all spectra from Window text file"),
          &TKELDO_98_main::import_all_spectra_from_window_text_file);
    // Layer 0 starts the wizard without a layer index, and stack 0 stands for the first layer
    // stack.
    imports->addAction(QStringLiteral("Import pane wizard spectra from Window text file"), this,
                       [this] { import_pane_wizard_spectra_from_window_text_file(0, 0); });
    entry(imports, QStringLiteral("Import all spectra from workbook block"),
          &TKELDO_98_main::Importallspectrafromworkbookblock1Click);
    entry(imports, QStringLiteral("Import all spectra from workbook column"),
          &TKELDO_98_main::Importallspectrafromworkbookcolumn1Click);
    entry(imports, QStringLiteral("Import all spectra from a single Woollam *.dat file"),
          &TKELDO_98_main::import_all_spectra_from_woollam_dat_file);
    entry(imports, QStringLiteral("Import all spectra from Zeiss DevuRiraded database"),
          &TKELDO_98_main::import_all_spectra_from_zeiss_database);
    entry(imports, QStringLiteral("Import all spectra from Zeiss Corona database"),
          &TKELDO_98_main::import_all_spectra_from_Zeiss_corona_database);
    QMenu* exports = MainMenu1->addMenu(QStringLiteral("Export"));
    entry(exports, QStringLiteral("All measured spectra to Optoplex Corona database"),
          &TKELDO_98_main::export_measured_spectra_to_Zeiss_corona_database);
    entry(exports, QStringLiteral("All simulated spectra to Optoplex Corona database"),
          &TKELDO_98_main::export_simulated_spectra_to_Zeiss_corona_database);
    entry(exports, QStringLiteral("All simulated spectra to VON ARDENNE exsitu file"),
          &TKELDO_98_main::export_simulated_spectra_to_von_ardenne_exsitu_file);
    entry(exports, QStringLiteral("views to PDF file"), &TKELDO_98_main::output_all_views_to_pdf);
}
