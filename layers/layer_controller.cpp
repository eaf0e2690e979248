/*
 * Keeps the editable entries of one layer stack, shows them in a table, stores and loads them, and
 * turns them into flattened lists for the optical computation. Entries come in through new_item or
 * replace_entries_by and are renumbered afterwards, because names and fit parameters use their
 * positions. For a computation, prepare_layer_list_new flattens the entries into simple_layer_list
 * or reuses a kept flattening, then prepare_spectrum or a prepare_wavenumber method fills in the
 * optical values, and then a compute method reads the list. The flattened records and
 * prepared_entries_ hold plain pointers to the entries, so forget_flattenings has to run before
 * entries leave the stack.
 */
#include "layers/layer_controller.h"

#include "layers/stack_waves.h"

#include "foundation/byte_stream.h"
#include "foundation/folders.h"
#include "foundation/message_board.h"
#include "foundation/number_text.h"
#include "foundation/object_generation.h"
#include "foundation/rounding.h"
#include "foundation/stream_string.h"
#include "foundation/text_items.h"
#include "foundation/user_dialogs.h"
#include "foundation/spectral_unit.h"
#include "layers/compute_r_t.h"
#include "layers/layer_kinds.h"
#include "layers/one_film_reflectance.h"
#include "layers/concentration_gradient.h"
#include "layers/included_stack.h"
#include "layers/layer_stack_list.h"
#include "layers/measured_layers.h"
#include "layers/rough_interface.h"
#include "layers/special_layers.h"
#include "layers/stack_binary_file.h"
#include "layers/stack_flattening.h"
#include "layers/stack_waves.h"
#include "materials/engine_main_window_service.h"
#include "objects/model_flags.h"
#include "objects/type_name.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace layer_controller_unit {
// The scattering-loss section follows the list from this generation on.
constexpr long double scattering_loss_section_above = 4.09L;

// The test goes by class, not by type_id, so a kind derived from halfspace counts as one too. Null
// gives false.
bool is_halfspace(const generic_keldo_object* object)
{
    return dynamic_cast<const halfspace*>(object) != nullptr;
}

// Kinds whose values at a point are their material's dielectric function and nothing else.
bool reads_only_its_material(int32_t type_id)
{
    // The choice goes by the exact type id. A kind missing here is still computed correctly, since
    // prepare_wavenumber_new then calls its update_dielectric_functions. A kind listed here has
    // that call skipped, so it must not do more there than read its material.
    switch (type_id) {
    case layer_type::simple_layer:
    case layer_type::halfspace:
    case layer_type::thin_film:
    case layer_type::thick_layer:
    case layer_type::screen_print:
        return true;
    default:
        return false;
    }
}

// The requests of evaluate_request, compared by their beginning in upper case.
enum class request { none, reflectance, transmittance, absorption, sheet_resistance };

// The words after the beginning are not looked at here; evaluate_request takes the wavenumber from
// them. No beginning is contained in another, so the order of the tests does not matter.
request request_of(const QString& argument)
{
    const QString upper = argument.toUpper();
    if (upper.startsWith(QStringLiteral("REFLECTANCE AT")))
        return request::reflectance;
    if (upper.startsWith(QStringLiteral("TRANSMITTANCE AT")))
        return request::transmittance;
    if (upper.startsWith(QStringLiteral("ABSORPTION AT")))
        return request::absorption;
    if (upper.startsWith(QStringLiteral("SHEET RESISTANCE")))
        return request::sheet_resistance;
    return request::none;
}

}  // namespace layer_controller_unit

using layer_controller_unit::is_halfspace;
using layer_controller_unit::reads_only_its_material;
using layer_controller_unit::request;
using layer_controller_unit::request_of;
using layer_controller_unit::scattering_loss_section_above;

Tlayer_controller::Tlayer_controller(QWidget* owner) : Tgeneric_list(owner)
{
    set_columns({20, 99, 75, 71, 67, 85, 54, 52, 151, 41, 46});
    // load_action creates entries from the kind name found in the stream, so these names belong to
    // the stored format. A changed name would make stacks stored under the old one fail to load.
    item_kinds = {
        make_item_kind<simple_layer>(QStringLiteral("Simple layer")),
        make_item_kind<screen_print>(QStringLiteral("Screen print")),
        make_item_kind<thin_film>(QStringLiteral("Thin film")),
        make_item_kind<thick_layer>(QStringLiteral("Thick layer")),
        make_item_kind<halfspace>(QStringLiteral("Halfspace")),
        make_item_kind<end_superlattice>(QStringLiteral("End superlattice")),
        make_item_kind<begin_superlattice>(QStringLiteral("Begin superlattice")),
        make_item_kind<var_thick_layer>(QStringLiteral("Variable thickness")),
        make_item_kind<thickness_averaging>(QStringLiteral("Thickness averaging")),
        make_item_kind<roughness_layer>(QStringLiteral("Rough interface")),
        make_item_kind<concentration_gradient>(QStringLiteral("Concentration gradient")),
        make_item_kind<sub_layer_stack>(QStringLiteral("Include layer stack")),
        make_item_kind<anisotropic_layer>(QStringLiteral("Anisotropic layer")),
        make_item_kind<scattering_layer>(QStringLiteral("Scattering layer")),
        make_item_kind<measured_coating>(QStringLiteral("Measured coating")),
        make_item_kind<Plate_measured>(QStringLiteral("Plate (measured spectra)")),
        make_item_kind<Glass_coating>(QStringLiteral("Glass coating (measured)")),
    };
    // Halfspace and Include layer stack can be created but are missing from this selection;
    // included stacks come in through add_sublayer. The empty texts stand between the groups.
    type_selection_texts = {
        QStringLiteral("Thin film"),          QStringLiteral("Thick layer"),
        QStringLiteral("Simple layer"),       QString(),
        QStringLiteral("Rough interface"),    QStringLiteral("Thickness averaging"),
        QStringLiteral("Variable thickness"), QString(),
        QStringLiteral("Begin superlattice"), QStringLiteral("End superlattice"),
        QString(),                            QStringLiteral("Concentration gradient"),
        QStringLiteral("Anisotropic layer"),  QString(),
        QStringLiteral("Plate (measured spectra)"), QStringLiteral("Glass coating (measured)"),
        QStringLiteral("Screen print"),       QString(),
        QStringLiteral("Scattering layer"),
    };
    set_scattering_loss_defaults();
    // The stack window rearranges the list's grid and tool bar, built in the steps before.
    add_window_step([this] { build_stack_window(); });
}

