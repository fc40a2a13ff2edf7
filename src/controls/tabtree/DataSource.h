// The model of the tree of panes: the pages of a root tab widget and, below
// each, the levels its nested tab widgets make. Selecting a node in the view
// brings its page to the front. The tree is computed at reloadData() (which
// flips pages for a moment and puts them back); between two reloads the model
// answers from that computation, so the nodes behind its indexes stay valid.
#pragma once

#include "controls/tabtree/vorn_tabtree_export.h"
#include "controls/tabtree/TabViewItem.h"

#include <QAbstractItemModel>
#include <QPointer>

#include <memory>
#include <vector>

class QTreeView;

namespace vorn {

class VORN_TABTREE_EXPORT DataSource : public QAbstractItemModel {
    Q_OBJECT
public:
    explicit DataSource(QObject* parent = nullptr);

    // The root: the tab widget among the tree view's siblings (the widgets
    // beside the tree in its container).
    static QTabWidget* rootTabViewBeside(const QTreeView* outline);
    void setRootTabView(QTabWidget* root) { m_root = root; }
    QTabWidget* rootTabView() const { return m_root; }
    // Becomes the view's model, takes the root beside it and selects the
    // node's page whenever the view's current node changes.
    void attach(QTreeView* outline);
    void reloadData();

    TabViewItem* itemAt(const QModelIndex& index) const;
    const std::vector<std::shared_ptr<TabViewItem>>& topLevelItems() const { return m_topLevel; }
    // Brings the node's page and the page of its own (hidden) child to the
    // front; always true.
    bool shouldSelectItem(TabViewItem* item);

    // False when an enabled text field of an option control on the selected
    // page, or on the selected page of a tab widget on it, is empty.
    static bool checkNoEmptyField(QTabWidget* tabView);

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    void computeLevels(TabViewItem* node, int depth);
    int rowInParent(const TabViewItem* node) const;

    QPointer<QTabWidget> m_root;
    std::vector<std::shared_ptr<TabViewItem>> m_topLevel;
};

} // namespace vorn
