#include "materials/kkr_suscept.h"

#include "foundation/message_board.h"

KKR_suscept::KKR_suscept(const susceptibility_kind& kind, std::unique_ptr<nv_KKR_df> inner)
    : susceptibility(kind), the_kkr_df(std::move(inner))
{
    the_kkr_df->owner = this;
    the_kkr_df->inside_a_term = true;
    // Made as a material of its own, it was computed as vacuum.
    the_kkr_df->recalc();
}

KKR_suscept::KKR_suscept()
    : KKR_suscept(susceptibility_kind_named("KKR susceptibility"),
                  std::make_unique<nv_KKR_df>(QStringLiteral("KKR reconstruction")))
{
}

KKR_suscept::~KKR_suscept() = default;

susceptibility* KKR_suscept::inner_term(int32_t n, int32_t& local)
{
    if (n < 1)
        return nullptr;
    const auto& terms = *the_kkr_df->suscept_list;
    for (int32_t i = 0; i < terms.count(); ++i) {
        susceptibility* t = terms.term(i);
        const int32_t count = t->no_of_fit_parameters();
        if (n <= count) {
            local = n;
            return t;
        }
        n -= count;
    }
    return nullptr;
}

int32_t KKR_suscept::no_of_fit_parameters()
{
    int32_t sum = 0;
    const auto& terms = *the_kkr_df->suscept_list;
    for (int32_t i = 0; i < terms.count(); ++i)
        sum += terms.term(i)->no_of_fit_parameters();
    return sum;
}

void KKR_suscept::get_fit_parameter(int32_t n, int32_t& decimals, float& value)
{
    int32_t local = 0;
    if (susceptibility* t = inner_term(n, local))
        t->get_fit_parameter(local, decimals, value);
}

QString KKR_suscept::name_of_fit_parameter(int32_t n)
{
    int32_t local = 0;
    susceptibility* t = inner_term(n, local);
    return t ? t->name_of_fit_parameter(local) : QString();
}

void KKR_suscept::set_fit_parameter(int32_t n, float value)
{
    int32_t local = 0;
    if (susceptibility* t = inner_term(n, local)) {
        t->set_fit_parameter(local, value);
        the_kkr_df->suscept_list->data_changed = true;
    }
}

void KKR_suscept::calc(float wavenumber, float& real_part, float& imaginary_part)
{
    the_kkr_df->interpol(wavenumber, real_part, imaginary_part);
}

void KKR_suscept::preparation()
{
    the_kkr_df->update_data();
}

void KKR_suscept::make_display()
{
    set_display(name());
}

void KKR_suscept::edit(QWidget*)
{
    the_kkr_df->show();
}

void KKR_suscept::update_lists()
{
    susceptibility::update_lists();
    the_kkr_df->update_lists();
}

void KKR_suscept::create_treeview_item(QTreeWidgetItem* parent)
{
    susceptibility::create_treeview_item(parent);
    if (use_treeview && my_tree_node)
        the_kkr_df->create_treeview_item(my_tree_node);
}

void KKR_suscept::store_config(QIODevice& stream)
{
    susceptibility::store_config(stream);
    the_kkr_df->store_config(stream);
}

void KKR_suscept::load_config(QIODevice& stream)
{
    const base_section base = read_base_section(stream);
    the_kkr_df->load_config(stream);
    take_base_section(base);
    the_kkr_df->suscept_list->data_changed = true;
}

bool KKR_suscept::holds(const generic_keldo_object* part) const
{
    return part && part == the_kkr_df.get();
}

// ---- KKR_suscept_II ----

KKR_suscept_II::KKR_suscept_II()
    : KKR_suscept(susceptibility_kind_named("KKR susceptibility (II)"),
                  std::make_unique<nv_KKR_df_zero>(QStringLiteral("KKR DF")))
{
}
