/*
 * Keeps a list of fit parameters tied to the objects they vary and shows it in an editable grid
 * with menus, sliders and drag and drop. bind turns stored index numbers into references,
 * fit_parameter_pointer_to_numbers turns them back, and the stream holds only the numbers. update
 * parses the formulas, computes the parameters that depend on them and then has the_boss refresh
 * data and plot. Trial values go into the targets through send_test_data, and save_test_as_best
 * reads them back as best values. Grid rows count from 1, item indexes from 0, which is why
 * grid_row - 1 appears wherever a row becomes an index.
 */
#include "fitting/fit_parameter_list.h"

#include "fitting/fit_parameter_json_exchange.h"
#include "fitting/master_model.h"
#include "fitting/master_parameters.h"
#include "fitting/slider.h"
#include "foundation/byte_stream.h"
#include "foundation/default_values.h"
#include "foundation/message_board.h"
#include "foundation/number_text.h"
#include "foundation/numerics/equation.h"
#include "foundation/object_generation.h"
#include "foundation/stream_string.h"
#include "foundation/user_dialogs.h"
#include "layers/layer.h"
#include "layers/layer_stack_list.h"
#include "materials/df_list.h"
#include "materials/kkr_suscept.h"
#include "materials/material_kinds.h"
#include "objects/grid_drag.h"
#include "objects/report_window_service.h"
#include "spectra/spectra_list.h"
#include "spectra/spectrum_simulation.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTableView>

