/*
 * Implements elements that refer to an object by its position in a list of the engine window.
 * Storing looks the position up and writes it; loading reads back only the number, and
 * update_pointers then turns it into a pointer, so it has to run after load_config and once the
 * owner's lists are filled. The base class handles the stream, the binding steps and the mode
 * prompt, while the derived classes supply the lookups. Drawing either hands the frame to a
 * computation through the shared page and pixel variables or writes a name and a value as text.
 */
#include "views/value_views.h"

#include "fitting/color_box.h"
#include "fitting/parameter_variation.h"
#include "fitting/polynomial_fit.h"
#include "fitting/special_computations_list.h"
#include "foundation/byte_stream.h"
#include "foundation/number_text.h"
#include "foundation/object_generation.h"
#include "foundation/plot/page_transform.h"
#include "foundation/rounding.h"
#include "foundation/running_work.h"
#include "foundation/user_dialogs.h"
#include "views/colour_choice.h"
#include "views/view_list.h"
#include "views/view_owner.h"
#include "views/views_list.h"

#include <algorithm>

namespace {
namespace value_views_unit {

// Limits for the value views, tested by generation_above on both storing and loading. A stream of
// generation 2.3 carries the colour but no mode; one of 2.4 carries both.
constexpr long double colour_above = 2.18L;
constexpr long double mode_above = 2.36L;

// Null when the owner is not the engine window or does not implement the value lists; owner_items
// then yields an empty list.
view_value_lists* value_lists_of(QWidget* boss)
{
    return engine_window_of(boss) ? dynamic_cast<view_value_lists*>(boss) : nullptr;
}

// Searches by address and gives the first match. A null wanted yields -1 even if the list itself
// holds a null entry.
template <class Item>
int32_t position_in(const std::vector<Item*>& items, const Item* wanted)
{
    const auto found = std::find(items.begin(), items.end(), wanted);
    return wanted && found != items.end() ? static_cast<int32_t>(found - items.begin()) : -1;
}

// The reverse of position_in: with three items, indexes 0 to 2 give an item, while -1 and 3 give
// null. An index stored as "not found" therefore leaves the view unbound.
template <class Item>
Item* item_at(const std::vector<Item*>& items, int32_t index)
{
    return index >= 0 && index < static_cast<int32_t>(items.size()) ? items[static_cast<size_t>(index)] : nullptr;
}

// A study of the engine's special computations as the special computation view drives it: the
// variations, the colour box and its other heirs, the polynomial fit.
class study_in_view final : public view_special_computation {
public:
    // Keeps a reference only, so the study must outlive each use of the adapter.
    // special_computation_view::computation() looks the study up in the engine's list before it
    // hands the adapter out.
    explicit study_in_view(generic_special_computation& study) : study_(study) {}

    kind computation_kind() const override
    {
        // The order matters: a study that passes both the variation and the colour box cast counts
        // as a variation.
        if (dynamic_cast<const polynomial_fit*>(&study_))
            return kind::polynomial_fit;
        if (variation())
            return kind::parameter_variation;
        return box() ? kind::color_box : kind::other;
    }
    QString computation_name() const override { return study_.name.text(); }
    void re_compute() override { study_.re_compute(); }
    void edit() override { study_.edit(); }
    void set_my_view_object(generic_view* element) override { study_.my_view_object = element; }
    void draw_it() override
    {
        if (current_dc)
            study_.draw_it(*current_dc);
    }
    const xy_plotparameter_object& graph_parameters() const override
    {
        // Returned by reference for studies that are no colour box, so the empty parameters must
        // outlive the call.
        static const xy_plotparameter_object none;
        return box() ? box()->graphics_parameters : none;
    }
    bool results_outdated() const override
    {
        // A variation is judged by its own step count and never reaches the colour box test below.
        // With 5 steps and 4 stored results it is outdated. A negative count is raised to 0 first,
        // since the conversion to size_t would turn it into a huge number.
        if (const auto* v = variation())
            return v->automatic_update && v->a_star.size() != size_t(std::max(v->sc_parameter_variation_np, 0));
        const color_box* b = box();
        return b && b->automatic_update && b->a_star.size() != size_t(std::max(b->number_of_fluctuations, 0));
    }
    bool synchronised() const override { return variation() && variation()->synchronize_graph_index >= 1; }
    generic_view* synchronized_view_object() const override
    {
        return variation() ? variation()->synchronized_view_object() : nullptr;
    }

private:
    const color_box* box() const { return dynamic_cast<const color_box*>(&study_); }
    const special_computation_parameter_variation* variation() const
    {
        return dynamic_cast<const special_computation_parameter_variation*>(&study_);
    }

