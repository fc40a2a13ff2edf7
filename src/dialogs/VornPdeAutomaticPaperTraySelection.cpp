/*
 * Builds one paper attribute dialog, automatic or bypass, out of an interface file and a UI
 * description, and runs it modally. Initialisation loads the window first, then binds each
 * description entry to the control of the matching object name, and last hides the unused controls
 * and closes the gaps. The map of listed controls drives the rest: the layout, the paper type
 * lookup and the cached text fields all work from it. Loading again deletes the window and empties
 * both lists, so control pointers taken earlier must not be kept.
 */
#include "dialogs/VornPdeAutomaticPaperTraySelection.h"

#include "controls/VornUiLoader.h"
#include "controls/core/UIDescriptionFile.h"
#include "panes/VornPanePlugInMgr.h"
#include "platform/Log.h"

#include <QFrame>
#include <QPushButton>

#include <algorithm>
#include <array>
#include <string>

namespace vorn {

namespace {

constexpr const char* kNibName = "AutomaticPaperTraySelection";

constexpr const char* kPaperTypeShort = "PaperType_MediaTypeTabbed";
constexpr const char* kPaperType = "PaperType_MediaTypeTabbed_MediaTypeCoatingMaterial_MediaTypePreprinted_"
                                   "MediaTypeDrilled_PaperTypeCustomNumber";
constexpr const char* kPaperTypeBypass
    = "PaperTypeBypass_MediaTypeTabbedBypass_MediaTypeCoatingMaterialBypass_"
      "MediaTypePreprintedBypass_MediaTypeDrilledBypass_PaperTypeCustomNumberBypass";
// The right column of the window; without any of them it is cut away.
constexpr std::array<const char*, 4> kMediaTypeAttributes
    = { "MediaTypeCoatingMaterial", "MediaTypeDrilled", "MediaTypeGlossFine", "MediaTypePreprinted" };

// The text field cache holds string views of these names, so they must stay literals or other
// storage that outlives the dialog.
constexpr const char* kBypassTextFields[] = { "MediaTypeSequenceBypass" };
constexpr const char* kAutomaticTextFields[]
    = { "PaperTypeCustomName", "MediaTypeSequence", "PaperColorCustomName", "MediaTypeWeightValue" };

// Maps a description key to the object name in the interface file: "PaperColor" becomes
// "_krmq_PaperColor".
std::string outletName(const std::string& entryName)
{
    return "_krmq_" + entryName;
}

} // namespace

VornPdeAutomaticPaperTraySelection::VornPdeAutomaticPaperTraySelection() = default;

VornPdeAutomaticPaperTraySelection::~VornPdeAutomaticPaperTraySelection()
{
    // The window has no parent widget, so it is deleted here; the QPointer is null if it has
    // already gone.
    delete m_window.data();
}

bool VornPdeAutomaticPaperTraySelection::initializePanel(
    std::shared_ptr<vorn::Bundle> bundle, bool bypassFlag, VornPanePlugInMgr* callback)
{
    // A null bundle or manager leaves the earlier value in place. A manager without a path empties
    // it, which sends initCtrl() to the bundle's own UI.plist.
    if (bundle)
        m_plugInBundle = std::move(bundle);
    if (callback)
        m_uiFilePath = callback->getUIFilePath().value_or(std::filesystem::path());
    m_bypassFlag = bypassFlag;
    // The order matters: initCtrl() looks its controls up in the window made here and uses it
    // without a null check.
    loadWindow();
    initCtrl();
    return true;
}

void VornPdeAutomaticPaperTraySelection::loadWindow()
{
    // The old controls go with their window, so both lists are emptied before anything can look at
    // them again.
    delete m_window.data();
    m_krmquiList.clear();
    m_textFields.clear();
    const std::filesystem::path path
        = m_plugInBundle ? m_plugInBundle->pathForResource(kNibName, "ui") : std::filesystem::path();
    QWidget* root = nullptr;
    if (path.empty()) {
        Log::writef("###Error:%s.ui not found", kNibName);
    } else {
        std::string error;
        root = VornUiLoader::loadFile(path, &error);
        if (!root)
            Log::writef("###Error:%s", error.c_str());
    }
    m_window = qobject_cast<QDialog*>(root);
    // Reached when nothing was loaded and also when the file's root is not a QDialog; such a root
    // is deleted, and deleting null does nothing.
    if (!m_window) {
        // The dialog still opens and closes, with nothing in it.
        delete root;
        m_window = new QDialog;
    }
    m_separator = m_window->findChild<QFrame*>("_separator");
    m_close = m_window->findChild<QPushButton*>("_close");
    // The rest of the class needs a way to close, so a missing button is made in the bottom right
    // corner, 16 pixels from both edges (120 - 104 and 44 - 28).
    if (!m_close) {
        m_close = new QPushButton(m_window);
        m_close->setGeometry(m_window->width() - 120, m_window->height() - 44, 104, 28);
    }
    // The window is the context object of both connections, so they end with it and the captured
    // this is not used after the destructor has deleted it.
    QObject::connect(m_close, &QPushButton::clicked, m_window, [this] { clickButtonClose(); });
    // Closing the window another way (Escape, the title bar) ends it as the button does.
    QObject::connect(m_window, &QDialog::rejected, m_window, [this] {
        if (!m_closing)
            clickButtonClose();
    });
}

// The search goes through all levels of the window, while packColumns() handles direct children
// only: a control nested deeper can be configured but is neither hidden nor moved.
VornKRMQUI* VornPdeAutomaticPaperTraySelection::outlet(const std::string& entryName) const
{
    return m_window ? m_window->findChild<VornKRMQUI*>(QString::fromStdString(outletName(entryName)))
                    : nullptr;
}

void VornPdeAutomaticPaperTraySelection::configure(
    const std::string& outletEntry, const std::string& entryName, bool optional)
{
    const PlistValue* entry = m_uiDescription ? m_uiDescription->find(entryName) : nullptr;
    const PlistDict* description = entry ? entry->asDictionary() : nullptr;
    // Returning before the outlet lookup keeps the control unlisted, and packColumns() then hides
    // it. A missing entry that is not optional is logged below, but its control is still set up,
    // without a dictionary, and listed.
    if (!description && optional)
        return;
    VornKRMQUI* control = outlet(outletEntry);
    if (!control) {
        Log::writef("###Error:%s.ui has no control %s", kNibName, outletName(outletEntry).c_str());
        return;
    }
    if (!description)
        Log::writef("###Error:UI description has no entry %s", entryName.c_str());
    control->setUIDescription(m_uiDescription);
    // The aliasing shared_ptr points at the one entry but shares ownership of the whole
    // description, so the entry stays valid for as long as the control holds it.
    control->setControlDictionary(description ? std::shared_ptr<const PlistDict>(m_uiDescription, description)
                                              : std::shared_ptr<const PlistDict>(),
        m_plugInBundle);
    control->updateControl();
    m_krmquiList[entryName] = control;
}

bool VornPdeAutomaticPaperTraySelection::hasEntry(const std::string& entryName) const
{
    return m_uiDescription && m_uiDescription->contains(entryName);
}

std::string VornPdeAutomaticPaperTraySelection::localized(const char* key) const
{
    return m_plugInBundle ? m_plugInBundle->localizedString(key) : std::string(key);
}

void VornPdeAutomaticPaperTraySelection::initCtrl()
{
    std::filesystem::path path = m_uiFilePath;
    if (path.empty() && m_plugInBundle)
        path = m_plugInBundle->pathForResource("UI", "plist");
    std::string error;
    m_uiDescription = path.empty() ? nullptr : UIDescriptionFile::load(path, &error);
    if (!m_uiDescription)
        Log::writef("###Error:UISetting Plist file not found! %s", error.c_str());

    m_krmquiList.clear();
    if (m_bypassFlag) {
        configure(kPaperTypeBypass, kPaperTypeBypass, false);
        for (const char* name : { "MediaTypeSequenceBypass", "PaperColorBypass", "MediaTypeWeightBypass" })
            configure(name, name, false);
        m_window->setWindowTitle(QString::fromStdString(localized("BypassWindowTitle")));
        shrinkWindow();
    } else {
        // The short tabbed entry wins when the description has it; paperTypeControl() looks in the
        // same order.
        if (hasEntry(kPaperTypeShort))
            configure(kPaperTypeShort, kPaperTypeShort, false);
        else
            configure(kPaperType, kPaperType, false);
        configure("PaperTypeCustomName", "PaperTypeCustomName", true);
        configure("MediaTypeSequence", "MediaTypeSequence", false);
        configure("PaperColor", "PaperColor", false);
        configure("PaperColorCustomName", "PaperColorCustomName", true);
        // Only one of the two weight controls is listed. With the plain "MediaTypeWeight", the
        // weight is not among the text fields gathered below.
        if (hasEntry("MediaTypeWeightValue"))
            configure("MediaTypeWeightValue", "MediaTypeWeightValue", false);
        else
            configure("MediaTypeWeight", "MediaTypeWeight", false);
        bool anyAttribute = false;
        for (const char* name : kMediaTypeAttributes) {
            anyAttribute = anyAttribute || hasEntry(name);
            configure(name, name, true);
        }
        m_window->setWindowTitle(QString::fromStdString(localized("AutomaticWindowTitle")));
        if (!anyAttribute)
            shrinkWindow();
    }
    m_close->setText(QString::fromStdString(localized("close")));

    m_textFields.clear();
    // Only names that were really configured are kept, so an optional field missing from the
    // description does not turn up in the gathered values.
    const auto keepFields = [this](const auto& names) {
        for (const char* name : names)
            if (VornKRMQUI* control = listed(name))
                m_textFields.emplace_back(name, control);
    };
    if (m_bypassFlag)
        keepFields(kBypassTextFields);
    else
        keepFields(kAutomaticTextFields);
    packColumns();
}

// One interface file serves both instances and every description: the
// controls an instance does not use stay out of sight, and those it uses
// close up from the top of their column, in the file's order.
void VornPdeAutomaticPaperTraySelection::packColumns()
{
    // Controls with exactly the same x form a column, so a control one pixel off in the interface
    // file would be packed as a column of its own.
    std::map<int, std::vector<VornKRMQUI*>> columns;
    std::map<int, int> columnTop;
    for (VornKRMQUI* control : m_window->findChildren<VornKRMQUI*>(Qt::FindDirectChildrenOnly)) {
        const int x = control->x();
        // Hidden controls count towards the top as well, so the first used one moves up into their
        // place. With controls 40 high at y 20, 60 and 100 and the middle one unused, the third
        // moves to 60.
        columnTop[x] = columnTop.count(x) ? std::min(columnTop[x], control->y()) : control->y();
        const bool used = std::any_of(m_krmquiList.begin(), m_krmquiList.end(),
            [&](const auto& entry) { return entry.second == control; });
        control->setVisible(used);
        if (used)
            columns[x].push_back(control);
    }
    for (auto& [x, controls] : columns) {
        std::stable_sort(controls.begin(), controls.end(),
            [](const VornKRMQUI* a, const VornKRMQUI* b) { return a->y() < b->y(); });
        int y = columnTop[x];
        for (VornKRMQUI* control : controls) {
            control->move(x, y);
            y += control->height();
        }
    }
}

// Halves the window for the instances that need the left column only. A width of 600 becomes 332,
// and the close button moves left by 268. It works from the present width, so it must run just
// once for each loaded window.
void VornPdeAutomaticPaperTraySelection::shrinkWindow()
{
    if (m_separator) {
        QRect frame = m_separator->geometry();
        frame.setWidth(int(0.5 * frame.width() + 16));
        m_separator->setGeometry(frame);
    }
    const int oldWidth = m_window->width();
    const int newWidth = int(0.5 * oldWidth + 32);
    m_window->resize(newWidth, m_window->height());
    // The close button keeps its distance from the right edge.
    if (m_close)
        m_close->move(m_close->x() - (oldWidth - newWidth), m_close->y());
    m_window->update();
}

VornKRMQUI* VornPdeAutomaticPaperTraySelection::paperTypeControl() const
{
    if (m_bypassFlag)
        return listed(kPaperTypeBypass);
    if (VornKRMQUI* plain = listed(kPaperTypeShort))
        return plain;
    return listed(kPaperType);
}

VornKRMQUI* VornPdeAutomaticPaperTraySelection::listed(const std::string& entryName) const
{
    auto found = m_krmquiList.find(entryName);
    return found == m_krmquiList.end() ? nullptr : found->second.data();
}

void VornPdeAutomaticPaperTraySelection::setPaperTypeCustomList(const VornKRMQUI::PopupList& items)
{
    VornKRMQUI* control = paperTypeControl();
    if (!control)
        return;
    // The value is copied before the items change and set again afterwards, so the selection is
    // carried over to the new list.
    const std::optional<std::string> value = control->getStringValue();
    control->addPopupButtonArray(items);
    control->setStringValue(value);
}

std::map<std::string, std::string> VornPdeAutomaticPaperTraySelection::getTextFieldStringDictionary()
{
    std::map<std::string, std::string> values;
    for (const auto& [name, control] : m_textFields)
        if (const std::string* value = textFieldString(name))
            values.emplace(name, *value);
    return values;
}

// Null means an unknown name or a control that no longer exists; a field without a value answers
// the static empty string, so it still appears in the dictionary.
const std::string* VornPdeAutomaticPaperTraySelection::textFieldString(std::string_view name)
{
    static const std::string empty;
    for (const auto& [field, control] : m_textFields) {
        if (field != name)
            continue;
        if (!control)
            return nullptr;
        const std::optional<std::string>& value = control->getStringValue();
        return value ? &*value : &empty;
    }
    return nullptr;
}

void VornPdeAutomaticPaperTraySelection::modalWindow(std::function<void()> didEnd)
{
    m_parentDidEnd = std::move(didEnd);
    // Controls that depend on the paper type follow its current value.
    if (VornKRMQUI* paperType = paperTypeControl())
        paperType->popupButtonAction();
    if (VornKRMQUI* colourName = listed("PaperColorCustomName")) {
        VornKRMQUI* colour = listed("PaperColor");
        const std::optional<std::string> value = colour ? colour->getStringValue() : std::nullopt;
        // The custom name can be edited only while the colour is "StockCustom"; no colour control
        // or no value disables it.
        colourName->setControlEnabled(value && *value == "StockCustom");
    }
    // Clears the mark left by the previous closing; without this the close button would do nothing
    // on a second showing.
    m_closing = false;
    m_window->setWindowModality(Qt::ApplicationModal);
    m_window->exec();
}

void VornPdeAutomaticPaperTraySelection::clickButtonClose()
{
    if (!m_window || m_closing)
        return;
    // Set before anything else, so that a rejected signal or a second click during closing cannot
    // call didEnd twice. It stays set until the next modalWindow().
    m_closing = true;
    // Ends a text edit in progress, so the field's value is taken.
    if (QWidget* focus = m_window->focusWidget())
        focus->clearFocus();
    // The window is hidden before didEnd runs, and modalWindow() returns only after that callback
    // has finished.
    m_window->hide();
    if (m_parentDidEnd)
        m_parentDidEnd();
    m_window->done(QDialog::Accepted);
}

} // namespace vorn
