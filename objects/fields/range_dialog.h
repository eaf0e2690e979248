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

// Shows the range dialog modally with the entries (minimum and maximum with width 10 and the given
// decimals) in mode 0 (everything editable), 1 (the unit only), 2 ("Angle range", no unit box) or
// 3 ("Spectral point", minimum only); centred on the screen when asked. False when it is cancelled,
// and after "Error in dialog parameters" when an entry it reads is wrong (modes 0 and 2: both
// limits numbers, the number of points an integer from 1 to most_range_points, minimum below maximum; mode 3: the
// minimum a number). On success the entries carry the unit of the unit box and, by mode, the
// limits and the number of points (modes 0 and 2) or the minimum (mode 3).
bool execute_range_dialog(int32_t mode, int32_t decimals, bool centred, range_entries& entries);
