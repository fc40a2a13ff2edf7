/*
 * Manages the panes of a print extension: it reads the flags in the extension's Info.plist, finds
 * the pane bundles in its plug-ins folder, makes one object per role and hands the panes' controls
 * to the rule engine. The panes tree, a plist cleaned as it loads, says which roles a bundle
 * serves; gatherRoles flattens it and loadPlugIns matches the result with the bundles on disk.
 * Loaded panes are filed in m_plugInTable under "Name" or "Name+Role", so the lookups find nothing
 * until loadPlugIns has run. Binding is a separate path: setupKRMQUIControls gives controls their
 * descriptions, while buildPaneUi and setKrmqUiToKrmqMgr file them in the engine and announce
 * their keywords.
 */
#include "panes/VornPanePlugInMgr.h"

#include "controls/VornKRMQUI.h"
#include "platform/LocalizedStrings.h"
#include "platform/Log.h"
#include "platform/PlugInLoader.h"
#include "platform/VornApplicationFolders.h"
#include "platform/qt/ApplicationAwakeHook.h"
#include "ppd/VornPpdFileExt.h"
#include "util/EncryptionBridge.h"
#include "util/VornNotifyUnit.h"

#include <QComboBox>
#include <QTabWidget>
#include <QWidget>

#include <algorithm>
#include <exception>
#include <functional>
#include <system_error>
#include <typeinfo>

namespace fs = std::filesystem;

