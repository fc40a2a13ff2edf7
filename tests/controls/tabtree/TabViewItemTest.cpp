// The tree of panes over real nested tab widgets: hidden own pages, pages
// flattened into leaves, levels that are not levels, the model a tree view
// shows, the empty-field check and the fake tab buttons.
#include "controls/VornKRMQUI.h"
#include "controls/tabtree/DataSource.h"
#include "controls/tabtree/FakeTabButton.h"
#include "controls/tabtree/TabViewItem.h"
#include "support/PlistDictionary.h"

#include <gtest/gtest.h>

#include <QGroupBox>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeView>

#include <memory>

using vorn::DataSource;
using vorn::TabViewItem;

namespace {

// Makes a page without a parent; the tab widget it is added to takes ownership. The optional
// identifier property gives the page its role in the tree: "parent_main" is its parent's own page,
// "TabNotSupport" a page flattened into leaves.
QWidget* page(const char* identifier = nullptr)
{
    auto* widget = new QWidget;
    if (identifier)
        widget->setProperty("identifier", identifier);
    return widget;
}

// Adds the pages in the order given, so the position in the list is the tab index the tests check.
// Qt makes the first page added the current one, which is why nested levels start at 0.
QTabWidget* nestedTabs(QWidget* on, std::initializer_list<std::pair<const char*, QWidget*>> pages)
{
    auto* tabs = new QTabWidget(on);
    for (const auto& [title, widget] : pages)
        tabs->addTab(widget, title);
    return tabs;
}

// Root: "Paper" with nested A, B (own page), C; "Finishing" with nested X
// and "More" (flattened) holding P and Q; "Colour" whose nested tabs are
// marked as no level; "Plain" without nested tabs.
struct Panes {
    // Declared first because the two members after it are made with it as their parent. It is also
    // the only owner here: the raw pointers below stay valid just as long as the container does.
    std::unique_ptr<QWidget> container = std::make_unique<QWidget>();
    QTreeView* outline = new QTreeView(container.get());
    QTabWidget* root = new QTabWidget(container.get());
    QTabWidget* paper = nullptr;
    QTabWidget* finishing = nullptr;
    QTabWidget* more = nullptr;
    QTabWidget* colour = nullptr;

    Panes()
    {
        QWidget* paperPage = page();
        paper = nestedTabs(paperPage, { { "A", page() }, { "B", page("parent_main") }, { "C", page() } });
        QWidget* morePage = page("TabNotSupport");
        more = nestedTabs(morePage, { { "P", page() }, { "Q", page() } });
        QWidget* finishingPage = page();
        finishing = nestedTabs(finishingPage, { { "X", page() }, { "More", morePage } });
        QWidget* colourPage = page();
        colour = nestedTabs(colourPage, { { "Mode", page() }, { "Curves", page() } });
        // The mark sits on the nested tab widget itself, not on its page as the identifiers do.
        colour->setProperty("focusRingType", "none");
        root->addTab(paperPage, "Paper");
        root->addTab(finishingPage, "Finishing");
        root->addTab(colourPage, "Colour");
        root->addTab(page(), "Plain");
    }
};

// Collects the names shown for a node's children. kNoChildren is a marker and not a number of
// children, so the loop must rule it out before counting up to it.
std::vector<QString> titles(const std::shared_ptr<TabViewItem>& node)
{
    std::vector<QString> found;
    const std::size_t count = node->numberOfChildren();
    for (std::size_t i = 0; count != TabViewItem::kNoChildren && i < count; ++i)
        found.push_back(node->childAtIndex(i)->displayName());
    return found;
}

} // namespace

