// The option control: a view that builds its labels and input elements from a
// control description, keeps the control's value as a string and announces
// every user change by a notification named after its main keyword.
#pragma once

#include "controls/vorn_controls_export.h"
#include "controls/core/ControlDescription.h"
#include "controls/core/ControlLayout.h"
#include "platform/Bundle.h"
#include "platform/PlistValue.h"

#include <QDateTime>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QAbstractButton;
class QButtonGroup;
class QCalendarWidget;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QRadioButton;
class QSlider;
class QTimeEdit;
namespace vorn {

class VornClockView;
class VornKRMQTextField;
class VornStepper;

class VORN_CONTROLS_EXPORT VornKRMQUI : public QWidget {
    Q_OBJECT
public:
    // Rows of a replacement item list: element 0 the title, element 1 the option keyword.
    using PopupList = std::vector<std::vector<std::string>>;

    explicit VornKRMQUI(QWidget* parent = nullptr);
    ~VornKRMQUI() override;

    // Building and structure.
    void setControlDictionary(const vorn::PlistDict& description, std::shared_ptr<vorn::Bundle> pluginBundle);
    // Keeps the shared description itself (null: none), for callers holding
    // the description file's dictionary: no copy is made.
    void setControlDictionary(
        std::shared_ptr<const vorn::PlistDict> description, std::shared_ptr<vorn::Bundle> pluginBundle);
    void setControlDictionary(const vorn::PlistDict& description);
    void setBundle(std::shared_ptr<vorn::Bundle> bundle) { m_bundle = std::move(bundle); }
    const std::shared_ptr<vorn::Bundle>& bundle() const { return m_bundle; }
    const vorn::PlistDict& controlDictionary() const { return *m_dictionary; }
    void updateControl();
    void updateControl(const std::string& paneName);
    void createControls(const vorn::PlistDict& description);
    void createControls(const vorn::PlistDict& description, const std::string& paneName);
    void controlRemoveAll();
    // The UI description dictionary children are read from, instead of the
    // bundle's file (tools and tests that hold a description file outside a
    // bundle). Children inherit it.
    void setUIDescription(std::shared_ptr<const vorn::PlistDict> uiDescription)
    {
        m_uiDescription = std::move(uiDescription);
    }
    std::filesystem::path getUIFilePath() const;
    static int getLineCount(const std::string& text);
    double getControlHeight() const;
    // The control key placed in an interface file (the tool tip).
    QString controlKey() const { return toolTip(); }

    // Accessors.
    std::string mainKeyword() const;
    std::string mainKeywordText() const { return m_desc.keywordText; }
    const std::vector<VornKRMQUI*>& childControls() const { return m_children; }
    VornKRMQUI* getChildKRMQUI(const std::string& mainKeyword) const;
    const vorn::PlistDict* getConflictDictionary() const;
    const vorn::PlistDict* getUnrestorableConflictDictionary() const;
    const vorn::PlistDict* getConditionDictionary() const;
    const vorn::PlistDict* getLogicalSumConditionDictionary() const;
    const vorn::PlistDict* getCooperationDictionary() const;
    const vorn::PlistDict* getHideDictionary() const;
    std::vector<QWidget*> getDatePickers() const;
    bool getSpreadValue() const { return m_desc.isEnableSpread; }
    int getChoicesCount() const;
    std::optional<std::string> minValue() const { return m_desc.min; }
    std::optional<std::string> maxValue() const { return m_desc.max; }
    vorn::ControlType controlType() const { return m_desc.controlType; }
    const vorn::ControlDescription& description() const { return m_desc; }