namespace vorn {

namespace {

// With the dot, because path::extension() returns it that way.
constexpr const char* kPlugInExtension = ".bundle";
// Room the plug-in table is made with.
constexpr std::size_t kPlugInTableCapacity = 34;
// Panes trees are a few levels deep; anything deeper is cut so that no walk
// over the tree can run out of stack.
constexpr int kMaxPanesTreeDepth = 32;

std::weak_ptr<VornPanePlugInMgr>& sharedReference()
{
    // Weak, so the callers own the manager: when the last of them lets go it is destroyed, and the
    // next sharedInstance call makes a new one with an empty table.
    static std::weak_ptr<VornPanePlugInMgr> reference;
    return reference;
}

// Panes served so far by loadPanelView, for the life of the process.
int& panelViewCounter()
{
    static int counter = 0;
    return counter;
}

// A boolean of the information dictionary; missing means false, another
// type is reported and read as false.
bool infoFlag(const PlistDict& info, const char* key)
{
    const PlistValue* value = info.find(key);
    if (!value)
        return false;
    if (const bool* flag = value->asBoolean())
        return *flag;
    Log::writef("###Info.plist: %s is not a boolean; taken as false", key);
    return false;
}

// The defaults also stand in for the whole configuration when there is no principal bundle.
struct ExtensionConfiguration {
    bool tabTreeView = false;
    bool hiddenNumCopies = false;
    bool hiddenDuplex = false;
    bool hiddenCollate = false;
    std::optional<std::string> pod;
    std::optional<fs::path> uiFilePath; // only when the file is there
};

ExtensionConfiguration readConfiguration(const Bundle& bundle)
{
    ExtensionConfiguration configuration;
    const PlistDict& info = bundle.infoDictionary();
    configuration.tabTreeView = infoFlag(info, "QVTabTreeView");
    configuration.hiddenNumCopies = infoFlag(info, "isHiddenNumCopies");
    configuration.hiddenDuplex = infoFlag(info, "isHiddenDuplex");
    configuration.hiddenCollate = infoFlag(info, "isHiddenCollate");
    const PlistValue* pod = info.find("QVPOD");
    if (!pod)
        return configuration;
    const PlistString* name = pod->asString();
    if (!name) {
        Log::write("###Info.plist: QVPOD is not text; ignored");
        return configuration;
    }
    // The name is kept even if its file turns out to be missing, so pod can be set while
    // uiFilePath is not.
    configuration.pod = std::string(*name);
    const fs::path path = bundle.resourcePath() / (*configuration.pod + ".plist");
    std::error_code ec;
    if (fs::is_regular_file(path, ec))
        configuration.uiFilePath = path;
    return configuration;
}

// The table key of a pane: "Paper" with role "Tray" gives "Paper+Tray", and without a role just
// "Paper". splitBundleName reads the same form back.
std::string plugInKey(const std::string& bundleName, const std::optional<std::string>& role)
{
    return role ? bundleName + "+" + *role : bundleName;
}

// "Name+Role" as bundle name and role; a second "+" and what follows it are ignored.
std::pair<std::string, std::optional<std::string>> splitBundleName(const std::string& name)
{
    const auto plus = name.find('+');
    if (plus == std::string::npos)
        return { name, std::nullopt };
    const auto second = name.find('+', plus + 1);
    // For "Paper+Tray+X" the signs are at 5 and 10, so the role is the 10 - 5 - 1 = 4 characters
    // "Tray". Without a second sign, npos as the length takes the rest of the text.
    return { name.substr(0, plus),
        name.substr(plus + 1, second == std::string::npos ? second : second - plus - 1) };
}

// Cleans a panes tree node in place: items that are not dictionaries, nodes
// below the depth cap, a "bundleName" that is not text and a second node
// naming the same pane go, each with a log line.
void sanitizeNode(PlistDict& node, int depth, std::vector<std::string>& seen, bool& depthReported)
{
    if (PlistValue* name = node.find("bundleName")) {
        if (!name->isString()) {
            Log::write("###panes tree: a bundleName that is not text is ignored");
            node.remove("bundleName");
        }
    }
    PlistValue* items = node.find("items");
    if (!items)
        return;
    PlistArray* children = items->asArray();
    if (!children) {
        Log::write("###panes tree: \"items\" that is not an array is ignored");
        node.remove("items");
        return;
    }
    // The root is depth 0 and its items are depth 1, so a node at depth 32 is kept but loses its
    // own items. gatherRoles recurses without a limit of its own and relies on this cut.
    if (depth >= kMaxPanesTreeDepth) {
        if (!depthReported)
            Log::writef("###panes tree: nodes nested deeper than %d levels are ignored", kMaxPanesTreeDepth);
        depthReported = true;
        children->clear();
        return;
    }
    PlistArray kept;
    kept.reserve(children->size());
    for (PlistValue& child : *children) {
        PlistDict* childNode = child.asDictionary();
        if (!childNode) {
            Log::write("###panes tree: an item that is not a dictionary is ignored");
            continue;
        }
        // A name that is not text passes here and is removed by the recursive call, which keeps
        // the node itself.
        if (const PlistValue* name = childNode->find("bundleName"); name && name->isString()) {
            const std::string key = *name->asString();
            if (std::find(seen.begin(), seen.end(), key) != seen.end()) {
                Log::write("###panes tree names " + key + " twice; the later node is ignored");
                // The whole subtree goes with the node, and names inside it are not recorded, so
                // they can still be used further on.
                continue;
            }
            // Recorded before the descent, so an item below this one that repeats its name is
            // dropped as well.
            seen.push_back(key);
        }
        sanitizeNode(*childNode, depth + 1, seen, depthReported);
        // The child is moved only after it was cleaned, since childNode points into it.
        kept.push_back(std::move(child));
    }
    *children = std::move(kept);
}

using RoleMap = std::vector<std::pair<std::string, std::vector<std::string>>>;

// Files one "Name+Role" text under its bundle. Roles keep the order in which the tree names them,
// which is later the order loadPlugIns makes the panes in.
void addRole(RoleMap& roles, const std::string& bundleNameText)
{
    auto [bundleName, role] = splitBundleName(bundleNameText);
    // A name without a role leaves no entry. If the tree holds nothing else for that bundle,
    // loadPlugIns loads it once without a role; if it also names "Paper+Tray", only the role is
    // loaded.
    if (!role)
        return;
    auto it = std::find_if(
        roles.begin(), roles.end(), [&](const auto& entry) { return entry.first == bundleName; });
    if (it == roles.end()) {
        roles.push_back({ bundleName, { *role } });
        return;
    }
    // A role named again (a dependency on a pane shown elsewhere) is one role.
    if (std::find(it->second.begin(), it->second.end(), *role) == it->second.end())
        it->second.push_back(*role);
}

// Depth first from the node: its own "bundleName", those of its
// "dependency" entries, then its items in order. The tree was cleaned as it
// loaded, so its depth is bounded.
void gatherRoles(const PlistDict& node, RoleMap& roles)
{
    if (const PlistValue* name = node.find("bundleName"); name && name->isString())
        addRole(roles, *name->asString());
    if (const PlistValue* dependency = node.find("dependency"); dependency && dependency->asDictionary()) {
        for (const auto& [key, entry] : *dependency->asDictionary()) {
            // This key sits among the dependency entries but is not one of them.
            if (key == "mainKeyword")
                continue;
            if (const PlistValue* name = entry.get("bundleName"); name && name->isString())
                addRole(roles, *name->asString());
        }
    }
    if (const PlistValue* items = node.find("items"); items && items->asArray()) {
        for (const PlistValue& item : *items->asArray()) {
            if (const PlistDict* child = item.asDictionary())
                gatherRoles(*child, roles);
        }
    }
}

// Every *.bundle below the folder, in path order.
std::vector<fs::path> bundlesBelow(const fs::path& folder)
{
    std::vector<fs::path> bundles;
    std::error_code ec;
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
    if (ec) {
        Log::write("###cannot read the plug-ins folder " + folder.string() + ": " + ec.message());
        return bundles;
    }
    for (fs::recursive_directory_iterator end; it != end; it.increment(ec)) {
        if (ec) {
            Log::write("###cannot read the plug-ins folder " + folder.string() + ": " + ec.message());
            break;
        }
        if (it->path().extension() == kPlugInExtension)
            bundles.push_back(it->path());
    }
    // Directory iteration has no defined order; sorting makes the table order, and with it the
    // order of the views, the same on every run.
    std::sort(bundles.begin(), bundles.end());
    return bundles;
}

// Announces the control's keyword, then those of its direct children. Children of children are not
// announced.
void postControlAndChildren(VornKRMQUI* control)
{
    VornNotifyUnit::postNotificationName(control->mainKeyword());
    for (VornKRMQUI* child : control->childControls()) {
        if (child)
            VornNotifyUnit::postNotificationName(child->mainKeyword());
    }
}

// Collects controls among the direct children of view, in child order. A control is not searched
// for further ones, and controls inside a container other than a plain tab view are not found.
void appendControls(QWidget* view, std::vector<VornKRMQUI*>& controls)
{
    for (QObject* child : view->children()) {
        if (auto* control = qobject_cast<VornKRMQUI*>(child)) {
            controls.push_back(control);
            continue;
        }
        // Exactly a tab view, not a class made from it.
        if (typeid(*child) != typeid(QTabWidget))
            continue;
        // Qt keeps the pages of a tab view inside an internal stacked widget, so they are reached
        // through widget(i) and not as children of the view. The cast needs no check because the
        // exact type was just compared.
        auto* tabs = static_cast<QTabWidget*>(child);
        for (int i = 0; i < tabs->count(); ++i) {
            if (QWidget* page = tabs->widget(i))
                appendControls(page, controls);
        }
    }
}

// Each keyed control of a pane gets its part of the UI description, as the
// caller keeps it, and its key in the output.
void bindControls(const std::vector<VornKRMQUI*>& controls, const PlistDict& controlDictionary,
    std::map<std::string, VornKRMQUI*>* outputDictionary, const std::shared_ptr<Bundle>& bundle,
    const std::function<std::shared_ptr<const PlistDict>(const PlistDict&)>& keep)
{
    for (VornKRMQUI* control : controls) {
        if (!control)
            continue;
        // The tool tip carries the control's key into the UI description until the control is
        // bound.
        const std::string key = control->toolTip().toStdString();
        if (key.empty())
            continue;
        const PlistValue* description = controlDictionary.find(key);
        if (!description) {
            Log::write("###control " + key + ": the UI description has no such control; bound without one");
        } else if (!description->isDictionary()) {
            Log::write("###control " + key + ": its description is not a dictionary; bound without one");
            description = nullptr;
        }
        // The description has to be in place before updateControl runs. A control without one
        // still gets the bundle and its entry in the output.
        control->setControlDictionary(description ? keep(*description->asDictionary()) : nullptr, bundle);
        control->updateControl();
        // Removes the key from what the user would see when hovering. It also means that binding
        // the same control a second time skips it, as its key is then empty. When two controls
        // share a key, both are set up but the output holds the later one.
        control->setToolTip(QString());
        (*outputDictionary)[key] = control;
    }
}

} // namespace

// ---- Shared instance and configuration ------------------------------------

std::shared_ptr<VornPanePlugInMgr> VornPanePlugInMgr::sharedInstance()
{
    std::weak_ptr<VornPanePlugInMgr>& reference = sharedReference();
    // lock() takes a share of the ownership, so the instance cannot go away between this test and
    // the return.
    if (auto manager = reference.lock())
        return manager;
    std::shared_ptr<VornPanePlugInMgr> manager(new VornPanePlugInMgr());
    manager->setInitializedNetworkData(false);
    reference = manager;
    return manager;
}

VornPanePlugInMgr::VornPanePlugInMgr()
    : m_krmqMgr(std::make_unique<VornKRMQMgr>())
{
    m_krmqMgr->setOwner(this);
    const std::shared_ptr<Bundle> bundle = BSPrincipalBundle();
    if (!bundle)
        Log::write("###VornPanePlugInMgr: no principal bundle; the extension's information is not read");
    // Without a bundle the manager is still made, with every flag false and no UI file.
    const ExtensionConfiguration configuration
        = bundle ? readConfiguration(*bundle) : ExtensionConfiguration();
    m_uiTabTreeView = configuration.tabTreeView;
    m_isHiddenNumCopies = configuration.hiddenNumCopies;
    m_isHiddenDuplex = configuration.hiddenDuplex;
    m_isHiddenCollate = configuration.hiddenCollate;
    m_uiPOD = configuration.pod;
    m_uiFilePath = configuration.uiFilePath;
    if (!m_uiFilePath)
        Log::write("###Error:UISetting Plist file not found!");

    // Keeps this value when there is no bundle to load from, so the check below sees that
    // loadEncDec was not called.
    int status = kEncDecNotLoaded;
    if (bundle) {
        m_krmqMgr->setPdeResourcePath(bundle->resourcePath());
        status = loadEncDec(bundle->resourcePath().c_str());
    }
    if (status != 0)
        Log::writef("###loadEncDec: error %d", status);
}

VornPanePlugInMgr::~VornPanePlugInMgr()
{
    // Panes first: their controls are filed in the rule engine.
    m_plugInTable.clear();
    // Reset by hand so that the order does not hang on how the members are declared: the engine
    // goes after the panes, and unloadEncDec runs last, when nothing held here is left.
    m_krmqMgr.reset();
    m_panesTreeDictionary.reset();
    m_ppdFile.reset();
    m_defaultDictionary.reset();
    m_currentProfilePath.reset();
    unloadEncDec();
}

// ---- Panes -----------------------------------------------------------------

const PlistDict* VornPanePlugInMgr::panesTreeDictionary()
{
    // The returned pointer leads into this member, so it is good only until rebuildPanes resets
    // the tree or the manager goes. A failed load is not remembered: the next call tries again and
    // logs again.
    if (m_panesTreeDictionary)
        return &*m_panesTreeDictionary;
    std::string reason;
    std::optional<PlistValue> tree;
    const std::shared_ptr<Bundle> bundle = BSPrincipalBundle();
    // A name can exist only when there is a bundle, which is why the next line may use the bundle
    // after testing the name alone.
    const std::optional<std::string> name
        = bundle ? VornApplicationFolders(bundle).panesTreeFileNameWithAppName() : std::nullopt;
    const fs::path path = name ? bundle->pathForResource(*name, "plist") : fs::path();
    if (!bundle)
        reason = "no principal bundle";
    else if (!name)
        reason = "no panesTreeFileName in the application information";
    else if (path.empty())
        reason = *name + ".plist is not among the resources";
    else if (!(tree = PlistValue::fromFile(path, &reason)))
        reason = path.string() + ": " + reason;
    else if (!tree->isDictionary())
        reason = path.string() + ": the panes tree is not a dictionary";
    // An empty reason is the mark of success here: each failing branch above has to set one, since
    // the code below uses the tree without testing it again.
    if (reason.empty()) {
        PlistDict& root = *tree->asDictionary();
        std::vector<std::string> seen;
        bool depthReported = false;
        sanitizeNode(root, 0, seen, depthReported);
        m_panesTreeDictionary = std::move(root);
        return &*m_panesTreeDictionary;
    }
    Log::write("###Error: panesTreeDictionary does not loaded.");
    Log::write("###panes tree: " + reason);
    return nullptr;
}

// Loads every pane not yet in the table. A tree that cannot be read does not stop it: no roles are
// known then, and each bundle is loaded once without a role. The result says whether the table
// holds any pane, not whether this call added one.
bool VornPanePlugInMgr::loadPlugIns()
{
    RoleMap roles;
    if (const PlistDict* tree = panesTreeDictionary())
        gatherRoles(*tree, roles);

    const std::shared_ptr<Bundle> extension = BSPrincipalBundle();
    if (!extension) {
        Log::write("###loadPlugIns: no principal bundle, so no plug-ins folder");
        return !m_plugInTable.empty();
    }

    const auto loadPane = [this](const fs::path& path, const std::optional<std::string>& role) {
        const std::string key = plugInKey(path.stem().string(), role);
        // Lets rebuildPanes call loadPlugIns again: panes already filed keep their instance and
        // only new keys are added.
        if (std::any_of(m_plugInTable.begin(), m_plugInTable.end(),
                [&](const auto& entry) { return entry.first == key; }))
            return;
        // A loader of its own per pane: one bundle may serve several roles.
        PlugInLoader loader;
        std::optional<LoadedPlugIn<PanePlugInInterface>> loaded = loader.load<PanePlugInInterface>(path);
        if (!loaded) {
            Log::write("###pane " + key + " is not loaded: " + loader.reasonFor(path));
            return;
        }
        // The pane is not in the table yet, so from inside initializePanel roleName gives nullopt
        // for it. A pane that refuses is dropped with its bundle reference and never filed.
        if (!loaded->principal->initializePanel(loaded->bundle, this)) {
            Log::write("###pane " + key + " is not loaded: it refused initializePanel");
            return;
        }
        if (m_plugInTable.empty())
            m_plugInTable.reserve(kPlugInTableCapacity);
        m_plugInTable.emplace_back(
            key, PlugInEntry { std::move(loaded->principal), std::move(loaded->bundle) });
    };

    // The folder decides what is loaded and the tree only adds the roles; a bundle named in the
    // tree but absent from the folder produces no pane.
    for (const fs::path& path : bundlesBelow(extension->plugInsPath())) {
        const std::string bundleName = path.stem().string();
        auto it = std::find_if(
            roles.begin(), roles.end(), [&](const auto& entry) { return entry.first == bundleName; });
        if (it == roles.end()) {
            loadPane(path, std::nullopt);
            continue;
        }
        for (const std::string& role : it->second)
            loadPane(path, role);
    }
    return !m_plugInTable.empty();
}

// The keys come in loading order: bundles by path and, within a bundle, roles as the tree names
// them.
std::vector<std::string> VornPanePlugInMgr::plugInKeys() const
{
    std::vector<std::string> keys;
    keys.reserve(m_plugInTable.size());
    for (const auto& entry : m_plugInTable)
        keys.push_back(entry.first);
    return keys;
}

// Takes the full table key, role included: "Paper" does not match a pane filed as "Paper+Tray".
std::optional<std::string> VornPanePlugInMgr::panelNameOfBundleName(const std::string& plugInKey)
{
    for (auto& [key, entry] : m_plugInTable) {
        if (key == plugInKey)
            return entry.controller->panelName();
    }
    return std::nullopt;
}

QWidget* VornPanePlugInMgr::panelViewOfBundleName(const std::string& plugInKey)
{
    for (auto& [key, entry] : m_plugInTable) {
        if (key == plugInKey)
            return safeInvokePanelViewFor(entry.controller.get());
    }
    return nullptr;
}

PanePlugInInterface* VornPanePlugInMgr::paneControllerOfBundleName(const std::string& plugInKey)
{
    for (auto& [key, entry] : m_plugInTable) {
        if (key != plugInKey)
            continue;
        // Called only so that the pane has built its view before the caller uses it. The
        // controller is returned even when that failed.
        safeInvokePanelViewFor(entry.controller.get());
        return entry.controller.get();
    }
    return nullptr;
}

// Finds the role by the object's address: a pane filed as "Paper+Tray" gives "Tray", while one
// filed as plain "Paper" gives nullopt, as does an object that is not in the table.
std::optional<std::string> VornPanePlugInMgr::roleName(const PanePlugInInterface* controller) const
{
    // Each instance is filed under one key, so one match is the rule.
    const std::string* found = nullptr;
    for (const auto& [key, entry] : m_plugInTable) {
        if (entry.controller.get() != controller)
            continue;
        if (found)
            return std::nullopt;
        found = &key;
    }
    if (!controller || !found)
        return std::nullopt;
    const auto plus = found->find('+');
    if (plus == std::string::npos)
        return std::nullopt;
    return found->substr(plus + 1);
}

void VornPanePlugInMgr::willShowAllBundle()
{
    for (auto& [key, entry] : m_plugInTable) {
        if (entry.controller->respondsToWillShow())
            entry.controller->willShow();
    }
    // Set after every pane was told, and also when the table is empty; sharedInstance clears it
    // for a new manager.
    setInitializedNetworkData(true);
}

// A null result means one of three things the caller cannot tell apart: no controller, a pane that
// returned no view, or a pane that threw. Only the last is logged.
QWidget* VornPanePlugInMgr::safeInvokePanelViewFor(PanePlugInInterface* controller)
{
    if (!controller)
        return nullptr;
    // The host's own interface-file handler must not run on a pane's
    // interface; the guard puts it back however panelView ends.
    ApplicationAwakeHook::Suspension suspension;
    try {
        return controller->panelView();
    } catch (const std::exception& exception) {
        Log::write(std::string("###panelView raised an exception: ") + exception.what());
    } catch (...) {
        Log::write("###panelView raised an exception");
    }
    return nullptr;
}

// Builds one pane's view per call, so that a caller can spread the work. With two panes the first
// two calls return true and the third false.
bool VornPanePlugInMgr::loadPanelView()
{
    int& counter = panelViewCounter();
    if (counter < 0 || static_cast<std::size_t>(counter) >= m_plugInTable.size())
        return false;
    const std::string key = m_plugInTable[counter].first;
    panelViewOfBundleName(key);
    // Moves on even if the view failed, so one bad pane does not hold up the rest. Panes that a
    // rebuild appends to the table are served by later calls.
    ++counter;
    return true;
}

// Loads panes that are new in the tree or the folder, reopens the PPD and asks every pane for its
// view again. The result speaks only for the PPD: it is true when none was open before, whatever
// became of the panes.
bool VornPanePlugInMgr::rebuildPanes(const std::string& ppdResourceName, const std::string& /*panesTreeName*/)
{
    // The tree is read again from the configured name.
    m_panesTreeDictionary.reset();
    loadPlugIns();
    bool result = true;
    if (m_ppdFile) {
        m_ppdFile.reset();
        const std::shared_ptr<Bundle> bundle = BSPrincipalBundle();
        fs::path path = bundle ? bundle->pathForResource(ppdResourceName, "") : fs::path();
        // Resource names in the information are given without their type.
        if (path.empty() && bundle)
            path = bundle->pathForResource(ppdResourceName, "ppd");
        // If neither form of the name is found, the old PPD is already closed and m_ppdFile stays
        // null.
        if (!path.empty())
            m_ppdFile = VornPpdFileExt::initWithContentsOfFile(path);
        result = m_ppdFile != nullptr;
        if (!result)
            Log::write("###rebuildPanes: the PPD " + ppdResourceName + " cannot be opened");
    }
    m_defaultDictionary.reset();
    for (auto& entry : m_plugInTable)
        safeInvokePanelViewFor(entry.second.controller.get());
    return result;
}

void VornPanePlugInMgr::buildPaneUi(PanePlugInInterface* controller, std::shared_ptr<Bundle> bundle)
{
    if (!controller)
        return;
    // One guard covers the whole exchange with the pane. What was done before an exception stays:
    // a throw while the third control is being filed leaves two in the engine and no keyword
    // announced.
    try {
        if (std::optional<ProfileUiInformations> profiles = controller->profileUiInformations()) {
            for (const auto& [mainKeyword, information] : *profiles) {
                // profileUiControl is a QPointer, so a menu that was deleted meanwhile arrives as
                // null and not as a stale address.
                _addProfileItem(mainKeyword, information.profileUiControl.data(),
                    information.profileNo_Max.value_or(0),
                    information.fmtOptionKeywod.value_or(std::string()), bundle);
            }
        }
        if (!controller->respondsToGetListKRMQUI())
            return;
        const std::vector<VornKRMQUI*> controls = controller->getListKRMQUI();
        for (VornKRMQUI* control : controls) {
            if (control)
                m_krmqMgr->addControl(control);
        }
        // A second pass, so that whatever answers a notification finds all of the pane's controls
        // in the engine and not only those filed so far.
        for (VornKRMQUI* control : controls) {
            if (control)
                postControlAndChildren(control);
        }
    } catch (const std::exception& exception) {
        Log::write(std::string("###buildPaneUi: a pane raised an exception: ") + exception.what());
    } catch (...) {
        Log::write("###buildPaneUi: a pane raised an exception");
    }
}

// Files a single control outside buildPaneUi, with the same order of filing first and announcing
// second.
void VornPanePlugInMgr::setKrmqUiToKrmqMgr(VornKRMQUI* control)
{
    if (!m_krmqMgr || !control)
        return;
    m_krmqMgr->addControl(control);
    postControlAndChildren(control);
}

// ---- Binding a pane's controls ---------------------------------------------

std::vector<VornKRMQUI*> VornPanePlugInMgr::getKRMQUIControls(QWidget* view)
{
    std::vector<VornKRMQUI*> controls;
    if (view)
        appendControls(view, controls);
    return controls;
}

// False means that a dictionary was missing and nothing was touched. True does not promise that
// any control was bound: those without a key are skipped.
bool VornPanePlugInMgr::setupKRMQUIControls(const std::vector<VornKRMQUI*>& controls,
    const PlistDict* controlDictionary, std::map<std::string, VornKRMQUI*>* outputDictionary,
    std::shared_ptr<Bundle> bundle)
{
    if (!controlDictionary || !outputDictionary)
        return false;
    // Nothing says how long the caller keeps its dictionary: each control a copy of its part.
    bindControls(controls, *controlDictionary, outputDictionary, bundle,
        [](const PlistDict& part) { return std::make_shared<const PlistDict>(part); });
    return true;
}

bool VornPanePlugInMgr::setupKRMQUIControls(const std::vector<VornKRMQUI*>& controls,
    const std::shared_ptr<const PlistDict>& controlDictionary,
    std::map<std::string, VornKRMQUI*>* outputDictionary, std::shared_ptr<Bundle> bundle)
{
    if (!controlDictionary || !outputDictionary)
        return false;
    // Each control's part of the description lives as long as the whole.
    bindControls(
        controls, *controlDictionary, outputDictionary, bundle, [&controlDictionary](const PlistDict& part) {
            // Shares ownership of the whole dictionary while pointing at one part, so nothing is
            // copied. This works because bindControls passes a part that lies inside that same
            // dictionary.
            return std::shared_ptr<const PlistDict>(controlDictionary, &part);
        });
    return true;
}

// Compares the main keyword, not the tool tip key that binding clears, so it also works on bound
// controls. The first match wins.
VornKRMQUI* VornPanePlugInMgr::getKRMQUIOneControl(
    const std::vector<VornKRMQUI*>& controls, const std::string& key)
{
    for (VornKRMQUI* control : controls) {
        if (control && control->mainKeyword() == key)
            return control;
    }
    return nullptr;
}

} // namespace vorn
