#pragma once

#include "foundation/basic_dialog.h"

#include <QString>

#include <cstdint>

class QLabel;
class QLineEdit;

// The edit dialog most integral quantities show first: nickname, output internal quantity, unit,
// scaling factor and decimals. The opener fills the fields and runs user_interaction; after OK the
// fields hold the accepted values.
class TIntegral_quantity_dialog : public TBasic_dialog {
    Q_OBJECT

public:
    explicit TIntegral_quantity_dialog(QWidget* owner = nullptr);

    QString nickname;
    QString internal_quantity;
    QString unit;
    float factor = 1.0f;
    uint8_t decimals = 4;
    // Shown above the fields when not empty: what the quantity's last computation lacked.
    QString missing_table_note;

    QLabel* missing_table_label;
    QLineEdit* nickname_editor;
    QLineEdit* internal_quantity_editor;
    QLineEdit* unit_editor;
    QLineEdit* scaling_factor_editor;
    QLineEdit* decimals_editor;

    // The texts as they are, the factor with 15 significant digits, the decimals as an integer.
    // The dialog grows to show a missing-table note.
    void copy_original_values_to_dialog() override;
    // The texts are taken as they are; a factor that is not a number and decimals that are not an
    // integer from 0 to 255 each show "Warning: <text> could not be converted to a number." and keep
    // the dialog open.
    bool user_values_are_ok() override;
};
