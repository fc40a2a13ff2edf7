// Principal classes of the test pane bundles. One library serves every
// bundle; each bundle's Info.plist picks the class:
//   TestPane            a well-behaved pane that binds its controls through
//                       the manager and can run every operation a pane may call
//   PageTestPane        the same, answering writeAutomaticPapaerTraySelection
//   ThrowingPane        throws from panelView
//   ThrowingListPane    throws while the manager registers its controls
//   RefusingPane        answers false to initializePanel
//   OtherKindPrincipal  a principal object that is no pane
#include "controls/VornKRMQUI.h"
#include "panes/PanePlugInInterface.h"
#include "panes/VornPanePlugInMgr.h"
#include "platform/Bundle.h"
#include "platform/qt/ApplicationAwakeHook.h"
#include "ppd/VornPpdFileExt.h"

#include <QComboBox>
#include <QGroupBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QVariantMap>
#include <QWidget>

#include <memory>
#include <stdexcept>
#include <string>

namespace {

using vorn::PlistDict;
using vorn::PlistValue;
using vorn::VornKRMQUI;
using vorn::VornPanePlugInMgr;

// An absent value becomes an invalid QVariant, which a test can tell apart from an empty string.
QVariant text(const std::optional<std::string>& value)
{
    return value ? QVariant(QString::fromStdString(*value)) : QVariant();
}

// The pane's view; the tests reach the pane through its invokable methods,
// which need no type shared with this bundle.
class TestPaneView : public QWidget {
    Q_OBJECT
public:
    // Both pointers are borrowed. The pane passes itself in and owns this view, so m_pane outlives
    // the view; the manager must do so as well.
    TestPaneView(VornPanePlugInMgr* manager, vorn::PanePlugInInterface* pane)
        : m_manager(manager)
        , m_pane(pane)
    {
    }

    // Filled through the pointer that panelView hands to setupKRMQUIControls, and read by state,
    // exercise and getListKRMQUI. It does not own the controls, which are Qt children inside this
    // view.
    std::map<std::string, VornKRMQUI*> bound;
    int willShowCalls = 0;
    int trayWrites = 0;
    // Stays on until it is switched off again, so every later tray write of a PageTestPane throws
    // too.
    bool throwOnTrayWrite = false;
    bool hostHandlerRan = false;

    // Answers a copy made of plain Qt types, so a caller can receive it through QMetaObject
    // without knowing this class. Later changes need a new call.
    Q_INVOKABLE QVariantMap state() const
    {
        QVariantMap map;
        QStringList keys;
        for (const auto& entry : bound)
            keys << QString::fromStdString(entry.first);
        map["bound"] = keys;
        map["willShow"] = willShowCalls;
        map["trayWrites"] = trayWrites;
        map["hostHandlerRan"] = hostHandlerRan;
        return map;
    }

    Q_INVOKABLE void setThrowOnTrayWrite(bool on) { throwOnTrayWrite = on; }

