// The operations the engine main window, the views list and scripts call on a view page while it is
// on screen: mouse actions at a point, element commands and labels by element name, active grids
// and the page-wide calls.

#include "foundation/foundation_startup.h"
#include "foundation/input_dialogs.h"
#include "foundation/number_text.h"
#include "foundation/rounding.h"
#include "foundation/running_work.h"
#include "foundation/sprachen.h"
#include "foundation/text_items.h"
#include "foundation/timing.h"
#include "objects/model_flags.h"
#include "views/field_view.h"
#include "views/text_view.h"
#include "views/view_element_roles.h"
#include "views/view_list.h"
#include "views/view_owner.h"

#include <cmath>

namespace {

// The test for lookups that go by name alone, whatever the kind of element.
bool any_element(generic_view*)
{
    return true;
}

// A null element gives false, because dynamic_cast of null is null; cursor relies on that when no
// element lies under the point.
template <class Role>
bool is(generic_view* element)
{
    return dynamic_cast<Role*>(element) != nullptr;
}

bool is_picture(generic_view* element)
{
    return is<view_picture_element>(element);
}

// The frame value an action word names; null for other words.
int32_t* coordinate(generic_view& element, const QString& word)
{
    // The words must match exactly, in lower case, while process_object_command ignores letter
    // case in element names. The pointer leads into the element itself, so writing through it
    // moves or resizes the element.
    if (word == QLatin1String("left"))
        return &element.left;
    if (word == QLatin1String("top"))
        return &element.top;
    if (word == QLatin1String("width"))
        return &element.width;
    if (word == QLatin1String("height"))
        return &element.height;
    return nullptr;
}

// The page units of a value in percent; nothing for values that are no number or too large.
std::optional<int32_t> page_units(float percent)
{
    // One percent is 100 page units, so 12.5 becomes 1250. Widening before the multiplication
    // keeps the product from overflowing float.
    return int32_nearest(static_cast<long double>(percent) * 100);
}

// Moves the coordinate in steps from start to end, the element's engine redrawing and the slide
// pausing 25 ms after each step.
void slide(generic_view& element, int32_t& field, float start_percent, float end_percent, float steps_value)
{
    const auto start = page_units(start_percent);
    const auto end = page_units(end_percent);
    const auto steps = int32_nearest(static_cast<long double>(steps_value));
    // Besides unusable numbers this refuses zero or negative step counts, which protects the
    // division by *steps below. The element then stays where it is.
    if (!start || !end || !steps || *steps <= 0)
        return;
    // In 64 bits, as both the difference of two int32_t values and its product with f can exceed
    // 32 bits.
    const int64_t travel = int64_t(*end) - *start;
    const running_work sliding = element.announce(QStringLiteral("the slide of ") + element.name());
    for (int32_t f = 1; f <= *steps; ++f) {
        // Multiplying before dividing makes the last step land exactly on the end. From 1000 to
        // 2000 in 3 steps the field takes 1333, 1666 and 2000; the start value itself is never
        // set.
        field = int32_t(*start + f * travel / *steps);
        if (auto* engine = engine_window_of(element.the_boss))
            engine->update_plot();
        Delay(25, sliding);
    }
}

}  // namespace

// ---- Lookups by name ----

int32_t TView_list::last_named(const QString& name, Qt::CaseSensitivity sensitivity,
                               const std::function<bool(generic_view*)>& test) const
{
    // Searches from the end, so among elements of the same name the last in the list wins. Callers
    // hand the result, -1 included, to element() and test the pointer for null before using it.
    for (int32_t i = count() - 1; i >= 0; --i)
        if (element(i)->name().compare(name, sensitivity) == 0 && test(element(i)))
            return i;
    return -1;
}

void TView_list::for_each_named(const QString& name, Qt::CaseSensitivity sensitivity,
                                const std::function<bool(generic_view*)>& test,
                                const std::function<void(generic_view*)>& action)
{
    // Unlike last_named this reaches every match, front to back. The count and the element are
    // read afresh each round, so the action works on the list as it stands at that moment.
    for (int32_t i = 0; i < count(); ++i)
        if (element(i)->name().compare(name, sensitivity) == 0 && test(element(i)))
            action(element(i));
}

// ---- Operations at a point ----

void TView_list::edit_object_at(int32_t x, int32_t y)
{
    if (generic_view* hit = element(element_under(x, y)))
        hit->edit();
}

void TView_list::paste_object_at(int32_t x, int32_t y)
{
    if (generic_view* hit = element(element_under(x, y)))
        hit->paste_action(x, y);
}