TEST(TabViewItem, OwnPageIsHiddenAndComesWithItsNode)
{
    Panes panes;
    // Both selections are moved off page 0, so that putting them back can be told from a plain
    // reset to the first page.
    panes.root->setCurrentIndex(3);
    panes.paper->setCurrentIndex(2);
    auto node = TabViewItem::setTabViewItem(panes.root, 0);
    EXPECT_EQ(node->titleName(), "Paper");
    EXPECT_EQ(titles(node), (std::vector<QString> { "A", "C" }));
    // Computing the children put every selection back.
    EXPECT_EQ(panes.root->currentIndex(), 3);
    EXPECT_EQ(panes.paper->currentIndex(), 2);
    // The nested level lost its tabs to the tree.
    EXPECT_TRUE(panes.paper->tabBar()->isHidden());

    ASSERT_TRUE(node->child_main());
    EXPECT_EQ(node->child_main()->titleName(), "B");
    EXPECT_TRUE(node->child_main()->isHidden());
    DataSource source;
    // Selecting the node brings its own page forward as well: the root goes from 3 to 0 (Paper)
    // and the nested level from 2 to 1 (B).
    EXPECT_TRUE(source.shouldSelectItem(node.get()));
    EXPECT_EQ(panes.root->currentIndex(), 0);
    EXPECT_EQ(panes.paper->currentIndex(), 1);

    // Selecting C keeps Paper in front and shows C.
    panes.root->setCurrentIndex(3);
    // Child 1 is C although its tab index is 2, because the hidden B takes no place among the
    // children. Selection therefore cannot use the child's position as the tab index.
    node->childAtIndex(1)->selectme();
    EXPECT_EQ(panes.root->currentIndex(), 0);
    EXPECT_EQ(panes.paper->currentIndex(), 2);
}

TEST(TabViewItem, FlattenedPagesBecomeLeavesThatShowTheirPage)
{
    Panes panes;
    auto node = TabViewItem::setTabViewItem(panes.root, 1);
    // "More" does not show up itself; its pages P and Q stand in its place after X.
    EXPECT_EQ(titles(node), (std::vector<QString> { "X", "P", "Q" }));
    std::shared_ptr<TabViewItem> q = node->childAtIndex(2);
    EXPECT_TRUE(q->isLeafNode());
    // A flattened leaf shows its own page's name, Q, but keeps the title of the page it came from.
    // Its index is its place among the node's children, 2, and not its tab index inside "More",
    // which is 1.
    EXPECT_EQ(q->titleName(), "More");
    EXPECT_EQ(q->index(), 2);
    EXPECT_EQ(q->numberOfChildren(), TabViewItem::kNoChildren);
    EXPECT_EQ(node->childAtIndex(0)->numberOfChildren(), TabViewItem::kNoChildren);

    panes.root->setCurrentIndex(0);
    // Three levels have to move for one leaf: the root to Finishing, that level to "More", and the
    // innermost to Q.
    q->selectme();
    EXPECT_EQ(panes.root->currentIndex(), 1);
    EXPECT_EQ(panes.finishing->currentIndex(), 1);
    EXPECT_EQ(panes.more->currentIndex(), 1);
    node->childAtIndex(1)->selectme();
    EXPECT_EQ(panes.more->currentIndex(), 0);
}

TEST(TabViewItem, MarkedAndMissingLevelsEndTheTree)
{
    Panes panes;
    // Page 2 has nested tabs marked as no level, page 3 has none; both must end the tree in the
    // same way.
    for (int i : { 2, 3 }) {
        auto node = TabViewItem::setTabViewItem(panes.root, i);
        EXPECT_EQ(node->numberOfChildren(), TabViewItem::kNoChildren) << i;
        EXPECT_EQ(node->childAtIndex(0), nullptr) << i;
    }
    // The marked tab widget keeps its tabs.
    EXPECT_FALSE(panes.colour->tabBar()->isHidden());

    // A subclass of QTabWidget is a control of its own, not a level.
    class OwnTabs : public QTabWidget { };
    // OwnTabs has no Q_OBJECT macro, so its meta-object still carries the name QTabWidget. Only
    // the C++ type tells it from a plain tab widget.
    QWidget* ownPage = page();
    auto* own = new OwnTabs;
    own->setParent(ownPage);
    own->addTab(page(), "Inner");
    panes.root->addTab(ownPage, "Own");
    EXPECT_EQ(TabViewItem::setTabViewItem(panes.root, 4)->numberOfChildren(), TabViewItem::kNoChildren);

    // A title no page carries selects nothing at its level.
    auto stray = TabViewItem::setTabViewItem(panes.root, 0);
    // The node is still tied to page 0, so the unchanged selection shows that the page is looked
    // up by title and not by the stored index.
    stray->setTitleName("Nowhere");
    panes.root->setCurrentIndex(3);
    stray->selectme();
    EXPECT_EQ(panes.root->currentIndex(), 3);
}

