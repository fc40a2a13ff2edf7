/*
 * Finds the tree below a tab page by bringing the page to the front and looking for a nested tab
 * widget on it, then puts the selections back. children() does this work and stores the result;
 * the "latest" methods read the stored result without touching a widget, so they need an earlier
 * computation. A parent owns its children through shared pointers while they point back with a raw
 * pointer, so it must outlive them. A new computation replaces the stored child nodes.
 */
#include "controls/tabtree/TabViewItem.h"

#include <QTabBar>
#include <QVariant>

#include <typeinfo>

namespace vorn {

// The label is kept because selectme() later finds the page by it, not by the index.
TabViewItem::TabViewItem(QTabWidget* tabView, int index, TabViewItem* parent)
    : m_titlename(tabView ? tabView->tabText(index) : QString())
    , m_tabview(tabView)
    , m_parent(parent)
{
}

std::shared_ptr<TabViewItem> TabViewItem::setTabViewItem(QTabWidget* tabView, int index)
{
    return std::make_shared<TabViewItem>(tabView, index, nullptr);
}

std::shared_ptr<TabViewItem> TabViewItem::copy() const
{
    auto node = std::make_shared<TabViewItem>(nullptr, 0, m_parent);
    node->m_tabview = m_tabview;
    node->m_myIndex = m_myIndex;
    node->m_titlename = m_titlename;
    node->m_childMain = m_childMain;
    return node;
}

void TabViewItem::setChildren(std::vector<std::shared_ptr<TabViewItem>> children)
{
    m_children = std::move(children);
}

QString TabViewItem::identifierOfPage(const QWidget* page)
{
    if (!page)
        return {};
    const QVariant identifier = page->property("identifier");
    return identifier.isValid() ? identifier.toString() : page->objectName();
}

QTabWidget* TabViewItem::nestedTabView(const QWidget* page)
{
    if (!page)
        return nullptr;
    QTabWidget* found = nullptr;
    for (QTabWidget* tabView : page->findChildren<QTabWidget*>(Qt::FindDirectChildrenOnly)) {
        // Exactly a tab widget: a subclass is a control of its own.
        if (typeid(*tabView) != typeid(QTabWidget))
            continue;
        if (tabView->property("focusRingType").toString() == QLatin1String("none"))
            continue;
        found = tabView;
    }
    return found;
}

void TabViewItem::setTabless(QTabWidget* tabView, bool tabless)
{
    if (!tabView)
        return;
    tabView->tabBar()->setVisible(!tabless);
    tabView->setDocumentMode(tabless);
}

std::optional<std::vector<std::shared_ptr<TabViewItem>>> TabViewItem::children()
{
    if (!m_tabview)
        return m_children = std::nullopt;
    const int selected = m_tabview->currentIndex();
    // The selections of this node and its ancestors must be saved before selectme() changes them.
    // The nested tab widget is then looked up on the current page, which selectme() has just
    // brought to the front.
    tabBackup();
    selectme();
    QTabWidget* nested = nestedTabView(m_tabview->currentWidget());
    if (!nested) {
        tabRestore();
        m_tabview->setCurrentIndex(selected);
        return m_children = std::nullopt;
    }
    // tabRestore() brings back selections only, so the nested widget stays without tabs
    // afterwards.
    setTabless(nested, true);

    std::vector<std::shared_ptr<TabViewItem>> found;
    for (int i = 0; i < nested->count(); ++i) {
        auto node = std::make_shared<TabViewItem>(nested, i, this);
        const QString identifier = identifierOfPage(nested->widget(i));
        if (identifier == QLatin1String(kParentMain)) {
            // The hidden flag keeps this page from getting a row, and m_childMain keeps it
            // reachable for selection.
            node->setHidden(true);
            m_childMain = node;
            found.push_back(node);
        } else if (identifier == QLatin1String(kTabNotSupport)) {
            // This computation runs on the page's node, which has backup lists of its own, so the
            // ones saved above stay intact. A page without nested tab widget is left out of the
            // tree.
            const std::size_t count = node->numberOfChildren();
            if (count == kNoChildren)
                continue;
            // Indexes start at 1 because selectme() takes 0 as no flattened leaf. A page "X" with
            // nested pages "A" and "B" gives two leaves titled "X": index 1 with subtitle "A", and
            // index 2 with "B". The title finds the outer page again, the index the inner one.
            for (std::size_t k = 1; k <= count; ++k) {
                std::shared_ptr<TabViewItem> leaf = node->copy();
                leaf->setIndex(int(k));
                if (std::shared_ptr<TabViewItem> page = node->latestChildAtIndex(k - 1))
                    leaf->setSubTitleName(page->titleName());
                leaf->setLeafNode(true);
                found.push_back(leaf);
            }
        } else {
            found.push_back(node);
        }
    }
    tabRestore();
    m_tabview->setCurrentIndex(selected);
    return m_children = std::move(found);
}

std::size_t TabViewItem::numberOfChildren()
{
    children();
    return latestNumberOfChildren();
}

std::shared_ptr<TabViewItem> TabViewItem::childAtIndex(std::size_t i)
{
    children();
    return latestChildAtIndex(i);
}

std::size_t TabViewItem::latestNumberOfChildren() const
{
    // The leaf flag wins over stored children, so a leaf reports none even after children() has
    // found some.
    if (m_isLeafNode || !m_children)
        return kNoChildren;
    std::size_t count = 0;
    for (const auto& child : *m_children)
        if (!child->isHidden())
            ++count;
    return count;
}

std::shared_ptr<TabViewItem> TabViewItem::latestChildAtIndex(std::size_t i) const
{
    return m_children ? visibleChild(*m_children, i) : nullptr;
}

std::shared_ptr<TabViewItem> TabViewItem::visibleChild(
    const std::vector<std::shared_ptr<TabViewItem>>& children, std::size_t i) const
{
    // One hidden child at or before i moves the answer one on.
    std::size_t at = i;
    // For the list hidden, A, B as for A, hidden, B, i = 0 gives A and i = 1 gives B; i = 2 is
    // past the end and gives nullptr.
    for (std::size_t k = 0; k <= i && k < children.size(); ++k)
        if (children[k]->isHidden()) {
            at = i + 1;
            break;
        }
    return at < children.size() ? children[at] : nullptr;
}

void TabViewItem::selectme()
{
    if (m_parent)
        m_parent->selectme();
    if (!m_tabview)
        return;
    for (int i = 0; i < m_tabview->count(); ++i)
        if (m_tabview->tabText(i) == m_titlename) {
            m_tabview->setCurrentIndex(i);
            m_tabview->update();
            break;
        }
    // A flattened leaf shows the nested page it stands for.
    if (m_myIndex < 1)
        return;
    // The stored children already know the nested tab widget; without such an entry it is looked
    // up on the page just selected.
    QTabWidget* nested = m_children && std::size_t(m_myIndex - 1) < m_children->size()
        ? (*m_children)[std::size_t(m_myIndex - 1)]->tabview()
        : nestedTabView(m_tabview->currentWidget());
    if (nested && m_myIndex - 1 < nested->count()) {
        nested->setCurrentIndex(m_myIndex - 1);
        nested->update();
    }
}

void TabViewItem::tabBackup()
{
    // The two lists run in parallel from this node outwards. tabRestore() walks them backwards and
    // skips a tab widget destroyed since.
    m_backupTab.clear();
    m_backupIndex.clear();
    for (TabViewItem* node = this; node; node = node->m_parent)
        if (node->m_tabview) {
            m_backupTab.emplace_back(node->m_tabview);
            m_backupIndex.push_back(node->m_tabview->currentIndex());
        }
}

void TabViewItem::tabRestore()
{
    // Outermost first, so an inner selection is not hidden again.
    for (std::size_t i = m_backupTab.size(); i-- > 0;)
        if (m_backupTab[i])
            m_backupTab[i]->setCurrentIndex(m_backupIndex[i]);
}

} // namespace vorn
