/*
 * Presents the pages of a root tab widget, and of the tab widgets nested in them, as a one-column
 * tree model, and moves the page selection along with the view's current node. The root is set
 * first, by attach() or directly, and reloadData() then builds the nodes; attaching alone fills no
 * rows. Indexes carry raw node pointers while m_topLevel and the nodes own what lies below them,
 * so reloadData() replaces the nodes inside a model reset. The check for empty fields walks the
 * live widgets and does not use the model.
 */
#include "controls/tabtree/DataSource.h"

#include "controls/VornKRMQUI.h"

#include <QItemSelectionModel>
#include <QTreeView>

namespace vorn {

namespace {

// Pages nest tab widgets a few levels deep at most; the bound keeps a
// malformed interface file from recursing without end.
constexpr int kMaxDepth = 16;

// Searches depth first and stops at the first empty field. The order of the tests matters: an
// option control answers for itself and is not descended into, a tab widget is searched on its
// selected page alone, and other widgets are searched through their children.
bool checkChildren(const QWidget* view)
{
    for (QObject* object : view->children()) {
        auto* widget = qobject_cast<QWidget*>(object);
        // Layouts and other non-widget children hold no fields, and a child window is not part of
        // the page.
        if (!widget || widget->isWindow())
            continue;
        if (QByteArray(widget->metaObject()->className()).contains("KRMQUI")) {
            if (auto* control = qobject_cast<VornKRMQUI*>(widget); control && !control->isEmptycheck())
                return false;
        } else if (auto* tabView = qobject_cast<QTabWidget*>(widget)) {
            if (!DataSource::checkNoEmptyField(tabView))
                return false;
        } else if (!checkChildren(widget)) {
            // Group boxes and frames only arrange the controls of the page.
            return false;
        }
    }
    return true;
}

} // namespace

DataSource::DataSource(QObject* parent)
    : QAbstractItemModel(parent)
{
}

QTabWidget* DataSource::rootTabViewBeside(const QTreeView* outline)
{
    const QWidget* container = outline ? outline->parentWidget() : nullptr;
    if (!container)
        return nullptr;
    for (QTabWidget* tabView : container->findChildren<QTabWidget*>(Qt::FindDirectChildrenOnly))
        return tabView;
    return nullptr;
}

void DataSource::attach(QTreeView* outline)
{
    if (!outline)
        return;
    m_root = rootTabViewBeside(outline);
    outline->setModel(this);
    outline->setHeaderHidden(true);
    // setModel() gives the view a new selection model, so the connection has to come after it;
    // made earlier, it would listen to the old one.
    connect(outline->selectionModel(), &QItemSelectionModel::currentChanged, this,
        [this](const QModelIndex& current) {
            if (TabViewItem* item = itemAt(current))
                shouldSelectItem(item);
        });
}

void DataSource::reloadData()
{
    beginResetModel();
    m_topLevel.clear();
    if (m_root) {
        const int selected = m_root->currentIndex();
        for (int i = 0; i < m_root->count(); ++i) {
            m_topLevel.push_back(TabViewItem::setTabViewItem(m_root, i));
            computeLevels(m_topLevel.back().get(), 0);
        }
        m_root->setCurrentIndex(selected);
    }
    endResetModel();
}

// numberOfChildren() computes one level and stores it, and the loop reads the stored nodes.
// Computing again inside the loop would replace the children and lose the levels already built
// below them. Nodes at depths 0 to 15 are computed; at 16 the walk ends.
void DataSource::computeLevels(TabViewItem* node, int depth)
{
    if (depth >= kMaxDepth || node->numberOfChildren() == TabViewItem::kNoChildren)
        return;
    for (std::size_t i = 0; i < node->latestNumberOfChildren(); ++i)
        if (std::shared_ptr<TabViewItem> child = node->latestChildAtIndex(i))
            computeLevels(child.get(), depth + 1);
}

TabViewItem* DataSource::itemAt(const QModelIndex& index) const
{
    return index.isValid() ? static_cast<TabViewItem*>(index.internalPointer()) : nullptr;
}

bool DataSource::shouldSelectItem(TabViewItem* item)
{
    if (!item)
        return true;
    item->selectme();
    if (const std::shared_ptr<TabViewItem>& own = item->child_main())
        own->selectme();
    return true;
}

bool DataSource::checkNoEmptyField(QTabWidget* tabView)
{
    const QWidget* page = tabView ? tabView->currentWidget() : nullptr;
    // Without a tab view or a selected page there is no field to be empty, so the answer is true.
    return !page || checkChildren(page);
}

QModelIndex DataSource::index(int row, int column, const QModelIndex& parent) const
{
    if (row < 0 || column != 0)
        return {};
    if (!parent.isValid())
        return std::size_t(row) < m_topLevel.size() ? createIndex(row, 0, m_topLevel[std::size_t(row)].get())
                                                    : QModelIndex();
    const TabViewItem* node = itemAt(parent);
    const std::size_t count = node->latestNumberOfChildren();
    // kNoChildren is the largest size_t, so the range test alone would let the row through.
    if (count == TabViewItem::kNoChildren || std::size_t(row) >= count)
        return {};
    std::shared_ptr<TabViewItem> child = node->latestChildAtIndex(std::size_t(row));
    return child ? createIndex(row, 0, child.get()) : QModelIndex();
}

// Below the top level the row is counted among the visible children, as index() counts it, so that
// both agree: with a hidden page first, the page after it is row 0. The result is -1 when the node
// is not found under its parent.
int DataSource::rowInParent(const TabViewItem* node) const
{
    const TabViewItem* parent = node->parent();
    if (!parent) {
        for (std::size_t i = 0; i < m_topLevel.size(); ++i)
            if (m_topLevel[i].get() == node)
                return int(i);
        return -1;
    }
    const std::size_t count = parent->latestNumberOfChildren();
    for (std::size_t i = 0; count != TabViewItem::kNoChildren && i < count; ++i)
        if (parent->latestChildAtIndex(i).get() == node)
            return int(i);
    return -1;
}

QModelIndex DataSource::parent(const QModelIndex& child) const
{
    const TabViewItem* node = itemAt(child);
    TabViewItem* parent = node ? node->parent() : nullptr;
    if (!parent)
        return {};
    // An index for the parent needs the parent's own row one level up, not the row of child.
    const int row = rowInParent(parent);
    return row < 0 ? QModelIndex() : createIndex(row, 0, parent);
}

int DataSource::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return int(m_topLevel.size());
    if (parent.column() != 0)
        return 0;
    const std::size_t count = itemAt(parent)->latestNumberOfChildren();
    return count == TabViewItem::kNoChildren ? 0 : int(count);
}

int DataSource::columnCount(const QModelIndex&) const
{
    return 1;
}

bool DataSource::hasChildren(const QModelIndex& parent) const
{
    return !parent.isValid() || itemAt(parent)->latestNumberOfChildren() != TabViewItem::kNoChildren;
}

QVariant DataSource::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    const TabViewItem* item = itemAt(index);
    return item ? item->displayName() : QStringLiteral("item Unknown");
}

Qt::ItemFlags DataSource::flags(const QModelIndex& index) const
{
    // Selectable, never editable.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

} // namespace vorn