// Positions count from 0 here, while grid rows and index_in_stack count from 1, so row 3 is
// entry(2). The result is null when the item is no generic_layer, which callers test for.
generic_layer* Tlayer_controller::entry(int32_t index) const
{
    return dynamic_cast<generic_layer*>(item(index));
}

// load_config calls this too, so that a stream without the scattering-loss section does not leave
// the values of an earlier stack behind.
void Tlayer_controller::set_scattering_loss_defaults()
{
    use_scattering_loss_formula = false;
    scattering_loss_formula.clear();
    scattering_loss_parameter_value.fill(1.0f);
    scattering_loss_parameter_name.fill(QString());
}

// ---- Entries ----

void Tlayer_controller::equip_item(generic_keldo_object& item)
{
    auto* layer = dynamic_cast<generic_layer*>(&item);
    if (!layer)
        return;
    // get_vacuum in new_item looks for its default material in this list, so the pointer has to be
    // set before that call.
    layer->list_of_df = the_df_list;
    if (auto* include = dynamic_cast<sub_layer_stack*>(layer))
        include->the_list = the_stacks;
    // Each anisotropic layer owns its data object; equipping the same entry again would replace
    // the data it holds.
    if (auto* anisotropic = dynamic_cast<anisotropic_layer*>(layer))
        anisotropic->aniso_data = std::make_unique<Tanisotropic_data>();
}

// Creates an entry of the named kind, hands it to the list and leaves it in last_layer, which is
// how add_sublayer gets hold of it. An unknown kind shows a message and changes nothing, and
// load_action notices this by the entry missing at its index.
void Tlayer_controller::new_item(const QString& new_type)
{
    std::unique_ptr<generic_keldo_object> created = make_item(new_type);
    if (!created) {
        show_message(QStringLiteral("Layer controller warning: Object of type ") + new_type +
                     QStringLiteral(" could not be created!"));
        return;
    }
    auto* layer = dynamic_cast<generic_layer*>(created.get());
    if (!layer)
        return;
    // The list owns the entry from here on; the plain pointer layer stays valid because moving the
    // unique_ptr does not move the object. The default material and the position are set before
    // name_update, so that the caption is made from the finished entry.
    insert_item(std::move(created));
    layer->get_vacuum();
    update_layer_index();
    layer->name_update();
    last_layer = layer;
}

// Adds an entry that refers to another stack without owning it. False means that nothing was
// added: no stack was given, the inclusion would be circular, or the entry could not be made.
bool Tlayer_controller::add_sublayer(int32_t the_row, Tlayer_controller* insert)
{
    if (!insert)
        return false;
    // Flattening a circular inclusion would have no end. If stack A includes B, adding A to B
    // arrives here with this as B and insert as A; stack_includes finds B in A and the addition is
    // refused.
    if (insert == this || stack_includes(*insert, this)) {
        show_message(QStringLiteral("Error! You cannot enter a layer stack as a sublayer in itself."));
        return false;
    }
    // new_item takes no position, so the row is handed over through grid_row.
    grid_row = the_row;
    new_item(QStringLiteral("Include layer stack"));
    auto* include = dynamic_cast<sub_layer_stack*>(last_layer);
    if (!include)
        return false;
    include->the_pointer = insert;
    // The position counts from 0; -1 stands for a stack that has no stacks list to be found in.
    include->the_index = the_stacks ? the_stacks->layer_stack_position(insert) : -1;
    include->name_update();
    repaint_table();
    return true;
}

void Tlayer_controller::edit_item()
{
    if (generic_layer* layer = entry(grid_row - 1))
        layer->edit();
}

// Deletes the entry of the current grid row after asking whether it may go. An empty row or a
// refusal leaves the stack unchanged.
void Tlayer_controller::delete_item()
{
    generic_keldo_object* doomed = item(grid_row - 1);
    if (!doomed || !items_may_go({grid_row - 1}, QStringLiteral("Delete")))
        return;
    // This has to happen while the entry still exists, otherwise last_layer would point to a
    // destroyed object.
    if (doomed == last_layer)
        last_layer = nullptr;
    delete_item_no_question();
    // Deleting the last row would leave grid_row behind the end of the table, so it is moved up to
    // the last remaining one.
    grid_row = std::min(grid_row, row_count - 1);
    update_layer_index();
}

void Tlayer_controller::delete_stack_keeping_halfspaces()
{
    // The range from 1 up to, but not including, end leaves out the first and the last entry. With
    // 5 entries end is 4 and entries 1 to 3 go; with 2 entries end is 1 and there is nothing to
    // delete.
    const int32_t end = count() - 1;
    if (end <= 1 || !entries_may_go(1, end, QStringLiteral("Delete all")))
        return;
    replace_entries_by(1, end);
    grid_row = std::min(grid_row, row_count - 1);
}

// Asks before anything is changed, so that a refusal leaves the whole range in place. The range is
// half open: first is included, end is not.
bool Tlayer_controller::entries_may_go(int32_t first, int32_t end, const QString& action)
{
    std::vector<int32_t> layers;
    for (int32_t i = first; i < end; ++i) {
        generic_keldo_object* entry = item(i);
        // delete_ok answers false for a halfspace, which would block any range containing one.
        // Halfspaces are therefore kept out of the list for items_may_go and are tested just for
        // being held.
        if (!is_halfspace(entry))
            layers.push_back(i);
        else if (!refuse_while_object_held(*entry, action))
            return false;
    }
    // refuse_while_object_held gives true when the action may go on. The stack itself is tested as
    // well as its entries.
    return refuse_while_object_held(*this, action) && items_may_go(layers, action);
}

// Replaces entries first to end - 1 by the entries scratch_first to scratch_end - 1 of another
// stack, whose ownership moves here. Without scratch the entries are simply removed. It asks
// nothing, so a caller that needs consent calls entries_may_go first.
void Tlayer_controller::replace_entries_by(int32_t first, int32_t end, Tlayer_controller* scratch,
                                           int32_t scratch_first, int32_t scratch_end)
{
    const auto among = [](const Tlayer_controller& stack, int32_t from, int32_t to, const generic_layer* layer) {
        for (int32_t i = from; i < to; ++i)
            if (layer && stack.entry(i) == layer)
                return true;
        return false;
    };
    std::vector<std::unique_ptr<generic_keldo_object>> coming;
    generic_layer* taken_last = nullptr;
    if (scratch) {
        // The scratch stack's last_layer is noted before its entries are taken out, since it can
        // no longer be found among them afterwards.
        if (among(*scratch, scratch_first, scratch_end, scratch->last_layer))
            taken_last = scratch->last_layer;
        scratch->last_layer = nullptr;
        // The scratch stack's flattened records point to entries that are about to belong to this
        // stack, so they are dropped before the move.
        scratch->forget_flattenings();
        coming = scratch->take_out_items(scratch_first, scratch_end);
    }
    // last_layer follows an entry that moves in. Without one it becomes null if its entry is among
    // those leaving, and otherwise stays. The comparison needs the old entries in place, so it
    // precedes the replacement.
    if (taken_last || among(*this, first, end, last_layer))
        last_layer = taken_last;
    forget_flattenings();
    replace_items_by(first, end, std::move(coming));
    update_layer_index();
}

