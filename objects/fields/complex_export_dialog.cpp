/*
 * Builds one dialog for two kinds of export and runs it to edit the column formats. The
 * constructor creates the widgets of both kinds and hides those the chosen kind does not use.
 * run_complex_export_dialog then fills the edits, shows the dialog modally and copies the entries
 * back. A list of edit and target pairs drives both directions, so each listed edit is filled from
 * and read into the same number.
 */
#include "objects/fields/complex_export_dialog.h"

#include "foundation/modal_dialog.h"
#include "foundation/number_text.h"
#include "foundation/user_dialogs.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <utility>
#include <vector>

namespace {
namespace complex_export_dialog_unit {

// Reads the entry into value when it is an integer; false (value kept) otherwise.
bool take_integer(const QLineEdit* edit, int32_t& value)
{
    return integer_from_string(edit->text(), value);
}

}  // namespace complex_export_dialog_unit
}  // namespace

// Every label and edit created here is a child of Bevel1, so Qt deletes them with it and the raw
// pointers need no delete.
Tcomplex_export_dialog::Tcomplex_export_dialog(complex_export_kind kind, QWidget* owner)
    : TOKBottomDlg(owner),
      description_label(new QLabel(Bevel1)),
      size_label(new QLabel(Bevel1)),
      decimals_label(new QLabel(QStringLiteral("Decimals"), Bevel1)),
      x_label(new QLabel(QStringLiteral("x"), Bevel1)),
      real_label(new QLabel(QStringLiteral("Real part:"), Bevel1)),
      imag_label(new QLabel(QStringLiteral("Imaginary part:"), Bevel1)),
      x_size_edit(new QLineEdit(Bevel1)),
      x_decimals_edit(new QLineEdit(Bevel1)),
      real_size_edit(new QLineEdit(Bevel1)),
      real_decimals_edit(new QLineEdit(Bevel1)),
      imag_size_edit(new QLineEdit(Bevel1)),
      imag_decimals_edit(new QLineEdit(Bevel1)),
      comment_label(new QLabel(QStringLiteral("Comment:"), Bevel1)),
      comment_edit(new QLineEdit(Bevel1))
{
    const bool table = kind == complex_export_kind::table;
    setWindowTitle(table ? QStringLiteral("Table export") : QStringLiteral("Export parameters"));
    description_label->setText(table ? QStringLiteral("Table format: Three columns (x, real part, imaginary part)")
                                     : QStringLiteral("Standard data format: Two columns (real part, imaginary part)"));
    size_label->setText(table ? QStringLiteral("Column size") : QStringLiteral("Size"));
    CancelBtn->setText(QStringLiteral("Abbrechen"));

    auto* grid = new QGridLayout(Bevel1);
    grid->setContentsMargins(10, 10, 10, 10);
    grid->setHorizontalSpacing(12);
    grid->addWidget(description_label, 0, 0, 1, 4);
    grid->addWidget(x_label, 1, 1);
    grid->addWidget(real_label, 1, 2);
    grid->addWidget(imag_label, 1, 3);
    grid->addWidget(size_label, 2, 0);
    grid->addWidget(x_size_edit, 2, 1);
    grid->addWidget(real_size_edit, 2, 2);
    grid->addWidget(imag_size_edit, 2, 3);
    grid->addWidget(decimals_label, 3, 0);
    grid->addWidget(x_decimals_edit, 3, 1);
    grid->addWidget(real_decimals_edit, 3, 2);
    grid->addWidget(imag_decimals_edit, 3, 3);
    grid->addWidget(comment_label, 4, 0);
    grid->addWidget(comment_edit, 4, 1, 1, 3);

    // The hidden widgets still exist, so either kind may access all the edits, and the layout
    // gives them no room.
    x_label->setVisible(table);
    x_size_edit->setVisible(table);
    x_decimals_edit->setVisible(table);
    comment_label->setVisible(!table);
    comment_edit->setVisible(!table);
}

bool run_complex_export_dialog(complex_export_kind kind, complex_export_formats& formats, QString& comment)
{
    using complex_export_dialog_unit::take_integer;
    const bool table = kind == complex_export_kind::table;
    Tcomplex_export_dialog dialog(kind);
    std::vector<std::pair<QLineEdit*, int32_t*>> entries{
        {dialog.real_size_edit, &formats.real.size}, {dialog.real_decimals_edit, &formats.real.decimals},
        {dialog.imag_size_edit, &formats.imag.size}, {dialog.imag_decimals_edit, &formats.imag.decimals},
    };
    // In the standard kind the x edits stay out of the list, so formats.x is neither shown nor
    // changed and a hidden edit cannot make the reading fail.
    if (table)
        entries.insert(entries.begin(), {{dialog.x_size_edit, &formats.x.size},
                                         {dialog.x_decimals_edit, &formats.x.decimals}});
    for (const auto& [edit, value] : entries)
        edit->setText(integer_to_string(*value, 0));
    if (!table)
        dialog.comment_edit->setText(comment);

    // Starts as false so that leaving the dialog without OK ends in the same warning as an
    // unreadable entry.
    bool all_read = false;
    if (run_modal(dialog) == QDialog::Accepted) {
        all_read = true;
        // take_integer stands to the left of && so that every entry is read even after one has
        // failed. With "ab" as real size and "3" as real decimals, the decimals still become 3
        // while the result is false.
        for (const auto& [edit, value] : entries)
            all_read = take_integer(edit, *value) && all_read;
        // The comment is taken over even when a number failed to read. In the table kind its edit
        // was never filled, so copying it would wipe the caller's comment.
        if (!table)
            comment = dialog.comment_edit->text();
    }
    if (!all_read)
        show_message(QStringLiteral("Warning: no output to file!"));
    return all_read;
}
