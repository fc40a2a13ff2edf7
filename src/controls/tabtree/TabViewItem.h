// One node of the tree of panes: a tab page of a QTabWidget. Nested tab
// widgets on a page become the node's children; computing them selects pages
// for a moment and puts every selection back.
//
// In the interface files a page's meaning is its dynamic property
// "identifier" (the page's objectName when the property is missing):
// "parent_main" is the page of the enclosing node itself, "TabNotSupport" a
// page whose own nested pages show as leaves at this level. A nested
// QTabWidget whose dynamic property "focusRingType" is "none" is no level of
// the tree and keeps its tabs.
#pragma once

#include "controls/tabtree/vorn_tabtree_export.h"

#include <QPointer>
#include <QString>
#include <QTabWidget>

#include <cstddef>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace vorn {

class VORN_TABTREE_EXPORT TabViewItem {
public:
    // numberOfChildren of a leaf or of a node without nested tab widget.
    static constexpr std::size_t kNoChildren = std::numeric_limits<std::size_t>::max();
    static constexpr const char* kParentMain = "parent_main";
    static constexpr const char* kTabNotSupport = "TabNotSupport";

    // A node for the page at index in tabView, titled with its label.
    TabViewItem(QTabWidget* tabView, int index, TabViewItem* parent);
    // A top-level node.
    static std::shared_ptr<TabViewItem> setTabViewItem(QTabWidget* tabView, int index);
    // Same tab view, index, title, parent and hidden-page child; no children,
    // subtitle, leaf or hidden flag.
    std::shared_ptr<TabViewItem> copy() const;

    const QString& titleName() const { return m_titlename; }
    void setTitleName(const QString& title) { m_titlename = title; }
    const std::optional<QString>& subTitleName() const { return m_subtitlename; }
    void setSubTitleName(const std::optional<QString>& title) { m_subtitlename = title; }
    // The text the tree shows: the subtitle when set, else the title.
    QString displayName() const { return m_subtitlename.value_or(m_titlename); }
    QTabWidget* tabview() const { return m_tabview; }
    void setTabView(QTabWidget* tabView) { m_tabview = tabView; }
    int index() const { return m_myIndex; }
    void setIndex(int index) { m_myIndex = index; }
    TabViewItem* parent() const { return m_parent; }
    void setParent(TabViewItem* parent) { m_parent = parent; }
    const std::shared_ptr<TabViewItem>& child_main() const { return m_childMain; }
    void setChild_main(std::shared_ptr<TabViewItem> child) { m_childMain = std::move(child); }
    bool isHidden() const { return m_isHidden; }
    void setHidden(bool hidden) { m_isHidden = hidden; }
    bool isLeafNode() const { return m_isLeafNode; }
    void setLeafNode(bool leaf) { m_isLeafNode = leaf; }
    void setChildren(std::vector<std::shared_ptr<TabViewItem>> children);
    void changedDeviceList() { m_isNeedResolve = true; }
    bool isNeedResolve() const { return m_isNeedResolve; }

    // Computes the children anew (nullopt: no nested tab widget) and keeps them.
    std::optional<std::vector<std::shared_ptr<TabViewItem>>> children();
    // Children that are not hidden, computed anew; kNoChildren for a leaf or
    // a page without nested tab widget.
    std::size_t numberOfChildren();
    // Child i, computed anew, with a hidden child at or before i skipped.
    std::shared_ptr<TabViewItem> childAtIndex(std::size_t i);

    // The same on the children of the latest computation, without touching
    // any selection (what a model shows between two computations).
    std::size_t latestNumberOfChildren() const;
    std::shared_ptr<TabViewItem> latestChildAtIndex(std::size_t i) const;
    bool hasNestedLevel() const { return m_children.has_value(); }

    // Brings the node's page to the front, every ancestor's page first.
    void selectme();
    void tabBackup();
    void tabRestore();

    // The meaning of a tab page in the interface file.
    static QString identifierOfPage(const QWidget* page);
    // The nested tab widget that makes a level of the tree on the page: the
    // last direct child that is exactly a QTabWidget and not marked "none".
    static QTabWidget* nestedTabView(const QWidget* page);
    // The tab widget's tabs and frame hidden or shown again.
    static void setTabless(QTabWidget* tabView, bool tabless);

private:
    std::shared_ptr<TabViewItem> visibleChild(
        const std::vector<std::shared_ptr<TabViewItem>>& children, std::size_t i) const;

    QString m_titlename;
    std::optional<QString> m_subtitlename;
    QPointer<QTabWidget> m_tabview;
    int m_myIndex = 0;
    bool m_isHidden = false;
    bool m_isLeafNode = false;
    TabViewItem* m_parent = nullptr;
    std::shared_ptr<TabViewItem> m_childMain;
    std::optional<std::vector<std::shared_ptr<TabViewItem>>> m_children;
    std::vector<QPointer<QTabWidget>> m_backupTab;
    std::vector<int> m_backupIndex;
    bool m_isNeedResolve = true;
};

} // namespace vorn
