#include "foundation/tree_node_window.h"

#include <QPointer>
#include <QTreeWidgetItem>
#include <QWidget>

namespace {
namespace tree_node_window_unit {

// The data role under which a node carries its window; engine objects use a role of their own.
constexpr int window_node_role = Qt::UserRole + 4;

}  // namespace tree_node_window_unit
}  // namespace

void set_tree_node_window(QTreeWidgetItem& node, QWidget* window)
{
    node.setData(0, tree_node_window_unit::window_node_role, QVariant::fromValue(QPointer<QWidget>(window)));
}

QWidget* window_of_tree_node(const QTreeWidgetItem* node)
{
    return node ? node->data(0, tree_node_window_unit::window_node_role).value<QPointer<QWidget>>().data() : nullptr;
}