// True when at most the two outer entries are left. A refused deletion in a larger stack therefore
// gives false, while a stack that had nothing to delete gives true.
bool Tlayer_controller::delete_all()
{
    delete_stack_keeping_halfspaces();
    return count() <= 2;
}

// Has to run after every change of the order or number of entries: fl_variation_id finds its grid
// row through index_in_stack, and the entries build their fit-parameter names from both numbers.
// Without a stacks list the stack counts as number 1.
void Tlayer_controller::update_layer_index()
{
    stack_number = the_stacks ? the_stacks->layer_stack_position(this) + 1 : 1;
    for (int32_t i = 0; i < count(); ++i)
        if (generic_layer* layer = entry(i)) {
            layer->stack_number = stack_number;
            layer->index_in_stack = i + 1;
        }
}

// The entries are asked about any object, not just about themselves: a simple_layer refuses the
// deletion of the material it uses. A halfspace is refused in addition, which keeps the ends of
// the stack in place.
bool Tlayer_controller::delete_ok(generic_keldo_object* the_object)
{
    return items_agree_to_deletion(the_object) && !is_halfspace(the_object);
}

void Tlayer_controller::assign_material_to_top_halfspace(const QString& the_material)
{
    assign_material_to_layer(the_material, 0);
}

void Tlayer_controller::assign_material_to_bottom_halfspace(const QString& the_material)
{
    assign_material_to_layer(the_material, count() - 1);
}

// The name has to match a material exactly. An unknown name, a missing materials list or an entry
// without a material of its own leaves the stack as it is. The layer does not own the material.
void Tlayer_controller::assign_material_to_layer(const QString& the_material, int32_t the_layer_index)
{
    generic_keldo_object* material = the_df_list ? the_df_list->find_exact(the_material) : nullptr;
    auto* layer = dynamic_cast<simple_layer*>(item(the_layer_index));
    if (!material || !layer)
        return;
    layer->df_ptr = material;
    layer->name_update();
}

// ---- Quantities ----

float Tlayer_controller::sheet_resistance()
{
    // The layers conduct in parallel, so their reciprocal resistances add up: two layers of 10 ohm
    // per square give 0.1 + 0.1 = 0.2 and hence 5.
    double sum = 0;
    for (int32_t i = 0; i < count(); ++i) {
        generic_layer* layer = entry(i);
        if (!layer || is_halfspace(layer))
            continue;
        const double rs = layer->sheet_resistance();
        // Values at or near 0 are left out, which avoids a division by zero. An entry with the
        // default of 1e30 adds just 1e-30.
        if (rs > 1e-10)
            sum += 1 / rs;
    }
    // If no layer conducts noticeably, 1e20 stands for an insulating stack, and the division below
    // does not run with a sum of 0.
    if (sum <= 1e-20)
        return 1e20f;
    return static_cast<float>(1 / sum);
}

// Looks at the editable entry, whereas layer_is_incoherent looks at the flattened record; the two
// indices differ once an entry expands to several records or to none. An entry that is no
// simple_layer gives false.
bool Tlayer_controller::original_layer_is_incoherent(int32_t index) const
{
    const auto* layer = dynamic_cast<const simple_layer*>(item(index));
    return layer && !layer->coherent;
}

// Writes two strings for each incoherent layer, the material name and then the thickness, so the
// list has to be read in pairs. Coherent layers are left out.
void Tlayer_controller::build_sound_insulation_stack(QStringList& mylist) const
{
    mylist.clear();
    for (int32_t i = 0; i < count(); ++i) {
        auto* layer = dynamic_cast<simple_layer*>(item(i));
        if (!layer || layer->coherent)
            continue;
        // Thicknesses are held in cm, and 1e4 turns them into whole micrometres: 0.4 cm becomes
        // 4000.
        mylist << layer->material_name() << integer_to_string(round_to_int32(layer->thickness * 1e4L), 0);
    }
}

// ---- The table ----

QString Tlayer_controller::column_name(int32_t column)
{
    switch (column) {
    case 1:
        return QStringLiteral("Type");
    case 2:
        return QStringLiteral("Material");
    case 3:
        return QStringLiteral("Thickness");
    case 4:
        return QStringLiteral("Variation");
    case 5:
        return QStringLiteral("Superposition");
    default:
        return QString();
    }
}

QString Tlayer_controller::cell_name(int32_t row, int32_t column)
{
    generic_layer* layer = entry(row - 1);
    return layer ? layer->string_out(column) : QString();
}

color_ref Tlayer_controller::cell_color(int32_t row, int32_t)
{
    generic_layer* layer = entry(row - 1);
    return layer ? layer->color_in_list() : button_face_colour;
}

// The column comes before the row here, the reverse of cell_name. A rejected text leaves
// data_changed alone. The whole table is repainted because an edit can show up in another column:
// editing column 2 of a simple layer toggles the coherence shown in column 5.
void Tlayer_controller::gridSetEditText(int32_t column, int32_t row, const QString& text)
{
    generic_layer* layer = entry(row - 1);
    if (!layer || !layer->accept_value(column, text))
        return;
    repaint_table();
    data_changed = true;
}

QString Tlayer_controller::list_view_header(int32_t column)
{
    switch (column) {
    case 1:
        return QStringLiteral("Material");
    case 2:
        return QStringLiteral("Thickness");
    case 3:
        return QStringLiteral("Type");
    default:
        return QString();
    }
}

// The list view orders the columns differently from the grid: its columns 1, 2 and 3 are the grid
// columns 2, 3 and 1. list_view_header has to keep the same order.
QString Tlayer_controller::list_view_content(int32_t row, int32_t column)
{
    switch (column) {
    case 1:
        return cell_name(row, 2);
    case 2:
        return cell_name(row, 3);
    case 3:
        return cell_name(row, 1);
    default:
        return QString();
    }
}

// Each offset is the sum of the widths to its left as given by list_view_column_width_fraction: 0,
// 0.4 and 0.4 + 0.3 = 0.7. The two functions have to be changed together.
float Tlayer_controller::list_view_column_offset_fraction(int32_t column)
{
    switch (column) {
    case 2:
        return 0.4f;
    case 3:
        return 0.7f;
    default:
        return 0.0f;
    }
}

