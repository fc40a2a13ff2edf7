// Fake tab buttons: plain buttons on a pane's left edge that stand in for the
// tabs of the pane's nested tab widget when the detailed settings window
// shows its panes as tabs (the nested widget then has no tabs of its own).
// A button is one when its dynamic property "action" is
// "clickedFakeTabButton:"; its property "tag" is the index of its page, and
// without it the page whose tab label equals the button's text is meant.
#pragma once

#include "controls/tabtree/vorn_tabtree_export.h"

#include <vector>

class QAbstractButton;
class QObject;
class QWidget;

namespace vorn {

VORN_TABTREE_EXPORT bool isFakeTabButton(const QObject* object);
// The fake tab buttons among the view's direct children.
VORN_TABTREE_EXPORT std::vector<QAbstractButton*> fakeTabButtons(const QWidget* paneView);
// Makes every fake tab button of the pane view switch its page.
VORN_TABTREE_EXPORT void connectFakeTabButtons(QWidget* paneView);
// Brings the button's page of the pane's nested tab widget to the front and
// marks the button as the current one.
VORN_TABTREE_EXPORT void clickedFakeTabButton(QAbstractButton* sender);

} // namespace vorn
