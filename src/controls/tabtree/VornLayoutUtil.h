// Moving and finding a container's views by vertical position, for pane
// bundles that rearrange their controls when some are hidden. Positions are
// taken upwards from the bottom edge of the views' common parent, so "above"
// means nearer the top of the window.
#pragma once

#include "controls/tabtree/vorn_tabtree_export.h"
#include "controls/tabtree/core/VerticalLayout.h"

#include <QPoint>

#include <vector>

class QWidget;

namespace vorn {

class VORN_TABTREE_EXPORT VornLayoutUtil {
public:
    // The view's frame in its parent, y upwards.
    static ViewFrame frameOf(const QWidget* view);

    std::vector<QWidget*> visibleSubViews(const QWidget* view) const;
    // dy upwards.
    void moveViews(const std::vector<QWidget*>& views, int dx, int dy) const;
    // The target's position measured from the view's top.
    QPoint viewReversePosi(const QWidget* view, const QWidget* target) const;
    QWidget* visibleNearNorthView(const QWidget* container, const QWidget* target) const;
    // Moves the views together so that their highest top edge sits the gap
    // below the target's bottom edge.
    void closeViewsToView(const std::vector<QWidget*>& views, const QWidget* target, int interval) const;
    std::vector<QWidget*> visibleRangeViews(
        const QWidget* container, const QWidget* topTarget, const QWidget* bottomTarget) const;
    std::vector<QWidget*> visibleSouthViews(const QWidget* container, const QWidget* target) const;

    static int compareViewsBottom(const QWidget* a, const QWidget* b);

private:
    static std::vector<QWidget*> subViews(const QWidget* container);
    static std::vector<QWidget*> pick(
        const std::vector<QWidget*>& views, const std::vector<std::size_t>& indexes);
};

} // namespace vorn
