/*
 * Keeps the list of simulated spectra: creates, duplicates, computes, shows and loads them, and
 * sums their weighted fit deviations. new_item builds an entry from its type text through
 * item_kinds and serves both duplicate_item and load_action, which then read stored content into
 * it. update_data recomputes the entries in list order, and the global formula tables give an
 * equation spectrum the values of the spectra ahead of it. Those tables hold four slots per list
 * position, so rebuild_formula_name_table must size them before
 * update_spectrum_values_for_equations can fill them. Drags start in eventFilter and end in
 * gridEndDrag, which acts by the kind of target.
 */
#include "spectra/spectra_list.h"

#include "foundation/byte_stream.h"
#include "foundation/message_board.h"
#include "foundation/number_text.h"
#include "foundation/user_dialogs.h"
#include "layers/layer_stack_list.h"
#include "objects/drop_point.h"
#include "objects/model_flags.h"
#include "objects/fields/spectra_in_workbooks.h"
#include "spectra/active_layer_spectrum.h"
#include "spectra/el_spectrum.h"
#include "spectra/ellipsometry.h"
#include "spectra/pl_spectrum.h"
#include "spectra/spectrometer_device.h"
#include "spectra/spectrum_drop_targets.h"
#include "spectra/spectrum_kinds.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QDir>
#include <QTableView>
#include <QTemporaryDir>

#include <algorithm>
#include <stdexcept>

namespace {
namespace spectra_list_unit {

// Each spectrum in the stream starts with this many bytes of type text. Another value would shift
// all that load_config reads after it.
constexpr qint64 type_bytes = 31;
// The spectrum kind of the fit-parameter bindings.
constexpr int32_t spectrum_parameter = 3;

}  // namespace spectra_list_unit
}  // namespace

Tspectra_list::Tspectra_list(QWidget* owner) : Tgeneric_list(owner)
{
    setWindowTitle(QStringLiteral("Simulated Spectra"));
    type_spec = type_name(QStringLiteral("Spectra list"));
    item_kinds = spectrum_kinds();
    type_selection_texts = spectrum_type_selection();
    set_columns({20, 117, 60, 120});
    // The step works on Duplicate1, MainMenu1 and grid, so these must exist by the time it runs.
    // The filter sits on the viewport because Qt delivers a table's mouse events there, and
    // eventFilter compares against that same object.
    add_window_step([this] {
        Duplicate1->setVisible(true);
        add_actions_menu();
        grid->viewport()->installEventFilter(this);
        accept_drags(*grid->viewport());
    });
}

void Tspectra_list::add_actions_menu()
{
    QMenu* actions = MainMenu1->addMenu(QStringLiteral("Actions"));
    const auto add = [this, actions](const QString& caption, void (Tspectra_list::*act)()) {
        connect(actions->addAction(caption), &QAction::triggered, this, [this, act] { (this->*act)(); });
    };
    add(QStringLiteral("Save simulated spectra as measured spectra"),
        &Tspectra_list::Savesimulatedspectraasmeasuredspectra1Click);
    add(QStringLiteral("Save simulated spectra as target spectra"),
        &Tspectra_list::Savesimulatedspectraastargetspectra1Click);
    add(QStringLiteral("Flip measured and target spectra"), &Tspectra_list::flip_measured_and_target_spectra);
    add(QStringLiteral("Show all target spectra"), &Tspectra_list::Showalltargetspectra1Click);
    add(QStringLiteral("Hide all target spectra"), &Tspectra_list::Hidealltargetspectra1Click);
    add(QStringLiteral("Delete all measurements"), &Tspectra_list::Delete_all_measurements);
    add(QStringLiteral("Set 'Divide by 100' option for all spectra"), &Tspectra_list::set_divide_by_a00_option_for_all);
    add(QStringLiteral("Remove 'Divide by 100' option for all spectra"),
        &Tspectra_list::remove_divide_by_a00_option_for_all);
    add(QStringLiteral("Set experimental error limits for all spectra"),
        &Tspectra_list::set_experimental_error_limits_for_all_spectra);
}

TSpectrum_simulation* Tspectra_list::spectrum(int32_t index) const
{
    return dynamic_cast<TSpectrum_simulation*>(item(index));
}

