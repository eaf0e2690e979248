#pragma once

// Tree nodes that stand for a window rather than an engine object (the SQL database window, the
// workbook, the batch control, the message board, device channel windows). The node keeps the
// window guarded: a node that outlives its window gives back null.

class QTreeWidgetItem;
class QWidget;

void set_tree_node_window(QTreeWidgetItem& node, QWidget* window);

// The window the node carries while it exists; null for none, for a null node and for a node
// carrying an engine object.
QWidget* window_of_tree_node(const QTreeWidgetItem* node);
