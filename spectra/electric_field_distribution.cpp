/*
 * Computes the field amplitude over a depth range for a series of spectral positions and files
 * each position as one object of the collector. recalc flattens and flips the stack, reads the
 * controls, then for each position updates the dielectric functions, builds the matrices, fills
 * y_data and files it. epsilon and thickness are indexed by the same flipped list and have to stay
 * parallel. Depths are held in micrometres in the controls and plots but in centimetres in the
 * computation.
 */
#include "spectra/electric_field_distribution.h"

#include "foundation/byte_stream.h"
#include "foundation/message_board.h"
#include "foundation/number_text.h"
#include "foundation/object_generation.h"
#include "foundation/plot/bare_plot.h"
#include "foundation/plot/page_transform.h"
#include "layers/layer_controller.h"
#include "layers/layer_stack_list.h"
#include "objects/fields/range_dialog.h"
#include "objects/model_flags.h"
#include "objects/report_window_service.h"
#include "objects/type_name.h"
#include "spectra/incidence_angle.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace {
namespace electric_field_distribution_unit {

// Streams of a generation above this one carry the "Automatic update" flag; store_config and
// load_config both test against it.
constexpr long double automatic_update_above = 1.9L;
constexpr uint8_t end_mark = 1;
// At or below this transmission the depth values stay 0 instead of being computed from the
// matrices.
constexpr double lowest_transmission = 1e-8;
const QString report_sheet = QStringLiteral("Last distribution");

// Restores the stack's own flip flag, which the older flattening obeys.
class unflipped_flattening {
public:
    // Remembers the flag before changing it, and the destructor puts it back on an early return as
    // well. Copying is ruled out because a second object would restore the flag again, possibly
    // too late.
    explicit unflipped_flattening(Tlayer_controller& stack) : stack_(stack), saved_(stack.flip_stack)
    {
        stack_.flip_stack = false;
    }
    ~unflipped_flattening() { stack_.flip_stack = saved_; }
    unflipped_flattening(const unflipped_flattening&) = delete;
    unflipped_flattening& operator=(const unflipped_flattening&) = delete;

private:
    Tlayer_controller& stack_;
    bool saved_;
};

}  // namespace electric_field_distribution_unit
}  // namespace

TElectric_field_distribution::TElectric_field_distribution(QWidget* owner) : Tcollector_main(owner)
{
    type_spec = type_name(QStringLiteral("Electric field distribution"));
    // The qualified name selects the collector's own set_range, whatever a derived class declares.
    Tcollector_main::set_range(-1.0f, 5.0f, no_points, spec_unit_type::none);
    plotpara.title = QStringLiteral("Field distribution");
    set_default_axis(plotpara.x_axis, plotpara.x_axis.name, QStringLiteral("z"), 0, -1.0f, 5.0f, 1.0f,
                     plotpara.x_axis.offset, plotpara.x_axis.len);
    plotpara.x_axis.unit_str = QStringLiteral("|m|m");
    set_default_axis(plotpara.y_axis, plotpara.y_axis.name, QStringLiteral("Electric field amplitude"), 1, 0.0f,
                     2.0f, 0.5f, plotpara.y_axis.offset, plotpara.y_axis.len);
    plotpara.y_axis.unit_str.clear();
    backup_plotparas();
    build_distribution_controls();
    build_distribution_menus();
    // Has to come last, because it writes into the editors created by build_distribution_controls.
    parameters_to_controls();
}

