/*
 * Sets up a simulated spectrum together with the fields that accompany it, such as the measured
 * data, the reference and the target. The constructor fixes range and axes first, because
 * create_companions copies them into the new fields. Settings travel between members and control
 * texts in both directions, and update_data runs both so that the texts show what was accepted.
 * Formulas and fits reach spectra and parameters by number, so those numbers have to agree between
 * the methods. A change of range also resizes difference_data before the spectrum is recalculated.
 */
#include "spectra/spectrum_simulation.h"

#include "foundation/message_board.h"
#include "foundation/number_text.h"
#include "foundation/user_dialogs.h"
#include "layers/layer_controller.h"
#include "objects/grid_drag.h"
#include "spectra/incidence_angle.h"
#include "spectra/spectrometer_device.h"

#include <QTreeWidgetItem>

#include <algorithm>

namespace {
namespace spectrum_simulation_unit {

constexpr float default_atr_n = 11.7f;
// 192 for each of the three colour bytes: 192 * 65536 + 192 * 256 + 192.
constexpr color_ref light_grey = 12632256;

// A formula field of the spectrum, set up like the spectrum.
std::unique_ptr<nv_y_field> companion(TSpectrum_simulation& spectrum, const QString& ending)
{
    auto field = std::make_unique<nv_y_field>(spectrum.name() + ending);
    // A plain back pointer: the spectrum keeps the field in one of its own members, so the owner
    // has to outlive it.
    field->owner = &spectrum;
    field->plotpara.copy_from_object(spectrum.plotpara);
    field->set_range(spectrum.min, spectrum.max, spectrum.no_points, spectrum.spectral_unit);
    return field;
}

}  // namespace spectrum_simulation_unit
}  // namespace

// Sets the numbers of the axis and leaves its text alone. {200, 2500, 500, 0} means 200 to 2500
// with a tick every 500 and no decimals.
void set_axis_scale(axis_object& axis, const axis_scale& scale)
{
    axis.data_min = scale.data_min;
    axis.data_max = scale.data_max;
    axis.tick_length = scale.tick_length;
    axis.decimals = scale.decimals;
}

// The type is the index into the table, so the order of the texts must stay: 2 gives "ATR", and 8
// or more gives an empty text.
QString spectrum_type_text(uint8_t spectrum_type)
{
    // Shared, not converted anew: the axis title takes one after every computation.
    static const std::array<QString, 8> texts{QStringLiteral("Reflectance"),   QStringLiteral("Transmittance"),
                                              QStringLiteral("ATR"),           QStringLiteral("Absorbance"),
                                              QStringLiteral("Refl.-Absorb."), QStringLiteral("1-R-T"),
                                              QStringLiteral("Rp/Rs"),         QStringLiteral("None")};
    return spectrum_type < texts.size() ? texts[spectrum_type] : QString();
}

TSpectrum_simulation::TSpectrum_simulation(QWidget* owner) : Ty_field(owner)
{
    setWindowTitle(QStringLiteral("Spectrum simulation"));
    for (const char* format : {device_recording_drag_format, fit_parameter_drag_format, term_drag_format})
        accept_drags(*this, format);
    fit_deviation = 1.0f;
    names.fill(QStringLiteral("Noname"));
    // Has to exist from here on: no_of_fit_parameters and change_name use it without a check.
    angle_distribution = std::make_unique<Tangle_list>();
    add_window_step([this] { build_window_controls(); });
    parameters_to_controls();

    min = 200.0f;
    max = 2500.0f;
    spectral_unit = spec_unit_type::nanometer;
    set_spectrum_axis();
    plotpara.title.clear();
    set_axis_scale(plotpara.x_axis, {200.0f, 2500.0f, 500.0f, 0});
    set_axis_scale(plotpara.y_axis, {0.0f, 1.0f, 0.2f, 1});
    type_spec = type_name(QStringLiteral("R,T,ATR"));
    // Comes after range and axes, which the new fields copy; fields made earlier would start with
    // other settings.
    create_companions();
    // One difference for each data point, 0 until computed; a negative point count is taken as 0.
    difference_data.assign(size_t(std::max(no_points, 0)), 0.0f);
    if (the_u_value_factory)
        my_u_value = the_u_value_factory->create(*this);
}

TSpectrum_simulation::~TSpectrum_simulation() = default;