    generic_special_computation& study_;
};

}  // namespace value_views_unit
}  // namespace

// ---- list_bound_view ----

list_bound_view::list_bound_view(bool gated_stream) : gated_stream_(gated_stream) {}

void list_bound_view::store_config(QIODevice& stream)
{
    // The index is refreshed before anything is written, because the list may have changed since
    // the last binding. With a wrong owner the record is still written in full, with -1, so the
    // stream keeps its layout.
    list_index = -1;
    if (engine_window_of(the_boss))
        list_index = bound_index();
    else
        show_message(QStringLiteral("Error: KELDO not found as owner of this list!"));
    generic_view::store_config(stream);
    write_int32(stream, list_index);
    const float generation = program_object_version;
    // These conditions must match those in load_config, as a field written but not read would
    // shift all that follows. Without gated_stream_ both fields are written whatever the
    // generation.
    if (!gated_stream_ || generation_above(generation, value_views_unit::colour_above))
        write_uint32(stream, the_color);
    if (!gated_stream_ || generation_above(generation, value_views_unit::mode_above))
        write_int32(stream, mode);
}

void list_bound_view::load_config(QIODevice& stream)
{
    // Reads in the order store_config writes. A stream too old for the colour leaves the_color as
    // it is, whereas a missing mode becomes 0. Nothing is bound yet.
    generic_view::load_config(stream);
    list_index = read_int32(stream);
    const float generation = file_object_version;
    if (!gated_stream_ || generation_above(generation, value_views_unit::colour_above))
        the_color = read_uint32(stream);
    mode = !gated_stream_ || generation_above(generation, value_views_unit::mode_above) ? read_int32(stream) : 0;
}

void list_bound_view::update_pointers()
{
    // Unbinding comes first so that a wrong owner leaves the element without a reference instead
    // of with the previous one.
    unbind();
    if (!engine_window_of(the_boss)) {
        show_message(QStringLiteral("Error: KELDO not found as owner of this list!"));
        return;
    }
    bind_at(list_index);
}

QString list_bound_view::column_name(int32_t column)
{
    if (column == 1) {
        const QString bound = bound_name();
        return bound.isEmpty() ? QStringLiteral("No reference") : bound;
    }
    if (column == 6)
        return list_title();
    return generic_view::column_name(column);
}

bool list_bound_view::value_item_delete_ok(const void* item) const
{
    // Null is let go at once; otherwise an unbound element, whose shown_item() is null, would
    // match it and refuse.
    if (!item || item != shown_item())
        return true;
    show_message(QStringLiteral("Object used in view - delete operation not allowed!"));
    return false;
}

// Walks all elements of all pages and skips those that are not list-bound. The element is asked on
// the left of &&, so the search goes on after a refusal and each element showing the item gives
// its own message.
bool value_item_delete_ok(const Tviews_list& pages, const void* item)
{
    bool all_agree = true;
    for (int32_t p = 0; p < pages.count(); ++p)
        if (const TView_list* page = pages.page(p))
            for (int32_t e = 0; e < page->count(); ++e)
                if (const auto* shown = dynamic_cast<const list_bound_view*>(page->element(e)))
                    all_agree = shown->value_item_delete_ok(item) && all_agree;
    return all_agree;
}

