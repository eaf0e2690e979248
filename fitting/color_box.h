#pragma once

// The colour box ("Color box"): how far the colour (L*, a*, b*, D65, 2 degrees) of one spectrum
// moves when the model's fluctuating quantities move. Every variation recomputes the model and
// reads the colour; the a*-b* cloud, the mean colour difference to the unvaried colour and, on
// request, the average spectrum are kept and drawn into an a*-b* plot with an optional colour
// background and target box. The stochastic scheme draws random values; the systematic scheme
// runs through every combination of high, unvaried and low value of every quantity.
//
// The fluctuations and the parameter variations derive from it and share its plot, drawing,
// requests and text export.

#include "fitting/generic_special_computation.h"
#include "foundation/plot/xy_plotparameter_object.h"
#include "objects/object_ref.h"

#include <QRectF>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class QLineEdit;
class TSpectrum_simulation;
class Tcolor_box_dial;
class nv_generic_y_field;
class report_window_service;

class color_box : public generic_special_computation {
public:
    color_box();
    ~color_box() override;

    // Stochastic: the number of variations; the systematic scheme sets it to 3^n.
    int32_t number_of_fluctuations = 20;
    bool systematic_variation = false;
    // The mean colour difference of the last computation.
    float delta_e = 0.0f;
    // The spectrum studied, by name in the engine's spectra list.
    QString the_spectrum;
    // The spectrum whose measured data receive the average spectrum; empty for none.
    QString the_export_spectrum;
    // a* and b* of each variation (x and y in the derived kinds). A colour that could not be
    // evaluated is kept as NaN.
    std::vector<float> a_star;
    std::vector<float> b_star;
    // Made on demand; stays for the object's life.
    std::unique_ptr<nv_generic_y_field> average_spectrum;
    bool show_color_background = false;
    bool show_targetbox = false;
    bool show_data = true;
    bool compute_average_spectrum = false;
    float targetbox_astar_min = -2.0f;
    float targetbox_astar_max = 2.0f;
    float targetbox_bstar_min = -2.0f;
    float targetbox_bstar_max = 2.0f;
    int32_t targetbox_r = 255;
    int32_t targetbox_g = 255;
    int32_t targetbox_b = 255;
    int32_t colorbackground_astar_intervals = 30;
    int32_t colorbackground_bstar_intervals = 30;
    xy_plotparameter_object graphics_parameters;

    // After the base stream: the count, the spectrum and the plot; drawing switches, target box and
    // background above 2.56; the average switch (and the average spectrum while it is on) above
    // 4.13; the export spectrum above 4.14; the scheme above 4.75. Results are not stored.
    void load_config(QIODevice& stream) override;
    void store_config(QIODevice& stream) override;
    // The colour box dialog, then (after OK or Cancel) the plot parameters, then the average
    // spectrum's plot parameters while it is computed.
    void edit() override;
    // The systematic or the stochastic scheme.
    void re_compute() override;
    // Sheet named like the object: "Colorbox data", "a*" and "b*", then the pairs.
    void export_to_workbook() override;
    // A file chosen by the user: one line per result, x and y with 3 decimals.
    void export_to_file() override;
    // Background (at most a million cells), target box, then the coordinate system with the points.
    void draw_it(drawing_target& canvas) override;
    // "delta_e", "a* average", "b* average" (any letter case).
    bool evaluate_request(const QString& argument, float& number) override;
    // The object's node, and under it the average spectrum's node (its former node went with the
    // object's former node).
    void create_treeview_item(QTreeWidgetItem* parent) override;

    // The mean of the first number_of_fluctuations results; 0 before the first computation.
    float astar_average() const;
    float bstar_average() const;
    void generate_average_spectrum_object_if_necessary();

    // ---- The drawing's geometry, in page millimetres of graphics_parameters ----
    // The colour of background cell (i, j), counted from 0: that of its upper corner's a*, b* at
    // L* = 100 - 0.3 sqrt(a*^2 + b*^2).
    void background_cell_color(int32_t i, int32_t j, int32_t& r, int32_t& g, int32_t& b) const;
    // The target box clipped to the axes; none when it lies outside either data range.
    std::optional<QRectF> target_box_rectangle() const;

    // ---- The schemes (re_compute chooses) ----
    void do_stochastic_variation();
    void do_systematic_variation();

protected:
    // Background and target box as the colour box draws them.
    void draw_background_and_target_box();
    // Sheet named like the object, cleared: the title, the two column heads, then the pairs (a value
    // that is not a number leaves its cell empty).
    void export_cloud_to_workbook(const QString& title, const QString& x_text, const QString& y_text);
    // The text export of the pairs, each number with the decimals.
    void export_pairs_to_file(int32_t decimals);
    // Fills the dialog's display controls (caption, data, background, target box), and reads them
    // back (a number that does not convert keeps
    // its field, after the message).
    void fill_common_controls(Tcolor_box_dial& dialog) const;
    void read_common_controls(const Tcolor_box_dial& dialog);
    // The plot-parameter dialog until valid values are confirmed or it is cancelled.
    void edit_graphics_parameters();

private:
    // The studied and the export spectrum by their names, held by the running study.
    void hold_spectra(study_run_scope& running);
    // L*, a*, b* of the_spectrum; false, after one "Error in function evaluation!", when one does
    // not evaluate (its value is then NaN).
    bool evaluate_color(float& l_star, float& a, float& b) const;
    // One variation's results into index i and the colour difference into the sum; false when the
    // colour could not be evaluated.
    bool record_color(int32_t i, double& delta_sum);
    // The status text at the first, every hundredth and the last variation; true when the user
    // asked the study to stop there.
    bool show_progress(const study_run_scope& running, int32_t i, int32_t n, bool stochastic);
    void prepare_average_spectrum();
    void add_spectrum_to_average_spectrum();
    void finalize_average_spectrum(int32_t n);
    // Ends a study: the average, the saved values back and one recomputation. A stopped study
    // keeps no results.
    void finish_variations(int32_t n, double delta_sum, bool stopped);

    float l0_ = 0.0f;
    float a0_ = 0.0f;
    float b0_ = 0.0f;
    object_ref<TSpectrum_simulation> studied_spectrum_;
    object_ref<TSpectrum_simulation> export_target_;
};

// The kinds' common dialog input: the number in the editor into the field; a text that does not
// convert shows "Error! <text> could not be converted to a number! Try again." and keeps the field.
void read_number_control(const QLineEdit* editor, float& field);
void read_number_control(const QLineEdit* editor, int32_t& field);
// Whether a study may keep that many results: false, with a message naming the study, beyond
// max_study_results.
inline constexpr int64_t max_study_results = int64_t(1) << 24;
bool study_size_ok(const QString& name, int64_t results);
// The workbook window with the sheet selected (created when missing) and cleared; null, after a
// message, without a workbook window.
report_window_service* cleared_sheet(const QString& sheet);
// The writer's generation above the threshold, and the reader's.
bool writing_above(long double threshold);
bool reading_above(long double threshold);
