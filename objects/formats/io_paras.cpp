/*
 * Two modal dialogs that ask for column widths and decimals of text output. Tio_paras_2 builds on
 * Tio_paras_1, reusing its edits for the y column and adding a pair for x. Each ask fills the
 * edits from its arguments, runs the dialog and writes the arguments back only when OK was pressed
 * and every edit holds a whole number in the 16-bit range. A false result therefore leaves the
 * caller's values as they were.
 */
#include "objects/formats/io_paras.h"

#include "foundation/modal_dialog.h"
#include "foundation/number_text.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <limits>

namespace {
namespace io_paras_unit {

// The whole number an edit holds, when it fits the stored 16 bits.
bool whole_number(const QLineEdit* edit, int16_t& value)
{
    // Converted at 32 bits first, so that 40000 is refused instead of wrapping to a negative
    // number.
    int32_t number = 0;
    if (!integer_from_string(edit->text(), number) || number < std::numeric_limits<int16_t>::min() ||
        number > std::numeric_limits<int16_t>::max())
        return false;
    value = static_cast<int16_t>(number);
    return true;
}

void show_centred(QDialog& dialog)
{
    // The size has to be settled before centring, which depends on it.
    dialog.adjustSize();
    centre_on_screen(dialog);
}

}  // namespace io_paras_unit
}  // namespace

Tio_paras_1::Tio_paras_1(QWidget* owner)
    : QDialog(owner),
      explanation(new QLabel(QStringLiteral("Standard data format: one column of y-values"), this)),
      sizelabel(new QLabel(QStringLiteral("size of column :"), this)),
      columnsize(new QLineEdit(this)),
      decimalslabel(new QLabel(QStringLiteral("decimals :"), this)),
      decimals(new QLineEdit(this)),
      OKBtn(new QPushButton(QStringLiteral("OK"), this)),
      CancelBtn(new QPushButton(QStringLiteral("Abbrechen"), this)),
      fields(new QGridLayout)
{
    setWindowTitle(QStringLiteral("Standard data format parameters"));
    fields->addWidget(sizelabel, 0, 0);
    fields->addWidget(columnsize, 0, 1);
    fields->addWidget(decimalslabel, 1, 0);
    fields->addWidget(decimals, 1, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(explanation);
    // The grid was created without a parent; adding it here gives it to the dialog's layout, which
    // then owns it.
    layout->addLayout(fields);
    layout->addLayout(buttons);

    // Makes the Enter key act as OK.
    OKBtn->setDefault(true);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

bool Tio_paras_1::ask(int16_t& size, int16_t& value_decimals)
{
    using namespace io_paras_unit;
    columnsize->setText(QString::number(size));
    decimals->setText(QString::number(value_decimals));
    show_centred(*this);
    // Collected in locals first: if the size is valid but the decimals are not, neither argument
    // changes.
    int16_t new_size = 0;
    int16_t new_decimals = 0;
    if (run_modal(*this) != QDialog::Accepted || !whole_number(columnsize, new_size) ||
        !whole_number(decimals, new_decimals))
        return false;
    size = new_size;
    value_decimals = new_decimals;
    return true;
}

Tio_paras_2::Tio_paras_2(QWidget* owner)
    : Tio_paras_1(owner),
      x_sizelabel(new QLabel(QStringLiteral("size of x-column :"), this)),
      x_columnsize(new QLineEdit(this)),
      x_decimalslabel(new QLabel(QStringLiteral("decimals of x-values :"), this)),
      x_decimals(new QLineEdit(this))
{
    setWindowTitle(QStringLiteral("x-y format (spreadsheet)"));
    sizelabel->setText(QStringLiteral("size of y-column"));
    decimalslabel->setText(QStringLiteral("decimals of y-values :"));
    // The base constructor has already filled rows 0 and 1 and placed the grid above the buttons,
    // so rows 2 and 3 appear between the y fields and the buttons.
    fields->addWidget(x_sizelabel, 2, 0);
    fields->addWidget(x_columnsize, 2, 1);
    fields->addWidget(x_decimalslabel, 3, 0);
    fields->addWidget(x_decimals, 3, 1);
}

bool Tio_paras_2::ask(int16_t& y_size, int16_t& y_decimals, int16_t& x_size, int16_t& x_decimals_value)
{
    using namespace io_paras_unit;
    columnsize->setText(QString::number(y_size));
    decimals->setText(QString::number(y_decimals));
    x_columnsize->setText(QString::number(x_size));
    x_decimals->setText(QString::number(x_decimals_value));
    show_centred(*this);
    // Holds y size, y decimals, x size and x decimals in this order; the copies below rely on it.
    // The edits are read only after OK, and the first one that fails ends the check.
    int16_t values[4] = {};
    if (run_modal(*this) != QDialog::Accepted || !whole_number(columnsize, values[0]) ||
        !whole_number(decimals, values[1]) || !whole_number(x_columnsize, values[2]) ||
        !whole_number(x_decimals, values[3]))
        return false;
    y_size = values[0];
    y_decimals = values[1];
    x_size = values[2];
    x_decimals_value = values[3];
    return true;
}
