#pragma once

// The windows of materials, models and term lists in the newer object model: the material view
// with its Property and workbook items, the model view adding "Susceptibilities" and "Recalc",
// the view of the Kramers-Kronig materials, and the term-list view with its actions.

#include "materials/dielectric_function.h"
#include "materials/material_menus.h"
#include "objects/fields/complex_field_view.h"
#include "objects/nv_generic_list.h"


class QAction;
class QMenu;
class list_window;

// The material view: "Property" and the workbook items, and the open dialog's filter index kept
// in the material.
class Tv_dielectric_function : public Tv_generic_complex_field, public display_quantity_menu {
    Q_OBJECT

public:
    Tv_dielectric_function();

    material_menus material_items;

    std::array<QAction*, 4> display_quantity_items() override { return material_items.display_quantity_items(); }
};

// The model view: the material view with "Susceptibilities" (the term list's view), "Recalc" and
// "Range".
class Tv_df_model : public Tv_dielectric_function {
    Q_OBJECT

public:
    Tv_df_model();

    QAction* Susceptibilities1;
    QAction* Recalc1;
};

// The view of a Kramers-Kronig material.
class Tv_kkr_df_model : public Tv_df_model {
    Q_OBJECT

public:
    using Tv_df_model::Tv_df_model;
};

// The term-list view: "Read data from workbook sheet 'Object info'" in the File menu and the
// "Actions" menu.
class Tv_susceptibility_controller : public Tv_generic_list {
    Q_OBJECT

public:
    Tv_susceptibility_controller();

    QAction* ReaddatafromworkbooksheetObjectinfo1;
    QMenu* Actions1;
    QAction* Sortsusceptibilities1;
    QAction* Setdefaultnames1;
    QAction* Removeweakoscillators1;
};

// Term-list windows drag their current term from the grid with the left button and apply
// term_end_drag where the drag ends.
void drag_terms_from(list_window& parts);

// The "Actions" menu of both term-list windows: sort (under the caption given), default names,
// weak oscillators; each repaints the grid afterwards.
struct term_list_actions {
    QMenu* Actions1;
    QAction* sort;
    QAction* Setdefaultnames1;
    QAction* Removeweakoscillators1;
};
term_list_actions add_term_list_actions(QMenuBar& bar, QAction* before, const char* sort_caption, list_window& parts);