namespace {
namespace fit_parameter_list_unit {

// Format limits shared by store_after_items and load_after_items. The writer compares them with
// the program's generation and the reader with the file's, so both must use the same constants or
// the reader loses its place in the stream.
constexpr long double prefit_above = 3.88L;
constexpr long double prefit_current_above = 4.85L;
// The fit refuses this many parameters or more.
constexpr int32_t most_fitted = 499;

// The 0-based position of the object in the list; -1 when it is not there.
int32_t position_in(const generic_list* list, const generic_keldo_object* object)
{
    // A missing list and an empty target both come out as -1, so callers need no null tests of
    // their own.
    if (!list || !object)
        return -1;
    for (int32_t i = 0; i < list->count(); ++i)
        if (list->item(i) == object)
            return i;
    return -1;
}

// Names are compared without regard to case, so "Thickness" and "thickness" name the same fit
// parameter in all lookups by full name.
bool same_name(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

}  // namespace fit_parameter_list_unit
}  // namespace

Tfit_parameter_list::Tfit_parameter_list(QWidget* owner) : plain_item_list<fit_parameter>(owner)
{
    setWindowTitle(QStringLiteral("Fit parameters"));
    type_spec = type_name(QStringLiteral("Fit parameter list"));
    // Eight widths, one for each title in column_name; column 0 has an empty title. A new column
    // needs an entry in both places and a case in cell_name.
    set_columns({20, 80, 218, 95, 65, 60, 54, 33});
    setAcceptDrops(true);
    add_window_step([this] {
        Type_selection->hide();
        edit_button->hide();
        Edit1->setVisible(false);
        build_menus();
        // Both objects are watched because eventFilter looks for key presses on the grid itself
        // and for mouse presses on its viewport.
        grid->viewport()->installEventFilter(this);
        grid->installEventFilter(this);
        // With drops refused by grid and viewport, Qt passes drag events up to this window, which
        // accepts them in dragEnterEvent, dragMoveEvent and dropEvent.
        grid->setAcceptDrops(false);
        grid->viewport()->setAcceptDrops(false);
        new grid_drag_starter(*grid, [this] { drag_current_row(); });
    });
}

void Tfit_parameter_list::export_to_json_file()
{
    // The cast gives null both when there is no main window and when the main window does not
    // offer the exchange; either way the user gets the message.
    if (auto* exchange = dynamic_cast<fit_parameter_json_exchange*>(the_boss))
        exchange->json_export_fit_parameters();
    else
        show_message(QStringLiteral("Error: The JSON export needs the main window."));
}

void Tfit_parameter_list::import_values_from_json_file()
{
    auto* exchange = dynamic_cast<fit_parameter_json_exchange*>(the_boss);
    if (!exchange) {
        show_message(QStringLiteral("Error: The JSON import needs the main window."));
        return;
    }
    // Imported values may change what formulas depend on, so a successful import is followed by a
    // full update. A failed one leaves data and plot alone.
    if (exchange->json_import_fit_parameters())
        update();
}

void Tfit_parameter_list::build_menus()
{
    QMenu* file = File1;
    // Passing this as the context object makes Qt drop the connection when the list is destroyed,
    // so no action can run on a dead list.
    const auto add = [this](QMenu* menu, const QString& caption, auto&& action) {
        connect(menu->addAction(caption), &QAction::triggered, this, std::forward<decltype(action)>(action));
    };
    add(file, QStringLiteral("Export values to fpv file"), [this] { export_values_to_fpv_file(); });
    add(file, QStringLiteral("Import values from fpv file"), [this] { import_values_from_fpv_file(); });
    add(file, QStringLiteral("Export to JSON file"), [this] { export_to_json_file(); });
    add(file, QStringLiteral("Import values from JSON file"), [this] { import_values_from_json_file(); });
    // disconnect without arguments removes every handler already attached to the item's signals.
    // Without it the earlier handler would run as well as delete_all_fit_parameters.
    delete_all_item->disconnect();
    connect(delete_all_item, &QAction::triggered, this, [this] { delete_all_fit_parameters(); });

    QMenu* edit = MainMenu1->addMenu(QStringLiteral("Edit"));
    add(edit, QStringLiteral("Slider"), [this] {
        // A cell still being edited is stored first, so the slider starts from the value just
        // typed and not from the one before it.
        store_cell();
        open_slider(grid_row - 1);
    });
    QMenu* grid_fits = edit->addMenu(QStringLiteral("Fit on grid"));
    for (const int32_t points : {10, 20, 50, 100})
        add(grid_fits, QStringLiteral("with ") + integer_to_string(points, 0) + QStringLiteral(" points"),
            [this, points] {
                store_cell();
                fit_the_grid(points);
            });
    add(edit, QStringLiteral("Do all grid fits"), [this] { do_all_grid_fits(); });
    add(edit, QStringLiteral("Limits from sliders"), [this] { limits_from_sliders(); });
    add(edit, QStringLiteral("Honey mode mobility"), [this] { edit_honey_mode_mobility(); });
    add(edit, QStringLiteral("Show original parameter name"), [this] { show_original_parameter_name(); });

    QMenu* actions = MainMenu1->addMenu(QStringLiteral("Actions"));
    add(actions, QStringLiteral("Set all to 'Frozen'"), [this] {
        freeze_all();
        repaint_table();
    });
    add(actions, QStringLiteral("Set all to 'Downhill simplex'"), [this] {
        set_all_to_downhill_simplex();
        repaint_table();
    });
    add(actions, QStringLiteral("Set all to 'Honey mode'"), [this] {
        set_all_to_honey_mode();
        repaint_table();
    });
    add(actions, QStringLiteral("Set active material"), [this] { set_active_material(); });
    add(actions, QStringLiteral("Select all parameters"),
        [this] { select_on_active_material(active_material_group::all); });
    add(actions, QStringLiteral("Select oscillators"),
        [this] { select_on_active_material(active_material_group::oscillators); });
    add(actions, QStringLiteral("Select oscillator strengths"),
        [this] { select_on_active_material(active_material_group::strengths); });
    add(actions, QStringLiteral("Susceptibilities: Set default names"), [this] { tidy_active_material_terms(false); });
    add(actions, QStringLiteral("Sort susceptibilities"), [this] { tidy_active_material_terms(true); });
    QMenu* levels = actions->addMenu(QStringLiteral("Fit parameters by level"));
    add(levels, QStringLiteral("Set level 1 parameters"), [this] { set_level_1_parameters(); });
    add(levels, QStringLiteral("Get level 1 parameters"), [this] { get_level_1_parameters(); });
    add(actions, QStringLiteral("Set experimental limits for all spectra"), [this] {
        if (the_spectra_list)
            the_spectra_list->set_experimental_error_limits_for_all_spectra();
    });
    add(actions, QStringLiteral("Find confidence limits of selected fit parameter"), [this] {
        store_cell();
        find_confidence_interval(grid_row);
    });

    const std::pair<const char*, void (Tfit_parameter_list::*)()> prefit_buttons[] = {
        {"New", &Tfit_parameter_list::prefit_set_new},
        {"Delete", &Tfit_parameter_list::prefit_set_delete},
        {"Previous", &Tfit_parameter_list::prefit_set_previous},
        {"Next", &Tfit_parameter_list::prefit_set_next},
        {"Update set", &Tfit_parameter_list::prefit_set_update}};
    for (const auto& [caption, action] : prefit_buttons)
        connect(add_speed_button(QStringLiteral("Pre-fit set: ") + QString::fromLatin1(caption), QIcon(),
                                 QString::fromLatin1(caption)),
                &QToolButton::clicked, this, [this, action] { (this->*action)(); });
    prefit_caption = add_speed_button(QStringLiteral("Pre-fit set"), QIcon(), prefit_text());
    QToolButton* all = add_speed_button(QStringLiteral("Delete all"), QIcon(), QStringLiteral("All"));
    connect(all, &QToolButton::clicked, this, [this] {
        delete_all_fit_parameters();
        update();
    });
}

// ---- Binding ----

void Tfit_parameter_list::new_fit_parameter(int32_t kind, int32_t object, int32_t subobject, int32_t subsubobject,
                                            int32_t parameter)
{
    // The new item is appended before it is bound and is therefore the last one; load_action
    // relies on this when it reads on into items.back().
    fit_parameter& made = append(std::make_unique<fit_parameter>());
    activate_fit_parameter(made, kind, object, subobject, subsubobject, parameter);
}

// Binds without range checks. The fourth index is accepted but has no effect on the binding.
void Tfit_parameter_list::activate_fit_parameter(fit_parameter& fp, int32_t kind, int32_t object, int32_t subobject,
                                                 int32_t, int32_t parameter)
{
    bind(fp, kind, object, subobject, parameter, binding_checks::none);
}

// Binds with range checks: a material, layer, spectrum, master or stack that does not exist turns
// the kind into target_missing.
void Tfit_parameter_list::set_dialog_fit_parameter(fit_parameter& fp, int32_t kind, int32_t object,
                                                   int32_t subobject, int32_t, int32_t parameter)
{
    bind(fp, kind, object, subobject, parameter, binding_checks::ranges);
}

// The old targets are dropped first, then the kind is set, since unbind leaves the kind as it was.
// The requested kind may be replaced by target_missing on the way. The value is read last, when
// the target is in place, so whatever best_value held before the call is not meant to survive it.
void Tfit_parameter_list::bind(fit_parameter& fp, int32_t kind, int32_t object, int32_t subobject, int32_t parameter,
                               binding_checks checks)
{
    const bool checked = checks == binding_checks::ranges;
    fp.unbind();
    fp.mode = kind;
    fp.parameter = parameter;
    fp.valid_parameter = true;
    const auto missing = [&fp] { fp.mode = target_missing; };

    switch (kind) {
    case target_material:
    // A term asked of a material that has no terms is marked missing even without range checks.
    // The extra test of df covers a material index that leads to no object, which counts as
    // missing only with checks on.
    case target_term:
        if (!fp.bind_in_material(the_df_list ? the_df_list->item(object) : nullptr, kind, subobject, parameter,
                                 checked) ||
            (checked && !fp.df))
            missing();
        break;
    case target_layer: {
        // Only the checked path turns an index beyond the last layer into target_missing. Without
        // checks the layer is looked up for any index from 0 on, and a negative index merely
        // clears valid_parameter.
        const bool exists = the_layer_stacks && object >= 0 && object < the_layer_stacks->no_layers();
        if (checked && !exists) {
            missing();
            break;
        }
        if (object >= 0 && the_layer_stacks)
            fp.layer = the_layer_stacks->get_layer(object);
        fp.valid_parameter = object >= 0;
        // Proposes limits around the present thickness, with thickness_slider_range in percent: a
        // thickness of 50 and a range of 20 give 40 to 60. The value has to be read first because
        // the limits are computed from it. A thickness of 0 gives two equal limits, which means
        // that no range is set. For a parameter read from a stream, load_config runs later and
        // puts the stored limits in their place.
        if (!checked && thickness_slider_range > 0.0f) {
            fp.get_original_value();
            fp.range_min = fp.best_value * (100.0f - thickness_slider_range) / 100.0f;
            fp.range_max = fp.best_value * (100.0f + thickness_slider_range) / 100.0f;
        }
        break;
    }
    case target_spectrum:
        fp.spectrum = the_spectra_list ? the_spectra_list->spectrum(object) : nullptr;
        if (checked && !fp.spectrum)
            missing();
        break;
    case target_master:
        // The digits are taken from the master parameter as well, so that both show the same
        // number of decimals.
        fp.master = the_master_list ? the_master_list->item_at(object) : nullptr;
        if (fp.master)
            fp.decimals = fp.master->decimals;
        else if (checked)
            missing();
        break;
    case target_layer_stack:
        fp.layer_stack = the_layer_stacks ? the_layer_stacks->stack(object) : nullptr;
        if (checked && !fp.layer_stack)
            missing();
        break;
    default:
        break;
    }
    fp.get_original_value();
}

// The inverse of bind, used when a binding is stored. Whatever is not found stays -1, and
// subsubobject is -1 in all cases. The kind handed in is ignored; fp.mode decides which list is
// searched.
void Tfit_parameter_list::fit_parameter_pointer_to_numbers(const fit_parameter& fp, int32_t, int32_t& object,
                                                           int32_t& subobject, int32_t& subsubobject)
{
    using fit_parameter_list_unit::position_in;
    object = -1;
    subobject = -1;
    subsubobject = -1;
    // A term its material rebuilt is found again before its place is taken.
    fp.has_target();
    switch (fp.mode) {
    case target_material:
        object = position_in(the_df_list, fp.df);
        break;
    case target_term:
        object = position_in(the_df_list, fp.df);
        // Only materials that are models have terms. For any other material, or a model without a
        // term list, subobject stays -1.
        with_model(fp.df, [&](auto& m) {
            if (m.suscept_list)
                subobject = m.suscept_list->index_of_object(fp.suscept);
        });
        break;
    case target_layer:
        object = the_layer_stacks && fp.layer ? the_layer_stacks->layer_index(fp.layer) : -1;
        break;
    case target_spectrum:
        object = position_in(the_spectra_list, fp.spectrum);
        break;
    case target_master:
        object = the_master_list ? the_master_list->position_of(fp.master) : -1;
        break;
    case target_layer_stack:
        object = position_in(the_layer_stacks, fp.layer_stack);
        break;
    default:
        break;
    }
}

// A parameter without material gives false, since the cast of a null pointer is null.
bool Tfit_parameter_list::parameter_is_master_model_parameter(const fit_parameter& fp) const
{
    return dynamic_cast<const nv_master_model*>(fp.df.get()) != nullptr;
}

// ---- Fit and recomputation ----

void Tfit_parameter_list::prepare_formulas()
{
    // Must run before compute_slaves. The number of masters is set before any formula is parsed,
    // and only parameters in formula mode get a new tree; the others keep whatever tree they had.
    set_no_masters(the_master_list ? the_master_list->no_items() : 0);
    if (the_master_list)
        the_master_list->prepare_formula_parameters();
    for (const auto& fp : items)
        if (fp->var_mode == var_formula)
            fp->my_function = FunktionsAnalyse(fp->formula);
}

// First copies the master values to where the formulas read them, then evaluates each formula
// parameter and sends the result to its target. It uses the trees as prepare_formulas left them,
// so a formula edited since then has no effect until the next parse.
void Tfit_parameter_list::compute_slaves()
{
    // master_value counts from 1 and the master list from 0: with three masters, slots 1 to 3 take
    // items 0 to 2 and slot 0 is not touched. The size test keeps the loop inside the array when
    // masters were added after the last prepare_formulas.
    if (the_master_list)
        for (int32_t i = 1; i <= the_master_list->no_items() && i < int32_t(master_value.size()); ++i)
            master_value[size_t(i)] = the_master_list->items[size_t(i - 1)]->the_value;
    for (const auto& fp : items) {
        if (fp->var_mode != var_formula)
            continue;
        // Without a parsed tree best_value keeps its last value, and that value is sent to the
        // target.
        if (fp->my_function)
            fp->best_value = float(FunktionsBerechnung(fp->my_function.get(), 0, 0, 0, 0, 0));
        fp->send_best_value();
    }
    read_debug_info_message(QStringLiteral("computing slaves finished."));
}

// The order matters: formulas are parsed before they are evaluated, and the dependent values are
// in their targets before the_boss recomputes the data, which in turn must be ready before the
// plot is drawn.
void Tfit_parameter_list::update()
{
    prepare_formulas();
    compute_slaves();
    if (the_boss) {
        the_boss->update_data();
        the_boss->update_plot();
    }
    if (isVisible())
        repaint_table();
}

// Makes the values now in the targets the best ones. After send_test_data the trial values exist
// only in the targets, since best_value is left alone there, so they have to be read back rather
// than recomputed; a second test_value would draw a different number.
void Tfit_parameter_list::save_test_as_best()
{
    for (const auto& fp : items)
        fp->get_initial_value();
}

// Does the same as save_test_as_best under a second name; here the values may have been changed in
// the objects by any route.
void Tfit_parameter_list::get_values_from_sources()
{
    save_test_as_best();
}

// Puts one trial value for each parameter into its target. The best values are kept, so sending
// them again undoes a rejected trial.
void Tfit_parameter_list::send_test_data(float time)
{
    for (const auto& fp : items)
        fp->transfer_test_value(time);
}

// Touches display only: the grid when it is visible, and the sliders. Parameters without a slider
// are skipped by set_slider_position itself.
void Tfit_parameter_list::update_list()
{
    if (isVisible())
        repaint_table();
    for (const auto& fp : items)
        fp->set_slider_position();
}

// True for modes 0 and 2 to 10. Frozen (-1) is fixed and formula (1) is computed by
// compute_slaves, so neither may be given to an optimiser.
bool Tfit_parameter_list::optimised(const fit_parameter& fp)
{
    return fp.var_mode == var_downhill || (fp.var_mode >= 2 && fp.var_mode <= var_honey);
}

// Fills order with the 0-based indexes of the optimised parameters, masters first and the rest
// after them, each group in list order. For a layer, a master, a frozen parameter and another
// master the result is 1, 3, 0.
bool Tfit_parameter_list::fit_order(std::vector<int32_t>& order) const
{
    order.clear();
    for (const bool masters : {true, false})
        for (int32_t i = 0; i < no_items(); ++i)
            if (optimised(*items[size_t(i)]) && (items[size_t(i)]->mode == target_master) == masters)
                order.push_back(i);
    // Exactly 499 parameters still pass. From 500 on the user is told, and the order is emptied so
    // that a caller who overlooks the false has nothing to work with.
    if (int32_t(order.size()) <= fit_parameter_list_unit::most_fitted)
        return true;
    show_message(QStringLiteral("Too many fit parameters: at most ") +
                 integer_to_string(fit_parameter_list_unit::most_fitted, 0) + QStringLiteral(" can be fitted."));
    order.clear();
    return false;
}

// ---- Values ----

QString Tfit_parameter_list::fit_parameter_name(int32_t index) const
{
    // An index without a fit parameter gives an empty name rather than an error.
    const fit_parameter* fp = item_at(index);
    return fp ? fp->name() : QString();
}

// Returns the value as the grid shows it: a best value of 0.5 with a factor of 1000 gives 500. An
// index without a fit parameter gives 0.
float Tfit_parameter_list::fit_parameter_value(int32_t index) const
{
    const fit_parameter* fp = item_at(index);
    return fp ? fp->factor * fp->best_value : 0.0f;
}

// Takes the value in the target's internal unit, without the factor. The value goes to the target
// at once, but dependent formulas and the plot follow only with the next update.
void Tfit_parameter_list::set_fit_parameter_value_by_index(int32_t index, float value)
{
    if (fit_parameter* fp = item_at(index)) {
        fp->best_value = value;
        fp->send_best_value();
    }
}

// The first parameter with the name wins when several share it. The result includes the factor,
// and 0 also stands for an unknown name; get_fit_parameter_value_by_name tells the two apart.
float Tfit_parameter_list::fit_parameter_value_by_name(const QString& name) const
{
    for (const auto& fp : items)
        if (fit_parameter_list_unit::same_name(fp->name(), name))
            return fp->factor * fp->best_value;
    return 0.0f;
}

// Gives the internal value without the factor, matching what set_fit_parameter_value_by_name
// takes. When the name is unknown, value is left as the caller set it.
bool Tfit_parameter_list::get_fit_parameter_value_by_name(const QString& name, float& value) const
{
    for (const auto& fp : items)
        if (fit_parameter_list_unit::same_name(fp->name(), name)) {
            value = fp->best_value;
            return true;
        }
    return false;
}

// Changes only the first parameter with the name; later ones with the same name keep their values.
bool Tfit_parameter_list::set_fit_parameter_value_by_name(const QString& name, float value)
{
    for (const auto& fp : items)
        if (fit_parameter_list_unit::same_name(fp->name(), name)) {
            fp->best_value = value;
            fp->send_best_value();
            return true;
        }
    return false;
}

// Looks for the text anywhere in the names. The loop does not stop at a hit, so the last matching
// parameter supplies the result. found is only ever set to true here, so the caller has to start
// it as false.
float Tfit_parameter_list::get_number_from_search_string(const QString& text, bool& found) const
{
    float result = 0.0f;
    for (const auto& fp : items)
        if (fp->name().contains(text, Qt::CaseInsensitive)) {
            found = true;
            result = fp->best_value;
        }
    return result;
}

// Parameters in formula mode are frozen too and no longer follow the masters. Their formula text
// stays, so setting the mode back to formula restores the dependence. The two methods below
// replace the mode in the same way.
void Tfit_parameter_list::freeze_all()
{
    for (const auto& fp : items)
        fp->var_mode = var_frozen;
}

void Tfit_parameter_list::set_all_to_downhill_simplex()
{
    for (const auto& fp : items)
        fp->var_mode = var_downhill;
}

void Tfit_parameter_list::set_all_to_honey_mode()
{
    for (const auto& fp : items)
        fp->var_mode = var_honey;
}

void Tfit_parameter_list::write_report(report_window_service* window, uint8_t level)
{
    report_table(window, level);
    if (!window)
        return;
    // The sheet is asked for after the table has been written, so the deviation lands on the sheet
    // that is active by then.
    const QString sheet = window->active_sheet_name();
    window->write_cell_text(sheet, 2, 1, QStringLiteral("Deviation:"));
    window->write_cell_number(sheet, 3, 1, the_boss ? the_boss->fit_deviation() : 0.0f);
}

// The search stops at the first parameter that uses the object, so the user sees one message even
// when several use it. An empty list allows every deletion.
bool Tfit_parameter_list::delete_ok(generic_keldo_object* the_object)
{
    return std::all_of(items.begin(), items.end(), [the_object](const auto& fp) { return fp->delete_ok(the_object); });
}

bool Tfit_parameter_list::delete_ok(const master_parameter* the_master) const
{
    return std::all_of(items.begin(), items.end(), [the_master](const auto& fp) { return fp->delete_ok(the_master); });
}

// ---- The grid ----

QString Tfit_parameter_list::column_name(int32_t column)
{
    static const char* const titles[] = {"", "Value", "Name", "Variation", "Low limit", "High limit", "Factor", "Digits"};
    return column >= 0 && column < 8 ? QString::fromLatin1(titles[column]) : QString();
}

// Value and limits are shown times the factor, so an internal 0.125 with a factor of 1000 appears
// as 125. Entries are divided by the factor again in accept_value; the two must stay inverse to
// each other.
QString Tfit_parameter_list::cell_name(int32_t row, int32_t column)
{
    const fit_parameter* fp = row_item(row);
    if (!fp)
        return QString();
    switch (column) {
    case 1:
        return single_to_string(fp->factor * fp->best_value, 0, fp->decimals);
    case 2:
        return fp->name();
    case 3:
        return fp->var_mode_text();
    case 4:
        return single_to_string(fp->factor * fp->range_min, 0, fp->decimals);
    case 5:
        return single_to_string(fp->factor * fp->range_max, 0, fp->decimals);
    case 6:
        return single_to_string(fp->factor, 0, 4);
    case 7:
        return integer_to_string(fp->decimals, 3);
    default:
        return QString();
    }
}

color_ref Tfit_parameter_list::cell_color(int32_t row, int32_t column)
{
    const fit_parameter* fp = row_item(row);
    return fp ? fp->draw_color(column) : button_face_colour;
}

bool Tfit_parameter_list::cell_editable(int32_t row, int32_t column) const
{
    return row_item(row) && column >= 1 && column <= 7;
}

QString Tfit_parameter_list::list_view_header(int32_t column)
{
    return column == 1 ? QStringLiteral("Fit parameter") : column == 2 ? QStringLiteral("Value") : QString();
}

// The two columns are swapped against the grid: the name is grid column 2 and the value grid
// column 1.
QString Tfit_parameter_list::list_view_content(int32_t row, int32_t column)
{
    return column == 1 ? cell_name(row, 2) : column == 2 ? cell_name(row, 1) : QString();
}

float Tfit_parameter_list::list_view_column_offset_fraction(int32_t column)
{
    // The value column starts where the name column ends, so this 0.6 must equal the width
    // fraction of column 1. Together the two columns fill the whole width.
    return column == 2 ? 0.6f : 0.0f;
}

float Tfit_parameter_list::list_view_column_width_fraction(int32_t column)
{
    return column == 1 ? 0.6f : column == 2 ? 0.4f : 0.0f;
}

int32_t Tfit_parameter_list::list_view_column_alignment(int32_t column)
{
    return column == 1 ? -1 : 0;
}

// Returns true when the key was used, and the event filter then swallows it. Keys act only in
// column 3, the variation mode. Ctrl+H and Ctrl+D work even while the cell is edited, F4 and F5
// only when it is not. Alt combinations are passed on, so Alt+F4 keeps its usual meaning.
bool Tfit_parameter_list::grid_key(int key, Qt::KeyboardModifiers modifiers, bool editing)
{
    fit_parameter* fp = row_item(grid_row);
    // Keys of the numeric pad carry a modifier of their own; it is removed so that they compare
    // like the other keys.
    const Qt::KeyboardModifiers held = modifiers & ~Qt::KeypadModifier;
    if (!fp || held == Qt::AltModifier || grid_col != 3)
        return false;
    if (held == Qt::ControlModifier) {
        if (key == Qt::Key_H)
            fp->var_mode = var_honey;
        else if (key == Qt::Key_D)
            fp->var_mode = var_downhill;
        else
            return false;
    } else if (!editing && key == Qt::Key_F4) {
        fp->increase_var_mode();
    } else if (!editing && key == Qt::Key_F5) {
        fp->decrease_var_mode();
    } else {
        return false;
    }
    repaint_table();
    return true;
}

void Tfit_parameter_list::show_original_parameter_name()
{
    store_cell();
    if (const fit_parameter* fp = row_item(grid_row))
        show_message(fp->original_name());
}

void Tfit_parameter_list::edit_honey_mode_mobility()
{
    store_cell();
    fit_parameter* fp = row_item(grid_row);
    if (!fp)
        return;
    QString answer = single_to_string(fp->honey_mode_mobility, 0, 5).trimmed();
    // Asks again until the entry is a positive number or the user cancels, in which case the
    // mobility stays as it was.
    for (;;) {
        if (!dialogs().input_box(fp->name(), QStringLiteral("Enter new value for honey mode mobility: "), answer))
            return;
        float value = 0.0f;
        if (!number_from_string(answer, value))
            show_message(QStringLiteral("Error: ") + answer + QStringLiteral(" could not be converted to a number."));
        else if (!(value > 0.0f))
            show_message(QStringLiteral("Error: The value must be positive!"));
        else {
            fp->honey_mode_mobility = value;
            return;
        }
    }
}

std::vector<const void*> Tfit_parameter_list::held_by_a_fit() const
{
    // The list is entered through its generic_keldo_object base because the pointers are compared
    // as plain addresses. With several base classes the address of this and that of the base can
    // differ, and hold enters the targets through the same base.
    std::vector<const void*> held{static_cast<const generic_keldo_object*>(this)};
    const auto hold = [&held](const generic_keldo_object* target) {
        if (target)
            held.push_back(target);
    };
    for (const auto& fp : items) {
        held.push_back(fp.get());
        hold(fp->layer);
        hold(fp->layer_stack);
        hold(fp->df);
        hold(fp->suscept);
        hold(fp->my_kkr_suscept);
        hold(fp->spectrum);
        // Masters and the fit parameters themselves are entered under their own address, without a
        // detour through a base class.
        if (fp->master)
            held.push_back(fp->master);
    }
    return held;
}

bool Tfit_parameter_list::list_lets_items_go()
{
    // Items may go when there is no main window or no fit is running. During a fit the fit still
    // works on the items, so the request is refused with a message.
    if (!the_boss || !the_boss->fit_running())
        return true;
    show_message(QStringLiteral("This is not possible while a fit runs: stop the fit first."));
    return false;
}

bool Tfit_parameter_list::delete_all_fit_parameters()
{
    // All items are asked before the first one is removed, so a refusal leaves the list complete
    // instead of half empty.
    if (!every_item_may_go(QStringLiteral("Delete all")))
        return false;
    // Removes from the front until nothing is left. Leaving at the first failed removal keeps the
    // loop from running forever.
    while (!items.empty())
        if (!remove_at(0))
            return false;
    return true;
}

// ---- Object commands ----

bool Tfit_parameter_list::object_command(const QString& object, const QString& command, list_operation)
{
    // False means that the command is for another object. Once the object matches, the result is
    // true even if the command word is unknown and nothing was done.
    if (object != QStringLiteral("fit parameter list"))
        return false;
    // The command word is followed by an optional argument after a comma: "set active
    // material,Gold" gives the word and "Gold". A missing argument reads as an empty string, and
    // anything after a second comma is dropped.
    const QStringList parts = command.split(u',');
    const QString word = parts.value(0);
    if (word == QStringLiteral("set active material"))
        active_material = parts.value(1);
    else if (word == QStringLiteral("delete all"))
        delete_all_fit_parameters();
    else if (word == QStringLiteral("active material set default names"))
        tidy_active_material_terms(false);
    else if (word == QStringLiteral("active material sort"))
        tidy_active_material_terms(true);
    else if (word == QStringLiteral("active material select all parameters"))
        select_on_active_material(active_material_group::all);
    else if (word == QStringLiteral("active material select all oscillator parameters"))
        select_on_active_material(active_material_group::oscillators);
    else if (word == QStringLiteral("active material select all oscillator strengths"))
        select_on_active_material(active_material_group::strengths);
    else if (word == QStringLiteral("active material select all oscillator damping constants"))
        select_on_active_material(active_material_group::damping);
    else if (word == QStringLiteral("active material remove weak oscillators"))
        remove_weak_oscillators_of_active_material(parts.value(1));
    return true;
}

// ---- Stream ----

int32_t Tfit_parameter_list::stored_parameter_number(const fit_parameter& fp) const
{
    // Gives the parameter number in the form that bind_in_material expects on loading. Terms of a
    // master model are counted through by the model itself, with -1 standing for a parameter that
    // belongs to no term.
    if (auto* master_model = dynamic_cast<nv_master_model*>(fp.df.get()))
        return master_model->get_parameter_index_counted_through(
            fp.parameter, fp.suscept ? master_model->suscept_list->index_of_object(fp.suscept) : -1);
    if (!dynamic_cast<KKR_suscept*>(fp.suscept.get()) || !fp.my_kkr_suscept)
        return fp.parameter;
    auto* kkr = static_cast<KKR_suscept*>(fp.suscept.get());
    // Inner parameters of a Kramers-Kronig term are numbered on through its inner terms: parameter
    // 2 of an inner term with 4 parameters before it is stored as 6.
    return fp.parameter + kkr->the_kkr_df->susceptibility_offset(fp.my_kkr_suscept);
}

void Tfit_parameter_list::store_action(int32_t index, QIODevice& stream)
{
    fit_parameter* fp = item_at(index);
    if (!fp)
        return;
    // The binding has to come first, because load_action creates and binds the parameter from
    // these numbers before load_config can read the rest.
    store_binding(*fp, stream);
    fp->store_config(stream);
}

void Tfit_parameter_list::store_binding(const fit_parameter& fp, QIODevice& stream)
{
    int32_t object = -1;
    int32_t subobject = -1;
    int32_t subsubobject = -1;
    // Without a target there is nothing to look up, and the three indexes are written as -1. The
    // numbers are still written, so the record keeps its length.
    if (fp.mode != target_unbound && fp.mode != target_missing)
        fit_parameter_pointer_to_numbers(fp, fp.mode, object, subobject, subsubobject);
    write_int32(stream, fp.mode);
    write_int32(stream, object);
    write_int32(stream, subobject);
    write_int32(stream, subsubobject);
    write_int32(stream, stored_parameter_number(fp));
}

void Tfit_parameter_list::load_action(int32_t index, QIODevice& stream)
{
    // Five numbers in exactly the order of store_binding. They are read even when the target no
    // longer exists, since skipping one would shift everything behind it.
    const int32_t kind = read_int32(stream);
    const int32_t object = read_int32(stream);
    const int32_t subobject = read_int32(stream);
    const int32_t subsubobject = read_int32(stream);
    const int32_t parameter = read_int32(stream);
    read_debug_info_message(QStringLiteral("Generating fit parameter  mode ") + integer_to_string(kind, 0) +
                            QStringLiteral("\n   obj ") + integer_to_string(object, 0) +
                            QStringLiteral("\n   subobj ") + integer_to_string(subobject, 0) +
                            QStringLiteral("\n   subsubobj ") + integer_to_string(subsubobject, 0) +
                            QStringLiteral("\n   par ") + integer_to_string(parameter, 0));
    new_fit_parameter(kind, object, subobject, subsubobject, parameter);
    data_changed = true;
    const QString number = integer_to_string(index, 0);
    read_debug_info_message(QStringLiteral("Fit parameter ") + number + QStringLiteral(" generated. Reading starts ..."));
    // load_config depends on the kind that the binding has just set, so it cannot run before
    // new_fit_parameter.
    items.back()->load_config(stream);
    read_debug_info_message(QStringLiteral("Fit parameter ") + number + QStringLiteral(" generated. Reading finished!"));
}

void Tfit_parameter_list::store_after_items(QIODevice& stream)
{
    using namespace fit_parameter_list_unit;
    if (generation_above(program_object_version, prefit_above)) {
        write_bool(stream, prefit_use_in_fit);
        write_int32(stream, no_prefit_sets);
        write_int32(stream, no_prefit_set_parameters);
        // Set 0 is not written; load_after_items leaves its place filled with zeros. The 64-bit
        // counter can pass the largest 32-bit count without overflowing.
        for (int64_t set = 1; set <= no_prefit_sets; ++set)
            for (const float value : prefit_set(int32_t(set)))
                write_single(stream, value);
        for (int32_t k = 0; k < no_prefit_set_parameters; ++k)
            save_string_to_stream(prefit_set_parameter_name[size_t(k)], stream);
    } else if (no_prefit_sets > 0 && show_error_message_popups) {
        show_message(QStringLiteral(
            "You are going to save the configuration in a format which does not suupport saving of pre-fit "
            "sets.\n\rThe configuration may not work properly if re-loaded.\n\r\n\rYou must save using version 3.88 "
            "or higher to store pre-fit sets."));
    }
    if (generation_above(program_object_version, prefit_current_above))
        write_bool(stream, prefit_include_current_parameters);
}

void Tfit_parameter_list::load_after_items(QIODevice& stream)
{
    using namespace fit_parameter_list_unit;
    // Everything is read into local variables and moved into the members only at the end, so a
    // stream error on the way leaves the present sets untouched. For files before the first format
    // limit these defaults mean no sets.
    bool use = false;
    int32_t sets = 0;
    int32_t parameters = 0;
    std::vector<float> values;
    std::vector<QString> names;
    if (generation_above(file_object_version, prefit_above)) {
        use = read_bool(stream);
        sets = read_int32(stream);
        parameters = read_int32(stream);
        // Every value takes 4 bytes and every name at least 4: counts the stream cannot hold are refused.
        if (sets < 0 || parameters < 0 || (qint64(sets) + 1) * parameters > bytes_left(stream) / 4)
            throw stream_read_error();
        // A set of no parameters holds nothing and no fit can use it (this program makes none): any
        // count of them is read as none, so that no loop over the sets runs for a count the file chose.
        if (parameters == 0)
            sets = 0;
        // One block for set 0 comes before the stored sets. With 2 sets of 3 parameters the array
        // has 9 values and reading starts at index 3. The check above counts the same 9 units of 4
        // bytes: 6 for values and 3 for the names.
        values.assign((size_t(sets) + 1) * size_t(parameters), 0.0f);
        for (auto value = values.begin() + parameters; value != values.end(); ++value)
            *value = read_single(stream);
        names.resize(size_t(parameters));
        for (QString& name : names)
            load_string_from_stream(name, stream);
    }
    // The flag follows the pre-fit block and is read only when the file has it; for older files &&
    // skips the read, no byte is consumed and the flag becomes false.
    prefit_include_current_parameters =
        generation_above(file_object_version, prefit_current_above) && read_bool(stream);
    prefit_use_in_fit = use;
    no_prefit_sets = sets;
    no_prefit_set_parameters = parameters;
    prefit_set_parameter_value = std::move(values);
    prefit_set_parameter_name = std::move(names);
    prefit_set_index = 0;
    update_prefit_text();
}

// ---- fit_parameter_list_service and the window ----

void Tfit_parameter_list::repaint_grid()
{
    // The qualified call reaches the version of the base class; an unqualified one would call this
    // method again without end.
    list_window::repaint_grid();
}

// A parameter in formula mode gets no slider, because compute_slaves would overwrite any value set
// with it. Callers must expect null.
Tslider* Tfit_parameter_list::open_slider(int32_t index)
{
    fit_parameter* fp = item_at(index);
    if (!fp || fp->var_mode == var_formula)
        return nullptr;
    fp->create_slider(this);
    fp->show_slider();
    return fp->the_slider.get();
}

// Only visible sliders are changed. Each gets the text in its editor as well, so that what it
// shows agrees with the step just applied.
void Tfit_parameter_list::update_all_sliders(const QString& delta, bool percent)
{
    for (const auto& fp : items)
        if (fp->the_slider && fp->the_slider->isVisible()) {
            fp->the_slider->step_editor->setText(delta);
            fp->the_slider->step_limits(delta, percent);
        }
}

// Stacks the other visible sliders below the given one in list order, all with its left edge.
void Tfit_parameter_list::follow_this_slider(const Tslider& slider)
{
    QRect previous = slider.frameGeometry();
    for (const auto& fp : items) {
        Tslider* other = fp->the_slider.get();
        if (!other || other == &slider || !other->isVisible())
            continue;
        // QRect::bottom is the last row inside the rectangle, hence the 1: a frame from 100 with a
        // height of 80 ends at 179 and the next starts at 180. The frame is read again after the
        // move, so sliders of different height still join up.
        other->move(slider.frameGeometry().left(), previous.bottom() + 1);
        previous = other->frameGeometry();
    }
}

// Takes over the limits of visible sliders only; parameters whose slider is hidden or was never
// created keep theirs.
void Tfit_parameter_list::limits_from_sliders()
{
    for (const auto& fp : items)
        if (fp->the_slider && fp->the_slider->isVisible()) {
            fp->the_slider->get_value();
            fp->range_min = fp->the_slider->t_min;
            fp->range_max = fp->the_slider->t_max;
        }
    repaint_table();
}

QWidget* Tfit_parameter_list::open_slider_for_last()
{
    show();
    set_grid();
    // The last row has the number of the item count, since rows start at 1; the index for
    // open_slider is one less.
    grid_row = no_items();
    repaint_grid();
    return open_slider(no_items() - 1);
}

void Tfit_parameter_list::drag_current_row()
{
    store_cell();
    if (!row_item(grid_row))
        return;
    // The row travels as decimal text, counted from 1, so a receiver must subtract 1 to get the
    // item index. The placing of a slider is done here on the sending side, once the drag has
    // ended.
    const drag_end end = run_drag(*grid, fit_parameter_drag_format, QByteArray::number(grid_row));
    gridEndDrag(end.target, end.x, end.y);
}

void Tfit_parameter_list::gridEndDrag(QObject* target, int32_t x, int32_t y)
{
    fit_parameter* dragged = row_item(grid_row);
    if (!dragged)
        return;
    QPoint at(x, y);
    // A spectrum window is tried first, then another slider window; a drop elsewhere does nothing.
    // Formula parameters have no slider to place, hence the null tests.
    if (QWidget* window = drop_window<spectrum_window_drop_target>(target, at)) {
        if (Tslider* slider = open_slider(grid_row - 1))
            place_slider_at_drop(*slider, *window, at);
    } else if (QWidget* other = drop_window<slider_window_drop_target>(target, at)) {
        // Dropping a parameter on its own slider would place the window beside itself, so it is
        // ignored.
        if (other == dragged->the_slider.get())
            return;
        if (Tslider* slider = open_slider(grid_row - 1))
            place_slider_beside(*slider, *other, at.x() > other->width() / 2);
    }
}

// Returning true ends the handling of an event; the rest goes to the base class, which has work of
// its own to do with it.
bool Tfit_parameter_list::eventFilter(QObject* watched, QEvent* event)
{
    if (grid && watched == grid && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        store_cell();
        // While a cell is edited its editor, not the grid, holds the focus.
        const QWidget* focus = QApplication::focusWidget();
        if (grid_key(key->key(), key->modifiers(), focus && focus != grid))
            return true;
    }
    if (grid && watched == grid->viewport() && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        store_cell();
        // The slider belongs to the row in grid_row at this moment. The press is swallowed, so the
        // grid does not react to the right button itself.
        open_slider(grid_row - 1);
        return true;
    }
    return plain_item_list<fit_parameter>::eventFilter(watched, event);
}

void Tfit_parameter_list::dragEnterEvent(QDragEnterEvent* event)
{
    // Accepted whatever the data is, and dropEvent does nothing beyond accepting.
    event->acceptProposedAction();
}

void Tfit_parameter_list::dragMoveEvent(QDragMoveEvent* event)
{
    event->acceptProposedAction();
}

void Tfit_parameter_list::dropEvent(QDropEvent* event)
{
    event->acceptProposedAction();
}
