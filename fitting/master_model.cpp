/*
 * Extends nv_df_model by six values of its own and by slave parameters, which are term parameters
 * computed by a formula from these six values. To the fit, parameters 1 to 6 are the own values,
 * and from 7 on come the parameters of the terms that are no slaves, term after term. Making a
 * parameter a slave therefore renumbers those behind it, and the methods translate between this
 * count and the term's own numbering. Before the model is calculated, send_slaves must bring the
 * slave values into the terms.
 */
#include "fitting/master_model.h"

#include "fitting/fit_parameter_selector.h"
#include "foundation/byte_stream.h"
#include "foundation/message_board.h"
#include "foundation/number_text.h"
#include "foundation/stream_string.h"
#include "foundation/user_dialogs.h"
#include "materials/df_list.h"
#include "materials/kkr_df.h"
#include "materials/kkr_suscept.h"
#include "materials/material_kinds.h"

#include <algorithm>

namespace {
namespace master_model_unit {

// Handed to both the writer and the reader of the names; the two must agree for the stream to stay
// in step.
constexpr int name_characters = 30;

// The term parameter number of the k-th non-slave parameter of the term; 0 for none.
int32_t non_slave_parameter(nv_master_model& model, int32_t term_index, int32_t k)
{
    // The base version is named explicitly because the override counts only the free parameters,
    // while this loop must pass over all of them. With 4 parameters of which number 2 is a slave,
    // k = 2 gives 3; k below 1 or above 3 gives 0.
    const int32_t all = model.nv_df_model::number_of_fit_parameters_of_susceptibility(term_index);
    for (int32_t p = 1; p <= all; ++p)
        if (!model.parameter_is_slave(term_index, p) && --k == 0)
            return p;
    return 0;
}

}  // namespace master_model_unit
}  // namespace

// ---- nv_slave_parameter_list ----

nv_slave_parameter_list::nv_slave_parameter_list(nv_master_model& model)
    : plain_item_list<slave_parameter, nv_generic_list>(QStringLiteral("Slave parameters")), the_df_model(&model)
{
    type_spec = type_name(QStringLiteral("Slave parameter list"));
    owner = &model;
    set_columns({30, 100, 100, 100});
}

// Appends a slave for one parameter of a term, both given by number: terms count from 0,
// parameters from 1. The reference leads to the item in the list, so that load_action can go on to
// read the rest into it.
slave_parameter& nv_slave_parameter_list::new_slave_parameter(int32_t term_index, int32_t parameter)
{
    auto slave = std::make_unique<slave_parameter>();
    slave->mode = target_term;
    slave->df = the_df_model;
    slave->suscept = the_df_model->suscept_list->term(term_index);
    slave->parameter = parameter;
    slave->valid_parameter = true;
    slave->get_initial_value();
    return append(std::move(slave));
}

bool nv_slave_parameter_list::is_slave(int32_t term_index, int32_t parameter) const
{
    const susceptibility* term = the_df_model->suscept_list->term(term_index);
    // Slaves are matched by the term object and not by its position, so the answer does not depend
    // on the order of the terms. A position without a term has no slaves.
    for (const auto& slave : items)
        if (term && slave->suscept == term && slave->parameter == parameter)
            return true;
    return false;
}

QString nv_slave_parameter_list::column_name(int32_t column)
{
    static const char* const titles[] = {"", "Value", "Name", "Formula"};
    return column >= 0 && column < 4 ? QString::fromLatin1(titles[column]) : QString();
}

QString nv_slave_parameter_list::cell_name(int32_t row, int32_t column)
{
    const slave_parameter* slave = row_item(row);
    // The row number appears even where the row holds no slave; the other columns stay empty
    // there.
    if (column == 0)
        return integer_to_string(row, 3);
    if (!slave)
        return QString();
    switch (column) {
    case 1:
        return single_to_string(slave->best_value, 10, slave->decimals);
    case 2:
        return slave->name();
    case 3:
        return slave->the_function;
    default:
        return QString();
    }
}

bool nv_slave_parameter_list::cell_editable(int32_t row, int32_t column) const
{
    // Only the formula is open to editing: the value is overwritten by each send_slaves.
    return row_item(row) && column == 3;
}

void nv_slave_parameter_list::gridSetEditText(int32_t column, int32_t row, const QString& text)
{
    // Only accepted text marks the list as changed; the table is repainted either way and shows
    // what the slave now holds.
    if (slave_parameter* slave = row_item(row); slave && slave->accept_value(column, text))
        data_changed = true;
    repaint_table();
}