// ---- Fit and model ----

Tspectra_list::item_casts Tspectra_list::casts_of(size_t index)
{
    // Does the casts once per entry and keeps them, as deviation and update_data ask for them on
    // each pass. The index must be below the_list.size(), since it is not checked.
    generic_keldo_object* object = the_list[index].get();
    // Another object of another kind may have taken a deleted one's address.
    const std::type_info* type = object ? &typeid(*object) : nullptr;
    // The cache only grows; after the list shrinks, the left-over slots stay, and the comparison
    // below is made before one is used again.
    if (item_casts_.size() < the_list.size())
        item_casts_.resize(the_list.size());
    item_casts& casts = item_casts_[index];
    if (casts.item != object || casts.type != type)
        casts = {object, type, dynamic_cast<Tgeneric_field*>(object), dynamic_cast<TSpectrum_simulation*>(object)};
    return casts;
}

float Tspectra_list::deviation()
{
    // The result is the sum of deviation times weight, not divided by the sum of the weights: 0.02
    // with weight 1 and 0.01 with weight 3 give 0.05. The product is formed in long double, and
    // the sum is rounded to float after each addition.
    float sum = 0.0f;
    for (size_t i = 0; i < the_list.size(); ++i)
        if (Tgeneric_field* field = casts_of(i).field)
            sum = static_cast<float>(sum + static_cast<long double>(field->fit_deviation) * field->spectrum_weight);
    return sum;
}

float Tspectra_list::violation_of_experimental_limits()
{
    float sum = 0.0f;
    for (const auto& entry : the_list)
        if (auto* field = dynamic_cast<Tgeneric_field*>(entry.get()))
            sum += field->violation_of_experimental_limits() * field->spectrum_weight;
    return sum;
}

float Tspectra_list::violation_of_confidence_limits()
{
    float sum = 0.0f;
    for (const auto& entry : the_list)
        if (auto* field = dynamic_cast<Tgeneric_field*>(entry.get()))
            sum += field->violation_of_confidence_limits() * field->spectrum_weight;
    return sum;
}

void Tspectra_list::set_all_ranges(float minimum, float maximum, int32_t np, spec_unit_type unit)
{
    for (const auto& entry : the_list)
        if (auto* field = dynamic_cast<Tgeneric_y_field*>(entry.get()))
            field->set_range(minimum, maximum, np, unit);
}

void Tspectra_list::set_all_range_min(float minimum)
{
    // The other end, the point count and the unit are read from each field itself, so fields with
    // different settings keep them.
    for (const auto& entry : the_list)
        if (auto* field = dynamic_cast<Tgeneric_y_field*>(entry.get()))
            field->set_range(minimum, field->max, field->no_points, field->spectral_unit);
}

void Tspectra_list::set_all_range_max(float maximum)
{
    for (const auto& entry : the_list)
        if (auto* field = dynamic_cast<Tgeneric_y_field*>(entry.get()))
            field->set_range(field->min, maximum, field->no_points, field->spectral_unit);
}

void Tspectra_list::set_all_no_points(int32_t np)
{
    for (const auto& entry : the_list)
        if (auto* field = dynamic_cast<Tgeneric_y_field*>(entry.get()))
            field->change_no_points(np);
}

bool Tspectra_list::measured_data_validation_ok()
{
    bool ok = true;
    for (int32_t i = 0; i < count(); ++i)
        if (TSpectrum_simulation* item = spectrum(i); item && item->import_measured_data && !item->measured_data_validation_ok)
            ok = false;
    return ok;
}

void Tspectra_list::update_data()
{
    // One rebuild covers the names of the whole list, so it is done at most once per pass: after
    // the first equation spectrum is computed, and not at all in a list without one.
    bool names_rebuilt = false;
    for (int32_t i = 0; i < count(); ++i) {
        const item_casts casts = casts_of(size_t(i));
        if (!casts.field)
            continue;
        casts.field->recalc();
        // The computation may have changed the list.
        const item_casts after = i < count() ? casts_of(size_t(i)) : item_casts{};
        if (TSpectrum_simulation* computed = after.spectrum; !names_rebuilt && computed && computed->uses_equation()) {
            rebuild_formula_name_table();
            names_rebuilt = true;
        }
    }
}

