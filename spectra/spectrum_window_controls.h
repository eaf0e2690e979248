#pragma once

// The controls of the spectrum window: the head panel with the computation settings, the foot
// panel with the deviation and the two deviation formulas, and the menus of the spectrum's
// actions. The spectrum's fields hold the settings; the controls show them and write what the user
// changes back into them.

#include "objects/window_part.h"

#include <QString>

#include <initializer_list>
#include <utility>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QObject;
class QPushButton;
class QToolButton;
class QWidget;

// The parts of the spectrum window, built with it.
struct spectrum_head_panel {
    explicit spectrum_head_panel(window_builder& window) : builder(window) {}

    window_builder& builder;
    window_part<QFrame> panel{builder};
    window_part<QLabel> layer_stack_caption{builder};
    // The assigned stack's caption on its list colour, empty on white without a stack.
    window_part<QLabel> stack_name{builder};
    window_part<QLabel> type_caption{builder};
    window_part<QComboBox> type_box{builder};
    window_part<QLabel> angle_of_incidence_caption{builder};
    window_part<QLabel> angle_caption{builder};
    window_part<QLineEdit> angle_editor{builder};
    window_part<QToolButton> angle_up{builder};
    window_part<QToolButton> angle_down{builder};
    window_part<QLabel> polarization_caption{builder};
    window_part<QComboBox> polarization_box{builder};
    window_part<QLabel> manipulation_caption{builder};
    window_part<QPushButton> param_button{builder};
    window_part<QLabel> atr_caption{builder};
    window_part<QLineEdit> atr_editor{builder};
};

struct spectrum_foot_panel {
    explicit spectrum_foot_panel(window_builder& window) : builder(window) {}

    window_builder& builder;
    window_part<QFrame> panel{builder};
    window_part<QLabel> deviation_caption{builder};
    window_part<QLabel> deviation_value{builder};
    window_part<QLabel> weight_caption{builder};
    window_part<QLineEdit> weight_editor{builder};
    window_part<QLabel> penalty_caption{builder};
    window_part<QLineEdit> penalty_editor{builder};
};

struct spectrum_window_menus {
    explicit spectrum_window_menus(window_builder& window) : builder(window) {}

    window_builder& builder;
    // File / Options and its submenus.
    window_part<QMenu> options{builder};
    window_part<QMenu> weight{builder};
    window_part<QAction> weight_pen{builder};
    window_part<QAction> weight_line_mode{builder};
    window_part<QMenu> objects{builder};
    window_part<QAction> objects_polarization{builder};
    window_part<QAction> objects_reference{builder};
    window_part<QAction> objects_angle_distribution{builder};
    window_part<QAction> recalc{builder};
    window_part<QMenu> acquire{builder};
    // The acquisition entries that are hidden and do nothing.
    std::vector<QAction*> hidden_acquire;
    window_part<QMenu> actions{builder};
    window_part<QAction> fft{builder};
    window_part<QAction> repeat_fft{builder};
    window_part<QAction> fft_2{builder};
    window_part<QAction> export_power_spectrum{builder};
    window_part<QAction> smooth{builder};
    window_part<QAction> repeat_smoothing{builder};
    window_part<QAction> set_to_zero{builder};
    window_part<QAction> set_to_minus_10{builder};
    window_part<QAction> delete_data{builder};
    window_part<QAction> divide_by_100{builder};
    window_part<QAction> workbook_separator{builder};

    // Check items and the flags their check marks show.
    std::vector<std::pair<QAction*, bool*>> toggles;
    // Menus, items and labels the word table translates, with their English texts.
    std::vector<std::pair<QObject*, QString>> translated;
    // Gives a translated control a new (English) caption.
    void recaption(QObject* control, const QString& english);
};

// A column of the head panel: the caption above its controls, side by side; the caption is
// returned (its parent is the column).
QLabel* add_head_column(QFrame& panel, const QString& caption, std::initializer_list<QWidget*> controls);
// One more control at the end of the column of the caption.
void add_to_head_column(QLabel& caption, QWidget* control);
