/*
 * Lets the user edit the sample's name, position, state and orientation in a full dialog, or name
 * and orientation alone in a smaller one derived from it. The main window's methods copy its
 * fields into the dialog, run it modally and write the entries back after Ok, so cancelling leaves
 * the sample unchanged. Sample states come from the database window while that has a connection;
 * otherwise their list stays empty. After an accepted edit the database window, if there is one,
 * is told to show the new data.
 */
#include "engine/sample_dialog.h"

#include "engine/config_db_window.h"
#include "engine/keldo_98_main.h"
#include "foundation/modal_dialog.h"
#include "foundation/number_text.h"
#include "foundation/touch_keyboard.h"
#include "foundation/user_dialogs.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

#include <array>
#include <initializer_list>

// ---- Tsample_dialog ----

Tsample_dialog::Tsample_dialog(QWidget* owner) : QDialog(owner)
{
    setWindowTitle(QStringLiteral("Sample"));
    // Both layouts are kept as members because the smaller dialog hides rows of one and inserts
    // its hint into the other.
    layout_ = new QVBoxLayout(this);
    fields_ = new QFormLayout;
    name_editor = new QLineEdit(this);
    fields_->addRow(QStringLiteral("Name:"), name_editor);
    x_editor = new QLineEdit(this);
    fields_->addRow(QStringLiteral("Measurement position x:"), x_editor);
    y_editor = new QLineEdit(this);
    fields_->addRow(QStringLiteral("Measurement position y:"), y_editor);
    z_editor = new QLineEdit(this);
    fields_->addRow(QStringLiteral("Measurement position z:"), z_editor);
    set_sample_state = new QComboBox(this);
    fields_->addRow(QStringLiteral("Sample state:"), set_sample_state);
    layout_->addLayout(fields_);

    orientation_group = new QGroupBox(QStringLiteral("Sample orientation:"), this);
    auto* orientations = new QVBoxLayout(orientation_group);
    original_orientation = new QRadioButton(QStringLiteral("Original orientation"), orientation_group);
    // One of the two buttons is checked from the start, so the orientation has a value even before
    // show_orientation is called.
    original_orientation->setChecked(true);
    sample_reversed_radiobutton = new QRadioButton(QStringLiteral("Sample reversed"), orientation_group);
    orientations->addWidget(original_orientation);
    orientations->addWidget(sample_reversed_radiobutton);
    layout_->addWidget(orientation_group);
    keyboard = new touch_keyboard(this);
    layout_->addWidget(keyboard);

    auto* buttons = new QHBoxLayout;
    ok_button = new QPushButton(QStringLiteral("Ok"), this);
    // The Enter key triggers this button.
    ok_button->setDefault(true);
    cancel_button = new QPushButton(QStringLiteral("Cancel"), this);
    buttons->addWidget(ok_button);
    buttons->addStretch();
    buttons->addWidget(cancel_button);
    layout_->addLayout(buttons);
    // accept and reject close the dialog with the result codes that the callers compare with
    // QDialog::Accepted.
    connect(ok_button, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_button, &QPushButton::clicked, this, &QDialog::reject);
}

void Tsample_dialog::show_orientation(bool reversed)
{
    // The radio buttons exclude each other, and Qt ignores unchecking the one that is checked. For
    // a reversed sample it is therefore the second call that makes the switch.
    original_orientation->setChecked(!reversed);
    sample_reversed_radiobutton->setChecked(reversed);
}

void Tsample_dialog::place_in_lower_right_corner()
{
    // The size must be settled first, because the position is worked out from it.
    adjustSize();
    const QScreen* shown_on = screen();
    if (!shown_on)
        return;
    const QRect whole = shown_on->geometry();
    // On a screen of 1920 by 1080 a dialog of 400 by 600 goes to 1520, 480.
    move(whole.width() - width(), whole.height() - height());
}

// ---- Tsmall_sample_dialog ----

Tsmall_sample_dialog::Tsmall_sample_dialog(QWidget* owner) : Tsample_dialog(owner)
{
    setWindowTitle(QStringLiteral("Sample description"));
    // Name and orientation only.
    for (QWidget* unused : std::initializer_list<QWidget*>{x_editor, y_editor, z_editor, set_sample_state})
        fields_->setRowVisible(unused, false);
    hint = new QPlainTextEdit(this);
    hint->setReadOnly(true);
    // Position 0 puts the hint above the fields that the base class has already laid out.
    layout_->insertWidget(0, hint);
}

// ---- The main window's sample dialogs ----

