#pragma once

#include "foundation/spectral_unit.h"

#include <QDialog>

#include <cstdint>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The modal "Spectral range" dialog of the value fields: minimum, maximum, number of points and
// the spectral unit. The fields fill it, show it and read the entries back.
class Trange_dialog : public QDialog {
    Q_OBJECT

public:
    // Unowned dialogs are centred on the screen by their caller where it wants that.
    explicit Trange_dialog(QWidget* owner = nullptr);

    QLabel* Minimum_label;
    QLineEdit* Minimum_editor;
    QLabel* maximum_label;
    QLineEdit* maximum_editor;
    QLabel* no_points_label;
    QLineEdit* no_points_editor;
    QLabel* Unit_label;
    // Holds "1/cm", "nm", "eV", "micron", "THz", "None"; its text may be any unit text.
    QComboBox* Unit_editor;
    QPushButton* OK_button;
    QPushButton* Cancel_button;

    // Moves the dialog to the middle of the screen it is on.
    void centre_on_screen();
};

// The most points a range typed into the dialog may ask for.
inline constexpr int32_t most_range_points = 1000000;

// The range of a field as the range dialog shows it and gives it back.
struct range_entries {
    float min = 0;
    float max = 0;
    int32_t no_points = 0;
    spec_unit_type unit = spec_unit_type::none;
};

// The entries a range dialog must read: the limits are then also in order.
struct range_checks {
    bool minimum = false;
    bool maximum = false;
    bool count = false;
};

// The first entry asked for that does not read (a limit that is no number, a number of points
// that is no whole number from 1 to most_range_points, a minimum not below the maximum), named
// with what it must be and given the focus; empty when all read into read.
QString refused_range_entry(Trange_dialog& dialog, range_checks checks, range_entries& read);

// Shows the dialog until it is cancelled (false) or its entries read (true); a refused entry is
// said as "Error in dialog parameters" with the entry named, and the dialog comes back with what
// was typed.
bool run_range_dialog_until_read(Trange_dialog& dialog, range_checks checks, range_entries& read);

// Shows the range dialog modally with the entries (minimum and maximum with width 10 and the given
// decimals) in mode 0 (everything editable), 1 (the unit only), 2 ("Angle range", no unit box) or
// 3 ("Spectral point", minimum only); centred on the screen when asked. False when it is cancelled;
// a wrong entry (modes 0 and 2: both limits, minimum below maximum and the number of points; mode
// 3: the minimum) is refused as run_range_dialog_until_read says. On success the entries carry the
// unit of the unit box and, by mode, the limits and the number of points (modes 0 and 2) or the
// minimum (mode 3).
bool execute_range_dialog(int32_t mode, int32_t decimals, bool centred, range_entries& entries);