    // Value.
    // The value the control shows, read from its widget; the reference stays
    // valid until the control's value next changes.
    const std::optional<std::string>& getStringValue();
    void setStringValue(const std::optional<std::string>& value);
    const std::optional<std::string>& value() const { return m_value; }
    void setValue(std::optional<std::string> value);
    const std::optional<std::string>& getOldValue() const { return m_oldValue; }
    void updateOldValue();
    void updateValue(const std::string& value);
    void updateValueFont(const std::string& value);
    std::optional<std::string> getDefault() const;
    void setDefault();
    const std::optional<std::string>& getUnsportValue() const { return m_unsportValue; }
    void setUnsportValue(std::optional<std::string> value) { m_unsportValue = std::move(value); }
    std::optional<std::string> getOptionText(const std::string& optionKeyword) const;
    // Whether a user could pick the value on the control as it stands: an
    // enabled item of its pop-up (the device lists and rules remove or
    // disable items), one of its radio or check box choices, a number within
    // its range; any text for a text field.
    bool isOfferedValue(const std::string& value) const;
    std::optional<std::string> getSelectedOptionText() const;
    void setDoubleValue(double value);
    void updateMin(double min, double max);
    int checkBoxState() const;
    void setCheckBoxState(int state);
    static QDateTime datePickerDictionaryValueToDate(const std::string& expression);
    static std::string datePickerDictionaryValueToStringValue(const std::string& expression);
    // Shows this control's entry of a print option and takes it as the old
    // value; false when the option has none (the engine holds the option).
    bool updateWithPrintOption(const vorn::PlistDict& printOption);
    bool isEmptycheck() const;

    // Pop-up item lists.
    void setPopupButtonArray(const PopupList& list);
    void addPopupButtonArray(const PopupList& list);
    void removePopupButtonArray(const std::vector<std::string>& optionKeywords);
    // A pop-up whose items come from outside (a device list): a value set
    // that is none of its items gets an item of its own, titled by the
    // format with "%@" replaced by the value, instead of being shown as
    // another item. nullopt (the default) leaves such a value unsupported.
    void setUnlistedValueFormat(std::optional<std::string> format)
    {
        m_unlistedValueFormat = std::move(format);
    }

    // Enabling and visibility as the rules see them: of the parts (the view
    // itself stays, so child controls keep their own state), combined with
    // the view's own state, which a caller holding a QWidget* or an interface
    // file's property sets. Both paths end in the same answer.
    using QWidget::setEnabled;
    void setControlEnabled(bool enabled);
    void setEnabled(bool enabled, const std::string& source);
    void setEnabledPositively(bool enabled, const std::string& source);
    void setEnabledByDictionary(const vorn::PlistDict& enabledByOptionKeyword);
    void setEnabledChildControl(bool enabled);
    void disableForPDE();
    bool isControlEnabled() const;
    bool isControlHidden() const;
    void setControlHidden(bool hidden);

    // Actions of the parts.
    void popupButtonAction();
    void radioButtonAction();
    void checkboxAction();
    void sliderAction();
    void stepperAction();
    void textAction();
    void radioAction();
    void datePickerAction(QWidget* sender);
    void buttonAction();
    void disclosureTriangleAction();
    void controlTextDidChange();
    void selectMatrix();
    // A disclosure button connected in an interface file and the expanded height.
    void setDisclosureTriangle(QAbstractButton* triangle, int maxHeight);

    QPixmap getIconImage(const std::filesystem::path& path) const;
    void setIconImage(bool on);

    // Built parts by field name, with their frames in this control's own
    // coordinates (origin bottom left), for checking a layout.
    struct BuiltPart {
        std::string name;
        QWidget* widget;
        vorn::LayoutRect frame; // as the formulas give it, before rounding to pixels
    };
    std::vector<BuiltPart> builtParts() const;
    // Frame of a widget of this control in its coordinates, origin bottom left.
    vorn::LayoutRect bottomLeftFrame(const QWidget* part) const;

protected:
    void changeEvent(QEvent* event) override;

    // The controls' own tests look at the parts (VornKRMQUIParts_p.h).
    friend class VornKRMQUIParts;

private:
    struct PopupItem {
        std::string title;
        std::string keyword;
        bool separator = false;
        bool hasImage = false;
    };

    // Building (VornKRMQUIBuild.cpp).
    vorn::LayoutContext layoutContext() const;
    void place(const std::string& name, QWidget* widget, const vorn::LayoutRect& frame);
    QWidget* placeNamed(const vorn::ControlLayout& layout, const std::string& name, QWidget* widget);
    QLabel* makeLabel(const std::string& text);
    void buildParts(const vorn::ControlLayout& layout);
    void buildTextField(const vorn::ControlLayout& layout);
    void buildNumberField(const vorn::ControlLayout& layout);
    void buildSlider(const vorn::ControlLayout& layout);
    void buildRadio(const vorn::ControlLayout& layout);
    void buildCheckBox(const vorn::ControlLayout& layout);
    void buildPopup(const vorn::ControlLayout& layout);
    void buildDatePicker(const vorn::ControlLayout& layout);
    void buildChildren(double top, const std::string& paneName);
    void hideAllParts();
    void reportProblems();

