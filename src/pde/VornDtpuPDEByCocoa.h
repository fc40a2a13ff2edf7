// The panel controller of the "Tavric Print Server" panel: holds the job's
// print option and answers the print dialog's panel protocol.
#pragma once

#include "platform/PlistValue.h"
#include "platform/qt/PDEInterfaces.h"

#include <QPointer>

#include <memory>
#include <optional>
#include <string>

namespace vorn {
class VornPpdFile;
}

class QComboBox;
class QLabel;
class QPushButton;
class QWidget;

class VornDtpuPDEByCocoa : public vorn::PDEPanel {
public:
    static constexpr const char* kPanelName = "Tavric Print Server";
    static constexpr const char* kPanelKind = "com.tavric.print.pde.main";
    static constexpr const char* kPanelNibName = "PDE_UI_ByCocoa";

    VornDtpuPDEByCocoa(vorn::PrintHostCallback* callback, std::shared_ptr<vorn::Bundle> bundle);
    ~VornDtpuPDEByCocoa() override;
    VornDtpuPDEByCocoa(const VornDtpuPDEByCocoa&) = delete;
    VornDtpuPDEByCocoa& operator=(const VornDtpuPDEByCocoa&) = delete;

    QWidget* panelView() override;
    std::string panelName() const override { return kPanelName; }
    std::string panelKind() const override { return kPanelKind; }
    void willShow() override;
    bool shouldHide() override;
    bool saveValues() override;
    bool restoreValues() override;
    vorn::PlistDict summaryInfo() override;
    std::optional<vorn::PlistArray> supportedPPDOptionKeys() const override;
    void PPDOptionKeyValueDidChange(const std::string& mainKeyword, const std::string& choice) override;
    std::optional<std::string> printServerHostName() const override { return _hostName; }

    // The host's PPD, wrapped on first use; none on a host without constraint handling.
    vorn::VornPpdFile* _PPD();

    bool isShown() const { return _isMyPluginPDE; }
    bool usesConstraintHandling() const { return _useConstraintHandling; }
    const std::optional<vorn::PlistDict>& printOption() const { return _printOption; }
    const std::string& specificJobNameValue() const { return _specificJobNameValue; }

private:
    void _findHostName();
    bool _loadPanelView();
    void _cutFavoritesRow();

    // Interface outlets of the panel layout.
    QPointer<QPushButton> _deleteFavoriteButton;
    QPointer<QComboBox> _Favorite;
    QPointer<QLabel> _jobName;
    QPointer<QPushButton> _jobNameButton;
    QPointer<QPushButton> _revertToDefaultSettingsButton;
    QPointer<QPushButton> _saveFavoriteButton;
    QPointer<QPushButton> _showDetailedSettingsButton;
    QPointer<QLabel> _titleFavorite;
    QPointer<QWidget> _View;
    QPointer<QPushButton> _automaticPaperTraySelectionButton;
    QPointer<QPushButton> _bypassPaperTraySelectionButton;

    vorn::PrintHostCallback* _pdePluginCallbackObject = nullptr;
    std::shared_ptr<vorn::Bundle> _plugInBundle;
    std::unique_ptr<vorn::VornPpdFile> _ppdFile;
    std::optional<vorn::PlistDict> _defaultPrintOption;
    std::optional<vorn::PlistDict> _printOption;
    std::optional<std::string> _hostName;
    std::string _selectedProfilePath;
    std::string _specificJobNameValue;
    std::string _escapedJobNameValue;
    std::string _jobNameValue;
    bool _isIntializedUi = false;
    bool _isMyPluginPDE = false;
    bool _useConstraintHandling = false;
    bool _isHiddenNumCopies = false;
    bool _isHiddenDuplex = false;
    bool _isHiddenCollate = false;
    std::string _selectedFavorite;
    std::string _backupFavoriteName;
};
