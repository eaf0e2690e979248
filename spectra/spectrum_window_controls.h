#pragma once

// The controls of the spectrum window: the head panel with the computation settings, the foot
// panel with the deviation and the two deviation formulas, and the menus of the spectrum's
// actions. The spectrum's fields hold the settings; the controls show them and write what the user
// changes back into them.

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

struct spectrum_head_panel {
    QFrame* panel = nullptr;
    QLabel* layer_stack_caption = nullptr;
    // The assigned stack's caption on its list colour, empty on white without a stack.
    QLabel* stack_name = nullptr;
    QLabel* type_caption = nullptr;
    QComboBox* type_box = nullptr;
    QLabel* angle_of_incidence_caption = nullptr;
    QLabel* angle_caption = nullptr;
    QLineEdit* angle_editor = nullptr;
    QToolButton* angle_up = nullptr;
    QToolButton* angle_down = nullptr;
    QLabel* polarization_caption = nullptr;
    QComboBox* polarization_box = nullptr;
    QLabel* manipulation_caption = nullptr;
    QPushButton* param_button = nullptr;
    QLabel* atr_caption = nullptr;
    QLineEdit* atr_editor = nullptr;
};

struct spectrum_foot_panel {
    QFrame* panel = nullptr;
    QLabel* deviation_caption = nullptr;
    QLabel* deviation_value = nullptr;
    QLabel* weight_caption = nullptr;
    QLineEdit* weight_editor = nullptr;
    QLabel* penalty_caption = nullptr;
    QLineEdit* penalty_editor = nullptr;
};

struct spectrum_window_menus {
    // File / Options and its submenus.
    QMenu* options = nullptr;
    QMenu* weight = nullptr;
    QAction* weight_pen = nullptr;
    QAction* weight_line_mode = nullptr;
    QMenu* objects = nullptr;
    QAction* objects_polarization = nullptr;
    QAction* objects_reference = nullptr;
    QAction* objects_angle_distribution = nullptr;
    QAction* recalc = nullptr;
    QMenu* acquire = nullptr;
    // The acquisition entries that are hidden and do nothing.
    std::vector<QAction*> hidden_acquire;
    QMenu* actions = nullptr;
    QAction* fft = nullptr;
    QAction* repeat_fft = nullptr;
    QAction* fft_2 = nullptr;
    QAction* export_power_spectrum = nullptr;
    QAction* smooth = nullptr;
    QAction* repeat_smoothing = nullptr;
    QAction* set_to_zero = nullptr;
    QAction* set_to_minus_10 = nullptr;
    QAction* delete_data = nullptr;
    QAction* divide_by_100 = nullptr;
    QAction* workbook_separator = nullptr;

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