void list_bound_view::ask_mode()
{
    while (true) {
        // Each round starts again from the current mode, so an answer left unchanged parses and
        // ends the loop with the same mode. Text that is no whole number brings the prompt back.
        // Any integer is accepted, including ones the views give no special meaning.
        QString answer = QString::number(mode);
        dialogs().input_box(QStringLiteral("Change display mode"), QStringLiteral("Enter display mode: "), answer);
        int32_t value = 0;
        if (integer_from_string(answer, value)) {
            mode = value;
            return;
        }
    }
}

// ---- special_computation_view ----

special_computation_view::special_computation_view() : list_bound_view(false)
{
    set_kind("Special computation view", "Dummy name", 100, 100, 3000, 3000);
}

// The single way to reach what the element shows: a bound study through its adapter, otherwise
// this_object if it implements the interface. Callers must expect null, which comes back when
// nothing is bound, when the object is of another type, or when the study is no longer in the
// engine's list.
view_special_computation* special_computation_view::computation() const
{
    if (!study)
        return dynamic_cast<view_special_computation*>(this_object.get());
    // A study deleted from the list since it was bound is drawn no more.
    view_owner* engine = engine_window_of(the_boss);
    const auto* studies =
        engine ? dynamic_cast<const nv_special_computations_list*>(
                     engine->source_list(view_source_list::special_computations))
               : nullptr;
    return studies && studies->position_of(study) >= 0 ? study_adapter_.get() : nullptr;
}

// Sets the pointer and its adapter together, so that the adapter never refers to a study other
// than the bound one.
void special_computation_view::bind_study(generic_special_computation* bound)
{
    study = bound;
    study_adapter_.reset(bound ? new value_views_unit::study_in_view(*bound) : nullptr);
}

void special_computation_view::unbind()
{
    this_object = nullptr;
    bind_study(nullptr);
}

generic_view* special_computation_view::synchronised_element() const
{
    const view_special_computation* c = computation();
    return c && c->computation_kind() == view_special_computation::kind::parameter_variation && c->synchronised()
               ? c->synchronized_view_object()
               : nullptr;
}

// The study has to be dropped because computation() prefers it and would hide the new source.
void special_computation_view::take_source(generic_keldo_object* source)
{
    bind_study(nullptr);
    this_object = source;
}

// Guards this_object only. A bound study is guarded by value_item_delete_ok, which compares
// shown_item().
bool special_computation_view::delete_ok(generic_keldo_object* the_object)
{
    return not_shown_in_view(the_object, {this_object});
}

void special_computation_view::click(int32_t, int32_t, bool)
{
    if (view_special_computation* c = computation())
        recompute_holding_this(*c);
}

// Shared by click() and draw(). The running_work object lives until the function returns, so its
// hold on this element covers the whole of re_compute().
void special_computation_view::recompute_holding_this(view_special_computation& computation)
{
    // A study lets the event loop run while it recomputes: the element it draws into stays.
    const running_work recomputing(QStringLiteral("the recomputation of ") + name(),
                                   {static_cast<const generic_keldo_object*>(this)});
    computation.re_compute();
}

// While synchronised, draw() copies the frame of the other element, so moving this one would be
// undone at the next drawing; the other is moved instead. If the computation names no element, the
// action is dropped.
void special_computation_view::shift_action(int32_t x, int32_t y, int32_t xe, int32_t ye, bool shift_sector)
{
    const view_special_computation* c = computation();
    if (c && c->computation_kind() == view_special_computation::kind::parameter_variation && c->synchronised()) {
        if (generic_view* other = c->synchronized_view_object())
            other->shift_action(x, y, xe, ye, shift_sector);
        return;
    }
    list_bound_view::shift_action(x, y, xe, ye, shift_sector);
}

// Follows the same rule as shift_action: the element that sets the frame gets the new size.
void special_computation_view::size_action(int32_t x, int32_t y, int32_t ye)
{
    const view_special_computation* c = computation();
    if (c && c->computation_kind() == view_special_computation::kind::parameter_variation && c->synchronised()) {
        if (generic_view* other = c->synchronized_view_object())
            other->size_action(x, y, ye);
        return;
    }
    list_bound_view::size_action(x, y, ye);
}