void TSpectrum_simulation::create_companions()
{
    using spectrum_simulation_unit::companion;
    experiment = std::make_unique<Tgeneric_y_field>();
    experiment->change_name(name() + QStringLiteral(" - measured data"));
    experiment->plotpara.copy_from_object(plotpara);
    // Set after the copy, which would otherwise replace it with the pen of the spectrum.
    experiment->plotpara.pen_data = 2;
    experiment->set_range(min, max, no_points, spectral_unit);

    reference_field = companion(*this, QStringLiteral(" - reference spectrum"));
    reference_field->set_formula(QStringLiteral("1.0"));
    // Setting the formula is not enough here; the recalculation follows so that the field holds
    // the values of the formula.
    reference_field->recalc();
    target_spectrum = companion(*this, QStringLiteral(" - target spectrum"));
    power_spectrum = companion(*this, QStringLiteral(" - power spectrum"));
    // Replaces the spectral range that companion has just set, as this field runs from 0 to 100
    // micron; the number of points is kept.
    power_spectrum->set_range(0.0f, 100.0f, power_spectrum->no_points, spec_unit_type::micron);
    experimental_error_upper_limit = companion(*this, QStringLiteral(" - Experimental error upper limit"));
    experimental_error_lower_limit = companion(*this, QStringLiteral(" - Experimental error lower limit"));
    polarization_field = companion(*this, QStringLiteral(" - fraction of s-polarization"));
    polarization_field->plotpara.title = QStringLiteral("Fraction of s-polarization");
    polarization_field->plotpara.y_axis.text.clear();
    polarization_field->set_formula(QStringLiteral("0.5"));
    polarization_field->recalc();
}

// ---- Settings ----

bool TSpectrum_simulation::parameters_ok()
{
    // Takes over the texts as a side effect and does not refuse: an unreadable ATR index is
    // replaced, not reported as a failure to the caller.
    controls_to_parameters();
    return true;
}

void TSpectrum_simulation::controls_to_parameters()
{
    flip_stack = incidence_angle_checked(angle_number_.read(angle_text, incidence_angle), incidence_angle);
    // An unreadable text gives 11.7 and a message, so the computation goes on with a defined
    // index.
    if (!atr_n_number_.read(atr_n_text, atr_n)) {
        atr_n = spectrum_simulation_unit::default_atr_n;
        show_error_message(QStringLiteral("Check refractive index of ATR element!"));
    }
}

void TSpectrum_simulation::parameters_to_controls()
{
    angle_text = single_to_string(incidence_angle, 6, 2);
    update_angles();
    atr_n_text = single_to_string(atr_n, 6, 2);
    show_settings();
}

// Entries in the angle distribution take the place of the single angle, whose caption and editor
// are then disabled. The flag is set even before the window is built.
void TSpectrum_simulation::update_angles()
{
    use_angle_distribution = angle_distribution && angle_distribution->no_entries() > 0;
    if (!window_built())
        return;
    // Asked before every computation: a control that would stay as it is is left alone.
    for (QWidget* control : std::array<QWidget*, 2>{head_panel.angle_caption, head_panel.angle_editor})
        if (control->testAttribute(Qt::WA_ForceDisabled) != use_angle_distribution)
            control->setEnabled(!use_angle_distribution);
}

QString TSpectrum_simulation::formula() const
{
    // While formulas are stored, a carriage return separates the combining formula from the weight
    // formula; at other times the weight formula is left out.
    return storing_formulas_ ? combining_formula + QChar(u'\r') + weight_formula : combining_formula;
}

void TSpectrum_simulation::set_formula(const QString& text)
{
    // Upper case, like the names that spectrum_name_for_equations gives out.
    combining_formula = text.toUpper();
    Ty_field::set_formula(combining_formula);
}

void TSpectrum_simulation::update_data()
{
    // Reading before writing back matters: the other order would overwrite what the user typed
    // with the old values.
    controls_to_parameters();
    parameters_to_controls();
    Ty_field::update_data();
}

// ---- Values for formulas ----

float TSpectrum_simulation::value1_interpol(float wavenumber)
{
    return interpol(wavenumber);
}

float TSpectrum_simulation::value2_interpol(float wavenumber)
{
    return interpol(wavenumber);
}

// For a spectrum named "Film", k = 1 gives "FILM(MEASURED)". The numbers must match
// spectrum_value_for_equations, which also knows 5 and 6, the error limits; these get an empty
// name here.
QString TSpectrum_simulation::spectrum_name_for_equations(int32_t k)
{
    static const std::array<const char*, 5> endings{"(simulated)", "(measured)", "(reference)", "(target)",
                                                    "(power)"};
    if (k < 0 || k >= int32_t(endings.size()))
        return QString();
    return (name() + QString::fromLatin1(endings[size_t(k)])).toUpper();
}

float TSpectrum_simulation::spectrum_value_for_equations(int32_t k, float wavenumber)
{
    switch (k) {
    case 0:
        return interpol(wavenumber);
    case 1:
        return experiment->interpol(wavenumber);
    case 2:
        return reference_field->interpol(wavenumber);
    case 3:
        return target_spectrum->interpol(wavenumber);
    case 4:
        return power_spectrum->interpol(wavenumber);
    case 5:
        return experimental_error_lower_limit->interpol(wavenumber);
    case 6:
        return experimental_error_upper_limit->interpol(wavenumber);
    default:
        return 0.0f;
    }
}

