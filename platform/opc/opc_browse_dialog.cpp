/*
 * Shows a server's address space as a tree and lets the user pick items from it. The constructor
 * browses the whole tree down to a fixed depth before the dialog appears, one Browse call per
 * branch. Each node keeps its item name as hidden data, which selected_items and select use
 * instead of the displayed text.
 */
#include "platform/opc/opc_browse_dialog.h"

#include "platform/opc/opc_server.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace {
namespace opc_browse_dialog_unit {

constexpr int item_name_role = Qt::UserRole;
// Deeper branches of the address space are not shown.
constexpr int deepest_branch = 10;

}  // namespace opc_browse_dialog_unit
}  // namespace

dOPCBrowseDlg::dOPCBrowseDlg(TdOPCServer& server, QWidget* parent) : QDialog(parent), server_(server)
{
    using namespace opc_browse_dialog_unit;
    setWindowTitle(QStringLiteral("OPC items"));
    auto* layout = new QVBoxLayout(this);
    tree = new QTreeWidget(this);
    tree->setHeaderLabel(server.ServerName);
    tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    layout->addWidget(tree);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    try {
        fill(nullptr, QString(), 0);
        tree->expandAll();
    } catch (const opc_error& error) {
        // When the top level cannot be browsed, the dialog still opens, with the server's message
        // above the empty tree.
        layout->insertWidget(0, new QLabel(QString::fromStdString(error.what()), this));
    }
}

void dOPCBrowseDlg::fill(QTreeWidgetItem* parent, const QString& item_name, int depth)
{
    using namespace opc_browse_dialog_unit;
    std::vector<opc_browse_element> elements;
    try {
        elements = server_.Browse(item_name);
    } catch (const opc_error&) {
        // Only a failure at the top level reaches the constructor; a deeper branch that fails just
        // stays without children, and the rest is still filled.
        if (!parent)
            throw;
        return;
    }
    for (const opc_browse_element& element : elements) {
        auto* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
        node->setText(0, element.name);
        node->setData(0, item_name_role, element.item_name);
        // Pure branches cannot be selected, which also keeps them out of both iterators below.
        if (!element.is_item)
            node->setFlags(node->flags() & ~Qt::ItemIsSelectable);
        // Depth starts at 0, so at most eleven levels appear. The bound also ends the recursion
        // when a server's branches lead back to themselves.
        if (element.has_children && depth < deepest_branch)
            fill(node, element.item_name, depth + 1);
    }
}

QStringList dOPCBrowseDlg::selected_items() const
{
    QStringList names;
    for (QTreeWidgetItemIterator it(tree, QTreeWidgetItemIterator::Selected | QTreeWidgetItemIterator::Selectable); *it; ++it)
        names << (*it)->data(0, opc_browse_dialog_unit::item_name_role).toString();
    return names;
}

// Adds to the current selection without clearing it. Names missing from the tree are ignored, and
// an item found under several branches is selected in each.
void dOPCBrowseDlg::select(const QStringList& item_names)
{
    for (QTreeWidgetItemIterator it(tree, QTreeWidgetItemIterator::Selectable); *it; ++it)
        if (item_names.contains((*it)->data(0, opc_browse_dialog_unit::item_name_role).toString()))
            (*it)->setSelected(true);
}
