#pragma once

// The display-mode chooser: a list of option texts, each standing for a mode number, of which the
// user picks one. The caller sets my_caption, my_description, selected_mode and number_of_modes,
// fills assigned_mode and options in the same order and runs user_interaction.

#include "foundation/basic_dialog.h"

#include <QString>
#include <QStringList>

#include <vector>

class QComboBox;
class QLabel;

class Tmode_dialog : public TBasic_dialog {
    Q_OBJECT

public:
    explicit Tmode_dialog(QWidget* owner = nullptr);

    QComboBox* mode_selection;
    QLabel* selected_mode_label;
    // The mode in and out.
    int selected_mode = 0;
    int number_of_modes = 0;
    QStringList options;
    std::vector<int> assigned_mode;

    // The basic version, then the first number_of_modes options into the list and the option of
    // selected_mode selected.
    void copy_original_values_to_dialog() override;
    // The first option of that mode becomes the selection and the label shows "Selected mode: "
    // and the mode; nothing changes when no option carries it.
    void select_option(int this_mode);
    // The mode of the selected option; selected_mode without a selection.
    int get_mode_from_itemindex() const;
    // The user picked an option: the label follows.
    void mode_selectionChange();
    // selected_mode := the mode of the selected option (unchanged without one).
    bool user_values_are_ok() override;
};
