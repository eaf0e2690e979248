#pragma once

// The modal choice of a product among the lines of the product list "products.ini".

#include <QDialog>
#include <QString>

class QListWidget;
class QPushButton;

class Tproduct_selection_dialog : public QDialog {
public:
    explicit Tproduct_selection_dialog(QWidget* owner = nullptr);

    QListWidget* product_list;
    QPushButton* OK_button;
    QPushButton* cancel_button;

    // The lines of folder + "products.ini" as the list's items; none when the file is missing.
    void fill_the_list(const QString& folder);
    // The marked line; empty when none is marked.
    QString selected_product() const;
};