void TElectric_field_distribution::build_distribution_controls()
{
    // The cast is unchecked, so the layout of Panel2 has to remain a QHBoxLayout.
    auto* row = static_cast<QHBoxLayout*>(Panel2->layout());
    const auto editor = [this, row](const QString& caption, int width) {
        row->addWidget(new QLabel(caption, Panel2));
        auto* edit = new QLineEdit(Panel2);
        edit->setFixedWidth(width);
        row->addWidget(edit);
        return edit;
    };
    row->addWidget(new QLabel(QStringLiteral("Layer stack:"), Panel2));
    stack_label = new QLabel(Panel2);
    stack_label->setMinimumWidth(80);
    row->addWidget(stack_label);
    angle_editor = editor(QStringLiteral("Angle:"), 50);
    row->addWidget(new QLabel(QStringLiteral("Pol.:"), Panel2));
    polarization_box = new QComboBox(Panel2);
    polarization_box->addItems({QStringLiteral("s-pol"), QStringLiteral("p-pol")});
    row->addWidget(polarization_box);
    z_min_editor = editor(QStringLiteral("z-range:"), 55);
    // Made without the helper, since both ends of the range share the caption "z-range:".
    z_max_editor = new QLineEdit(Panel2);
    z_max_editor->setFixedWidth(55);
    row->addWidget(z_max_editor);
    points_editor = editor(QStringLiteral("Number of points:"), 40);
}

void TElectric_field_distribution::build_distribution_menus()
{
    Report2 = new QAction(QStringLiteral("&Report"), File1);
    File1->insertAction(Exit1, Report2);
    QMenu* options = new QMenu(QStringLiteral("Options"), File1);
    File1->insertMenu(Exit1, options);
    Automatic_update1 = options->addAction(QStringLiteral("Automatic update"));
    Automatic_update1->setCheckable(true);
    connect(Report2, &QAction::triggered, this, [this] { report_distribution(); });
    // The list is cleared and refilled by recalc, so the collector's commands for importing and
    // clearing are hidden.
    for (QAction* hidden :
         std::initializer_list<QAction*>{New_and_import1, from_scan_file1, Clear_list1, Import_block_downwards1,
                                         Import_p_block_downwards1, Import_block_left_to_right1,
                                         Import_p_block_left_to_right1})
        hidden->setVisible(false);
    if (Import1)
        Import1->menuAction()->setVisible(false);
}

// The check mark of the menu entry is the sole storage of this setting, so the menus must be built
// before it is asked for.
bool TElectric_field_distribution::automatic_update() const
{
    return Automatic_update1->isChecked();
}

void TElectric_field_distribution::set_automatic_update(bool on)
{
    Automatic_update1->setChecked(on);
}

// Binds the stack without recomputing. The label receives a copy of the name, which
// parameters_to_controls refreshes.
void TElectric_field_distribution::use_layer_stack(Tlayer_controller& stack)
{
    layer_stack = &stack;
    stack_label->setText(stack.name());
}

void TElectric_field_distribution::parameters_to_controls()
{
    // Shows the polarization that recalc passes to the matrices, which need not be the stored
    // field.
    polarization_box->setCurrentIndex(computed_polarization());
    angle_editor->setText(single_to_string(angle, 6, 2));
    z_min_editor->setText(single_to_string(min, 6, 4));
    z_max_editor->setText(single_to_string(max, 6, 4));
    points_editor->setText(integer_to_string(no_points, 4));
    if (layer_stack)
        stack_label->setText(layer_stack->name());
}

// Unreadable input is reported and replaced, so the computation can go on: 0 for a depth limit and
// 200 for the number of points. A readable count below 1, such as 0 or -5, becomes 1 without a
// message.
void TElectric_field_distribution::controls_to_parameters()
{
    polarization = polarization_box->currentIndex();
    flip_stack = incidence_angle_from_text(angle_editor->text(), angle);
    if (!number_from_string(z_min_editor->text(), min)) {
        min = 0.0f;
        show_error_message(QStringLiteral("Check z_min!"));
    }
    if (!number_from_string(z_max_editor->text(), max)) {
        max = 0.0f;
        show_error_message(QStringLiteral("Check z_max!"));
    }
    int32_t points = 0;
    // A count beyond what a typed range may hold is taken as unreadable.
    if (!integer_from_string(points_editor->text(), points) || points > most_range_points) {
        points = 200;
        show_error_message(QStringLiteral("Check number of points!"));
    }
    no_points = std::max(points, 1);
}

int32_t TElectric_field_distribution::calc_index_of_layer(double z)
{
    return matrices.index_of_layer(z);
}

// The plain field distribution keeps the amplitude as it is and needs neither the wavenumber nor
// the depth.
float TElectric_field_distribution::recompute(float value, double, double)
{
    return value;
}