float Tlayer_controller::list_view_column_width_fraction(int32_t column)
{
    switch (column) {
    case 1:
        return 0.4f;
    case 2:
    case 3:
        return 0.3f;
    default:
        return 1.0f;
    }
}

// ---- Fluctuations ----

simple_layer* Tlayer_controller::fluctuating_entry(int32_t i) const
{
    // Fluctuating entries are numbered from 1, top down, skipping those with a range of 0. With
    // ranges 0, 5, 0, 2 the number 2 means the fourth entry. A number below 1 or above the count
    // gives null.
    int32_t found = 0;
    for (int32_t k = 0; k < count(); ++k) {
        auto* layer = dynamic_cast<simple_layer*>(item(k));
        // The increment stands last in the condition so that it runs just for fluctuating layers;
        // moved forward, it would count the others too.
        if (layer && layer->fl_variation_range != 0 && ++found == i)
            return layer;
    }
    return nullptr;
}

// Uses the same condition as fluctuating_entry, so each number from 1 to this count finds an
// entry. fl_give_info relies on that.
int32_t Tlayer_controller::no_fluctuating_quantities() const
{
    int32_t found = 0;
    for (int32_t k = 0; k < count(); ++k) {
        auto* layer = dynamic_cast<simple_layer*>(item(k));
        if (layer && layer->fl_variation_range != 0)
            ++found;
    }
    return found;
}

void Tlayer_controller::fl_hi_value(int32_t i)
{
    if (simple_layer* layer = fluctuating_entry(i))
        layer->fl_hi_value();
}

void Tlayer_controller::fl_original_value(int32_t i)
{
    if (simple_layer* layer = fluctuating_entry(i))
        layer->fl_original_value();
}

void Tlayer_controller::fl_lo_value(int32_t i)
{
    if (simple_layer* layer = fluctuating_entry(i))
        layer->fl_lo_value();
}

QString Tlayer_controller::fl_variation_id(int32_t i)
{
    simple_layer* layer = fluctuating_entry(i);
    if (!layer)
        return QString();
    // The row comes from index_in_stack, so the text is right as long as update_layer_index has
    // run since the last change of the stack.
    const int32_t row = layer->index_in_stack;
    return QStringLiteral("Layer ") + row_name(row) + QStringLiteral("   ") + cell_name(row, 2) +
           QStringLiteral("  ") + cell_name(row, 3);
}

// Has to run before the values are varied, as fl_restore_values goes back to what is saved here.
// Every entry is called; kinds without a fluctuation inherit an empty method.
void Tlayer_controller::fl_backup_values()
{
    for (int32_t i = 0; i < count(); ++i)
        if (generic_layer* layer = entry(i))
            layer->fl_backup_values();
    read_debug_info_message(QStringLiteral("Layer stack backup done: ") + name());
}

void Tlayer_controller::fl_random_values()
{
    for (int32_t i = 0; i < count(); ++i)
        if (generic_layer* layer = entry(i))
            layer->fl_random_values();
}

void Tlayer_controller::fl_restore_values()
{
    for (int32_t i = 0; i < count(); ++i)
        if (generic_layer* layer = entry(i))
            layer->fl_restore_values();
    read_debug_info_message(QStringLiteral("Layer stack restore done: ") + name());
}

// Appends to the text it is given, so that a caller can collect several stacks in one string. The
// numbers 1 to no_fluctuating_quantities are valid, so the entry is used without a test for null.
void Tlayer_controller::fl_give_info(QString& info_string)
{
    for (int32_t i = 1; i <= no_fluctuating_quantities(); ++i)
        info_string += QStringLiteral("\n\r") + fluctuating_entry(i)->fluctuation_info_string();
    info_string += QStringLiteral("\n\r");
}

// Parses the formula text into the form the computation evaluates. With the formula switched off
// the earlier result stays, and the flag passed along with it in prepare_layer_list_new decides
// about its use.
void Tlayer_controller::compute_scattering_loss_formula()
{
    if (use_scattering_loss_formula)
        scattering_loss_formula_pointer = FunktionsAnalyse(scattering_loss_formula);
}

// ---- Flattening and computation ----

std::vector<generic_layer*> Tlayer_controller::entries_top_down() const
{
    // An item that is no generic_layer stays in the result as null, so that the positions agree
    // with those of the list.
    std::vector<generic_layer*> entries;
    entries.reserve(static_cast<size_t>(count()));
    for (int32_t i = 0; i < count(); ++i)
        entries.push_back(entry(i));
    return entries;
}

void Tlayer_controller::collect_entries_top_down()
{
    // The member vector is emptied instead of being built anew, so its memory serves the next
    // preparation too.
    prepared_top_down_.clear();
    for (int32_t i = 0; i < count(); ++i)
        prepared_top_down_.push_back(entry(i));
}

// Brings simple_layer_list up to date for the computation. When the entries are unchanged in kind
// and order, the kept records are copied back, which saves the flattening; otherwise everything is
// flattened again and remembered. False means that the stack cannot be computed.
bool Tlayer_controller::prepare_layer_list_new()
{
    if (!configuration_still_ok)
        return false;
    compute_scattering_loss_formula();
    if (kept_flattening_fits()) {
        // The computation works on simple_layer_list, so its records are restored from the
        // untouched copy. That copy may carry values of an earlier point, which take_point_values
        // then renews from the entries.
        simple_layer_list.layers.assign(kept_flattening_.begin(), kept_flattening_.end());
        take_point_values(simple_layer_list);
    } else {
        clear_space_and_interface_list();
        collect_entries_top_down();
        flatten_entries(prepared_top_down_, flattening_kind::current, true, simple_layer_list);
        // Notes whether the records can be renewed from these entries later. If not,
        // kept_flattening_fits stays false and the next call flattens again.
        flattening_kept_ = flattening_follows_entries(prepared_top_down_);
        // Copied before form_groups_and_spaces works on the list, so the copy holds the plain
        // flattening.
        kept_flattening_.assign(simple_layer_list.layers.begin(), simple_layer_list.layers.end());
        prepared_entries_.clear();
        for (generic_layer* layer : prepared_top_down_) {
            // An entry is remembered with its type id, so that a later change of kind is noticed.
            // reading_layer stays null unless the kind reads nothing but its material; that
            // pointer later selects the fast way in prepare_wavenumber_new and prepare_spectrum.
            prepared_entry prepared{layer, layer ? layer->type_id : 0, nullptr, {}, nullptr};
            if (layer && reads_only_its_material(layer->type_id)) {
                prepared.reading_layer = dynamic_cast<simple_layer*>(layer);
                if (prepared.reading_layer)
                    reader_of(prepared);
            }
            prepared_entries_.push_back(prepared);
        }
    }
    simple_layer_list.use_scattering_loss_formula = use_scattering_loss_formula;
    // The list gets a plain pointer while the stack keeps the ownership. Parsing the formula anew
    // may replace the object, so the pointer is passed on after compute_scattering_loss_formula at
    // every preparation.
    simple_layer_list.scattering_loss_formula = scattering_loss_formula_pointer.get();
    simple_layer_list.scattering_loss_parameter_value = scattering_loss_parameter_value;
    const grouping_result found = form_groups_and_spaces(simple_layer_list);
    // The same as get_number_of_channels, from the entries' kinds just resolved or checked.
    simple_layer_list.no_channels =
        std::any_of(prepared_entries_.begin(), prepared_entries_.end(),
                    [](const prepared_entry& p) { return p.entry && p.type_id == layer_type::scattering_layer; })
            ? 2
            : 1;
    // The glass coatings are checked just when the grouping found some; without them the
    // preparation has succeeded.
    return !found.glass_coatings_present || check_glass_coatings(simple_layer_list);
}