void Tspectra_list::update_plot()
{
    if (display_blocked)
        return;
    repaint_table();
    for (const auto& entry : the_list)
        if (auto* form = dynamic_cast<Tgeneric_keldo_object*>(entry.get()); form && form->isVisible())
            form->update_plot();
}

void Tspectra_list::set_model_errors()
{
    for (int32_t i = 0; i < count(); ++i)
        if (TSpectrum_simulation* item = spectrum(i))
            item->set_model_errors();
}

void Tspectra_list::process_automation_step(const QDateTime& time, int32_t step, int32_t elapsed)
{
    // The entries are called without a null test, so the_list must not hold an empty pointer here.
    for (const auto& entry : the_list)
        entry->process_automation_step(time, step, elapsed);
}

// ---- Formula tables ----

void Tspectra_list::rebuild_formula_name_table()
{
    // Each list position takes four slots, also where the entry is no simulated spectrum, so slot
    // 9 belongs to position 2 and its value 1. The value table gets the same size, which
    // update_spectrum_values_for_equations tests before it writes.
    const auto size = size_t(4 * count());
    ::spectrum_name_for_equations.resize(size);
    ::spectrum_value_for_equations.resize(size);
    for (int32_t i = 0; i < count(); ++i)
        if (TSpectrum_simulation* item = spectrum(i))
            for (int32_t k = 0; k < 4; ++k)
                ::spectrum_name_for_equations[size_t(4 * i + k)] = item->spectrum_name_for_equations(k);
}

void Tspectra_list::update_spectrum_values_for_equations(const TSpectrum_simulation* computing, float wavenumber)
{
    // Tables smaller than the list are left alone until rebuild_formula_name_table has sized them;
    // writing now would run past their end.
    if (::spectrum_value_for_equations.size() < size_t(4 * count()))
        return;
    // The loop ends at the spectrum being computed, so it gets values only from spectra ahead of
    // it in the list and not from itself. If computing is null or not in the list, all spectra are
    // read.
    for (int32_t i = 0; i < count() && the_list[size_t(i)].get() != computing; ++i)
        if (TSpectrum_simulation* item = spectrum(i))
            for (int32_t k = 0; k < 4; ++k)
                ::spectrum_value_for_equations[size_t(4 * i + k)] = item->spectrum_value_for_equations(k, wavenumber);
}

QString Tspectra_list::spectrum_name_for_equations(int32_t index) const
{
    // The test for a negative index is needed because -1 / 4 is 0 in C++, which would pick the
    // first spectrum. Index 9 gives spectrum 2 and its name 1.
    TSpectrum_simulation* item = index >= 0 ? spectrum(index / 4) : nullptr;
    return item ? item->spectrum_name_for_equations(index % 4) : QString();
}

float Tspectra_list::spectrum_value_for_equations(int32_t index, float wavenumber) const
{
    TSpectrum_simulation* item = index >= 0 ? spectrum(index / 4) : nullptr;
    return item ? item->spectrum_value_for_equations(index % 4, wavenumber) : 0.0f;
}

// ---- Items ----

void Tspectra_list::new_item(const QString& type_text)
{
    // The type text must match a kind exactly. An unknown one leaves the list unchanged after a
    // warning, and callers notice this by the count or by the entry they look up.
    const auto kind = std::find_if(item_kinds.begin(), item_kinds.end(),
                                   [&type_text](const list_item_kind& k) { return k.type_text == type_text; });
    if (kind == item_kinds.end()) {
        show_message(QStringLiteral("Warning: Spectrum of type ") + type_text +
                     QStringLiteral(" could not be created!"));
        return;
    }
    std::unique_ptr<generic_keldo_object> created = kind->create(*this);
    // The new spectrum is bound to the first layer stack before the preparation below, because
    // prepare_active_layer_spectrum reads layer_stack and returns early without it.
    if (auto* new_spectrum = dynamic_cast<TSpectrum_simulation*>(created.get())) {
        new_spectrum->layer_stacks = the_layer_stacks;
        new_spectrum->layer_stack = the_layer_stacks ? the_layer_stacks->stack(0) : nullptr;
        new_spectrum->show_stack_name();
    }
    if (auto* luminescence = dynamic_cast<TPL_Spectrum_Simulation*>(created.get()))
        prepare_active_layer_spectrum(*luminescence);
    else if (auto* absorption = dynamic_cast<Tactive_layer_spectrum*>(created.get()))
        absorption->update_dependencies();
    // grid_row is 0 only while the entry is inserted and gets its earlier row back afterwards.
    // duplicate_item counts on the new entry standing last.
    const int32_t current_row = grid_row;
    grid_row = 0;
    insert_item(std::move(created));
    grid_row = current_row;
}

