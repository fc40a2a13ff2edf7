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
        _pdePluginCallbackObject = callback;
    if (bundle) {
        _plugInBundle = std::move(bundle);
        vorn::setLocalizationBundle(_plugInBundle);
        vorn::setPrincipalBundle(_plugInBundle);
    }
    _selectedProfilePath = "";
    _specificJobNameValue = "Auto";
    _escapedJobNameValue = "";
    _jobNameValue = "";
    _isMyPluginPDE = false;
    _isIntializedUi = false;
    _useConstraintHandling
        = _pdePluginCallbackObject && _pdePluginCallbackObject->respondsToWillChangePPDOptionKeyValue();
    _findHostName();
}

VornDtpuPDEByCocoa::~VornDtpuPDEByCocoa()
{
    // The host hands the view back when its window closes; a view still in a
    // host's window goes with that window.
    if (_View && !_View->parentWidget())
        delete _View.data();
    _isIntializedUi = false;
}

void VornDtpuPDEByCocoa::_findHostName()
{
    if (!_pdePluginCallbackObject)
        return;
    vorn::PrintSession* session = _pdePluginCallbackObject->printSession();
    vorn::Printer* printer = session ? session->currentPrinter() : nullptr;
    const std::optional<std::string> uri = printer ? printer->deviceURI() : std::nullopt;
    if (!uri)
        return;
    _hostName = vorn::printServerHostName(*uri);
}

bool VornDtpuPDEByCocoa::_loadPanelView()
{
    if (!_plugInBundle)
        return false;
    const std::filesystem::path path = _plugInBundle->pathForResource(kPanelNibName, "ui");
    if (path.empty()) {
        vorn::Log::writef(
            "###Error:%s.ui not found in %s", kPanelNibName, _plugInBundle->bundlePath().c_str());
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
    _View = view;
    _titleFavorite = outlet<QLabel>(view, "_titleFavorite");
    _Favorite = outlet<QComboBox>(view, "_Favorite");
    _saveFavoriteButton = outlet<QPushButton>(view, "_saveFavoriteButton");
    _deleteFavoriteButton = outlet<QPushButton>(view, "_deleteFavoriteButton");
    _jobName = outlet<QLabel>(view, "_jobName");
    _jobNameButton = outlet<QPushButton>(view, "_jobNameButton");
    _showDetailedSettingsButton = outlet<QPushButton>(view, "_showDetailedSettingsButton");
    _revertToDefaultSettingsButton = outlet<QPushButton>(view, "_revertToDefaultSettingsButton");
    _automaticPaperTraySelectionButton = outlet<QPushButton>(view, "_automaticPaperTraySelectionButton");
    _bypassPaperTraySelectionButton = outlet<QPushButton>(view, "_bypassPaperTraySelectionButton");
    return true;
}

QWidget* VornDtpuPDEByCocoa::panelView()
{
    if (!_View)
        _loadPanelView();
    return _View;
}

// Hides the favourites row and cuts it off the top of its superview. Frames
// count from the bottom, so the superview keeps everything below the save
// button's bottom edge.
void VornDtpuPDEByCocoa::_cutFavoritesRow()
{
    if (_Favorite)
        _Favorite->setHidden(true);
    if (_titleFavorite)
        _titleFavorite->setHidden(true);
    if (!_saveFavoriteButton)
        return;
    _saveFavoriteButton->setHidden(true);
    QWidget* superview = _saveFavoriteButton->parentWidget();
    if (!superview)
        return;
    const int height = superview->height();
    const int originY = height - (_saveFavoriteButton->y() + _saveFavoriteButton->height());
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
    _isMyPluginPDE = true;
}

bool VornDtpuPDEByCocoa::shouldHide()
{
    _isMyPluginPDE = false;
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
    if (!_plugInBundle || _plugInBundle->infoDictionary().empty())
        return std::nullopt;
    const vorn::PlistValue* keys = _plugInBundle->objectForInfoDictionaryKey("PMPPDKeysSupported");
    if (!keys || !keys->isArray())
        return std::nullopt;
    return *keys->asArray();
}

vorn::VornPpdFile* VornDtpuPDEByCocoa::_PPD()
{
    if (!_ppdFile && _useConstraintHandling) {
        if (ppd_file_t* ppd = _pdePluginCallbackObject->ppdFile())
            _ppdFile = vorn::VornPpdFileExt::initWithPpdFile(ppd);
    }
    return _ppdFile.get();
}

void VornDtpuPDEByCocoa::PPDOptionKeyValueDidChange(const std::string& mainKeyword, const std::string& choice)
{
    if (mainKeyword.empty() || choice.empty())
        return;
    if (!_printOption || !_printOption->contains(mainKeyword))
        return;
    vorn::VornPpdFile* ppd = _PPD();
    const auto choices = ppd ? ppd->optionKeywords(mainKeyword) : std::nullopt;
    if (!choices || std::find(choices->begin(), choices->end(), choice) == choices->end())
        return;
    _printOption->set(mainKeyword, vorn::PlistValue(choice));
}
