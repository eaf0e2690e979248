#pragma once

// The internal efficiency: the spectral shape with which every emitting point of a luminescence
// spectrum radiates. Its values are the imaginary part of the sum of its transition terms, the
// ordinary susceptibility terms kept in a term list of their own; a measured emission shape enters
// as the one "Imported data" term of the list.

#include "materials/susceptibility_controller.h"
#include "objects/fields/generic_y_field.h"

#include <QIODevice>

#include <cstdint>
#include <memory>
#include <span>

class QAction;

// The term list of the transitions ("PL transitions"), whose type box offers the terms that
// describe an emission band.
class TPL_transition_controller : public Tsusceptibility_controller {
    Q_OBJECT

public:
    explicit TPL_transition_controller(QWidget* owner = nullptr);

    // Every "Imported data" term takes the grid (points from minimum to maximum in the unit) and
    // the values as both its real and its imaginary part.
    void copy_spectrum(float minimum, float maximum, int32_t points, spec_unit_type unit,
                       std::span<const float> values);

    // The fit parameters of all terms, numbered from 1 over the terms in list order.
    int32_t no_of_term_parameters();
    // The term's own name of parameter n, its value and decimals, and setting it; false (and
    // nothing read or set) for a number no term owns.
    bool term_parameter_name(int32_t n, QString& name);
    bool get_term_parameter(int32_t n, int32_t& decimals, float& value);
    bool set_term_parameter(int32_t n, float value);

private:
    // The term owning parameter n and the parameter's number inside it.
    susceptibility* owner_of_parameter(int32_t n, int32_t& inner);
};

class TPL_internal_efficiency : public Tgeneric_y_field {
    Q_OBJECT

public:
    explicit TPL_internal_efficiency(QWidget* owner = nullptr);
    ~TPL_internal_efficiency() override;

    window_part<QAction> Transitions1{parts_builder()};
    std::unique_ptr<TPL_transition_controller> my_PL_transitions;

    // The imaginary sum of the transitions at every point; with no transitions the values stay.
    void recalc() override;
    // True when exactly one term of the list is an "Imported data" term.
    bool list_has_unique_import_spectrum_object() const;
    // A measured emission shape from a file or from the clipboard into the imported term; without
    // exactly one such term "Error importing data - no unique target object found." and nothing
    // is imported. A cancelled or failed read leaves the imported term as it was.
    void import_data_from_file();
    void import_data_from_clipboard();
    void Transitions1Click();
    void Update1Click() override;

    void create_treeview_item(QTreeWidgetItem* parent) override;
    // The value field's section, then the term list's.
    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;

private:
    // The field's values into the imported term.
    void copy_values_to_transitions();
};
