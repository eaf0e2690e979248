/*
 * Moves the settings of the two point-by-point fits between the main window's fields and dialog
 * controls. A caller fills the dialog, shows it and, after OK, reads it back; the fit itself then
 * works from the window's fields, not from the dialog. The Kubelka-Munk dialog inherits the
 * pointwise one's controls, gives them new captions and its own fields, and adds a layer choice
 * that follows the selected stack. Reading writes straight into the window's fields, so a read
 * that returns false may already have changed some of them.
 */
#include "engine/point_by_point_dialogs.h"

#include "engine/keldo_98_main.h"
#include "foundation/edit_box_width.h"
#include "foundation/number_text.h"
#include "foundation/spectral_unit.h"
#include "layers/layer.h"
#include "layers/layer_controller.h"
#include "layers/layer_stack_list.h"
#include "materials/df_list.h"
#include "materials/dielectric_function.h"
#include "materials/material_kinds.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {
namespace point_by_point_dialogs_unit {

// The whole number in the editor when it is at least 2.
bool read_count(const QLineEdit& editor, int32_t& value)
{
    int32_t read = 0;
    // The number goes into a local first, so a rejected text leaves the caller's setting as it
    // was. The test for at least 2 comes second because it needs a parsed number.
    if (!integer_from_string(editor.text().trimmed(), read) || read < 2)
        return false;
    value = read;
    return true;
}

// The number in the editor when it is above 0.
bool read_positive(const QLineEdit& editor, float& value)
{
    float read = 0.0f;
    // Written as a negated comparison so that NaN, which fails every comparison, is rejected along
    // with zero and negative numbers.
    if (!number_from_string(editor.text().trimmed(), read) || !(read > 0.0f))
        return false;
    value = read;
    return true;
}

// Uses the unit's number directly as the index in the box, so the entries must stand in the order
// of spec_unit_type. A number beyond none shows nanometer instead of leaving the box without a
// selection.
void select_unit(QComboBox& unit_editor, uint8_t unit)
{
    unit_editor.setCurrentIndex(unit <= uint8_t(spec_unit_type::none) ? int(unit) : int(spec_unit_type::nanometer));
}

// Goes by the entry's text rather than its index, so each text in the box must be one that
// unit_from_string recognises.
uint8_t selected_unit(const QComboBox& unit_editor)
{
    return uint8_t(unit_from_string(unit_editor.currentText()));
}

}  // namespace point_by_point_dialogs_unit
}  // namespace

using namespace point_by_point_dialogs_unit;

// Builds the controls but leaves the number boxes empty; fill_dialog_components supplies the
// values. Every control has the dialog as its parent, so Qt deletes them with it.
Tpointwise_fit_dialog::Tpointwise_fit_dialog(TKELDO_98_main& owner) : QDialog(&owner), window(owner)
{
    setWindowTitle(QStringLiteral("Pointwise optical constant fitting"));
    auto* outer = new QVBoxLayout(this);
    layout = new QGridLayout;
    outer->addLayout(layout);
    material_label = new QLabel(QStringLiteral("Material:"), this);
    material_selector = new QComboBox(this);
    layout->addWidget(material_label, 0, 0);
    layout->addWidget(material_selector, 0, 1, 1, 5);
    np_label = new QLabel(QStringLiteral("Compute optical constants for"), this);
    np_editor = new QLineEdit(this);
    points_label = new QLabel(QStringLiteral("spectral points from "), this);
    min_editor = new QLineEdit(this);
    max_editor = new QLineEdit(this);
    unit_editor = new QComboBox(this);
    // The order matters: select_unit picks an entry by the unit's number.
    for (const char* unit : {"1/cm", "nm", "eV", "micron", "THz", "None"})
        unit_editor->addItem(QString::fromLatin1(unit));
    unit_editor->setCurrentIndex(int(spec_unit_type::nanometer));
    layout->addWidget(np_label, 1, 0);
    layout->addWidget(np_editor, 1, 1);
    layout->addWidget(points_label, 1, 2);
    layout->addWidget(min_editor, 1, 3);
    layout->addWidget(new QLabel(QStringLiteral("to"), this), 1, 4);
    layout->addWidget(max_editor, 1, 5);
    layout->addWidget(unit_editor, 1, 6);
    grid_test_cb = new QCheckBox(QStringLiteral("Initial grid test"), this);
    grid_n_editor = new QLineEdit(this);
    grid_n_label = new QLabel(QStringLiteral("grid points for n"), this);
    grid_k_editor = new QLineEdit(this);
    grid_k_label = new QLabel(QStringLiteral("grid points for k"), this);
    layout->addWidget(grid_test_cb, 2, 0);
    layout->addWidget(grid_n_editor, 2, 1);
    layout->addWidget(grid_n_label, 2, 2);
    layout->addWidget(grid_k_editor, 2, 3);
    layout->addWidget(grid_k_label, 2, 4);
    // A window opening narrower than it asks for (a small screen bounds its first size) squeezes its
    // boxes no narrower than their numbers.
    for (QLineEdit* box : {np_editor, min_editor, max_editor, grid_n_editor, grid_k_editor})
        widen_with_text(*box);
    incl_nb_cb = new QCheckBox(QStringLiteral("Include neighbourhood"), this);
    layout->addWidget(incl_nb_cb, 3, 0, 1, 3);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    // A cancelled dialog is never read back by run_fit_dialog, so the window's settings stay
    // untouched.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    outer->addWidget(buttons);
}

