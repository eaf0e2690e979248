/*
 * Computes a spectrum over angles at one fixed spectral position and compares it with measured
 * data on the same axis. recalc() walks the grid, turns each position into an angle of incidence
 * through computed_angle(), runs the stack there and then derives the differences and the fit
 * deviation. The reflectometry variant reuses all of this and changes only the angle conversion,
 * the default ranges and the import. The inherited min, max and spectral_unit describe the angle
 * axis, while spectral_point has a unit of its own. Code that borrows the inherited fields for the
 * spectral point must put them back.
 */
#include "spectra/angle_scan.h"

#include "foundation/byte_stream.h"
#include "foundation/plot/page_transform.h"
#include "layers/layer_controller.h"
#include "objects/formats/spectrum_import_export.h"
#include "objects/model_flags.h"
#include "spectra/xrdml_file.h"

#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include <algorithm>
#include <initializer_list>

Tangle_scan::Tangle_scan(QWidget* owner) : TSpectrum_simulation(owner)
{
    setWindowTitle(QStringLiteral("Angle scan"));
    type_spec = type_name(QStringLiteral("Angle scan"));
    // The angle axis runs from 0 to 90 degrees. TXRR's constructor calls the same method again
    // after this one and so replaces these values.
    set_scan_defaults(90.0f, {0.0f, 80.0f, 10.0f, 0}, {-1.5f, 1.5f, 0.2f, 1});
    // The angle is the scan's x axis: it has no box of its own.
    add_window_step([this] {
        for (QWidget* angle_control :
             std::initializer_list<QWidget*>{head_panel.angle_of_incidence_caption, head_panel.angle_caption,
                                             head_panel.angle_editor, head_panel.angle_up, head_panel.angle_down})
            angle_control->setVisible(false);
    });
}

void Tangle_scan::set_scan_defaults(float last_angle, const axis_scale& x_axis, const axis_scale& y_axis)
{
    min = 0.0f;
    max = last_angle;
    spectral_unit = spec_unit_type::none;
    // Only the range and unit change; the number of points is passed back as it was.
    experiment->set_range(0.0f, last_angle, experiment->no_points, spec_unit_type::none);
    reference_field->set_range(0.0f, last_angle, reference_field->no_points, spec_unit_type::none);
    plotpara.title.clear();
    set_axis_scale(plotpara.x_axis, x_axis);
    set_axis_scale(plotpara.y_axis, y_axis);
    plotpara.x_axis.unit_str = QStringLiteral("°");
    plotpara.x_axis.text = QStringLiteral("Angle");
    // Copied last, so that plotpara_bu receives the finished title, scales and labels.
    plotpara_bu.copy_from_object(plotpara);
}

// ---- Computation ----

void Tangle_scan::recalc()
{
    if (layer_stack)
        layer_stack->flip_stack = flip_stack;
    // Both early exits leave y_data, difference_data and fit_deviation from the previous run in
    // place. They still call release_focus(), as the normal end does.
    if (!configuration_still_ok) {
        release_focus();
        return;
    }
    if (!older_flattening_ready()) {
        release_focus();
        return;
    }
    // A null function stands for an empty formula: the computed value is then used as it is, and
    // the squares are left unweighted.
    func = combining_formula.isEmpty() ? nullptr : FunktionsAnalyse(combining_formula);
    weight_func = weight_formula.isEmpty() ? nullptr : FunktionsAnalyse(weight_formula);
    Tlayer_controller& stack = *layer_stack;
    // One wavenumber serves the whole scan, so it is converted once before the loop.
    const float wn0 = wavenumber_from_spectral_position(spectral_point_unit, spectral_point);
    const size_t n = size_t(std::max(no_points, 0));
    y_data.resize(n);
    difference_data.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const float a = xval(int32_t(i));
        // For the angle scan theta equals a. For the reflectometry scan a position of 0.5 gives 90
        // - 0.5 = 89.5 degrees.
        const float theta = computed_angle(a);
        stack.prepare_wavenumber(wn0, a);
        if (spectrum_type == atr && !stack.simple_layer_list.layers.empty()) {
            flattened_layer& top = stack.simple_layer_list.layers.back();
            top.re_epsilon = atr_n;
            top.im_epsilon = 0.0f;
        }
        float value = 0.0f;
        // Spectrum types beyond this one skip the stack calculation and stay at 0, unless the
        // combining formula supplies a value.
        if (spectrum_type <= one_minus_r_minus_t) {
            if (polarization_type == mixed_polarization) {
                float rs = 0.0f, ts = 0.0f, rp = 0.0f, tp = 0.0f;
                // Mixed polarization needs the stack computed twice, with code 0 for s and 1 for
                // p. The two results are combined using the polarization field's value at wn0.
                stack.basic_multilayer_calculation(wn0, theta, 0, rs, ts);
                stack.basic_multilayer_calculation(wn0, theta, 1, rp, tp);
                value = mixed_polarization_value(spectrum_type, polarization_field->interpol(wn0), rs, ts, rp, tp);
            } else {
                float r = 0.0f, t = 0.0f;
                stack.basic_multilayer_calculation(wn0, theta, polarization_type, r, t);
                value = single_polarization_value(spectrum_type, r, t);
            }
        }
        // The formula receives the computed value, the reference and the measurement at this
        // angle, and the six constants that are also fit parameters 2 to 7. Its result replaces
        // the value.
        if (func)
            value = static_cast<float>(function_call_complete(func.get(), wn0, value, 0, 0, 0,
                                                              reference_field->interpol(a), experiment->interpol(a),
                                                              d[0], d[1], d[2], d[3], d[4], d[5]));
        y_data[i] = value;
    }
    float sum = 0.0f;
    for (size_t j = 0; j < n; ++j) {
        const float difference = y_data[j] - experiment->interpol(xval(int32_t(j)));
        difference_data[j] = difference;
        const float square = difference * difference;
        sum += weight_func ? static_cast<float>(FunktionsBerechnung(weight_func.get(), xval(int32_t(j)), y_data[j],
                                                                    0, 0, 0)) *
                                 square
                           : square;
    }
    // The mean of the squared differences: 0.1 and 0.3 without a weight formula give (0.01 + 0.09)
    // / 2 = 0.05. With weights the divisor is still the number of points, not the sum of the
    // weights. An empty grid gives 0.
    fit_deviation = n > 0 ? sum / float(n) : 0.0f;
    data_changed = true;
    set_y_axis_title();
    release_focus();
}

