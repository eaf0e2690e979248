#pragma once

// The term list of a dielectric-function model: its susceptibility terms in order, made from their
// type texts, stored in the model's stream, shown as a table with the parameters side by side,
// summed for the model, and the tools that work on all terms of a model at once (electrical
// values of the free-carrier terms, default names, sorting, the nearest oscillator, the removal of
// weak oscillators, the exchange of parameter values with the workbook window).
//
// susceptibility_controller_impl<List> holds all of it once; List is Tgeneric_list (the older
// model, a form that is list and window at once) or nv_generic_list. Both twins store the terms
// identically.

#include "foundation/spectral_unit.h"
#include "materials/susceptibility.h"
#include "objects/generic_list.h"
#include "objects/nv_generic_list.h"

#include <QIODevice>
#include <QString>

#include <cstdint>
#include <span>
#include <type_traits>
#include <utility>

class QAction;
class QMenu;
class report_window_service;

template <class List>
class susceptibility_controller_impl : public List {
public:
    // 15 columns (six parameters side by side), widths 30 and 100.
    template <class... Args>
        requires std::is_constructible_v<List, Args...>
    explicit susceptibility_controller_impl(Args&&... args) : List(std::forward<Args>(args)...)
    {
        initialize();
    }

    // The threshold last accepted by the weak-oscillator dialog.
    float weak_oscillator_threshold = 0.0f;

    // The term at the 0-based index; null outside the list.
    susceptibility* term(int32_t index) const;

    // ---- Summation (wavenumbers in 1/cm, single precision, terms in list order) ----
    // The sum of every term's calc, starting at 0 + 0i.
    virtual void calculate_suscept(float wavenumber, float& real_part, float& imaginary_part);
    // True when a term takes its real part from a Kramers-Kronig transformation.
    virtual bool kkr_check();
    // The sum of the imaginary parts of the Kramers-Kronig terms.
    virtual float kkr_imag_part(float wavenumber);
    // The sum over the terms without Kramers-Kronig transformation.
    virtual void calculate_non_kkr_suscept(float wavenumber, float& real_part, float& imaginary_part);
    // calculate_suscept at every wavenumber of a grid: both parts are set to 0, then every term
    // adds its contribution over the whole grid. Allocates nothing.
    void calculate_suscept_on_grid(std::span<const float> wavenumbers, std::span<float> real_part,
                                   std::span<float> imaginary_part);

    // ---- Electrical values of the Drude and extended Drude terms ----
    // Sum of omega_p^2 / omega_tau / 59.9, in 1/(Ohm cm); 0 without such terms.
    float conductivity();
    // 1 / conductivity; 1e20 for a conductivity of 1e-20 or less.
    float resistivity();
    // 9333.9849 / omega_tau / m of the last such term; 0 without one.
    float mobility();
    // Sum of omega_p^2 * 11.16e13 * m, divided by 1e21.
    float carrier_concentration();
    // The check sum of the last Gervais term; 0 without one.
    float gervais_condition();

    // ---- Lookup ----
    // 0-based; -1 when absent.
    int32_t index_of_object(const generic_keldo_object* the_term) const;
    // 1-based position of the first term whose lower-cased name equals the text; -1 when none.
    int32_t index_by_name(const QString& lower_case_name) const;
    // The newer list: the term whose resonance lies nearest to the position (1/cm, whatever the
    // unit); the first of equally near ones. "---" and -1 when no term has a resonance, and always
    // in the older list.
    void find_oscillator(float position, spec_unit_type unit, QString& found_name, int32_t& index) const;

    // ---- Tools ----
    void set_default_names();
    // Ascending by the 31-byte name fields, compared byte by byte.
    void sort_susceptibilities();
    // Removes harmonic, Brendel and Kim oscillators whose omega_p is below the threshold: in the
    // newer list every one of them; in the older list only leading ones, as long as the first
    // oscillator of the list is weak.
    void remove_weak_oscillators(float threshold);
    // Asks for the threshold, then removes.
    void remove_weak_oscillators_dialog();

    // ---- The table ----
    QString column_name(int32_t column) override;
    QString cell_name(int32_t row, int32_t column) override;
    color_ref cell_color(int32_t row, int32_t column) override;
    void save_color(color_ref colour, int32_t row) override;
    // Column 1 renames the term; a parameter column (even, from 4) passes the text to the term
    // and marks a change when the term takes it. Other columns are read-only.
    void gridSetEditText(int32_t column, int32_t row, const QString& text) override;

    // ---- Items ----
    // A term of the kind the text names (exactly), before the term of the current row or after
    // the last when the current row holds none. The kinds made so far are the free-carrier,
    // relaxation and oscillator kinds; any other text is reported and nothing is added.
    void new_item(const QString& type_text) override;
    // The term's dialog; marks a change whatever the outcome.
    void edit_item() override;
    // Deletes the term of the current row when it may go (items_may_go); the holder that keeps it
    // says why, the list adds nothing.
    void delete_item() override;
    QString deletion_refused_text() const override { return QString(); }
    // Appends the stored term, whatever the current row, and marks a change.
    void load_action(int32_t index, QIODevice& stream) override;
    // The newer list warns when the program's generation is below the term's requirement, and
    // writes anyway.
    void store_action(int32_t index, QIODevice& stream) override;
    void update_lists() override;
    // The list's node with one child per term; with the object tree in use, a parent outside a
    // tree is reported as "<name>: No treenode generated!".
    void create_treeview_item(QTreeWidgetItem* parent) override;

    // ---- Workbook sheet "Object info" ----
    void write_report(report_window_service* window, uint8_t level) override;

private:
    void initialize();
    void remove_term(int32_t index);
};

extern template class susceptibility_controller_impl<Tgeneric_list>;
extern template class susceptibility_controller_impl<nv_generic_list>;

// The older model: the term list is a form of its own, owned by its model's form, captioned
// "Susceptibilities", with the "Actions" menu; a term is dragged from its grid by the left button.
class Tsusceptibility_controller : public susceptibility_controller_impl<Tgeneric_list> {
    Q_OBJECT

public:
    explicit Tsusceptibility_controller(QWidget* owner = nullptr);

    window_part<QMenu> Actions1{parts_builder()};
    window_part<QAction> Sortoscillators1{parts_builder()};
    window_part<QAction> Setdefaultnames1{parts_builder()};
    window_part<QAction> Removeweakoscillators1{parts_builder()};

    // The number of "Imported data" terms.
    int32_t number_of_data_fields() const;
    // The row colour of the term owning the model parameter (from 1, counted over the terms in
    // order); 0xC0C0C0 for a number no term owns.
    color_ref parameter_color(int32_t parameter, int32_t level) override;
};

class nv_susceptibility_controller : public susceptibility_controller_impl<nv_generic_list> {
public:
    explicit nv_susceptibility_controller(const QString& name);

    // Sets the parameter of a term row's parameter column (even, from 4).
    void set_parameter_from_cell_number(int32_t row, int32_t column, float value);
    // Reads the parameter columns of the sheet "Object info" back into the terms at level 1, and
    // marks a change at any level; without the sheet nothing changes.
    void read_data_from_report(report_window_service* window, uint8_t level);
    // The type selection holds the kinds of the Kramers-Kronig level when the owner is a
    // Kramers-Kronig material, otherwise those of the oscillator level; then the list's show.
    void show() override;

protected:
    // A Tv_susceptibility_controller.
    Tv_generic_keldo_object* create_view() override;
};
