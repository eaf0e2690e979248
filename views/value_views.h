#pragma once

// Elements bound to an object of one of the engine main window's plain lists by its index: the
// special computation view lets a special computation draw its graph into the frame and
// recomputes it on a click; the optical function view and the final number view write a name and
// the formatted value. The three share their fields, binding, stream and display-mode prompt.

#include "fitting/final_number.h"
#include "fitting/user_function.h"
#include "foundation/plot/xy_plotparameter_object.h"
#include "objects/object_ref.h"
#include "views/generic_view.h"
#include "views/view_element_roles.h"

#include <memory>
#include <vector>

class Tviews_list;
class generic_special_computation;

// The optical functions and final numbers of the engine main window, in list order.
class view_value_lists {
public:
    virtual ~view_value_lists() = default;
    virtual std::vector<user_function*> optical_function_items() const = 0;
    virtual std::vector<final_number*> final_number_items() const = 0;
};

// A special computation as its view element drives it; the colour-fluctuation computation, its
// parameter variation and the polynomial fit implement it.
class view_special_computation {
public:
    enum class kind { polynomial_fit, color_box, parameter_variation, other };

    virtual ~view_special_computation() = default;
    virtual kind computation_kind() const = 0;
    // Its own name field, up to the first zero.
    virtual QString computation_name() const = 0;
    virtual void re_compute() = 0;
    // The computation's own dialog.
    virtual void edit() = 0;
    // The element the computation draws into from now on.
    virtual void set_my_view_object(generic_view* element) = 0;
    // Draws its graph onto current_dc into the plot rectangle.
    virtual void draw_it() = 0;
    // The graph's plot parameters (colour box and parameter variation).
    virtual const xy_plotparameter_object& graph_parameters() const = 0;
    // Whether its stored results no longer match its number of steps (and, for a parameter
    // variation, automatic update is on): it then recomputes before drawing.
    virtual bool results_outdated() const = 0;
    // A parameter variation whose graph follows another element; null when it names none.
    virtual bool synchronised() const { return false; }
    virtual generic_view* synchronized_view_object() const { return nullptr; }
};

// What the three kinds share.
class list_bound_view : public generic_view {
public:
    // 0-based index of the object in its owner list; -1 when it was not found at storing.
    int32_t list_index = 0;
    // The text colour (stored but not drawn by the special computation view).
    color_ref the_color = 0;
    // 0 value after the frame, 1 value ending at the frame's right edge, other: name only (stored
    // but without effect in the special computation view).
    int32_t mode = 0;

    // The base stream, the index (looked up in the owner list first), the colour and the mode; the
    // value views write the colour above generation 2.18 and the mode above 2.36. Without the
    // engine main window as owner the index is -1 and a message says so.
    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;
    // Binds the object at list_index of the owner list (unbound outside it); another owner gets
    // the message.
    void update_pointers() override;
    // 1 the object's name or "No reference"; 6 the list's kind.
    QString column_name(int32_t column) override;
    // False, after "Object used in view - delete operation not allowed!", for the item the element
    // shows (compared by address).
    bool value_item_delete_ok(const void* item) const;

protected:
    explicit list_bound_view(bool gated_stream);

    // The bound item of the owner list; null while unbound.
    virtual const void* shown_item() const = 0;

    virtual int32_t bound_index() const = 0;
    virtual void bind_at(int32_t index) = 0;
    virtual void unbind() = 0;
    // Empty while unbound.
    virtual QString bound_name() const = 0;
    virtual QString list_title() const = 0;
    // "Change display mode" until the answer is a whole number.
    void ask_mode();

private:
    bool gated_stream_;
};

class special_computation_view : public list_bound_view, public view_named_on_click {
public:
    // "Dummy name" at (100, 100), 3000 x 3000.
    special_computation_view();

    // Not owned.
    object_ref<generic_keldo_object> this_object;
    // A study of the engine's special computations (colour box, fluctuations, variations,
    // polynomial fit), bound by its position in that list; not owned.
    generic_special_computation* study = nullptr;

    void take_source(generic_keldo_object* source) override;
    bool delete_ok(generic_keldo_object* the_object) override;
    // Recomputes the special computation.
    void click(int32_t x, int32_t y, bool shift) override;
    // Passed to the synchronised element while synchronised.
    void shift_action(int32_t x, int32_t y, int32_t xe, int32_t ye, bool shift_sector) override;
    void size_action(int32_t x, int32_t y, int32_t ye) override;
    // The computation's graph in the frame.
    void draw(drawing_target& canvas) override;
    // The computation's own edit, then the mode prompt.
    void edit() override;

protected:
    int32_t bound_index() const override;
    void bind_at(int32_t index) override;
    void unbind() override;
    QString bound_name() const override;
    QString list_title() const override { return QStringLiteral("Special computation"); }
    const void* shown_item() const override { return study; }

private:
    view_special_computation* computation() const;
    // Recomputes the computation, announced as running work that holds this element.
    void recompute_holding_this(view_special_computation& computation);
    void bind_study(generic_special_computation* bound);
    // How the bound study answers as a view_special_computation.
    std::unique_ptr<view_special_computation> study_adapter_;
    // The synchronised element; null when not synchronised or when it names none.
    generic_view* synchronised_element() const;
};

// Name and value of a bound object.
class number_view : public list_bound_view {
public:
    // Name at (left, top) in the element's colour and height, then the value 10 wide with the
    // object's decimals after the frame (mode 0), ending at its right edge (mode 1) or not at all.
    // Nothing without an object.
    void draw(drawing_target& canvas) override;
    // The colour dialog, then the mode prompt (always, or only after a confirmed colour).
    void edit() override;

protected:
    number_view(bool mode_prompt_always);
    virtual bool bound() const = 0;
    virtual float bound_value() const = 0;
    virtual int32_t bound_decimals() const = 0;
    // Before the name is drawn.
    virtual void prepare_name() {}

private:
    bool mode_prompt_always_;
};

// A number view bound to an item of one of the value lists.
template <class Item>
class list_number_view : public number_view {
public:
    // Not owned.
    Item* the_quantity = nullptr;

protected:
    using items_of_list = std::vector<Item*> (view_value_lists::*)() const;
    list_number_view(bool mode_prompt_always, items_of_list items)
        : number_view(mode_prompt_always), items_(items)
    {
    }

    int32_t bound_index() const override;
    void bind_at(int32_t index) override;
    void unbind() override { the_quantity = nullptr; }
    const void* shown_item() const override { return the_quantity; }
    QString bound_name() const override { return the_quantity ? name() : QString(); }
    bool bound() const override { return the_quantity != nullptr; }
    float bound_value() const override { return the_quantity->the_value; }
    int32_t bound_decimals() const override { return static_cast<int32_t>(the_quantity->decimals); }

private:
    // The owner's items; empty without the engine main window or its value lists.
    std::vector<Item*> owner_items() const;

    items_of_list items_;
};

extern template class list_number_view<user_function>;
extern template class list_number_view<final_number>;

class optical_function_view : public list_number_view<user_function> {
public:
    // "Dummy name" at (100, 100), 4000 x 400.
    optical_function_view();

protected:
    QString list_title() const override { return QStringLiteral("Optical function"); }
    // An empty name becomes the function's output name.
    void prepare_name() override;
};

class final_number_view : public list_number_view<final_number> {
public:
    // "---" at (100, 100), 4000 x 400.
    final_number_view();

protected:
    QString list_title() const override { return QStringLiteral("Final number"); }
};

// Whether every element of every page lets the item of a value list go (each element showing it
// says so).
bool value_item_delete_ok(const Tviews_list& pages, const void* item);
