/*
 * Asks the user for a numeric range and its unit, and hands back only entries that parse and agree
 * with each other. execute_range_dialog fills the editors, hides or disables what the mode does
 * not use and chooses the checks. The loop below it then alternates between showing the dialog and
 * reading the texts until they pass or the user cancels. Numbers are collected in a working copy,
 * so the caller's range changes only at the end, in one assignment.
 */
#include "objects/fields/range_dialog.h"

#include "foundation/modal_dialog.h"
#include "foundation/number_text.h"
#include "foundation/user_dialogs.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

// Each widget is a child of the dialog, which deletes it. Their creation order, set by the member
// order in the class, is also Qt's default tab order.
Trange_dialog::Trange_dialog(QWidget* owner)
    : QDialog(owner),
      Minimum_label(new QLabel(QStringLiteral("Minimum"), this)),
      Minimum_editor(new QLineEdit(this)),
      maximum_label(new QLabel(QStringLiteral("Maximum"), this)),
      maximum_editor(new QLineEdit(this)),
      no_points_label(new QLabel(QStringLiteral("Number of points"), this)),
      no_points_editor(new QLineEdit(this)),
      Unit_label(new QLabel(QStringLiteral("Unit"), this)),
      Unit_editor(new QComboBox(this)),
      OK_button(new QPushButton(QStringLiteral("OK"), this)),
      Cancel_button(new QPushButton(QStringLiteral("Cancel"), this))
{
    setWindowTitle(QStringLiteral("Spectral range"));
    // Without this, setCurrentText would ignore a unit text that is not in the list.
    Unit_editor->setEditable(true);
    Unit_editor->addItems({QStringLiteral("1/cm"), QStringLiteral("nm"), QStringLiteral("eV"), QStringLiteral("micron"),
                           QStringLiteral("THz"), QStringLiteral("None")});

    auto* fields = new QGridLayout;
    fields->addWidget(Minimum_label, 0, 0);
    fields->addWidget(Minimum_editor, 0, 1);
    fields->addWidget(maximum_label, 1, 0);
    fields->addWidget(maximum_editor, 1, 1);
    fields->addWidget(no_points_label, 2, 0);
    fields->addWidget(no_points_editor, 2, 1);
    fields->addWidget(Unit_label, 3, 0);
    fields->addWidget(Unit_editor, 3, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OK_button);
    buttons->addWidget(Cancel_button);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);

    OK_button->setDefault(true);
    connect(OK_button, &QPushButton::clicked, this, &QDialog::accept);
    connect(Cancel_button, &QPushButton::clicked, this, &QDialog::reject);
}

void Trange_dialog::centre_on_screen()
{
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The size must be settled before the frame is read, or the centre would be worked out from a
    // stale size.
    adjustSize();
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
}

namespace {
namespace range_dialog_unit {

// On failure fills refusal with the field name and the trimmed text, and puts the focus on the
// editor.
bool read_number(QLineEdit* editor, const QString& field, float& value, QString& refusal)
{
    if (number_from_string(editor->text().trimmed(), value))
        return true;
    refusal = field + QStringLiteral(": \"") + editor->text().trimmed() + QStringLiteral("\" is no number.");
    editor->setFocus();
    return false;
}

}  // namespace range_dialog_unit
}  // namespace

// Stops at the first refusal, so read can be partly overwritten: with minimum "5" and maximum "x",
// read.min is already 5 when Maximum is refused. Pass a copy if the old values matter.
QString refused_range_entry(Trange_dialog& dialog, range_checks checks, range_entries& read)
{
    using range_dialog_unit::read_number;
    QString refusal;
    if (checks.minimum && !read_number(dialog.Minimum_editor, QStringLiteral("Minimum"), read.min, refusal))
        return refusal;
    if (checks.maximum && !read_number(dialog.maximum_editor, QStringLiteral("Maximum"), read.max, refusal))
        return refusal;
    // The parse comes first, so the bounds test sees only a number that was read; 0 and 1000001
    // are refused, 1 and 1000000 pass.
    if (checks.count && (!integer_from_string(dialog.no_points_editor->text().trimmed(), read.no_points) ||
                         read.no_points < 1 || read.no_points > most_range_points)) {
        dialog.no_points_editor->setFocus();
        return QStringLiteral("Number of points: \"") + dialog.no_points_editor->text().trimmed() +
               QStringLiteral("\" is no whole number from 1 to ") + QString::number(most_range_points) + u'.';
    }
    // Equal limits are refused too: for 5 and 5, read.min < read.max is false. The negated form
    // also refuses a NaN.
    if (checks.minimum && checks.maximum && !(read.min < read.max)) {
        dialog.Minimum_editor->setFocus();
        return QStringLiteral("Minimum: it must lie below Maximum.");
    }
    return QString();
}

bool run_range_dialog_until_read(Trange_dialog& dialog, range_checks checks, range_entries& read)
{
    // The same dialog object is run again after a refusal, which is why the typed texts survive.
    for (;;) {
        if (run_modal(dialog) != QDialog::Accepted)
            return false;
        const QString refusal = refused_range_entry(dialog, checks, read);
        if (refusal.isEmpty())
            return true;
        show_message(QStringLiteral("Error in dialog parameters\r\n\r\n") + refusal);
    }
}

bool execute_range_dialog(int32_t mode, int32_t decimals, bool centred, range_entries& entries)
{
    Trange_dialog dialog;
    dialog.Unit_editor->setCurrentText(unitstring_from_unit(entries.unit));
    dialog.Minimum_editor->setText(single_to_string(entries.min, 10, decimals));
    dialog.maximum_editor->setText(single_to_string(entries.max, 10, decimals));
    dialog.no_points_editor->setText(integer_to_string(entries.no_points, 0));
    switch (mode) {
    case 1:
        dialog.Minimum_editor->setEnabled(false);
        dialog.maximum_editor->setEnabled(false);
        dialog.no_points_editor->setEnabled(false);
        break;
    case 2:
        dialog.setWindowTitle(QStringLiteral("Angle range"));
        dialog.Unit_editor->hide();
        dialog.Unit_label->hide();
        break;
    case 3:
        dialog.setWindowTitle(QStringLiteral("Spectral point"));
        dialog.maximum_label->hide();
        dialog.maximum_editor->hide();
        dialog.no_points_label->hide();
        dialog.no_points_editor->hide();
        break;
    default:
        break;
    }
    if (centred)
        dialog.centre_on_screen();
    // Starting from the caller's entries lets unchecked values pass through: mode 3 replaces the
    // minimum but keeps the old maximum and number of points.
    range_entries read = entries;
    // Mode 1 asks for no checks, so OK succeeds at once; mode 3 checks the minimum alone and skips
    // the order test.
    const bool range = mode == 0 || mode == 2;
    if (!run_range_dialog_until_read(dialog, {mode != 1, range, range}, read))
        return false;
    // In mode 2 the hidden box still holds the text set from entries.unit, and that text is
    // converted back here.
    read.unit = unit_from_string(dialog.Unit_editor->currentText());
    entries = read;
    return true;
}
