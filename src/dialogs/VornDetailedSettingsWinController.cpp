#include "dialogs/VornDetailedSettingsWinController.h"

#include "controls/tabtree/DataSource.h"
#include "controls/tabtree/FakeTabButton.h"
#include "controls/tabtree/TabViewItem.h"
#include "controls/tabtree/core/ViewStyle.h"
#include "dialogs/VornAboutPanelController.h"
#include "dialogs/VornWindowFrameAutosave.h"
#include "favorites/VornNamedException.h"
#include "formatters/qt/VornMailAddressTextField.h"
#include "formatters/qt/VornNoEmptyFieldEditor.h"
#include "formatters/qt/VornNoEmptyTextField.h"
#include "formatters/qt/VornTextFormatter.h"
#include "panes/VornPanePlugInMgr.h"
#include "pde/VornDtpuPDEByCocoa_p.h"
#include "platform/AlertSeam.h"
#include "platform/LocalizedStrings.h"
#include "platform/Log.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeView>

#include <algorithm>
#include <exception>
#include <set>
#include <typeinfo>

namespace vorn {

namespace {

constexpr const char* kWindowNibName = "DetailedSettings";
// Room around the tab view inside the content view.
constexpr int kContentMargin = 6;
constexpr int kTreeWidth = 192;

QString localized(const char* key)
{
    return QString::fromStdString(BSLocalizedString(key));
}

void showLoadingException(const std::string& name, const std::string& reason)
{
    std::string message = BSLocalizedString("Exception: %@");
    if (const auto at = message.find("%@"); at != std::string::npos)
        message.replace(at, 2, BSLocalizedString(reason));
    AlertSeam::current().runModal({ name, message, {}, AlertStyle::Critical });
}

// The size a pane view needs: what its layout asks for, or, for a view laid
// out by positions, what its minimum size and its widgets cover.
QSize naturalSize(const QWidget* view)
{
    QSize size = view->minimumSize();
    if (view->layout())
        size = size.expandedTo(view->layout()->sizeHint());
    const QRect covered = view->childrenRect();
    return size.expandedTo(QSize(covered.right() + 1, covered.bottom() + 1));
}

std::vector<QTabWidget*> tabViewsBeside(const QTreeView* outline)
{
    std::vector<QTabWidget*> tabViews;
    if (const QWidget* container = outline ? outline->parentWidget() : nullptr)
        for (QTabWidget* tabView : container->findChildren<QTabWidget*>(Qt::FindDirectChildrenOnly))
            tabViews.push_back(tabView);
    return tabViews;
}

// Pages of panes that carry fake tab buttons shift their controls right of
// the buttons; a pane without them is left as it was laid out.
void placePageContent(QWidget* page, ViewStyle style)
{
    const std::vector<QAbstractButton*> buttons = fakeTabButtons(page);
    if (buttons.empty()) {
        // Its nested pages keep their own tabs whenever the tree is not
        // there to choose them.
        if (style == ViewStyle::Tabs)
            for (QTabWidget* nested : page->findChildren<QTabWidget*>())
                if (typeid(*nested) == typeid(QTabWidget))
                    TabViewItem::setTabless(nested, false);
        return;
    }
    connectFakeTabButtons(page);
    for (QAbstractButton* button : buttons)
        button->setVisible(style == ViewStyle::Tabs);
    const int x = pageContentX(style);
    if (QLayout* layout = page->layout()) {
        QMargins margins = layout->contentsMargins();
        margins.setLeft(x);
        layout->setContentsMargins(margins);
        return;
    }
    for (QWidget* child : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!qobject_cast<QAbstractButton*>(child))
            child->move(x, child->y());
}

} // namespace

std::shared_ptr<VornDetailedSettingsWinController> VornDetailedSettingsWinController::sharedInstance()
{
    static std::weak_ptr<VornDetailedSettingsWinController> instance;
    std::shared_ptr<VornDetailedSettingsWinController> shared = instance.lock();
    if (!shared) {
        shared.reset(new VornDetailedSettingsWinController());
        instance = shared;
    }
    return shared;
}

VornDetailedSettingsWinController::VornDetailedSettingsWinController()
    : VornTDWindowController(kWindowNibName)
    , m_panePlugInMgr(VornPanePlugInMgr::sharedInstance())
{
    loadWindow();
    if (!m_window) {
        Log::writef("###Error:the detailed settings window is not available");
        // The panes' views are still made, so their controls are registered
        // before anyone takes the defaults.
        m_panePlugInMgr->loadPlugIns();
        addPaneTabs();
    }
}

VornDetailedSettingsWinController::~VornDetailedSettingsWinController()
{
    // The pane views belong to the manager's panes: they leave the window
    // before it goes.
    takeBackPaneViews();
}

void VornDetailedSettingsWinController::windowDidLoad()
{
    auto* dialog = qobject_cast<QDialog*>(VornTDWindowController::window());
    if (!dialog) {
        Log::writef("###Error:%s.ui does not hold a dialog", kWindowNibName);
        return;
    }
    m_window = dialog;
    m_tabView = dialog->findChild<QTabWidget*>(QStringLiteral("_tabView"));
    m_outlineview = dialog->findChild<QTreeView*>(QStringLiteral("_outlineview"));
    m_viewStyle = dialog->findChild<QComboBox*>(QStringLiteral("_viewStyle"));
    m_scrollView = dialog->findChild<QScrollArea*>(QStringLiteral("_scrollView"));
    m_contentView = dialog->findChild<QWidget*>(QStringLiteral("_contentView"));
    m_okButton = dialog->findChild<QPushButton*>(QStringLiteral("_okButton"));
    m_cancelButton = dialog->findChild<QPushButton*>(QStringLiteral("_cancelButton"));
    m_revertToDefaultButton = dialog->findChild<QPushButton*>(QStringLiteral("_revertToDefaultButton"));
    m_versionInfoButton = dialog->findChild<QPushButton*>(QStringLiteral("_versionInfoButton"));

    const auto connectButton = [dialog](QPushButton* button, auto action) {
        if (button)
            QObject::connect(button, &QPushButton::clicked, dialog, action);
    };
    connectButton(m_okButton, [this] { okButton(); });
    connectButton(m_cancelButton, [this] { cancelButton(); });
    connectButton(m_revertToDefaultButton, [this] { clickedRevertToDefault(); });
    connectButton(m_versionInfoButton, [this] { clickedVersionInfo(); });
    if (m_outlineview) {
        m_dataSource = new DataSource(m_outlineview);
        m_dataSource->attach(m_outlineview);
    }
    if (m_viewStyle) {
        m_viewStyle->addItem(localized("Tabs"), int(ViewStyle::Tabs));
        m_viewStyle->addItem(localized("Tree of Panes"), int(ViewStyle::Tree));
        QObject::connect(m_viewStyle, &QComboBox::activated, dialog, [this] { setupViewStylePopupButton(); });
    }
    awakeFromNib();
}

void VornDetailedSettingsWinController::takeBackPaneViews()
{
    if (!m_tabView)
        return;
    while (m_tabView->count() > 0) {
        QWidget* view = m_tabView->widget(0);
        m_tabView->removeTab(0);
        if (view)
            view->setParent(nullptr);
    }
}

void VornDetailedSettingsWinController::awakeFromNib()
{
    try {
        m_window->setWindowTitle(localized("Detailed Settings"));
        const std::pair<QPushButton*, const char*> titles[] = { { m_cancelButton, "Cancel" },
            { m_okButton, "Setting" }, { m_revertToDefaultButton, "Revert to Default Settings" },
            { m_versionInfoButton, "version info..." } };
        for (const auto& [button, title] : titles)
            if (button)
                button->setText(localized(title));
        if (auto* label = m_window->findChild<QWidget*>(QStringLiteral("_viewStyleLabel")))
            label->setProperty("text", localized("View:"));

        m_panePlugInMgr->loadPlugIns();
        addPaneTabs();
        if (m_viewStyle)
            m_viewStyle->setCurrentIndex(m_panePlugInMgr->getTabTreeView() ? 1 : 0);
        setupViewStylePopupButton();
    } catch (const VornNamedException& e) {
        showLoadingException(e.name(), e.reason());
        throw;
    } catch (const std::exception& e) {
        showLoadingException("Exception", e.what());
        throw;
    }
}

void VornDetailedSettingsWinController::addPaneTabs()
{
    const PlistDict* tree = m_panePlugInMgr->panesTreeDictionary();
    const std::vector<std::string> loaded = m_panePlugInMgr->plugInKeys();
    const std::set<std::string> isLoaded(loaded.begin(), loaded.end());

    // Every pane the tree names has its view, so its controls are registered
    // before anyone takes the defaults.
    if (tree)
        for (const std::string& key : plugInKeysOfPanesTree(*tree))
            if (isLoaded.contains(key))
                m_panePlugInMgr->panelViewOfBundleName(key);

    if (!m_tabView)
        return;
    takeBackPaneViews();
    const PlistValue* items = tree ? tree->find("items") : nullptr;
    if (!items || !items->isArray())
        return;
    for (const PlistValue& item : *items->asArray()) {
        const PlistValue* name = item.get("bundleName");
        if (!name || !name->isString())
            continue;
        const std::string key = *name->asString();
        QWidget* view = isLoaded.contains(key) ? m_panePlugInMgr->panelViewOfBundleName(key) : nullptr;
        if (!view) {
            Log::writef("###Warning:the pane %s is not loaded; it gets no tab", key.c_str());
            continue;
        }
        if (m_tabView->indexOf(view) >= 0)
            continue;
        const std::string label = m_panePlugInMgr->panelNameOfBundleName(key).value_or(key);
        const int index = m_tabView->addTab(view, QString::fromStdString(label));
        m_tabView->tabBar()->setTabData(index, QString::fromStdString(key));
    }
}

void VornDetailedSettingsWinController::setupViewStylePopupButton()
{
    if (!m_viewStyle || !m_outlineview)
        return;
    const std::optional<ViewStyle> style = viewStyleOfTag(m_viewStyle->currentData().toInt());
    if (!style)
        return;
    m_outlineview->setVisible(*style == ViewStyle::Tree);
    for (QTabWidget* tabView : tabViewsBeside(m_outlineview)) {
        tabView->move(tabViewX(*style, tabView->x()), tabView->y());
        if (*style == ViewStyle::Tabs)
            tabView->setTabPosition(QTabWidget::North);
        TabViewItem::setTabless(tabView, *style == ViewStyle::Tree);
        for (int i = 0; i < tabView->count(); ++i)
            placePageContent(tabView->widget(i), *style);
        tabView->update();
    }
    // The tree takes the pages' nested tabs away while it is shown; with the
    // tabs style there is nothing to choose them from, so it is not built.
    if (m_dataSource && *style == ViewStyle::Tree) {
        m_dataSource->reloadData();
        if (m_tabView && m_tabView->currentIndex() >= 0)
            m_outlineview->setCurrentIndex(m_dataSource->index(m_tabView->currentIndex(), 0));
    }
    fitContentToPanes();
}

// The window's room around its scroll view, with no minimum on the view.
QSize VornDetailedSettingsWinController::aroundScrollView()
{
    if (!m_scrollView)
        return QSize(0, 0);
    m_scrollView->setMinimumSize(0, 0);
    // Layouts keep their hints until told that a minimum changed.
    if (m_window->layout())
        m_window->layout()->invalidate();
    return m_window->sizeHint() - m_scrollView->sizeHint();
}

void VornDetailedSettingsWinController::fitContentToPanes()
{
    if (!m_tabView || !m_contentView)
        return;
    const QScreen* screen = m_window->screen() ? m_window->screen() : QGuiApplication::primaryScreen();
    const QSize available = screen ? screen->availableGeometry().size() : QSize(4096, 4096);
    QSize around = aroundScrollView(); // as it is now: the content may still change it
    QSize pages(0, 0);
    for (int i = 0; i < m_tabView->count(); ++i)
        pages = pages.expandedTo(naturalSize(m_tabView->widget(i)));
    const bool tabless = m_tabView->tabBar()->isHidden();
    const int frame = tabless
        ? 0
        : 2 * m_tabView->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, m_tabView) + 2;
    const QSize bar = tabless ? QSize(0, 0) : m_tabView->tabBar()->sizeHint();
    // Every tab in sight where the screen has room: a tab behind the scroll
    // arrows is a pane the operator does not know is there.
    const int scrollBar = m_scrollView ? m_scrollView->style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 0;
    const int height = m_tabView->y() + pages.height() + frame + bar.height();
    const int besideBar = height + around.height() > available.height() ? scrollBar : 0;
    const int room = available.width() - around.width() - besideBar - m_tabView->x() - kContentMargin - frame;
    pages.setWidth(std::max(pages.width(), std::min(bar.width(), room)));
    const QSize tabSize(pages.width() + frame, pages.height() + frame + bar.height());
    m_tabView->resize(tabSize);
    if (m_outlineview)
        m_outlineview->setGeometry(0, m_tabView->y(), kTreeWidth, tabSize.height());
    const QSize content(m_tabView->x() + tabSize.width() + kContentMargin, m_tabView->y() + tabSize.height());
    m_contentView->resize(content);
    if (!m_scrollView)
        return;
    // The window fits the biggest pane, and scrolls when the screen is
    // smaller than that.
    around = aroundScrollView();
    QSize view = content;
    if (content.height() + around.height() > available.height())
        view = QSize(content.width() + scrollBar, available.height() - around.height());
    if (view.width() + around.width() > available.width())
        view.setWidth(available.width() - around.width());
    // The layout must give the scroll view this room: hints alone would let
    // it shrink the view below the pane.
    m_scrollView->setMinimumSize(view);
    if (m_window->layout())
        m_window->layout()->invalidate();
    m_window->resize(m_window->sizeHint().expandedTo(m_window->minimumSizeHint()).boundedTo(available));
    // The scroll view takes its room now rather than at the next layout
    // pass: a window shown and drawn at once would still have the scroll
    // view's old size, and scroll bars it does not need.
    if (m_window->layout())
        m_window->layout()->activate();
    // A hidden content view keeps its resizing to itself until shown, so the
    // scroll view is told to measure it again.
    m_scrollView->setWidgetResizable(m_scrollView->widgetResizable());
    // Its scroll bars follow a new range only at the next event, and a
    // window that kept its size gets no resize to lay them out now.
    QEvent layoutRequest(QEvent::LayoutRequest);
    QCoreApplication::sendEvent(m_scrollView, &layoutRequest);
}

