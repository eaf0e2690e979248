#include "coating_line/product_selection_dialog.h"

#include "foundation/folders.h"
#include "foundation/string_list_file.h"

#include <QListWidget>
#include <QPushButton>

Tproduct_selection_dialog::Tproduct_selection_dialog(QWidget* owner)
    : QDialog(owner),
      product_list(new QListWidget(this)),
      OK_button(new QPushButton(QStringLiteral("OK"), this)),
      cancel_button(new QPushButton(QStringLiteral("Cancel"), this))
{
    setWindowTitle(QStringLiteral("TOVRA product selection"));
    setFixedSize(286, 219);
    product_list->setObjectName(QStringLiteral("product_list"));
    product_list->setGeometry(8, 8, 265, 161);
    OK_button->setObjectName(QStringLiteral("OK_button"));
    OK_button->setGeometry(8, 180, 75, 25);
    OK_button->setDefault(true);
    cancel_button->setObjectName(QStringLiteral("cancel_button"));
    cancel_button->setGeometry(198, 180, 75, 25);
    connect(OK_button, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_button, &QPushButton::clicked, this, &QDialog::reject);
    connect(product_list, &QListWidget::itemDoubleClicked, OK_button, &QPushButton::click);
}

void Tproduct_selection_dialog::fill_the_list(const QString& folder)
{
    QString products_file = folder;
    add_backslash_if_nececcary(products_file);
    products_file += QStringLiteral("products.ini");
    QStringList lines;
    if (load_string_list(products_file, lines))
        product_list->addItems(lines);
}

QString Tproduct_selection_dialog::selected_product() const
{
    const int index = product_list->currentRow();
    if (index < 0 || index >= product_list->count() || !product_list->currentItem()->isSelected())
        return {};
    return product_list->item(index)->text();
}
