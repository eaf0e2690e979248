#pragma once

// One named spectrum of a measuring head: the measured data of the latest result, an optional
// reference and correction, the spectrum kept for the prediction, the plot settings, and the ring
// buffer of the last measured spectra.

#include "coating_line/a_ring_buffer.h"
#include "foundation/plot/xy_plotparameter_object.h"
#include "foundation/spectral_unit.h"
#include "objects/fields/generic_y_field.h"

#include <QString>

#include <cstdint>
#include <exception>
#include <memory>
#include <vector>

class drawing_target;

class a_tovra_spectrum {
public:
    a_tovra_spectrum();

    QString name;
    // The file of the last measured-data import.
    QString filename;
    // Import format of measured data, 1 to 20 (import_measured_data).
    int32_t option = 1;
    int32_t no_points_measured_data = 10;
    int32_t no_points_reference_data = 0;
    int32_t no_points_correction_data = 0;
    // Display mode of the last drawing (-1: single spectrum).
    int32_t my_display_mode = 0;
    std::vector<float> measured_data = std::vector<float>(10, 0.3f);
    std::vector<float> reference_data;
    std::vector<float> correction_data;
    std::vector<float> prediction_buffer;
    // The correction as handed to outside programs, one single per element.
    std::vector<float> correction_data_vararray;
    float min_reference = 0.0f;
    float max_reference = 0.0f;
    float min_measured = 0.0f;
    float max_measured = 10.0f;
    float min_correction = 0.0f;
    float max_correction = 0.0f;
    xy_plotparameter_object plotpara;
    spec_unit_type spectral_unit = spec_unit_type::nanometer;
    std::unique_ptr<a_ring_buffer> my_ring_buffer;
    // The ring-buffer box strip of the last drawing, in plot millimetres.
    float x_o = 0.0f;
    float y_o = 0.0f;
    float x_step = 0.0f;
    float y_step = 0.0f;

    // ---- Files ----
    // The file imported into temp_y_field with the format of option, then copied into the
    // measured data; false when the file is missing (nothing changes), when option names no format
    // ("Import format not available: <option>") or when the reader refuses the file (after its
    // message): the measured data, their file name and temp_y_field then stay as they were.
    bool import_measured_data(const QString& this_file);
    // SPC; a missing file leaves no reference. False when the reader refuses the file, which then
    // leaves the reference as it was.
    bool import_reference(const QString& this_file);
    // SPC; a missing file gives the neutral correction: 2 points of 1.0 over 0..1. False when the
    // reader refuses the file, which then leaves the correction as it was.
    bool import_correction(const QString& this_file);
    bool import_plotpara(const QString& this_file);
    void export_plotpara(const QString& this_file) const;
    // The plot-settings dialog until it accepts its values or is cancelled.
    void edit_graphics();

    // ---- Buffers ----
    void activate_ring_buffer();
    // Without ring buffer nothing; otherwise the next slot gets the measured data and the texts.
    void save_to_ring_buffer(const QString& pane_id, const QString& pos_x, const QString& pos_y, const QString& pos_z);
    void save_to_prediction_buffer();
    // The first slot whose three positions equal the texts supplies the prediction buffer.
    void get_prediction_spectrum_from_ring_buffer(const QString& prediction_x, const QString& prediction_y,
                                                  const QString& prediction_z);
    // The field gets the measured range and points, and the prediction buffer's values when it
    // holds enough of them; a failed range change leaves the field alone.
    template <class Field>
    void copy_prediction_buffer_to_external_y_field(generic_y_field_impl<Field>& the_external_y_field) const;

    // ---- Display ----
    // The measured point nearest to x, within 0 .. n - 1.
    int32_t closest_point(float x) const;
    // Display mode -1: the measured data; 0 to 3: the ring buffer with its box strip labelled by
    // pane (0) or by x, y, z (1 to 3, only the newest slot's pane). The reference on top. The
    // caller prepares the plot engine's pixel area.
    void display_spectrum(drawing_target& the_canvas, const QString& the_vn, const QString& the_pane,
                          int32_t display_mode);
    // The text for the mouse at pixel (x, y): "high_light" over a box of a slot with data (that
    // slot is then highlighted at the next drawing), the data coordinates inside the plot (c_mode
    // 1), or those of the nearest measured point, onto which the mouse is moved (c_mode 2).
    QString get_cursor_text_spectrum(int32_t& x, int32_t& y, int32_t c_mode, int32_t display_mode);

private:
    void draw_ring_buffer(const QString& the_vn, const QString& the_pane, int32_t display_mode);
    // The box of the strip under the mouse (strip order from 0), -1 for none.
    int32_t box_under(int32_t x, int32_t y) const;
    QString coordinates_text(float x, float y) const;
};

using spectrum_list = std::vector<std::unique_ptr<a_tovra_spectrum>>;

template <class Field>
void a_tovra_spectrum::copy_prediction_buffer_to_external_y_field(generic_y_field_impl<Field>& the_external_y_field) const
{
    try {
        the_external_y_field.set_range(min_measured, max_measured, no_points_measured_data, spectral_unit);
    } catch (const std::exception&) {
        return;
    }
    const auto n = size_t(std::max(no_points_measured_data, 0));
    if (prediction_buffer.size() < n || the_external_y_field.y_data.size() < n)
        return;
    std::copy_n(prediction_buffer.begin(), n, the_external_y_field.y_data.begin());
}
