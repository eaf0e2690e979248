/*
 * Carries the common settings of an integral quantity between plain fields and line editors. The
 * constructor builds the empty form, copy_original_values_to_dialog writes the fields into it, and
 * user_values_are_ok parses the texts back and tells whether they are acceptable. The fields are
 * the only exchange with the opener, which has to set them before the dialog runs; no quantity is
 * touched here.
 */
#include "integral_quantities/integral_quantity_dialog.h"

#include "foundation/number_text.h"
#include "foundation/sprachen.h"
#include "foundation/user_dialogs.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

#include <limits>

namespace {

void warn_not_a_number(const QString& text)
{
    show_message(translate(QStringLiteral("Warning: ")) + text +
                 translate(QStringLiteral(" could not be converted to a number.")));
}

}  // namespace

// The label and the editors are children of Bevel1, so Qt deletes them together with it and the
// pointers need no cleanup here.
TIntegral_quantity_dialog::TIntegral_quantity_dialog(QWidget* owner)
    : TBasic_dialog(owner),
      missing_table_label(new QLabel(Bevel1)),
      nickname_editor(new QLineEdit(Bevel1)),
      internal_quantity_editor(new QLineEdit(Bevel1)),
      unit_editor(new QLineEdit(Bevel1)),
      scaling_factor_editor(new QLineEdit(Bevel1)),
      decimals_editor(new QLineEdit(Bevel1))
{
    nickname_editor->setObjectName(QStringLiteral("nickname_editor"));
    internal_quantity_editor->setObjectName(QStringLiteral("internal_quantity_editor"));
    unit_editor->setObjectName(QStringLiteral("unit_editor"));
    scaling_factor_editor->setObjectName(QStringLiteral("scaling_factor_editor"));
    decimals_editor->setObjectName(QStringLiteral("decimals_editor"));
    missing_table_label->setObjectName(QStringLiteral("missing_table_label"));
    missing_table_label->setWordWrap(true);
    missing_table_label->setMinimumWidth(320);
    missing_table_label->setStyleSheet(QStringLiteral("color: #C00000"));
    // Stays hidden until copy_original_values_to_dialog finds a note to show.
    missing_table_label->hide();
    auto* rows = new QFormLayout(Bevel1);
    rows->setContentsMargins(12, 10, 12, 10);
    rows->addRow(missing_table_label);
    rows->addRow(translate(QStringLiteral("Nickname:")), nickname_editor);
    rows->addRow(translate(QStringLiteral("Output internal quantity:")), internal_quantity_editor);
    rows->addRow(translate(QStringLiteral("Unit:")), unit_editor);
    rows->addRow(translate(QStringLiteral("Scaling factor:")), scaling_factor_editor);
    rows->addRow(translate(QStringLiteral("Decimals:")), decimals_editor);
    fit_client_to_bevel();
}

void TIntegral_quantity_dialog::copy_original_values_to_dialog()
{
    TBasic_dialog::copy_original_values_to_dialog();
    missing_table_label->setText(missing_table_note);
    missing_table_label->setVisible(!missing_table_note.isEmpty());
    // The wrapped note's height at its narrowest and a line to spare, so that no line is cut.
    missing_table_label->setMinimumHeight(missing_table_label->heightForWidth(missing_table_label->minimumWidth()) +
                                          missing_table_label->fontMetrics().lineSpacing());
    // Drops the size the layout has cached, so that the fit that follows measures the form with
    // the note's new height.
    Bevel1->layout()->invalidate();
    fit_client_to_bevel();
    nickname_editor->setText(nickname);
    internal_quantity_editor->setText(internal_quantity);
    unit_editor->setText(unit);
    // Nine significant digits already identify a float, so 15 are enough to bring an untouched
    // factor back unchanged.
    scaling_factor_editor->setText(float_to_text_general(factor, 15));
    decimals_editor->setText(integer_to_string(decimals, 0));
}

bool TIntegral_quantity_dialog::user_values_are_ok()
{
    if (!TBasic_dialog::user_values_are_ok())
        return false;
    // The texts reach the fields even when a number below is refused, so the fields count as a
    // consistent set only after a true result.
    nickname = nickname_editor->text();
    internal_quantity = internal_quantity_editor->text();
    unit = unit_editor->text();
    // Collected instead of returning at once, so that a bad factor and bad decimals are both
    // reported in one pass.
    bool ok = true;
    float typed_factor = 0.0f;
    if (number_from_string(scaling_factor_editor->text(), typed_factor)) {
        factor = typed_factor;
    } else {
        warn_not_a_number(scaling_factor_editor->text());
        ok = false;
    }
    int32_t typed_decimals = 0;
    // The range is checked before the cast, because 256 would otherwise wrap to 0 in a uint8_t.
    if (integer_from_string(decimals_editor->text(), typed_decimals) && typed_decimals >= 0 &&
        typed_decimals <= std::numeric_limits<uint8_t>::max()) {
        decimals = uint8_t(typed_decimals);
    } else {
        warn_not_a_number(decimals_editor->text());
        ok = false;
    }
    return ok;
}
