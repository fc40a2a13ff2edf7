#include "dialogs/VornDetailedSettingsWinController.h"

#include "controls/VornUiLoader.h"

#include "favorites/VornNamedException.h"
#include "pde/VornDtpuPDEByCocoa_p.h"
#include "panes/VornPanePlugInMgr.h"
#include "platform/AlertSeam.h"
#include "platform/Bundle.h"
#include "platform/LocalizedStrings.h"
#include "platform/Log.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QUiLoader>

#include <exception>
#include <set>

namespace vorn {

namespace {

constexpr const char* kWindowNibName = "DetailedSettings";

QString localized(const char* key)
{
    return QString::fromStdString(BSLocalizedString(key));
}

// The window from its layout file in the principal bundle; nullptr, with a
// log line, when it is missing or does not load.
QDialog* loadWindow()
{
    const std::shared_ptr<Bundle> bundle = BSPrincipalBundle();
    const std::filesystem::path path
        = bundle ? bundle->pathForResource(kWindowNibName, "ui") : std::filesystem::path();
    if (path.empty()) {
        Log::writef("###Error:%s.ui not found in the extension bundle", kWindowNibName);
        return nullptr;
    }
    QFile file(QString::fromStdString(path.string()));
    if (!file.open(QIODevice::ReadOnly)) {
        Log::writef("###Error:cannot read %s", path.c_str());
        return nullptr;
    }
    VornUiLoader loader;
    QWidget* loaded = loader.load(&file);
    auto* window = qobject_cast<QDialog*>(loaded);
    if (!window) {
        Log::writef("###Error:%s does not hold a dialog: %s", path.c_str(),
            loader.errorString().toUtf8().constData());
        delete loaded;
    }
    return window;
}

void showLoadingException(const std::string& name, const std::string& reason)
{
    std::string message = BSLocalizedString("Exception: %@");
    if (const auto at = message.find("%@"); at != std::string::npos)
        message.replace(at, 2, BSLocalizedString(reason));
    AlertSeam::current().runModal({ name, message, {}, AlertStyle::Critical });
}

// Ends text editing in the window the way leaving the field would; false when
// the field refuses its text, which keeps the focus there.
bool endEditing(QDialog* window)
{
    auto* field = qobject_cast<QLineEdit*>(window->focusWidget());
    if (field && !field->hasAcceptableInput()) {
        QApplication::beep();
        return false;
    }
    if (QWidget* focus = window->focusWidget())
        focus->clearFocus();
    return true;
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
    : m_panePlugInMgr(VornPanePlugInMgr::sharedInstance())
{
    m_window = loadWindow();
    if (m_window) {
        m_tabView = m_window->findChild<QTabWidget*>(QStringLiteral("_tabView"));
        m_okButton = m_window->findChild<QPushButton*>(QStringLiteral("_okButton"));
        m_cancelButton = m_window->findChild<QPushButton*>(QStringLiteral("_cancelButton"));
        m_revertToDefaultButton = m_window->findChild<QPushButton*>(QStringLiteral("_revertToDefaultButton"));
        if (m_okButton)
            QObject::connect(m_okButton, &QPushButton::clicked, m_window, [this] { okButton(); });
        if (m_cancelButton)
            QObject::connect(m_cancelButton, &QPushButton::clicked, m_window, [this] { cancelButton(); });
        if (m_revertToDefaultButton)
            QObject::connect(m_revertToDefaultButton, &QPushButton::clicked, m_window,
                [this] { clickedRevertToDefault(); });
    }
    awakeFromNib();
}

VornDetailedSettingsWinController::~VornDetailedSettingsWinController()
{
    // The pane views belong to the manager's panes: they leave the window
    // before it goes.
    if (m_tabView) {
        while (m_tabView->count() > 0) {
            QWidget* view = m_tabView->widget(0);
            m_tabView->removeTab(0);
            if (view)
                view->setParent(nullptr);
        }
    }
    delete m_window.data();
}

void VornDetailedSettingsWinController::awakeFromNib()
{
    try {
        if (m_window) {
            m_window->setWindowTitle(localized("Detailed Settings"));
            if (m_cancelButton)
                m_cancelButton->setText(localized("Cancel"));
            if (m_okButton)
                m_okButton->setText(localized("Setting"));
            if (m_revertToDefaultButton)
                m_revertToDefaultButton->setText(localized("Revert to Default Settings"));
        }
        m_panePlugInMgr->loadPlugIns();
        const PlistDict* tree = m_panePlugInMgr->panesTreeDictionary();
        const std::vector<std::string> loaded = m_panePlugInMgr->plugInKeys();
        const std::set<std::string> isLoaded(loaded.begin(), loaded.end());

        // Every pane the tree names has its view, so its controls are
        // registered before anyone takes the defaults.
        if (tree)
            for (const std::string& key : plugInKeysOfPanesTree(*tree))
                if (isLoaded.contains(key))
                    m_panePlugInMgr->panelViewOfBundleName(key);

        if (!m_tabView)
            return;
        while (m_tabView->count() > 0) {
            QWidget* view = m_tabView->widget(0);
            m_tabView->removeTab(0);
            if (view)
                view->setParent(nullptr);
        }
        const PlistValue* items = tree ? tree->find("items") : nullptr;
        if (!items || !items->isArray())
            return;
        for (const PlistValue& item : *items->asArray()) {
            const PlistValue* name = item.get("bundleName");
            if (!name || !name->isString())
                continue;
            const std::string key = *name->asString();
            QWidget* view = isLoaded.contains(key) ? m_panePlugInMgr->panelViewOfBundleName(key) : nullptr;
            if (!view || m_tabView->indexOf(view) >= 0)
                continue;
            const std::string label = m_panePlugInMgr->panelNameOfBundleName(key).value_or(key);
            const int index = m_tabView->addTab(view, QString::fromStdString(label));
            m_tabView->tabBar()->setTabData(index, QString::fromStdString(key));
        }
    } catch (const VornNamedException& e) {
        showLoadingException(e.name(), e.reason());
        throw;
    } catch (const std::exception& e) {
        showLoadingException("Exception", e.what());
        throw;
    }
}

int VornDetailedSettingsWinController::showAsModalDialog(vorn::PlistDict& printOption)
{
    if (!m_window)
        return kModalCancel;
    int code = kModalCancel;
    for (;;) {
        code = m_window->exec();
        if (code != kModalOK)
            break;
        if (!endEditing(m_window))
            continue;
        const std::optional<PlistDict> gathered
            = m_panePlugInMgr->gatherPrintOptionValues(nullptr, 0, false, false, 0);
        const PlistDict& checked = gathered ? *gathered : printOption;
        // The caller's dictionary changes only once the option is accepted,
        // so that a cancel after a refused check leaves it as it was.
        if (m_panePlugInMgr->isPrintOptionConsistencyCheck(checked)) {
            if (gathered)
                printOption = *gathered;
            break;
        }
    }
    m_window->hide();
    return code;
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

void VornDetailedSettingsWinController::okButton()
{
    if (m_window)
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

void VornDetailedSettingsWinController::_updateEnabledStates()
{
    m_panePlugInMgr->updateEnabledStates(0, 1, false, false);
}

} // namespace vorn
