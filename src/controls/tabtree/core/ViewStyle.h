// The two view styles of the detailed settings window and where each puts
// the tab view and the pages of panes that carry fake tab buttons.
#pragma once

#include "controls/tabtree/core/vorn_tabtree_core_export.h"

#include <optional>

namespace vorn {

enum class ViewStyle { Tabs = 1, Tree = 2 };

// The tag of the view-style pop-up's item; nullopt for any other tag.
VORN_TABTREE_CORE_EXPORT std::optional<ViewStyle> viewStyleOfTag(int tag);

// Room the tree takes on the left of the tab view.
inline constexpr int kTreeViewShift = 200;
// Where a page's controls begin when its fake tab buttons show beside them.
inline constexpr int kFakeTabPageX = 187;

// The tab view's x in the style: the tabs move it left by the shift when it
// lies right of it, the tree right by the shift when it lies left of it;
// anything else stays where it is.
VORN_TABTREE_CORE_EXPORT int tabViewX(ViewStyle style, int x);
// The x of a page's non-button views in the style.
VORN_TABTREE_CORE_EXPORT int pageContentX(ViewStyle style);

} // namespace vorn
