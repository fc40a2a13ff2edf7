// The print option tree on the built extension's panes: one node per pane,
// the pane's settings below, a changed setting marked and only its branch
// expanded.
#include "dialogs/VornPrintOptionTreeDataSource.h"

#include "DialogTestSupport.h"
#include "panes/VornPanePlugInMgr.h"

#include <QTreeView>

using vorn::PlistDict;
using vorn::VornPrintOptionTreeDataSource;

namespace {

// The view is declared before the source that holds a pointer to it, so the source is destroyed
// first. The environment comes before both and therefore outlives them.
struct Fixture {
    vorn::test::DialogEnvironment environment;
    QTreeView view;
    VornPrintOptionTreeDataSource source;
    std::shared_ptr<vorn::VornPanePlugInMgr> manager;
    PlistDict defaults;

    Fixture()
    {
        source.setOutlineView(&view, true);
        manager = vorn::VornPanePlugInMgr::sharedInstance();
        // Without default settings an empty dictionary stands in, and the tests' later assertions
        // then report the problem.
        defaults = manager->defaultSettings().value_or(PlistDict());
    }
    void show(const PlistDict& option)
    {
        source.updatePrintOption(option, false);
        source.updateProfilePath(std::string(), true);
    }
    // Walks the tree depth first from the invalid root index: a node is added before the marked
    // nodes below it. A node with no rows ends the recursion.
    std::vector<QModelIndex> marked(const QModelIndex& parent = {}) const
    {
        std::vector<QModelIndex> found;
        for (int row = 0; row < source.rowCount(parent); ++row) {
            const QModelIndex child = source.index(row, 0, parent);
            if (child.data(VornPrintOptionTreeDataSource::kDifferedWithDefaultRole).toBool())
                found.push_back(child);
            const auto below = marked(child);
            found.insert(found.end(), below.begin(), below.end());
        }
        return found;
    }
    // Looks at the top level rows only, which are the panes.
    int expandedPanes() const
    {
        int count = 0;
        for (int row = 0; row < source.rowCount(); ++row)
            count += view.isExpanded(source.index(row, 0)) ? 1 : 0;
        return count;
    }
};

} // namespace

TEST(VornPrintOptionTreeDataSource, PanesCarryTheirSettings)
{
    Fixture f;
    f.show(f.defaults);
    // Stops here on an empty tree, because the loop below would then pass without checking
    // anything.
    ASSERT_GT(f.source.rowCount(), 0);
    int settings = 0;
    for (int row = 0; row < f.source.rowCount(); ++row) {
        const QModelIndex pane = f.source.index(row, 0);
        EXPECT_FALSE(pane.data().toString().isEmpty()) << row;
        // A single pane may have no settings; only the total has to be above zero.
        settings += f.source.rowCount(pane);
        for (int s = 0; s < f.source.rowCount(pane); ++s)
            // "<setting>: <value>"
            EXPECT_TRUE(f.source.index(s, 0, pane).data().toString().contains(": "))
                << f.source.index(s, 0, pane).data().toString().toStdString();
    }
    EXPECT_GT(settings, 0);
    // The defaults themselves: nothing marked, everything collapsed.
    EXPECT_TRUE(f.marked().empty());
    EXPECT_EQ(f.expandedPanes(), 0);
}

TEST(VornPrintOptionTreeDataSource, ChangedSettingIsMarkedAndItsPaneExpanded)
{
    Fixture f;
    // A default setting set to a value no default has.
    std::string keyword;
    // Not each default need show up in the tree, so the keys are tried one at a time, each on a
    // fresh copy of the defaults. The loop stops at the first key that yields a mark and leaves
    // that option shown, which the checks after it rely on.
    for (const auto& [key, value] : f.defaults) {
        PlistDict option = f.defaults;
        option.set(key, vorn::PlistValue("ChangedForTheTest"));
        f.show(option);
        if (!f.marked().empty()) {
            keyword = std::string(key);
            break;
        }
    }
    ASSERT_FALSE(keyword.empty()) << "no default setting shows in the tree";
    const auto marked = f.marked();
    // Exactly one mark means that the pane above the changed setting is not marked itself; it is
    // only expanded.
    ASSERT_EQ(marked.size(), 1u);
    EXPECT_TRUE(marked[0].data().toString().endsWith("ChangedForTheTest"))
        << marked[0].data().toString().toStdString();
    EXPECT_TRUE(f.view.isExpanded(marked[0].parent()));
    EXPECT_EQ(f.expandedPanes(), 1);

    // A number given as "1.0" against "1" is the same setting.
    PlistDict option = f.defaults;
    // Changes go into a copy, so the defaults are not altered while they are iterated. Only string
    // values equal to "1" are rewritten.
    for (const auto& [key, value] : f.defaults) {
        if (value.asString() && value.stringOr() == "1") {
            option.set(key, vorn::PlistValue("1.0"));
        }
    }
    // The tree still holds the changed option from above, so this also shows that an update
    // removes the old mark and collapses the pane again.
    f.show(option);
    EXPECT_TRUE(f.marked().empty());
    EXPECT_EQ(f.expandedPanes(), 0);
}