// ---- Fit parameters ----

int32_t TSpectrum_simulation::no_of_fit_parameters()
{
    // Parameter 1 is the angle, 2 to 7 are the six values of d, and those of the angle
    // distribution follow. With three of them the total is 10, and parameter 8 is their number 1.
    return 7 + angle_distribution->no_of_fit_parameters();
}

QString TSpectrum_simulation::name_of_fit_parameter(int32_t n)
{
    if (n == 1)
        return QStringLiteral("Angle of incidence");
    if (n >= 2 && n <= 7)
        return names[size_t(n - 2)];
    if (n >= 8)
        return angle_distribution->name_of_fit_parameter(n - 7);
    return QStringLiteral("Noname");
}

void TSpectrum_simulation::get_fit_parameter(int32_t n, int32_t& decimals, float& value)
{
    if (n == 1) {
        decimals = 2;
        value = incidence_angle;
    } else if (n >= 2 && n <= 7) {
        decimals = 6;
        value = d[size_t(n - 2)];
    } else if (n >= 8) {
        angle_distribution->get_fit_parameter(n - 7, decimals, value);
    } else {
        decimals = 2;
        value = 0.0f;
    }
}

void TSpectrum_simulation::set_fit_parameter(int32_t n, float value)
{
    if (n == 1) {
        incidence_angle = value;
        // The text has to follow, or the next controls_to_parameters would read the old angle back
        // over the new value.
        angle_text = single_to_string(value, 6, 2);
    } else if (n >= 2 && n <= 7) {
        d[size_t(n - 2)] = value;
    } else if (n >= 8) {
        angle_distribution->set_fit_parameter(n - 7, value);
    }
}

color_ref TSpectrum_simulation::parameter_color(int32_t, int32_t draw_level)
{
    return draw_level == 1 ? color_in_list : spectrum_simulation_unit::light_grey;
}

// ---- Object ----

void TSpectrum_simulation::change_name(const QString& new_name)
{
    Ty_field::change_name(new_name);
    // Until create_companions has run there is nothing else to rename. experiment stands for all
    // companions, which are used below without a check.
    if (!experiment)
        return;
    const QString caption = name();
    experiment->change_name(caption + QStringLiteral(": Measured data"));
    rename_object(*polarization_field, caption + QStringLiteral(": User-defined polarization"));
    rename_object(*reference_field, caption + QStringLiteral(": Reference"));
    rename_object(*target_spectrum, caption + QStringLiteral(": Target spectrum"));
    rename_object(*power_spectrum, caption + QStringLiteral(": Power spectrum"));
    angle_distribution->change_name(caption + QStringLiteral(": Angle distribution"));
    rename_object(*experimental_error_lower_limit, caption + QStringLiteral(": Experimental error lower limit"));
    rename_object(*experimental_error_upper_limit, caption + QStringLiteral(": Experimental error upper limit"));
}

void TSpectrum_simulation::create_treeview_item(QTreeWidgetItem* parent)
{
    if (!use_treeview || !parent || !parent->treeWidget())
        return;
    // Comes first, because the companions are hung below my_tree_node, the node of this spectrum.
    Ty_field::create_treeview_item(parent);
    for (generic_keldo_object* companion : std::initializer_list<generic_keldo_object*>{
             experiment.get(), polarization_field.get(), reference_field.get(), target_spectrum.get(),
             angle_distribution.get(), power_spectrum.get(), experimental_error_lower_limit.get(),
             experimental_error_upper_limit.get()})
        companion->create_treeview_item(my_tree_node);
}

bool TSpectrum_simulation::delete_ok(generic_keldo_object* the_object)
{
    // The test for null comes first, since a null object would otherwise equal a layer_stack that
    // is not set.
    const bool used = the_object && (the_object == static_cast<generic_keldo_object*>(layer_stack) ||
                                     the_object == dynamic_cast<generic_keldo_object*>(my_spectrometer));
    if (!used)
        return true;
    show_message(QStringLiteral("Object cannot be deleted. It is used by the spectrum ") + name() + u'.');
    return false;
}

void TSpectrum_simulation::set_range(float new_min, float new_max, int32_t new_points, spec_unit_type new_unit)
{
    min = new_min;
    max = new_max;
    // Resizes difference_data too, so it has the new length when recalc runs at the end, after
    // unit and axis are set.
    change_no_points(new_points);
    spectral_unit = new_unit;
    set_spectrum_axis();
    recalc();
}

void TSpectrum_simulation::change_no_points(int32_t new_points)
{
    Ty_field::change_no_points(new_points);
    // After the base class, because no_points is read here. Points that remain keep their old
    // differences, and added ones start at 0.
    difference_data.resize(size_t(std::max(no_points, 0)), 0.0f);
}
