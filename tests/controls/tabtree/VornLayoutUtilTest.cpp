// The layout helpers on real widgets: Qt's top-down positions taken upwards
// from the container's bottom edge.
#include "controls/tabtree/VornLayoutUtil.h"

#include <gtest/gtest.h>

#include <QWidget>

#include <memory>

using vorn::VornLayoutUtil;

namespace {

QWidget* at(QWidget* parent, int x, int y, int w, int h, const char* name)
{
    auto* view = new QWidget(parent);
    view->setObjectName(name);
    view->setGeometry(x, y, w, h);
    return view;
}

std::vector<std::string> names(const std::vector<QWidget*>& views)
{
    std::vector<std::string> found;
    for (const QWidget* view : views)
        found.push_back(view->objectName().toStdString());
    return found;
}

} // namespace

TEST(VornLayoutUtil, FindsViewsByVerticalPosition)
{
    // A container 200 high; Qt's y runs down from its top.
    QWidget container;
    container.resize(300, 200);
    QWidget* above = at(&container, 0, 10, 50, 20, "above"); // wholly above the top view
    QWidget* top = at(&container, 0, 40, 100, 20, "top");
    QWidget* middle = at(&container, 0, 80, 100, 20, "middle");
    QWidget* hidden = at(&container, 0, 90, 100, 20, "hidden");
    hidden->hide();
    QWidget* bottom = at(&container, 0, 140, 100, 20, "bottom");
    at(&container, 0, 170, 100, 20, "below");
    VornLayoutUtil util;

    EXPECT_EQ(names(util.visibleRangeViews(&container, top, bottom)),
        (std::vector<std::string> { "top", "middle", "bottom" }));
    EXPECT_EQ(names(util.visibleSouthViews(&container, middle)),
        (std::vector<std::string> { "middle", "bottom", "below" }));
    EXPECT_EQ(util.visibleNearNorthView(&container, middle), top);
    EXPECT_EQ(util.visibleNearNorthView(&container, above), nullptr);
    EXPECT_EQ(names(util.visibleSubViews(&container)),
        (std::vector<std::string> { "above", "top", "middle", "bottom", "below" }));
    EXPECT_EQ(util.viewReversePosi(&container, middle), QPoint(0, 80));
    EXPECT_EQ(VornLayoutUtil::compareViewsBottom(top, middle), 1);
    EXPECT_EQ(VornLayoutUtil::compareViewsBottom(bottom, middle), -1);
}

TEST(VornLayoutUtil, MovesViewsUpAndCloseUnderATarget)
{
    QWidget container;
    container.resize(300, 200);
    QWidget* target = at(&container, 0, 20, 100, 30, "target"); // bottom edge at y 50
    QWidget* a = at(&container, 10, 120, 50, 20, "a");
    QWidget* b = at(&container, 70, 150, 50, 20, "b");
    VornLayoutUtil util;
    util.moveViews({ a, b }, 5, 10);
    EXPECT_EQ(a->pos(), QPoint(15, 110));
    EXPECT_EQ(b->pos(), QPoint(75, 140));
    util.closeViewsToView({ a, b }, target, 8);
    // The highest of them now begins 8 below the target, the other keeps its distance.
    EXPECT_EQ(a->pos(), QPoint(15, 58));
    EXPECT_EQ(b->pos(), QPoint(75, 88));
}
