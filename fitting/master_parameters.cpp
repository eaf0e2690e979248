/*
 * Keeps the master parameters as a grid list and hands their values to formulas, fluctuation
 * studies and the fit. Grid rows and formula slots count from 1, the stored items from 0. The
 * fluctuation methods that take an index count only parameters with a range other than 0, so the
 * same index can mean another parameter once a range is edited. A row dragged onto a fit parameter
 * grid creates a fit parameter bound to that position.
 */
#include "fitting/master_parameters.h"

#include "fitting/fit_parameter_list.h"
#include "foundation/number_text.h"
#include "foundation/numerics/equation.h"
#include "materials/material_drop_targets.h"

#include <QApplication>
#include <QMenuBar>
#include <QTableView>
#include <QTreeWidgetItem>

namespace {
namespace master_parameters_unit {

inline constexpr const char* master_drag_format = "application/x-keldo-master-parameter";
// The binding kind of a fit parameter on a master parameter.
constexpr int32_t master_kind = 4;

}  // namespace master_parameters_unit
}  // namespace

Tmaster_parameters::Tmaster_parameters(QWidget* owner)
    : plain_item_list<master_parameter>(owner), drag_gesture_(QApplication::startDragDistance())
{
    setWindowTitle(QStringLiteral("Master parameters"));
    type_spec = type_name(QStringLiteral("Fit parameter list"));
    set_columns({20, 107, 177, 75});
    add_window_step([this] {
        Type_selection->hide();
        edit_button->hide();
        Edit1->setVisible(false);
        Fluctuation1 = MainMenu1->addAction(QStringLiteral("Fluctuation"));
        connect(Fluctuation1, &QAction::triggered, this, [this] { edit_fluctuation(); });
        // In a Qt item view the mouse events go to the viewport, so the filter that detects a drag
        // has to sit there and not on the grid.
        grid->viewport()->installEventFilter(this);
    });
}

master_parameter& Tmaster_parameters::new_master_parameter()
{
    // The list holds owning pointers, so the returned reference stays valid while the list grows,
    // until the item itself is removed.
    return append(std::make_unique<master_parameter>());
}

master_parameter& Tmaster_parameters::create_master_parameter(const QString& name, float value, int32_t decimals)
{
    master_parameter& made = new_master_parameter();
    made.set_name(name);
    made.the_value = value;
    made.decimals = decimals;
    // Repainting waits until name, value and decimals are set, so the new row appears complete.
    repaint_table();
    return made;
}

void Tmaster_parameters::prepare_formula_parameters()
{
    // Slot 0 is left alone and the loop ends at the shorter of list and arrays: three parameters
    // fill slots 1 to 3, and later slots keep their contents. These are copies, so this has to run
    // again after a value changes and before formulas use it.
    for (int32_t i = 1; i <= no_items() && i < int32_t(master_name.size()) && i < int32_t(master_value.size()); ++i) {
        master_name[size_t(i)] = items[size_t(i - 1)]->name;
        master_value[size_t(i)] = items[size_t(i - 1)]->the_value;
    }
}

// ---- Fluctuation ----

void Tmaster_parameters::fl_backup_values()
{
    // Parameters with range 0 are backed up as well, because fl_random_values writes every
    // parameter from its backup.
    for (const auto& m : items)
        m->fl_backup_values();
}

void Tmaster_parameters::fl_random_values()
{
    for (const auto& m : items)
        m->fl_random_values();
}

void Tmaster_parameters::fl_restore_values()
{
    for (const auto& m : items)
        m->fl_restore_values();
}

void Tmaster_parameters::fl_give_info(QString& info)
{
    for (const auto& m : items)
        if (m->fl_variation_range != 0.0f)
            info += QStringLiteral("\n\r") + m->fluctuation_info_string();
    // The closing line break is added even when nothing fluctuates.
    info += QStringLiteral("\n\r");
}

int32_t Tmaster_parameters::no_fluctuating_quantities() const
{
    // This count is the largest index that fluctuating answers with a parameter.
    return int32_t(std::count_if(items.begin(), items.end(),
                                 [](const auto& m) { return m->fl_variation_range != 0.0f; }));
}