void Tpointwise_fit_dialog::fill_dialog_components()
{
    const Tdf_list& materials = *window.the_df_list;
    material_selector->clear();
    // Cleared together with the selector, because an index in the selector is later used as an
    // index into this vector.
    offered_materials.clear();
    int selected = 0;
    // Models and mixtures compute n and k at every point, which a table of fitted points cannot set.
    for (int32_t i = 0; i < materials.count(); ++i) {
        auto* material = dynamic_cast<nv_dielectric_function*>(materials.item(i));
        if (!material || takes_common_range(material))
            continue;
        // A chosen material that is no longer offered matches nothing here, and the first entry
        // stays selected.
        if (material == window.pointwise_fit_df)
            selected = int(offered_materials.size());
        offered_materials.push_back(material);
        material_selector->addItem(material->name());
    }
    // With nothing to offer, the index is -1, which reading back turns into a null material.
    material_selector->setCurrentIndex(offered_materials.empty() ? -1 : selected);
    np_editor->setText(QString::number(window.pointwise_fit_np));
    min_editor->setText(single_to_string(window.pointwise_fit_min, 10, -1));
    max_editor->setText(single_to_string(window.pointwise_fit_max, 10, -1));
    select_unit(*unit_editor, window.pointwise_fit_unit);
    grid_test_cb->setChecked(window.pointwise_fit_grid);
    incl_nb_cb->setChecked(window.pointwise_fit_incl_nb);
    grid_n_editor->setText(QString::number(window.pointwise_fit_grid_n));
    grid_k_editor->setText(QString::number(window.pointwise_fit_grid_k));
}

bool Tpointwise_fit_dialog::read_dialog_components()
{
    TKELDO_98_main& w = window;
    // The chain stops at the first invalid number. With 50 points and 1 grid point for n, the 50
    // is stored, the 1 is refused, and the grid count for k and both range ends keep their old
    // values.
    const bool valid = read_count(*np_editor, w.pointwise_fit_np) && read_count(*grid_n_editor, w.pointwise_fit_grid_n)
                       && read_count(*grid_k_editor, w.pointwise_fit_grid_k)
                       && read_positive(*min_editor, w.pointwise_fit_min)
                       && read_positive(*max_editor, w.pointwise_fit_max);
    // From here on the choices are stored even when a number above was invalid.
    w.pointwise_fit_unit = selected_unit(*unit_editor);
    const int selected = material_selector->currentIndex();
    // The test for a negative index must come first: -1 converted to size_t would be a huge
    // number.
    w.pointwise_fit_df = selected >= 0 && size_t(selected) < offered_materials.size() ? offered_materials[size_t(selected)]
                                                                                     : nullptr;
    w.pointwise_fit_grid = grid_test_cb->isChecked();
    w.pointwise_fit_incl_nb = incl_nb_cb->isChecked();
    return valid;
}

// ---- Kubelka-Munk ----

Tkm_fit_dialog::Tkm_fit_dialog(TKELDO_98_main& owner) : Tpointwise_fit_dialog(owner)
{
    // The base constructor has already made the controls and filled grid rows 0 to 3, so only
    // captions change here and the new rows start at 4. The inherited material selector now lists
    // stacks, the editor for n takes the K count and the one for k the S count.
    setWindowTitle(QStringLiteral("Kubelka-Munk parameter fitting"));
    material_label->setText(QStringLiteral("Stack:"));
    np_label->setText(QStringLiteral("Determine K and S for"));
    points_label->setText(QStringLiteral("points from"));
    grid_n_label->setText(QStringLiteral("grid points for K"));
    grid_k_label->setText(QStringLiteral("grid points for S"));
    layer_label = new QLabel(QStringLiteral("Layer:"), this);
    layer_selector = new QComboBox(this);
    layout->addWidget(layer_label, 4, 0);
    layout->addWidget(layer_selector, 4, 1, 1, 5);
    // The editors are passed as references to pointers, so the lambda sets the dialog's own
    // members.
    const auto range_row = [this](int row, const QString& caption, QLineEdit*& low, QLineEdit*& high) {
        low = new QLineEdit(this);
        high = new QLineEdit(this);
        widen_with_text(*low);
        widen_with_text(*high);
        layout->addWidget(new QLabel(caption, this), row, 0);
        layout->addWidget(low, row, 1);
        layout->addWidget(new QLabel(QStringLiteral("..."), this), row, 2);
        layout->addWidget(high, row, 3);
        layout->addWidget(new QLabel(QStringLiteral("1/cm"), this), row, 4);
    };
    range_row(5, QStringLiteral("Search range K:"), k_min_editor, k_max_editor);
    range_row(6, QStringLiteral("Search range S:"), S_min_editor, S_max_editor);
    // Connected after the layer selector exists, since the handler uses it at once.
    connect(material_selector, &QComboBox::currentIndexChanged, this, [this] { update_layer_list(); });
}

