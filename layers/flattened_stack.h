#pragma once

// The flattened form of a layer stack, the input of every optical computation of the stack. The
// editable list of a stack runs top-down and holds marks and compound entries; flattening turns it
// into a bottom-up sequence of plain layers (index 0 the bottom halfspace, the last index the top
// halfspace) and cuts that sequence into coherent groups separated by incoherent layers.
//
// One flattened_layer stands for one position of the flattened sequence. The flattening fills its
// description (kind, thickness, coherence, ...); before each spectral point the stack copies the
// entry's values at that point (dielectric function, rough-interface factors, measured spectra)
// into it; the computation writes its own per-point values back (epsilon_c, n_gen_c). An entry that
// occurs several times in the sequence (superlattices, included stacks) has one record per
// occurrence; every record points back to its entry, which all its occurrences share.

#include "foundation/numerics/complex_numbers.h"

#include <array>
#include <cstdint>
#include <vector>

struct Knotentyp;
class boundary_roughness;
class simple_layer;

// Type ids of the layer kinds, as stored in stack streams.
namespace layer_type {
inline constexpr int32_t generic_layer = 0;
inline constexpr int32_t simple_layer = 1;
inline constexpr int32_t halfspace = 2;
inline constexpr int32_t begin_superlattice = 3;
inline constexpr int32_t end_superlattice = 4;
inline constexpr int32_t variable_thickness = 5;
inline constexpr int32_t rough_interface = 7;
inline constexpr int32_t concentration_gradient = 8;
inline constexpr int32_t anisotropic_layer = 9;
inline constexpr int32_t thin_film = 10;
inline constexpr int32_t thick_layer = 11;
inline constexpr int32_t thickness_averaging = 12;
inline constexpr int32_t include_layer_stack = 13;
inline constexpr int32_t measured_coating = 14;
inline constexpr int32_t plate_measured = 15;
inline constexpr int32_t glass_coating = 16;
inline constexpr int32_t screen_print = 17;
inline constexpr int32_t inverted_measured_coating = 18;
// No kind is created with this id; the flattening treats it like an inverted measured coating.
inline constexpr int32_t inverted_measured_coating_2 = 19;
inline constexpr int32_t scattering_layer = 20;
}  // namespace layer_type

struct flattened_layer {
    // ---- Description, set by the flattening ----
    // The entry of the stack this record stands for (not owned); null for records made without one.
    simple_layer* entry = nullptr;
    // The rough interface at the boundary between this layer and the next higher one (not owned),
    // or null.
    const boundary_roughness* roughness_layer_ptr = nullptr;
    int32_t type_id = layer_type::simple_layer;
    // Inverted measured coatings: the kind of the measured entry the layer stands for.
    int32_t original_type_id = 0;
    float thickness = 0;  // cm
    bool coherent = true;
    // Incoherent layers of the older engines: all orders of multiple reflection, or order k with
    // the strength incoherent_reflection_factors[k].
    bool incoherent_all_reflections = true;
    std::array<float, 7> incoherent_reflection_factors{1, 1, 1, 1, 1, 1, 1};
    float area_fraction = 1;  // screen print: the printed fraction of the area
    // A rough interface lies at the boundary between this layer and the next higher one.
    bool has_rough_interface = false;
    // Measured entries: the sides of the measured entry this layer stands for are exchanged.
    bool flipped = false;
    // Variable-thickness and thickness-averaging layers: the width of the thickness distribution
    // (cm) and its shape (1 rectangular, 2 Gaussian, any other value no interference terms).
    float thickness_variation = 0;
    int32_t profile = 1;

    // ---- Values at the current point, set before every computation ----
    float re_epsilon = 1;
    float im_epsilon = 0;
    // Factors of the attached rough interface on the amplitude reflection and transmission.
    float rho_correction = 1;
    float tau_correction = 1;
    // Measured entries: the measured spectra of the entry this layer stands for at the wavenumber.
    float measured_transmittance = 0;
    float measured_reflectance_top = 0;
    float measured_reflectance_bottom = 0;
    // Anisotropic layers: the dielectric function along the normal (re_epsilon, im_epsilon hold
    // the one in the plane).
    float re_epsilon2 = 1;
    float im_epsilon2 = 0;
    // Scattering layers: the Kubelka-Munk absorption and scattering coefficients, 1/cm.
    float km_absorption = 0;
    float km_scattering = 0;

    // ---- Written by the computation ----
    Tcomplex epsilon_c{1, 0};
    Tcomplex n_gen_c{1, 0};  // generalized index N cos(theta) in the layer
};