    // Every manager operation a pane may call, with what it answered.
    Q_INVOKABLE QVariantMap exercise()
    {
        QVariantMap map;
        VornPanePlugInMgr& manager = *m_manager;
        map["uiFilePath"] = manager.getUIFilePath()
            ? QString::fromStdString(manager.getUIFilePath()->string())
            : QVariant();
        map["isPOD"] = text(manager.isPOD());
        map["tabTreeView"] = manager.getTabTreeView();
        map["hiddenNumCopies"] = manager.isHiddenNumCopies();
        map["hiddenDuplex"] = manager.isHiddenDuplex();
        map["hiddenCollate"] = manager.isHiddenCollate();
        map["isForPDE"] = manager.isForPDE();
        map["role"] = text(manager.roleName(m_pane));
        map["hostName"] = text(manager.getHostName());
        map["destinationAddress"] = text(manager.destinationAddress());
        map["networkData"] = manager.isInitializedNetworkData();

        // The steps from here to colorModelRestored depend on their order. The value is read,
        // changed to CMYK2 and read again, then gathered and used for the defaults, and only at
        // the end set back to CMYK1. Moving a step changes what the later entries report.
        map["colorModelBefore"] = text(manager.getStringValueFromKey("ColorModel"));
        manager.setStringValue(std::string("CMYK2"), "ColorModel");
        map["colorModelAfter"] = text(manager.getStringValueFromKey("ColorModel"));
        manager.updateOldValue("ColorModel");
        map["validate"] = manager.validateBeforeChange("ColorModel", "CMYK1", std::nullopt);
        const auto gathered = manager.gatherPrintOptionValues(nullptr, 0, false, false, 0);
        // Both the dictionary and the entry are checked before use, so a missing one is reported
        // as an invalid QVariant instead of being dereferenced.
        map["gatheredColorModel"] = gathered && gathered->find("ColorModel")
            ? QVariant(QString::fromStdString(gathered->find("ColorModel")->stringOr()))
            : QVariant();
        // The manager takes its defaults once. If nothing asked for them earlier, this call takes
        // them while ColorModel is at CMYK2; otherwise it gets the older snapshot.
        const auto defaults = manager.defaultSettings();
        // Minus one stands for no dictionary at all, which keeps that case apart from an empty one
        // with size 0. The summary count below does the same.
        map["defaultsCount"] = defaults ? int(defaults->size()) : -1;
        map["selectedColorModel"] = text(manager.selectedOptionKeyword("ColorModel"));
        manager.setStringValueWithRestoreConfliction("CMYK1", "ColorModel");
        map["colorModelRestored"] = text(manager.getStringValueFromKey("ColorModel"));

        map["ppd"] = manager.ppdInformation() != nullptr;
        map["existsColorModel"] = manager.isExistsInPpd(std::string("ColorModel"), std::nullopt);
        map["existsCMYK2"] = manager.isExistsInPpd(std::string("ColorModel"), std::string("CMYK2"));
        std::optional<std::string> mainAlias;
        std::optional<std::string> optionAlias;
        manager.getAlias(&mainAlias, &optionAlias, std::string("ColorModel"), std::string("CMYK2"));
        map["mainAlias"] = text(mainAlias);
        map["optionAlias"] = text(optionAlias);
        PlistDict option;
        option.set("ColorModel", "CMYK2");
        const auto summary = manager.summaryInfoFromPrintOption(option);
        map["summaryCount"] = summary ? int(summary->size()) : -1;

        map["deviceList"] = manager.getDeviceList().has_value();
        map["fontList"] = manager.getFontList().has_value();
        map["panelName"] = text(manager.panelNameOfBundleName("TestPane+Front"));

        // The map's keys are dropped on purpose for this lookup, which works on a bare list of
        // controls and is asked for a main keyword.
        std::vector<VornKRMQUI*> controls;
        for (const auto& entry : bound)
            controls.push_back(entry.second);
        VornKRMQUI* found = VornPanePlugInMgr::getKRMQUIOneControl(controls, "ColorModel");
        map["oneControl"] = found ? QString::fromStdString(found->mainKeyword()) : QVariant();
        return map;
    }

private:
    VornPanePlugInMgr* m_manager;
    vorn::PanePlugInInterface* m_pane;
};

// The key travels only in the tooltip; nothing else set here tells one control from another. The
// parent owns the control, so callers may ignore the returned pointer unless they want to put it
// in a layout.
VornKRMQUI* keyedControl(QWidget* parent, const char* key)
{
    auto* control = new VornKRMQUI(parent);
    control->setToolTip(QString::fromLatin1(key));
    control->setMinimumSize(300, 50);
    return control;
}

// The calls build on each other: initializePanel stores the bundle and the manager, panelView uses
// both to build and bind the controls, and the remaining methods read what it left behind. Before
// the view exists, willShow does nothing and getListKRMQUI answers an empty list.
class TestPane : public vorn::PanePlugInInterface {
public:
    // Answers true only when both a bundle and a manager were given. The manager pointer is merely
    // kept, while the bundle is shared and so stays alive as long as the pane does.
    bool initializePanel(std::shared_ptr<vorn::Bundle> bundle, VornPanePlugInMgr* callback) override
    {
        m_bundle = std::move(bundle);
        m_manager = callback;
        return m_bundle && m_manager;
    }

    QWidget* panelView() override
    {
        // The view is built once and the same pointer is handed out afterwards. Because m_view is
        // set before the manager is called below, a call back into this pane during the build
        // finds the view instead of starting a second one.
        if (m_view)
            return m_view.get();
        m_view = std::make_unique<TestPaneView>(m_manager, this);
        // A pane loading its interface file runs the application's handler;
        // the manager has it suspended while the pane builds.
        vorn::ApplicationAwakeHook::awakeFromInterfaceFile(m_view.get());
        auto* layout = new QVBoxLayout(m_view.get());
        layout->addWidget(keyedControl(m_view.get(), "ColorModelKey"));
        auto* tabs = new QTabWidget(m_view.get());
        // Created without a parent because addTab takes the page over. Its control is a child of
        // the page and so joins the view's tree with it.
        auto* page = new QWidget;
        keyedControl(page, "DuplexKey");
        tabs->addTab(page, "Page");
        layout->addWidget(tabs);
        // The controls sit at different depths, directly in the view, on a tab page and in a group
        // box, so collecting them has to search the whole tree and not just the direct children.
        auto* box = new QGroupBox(m_view.get());
        keyedControl(box, "BoxedKey");
        layout->addWidget(box);
        layout->addWidget(keyedControl(m_view.get(), "UnknownKey"));
        m_slots = new QComboBox(m_view.get());
        m_slots->setObjectName("slots");
        layout->addWidget(m_slots);

        // Must live until setupKRMQUIControls returns, because controls points into it. A missing
        // path, a file that cannot be read or a top level that is no dictionary all end in a null
        // controls pointer.
        std::optional<PlistValue> description;
        if (const auto path = m_manager->getUIFilePath())
            description = PlistValue::fromFile(*path);
        const PlistDict* controls = description ? description->asDictionary() : nullptr;
        m_manager->setupKRMQUIControls(
            VornPanePlugInMgr::getKRMQUIControls(m_view.get()), controls, &m_view->bound, m_bundle);
        // Has to follow the binding above: getListKRMQUI reads the bound map, so asked any earlier
        // it would offer the manager no controls.
        m_manager->buildPaneUi(this, m_bundle);
        return m_view.get();
    }