void Tspectra_list::prepare_active_layer_spectrum(TPL_Spectrum_Simulation& spectrum)
{
    Tlayer_controller* stack = spectrum.layer_stack;
    if (!configuration_still_ok || !stack)
        return;
    // A TEL_Spectrum_Simulation also arrives here as a TPL_Spectrum_Simulation but needs the other
    // way of building the layer list. The list is built before the flip, and the controls and
    // dependencies are refreshed after both.
    if (dynamic_cast<TEL_Spectrum_Simulation*>(&spectrum))
        stack->prepare_layer_list_new();
    else
        stack->prepare_layer_list(true);
    stack->flip_simple_layer_stack();
    spectrum.parameters_to_controls();
    spectrum.update_dependencies();
}

QString Tspectra_list::item_name(int32_t index)
{
    const generic_keldo_object* named = item(index);
    return named ? named->name() : QString();
}

generic_keldo_object* Tspectra_list::object_by_name(const QString& name)
{
    // Case is ignored, and the first match in list order wins when names are repeated.
    for (const auto& entry : the_list)
        if (entry->name().compare(name, Qt::CaseInsensitive) == 0)
            return entry.get();
    return nullptr;
}

void Tspectra_list::duplicate_item()
{
    generic_keldo_object* original = item(grid_row - 1);
    if (!original)
        return;
    // The copy goes through a temporary file, so it takes what saving and loading carry. The
    // folder object removes the folder with the file when this method returns, on the failure
    // paths too.
    const QTemporaryDir folder;
    const QString file = QDir(folder.path()).filePath(QStringLiteral("spectrum.q98"));
    if (!folder.isValid() || !original->savetofile(file)) {
        show_message(QStringLiteral("Error: Spectrum ") + original->name() + QStringLiteral(" could not be duplicated!"));
        return;
    }
    const int32_t before = count();
    new_item(original->type_spec.text());
    // An unchanged count means new_item found no matching kind; it has shown its own warning, so
    // no second message is given.
    if (count() == before)
        return;
    generic_keldo_object* copy = item(count() - 1);
    // A copy that could not be read is taken out again, so that no spectrum with default or partly
    // loaded settings stays in the list.
    if (!copy->loadfromfile(file)) {
        delete_last_item_no_question();
        show_message(QStringLiteral("Error: Spectrum ") + original->name() + QStringLiteral(" could not be duplicated!"));
        return;
    }
    copy->update_after_loading();
    update_my_tree_node();
}

void Tspectra_list::set_emissivity(const QString& spectrum_name, int32_t position, float value)
{
    for (int32_t i = 0; i < count(); ++i) {
        TSpectrum_simulation* item = spectrum(i);
        if (!item || item->name().compare(spectrum_name, Qt::CaseInsensitive) != 0)
            continue;
        item->set_emissivity(QString::number(position), value);
        return;
    }
}

bool Tspectra_list::export_data_to_clipboard(const QString& object_name)
{
    bool matched = false;
    for (const auto& entry : the_list) {
        auto* field = dynamic_cast<Tgeneric_field*>(entry.get());
        if (!field || field->name().compare(object_name, Qt::CaseInsensitive) != 0)
            continue;
        // Unlike set_emissivity, the loop goes on after a match, so with repeated names each
        // matching field is exported in list order.
        field->export_data_to_clipboard();
        matched = true;
    }
    return matched;
}