void TElectric_field_distribution::update_dielectric_functions(double wavenumber)
{
    // Saves preparing the stack twice for one wavenumber. The comparison does not cover the angle
    // or the stack, which is why recalc calls forget_dielectric_functions before a new series.
    if (wavenumber == updated_wavenumber_)
        return;
    updated_wavenumber_ = wavenumber;
    layer_stack->prepare_wavenumber(float(wavenumber), angle);
    const std::vector<flattened_layer>& layers = layer_stack->simple_layer_list.layers;
    epsilon.resize(layers.size());
    for (size_t k = 0; k < layers.size(); ++k)
        epsilon[k] = Tcomplex(layers[k].re_epsilon, layers[k].im_epsilon);
}

bool TElectric_field_distribution::field_at(double z, double& amplitude)
{
    // A negative index means that the depth belongs to no layer, and the caller then ends the
    // computation. An index beyond the last matrix uses the last one.
    const int32_t entry = calc_index_of_layer(z);
    if (entry < 0) {
        show_error_message(QStringLiteral("Parameter i < 0 !"));
        return false;
    }
    amplitude = matrices.field_amplitude(z, std::min(entry, matrices.count() - 1));
    return true;
}

double TElectric_field_distribution::depth(int32_t i) const
{
    // A single point lies at the lower limit; the general formula would divide by no_points - 1 =
    // 0.
    if (no_points < 2)
        return double(min) / 1e4;
    // Spaces the points evenly with both limits included and converts micrometres to centimetres.
    // For -1 ... 5 with 7 points, i = 1 gives 0 and i = 6 gives 5e-4 cm.
    return (double(min) + (double(max) - double(min)) * i / (no_points - 1)) / 1e4;
}

void TElectric_field_distribution::begin_report()
{
    using namespace electric_field_distribution_unit;
    // Decided once for the whole series, so file_position need not test for the report window
    // again.
    reporting_ = report_flag && report_window;
    if (!reporting_)
        return;
    if (!report_window->select_sheet(report_sheet)) {
        report_window->create_sheet(report_sheet);
        report_window->select_sheet(report_sheet);
    }
    report_window->clear_sheet();
}

float TElectric_field_distribution::spectral_position(int32_t c) const
{
    // Evenly spaced with both ends included: 400 ... 800 with 5 points gives 500 for c = 1. A
    // single point sits at spec_min, which avoids a division by 0.
    return spec_points < 2 ? spec_min : spec_min + (spec_max - spec_min) * float(c) / float(spec_points - 1);
}

void TElectric_field_distribution::file_position(int32_t c, float x)
{
    using namespace electric_field_distribution_unit;
    if (reporting_) {
        // Column 1 holds the depths in micrometres, written with the first position, and row 1 the
        // spectral positions. Position c fills column c + 2, and depth i goes to row i + 2.
        const int column = c + 2;
        report_window->write_cell_number(report_sheet, 1, column, x);
        for (size_t i = 0; i < y_data.size(); ++i) {
            if (c == 0)
                report_window->write_cell_number(report_sheet, int(i) + 2, 1, depth(int32_t(i)) * 1e4);
            report_window->write_cell_number(report_sheet, int(i) + 2, column, y_data[i]);
        }
    }
    const QString par = single_to_string(x, 10, p_axis.decimals);
    copy_to_new_object_3(par + u' ' + unitstring_from_unit(spec_unit), par);
}

void TElectric_field_distribution::finish_series()
{
    p_axis.unit_str = unitstring_from_unit(spec_unit);
    p_axis.text = QStringLiteral("Spectral position");
    sort();
    computed = true;
    // Without automatic update nothing is redrawn here; report_distribution does its own redraw.
    if (automatic_update()) {
        paint_mode = 10;
        update_plot();
    }
}

