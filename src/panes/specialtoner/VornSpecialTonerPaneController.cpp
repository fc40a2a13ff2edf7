/*
 * Runs the special-toner pane: it loads the interface file, binds the option controls and keeps
 * the tab buttons, colour-space pages and colour boxes in step with the manager's values. The
 * first panelView() call does the whole build in a fixed order: load, find and title the widgets,
 * bind the controls, let the manager build its part, then observe notifications. From then on
 * notifications drive it: a colour change turns a page or refills a box, and a control's button
 * opens a modal dialog. A value chosen there is written to the manager and then posted under its
 * keyword. Option values are read through m_callback when needed rather than cached here;
 * m_controls and m_controlTable hold only the bound controls.
 */
#include "specialtoner/VornSpecialTonerPaneController.h"

#include "specialtoner/ColorReplaceSetting.h"
#include "specialtoner/NotifyUnit.h"

#include "panes/specialtoner/dialogs/VornEditSpotColorPlateWindowController.h"
#include "panes/specialtoner/dialogs/VornSelectWindowController.h"

#include "controls/VornKRMQUI.h"
#include "controls/VornUiLoader.h"
#include "controls/core/UIDescriptionFile.h"
#include "panes/VornPanePlugInMgr.h"
#include "platform/Log.h"

#include <QAbstractButton>
#include <QByteArray>
#include <QFrame>
#include <QLabel>
#include <QPalette>
#include <QTabBar>
#include <QTabWidget>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <filesystem>

