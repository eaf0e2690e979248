#pragma once

// The engine main window as the batch fit uses it: the lists whose counts fix the rows of the batch
// workbook, recomputation and the fit deviation, the whole fit with its running flag, the sample
// description, and the imports and transfers the batch hands to the main window. The engine main
// window implements it and registers itself in the_batch_engine; tests register their own.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

class Tspectra_list;
class Tlayer_stack_list;
class Tfit_parameter_list;
class nv_fp_set_list;
class nv_function_list;
class nv_final_number_list;
class outside_engine_instance;

class batch_engine {
public:
    virtual ~batch_engine() = default;

    // ---- The lists; null when the window has none ----
    virtual Tspectra_list* batch_spectra() = 0;
    virtual Tlayer_stack_list* batch_layer_stacks() = 0;
    virtual Tfit_parameter_list* batch_fit_parameters() = 0;
    virtual nv_fp_set_list* batch_fit_steps() = 0;
    virtual nv_function_list* batch_optical_functions() = 0;
    virtual nv_final_number_list* batch_final_numbers() = 0;
    // Only the coating-design window has integral quantities: their names and values, true there.
    virtual bool batch_integral_quantities(QStringList& names, std::vector<float>& values) = 0;

    // ---- Recomputation and the fit ----
    virtual void batch_update_data() = 0;
    virtual void batch_update_plot() = 0;
    virtual float batch_fit_deviation() = 0;
    // A term object(argument): true with the value when a part of the model answered.
    virtual bool batch_function_evaluation(const QString& text, float& value) = 0;
    // Starts the whole fit (the sequence of fit steps, or one fit); the flag stays set until the
    // whole fit has ended.
    virtual void batch_global_start() = 0;
    virtual bool batch_global_fitting() const = 0;

    // ---- The window ----
    virtual void batch_set_sample_description(const QString& text) = 0;
    // A view page is shown (its "Return to main view" button is visible); leave it for the tree.
    virtual bool batch_view_page_shown() const = 0;
    virtual void batch_show_object_tree() = 0;
    // The folder of the configuration last chosen in the configuration-open dialog, with a
    // closing separator; empty when none was chosen.
    virtual QString batch_configuration_folder() const = 0;
    // Runs the pre-fit script by name when one is set.
    virtual void batch_run_pre_fit_script() = 0;
    // The current view as a JPEG picture in that file; false (after saying why) when it was not
    // written.
    virtual bool batch_save_view_picture(const QString& file_name) = 0;
    // The current view as a new page of the window's PDF report; the engine main window has none
    // and adds nothing.
    virtual void batch_add_view_to_pdf_report() = 0;

    // ---- Acquisition, transfers and outside files; false when the main window could not ----
    virtual bool batch_acquire_spectra() = 0;
    // Every spectrum from (or to) that column of the batch window's sheet "Input spectra".
    virtual bool import_all_spectra_from_batch_control_column(int32_t column) = 0;
    virtual bool export_all_spectra_to_batch_control_column(int32_t column) = 0;
    // Lets the operator pick an outside file holding many positions and imports it: the Optoplex
    // NGQ file, or the Von Ardenne ex-situ file; the file name and the position values.
    enum class outside_file { optoplex_ngq, von_ardenne_exsitu };
    virtual bool import_outside_positions(outside_file kind, QString& file_name, std::vector<float>& positions) = 0;
    // The current Optoplex 5.1 pane id; extracting the single spectra of a pane gives the folder
    // they went to.
    virtual int32_t current_optoplex_51_pane_id() const = 0;
    virtual bool extract_optoplex_51_pane(int32_t pane_id, QString& folder) = 0;
    // Sets the view label of that name.
    virtual void batch_set_view_label(const QString& label, const QString& text) = 0;

    // ---- The outside engine instances the main window drives, numbered from 1 ----
    virtual int32_t batch_outside_instance_count() = 0;
    // Null for a number that names none.
    virtual outside_engine_instance* batch_outside_instance(int32_t index) = 0;
};

// The engine main window while it exists, else null.
inline batch_engine* the_batch_engine = nullptr;