void TElectric_field_distribution::recalc()
{
    using namespace electric_field_distribution_unit;
    // The order of the tests matters, because prepare_flipped_list uses layer_stack without
    // checking it.
    if (!configuration_still_ok || !layer_stack || !prepare_flipped_list())
        return;
    begin_report();
    const std::vector<flattened_layer>& layers = layer_stack->simple_layer_list.layers;
    forget_dielectric_functions();
    clearlist();
    // Values are read back and shown again, so a replaced entry, such as 200 for an unreadable
    // count, becomes visible in its editor.
    controls_to_parameters();
    parameters_to_controls();
    bool low_transmission_reported = false;
    for (int32_t c = 0; c < spec_points; ++c) {
        const float x = spectral_position(c);
        const double wavenumber = convert_to_wn(x, uint8_t(spec_unit));
        update_dielectric_functions(wavenumber);
        // The matrices depend on epsilon for this wavenumber, so the update above must come first;
        // fill_depth_values then reads the matrices.
        matrices.build(epsilon, thickness, wavenumber, angle, computed_polarization());
        if (!fill_depth_values(wavenumber, low_transmission_reported))
            return;
        file_position(c, x);
    }
    const auto n = static_cast<int32_t>(layers.size());
    interface_positions.assign(layers.size(), 0.0f);
    // Adds up thicknesses from the last entry, where z = 0, towards the first, and converts them
    // to micrometres. With 0.1 for entry 1 and 0.2 for entry 2 of four, entry 2 gets 0.2 and entry
    // 1 gets 0.3. The first and last entries keep 0, and n is signed so that a short list skips
    // the loop.
    for (int32_t k = n - 2; k >= 1; --k)
        interface_positions[size_t(k)] = thickness[size_t(k)] * 1e4f + interface_positions[size_t(k) + 1];
    finish_series();
}

bool TElectric_field_distribution::fill_depth_values(double wavenumber, bool& low_transmission_reported)
{
    using electric_field_distribution_unit::lowest_transmission;
    // Starts from zeros, which remain as the result when the transmission is too low. That case
    // returns true, so the series continues, and the caller's flag limits the message to one per
    // series.
    y_data.assign(static_cast<size_t>(std::max(no_points, 0)), 0.0f);
    if (std::abs(matrices.transmission()) <= lowest_transmission) {
        if (!low_transmission_reported)
            show_error_message(QStringLiteral("Transmittance too low!"));
        low_transmission_reported = true;
        return true;
    }
    for (int32_t i = 0; i < no_points; ++i) {
        const double z = depth(i);
        double amplitude = 0;
        if (!field_at(z, amplitude))
            return false;
        y_data[static_cast<size_t>(i)] = depth_value(z, amplitude, wavenumber);
    }
    return true;
}

float TElectric_field_distribution::depth_value(double z, double amplitude, double wavenumber)
{
    return recompute(float(amplitude), wavenumber, z);
}

bool TElectric_field_distribution::prepare_flipped_list()
{
    using namespace electric_field_distribution_unit;
    {
        // Flattens the stack with its flip flag off, whatever the user has set, so that the single
        // flip after this scope gives a fixed order. The scope ends before that call and has
        // restored the flag by then.
        const unflipped_flattening flattening(*layer_stack);
        if (!layer_stack->prepare_layer_list(true))
            return false;
    }
    layer_stack->flip_simple_layer_stack();
    const std::vector<flattened_layer>& layers = layer_stack->simple_layer_list.layers;
    // Copied after the flip, so that thickness[k] and epsilon[k] describe the same layer.
    thickness.resize(layers.size());
    for (size_t k = 0; k < layers.size(); ++k)
        thickness[k] = layers[k].thickness;
    return true;
}

void TElectric_field_distribution::report_distribution()
{
    // The flag is raised for this one run, so ordinary recomputations leave the report sheet
    // alone.
    report_flag = true;
    recalc();
    report_flag = false;
    paint_mode = 10;
    update_plot();
}

bool TElectric_field_distribution::do_range_dialog(int32_t mode)
{
    // The dialog works on copies, so cancelling it leaves the spectral range unchanged.
    float test_min = spec_min;
    float test_max = spec_max;
    int32_t test_points = spec_points;
    spec_unit_type test_unit = spec_unit;
    if (!plain_range_dialog(mode, test_min, test_max, test_points, test_unit))
        return false;
    spec_min = test_min;
    spec_max = test_max;
    spec_points = std::max(test_points, 1);
    spec_unit = test_unit;
    return true;
}

