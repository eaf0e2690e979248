#pragma once

// The dialog of an incoherent layer's orders of multiple reflection: "Use all orders", or a
// strength for each order 0 to 6.

#include <QDialog>

#include <array>

class QCheckBox;
class QLineEdit;

class TIncoherence : public QDialog {
    Q_OBJECT

public:
    explicit TIncoherence(QWidget* owner = nullptr);

    QCheckBox* all_orders;
    // The strengths of the orders 0 to 6.
    std::array<QLineEdit*, 7> edits{};

    // The strengths can be edited exactly when not all orders are used.
    void update_all();
};