    // Helpers.
    std::filesystem::path imagePath(const std::string& name) const;
    QPixmap loadImage(const std::string& name, bool scaled) const;
    std::string localized(const std::string& key) const;
    void rebuildPopupMenu();
    void forgetValueSource();
    std::vector<PopupItem> choiceItems(const std::vector<std::string>& excluded) const;
    // The selected item's keyword; nullptr when none or a separator.
    const std::string* selectedPopupKeyword() const;
    int addUnlistedPopupItem(const std::string& value);
    void showNumberValue();
    void showDate(double seconds);
    QDateTime pickerDateTime() const;
    void applyPickerDate(const QDateTime& dateTime, QWidget* except);
    void postMainKeyword();
    void postMainKeyword(const vorn::PlistDict& userInfo);
    std::vector<QWidget*> inputElements() const;
    std::vector<QLabel*> labels() const;
    void styleLabels();

    // Description and rules.
    std::shared_ptr<const vorn::PlistDict> m_dictionary = vorn::ControlDescription::emptyDictionary();
    vorn::ControlDescription m_desc;
    std::shared_ptr<vorn::Bundle> m_bundle;
    std::vector<std::string> m_problems;
    bool m_built = false;
    std::vector<std::string> m_optionsKey;
    std::vector<std::string> m_optionsText;

    // Value state.
    std::optional<std::string> m_value;
    // Where m_value was last read from: the pop-up item, or the field's
    // text. Forgotten whenever the value is set any other way.
    int m_valueItem = -1;
    QString m_valueText;
    std::optional<std::string> m_oldValue;
    std::optional<std::string> m_unsportValue;
    std::optional<std::string> m_unlistedValueFormat;
    std::optional<PopupList> m_popupButtonArray;
    std::vector<PopupItem> m_popupItems;
    std::vector<std::string> m_missingImages;
    std::vector<std::string> m_disabledBy;
    std::vector<std::string> m_enabledBy;

    // Parts (owned by Qt parent ownership; QPointer where they may go early).
    QPointer<QAbstractButton> m_disclosureTriangle;
    int m_maxHeight = 0;
    QLabel* m_iconGroupView = nullptr;
    QLabel* m_iconValueView = nullptr; // a numeric field's own icon
    QLabel* m_groupTitleText = nullptr;
    QLabel* m_titleText = nullptr;
    QLabel* m_descText = nullptr;
    QLabel* m_headText = nullptr;
    QLabel* m_headTitleText = nullptr;
    QLabel* m_sliderStartLabel = nullptr;
    QLabel* m_sliderEndLabel = nullptr;
    std::vector<QLabel*> m_sliderTickLabels;
    QCheckBox* m_checkbox = nullptr;
    QComboBox* m_popupButton = nullptr;
    QWidget* m_radioButtonMatrix = nullptr;
    QButtonGroup* m_radioGroup = nullptr;
    std::vector<QRadioButton*> m_radioButtons;
    VornKRMQTextField* m_text = nullptr;
    VornStepper* m_stepper = nullptr;
    QSlider* m_slider = nullptr;
    double m_sliderMin = 0;
    double m_sliderMax = 100;
    QDateTime m_pickerDate;
    bool m_settingByProgram = false;
    // Enabled state last shown on the labels; rules re-apply it after every
    // validation, and restyling unchanged labels is costly.
    std::optional<bool> m_shownEnabled;
    std::shared_ptr<const vorn::PlistDict> m_uiDescription;
    std::vector<std::string> m_keyChain; // control keys from the top control down, against loops
    QDateEdit* m_dateEdit = nullptr;
    QTimeEdit* m_timeEdit = nullptr;
    QCalendarWidget* m_calendar = nullptr;
    VornClockView* m_clock = nullptr;
    QPushButton* m_button = nullptr;
    QLabel* m_iconTrueView = nullptr;
    QLabel* m_iconFalseView = nullptr;
    QLabel* m_sliderMinIconView = nullptr;
    QLabel* m_sliderMaxIconView = nullptr;
    std::vector<VornKRMQUI*> m_children;
    std::vector<BuiltPart> m_parts;
};

} // namespace vorn