TEST(TabViewItem, CopyKeepsWhereItIsButNotWhatItHolds)
{
    Panes panes;
    auto node = TabViewItem::setTabViewItem(panes.root, 0);
    // Called for its effect: it computes the children, so that the node has an own page and a
    // nested level before it is copied.
    node->numberOfChildren();
    node->setSubTitleName(QString("Sub"));
    node->setLeafNode(true);
    node->setHidden(true);
    node->setIndex(3);
    auto copy = node->copy();
    EXPECT_EQ(copy->titleName(), "Paper");
    EXPECT_EQ(copy->tabview(), panes.root);
    EXPECT_EQ(copy->index(), 3);
    // The own page's node is shared between the two, not duplicated, whereas the nested level is
    // left behind.
    EXPECT_EQ(copy->child_main(), node->child_main());
    EXPECT_FALSE(copy->subTitleName());
    EXPECT_FALSE(copy->isLeafNode());
    EXPECT_FALSE(copy->isHidden());
    EXPECT_FALSE(copy->hasNestedLevel());
}

TEST(DataSource, ModelShowsTheTreeAndSelectingShowsThePage)
{
    Panes panes;
    // Declared after the panes, so the model is destroyed while the tree view it serves still
    // exists.
    DataSource source;
    source.attach(panes.outline);
    // Only the outline was handed over; the root tab widget is the one that shares its container.
    EXPECT_EQ(source.rootTabView(), panes.root);
    source.reloadData();

    ASSERT_EQ(source.rowCount(), 4);
    const QModelIndex paper = source.index(0, 0);
    const QModelIndex finishing = source.index(1, 0);
    EXPECT_EQ(source.data(paper).toString(), "Paper");
    EXPECT_EQ(source.rowCount(paper), 2);
    EXPECT_EQ(source.rowCount(finishing), 3);
    // Rows follow the flattened tree, so row 2 under Finishing is Q, two tab levels below it.
    EXPECT_EQ(source.data(source.index(2, 0, finishing)).toString(), "Q");
    EXPECT_TRUE(source.hasChildren(paper));
    EXPECT_FALSE(source.hasChildren(source.index(2, 0)));
    EXPECT_FALSE(source.hasChildren(source.index(2, 0, finishing)));
    EXPECT_EQ(source.parent(source.index(1, 0, paper)), paper);
    EXPECT_EQ(source.parent(paper), QModelIndex());
    EXPECT_FALSE(source.index(3, 0, paper).isValid());
    // An invalid index gives a placeholder text instead of an empty value.
    EXPECT_EQ(source.data(QModelIndex()).toString(), "item Unknown");
    EXPECT_FALSE(source.flags(paper).testFlag(Qt::ItemIsEditable));

    // The selection goes through the view here, so this also covers the way from the view's
    // current item to the tab widgets.
    panes.outline->setCurrentIndex(source.index(2, 0, finishing));
    EXPECT_EQ(panes.root->currentIndex(), 1);
    EXPECT_EQ(panes.finishing->currentIndex(), 1);
    EXPECT_EQ(panes.more->currentIndex(), 1);
    panes.outline->setCurrentIndex(paper);
    EXPECT_EQ(panes.root->currentIndex(), 0);
    // Paper has an own page, B at tab index 1, and choosing Paper shows that one.
    EXPECT_EQ(panes.paper->currentIndex(), 1);
}

