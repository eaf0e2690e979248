#pragma once

// An optical function: a function string object(argument) that the engine evaluates, its last
// value and the digits it is shown with. Items of both optical-function lists.

#include "foundation/plot/drawing_target.h"

#include <QIODevice>
#include <QString>

#include <cstdint>

class QTreeWidgetItem;

class user_function {
public:
    virtual ~user_function() = default;

    // 0 when the last evaluation failed.
    float the_value = 0.0f;
    // The function string.
    QString name = QStringLiteral("---");
    // Used in workbook exports instead of the function string when not empty.
    QString nickname;
    int32_t decimals = 2;
    bool data_changed = false;
    color_ref color_in_list = 0xC0C0C0;
    // Owned by the tree; set while the object tree is in use.
    QTreeWidgetItem* my_tree_node = nullptr;

    // Value, function string, decimals, the colour above generation 2.26 and the nickname above 2.4.
    virtual void load_config(QIODevice& stream);
    virtual void store_config(QIODevice& stream);
    // Column 2 the function string; column 3 the decimals when the text is a whole number. True
    // when taken.
    virtual bool accept_value(int32_t column, const QString& text);
    // "Optical function", "Enter function: ": the answer becomes the function string.
    virtual void edit();
    // The nickname, or the function string without one.
    virtual QString output_name() const;
    // With the object tree in use and a parent in a tree, a child node with the function string.
    void create_treeview_item(QTreeWidgetItem* parent);
};
