#pragma once

// dOPCBrowseDlg: the item browser of an OPC server, a tree of its address space from which the
// user picks items.

#include <QDialog>
#include <QStringList>

class QTreeWidget;
class QTreeWidgetItem;
class TdOPCServer;

class dOPCBrowseDlg : public QDialog {
    Q_OBJECT
public:
    // Browses the top of the server's address space; a server that does not answer leaves the tree
    // empty with the reason in the window.
    explicit dOPCBrowseDlg(TdOPCServer& server, QWidget* parent = nullptr);

    QTreeWidget* tree;
    // The item names picked, in the order of the tree.
    QStringList selected_items() const;
    // Picks the items of these names among the elements shown (a test's hand on the tree).
    void select(const QStringList& item_names);

private:
    void fill(QTreeWidgetItem* parent, const QString& item_name, int depth);
    TdOPCServer& server_;
};
