#pragma once

// The format dialogs of the spectrum text writers: column width and decimals of the values
// (standard format), and of the x values as well (x-y and comma-separated formats).

#include <QDialog>

#include <cstdint>

class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;

// "Standard data format parameters": width and decimals of the value column.
class Tio_paras_1 : public QDialog {
    Q_OBJECT

public:
    explicit Tio_paras_1(QWidget* owner = nullptr);

    QLabel* explanation;
    QLabel* sizelabel;
    QLineEdit* columnsize;
    QLabel* decimalslabel;
    QLineEdit* decimals;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;

    // Shows the dialog modally, centred on the screen, with the values in its edits. On OK with
    // both edits holding whole numbers the values take them and the result is true; otherwise
    // the values stay and the result is false.
    bool ask(int16_t& size, int16_t& value_decimals);

protected:
    QGridLayout* fields;
};

// "x-y format (spreadsheet)": the standard dialog with the width and decimals of the x column.
class Tio_paras_2 : public Tio_paras_1 {
    Q_OBJECT

public:
    explicit Tio_paras_2(QWidget* owner = nullptr);

    QLabel* x_sizelabel;
    QLineEdit* x_columnsize;
    QLabel* x_decimalslabel;
    QLineEdit* x_decimals;

    // As Tio_paras_1::ask, for the four values; all four edits must hold whole numbers.
    bool ask(int16_t& y_size, int16_t& y_decimals, int16_t& x_size, int16_t& x_decimals_value);
};