void Tspectra_list::save_object_data_to_workbook(int32_t index)
{
    if (generic_keldo_object* saved = item(index))
        saved->export_data_to_workbook();
}

void Tspectra_list::get_spectrum(int32_t index, QVariant& positions, QVariant& values)
{
    // The caller's index counts from 1. If there is no such spectrum, positions and values keep
    // what they held. The unit is asked for but not passed on to the caller.
    TSpectrum_simulation* asked = spectrum(index - 1);
    if (!asked)
        return;
    QString unit;
    export_data_via_variants(*asked, index - 1, positions, values, unit);
}

void Tspectra_list::for_each_spectrum_shown(const std::function<void(TSpectrum_simulation&)>& act)
{
    for (int32_t i = 0; i < count(); ++i)
        if (TSpectrum_simulation* item = spectrum(i)) {
            act(*item);
            item->show_settings();
        }
}

void Tspectra_list::for_each_plain_spectrum(const std::function<void(TSpectrum_simulation&)>& act)
{
    // Ellipsometry spectra are left out, and the settings are not refreshed here, so an action
    // that changes a shown option must call show_settings itself.
    for (int32_t i = 0; i < count(); ++i)
        if (TSpectrum_simulation* item = spectrum(i); item && !dynamic_cast<TEllipsometry*>(item))
            act(*item);
}

void Tspectra_list::Savesimulatedspectraasmeasuredspectra1Click()
{
    for_each_spectrum_shown([](TSpectrum_simulation& item) { item.save_simulated_spectrum_as_measured_spectrum(); });
}

void Tspectra_list::Savesimulatedspectraastargetspectra1Click()
{
    for_each_spectrum_shown([](TSpectrum_simulation& item) { item.save_simulated_spectrum_as_target_spectrum(); });
}

void Tspectra_list::flip_measured_and_target_spectra()
{
    for_each_spectrum_shown([](TSpectrum_simulation& item) { item.flip_measured_and_target_spectrum(); });
}

void Tspectra_list::Showalltargetspectra1Click()
{
    for_each_spectrum_shown([](TSpectrum_simulation& item) { item.show_the_target_spectrum(); });
}

void Tspectra_list::Hidealltargetspectra1Click()
{
    for_each_spectrum_shown([](TSpectrum_simulation& item) { item.hide_the_target_spectrum(); });
}

void Tspectra_list::Delete_all_measurements()
{
    for_each_spectrum_shown([](TSpectrum_simulation& item) { item.delete_measurement(); });
}

void Tspectra_list::set_divide_by_a00_option_for_all()
{
    for_each_plain_spectrum([](TSpectrum_simulation& item) {
        item.divide_by_100 = true;
        item.show_settings();
    });
}

void Tspectra_list::remove_divide_by_a00_option_for_all()
{
    for_each_plain_spectrum([](TSpectrum_simulation& item) {
        item.divide_by_100 = false;
        item.show_settings();
    });
}

void Tspectra_list::Delete_all_r_t_measurements()
{
    for_each_plain_spectrum([](TSpectrum_simulation& item) { item.delete_measurement(); });
}

void Tspectra_list::Delete_all_ardenne_r_t_measurements()
{
    // The names are compared with a lowered item name, so an entry added here must be in lower
    // case or it will not match.
    static const QStringList names{QStringLiteral("transmittance"), QStringLiteral("reflectance glass"),
                                   QStringLiteral("reflectance coating")};
    for_each_plain_spectrum([](TSpectrum_simulation& item) {
        if (names.contains(item.name().toLower()))
            item.delete_measurement();
    });
}

void Tspectra_list::import_ellipsometry_data_from_woollam_lines(const QStringList& lines)
{
    for (int32_t i = 0; i < count(); ++i)
        if (auto* ellipsometry = dynamic_cast<TEllipsometry*>(item(i)))
            ellipsometry->import_from_woollam_lines(lines);
}

// ---- Commands and requests ----

bool Tspectra_list::object_command(const QString& object, const QString& command, list_operation)
{
    // The entries are asked in list order and the first that accepts the command ends the search;
    // later ones do not see it.
    return std::any_of(the_list.begin(), the_list.end(),
                       [&](const auto& entry) { return entry->object_command(object, command); });
}

