#pragma once

// Which buttons the main window's toolbar shows and whether the toolbar is visible. The window
// fills the fields, runs user_interaction and takes the fields back only on OK.

#include "foundation/basic_dialog.h"

#include <array>
#include <utility>

class QCheckBox;

class TToolbar_dialog : public TBasic_dialog {
    Q_OBJECT

public:
    explicit TToolbar_dialog(QWidget* owner = nullptr);

    bool method = true;
    bool acquire = false;
    bool import_ = true;
    bool start_ = true;
    bool export_ = true;
    bool workbook = true;
    bool view = true;
    bool autoscale = true;
    bool menu = true;
    bool toolbarvisible = true;

    QCheckBox* method_check;
    QCheckBox* acquire_check;
    QCheckBox* import_check;
    QCheckBox* start_check;
    QCheckBox* export_check;
    QCheckBox* workbook_check;
    QCheckBox* view_check;
    QCheckBox* autoscale_check;
    QCheckBox* menu_check;
    QCheckBox* toolbarvisible_check;
    // Tick or clear the nine button boxes; "Toolbar visible" stays as it is.
    QPushButton* allon_button;
    QPushButton* alloff_button;

    void copy_original_values_to_dialog() override;
    bool user_values_are_ok() override { return true; }
    // The dialog shown, then all ten boxes read back into the fields, also after Cancel.
    void user_interaction() override;

private:
    // The ten boxes with their fields, the nine button boxes first.
    std::array<std::pair<QCheckBox*, bool*>, 10> boxes();
    void set_button_boxes(bool checked);
};