    std::string panelName() override
    {
        // A pane without a role is called just Test pane; with a role such as Front the name
        // becomes Test pane Front.
        const auto role = m_manager->roleName(this);
        return "Test pane" + (role ? " " + *role : std::string());
    }

    void willShow() override
    {
        if (m_view)
            ++m_view->willShowCalls;
    }

    // Answers borrowed pointers in the order of the map's keys. They are valid only while the view
    // lives.
    std::vector<VornKRMQUI*> getListKRMQUI() override
    {
        std::vector<VornKRMQUI*> list;
        if (!m_view)
            return list;
        for (const auto& entry : m_view->bound) {
            // Controls without a description have no main keyword to file under.
            if (!entry.second->mainKeyword().empty())
                list.push_back(entry.second);
        }
        return list;
    }

    // Numbered slots Slot1 and Slot2 in a plain pop-up.
    std::optional<vorn::ProfileUiInformations> profileUiInformations() override
    {
        vorn::ProfileUiInformation slotMenu;
        // The %d takes the slot number, so with a maximum of 2 the last option keyword is Slot2
        // and its left value is SlotName2.
        slotMenu.fmtOptionKeywod = "Slot%d";
        slotMenu.profileNo_Max = 2;
        // Null until panelView has created the pop-up, so this information is complete only after
        // the view is built.
        slotMenu.profileUiControl = m_slots;
        slotMenu.fmtProfileLeftValue = "SlotName%d";
        return vorn::ProfileUiInformations { { "QVSlot", slotMenu } };
    }

protected:
    // The view owns the pop-up; the QPointer turns null by itself when the view deletes it.
    QPointer<QComboBox> m_slots;
    std::shared_ptr<vorn::Bundle> m_bundle;
    VornPanePlugInMgr* m_manager = nullptr;
    // Declared last so that it is destroyed first, while the pane still holds its bundle.
    std::unique_ptr<TestPaneView> m_view;
};

class PageTestPane : public TestPane {
public:
    bool respondsToWriteAutomaticPapaerTraySelection() const override { return true; }
    void writeAutomaticPapaerTraySelection() override
    {
        if (!m_view)
            return;
        // Counted before the possible throw, so a failed write shows up in trayWrites too: one
        // good write followed by a throwing one gives 2.
        ++m_view->trayWrites;
        if (m_view->throwOnTrayWrite)
            throw std::runtime_error("TrayWriteFailed");
    }
};

// Accepts initializePanel like its base but never makes a view. The awake hook has already been
// called when it throws, and m_view stays null, so the inherited willShow and getListKRMQUI have
// nothing to work on.
class ThrowingPane : public TestPane {
public:
    QWidget* panelView() override
    {
        vorn::ApplicationAwakeHook::awakeFromInterfaceFile(nullptr);
        throw std::runtime_error("the interface file of this pane is broken");
    }
};

// Only the list fails. The view is built by the inherited panelView, so its widgets already exist
// when the exception leaves getListKRMQUI.
class ThrowingListPane : public TestPane {
public:
    std::vector<VornKRMQUI*> getListKRMQUI() override { throw std::runtime_error("no list today"); }
};

// Stores neither argument, so m_manager stays null. The inherited panelView uses that pointer and
// therefore must not be called after the refusal.
class RefusingPane : public TestPane {
public:
    bool initializePanel(std::shared_ptr<vorn::Bundle>, VornPanePlugInMgr*) override { return false; }
};

// Derives from PrincipalObject alone, so the factory can return it although it offers none of the
// pane methods.
class OtherKindPrincipal : public vorn::PrincipalObject { };

} // namespace

// Names are matched exactly, including case; a null or unlisted name gives a null pointer. The new
// object is not kept here, so it belongs to the caller. A further pane class needs its own branch
// here as well as a bundle whose Info.plist names it.
VORN_BUNDLE_EXPORT vorn::PrincipalObject* VornBundleCreatePrincipal(const char* principalClass)
{
    const std::string name = principalClass ? principalClass : "";
    if (name == "TestPane")
        return new TestPane;
    if (name == "PageTestPane")
        return new PageTestPane;
    if (name == "ThrowingPane")
        return new ThrowingPane;
    if (name == "ThrowingListPane")
        return new ThrowingListPane;
    if (name == "RefusingPane")
        return new RefusingPane;
    if (name == "OtherKindPrincipal")
        return new OtherKindPrincipal;
    return nullptr;
}

#include "TestPanes.moc"
