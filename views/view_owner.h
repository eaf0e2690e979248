#pragma once

// The engine main window as the view pages and their elements use it: the object lists elements
// bind to, recomputation and drawing, the labels it shows for the view, its active element and the
// values the status elements show. The engine main window implements it; an element or page whose
// owner does not is not owned by the engine main window. Tests register a small implementation.

#include "objects/generic_list.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <optional>

class generic_view;

// The lists a field view binds to, by their stored list numbers.
enum class view_source_list : int32_t {
    none = 0,
    materials = 1,
    spectra = 2,
    distributions = 3,
    special_computations = 4,
    devices = 5,
    // Not lists field views bind to.
    layer_stacks = 6,
    master_parameters = 7,
    fit_parameters = 8,
};

class view_owner {
public:
    virtual ~view_owner() = default;

    // The list, or null when the window has none of that kind.
    virtual generic_list* source_list(view_source_list which) = 0;
    // Whether a fit is running.
    virtual bool fitting() const = 0;
    virtual void update_fit_para_list() = 0;
    virtual void update_data() = 0;
    virtual void update_plot() = 0;
    // The label naming the chart element clicked last ("---" at start).
    virtual void set_view_object_name(const QString& text) = 0;
    // The label of the cursor position.
    virtual void set_cursor_position_text(const QString& text) = 0;
    // The element that receives key commands; null for none.
    virtual generic_view* active_view_object() const = 0;
    virtual void set_active_view_object(generic_view* element) = 0;
    // The first master parameter named so (letter case aside) takes the value; false for none.
    virtual bool set_master_parameter_by_name(const QString& name, float value) = 0;
    virtual QString sample_description() const = 0;
    virtual void set_sample_description(const QString& text) = 0;
    virtual QString rating() const = 0;
    virtual float fit_deviation() = 0;
    // The name of the fit-parameter set in the selected row of the window's set list; none
    // without a selected row. Windows without a set list have none selected.
    virtual std::optional<QString> selected_fp_set_name() const { return std::nullopt; }
};

// The engine main window when the owner is one, else null.
inline view_owner* engine_window_of(QWidget* boss)
{
    return dynamic_cast<view_owner*>(boss);
}

// The 0-based index of the object in the list; -1 when it is not there (or there is no list).
inline int32_t index_in_list(const generic_list* list, const generic_keldo_object* object)
{
    for (int32_t i = 0; list && object && i < list->count(); ++i)
        if (list->item(i) == object)
            return i;
    return -1;
}

// What the grids that edit the model need of the engine main window besides view_owner.
class view_engine_services {
public:
    virtual ~view_engine_services() = default;
    // Runs the script, one command a line.
    virtual void execute_script(const QStringList& script) = 0;
    // The material database as a picker; the chosen material's name, empty when none.
    virtual QString select_material_from_database() = 0;
    // The command offered to the objects of the engine's lists by name; false when none took it.
    virtual bool object_command(const QString& object_name, const QString& command) = 0;
};

// The measurement series the engine main window keeps for the measurement series panel: product
// and sample, the planned number of measurements and the number taken (0 while no series runs).
class view_measurement_series {
public:
    virtual ~view_measurement_series() = default;
    virtual QString measurement_series_product() const = 0;
    virtual QString measurement_series_sample() const = 0;
    virtual int32_t measurement_series_n() const = 0;
    virtual int32_t measurement_series_count() const = 0;
    virtual void set_measurement_series_product(const QString& product) = 0;
    virtual void set_measurement_series_sample(const QString& sample) = 0;
    virtual void set_measurement_series_n(int32_t n) = 0;
    virtual void set_measurement_series_count(int32_t count) = 0;
};
