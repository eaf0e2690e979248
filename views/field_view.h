#pragma once

// Elements that put a graph on a view page. The field view shows one engine object (a spectrum, a
// material, a distribution, a colour-fluctuation computation's average spectrum, a device's data)
// and stores its binding as a list number and an index; the x-y chart owns a small table of x,y
// pairs that scripts fill and query. Both let the object draw itself into the element's frame.

#include "objects/object_ref.h"
#include "views/generic_view.h"
#include "views/view_element_roles.h"

#include <memory>

class nv_generic_xy_field;

class field_view : public generic_view, public view_named_on_click, public view_chart_element {
public:
    // "Dummy name" at (100, 100), 5000 x 5000, unbound.
    field_view();

    // The object shown (not owned); for a computation's average spectrum, the one bound last, which
    // the computation may since have replaced: only plotted() is used to reach it.
    object_ref<generic_keldo_object> the_field;
    // The colour-fluctuation computation whose average spectrum is shown (not owned).
    object_ref<generic_keldo_object> special_computation_object;
    // 0 none, 1 materials, 2 spectra, 3 distributions, 4 special computations, 5 devices.
    int32_t list_index = 0;
    int32_t object_index = 0;

    // Binds the object and takes its name.
    void take_source(generic_keldo_object* source) override;
    // Shows the object's window.
    void edit() override;
    // False (with a message) for the object shown.
    bool delete_ok(generic_keldo_object* the_object) override;
    void rescale(int32_t x_scale, int32_t x_move, int32_t y_scale, int32_t y_move) override;
    // The object's cursor text at the position relative to the frame (0 to 1 across it).
    QString cursor_position(int32_t x, int32_t y) override;
    // The object plots into the frame while visible; the plot rectangle and pen are set anyway.
    void draw(drawing_target& canvas) override;
    // Looks the object up in the engine's lists (a later match wins), then the base fields and
    // the two indexes.
    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;
    // Binds the object the stored list number and index name; unbound when they name none.
    void update_pointers() override;
    QString column_name(int32_t column) override;
    void autoscale_fields() override;
    void modify_plot(int32_t action) override;

protected:
    // The object plotted and asked for cursor texts: a colour-fluctuation computation's average
    // spectrum as the computation holds it now, otherwise the object bound.
    virtual generic_keldo_object* plotted() const;
    // Finds the binding's list number and index in the engine's lists.
    virtual void find_binding();
};

class x_y_chart : public field_view {
public:
    // A new empty x,y table; generation 5.19.
    x_y_chart();
    ~x_y_chart() override;

    std::unique_ptr<nv_generic_xy_field> the_data;

    // The chart never binds.
    void take_source(generic_keldo_object*) override {}
    void edit() override;
    // The table plots into the frame, visible or not.
    void draw(drawing_target& canvas) override;
    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;
    void update_pointers() override {}
    // "show"/"hide", then the table's commands (compared exactly) and the queries that set a
    // master parameter of the engine.
    bool execute_command(const QString& the_command) override;

protected:
    generic_keldo_object* plotted() const override;
    // Both indexes 0: the chart never binds.
    void find_binding() override;
};