bool Tlayer_controller::kept_flattening_fits() const
{
    // The order matters: prepared_entries_current first makes sure that the remembered pointers
    // are still those of the list, and after that their type_id may be read through them.
    return flattening_kept_ && prepared_entries_current()
           && std::all_of(prepared_entries_.begin(), prepared_entries_.end(),
                          [](const prepared_entry& p) { return !p.entry || p.entry->type_id == p.type_id; })
           && records_follow_entries(kept_flattening_);
}

// Fills simple_layer_list for the older engines without judging the result, so evaluate_request
// can use it without touching configuration_still_ok. prepare_layer_list adds that judgement.
void Tlayer_controller::flatten_for_older_engines(bool shout)
{
    // Groups of an earlier flattening would not fit the new list.
    clear_space_and_interface_list();
    simple_layer_list.sort_anisotropic = 0;
    const std::vector<generic_layer*> entries = entries_top_down();
    if (anisotropic_included() > 0) {
        // With an anisotropic layer in the stack just the last entry is flattened and
        // sort_anisotropic is set to 2. The anisotropic layer itself guarantees that there is an
        // entry for last(1). The return also skips the flipping.
        flatten_entries(std::span(entries).last(1), flattening_kind::older, shout, simple_layer_list);
        simple_layer_list.sort_anisotropic = 2;
        return;
    }
    flatten_entries(entries, flattening_kind::older, shout, simple_layer_list);
    if (flip_stack)
        flip_simple_layer_stack();
}

// The message depends on shout, but configuration_still_ok is cleared either way, and
// prepare_layer_list_new refuses to work while it is false.
bool Tlayer_controller::prepare_layer_list(bool shout)
{
    flatten_for_older_engines(shout);
    if (simple_layer_list.no_var_thick_layers > 1) {
        if (shout)
            show_error_message(QStringLiteral("Error: More than one layer with variable thickness defined!"));
        configuration_still_ok = false;
        return false;
    }
    return true;
}

// Follows the same two ways as flatten_for_older_engines, but fills master_layer_list. It has no
// test of the variable thicknesses and returns true in both cases.
bool Tlayer_controller::prepare_master_layer_list(bool shout)
{
    const std::vector<generic_layer*> entries = entries_top_down();
    if (anisotropic_included() > 0) {
        flatten_entries(std::span(entries).last(1), flattening_kind::master, shout, master_layer_list);
        // The engine choice belongs to the stack, whichever list is flattened.
        master_layer_list.sort_anisotropic = simple_layer_list.sort_anisotropic = 2;
        return true;
    }
    flatten_entries(entries, flattening_kind::master, shout, master_layer_list);
    if (flip_stack)
        flip_master_layer_stack();
    return true;
}

void Tlayer_controller::clear_space_and_interface_list()
{
    simple_layer_list.interface_list.clear();
    simple_layer_list.space_list.clear();
}

void Tlayer_controller::compute_waves(uint8_t polarization, float wavenumber, float angle)
{
    ::compute_waves(simple_layer_list, polarization, wavenumber, angle);
}

void Tlayer_controller::compute_intensity_flow(float angle, uint8_t polarization)
{
    ::compute_intensity_flow(simple_layer_list, angle, polarization);
}

void Tlayer_controller::flip_simple_layer_stack()
{
    flip_layer_stack(simple_layer_list);
}

void Tlayer_controller::flip_master_layer_stack()
{
    flip_layer_stack(master_layer_list);
}

// Clears everything that points to entries or was derived from them. It has to run before entries
// are destroyed or moved to another stack; the next prepare_layer_list_new then flattens from
// scratch.
void Tlayer_controller::forget_flattenings()
{
    prepared_entries_.clear();
    kept_flattening_.clear();
    flattening_kept_ = false;
    row_readings_.clear();
    clear_space_and_interface_list();
    simple_layer_list.layers.clear();
    master_layer_list.layers.clear();
}

// The entries are renewed first and the flattened lists afterwards, because take_point_values
// copies what the entries hold at that moment. In the reverse order the lists would carry the
// values of the previous point.
void Tlayer_controller::prepare_wavenumber(float wavenumber, float angle)
{
    for (int32_t i = 0; i < count(); ++i)
        if (generic_layer* layer = entry(i))
            layer->update_dielectric_functions(wavenumber, angle);
    simple_layer_list.scattering_loss_parameter_value = scattering_loss_parameter_value;
    take_point_values(simple_layer_list);
    take_point_values(master_layer_list);
}

// Compares addresses without reading through the remembered pointers, so it may be asked even if
// an entry is gone. Equal sizes are checked before indexing, and an empty memory counts as not
// current.
bool Tlayer_controller::prepared_entries_current() const
{
    if (prepared_entries_.empty() || prepared_entries_.size() != static_cast<size_t>(count()))
        return false;
    for (size_t i = 0; i < prepared_entries_.size(); ++i)
        if (the_list[i].get() != prepared_entries_[i].entry)
            return false;
    return true;
}

// Keeps the reader from point to point and makes a new one when the layer has got another
// material. The type is compared as well, since an object of another kind could have come to stand
// at the same address.
const material_reader& Tlayer_controller::reader_of(prepared_entry& prepared)
{
    generic_keldo_object* material = prepared.reading_layer->df_ptr;
    const std::type_info* type = material ? &typeid(*material) : nullptr;
    if (!prepared.material.reads(material) || type != prepared.material_type) {
        prepared.material = material_reader::of(material);
        prepared.material_type = type;
    }
    return prepared.material;
}