master_parameter* Tmaster_parameters::fluctuating(int32_t i) const
{
    // The index is lowered only for items that fluctuate, because && skips the second test for the
    // others. With ranges 0, 5, 0, 2 and i = 2, the second item lowers it to 1 and the fourth to
    // 0, so the fourth is returned. An index below 1 or above the count gives null.
    for (const auto& m : items)
        if (m->fl_variation_range != 0.0f && --i == 0)
            return m.get();
    return nullptr;
}

void Tmaster_parameters::fl_hi_value(int32_t i)
{
    if (master_parameter* m = fluctuating(i))
        m->fl_hi_value();
}

void Tmaster_parameters::fl_original_value(int32_t i)
{
    if (master_parameter* m = fluctuating(i))
        m->fl_original_value();
}

void Tmaster_parameters::fl_lo_value(int32_t i)
{
    if (master_parameter* m = fluctuating(i))
        m->fl_lo_value();
}

QString Tmaster_parameters::fl_variation_id(int32_t i) const
{
    const master_parameter* m = fluctuating(i);
    return m ? m->name : QString();
}

void Tmaster_parameters::edit_fluctuation()
{
    // A cell still being edited is stored first, so the dialog starts from the value just typed.
    store_cell();
    if (master_parameter* m = row_item(grid_row))
        m->edit_fluctuation();
}

// ---- The grid ----

QString Tmaster_parameters::column_name(int32_t column)
{
    switch (column) {
    case 1:
        return QStringLiteral("Value");
    case 2:
        return QStringLiteral("Name");
    case 3:
        return QStringLiteral("Decimals");
    default:
        return QString();
    }
}

QString Tmaster_parameters::cell_name(int32_t row, int32_t column)
{
    const master_parameter* m = row_item(row);
    if (!m)
        return QString();
    // These column numbers must match those in master_parameter::accept_value, which takes the
    // edited text.
    switch (column) {
    case 1:
        return single_to_string(m->the_value, 10, m->decimals);
    case 2:
        return m->name;
    case 3:
        return integer_to_string(m->decimals, 10);
    default:
        return QString();
    }
}

bool Tmaster_parameters::cell_editable(int32_t row, int32_t column) const
{
    return row_item(row) && column >= 1 && column <= 3;
}

bool Tmaster_parameters::may_delete(int32_t index)
{
    // A fit parameter may be bound to the item, so the fit parameter list decides. Without a boss,
    // or with a list of another class, deletion is allowed.
    auto* fits = the_boss ? dynamic_cast<Tfit_parameter_list*>(&the_boss->the_fit_parameters()) : nullptr;
    return !fits || fits->delete_ok(item_at(index));
}

void Tmaster_parameters::New_buttonClick()
{
    new_master_parameter();
}

// ---- Stream ----

void Tmaster_parameters::load_action(int32_t, QIODevice& stream)
{
    // Each call appends, so the items stand in the order in which they are loaded, whatever index
    // is passed.
    new_master_parameter().load_config(stream);
    data_changed = true;
}

// ---- Drag ----

bool Tmaster_parameters::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true consumes the event that starts the drag, so the table does not handle it as
    // well; all other events go to the base class.
    if (grid && watched == grid->viewport() && drag_gesture_.begins(*event)) {
        drag_current_row();
        return true;
    }
    return Tgeneric_list::eventFilter(watched, event);
}

void Tmaster_parameters::drag_current_row()
{
    // The name travels with the drag, so a pending edit has to be stored before it is read.
    store_cell();
    const master_parameter* dragged = row_item(grid_row);
    if (!dragged)
        return;
    const drag_end end = run_drag(*grid, master_parameters_unit::master_drag_format, dragged->name.toUtf8());
    gridEndDrag(end.target, end.x, end.y);
}

void Tmaster_parameters::gridEndDrag(QObject* target, int32_t, int32_t)
{
    if (!row_item(grid_row))
        return;
    // The binding takes a position from 0, so grid row 3 is passed as 2. On any other target the
    // drag ends without effect.
    if (auto* fits = dynamic_cast<fit_parameter_grid_drop_target*>(target)) {
        fits->fit_parameter_list().new_fit_parameter(master_parameters_unit::master_kind, grid_row - 1, -1, -1, -1);
        fits->fit_parameter_list().repaint_grid();
    }
}