// Items count from 0 and workbook rows from 1: item 0 reads row 1, just as export_all_rows writes
// it.
void nv_slave_parameter_list::import_all_rows()
{
    for (int32_t i = 0; i < no_items(); ++i)
        items[size_t(i)]->import_workbook_row(i + 1);
}

void nv_slave_parameter_list::export_all_rows()
{
    // Each slave is compared with the first one. An empty list passes, and front() is not reached
    // for it.
    const bool same = std::all_of(items.begin(), items.end(), [this](const auto& slave) {
        return slave->lut_n == items.front()->lut_n && slave->lut_x == items.front()->lut_x;
    });
    if (!same) {
        show_message(QStringLiteral("Warning: For this action all slave parameters must have the same range and number "
                                    "of x-values\n\rin their lookup table. This is not the case - output of table "
                                    "interrupted!"));
        return;
    }
    for (int32_t i = 0; i < no_items(); ++i)
        items[size_t(i)]->export_workbook_row(i + 1);
}

// Offers the parameters of all terms and makes a slave of each selected one. False when the
// selector was left without a choice, and then nothing is added.
bool nv_slave_parameter_list::choose_new_slaves(Tfit_parameter_selector& selector)
{
    struct parameter_line {
        int32_t term;
        int32_t parameter;
    };
    QStringList texts;
    std::vector<parameter_line> lines;
    nv_susceptibility_controller& terms = *the_df_model->suscept_list;
    for (int32_t t = 0; t < terms.count(); ++t) {
        susceptibility& term = *terms.term(t);
        texts << term.name();
        lines.push_back({-1, 0});
        for (int32_t p = 1; p <= term.no_of_fit_parameters(); ++p) {
            texts << QStringLiteral("> ") + term.name_of_fit_parameter(p);
            lines.push_back({t, p});
        }
    }
    selector.set_lines(texts);
    if (!selector.run())
        return false;
    // Headings carry term -1 and are passed over even when selected.
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].term >= 0 && selector.line_selected(int(i)))
            new_slave_parameter(lines[i].term, lines[i].parameter);
    return true;
}

void nv_slave_parameter_list::store_action(int32_t index, QIODevice& stream)
{
    const slave_parameter& slave = *items[size_t(index)];
    // The term is stored as its position in the term list, since a pointer means nothing in a
    // file. Position and parameter come before the slave's own stream because load_action needs
    // them to create it.
    write_int32(stream, the_df_model->suscept_list->index_of_object(slave.suscept));
    write_int32(stream, slave.parameter);
    items[size_t(index)]->store_config(stream);
}

void nv_slave_parameter_list::load_action(int32_t, QIODevice& stream)
{
    // The position is looked up in the term list, so the terms must have been loaded before the
    // slaves.
    const int32_t term_index = read_int32(stream);
    const int32_t parameter = read_int32(stream);
    new_slave_parameter(term_index, parameter).load_config(stream);
    data_changed = true;
}

// ---- nv_master_model ----

nv_master_model::nv_master_model(const QString& name) : nv_df_model(name)
{
    type_spec = type_name(QStringLiteral("Master model"));
    slave_parameters = std::make_unique<nv_slave_parameter_list>(*this);
}

// The slaves refer to the terms: they go first.
nv_master_model::~nv_master_model()
{
    slave_parameters.reset();
}

bool nv_master_model::parameter_is_slave(int32_t term_index, int32_t parameter) const
{
    return slave_parameters->is_slave(term_index, parameter);
}

// Counts the free parameters only, unlike the base version: a term with 4 parameters of which one
// is a slave reports 3.
int32_t nv_master_model::number_of_fit_parameters_of_susceptibility(int32_t term_index)
{
    const int32_t all = nv_df_model::number_of_fit_parameters_of_susceptibility(term_index);
    int32_t free = 0;
    for (int32_t p = 1; p <= all; ++p)
        free += parameter_is_slave(term_index, p) ? 0 : 1;
    return free;
}

int32_t nv_master_model::no_of_model_parameters()
{
    int32_t n = 0;
    for (int32_t t = 0; t < suscept_list->count(); ++t)
        n += number_of_fit_parameters_of_susceptibility(t);
    return n;
}