QObject* VornDetailedSettingsWinController::windowWillReturnFieldEditor(QObject* object) const
{
    if (!object)
        return nullptr;
    // Exactly these classes: a subclass brings an editor of its own.
    const std::type_info& type = typeid(*object);
    if (type == typeid(VornNoEmptyTextField) || type == typeid(VornMailAddressTextField))
        return static_cast<VornNoEmptyTextField*>(object)->fieldEditor();
    return nullptr;
}

bool VornDetailedSettingsWinController::endEditing()
{
    auto* field = qobject_cast<QLineEdit*>(m_window->focusWidget());
    if (field) {
        bool mayEnd = true;
        if (auto* editor = qobject_cast<VornNoEmptyFieldEditor*>(windowWillReturnFieldEditor(field)))
            mayEnd = editor->resignFirstResponder();
        else if (VornTextFormatter* formatter = VornTextFormatter::formatterOf(field))
            mayEnd = formatter->textShouldEndEditing();
        else if (!field->hasAcceptableInput()) {
            QApplication::beep();
            mayEnd = false;
        }
        if (!mayEnd) {
            field->setFocus();
            return false;
        }
    }
    if (QWidget* focus = m_window->focusWidget())
        focus->clearFocus();
    return true;
}

int VornDetailedSettingsWinController::showAsModalDialog(vorn::PlistDict& printOption)
{
    if (!m_window)
        return kModalCancel;
    m_prevSelectedProfileName.reset();
    m_accepted.reset();
    if (!VornWindowFrameAutosave::restoreFrame(m_window, kFrameAutosaveName))
        fitContentToPanes();
    const int code = m_window->exec();
    m_window->hide();
    VornWindowFrameAutosave::saveFrame(m_window, kFrameAutosaveName);
    if (code != kModalOK)
        return kModalCancel;
    // The caller's dictionary changes only with an accepted option, so a
    // cancel after a refused check leaves it as it was.
    if (m_accepted)
        printOption = std::move(*m_accepted);
    m_accepted.reset();
    return code;
}