void TView_list::object_click(int32_t x, int32_t y, bool mouse_move_flag)
{
    generic_view* hit = element(element_under(x, y));
    if (!hit)
        return;
    // The element handles the click first, so the engine's updates below already see its effect. A
    // blocked display or a missing engine skips only those updates and the label, not the click.
    hit->click(x, y, mouse_move_flag);
    view_owner* engine = engine_owner();
    if (display_blocked || !engine)
        return;
    // While a fit runs the lists, data and plot are left alone, but the label below still follows
    // the click.
    if (!engine->fitting()) {
        engine->update_fit_para_list();
        engine->update_data();
        engine->update_plot();
    }
    // Elements without the view_named_on_click role clear the label, so it does not keep the name
    // of the one clicked before.
    engine->set_view_object_name(is<view_named_on_click>(hit) ? hit->name() : QString());
}

void TView_list::cursor(int32_t x, int32_t y)
{
    view_owner* engine = engine_owner();
    // Cleared before the hit is examined, so no old position stays on show once the cursor leaves
    // a field view.
    if (engine)
        engine->set_cursor_position_text(QString());
    generic_view* hit = element(element_under(x, y));
    if (engine && is<field_view>(hit))
        engine->set_cursor_position_text(hit->cursor_position(x, y));
}

// Only x and y choose the element; xe and ye are merely passed on. A drag that ends outside the
// element therefore still acts on the one where it began.
void TView_list::shift_object(int32_t x, int32_t y, int32_t xe, int32_t ye, bool shift_sector)
{
    if (generic_view* hit = element(element_under(x, y)))
        hit->shift_action(x, y, xe, ye, shift_sector);
}

void TView_list::size_object(int32_t x, int32_t y, int32_t ye)
{
    if (generic_view* hit = element(element_under(x, y)))
        hit->size_action(x, y, ye);
}

void TView_list::stop_touch_action(int32_t x, int32_t y)
{
    if (generic_view* hit = element(element_under(x, y)))
        hit->stop_touch_action(x, y);
}

// ---- Operations by element name ----

void TView_list::process_object_command(const QString& the_command)
{
    // Item 2 is the element name, item 3 the action and items 4 to 6 its values. With the action
    // "left" and 12.5 as item 4, the element's left becomes 1250. Unknown actions do nothing.
    const auto item = [&the_command](int32_t n) { return item_from_string_comma(the_command, n).trimmed(); };
    const QString action = item(3);
    const auto value = [&item](int32_t n) { return single_from_string_nan(item(n)); };
    // Elements sharing the name are handled one after the other, so their slides follow each other
    // instead of running together. The call returns only after the last: 40 steps take at least
    // about one second per element.
    for_each_named(item(2), Qt::CaseInsensitive, any_element, [&](generic_view* element) {
        if (action == QLatin1String("show")) {
            element->visible = true;
        } else if (action == QLatin1String("hide")) {
            element->visible = false;
        } else if (int32_t* field = coordinate(*element, action)) {
            // A value that cannot be turned into page units leaves the coordinate as it was.
            if (const auto units = page_units(value(4)))
                *field = *units;
        } else if (action.startsWith(QLatin1String("slide "))) {
            // Dropping the 6 characters of "slide " leaves the coordinate word, as "left" from
            // "slide left". Items 4, 5 and 6 are start, end and number of steps.
            if (int32_t* slid = coordinate(*element, action.mid(6)))
                slide(*element, *slid, value(4), value(5), value(6));
        } else if (action == QLatin1String("set string")) {
            element->set_string(item(4), item(5));
        }
    });
}

