#pragma once

// The Kramers-Kronig terms: a term that owns a Kramers-Kronig material and returns its values, so
// that an ordinary model combines Kramers-Kronig-consistent interband absorption with ordinary
// terms. The fit parameters are those of the inner material's terms, in list order.

#include "materials/kkr_df.h"
#include "materials/susceptibility.h"

#include <memory>

class KKR_suscept : public susceptibility {
public:
    // The inner material is an nv_KKR_df named "KKR reconstruction", owned by the term; without
    // terms of its own it adds nothing.
    KKR_suscept();
    ~KKR_suscept() override;

    std::unique_ptr<nv_KKR_df> the_kkr_df;

    // The sum over the inner terms; parameter n is that of the inner term it falls into, with its
    // own number, name and decimals.
    int32_t no_of_fit_parameters() override;
    void get_fit_parameter(int32_t n, int32_t& decimals, float& value) override;
    QString name_of_fit_parameter(int32_t n) override;
    // Also marks the inner term list as changed, so that the next preparation recomputes.
    void set_fit_parameter(int32_t n, float value) override;

    // The inner material's value, interpolated on its grid.
    void calc(float wavenumber, float& real_part, float& imaginary_part) override;
    // The inner material recomputes when its term list changed.
    void preparation() override;
    // The name.
    void make_display() override;
    // Shows the inner material's view.
    void edit(QWidget* parent) override;
    void update_lists() override;
    // The term's node, then the inner material's below it.
    void create_treeview_item(QTreeWidgetItem* parent) override;
    // Behind the base section: the inner material's complete stream.
    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;
    // The inner material.
    bool holds(const generic_keldo_object* part) const override;

protected:
    KKR_suscept(const susceptibility_kind& kind, std::unique_ptr<nv_KKR_df> inner);

private:
    // The inner term owning parameter n, with n's number within it; null outside.
    susceptibility* inner_term(int32_t n, int32_t& local);
};

// The same with variant (II) of the material, named "KKR DF".
class KKR_suscept_II : public KKR_suscept {
public:
    KKR_suscept_II();
};