int32_t nv_master_model::no_of_fit_parameters()
{
    return 6 + no_of_model_parameters();
}

// Finds the term behind fit parameter n and the term's own number for it. If the first term has 2
// free parameters, n = 9 gives q = 3; less 2, that is the first free parameter of the second term.
// Null when n is 6 or less or lies behind the last term.
susceptibility* nv_master_model::term_of(int32_t n, int32_t& term_index, int32_t& parameter)
{
    int32_t q = n - 6;
    for (int32_t t = 0; t < suscept_list->count(); ++t) {
        const int32_t count = number_of_fit_parameters_of_susceptibility(t);
        if (q <= count) {
            term_index = t;
            parameter = master_model_unit::non_slave_parameter(*this, t, q);
            return parameter > 0 ? suscept_list->term(t) : nullptr;
        }
        q -= count;
    }
    return nullptr;
}

void nv_master_model::get_fit_parameter(int32_t n, int32_t& decimals, float& value)
{
    // These stand when n belongs to no parameter, so the caller gets defined numbers in any case.
    decimals = 4;
    value = 0;
    if (n >= 1 && n <= 6) {
        decimals = dig[size_t(n - 1)];
        value = d[size_t(n - 1)];
        return;
    }
    int32_t t = -1, p = 0;
    if (susceptibility* term = n > 6 ? term_of(n, t, p) : nullptr)
        term->get_fit_parameter(p, decimals, value);
}

QString nv_master_model::name_of_fit_parameter(int32_t n)
{
    // Must come before the test for 6, as 0 or less would index in front of names.
    if (n <= 0)
        return QStringLiteral("Test");
    if (n <= 6)
        return names[size_t(n - 1)];
    int32_t t = -1, p = 0;
    susceptibility* term = term_of(n, t, p);
    return term ? term->name_of_fit_parameter(p) : QString();
}

void nv_master_model::set_fit_parameter(int32_t n, float value)
{
    if (n > 6) {
        int32_t t = -1, p = 0;
        if (susceptibility* term = term_of(n, t, p))
            term->set_fit_parameter(p, value);
        return;
    }
    if (n >= 1)
        d[size_t(n - 1)] = value;
    data_changed = true;
}

QString nv_master_model::name_of_fit_parameter_of_susceptibility(int32_t term_index, int32_t k)
{
    // k counts the free parameters, while the base method expects the number among all parameters
    // of the term.
    const int32_t p = master_model_unit::non_slave_parameter(*this, term_index, k);
    return p > 0 ? nv_df_model::name_of_fit_parameter_of_susceptibility(term_index, p) : QString();
}

float nv_master_model::value_of_fit_parameter_of_susceptibility(int32_t term_index, int32_t k)
{
    // Translated in the same way as for the name, so that name and value with the same k belong
    // together.
    const int32_t p = master_model_unit::non_slave_parameter(*this, term_index, k);
    return p > 0 ? nv_df_model::value_of_fit_parameter_of_susceptibility(term_index, p) : 0.0f;
}

void nv_master_model::get_subobject_and_parameter_index(int32_t n, int32_t& term_index, int32_t& parameter,
                                                        susceptibility*& inner_term)
{
    // Term -1 with parameter n stands for a parameter of the model itself. It also stays so when n
    // lies behind the last term.
    term_index = -1;
    inner_term = nullptr;
    parameter = n;
    if (n <= 6)
        return;
    int32_t q = n - 6;
    for (int32_t t = 0; t < suscept_list->count(); ++t) {
        const int32_t count = number_of_fit_parameters_of_susceptibility(t);
        if (q > count) {
            q -= count;
            continue;
        }
        term_index = t;
        if (auto* kkr = dynamic_cast<KKR_suscept*>(suscept_list->term(t))) {
            int32_t offset = 0;
            inner_term = kkr->the_kkr_df->get_susceptibility(q, offset);
            q -= offset;
        }
        parameter = master_model_unit::non_slave_parameter(*this, t, q);
        return;
    }
}

// The way back from a term's own numbering to the fit count. For parameter 3 of the second term,
// whose parameter 1 is a slave, after a first term with 2 free ones: 6 + 2 + 2 = 10. A negative
// term index marks an own value, whose number is already the fit count.
int32_t nv_master_model::get_parameter_index_counted_through(int32_t parameter, int32_t term_index)
{
    if (term_index < 0)
        return parameter;
    int32_t n = 6;
    for (int32_t t = 0; t < term_index; ++t)
        n += number_of_fit_parameters_of_susceptibility(t);
    for (int32_t p = 1; p <= parameter; ++p)
        n += parameter_is_slave(term_index, p) ? 0 : 1;
    return n;
}

