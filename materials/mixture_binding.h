#pragma once

// What the materials list needs of a two-material mixture (either model): the link to the list
// that holds the mixed materials, and the values the list sets when it generates an effective
// medium. The mixture bases implement it.

#include <cstdint>

class Tdf_list;
class mixture_components;

class mixture_binding {
public:
    virtual ~mixture_binding() = default;

    // The list whose materials the mixture mixes; set when the list makes the mixture.
    virtual void set_materials_list(Tdf_list* list) = 0;
    // The list positions of the matrix and the particle material (0-based), bound by the mixture's
    // update_after_loading; -1 binds nothing.
    virtual void set_temporary_indexes(int32_t matrix, int32_t particle) = 0;
    // Sets both assignment flags and the particle volume fraction of the parameter object; the
    // older model's parameter form also shows the fraction in its fraction field
    // (single_to_string with width 14 and -1 decimals).
    virtual void assign_volume_fraction(float fraction) = 0;
    // The parameter object shows its values anew.
    virtual void update_parameter_display() = 0;
    // The parameter object's components and volume fraction; null for a mixture base without one.
    virtual mixture_components* components() const = 0;
};
