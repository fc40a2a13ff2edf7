// Alerts as Qt message boxes, for the interactive print dialog.
#pragma once

#include "platform/qt/vorn_platform_qt_export.h"
#include "platform/AlertSeam.h"

namespace vorn {

class VORN_PLATFORM_QT_EXPORT QtAlertSeam : public AlertSeam {
public:
    int runModal(const AlertRequest& request) override;
    void beep() override;
};

} // namespace vorn