// Computes each slave from the six own values and passes the result to its term. The method is
// const for the model but changes the terms, so whatever depends on them has to be calculated
// afterwards.
void nv_master_model::send_slaves(bool parse_again) const
{
    const float values[6] = {d[0], d[1], d[2], d[3], d[4], d[5]};
    for (const auto& slave : slave_parameters->items) {
        // A change already noted on the slave is kept even when parse_again is false.
        slave->function_changed = slave->function_changed || parse_again;
        // The result has to be in best_value before send_best_value is called.
        slave->best_value = slave->slave_value(values);
        slave->send_best_value();
    }
}

void nv_master_model::recalc()
{
    // First the slaves, so that the base calculation finds the terms with values that fit the
    // present six.
    send_slaves(false);
    nv_df_model::recalc();
    data_changed = true;
}

void nv_master_model::calculate_explicitly(float x_user, float& real_part, float& imag_part) const
{
    // True marks every formula as changed, whatever the slaves have noted themselves.
    send_slaves(true);
    // The terms are prepared after the slaves were sent and before the sum is taken, so the
    // preparation sees the new values.
    for (int32_t i = 0; i < suscept_list->count(); ++i)
        suscept_list->term(i)->preparation();
    suscept_list->calculate_suscept(x_user, real_part, imag_part);
}

// The model's own six are shown in grey and a term's parameter in the colour of its term, which
// tells the terms apart in a list; 0 when there is no such parameter.
color_ref nv_master_model::get_parameter_color(int32_t n)
{
    if (n <= 0)
        return color_in_list;
    if (n <= 6)
        return 0xC0C0C0;
    int32_t term_index = -1;
    int32_t parameter = 0;
    const susceptibility* term = term_of(n, term_index, parameter);
    return term ? term->color_in_list : 0;
}

color_ref nv_master_model::cell_color(int32_t display_level, int32_t n)
{
    return display_level == 2 ? get_parameter_color(n) : color_in_list;
}

void nv_master_model::update_data()
{
    // The model and its term list each keep a flag; a change in either one calls for a
    // recalculation, as the terms can change without the model's own flag being set.
    if (data_changed || suscept_list->data_changed)
        recalc();
    suscept_list->data_changed = false;
}

void nv_master_model::create_treeview_item(QTreeWidgetItem* parent)
{
    nv_df_model::create_treeview_item(parent);
    // The base call has to come first: the slave list hangs its node below my_tree_node.
    if (use_treeview && my_tree_node)
        slave_parameters->create_treeview_item(my_tree_node);
}

// Writes the base model with its terms, then the own values, their digits and names, and the
// slaves. The slaves follow the terms because they refer to them by position, and load_config
// reads in exactly this order.
void nv_master_model::store_config(QIODevice& stream)
{
    nv_df_model::store_config(stream);
    for (const float value : d)
        write_single(stream, value);
    for (const uint8_t digits : dig)
        write_uint8(stream, digits);
    for (const QString& name : names)
        save_short_string(name, stream, master_model_unit::name_characters);
    slave_parameters->store_config(stream);
    write_uint8(stream, 0);
}

void nv_master_model::load_config(QIODevice& stream)
{
    nv_df_model::load_config(stream);
    for (float& value : d)
        value = read_single(stream);
    for (uint8_t& digits : dig)
        digits = read_uint8(stream);
    for (QString& name : names)
        name = load_short_string(stream, master_model_unit::name_characters);
    slave_parameters->load_config(stream);
    // Takes up the closing byte that store_config writes, so that the stream stands behind the
    // model for whatever follows; its value is not used.
    read_uint8(stream);
    // Makes the next update_data recalculate with the loaded values.
    data_changed = true;
}

// Makes the kind known by its name, so that a model can be created from that text. It has to run
// before the first such request.
void register_master_model_kind()
{
    set_material_kind_maker(QStringLiteral("Master model"), [](Tdf_list& list) -> std::unique_ptr<generic_keldo_object> {
        auto made = std::make_unique<nv_master_model>(new_item_name);
        // The owner is set here because the constructor receives only the name.
        made->owner = &list;
        return made;
    });
}