void special_computation_view::draw(drawing_target& canvas)
{
    if (!visible)
        return;
    // The study adapter draws only while current_dc is set, so this scope has to cover the
    // draw_it() calls below.
    const current_dc_scope target(canvas);
    // Text is measured on the canvas being drawn to; the former target is put back at the end, as
    // canvas may not outlive this call.
    drawing_target* const former_measure = measure_textextent_dc;
    measure_textextent_dc = &canvas;
    const float saved_width = pagewidth;
    const float saved_height = pageheight;
    // Converts the frame from page units to the pixel rectangle the graph is drawn into. With a
    // factor of 0.1, a width of 3000 gives 300 pixels. It is a lambda because the frame can change
    // further down and the rectangle must then be worked out again.
    const auto frame_to_plot_rectangle = [this] {
        pixel_maxx = round_to_int32(static_cast<long double>(width) * pixel_factor_x);
        pixel_maxy = round_to_int32(static_cast<long double>(height) * pixel_factor_y);
        pixel_offset_x = round_to_int32(static_cast<long double>(pixel_factor_x) * left);
        pixel_offset_y = round_to_int32(static_cast<long double>(pixel_factor_y) * top);
    };
    frame_to_plot_rectangle();
    if (view_special_computation* c = computation()) {
        // Set on each drawing, before recomputing or drawing, so that the computation works for
        // this element even if another one showed it last.
        c->set_my_view_object(this);
        using kind = view_special_computation::kind;
        if (c->computation_kind() == kind::polynomial_fit) {
            c->draw_it();
        } else if (c->computation_kind() == kind::color_box || c->computation_kind() == kind::parameter_variation) {
            const xy_plotparameter_object& graph = c->graph_parameters();
            // The page is the axis length plus a fifth, plus the offset: a length of 1000 and an
            // offset of 200 give 1400. These are shared variables, hence the saved values restored
            // at the end.
            pagewidth = graph.x_axis.len * 1.2f + graph.x_axis.offset;
            pageheight = graph.y_axis.len * 1.2f + graph.y_axis.offset;
            paint_mode = 10;
            // Must come before draw_it(), which would otherwise plot results that do not fit the
            // current number of steps.
            if (c->results_outdated())
                recompute_holding_this(*c);
            if (c->computation_kind() == kind::parameter_variation && c->synchronised())
                if (const generic_view* other = c->synchronized_view_object()) {
                    // Overwrites this element's own frame, so it keeps the copied position and
                    // size after synchronisation ends.
                    left = other->left;
                    top = other->top;
                    width = other->width;
                    height = other->height;
                    frame_to_plot_rectangle();
                }
            c->draw_it();
            if (c->computation_kind() == kind::parameter_variation)
                select_pen(1);
        }
    }
    pagewidth = saved_width;
    pageheight = saved_height;
    measure_textextent_dc = former_measure;
}

void special_computation_view::edit()
{
    if (view_special_computation* c = computation())
        c->edit();
    // Asked even when no computation is bound.
    ask_mode();
}

// Mirrors bind_at: a study is looked up in the studies list, anything else as this_object in a
// plain list. Without the engine window the result is -1.
int32_t special_computation_view::bound_index() const
{
    view_owner* engine = engine_window_of(the_boss);
    generic_list* list = engine ? engine->source_list(view_source_list::special_computations) : nullptr;
    if (auto* studies = dynamic_cast<nv_special_computations_list*>(list); studies && study)
        return studies->position_of(study);
    return engine ? index_in_list(list, this_object) : -1;
}

void special_computation_view::bind_at(int32_t index)
{
    // The type of the engine's list decides which of the two pointers is used. Clearing
    // this_object in the studies case keeps them from being set together. For a plain list, an
    // index outside 0 to count - 1 binds nothing.
    if (view_owner* engine = engine_window_of(the_boss))
        if (generic_list* list = engine->source_list(view_source_list::special_computations)) {
            if (auto* studies = dynamic_cast<nv_special_computations_list*>(list)) {
                this_object = nullptr;
                bind_study(studies->item_at(index));
                return;
            }
            this_object = index >= 0 && index < list->count() ? list->item(index) : nullptr;
        }
}

