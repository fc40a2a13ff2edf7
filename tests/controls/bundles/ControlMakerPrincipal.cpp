// The principal object of both control bundles.
#include "controls/bundles/ControlMaker.h"

#include <QWidget>

#include <cstring>

namespace {

// Describes a check box with the choices "True" and "False". "True" is the default, so a new
// control reads "True" until a print option says otherwise.
vorn::PlistDict checkBoxDescription(const std::string& mainKeyword)
{
    vorn::PlistDict on;
    on.set("choice", "True");
    on.set("text", "On");
    vorn::PlistDict off;
    off.set("choice", "False");
    off.set("text", "Off");
    vorn::PlistDict description;
    description.set("mainKeyword", mainKeyword);
    description.set("control_type", "CheckBox");
    description.set("text", mainKeyword);
    description.set("choices", vorn::PlistArray { on, off });
    description.set("defchoice", "True");
    description.set("default", "True");
    return description;
}

class ControlMakerPrincipal final : public ControlMaker {
public:
    VornKRMQUI* makeControl(const std::string& mainKeyword, QWidget* parent) override
    {
        // The parent widget owns the control; the caller gets a plain pointer and must not outlive
        // the parent with it.
        auto* control = new VornKRMQUI(parent);
        control->resize(300, 40);
        control->setControlDictionary(checkBoxDescription(mainKeyword));
        control->updateControl();
        return control;
    }

    std::vector<VornKRMQUI*> findControls(QWidget* window) override
    {
        // The search goes by the meta-object this module sees, so it finds the other bundle's
        // controls only while both modules share one. Controls nested deeper than the window's
        // direct children are left out.
        const QList<VornKRMQUI*> found = window->findChildren<VornKRMQUI*>(Qt::FindDirectChildrenOnly);
        return std::vector<VornKRMQUI*>(found.begin(), found.end());
    }

    VornKRMQUI* asControl(QObject* object) override { return qobject_cast<VornKRMQUI*>(object); }

    void setPrintOption(VornKRMQMgr& engine, const vorn::PlistDict& option) override
    {
        engine.setUpdateWithPrintOption(option);
    }

    bool takePrintOption(VornKRMQMgr& engine, VornKRMQUI* control) override
    {
        return engine.updateWithPrintOption(*control);
    }
};

} // namespace

// Makes a new principal for the one class name it knows and returns null for others. The null test
// comes first because strcmp needs a real string.
VORN_BUNDLE_EXPORT vorn::PrincipalObject* VornBundleCreatePrincipal(const char* principalClass)
{
    if (principalClass && std::strcmp(principalClass, "ControlMakerPrincipal") == 0)
        return new ControlMakerPrincipal;
    return nullptr;
}
