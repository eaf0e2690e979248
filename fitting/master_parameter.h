#pragma once

// A named global number of the model. Fit parameters vary it (its value, or as parameter 2 its
// fluctuation range), formulas of fit parameters use it by name, and it can fluctuate around its
// value (equal or Gaussian distribution, range in percent or absolute) in parameter-fluctuation
// studies.

#include "foundation/plot/drawing_target.h"

#include <QIODevice>
#include <QString>

#include <cstdint>

class QTreeWidgetItem;

class master_parameter {
public:
    master_parameter() = default;
    virtual ~master_parameter() = default;
    master_parameter(const master_parameter&) = delete;
    master_parameter& operator=(const master_parameter&) = delete;

    float the_value = 0.0f;
    // At most 30 characters.
    QString name = QStringLiteral("Noname");
    int32_t decimals = 2;
    // Set whenever a fit parameter writes the value.
    bool data_changed = false;
    color_ref color_in_list = 0xFFFFFF;
    float fl_current_value_backup = 0.0f;
    // 0: the parameter does not fluctuate.
    float fl_variation_range = 0.0f;
    // 0 equal distribution, 1 Gaussian distribution.
    int32_t fl_type = 0;
    // 0 percent of the value, 1 absolute.
    int32_t fl_range_type = 0;
    // Owned by the tree; set while the object tree is in use.
    QTreeWidgetItem* my_tree_node = nullptr;

    // ---- Stream: value, name (31 bytes), digits, then the colour above generation 2.25 and the
    // fluctuation settings above 2.68 ----
    virtual void load_config(QIODevice& stream);
    virtual void store_config(QIODevice& stream);
    // A grid edit: 1 the value (a number), 2 the name (first 30 characters), 3 the digits (an
    // integer). True when taken.
    virtual bool accept_value(int32_t column, const QString& text);
    // The "Parameter fluctuation" dialog; true when OK was chosen.
    virtual bool edit_fluctuation();

    // ---- Fluctuation ----
    virtual void fl_backup_values();
    // A random value around the backup; negative results become 0.
    virtual void fl_random_values();
    virtual void fl_hi_value();
    virtual void fl_original_value();
    virtual void fl_lo_value();
    virtual void fl_restore_values();

    // ---- As a fit target: parameter 2 is the fluctuation range, every other number the value ----
    void get_fit_parameter(int32_t number, int32_t& digits, float& value) const;
    void set_fit_parameter(int32_t number, float value);
    QString get_name(int32_t number) const;

    // Renames the parameter (first 30 characters) and its tree node.
    void set_name(const QString& new_name);
    // With the object tree in use, a child node of the parent named after the parameter.
    void create_treeview_item(QTreeWidgetItem* parent);
    // "Master parameter <name>  Current value: <value>   Fluctuation range: <range>[%]   <distribution>".
    QString fluctuation_info_string() const;

private:
    // The value the backup moves to by the range, up (+1) or down (-1); negative results become 0.
    void step_from_backup(float direction);
};
