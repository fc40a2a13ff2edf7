#include "pde/VornDtpuPDEByCocoa.h"

#include "pde/PrintServerHostName.h"
#include "platform/Bundle.h"
#include "platform/LocalizedStrings.h"
#include "platform/Log.h"
#include "ppd/VornPpdFileExt.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QUiLoader>
#include <QWidget>

#include <algorithm>
#include <exception>

namespace vorn {

namespace {

// Texts in the layout file are keys of the extension's strings table.
void localizeTexts(QWidget* root)
{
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

template <class T> T* outlet(QWidget* root, const char* name)
{
    T* widget = root->findChild<T*>(QLatin1String(name));
    if (!widget)
        vorn::Log::writef("###Error:outlet %s missing from %s", name, VornDtpuPDEByCocoa::kPanelNibName);
    return widget;
}

} // namespace

VornDtpuPDEByCocoa::VornDtpuPDEByCocoa(
    vorn::PrintHostCallback* callback, std::shared_ptr<vorn::Bundle> bundle)
{
    if (callback)
        m_pdePluginCallbackObject = callback;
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
    m_useConstraintHandling
        = m_pdePluginCallbackObject && m_pdePluginCallbackObject->respondsToWillChangePPDOptionKeyValue();
    _findHostName();
}

VornDtpuPDEByCocoa::~VornDtpuPDEByCocoa()
{
    // The host hands the view back when its window closes; a view still in a
    // host's window goes with that window.
    if (m_view && !m_view->parentWidget())
        delete m_view.data();
    m_isInitializedUi = false;
}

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
    QFile file(QString::fromStdString(path.string()));
    if (!file.open(QIODevice::ReadOnly)) {
        vorn::Log::writef("###Error:cannot read %s", path.c_str());
        return false;
    }
    QUiLoader loader;
    QWidget* view = loader.load(&file);
    if (!view) {
        vorn::Log::writef(
            "###Error:cannot load %s: %s", path.c_str(), loader.errorString().toUtf8().constData());
        return false;
    }
    localizeTexts(view);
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
    return true;
}

QWidget* VornDtpuPDEByCocoa::panelView()
{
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
    if (!m_saveFavoriteButton)
        return;
    m_saveFavoriteButton->setHidden(true);
    QWidget* superview = m_saveFavoriteButton->parentWidget();
    if (!superview)
        return;
    const int height = superview->height();
    const int originY = height - (m_saveFavoriteButton->y() + m_saveFavoriteButton->height());
    const int cut = height - originY;
    if (cut <= 0 || originY < 0)
        return;
    for (QWidget* child : superview->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        child->move(child->x(), child->y() - cut);
    superview->setFixedHeight(originY);
    superview->resize(superview->width(), originY);
}

void VornDtpuPDEByCocoa::willShow()
{
    try {
        _cutFavoritesRow();
    } catch (const std::exception&) {
        return;
    } catch (...) {
        return;
    }
    m_isMyPluginPDE = true;
}

bool VornDtpuPDEByCocoa::shouldHide()
{
    m_isMyPluginPDE = false;
    return true;
}

bool VornDtpuPDEByCocoa::saveValues()
{
    return true;
}

bool VornDtpuPDEByCocoa::restoreValues()
{
    return true;
}

vorn::PlistDict VornDtpuPDEByCocoa::summaryInfo()
{
    return {};
}

std::optional<vorn::PlistArray> VornDtpuPDEByCocoa::supportedPPDOptionKeys() const
{
    if (!m_plugInBundle || m_plugInBundle->infoDictionary().empty())
        return std::nullopt;
    const vorn::PlistValue* keys = m_plugInBundle->objectForInfoDictionaryKey("PMPPDKeysSupported");
    if (!keys || !keys->isArray())
        return std::nullopt;
    return *keys->asArray();
}

vorn::VornPpdFile* VornDtpuPDEByCocoa::_PPD()
{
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
    if (!m_printOption || !m_printOption->contains(mainKeyword))
        return;
    vorn::VornPpdFile* ppd = _PPD();
    const auto choices = ppd ? ppd->optionKeywords(mainKeyword) : std::nullopt;
    if (!choices || std::find(choices->begin(), choices->end(), choice) == choices->end())
        return;
    m_printOption->set(mainKeyword, vorn::PlistValue(choice));
}

} // namespace vorn