TEST(DataSource, EmptyFieldCheckWalksTheSelectedPages)
{
    using vorn::test::dict;
    QTabWidget root;
    QWidget* first = page();
    QWidget* second = page();
    root.addTab(first, "First");
    root.addTab(second, "Second");
    // A text control inside a group box on the nested tab's second page.
    QWidget* inner = page();
    nestedTabs(first, { { "Empty-free", page() }, { "Holder", inner } });
    auto* group = new QGroupBox(inner);
    auto* control = new vorn::VornKRMQUI(group);
    control->setControlDictionary(dict({ { "mainKeyword", "Memo" }, { "control_type", "TextField_text" },
        { "text", "Memo" }, { "default", "x" } }));
    // The control is built with the default "x" and emptied afterwards, so the empty text is a
    // value set on it and not a missing default.
    control->updateControl();
    control->setStringValue(std::string(""));
    auto* nested = first->findChild<QTabWidget*>();

    struct Case {
        int rootPage;
        int nestedPage;
        bool enabled;
        const char* text;
        bool expected;
    };
    // Only the first case fails: the field is on the selected page at both levels, enabled and
    // empty. Each later case changes one of these conditions.
    const Case cases[] = {
        { 0, 1, true, "", false },
        { 0, 0, true, "", true }, // the empty field is not on a selected page
        { 1, 1, true, "", true },
        { 0, 1, false, "", true }, // disabled fields may stay empty
        { 0, 1, true, "memo", true },
    };
    for (const Case& c : cases) {
        // Every case sets both pages, the enabled state and the text again, so none depends on the
        // case before it.
        root.setCurrentIndex(c.rootPage);
        nested->setCurrentIndex(c.nestedPage);
        control->setControlEnabled(c.enabled);
        control->setStringValue(std::string(c.text));
        EXPECT_EQ(DataSource::checkNoEmptyField(&root), c.expected)
            << c.rootPage << "/" << c.nestedPage << " " << c.enabled << " '" << c.text << "'";
    }
    // Without a tab widget there is no field that could be empty, and the check passes.
    EXPECT_TRUE(DataSource::checkNoEmptyField(nullptr));
}

TEST(FakeTabButton, ButtonsChooseTheNestedPage)
{
    QWidget pane;
    QTabWidget* nested = nestedTabs(&pane, { { "Crease", page() }, { "Trim", page() }, { "Fold", page() } });
    auto* byTitle = new QPushButton("Trim", &pane);
    auto* byTag = new QPushButton("Anything", &pane);
    auto* plain = new QPushButton("Other", &pane);
    for (QPushButton* button : { byTitle, byTag })
        button->setProperty("action", "clickedFakeTabButton:");
    // This button's text matches no page, so the tag decides: 2 is Fold. The other button has no
    // tag and is matched by its title, Trim, at index 1.
    byTag->setProperty("tag", 2);
    EXPECT_EQ(vorn::fakeTabButtons(&pane), (std::vector<QAbstractButton*> { byTitle, byTag }));
    EXPECT_FALSE(vorn::isFakeTabButton(plain));

    vorn::connectFakeTabButtons(&pane);
    vorn::connectFakeTabButtons(&pane); // once is enough
    byTitle->click();
    EXPECT_EQ(nested->currentIndex(), 1);
    EXPECT_TRUE(byTitle->isChecked());
    byTag->click();
    EXPECT_EQ(nested->currentIndex(), 2);
    EXPECT_TRUE(byTag->isChecked());
    // The buttons act as one group: checking one unchecks the one before.
    EXPECT_FALSE(byTitle->isChecked());
    // A tag beyond the pages changes nothing.
    byTag->setProperty("tag", 7);
    byTag->click();
    EXPECT_EQ(nested->currentIndex(), 2);
}
