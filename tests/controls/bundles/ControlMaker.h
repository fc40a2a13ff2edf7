// What the shared controls test asks of a bundle that makes option controls:
// each call runs the bundle's own code.
#pragma once

#include "controls/VornKRMQMgr.h"
#include "controls/VornKRMQUI.h"
#include "platform/Bundle.h"
#include "platform/PlistValue.h"

#include <string>
#include <vector>

using vorn::VornKRMQMgr;
using vorn::VornKRMQUI;

class QObject;
class QWidget;

// Visible, so the loader's conformance check finds the one protocol in every
// module that uses it.
class __attribute__((visibility("default"))) ControlMaker : public vorn::PrincipalObject {
public:
    // A check box control with the main keyword, made as a child of parent.
    virtual VornKRMQUI* makeControl(const std::string& mainKeyword, QWidget* parent) = 0;
    // The option controls under window, found by type.
    virtual std::vector<VornKRMQUI*> findControls(QWidget* window) = 0;
    virtual VornKRMQUI* asControl(QObject* object) = 0;
    // The print option of the host's rule engine, set and taken through it.
    virtual void setPrintOption(VornKRMQMgr& engine, const vorn::PlistDict& option) = 0;
    virtual bool takePrintOption(VornKRMQMgr& engine, VornKRMQUI* control) = 0;
};