bool Tspectra_list::evaluate_string(const QString& object, const QString& argument, float& number)
{
    for (int32_t i = 0; i < count(); ++i) {
        // This comparison respects case, unlike object_by_name. The first entry of that name
        // decides: if it is no simulated spectrum or cannot answer, later entries with the same
        // name are not asked.
        if (item(i)->name() != object)
            continue;
        TSpectrum_simulation* asked = spectrum(i);
        return asked && asked->evaluate_request(argument, number);
    }
    return false;
}

bool Tspectra_list::fill_field(const QString& field_name, int32_t np, float minimum, float maximum,
                               spec_unit_type unit, std::vector<float>& values)
{
    return std::any_of(the_list.begin(), the_list.end(), [&](const auto& entry) {
        return entry->fill_field(field_name, np, minimum, maximum, unit, values);
    });
}

void Tspectra_list::set_experimental_error_limits_for_all_spectra()
{
    QString formula = experimental_error_formula;
    dialogs().input_box(QStringLiteral("Set formula for experimental errors"), QStringLiteral("Enter expresssion: "),
                        formula);
    experimental_error_formula = formula;
    for (int32_t i = 0; i < count(); ++i) {
        TSpectrum_simulation* item = spectrum(i);
        if (!item)
            continue;
        // The brackets make the sign hold for the whole formula: 0.01+x becomes -(0.01+x), where
        // -0.01+x would negate the first term only.
        item->experimental_error_lower_limit->set_formula(QStringLiteral("-(") + formula + u')');
        item->experimental_error_lower_limit->recalc();
        item->experimental_error_upper_limit->set_formula(formula);
        item->experimental_error_upper_limit->recalc();
    }
}

// ---- The table ----

// The base list's columns are name and type; the weight stands between them.
QString Tspectra_list::column_name(int32_t column)
{
    // Column 3 is the base list's column 2, while columns 0 and 1 keep their numbers; cell_name
    // uses the same mapping and must change with it.
    return column == 2 ? QStringLiteral("Weight") : generic_list::column_name(column == 3 ? 2 : column);
}

QString Tspectra_list::cell_name(int32_t row, int32_t column)
{
    if (column != 2)
        return generic_list::cell_name(row, column == 3 ? 2 : column);
    const auto* field = dynamic_cast<const Tgeneric_field*>(item(row - 1));
    return field ? single_to_string(field->spectrum_weight, 8, 3) : QString();
}

void Tspectra_list::gridSetEditText(int32_t column, int32_t row, const QString& text)
{
    generic_keldo_object* edited = item(row - 1);
    if (!edited)
        return;
    if (column == 1) {
        edited->change_name(text);
        repaint_table();
    } else if (auto* field = dynamic_cast<Tgeneric_field*>(edited); column == 2 && field) {
        float weight = 0.0f;
        // Text that is no number leaves the old weight in place.
        if (!number_from_string(text, weight))
            return;
        field->spectrum_weight = weight;
        repaint_table();
    }
}

QString Tspectra_list::list_view_header(int32_t column)
{
    switch (column) {
    case 1:
        return QStringLiteral("Spectrum");
    case 2:
        return QStringLiteral("Weight");
    default:
        return QString();
    }
}

QString Tspectra_list::list_view_content(int32_t row, int32_t column)
{
    return column == 1 || column == 2 ? cell_name(row, column) : QString();
}

float Tspectra_list::list_view_column_offset_fraction(int32_t column)
{
    // The weight starts where the name column ends: the offset 0.6 equals the width of column 1,
    // and 0.6 + 0.4 fills the view, so these fractions must change together.
    return column == 2 ? 0.6f : 0.0f;
}

float Tspectra_list::list_view_column_width_fraction(int32_t column)
{
    switch (column) {
    case 1:
        return 0.6f;
    case 2:
        return 0.4f;
    default:
        return 0.0f;
    }
}

int32_t Tspectra_list::list_view_column_alignment(int32_t column)
{
    return column == 1 ? -1 : 0;
}

// ---- Drags ----

