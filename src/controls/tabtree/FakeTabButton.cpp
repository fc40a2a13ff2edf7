/*
 * Lets plain buttons switch the pages of their pane's nested tab widget. The buttons are
 * recognised by a dynamic property among the pane's direct children. Connecting them routes a
 * click to the handler, which takes the button's parent as the pane, works out the page and then
 * updates the checked state of the whole group.
 */
#include "controls/tabtree/FakeTabButton.h"

#include "controls/tabtree/TabViewItem.h"

#include <QAbstractButton>
#include <QVariant>

namespace vorn {

namespace {

constexpr const char* kFakeTabAction = "clickedFakeTabButton:";
constexpr const char* kConnectedProperty = "vornFakeTabConnected";

int pageOfButton(const QAbstractButton* button, const QTabWidget* tabView)
{
    // A missing tag fails the number conversion and leads to the label search. A numeric tag is
    // returned unchecked, so the caller tests its range.
    bool isNumber = false;
    const int tag = button->property("tag").toInt(&isNumber);
    if (isNumber)
        return tag;
    for (int i = 0; i < tabView->count(); ++i)
        if (tabView->tabText(i) == button->text())
            return i;
    return -1;
}

} // namespace

bool isFakeTabButton(const QObject* object)
{
    return qobject_cast<const QAbstractButton*>(object)
        && object->property("action").toString() == QLatin1String(kFakeTabAction);
}

std::vector<QAbstractButton*> fakeTabButtons(const QWidget* paneView)
{
    std::vector<QAbstractButton*> buttons;
    if (!paneView)
        return buttons;
    for (QAbstractButton* button : paneView->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly))
        if (isFakeTabButton(button))
            buttons.push_back(button);
    return buttons;
}

void connectFakeTabButtons(QWidget* paneView)
{
    for (QAbstractButton* button : fakeTabButtons(paneView)) {
        // The mark lets this function run again on the same pane without a click being handled
        // twice.
        if (button->property(kConnectedProperty).toBool())
            continue;
        button->setProperty(kConnectedProperty, true);
        button->setCheckable(true);
        QObject::connect(
            button, &QAbstractButton::clicked, button, [button] { clickedFakeTabButton(button); });
    }
}

void clickedFakeTabButton(QAbstractButton* sender)
{
    QWidget* pane = sender ? sender->parentWidget() : nullptr;
    QTabWidget* tabView = TabViewItem::nestedTabView(pane);
    if (!tabView)
        return;
    const int page = pageOfButton(sender, tabView);
    if (page < 0 || page >= tabView->count())
        return;
    tabView->setCurrentIndex(page);
    // A click toggles a checkable button, so the sender is set again too; otherwise a second click
    // on the current button would leave it unchecked.
    for (QAbstractButton* button : fakeTabButtons(pane))
        button->setChecked(button == sender);
}

} // namespace vorn