void Tkm_fit_dialog::update_layer_list()
{
    // Emptied before the stack is looked up, so without a stack no layers of an earlier one
    // remain.
    layer_selector->clear();
    const Tlayer_controller* stack = window.stacks->stack(material_selector->currentIndex());
    if (!stack)
        return;
    for (int32_t k = 0; k < stack->count(); ++k) {
        layer_selector->addItem(stack->entry(k)->my_name());
        // Qt selects the first entry added to an empty box, so that layer stays selected when the
        // stack doesn't hold the stored one.
        if (stack->entry(k) == window.km_fit_layer)
            layer_selector->setCurrentIndex(k);
    }
}

void Tkm_fit_dialog::fill_dialog_components()
{
    const generic_keldo_object* chosen_stack = window.km_fit_layer ? window.layer_controller(window.km_fit_layer) : nullptr;
    // Clearing and refilling would otherwise emit index changes and rebuild the layer list midway.
    // With the signals blocked, the list has to be updated by the explicit call below.
    const QSignalBlocker quiet(material_selector);
    material_selector->clear();
    int selected = 0;
    for (int32_t i = 0; i < window.stacks->count(); ++i) {
        material_selector->addItem(window.stacks->stack(i)->name());
        if (window.stacks->stack(i) == chosen_stack)
            selected = i;
    }
    material_selector->setCurrentIndex(window.stacks->count() > 0 ? selected : -1);
    update_layer_list();
    np_editor->setText(QString::number(window.km_fit_np));
    min_editor->setText(single_to_string(window.km_fit_min, 10, 2));
    max_editor->setText(single_to_string(window.km_fit_max, 10, 2));
    select_unit(*unit_editor, window.km_fit_unit);
    grid_test_cb->setChecked(window.km_fit_grid);
    incl_nb_cb->setChecked(window.km_fit_incl_nb);
    // K belongs to the editor named for n and S to the one named for k; reading back must keep the
    // same pairing.
    grid_n_editor->setText(QString::number(window.km_grid_k));
    grid_k_editor->setText(QString::number(window.km_grid_s));
    k_min_editor->setText(single_to_string(window.km_fit_k_min, 10, 3));
    k_max_editor->setText(single_to_string(window.km_fit_k_max, 10, 3));
    S_min_editor->setText(single_to_string(window.km_fit_s_min, 10, 3));
    S_max_editor->setText(single_to_string(window.km_fit_s_max, 10, 3));
}

bool Tkm_fit_dialog::read_dialog_components()
{
    TKELDO_98_main& w = window;
    // The limits of S are read before those of K, so an invalid S limit leaves both K limits at
    // their old values. A lower limit of 0 counts as invalid, as each limit must be above 0.
    const bool valid = read_count(*np_editor, w.km_fit_np) && read_count(*grid_n_editor, w.km_grid_k)
                       && read_count(*grid_k_editor, w.km_grid_s) && read_positive(*min_editor, w.km_fit_min)
                       && read_positive(*max_editor, w.km_fit_max) && read_positive(*S_min_editor, w.km_fit_s_min)
                       && read_positive(*S_max_editor, w.km_fit_s_max) && read_positive(*k_min_editor, w.km_fit_k_min)
                       && read_positive(*k_max_editor, w.km_fit_k_max);
    w.km_fit_unit = selected_unit(*unit_editor);
    const Tlayer_controller* stack = w.stacks->stack(material_selector->currentIndex());
    const int layer = layer_selector->currentIndex();
    // The selector's index equals the layer's position because update_layer_list adds every entry
    // in stack order. Any kind of layer is accepted here; km_fit turns away one that doesn't
    // scatter.
    w.km_fit_layer = stack && layer >= 0 && layer < stack->count() ? stack->entry(layer) : nullptr;
    w.km_fit_grid = grid_test_cb->isChecked();
    w.km_fit_incl_nb = incl_nb_cb->isChecked();
    return valid;
}
