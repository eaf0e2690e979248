/*
 * Lets the user edit the timing, switches and log file of an automation run. The values travel
 * from the dialog's fields to the widgets in copy_original_values_to_dialog and back in
 * user_values_are_ok, which also decides whether the input is acceptable. Neither method touches
 * the log file name or the box for clearing it at the start: these live in their widgets alone.
 */
#include "engine/automation_dialog.h"

#include "foundation/number_text.h"
#include "foundation/user_dialogs.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include <utility>
#include <QPushButton>

Tautomation_dialog::Tautomation_dialog(QWidget* owner) : TBasic_dialog(owner)
{
    // The rows go into the base dialog's bevel, which the base constructor must therefore have
    // created already.
    QWidget& frame = *Bevel1;
    auto* form = new QFormLayout(&frame);
    interval_edit = new QLineEdit(&frame);
    form->addRow(QStringLiteral("Interval [ms]"), interval_edit);
    time_edit = new QLineEdit(&frame);
    form->addRow(QStringLiteral("Time maximum [ms]"), time_edit);
    autostart_check = new QCheckBox(QStringLiteral("Autostart"), &frame);
    form->addRow(autostart_check);
    cycle_check = new QCheckBox(QStringLiteral("Cycle"), &frame);
    form->addRow(cycle_check);
    logging_check = new QCheckBox(QStringLiteral("Logging"), &frame);
    form->addRow(logging_check);
    auto* file_row = new QHBoxLayout;
    file_row->addWidget(new QLabel(QStringLiteral("Log file:"), &frame));
    log_file_label = new QLabel(&frame);
    // The stretch factor gives the file name the free width of the row, while the buttons keep
    // their size.
    file_row->addWidget(log_file_label, 1);
    set_logfile_button = new QPushButton(QStringLiteral("Set"), &frame);
    file_row->addWidget(set_logfile_button);
    clear_log_file_button = new QPushButton(QStringLiteral("Clear"), &frame);
    file_row->addWidget(clear_log_file_button);
    form->addRow(file_row);
    clear_logfile_checkbox = new QCheckBox(QStringLiteral("Clear log file at automation start"), &frame);
    form->addRow(clear_logfile_checkbox);
    connect(set_logfile_button, &QPushButton::clicked, this, [this] { set_logfile_buttonClick(); });
    // Empties the displayed name only; the log file on disk is not touched.
    connect(clear_log_file_button, &QPushButton::clicked, log_file_label, &QLabel::clear);
    // Called last, when the form holds all its rows, because the fit depends on the finished
    // content.
    fit_client_to_bevel();
}

void Tautomation_dialog::copy_original_values_to_dialog()
{
    TBasic_dialog::copy_original_values_to_dialog();
    interval_edit->setText(integer_to_string(interval, 5));
    time_edit->setText(integer_to_string(time_maximum, 5));
    autostart_check->setChecked(autostart);
    cycle_check->setChecked(cycle);
    logging_check->setChecked(logging);
}

bool Tautomation_dialog::user_values_are_ok()
{
    if (!TBasic_dialog::user_values_are_ok())
        return false;
    // Both numbers pass through the same check, and the comparison of field addresses limits the
    // lower bound to the interval: "0" is refused there but accepted as time maximum. The first
    // bad entry ends the check with a message.
    for (auto [edit, field] : {std::pair{interval_edit, &interval}, std::pair{time_edit, &time_maximum}}) {
        // An interval of 0 would fire without pause.
        int32_t value = 0;
        if (!integer_from_string(edit->text(), value) || (field == &interval && value < 1)) {
            show_message(QStringLiteral("Warning: ") + edit->text() + QStringLiteral(" could not be converted to a number."));
            return false;
        }
        *field = value;
    }
    // Reached only when both numbers were accepted, so a refused input leaves the three switches
    // as they were.
    autostart = autostart_check->isChecked();
    cycle = cycle_check->isChecked();
    logging = logging_check->isChecked();
    return true;
}

void Tautomation_dialog::set_logfile_buttonClick()
{
    int filter_index = 1;
    const QString chosen = dialogs().open_file_name(QString(), log_file_label->text(), QStringLiteral("All file types|*.*"),
                                                    filter_index);
    // A cancelled file dialog returns an empty name, and the label then keeps its text.
    if (!chosen.isEmpty())
        log_file_label->setText(chosen);
}