void TElectric_field_distribution::plot_interfaces()
{
    xy_plotparameter_object plot_para;
    // The frame, line and pen settings are changed on a copy, so the window's own plot parameters
    // stay as they are.
    plot_para.copy_from_object(plotpara);
    plot_para.frame_mode = 0;
    plot_para.line_mode = 1;
    plot_para.pen_data = plot_para.pen_grid;
    // Taking the smaller and larger limit lets the range test work on a reversed axis too.
    // Positions on the edge of the plot are skipped.
    const float low = std::min(plot_para.x_axis.data_min, plot_para.x_axis.data_max);
    const float high = std::max(plot_para.x_axis.data_min, plot_para.x_axis.data_max);
    const float y_values[2] = {plot_para.y_axis.data_min, plot_para.y_axis.data_max};
    for (const float position : interface_positions) {
        if (position <= low || position >= high)
            continue;
        const float x_values[2] = {position, position};
        bare_plot(x_values, y_values, false, position, position, 2, plot_para);
    }
}

void TElectric_field_distribution::do_plot(drawing_target& canvas)
{
    // One spectral position gives no second direction for a crosshatch plot. The backed-up mode is
    // used if it is a line mode, otherwise mode 1.
    if (spec_points < 2 && plotpara.frame_mode >= crosshatch_frame_mode)
        plotpara.frame_mode = int16_t(f_mode_bu >= crosshatch_frame_mode ? 1 : f_mode_bu);
    Tcollector_main::do_plot(canvas);
    // After the collector's drawing, which clears its frame.
    if (computed && plotpara.frame_mode < crosshatch_frame_mode) {
        // bare_plot receives no canvas, so this one is made current while the interface lines are
        // drawn.
        const current_dc_scope target(canvas);
        plot_interfaces();
    }
}

void TElectric_field_distribution::store_config(QIODevice& stream)
{
    using namespace electric_field_distribution_unit;
    Tcollector_main::store_config(stream);
    write_int32(stream, polarization);
    write_single(stream, angle);
    write_single(stream, spec_min);
    write_single(stream, spec_max);
    write_int32(stream, spec_points);
    write_uint8(stream, uint8_t(spec_unit));
    // The stack is stored by its position in the engine's list, with -1 for none, because a
    // pointer would mean nothing after loading.
    write_int32(stream, layer_stacks && layer_stack ? layer_stacks->layer_stack_position(layer_stack) : -1);
    if (generation_above(program_object_version, automatic_update_above))
        write_bool(stream, automatic_update());
    write_uint8(stream, end_mark);
}

void TElectric_field_distribution::load_config(QIODevice& stream)
{
    using namespace electric_field_distribution_unit;
    Tcollector_main::load_config(stream);
    polarization = read_int32(stream);
    angle = read_single(stream);
    spec_min = read_single(stream);
    spec_max = read_single(stream);
    // At least one position is kept, as in the range dialog.
    spec_points = std::max(read_int32(stream), 1);
    const uint8_t unit = read_uint8(stream);
    // A byte beyond the last known unit becomes none instead of an invalid enumeration value.
    spec_unit = unit <= uint8_t(spec_unit_type::none) ? spec_unit_type(unit) : spec_unit_type::none;
    const int32_t position = read_int32(stream);
    // Resolving the position needs layer_stacks, so the list has to be assigned before loading;
    // otherwise the distribution ends up without a stack.
    layer_stack = layer_stacks ? layer_stacks->stack(position) : nullptr;
    stack_label->setText(layer_stack ? layer_stack->name() : QString());
    if (generation_above(file_object_version, automatic_update_above))
        set_automatic_update(read_bool(stream));
    // Read without being tested, to move the stream past the end mark.
    read_uint8(stream);
    // recalc takes its parameters from the editors, so they must show the loaded values, or the
    // next computation would replace these with the old entries.
    parameters_to_controls();
}
