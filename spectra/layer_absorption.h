#pragma once

// The layer absorption ("Layer absorption"): the fraction of the incident light that the active
// layer of the stack absorbs at every spectral position, from the local absorption evaluated at
// source positions spread over the layer's depth, optionally times the internal efficiency. The
// charge-carrier generation ("Charge carrier generation") is the same with the efficiency always
// applied: its spectrum is the charge-carrier generation efficiency.
//
// The active layer is an entry of the stack's editable list; depths are measured in micron upwards
// from the bottom halfspace of the prepared list.

#include "spectra/active_layer_spectrum.h"

#include <memory>
#include <vector>

class TLocal_absorption;

class Tlayer_absorption : public Tactive_layer_spectrum {
    Q_OBJECT

public:
    explicit Tlayer_absorption(QWidget* owner = nullptr);
    ~Tlayer_absorption() override;

    std::unique_ptr<TLocal_absorption> absorption;
    bool multiply_by_ie = false;

    // The absorbed fraction at every point (times the efficiency when multiply_by_ie), the
    // combining formula, the smoothing and the deviation; "Check parameters !" when check fails.
    void recalc() override;
    // The messages of every failed condition in order; true when all hold and the spectrum type
    // is reflectance or transmittance.
    bool check();
    void update_dependencies() override;
    // Interfaces and outer sources of the active layer in micron.
    void calc_boundaries_active_layer(float& z_start, float& z_end, float& bottom_source, float& top_source);
    // The absorbed fraction at the wavenumber: the mean local absorption over the sources times
    // the layer's thickness.
    float calc_layer_absorption(float wavenumber);

    void change_name(const QString& new_name) override;
    void create_treeview_item(QTreeWidgetItem* parent) override;
    // "Local absorption": the local absorption's window, captioned after the spectrum.
    void show_absorption() override;
    // update_dependencies, then the stream of the base.
    void store_config(QIODevice& stream) override;

protected:
    TElectric_field_distribution& absorption_engine() override;
    void after_loading() override;
    // The names of the local absorption and, for the charge-carrier generation, the efficiency.
    virtual void name_sub_objects();

private:
    void prepare_local_absorption();
    // The active layer's thickness (micron) of the last preparation and the depth values of one
    // evaluation.
    float thickness_ = 0.0f;
    std::vector<float> depth_values_;
};

class Tcharge_carrier_generation : public Tlayer_absorption {
    Q_OBJECT

public:
    explicit Tcharge_carrier_generation(QWidget* owner = nullptr);

    void create_treeview_item(QTreeWidgetItem* parent) override;

protected:
    void name_sub_objects() override;
};
