// Binds plain Qt controls of a pane to one PPD option each, for panes built
// without option control views: a pop-up (QComboBox), a slider (QSlider), a
// check box (QCheckBox), a secure text field (QLineEdit whose echo hides the
// text), a text field (QLineEdit) and a radio matrix (QButtonGroup). The
// first kind that matches, in that order, decides how a control is built,
// read and written; any other object is left alone and reads as nothing.
//
// What a control was built with (its payload) is kept in the dynamic property
// kRepresentedObjectProperty: a QVariantMap with some of "title",
// "mainKeyword", "optionKeywords" and "optionAliases" on the control itself,
// the option keyword (a QString) on each button of a radio matrix, and a
// QVariantMap with "optionKeyword" and "mainKeyword" as each pop-up item's data.
#pragma once

#include "platform/PlistValue.h"

#include <QVariant>

#include <optional>
#include <string>
#include <vector>

class QComboBox;
class QObject;
class QWidget;

namespace vorn {

class VornPpdFile;

class VornPlainControlBinding {
public:
    static constexpr const char* kRepresentedObjectProperty = "representedObject";
    // A control that delays its action names the receiver (a QObject*) and the
    // invokable method taking the sender (a QObject*) in these properties.
    static constexpr const char* kTargetProperty = "target";
    static constexpr const char* kActionProperty = "action";

    // Fills the control with the choices of the PPD option. A PPD that lacks
    // what the kind needs leaves the control as it was; too few aliases for
    // the choices or cells end the building where they run out.
    static void setupControl(QObject* control, const VornPpdFile& ppd, const std::string& mainKeyword,
        const std::optional<std::string>& title);
    static std::optional<PlistValue> getValueFromControl(const QObject* control);
    static void setValue(const PlistValue& value, QObject* control);

    static void addMenuItem(QComboBox* menu, const std::string& mainKeyword, const std::string& optionAlias,
        const std::string& optionKeyword);
    static void setMenuItem(QComboBox* menu, int item, const std::optional<std::string>& mainKeyword,
        const std::optional<std::string>& optionAlias, const std::optional<std::string>& optionKeyword);
    // Whether the item carries a dictionary payload.
    static bool hasMenuItemPayload(const QComboBox* menu, int item);
    static std::optional<PlistValue> representedObjectOfMenuItem(
        const QComboBox* menu, int item, const std::string& key);
    static std::optional<PlistValue> representedObject(const QObject* control, const std::string& key);

    static void setHidden(bool hidden, const std::vector<QWidget*>& controls);
    // A read-only text field also takes the text colour of its state, as it
    // shows its text like a label.
    static void setEnabled(bool enabled, const std::vector<QWidget*>& controls);
    // Sends the action to the target with the sender at the next pass of the
    // event loop, which a modal dialog's loop runs as well.
    static void delayedAction(QObject* sender);

    // A value as the controls take it: a string, a boolean as "True" or
    // "False", a number as its shortest decimal text; nothing otherwise.
    static std::optional<std::string> stringFromObject(const PlistValue& value);
    static PlistValue plistValueFromVariant(const QVariant& value);
};

} // namespace vorn