QString special_computation_view::bound_name() const
{
    if (const view_special_computation* c = computation())
        return c->computation_name();
    // Covers a source that does not implement view_special_computation: it still shows its object
    // name.
    return this_object ? this_object->name() : QString();
}

// ---- number_view ----

number_view::number_view(bool mode_prompt_always) : list_bound_view(true), mode_prompt_always_(mode_prompt_always)
{
}

void number_view::draw(drawing_target& canvas)
{
    if (!visible)
        return;
    canvas.set_text_alignment(text_alignment());
    // bound_value() and prepare_name() go through the bound pointer, so nothing below may run
    // without one.
    if (!bound())
        return;
    const logical_brush former_brush = canvas.brush();
    canvas.select_brush(hollow_brush);
    canvas.set_background_transparent(true);
    // The frame height sets the size of the text, so resizing the element rescales it.
    select_upright_font(canvas, round_to_int32(static_cast<long double>(height) * pixel_factor_y), the_color);
    // Has to precede name(), since it may fill in an empty name.
    prepare_name();
    const int32_t y = round_to_int32(static_cast<long double>(top) * pixel_factor_y);
    canvas.text_out(round_to_int32(static_cast<long double>(left) * pixel_factor_x), y, name());
    const QString value = single_to_string(bound_value(), 10, bound_decimals());
    // The right edge of the frame in pixels: left 100, width 4000 and a factor of 0.1 give 410. In
    // mode 0 the value starts there; in mode 1 a value 60 pixels wide starts at 350. Any other
    // mode writes the name alone.
    const int32_t right = round_to_int32((static_cast<long double>(left) + width) * pixel_factor_x);
    if (mode == 0)
        canvas.text_out(right, y, value);
    else if (mode == 1)
        canvas.text_out(right - canvas.text_extent(value).width(), y, value);
    canvas.select_brush(former_brush);
}

void number_view::edit()
{
    // The colour is always asked first. If it is cancelled, the mode prompt still follows for
    // views built with mode_prompt_always_.
    const bool confirmed = choose_colour(the_color, nullptr);
    if (confirmed || mode_prompt_always_)
        ask_mode();
}

// ---- list_number_view ----

template <class Item>
std::vector<Item*> list_number_view<Item>::owner_items() const
{
    // items_ is a pointer to the member function that returns the right list, which lets one
    // template serve both item types. The list is fetched anew on each call, so later changes to
    // it are seen.
    const view_value_lists* lists = value_views_unit::value_lists_of(the_boss);
    return lists ? (lists->*items_)() : std::vector<Item*>();
}

template <class Item>
int32_t list_number_view<Item>::bound_index() const
{
    // Gives -1 when the item is unbound or has left the list, and that is what store_config then
    // writes.
    return value_views_unit::position_in(owner_items(), the_quantity);
}

template <class Item>
void list_number_view<Item>::bind_at(int32_t index)
{
    the_quantity = value_views_unit::item_at(owner_items(), index);
}

// The members above are defined in this file only, and the header declares these instances extern.
// Another item type needs its own line here and in the header, or linking fails.
template class list_number_view<user_function>;
template class list_number_view<final_number>;

// ---- optical_function_view ----

optical_function_view::optical_function_view()
    : list_number_view<user_function>(true, &view_value_lists::optical_function_items)
{
    // This view passes true to its base, so its edit() asks for the mode even after a cancelled
    // colour dialog.
    set_kind("Optical function view", "Dummy name", 100, 100, 4000, 400);
}

void optical_function_view::prepare_name()
{
    // The name is copied into the element once and kept: later changes of the function's output
    // name do not reach it, and it is no longer empty when stored.
    if (object_name.isEmpty())
        object_name = the_quantity->output_name();
}

// ---- final_number_view ----

final_number_view::final_number_view() : list_number_view<final_number>(false, &view_value_lists::final_number_items)
{
    // Built with false, so cancelling the colour dialog ends edit() without the mode prompt.
    set_kind("Final number view", "---", 100, 100, 4000, 400);
}
