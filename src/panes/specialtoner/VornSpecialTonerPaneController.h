// The principal object of the special-toner pane bundle. Its option controls
// are ordinary described controls bound through the manager; the controller
// adds what descriptions cannot say: the fake tab buttons over a tab-less tab
// view, the colour boxes that follow the colour-replacement values, and the
// buttons that open the pattern dialogs and the plate editor. Every value is
// read and written through the manager, the pane's only way back into the
// extension.
#pragma once

#include "panes/PanePlugInInterface.h"
#include "platform/Bundle.h"
#include "platform/NotificationCenter.h"

#include <QColor>
#include <QPointer>

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QAbstractButton;
class QFrame;
class QLabel;
class QTabWidget;
class QWidget;

namespace vorn {

class VornEditSpotColorPlateWindowController;
class VornKRMQUI;
class VornPanePlugInMgr;
class VornSelectWindowController;

class VornSpecialTonerPaneController final : public PanePlugInInterface {
public:
    static constexpr const char* kPrincipalClass = "VornSpecialTonerPaneController";
    // The pages behind the tab buttons, each button's tag.
    enum Page { BasicPage = 0, FrontPage = 1, BackPage = 2 };
    enum class Side { Front, Back };
    // Dynamic property of a colour box: its fill (an invalid colour without).
    static constexpr const char* kFillColorProperty = "fillColor";

    VornSpecialTonerPaneController();
    ~VornSpecialTonerPaneController() override;
    VornSpecialTonerPaneController(const VornSpecialTonerPaneController&) = delete;
    VornSpecialTonerPaneController& operator=(const VornSpecialTonerPaneController&) = delete;

    bool initializePanel(std::shared_ptr<Bundle> bundle, VornPanePlugInMgr* callback) override;
    QWidget* panelView() override;
    std::string panelName() override;
    void willShow() override;
    std::vector<VornKRMQUI*> getListKRMQUI() override;

    // The registered control of a main keyword, or nullptr: silently for a
    // keyword without a control, with a log line when asked for no keyword
    // or before the control table exists.
    VornKRMQUI* krmq(const std::optional<std::string>& mainKeyword) const;

    // The tab buttons act as one radio group.
    void clickedFakeTabButton(QAbstractButton* sender);

private:
    struct SideViews {
        QPointer<QTabWidget> colorSpaceTabView;
        QPointer<QLabel> colorReplaceLabel;
        QPointer<QFrame> colorBox;
        std::unique_ptr<VornSelectWindowController> patternDialog;
        std::unique_ptr<VornSelectWindowController> secondPatternDialog;
        std::unique_ptr<VornEditSpotColorPlateWindowController> plateEditor;
    };

    bool _loadPanelView();
    QWidget* _loadInterfaceFile(const std::string& name) const;
    void _interfaceLoaded(QWidget* view);
    void _localizeTexts(QWidget* view) const;
    void _bindControls(QWidget* view);
    void _hideColorReplacement(Side side);
    void _afterBuild();
    void _observeNotifications();

    void _updateColorSpacePage(Side side);
    void _updateColorBox(Side side);
    void _fillColorBox(QFrame* box, const std::optional<QColor>& color) const;
    void _runPatternDialog(Side side, bool second);
    void _runPlateEditor(Side side);
    void _storeChosenValue(const std::string& mainKeyword, const std::string& value);

    SideViews& _views(Side side) { return m_sides[side == Side::Front ? 0 : 1]; }
    std::optional<std::string> _value(const std::string& mainKeyword) const;
    std::string _paneName() const;

    std::shared_ptr<Bundle> m_bundle;
    VornPanePlugInMgr* m_callback = nullptr;
    QPointer<QWidget> m_view;
    bool m_viewFailed = false;
    QPointer<QTabWidget> m_tabView;
    std::array<QPointer<QAbstractButton>, 3> m_tabButtons;
    std::array<SideViews, 2> m_sides;
    // Main keyword -> registered control; none until the interface is bound.
    std::optional<std::map<std::string, QPointer<VornKRMQUI>>> m_controlTable;
    // The same controls in the interface file's order.
    std::vector<QPointer<VornKRMQUI>> m_controls;
};

} // namespace vorn
