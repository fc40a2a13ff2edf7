// Alerts as Qt message boxes, for the interactive print dialog.
#pragma once

#include "platform/AlertSeam.h"

namespace vorn {

class QtAlertSeam : public AlertSeam {
public:
    int runModal(const AlertRequest &request) override;
    void beep() override;
};

} // namespace vorn