namespace sample_dialog_unit {

// The SQL database window while it has a connection.
Tconfig_db_window* connected_database_window()
{
    // The cast gives null both for a missing window and for one of another type, so callers need a
    // single check.
    auto* window = dynamic_cast<Tconfig_db_window*>(MySQL_database_window);
    return window && window->active_connection() ? window : nullptr;
}

// The states of the window's sample-state query by description, its current one chosen (the
// query run and moved first by the index when it has none).
sql_dataset* fill_sample_states(QComboBox& box, Tconfig_db_window& window, int32_t index)
{
    sql_dataset* states = window.query_of(window.SQL_sample_state_query, window.ADO_sample_state_query);
    // A query that is open and on a record keeps its current state, and index is then not used. If
    // the state cannot be located either, the box stays empty and the caller gets null.
    if (!states || ((!states->is_open() || states->row() < 0) && !window.locate_sample_state(index)))
        return nullptr;
    // Entries are added in record order, so an entry's index in the box equals its record number;
    // the current row is set by this here, and the chosen record is found by it after the dialog.
    for (int row = 0; row < states->record_count(); ++row)
        box.addItem(states->record(row).value(QStringLiteral("description")).toString());
    box.setCurrentIndex(states->row());
    return states;
}

}  // namespace sample_dialog_unit

bool TKELDO_98_main::edit_sample_description()
{
    Tsample_dialog dialog(this);
    dialog.name_editor->setText(sample_description_text);
    dialog.x_editor->setText(sample_position_x_as_string());
    dialog.y_editor->setText(sample_position_y_as_string());
    dialog.z_editor->setText(sample_position_z_as_string());
    dialog.show_orientation(sample_reversed_orientation);
    Tconfig_db_window* database = sample_dialog_unit::connected_database_window();
    // A null result means that no state can be chosen; the rest of the dialog works without it.
    sql_dataset* states =
        database ? sample_dialog_unit::fill_sample_states(*dialog.set_sample_state, *database, sample_state_index)
                 : nullptr;
    dialog.place_in_lower_right_corner();

    std::array<float, 3> positions{};
    // The order of the editors matches that of the positions, which are assigned to x, y and z by
    // index below.
    const std::array editors{dialog.x_editor, dialog.y_editor, dialog.z_editor};
    int answer = QDialog::Rejected;
    // The same dialog object is shown again after a wrong entry, so what was typed is still there
    // to correct. Each field that is no number gets its own message before that.
    for (bool all_numbers = false; !all_numbers;) {
        answer = run_modal(dialog);
        all_numbers = true;
        for (size_t i = 0; i < editors.size(); ++i)
            if (!number_from_string(editors[i]->text(), positions[i])) {
                show_message(editors[i]->text() + QStringLiteral(" could not be converted to a number!"));
                all_numbers = false;
            }
    }
    if (answer != QDialog::Accepted)
        return false;
    // The first change to the sample's own fields; up to here the entries live in the dialog and
    // in local variables.
    sample_description_text = dialog.name_editor->text();
    sample_x = positions[0];
    sample_y = positions[1];
    sample_z = positions[2];
    sample_reversed_orientation = !dialog.original_orientation->isChecked();
    // The index is -1 when nothing is chosen, and states is null without a connection; in both
    // cases the sample keeps its state.
    if (const int chosen = dialog.set_sample_state->currentIndex(); states && chosen >= 0) {
        // The choice moves the window's current state; only SQL Server takes it as the sample's.
        states->move_to(chosen);
        if (!database->mysql_connected())
            sample_state_index = states->field(QStringLiteral("idx")).toInt();
    }
    sample_description_has_changed();
    return true;
}

bool TKELDO_98_main::small_sample_dialog(const QString& normal_text, const QString& reversed_text,
                                         const QString& hint)
{
    // Position and sample state are not filled in or read back here, so they keep their values.
    Tsmall_sample_dialog dialog(this);
    dialog.name_editor->setText(sample_description_text);
    dialog.place_in_lower_right_corner();
    // The caller words the two orientations; their meaning stays the same, the first button being
    // the one that is not reversed.
    dialog.original_orientation->setText(normal_text);
    dialog.sample_reversed_radiobutton->setText(reversed_text);
    dialog.hint->setPlainText(hint);
    dialog.show_orientation(sample_reversed_orientation);
    if (run_modal(dialog) != QDialog::Accepted)
        return false;
    sample_description_text = dialog.name_editor->text();
    sample_reversed_orientation = !dialog.original_orientation->isChecked();
    // Called after both fields are set, since it passes on the current values of the window.
    sample_description_has_changed();
    return true;
}

void TKELDO_98_main::sample_description_has_changed()
{
    // Asks for the window alone and not for a connection, unlike the lookup for the sample states.
    auto* database = dynamic_cast<Tconfig_db_window*>(MySQL_database_window);
    if (!database)
        return;
    database->show_sample(sample_description_text, sample_position_x_as_string(), sample_position_y_as_string(),
                          sample_position_z_as_string());
}
