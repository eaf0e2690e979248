#pragma once

// A measuring head: one analysis program of the installation that measures the panes with a
// spectrometer, in-line at a fixed position or as a traverse scanning a pane at several positions.
// Its settings are "database/products/<product>/<name>/" (P/H below); its measurement folders
// "P/measurements/H/new", "in progress" and "analyzed".
//
// Spectra are found by their exact name (the first match); spectrum indexes count from 1. A name
// or index that finds nothing makes an operation do nothing and a query answer empty, none or 0.

#include "coating_line/a_parameter.h"
#include "coating_line/a_tovra_spectrum.h"
#include "coating_line/base_object.h"
#include "foundation/scan_data.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

class varnel : public base_object {
public:
    varnel();

    spectrum_list the_spectra;
    // One per line parameter, then "Quality_number".
    parameter_list the_statistics_parameters;
    QString last_pane = QStringLiteral("---");
    // Folder for files to re-analyse instead of the "new" folder, with its closing separator.
    QString remote_path;
    // "scn": the head delivers scan files.
    QString default_extension = QStringLiteral("dat");
    int32_t no_positions = 1;
    int32_t ring_buffer_size = 1;
    // The number of positions that completes a pane for the statistics check; -1 for none.
    int32_t max_no_positions = -1;
    std::vector<int32_t> position_x;
    std::vector<int32_t> position_y;
    std::vector<int32_t> position_z;
    scan_data sc_data;
    // Whether sc_data holds a scan loaded from a file.
    bool scan_loaded = false;

    // ---- Settings ----
    // Picture, "P/H/info.txt" (geometry, spectra with references and plot settings, remote path,
    // extension, buffer size, maximum positions) and "P/H/measuring_head_positions.txt".
    void initialize(const QString& product_name) override;
    void save_settings(const QString& info) override;
    void give_info(QStringList& lines) override;
    // The rectangle and the name (zoomed alike).
    void draw(drawing_target& canvas) override;
    // The head's dialog; on OK name, geometry, colours and picture are taken and the settings saved.
    void edit() override;

    // ---- Files of a measurement ----
    QString results_filename(const QString& pane, const QString& x, const QString& y, const QString& z) const;
    QString spectrum_filename(const QString& pane, const QString& spectrum, const QString& x, const QString& y,
                              const QString& z) const;
    // The spectra of one measurement into the measured data and ring buffers; at the prediction
    // position also into the prediction buffers.
    void load_spectra(const QString& pane, const QString& x, const QString& y, const QString& z,
                      const QString& prediction_x, const QString& prediction_y, const QString& prediction_z);
    bool is_new_pane(const QString& pane) const { return pane != last_pane; }
    QString current_pane_id() const { return last_pane; }
    // Copies the pane's analysed files to the "new" folder (or the remote path) for re-analysis.
    void re_run_pane(const QString& pane_id);
    // Deletes every file in the head's measurement folders, its remote path and "new_results". An
    // empty, root or missing remote path is left alone with a board line.
    void clean_folders();

    // ---- Ring buffers and user settings ----
    void activate_ring_buffers();
    void change_ring_buffer_size(int32_t n);
    void set_ring_buffer_size();
    void set_maximum_number_of_positions();
    void set_remote_path();
    void delete_remote_path() { remote_path.clear(); }
    void set_default_extension();

    // ---- Statistics ----
    void add_statistics_parameter(const QString& parameter_name);
    void reset_statistics();
    // The value text into the first statistics parameter of that name; "Quality_number" as
    // -log10 of the value.
    void update_statistics(const QString& parameter_name, const QString& value_text);
    bool finalize_statistics();
    bool finalize_statistics_check() const;
    QString name_of_statistics_parameter(int32_t index) const;
    float statistics_parameter_min(int32_t index) const;
    float statistics_parameter_max(int32_t index) const;
    float statistics_parameter_average(int32_t index) const;
    float statistics_parameter_stddev(int32_t index) const;

    // ---- Spectra ----
    a_tovra_spectrum* spectrum_by_name(const QString& spectrum) const;
    a_tovra_spectrum* spectrum_by_index(int32_t index) const;
    void display_spectrum(int32_t index, drawing_target& canvas, const QString& pane);
    void display_spectrum_by_name(const QString& spectrum, int32_t display_mode, drawing_target& canvas,
                                  const QString& pane);
    QString get_cursor_text_spectrum_by_name(const QString& spectrum, int32_t display_mode, int32_t c_mode,
                                             int32_t& x, int32_t& y);
    QString get_cursor_text_spectrum_by_index(int32_t index, int32_t display_mode, int32_t c_mode, int32_t& x,
                                              int32_t& y);
    void edit_graphics(int32_t index);
    void edit_graphics_by_name(const QString& spectrum);
    void save_graphics_by_name(const QString& spectrum);
    xy_plotparameter_object* get_graphics_by_name(const QString& spectrum) const;
    void edit_option(int32_t index);
    void edit_option_by_name(const QString& spectrum);
    QString get_reference_filename(const QString& spectrum) const;
    QString get_correction_filename(const QString& spectrum) const;
    void load_reference_file(const QString& spectrum);
    void load_correction_file(const QString& spectrum);
    void delete_reference_file(const QString& spectrum);
    void delete_correction_file(const QString& spectrum);
    virtual void load_correction_data();
    // Per spectrum: the target spectrum (SPC) divided by the sample's measured spectrum found in
    // "analyzed", written as the spectrum's correction file.
    virtual void update_correction_data(const QString& target_file, const QString& sample_id,
                                        const QString& extension);
    void reset_correction_data();
    template <class Field>
    void copy_data_to_external_y_field(const QString& spectrum, generic_y_field_impl<Field>& field) const
    {
        if (const a_tovra_spectrum* s = spectrum_by_name(spectrum))
            s->copy_prediction_buffer_to_external_y_field(field);
    }

private:
    QString head_file(const QString& relative) const;
    QString measurement_folder(const QString& sub) const;
    void load_spectra_from_files(const QString& pane, const QString& x, const QString& y, const QString& z,
                                 bool at_prediction_position);
    void load_spectra_from_scan(const QString& pane, const QString& y, bool at_prediction_position);
    const a_parameter* statistics_parameter(int32_t index) const;
    // A field of the statistics parameter; 0 without one.
    float statistics_value(int32_t index, float a_parameter::*field) const;
    // Asks for an integer with the head's name as caption until the answer is acceptable; false
    // when cancelled.
    bool ask_integer(const QString& prompt, int32_t& value, bool must_be_positive, const QString& what,
                     const QString& rule) const;
};