// Does the same as prepare_wavenumber, but writes the dielectric function of plain material layers
// straight into them through the kept reader. Other kinds still get their own update call. If the
// entries have changed since the flattening, it falls back to prepare_wavenumber.
void Tlayer_controller::prepare_wavenumber_new(float wavenumber, float angle)
{
    if (!prepared_entries_current()) {
        prepare_wavenumber(wavenumber, angle);
        return;
    }
    for (prepared_entry& prepared : prepared_entries_) {
        if (prepared.reading_layer)
            reader_of(prepared).at(wavenumber, prepared.reading_layer->re_epsilon, prepared.reading_layer->im_epsilon);
        else if (prepared.entry)
            prepared.entry->update_dielectric_functions(wavenumber, angle);
    }
    simple_layer_list.scattering_loss_parameter_value = scattering_loss_parameter_value;
    take_point_values(simple_layer_list);
    take_point_values(master_layer_list);
}

// Fills the table of layer values for all wavenumbers at once. If the layers depend on nothing but
// their materials, whole spectra are read or copied for each material; otherwise every point is
// prepared singly and its records are copied. simple_layer_list has to be flattened beforehand.
void Tlayer_controller::prepare_spectrum(std::span<const float> wavenumbers, float preparation_angle)
{
    flattened_stack& list = simple_layer_list;
    const size_t points = wavenumbers.size();
    const size_t layers = list.layers.size();
    const bool materials_only =
        prepared_entries_current()
        && std::all_of(prepared_entries_.begin(), prepared_entries_.end(),
                       [](const prepared_entry& p) {
                           // Superlattice marks are allowed although they have no reading_layer,
                           // as they bring no spectral values of their own to be read.
                           return p.reading_layer || (p.entry && (p.entry->type_id == layer_type::begin_superlattice
                                                                  || p.entry->type_id == layer_type::end_superlattice));
                       })
        && std::none_of(list.layers.begin(), list.layers.end(), [](const flattened_layer& record) {
               // A rough interface renews its corrections at each point, and a record without an
               // entry has no material to read; either forces the way point by point.
               return record.has_rough_interface || !record.entry;
           });
    spectral_layer_values& values = list.spectrum;
    if (materials_only)
        values.resize_dielectric_functions(layers, points);
    else
        values.resize(layers, points);
    std::copy(wavenumbers.begin(), wavenumbers.end(), values.wavenumbers.begin());
    if (!materials_only) {
        // The remembered readings belong to the fast way. Dropping them keeps a later fast call
        // from relying on a constancy found before this one.
        row_readings_.clear();
        for (size_t i = 0; i < points; ++i) {
            prepare_wavenumber_new(wavenumbers[i], preparation_angle);
            for (size_t j = 0; j < layers; ++j) {
                const flattened_layer& record = list.layers[j];
                // Each layer has one connected row of points. With 3 points, layer 2 at point 1 is
                // stored at 2 * 3 + 1 = 7.
                const size_t k = j * points + i;
                values.re_epsilon[k] = record.re_epsilon;
                values.im_epsilon[k] = record.im_epsilon;
                values.rho_correction[k] = record.rho_correction;
                values.tau_correction[k] = record.tau_correction;
                values.measured_transmittance[k] = record.measured_transmittance;
                values.measured_reflectance_top[k] = record.measured_reflectance_top;
                values.measured_reflectance_bottom[k] = record.measured_reflectance_bottom;
                values.re_epsilon2[k] = record.re_epsilon2;
                values.im_epsilon2[k] = record.im_epsilon2;
                values.km_absorption[k] = record.km_absorption;
                values.km_scattering[k] = record.km_scattering;
            }
        }
        return;
    }
    take_point_values(list);
    // The wavenumbers are compared byte by byte, and a changed set raises the generation number
    // that is passed to each reading, so that values kept for other wavenumbers can be told apart.
    // The test for points avoids comparing empty memory.
    if (spectrum_wavenumbers_.size() != points ||
        (points > 0 && std::memcmp(spectrum_wavenumbers_.data(), wavenumbers.data(), wavenumbers.size_bytes()) != 0)) {
        spectrum_wavenumbers_.assign(wavenumbers.begin(), wavenumbers.end());
        ++spectrum_generation_;
    }
    material_spectra_.resize(layers);
    row_readings_.resize(layers);
    // Each material once: the records of its layers share its values.
    std::vector<std::pair<const generic_keldo_object*, size_t>>& read = materials_read_;
    read.clear();
    for (size_t j = 0; j < layers; ++j) {
        // The entry can be used without a test, because materials_only excludes records without
        // one.
        simple_layer& layer = *list.layers[j].entry;
        const auto row = static_cast<std::ptrdiff_t>(j * points);
        const auto re = values.re_epsilon.begin() + row;
        const auto im = values.im_epsilon.begin() + row;
        // Holds what was known about this row at the previous call. A first reading is stored as
        // unknown; if the next call finds the same reading, the row is scanned and becomes
        // constant or varying; further calls keep that answer without a scan.
        row_reading& held = row_readings_[j];
        // Finds an earlier layer with the same material. In a stack alternating between A and B,
        // layers 0 and 1 are read and all later ones are copied from them.
        const auto earlier = std::find_if(read.begin(), read.end(),
                                          [&layer](const auto& r) { return r.first == layer.df_ptr; });
        if (earlier != read.end()) {
            const auto from = static_cast<std::ptrdiff_t>(earlier->second * points);
            std::copy_n(values.re_epsilon.begin() + from, points, re);
            std::copy_n(values.im_epsilon.begin() + from, points, im);
            // The row made no reading of its own, which 0 marks. The constancy of the earlier row
            // is already settled for this call, as rows are worked off in ascending order.
            held = {0, row_readings_[earlier->second].constancy};
        } else if (material_spectrum& spectrum = material_spectra_[j];
                   spectrum.read(layer.df_ptr, wavenumbers, spectrum_generation_, std::span(&*re, points),
                                 std::span(&*im, points), held.reading)) {
            read.emplace_back(layer.df_ptr, j);
            // The constancy of a reading is found when it comes again: a material a fit varies is
            // never scanned for it.
            if (spectrum.reading() != held.reading)
                held = {spectrum.reading(), row_constancy::unknown};
            else if (held.constancy == row_constancy::unknown && points > 0)
                held.constancy = constant_medium(&*re, &*im, points) ? row_constancy::constant : row_constancy::varying;
        } else {
            // If there is no spectrum to read, the layer's own values are used at all points, so
            // the row is constant without a scan.
            std::fill_n(re, points, layer.re_epsilon);
            std::fill_n(im, points, layer.im_epsilon);
            held = {0, row_constancy::constant};
        }
        values.constancy[j] = held.constancy;
    }
}