namespace vorn {

namespace {

// Interface files are a few kilobytes; anything this large is no pane's.
constexpr const char* kInterfaceFile = "Panel";
// Appears only in the log line of willShow(); the list itself comes from
// getSpecialTonerFileList().
constexpr const char* kPatternList = "JobResource-SPECIAL_TONER";

// Tab buttons (object names in the interface file) by page, and their titles.
constexpr std::array<const char*, 3> kTabButtonNames
    = { "_basicTabButton", "_frontTabButton", "_backTabButton" };
// Keys into the pane's strings table, in the same page order as kTabButtonNames.
constexpr std::array<const char*, 3> kTabTitles = { "Basic", "Front", "Back" };

using Side = VornSpecialTonerPaneController::Side;
constexpr std::array<Side, 2> kSides = { Side::Front, Side::Back };

std::string sideName(Side side)
{
    return side == Side::Front ? "Front" : "Back";
}

// Builds option keywords and widget object names alike: "SpTonerColorReplaceRed" with Side::Back
// gives "SpTonerColorReplaceRedBack", and "_colorBox" with Side::Front gives "_colorBoxFront".
std::string keyword(const char* stem, Side side)
{
    return stem + sideName(side);
}

// The channels whose change recolours a side's box (the space first, which
// also turns the colour-space page).
constexpr std::array<const char*, 8> kColorKeys = { "SpTonerColorReplaceSpace", "SpTonerColorReplaceRed",
    "SpTonerColorReplaceGreen", "SpTonerColorReplaceBlue", "SpTonerColorReplaceCyan",
    "SpTonerColorReplaceMagenta", "SpTonerColorReplaceYellow", "SpTonerColorReplaceBlack" };

// Controls of the colour-replacement group the pane keeps out of sight.
constexpr std::array<const char*, 3> kHiddenControls
    = { "SpTonerColorReplaceTolerance", "SpTonerColorReplaceSpace", "SpTonerColorReplace" };

// Tests only the ancestors strictly between widget and root; neither of the two is itself
// examined.
bool insideOptionControl(const QWidget* widget, const QWidget* root)
{
    for (const QWidget* parent = widget->parentWidget(); parent && parent != root;
         parent = parent->parentWidget()) {
        if (qobject_cast<const VornKRMQUI*>(parent))
            return true;
    }
    return false;
}

// The names of a pattern list (element 0 of each row); rows of another shape
// are left out.
std::vector<std::string> patternNames(const PlistValue& list)
{
    std::vector<std::string> names;
    // A value that is no array yields no names. With rows ["Gold", 1], [] and "Silver", only
    // "Gold" is returned: the second row has no element 0 and the third is not an array.
    if (const auto* rows = list.asArray()) {
        for (const PlistValue& row : *rows) {
            const auto* fields = row.asArray();
            if (fields && !fields->empty() && fields->front().asString())
                names.emplace_back(*fields->front().asString());
        }
    }
    return names;
}

} // namespace

VornSpecialTonerPaneController::VornSpecialTonerPaneController() = default;

VornSpecialTonerPaneController::~VornSpecialTonerPaneController()
{
    // The handlers capture this, so they are withdrawn before the tables they read are torn down.
    NotifyUnit::removeObserver(this);
    m_controlTable.reset();
    m_controls.clear();
    // A view the host never took goes with the pane; one in a host's window
    // goes with that window.
    if (m_view && !m_view->parentWidget())
        delete m_view.data();
}

bool VornSpecialTonerPaneController::initializePanel(
    std::shared_ptr<Bundle> bundle, VornPanePlugInMgr* callback)
{
    // A null argument keeps what an earlier call supplied. The result is true even with both
    // missing; it is _loadPanelView() that refuses to build without them.
    if (bundle)
        m_bundle = std::move(bundle);
    if (callback)
        m_callback = callback;
    return true;
}

// Builds the view on first request. initializePanel() must have supplied both the bundle and the
// manager by then, because a failure for want of either is remembered like any other.
QWidget* VornSpecialTonerPaneController::panelView()
{
    // A pane that failed once stays without a view: asking again would only
    // repeat the log lines.
    if (!m_view && !m_viewFailed)
        m_viewFailed = !_loadPanelView();
    return m_view;
}

std::string VornSpecialTonerPaneController::panelName()
{
    return m_bundle ? m_bundle->localizedString("panelName") : std::string();
}

void VornSpecialTonerPaneController::willShow()
{
    // Brings page and box up to the manager's present values, without waiting for a change
    // notification.
    for (Side side : kSides) {
        _updateColorSpacePage(side);
        _updateColorBox(side);
    }
    // A pattern restored from an older job may be gone from the press: it is
    // shown as it is (the press decides), and said once here.
    std::vector<std::pair<std::string, std::string>> patterns;
    for (Side side : kSides) {
        // Two stems on two sides give at most four entries. An empty value means there is no name
        // to look up, so it is not reported as absent.
        for (const char* stem : { "SpTonerPatternName", "ImpSpTonerPatternName" }) {
            const std::string key = keyword(stem, side);
            if (const auto value = _value(key); value && !value->empty())
                patterns.emplace_back(key, *value);
        }
    }
    if (patterns.empty() || !m_callback)
        return;
    // The list is requested only when there is a name to compare. Without a list nothing is
    // logged, whereas a list that holds no usable rows makes each collected name count as absent.
    const std::optional<PlistValue> list = m_callback->getSpecialTonerFileList();
    if (!list)
        return;
    const std::vector<std::string> names = patternNames(*list);
    for (const auto& [key, value] : patterns) {
        if (std::find(names.begin(), names.end(), value) == names.end())
            Log::writef("###%s: %s \"%s\" is not in the press's list %s; kept as it is", _paneName().c_str(),
                key.c_str(), value.c_str(), kPatternList);
    }
}

std::vector<VornKRMQUI*> VornSpecialTonerPaneController::getListKRMQUI()
{
    std::vector<VornKRMQUI*> controls;
    // Controls destroyed since binding read as null and are skipped, so the result can be shorter
    // than m_controls; the order stays that of binding.
    for (const QPointer<VornKRMQUI>& control : m_controls) {
        if (control)
            controls.push_back(control);
    }
    return controls;
}

// Finds a bound control by its main keyword. A missing table or an empty keyword is logged as an
// error, while an unknown keyword quietly gives null, so callers must test the result. The table
// exists only once _bindControls() has begun.
VornKRMQUI* VornSpecialTonerPaneController::krmq(const std::optional<std::string>& mainKeyword) const
{
    if (!m_controlTable || !mainKeyword || mainKeyword->empty()) {
        Log::write("###component error");
        return nullptr;
    }
    const auto found = m_controlTable->find(*mainKeyword);
    return found != m_controlTable->end() ? found->second.data() : nullptr;
}

// Makes the separate buttons act as one exclusive group. Clicking Front while Basic is current
// arrives with Front already checked: the tab view turns to Front's page, and Basic and Back are
// unchecked.
void VornSpecialTonerPaneController::clickedFakeTabButton(QAbstractButton* sender)
{
    if (!sender)
        return;
    // Qt toggles a checkable button before it emits clicked, so an unchecked sender is the current
    // tab clicked again. It is checked once more and the page stays; otherwise no tab would look
    // selected.
    if (!sender->isChecked()) {
        sender->setChecked(true);
        return;
    }
    for (std::size_t page = 0; page < m_tabButtons.size(); ++page) {
        QAbstractButton* button = m_tabButtons[page];
        if (!button)
            continue;
        if (button == sender) {
            // The page comes from the button's "tag" property, not from its place in m_tabButtons;
            // a button without a tag leads to page 0.
            if (m_tabView)
                m_tabView->setCurrentIndex(button->property("tag").toInt());
        } else {
            // setChecked() does not emit clicked, so this cannot call the handler again.
            button->setChecked(false);
        }
    }
}

bool VornSpecialTonerPaneController::_loadPanelView()
{
    if (!m_bundle || !m_callback)
        return false;
    QWidget* view = _loadInterfaceFile(kInterfaceFile);
    if (!view)
        return false;
    // Set before the remaining steps, so that a panelView() call made during them returns this
    // widget and does not load a second one.
    m_view = view;
    _interfaceLoaded(view);
    // Comes after _interfaceLoaded(), so getListKRMQUI() already returns the bound controls while
    // the manager builds.
    m_callback->buildPaneUi(this, m_bundle);
    // The observers are added in here, last, so notifications posted during the build do not reach
    // this pane's handlers.
    _afterBuild();
    return true;
}

// Returns null, after a log line, both when the bundle has no such file and when the loader
// rejects it; the caller then gives up on the view.
QWidget* VornSpecialTonerPaneController::_loadInterfaceFile(const std::string& name) const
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

void VornSpecialTonerPaneController::_interfaceLoaded(QWidget* view)
{
    m_tabView = view->findChild<QTabWidget*>("_tabView");
    for (std::size_t page = 0; page < m_tabButtons.size(); ++page) {
        QAbstractButton* button = view->findChild<QAbstractButton*>(kTabButtonNames[page]);
        m_tabButtons[page] = button;
        // A missing button is logged but does not stop the build: its slot stays null and the
        // later loops pass over it.
        if (!button) {
            Log::writef(
                "###Error:%s: %s.ui has no %s", _paneName().c_str(), kInterfaceFile, kTabButtonNames[page]);
            continue;
        }
        // A button that is not checkable ignores setChecked(), and the tab logic rests on the
        // checked state.
        button->setCheckable(true);
        QObject::connect(
            button, &QAbstractButton::clicked, button, [this, button] { clickedFakeTabButton(button); });
    }
    for (Side side : kSides) {
        // Widgets the file lacks stay null here; the methods that use them test for that.
        SideViews& views = _views(side);
        views.colorSpaceTabView
            = view->findChild<QTabWidget*>(QString::fromStdString(keyword("_colorSpaceTabView", side)));
        views.colorReplaceLabel
            = view->findChild<QLabel*>(QString::fromStdString(keyword("_colorReplaceLabel", side)));
        views.colorBox = view->findChild<QFrame*>(QString::fromStdString(keyword("_colorBox", side)));
    }
    // Must precede the titles below: it treats the present text as a key, so a title already
    // translated would be looked up a second time.
    _localizeTexts(view);

    // Titles: each tab button and the page at its tag read the same text.
    for (std::size_t page = 0; page < m_tabButtons.size(); ++page) {
        const QString title = QString::fromStdString(m_bundle->localizedString(kTabTitles[page]));
        if (QAbstractButton* button = m_tabButtons[page]) {
            button->setText(title);
            if (m_tabView)
                m_tabView->setTabText(button->property("tag").toInt(), title);
        }
    }
    for (Side side : kSides) {
        if (QLabel* label = _views(side).colorReplaceLabel)
            label->setText(QString::fromStdString(m_bundle->localizedString("ColorReplace")));
    }

    // Binding fills the table that _hideColorReplacement() searches through krmq(), so the hiding
    // has to follow it.
    _bindControls(view);
    for (Side side : kSides)
        _hideColorReplacement(side);
}

// Texts in the interface file are keys of the pane's own strings table; the
// option controls take theirs from the "UI" table when they are bound.
void VornSpecialTonerPaneController::_localizeTexts(QWidget* view) const
{
    const auto localized = [this](const QString& key) {
        return QString::fromStdString(m_bundle->localizedString(key.toStdString()));
    };
    for (QLabel* label : view->findChildren<QLabel*>()) {
        // Empty texts are skipped because they are no key, and labels within an option control
        // because their text is set at binding.
        if (!label->text().isEmpty() && !insideOptionControl(label, view))
            label->setText(localized(label->text()));
    }
    for (QAbstractButton* button : view->findChildren<QAbstractButton*>()) {
        if (!button->text().isEmpty() && !insideOptionControl(button, view))
            button->setText(localized(button->text()));
    }
    // This covers the tabs of both the main view and the colour-space views; _interfaceLoaded()
    // then sets the main view's titles from kTabTitles.
    for (QTabWidget* tabs : view->findChildren<QTabWidget*>()) {
        for (int i = 0; i < tabs->count(); ++i)
            tabs->setTabText(i, localized(tabs->tabText(i)));
    }
}

void VornSpecialTonerPaneController::_bindControls(QWidget* view)
{
    // Created before the early return below, so that a view without option controls gives krmq()
    // an empty table, and its lookups return null without an error line.
    m_controlTable.emplace();
    m_controls.clear();
    // The manager's UI description file takes precedence; the bundle's own UI.plist is used only
    // if the manager names none.
    std::filesystem::path path = m_callback->getUIFilePath().value_or(std::filesystem::path());
    if (path.empty())
        path = m_bundle->pathForResource("UI", "plist");
    std::shared_ptr<const PlistDict> description;
    if (path.empty()) {
        Log::writef("###Error:%s: no UI description file; its controls stay empty", _paneName().c_str());
    } else {
        std::string error;
        description = UIDescriptionFile::load(path, &error);
        if (!description)
            Log::writef("###Error:%s: %s; its controls stay empty", _paneName().c_str(), error.c_str());
    }
    // An empty dictionary stands in for a missing description, so the manager is never handed a
    // null one and setup still runs.
    if (!description)
        description = std::make_shared<const PlistDict>();

    const std::vector<VornKRMQUI*> controls = VornPanePlugInMgr::getKRMQUIControls(view);
    if (controls.empty())
        return;
    std::map<std::string, VornKRMQUI*> bound;
    m_callback->setupKRMQUIControls(controls, description, &bound, m_bundle);
    // Walks the view's controls rather than the map, which is sorted by key, so m_controls keeps
    // the order of getKRMQUIControls(). Controls the manager did not put in bound are left out.
    for (VornKRMQUI* control : controls) {
        if (std::any_of(bound.begin(), bound.end(),
                [control](const auto& entry) { return entry.second == control; })) {
            m_controls.emplace_back(control);
            const std::string mainKeyword = control->mainKeyword();
            // A control without a main keyword stays in m_controls but cannot be found by krmq().
            // When two share a keyword, emplace() keeps the first.
            if (!mainKeyword.empty())
                m_controlTable->emplace(mainKeyword, control);
        }
    }
}

// Hides one side's colour-replacement widgets without removing them, so the page and the box can
// still be updated out of sight.
void VornSpecialTonerPaneController::_hideColorReplacement(Side side)
{
    SideViews& views = _views(side);
    if (views.colorBox)
        views.colorBox->setHidden(true);
    if (views.colorReplaceLabel)
        views.colorReplaceLabel->setHidden(true);
    for (const char* stem : kHiddenControls) {
        if (VornKRMQUI* control = krmq(keyword(stem, side)))
            control->setControlHidden(true);
    }
    if (views.colorSpaceTabView)
        views.colorSpaceTabView->setHidden(true);
}

void VornSpecialTonerPaneController::_afterBuild()
{
    // The pane's own buttons take the place of the tab bar.
    if (m_tabView)
        m_tabView->tabBar()->setHidden(true);
    if (QAbstractButton* basic = m_tabButtons[BasicPage]) {
        // Checked first and then passed on by hand: setChecked() emits no clicked signal, and the
        // handler returns early for a button that is still unchecked.
        basic->setChecked(true);
        clickedFakeTabButton(basic);
    }
    for (Side side : kSides) {
        SideViews& views = _views(side);
        if (views.colorSpaceTabView) {
            views.colorSpaceTabView->tabBar()->setHidden(true);
            // Page 0 is the "Rgb" page; willShow() turns to the page of the stored space.
            views.colorSpaceTabView->setCurrentIndex(0);
        }
        if (views.colorBox)
            views.colorBox->setFrameShape(QFrame::NoFrame);
    }
    _observeNotifications();
}

// Registers twelve observers for each side: one for the page, eight for the box and three for the
// dialog buttons. The names are built from the keyword, such as
// "ValueChangFinished_SpTonerColorReplaceRedFront" and "SpTonerPatternNameFront_Button", and must
// match the posted names exactly.
void VornSpecialTonerPaneController::_observeNotifications()
{
    // Drops earlier registrations, so a repeated call does not make each handler run twice.
    NotifyUnit::removeObserver(this);
    for (Side side : kSides) {
        const std::string space = keyword(kColorKeys[0], side);
        NotifyUnit::addObserver(
            this, [this, side](const Notification&) { _updateColorSpacePage(side); },
            "ValueChangFinished_" + space);
        // The space keyword is kColorKeys[0] and so is observed again here: its change both turns
        // the page and refills the box.
        for (const char* stem : kColorKeys) {
            NotifyUnit::addObserver(
                this, [this, side](const Notification&) { _updateColorBox(side); },
                "ValueChangFinished_" + keyword(stem, side));
        }
        NotifyUnit::addObserver(
            this, [this, side](const Notification&) { _runPatternDialog(side, false); },
            keyword("SpTonerPatternName", side) + "_Button");
        NotifyUnit::addObserver(
            this, [this, side](const Notification&) { _runPatternDialog(side, true); },
            keyword("ImpSpTonerPatternName", side) + "_Button");
        NotifyUnit::addObserver(
            this, [this, side](const Notification&) { _runPlateEditor(side); },
            keyword("SpTonerPlateReplaceSpotName", side) + "_Button");
    }
}

void VornSpecialTonerPaneController::_updateColorSpacePage(Side side)
{
    QTabWidget* tabs = _views(side).colorSpaceTabView;
    if (!tabs)
        return;
    // "Cmyk" turns to page 1; a missing or unknown space leaves the current page showing.
    if (const std::optional<int> page = colorSpacePage(_value(keyword("SpTonerColorReplaceSpace", side))))
        tabs->setCurrentIndex(*page);
}

void VornSpecialTonerPaneController::_updateColorBox(Side side)
{
    QFrame* box = _views(side).colorBox;
    if (!box)
        return;
    // Reads all eight values on each change, whichever one changed, and lets colorReplaceFill()
    // pick the channels of the current space. With space "Rgb", red "255", no green and blue
    // "300", the fill is 255, 0, 255.
    ColorReplaceSetting setting;
    setting.space = _value(keyword("SpTonerColorReplaceSpace", side));
    setting.red = _value(keyword("SpTonerColorReplaceRed", side));
    setting.green = _value(keyword("SpTonerColorReplaceGreen", side));
    setting.blue = _value(keyword("SpTonerColorReplaceBlue", side));
    setting.cyan = _value(keyword("SpTonerColorReplaceCyan", side));
    setting.magenta = _value(keyword("SpTonerColorReplaceMagenta", side));
    setting.yellow = _value(keyword("SpTonerColorReplaceYellow", side));
    setting.black = _value(keyword("SpTonerColorReplaceBlack", side));
    _fillColorBox(box, colorReplaceFill(setting));
}

void VornSpecialTonerPaneController::_fillColorBox(QFrame* box, const std::optional<QColor>& color) const
{
    // The property keeps the colour in its own model, which may be CMYK, while the palette below
    // gets its RGB conversion. With no colour the property holds an invalid QColor, and the
    // background is neither filled nor visible.
    box->setProperty(kFillColorProperty, color ? *color : QColor());
    box->setAutoFillBackground(color.has_value());
    QPalette palette = box->palette();
    palette.setColor(QPalette::Window, color ? color->toRgb() : QColor(Qt::transparent));
    box->setPalette(palette);
    box->update();
}

// The pattern dialogs start empty: the press's list is read when the user
// asks for it with the update button.
void VornSpecialTonerPaneController::_runPatternDialog(Side side, bool second)
{
    if (!m_callback || !m_bundle)
        return;
    SideViews& views = _views(side);
    // A reference to the side's own slot, so the dialog made below is kept there and used again
    // the next time.
    std::unique_ptr<VornSelectWindowController>& dialog
        = second ? views.secondPatternDialog : views.patternDialog;
    if (!dialog) {
        dialog = std::make_unique<VornSelectWindowController>();
        VornPanePlugInMgr* callback = m_callback;
        dialog->initializeWindow(
            PlistValue(PlistArray()), m_bundle, [callback] { return callback->getSpecialTonerFileList(); });
    }
    // Any result other than OK leaves the stored value alone, and so does OK with no file
    // selected.
    if (dialog->runModal() != VornSelectWindowController::kOKTag)
        return;
    if (const std::optional<std::string> name = dialog->selectedFile())
        _storeChosenValue(keyword(second ? "ImpSpTonerPatternName" : "SpTonerPatternName", side), *name);
}

void VornSpecialTonerPaneController::_runPlateEditor(Side side)
{
    if (!m_callback || !m_bundle)
        return;
    std::unique_ptr<VornEditSpotColorPlateWindowController>& editor = _views(side).plateEditor;
    if (!editor) {
        editor = std::make_unique<VornEditSpotColorPlateWindowController>();
        VornPanePlugInMgr* callback = m_callback;
        editor->initWithBundle(m_bundle, [callback] { return callback->getCmsSpotGetAllListData(); });
    }
    // The editor opens with the stored names, or an empty string when there is no value. On OK its
    // result is stored even if empty, unlike in the pattern dialog, where no selection stores
    // nothing.
    const std::string key = keyword("SpTonerPlateReplaceSpotName", side);
    if (editor->runModalWithSpotNames(_value(key).value_or(std::string()))
        == VornEditSpotColorPlateWindowController::kOKTag)
        _storeChosenValue(key, editor->spotNames());
}

void VornSpecialTonerPaneController::_storeChosenValue(
    const std::string& mainKeyword, const std::string& value)
{
    if (!m_callback)
        return;
    // Written before the post, so an observer that asks the manager for the value gets the new
    // one.
    m_callback->setStringValue(value, mainKeyword);
    // A value chosen in a dialog is the user's change: the rules see it as
    // they see a change made in the control itself.
    PlistDict info;
    info.set("Paramater", value);
    // Posted under the bare keyword, without the "ValueChangFinished_" prefix that the colour
    // handlers observe. The object is null when no control is bound to that keyword.
    NotifyUnit::postNotificationName(mainKeyword, krmq(mainKeyword), info);
}

// Gives nullopt without a manager, so callers treat that case like a value that is not set.
std::optional<std::string> VornSpecialTonerPaneController::_value(const std::string& mainKeyword) const
{
    return m_callback ? m_callback->getStringValueFromKey(mainKeyword) : std::nullopt;
}

// Names the pane in log lines by its bundle's file name without the extension, so "Toner.bundle"
// gives "Toner"; the fixed name serves until a bundle is set.
std::string VornSpecialTonerPaneController::_paneName() const
{
    return m_bundle ? m_bundle->bundlePath().stem().string() : std::string("SpecialTonerPane");
}

} // namespace vorn