bool TView_list::object_command(const QString& the_object, const QString& the_command, list_operation)
{
    // Here the first element of that name is addressed, not the last as in the lookups through
    // last_named.
    const int32_t first = [&] {
        for (int32_t i = 0; i < count(); ++i)
            if (element(i)->name().compare(the_object, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }();
    if (generic_view* addressed = element(first))
        addressed->execute_command(the_command);
    // False is returned whether or not an element received the command, so the result does not
    // tell a caller if the name was found.
    return false;
}

void TView_list::set_label(const QString& name, const QString& text)
{
    for_each_named(name, Qt::CaseSensitive, is<view_label_target>, [&text](generic_view* element) {
        // The cast needs no null check, because for_each_named passes on only elements for which
        // the same cast succeeded. The text is set before translate() runs, so that call finds the
        // new text.
        dynamic_cast<view_label_target*>(element)->set_label_text(text);
        element->translate();
    });
}

bool TView_list::edit_label(const QString& name, const QString& caption, const QString& explanation,
                            QString& the_text)
{
    const QString shown_caption = caption.isEmpty() ? QStringLiteral("Change label") : caption;
    const QString shown_explanation =
        explanation.isEmpty() ? QStringLiteral("New text for label ") + name : explanation;
    bool confirmed = false;
    // Every external text of this exact name gets its turn, last in the list first, until a tablet
    // dialog is confirmed. Cancelling one dialog leads on to the next matching element.
    for (int32_t i = count() - 1; i >= 0; --i) {
        auto* label = dynamic_cast<external_text_view*>(element(i));
        if (!label || label->name() != name)
            continue;
        if (tablet_mode) {
            const QString start = label->display_text.isEmpty() ? QStringLiteral("null") : label->display_text;
            if (edit_temporary_string(shown_caption, shown_explanation, start)) {
                // The tablet dialog leaves its result in view_dialog_temporary_string, and this
                // branch stores it in the label as well as in the_text. The other branch changes
                // only the_text, so there the label's own text is left to the caller.
                label->display_text = view_dialog_temporary_string;
                the_text = view_dialog_temporary_string;
                return true;
            }
        } else {
            // A later Cancel keeps the text confirmed before it.
            QString edited = label->display_text;
            if (my_inputbox(shown_caption, shown_explanation, edited)) {
                the_text = edited;
                confirmed = true;
            }
        }
    }
    return confirmed;
}

QString TView_list::get_label(const QString& name) const
{
    // Considers external texts only, whereas set_label reaches every view_label_target. An empty
    // result can mean a missing label as well as an empty one.
    auto* label = dynamic_cast<external_text_view*>(element(last_named(name, Qt::CaseSensitive, is<external_text_view>)));
    return label ? label->display_text : QString();
}

void TView_list::set_glazing_string(const QString& object_name, const QString& composition_string)
{
    if (auto* glazing = dynamic_cast<view_glazing_element*>(
            element(last_named(object_name, Qt::CaseSensitive, is<view_glazing_element>)))) {
        // The table is reported changed after the new composition is in place, and not at all when
        // no glazing has that name.
        glazing->set_component_string(composition_string);
        table_changed();
    }
}

void TView_list::show_bitmap(const QString& name)
{
    // Sets only the visible flag, on every picture of that exact name; no redraw is requested
    // here.
    for_each_named(name, Qt::CaseSensitive, is_picture, [](generic_view* element) { element->visible = true; });
}

void TView_list::hide_bitmap(const QString& name)
{
    for_each_named(name, Qt::CaseSensitive, is_picture, [](generic_view* element) { element->visible = false; });
}

void TView_list::set_keep_aspect_ratio(const QString& the_object, bool the_value)
{
    if (generic_view* addressed = element(last_named(the_object, Qt::CaseInsensitive, any_element)))
        addressed->set_keep_aspect_ratio(the_value);
}

void TView_list::paste(const QString& name)
{
    // The name alone chooses the picture, so there is no mouse point to give and 0, 0 is passed.
    // Letter case is ignored here, while copy needs the exact name.
    if (generic_view* picture = element(last_named(name, Qt::CaseInsensitive, is_picture)))
        picture->paste_action(0, 0);
}

void TView_list::paste_from_stream(const QString& name, QIODevice& the_stream)
{
    if (generic_view* picture = element(last_named(name, Qt::CaseInsensitive, is_picture)))
        picture->paste_from_stream_action(0, 0, the_stream);
}

void TView_list::copy(const QString& name)
{
    if (generic_view* picture = element(last_named(name, Qt::CaseSensitive, is_picture)))
        picture->copy_action();
}

void TView_list::import_image(const QString& object_name, const QString& file_name)
{
    // All pictures of that name load the file, whereas paste fills only the last one.
    for_each_named(object_name, Qt::CaseInsensitive, is_picture, [&file_name](generic_view* element) {
        dynamic_cast<view_picture_element*>(element)->load_picture(file_name);
    });
}

void TView_list::clear_image(const QString& object_name)
{
    for_each_named(object_name, Qt::CaseInsensitive, is_picture,
                   [](generic_view* element) { dynamic_cast<view_picture_element*>(element)->clear_picture(); });
}

void TView_list::rescale(const QString& name, int32_t x_scale, int32_t x_move, int32_t y_scale, int32_t y_move)
{
    if (generic_view* addressed = element(last_named(name, Qt::CaseSensitive, any_element)))
        addressed->rescale(x_scale, x_move, y_scale, y_move);
}

void TView_list::modify_selected_field(const QString& name, int32_t action)
{
    if (auto* chart =
            dynamic_cast<view_chart_element*>(element(last_named(name, Qt::CaseSensitive, is<view_chart_element>))))
        chart->modify_plot(action);
}

void TView_list::execute_script_by_name(const QString& the_script)
{
    // Scripts sharing the name all run, in list order; script_lines joins their lines in that same
    // order.
    for_each_named(the_script, Qt::CaseInsensitive, is<view_script_element>,
                   [](generic_view* element) { dynamic_cast<view_script_element*>(element)->do_it(); });
}

QStringList TView_list::script_lines(const QString& name)
{
    QStringList lines;
    for_each_named(name, Qt::CaseInsensitive, is<view_script_element>,
                   [&lines](generic_view* element) { lines += dynamic_cast<view_script_element*>(element)->script_lines(); });
    return lines;
}

// ---- Whole page ----

void TView_list::create_view_element(const QString& new_type, generic_keldo_object* source, int32_t x, int32_t y)
{
    generic_view* created = create_element(new_type);
    if (!created)
        return;
    // Turns the screen point into page units: x = 300 with a factor of 0.5 gives left = 600.
    // Unless both factors are positive, the element keeps the position it was created with, which
    // also rules out a division by zero.
    if (pixel_factor_x > 0.0f && pixel_factor_y > 0.0f) {
        created->left = round_to_int32(static_cast<long double>(x) / pixel_factor_x);
        created->top = round_to_int32(static_cast<long double>(y) / pixel_factor_y);
    }
    created->take_source(source);
    repaint_grid();
}

void TView_list::select_first_field()
{
    view_owner* engine = engine_owner();
    // Runs from the end, so the name shown is that of the last field view in the list. Only the
    // label changes, not the engine's active element. Without an engine the loop ends at once.
    for (int32_t i = count() - 1; engine && i >= 0; --i)
        if (is<field_view>(element(i))) {
            engine->set_view_object_name(element(i)->name());
            return;
        }
}

void TView_list::find_first_active_grid()
{
    // The loop does not stop at a hit: each grid with an engine is made active in turn, so the
    // last one in the list stays active. The has_keyboard_focus flags are not touched.
    for (int32_t i = 0; i < count(); ++i)
        if (auto* engine = engine_window_of(element(i)->the_boss); engine && is<view_active_grid>(element(i)))
            engine->set_active_view_object(element(i));
}

void TView_list::find_next_active_grid(generic_view* active_view_object)
{
    // Stays -1 when the given element is null or not on this page; then no flag is cleared and the
    // search starts at the top of the list.
    int32_t found = -1;
    for (int32_t i = 0; i < count() && found < 0; ++i)
        if (element(i) == active_view_object)
            found = i;
    if (found >= 0)
        if (auto* grid = dynamic_cast<view_active_grid*>(element(found)))
            grid->has_keyboard_focus = false;
    // Sets the grid's flag and the engine's active element together, so that key commands go to
    // the grid that shows the focus.
    const auto take_focus = [](generic_view* next) {
        dynamic_cast<view_active_grid*>(next)->has_keyboard_focus = true;
        if (auto* engine = engine_window_of(next->the_boss))
            engine->set_active_view_object(next);
    };
    bool moved = false;
    for (int32_t i = found + 1; found >= 0 && i < count() && !moved; ++i)
        if (is<view_active_grid>(element(i))) {
            take_focus(element(i));
            moved = true;
        }
    // Wraps round when no grid follows. With grids at 1 and 4, the focus goes from 1 to 4 and from
    // 4 back to 1. A sole grid whose owner is an engine gets back the focus it lost above.
    for (int32_t i = 0; i < count() && !moved; ++i)
        if (is<view_active_grid>(element(i)) && engine_window_of(element(i)->the_boss)) {
            take_focus(element(i));
            moved = true;
        }
    update_click();
}

void TView_list::export_scripts(QStringList& sl)
{
    for (int32_t i = 0; i < count(); ++i)
        if (auto* script = dynamic_cast<view_script_element*>(element(i)))
            script->export_content_to_stringlist(sl);
}

void TView_list::translate_page()
{
    // The lookup goes by original_name, so a second change of language does not depend on the name
    // the first one produced. Without translations the page keeps its present name, and the
    // elements are still asked to translate.
    rename_object(*this, translations ? translations->translation(original_name, language, name()) : name());
    for (int32_t i = 0; i < count(); ++i)
        element(i)->translate();
}

void TView_list::update_positions()
{
    for (int32_t i = 0; i < count(); ++i)
        element(i)->update_position();
}

void TView_list::repair()
{
    for (int32_t i = 0; i < count(); ++i)
        element(i)->repair();
}
