#pragma once

// The windows of the master model: its view with the "Parameters" menu, the dialog of the six
// master values, and the view of its slave list with the "Lookup table" menu.

#include "materials/material_views.h"
#include "objects/nv_generic_list.h"

#include <QDialog>

#include <array>

class QLineEdit;
class QMenu;
class nv_master_model;
class nv_slave_parameter_list;

// The model view with "Parameters": "Masters" (the master-value dialog) and "Slaves" (the slave
// list).
class Tv_master_model : public Tv_df_model {
    Q_OBJECT

public:
    Tv_master_model();

    QMenu* Parameters1;
    QAction* Masters1;
    QAction* Slaves1;
};

// "Master parameters": value (width 12, with its digits), digits and name of d1 ... d6.
class Tmaster_parameter_dialog : public QDialog {
    Q_OBJECT

public:
    explicit Tmaster_parameter_dialog(const nv_master_model& model);

    std::array<QLineEdit*, 6> value_editors;
    std::array<QLineEdit*, 6> digit_editors;
    std::array<QLineEdit*, 6> name_editors;

    // The editors into the model: values and digits that convert, names cut to 30 characters.
    // True when every value and digit converted.
    bool take_into(nv_master_model& model) const;
};

// The slave list's view: "New" offers the model's term parameters in the selection window; the
// "Lookup table" menu moves tables between the slaves and the workbook window.
class Tv_slave_parameter_list : public Tv_generic_list {
    Q_OBJECT

public:
    Tv_slave_parameter_list();

    QMenu* Lookuptable1;
    QAction* Readfromworkboookcolumns1;
    QAction* Readfromworkbookrows1;
    QAction* Writetoworkbookcolumns1;
    QAction* Writetoworkbookrows1;
    QAction* Readallfromworkbookrows1;
    QAction* Writeallworkbookrows1;

    void New_buttonClick() override;

private:
    nv_slave_parameter_list* slaves() const;
};