int32_t Tlayer_controller::compute_r_t_spectrum(float angle, r_t_spectrum& result,
                                                std::optional<Tcomplex> incidence_epsilon, r_t_request request)
{
    return ::compute_r_t_spectrum(simple_layer_list, angle, result, incidence_epsilon, request);
}

// Works on simple_layer_list as it stands: it has to be flattened and to hold the values of the
// same wavenumber, put there by prepare_wavenumber or prepare_wavenumber_new.
int32_t Tlayer_controller::compute_r_t(float wavenumber, float incidence_angle, uint8_t polarization, float& refl,
                                       float& trans)
{
    return ::compute_r_t(simple_layer_list, wavenumber, incidence_angle, polarization, refl, trans);
}

// Counts the stack's own entries; an anisotropic layer inside an included stack is not seen here.
int32_t Tlayer_controller::anisotropic_included() const
{
    int32_t found = 0;
    for (int32_t i = 0; i < count(); ++i)
        if (const generic_layer* layer = entry(i); layer && layer->type_id == layer_type::anisotropic_layer)
            ++found;
    return found;
}

// One scattering layer is enough for two channels. prepare_layer_list_new repeats this rule on its
// prepared entries, so both places have to change together.
int32_t Tlayer_controller::get_number_of_channels() const
{
    for (int32_t i = 0; i < count(); ++i)
        if (const generic_layer* layer = entry(i); layer && layer->type_id == layer_type::scattering_layer)
            return 2;
    return 1;
}

// The index refers to the flattened simple_layer_list, not to the editable entries. An index
// outside the list gives false.
bool Tlayer_controller::layer_is_incoherent(int32_t index) const
{
    if (index < 0 || index > simple_layer_list.last_index())
        return false;
    return !simple_layer_list.layers[static_cast<size_t>(index)].coherent;
}

int32_t Tlayer_controller::number_of_measured_plates() const
{
    int32_t found = 0;
    for (int32_t i = 0; i < count(); ++i)
        if (const generic_layer* layer = entry(i); layer && layer->type_id == layer_type::plate_measured)
            ++found;
    return found;
}

QStringList Tlayer_controller::layer_list_lines(const flattened_stack& list) const
{
    QStringList lines;
    for (const flattened_layer& layer : list.layers)
        lines << (layer.entry ? layer.entry->string_out(2) : QString());
    lines << QStringLiteral("Incoherent layers: ") + integer_to_string(list.no_incoherent_layers, 0);
    return lines;
}

// Flattens anew before showing, while show_simple_layer_list shows the list as the last
// preparation left it.
void Tlayer_controller::show_master_layer_list()
{
    prepare_master_layer_list(true);
    show_message(layer_list_lines(master_layer_list).join(QStringLiteral("\n\r")));
}

void Tlayer_controller::show_simple_layer_list()
{
    show_message(layer_list_lines(simple_layer_list).join(QStringLiteral("\n\r")));
}

void Tlayer_controller::show_simple_layer_list_in_message_board()
{
    message_board_message(QString());
    for (const QString& line : layer_list_lines(simple_layer_list))
        message_board_message(line);
    message_board_message(QString());
}

// True means that the request was recognised, not that a number was found: after an unreadable
// wavenumber or a failed calculation the_number keeps its earlier value. False leaves the request
// to others.
bool Tlayer_controller::evaluate_request(const QString& the_argument, float& the_number)
{
    const request asked = request_of(the_argument);
    if (asked == request::none)
        return false;
    if (asked == request::sheet_resistance) {
        the_number = sheet_resistance();
        return true;
    }
    float wavenumber = 0;
    // The wavenumber is made from the third and fourth words, which follow the two words that name
    // the quantity.
    if (!wavenumber_from_strings(item_from_string_blank(the_argument, 3), item_from_string_blank(the_argument, 4),
                                 wavenumber)) {
        show_message(QStringLiteral("Error in function evaluation! Argument:") + the_argument);
        return true;
    }
    // A request answers from the stack as it is and leaves its flattening as it found it: a stack
    // the older engines cannot compute leaves the number alone and the configuration as consistent
    // as it was.
    const flattened_stack kept = simple_layer_list;
    // The entries have to hold the values of this wavenumber before the flattening builds new
    // records from them. Preparation and calculation both use an incidence angle of 0.
    prepare_wavenumber(wavenumber, 0);
    flatten_for_older_engines(false);
    float refl = 0;
    float trans = 0;
    const bool computed = basic_multilayer_calculation(wavenumber, 0, 0, refl, trans);
    // Put back before the result is tested, so that a failed calculation restores the list as
    // well.
    simple_layer_list = kept;
    if (!computed)
        return true;
    switch (asked) {
    case request::reflectance:
        the_number = refl;
        break;
    case request::transmittance:
        the_number = trans;
        break;
    default:
        // Just the absorption request gets here, and it is what remains of the incident light: a
        // reflectance of 0.1 and a transmittance of 0.7 give 0.2.
        the_number = 1 - refl - trans;
        break;
    }
    return true;
}

// ---- Commands ----

bool Tlayer_controller::object_command(const QString& the_object, const QString& the_command, list_operation)
{
    // A command for another name is offered to the measured coatings. Their names are put in lower
    // case for the comparison, so the_object has to arrive in lower case to match one.
    if (the_object != name()) {
        bool taken = false;
        for (int32_t i = 0; i < count(); ++i)
            if (auto* coating = dynamic_cast<measured_coating*>(entry(i));
                coating && coating->coating_name.toLower() == the_object)
                taken = coating->process_command(the_command) != 0;
        return taken;
    }
    // Words count from 1: in "generate fit parameters for level 2" the sixth word is the level.
    if (the_command.startsWith(QStringLiteral("generate fit parameters for level"))) {
        generate_fit_parameters_by_level(get_integer_from_string(item_from_string_blank(the_command, 6)), QString());
        return true;
    }
    if (the_command.startsWith(QStringLiteral("generate fit parameters of subobject"))) {
        // The sixth word is the entry, counted from 0, the ninth the level and the twelfth the
        // option.
        generate_fit_parameters_of_subobject_by_level(get_integer_from_string(item_from_string_blank(the_command, 6)),
                                                      get_integer_from_string(item_from_string_blank(the_command, 9)),
                                                      item_from_string_blank(the_command, 12));
        return true;
    }
    return false;
}

int32_t Tlayer_controller::my_offset() const
{
    return the_stacks ? the_stacks->layer_count_offset_this_layer_controller(this) : 0;
}

