// The print dialog extension protocols between vorn-print and an extension
// bundle: the plug-in (the bundle's principal object) and its panels.
#pragma once

#include "platform/qt/vorn_platform_qt_export.h"
#include "platform/Bundle.h"
#include "platform/PlistValue.h"
#include "platform/PrintHost.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QWidget;

namespace vorn {

inline constexpr const char* kPrinterModuleDialogType = "BDB091F4-E57F-11D3-B5CC-0050E4603277";
inline constexpr const char* kPageSetupDialogType = "6E6ED964-B738-11D3-952F-0050E4603277";

class VORN_PLATFORM_QT_EXPORT PDEPanel {
public:
    virtual ~PDEPanel() = default;
    virtual QWidget* panelView() = 0;
    virtual std::string panelName() const = 0;
    virtual std::string panelKind() const = 0;
    virtual void willShow() = 0;
    virtual bool shouldHide() = 0;
    // Both answer false with a one-line reason in *error (when given) when the
    // settings could not be written or read; the host then must not print.
    virtual bool saveValues(std::string* error) = 0;
    virtual bool restoreValues(std::string* error) = 0;
    virtual PlistDict summaryInfo() = 0;
    // The keys under "PMPPDKeysSupported"; nullopt without an information dictionary.
    virtual std::optional<PlistArray> supportedPPDOptionKeys() const = 0;
    virtual void PPDOptionKeyValueDidChange(const std::string& mainKeyword, const std::string& choice) = 0;
    // Host name of the press's print server found from the device URI, if any.
    virtual std::optional<std::string> printServerHostName() const = 0;
};

// What a panel may also answer for the host's inspection options (--info,
// --list): its panes and the device lists behind them. The host finds it with
// dynamic_cast on the panel.
class VORN_PLATFORM_QT_EXPORT PDEPanelInspection {
public:
    struct Pane {
        std::string plugInKey;
        std::string panelName;
        std::size_t optionControls = 0;
        bool operator==(const Pane&) const = default;
    };

    virtual ~PDEPanelInspection() = default;
    // The loaded panes, in the panes tree's order.
    virtual std::vector<Pane> loadedPanes() = 0;
    // The device list answered for a command name; nullopt when there is none.
    virtual std::optional<PlistValue> listForCommand(const std::string& command) = 0;
};

// What a panel may also answer for options the user gives the host outside
// the dialog (vorn-print -o KEY=VALUE): it sets them on its own controls, as
// if the user had chosen them there, so that its rules apply. The host finds
// it with dynamic_cast on the panel.
class VORN_PLATFORM_QT_EXPORT PDEPanelOptions {
public:
    enum class Outcome {
        NotMine, // neither a main keyword of the panel or its panes nor a PPD key it claims
        Taken, // set; the rules may have changed other settings (their alerts were shown)
        Refused, // not offered, reverted by an answer of No, or an unrestorable conflict
        Pending, // one part of a joined setting, kept until its partners make a choice
    };
    struct Result {
        Outcome outcome = Outcome::NotMine;
        std::string reason; // one line naming the option, for Refused
    };

    virtual ~PDEPanelOptions() = default;
    // Sets KEY=VALUE as a user change, through the rule engine.
    virtual Result setOptionAsUser(const std::string& key, const std::string& value) = 0;
    // After the last option: Refused for a part still Pending, else Taken.
    virtual Result finishOptions() = 0;
};

// What a panel may also answer before a job goes out: the settings of its
// print option that are switched on without the value they need (a secure
// print without its password). The host finds it with dynamic_cast on the panel.
class VORN_PLATFORM_QT_EXPORT PDEPanelConsistency {
public:
    virtual ~PDEPanelConsistency() = default;
    // The localised message of every violated rule, in the order the panel
    // lists them; empty when the settings are consistent.
    virtual std::vector<std::string> inconsistentSettings() = 0;
    // The same check with the panel's own alert listing the messages; false
    // when there were any.
    virtual bool checkConsistency() = 0;
};

// What a panel may also answer for the host's presets: its favourites, as
// print dialogs offer presets beside the panels. The host finds it with
// dynamic_cast on the panel.
class VORN_PLATFORM_QT_EXPORT PDEPanelFavorites {
public:
    struct Item {
        std::string title;
        std::string path; // "" for the default favourite
        bool changed = false; // the settings no longer match the favourite below it
        bool operator==(const Item&) const = default;
    };

    virtual ~PDEPanelFavorites() = default;
    // The favourites in the panel's order (no separators); the selected one's
    // index in *selected (-1 for none).
    virtual std::vector<Item> favoriteItems(int* selected) = 0;
    // Chooses the favourite at path ("" the default one) as the user would,
    // applying its settings; a file outside the favourites folder joins the
    // list. False with a one-line reason when the file cannot be read; the
    // settings are then untouched. Settings of the file the printer does not
    // offer are named in *ignored (when given).
    virtual bool chooseFavorite(
        const std::string& path, std::string* error, std::vector<std::string>* ignored = nullptr)
        = 0;
    // Name and comment of the chosen favourite, as a save dialog proposes them.
    virtual std::pair<std::string, std::string> favoriteProposal() = 0;
    // Saves the current settings as a favourite and chooses it, replacing one
    // of the same name (the save dialog has asked); its path, or nullopt
    // with a reason.
    virtual std::optional<std::string> saveFavorite(
        const std::string& name, const std::string& comment, std::string* error)
        = 0;
    // The settings and profile path a favourites window shows as the current setting.
    virtual PlistDict favoritesPrintOption(std::string* profilePath) = 0;
    // After the favourites folder changed elsewhere: list it again and compare.
    virtual void favoritesFolderChanged() = 0;
    // Called after every change of the items or the selection.
    virtual void setFavoritesObserver(std::function<void()> observer) = 0;
};

class VORN_PLATFORM_QT_EXPORT PDEPlugIn : public PrincipalObject {
public:
    virtual bool initWithBundle(std::shared_ptr<Bundle> bundle) = 0;
    // Panels for the dialog type; an empty list stands for none.
    virtual std::vector<std::unique_ptr<PDEPanel>> PDEPanelsForType(
        const std::string& type, PrintHostCallback* hostInfo)
        = 0;
};

} // namespace vorn