// A coherent group: the layers from the incoherent medium layer_index_top (the lower flattened
// index) up to the incoherent medium layer_index_bottom. The suffix "top" of a value belongs to
// light arriving from the layer_index_top medium (travelling upward), "bottom" to light arriving
// from the layer_index_bottom medium (travelling downward).
struct an_interface {
    int32_t layer_index_top = 0;
    int32_t layer_index_bottom = 0;
    int32_t var_thick_layer_index = 0;
    Tcomplex ampl_refl_top{0, 0};
    Tcomplex ampl_refl_bottom{0, 0};
    Tcomplex ampl_trans_top{0, 0};
    Tcomplex ampl_trans_bottom{0, 0};
    double intensity_refl_top = 0;
    double intensity_refl_bottom = 0;
    double intensity_trans_top = 0;
    double intensity_trans_bottom = 0;
    // The same for diffuse light (angle averages), in the two-channel computation.
    double intensity_diffuse_refl_top = 0;
    double intensity_diffuse_refl_bottom = 0;
    double intensity_diffuse_trans_top = 0;
    double intensity_diffuse_trans_bottom = 0;
    double thickness = 0;  // summed thickness of the group's thickness-averaged layer, cm
    bool is_measured = false;
    bool contains_var_thick_layer = false;
    float position_top_in_stack = 0;  // height of the group's lower end above the bottom halfspace, cm
};

// An incoherent layer between two coherent groups.
struct a_space {
    int32_t layer_index = 0;
    float position_top_in_stack = 0;  // cm
    double internal_transmittance = 0;
    // Reflectance of everything beyond the layer, left by the last combination: below it for light
    // from the top, above it for light from the bottom.
    double r_total_top = 0;
    double r_total_bottom = 0;
    // Left by compute_intensity_flow: the intensity travelling away from the incidence side at the
    // layer's face nearest to it (all multiple reflections included) and the intensity travelling
    // back at its far face; the same as power relative to the incident light.
    double s_inc = 0;
    double s_ainc = 0;
    double s_inc_q_correction = 0;
    double s_ainc_q_correction = 0;
    // The two-channel computation: the attenuation of diffuse light, and for a scattering layer
    // its Kubelka-Munk numbers (diffuse reflectance and transmittance for diffuse light, diffuse
    // reflectance and transmittance for collimated light, collimated transmittance).
    double internal_diffuse_transmittance = 0;
    double km_rd = 0;
    double km_td = 0;
    double km_rc = 0;
    double km_tc = 0;
    double km_t_coll = 0;
};

// The partial waves of every flattened layer, left by compute_waves (stack_waves.h). Each coherent
// group is normalized on its own: the wave arriving from its incidence medium has amplitude 1.
struct partial_waves {
    // The wave travelling away from the incidence side at the layer's face nearest to it, and the
    // wave travelling back at its far face.
    std::vector<Tcomplex> wave_inc;
    std::vector<Tcomplex> wave_ainc;
    // Amplitude reflection of the group's part above the layer (light travelling upward, seen from
    // the layer's top face) and below it (light travelling downward, seen from its bottom face).
    std::vector<Tcomplex> refl_total_top;
    std::vector<Tcomplex> refl_total_bottom;
    // Denominator of the multiple-reflection series and one-pass phase factor of the layer.
    std::vector<Tcomplex> nenner;
    std::vector<Tcomplex> phase_mem;
    // wave_inc and wave_ainc of the opposite direction of light.
    std::vector<Tcomplex> wave_inc_reverse;
    std::vector<Tcomplex> wave_ainc_reverse;
    // Boundary coefficients of the run being computed, per boundary q between layers q - 1 and q:
    // reflection and transmission from below (rho, tau) and from above (rho_back, tau_back).
    std::vector<Tcomplex> rho;
    std::vector<Tcomplex> tau;
    std::vector<Tcomplex> rho_back;
    std::vector<Tcomplex> tau_back;
};

// Scratch arrays of the older engines, indexed by flattened layer; they grow with the stack and
// are reused, so that a computation allocates nothing.
struct coherent_workspace {
    std::vector<Tcomplex> admittance;
    std::vector<int32_t> number_array;  // group boundaries
    // Per polarization (s, p) and boundary q (between layers q - 1 and q): the amplitude
    // reflection and transmission for light from layer q into layer q - 1, left by the
    // variable-thickness engine for its second form.
    std::array<std::vector<Tcomplex>, 2> boundary_rho;
    std::array<std::vector<Tcomplex>, 2> boundary_tau;
    // The diffuse averages of a group: per film its phase factor and their square, per boundary
    // its reflection and transmission factors.
    std::vector<Tcomplex> phase;
    std::vector<Tcomplex> phase_2;
    std::vector<double> reflection_factor;
    std::vector<double> transmission_factor;

    void reserve_for(size_t layers);
};

// The values of every flattened layer at each wavenumber of a spectrum, as the records hold them
// at one point: one array per quantity, the values of layer j at point i at j * points + i.
// What is known of a layer's dielectric-function rows: one value at every point, or not.
enum class row_constancy : uint8_t { unknown, constant, varying };