void VornDetailedSettingsWinController::okButton()
{
    if (!m_window)
        return;
    // The window stays open on the field that refuses its text, or on the
    // option that the check refused (the check has told the user why).
    if (!endEditing())
        return;
    std::optional<PlistDict> gathered = m_panePlugInMgr->gatherPrintOptionValues(nullptr, 0, false, false, 0);
    if (!m_panePlugInMgr->isPrintOptionConsistencyCheck(gathered ? *gathered : PlistDict()))
        return;
    m_accepted = std::move(gathered);
    m_window->done(kModalOK);
}

void VornDetailedSettingsWinController::cancelButton()
{
    if (m_window)
        m_window->done(kModalCancel);
}

void VornDetailedSettingsWinController::clickedRevertToDefault()
{
    std::optional<PlistDict> defaults = m_panePlugInMgr->defaultSettings();
    if (defaults)
        m_panePlugInMgr->restorePrintOptionValues(defaults);
}

void VornDetailedSettingsWinController::clickedVersionInfo()
{
    VornAboutPanelController::runModal(m_window);
}

void VornDetailedSettingsWinController::_updateEnabledStates(const std::optional<std::string>& bundleName)
{
    if (bundleName)
        m_panePlugInMgr->updateEnabledStatesByBundleName(*bundleName, 0, 1, false, false);
    else
        m_panePlugInMgr->updateEnabledStates(0, 1, false, false);
}

void VornDetailedSettingsWinController::reformatPrintOption(vorn::PlistDict& printOption)
{
    _updateEnabledStates();
    std::optional<PlistDict> gathered = m_panePlugInMgr->gatherPrintOptionValues(this, 0, false, false, 0);
    if (!gathered || gathered->empty())
        return;
    for (const auto& [key, value] : printOption)
        gathered->set(key, value);
    printOption = std::move(*gathered);
}

} // namespace vorn
