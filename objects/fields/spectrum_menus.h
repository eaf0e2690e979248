#pragma once

// The menus both spectrum windows add to those of the field window: "Import" with "from file" and
// "from clipboard", "Export" with "to file" and "to clipboard", "Workbook" with the exchange by
// columns and by rows and "Open workbook", the plot-parameter item at the end of "Graphics", and a
// tool button that edits the plot parameters. The older window's menus carry accelerator marks
// and their items hints; the view's carry neither, and its "Graphics" also gets "Automatic
// scaling".

class QAction;
class QMenu;
class QToolButton;
class object_form;

enum class spectrum_window_kind { window, view };

struct spectrum_menus {
    QMenu* Import1 = nullptr;
    QAction* fromfile1 = nullptr;
    QAction* fromclipboard1 = nullptr;
    QMenu* Export1 = nullptr;
    QAction* tofile1 = nullptr;
    QAction* toclipboard2 = nullptr;
    // "&Edit plot parameters" in the window, "Edit graphics parameters" in the view.
    QAction* Editplotparameters1 = nullptr;
    // The view's "Automatic scaling"; null in the window, whose field menu has a submenu of that
    // name.
    QAction* Automaticscaling1 = nullptr;
    QMenu* Workbook1 = nullptr;
    QAction* Importxy1 = nullptr;
    QAction* Exportxy1 = nullptr;
    QAction* Importxyfromlefttoright1 = nullptr;
    QAction* Exportxyfromlefttoright1 = nullptr;
    QAction* Openworkbook1 = nullptr;
    QToolButton* plot_parameters_button = nullptr;
};

// Adds the menus in front of the help item of the form's menu bar, the plot-parameter item (and
// in the view "Automatic scaling") to the end of graphics, and the button to the tool bar.
spectrum_menus add_spectrum_menus(object_form& form, QMenu& graphics, spectrum_window_kind kind);

// The captions from the word table in the current language, when a table is loaded; each item's
// key word is its caption without accelerator mark, the plot-parameter item's "Edit plot
// parameters" in both windows.
void translate_spectrum_menus(const spectrum_menus& menus);
