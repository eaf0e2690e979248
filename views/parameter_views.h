#pragma once

// Elements that show one model parameter and, as slider or bar, set it with the mouse. The
// parameter is bound by a list number and indexes (1 materials, 2 layers numbered over all layer
// stacks, 3 spectra, 4 master parameters), so that the binding survives saving and loading; the
// references are rebuilt from the indexes by update_pointers and the indexes renewed from the
// references before every save.

#include "views/emf_picture.h"
#include "views/generic_view.h"
#include "objects/object_ref.h"

#include <cstdint>
#include <functional>
#include <optional>

class generic_list;
class master_parameter;

class parameter_view : public generic_view {
public:
    // "No assignment yet" at (100, 100), 3000 x 500, blue, unbound.
    parameter_view();

    enum list_number : int32_t { unbound = -1, materials = 1, layers = 2, spectra = 3, masters = 4 };

    int32_t the_list = unbound;
    int32_t the_object = -1;
    int32_t the_subobject = -1;
    int32_t the_subsubobject = -1;
    int32_t the_subsubsubobject = -1;
    // Counted from 1 in the bound object's fit parameters; -1 for a master parameter.
    int32_t parameter = -1;
    // Taken from the object at every draw.
    int32_t decimals = 2;
    // The value read at the last draw.
    float value = 0.0f;
    // Not owned, not stored; at most those of one binding are set. They read as empty once their
    // object is destroyed.
    object_ref<generic_keldo_object> df;
    object_ref<generic_keldo_object> suscept;
    object_ref<generic_keldo_object> layer;
    object_ref<generic_keldo_object> spectrum;
    master_parameter* master = nullptr;
    color_ref the_color = rgb_color(0, 0, 255);
    // Stored, not used.
    int32_t display_type = 0;

    // ---- Binding: the numbers, then the object looked up in the engine's lists ----
    // An index outside its list unbinds (the_list -1); a layer number beyond the last stack leaves
    // the layer empty with the stack list's message. Without the engine main window as owner only
    // the numbers are set.
    void set_df_parameter(int32_t material_index, int32_t the_parameter);
    // A term of a material that is no model binds the material alone.
    void set_suscept_parameter(int32_t material_index, int32_t term_index, int32_t the_parameter);
    void set_layer_parameter(int32_t layer_number, int32_t the_parameter);
    void set_spectrum_parameter(int32_t spectrum_index, int32_t the_parameter);
    void set_master_parameter(int32_t master_index);

    // The base stream, the six binding numbers and the colour, the display type from generation
    // 1.67. Before writing, the indexes are renewed from the references (with the engine main
    // window as owner; otherwise a message, and the numbers are written as they are).
    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;
    // The colour dialog on the text colour.
    void edit() override;
    // While visible: the name, and the value to the right of the frame.
    void draw(drawing_target& canvas) override;
    void update_pointers() override;
    // 6: the bound parameter's object and name; empty while unbound.
    QString column_name(int32_t column) override;
    // False, with a message, for an object the element is bound to.
    bool delete_ok(generic_keldo_object* the_object) override;

protected:
    // The value and decimals of the bound parameter into value and decimals (nothing while
    // unbound).
    void read_value();
    // The value as the element shows it: 10 characters, padded with blanks.
    QString value_text() const;
    // False while a layer is bound and layer numbers are suppressed.
    bool numbers_shown() const;
    // True when an object of the binding has been destroyed since it was bound: the element then
    // reads and sets nothing. The first time, the message board is told.
    bool binding_went();
    // While it lives: text top left in the view font of that pixel height and the text colour,
    // on a clear brush and background; the brush and background mode come back afterwards.
    class text_scope {
    public:
        text_scope(drawing_target& canvas, const parameter_view& view, int32_t font_height);
        ~text_scope();
        text_scope(const text_scope&) = delete;
        text_scope& operator=(const text_scope&) = delete;

    private:
        drawing_target& canvas_;
        logical_brush brush_;
        bool transparent_;
    };

private:
    bool gone_told_ = false;

    void clear_references();
    // The numbers of a binding, the other references emptied.
    void set_numbers(int32_t list, int32_t object, int32_t subobject, int32_t the_parameter);
    // The engine's list of that kind; null without the engine main window as owner.
    generic_list* engine_list(int32_t list) const;
    // The indexes from the references, where they are set.
    void renew_indexes();
};

class parameter_slider : public parameter_view {
public:
    // 4000 x 1000, range 0 to 1000, the two slider pictures from "pictures" beside the program
    // when both are there.
    parameter_slider();

    float minimum = 0.0f;
    float maximum = 1000.0f;
    emf_picture background;
    emf_picture slider;

    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;
    // The colour dialog, then the range, each limit asked until it is a number.
    void edit() override;
    void draw(drawing_target& canvas) override;
    // Sets the value under the horizontal position.
    void click(int32_t x, int32_t y, bool move_flag) override;
    // Writes the value into the bound parameter and marks the object for recomputation.
    void set_value(float v);

protected:
    // Where the value lies in the range (0 at the minimum, 1 at the maximum); nothing when the
    // limits are equal or the value is not comparable.
    std::optional<long double> fraction() const;
    // The value a position at that fraction of the span gives, clamped to the range; nothing when
    // the span or the range is empty.
    void set_from_position(long double offset, long double span);
    // The minimum and maximum as the element shows them, blanks trimmed.
    QString minimum_text() const;
    QString maximum_text() const;
    // The bar frame filled by the value: silver below the range (or not comparable), the text
    // colour above it; inside it silver, then fill_part filled with the text colour from the
    // fraction.
    void draw_bar(drawing_target& canvas, const device_rect& frame,
                  const std::function<device_rect(long double)>& fill_part) const;
};

class parameter_horiz_bar : public parameter_slider {
public:
    parameter_horiz_bar();
    void draw(drawing_target& canvas) override;
};

class parameter_vert_bar : public parameter_slider {
public:
    // 2000 x 5000.
    parameter_vert_bar();
    void draw(drawing_target& canvas) override;
    // Sets the value under the vertical position.
    void click(int32_t x, int32_t y, bool move_flag) override;
};