void Tlayer_controller::generate_fit_parameters_by_level(int32_t the_level, const QString& the_option)
{
    for (int32_t p = 0; p < count(); ++p)
        generate_fit_parameters_of_subobject_by_level(p, the_level, the_option);
}

void Tlayer_controller::generate_fit_parameters_of_subobject_by_level(int32_t the_subobject, int32_t the_level,
                                                                      const QString& the_option)
{
    generic_layer* layer = entry(the_subobject);
    if (!the_boss || !layer)
        return;
    // Fit parameters of an entry count from 1. For a simple layer just number 1, the thickness,
    // belongs to level 1, so the fluctuation range is not generated.
    for (int32_t i = 1; i <= layer->no_of_fit_parameters(); ++i) {
        if (!layer->fit_parameter_is_level(i, the_level))
            continue;
        // Fit parameters address a layer by its position over all stacks: with an offset of 7,
        // entry 2 becomes 9. The option applies to the parameter created last, so it has to be
        // given right after the creation.
        the_boss->the_fit_parameters().new_fit_parameter(layer_parameter, my_offset() + the_subobject, -1, -1, i);
        the_boss->apply_fit_option_to_last_fitparameter(the_option);
    }
}

// ---- Fit parameters ----

void Tlayer_controller::get_fit_parameter(int32_t n, int32_t& decimals, float& value)
{
    // The numbers 1 to 6 stand for the array positions 0 to 5. Other numbers give 0 here, and
    // set_fit_parameter ignores them.
    if (n >= 1 && n <= 6) {
        decimals = 6;
        value = scattering_loss_parameter_value[size_t(n - 1)];
    } else {
        decimals = 2;
        value = 0;
    }
}

QString Tlayer_controller::name_of_fit_parameter(int32_t n)
{
    if (n >= 1 && n <= 6)
        return scattering_loss_parameter_name[size_t(n - 1)];
    return QStringLiteral("Noname");
}

void Tlayer_controller::set_fit_parameter(int32_t n, float value)
{
    if (n >= 1 && n <= 6)
        scattering_loss_parameter_value[size_t(n - 1)] = value;
}

// ---- Stream ----

void Tlayer_controller::store_config(QIODevice& stream)
{
    Tgeneric_list::store_config(stream);
    // The test is strict, so generation 4.09 itself has no section. load_config uses the same
    // limit and the same order of flag, formula, names and values; a change on one side alone
    // would shift everything read afterwards.
    if (!generation_above(program_object_version, scattering_loss_section_above))
        return;
    write_bool(stream, use_scattering_loss_formula);
    save_string_to_stream(scattering_loss_formula, stream);
    for (const QString& name : scattering_loss_parameter_name)
        save_string_to_stream(name, stream);
    for (const float value : scattering_loss_parameter_value)
        write_single(stream, value);
}

void Tlayer_controller::load_config(QIODevice& stream)
{
    try {
        // new_item sets last_layer for every entry read, so after a failure it could point to an
        // entry that no longer exists. The exception goes on to the caller after the pointer is
        // cleared.
        Tgeneric_list::load_config(stream);
    } catch (...) {
        // The entries read so far are gone again.
        last_layer = nullptr;
        throw;
    }
    // The defaults come before the generation test, so that an older stream ends with them and not
    // with the settings held before loading.
    set_scattering_loss_defaults();
    if (!generation_above(file_object_version, scattering_loss_section_above))
        return;
    use_scattering_loss_formula = read_bool(stream);
    load_string_from_stream(scattering_loss_formula, stream);
    for (QString& name : scattering_loss_parameter_name)
        load_string_from_stream(name, stream);
    for (float& value : scattering_loss_parameter_value)
        value = read_single(stream);
}

bool Tlayer_controller::import_binary_as_stack(const QString& file_name, bool inverse, bool clear, bool silent,
                                               float external_thermal_conductivity)
{
    return ::import_binary_as_stack(*this, file_name, inverse, clear, silent, external_thermal_conductivity);
}

void Tlayer_controller::store_action(int32_t index, QIODevice& stream)
{
    generic_layer* layer = entry(index);
    if (!layer)
        return;
    if (!generation_at_least(program_object_version, layer->required_object_generation))
        show_message(QStringLiteral("Sorry - layer with index ") + integer_to_string(index, 0) +
                     QStringLiteral(" in stack \"") + name() + QStringLiteral("\" cannot be saved in this format.") +
                     QStringLiteral("\n\r") + QStringLiteral("The required object generation is ") +
                     single_to_string(layer->required_object_generation, 5, 2) + QStringLiteral(" or higher ..."));
    // The kind name is written with its full fixed length ahead of the entry's own data, because
    // load_action has to read it before there is an entry to load.
    write_bytes(stream, layer->type_spec.bytes.data(), qint64(layer->type_spec.bytes.size()));
    layer->store_config(stream);
}

void Tlayer_controller::load_action(int32_t index, QIODevice& stream)
{
    type_name stored_kind;
    read_bytes(stream, stored_kind.bytes.data(), qint64(stored_kind.bytes.size()));
    read_debug_info_message(stored_kind.text());
    grid_row = 0;
    new_item(stored_kind.text());
    generic_layer* layer = entry(index);
    if (!layer) {
        read_debug_info_message(QStringLiteral("Layer creation failed - index: ") + integer_to_string(index, 0));
        // Without an entry nobody knows how many bytes its data takes, so the rest of the stream
        // cannot be read and loading stops.
        throw std::runtime_error("Layer stack stream holds an entry of a kind the stack cannot create");
    }
    // Replaces the default material that new_item gave the entry. The caption made there is
    // outdated by this, hence the second name_update below.
    layer->load_config(stream);
    data_changed = true;
    read_debug_info_message(QStringLiteral("before update layer index"));
    update_layer_index();
    read_debug_info_message(QStringLiteral("before name_update"));
    layer->name_update();
}

// The flattenings go first, as the base class destroys the entry they point to.
void Tlayer_controller::delete_item_no_question()
{
    forget_flattenings();
    Tgeneric_list::delete_item_no_question();
}

void Tlayer_controller::delete_last_item_no_question()
{
    forget_flattenings();
    Tgeneric_list::delete_last_item_no_question();
}

void Tlayer_controller::clear()
{
    forget_flattenings();
    last_layer = nullptr;
    Tgeneric_list::clear();
}

void Tlayer_controller::after_list_read(bool appended)
{
    // The list has just got other entries, so a flattening made before the reading no longer
    // describes it.
    forget_flattenings();
    Tgeneric_list::after_list_read(appended);
}

void Tlayer_controller::update_after_loading()
{
    for (int32_t i = 0; i < count(); ++i)
        if (generic_layer* layer = entry(i))
            layer->update_after_loading();
}
