#pragma once

// A final number: a named formula over the engine's objects, evaluated as one of the last steps of
// every recomputation and shown and exported with its own decimals.

#include "foundation/plot/drawing_target.h"

#include <QIODevice>
#include <QString>

#include <cstdint>

class QTreeWidgetItem;

class final_number {
public:
    virtual ~final_number() = default;

    // The last evaluation; a formula that fails gives the parser's 1e3000, kept as +infinity.
    float the_value = 0.0f;
    QString name = QStringLiteral("---");
    QString formula;
    uint32_t decimals = 2;
    color_ref color_in_list = 0xC0C0C0;
    // Owned by the tree; set while the object tree is in use.
    QTreeWidgetItem* my_tree_node = nullptr;

    // Value, name, decimals, the colour above generation 2.26 and the formula above 2.4.
    virtual void load_config(QIODevice& stream);
    virtual void store_config(QIODevice& stream);
    // Column 2 the name, 3 the formula, 4 the decimals when the text is a whole number of at least
    // 0. True when taken.
    virtual bool accept_value(int32_t column, const QString& text);
    // "Enter name: ", then "Enter formula: " (both "Final number").
    virtual void edit();
    virtual QString output_name() const { return name; }
    // With the object tree in use and a parent in a tree, a child node with the name.
    void create_treeview_item(QTreeWidgetItem* parent);
    // The formula parsed, evaluated with every variable 0 and released.
    void evaluate();
    // The value with the number's decimals, width 10.
    QString value_text() const;
};
