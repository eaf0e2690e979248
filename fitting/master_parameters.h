#pragma once

// The engine's list of master parameters ("Master parameters"): a grid of value, name and digits,
// the parameters' fluctuation for the parameter studies, the publication of names and values to
// the formula parser, and the drag of a row onto the fit-parameter list.

#include "fitting/master_parameter.h"
#include "fitting/plain_item_list.h"
#include "objects/grid_drag.h"

#include <QAction>
#include <QIODevice>
#include <QString>

#include <cstdint>

class Tmaster_parameters : public plain_item_list<master_parameter> {
    Q_OBJECT

public:
    explicit Tmaster_parameters(QWidget* owner = nullptr);

    // "Fluctuation": the current row's fluctuation dialog.
    window_part<QAction> Fluctuation1{parts_builder()};

    // Appends "Noname", value 0, 2 digits.
    virtual master_parameter& new_master_parameter();
    // Appends one with these values; the name is cut to 30 characters.
    virtual master_parameter& create_master_parameter(const QString& name, float value, int32_t decimals);

    // The parser's master tables (set_no_masters beforehand): entry i (from 1) is the i-th
    // parameter's name and value.
    void prepare_formula_parameters();

    // ---- Fluctuation ----
    void fl_backup_values() override;
    void fl_random_values() override;
    void fl_restore_values() override;
    // For every parameter with a non-zero range, "\n\r" and its info string; then one more "\n\r".
    void fl_give_info(QString& info) override;
    int32_t no_fluctuating_quantities() const;
    // The operation on the i-th parameter (from 1) with a non-zero range; nothing when there is
    // none.
    void fl_hi_value(int32_t i);
    void fl_original_value(int32_t i);
    void fl_lo_value(int32_t i);
    // Its name; empty when there is none.
    QString fl_variation_id(int32_t i) const;
    // The current row's fluctuation dialog.
    void edit_fluctuation();

    // ---- The grid: 1 "Value", 2 "Name", 3 "Decimals" ----
    QString column_name(int32_t column) override;
    QString cell_name(int32_t row, int32_t column) override;
    bool cell_editable(int32_t row, int32_t column) const override;
    // Items come from new_master_parameter only.
    void new_item(const QString&) override {}
    void New_buttonClick() override;
    // ---- Stream: the item's own stream alone ----
    void load_action(int32_t index, QIODevice& stream) override;

    // The end of a drag of the current row onto the target: the fit-parameter list's grid gets a
    // fit parameter bound to the parameter.
    void gridEndDrag(QObject* target, int32_t x, int32_t y);

protected:
    // Refused while a fit parameter of the engine's list uses the parameter.
    bool may_delete(int32_t index) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The i-th parameter (from 1) with a non-zero range; null when there is none.
    master_parameter* fluctuating(int32_t i) const;
    void drag_current_row();

    grid_drag_gesture drag_gesture_;
};