struct spectral_layer_values {
    std::vector<float> wavenumbers;
    std::vector<float> re_epsilon;
    std::vector<float> im_epsilon;
    std::vector<float> rho_correction;
    std::vector<float> tau_correction;
    std::vector<float> measured_transmittance;
    std::vector<float> measured_reflectance_top;
    std::vector<float> measured_reflectance_bottom;
    std::vector<float> re_epsilon2;
    std::vector<float> im_epsilon2;
    std::vector<float> km_absorption;
    std::vector<float> km_scattering;

    // Only re_epsilon and im_epsilon hold values, the other arrays are empty: the values of plain
    // layers, whose other quantities are neutral (no rough interface, nothing measured).
    bool dielectric_functions_only = false;
    // Per layer what the writer of the dielectric-function rows knows of their constancy. Both
    // resizes make it unknown; a writer of rows that knows more sets it afterwards.
    std::vector<row_constancy> constancy;

    size_t points() const { return wavenumbers.size(); }
    // Sizes every array for the layers and points; the values are left to the caller.
    void resize(size_t layers, size_t points);
    // Sizes the wavenumbers and the dielectric functions, empties the other arrays (keeping their
    // room) and sets dielectric_functions_only.
    void resize_dielectric_functions(size_t layers, size_t points);
};

// Scratch arrays of the current computation for one block of points (see stack_spectrum.h); they
// grow with the stack and are reused.
// What the computations of points have done since the stack was created: blocks of points
// computed for each polarization (s, p), and blocks whose transmittance factor was computed.
struct spectral_work_counts {
    uint64_t polarization_blocks[2] = {0, 0};
    uint64_t transmittance_factor_blocks = 0;
};

struct spectral_workspace {
    std::vector<double> values;
    std::vector<float> point_terms;
    std::vector<float> point_values;
    // Per layer whether its values in the block of points in work are the same at every point.
    std::vector<uint8_t> constant_layers;
    // The records as they were before a computation of points that runs through them.
    std::vector<flattened_layer> kept_layers;
    spectral_work_counts work;
};

struct flattened_stack {
    // simple_layer_list: index 0 the bottom halfspace, the last index the top halfspace.
    std::vector<flattened_layer> layers;
    // Per flattened layer the height of its lower face above the bottom halfspace, cm.
    std::vector<float> bottom_position;
    // no_incoherent_layers + 1 groups and no_incoherent_layers spaces: group k lies below space k,
    // which lies below group k + 1.
    std::vector<an_interface> interface_list;
    std::vector<a_space> space_list;
    int32_t no_incoherent_layers = 0;
    int32_t no_var_thick_layers = 0;
    // Engine choice of the older engines: 0 the plain and variable-thickness engines, 1 and 2 the
    // anisotropic ones.
    int32_t sort_anisotropic = 0;
    // 2 when the stack's own entries hold a scattering layer: the computation then carries
    // specular and diffuse light in two channels (set by the stack's flattening).
    int32_t no_channels = 1;

    // The stack-wide scattering-loss formula replaces every rough interface while it is on. The
    // parsed formula belongs to the stack.
    bool use_scattering_loss_formula = false;
    const Knotentyp* scattering_loss_formula = nullptr;
    std::array<float, 6> scattering_loss_parameter_value{1, 1, 1, 1, 1, 1};

    coherent_workspace workspace;
    partial_waves waves;
    // The layers' values at the points of a spectrum, for compute_r_t_spectrum.
    spectral_layer_values spectrum;
    spectral_workspace spectral_scratch;
    // The numerical limits reported since the last grouping (numerical_limit bits).
    uint32_t limits_reported = 0;

    int32_t last_index() const { return static_cast<int32_t>(layers.size()) - 1; }
};

// Points where a formula of the computation has no finite value, and what the computation gives
// there instead; each is reported once per grouping of the stack with one line on the message
// board.
enum class numerical_limit : uint32_t {
    // (I - A) singular, or 1 - t^2 R R' not positive: no light passes, none comes back.
    no_convergent_series = 1,
    // A scattering layer with S = 0: an absorbing layer without scattering.
    no_scattering = 2,
    // Kubelka-Munk numbers at g = 1: their limit.
    single_scattering_limit = 4,
    // A phase factor beyond the range of doubles: the light through the layer counts as 0.
    phase_cut_off = 8,
};

void report_numerical_limit(flattened_stack& stack, numerical_limit limit);

// What the grouping found besides the groups and spaces.
struct grouping_result {
    bool plates_present = false;
    bool glass_coatings_present = false;
};

// Groups, spaces, heights and counts of a flattened sequence: the second pass of the flattening
// over stack.layers. Replaces interface_list and space_list, sizes bottom_position to the layers
// (elements of layers that add no height keep their previous value, new ones start at 0), sets
// no_incoherent_layers and no_var_thick_layers and lets the numerical limits be reported anew.
grouping_result form_groups_and_spaces(flattened_stack& stack);
