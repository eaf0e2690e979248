#pragma once

// The menus both spectrum windows add to those of the field window: "Import" with "from file" and
// "from clipboard", "Export" with "to file" and "to clipboard", "Workbook" with the exchange by
// columns and by rows and "Open workbook", the plot-parameter item at the end of "Graphics", and a
// tool button that edits the plot parameters. The older window's menus carry accelerator marks
// and their items hints; the view's carry neither, and its "Graphics" also gets "Automatic
// scaling".

#include "objects/window_part.h"

class QAction;
class QMenu;
class QToolButton;
class object_form;

enum class spectrum_window_kind { window, view };

// The menus' parts, built with the window they are in.
struct spectrum_menus {
    explicit spectrum_menus(window_builder& builder) : menus_builder(builder) {}

    window_builder& menus_builder;
    window_part<QMenu> Import1{menus_builder};
    window_part<QAction> fromfile1{menus_builder};
    window_part<QAction> fromclipboard1{menus_builder};
    window_part<QMenu> Export1{menus_builder};
    window_part<QAction> tofile1{menus_builder};
    window_part<QAction> toclipboard2{menus_builder};
    // "&Edit plot parameters" in the window, "Edit graphics parameters" in the view.
    window_part<QAction> Editplotparameters1{menus_builder};
    // The view's "Automatic scaling"; null in the window, whose field menu has a submenu of that
    // name.
    window_part<QAction> Automaticscaling1{menus_builder};
    window_part<QMenu> Workbook1{menus_builder};
    window_part<QAction> Importxy1{menus_builder};
    window_part<QAction> Exportxy1{menus_builder};
    window_part<QAction> Importxyfromlefttoright1{menus_builder};
    window_part<QAction> Exportxyfromlefttoright1{menus_builder};
    window_part<QAction> Openworkbook1{menus_builder};
    window_part<QToolButton> plot_parameters_button{menus_builder};
};

// Adds the menus in front of the help item of the form's menu bar, the plot-parameter item (and
// in the view "Automatic scaling") to the end of graphics, and the button to the tool bar.
void add_spectrum_menus(object_form& form, QMenu& graphics, spectrum_window_kind kind, spectrum_menus& menus);

// The captions from the word table in the current language, when a table is loaded; each item's
// key word is its caption without accelerator mark, the plot-parameter item's "Edit plot
// parameters" in both windows.
void translate_spectrum_menus(const spectrum_menus& menus);