bool Tangle_scan::do_range_dialog(int32_t mode)
{
    if (mode != 0)
        return TSpectrum_simulation::do_range_dialog(mode);
    // The spectral point is edited in the place of the minimum, in its own unit.
    const float previous_min = min;
    min = spectral_point;
    spectral_unit = spectral_point_unit;
    // The base dialog edits min and spectral_unit, so both carry the spectral point during this
    // call. With a point of 500 and a minimum of 0, min is 500 while the dialog is open. The
    // result is taken over only on acceptance.
    if (TSpectrum_simulation::do_range_dialog(3)) {
        spectral_point = min;
        spectral_point_unit = spectral_unit;
    }
    // The angle minimum and unit must be back before the second dialog, which would otherwise
    // start from the spectral position. That dialog opens whether or not the first was accepted.
    min = previous_min;
    spectral_unit = spec_unit_type::none;
    TSpectrum_simulation::do_range_dialog(2);
    paint_mode = 10;
    spectral_unit = spec_unit_type::none;
    return true;
}

// ---- Fit parameters ----

QString Tangle_scan::name_of_fit_parameter(int32_t n)
{
    if (n == 1)
        return axisstring_from_unit(spectral_point_unit) + QStringLiteral(" [") +
               unitstring_from_unit(spectral_point_unit) + u']';
    // Parameters 2 to 7 map to indices 0 to 5, as in the getter and setter below. The three ranges
    // must stay equal.
    if (n >= 2 && n <= 7)
        return names[size_t(n - 2)];
    return QStringLiteral("Noname");
}

void Tangle_scan::get_fit_parameter(int32_t n, int32_t& decimals, float& value)
{
    if (n == 1) {
        decimals = 4;
        value = spectral_point;
    } else if (n >= 2 && n <= 7) {
        decimals = 6;
        value = d[size_t(n - 2)];
    } else {
        decimals = 2;
        value = 0.0f;
    }
}

void Tangle_scan::set_fit_parameter(int32_t n, float value)
{
    // Only stores the value; the spectrum is not recomputed here. Numbers outside 1 to 7 change
    // nothing.
    if (n == 1)
        spectral_point = value;
    else if (n >= 2 && n <= 7)
        d[size_t(n - 2)] = value;
}

// ---- Stream ----

void Tangle_scan::store_config(QIODevice& stream)
{
    TSpectrum_simulation::store_config(stream);
    // These two values follow the base section, and load_config() must read them in the same
    // order.
    write_single(stream, spectral_point);
    write_uint8(stream, uint8_t(spectral_point_unit));
}

void Tangle_scan::load_config(QIODevice& stream)
{
    TSpectrum_simulation::load_config(stream);
    const float point = read_single(stream);
    const uint8_t unit = read_uint8(stream);
    spectral_point = point;
    // The byte is checked before the cast. One above the code of none becomes none, so the field
    // holds no value past that enumerator.
    spectral_point_unit = unit <= uint8_t(spec_unit_type::none) ? spec_unit_type(unit) : spec_unit_type::none;
}

// ---- XRR ----

TXRR::TXRR(QWidget* owner) : Tangle_scan(owner)
{
    setWindowTitle(QStringLiteral("XRR"));
    type_spec = type_name(QStringLiteral("XRR"));
    set_scan_defaults(5.0f, {0.0f, 5.0f, 0.5f, 1}, {1e-6f, 1.0f, 0.0f, -1});
}

void TXRR::Import1Click()
{
    object_file_dialog& dialog = experiment->import_dialog;
    dialog.title = name() + QStringLiteral(" data import");
    const QString filters = dialog.filter;
    // The filter text holds pairs of caption and pattern, and filter_index counts from 1. Two
    // filters split into 4 parts, so the appended one has number 4 / 2 + 1 = 3.
    const int xrdml_filter = int(filters.split(u'|').size() / 2) + 1;
    dialog.filter = filters + QStringLiteral("|xrdml file|*.xrdml");
    const bool chosen = dialog.execute_open();
    // The dialog belongs to the measured spectrum and is used again. Without this reset each
    // import would append another xrdml entry.
    dialog.filter = filters;
    if (chosen) {
        if (dialog.filter_index == xrdml_filter)
            import_data_reading_xrdml_file(dialog.file_name);
        else if (import_action(*experiment, dialog))
            after_import_action();
        // Runs after a confirmed choice even if the file could not be read. The plot below is
        // refreshed after a cancelled dialog too.
        recalc();
    }
    update_plot();
}

void TXRR::import_data_reading_xrdml_file(const QString& file_name)
{
    std::optional<xrdml_scan> scan = read_xrdml_file(file_name);
    if (!scan)
        return;
    // The size has to be taken before the values are moved out in the next statement.
    experiment->set_range(scan->start, scan->end, int32_t(scan->values.size()), spec_unit_type::none);
    experiment->y_data = std::move(scan->values);
    experiment->data_changed = true;
}
