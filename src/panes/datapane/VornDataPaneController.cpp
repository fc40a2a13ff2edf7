#include "datapane/VornDataPaneController.h"

#include "controls/VornKRMQMgr.h"
#include "controls/VornKRMQUI.h"
#include "controls/VornUiLoader.h"
#include "controls/core/DeviceListChoices.h"
#include "controls/core/UIDescriptionFile.h"
#include "device/IOTOptionUpdater.h"
#include "panes/VornPanePlugInMgr.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/NumberText.h"

#include <QAbstractButton>
#include <QByteArray>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>
#include <QWidget>

#include <algorithm>
#include <map>
#include <set>

namespace vorn {

namespace {

// Interface files are a few kilobytes; anything this large is no pane's.

// "UI" table key of the title of a value the press's list no longer has.
constexpr const char* kNotOnThePressKey = "%@ (not on the press)";

std::optional<std::string> stringOf(const PlistValue* value)
{
    if (value && value->asString())
        return std::string(*value->asString());
    return std::nullopt;
}

std::optional<std::string> infoString(const Bundle& bundle, const char* key)
{
    return stringOf(bundle.objectForInfoDictionaryKey(key));
}

// An integer may be a number or a numeric string, as in the descriptions.
std::optional<long long> integerOf(const PlistValue* value)
{
    if (!value)
        return std::nullopt;
    if (const auto* integer = value->asInteger())
        return *integer;
    if (const auto* text = value->asString())
        return textIntegerValue(text->view());
    return std::nullopt;
}

bool insideOptionControl(const QWidget* widget, const QWidget* root)
{
    for (const QWidget* parent = widget->parentWidget(); parent && parent != root;
         parent = parent->parentWidget()) {
        if (qobject_cast<const VornKRMQUI*>(parent))
            return true;
    }
    return false;
}

} // namespace

VornDataPaneController::~VornDataPaneController()
{
    NotificationCenter::defaultCenter().removeObserver(this);
    // A view the host never took goes with the pane; one in a host's window
    // goes with that window.
    if (m_view && !m_view->parentWidget())
        delete m_view.data();
}

bool VornDataPaneController::initializePanel(std::shared_ptr<Bundle> bundle, VornPanePlugInMgr* callback)
{
    if (!bundle || !callback)
        return false;
    m_bundle = std::move(bundle);
    m_callback = callback;
    return true;
}

QWidget* VornDataPaneController::panelView()
{
    // A pane that failed once stays without a view: asking again would only
    // repeat the log lines.
    if (!m_view && !m_viewFailed)
        m_viewFailed = !_loadPanelView();
    return m_view;
}

std::string VornDataPaneController::panelName()
{
    if (!m_bundle)
        return {};
    std::optional<std::string> name = infoString(*m_bundle, kPanelNameKey);
    if (!name)
        name = infoString(*m_bundle, "CFBundleName");
    return m_bundle->localizedString(name.value_or(_paneName()));
}

// Shown again (the main panel or the detailed settings window opens): the
// controls this pane shares with other views may have been changed there.
void VornDataPaneController::willShow()
{
    std::vector<std::string> keywords;
    for (const auto& [key, control] : m_controls) {
        if (control)
            keywords.push_back(control->mainKeyword());
    }
    _showCurrentValues(keywords);
    _refillChangedLists();
}

std::vector<VornKRMQUI*> VornDataPaneController::getListKRMQUI()
{
    std::vector<VornKRMQUI*> controls;
    for (const auto& [key, control] : m_controls) {
        if (control)
            controls.push_back(control);
    }
    return controls;
}

std::optional<ProfileUiInformations> VornDataPaneController::profileUiInformations()
{
    const PlistValue* value
        = m_bundle ? m_bundle->objectForInfoDictionaryKey(kProfileUiInformationsKey) : nullptr;
    if (!value)
        return std::nullopt;
    ProfileUiInformations informations;
    const PlistDict* entries = value->asDictionary();
    if (!entries) {
        Log::writef("###Error:%s: %s is not a dictionary", _paneName().c_str(), kProfileUiInformationsKey);
        return informations;
    }
    for (const auto& [mainKeyword, entry] : *entries) {
        const PlistDict* fields = entry.asDictionary();
        if (!fields) {
            Log::writef("###Error:%s: profile information of %s is not a dictionary; ignored",
                _paneName().c_str(), std::string(mainKeyword).c_str());
            continue;
        }
        ProfileUiInformation information;
        information.fmtOptionKeywod = stringOf(fields->find("fmtOptionKeywod"));
        information.profileNo_Max = integerOf(fields->find("profileNo_Max"));
        information.fmtProfileLeftValue = stringOf(fields->find("fmtProfileLeftValue"));
        // The menu is named by the control key of an option control (its
        // pop-up) or by the object name of a plain pop-up of the interface file.
        if (const auto controlKey = stringOf(fields->find("profileUiControl"))) {
            if (VornKRMQUI* control = _boundControl(*controlKey))
                information.profileUiControl = control->findChild<QComboBox*>();
            else if (m_view)
                information.profileUiControl
                    = m_view->findChild<QComboBox*>(QString::fromStdString(*controlKey));
        }
        informations.emplace_back(std::string(mainKeyword), std::move(information));
    }
    return informations;
}

bool VornDataPaneController::respondsToWriteAutomaticPapaerTraySelection() const
{
    return !_automaticTraySelectionKeywords().empty();
}

// What the pane writes: its own controls of the automatic-tray settings (the
// main keywords listed under VornAutomaticTraySelection in its Info.plist)
// take the values the manager holds now. Those settings are edited in the
// main panel's tray dialogs as well; the rule engine shows a change only on
// the control that made it, and a print option being restored reaches the
// controls before this pane has its view. Before the view is loaded there is
// nothing to write: loading it shows the current values.
void VornDataPaneController::writeAutomaticPapaerTraySelection()
{
    _showCurrentValues(_automaticTraySelectionKeywords());
}

void VornDataPaneController::updateDeviceLists()
{
    _fillDeviceListPopups();
    _limitToDevice();
}

// Conditions of controls registered before this pane (another pane's, the
// main panel's) that name this pane's controls were applied before these
// existed; announced again, they reach them.
void VornDataPaneController::_announceConditionsOnThisPane()
{
    VornKRMQMgr* engine = m_callback ? m_callback->krmqMgr() : nullptr;
    if (!engine)
        return;
    std::set<std::string> mine;
    for (const auto& [key, control] : m_controls) {
        if (control)
            mine.insert(control->mainKeyword());
    }
    const auto namesMine = [&mine](const PlistDict& condition) {
        for (const auto& [value, targets] : condition) {
            const PlistDict* keywords = targets.asDictionary();
            for (const auto& [keyword, enabled] : keywords ? *keywords : PlistDict()) {
                if (mine.contains(std::string(keyword.view())))
                    return true;
            }
        }
        return false;
    };
    std::vector<std::string> announced;
    for (const auto& [keyword, controls] : engine->getControlsDictionary()) {
        if (mine.contains(keyword))
            continue;
        for (const auto& control : controls) {
            if (control && control->description().condition && namesMine(*control->description().condition)) {
                announced.push_back(keyword);
                break;
            }
        }
    }
    for (const std::string& keyword : announced)
        NotificationCenter::defaultCenter().post(keyword);
}

// Finishing and output tray controls that share their keywords with the main
// panel offer only what the press has, as the main panel's do.
void VornDataPaneController::_limitToDevice()
{
    if (!m_callback)
        return;
    const std::optional<PlistValue> deviceList = m_callback->getDeviceList();
    const std::optional<PlistValue> stackerList = m_callback->getStackerInfoList();
    for (const auto& [key, control] : m_controls) {
        if (control) {
            IOTOptionUpdater::limitToDevice(control, deviceList ? &*deviceList : nullptr,
                stackerList ? &*stackerList : nullptr, m_callback->krmqMgr());
        }
    }
}

void VornDataPaneController::_fillDeviceListPopups()
{
    if (!m_callback)
        return;
    for (const auto& [key, control] : m_controls) {
        if (control && (control->description().deviceList || _listSelectorOf(key)))
            _fillDeviceListPopup(key, *control);
    }
}

// The list a pop-up shows now: the one its partner's value chooses, else its
// own; nullopt for a partner value that chooses none (fixed choices only).
std::optional<std::string> VornDataPaneController::_deviceListOf(
    const std::string& controlKey, const VornKRMQUI& control) const
{
    const ControlDescription& description = control.description();
    const DeviceListSelector* selector = _listSelectorOf(controlKey);
    if (!selector)
        return description.deviceList;
    std::optional<std::string> partnerValue;
    if (VornKRMQUI* partner = _boundControl(selector->control))
        partnerValue = partner->getStringValue();
    else if (m_callback)
        partnerValue = m_callback->getStringValueFromKey(selector->control);
    if (partnerValue) {
        if (std::optional<std::string> list = selector->listFor(*partnerValue))
            return list;
    }
    return description.deviceList;
}

const DeviceListSelector* VornDataPaneController::_listSelectorOf(const std::string& controlKey) const
{
    const auto found = m_listSelectors.find(controlKey);
    return found == m_listSelectors.end() ? nullptr : &found->second;
}

// The "deviceListBy" key of each bound control, read once; one of the wrong
// shape is logged and the pop-up keeps its own list.
void VornDataPaneController::_readListSelectors()
{
    m_listSelectors.clear();
    for (const auto& [key, control] : m_controls) {
        const PlistValue* value = control ? control->description().dictionary->find("deviceListBy") : nullptr;
        if (!value)
            continue;
        DeviceListSelectorRead read = readDeviceListSelector(*value);
        for (const std::string& problem : read.problems)
            Log::writef("###Error:%s: %s: %s", _paneName().c_str(), key.c_str(), problem.c_str());
        if (read.selector)
            m_listSelectors.emplace(key, std::move(*read.selector));
    }
}

// Pop-ups whose list another control chooses follow that control's changes,
// made by the user, by a rule or by a restored setting.
void VornDataPaneController::_observeListPartners()
{
    NotificationCenter& center = NotificationCenter::defaultCenter();
    center.removeObserver(this);
    std::vector<std::string> observed;
    for (const auto& [key, control] : m_controls) {
        const DeviceListSelector* selector = control ? _listSelectorOf(key) : nullptr;
        if (!selector)
            continue;
        const std::string& partnerKey = selector->control;
        const VornKRMQUI* partner = _boundControl(partnerKey);
        const std::string keyword = partner ? partner->mainKeyword() : partnerKey;
        if (keyword.empty() || std::find(observed.begin(), observed.end(), keyword) != observed.end())
            continue;
        observed.push_back(keyword);
        center.addObserver(this, keyword, nullptr, [this](const Notification&) { _refillChangedLists(); });
    }
}

void VornDataPaneController::_refillChangedLists()
{
    for (const auto& [key, control] : m_controls) {
        if (!control || !_listSelectorOf(key))
            continue;
        const auto shown = m_shownLists.find(key);
        if (shown == m_shownLists.end() || shown->second != _deviceListOf(key, *control))
            _fillDeviceListPopup(key, *control);
    }
}

// The fixed choices of the description, then one per row of the list; the
// value the control holds stays, as an item of its own when the press no
// longer lists it.
void VornDataPaneController::_fillDeviceListPopup(const std::string& controlKey, VornKRMQUI& control)
{
    const std::optional<std::string> listName = _deviceListOf(controlKey, control);
    if (control.controlType() != ControlType::PopupButton) {
        Log::writef("###Error:%s: %s is no pop-up; the list %s is not shown", _paneName().c_str(),
            controlKey.c_str(), listName.value_or("of its partner").c_str());
        return;
    }
    m_shownLists[controlKey] = listName;
    control.setUnlistedValueFormat(ControlDescription::localized(m_bundle.get(), kNotOnThePressKey));

    VornKRMQUI::PopupList items;
    std::vector<std::string> fixedChoices;
    for (const ControlChoice& choice : control.description().choices) {
        if (!choice.text.empty()) {
            items.push_back({ choice.text, choice.choice });
            fixedChoices.push_back(choice.choice);
        } else if (choice.separator) {
            items.push_back({ std::string(), std::string() });
        }
    }
    if (listName) {
        const std::optional<PlistValue> list = m_callback->listForCommand(*listName);
        const DeviceListChoices rows = deviceListChoices(*listName, list ? &*list : nullptr, fixedChoices);
        for (const std::string& reason : rows.skipped)
            Log::writef(
                "###Error:%s: %s: %s; left out", _paneName().c_str(), controlKey.c_str(), reason.c_str());
        if (rows.error)
            Log::writef("###Error:%s: %s keeps its fixed choices: %s", _paneName().c_str(),
                controlKey.c_str(), rows.error->c_str());
        for (const DeviceListChoice& row : rows.choices)
            items.push_back({ row.text, row.choice });
    }
    if (items.empty())
        return;

    // Shown again without a notification: nothing changed for the rules.
    std::optional<std::string> current
        = control.getUnsportValue() ? control.getUnsportValue() : control.getStringValue();
    if (!current)
        current = control.getDefault();
    control.setPopupButtonArray(items);
    if (current)
        control.setStringValue(current);
}

bool VornDataPaneController::_loadPanelView()
{
    if (!m_bundle || !m_callback)
        return false;
    const std::optional<std::string> interfaceName = infoString(*m_bundle, kInterfaceFileKey);
    if (!interfaceName || interfaceName->empty()) {
        Log::writef(
            "###Error:%s: Info.plist names no interface file (%s)", _paneName().c_str(), kInterfaceFileKey);
        return false;
    }
    QWidget* view = _loadInterfaceFile(*interfaceName);
    if (!view)
        return false;
    _localizeTexts(view);
    m_view = view;
    _bindControls(view);
    _readListSelectors();
    _fillDeviceListPopups();
    _observeListPartners();
    m_callback->buildPaneUi(this, m_bundle);
    _announceConditionsOnThisPane();
    _limitToDevice();
    // Controls registered before this pane's (the main panel's, the tray
    // dialogs') hold the current values of the keywords the pane shares.
    willShow();
    return true;
}

QWidget* VornDataPaneController::_loadInterfaceFile(const std::string& name) const
{
    const std::filesystem::path path = m_bundle->pathForResource(name, "ui");
    if (path.empty()) {
        Log::writef("###Error:%s: interface file %s.ui not found in %s", _paneName().c_str(), name.c_str(),
            m_bundle->resourcePath().c_str());
        return nullptr;
    }
    std::string error;
    QWidget* view = VornUiLoader::loadFile(path, &error);
    if (!view)
        Log::writef("###Error:%s: %s", _paneName().c_str(), error.c_str());
    return view;
}

// Texts in the interface file are keys of the pane's own strings table. The
// option controls are not built yet; their texts come from the "UI" table.
void VornDataPaneController::_localizeTexts(QWidget* root) const
{
    const auto localized = [this](const QString& key) {
        return QString::fromStdString(m_bundle->localizedString(key.toStdString()));
    };
    for (QLabel* label : root->findChildren<QLabel*>()) {
        if (!label->text().isEmpty() && !insideOptionControl(label, root))
            label->setText(localized(label->text()));
    }
    for (QAbstractButton* button : root->findChildren<QAbstractButton*>()) {
        if (!button->text().isEmpty() && !insideOptionControl(button, root))
            button->setText(localized(button->text()));
    }
    for (QGroupBox* box : root->findChildren<QGroupBox*>()) {
        if (!box->title().isEmpty())
            box->setTitle(localized(box->title()));
    }
    for (QTabWidget* tabs : root->findChildren<QTabWidget*>()) {
        for (int i = 0; i < tabs->count(); ++i)
            tabs->setTabText(i, localized(tabs->tabText(i)));
    }
}

// The extension's description file, else one of the pane's own.
std::shared_ptr<const PlistDict> VornDataPaneController::_uiDescription() const
{
    std::filesystem::path path = m_callback->getUIFilePath().value_or(std::filesystem::path());
    if (path.empty())
        path = m_bundle->pathForResource("UI", "plist");
    if (path.empty()) {
        Log::writef("###Error:%s: no UI description file; its controls stay empty", _paneName().c_str());
        return std::make_shared<const PlistDict>();
    }
    std::string error;
    auto description = UIDescriptionFile::load(path, &error);
    if (!description) {
        Log::writef("###Error:%s: %s; its controls stay empty", _paneName().c_str(), error.c_str());
        return std::make_shared<const PlistDict>();
    }
    return description;
}

void VornDataPaneController::_bindControls(QWidget* view)
{
    const std::vector<VornKRMQUI*> controls = VornPanePlugInMgr::getKRMQUIControls(view);
    const std::shared_ptr<const PlistDict> description = _uiDescription();
    std::map<std::string, VornKRMQUI*> bound;
    m_callback->setupKRMQUIControls(controls, description, &bound, m_bundle);
    m_controls.clear();
    for (VornKRMQUI* control : controls) {
        for (const auto& [key, boundControl] : bound) {
            if (boundControl == control) {
                m_controls.emplace_back(key, control);
                break;
            }
        }
    }
}

VornKRMQUI* VornDataPaneController::_boundControl(const std::string& controlKey) const
{
    for (const auto& [key, control] : m_controls) {
        if (key == controlKey)
            return control;
    }
    return nullptr;
}

void VornDataPaneController::_showCurrentValues(const std::vector<std::string>& mainKeywords)
{
    if (!m_callback)
        return;
    for (const auto& [key, control] : m_controls) {
        if (!control)
            continue;
        const std::string keyword = control->mainKeyword();
        if (keyword.empty()
            || std::find(mainKeywords.begin(), mainKeywords.end(), keyword) == mainKeywords.end())
            continue;
        const std::optional<std::string> value = m_callback->getStringValueFromKey(keyword);
        if (value && value != control->getStringValue()) {
            control->setStringValue(value);
            control->updateOldValue();
        }
    }
}

std::vector<std::string> VornDataPaneController::_automaticTraySelectionKeywords() const
{
    std::vector<std::string> keywords;
    const PlistValue* value
        = m_bundle ? m_bundle->objectForInfoDictionaryKey(kAutomaticTraySelectionKey) : nullptr;
    if (!value || !value->asArray())
        return keywords;
    for (const PlistValue& keyword : *value->asArray()) {
        if (keyword.asString())
            keywords.emplace_back(*keyword.asString());
    }
    return keywords;
}

std::string VornDataPaneController::_paneName() const
{
    return m_bundle ? m_bundle->bundlePath().stem().string() : std::string("data pane");
}

} // namespace vorn
