/*
 * Finds and moves the direct child widgets of a container by their vertical position. Widgets are
 * turned into frames measured upwards, index functions choose among those frames, and the indexes
 * are mapped back to the widgets at the same places in the list. A target is measured in its own
 * parent, so it must share that parent with the views it is compared with.
 */
#include "controls/tabtree/VornLayoutUtil.h"

#include <QWidget>

#include <cmath>

namespace vorn {

namespace {

std::vector<ViewFrame> framesOf(const std::vector<QWidget*>& views)
{
    std::vector<ViewFrame> frames;
    frames.reserve(views.size());
    for (const QWidget* view : views)
        frames.push_back(VornLayoutUtil::frameOf(view));
    return frames;
}

} // namespace

// Qt measures y downwards from the parent's top, so the lower edge is flipped: y 20 and height 50
// in a parent 300 high give 230. Without a parent its height counts as 0. Unlike isVisible(),
// isHidden() does not turn on the ancestors, so views on a page that is not in front keep their
// own state.
ViewFrame VornLayoutUtil::frameOf(const QWidget* view)
{
    const QRect geometry = view->geometry();
    const int parentHeight = view->parentWidget() ? view->parentWidget()->height() : 0;
    return { double(geometry.x()), double(parentHeight - geometry.y() - geometry.height()),
        double(geometry.width()), double(geometry.height()), view->isHidden() };
}

std::vector<QWidget*> VornLayoutUtil::subViews(const QWidget* container)
{
    std::vector<QWidget*> views;
    if (!container)
        return views;
    // A child window has its geometry in screen coordinates, which cannot be compared with the
    // others.
    for (QWidget* view : container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!view->isWindow())
            views.push_back(view);
    return views;
}

// The indexes must come from frames built from this same list, as they are used without a range
// test.
std::vector<QWidget*> VornLayoutUtil::pick(
    const std::vector<QWidget*>& views, const std::vector<std::size_t>& indexes)
{
    std::vector<QWidget*> picked;
    picked.reserve(indexes.size());
    for (std::size_t index : indexes)
        picked.push_back(views[index]);
    return picked;
}

std::vector<QWidget*> VornLayoutUtil::visibleSubViews(const QWidget* view) const
{
    std::vector<QWidget*> visible;
    for (QWidget* subview : subViews(view))
        if (!subview->isHidden())
            visible.push_back(subview);
    return visible;
}

void VornLayoutUtil::moveViews(const std::vector<QWidget*>& views, int dx, int dy) const
{
    // An upward dy lowers Qt's y: dy 10 takes a view from y 50 to 40.
    for (QWidget* view : views)
        view->move(view->x() + dx, view->y() - dy);
}

QPoint VornLayoutUtil::viewReversePosi(const QWidget* view, const QWidget* target) const
{
    const ViewFrame frame = frameOf(target);
    return QPoint(int(frame.x), int(std::lround(view->height() - frame.top())));
}

QWidget* VornLayoutUtil::visibleNearNorthView(const QWidget* container, const QWidget* target) const
{
    const std::vector<QWidget*> views = subViews(container);
    const std::optional<std::size_t> found = visibleNearNorthIndex(framesOf(views), frameOf(target));
    return found ? views[*found] : nullptr;
}

void VornLayoutUtil::closeViewsToView(
    const std::vector<QWidget*>& views, const QWidget* target, int interval) const
{
    // One shift is worked out for the whole group, so the distances between the views stay as they
    // are.
    const double dy = closeViewsDy(framesOf(views), frameOf(target), interval);
    moveViews(views, 0, int(std::lround(dy)));
}

std::vector<QWidget*> VornLayoutUtil::visibleRangeViews(
    const QWidget* container, const QWidget* topTarget, const QWidget* bottomTarget) const
{
    const std::vector<QWidget*> views = subViews(container);
    return pick(views,
        visibleOverlappingIndexes(framesOf(views), rangeBetween(frameOf(topTarget), frameOf(bottomTarget))));
}

std::vector<QWidget*> VornLayoutUtil::visibleSouthViews(const QWidget* container, const QWidget* target) const
{
    const std::vector<QWidget*> views = subViews(container);
    return pick(views, visibleOverlappingIndexes(framesOf(views), rangeBelowTop(frameOf(target))));
}

int VornLayoutUtil::compareViewsBottom(const QWidget* a, const QWidget* b)
{
    // The qualifier reaches the function that takes frames; the plain name would find this method,
    // which takes widgets.
    return vorn::compareViewsBottom(frameOf(a), frameOf(b));
}

} // namespace vorn
