/*
 * Runs the extension's main panel: it builds the view from a layout file, keeps the chosen print
 * options and moves them between the controls, the shared pane manager and the print host. The
 * constructor loads the panes, makes this panel the target of the manager's list commands and
 * takes the default options. willShow then builds the interface, copies the options into the
 * controls and registers for keyword changes, and a change gathers the controls' values back into
 * m_printOption. The host may ask for the summary before it shows the panel, so summaryInfo can
 * build the interface and save the values too. Because the manager outlives a single panel, the
 * destructor has to pass on or clear the pointer it holds.
 */
#include "pde/VornDtpuPDEByCocoa.h"

#include "controls/VornKRMQUI.h"
#include "controls/VornUiLoader.h"
#include "dialogs/VornDetailedSettingsWinController.h"
#include "dialogs/VornPdeAutomaticPaperTraySelection.h"
#include "pde/PrintServerHostName.h"
#include "pde/VornDtpuPDEByCocoaBuild_p.h"
#include "pde/VornDtpuPDEByCocoa_p.h"
#include "platform/Bundle.h"
#include "platform/LocalizedStrings.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "ppd/EmbeddedData.h"
#include "ppd/VornPpdFileExt.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include <algorithm>
#include <exception>
#include <set>
#include <string>

namespace vorn {

namespace {

// Texts in the layout file are keys of the extension's strings table.
void localizeTexts(QWidget* root)
{
    // The text found in the widget is itself the lookup key, so this has to run once on a freshly
    // loaded view; a second pass would look up texts that are already translated.
    for (QLabel* label : root->findChildren<QLabel*>())
        if (!label->text().isEmpty())
            label->setText(QString::fromStdString(BSLocalizedString(label->text().toStdString())));
    for (QAbstractButton* button : root->findChildren<QAbstractButton*>())
        if (!button->text().isEmpty())
            button->setText(QString::fromStdString(BSLocalizedString(button->text().toStdString())));
    for (QGroupBox* box : root->findChildren<QGroupBox*>())
        if (!box->title().isEmpty())
            box->setTitle(QString::fromStdString(BSLocalizedString(box->title().toStdString())));
}

// The panels alive, in the order they were made. All share the one manager,
// which sends its list commands to the newest; when that one goes, the newest
// left takes them over.
std::vector<VornDtpuPDEByCocoa*> livePanels;

// The search matches class and name together, so a widget of the right name but another class
// counts as missing. The panel is still built without it, which is why code using an outlet tests
// the pointer first.
template <class T> T* outlet(QWidget* root, const char* name)
{
    T* widget = root->findChild<T*>(QLatin1String(name));
    if (!widget)
        vorn::Log::writef("###Error:outlet %s missing from %s", name, VornDtpuPDEByCocoa::kPanelNibName);
    return widget;
}

// The main keywords whose changes the panel gathers; "DuplexMode" is left
// to the standard two-sided control's own path.
constexpr const char* kObservedKeywords[] = { "PagePrintOnCenter", "ColorMode", "StapleMode",
    "Punch_PunchHoles", "Fold", "OutputTray", "OffsetMode", "AutoTraySettingToBypass", "QVInputSlot" };

// Owns the connections of the panel's buttons: a view that outlives its
// controller in a host's window must not call into it.
constexpr const char* kButtonActionsName = "_panelButtonActions";

// Rows of the pre/post device list as pop-up items (title, option keyword).
VornKRMQUI::PopupList popupItemsOfList(const PlistArray& list)
{
    VornKRMQUI::PopupList items;
    for (const PlistValue& row : list) {
        const PlistArray* cells = row.asArray();
        if (!cells)
            continue;
        // Adds one text for each cell, whatever the cell's type, so a cell that is not a string
        // cannot shift the option keyword into the title's place.
        std::vector<std::string> item;
        for (const PlistValue& cell : *cells)
            item.push_back(cell.stringOr());
        items.push_back(std::move(item));
    }
    return items;
}

} // namespace

// Walks the tree depth first with its own stack and lists a node before its children. A root with
// items A (holding A1) and B gives A, A1, B. Repeated names are kept; _plugInKeysInPanesTreeOrder
// drops them.
std::vector<std::string> plugInKeysOfPanesTree(const PlistDict& root)
{
    std::vector<std::string> keys;
    std::vector<const PlistDict*> pending { &root };
    while (!pending.empty()) {
        // The stack holds pointers into the caller's tree, which stays unchanged during the walk.
        // Children are pushed last to first, so the first child is the next one popped.
        const PlistDict* node = pending.back();
        pending.pop_back();
        // A node without a name adds no key itself, but its dependency and its items are still
        // followed.
        if (const PlistValue* name = node->find("bundleName"); name && name->isString())
            keys.push_back(*name->asString());
        // Panes that a node depends on come right after it and ahead of its children. Only their
        // own names are read: items inside a dependency entry are not walked.
        if (const PlistValue* dependency = node->find("dependency"))
            if (const PlistDict* entries = dependency->asDictionary())
                for (const auto& [key, entry] : *entries) {
                    const PlistDict* target = entry.asDictionary();
                    const PlistValue* name = target ? target->find("bundleName") : nullptr;
                    if (std::string(key) != "mainKeyword" && name && name->isString())
                        keys.push_back(*name->asString());
                }
        if (const PlistValue* items = node->find("items"))
            if (const PlistArray* children = items->asArray())
                for (auto child = children->rbegin(); child != children->rend(); ++child)
                    if (const PlistDict* item = child->asDictionary())
                        pending.push_back(item);
    }
    return keys;
}

// Sets the entries in the order they are to be shown: by PPD keyword, each alias followed by the
// extra entries placed at that keyword. With keywords A and B of aliases a and b, a summary of b,
// x, a and an extra entry p placed at A, the result is a, p, b, x. Without a PPD there is no order
// to follow, and the summary is returned without the extra entries.
PlistDict summaryInPpdOrder(
    const PlistDict& summary, const VornPpdFile* ppd, const std::vector<SummaryEntryAt>& placed)
{
    if (!ppd)
        return summary;
    PlistDict ordered;
    ordered.reserve(summary.size() + placed.size());
    for (const std::string& keyword : ppd->mainKeywords()) {
        const std::optional<std::string> alias = ppd->mainAlias(keyword);
        if (alias && !ordered.contains(*alias))
            if (const PlistValue* value = summary.find(*alias))
                ordered.set(*alias, *value);
        // An extra entry gives way to a summary entry of the same alias, even one that has not
        // been reached yet. An extra entry whose keyword the PPD does not list is not shown.
        for (const SummaryEntryAt& entry : placed)
            if (entry.ppdKeyword == keyword && !ordered.contains(entry.mainAlias)
                && !summary.contains(entry.mainAlias))
                ordered.set(entry.mainAlias, PlistValue(entry.optionAlias));
    }
    // What remains has an alias that belongs to no PPD keyword; it goes to the end in the
    // summary's own order, so no setting is lost.
    for (const auto& [alias, value] : summary)
        if (!ordered.contains(alias))
            ordered.set(alias, value);
    return ordered;
}

VornDtpuPDEByCocoa::VornDtpuPDEByCocoa(
    vorn::PrintHostCallback* callback, std::shared_ptr<vorn::Bundle> bundle)
{
    // Stored before the manager is touched, because the list commands sent further down come back
    // to sendCommand, which reads this object.
    if (callback)
        m_pdePluginCallbackObject = callback;
    // Set before the panes are loaded, so that texts looked up during loading come from this
    // bundle. Without a bundle _loadPanelView fails, and panelView answers nullptr.
    if (bundle) {
        m_plugInBundle = std::move(bundle);
        vorn::setLocalizationBundle(m_plugInBundle);
        vorn::setPrincipalBundle(m_plugInBundle);
    }
    m_selectedProfilePath = "";
    m_specificJobNameValue = "Auto";
    m_escapedJobNameValue = "";
    m_jobNameValue = "";
    m_isMyPluginPDE = false;
    m_isInitializedUi = false;
    m_favoriteDialogs = extensionFavoriteDialogs();
    // True only when there is a callback object that takes option changes. _PPD relies on this and
    // uses the callback without testing it again.
    m_useConstraintHandling
        = m_pdePluginCallbackObject && m_pdePluginCallbackObject->respondsToWillChangePPDOptionKeyValue();

    // The order counts: the plug-ins are loaded first, then this panel becomes the manager's
    // target, and only then are the lists requested, since those requests are answered by the
    // target's sendCommand.
    m_panePlugInMgr = VornPanePlugInMgr::sharedInstance();
    m_panePlugInMgr->loadPlugIns();
    m_panePlugInMgr->setPDEObject(this);
    livePanels.push_back(this);
    m_panePlugInMgr->getAllList();

    // Its creation loads every pane's view, so the panes' controls are
    // registered before the defaults are taken.
    m_detailedSettingsWinController = VornDetailedSettingsWinController::sharedInstance();

    // When no host is found the manager is not told, so a host name it already holds from an
    // earlier panel is not replaced by none.
    _findHostName();
    if (m_hostName)
        m_panePlugInMgr->setHostName(m_hostName);

    _setDefaults();
}

VornDtpuPDEByCocoa::~VornDtpuPDEByCocoa()
{
    // The observers capture this object by plain pointer, so they go before anything else is taken
    // apart.
    NotificationCenter::defaultCenter().removeObserver(this);
    // A manager that another panel keeps alive must not call into this one.
    const bool wasTarget = !livePanels.empty() && livePanels.back() == this;
    std::erase(livePanels, this);
    // Whether this panel was the target had to be read before it left the list. With panels A and
    // B made in that order, the end of B hands the manager to A, while the end of A changes
    // nothing for B.
    if (wasTarget)
        m_panePlugInMgr->setPDEObject(livePanels.empty() ? nullptr : livePanels.back());
    // The last owner ends the manager, with its panes and their views.
    m_panePlugInMgr.reset();
    // The host hands the view back when its window closes; a view still in a
    // host's window goes with that window, its buttons cut off from here.
    if (m_view && !m_view->parentWidget())
        delete m_view.data();
    else if (m_view)
        delete m_view->findChild<QObject*>(QLatin1String(kButtonActionsName));
    m_isInitializedUi = false;
}

// Gives the keys of loaded plug-ins in tree order, each once. With c, a, c, z in the tree and a,
// b, c loaded, the result is c, a; unless treeOnly is set, b follows as a loaded plug-in the tree
// does not name. Without a tree, treeOnly gives an empty list.
std::vector<std::string> VornDtpuPDEByCocoa::_plugInKeysInPanesTreeOrder(bool treeOnly)
{
    const std::vector<std::string> loaded = m_panePlugInMgr->plugInKeys();
    const std::set<std::string> isLoaded(loaded.begin(), loaded.end());
    std::vector<std::string> keys;
    std::set<std::string> taken;
    if (const PlistDict* tree = m_panePlugInMgr->panesTreeDictionary())
        for (const std::string& key : plugInKeysOfPanesTree(*tree))
            if (isLoaded.contains(key) && taken.insert(key).second)
                keys.push_back(key);
    if (!treeOnly)
        for (const std::string& key : loaded)
            if (taken.insert(key).second)
                keys.push_back(key);
    return keys;
}

// When the manager has no defaults, both option sets stay as they were.
void VornDtpuPDEByCocoa::_setDefaults()
{
    std::optional<PlistDict> defaults = m_panePlugInMgr->defaultSettings();
    if (!defaults)
        return;
    // The constructor calls this before the interface exists, so the panel's own controls can add
    // their defaults only on a later call.
    if (m_isInitializedUi)
        addMissingDefaults(*defaults,
            panelControls(m_view, m_AutomaticPaperTraySelection.get(), m_BypassPaperTraySelection.get()));
    // The copy has to come before the move, which leaves the local dictionary without its
    // contents. Afterwards the current options equal the defaults.
    m_defaultPrintOption = *defaults;
    m_printOption = std::move(*defaults);
}

// The list itself is read from the data embedded in the PPD, not from a reply of the printer.
// Systems below kReportLevelsUntilSystem first send the printer a command; a missing session or
// printer only skips that step, and the PPD is read all the same.
std::optional<PlistValue> VornDtpuPDEByCocoa::sendCommand(const std::string& listName)
{
    if (!m_pdePluginCallbackObject)
        return std::nullopt;
    if (m_pdePluginCallbackObject->systemVersion() < kReportLevelsUntilSystem) {
        PrintSession* session = m_pdePluginCallbackObject->printSession();
        if (Printer* printer = session ? session->currentPrinter() : nullptr)
            printer->sendCommand(kReportLevelsCommand, listName); // its answer does not matter
    }
    return readEmbeddedPropertyList(m_pdePluginCallbackObject->ppdFile(), listName);
}

std::vector<PDEPanelInspection::Pane> VornDtpuPDEByCocoa::loadedPanes()
{
    std::vector<Pane> panes;
    // A pane is listed even when it has no controller or its controller throws; its control count
    // then stays 0.
    for (const std::string& key : _plugInKeysInPanesTreeOrder(false)) {
        Pane pane { key, m_panePlugInMgr->panelNameOfBundleName(key).value_or(""), 0 };
        PanePlugInInterface* controller = m_panePlugInMgr->paneControllerOfBundleName(key);
        // Caught inside the loop, so one failing plug-in does not take the remaining panes out of
        // the answer.
        try {
            if (controller && controller->respondsToGetListKRMQUI())
                pane.optionControls = controller->getListKRMQUI().size();
        } catch (const std::exception& e) {
            Log::writef("###Exception:%s in getListKRMQUI of %s", e.what(), key.c_str());
        } catch (...) {
            Log::writef("###Exception in getListKRMQUI of %s", key.c_str());
        }
        panes.push_back(std::move(pane));
    }
    return panes;
}

std::optional<PlistValue> VornDtpuPDEByCocoa::listForCommand(const std::string& command)
{
    return m_panePlugInMgr->listForCommand(command);
}

// Leaves m_hostName as it is when the callback, session, printer or device URI is missing. A URI
// without a usable host sets it to none.
void VornDtpuPDEByCocoa::_findHostName()
{
    if (!m_pdePluginCallbackObject)
        return;
    vorn::PrintSession* session = m_pdePluginCallbackObject->printSession();
    vorn::Printer* printer = session ? session->currentPrinter() : nullptr;
    const std::optional<std::string> uri = printer ? printer->deviceURI() : std::nullopt;
    if (!uri)
        return;
    m_hostName = vorn::printServerHostName(*uri);
}

bool VornDtpuPDEByCocoa::_loadPanelView()
{
    if (!m_plugInBundle)
        return false;
    const std::filesystem::path path = m_plugInBundle->pathForResource(kPanelNibName, "ui");
    if (path.empty()) {
        vorn::Log::writef(
            "###Error:%s.ui not found in %s", kPanelNibName, m_plugInBundle->bundlePath().c_str());
        return false;
    }
    std::string error;
    // No parent is given, so the view belongs to the panel until a host places it in a window; the
    // destructor deletes it only while it has no parent.
    QWidget* view = VornUiLoader::loadFile(path, &error);
    if (!view) {
        vorn::Log::writef("###Error:%s", error.c_str());
        return false;
    }
    localizeTexts(view);
    // From here on the view counts as loaded even if single outlets are missing; each of those has
    // been logged.
    m_view = view;
    m_titleFavorite = outlet<QLabel>(view, "_titleFavorite");
    m_favorite = outlet<QComboBox>(view, "_Favorite");
    m_saveFavoriteButton = outlet<QPushButton>(view, "_saveFavoriteButton");
    m_deleteFavoriteButton = outlet<QPushButton>(view, "_deleteFavoriteButton");
    m_jobName = outlet<QLabel>(view, "_jobName");
    m_jobNameButton = outlet<QPushButton>(view, "_jobNameButton");
    m_showDetailedSettingsButton = outlet<QPushButton>(view, "_showDetailedSettingsButton");
    m_revertToDefaultSettingsButton = outlet<QPushButton>(view, "_revertToDefaultSettingsButton");
    m_automaticPaperTraySelectionButton = outlet<QPushButton>(view, "_automaticPaperTraySelectionButton");
    m_bypassPaperTraySelectionButton = outlet<QPushButton>(view, "_bypassPaperTraySelectionButton");
    m_krmq_AutoTraySettingToBypass = outlet<VornKRMQUI>(view, "_krmq_AutoTraySettingToBypass");
    m_krmq_DuplexMode = outlet<VornKRMQUI>(view, "_krmq_DuplexMode");
    m_krmq_PagePrintOnCenter = outlet<VornKRMQUI>(view, "_krmq_PagePrintOnCenter");
    m_krmq_ColorMode = outlet<VornKRMQUI>(view, "_krmq_ColorMode");
    m_krmq_StapleMode = outlet<VornKRMQUI>(view, "_krmq_StapleMode");
    m_krmq_Punch_PunchHoles = outlet<VornKRMQUI>(view, "_krmq_Punch_PunchHoles");
    m_krmq_Fold = outlet<VornKRMQUI>(view, "_krmq_Fold");
    m_krmq_OutputTray = outlet<VornKRMQUI>(view, "_krmq_OutputTray");
    m_krmq_OffsetMode = outlet<VornKRMQUI>(view, "_krmq_OffsetMode");
    m_krmq_QVInputSlot = outlet<VornKRMQUI>(view, "_krmq_QVInputSlot");

    // Serves as the context object of the button connections. Deleting it cuts them all at once,
    // which is how the destructor silences a view that stays in a host's window; otherwise it goes
    // with the view.
    auto* actions = new QObject(view);
    actions->setObjectName(QLatin1String(kButtonActionsName));
    for (QPushButton* trayButton :
        { m_automaticPaperTraySelectionButton.data(), m_bypassPaperTraySelectionButton.data() }) {
        if (!trayButton)
            continue;
        // Both buttons share one handler and are told apart by this number. It is read once here
        // and kept by value; a button without the property passes 0.
        const int tag = trayButton->property("tag").toInt();
        QObject::connect(trayButton, &QPushButton::clicked, actions,
            [this, tag] { clickedSelectPaperTraySelectionButton(tag); });
    }
    if (m_showDetailedSettingsButton)
        QObject::connect(m_showDetailedSettingsButton, &QPushButton::clicked, actions,
            [this] { clickedShowDetailedSettingsButton(); });
    if (m_revertToDefaultSettingsButton)
        QObject::connect(m_revertToDefaultSettingsButton, &QPushButton::clicked, actions,
            [this] { clickedRevertToDefaultSettings(); });
    _connectFavoriteButtons(actions);
    return true;
}

QWidget* VornDtpuPDEByCocoa::panelView()
{
    // A failed load leaves m_view empty, so the next call tries again.
    if (!m_view)
        _loadPanelView();
    return m_view;
}

// Hides the favourites row and cuts it off the top of its superview. Frames
// count from the bottom, so the superview keeps everything below the save
// button's bottom edge.
void VornDtpuPDEByCocoa::_cutFavoritesRow()
{
    if (m_favorite)
        m_favorite->setHidden(true);
    if (m_titleFavorite)
        m_titleFavorite->setHidden(true);
    // The height to cut is measured from the save button. Without it the list and its title are
    // hidden, but the view keeps its size.
    if (!m_saveFavoriteButton)
        return;
    m_saveFavoriteButton->setHidden(true);
    // Cut off with its row, it must not take the keyboard focus either.
    if (m_deleteFavoriteButton)
        m_deleteFavoriteButton->setHidden(true);
    QWidget* superview = m_saveFavoriteButton->parentWidget();
    if (!superview)
        return;
    const int height = superview->height();
    // In a superview 300 high, a button at y 10 with height 25 gives an originY of 265 and a cut
    // of 35: the children move up by 35 and the superview becomes 265 high.
    const int originY = height - (m_saveFavoriteButton->y() + m_saveFavoriteButton->height());
    const int cut = height - originY;
    // Makes repeated calls harmless, as willShow cuts on every show. After the first cut the
    // button's bottom edge lies at 0, so the cut is 0 and nothing moves again. A negative originY
    // means the button reaches below its superview.
    if (cut <= 0 || originY < 0)
        return;
    // Only direct children are moved, since deeper widgets travel with their parents. The hidden
    // ones have to move as well, because the test above depends on the save button's new position.
    for (QWidget* child : superview->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        child->move(child->x(), child->y() - cut);
    superview->setFixedHeight(originY);
    superview->resize(superview->width(), originY);
}

// Runs on every show. The controls are filled before the observers are registered, so on the first
// show notifications sent during filling do not write a half-filled panel back into the options.
// Exceptions are logged and stop here instead of reaching the host; m_isMyPluginPDE is then left
// unchanged.
void VornDtpuPDEByCocoa::willShow()
{
    try {
        _buildUi();
        if (const std::optional<PlistValue> list = m_panePlugInMgr->getPrePostDeviceList()) {
            // With no list, or an empty one, the tray dialogs keep the paper types they already
            // have.
            if (const PlistArray* rows = list->asArray(); rows && !rows->empty()) {
                const VornKRMQUI::PopupList items = popupItemsOfList(*rows);
                if (m_AutomaticPaperTraySelection)
                    m_AutomaticPaperTraySelection->setPaperTypeCustomList(items);
                if (m_BypassPaperTraySelection)
                    m_BypassPaperTraySelection->setPaperTypeCustomList(items);
            }
        }
        m_panePlugInMgr->willShowAllBundle();
        _updatePaneFromModel();
        _cutFavoritesRow();
        configuringNotification(true);
    } catch (const std::exception& e) {
        Log::writef("###Exception:%s in willShow", e.what());
        return;
    } catch (...) {
        Log::write("###Exception in willShow");
        return;
    }
    m_isMyPluginPDE = true;
}

bool VornDtpuPDEByCocoa::shouldHide()
{
    // The host may always hide the panel. The observers are not removed here; the next willShow
    // replaces them.
    m_isMyPluginPDE = false;
    return true;
}

void VornDtpuPDEByCocoa::configuringNotification(bool observe)
{
    NotificationCenter& center = NotificationCenter::defaultCenter();
    // Removing first keeps a repeated call from registering the panel twice, which would handle
    // each change twice.
    center.removeObserver(this);
    if (!observe)
        return;
    for (const char* keyword : kObservedKeywords)
        center.addObserver(this, keyword, nullptr,
            [this](const Notification& notification) { keyChangeNotification(notification); });
}

// The notification only signals that something changed: its name and user info must be present,
// but the values are gathered afresh from the controls.
void VornDtpuPDEByCocoa::keyChangeNotification(const vorn::Notification& notification)
{
    if (notification.name.empty() || !notification.hasUserInfo)
        return;
    if (!m_printOption)
        m_printOption = PlistDict();
    _gatherValuesFromPane(*m_printOption);
    if (m_isInitializedUi && _refreshGatheredControls()) {
        static const std::string sampleModeKey = "SamplePrintMode";
        if (const std::string* sampleMode = _gatheredValue(kSamplePrintModeSlot, sampleModeKey)) {
            // Mostly unchanged: kept as it is then.
            const PlistValue* current = m_printOption->find(sampleModeKey);
            // A stored value that is not a string reads as null here and is replaced like a
            // different text.
            const PlistString* text = current ? current->asString() : nullptr;
            if (!text || *text != *sampleMode)
                m_printOption->set(sampleModeKey, PlistValue(*sampleMode));
        }
    }
    // Comes last, so that it works on the options just gathered.
    _checkDifferenceFromCurrentFavorite(false);
}

// Goes from the options to the controls, the opposite way to keyChangeNotification.
void VornDtpuPDEByCocoa::_updatePaneFromModel()
{
    _restoreValuesToPane(m_printOption);
    _updateJobNameUI();
}

vorn::PlistDict VornDtpuPDEByCocoa::summaryInfo()
{
    if (!m_isInitializedUi) {
        _buildUi();
        _updatePaneFromModel();
        // The print settings then hold what the summary shows.
        std::string error;
        // A failed save is only logged; the summary is still made from the options in memory.
        if (!saveValues(&error))
            Log::writef("###Error:saving for the summary: %s", error.c_str());
    }
    // The current options are used when there are any, the defaults otherwise.
    const std::optional<PlistDict>& printOption = m_printOption ? m_printOption : m_defaultPrintOption;
    const std::optional<PlistDict> summary = m_panePlugInMgr->summaryInfoFromPrintOption(printOption);
    if (!summary)
        return {};
    const VornPpdFile* ppd = m_panePlugInMgr->ppdInformation();
    return summaryInPpdOrder(*summary, ppd, _joinedSummaryEntries(*printOption, ppd));
}

std::vector<SummaryEntryAt> VornDtpuPDEByCocoa::_joinedSummaryEntries(
    const PlistDict& printOption, const VornPpdFile* ppd) const
{
    // The PPD names no joined keyword, so the manager's summary leaves the
    // panel's own joined settings (the punch) out: they are shown as the
    // panel shows them, under the control's title, at the PPD option of
    // their first part.
    std::vector<SummaryEntryAt> entries;
    if (!ppd)
        return entries;
    // The two null arguments leave out the tray dialogs, so only controls of the panel's own view
    // are considered.
    for (VornKRMQUI* control : panelControls(m_view, nullptr, nullptr)) {
        const std::string keyword = control->mainKeyword();
        const std::size_t joint = keyword.find('_');
        // Skips keywords with no underscore, and those the PPD does name, which would otherwise be
        // shown twice. "Punch_PunchHoles" splits at index 5, so its first part is "Punch", and the
        // entry is placed there if the PPD has an alias for that keyword.
        if (joint == std::string::npos || ppd->mainAlias(keyword))
            continue;
        const std::string firstPart = keyword.substr(0, joint);
        const std::optional<std::string> value = printOptionString(printOption, keyword);
        const std::optional<std::string> text = value ? control->getOptionText(*value) : std::nullopt;
        if (!text || control->description().title.empty() || !ppd->mainAlias(firstPart))
            continue;
        // The control's title becomes the entry's alias, the key under which summaryInPpdOrder
        // stores it. The option text is looked up in the control's own bundle.
        entries.push_back({ firstPart, control->description().title,
            ControlDescription::localized(control->bundle().get(), *text) });
    }
    return entries;
}

std::optional<vorn::PlistArray> VornDtpuPDEByCocoa::supportedPPDOptionKeys() const
{
    // Answers none when there is no bundle, no info dictionary or no array under the key; an empty
    // array is passed on as an empty list.
    if (!m_plugInBundle || m_plugInBundle->infoDictionary().empty())
        return std::nullopt;
    const vorn::PlistValue* keys = m_plugInBundle->objectForInfoDictionaryKey("PMPPDKeysSupported");
    if (!keys || !keys->isArray())
        return std::nullopt;
    return *keys->asArray();
}

vorn::VornPpdFile* VornDtpuPDEByCocoa::_PPD()
{
    // Opened on first use and then kept. If the host has no PPD yet, the next call asks again;
    // without constraint handling the answer stays nullptr unless a file is already held.
    if (!m_ppdFile && m_useConstraintHandling) {
        if (ppd_file_t* ppd = m_pdePluginCallbackObject->ppdFile())
            m_ppdFile = vorn::VornPpdFileExt::initWithPpdFile(ppd);
    }
    return m_ppdFile.get();
}

void VornDtpuPDEByCocoa::PPDOptionKeyValueDidChange(const std::string& mainKeyword, const std::string& choice)
{
    if (mainKeyword.empty() || choice.empty())
        return;
    // Only a keyword already among the options is taken over; a change to another one is ignored
    // rather than added.
    if (!m_printOption || !m_printOption->contains(mainKeyword))
        return;
    vorn::VornPpdFile* ppd = _PPD();
    // The choice must be one the PPD lists for this keyword. Without a PPD nothing can be checked,
    // so the change is dropped.
    const auto choices = ppd ? ppd->optionKeywords(mainKeyword) : std::nullopt;
    if (!choices || std::find(choices->begin(), choices->end(), choice) == choices->end())
        return;
    // Stored first, because the controls are then refilled from m_printOption.
    m_printOption->set(mainKeyword, vorn::PlistValue(choice));
    _updatePaneFromModel();
}

} // namespace vorn