void Tspectra_list::gridEndDrag(QObject* target, int32_t x, int32_t y)
{
    using spectra_list_unit::spectrum_parameter;
    TSpectrum_simulation* dragged = spectrum(grid_row - 1);
    if (!dragged || !target)
        return;
    const int32_t position = grid_row - 1;
    // The target tests are independent, so a target of several kinds gets the action of each. Fit
    // parameter numbers run from 1 while the list position runs from 0: dropping the first
    // spectrum with 3 parameters adds entries for position 0 and p 1, 2 and 3.
    if (auto* grid = dynamic_cast<fit_parameter_grid_drop_target*>(target)) {
        fit_parameter_list_service& fit_parameters = grid->fit_parameter_list();
        for (int32_t p = 1; p <= dragged->no_of_fit_parameters(); ++p)
            fit_parameters.new_fit_parameter(spectrum_parameter, position, -1, -1, p);
        fit_parameters.repaint_grid();
    }
    if (auto* page = grid_drop_target<view_page_drop_target>(target)) {
        const QPoint at = drop_point_in(*page, target, QPoint(x, y));
        const int32_t element = page->element_at(at.x(), at.y());
        // The dragged spectrum first tries to become the source of the field view under the drop
        // point. If there is no element there or the page refuses, one parameter view per fit
        // parameter is added instead.
        if (element < 0 || !page->set_field_view_source(element, *dragged)) {
            auto* spectrum_page = dynamic_cast<spectrum_view_page_drop_target*>(page);
            for (int32_t p = 1; p <= dragged->no_of_fit_parameters(); ++p) {
                page->new_item(QStringLiteral("Parameter view"));
                // The binding goes to the view created last, so it must directly follow new_item.
                // A page of another kind keeps the views without this binding.
                if (spectrum_page)
                    spectrum_page->set_spectrum_parameter_of_last(position, p);
            }
        }
        page->repaint_view_grid();
    }
    if (auto* functions = grid_drop_target<function_list_drop_target>(target)) {
        functions->new_function(dragged->name() + QStringLiteral("(Simulated value at 500 nm)"));
        functions->new_function(dragged->name() + QStringLiteral("(Measured value at 500 nm)"));
    }
    if (dynamic_cast<engine_view_image_drop_target*>(target) && the_boss) {
        the_boss->create_view_element(QStringLiteral("Field view"), dragged, x, y);
        the_boss->update_plot();
    }
}

bool Tspectra_list::eventFilter(QObject* watched, QEvent* event)
{
    // The order of the tests matters: drag_gesture_ sees only events of the grid's viewport.
    // Returning true keeps the event that starts a drag from the grid's own handling.
    if (grid && watched == grid->viewport() && drag_gesture_.begins(*event)) {
        drag_current_spectrum();
        return true;
    }
    return Tgeneric_list::eventFilter(watched, event);
}

void Tspectra_list::drag_current_spectrum()
{
    // An edit still open in a cell is stored first, so that the drag carries the name just typed.
    store_cell();
    const TSpectrum_simulation* dragged = spectrum(grid_row - 1);
    if (!dragged)
        return;
    const drag_end end = run_drag(*grid, spectrum_drag_format, dragged->name().toUtf8());
    gridEndDrag(end.target, end.x, end.y);
}

// ---- Stream ----

void Tspectra_list::load_action(int32_t index, QIODevice& stream)
{
    type_name stored_type;
    read_bytes(stream, stored_type.bytes.data(), spectra_list_unit::type_bytes);
    grid_row = 0;
    new_item(stored_type.text());
    // The new entry is looked up at index, so the entries must be loaded in order, with exactly
    // index entries in the list before this one.
    generic_keldo_object* loaded = item(index);
    if (!loaded) {
        const QString failure = QStringLiteral("Error: Spectra list could not be loaded: spectrum ") +
                                QString::number(index + 1) + QStringLiteral(" is of type ") + stored_type.text() +
                                QStringLiteral(", which this program cannot read!");
        message_board_message(failure);
        // Without an object of the right kind its bytes cannot be read and the next type text
        // cannot be found, so loading stops here by an exception once the message board has been
        // told.
        throw std::runtime_error(failure.toStdString());
    }
    loaded->load_config(stream);
}
